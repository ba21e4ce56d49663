/*
 * Finds a racer's driver by scanning its components for the first that implements the seam and
 * reports the wanted kind, and adds one through `maker` if set.
 */
#include "race/RacerDriverSeam.h"

#include "platform/core/GameObject.h"

namespace leanline {

RacerDriverSeam* RacerDriverSeam::Find(const engine::GameObject& racer, RacerDriverKind kind) {
    for (const auto& c : racer.components())
        if (auto* driver = dynamic_cast<RacerDriverSeam*>(c.get());
            driver && driver->driverKind() == kind)
            return driver;
    return nullptr;
}

RacerDriverSeam* RacerDriverSeam::Add(engine::GameObject& racer, RacerDriverKind kind) {
    return maker ? maker(racer, kind) : nullptr;
}

}
