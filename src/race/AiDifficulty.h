#pragma once

// The opponents' skill belongs to the computer driver; the race holds one value
// and passes it on.
#include "control/AiDifficulty.h"
