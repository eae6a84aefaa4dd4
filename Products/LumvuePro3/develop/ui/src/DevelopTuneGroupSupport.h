// What the Tune tab's curve, colour-profile and HSL groups share: a user's change that switches the
// group on and becomes one step, and the controls' colours of the group's scheme.
#pragma once

#include "DevelopModeUI/DevelopGroup.h"

namespace develop_tune {

// Switches the group on (when the user acts, or always when `always`) and applies the change; the
// page records it as one step named by the group.
void ReportUserChange(CDevelopGroup& group, int& active, bool always = false);

}  // namespace develop_tune
