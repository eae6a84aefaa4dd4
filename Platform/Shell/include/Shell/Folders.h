// The folders the desktop gives a user: the XDG base folders and the user
// directories of user-dirs.dirs, read once (the first call) and kept for the life
// of the process, as the shell's special-folder look-ups are.
#pragma once

#include <string>

namespace shell {

// $HOME (or the password database's home folder).
std::wstring HomeFolder();
// $XDG_DATA_HOME, else ~/.local/share: application data, local and roaming alike.
std::wstring DataHome();
// $XDG_CACHE_HOME, else ~/.cache.
std::wstring CacheHome();
// $XDG_CONFIG_HOME, else ~/.config.
std::wstring ConfigHome();

enum class UserFolder { Desktop, Documents, Pictures, PublicShare };
// The folder that user-dirs.dirs names; when it names none: pictures fall back to
// documents, documents to the home folder, the desktop to ~/Desktop, and the public
// folder stays empty.
std::wstring UserFolderPath(UserFolder folder);

// The running program's file (/proc/self/exe); empty when it cannot be read.
std::wstring ProgramPath();

}  // namespace shell
