#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Shell/FileOperations.h"
#include "Win/WinError.h"
#include "WinTesting/FileProbes.h"
#include "WinTesting/FuseImage.h"

namespace CopyToCardTest_cpp {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// What went wrong copying photos from `source` onto a card's root, empty when nothing.
std::string CopiesOntoACard(const fs::path& source, const fs::path& card) {
    const auto code = [](DWORD got, DWORD expected, const std::string& what) {
        return got == expected ? std::string() : what + ": " + std::to_string(got);
    };
    std::string wrong;
    const auto check = [&](const std::string& what) {
        if (wrong.empty()) wrong = what;
    };
    check(code(shell::CopyFile(source / "a.jpg", card / "a.jpg"), 0, "a copy to a new name"));
    check(Read(card / "a.jpg") == "bytes of a" ? "" : "the copy's contents");
    check(code(shell::CopyFile(source / "b.jpg", card / "a.jpg"), ERROR_FILE_EXISTS, "a copy onto a taken name"));
    check(Read(card / "a.jpg") == "bytes of a" ? "" : "the file whose name was taken is kept");
    shell::CopyOptions replacing;
    replacing.replace = true;
    check(code(shell::CopyFile(source / "b.jpg", card / "a.jpg", replacing), 0, "a copy that replaces"));
    check(Read(card / "a.jpg") == "bytes of b" ? "" : "the replacing copy's contents");
    check(code(shell::CopyFile(source / "b.jpg", card / "b.jpg"), 0, "a second copy to a new name"));
    const bool alone = wintest::FolderEntries(card) == std::vector<std::string>{"a.jpg", "b.jpg"};
    check(alone ? "" : "nothing left beside the copies");
    return wrong;
}

// Copies onto memory-card file systems, which lack hard links, RENAME_NOREPLACE and modes: new
// names are taken without replacing anything, and nothing is left beside the copies.
TEST(CopyToCard, CopiesGoOntoFatAndExfatThroughFuse) {
    std::string folder = (fs::temp_directory_path() / "lumvue-card-source-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const fs::path source = folder;
    Write(source / "a.jpg", "bytes of a");
    Write(source / "b.jpg", "bytes of b");
    std::vector<std::string> skips;
    for (const wintest::FuseFileSystem kind : {wintest::FuseFileSystem::Fat, wintest::FuseFileSystem::ExFat}) {
        std::string skipped;
        const std::string wrong =
            wintest::OnFuseImage(kind, [&](const fs::path& card) { return CopiesOntoACard(source, card); }, skipped);
        EXPECT_EQ(wrong, "") << wintest::FuseName(kind);
        if (!skipped.empty()) skips.push_back(std::string(wintest::FuseName(kind)) + ": " + skipped);
    }
    fs::remove_all(source);
    if (skips.size() == 2) GTEST_SKIP() << skips[0] << "; " << skips[1];
    for (const std::string& skip : skips) std::printf("[ SKIPPED  ] %s\n", skip.c_str());
}

}  // namespace
}  // namespace CopyToCardTest_cpp
