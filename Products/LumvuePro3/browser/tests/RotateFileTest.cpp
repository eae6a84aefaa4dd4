// Turning image files in place, checked with tools we did not write.
#include <sys/inotify.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "Browser/OrganiseRules.h"
#include "Browser/Rotate.h"
#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "Develop/FreeAngleRotate.h"
#include "ImageSaving/ImageSaver.h"
#include "ImageWriteSupport.h"
#include "PlugIns/PlugInManager.h"
#include "Win/FileFaults.h"

namespace RotateFileTest_cpp {
namespace {
namespace {

// Registered during static initialisation, so it is in place before the tests run. GoogleTest owns
// the object and deletes it; this pointer is just for reaching it.
DocumentEnvironment* const g_env =
    static_cast<DocumentEnvironment*>(::testing::AddGlobalTestEnvironment(new DocumentEnvironment));

// Gives each test its own data manager, through which the paths become directory entries and the
// catalog fields are read.
class RotateFileTest : public ::testing::Test {
protected:
    void SetUp() override { manager_.GetMetadataHandler()->Load({}); }
    DirEntryRefCountPtr Item(const fs::path& path) { return manager_.GetDirEntry(W(path)); }
    // Defaults to the lossless path without keeping the original. The result is 1 when the file
    // was turned and 0 when it was not.
    int Rotate(const fs::path& path, unsigned angle, int lossless = 1, int keepOriginal = 0) {
        return CRotate::RotateFile(Item(path), angle, 0, lossless, nullptr, nullptr, 1, keepOriginal);
    }
    // A field without a value and a field with empty text both give an empty string, so a test
    // that must tell them apart asks Defines first.
    std::wstring Field(const fs::path& path, int32_t field) {
        MetadataValue value;
        std::wstring text;
        if (Item(path)->GetMetadataValue(field, value, 0, false)) value.GetText(text);
        return text;
    }
    bool Defines(int32_t field) { return manager_.GetMetadataHandler()->GetField(field) != nullptr; }
    CDataManager manager_;
};

// The same turn is made by jpegtran on a copy and the decoded pixels are compared, as the file
// bytes differ in their stamps. The peer lies in the parent folder so that the final listing of
// the folder shows the photo alone.
TEST_F(RotateFileTest, LosslessQuarterTurnMatchesJpegtranAndUpdatesExif) {
    const fs::path folder = FreshFolder("lossless");
    const fs::path photo = MakeCameraJpeg(folder / "photo.jpg", 6);
    // Made before the rotation, since that replaces the photo. With -trim, jpegtran drops edge
    // blocks that are not complete and cannot be turned without loss.
    Shell("jpegtran -rotate 90 -trim " + Q(photo) + " > " + Q(folder.parent_path() / "peer.jpg"));
    const fs::path peer = folder.parent_path() / "peer.jpg";

    // The stamp is the local time of the turn, to the millisecond.
    const auto localNow = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[32];
        // The same layout as an EXIF date, with fixed-width fields from year to second, so
        // comparing the strings compares the times.
        std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
        return std::string(text);
    };
    // The clock is read on both sides of the turn; the stamp may equal either reading because the
    // text has whole seconds.
    const std::string before = localNow();
    ASSERT_EQ(Rotate(photo, 90), 1);
    const std::string after = localNow();
    EXPECT_EQ(Djpeg(photo), Djpeg(peer)) << "not the lossless transform of the original";
    EXPECT_EQ(Tag(photo, "Orientation"), "1");
    const std::string size = Shell("identify -format '%w %h' " + Q(photo));
    EXPECT_EQ(Tag(photo, "ExifImageWidth") + " " + Tag(photo, "ExifImageHeight"), size);
    EXPECT_EQ(size, Shell("identify -format '%w %h' " + Q(peer)));
    const std::string stamped = Tag(photo, "ModifyDate");
    EXPECT_TRUE(stamped >= before && stamped <= after) << stamped << " not between " << before << " and " << after;
    const std::string milliseconds = Tag(photo, "SubSecTime");
    // One to three digits are accepted, so a value without leading zeros, such as 7, passes too.
    EXPECT_TRUE(!milliseconds.empty() && milliseconds.size() <= 3 &&
                milliseconds.find_first_not_of("0123456789") == std::string::npos)
        << milliseconds;
    EXPECT_EQ(Tag(photo, "Software"), "Lumvue Pro");
    // Shows that neither a temporary file nor a backup of the original is left.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"photo.jpg"});
    // The catalog fields follow the tags.
    ASSERT_TRUE(Defines(CRotate::kOrientationField));
    EXPECT_EQ(Field(photo, CRotate::kOrientationField), L"1");
    EXPECT_EQ(Field(photo, CRotate::kSoftwareField), L"Lumvue Pro");
    EXPECT_EQ(Field(photo, CRotate::kSubSecTimeField), win::Utf8ToWide(Tag(photo, "SubSecTime")));
}

TEST_F(RotateFileTest, MissingStampTagsAreAddedAsText) {
    const fs::path folder = FreshFolder("stamp");
    const fs::path photo = folder / "bare.jpg";
    // Both sides are multiples of 16, so the half turn has no incomplete edge blocks to deal with.
    Shell("convert -size 32x16 gradient:red-blue " + Q(photo));
    ASSERT_EQ(Rotate(photo, 180), 1);
    EXPECT_EQ(Tag(photo, "Software"), "Lumvue Pro");
    // The full date and time take 10 + 1 + 8 = 19 characters.
    EXPECT_EQ(Tag(photo, "ModifyDate").size(), 19u);
    EXPECT_FALSE(Tag(photo, "SubSecTime").empty());
    EXPECT_EQ(Tag(photo, "Orientation"), "") << "a missing Orientation is not added";
}

// The decoding path: every turn that is no lossless quarter turn of a JPEG.
TEST_F(RotateFileTest, DecodingPathTable) {
    // No expectedSize means that the size is calculated from the angle. dateKept tells whether the
    // camera's ModifyDate survives and is checked for JPEG files only; blackCorner asks for a
    // black top left pixel.
    struct Case {
        const char* name;
        unsigned angle;
        int lossless;
        const char* expectedSize;
        bool dateKept;
        bool blackCorner;
    } cases[] = {
        {"free.jpg", 45, 1, nullptr, true, true},
        {"noloss.jpg", 90, 0, "50 70", true, false},
        {"whole.png", 360, 1, "70 50", true, false},
        {"whole.jpg", 360, 1, "70 50", false, false},  // lossless with code 0: only the stamps change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = FreshFolder("decode");
        const fs::path file = folder / c.name;
        MakeCameraJpeg(folder / "source.jpg", 1);
        // The PNG is made from the same picture and the source removed, so that the folder holds
        // one file and the listing at the end can show leftovers.
        if (fs::path(c.name).extension() == ".png") Shell("convert " + Q(folder / "source.jpg") + " " + Q(file) + " && rm " + Q(folder / "source.jpg"));
        else fs::rename(folder / "source.jpg", file);
        const std::vector<uint8_t> before = BytesOf(file);
        ASSERT_EQ(Rotate(file, c.angle, c.lossless), 1);
        const std::string size = Shell("identify -format '%w %h' " + Q(file));
        if (c.expectedSize) {
            EXPECT_EQ(size, c.expectedSize);
        } else {
            // At 45 degrees the box of a 70 by 50 picture is about 120 × 0.707 = 84.9 on each
            // side; GetRotatedSize decides the rounding, so the test asks it instead of fixing a
            // number.
            const SIZE box = GetRotatedSize(70, 50, 45.0);
            EXPECT_EQ(size, std::to_string(box.cx) + " " + std::to_string(box.cy));
        }
        if (fs::path(c.name).extension() == ".jpg") {
            // Works in both directions: the old date must be there when dateKept is true and must
            // be gone when it is false.
            EXPECT_EQ(Tag(file, "ModifyDate") == "2001:02:03 04:05:06", c.dateKept);
        }
        if (c.blackCorner) {
            // Prints the red value of the pixel at 0,0 scaled to 0 to 255; a free turn leaves that
            // corner outside the picture, where the fill shows.
            EXPECT_EQ(Shell("convert " + Q(file) + " -format '%[fx:int(255*p{0,0}.r)]' info:"), "0");
        }
        // Even a full turn of 360 degrees has to write the file anew.
        EXPECT_NE(BytesOf(file), before);
        EXPECT_EQ(Names(folder), std::vector<std::string>{c.name});
    }
}

// Every page must go through the turn and back into one file: three pages of 40 by 30 become three
// of 30 by 40. Counting the directories as well rules out an extra page of another size.
TEST_F(RotateFileTest, ThreePageTiffStaysOneThreePageTiff) {
    const fs::path folder = FreshFolder("tiff");
    const fs::path tiff = folder / "pages.tif";
    Shell("convert -size 40x30 xc:red xc:green xc:blue -compress none " + Q(tiff));
    ASSERT_EQ(Rotate(tiff, 90), 1);
    const std::string info = Shell("tiffinfo " + Q(tiff) + " 2>/dev/null | grep -c 'Image Width: 30 Image Length: 40'");
    EXPECT_EQ(info, "3");
    EXPECT_EQ(Shell("tiffinfo " + Q(tiff) + " 2>/dev/null | grep -c 'TIFF Directory'"), "3");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"pages.tif"});
}

