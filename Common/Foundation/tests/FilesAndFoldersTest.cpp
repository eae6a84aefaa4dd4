#include "Foundation/FilesAndFolders.h"

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Foundation/ResourceModule.h"
#include "ScratchFolder.h"
#include "Win/LastError.h"
#include "Win/WinError.h"

namespace FilesAndFoldersTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return p.wstring(); }

TEST(FilesAndFolders, CreatesAndDeletesFolderChains) {
    ScratchFolder dir;
    fs::path deep = dir.path() / "a" / "b.c" / "d";
    EXPECT_EQ(CreateFolderPath(W(deep).c_str()), 1);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(CreateFolderPath((W(deep) + L"/").c_str()), 1);  // existing, trailing slash

    dir.Write("file", "x");
    EXPECT_EQ(CreateFolderPath(W(dir.path() / "file" / "sub").c_str()), 0);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);

    // A link inside the tree is removed, what it points at stays.
    fs::path outside = dir.path() / "outside";
    fs::create_directory(outside);
    dir.Write("outside/keep.txt", "keep");
    fs::create_directory_symlink(outside, dir.path() / "a" / "link");
    dir.Write("a/b.c/f.txt", "f");
    EXPECT_EQ(DeleteFolderTree(W(dir.path() / "a").c_str()), 1);
    EXPECT_FALSE(fs::exists(dir.path() / "a"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_EQ(DeleteFolderTree(W(dir.path() / "missing").c_str()), 1);

    EXPECT_TRUE(CreateDirectoryChain(W(dir.path() / "x" / "y" / "z/").c_str()));
    EXPECT_TRUE(fs::is_directory(dir.path() / "x" / "y" / "z"));
    EXPECT_FALSE(CreateDirectoryChain(W(dir.path() / "x").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
}

TEST(FilesAndFolders, UniqueFileNames) {
    ScratchFolder dir;
    fs::path dotted = dir.path() / "my.folder";
    fs::create_directory(dotted);
    struct Case {
        std::vector<const char*> existing;
        const char* desired;
        wchar_t separator;
        bool prefixTest;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "photo.jpg", 0, false, "photo.jpg"},
        {{"photo.jpg"}, "photo.jpg", 0, false, "photo_2.jpg"},
        {{"photo.jpg", "photo_2.jpg"}, "photo.jpg", 0, false, "photo_3.jpg"},
        {{"photo_7.jpg"}, "photo_7.jpg", 0, false, "photo_8.jpg"},
        {{"photo7.jpg"}, "photo7.jpg", 0, false, "photo7_2.jpg"},
        {{"photo.jpg"}, "photo.jpg", L'-', false, "photo-2.jpg"},
        {{"my.folder/file"}, "my.folder/file", 0, false, "my.folder/file_2"},
        {{"photo.jpg.xmp"}, "photo.jpg", 0, true, "photo_2.jpg"},
        {{"photo.jpg.xmp"}, "photo.jpg", 0, false, "photo.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desired);
        ScratchFolder d;
        fs::create_directory(d.path() / "my.folder");
        for (const char* e : c.existing) d.Write(e, "");
        std::wstring got = MakeUniqueFileName(W(d.path() / c.desired), c.separator, c.prefixTest);
        EXPECT_EQ(got, W(d.path() / c.expected));
    }
    wchar_t small[4];
    EXPECT_EQ(MakeUniqueFileName(W(dir.path() / "photo.jpg").c_str(), small, 4, 0, false), 0);
}

TEST(FilesAndFolders, ReplaceFileWithBackup) {
    ScratchFolder dir;
    fs::path target = dir.path() / "photo.jpg";
    fs::path fresh = dir.Write("new.tmp", "new");

    // No target yet: a plain move.
    EXPECT_EQ(ReplaceFileWithBackup(W(target).c_str(), W(fresh).c_str()), 1);
    EXPECT_EQ(ReadFileBytes(target), "new");

    // An older backup stays; this one is .bak1 and goes once the new file is in.
    dir.Write("photo.jpg.bak", "older backup");
    fresh = dir.Write("new.tmp", "newer");
    EXPECT_EQ(ReplaceFileWithBackup(W(target).c_str(), W(fresh).c_str()), 1);
    EXPECT_EQ(ReadFileBytes(target), "newer");
    EXPECT_EQ(ReadFileBytes(dir.path() / "photo.jpg.bak"), "older backup");
    EXPECT_FALSE(fs::exists(dir.path() / "photo.jpg.bak1"));
    EXPECT_FALSE(fs::exists(fresh));

    // The new file is missing: the old one is put back under its name.
    EXPECT_EQ(ReplaceFileWithBackup(W(target).c_str(), W(dir.path() / "gone.tmp").c_str()), 0);
    EXPECT_EQ(ReadFileBytes(target), "newer");
    EXPECT_FALSE(fs::exists(dir.path() / "photo.jpg.bak1"));

    // A move never replaces.
    fs::path other = dir.Write("other", "o");
    EXPECT_FALSE(MoveFileNoReplace(W(other), W(target)));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadFileBytes(target), "newer");
}

TEST(FilesAndFolders, FileFacts) {
    ScratchFolder dir;
    fs::path f = dir.Write("f.bin", "12345");
    FILETIME ft{};
    uint64_t size = 0;
    EXPECT_EQ(GetFileTimeAndSize(W(f).c_str(), &ft, &size), 1);
    EXPECT_EQ(size, 5u);
    EXPECT_NE(ft.dwHighDateTime, 0u);
    EXPECT_EQ(GetFileTimeAndSize(W(dir.path() / "none").c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(FileExistsA(f.c_str()));
    EXPECT_FALSE(FileExistsA((dir.path() / "none").c_str()));

    std::unique_ptr<char[]> shortPath(GetShortPathAnsi(L"/no/such/caf\u00E9.jpg"));
    EXPECT_STREQ(shortPath.get(), "/no/such/caf\xC3\xA9.jpg");

    wchar_t temp[260];
    EXPECT_EQ(GetTempFilePath(temp, 260, L"lumx"), 1);
    fs::path made(temp);
    EXPECT_TRUE(fs::exists(made));
    EXPECT_EQ(made.filename().string().substr(0, 3), "lum");
    fs::remove(made);

    ResourceModule module;
    module.SetData(77, {1, 2, 3});
    fs::path out = dir.path() / "res.bin";
    EXPECT_EQ(WriteResourceToFile(&module, 77, W(out).c_str()), 1);
    EXPECT_EQ(ReadFileBytes(out), std::string("\x01\x02\x03", 3));
    EXPECT_EQ(WriteResourceToFile(&module, 78, W(out).c_str()), 0);

    uint64_t freeBytes = 0, total = 0;
    EXPECT_EQ(GetDiskFreeSpace(W(dir.path() / "not" / "yet").c_str(), &freeBytes, &total), 1);
    EXPECT_GT(total, 0u);
    EXPECT_LE(freeBytes, total);
}

// Root may write anywhere: the refused folder is tried as an ordinary user.
TEST(FilesAndFolders, WritableFolderProbe) {
    ScratchFolder dir;
    EXPECT_EQ(IsFolderWritable(W(dir.path()).c_str()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);
    fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    ::chmod(dir.path().c_str(), 0755);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(10);
        _exit(IsFolderWritable(W(locked).c_str()) == 0 && GetLastError() == ERROR_ACCESS_DENIED ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::chmod(locked.c_str(), 0755);
}

TEST(FilesAndFolders, MountTableParsing) {
    const std::string table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:5 / /proc rw - proc proc rw\n"
        "40 22 11:0 / /media/My\\040Disc ro - iso9660 /dev/sr0 ro\n"
        "41 22 8:17 / /media/usb rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
        "garbage line\n";
    auto volumes = ParseMountInfo(table);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0].root, L"/");
    EXPECT_EQ(volumes[0].fileSystem, L"ext4");
    EXPECT_EQ(volumes[1].root, L"/media/My Disc");
    EXPECT_TRUE(volumes[1].cdrom);
    EXPECT_FALSE(volumes[0].cdrom);
    EXPECT_EQ(volumes[2].device, L"/dev/sdb1");
    for (const auto& v : volumes) EXPECT_NE(v.serial, 0u);

    // Network mounts come apart and leave the device list (the drive indices) as it was.
    const std::string withShares = table +
        "50 22 0:52 / /mnt/nfs rw - nfs4 nas:/export/photos rw,addr=10.0.0.2\n"
        "51 22 0:53 / /mnt/smb rw - cifs //nas/share rw\n"
        "52 22 0:54 / /mnt/ssh rw - fuse.sshfs u@host:/srv rw\n"
        "53 22 0:55 / /run/user/1000/doc rw - fuse.portal portal rw\n";
    std::vector<VolumeInfo> network;
    auto devices = ParseMountInfo(withShares, &network);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[2].device, L"/dev/sdb1");
    EXPECT_EQ(ParseMountInfo(withShares).size(), 3u);
    ASSERT_EQ(network.size(), 3u);
    EXPECT_EQ(network[0].root, L"/mnt/nfs");
    EXPECT_EQ(network[0].device, L"nas:/export/photos");
    EXPECT_EQ(network[0].fileSystem, L"nfs4");
    EXPECT_EQ(network[1].device, L"//nas/share");
    EXPECT_EQ(network[2].fileSystem, L"fuse.sshfs");
    for (const auto& v : network) EXPECT_TRUE(!v.removable && !v.cdrom && v.serial != 0);

    EXPECT_EQ(VolumeSerialFromUuid(L"1234-ABCD", 0), VolumeSerialFromUuid(L"1234abcd", 0));
    EXPECT_NE(VolumeSerialFromUuid(L"", 0x801), 0u);
}

TEST(FilesAndFolders, CommonAppDataFolder) {
    ScratchFolder dir;
    std::string old = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
    ::setenv("XDG_DATA_DIRS", (dir.path().string() + ":/usr/share").c_str(), 1);
    std::wstring out;
    EXPECT_EQ(GetCommonAppDataFolder(nullptr, L"Vyk Systems", L"Lumvue", out, true), 1);
    EXPECT_EQ(out, W(dir.path() / "Vyk Systems" / "Lumvue"));
    EXPECT_TRUE(fs::is_directory(out));
    if (old.empty()) ::unsetenv("XDG_DATA_DIRS");
    else ::setenv("XDG_DATA_DIRS", old.c_str(), 1);
}

}  // namespace
}  // namespace
}  // namespace FilesAndFoldersTest_cpp
