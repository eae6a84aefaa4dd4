// The folders the desktop gives a user: the XDG base folders, and the user
// directories of user-dirs.dirs, which are read once (the first call) and kept for
// the life of the process, as the shell's special-folder look-ups are.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "Win/BaseFolders.h"

namespace shell {

// The user's home and XDG base folders (Win/BaseFolders.h, where the libraries below the shell
// find them too): no fall-back into a shared folder such as /tmp; empty, with ENOENT, without a
// home folder.
using win::BaseFolder;
using win::BaseFolderPath;
using win::UserHomePath;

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
