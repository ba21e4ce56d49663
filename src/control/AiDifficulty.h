#pragma once

// The computer driver's skill is the race's setting, passed on to it.
#include "race/AiDifficulty.h"
