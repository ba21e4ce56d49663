#pragma once

namespace leanline {

// Registers the career's components and the methods their screens' buttons call.
void RegisterCareerComponents();

}
