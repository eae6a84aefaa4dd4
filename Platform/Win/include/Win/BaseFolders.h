// The user's home and XDG base folders, the lowest place every library can ask: the settings
// store, the private temporary folder and the instance's runtime folder all need them.
#pragma once

#include <filesystem>
#include <system_error>

namespace win {

// From the environment as it is at the call: the home folder is $HOME when it is an absolute
// path, else the one the password database gives the user (getpwuid_r); a base folder is
// $XDG_<name>_HOME when that is an absolute path, else its default below the home folder. There is
// no fall-back into a shared folder such as /tmp (which anyone may fill first): without a home
// folder the answer is empty and `error` is ENOENT.
enum class BaseFolder {
    Data,    // ~/.local/share
    State,   // ~/.local/state
    Config,  // ~/.config
    Cache,   // ~/.cache
};
std::filesystem::path UserHomePath(std::error_code& error);
std::filesystem::path BaseFolderPath(BaseFolder folder, std::error_code& error);

}  // namespace win
