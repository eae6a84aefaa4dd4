#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Shell/FileOperations.h"
#include "Win/FileFaults.h"
#include "Win/WinError.h"

namespace TrashTest_cpp {
namespace {

namespace fs = std::filesystem;

// The test program's home is a temporary folder (ShellTest.cpp), so the trash is its own.
TEST(ShellTrash, TrashedFileIsListedInTheDesktopsTrash) {
    const fs::path home = getenv("HOME");
    const fs::path file = home / "trashed photo.jpg";
    std::ofstream(file) << "pixels";
    ASSERT_EQ(shell::Trash(file), 0u);
    EXPECT_FALSE(fs::exists(file));
    // The trash as the freedesktop.org layout gives it, which every desktop's trash reads.
    const fs::path trash = home / ".local/share/Trash";
    std::ifstream kept(trash / "files" / "trashed photo.jpg");
    std::stringstream bytes;
    bytes << kept.rdbuf();
    EXPECT_EQ(bytes.str(), "pixels");
    std::ifstream info(trash / "info" / "trashed photo.jpg.trashinfo");
    std::stringstream text;
    text << info.rdbuf();
    EXPECT_NE(text.str().find("[Trash Info]\nPath=" + (home / "trashed%20photo.jpg").string()), std::string::npos)
        << text.str();

    EXPECT_EQ(shell::Trash(home / "missing.jpg"), ERROR_FILE_NOT_FOUND);
    std::ofstream(file) << "again";
    win::InjectFileFault(win::FileCall::Trash, 1, EOPNOTSUPP);
    EXPECT_EQ(shell::Trash(file), ERROR_NOT_SUPPORTED);
    win::InjectFileFault(win::FileCall::Any, 0, 0);
    EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace TrashTest_cpp
