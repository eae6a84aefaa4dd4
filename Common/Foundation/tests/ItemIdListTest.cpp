/*
 * Checks the item id list helpers, first on hand-made byte blocks and then on real files, folders
 * and shortcuts in a scratch folder. A list is a run of items, each led by a two-byte count that
 * includes itself, closed by a zero count. Functions that build a list hand it to the caller, and
 * the tests wrap it in List for release. GetNextItem and SkipCommonItems instead give a position
 * within an existing list, which must not be freed and lasts only as long as that list.
 */
#include "Foundation/ItemIdList.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "ScratchFolder.h"

namespace ItemIdListTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Lets unique_ptr release lists through FreeItemIdList, the same call that callers of the library
// use.
struct ListDeleter {
    void operator()(ITEMIDLIST* p) const { FreeItemIdList(p); }
};
using List = std::unique_ptr<ITEMIDLIST, ListDeleter>;

// Copies the bytes to a new[] block and passes its ownership to the List. The caller supplies the
// closing zero count, since nothing is added here.
List FromBytes(std::vector<uint8_t> bytes) {
    auto* block = new uint8_t[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), block);
    return List(reinterpret_cast<LPITEMIDLIST>(block));
}

// Items "a", "bc", "d" (counts include the two count bytes).
List Three() { return FromBytes({3, 0, 'a', 4, 0, 'b', 'c', 3, 0, 'd', 0, 0}); }

TEST(ItemIdList, SizesCopiesAndSplits) {
    // An empty list is just its closing count, two bytes long, which differs from a null list of
    // size 0.
    List empty = FromBytes({0, 0});
    EXPECT_EQ(GetItemIdListSize(empty.get()), 2u);
    EXPECT_EQ(GetItemIdListSize(nullptr), 0u);
    List three = Three();
    // 3 + 4 + 3 bytes of items plus the closing 2 make 12.
    EXPECT_EQ(GetItemIdListSize(three.get()), 12u);

    List last;
    LPITEMIDLIST lastRaw = nullptr;
    List parent(SplitItemIdList(three.get(), &lastRaw));
    last.reset(lastRaw);
    // The parent keeps "a" and "bc": 3 + 4 + 2 = 9 bytes. The last item becomes a list of its own:
    // 3 + 2 = 5 bytes. Both are separate allocations, hence the two owners.
    EXPECT_EQ(GetItemIdListSize(parent.get()), 9u);
    EXPECT_EQ(GetItemIdListSize(last.get()), 5u);
    // An empty list has no last item to split off, yet both results are real empty lists that need
    // releasing. lastRaw can be reused because last already owns the earlier value.
    List emptyParent(SplitItemIdList(empty.get(), &lastRaw));
    List emptyLast(lastRaw);
    EXPECT_EQ(GetItemIdListSize(emptyParent.get()), 2u);
    EXPECT_EQ(GetItemIdListSize(emptyLast.get()), 2u);

    List joined(AppendItemIdList(empty.get(), parent.get()));
    // Only one closing count remains after joining: 2 + 9 - 2 = 9 bytes, identical to the parent.
    EXPECT_EQ(GetItemIdListSize(joined.get()), 9u);
    EXPECT_EQ(std::memcmp(joined.get(), parent.get(), 9), 0);
    EXPECT_EQ(AppendItemIdList(nullptr, nullptr), nullptr);
    // With one side null the result is a copy of the other, so this call also serves to duplicate
    // a list.
    List copy(AppendItemIdList(three.get(), nullptr));
    EXPECT_EQ(GetItemIdListSize(copy.get()), 12u);

    EXPECT_EQ(GetNextItem(empty.get()), nullptr);
    // Stepping over "a" leaves 12 - 3 = 9 bytes up to and including the closing count.
    EXPECT_EQ(GetItemIdListSize(GetNextItem(three.get())), 9u);
    List first(CopyFirstItem(three.get()));
    EXPECT_EQ(GetItemIdListSize(first.get()), 5u);

    // The first items match, while the second ones have equal counts but differ in their last
    // byte. Skipping must therefore compare contents and stop before "bc", leaving 9 bytes of
    // three.
    List other = FromBytes({3, 0, 'a', 4, 0, 'b', 'X', 0, 0});
    EXPECT_EQ(GetItemIdListSize(SkipCommonItems(three.get(), other.get())), 9u);
    EXPECT_EQ(SkipCommonItems(nullptr, other.get()), nullptr);

    // A count of 1 can never end: the list is damaged and counts 0.
    List broken = FromBytes({3, 0, 'a', 1, 0, 0, 0});
    EXPECT_EQ(GetItemIdListSize(broken.get()), 0u);
}