TEST_F(RotateFileTest, FormatWithoutEncoderIsLeftAlone) {
    const fs::path folder = FreshFolder("noencoder");
    FakeScript script;
    const std::vector<uint8_t> bytes = FakeImage(script);
    const fs::path fake = folder / "picture.fake";
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // Rotate opens it.
    std::ofstream(fake, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(Rotate(fake, 90), 0);
    EXPECT_EQ(BytesOf(fake), bytes);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"picture.fake"});
    // An empty entry is answered with 0 like other failures.
    EXPECT_EQ(CRotate::RotateFile(DirEntryRefCountPtr(), 90, 0, 1, nullptr, nullptr, 1, 0), 0);
}

// The two names cover both ways of writing: the JPEG is turned losslessly, the PNG is decoded and
// encoded again.
TEST_F(RotateFileTest, ReadOnlyFileIsReadOnlyAgainWithItsTime) {
    for (const char* name : {"ro.jpg", "ro.png"}) {
        SCOPED_TRACE(name);
        const fs::path folder = FreshFolder("readonly");
        const fs::path file = folder / name;
        MakeCameraJpeg(folder / "source.jpg", 1);
        if (fs::path(name).extension() == ".png") Shell("convert " + Q(folder / "source.jpg") + " " + Q(file) + " && rm " + Q(folder / "source.jpg"));
        else fs::rename(folder / "source.jpg", file);
        // The first entry is the access time, the second the modification time, which is compared
        // after the turn.
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        ASSERT_EQ(Rotate(file, 90), 1);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
        EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
        // The picture is 50 high and becomes 50 wide when decoded. The lossless turn keeps whole
        // blocks only, 6 × 8 = 48, and drops the remaining 2 rows.
        EXPECT_EQ(Shell("identify -format '%w %h' " + Q(file)).substr(0, 2), fs::path(name).extension() == ".png" ? "50" : "48");
    }
}

