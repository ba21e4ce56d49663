#pragma once

namespace leanline {

// Registers the ad layer's components and the methods its screens call.
void RegisterAdsComponents();

}
