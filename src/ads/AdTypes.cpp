/*
 * Maps the network values of the configuration to the adapter classes that serve them, and
 * shortens identifiers for the log.
 */
#include "ads/AdTypes.h"

namespace TarnwickStudio {

AdapterClass AdapterFor(BannerAdNetwork network) {
    switch (network) {
        case BannerAdNetwork::Plover:
            return AdapterClass::Plover;
        case BannerAdNetwork::Heron:
            return AdapterClass::Heron;
        // None and Osprey end here. A network added to the enumeration also yields no adapter
        // until it gets its own case.
        default:
            return AdapterClass::None;
    }
}

AdapterClass AdapterFor(InterstitialAdNetwork network) {
    switch (network) {
        case InterstitialAdNetwork::Plover:
            return AdapterClass::Plover;
        case InterstitialAdNetwork::Kestrel:
            return AdapterClass::Kestrel;
        case InterstitialAdNetwork::Heron:
            return AdapterClass::Heron;
        // Puffin and Osprey are valid configuration values but have no adapter class.
        default:
            return AdapterClass::None;
    }
}

AdapterClass AdapterFor(RewardedVideoAdNetwork network) {
    switch (network) {
        case RewardedVideoAdNetwork::Plover:
            return AdapterClass::Plover;
        case RewardedVideoAdNetwork::Kestrel:
            return AdapterClass::Kestrel;
        case RewardedVideoAdNetwork::Heron:
            return AdapterClass::Heron;
        default:
            return AdapterClass::None;
    }
}

// Up to four characters become stars, since the tail would show the whole id; "12345678" becomes
// "...5678".
std::string MaskedId(const std::string& id) {
    if (id.empty()) return "(empty)";
    if (id.size() <= 4) return std::string(id.size(), '*');
    return "..." + id.substr(id.size() - 4);
}

}
