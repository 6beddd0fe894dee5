#pragma once

#include "values/with_model.h"