// The file takes its new contents by one rename; nothing else ever carries its name.
TEST_F(RotateFileTest, JpegExtensionFileIsReplacedByOneRename) {
    const fs::path folder = FreshFolder("rename");
    const fs::path photo = MakeCameraJpeg(folder / "photo.jpeg", 6);
    // Non-blocking, so that reading an empty queue fails and ends the loop below instead of
    // waiting for further events.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The watch starts after the photo has been made, so the events are those of the rotation
    // alone.
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE), 0);
    ASSERT_EQ(Rotate(photo, 90), 1);
    std::vector<std::string> events;
    // One read can return several records of varying length; the buffer is aligned because the
    // records are read in place.
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            const std::string kind = (e->mask & IN_CREATE) ? "create" : (e->mask & IN_MOVED_FROM) ? "from"
                                     : (e->mask & IN_MOVED_TO) ? "to" : "delete";
            events.push_back(kind + " " + (e->len ? e->name : ""));
            // The next record starts after the fixed part plus len, which counts the name with its
            // padding; a len of 0 means that there is no name.
            p += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    // Exactly three events: a temporary file is created, moved away from its name and moved to the
    // photo's. A delete, or a create under the photo's name, would show a moment without the full
    // picture.
    ASSERT_EQ(events.size(), 3u) << ::testing::PrintToString(events);
    // The 15 characters are "create " (7) and the start of the temporary name (8); the rest of
    // that name is left open.
    EXPECT_EQ(events[0].substr(0, 15), "create .photo.j");
    // Dropping the first 7 characters leaves the temporary name, so this ties the move to the very
    // file that was created.
    EXPECT_EQ(events[1], "from " + events[0].substr(7));
    EXPECT_EQ(events[2], "to photo.jpeg");
    EXPECT_EQ(Tag(photo, "Orientation"), "1");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"photo.jpeg"});
}

