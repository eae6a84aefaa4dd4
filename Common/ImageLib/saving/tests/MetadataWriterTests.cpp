// Metadata writes into existing files, read back by exiftool and djpeg.
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "ImageDocument/Image.h"
#include "ImageSaving/ImageSaver.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/MetadataList.h"
#include "SaveFixture.h"

namespace MetadataWriterTests_cpp {
namespace {
namespace {

// Uses EXPECT because ASSERT needs a function returning void; after a failed encode the path is
// still returned and the test goes on with the failure recorded.
fs::path MakeJpeg(const fs::path& dir, const std::string& name) {
    const fs::path path = dir / name;
    EXPECT_EQ(EncodeDIB(TestPicture(32, 24, 24, 7), kJPG, nullptr, W(path).c_str(), nullptr, nullptr), 0);
    return path;
}

// The caller gets a reference and has to release it. The count includes the closing NUL, which is
// part of an EXIF ASCII value.
CExifMetadataItem* ArtistItem(const char* artist) {
    return new CExifMetadataItem(md::NewExifEntry(0x013B, md::kAscii, artist, std::strlen(artist) + 1));
}

// The option -s3 prints bare values, one to a line. The path stands in single quotes for the
// shell, so it must not contain one itself.
std::string Exif(const fs::path& p, const std::string& tags) { return RunCommand("exiftool -s3 " + tags + " '" + p.string() + "'"); }

}  // namespace

// The decoded pixels are compared before and after, so a writer that compressed the picture again
// would fail even if its metadata were right.
TEST(MetadataWriter, ItemsGoIntoTheFileAndThePixelsStay) {
    const fs::path dir = Folder("meta-jpeg");
    const fs::path path = MakeJpeg(dir, "photo.jpg");
    const std::string pixels = RunCommand("djpeg -pnm '" + path.string() + "'");
    ASSERT_EQ(CanWriteExif(W(path).c_str()), 1);
    ASSERT_EQ(CanWriteTextItem(W(path).c_str()), 1);

    CExifMetadataItem* item = ArtistItem("First Artist");
    EXPECT_EQ(WriteMetadataItem(W(path).c_str(), 0, item, nullptr, nullptr), 0);
    item->Release();
    EXPECT_EQ(WritePlainTextItem(W(path).c_str(), L"a comment \u00e9"), 0);
    // A second EXIF item replaces the first; the comment stays.
    item = ArtistItem("Second Artist");
    EXPECT_EQ(EmbedMetadataItem(W(path).c_str(), 0, item, nullptr, nullptr), 0);
    item->Release();
    // One comparison covers both values, in the order the tags were asked for; the accented letter
    // shows that wide text survives the trip through the file.
    EXPECT_EQ(Exif(path, "-EXIF:Artist -Comment"), "Second Artist\na comment \u00e9\n");
    EXPECT_EQ(RunCommand("djpeg -pnm '" + path.string() + "'"), pixels);
    // Nothing else may remain in the folder, such as a temporary file from one of the three
    // writes.
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"photo.jpg"});
}

TEST(MetadataWriter, RewriteKeepsTheExifThumbnail) {
    const fs::path dir = Folder("meta-thumb");
    const fs::path path = MakeJpeg(dir, "photo.jpg");
    const fs::path thumb = MakeJpeg(dir, "thumb.jpg");
    // The "<=" form stores a file's contents as the tag's value. With -q a successful run prints
    // nothing, and -overwrite_original keeps exiftool from leaving a backup copy.
    ASSERT_EQ(RunCommand("exiftool -q -overwrite_original '-ThumbnailImage<=" + thumb.string() + "' '" + path.string() + "'"), "");
    fs::remove(thumb);
    const std::string before = RunCommand("exiftool -b -ThumbnailImage '" + path.string() + "'");
    // Without this check a thumbnail that was never embedded would compare equal at the end, as
    // two empty strings.
    ASSERT_GT(before.size(), 100u);
    CExifMetadataItem* item = ArtistItem("Thumbnail Keeper");
    EXPECT_EQ(WriteMetadataItem(W(path).c_str(), 0, item, nullptr, nullptr), 0);
    item->Release();
    EXPECT_EQ(Exif(path, "-EXIF:Artist"), "Thumbnail Keeper\n");
    EXPECT_EQ(RunCommand("exiftool -b -ThumbnailImage '" + path.string() + "'"), before);
}

