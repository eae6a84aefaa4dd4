/*
 * Checks folder listing, the one-item-per-path cache, drive types and cache re-keying against a
 * real file system. Expected values come largely from outside the code under test, from find,
 * findmnt or stat, so a mistake in the library is not repeated in the expectation. Tests that need
 * files build a temporary tree that goes away with its scope. Two tests do their work in another
 * process, one to drop root and one to be allowed to mount, and there the exit code carries the
 * result back to the parent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "Data/FileFolder.h"
#include "Data/Mounts.h"
#include "Win/TextCodec.h"

namespace FolderTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Owns one temporary folder for the length of a scope. The tests that list it declare it ahead of
// the manager, so the manager is gone before the files are.
struct TempTree {
    fs::path root;
    TempTree() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char templ[] = "/tmp/lumvue-data-XXXXXX";
        root = mkdtemp(templ);
    }
    ~TempTree() { fs::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the file is on disk when this
    // returns. Its single byte is the size of 1 that the replacement test expects at first.
    void File(const char* name) { std::ofstream(root / name) << "x"; }
    std::wstring Path() const { return win::Utf8ToWide(root.string()); }
};

// Returns what the command wrote to standard output. The exit status is dropped when the pipe
// closes, so a failing command shows up only as missing or empty text.
std::string RunCommand(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return out;
}

// Sorted because a folder is read in no fixed order. Capitals sort ahead of small letters, so
// "A.jpg" comes before "a.jpg".
std::vector<std::wstring> Names(const CDirRefTable& table) {
    std::vector<std::wstring> names;
    for (int i = 0; i < table.GetCount(); ++i) names.push_back(table.GetAt(i)->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

// The length test keeps size() - 4 from wrapping on short names, and also turns down a bare
// ".jpg".
bool HasJpgExtension(const std::wstring& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, L".jpg") == 0;
}

}  // namespace

// Names, kinds, sizes and modification times agree with find's own report.
TEST(CFileFolder, ListingMatchesFind) {
    CDataManager manager;
    CFileFolder folder(manager, L"/usr/include");
    CDirRefTable table;
    // A result of 1 means the listing ran to its end; cancelled and failed listings return 0. The
    // true asks for hidden names too, which find also prints.
    ASSERT_EQ(folder.EnumerateItems(table, true), 1);

    std::map<std::wstring, std::string> expected;
    // -mindepth 1 leaves out the folder itself and -maxdepth 1 stops find from descending, which
    // gives the same set as one listing.
    std::istringstream lines(RunCommand("find /usr/include -mindepth 1 -maxdepth 1 -printf '%f|%y|%s|%T@\\n'"));
    for (std::string line; std::getline(lines, line);) {
        // Cuts at the first bar: "a.h|f|31|1700.5" gives the key "a.h" and the value
        // "f|31|1700.5". This relies on names without a bar or a line break.
        const size_t bar = line.find('|');
        expected[win::Utf8ToWide(line.substr(0, bar))] = line.substr(bar + 1);
    }
    // With equal counts, finding every listed name in the map also means that no name from find
    // was missed.
    ASSERT_EQ(size_t(table.GetCount()), expected.size());
    for (int i = 0; i < table.GetCount(); ++i) {
        const FindData& d = table.GetAt(i)->GetFindData();
        ASSERT_TRUE(expected.count(d.name)) << win::WideToUtf8(d.name);
        std::istringstream fields(expected[d.name]);
        std::string kind, size, time;
        std::getline(fields, kind, '|');
        std::getline(fields, size, '|');
        std::getline(fields, time, '|');
        // find reports a link as "l" even when it points to a folder, so such a link must not
        // count as a directory here.
        EXPECT_EQ(d.IsDirectory(), kind == "d");
        EXPECT_EQ(bool(d.attributes & kAttrReparsePoint), kind == "l");
        if (kind == "f") {
            EXPECT_EQ(d.size, std::stoull(size));
        }
        // find prints seconds with a fraction, and only the part before the point is compared:
        // 1700.5 becomes 1700.
        EXPECT_EQ(d.modified, std::stoll(time.substr(0, time.find('.'))));
    }
}

TEST(CFileFolder, OneItemPerPathWithExactCase) {
    TempTree tree;
    tree.File("a.jpg");
    tree.File("A.jpg");
    tree.File(".hidden");
    CDataManager manager;
    CFileFolder folder(manager, tree.Path());
    CDirRefTable first, second, all;
    folder.EnumerateItems(first, false);
    folder.EnumerateItems(second, false);
    EXPECT_EQ(Names(first), (std::vector<std::wstring>{L"A.jpg", L"a.jpg"}));
    // Compares addresses, not contents: asking the manager for a path must hand back the very
    // object that the listing returned.
    for (int i = 0; i < first.GetCount(); ++i)
        EXPECT_EQ(manager.GetDirEntry(first.GetAt(i)->GetPath()).GetPointer(), first.GetAt(i).GetPointer());
    // Two files listed twice still make two entries, so the second listing reused the first one's
    // items.
    EXPECT_EQ(manager.GetCachedCount(), 2u);
    EXPECT_NE(first.GetAt(0).GetPointer(), first.GetAt(1).GetPointer());

    folder.EnumerateItems(all, true);
    EXPECT_EQ(all.GetCount(), 3);
}

// The data manager keeps one item per path, so a file replaced under its name (a batch output,
// an edit saved in place) must not keep the size and identity it was first listed with.
TEST(CFileFolder, AFileReplacedInPlaceShowsTheNewFilesFacts) {
    TempTree tree;
    tree.File("a.jpg");
    CDataManager manager;
    CFileFolder folder(manager, tree.Path());
    CDirRefTable first;
    folder.EnumerateItems(first, false);
    ASSERT_EQ(first.GetCount(), 1);
    // This reference is held through the whole test, so the checks below follow one object while
    // the file behind it changes.
    const DirEntryRefCountPtr item = first.GetAt(0);
    // The new file is written beside the old one and then renamed over it. Both exist for a
    // moment, so the inode must differ, which writing into a.jpg directly would not bring about.
    const auto replace = [&](size_t bytes) {
        std::ofstream(tree.root / "a.tmp") << std::string(bytes, 'y');
        fs::rename(tree.root / "a.tmp", tree.root / "a.jpg");
        struct stat st {};
        EXPECT_EQ(::stat((tree.root / "a.jpg").c_str(), &st), 0);
        return st;
    };
    const struct stat replaced = replace(5000);
    EXPECT_EQ(item->GetFileSize(), 1u) << "nothing has looked at the disk yet";
    // Only this call takes the item from 1 byte to 5000; replacing the file did not touch it.
    EXPECT_TRUE(item->RefreshFindData());
    EXPECT_EQ(item->GetFileSize(), 5000u);
    EXPECT_EQ(item->GetFindData().inode, uint64_t(replaced.st_ino));
    EXPECT_EQ(item->GetName(), L"a.jpg");

    CDirRefTable again;
    folder.EnumerateItems(again, false);
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_EQ(again.GetAt(0).GetPointer(), item.GetPointer()) << "one item per path";

    fs::remove(tree.root / "a.jpg");
    EXPECT_FALSE(item->RefreshFindData());
    EXPECT_EQ(item->GetFileSize(), 5000u) << "a gone file keeps the last facts";
}

TEST(CFileFolder, PreviewCancelAndLinks) {
    TempTree tree;
    for (int i = 0; i < 10; ++i) tree.File(("img" + std::to_string(i) + ".jpg").c_str());
    tree.File("notes.txt");
    fs::create_directory(tree.root / "sub");
    // The link leads back to the root, so a walk that followed it would go round through sub and
    // loop without end.
    fs::create_directory_symlink(tree.root, tree.root / "sub" / "loop");
    CDataManager manager;
    manager.SetImageTest(HasJpgExtension);

    CDirRefTable preview;
    // Preview mode stops at four of the ten images and passes over notes.txt, yet still returns 1:
    // a cut-off preview counts as success.
    EXPECT_EQ(CFileFolder(manager, tree.Path()).EnumerateItems(preview, false, true), 1);
    EXPECT_EQ(preview.GetCount(), 4);
    for (int i = 0; i < preview.GetCount(); ++i) EXPECT_TRUE(HasJpgExtension(preview.GetAt(i)->GetName()));

    // The flag is already set when the listing starts, so nothing may be added. The entry put in
    // beforehand shows that a cancelled call does not clear the caller's table either.
    std::atomic<bool> cancel{true};
    CDirRefTable partial;
    partial.Add(manager.GetDirEntry(tree.Path()));
    EXPECT_EQ(CFileFolder(manager, tree.Path()).EnumerateItems(partial, false, false, &cancel), 0);
    EXPECT_EQ(partial.GetCount(), 1);

    // The loop is listed as a link and not entered.
    CDirRefTable sub;
    EXPECT_EQ(CFileFolder(manager, tree.Path() + L"/sub").EnumerateItems(sub, false), 1);
    ASSERT_EQ(sub.GetCount(), 1);
    EXPECT_TRUE(sub.GetAt(0)->GetFindData().attributes & kAttrReparsePoint);
    EXPECT_FALSE(sub.GetAt(0)->IsFolder());

    // Failure returns 0 just as cancelling does; the error number is what tells the two apart.
    int error = 0;
    CDirRefTable none;
    EXPECT_EQ(CFileFolder(manager, tree.Path() + L"/missing").EnumerateItems(none, false, false, nullptr, &error), 0);
    EXPECT_EQ(error, ENOENT);
}

TEST(CFileFolder, HasChildrenUsesItsCache) {
    TempTree tree;
    tree.File("only-a-file");
    CDataManager manager;
    CFileFolder folder(manager, tree.Path());
    EXPECT_FALSE(folder.HasChildren(false, false, true));
    // Counting files as children changes the answer to true, although the folders-only answer was
    // cached just before. The two answers must not share one cache slot.
    EXPECT_TRUE(folder.HasChildren(true, false, true));
    fs::create_directory(tree.root / "child");
    EXPECT_FALSE(folder.HasChildren(false, false, true));  // cached answer
    // Passing false last looks at the disk again and so finds the new folder.
    EXPECT_TRUE(folder.HasChildren(false, false, false));
}

// The probes run once; in a folder the user cannot write they fail with the system text.
// Tests may run as root, so the read-only case runs in a child that drops to nobody.
TEST(CFileFolder, ProbesFailInReadOnlyFolderAndAreKept) {
    TempTree tree;
    chmod(tree.root.c_str(), 0555);
    CDataManager manager;
    {
        CFileFolder writable(manager, L"/tmp");
        EXPECT_TRUE(writable.CanCreateFiles());
        EXPECT_TRUE(writable.CanCreateFolders());
    }
    // The child reports by exit code: 10 if it cannot drop root, 1 to 4 for the check that failed.
    // It leaves through _exit, which skips destructors, so it does not delete the tree the parent
    // still owns.
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first, because a process that has given up root may no longer
        // change its group. Root itself would pass over the 0555 mode.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        CFileFolder folder(manager, win::Utf8ToWide(tree.root.string()));
        std::wstring fileText, folderText, again;
        if (folder.CanCreateFiles(&fileText)) _exit(1);
        if (folder.CanCreateFolders(&folderText)) _exit(2);
        if (fileText != win::Utf8ToWide(strerror(EACCES)) || folderText != fileText) _exit(3);
        // Kept, even after the folder becomes writable to everyone.
        chmod(tree.root.c_str(), 0777);
        if (folder.CanCreateFiles(&again) || again != fileText) _exit(4);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Gives the owner write permission again before the tree is removed, since deleting entries
    // from a folder needs it.
    chmod(tree.root.c_str(), 0755);
    // The exit code means something only if the child exited by itself and was not ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Mounts, DriveTypesFromMountInfo) {
    // The optional fields before the lone hyphen vary: the second line has "shared:1" and the
    // others have none. The file system type therefore has to be found from the hyphen, not by
    // counting fields.
    const std::string text =
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "30 22 0:40 / /mnt/share rw shared:1 - nfs4 srv:/export rw\n"
        "31 22 0:41 / /mnt/smb rw - cifs //srv/x rw\n"
        "32 22 0:42 / /mnt/ssh rw - fuse.sshfs me@h:/ rw\n"
        "33 22 11:0 / /media/cd\\040rom ro - iso9660 /dev/sr0 ro\n"
        "34 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
        "35 22 8:33 / /photos rw - ext4 /dev/sdc1 rw\n"
        "broken line\n";
    const auto mounts = ParseMountEntries(text);
    // Eight lines go in and the broken one is dropped without spoiling the rest. Entry 4 also
    // shows that the octal escape \040 turns back into a space.
    ASSERT_EQ(mounts.size(), 7u);
    EXPECT_EQ(mounts[4].mountPoint, L"/media/cd rom");

    TempTree sys;  // a fake /sys in which sdb is removable
    fs::create_directories(sys.root / "block/sdb/sdb1");
    std::ofstream(sys.root / "block/sdb/removable") << "1\n";
    fs::create_directories(sys.root / "dev/block");
    // Leads from the device number 8:17 to sdb1, whose parent folder holds the removable flag. The
    // number 8:33 has no entry here, so /photos comes out as fixed.
    fs::create_directory_symlink(sys.root / "block/sdb/sdb1", sys.root / "dev/block/8:17");
    const std::string sysRoot = sys.root.string();

    // The deepest mount that holds the path wins: "/mnt/share/a" lies under both "/" and
    // "/mnt/share" and must give the latter.
    const struct {
        const wchar_t* path;
        const wchar_t* mount;
        int type;
    } cases[] = {
        {L"/home/me", L"/", kDriveFixed},
        {L"/mnt/share/a", L"/mnt/share", kDriveRemote},
        {L"/mnt/smb", L"/mnt/smb", kDriveRemote},
        {L"/mnt/ssh/x", L"/mnt/ssh", kDriveRemote},
        {L"/media/cd rom/x", L"/media/cd rom", kDriveCdRom},
        {L"/media/usb/DCIM", L"/media/usb", kDriveRemovable},
        {L"/photos/2024", L"/photos", kDriveFixed},
        {L"/photosets", L"/", kDriveFixed},  // a prefix that is not a whole component
    };
    for (const auto& c : cases) {
        const MountEntry* m = FindMount(mounts, c.path);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->mountPoint, c.mount) << win::WideToUtf8(c.path);
        EXPECT_EQ(GetMountDriveType(*m, sysRoot), c.type) << win::WideToUtf8(c.path);
    }
}

// For real paths the mount agrees with findmnt.
TEST(Mounts, AgreesWithFindmnt) {
    for (const std::string& path : {std::string("/"), fs::current_path().string()}) {
        // -T accepts any path and reports the mount that holds it, which is the question FindMount
        // answers.
        std::string target = RunCommand("findmnt -n -o TARGET -T '" + path + "'");
        // Cuts the line end: for "/\n" the last other character is at 0, so erasing starts at 1.
        // With empty output npos + 1 wraps to 0, and the text stays empty.
        target.erase(target.find_last_not_of('\n') + 1);
        const auto mounts = ReadMountEntries();
        const MountEntry* m = FindMount(mounts, win::Utf8ToWide(path));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(win::WideToUtf8(m->mountPoint), target);
        std::string type = RunCommand("findmnt -n -o FSTYPE -T '" + path + "'");
        type.erase(type.find_last_not_of('\n') + 1);
        EXPECT_EQ(win::WideToUtf8(m->fileSystem), type);
    }
}

// The table read once is read again after a mount and an unmount. The program runs itself again
// in a namespace of its own (unshare -rm), where it may mount, and reports through its exit code.
TEST(Mounts, TableFollowsMountsAndUnmounts) {
    // The variable tells the two roles apart: unset in the normal run, set in the copy that runs
    // inside the namespace.
    const char* folder = getenv("LUMVUE_MOUNT_POINT");
    if (folder) {
        const std::wstring point = win::Utf8ToWide(folder);
        // Some mount, at least "/", holds any path, so finding one proves nothing. Only an entry
        // mounted exactly at the point counts.
        const auto has = [&] {
            const auto mounts = ReadMountEntries();
            const MountEntry* m = FindMount(mounts, point);
            return m && m->mountPoint == point;
        };
        // Also makes the process read its table before the mount, so that the next answers can be
        // right only if the table is read again.
        const bool before = has();
        const bool mounted = std::system(("mount -t tmpfs none '" + std::string(folder) + "'").c_str()) == 0 && has();
        const bool unmounted = std::system(("umount '" + std::string(folder) + "'").c_str()) == 0 && !has();
        // Leaves at once, so the copy does not go on to the parent's part below and start itself
        // again.
        std::_Exit(!before && mounted && unmounted ? 0 : 1);
    }
    if (std::system("unshare -rm true 2>/dev/null") != 0) GTEST_SKIP() << "no user namespaces";
    ReadMountEntries();  // this process's table, read and kept
    const fs::path point = fs::temp_directory_path() / ("lumvue-mount-" + std::to_string(getpid()));
    fs::create_directories(point);
    // Resolved here because inside the command line /proc/self/exe would name the program that
    // opens it, not this test.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const int status = std::system(("LUMVUE_MOUNT_POINT='" + point.string() + "' unshare -rm '" + self +
                                    "' --gtest_filter=Mounts.TableFollowsMountsAndUnmounts >/dev/null 2>&1")
                                       .c_str());
    fs::remove(point);
    EXPECT_EQ(status, 0);
}

// Renaming a folder re-keys its own tree and nothing else.
TEST(CDataManager, RenameReKeysOnlyItsTree) {
    // "photosets" begins with the letters of "photos", so comparing bare prefixes would wrongly
    // re-key it as well.
    TempTree tree;
    fs::create_directories(tree.root / "photos/sub");
    fs::create_directories(tree.root / "photosets");
    const int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i);
        std::ofstream(tree.root / (i % 2 ? "photos" : "photos/sub") / name);
    }
    std::ofstream(tree.root / "photosets/keep");
    CDataManager manager;
    const std::wstring base = tree.Path();
    CDirRefTable all;
    for (const char* folder : {"/photos", "/photos/sub", "/photosets"})
        CFileFolder(manager, base + win::Utf8ToWide(folder)).EnumerateItems(all, false);
    // A listing gives a folder's contents and not the folder, so photos has to be added to the
    // cache by itself.
    all.Add(manager.GetDirEntry(base + L"/photos"));
    DirEntryRefCountPtr keep = manager.GetDirEntry(base + L"/photosets/keep");

    fs::rename(tree.root / "photos", tree.root / "pictures");
    // The 10000 files plus photos and photos/sub make 10002; the file in photosets is not counted.
    EXPECT_EQ(manager.RenameCachedItems(base + L"/photos", base + L"/pictures", false), kFiles + 2);
    EXPECT_EQ(keep->GetPath(), base + L"/photosets/keep");
    // 0 is even, so f0 was created in photos/sub. It must now be found by its new path, two levels
    // below the renamed folder's parent.
    DirEntryRefCountPtr moved = manager.GetDirEntry(base + L"/pictures/sub/f0");
    ASSERT_FALSE(moved.IsNull());
    EXPECT_EQ(moved->GetName(), L"f0");
    bool found = false;
    for (int i = 0; i < all.GetCount(); ++i) found |= all.GetAt(i) == moved;
    EXPECT_TRUE(found);  // the same item, re-keyed
    EXPECT_EQ(manager.GetDirEntry(base + L"/pictures")->GetName(), L"pictures");
}

}  // namespace
}  // namespace FolderTest_cpp
