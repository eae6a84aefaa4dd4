/*
 * Runs disc recognition, identification and scanning on ordinary folders that stand in for mounted
 * discs. The fixture supplies a mount table and small /dev and /sys trees; AddMount enters a disc
 * there, Drive looks it up, and OpenDiscAt picks the disc class for it. The tests then read the
 * identity and scan the pictures into a CDiscContent record. A probe must be set before scanning
 * Picture CDs and generic discs here, because their picture files hold no real image data.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "Data/DiscIdentity.h"
#include "Data/DiscKinds.h"
#include "PhotoCDTesting/SyntheticDisc.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace DiscKindsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Disc folders entered as mounts of a fake mount table, with a fake /dev and /sys.
class DiscKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char templ[] = "/tmp/lumvue-discs-XXXXXX";
        root_ = mkdtemp(templ);
        fs::create_directories(root_ / "dev/disk/by-uuid");
        fs::create_directories(root_ / "dev/disk/by-label");
        fs::create_directories(root_ / "sys/dev/block/8:17");
        // Marks device 8:17 as removable. A mount given minor number 17 therefore counts as a
        // removable drive, and other minor numbers find no such entry.
        std::ofstream(root_ / "sys/dev/block/8:17/removable") << "1\n";
        // Reads the table at the time of the call, so mounts added after SetUp are seen.
        source_.mounts = [this] { return mounts_; };
        source_.sources = {(root_ / "sys").string(), (root_ / "dev").string()};
    }
    void TearDown() override { fs::remove_all(root_); }

    // A mounted disc folder; optical unless `fileSystem` says otherwise.
    fs::path AddMount(const std::string& name, const std::string& uuid, const std::string& label,
                      const std::wstring& fileSystem = L"iso9660", uint32_t minor = 0) {
        const fs::path point = root_ / "media" / name;
        fs::create_directories(point);
        std::ofstream(root_ / "dev" / name) << "";
        fs::create_symlink("../../" + name, root_ / "dev/disk/by-uuid" / uuid);
        if (!label.empty()) fs::create_symlink("../../" + name, root_ / "dev/disk/by-label" / label);
        MountEntry m;
        m.mountPoint = point.wstring();
        m.fileSystem = fileSystem;
        m.source = (root_ / "dev" / name).wstring();
        m.major = 8;
        m.minor = minor;
        mounts_.push_back(m);
        return point;
    }
    DiscDrive Drive(const fs::path& point) {
        auto drive = FindDiscDrive(point, source_);
        // Records a failure but does not stop; the empty drive returned below keeps the caller
        // from reading a missing value.
        EXPECT_TRUE(drive);
        return drive.value_or(DiscDrive{});
    }
    // Lays out two pictures, with the extension in different capitals, and a text file that a scan
    // must pass over. Without `pictures` just info.cd is written, which is not enough for a
    // Picture CD.
    static void PictureCD(const fs::path& point, const char* disc, const char* date, bool pictures = true) {
        std::ofstream(point / "info.cd") << "Disc = " << disc << "\r\nDate = " << date << "\r\n";
        if (!pictures) return;
        fs::create_directories(point / "pictures");
        for (const char* f : {"0001.JPG", "0002.jpg", "readme.txt"}) std::ofstream(point / "pictures" / f) << "jpeg";
    }

    fs::path root_;
    std::vector<MountEntry> mounts_;
    DiscDriveSource source_;
};

// Judges a file by its extension and gives fixed facts, so the tests can tell that the size in a
// record came from the probe.
PictureProbe JpegProbe() {
    return [](const fs::path& p) -> std::optional<PictureFacts> {
        if (p.extension() != ".jpg" && p.extension() != ".JPG") return std::nullopt;
        return PictureFacts{640, 480, 24, 1, 0x4745504A, 0};
    };
}

TEST_F(DiscKindsTest, DrivesComeFromTheMountTableInOrder) {
    AddMount("cd", "0012-ABCD", "HOLIDAY");
    AddMount("stick", "1111-2222", "STICK", L"vfat", 17);
    AddMount("disk", "3333-4444", "", L"ext4", 1);
    const auto drives = ListDiscDrives(source_);
    ASSERT_EQ(drives.size(), 3u);
    // iso9660 makes the drive optical. The stick is removable through its entry in the fake /sys,
    // and the ext4 disk, which has none, counts as fixed.
    EXPECT_EQ(drives[0].type, kDriveCdRom);
    EXPECT_EQ(drives[0].serial, 0x0012ABCDu);
    EXPECT_EQ(drives[0].label, L"HOLIDAY");
    EXPECT_EQ(drives[1].type, kDriveRemovable);
    EXPECT_EQ(drives[2].type, kDriveFixed);
    // A fixed disk is never opened as a disc.
    EXPECT_FALSE(OpenDiscAt(drives[2]));
}

// A Picture CD needs both the Disc value, in any capitals, and the Pictures folder. If either is
// missing, an optical disc falls back to the generic kind, but a removable drive is not opened, so
// that an ordinary memory stick is not taken for a disc.
TEST_F(DiscKindsTest, RecognitionOfEachKind) {
    struct Case {
        const char* what;
        std::wstring fileSystem;
        uint32_t minor;
        const char* disc;
        bool pictures;
        int kind;  // 0: not opened
    };
    const Case cases[] = {
        {"Picture CD in other capitals", L"iso9660", 0, "kodak Picture cd", true, kDiscKindPictureCD},
        {"no Pictures folder: generic", L"iso9660", 0, "KODAK PICTURE CD", false, kDiscKindGeneric},
        {"another Disc value: generic", L"udf", 0, "SOMETHING ELSE", true, kDiscKindGeneric},
        {"removable Picture CD", L"vfat", 17, "KODAK PICTURE CD", true, kDiscKindPictureCD},
        {"removable, never generic", L"vfat", 17, "KODAK PICTURE CD", false, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "d" + std::to_string(n++);
        // n has already been raised here, so the first case has the name d0 and the id 0000-0001.
        // What counts is that the links do not clash.
        const auto point = AddMount(name, "0000-000" + std::to_string(n), "", c.fileSystem, c.minor);
        PictureCD(point, c.disc, "2001:02:03 04:05:06", c.pictures);
        auto disc = OpenDiscAt(Drive(point));
        EXPECT_EQ(disc ? int(disc->GetKind()) : 0, c.kind) << c.what;
    }
}

TEST_F(DiscKindsTest, IdentityOfAPictureCDAndAGenericDisc) {
    const auto picture = AddMount("picture", "0012-ABCD", "KODAK");
    PictureCD(picture, "KODAK PICTURE CD", "2001:02:03 04:05:06");
    const auto generic = AddMount("generic", "0012-ABCE", "A VERY LONG LABEL");
    std::ofstream(generic / "file.txt") << "x";

    CDiscContent record;
    std::wstring label;
    auto disc = OpenDiscAt(Drive(picture));
    ASSERT_TRUE(disc && disc->ReadIdentity(record, &label));
    // The short Picture CD form of the serial; the generic disc below uses the padded form.
    EXPECT_EQ(record.GetDiscID(), L"12AB-CD");
    EXPECT_EQ(record.GetDriveRoot(), picture.wstring());
    ASSERT_TRUE(record.Header().flags & 1);
    SYSTEMTIME st;
    FileTimeToSystemTime(&record.Header().date, &st);
    EXPECT_EQ(st.wYear, 2001);
    EXPECT_EQ(st.wSecond, 6);

    CDiscContent genericRecord;
    auto other = OpenDiscAt(Drive(generic));
    ASSERT_TRUE(other && other->ReadIdentity(genericRecord, &label));
    EXPECT_EQ(genericRecord.GetDiscID(), L"0012-ABCE");
    EXPECT_EQ(genericRecord.GetLabel(), L"A VERY LONG");  // 11 characters kept, the whole label handed back
    EXPECT_EQ(label, L"A VERY LONG LABEL");
    // A Picture CD records its mount point, whereas a generic disc leaves the field empty.
    EXPECT_EQ(genericRecord.GetDriveRoot(), L"");
    // The record holds the cut label and still matches, so the comparison has to allow for the
    // shortening.
    EXPECT_TRUE(other->IsSameDisc(genericRecord));
}

TEST_F(DiscKindsTest, InfoDates) {
    EXPECT_TRUE(ParseInfoDate(L"2001:02:03 04:05:06"));
    EXPECT_FALSE(ParseInfoDate(L"2001:02:03 04:05:0"));  // short
    EXPECT_FALSE(ParseInfoDate(L"2001:0x:03 04:05:06"));
    const auto point = AddMount("short", "0012-ABCD", "");
    // Ten characters of date without a time. The disc still opens, and only its date is missing.
    PictureCD(point, "KODAK PICTURE CD", "2001:02:03");
    auto disc = OpenDiscAt(Drive(point));
    ASSERT_TRUE(disc);
    EXPECT_FALSE(disc->GetDiscDate());
}

TEST_F(DiscKindsTest, PictureCDScanAndRescan) {
    const auto point = AddMount("picture", "0012-ABCD", "KODAK");
    PictureCD(point, "KODAK PICTURE CD", "2001:02:03 04:05:06");
    auto disc = OpenDiscAt(Drive(point));
    ASSERT_TRUE(disc);
    // Must come before the scan; the probe decides which files count as pictures and turns
    // readme.txt away.
    disc->SetProbe(JpegProbe());
    CDiscContent record;
    ASSERT_EQ(disc->ScanPictures(record, nullptr), 2);
    // The path is kept relative, with a backslash and the name "Pictures", although the folder on
    // this disc is in lower case.
    EXPECT_EQ(record.Items()[0].path, L"Pictures\\0001.JPG");
    EXPECT_EQ(record.Items()[1].block.imageNumber, 2);
    EXPECT_EQ(record.Items()[1].block.width, 640);
    // The result counts pictures newly added, so a second scan of the same record gives 0 and adds
    // no duplicates.
    EXPECT_EQ(disc->ScanPictures(record, nullptr), 0);
    EXPECT_EQ(record.Header().pictureCount, 2u);
    // A cancel stops the scan; what was added stays.
    CDiscContent cancelled;
    // The callback refuses after the first picture. -1 sets a cancelled scan apart from one that
    // found nothing new.
    EXPECT_EQ(disc->ScanPictures(cancelled, [](int, int) { return false; }), -1);
    EXPECT_EQ(cancelled.Items().size(), 1u);
}

TEST_F(DiscKindsTest, GenericScanOfTheChosenFolders) {
    const auto point = AddMount("generic", "0012-ABCD", "DATA");
    fs::create_directories(point / "DCIM" / "100");
    fs::create_directories(point / "EMPTY");
    fs::create_directories(point / "DOCS" / "SCANS");
    std::ofstream(point / "DCIM" / "100" / "a.jpg") << "x";
    std::ofstream(point / "DCIM" / "100" / "b.txt") << "x";
    std::ofstream(point / "DOCS" / "SCANS" / "c.jpg") << "x";
    // Points back at the disc's own top folder, so a walk that followed it would go round in
    // circles; it gets no node either.
    fs::create_directory_symlink(point, point / "LOOP");  // never followed
    auto disc = OpenDiscAt(Drive(point));
    ASSERT_TRUE(disc);
    ASSERT_EQ(disc->GetKind(), kDiscKindGeneric);
    disc->SetProbe(JpegProbe());

    CDiscContent record;
    // Fills the list depth first and in name order, with parents ahead of their children, which is
    // why fixed indexes can be used below.
    ASSERT_TRUE(BuildDiscFolderNodes(point, record.Folders(), JpegProbe()));
    const auto& nodes = record.Folders();
    ASSERT_EQ(nodes.size(), 6u);  // root, DCIM, DCIM/100, DOCS, DOCS/SCANS, EMPTY
    EXPECT_EQ(BuildFolderNodePath(nodes, 2), L"DCIM\\100");
    // DCIM holds no picture itself and gets the flag from its subfolder 100. FolderHasPictures
    // looks at the one folder alone and says no.
    EXPECT_TRUE(nodes[1].hasPictures);
    EXPECT_FALSE(FolderHasPictures(nodes[1].Path(), JpegProbe()));  // shown, but unavailable
    EXPECT_FALSE(nodes[5].hasPictures);

    record.Folders()[2].selected = true;
    // Only the chosen folder is read: a.jpg is added, b.txt fails the probe, and c.jpg stays out
    // because DOCS/SCANS is not selected.
    ASSERT_EQ(disc->ScanPictures(record, nullptr), 1);
    // A generic disc's pictures are stored with their full path, so the mount point has to be
    // taken off to get the catalogue folder.
    const auto split = SplitDiscPicturePath(record.Items()[0].path, point.wstring());
    ASSERT_TRUE(split);
    EXPECT_EQ(split->folder, L"\\DCIM\\100");
    EXPECT_EQ(disc->ScanPictures(record, nullptr), 0);
}

TEST_F(DiscKindsTest, PhotoCDRecognisedDatedScannedAndDecoded) {
    const auto point = AddMount("photo", "0012-ABCD", "PHOTOCD");
    // Makes a plane with the same value at every position, so a decoded pixel can be checked
    // without regard to scaling.
    const auto flat = [](uint8_t v) { return [v](int, int) { return v; }; };
    // Written to a side folder first and then moved to the top of the disc under lower-case names.
    // The list {0, 5} gives the orientations of the two images.
    photocd::testing::WriteDisc(point / "photo_cd_upper", "PCD000000042", 946'684'800, {0, 5},
                                photocd::testing::ImagePackBytes(1'000'000'000, 0, flat(120), flat(156), flat(137)));
    fs::rename(point / "photo_cd_upper" / "PHOTO_CD", point / "photo_cd");  // lower case, as Linux shows ISO 9660
    // Uses the outer folder's new name, so the two renames cannot change places.
    fs::rename(point / "photo_cd" / "IMAGES", point / "photo_cd" / "images");

    auto disc = OpenDiscAt(Drive(point));
    ASSERT_TRUE(disc);
    ASSERT_EQ(disc->GetKind(), kDiscKindPhotoCD);
    CDiscContent record;
    ASSERT_TRUE(disc->ReadIdentity(record, nullptr));
    EXPECT_EQ(record.GetDiscID(), L"0012-ABCD");
    EXPECT_TRUE(record.Header().flags & 1);
    ASSERT_EQ(disc->ScanPictures(record, nullptr), 2);
    EXPECT_EQ(record.Items()[0].block.width, 3072);
    // This orientation turns the picture on its side, and the record swaps 3072 by 2048
    // accordingly.
    EXPECT_EQ(record.Items()[1].block.width, 2048);  // orientation 5
    EXPECT_EQ(record.Items()[1].block.height, 3072);
    // The stored path has the standard capitals although the folders are in lower case, so loading
    // it below depends on a lookup that ignores case.
    EXPECT_EQ(record.Items()[1].path, L"PHOTO_CD\\IMAGES\\IMG0002.PCD");
    EXPECT_EQ(record.Items()[1].block.formatID, kFormatPhotoCD);
    EXPECT_TRUE(record.Items()[1].block.flags & kPictTimeSet);
    EXPECT_EQ(disc->ScanPictures(record, nullptr), 0);

    // Valid only because the kind was asserted to be Photo CD above; the cast itself checks
    // nothing.
    auto& photo = static_cast<PhotoCDDisc&>(*disc);
    for (auto [w, h] : {std::pair{96, 96}, std::pair{768, 512}}) {
        photocd::Picture pic;
        ASSERT_EQ(photo.LoadImage(record.Items()[1], w, h, pic), photocd::kOK);
        // A request for 96 by 96 is answered with the 192-wide picture, so the result may be
        // larger than asked for. Both widths are those of the unturned image, although the record
        // gives 2048 by 3072.
        EXPECT_EQ(pic.width, w == 96 ? 192 : 768);
        EXPECT_EQ(pic.rgb[0], 120);
    }
}

}  // namespace
}  // namespace
}  // namespace DiscKindsTest_cpp