// Runs the same paths through the question and the write. Five of them answer 0 to CanWriteExif,
// and only the write tells them apart, with -7, -3, -1, -2 and -5.
TEST(MetadataWriter, ResultCodes) {
    const fs::path dir = Folder("meta-codes");
    const fs::path jpeg = MakeJpeg(dir, "photo.jpg");
    fs::create_directories(dir / "folder.jpg");  // exists, cannot be opened for writing
    const fs::path gif = dir / "anim.gif";
    std::ofstream(gif) << "GIF89a";
    std::ofstream(dir / "noext") << "x";
    struct Case {
        const char* name;
        const wchar_t* path;
        int can, write;
    };
    // Named strings, because the table below holds bare pointers into them; temporaries would be
    // gone before the loop runs.
    const std::wstring j = W(jpeg), folder = W(dir / "folder.jpg"), g = W(gif), noext = W(dir / "noext"),
                       unknown = W(dir / "a.qqq"), missing = W(dir / "missing.jpg");
    const Case cases[] = {
        {"null path", nullptr, 0, -7},       {"no extension", noext.c_str(), -3, -3},
        {"no encoder", unknown.c_str(), 0, -3}, {"missing file", missing.c_str(), 0, -1},
        {"not writable", folder.c_str(), 0, -2}, {"kind not taken", g.c_str(), 0, -5},
        {"writable", j.c_str(), 1, 0},
    };
    // The question comes before the write for each path, so the answer concerns the file as it was
    // prepared. Each pass makes and releases its own item.
    for (const Case& c : cases) {
        EXPECT_EQ(CanWriteExif(c.path), c.can) << c.name;
        CExifMetadataItem* item = ArtistItem("x");
        EXPECT_EQ(WriteMetadataItem(c.path, 0, item, nullptr, nullptr), c.write) << c.name;
        item->Release();
    }
    // The forwards keep their own codes: JPEG takes no audio annotation.
    EXPECT_EQ(CanEmbedAudio(j.c_str()), 0);
    // The third argument names the sound file. The refusal concerns the JPEG target, while a null
    // target gives -7 as it does in the table.
    EXPECT_EQ(EmbedAudio(j.c_str(), 0, W(gif).c_str(), nullptr, nullptr), -5);
    EXPECT_EQ(WriteFileSoundItem(j.c_str(), 0, nullptr, nullptr, nullptr), -5);
    EXPECT_EQ(EmbedAudio(nullptr, 0, W(gif).c_str(), nullptr, nullptr), -7);
    EXPECT_EQ(CanWriteMetadataInPlace(noext.c_str(), md::kExif), -3);
    ExifMetadata table;
    EXPECT_EQ(WriteExifMetadataToFile(unknown.c_str(), 0, table), -3);
}

// A TIFF takes a picture's sound: the document then announces it and hands back the same bytes,
// exiftool reads them out of the file, and writing no sound removes it again.
TEST(MetadataWriter, ATiffTakesThePicturesSoundAndGivesItBack) {
    const fs::path dir = Folder("meta-sound");
    const fs::path tif = dir / "photo.tif";
    const fs::path wav = dir / "photo.wav";
    ASSERT_EQ(EncodeDIB(TestPicture(32, 24, 24, 3), kTIFF, nullptr, W(tif).c_str(), nullptr, nullptr), 0);
    // 0.2 seconds at 11025 samples a second, 8 bits and one channel, is about 2205 bytes of
    // samples plus the header, hence the check for more than 2000 below. An absent or failing sox
    // also shows up there.
    RunCommand("sox -n -r 11025 -b 8 -c 1 '" + wav.string() + "' synth 0.2 sine 600");
    const std::vector<uint8_t> sound = Bytes(wav);
    ASSERT_GT(sound.size(), 2000u);
    ASSERT_EQ(CanEmbedAudio(W(tif).c_str()), 1);
    ASSERT_EQ(EmbedAudio(W(tif).c_str(), 0, W(wav).c_str(), nullptr, nullptr), 0);
    {
        // This document lives in its own block, so it is gone before the file is rewritten below.
        Image document(W(tif).c_str());
        EXPECT_TRUE(document.HasEmbeddedAudio());
        EXPECT_TRUE(document.GetInfoFlags() & IDP_IMAGE_SOUND);  // the item's "embedded sound" mark
        EXPECT_TRUE(document.SaveEmbeddedAudio(W(dir / "back.wav").c_str()));
    }
    EXPECT_EQ(Bytes(dir / "back.wav"), sound);
    // A second reader that shares no code with ours: the tag is addressed by its number, -u lets
    // exiftool report tags it does not know, and -b writes the raw bytes.
    RunCommand("exiftool -b -u -IFD0:Exif_0xff00 '" + tif.string() + "' > '" + (dir / "tool.wav").string() + "'");
    EXPECT_EQ(Bytes(dir / "tool.wav"), sound);

    // A null item means removal here, while the same call on a JPEG gives -5 in the test above.
    ASSERT_EQ(WriteFileSoundItem(W(tif).c_str(), 0, nullptr, nullptr, nullptr), 0);
    // Opened afresh, so the answers come from the rewritten file and not from what the first
    // document had read.
    Image document(W(tif).c_str());
    EXPECT_FALSE(document.HasEmbeddedAudio());
    EXPECT_FALSE(document.GetInfoFlags() & IDP_IMAGE_SOUND);
}

