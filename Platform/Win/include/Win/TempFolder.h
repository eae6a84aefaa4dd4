// The per-user temporary folder (what GetTempPath gives on Windows), for files no other user may
// reach.
#pragma once

#include <filesystem>

namespace win {

// The first of these that is a folder of ours closed to others (made 0700 when missing; one that
// exists but is a link, another user's or open to others is passed over, never used):
// $XDG_RUNTIME_DIR/lumvue/tmp, else lumvue/tmp in the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache), else $TMPDIR/lumvue-<uid>, which every start of the user's programs shares while it
// is ours, 0700 and not a link, else (another user made that name first) a folder made for this
// process with mkdtemp as $TMPDIR/lumvue-<uid>-XXXXXX, kept for the rest of the process. Empty when
// none can be had.
std::filesystem::path UserTempFolder();

// The first of $XDG_RUNTIME_DIR/<inRuntime> (when that variable names a folder) and
// <cache folder>/<inCache> that MakePrivateFolder accepts; empty when neither does. The runtime
// folder is the user's own (0700, made by the system at log-in), so nobody else can have made
// ours in it; the cache folder lies in the user's home.
std::filesystem::path PrivateUserFolder(const std::filesystem::path& inRuntime, const std::filesystem::path& inCache);

// Whether `folder` is a folder of ours closed to others: not a link, owned by this user, no
// rights for group or others. When it is missing it is made 0700, with missing parents (0700).
bool MakePrivateFolder(const std::filesystem::path& folder);

}  // namespace win
