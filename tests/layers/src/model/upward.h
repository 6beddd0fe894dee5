#pragma once

#include "screens/report.h"