// Asking whether a file takes metadata must not look like a write to the folder's watchers (the
// frame lists a folder again whenever another program writes a file there).
TEST(MetadataWriter, AskingWhetherAFileIsWritableLeavesItsFolderQuiet) {
    const fs::path dir = Folder("meta-quiet");
    const fs::path path = MakeJpeg(dir, "photo.jpg");
    // Non-blocking, so that reading an empty queue returns -1 at once instead of waiting for an
    // event that should never come.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Added after the JPEG was made, so its own creation is not counted. IN_CLOSE_WRITE matters
    // most: merely opening a file for writing and closing it again raises it, even if no byte
    // changes.
    ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE), 0);
    EXPECT_EQ(CanWriteExif(W(path).c_str()), 1);
    EXPECT_EQ(CanWriteTextItem(W(path).c_str()), 1);
    alignas(inotify_event) char buffer[4096];
    EXPECT_LE(::read(watch, buffer, sizeof buffer), 0) << "the probe wrote to the folder";
    // The watch itself sees writes: a real one is reported.
    std::ofstream(path, std::ios::app) << "";
    // Appending an empty string writes no bytes, yet closing the stream raises IN_CLOSE_WRITE.
    // This proves that the silence above was not a watch that sees nothing.
    EXPECT_GT(::read(watch, buffer, sizeof buffer), 0);
    ::close(watch);
}

// The refusal comes from the encoder, after the path and kind have passed, and is expected as 1,
// unlike the negative codes in the table above. File and folder must be exactly as before.
TEST(MetadataWriter, FailedRewriteLeavesTheFile) {
    const fs::path dir = Folder("meta-fail");
    const fs::path path = MakeJpeg(dir, "broken.jpg");
    // Cut inside the header: the plug-in refuses to rewrite it.
    std::vector<uint8_t> bytes = Bytes(path);
    // The shortened vector is both what goes into the file and what the file must still hold after
    // the failed write.
    bytes.resize(40);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), 40);
    CExifMetadataItem* item = ArtistItem("x");
    EXPECT_EQ(WriteMetadataItem(W(path).c_str(), 0, item, nullptr, nullptr), 1);
    item->Release();
    EXPECT_EQ(Bytes(path), bytes);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"broken.jpg"});
}

TEST(MetadataWriter, RawFilesGetTheirSidecar) {
    const fs::path dir = Folder("meta-raw");
    const fs::path raw = dir / "shot.nef";
    std::ofstream(raw) << "not really a camera file";
    const auto before = Bytes(raw);
    const std::string packet =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
        "<dc:creator><rdf:Seq><rdf:li>Sidecar Author</rdf:li></rdf:Seq></dc:creator>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>";
    // The size includes the closing NUL of the packet.
    auto* item = new CBlobMetadataItem(md::kXmp, packet.c_str(), uint32_t(packet.size() + 1));
    EXPECT_EQ(WriteMetadataItem(W(raw).c_str(), 0, item, nullptr, nullptr), 0);
    item->Release();
    EXPECT_EQ(Bytes(raw), before);
    ASSERT_TRUE(fs::exists(dir / "shot.xmp"));
    EXPECT_EQ(Exif(dir / "shot.xmp", "-XMP-dc:Creator"), "Sidecar Author\n");
    // EXIF is not a sidecar kind.
    CExifMetadataItem* exif = ArtistItem("x");
    // The same code as for a kind the GIF does not take.
    EXPECT_EQ(WriteMetadataItem(W(raw).c_str(), 0, exif, nullptr, nullptr), -5);
    exif->Release();
}

}  // namespace
}  // namespace MetadataWriterTests_cpp
