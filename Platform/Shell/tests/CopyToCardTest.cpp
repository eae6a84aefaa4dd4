#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Shell/FileOperations.h"
#include "Win/WinError.h"
#include "WinTesting/EachFuseImage.h"
#include "WinTesting/FileProbes.h"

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

// What went wrong moving and renaming files on a card's root and onto it from `source`, empty
// when nothing. Files only: fusefat loses a folder's entries when it renames the folder.
std::string MovesOntoACard(const fs::path& source, const fs::path& card) {
    std::string wrong;
    const auto check = [&](bool ok, const std::string& what) {
        if (!ok && wrong.empty()) wrong = what;
    };
    const auto code = [&](DWORD got, DWORD expected, const std::string& what) {
        check(got == expected, what + ": " + std::to_string(got));
    };
    Write(card / "a.jpg", "bytes of a");
    Write(card / "b.jpg", "bytes of b");
    code(shell::MoveNoReplace(card / "a.jpg", card / "b.jpg"), ERROR_ALREADY_EXISTS, "a rename onto a taken name");
    check(Read(card / "a.jpg") == "bytes of a" && Read(card / "b.jpg") == "bytes of b", "both files are kept");
    // The card's names know no letter case: a.jpg's new case is its own name, not a taken one.
    code(shell::MoveNoReplace(card / "a.jpg", card / "A.jpg"), 0, "a rename to another letter case");
    check(wintest::FolderEntries(card) == std::vector<std::string>{"A.jpg", "b.jpg"}, "the name in its new case");
    code(shell::MoveNoReplace(card / "A.jpg", card / "a.jpg"), 0, "a rename back to the first case");
    code(shell::MoveNoReplace(card / "a.jpg", card / "c.jpg"), 0, "a rename to a new name");
    check(Read(card / "c.jpg") == "bytes of a" && !fs::exists(card / "a.jpg"), "the renamed file");
    Write(source / "m.jpg", "bytes of m");
    code(shell::MoveNoReplace(source / "m.jpg", card / "b.jpg"), ERROR_ALREADY_EXISTS, "a move onto a taken name");
    check(Read(source / "m.jpg") == "bytes of m" && Read(card / "b.jpg") == "bytes of b", "both kept after it");
    code(shell::MoveNoReplace(source / "m.jpg", card / "m.jpg"), 0, "a move to a new name");
    check(Read(card / "m.jpg") == "bytes of m" && !fs::exists(source / "m.jpg"), "the moved file");
    Write(source / "r.jpg", "bytes of r");
    code(shell::MoveReplacing(source / "r.jpg", card / "b.jpg"), 0, "a move that replaces");
    check(Read(card / "b.jpg") == "bytes of r" && !fs::exists(source / "r.jpg"), "the replacing move");
    DWORD error = 0;
    const fs::path aside = shell::KeepAside(card / "c.jpg", error);
    code(error, 0, "a second name for a file");
    check(!aside.empty() && Read(aside) == "bytes of a", "the file under its second name");
    if (!aside.empty()) fs::remove(aside);
    const bool alone = wintest::FolderEntries(card) == std::vector<std::string>{"b.jpg", "m.jpg"};
    check(alone, "nothing left beside the files");
    return wrong;
}

// Runs `work` on a fresh FAT and a fresh exFAT image through FUSE, with a folder of photos beside
// them ("a.jpg", "b.jpg"); the test is skipped, saying why, where neither image can be had.
void OnEachCard(const std::function<std::string(const fs::path& source, const fs::path& card)>& work) {
    std::string folder = (fs::temp_directory_path() / "lumvue-card-source-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const fs::path source = folder;
    Write(source / "a.jpg", "bytes of a");
    Write(source / "b.jpg", "bytes of b");
    wintest::OnEachFuseImage([&](const fs::path& card) { return work(source, card); });
    fs::remove_all(source);
}

// Copies onto memory-card file systems, which lack hard links, RENAME_NOREPLACE and modes: new
// names are taken without replacing anything, and nothing is left beside the copies.
TEST(CopyToCard, CopiesGoOntoFatAndExfatThroughFuse) { OnEachCard(CopiesOntoACard); }

// Renames on such a card and moves onto it take a new name without replacing a file there, and
// replace one only when asked.
TEST(CopyToCard, MovesAndRenamesGoOntoFatAndExfatThroughFuse) { OnEachCard(MovesOntoACard); }

}  // namespace
}  // namespace CopyToCardTest_cpp