// A failure at any file-system call leaves the file as it was or wholly rotated, and no
// temporary file behind.
TEST_F(RotateFileTest, FaultAtEveryFileCallLeavesOldOrNewFile) {
    // A first run without a fault counts the file calls; then the rotation is repeated once per
    // call, with that call failing. Both ways of writing are covered, lossless for the JPEG and
    // decoding for the PNG.
    for (const char* name : {"f.jpg", "f.png"}) {
        SCOPED_TRACE(name);
        const bool jpeg = fs::path(name).extension() == ".jpg";
        const fs::path folder = FreshFolder("faults");
        const fs::path file = folder / name;
        MakeCameraJpeg(folder / "source.jpg", 6);
        if (!jpeg) Shell("convert " + Q(folder / "source.jpg") + " " + Q(file) + " && rm " + Q(folder / "source.jpg"));
        else fs::rename(folder / "source.jpg", file);
        const std::vector<uint8_t> original = BytesOf(file);
        win::InjectFileFault(win::FileCall::Any, 1 << 30, EIO);  // counts, never fires
        ASSERT_EQ(Rotate(file, 90, 1), 1);
        const int calls = win::CountedFileCalls();
        win::InjectFileFault(win::FileCall::Any, 0, 0);
        // The reference is the decoded picture rather than the file's bytes, because the time
        // stamps differ from run to run.
        const std::string rotated = jpeg ? Djpeg(file) : Shell("convert " + Q(file) + " rgb:- | md5sum");
        // Guards the loop: if hardly any calls were counted, it would pass while testing next to
        // nothing.
        ASSERT_GT(calls, 2);
        for (int nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(nth);
            // Each round starts from the original bytes, written back before the fault is armed so
            // that it hits the rotation and not this step.
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(original.data()), std::streamsize(original.size()));
            win::InjectFileFault(win::FileCall::Any, nth, EIO);
            const int result = Rotate(file, 90, 1);
            // Disarmed at once, before the checks look at the folder and the file.
            win::InjectFileFault(win::FileCall::Any, 0, 0);
            EXPECT_EQ(Names(folder), std::vector<std::string>{name});
            // An unchanged file is accepted with either result. Once the bytes differ, the turn
            // must have reported success and the picture must be the complete rotated one.
            if (BytesOf(file) == original) continue;
            EXPECT_EQ(result, 1) << "changed file reported as a failure";
            EXPECT_EQ(jpeg ? Djpeg(file) : Shell("convert " + Q(file) + " rgb:- | md5sum"), rotated);
        }
    }
}

// With plug-in calls isolated, the transform runs in a worker process, which writes the
// program's temporary file through its descriptor; a file the transform cannot read fails the
// rotation and stays as it was.
TEST_F(RotateFileTest, TransformInWorkerProcess) {
    auto isolated = Env().MakeManager(true, LUMVUE_DOC_PLUGINS, true);
    // Replaces the manager for the whole program, so it has to be set back before the local one is
    // destroyed at the end of the test.
    SetImagePlugInManager(isolated.get());
    const fs::path folder = FreshFolder("worker");
    const fs::path photo = MakeCameraJpeg(folder / "photo.jpg", 6);
    Shell("jpegtran -rotate 90 -trim " + Q(photo) + " > " + Q(Env().dir / "peer.jpg"));
    EXPECT_EQ(Rotate(photo, 90), 1);
    EXPECT_EQ(Djpeg(photo), Djpeg(Env().dir / "peer.jpg"));
    EXPECT_EQ(Tag(photo, "Orientation"), "1");

    const fs::path broken = folder / "broken.jpg";
    std::vector<uint8_t> bytes = BytesOf(photo);
    // Half of a valid JPEG still begins like one but breaks off in the middle, so the transform
    // has to fail on its content.
    bytes.resize(bytes.size() / 2);
    std::ofstream(broken, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(Rotate(broken, 90), 0);
    EXPECT_EQ(BytesOf(broken), bytes);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"broken.jpg", "photo.jpg"}));
    SetImagePlugInManager(Env().manager.get());
}

