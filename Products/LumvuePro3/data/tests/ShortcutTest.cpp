/*
 * Builds a temporary folder of links, some leading to a file or folder, some nowhere and one to a
 * URL, and checks what the directory items made from them answer. ShortcutTree writes the links
 * when constructed and removes them when destroyed. One data manager serves the whole test, so
 * targets resolved in the table loop are still kept when the last section repoints a symlink. The
 * order of the calls matters, as several checks compare answers before and after the first
 * resolve.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Data/DataManager.h"
#include "Foundation/ItemIdList.h"
#include "Win/TextCodec.h"

namespace ShortcutTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

struct ShortcutTree {
    fs::path root;
    ShortcutTree() {
        // mkdtemp replaces the X's in place, so the template must be a writable array. Each tree
        // gets a folder of its own.
        char templ[] = "/tmp/lumvue-links-XXXXXX";
        root = mkdtemp(templ);
        // Five bytes, the size the loop later expects from the links to this file.
        std::ofstream(root / "target.jpg") << "12345";
        fs::create_directory(root / "folder");
        CreateShortcutToPath(W("target.jpg").c_str(), W("link.desktop").c_str(), L"");
        fs::create_symlink(root / "target.jpg", root / "sym.jpg");
        fs::create_directory_symlink(root / "folder", root / "dirlink");
        std::ofstream(root / "site.url") << "[InternetShortcut]\r\nURL=https://example.org/a\r\n";
        // gone.jpg is never created, so this is a well-formed link whose target does not exist.
        std::ofstream(root / "old.desktop") << "[Desktop Entry]\nType=Link\nURL=file://" << (root / "gone.jpg").string() << "\n";
        std::ofstream(root / "win.lnk") << "L\0\0\0 not a link file we can read";
    }
    // remove_all does not follow symlinks: dirlink and sym.jpg go as links.
    ~ShortcutTree() { fs::remove_all(root); }
    std::wstring W(const char* name) const { return win::Utf8ToWide((root / name).string()); }
};

}  // namespace

TEST(Shortcuts, FormsOverLinkFilesSymlinksAndUrls) {
    ShortcutTree tree;
    CDataManager manager;
    const struct {
        const char* name;
        const char* target;  // null: no target
        bool folder;
    } cases[] = {
        {"link.desktop", "target.jpg", false},
        {"sym.jpg", "target.jpg", false},
        {"dirlink", "folder", true},
        {"old.desktop", nullptr, false},  // its target was deleted
        {"win.lnk", nullptr, false},      // not a resolvable shortcut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DirEntryRefCountPtr item = manager.GetDirEntry(tree.W(c.name));
        ASSERT_FALSE(item.IsNull());
        ASSERT_TRUE(item->IsShortcut());
        EXPECT_FALSE(item->IsFolder());  // a directory link is listed as a link
        // Three-way without resolving: nothing is kept yet, so the answer is false.
        EXPECT_FALSE(item->IsFolder(true, false));
        DirEntryRefCountPtr target = item->ResolveShortcut();
        EXPECT_EQ(target.IsNull(), c.target == nullptr);
        if (c.target) {
            EXPECT_EQ(target->GetPath(), tree.W(c.target));
            EXPECT_EQ(item->GetPath(true), tree.W(c.target));  // on request
            EXPECT_EQ(item->IsFolder(true, false), c.folder);  // three-way, kept target
            // The target is the same object the manager hands out for that path, not a second item
            // with an equal path.
            EXPECT_EQ(target.GetPointer(), manager.GetDirEntry(tree.W(c.target)).GetPointer());
            if (!c.folder) {
                EXPECT_EQ(item->GetFileSize(), 5u);  // always
            }
        } else {
            // Asking for the target's path gives an empty string when there is no target, not the
            // link's own path.
            EXPECT_EQ(item->GetPath(true), L"");
            EXPECT_EQ(item->GetPath(false), tree.W(c.name));
            EXPECT_EQ(item->IsFolder(true, true), false);
        }
        EXPECT_EQ(item->GetPath(false), tree.W(c.name));
    }

    // An Internet shortcut gives a URL item answering from its text.
    DirEntryRefCountPtr site = manager.GetDirEntry(tree.W("site.url"));
    DirEntryRefCountPtr url = site->ResolveShortcut();
    ASSERT_FALSE(url.IsNull());
    EXPECT_EQ(url->GetPath(true), L"https://example.org/a");
    EXPECT_FALSE(url->IsFolder(true, true));
    EXPECT_EQ(url->GetFileSize(), 0u);
    EXPECT_EQ(url->GetDataManager(), nullptr);

    // Resolved once and kept: a new target is seen only on refresh.
    DirEntryRefCountPtr sym = manager.GetDirEntry(tree.W("sym.jpg"));
    // sym is not resolved between its lookup and this swap, so the old target expected next comes
    // from the resolve done in the loop. Passing true then reads the link again and finds the
    // folder.
    fs::remove(tree.root / "sym.jpg");
    fs::create_symlink(tree.root / "folder", tree.root / "sym.jpg");
    EXPECT_EQ(sym->ResolveShortcut()->GetPath(), tree.W("target.jpg"));
    EXPECT_EQ(sym->ResolveShortcut(true)->GetPath(), tree.W("folder"));
}

}  // namespace
}  // namespace ShortcutTest_cpp
