// What the Tune tab's curve, colour-profile and HSL groups share: a user's change that switches the
// group on and becomes one step, and the test event log's view of where they stand.
#pragma once

#include <string>

#include "DevelopModeUI/DevelopGroup.h"

namespace develop_tune {

// Tells the test event log, once the column has placed the group, where its expander and one of
// its controls stand in the frame's client coordinates ("develop group laid out"), under the
// group's title or `name` where a group tells of a second control.
void AnnounceLayout(CDevelopGroup& group, wxWindow* control, std::string name = {});

// Switches the group on (when the user acts, or always when `always`) and applies the change; the
// page records it as one step named by the group.
void ReportUserChange(CDevelopGroup& group, int& active, bool always = false);

}  // namespace develop_tune
