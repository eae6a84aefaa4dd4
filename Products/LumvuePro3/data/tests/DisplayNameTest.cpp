/*
 * Checks the names that directory entries show and the directory behind the private folder.
 * Entries are built by hand from FindData or fetched from a CDataManager's folder factory, then
 * asked for their display name or listed. The tests change state shared by the whole process: the
 * extension table, the default resource module, the hooks and two environment variables. Each test
 * therefore puts back what it changed at its end, after the managers it created have gone out of
 * scope.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DataManager.h"
#include "Data/ExtensionTable.h"
#include "Data/RootFolders.h"
#include "Foundation/ResourceModule.h"

namespace DisplayNameTest_cpp {
namespace {
namespace {

// Only the name and attributes vary between calls; the entry's path is the name below a fixed
// "/p/".
std::wstring Display(const wchar_t* name, uint32_t attributes = 0) {
    FindData data;
    data.name = name;
    data.attributes = attributes;
    return CDirEntry(std::wstring(L"/p/") + name, data).GetDisplayName();
}

}  // namespace

TEST(GetDisplayName, HidesRegisteredExtensionsWhenAsked) {
    CExtensionTable& table = CExtensionTable::Get();
    EXPECT_EQ(Display(L"photo.jpg"), L"photo.jpg");  // all extensions shown by default
    // The table is shared by the process, so the default had to be checked before this switch, and
    // it is switched back at the end. EXPECT macros carry on after a failure, so that last step is
    // still reached.
    table.SetShowsAllExtensions(false);
    // Measured as a difference because earlier users of the shared table may have left records in
    // it.
    const size_t before = table.GetRecordCount();
    // Covers a registered extension in both cases, program files that keep theirs, an unregistered
    // one, a name without a dot, a name that only starts with one, and a directory whose dot is no
    // extension.
    const struct {
        const wchar_t* name;
        uint32_t attributes;
        const wchar_t* shown;
    } cases[] = {
        {L"photo.jpg", 0, L"photo"},
        {L"photo.JPG", 0, L"photo"},
        {L"setup.exe", 0, L"setup.exe"},
        {L"lib.DLL", 0, L"lib.DLL"},
        {L"notes.xyz", 0, L"notes.xyz"},
        {L"README", 0, L"README"},
        {L".profile", 0, L".profile"},
        {L"album.2024", kAttrDirectory, L"album.2024"},
        {L"site.url", 0, L"site"},
    };
    for (const auto& c : cases) EXPECT_EQ(Display(c.name, c.attributes), c.shown);
    // photo.jpg and photo.JPG share one record; jpg, exe/dll (none), xyz, url: at most three more.
    EXPECT_LE(table.GetRecordCount() - before, 3u);
    table.SetShowsAllExtensions(true);
}

TEST(CDirEntry, DisplayNamesOfFolderKinds) {
    // Declared outside the inner scope so that it outlives the manager; the default pointer is
    // cleared before this local goes away.
    ResourceModule module;
    module.SetString(17106, L"Offline Media");
    module.SetString(17222, L"Private Folder");
    SetDefaultResourceModule(&module);
    {
        CDataManager manager;
        CFolderFactory& factory = manager.GetFolderFactory();
        EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kOfflineMediaEntry)->GetDisplayName(), L"Offline Media");
        EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kPrivateRootEntry)->GetDisplayName(), L"Private Folder");
        DirEntryRefCountPtr top = factory.GetSpecialEntry(CFolderFactory::kTopRootEntry);
        EXPECT_EQ(top->GetFolderKind(), FolderKindRoot);
        EXPECT_EQ(top->GetDisplayName(), L"vyk root");  // the root shows its path
        EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kOnlineRootEntry)->GetFolderKind(), FolderKindOnline);

        // A null folder shows the last part of its path, or "?" without one.
        FindData data;
        // Both entries below share this name, so the different results, "scanner" and "?", can
        // only come from their paths: one has a slash, the other has none.
        data.name = L"scanner";
        data.attributes = kAttrDirectory;
        DirEntryRefCountPtr device(new CDirEntry(L"/devices/scanner", data));
        device->AttachFolder(std::make_shared<CNullFolder>(manager, L"/devices/scanner"));
        EXPECT_EQ(device->GetDisplayName(), L"scanner");
        DirEntryRefCountPtr bare(new CDirEntry(L"scanner", data));
        bare->AttachFolder(std::make_shared<CNullFolder>(manager, L"scanner"));
        EXPECT_EQ(bare->GetDisplayName(), L"?");

        // The top root lists the special entries that exist (the private folder's own
        // directory does not yet).
        CDirRefTable children;
        EXPECT_EQ(top->GetFolder()->ListItems(children, false, false, nullptr), 1);
        // One of the listed entries depends on HOME being set, hence the two expected counts.
        EXPECT_EQ(children.GetCount(), getenv("HOME") ? 3 : 2);
        CDirRefTable none;
        EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kOnlineRootEntry)->GetFolder()->ListItems(none, 0, 0, nullptr),
                  0);
        EXPECT_EQ(none.GetCount(), 0);
        EXPECT_FALSE(top->GetFolder()->IsExcluded(false));
    }
    SetDefaultResourceModule(nullptr);
}

// The private folder's own directory: made once in the user's data folder (or beside the program
// file without one) and listed second by the top root; a directory that cannot be made is
// reported and left out of the listing.
TEST(GetPrivateFolderPath, MadeOnceReportedWhenItCannotBe) {
    namespace fs = std::filesystem;
    // String 17159 supplies the directory's name, which is why it reappears in the expected paths.
    ResourceModule module;
    module.SetString(17159, L"My Private Folder");
    SetDefaultResourceModule(&module);
    // Copies the value, since the pointer from getenv may not survive a later setenv. An empty
    // optional keeps "not set" distinct from "set to nothing".
    const auto keep = [](const char* name) {
        const char* value = getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> data = keep("XDG_DATA_HOME"), home = keep("HOME");
    // A writable array is required, because mkdtemp puts the generated name in place of the X
    // characters.
    char pattern[] = "/tmp/lumvue-private-path-XXXXXX";
    const fs::path scratch = mkdtemp(pattern);
    // Being static, the list can be used by the hook's lambda without a capture. It also keeps its
    // contents if the test is repeated in one process, so it is cleared first.
    static std::vector<std::wstring> shown;
    shown.clear();
    DataManagerHooks hooks{};
    hooks.ShowMessage = [](int32_t id, const std::wstring& text) { shown.push_back(std::to_wstring(id) + L" " + text); };
    SetDataManagerHooks(hooks);

    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    std::wstring path;
    ASSERT_TRUE(GetPrivateFolderPath(path));
    const fs::path made = scratch / "lumvue" / "My Private Folder";
    EXPECT_EQ(path, made.wstring());
    struct stat st {};
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner and
    // none for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A marker file shows that the second call keeps the existing directory and does not make it
    // afresh.
    std::ofstream(made / "kept.txt") << "x";
    EXPECT_TRUE(GetPrivateFolderPath(path));  // there already: nothing made, nothing shown
    EXPECT_TRUE(fs::exists(made / "kept.txt"));
    {
        CDataManager manager;
        DirEntryRefCountPtr top = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry);
        CDirRefTable children;
        top->GetFolder()->ListItems(children, false, false, nullptr);
        // An ASSERT, because the next line indexes into the list. With HOME set the private folder
        // comes second, at index 1; without it, first.
        ASSERT_EQ(children.GetCount(), home ? 4 : 3);
        EXPECT_EQ(children.GetAt(home ? 1 : 0)->GetPath(), made.wstring());
    }

    // A data folder under a plain file cannot hold it.
    std::ofstream(scratch / "file") << "x";
    setenv("XDG_DATA_HOME", (scratch / "file").c_str(), 1);
    EXPECT_FALSE(GetPrivateFolderPath(path));
    // The path is cleared on failure, so the earlier successful result does not linger.
    EXPECT_TRUE(path.empty());
    // Exactly one message so far also proves that the two successful calls showed nothing.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"17160 " + (scratch / "file" / "lumvue" / "My Private Folder").wstring());
    {
        CDataManager manager;
        DirEntryRefCountPtr top = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry);
        CDirRefTable children;
        top->GetFolder()->ListItems(children, false, false, nullptr);
        EXPECT_EQ(children.GetCount(), home ? 3 : 2);
        // With no directory the factory has no entry to give, which is why the listing above is
        // one shorter.
        EXPECT_EQ(manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateFolderEntry), nullptr);
    }

    // Without a data folder or home: beside the program file.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // On Linux this link names the running program's file.
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "My Private Folder";
    // Noted before the call, so that the clean-up removes the directory only if this test made it.
    const bool existed = fs::exists(beside);
    EXPECT_TRUE(GetPrivateFolderPath(path));
    EXPECT_EQ(path, beside.wstring());
    if (!existed) fs::remove(beside);

    // Both variables are unset at this point, so one that was absent at the start needs no action.
    if (data) setenv("XDG_DATA_HOME", data->c_str(), 1);
    if (home) setenv("HOME", home->c_str(), 1);
    SetDataManagerHooks(DataManagerHooks{});
    SetDefaultResourceModule(nullptr);
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace DisplayNameTest_cpp
