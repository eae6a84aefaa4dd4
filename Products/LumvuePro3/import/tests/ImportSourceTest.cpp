// The import's sources without windows: the kind each mount of a mountinfo text is offered as,
// with a fake /sys and /dev and a fake desktop answer; the labels of drive roots and folders;
// which arrivals offer an import and which camera a desktop device root names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Import/ImportSource.h"
#include "TestVolumes.h"
#include "Win/TextCodec.h"

namespace ImportSourceTest_cpp {
namespace {

namespace fs = std::filesystem;

// Device 8:17 is removable in the fake /sys; every other device is fixed there.
std::string MountInfo(const DeviceTree& dev) {
    // The card's source must be a path below the fake root, since Device("sdb1", ...) in the
    // fixture registers the card's label there; the other sources are plain /dev names with no
    // entry of their own.
    const std::string card = (dev.root / "dev/sdb1").string();
    // Fields follow the mountinfo order: mount id, parent id, major:minor, root, mount point,
    // options, a lone dash, then file system, source and super options. The tests look mounts up
    // by the mount point, so a path changed here must change in their tables too.
    return "21 1 8:1 / / rw - ext4 /dev/vda1 rw\n"
           "22 21 0:5 / /proc rw - proc proc rw\n"
           "23 21 0:20 / /media/ram rw - tmpfs tmpfs rw\n"
           "24 21 8:17 / /media/u/CARD rw - vfat " + card + " rw\n"
           "25 21 8:33 / /media/u/STICK rw - ext4 /dev/sdc1 rw\n"
           "26 21 8:2 / /boot rw - ext4 /dev/vda2 rw\n"
           "27 21 0:40 / /mnt/nas rw - nfs4 nas:/export rw\n"
           "28 21 11:0 / /media/u/DISC ro - iso9660 /dev/sr0 ro\n"
           "29 21 7:3 / /snap/core/17 ro - squashfs /dev/loop3 ro\n"
           "30 21 0:50 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
           "31 21 8:17 / /media/floppy rw - vfat /dev/fd0 rw\n"
           "32 21 8:48 / /home rw - ext4 /dev/sdd1 rw\n";
}

// Holds the one device tree that both the mount text and the device lookups come from, so that the
// path written for the card and the label NIKON agree. GoogleTest constructs a new fixture for
// each test.
class ImportSources : public testing::Test {
protected:
    ImportSources() { dev_.Device("sdb1", "1234-ABCD", "NIKON"); }
    // Parses the whole mount text anew on every call. With no argument the desktop knows no
    // mounts, so names can come only from the device tree and the mount entries.
    CImportDrives Drives(DesktopMounts desktop = {}) const {
        return CImportDrives(ParseMountEntries(MountInfo(dev_)), dev_.Sources(), std::move(desktop));
    }
    // Finds a mount by its exact mount point, without a trailing slash except for "/". The
    // reference points into the mounts of `drives`, which must outlive it.
    const MountEntry& At(const CImportDrives& drives, const wchar_t* point) const {
        for (const MountEntry& mount : drives.Mounts())
            if (mount.mountPoint == point) return mount;
        // The failure is not fatal, so the function still has to return something: the first mount
        // stands in, and the list must therefore not be empty.
        ADD_FAILURE() << "no mount " << win::WideToUtf8(point);
        return drives.Mounts().front();
    }