// The decoding path with plug-in calls isolated: pages of 8 and 16 bits a channel decoded and
// encoded in worker processes (each page with its metadata list, into the temporary file's
// descriptor), turned as ImageMagick turns them.
TEST_F(RotateFileTest, DecodingPathInWorkerProcess) {
    auto isolated = Env().MakeManager(true, LUMVUE_DOC_PLUGINS, true);
    SetImagePlugInManager(isolated.get());
    const fs::path folder = FreshFolder("worker-decode");
    for (const char* depth : {"8", "16"}) {
        SCOPED_TRACE(depth);
        const fs::path png = folder / (std::string("deep") + depth + ".png");
        Shell(std::string("convert -size 40x24 gradient:red-blue -depth ") + depth + " " + Q(png));
        // Calculated first, because the rotation replaces the file. Both hashes are taken at 16
        // bits so that they compare for either depth.
        const std::string expected = Shell("convert " + Q(png) + " -rotate 90 -depth 16 rgb:- | md5sum");
        ASSERT_EQ(Rotate(png, 90), 1);
        EXPECT_EQ(Shell("convert " + Q(png) + " -depth 16 rgb:- | md5sum"), expected);
        // The hash alone would not notice an 8-bit picture saved with 16 bits, as the widened
        // samples are the same.
        EXPECT_EQ(Shell("identify -format '%z' " + Q(png)), depth) << "the depth is kept";
    }
    SetImagePlugInManager(Env().manager.get());
}

// The automatic rotation's chain on a camera-sized picture: the angle the stored orientation asks
// for and the lossless turn; the same pixels as jpegtran's, and upright after.
TEST_F(RotateFileTest, OrientationSixTurnedUprightEqualsJpegtran) {
    const fs::path folder = FreshFolder("upright");
    const fs::path photo = folder / "camera.jpg", peer = folder.parent_path() / "upright-peer.jpg";
    Shell("convert -size 4000x3000 gradient:navy-orange -fill white -draw 'rectangle 100,100 900,400' -quality 90 " +
          Q(photo));
    // With -n the orientation is given as a number, and -overwrite_original keeps exiftool from
    // leaving a backup beside the photo.
    Shell("exiftool -q -overwrite_original -n -Orientation=6 " + Q(photo));
    // Made without -trim, and the size expected below is the full 3000 by 4000, so no edge may be
    // lost in this turn.
    Shell("jpegtran -rotate 90 " + Q(photo) + " > " + Q(peer));
    // The stored orientation as the catalogue's registry gives it: the tag's number.
    const std::optional<unsigned> angle = AutoRotateAngle(win::Utf8ToWide(Tag(photo, "Orientation")), false, 0);
    // Must hold before the angle is dereferenced in the next step; orientation 6 asks for a
    // quarter turn of 90 degrees.
    ASSERT_EQ(angle, 90u);
    ASSERT_EQ(Rotate(photo, *angle), 1);
    EXPECT_EQ(Djpeg(photo), Djpeg(peer));
    const std::string orientation = Tag(photo, "Orientation");
    // Upright can be recorded as 1 or by having no tag; what must not stay is the 6, which would
    // make a viewer turn the picture again.
    EXPECT_TRUE(orientation == "1" || orientation.empty()) << orientation;
    EXPECT_EQ(Shell("identify -format '%w %h' " + Q(photo)), "3000 4000");
    fs::remove(peer);
}

}  // namespace
}  // namespace
}  // namespace RotateFileTest_cpp

// Defined outside the namespaces so that code in other source files can link to it. The qualified
// name reaches g_env through the unnamed namespaces, which works within this source file only.
DocumentEnvironment& Env() { return *RotateFileTest_cpp::g_env; }
