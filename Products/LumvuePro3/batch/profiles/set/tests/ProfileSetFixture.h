// What the operation set's tests and benchmark share: the standard image plug-in (the output
// option's formats) and the program's texts, a profile home of its own, and the outside readers.
#pragma once

#include <filesystem>
#include <string>

#include "Foundation/ResourceModule.h"

namespace profiletest {

// The codec plug-ins and LumvuePro3's strings.txt as the default resources, once per program.
void UseProgramResources();

// A data home of its own (XDG_DATA_HOME) while it lives, so that a manager made meanwhile keeps
// its profiles in a fresh folder; the previous setting comes back after.
class ProfileHome {
public:
    ProfileHome();
    ~ProfileHome();
    ProfileHome(const ProfileHome&) = delete;
    ProfileHome& operator=(const ProfileHome&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    // Root()/Vyk Systems/BatchProcess/Profile.
    std::filesystem::path ProfileFolder() const;

private:
    std::filesystem::path m_root;
    std::string m_previous;
    bool m_hadPrevious = false;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
// What the command wrote to its standard output and standard error, and its exit status.
int RunTool(const std::string& command, std::string& output);
std::string Quote(const std::filesystem::path& path);

}  // namespace profiletest