    DeviceTree dev_;
};

TEST_F(ImportSources, EachMountIsOfferedAsItsKindOrNever) {
    // The USB stick's own device is not removable for the kernel; its desktop drive says it is.
    const CImportDrives drives = Drives({{L"/media/u/STICK", {L"STICK", L"SanDisk Cruzer", true}}});
    // 0 means the mount is not offered. Both /boot and / are ext4 on a vda partition, yet only /
    // gets 3, so the mount point counts as well as the device. The nfs4 mount gets 4 and the
    // iso9660 one 5.
    const struct {
        const wchar_t* point;
        int kind;
    } cases[] = {
        {L"/media/u/CARD", 2}, {L"/media/u/STICK", 2}, {L"/", 3},     {L"/home", 3},
        {L"/boot", 0},         {L"/mnt/nas", 4},       {L"/media/u/DISC", 5},
        {L"/proc", 0},         {L"/media/ram", 0},     {L"/snap/core/17", 0},
        {L"/run/user/1000/gvfs", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.point));
        EXPECT_EQ(drives.GetImportDriveType(At(drives, c.point)), c.kind);
    }
    // Collects the roots listed for one kind and checks that each entry carries that kind. The
    // comparisons below are exact, so an extra drive, a missing one or another order fails. Roots
    // end in one slash: /home becomes /home/, while / stays as it is.
    const auto roots = [&](int kind) {
        std::vector<std::wstring> out;
        for (const TDevice& drive : drives.EnumImportDrives(kind)) {
            EXPECT_EQ(drive.kind, kind);
            out.push_back(drive.path);
        }
        return out;
    };
    // The floppy's device is removable too, and never offered.
    EXPECT_EQ(roots(2), (std::vector<std::wstring>{L"/media/u/CARD/", L"/media/u/STICK/"}));
    EXPECT_EQ(roots(3), (std::vector<std::wstring>{L"/", L"/home/"}));
    EXPECT_EQ(roots(4), (std::vector<std::wstring>{L"/mnt/nas/"}));
    EXPECT_EQ(roots(5), (std::vector<std::wstring>{L"/media/u/DISC/"}));
    // The floppy has the same device number as the card, 8:17, so only its source /dev/fd0 or its
    // mount point can tell the two apart.
    EXPECT_TRUE(IsFloppyDrive(At(drives, L"/media/floppy")));
}

TEST_F(ImportSources, ADriveRootIsShownByItsBestNameAndItsMountPoint) {
    // The order of preference is the desktop's name, the volume label, then the drive's name. In
    // the second case "vfat" is passed over and NIKON wins although "Card Reader" is present. That
    // case also gives the root without its slash, and the label still shows it with one.
    const struct {
        const char* name;
        DesktopMounts desktop;
        const wchar_t* root;
        const wchar_t* label;
    } cases[] = {
        {"the desktop's name", {{L"/media/u/CARD", {L"Holiday Card", L"Card Reader", true}}}, L"/media/u/CARD/",
         L"Holiday Card (/media/u/CARD/)"},
        {"a type name is no name: the volume label", {{L"/media/u/CARD", {L"vfat", L"Card Reader", true}}},
         L"/media/u/CARD", L"NIKON (/media/u/CARD/)"},
        {"the volume label alone", {}, L"/media/u/CARD/", L"NIKON (/media/u/CARD/)"},
        {"the drive's name, trimmed", {{L"/media/u/STICK", {L"", L"  Generic Card Reader ", true}}},
         L"/media/u/STICK/", L"Generic Card Reader (/media/u/STICK/)"},
        {"nothing at all", {}, L"/media/u/STICK/", L"(/media/u/STICK/)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CImportDrives drives = Drives(c.desktop);
        EXPECT_EQ(drives.GetImportSourceLabel(c.root, 2), c.label);
        // A folder the user chose that is a drive's root is shown as that drive.
        EXPECT_EQ(drives.GetImportSourceLabel(c.root, 17), c.label);
    }
    // With no name to be found the call returns 0 and leaves the caller's string alone, so a
    // caller may put a fallback in it beforehand.
    std::wstring name = L"kept";
    EXPECT_EQ(Drives().GetDriveDeviceName(L"/media/u/STICK/", name), 0);
    EXPECT_EQ(name, L"kept");
}

TEST_F(ImportSources, AFolderIsShownByItsNameAndWhereItLies) {
    const CImportDrives drives = Drives();
    // The name is the last part of the path, with or without a trailing slash. The brackets hold
    // the volume label, or the server for a network mount: nas:/export gives "nas". Below /home
    // there is neither, so the brackets go too. Kind 16 returns the text untouched, where 17 would
    // turn the same path into "NIKON (/media/u/CARD/)".
    const struct {
        const wchar_t* path;
        int kind;
        const wchar_t* label;
    } cases[] = {
        {L"/media/u/CARD/DCIM/100NIKON", 17, L"100NIKON (NIKON)"},
        {L"/media/u/CARD/DCIM/100NIKON/", 17, L"100NIKON (NIKON)"},
        {L"/mnt/nas/photos/2009", 17, L"2009 (nas)"},
        {L"/home/u/Pictures", 17, L"Pictures"},
        // A camera's label is the name it is given, whatever it looks like.
        {L"/media/u/CARD", 16, L"/media/u/CARD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.path));
        EXPECT_EQ(drives.GetImportSourceLabel(c.path, c.kind), c.label);
    }
}

TEST_F(ImportSources, ACardWithPicturesOrARemovableDriveOffersAnImport) {
    const std::wstring pictures = win::Utf8ToWide((dev_.root / "mnt/pictures").string());
    const std::wstring plain = win::Utf8ToWide((dev_.root / "mnt/plain").string());
    // These folders have to exist on disk, because the DCIM folder is what sets the first ext4
    // mount apart from the second.
    fs::create_directories(dev_.root / "mnt/pictures/DCIM");
    fs::create_directories(dev_.root / "mnt/plain");
    // The mounts are built by hand here so that two of them can point at the real folders just
    // made. The card needs no DCIM folder, being removable; the floppy is refused all the same.
    const CImportDrives drives({Mount(pictures, L"ext4", L"/dev/sde1", 64), Mount(plain, L"ext4", L"/dev/sdf1", 80),
                                Mount(L"/media/u/CARD", L"vfat", L"/dev/sdb1", 17),
                                Mount(L"/media/floppy", L"vfat", L"/dev/fd0", 17), Mount(L"/proc", L"proc", L"proc", 5)},
                               dev_.Sources(), {});
    const struct {
        std::wstring point;
        bool offered;
    } cases[] = {{pictures, true}, {plain, false}, {L"/media/u/CARD", true}, {L"/media/floppy", false}, {L"/proc", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.point));
        EXPECT_EQ(IsImportDriveArrival(drives, At(drives, c.point.c_str())), c.offered);
    }
}

TEST(ImportDeviceRoots, ADesktopDeviceRootNamesItsCameraByPortOrModel) {
    // Two ids share the model Google Pixel 7, so only the port after the @ can separate them.
    const std::vector<std::wstring> ids = {L"Canon EOS 80D@usb:001,004", L"Google Pixel 7@usb:001,005",
                                           L"Google Pixel 7@usb:002,003"};
    // A bracketed port is matched against the end of the id, whichever of the two schemes is used:
    // [usb:001,005] finds the first Pixel. Otherwise the model is compared with underscores for
    // spaces, and a further "_0123456789" does not spoil the match. An unknown port or another
    // scheme gives an empty string.
    const struct {
        const wchar_t* uri;
        const wchar_t* device;
    } cases[] = {
        {L"mtp://[usb:001,005]/", L"Google Pixel 7@usb:001,005"},
        {L"gphoto2://[usb:002,003]/", L"Google Pixel 7@usb:002,003"},
        {L"gphoto2://Canon_EOS_80D/", L"Canon EOS 80D@usb:001,004"},
        {L"mtp://Canon_EOS_80D_0123456789/", L"Canon EOS 80D@usb:001,004"},
        {L"mtp://[usb:009,009]/", L""},
        {L"smb://nas/share/", L""},
        {L"file:///media/u/CARD", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.uri));
        EXPECT_EQ(FindDeviceOfUri(c.uri, ids), c.device);
    }
    // This check takes no list of ids, so it judges the address alone, whether or not such a
    // camera is connected.
    EXPECT_TRUE(IsImportDeviceUri(L"mtp://[usb:001,005]/"));
    EXPECT_TRUE(IsImportDeviceUri(L"gphoto2://Canon_EOS_80D/"));
    EXPECT_FALSE(IsImportDeviceUri(L"afc://0123/"));
}

}  // namespace
}  // namespace ImportSourceTest_cpp
