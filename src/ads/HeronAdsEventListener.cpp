/*
 * Passes each event text to a copy of the handler, which may thus be cleared during the call.
 */
#include "ads/HeronAdsEventListener.h"

namespace TarnwickStudio {

void HeronAdsEventListener::OnHeronEvent(std::string_view message) {
    if (auto h = handler) h(std::string(message));
}

}
