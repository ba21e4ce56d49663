/*
 * Passes the given time scale straight on to the engine's clock.
 */
#include "career/EnableDisableEventHandler.h"

#include "platform/core/Time.h"

namespace leanline {

void EnableDisableEventHandler::SetTimeScale(float timescale) {
    engine::Time::SetTimeScale(timescale);
}

}
