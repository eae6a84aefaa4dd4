/*
 * Tests item id lists from the bytes up: the validator on raw lists, the holder's ownership, paths
 * and comparison, then the special folders built on top. The validator and holder tests need no
 * registry and run without a fixture. The special folder tests use the options fixture, and their
 * expected paths come from the fake home whose folders the environment wrote. The table and name
 * lookups call InitSpecialFolders first, because they read the entries it fills.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "OptionsFixture.h"
#include "Options/ItemIdListCheck.h"
#include "Options/Pidl.h"
#include "Options/SpecialFolders.h"
#include "Shell/Folders.h"

namespace ShellItemsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::wstring Home(const char* tail = "") {
    // An empty tail is handled apart, since joining a path with an empty one would add a trailing
    // slash and the comparisons would fail.
    return win::Utf8ToWide(*tail ? (FakeHome() / tail).string() : FakeHome().string());
}

// Raw list bytes: each item its count (2 bytes) and its name; then the terminator.
std::vector<uint8_t> Items(std::initializer_list<std::string> names, bool terminate = true) {
    std::vector<uint8_t> out;
    for (const std::string& n : names) {
        // The count includes its own two bytes and is stored low byte first: "home" gives 6, 0 and
        // then the four letters.
        size_t cb = n.size() + 2;
        out.push_back(uint8_t(cb));
        out.push_back(uint8_t(cb >> 8));
        out.insert(out.end(), n.begin(), n.end());
    }
    if (terminate) out.insert(out.end(), {0, 0});
    return out;
}

}  // namespace

TEST(ItemIdListCheck, ValidatorTable) {
    const struct {
        std::vector<uint8_t> bytes;
        bool valid;
    } cases[] = {
        {Items({}), true},
        {Items({"home", "me"}), true},
        {Items({"home"}, false), false},
        {Items({"."}), false},
        {Items({".."}), false},
        {Items({"a/b"}), false},
        {Items({std::string("a\0b", 3)}), false},
        {{2, 0, 0, 0}, false},                    // an item of count 2 has no name
        {{9, 0, 'a', 'b', 0, 0}, false},          // count past the end
        {{0}, false},                             // half a terminator
        {Items({"computer:/"}), true},            // the virtual items
        {Items({"computer:/", "x"}), false},
    };
    // The length goes along with the bytes, so a count can be held against the real end: the row
    // with count 9 has 6 bytes in all.
    for (const auto& c : cases) EXPECT_EQ(IsValidItemIdList(c.bytes.data(), c.bytes.size()), c.valid);
    EXPECT_FALSE(IsValidItemIdList(nullptr, 0));
}

TEST(ItemIdListCheck, VirtualItemsHaveNoPath) {
    CPidl computer(MakeVirtualItemIdList(VirtualItem::Computer), FALSE);
    EXPECT_EQ(GetVirtualItem(computer.GetPidl()), VirtualItem::Computer);
    EXPECT_EQ(computer.GetPath(), L"");
    CPidl network(MakeVirtualItemIdList(VirtualItem::Network), FALSE);
    EXPECT_FALSE(computer.IsEqual(network));
    EXPECT_TRUE(computer.IsEqual(CPidl(computer)));
    // A path splits at its slashes, so this one gives an item named "computer:" without the slash
    // that belongs to the virtual item's name. A real file of that name is therefore not taken for
    // the computer.
    EXPECT_EQ(GetVirtualItem(CPidl(GetItemIdListFromPath(L"/computer:"), FALSE).GetPidl()), VirtualItem::None);
}

TEST(Pidl, HolderTakesOverCopiesAndCompares) {
    CPidl empty;
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_FALSE(empty.IsValid());
    wchar_t buffer[8] = L"x";
    // An empty holder leaves the buffer as it was, which the "x" put there beforehand shows.
    empty.GetPath(buffer, 8);
    EXPECT_STREQ(buffer, L"x");

    CPidl source(GetItemIdListFromPath(L"/tmp/a/b"), FALSE);
    CPidl copy;
    // TRUE copies, so the source stays valid. FALSE below moves the list and leaves the source
    // null with size 0, so that one list never has two owners.
    copy.Assign(source, TRUE);
    EXPECT_TRUE(source.IsValid());
    CPidl taken;
    taken.Assign(source, FALSE);
    EXPECT_FALSE(source.IsValid());
    EXPECT_EQ(source.GetPidl(), nullptr);
    EXPECT_EQ(source.GetSize(), 0u);
    EXPECT_EQ(taken.GetPath(), L"/tmp/a/b");
    // 5 + 3 + 3 bytes for the items and 2 for the terminator make 13.
    EXPECT_EQ(taken.GetSize(), 13u);  // "tmp", "a", "b" with their counts, and the terminator

    CPidl parent;
    taken.GetParent(parent);
    EXPECT_EQ(parent.GetPath(), L"/tmp/a");
    // The size counts the terminating null: 5 leaves room for four characters, so "/tmp/a/b" is
    // cut to "/tmp".
    taken.GetPath(buffer, 5);
    EXPECT_STREQ(buffer, L"/tmp");
}

TEST(Pidl, EqualMeansTheSameFile) {
    char tmpl[] = "/tmp/lumvue-pidl-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    fs::create_directories(dir / "real");
    // The two paths differ as text, so a comparison of the list bytes alone would call them
    // unequal.
    fs::create_directory_symlink(dir / "real", dir / "link");
    const std::wstring real = win::Utf8ToWide((dir / "real").string()), link = win::Utf8ToWide((dir / "link").string());
    CPidl a(GetItemIdListFromPath(real.c_str()), FALSE), b(GetItemIdListFromPath(link.c_str()), FALSE);
    EXPECT_TRUE(a.IsEqual(b));  // one device and inode
    CPidl other(GetItemIdListFromPath(L"/tmp"), FALSE);
    EXPECT_FALSE(a.IsEqual(other));
    EXPECT_FALSE(a.IsEqual(CPidl()));
    fs::remove_all(dir);
}

using SpecialFolders = OptionsTest;

TEST_F(SpecialFolders, EightEntriesFromTheDesktopsFolders) {
    // Fills the entries that the getters in the table read.
    ASSERT_EQ(InitSpecialFolders(), 0);
    const struct {
        void (*get)(std::wstring&, std::wstring&, CPidl*);
        std::wstring addressBar;
        std::wstring parsing;
        std::wstring path;
    } cases[] = {
        {GetDesktopFolder, L"Desktop", Home("Desktop"), L"/"},
        {GetComputerFolder, L"Computer", L"computer:///", L""},
        {GetNetworkFolder, L"Network", L"network:///", L""},
        {GetMyDocumentsFolder, L"Dokumente", Home("Dokumente"), Home("Dokumente")},
        {GetMyPicturesFolder, L"Bilder", Home("Dokumente/Bilder"), Home("Dokumente/Bilder")},
        {GetUserProfileFolder, FakeHome().filename().wstring(), Home(), Home()},
        {GetPublicFolder, L"", L"", L""},
        {GetCommonDocumentsFolder, L"", L"", L""},
    };
    // The strings and the holder are new in each round, so an entry expected to be empty can't
    // pass or fail on what the previous one left. The desktop row differs from the others: its
    // parsing name is the real folder, but its list gives "/". The public rows are empty because
    // the fake home's user-dirs.dirs names no public folder.
    for (const auto& c : cases) {
        std::wstring addressBar, parsing;
        CPidl pidl;
        c.get(addressBar, parsing, &pidl);
        EXPECT_EQ(addressBar, c.addressBar);
        EXPECT_EQ(parsing, c.parsing);
        EXPECT_EQ(pidl.GetPath(), c.path);
    }
}

TEST_F(SpecialFolders, FindByNameInOrderWithoutCase) {
    ASSERT_EQ(InitSpecialFolders(), 0);
    wchar_t buffer[260] = {};
    CPidl pidl;
    ASSERT_TRUE(FindSpecialFolderByName(L"dOKUMENTE", buffer, &pidl));
    EXPECT_EQ(std::wstring(buffer), Home("Dokumente"));
    ASSERT_TRUE(FindSpecialFolderByName(L"NETWORK", buffer, &pidl));
    // The network has no path to compare, so the entry is recognised by its virtual item.
    EXPECT_EQ(GetVirtualItem(pidl.GetPidl()), VirtualItem::Network);
    EXPECT_FALSE(FindSpecialFolderByName(L"", buffer, nullptr));  // the empty entries match nothing
    EXPECT_FALSE(FindSpecialFolderByName(L"Nowhere", buffer, nullptr));
}

// GLib keeps the folders once read: this case runs in a fresh copy of the program,
// where the documents folder is the desktop folder and so has the desktop's name.
TEST_F(SpecialFolders, DocumentsWinAMatchOfTheSameName) {
    // The threadsafe style starts the program again for the child instead of only forking, so GLib
    // has read nothing yet when the statement below rewrites user-dirs.dirs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations in the child would not reach the parent, so the result travels as the
    // exit code. The path tells the two entries apart: the desktop entry would give "/", the
    // documents entry gives the real folder.
    EXPECT_EXIT(
        {
            std::ofstream(FakeHome() / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                                        "XDG_DOCUMENTS_DIR=\"$HOME/Desktop\"\n";
            InitSpecialFolders();
            CPidl pidl;
            wchar_t buffer[260];
            bool ok = FindSpecialFolderByName(L"DESKTOP", buffer, &pidl) && pidl.GetPath() == Home("Desktop");
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SpecialFolders, MyPicturesList) {
    LPITEMIDLIST list = nullptr;
    // The list belongs to the caller, who frees it below.
    ASSERT_TRUE(GetMyPicturesIDList(&list));
    EXPECT_EQ(GetPathFromItemIdList(list), Home("Dokumente/Bilder"));
    FreeItemIdList(list);
}

}  // namespace
}  // namespace ShellItemsTest_cpp
