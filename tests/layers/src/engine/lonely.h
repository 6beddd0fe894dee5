#pragma once

// Includes nothing of model, which its row allows.
