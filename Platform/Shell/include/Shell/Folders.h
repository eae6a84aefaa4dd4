// The folders the desktop gives a user: the XDG base folders, and the user
// directories of user-dirs.dirs, which are read once (the first call) and kept for
// the life of the process, as the shell's special-folder look-ups are.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace shell {

// The user's own folders, from the environment as it is at the call: the home folder is $HOME
// when it is an absolute path, else the one the password database gives the user (getpwuid_r);
// a base folder is $XDG_<name>_HOME when that is an absolute path, else its default below the
// home folder. There is no fall-back into a shared folder such as /tmp (which anyone may fill
// first): without a home folder the answer is empty and `error` is ENOENT.
enum class BaseFolder {
    Data,    // ~/.local/share
    State,   // ~/.local/state
    Config,  // ~/.config
    Cache,   // ~/.cache
};
std::filesystem::path UserHomePath(std::error_code& error);
std::filesystem::path BaseFolderPath(BaseFolder folder, std::error_code& error);

// The same as text; empty without a home folder.
std::wstring HomeFolder();
// Application data, local and roaming alike.
std::wstring DataHome();
std::wstring CacheHome();
std::wstring ConfigHome();

enum class UserFolder { Desktop, Documents, Pictures, PublicShare };
// The folder that user-dirs.dirs names; when it names none: pictures fall back to
// ~/Pictures when that folder exists, else to documents, documents to the home folder, the desktop to ~/Desktop, and the public
// folder stays empty.
std::wstring UserFolderPath(UserFolder folder);

// The running program's file (/proc/self/exe); empty when it cannot be read.
std::wstring ProgramPath();

}  // namespace shell
