// The kinds of the update notifications (UpdateType::kind). Every kind has its number here
// and nowhere else; a subsystem that sends a new kind adds it to this table.
#pragma once

#include <cstdint>

enum UpdateKind : int32_t {
    kUpdateSearch = 29,  // SearchUpdatedUT: the search pane starts a search
};
