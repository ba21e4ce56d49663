#pragma once

namespace leanline {

// Registers the drivers' and the input's components under their scene-file
// names, and tells the race how to give a racer a driver.
void RegisterControlComponents();

}
