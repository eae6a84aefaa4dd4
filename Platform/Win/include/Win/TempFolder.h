// The per-user temporary folder, GetTempPath's stand-in for files no other user may reach.
#pragma once

#include <filesystem>

namespace win {

// $TMPDIR/lumvue-<uid>, made 0700 when missing; empty when it cannot be made, is not a folder
// of ours (a link, another user's) or is open to others.
std::filesystem::path UserTempFolder();

}  // namespace win
