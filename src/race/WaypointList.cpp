/*
 * Registers the list's two members for reflection under their own names.
 */
#include "race/WaypointList.h"

#include "race/WaypointCircuit.h"

namespace leanline {

void WaypointList::Reflect(engine::FieldList<WaypointList>& f) {
    f.Field("circuit", &WaypointList::circuit);
    f.Field("items", &WaypointList::items);
}

}
