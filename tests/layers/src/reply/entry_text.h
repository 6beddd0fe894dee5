#pragma once

#include "console/screen_text.h"