TEST(ItemIdList, PathsNamesAttributesAndSameness) {
    ScratchFolder dir;
    fs::create_directory(dir.path() / "sub");
    fs::create_directory(dir.path() / "sub" / "inner");
    dir.Write("sub/.hidden", "x");
    List folder(GetItemIdListFromPath(dir.path().wstring().c_str()));
    ASSERT_TRUE(folder);
    EXPECT_EQ(GetPathFromItemIdList(folder.get()), dir.path().wstring());

    List sub(GetItemIdListFromPath((dir.path() / "sub").wstring().c_str()));
    // sub starts with the items of folder, so what remains is the single item "sub" relative to
    // it. It points into sub, which must stay alive while relative is used.
    LPCITEMIDLIST relative = SkipCommonItems(sub.get(), folder.get());
    std::unique_ptr<wchar_t[]> name(GetDisplayNameOf(folder.get(), relative, SHGDN_INFOLDER));
    EXPECT_STREQ(name.get(), L"sub");
    std::unique_ptr<wchar_t[]> full(GetDisplayNameOf(folder.get(), relative, SHGDN_FORPARSING));
    EXPECT_EQ(std::wstring(full.get()), (dir.path() / "sub").wstring());

    // The value is a mask on entry and the answer on return. Setting all bits asks for every
    // attribute.
    DWORD attributes = 0xFFFFFFFFu;
    ASSERT_TRUE(GetItemAttributes(folder.get(), 1, &relative, &attributes));
    EXPECT_TRUE(attributes & SFGAO_FOLDER);
    EXPECT_TRUE(attributes & SFGAO_HASSUBFOLDER);
    List hiddenFull(GetItemIdListFromPath((dir.path() / "sub" / ".hidden").wstring().c_str()));
    LPCITEMIDLIST hidden = SkipCommonItems(hiddenFull.get(), sub.get());
    // Both bits are asked for, but only the hidden one may come back, since ".hidden" is a plain
    // file with a leading dot.
    attributes = SFGAO_HIDDEN | SFGAO_FOLDER;
    ASSERT_TRUE(GetItemAttributes(sub.get(), 1, &hidden, &attributes));
    EXPECT_EQ(attributes, SFGAO_HIDDEN);

    // The path text differs, but going into "inner" and back up names the same folder, so the
    // lists must compare as the same.
    List again(GetItemIdListFromPath((dir.path() / "sub" / "inner" / "..").wstring().c_str()));
    EXPECT_TRUE(IsSameItemIdList(sub.get(), again.get()));
    EXPECT_FALSE(IsSameItemIdList(sub.get(), folder.get()));
    EXPECT_FALSE(IsSameItemIdList(sub.get(), nullptr));
}

TEST(ItemIdList, BindingAndParsing) {
    ScratchFolder dir;
    dir.Write("a.jpg", "x");
    List empty = FromBytes({0, 0});
    // The empty list stands for the root of the namespace, here the path "/". Each folder obtained
    // by binding is paired with a Release.
    ShellFolder* desktop = BindToFolder(empty.get());
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->Path(), L"/");
    desktop->Release();

    ShellFolder* folder = BindToFolderByPath(dir.path().wstring().c_str());
    ASSERT_NE(folder, nullptr);
    DWORD attributes = SFGAO_FOLDER | SFGAO_STREAM;
    List item(ParseDisplayName(folder, L"a.jpg", &attributes));
    ASSERT_TRUE(item);
    // Two count bytes, two closing bytes and the five characters of "a.jpg" give 9. The item is
    // relative to the folder, so no parent path is included.
    EXPECT_EQ(GetItemIdListSize(item.get()), 2u + 2u + 5u);
    EXPECT_EQ(attributes, SFGAO_STREAM);
    EXPECT_EQ(ParseDisplayName(folder, L"missing.jpg", nullptr), nullptr);
    // The path exists but is a file, and only a folder can be bound.
    EXPECT_EQ(BindToFolderByPath((dir.path() / "a.jpg").wstring().c_str()), nullptr);
    folder->Release();
}

TEST(ItemIdList, ShortcutsAndInternetShortcuts) {
    ScratchFolder dir;
    fs::path photo = dir.Write("my photo.jpg", "x");
    fs::path link = dir.path() / "photo.lnk";
    EXPECT_EQ(CreateShortcutToPath(photo.wstring().c_str(), link.wstring().c_str(), L"Beach"), S_OK);
    wchar_t* target = nullptr;
    LPITEMIDLIST list = nullptr;
    // On success the caller owns both results: target is freed with delete[], the list with
    // FreeItemIdList.
    EXPECT_EQ(ResolveShortcut(link.wstring().c_str(), &target, false, &list), S_OK);
    EXPECT_EQ(std::wstring(target), photo.wstring());
    delete[] target;
    EXPECT_EQ(GetPathFromItemIdList(list), photo.wstring());
    FreeItemIdList(list);

    fs::path url = dir.Write("site.url", "[InternetShortcut]\r\nURL=https://example.org/a\r\n");
    // The third argument admits internet shortcuts. With true the address from the file is
    // returned as the target, with false the same file fails below.
    EXPECT_EQ(ResolveShortcut(url.wstring().c_str(), &target, true, nullptr), S_OK);
    EXPECT_STREQ(target, L"https://example.org/a");
    delete[] target;
    EXPECT_EQ(ResolveShortcut(url.wstring().c_str(), &target, false, nullptr), E_FAIL);
    // A failed call resets the pointer, which still held the address freed just above.
    EXPECT_EQ(target, nullptr);

    // A symbolic link resolves to its target just as a .lnk file does, without needing that
    // extension.
    fs::create_symlink(photo, dir.path() / "sym");
    EXPECT_EQ(ResolveShortcut((dir.path() / "sym").wstring().c_str(), &target, false, nullptr), S_OK);
    EXPECT_EQ(std::wstring(target), photo.wstring());
    delete[] target;
    EXPECT_EQ(CreateShortcutToPath(L"", link.wstring().c_str(), nullptr), E_FAIL);
}

}  // namespace
}  // namespace
}  // namespace ItemIdListTest_cpp
