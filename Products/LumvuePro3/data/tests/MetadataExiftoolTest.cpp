// The import against files that exiftool tagged: what exiftool wrote is what the fields get.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include "Data/Asset.h"
#include "Data/BrowseParams.h"
#include "Data/BrowseScanTask.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataSchemes.h"
#include "Data/MetadataWriteBack.h"
#include "Data/Originals.h"
#include "Data/Sidecar.h"
#include "Data/MetadataUtility.h"
#include "Data/Thumbnails.h"
#include "Foundation/ResourceBundle.h"
#include "Metadata/MetadataStrings.h"
#include "Options/CompareOptions.h"
#include "Metadata/MetadataKinds.h"
#include "ImageDocument/Image.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "FakeCatalog.h"
#include "SchemeCatalog.h"
#include "Unprivileged.h"
#ifdef LUMVUE_DOC_PLUGINS
#include "FakeScript.h"
#endif
#include "Win/WinTime.h"

namespace MetadataExiftoolTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The codec plug-ins, loaded once for this test program.
class CodecEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-data-codecs-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        manager = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (dir / "journal").string();
        manager->Init(host, 1);
        manager->SetQuietMode();
        manager->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
#ifdef LUMVUE_DOC_PLUGINS
        manager->AddPlugInFolder(win::Utf8ToWide(LUMVUE_DOC_PLUGINS).c_str());
        manager->AddPlugInFolder(win::Utf8ToWide(LUMVUE_SOUND_PLUGINS).c_str());
#endif
        manager->LoadPlugIns();
        SetImagePlugInManager(manager.get());
    }
    void TearDown() override {
        SetImagePlugInManager(nullptr);
        manager.reset();
        registry::CloseHives();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<CPlugInManager> manager;
};

CodecEnvironment* const g_codecs =
    static_cast<CodecEnvironment*>(::testing::AddGlobalTestEnvironment(new CodecEnvironment));

// A small JPEG written by libjpeg, with an EXIF segment when one is given.
void WriteJpeg(const fs::path& path, const std::vector<uint8_t>& exif = {}) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = 32, c.image_height = 24, c.input_components = 3, c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    if (!exif.empty()) jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    std::vector<JSAMPLE> row(32 * 3);
    for (int y = 0; y < 24; ++y) {
        for (size_t x = 0; x < row.size(); ++x) row[x] = JSAMPLE((x * 3 + size_t(y) * 5) & 255);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
}

// "Exif\0\0" and a little-endian TIFF block: Make "Canon" and a Canon maker note whose one
// entry (tag 6, the image type) keeps its text after the note's directory, at an offset counted
// from the TIFF block's start as Canon notes do.
std::vector<uint8_t> CanonExif(const std::string& imageType) {
    std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
    const size_t base = b.size();
    auto u16 = [&](uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) { u16(tag), u16(type), u32(count), u32(value); };
    const uint32_t text = uint32_t(imageType.size() + 1);
    b.insert(b.end(), {'I', 'I'}), u16(42), u32(8);
    u16(2), entry(271, 2, 6, 38), entry(34665, 4, 1, 44), u32(0);  // IFD0 at 8, Make at 38
    b.insert(b.end(), {'C', 'a', 'n', 'o', 'n', 0});
    u16(1), entry(37500, 7, 18 + text, 62), u32(0);                   // EXIF directory at 44
    u16(1), entry(6, 2, text, 80), u32(0);                            // the note at 62
    b.insert(b.end(), imageType.begin(), imageType.end()), b.push_back(0);
    EXPECT_EQ(b.size() - base, 80 + text);
    return b;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

void Exiftool(const std::string& arguments) {
    ASSERT_EQ(std::system(("exiftool -q -q -overwrite_original " + arguments).c_str()), 0) << arguments;
}

// What exiftool reads back for a tag (-n: numbers as stored).
std::string ExiftoolRead(const fs::path& path, const std::string& tag) {
    std::string text;
    if (FILE* pipe = ::popen(("exiftool -s3 -n -sep ', ' -" + tag + " " + Quote(path)).c_str(), "r")) {
        char line[256] = {};
        while (std::fgets(line, sizeof line, pipe)) text += line;
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// What exiv2 reads for a key (its value only).
std::string Exiv2Read(const fs::path& path, const std::string& key) {
    std::string text;
    if (FILE* pipe = ::popen(("exiv2 -q -Pv -K " + key + " " + Quote(path) + " 2>/dev/null").c_str(), "r")) {
        char line[256] = {};
        while (std::fgets(line, sizeof line, pipe)) text += line;
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// A JPEG's entropy-coded data: from its first start-of-scan marker to the end.
std::string ScanDataOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t sos = bytes.find("\xFF\xDA");
    return sos == std::string::npos ? std::string() : bytes.substr(sos);
}

// The field of an EXIF tag.
int32_t ExifFieldOf(int32_t tag) {
    for (const SchemeRow& row : GetSchemeRows(kSchemeExif))
        if (row.key == tag) return row.field;
    return -1;
}

// Records every value stored, the empty ones too.
struct RecordingItem : CDirEntry {
    explicit RecordingItem(const fs::path& path)
        : CDirEntry(win::Utf8ToWide(path.string()), FindData{win::Utf8ToWide(path.filename().string())}) {}
    bool SetMetadataValue(int32_t field, const MetadataValue& value, int32_t writeMode, bool quiet) override {
        stored[field] = value.IsEmpty();
        return CDirEntry::SetMetadataValue(field, value, writeMode, quiet);
    }
    std::map<int32_t, bool> stored;  // field: stored empty
};

std::wstring DateOf(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    uint64_t ticks = 0;
    if (!item->GetMetadataValue(field, value, 3, false) || !value.GetInt64(&ticks)) return L"-";
    SYSTEMTIME t{};
    const FILETIME ft = U64ToFileTime(ticks);
    FileTimeToSystemTime(&ft, &t);
    wchar_t text[32];
    std::swprintf(text, 32, L"%04d:%02d:%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return text;
}

}  // namespace

TEST(MetadataExiftool, TaggedJpegAndSidecarFillTheSchemeFields) {
    SchemeManager data;
    const fs::path photo = g_codecs->dir / "tagged.jpg";
    WriteJpeg(photo);
    Exiftool("-DateTimeOriginal='2021:07:14 09:26:53' -Model='Canon EOS 5D' -Orientation#=6 "
             "-IPTC:Keywords=harbour -IPTC:Keywords=boats -IPTC:By-line='Ann Example' -Comment='  Low tide  ' " +
             Quote(photo));
    const fs::path sidecar = g_codecs->dir / "tagged.jpg.xmp";
    ASSERT_EQ(std::system(("exiftool -q -q -XMP-dc:Title='Evening tide' -XMP-xmp:Rating=4 -o " + Quote(sidecar)).c_str()), 0);
    // The fixture is what we meant it to be, as exiftool reads it.
    ASSERT_EQ(ExiftoolRead(photo, "DateTimeOriginal"), "2021:07:14 09:26:53");
    ASSERT_EQ(ExiftoolRead(photo, "Model"), "Canon EOS 5D");
    ASSERT_EQ(ExiftoolRead(photo, "Orientation"), "6");
    ASSERT_EQ(ExiftoolRead(photo, "Keywords"), "harbour, boats");
    ASSERT_EQ(ExiftoolRead(photo, "By-line"), "Ann Example");
    ASSERT_EQ(ExiftoolRead(photo, "Comment"), "  Low tide");  // exiftool shows it without the trailing blanks
    ASSERT_EQ(ExiftoolRead(sidecar, "Title"), "Evening tide");
    ASSERT_EQ(ExiftoolRead(sidecar, "Rating"), "4");

    Image image(win::Utf8ToWide(photo.string()).c_str());
    const DirEntryRefCountPtr item(new RecordingItem(photo));
    EXPECT_TRUE(ImportExifMetadata(&image, item, -1, data.handler, 1, 2));
    EXPECT_TRUE(ImportIptcMetadata(&image, item, -1, data.handler, 1, 2));
    EXPECT_EQ(ImportOwnMetadata(&image, item, -1, data.handler, 1, 2, true, false), 1);
    EXPECT_FALSE(ImportMediaMetadata(&image, item, -1, data.handler, 1, 2));
    EXPECT_TRUE(ImportCommentText(&image, item, data.handler, 2));

    EXPECT_EQ(DateOf(item, 76), L"2021:07:14 09:26:53");
    EXPECT_EQ(ValueText(item, 55), L"Canon EOS 5D");
    EXPECT_EQ(ValueText(item, 56), L"6");
    EXPECT_EQ(ValueText(item, 358), L"harbour, boats");
    EXPECT_EQ(ValueText(item, 364), L"Ann Example");
    EXPECT_EQ(ValueText(item, 19), L"Evening tide");
    EXPECT_EQ(ValueText(item, 21), L"4");
    EXPECT_EQ(ValueText(item, 52), L"Low tide");
}

TEST(MetadataExiftool, ScanOfEveryFieldStartsAfresh) {
    SchemeManager data;
    const fs::path photo = g_codecs->dir / "scanned.jpg";
    WriteJpeg(photo);
    Exiftool("-Model='Nikon D70' -IPTC:City=Oslo -Comment='Pier' " + Quote(photo));
    const fs::path sidecar = g_codecs->dir / "scanned.jpg.xmp";
    ASSERT_EQ(std::system(("exiftool -q -q -XMP-dc:Title='From the sidecar' -o " + Quote(sidecar)).c_str()), 0);
    ASSERT_EQ(ExiftoolRead(photo, "City"), "Oslo");

    Image image(win::Utf8ToWide(photo.string()).c_str());
    const DirEntryRefCountPtr item(new RecordingItem(photo));
    MetadataValue stale;
    ASSERT_TRUE(stale.SetString(data.handler->GetField(20), L"stale notes"));
    item->SetMetadataValue(20, stale, 2, true);

    // One field: what was kept stays.
    EXPECT_NE(ScanFileMetadata(&image, item, 55, data.handler, 5, 2, false), 0);
    EXPECT_EQ(ValueText(item, 20), L"stale notes");
    // Every field: the stale value goes, the five gatherers fill the rest.
    EXPECT_NE(ScanFileMetadata(&image, item, -1, data.handler, 5, 2, false), 0);
    EXPECT_EQ(ValueText(item, 20), L"-");
    EXPECT_EQ(ValueText(item, 55), L"Nikon D70");
    EXPECT_EQ(ValueText(item, 19), L"From the sidecar");
    EXPECT_EQ(ValueText(item, 366), L"Oslo");
    EXPECT_EQ(ValueText(item, 52), L"Pier");
    fs::remove(sidecar);
}

// XMP that another tool embedded in the picture counts as a sidecar's would: its rating and title
// reach the fields, and the item's catalog record, without a sidecar; a sidecar's properties stand
// over the embedded ones.
TEST(MetadataExiftool, EmbeddedXmpFillsTheFieldsAndASidecarStandsOverIt) {
    SchemeManager data;
    const fs::path photo = g_codecs->dir / "embedded.jpg";
    WriteJpeg(photo);
    Exiftool("-XMP:Rating=4 -XMP-dc:Title='Embedded title' " + Quote(photo));
    ASSERT_EQ(ExiftoolRead(photo, "XMP:Rating"), "4");
    ASSERT_EQ(ExiftoolRead(photo, "XMP-dc:Title"), "Embedded title");
    const fs::path sidecar = g_codecs->dir / "embedded.jpg.xmp";
    const struct {
        const char* sidecarTags;  // null: no sidecar
        const wchar_t *rating, *title;
    } cases[] = {{nullptr, L"4", L"Embedded title"},
                 {"-XMP-xmp:Rating=2", L"2", L"Embedded title"},
                 {"-XMP-xmp:Rating=5 -XMP-dc:Title='Sidecar title'", L"5", L"Sidecar title"}};
    for (const auto& c : cases) {
        fs::remove(sidecar);
        if (c.sidecarTags) {
            ASSERT_EQ(std::system(("exiftool -q -q " + std::string(c.sidecarTags) + " -o " + Quote(sidecar)).c_str()), 0);
        }
        Image image(win::Utf8ToWide(photo.string()).c_str());
        const DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(photo.string()));
        EXPECT_NE(ScanFileMetadata(&image, item, -1, data.handler, 5, 2, false), 0);
        const char* which = c.sidecarTags ? c.sidecarTags : "no sidecar";
        EXPECT_EQ(ValueText(item, 21), c.rating) << which;
        EXPECT_EQ(ValueText(item, 19), c.title) << which;
        int32_t catalogued = 0;
        ASSERT_NE(item->GetAsset(), nullptr);
        EXPECT_TRUE(item->GetAsset()->GetRating(catalogued, 3)) << which;
        EXPECT_EQ(std::to_wstring(catalogued), c.rating) << which;
    }
    fs::remove(sidecar);
}

// A file that is no image has no decoder to read it: the thumbnail step still imports what its
// sidecar (written by exiftool) says, after forgetting the values the item had, and only when the
// scan asks for imports.
TEST(MetadataExiftool, FileThatIsNoImageTakesItsSidecar) {
    SchemeManager data;
    const fs::path clip = g_codecs->dir / "harbour.mov";
    { std::ofstream(clip) << "not a picture"; }
    const DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(clip.string()));
    const fs::path sidecar = win::WideToUtf8(item->GetXmpSidecarPath());
    ASSERT_EQ(std::system(("exiftool -q -q -XMP-dc:Title='Harbour film' -XMP-xmp:Rating=3 -o " + Quote(sidecar)).c_str()),
              0);
    ASSERT_EQ(ExiftoolRead(sidecar, "Title"), "Harbour film");
    ASSERT_FALSE(data.manager.IsImageFile(item->GetName()));
    const struct {
        int importExif;
        const wchar_t *title, *rating, *notes;
    } cases[] = {{0, L"", L"", L"stale notes"}, {1, L"Harbour film", L"3", L""}};  // "": no value
    for (const auto& c : cases) {
        MetadataValue stale;
        ASSERT_TRUE(stale.SetString(data.handler->GetField(20), L"stale notes"));
        item->SetMetadataValue(20, stale, 2, true);
        CScanParam scan;
        scan.importExifMetadata = c.importExif;
        const std::shared_ptr<CBrowseScanTask> task =
            CBrowseScanTask::Create(&data.manager, nullptr, CBrowseScanTask::kReportNone, nullptr);
        CScanThreadParam param(scan, task, &data.manager);
        uint32_t flag = 0;
        EXPECT_TRUE(MakeThumbnail(param, item, {}, flag));
        EXPECT_EQ(ValueText(item, 19), c.title) << c.importExif;
        EXPECT_EQ(ValueText(item, 21), c.rating) << c.importExif;
        EXPECT_EQ(ValueText(item, 20), c.notes) << c.importExif;
    }
    fs::remove(sidecar);
    fs::remove(clip);
}

TEST(MetadataExiftool, RequestModesForAMissingCameraModel) {
    SchemeManager data;
    const fs::path photo = g_codecs->dir / "nomodel.jpg";
    WriteJpeg(photo);
    Exiftool("-DateTimeOriginal='2020:01:02 03:04:05' " + Quote(photo));
    ASSERT_EQ(ExiftoolRead(photo, "Model"), "");
    for (int32_t mode : {0, 1, 4}) {
        Image image(win::Utf8ToWide(photo.string()).c_str());
        auto* raw = new RecordingItem(photo);
        const DirEntryRefCountPtr item(raw);
        EXPECT_TRUE(ImportExifMetadata(&image, item, 55, data.handler, mode, 2));
        EXPECT_EQ(DateOf(item, 76), L"2020:01:02 03:04:05");
        if (mode == 1) {
            EXPECT_EQ(raw->stored.count(55), 0u) << "mode 1 leaves the field alone";
        } else {
            ASSERT_EQ(raw->stored.count(55), 1u) << mode;
            EXPECT_TRUE(raw->stored[55]) << "an empty value clears the field";
        }
    }
    // A file without metadata of a scheme answers false and stores nothing.
    const fs::path plain = g_codecs->dir / "plain.jpg";
    WriteJpeg(plain);
    Image image(win::Utf8ToWide(plain.string()).c_str());
    auto* raw = new RecordingItem(plain);
    const DirEntryRefCountPtr item(raw);
    EXPECT_FALSE(ImportIptcMetadata(&image, item, 364, data.handler, 0, 2));
    EXPECT_TRUE(raw->stored.empty());
    EXPECT_FALSE(ImportExifMetadata(nullptr, item, -1, data.handler, 0, 2));
}

TEST(MetadataExiftool, MakerNoteValuesFindTheirFields) {
    ResourceModule module;
    module.SetString(35405, L"Image type");
    SetDefaultResourceModule(&module);
    {
        SchemeManager data;
        const fs::path photo = g_codecs->dir / "canon.jpg";
        WriteJpeg(photo, CanonExif("IMG:EOS TEST JPEG"));
        ASSERT_EQ(ExiftoolRead(photo, "Canon:CanonImageType"), "IMG:EOS TEST JPEG");

        Image image(win::Utf8ToWide(photo.string()).c_str());
        const DirEntryRefCountPtr item(new RecordingItem(photo));
        EXPECT_TRUE(ImportExifMetadata(&image, item, -1, data.handler, 1, 2));
        EXPECT_EQ(ValueText(item, 54), L"Canon");
        EXPECT_EQ(ValueText(item, 197), L"IMG:EOS TEST JPEG") << "the Canon table's image-type field";
    }
    SetDefaultResourceModule(nullptr);
}

// The comparison window's default fields (exposure bias, exposure time, F-number, ISO speed) over
// pictures that exiftool tagged, read as the browser's scan reads them, with the program's own
// texts: each field gives its value, and a field the picture lacks gives nothing.
TEST(MetadataExiftool, TheComparisonsDefaultFieldsExpandToTheTaggedValues) {
    ResourceModule texts;
    std::wstring error;
    ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", texts, error)) << error;
    AddMetadataStrings(texts);
    SetDefaultResourceModule(&texts);
    {
        // The kinds the program's catalog gives the four fields.
        SchemeManager data({{69, MetadataField::kRational}, {70, MetadataField::kRational},
                            {73, MetadataField::kInteger}, {83, MetadataField::kRational}});
        const struct {
            const char* name;
            const char* tags;
            const wchar_t* withNames;
            const wchar_t* plain;
        } cases[] = {
            {"all.jpg", "-ExposureCompensation=+0.7 -ExposureTime=1/250 -FNumber=5.6 -ISO=200",
             L"Exposure bias:\t0.70 eV\tExposure time:\t1/250 s\tF-number:\tf/5.6\tISO speed:\tISO 200\t",
             L"0.70 eV\t1/250 s\tf/5.6\tISO 200\t"},
            {"no-iso.jpg", "-ExposureCompensation=-1 -ExposureTime=1/60 -FNumber=8",
             L"Exposure bias:\t-1.00 eV\tExposure time:\t1/60 s\tF-number:\tf/8\tISO speed:\t\t",
             L"-1.00 eV\t1/60 s\tf/8\t\t"},
            {"untagged.jpg", "",
             L"Exposure bias:\t\tExposure time:\t\tF-number:\t\tISO speed:\t\t", L"\t\t\t\t"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const fs::path photo = g_codecs->dir / c.name;
            WriteJpeg(photo);
            if (*c.tags) Exiftool(std::string(c.tags) + " " + Quote(photo));
            ASSERT_EQ(ExiftoolRead(photo, "ISO"), *c.tags && std::string(c.tags).find("ISO") != std::string::npos ? "200" : "");

            Image image(win::Utf8ToWide(photo.string()).c_str());
            const DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(photo.string()));
            ASSERT_FALSE(item.IsNull());
            ScanFileMetadata(&image, item, -1, data.handler, 5, 2, true);
            for (const bool names : {true, false}) {
                std::wstring text;
                CMetadataUtility::ExpandMetadataTemplate(*data.handler, DefaultCompareFieldText(), text, item, L"\t",
                                                         names, false, L"", L"");
                EXPECT_EQ(text, names ? c.withNames : c.plain);
            }
        }
    }
    SetDefaultResourceModule(nullptr);
}

TEST(MetadataExiftool, CommentWrittenIsWhatExiftoolReads) {
    SchemeManager data;
    const fs::path photo = g_codecs->dir / "comment.jpg";
    WriteJpeg(photo);
    MetadataValue value;
    ASSERT_TRUE(value.SetString(data.handler->GetField(52), L"Harbour at dawn"));
    EXPECT_TRUE(WriteCommentText(win::Utf8ToWide(photo.string()), value));
    EXPECT_EQ(ExiftoolRead(photo, "Comment"), "Harbour at dawn");
    EXPECT_FALSE(WriteCommentText(win::Utf8ToWide((g_codecs->dir / "missing.jpg").string()), value));
}

namespace {

struct OwnWrite {
    explicit OwnWrite(CMetadataHandler* handler) : handler(handler) {}
    OwnWrite& Text(int32_t field, const wchar_t* text) {
        MetadataValue value;
        EXPECT_TRUE(value.SetString(handler->GetField(field), text)) << field;
        return Add(field, value);
    }
    OwnWrite& Int(int32_t field, int32_t number) {
        MetadataValue value;
        EXPECT_TRUE(value.SetInt(handler->GetField(field), number)) << field;
        return Add(field, value);
    }
    // A value the field's kind may not take.
    OwnWrite& Raw(int32_t field, int32_t number) { return Add(field, MetadataValue(handler->GetField(field), number)); }
    OwnWrite& Add(int32_t field, const MetadataValue& value) {
        fields.push_back(field);
        values.push_back(value);
        return *this;
    }
    bool Run(const fs::path& path, bool sidecarAllowed, bool refused = false, bool raw = false) {
        const std::wstring wide = win::Utf8ToWide(path.string());
        return WriteVykFields(wide, fields, values, *handler, sidecarAllowed, refused, error, false,
                              GetXmpSidecarPath(wide, raw));
    }
    CMetadataHandler* handler;
    std::vector<int32_t> fields;
    std::vector<MetadataValue> values;
    int32_t error = -1;
};

// Restoring a file that cannot take metadata in place (read-only) carries its EXIF, IPTC and own
// fields into the restored original, keeping the original's orientation and dimensions; a file
// that takes metadata in place gets its original back untouched.
TEST(KeptOriginals, RestoreCarriesMetadataOverAsExiftoolReadsIt) {
    SchemeManager data;
    const fs::path folder = g_codecs->dir / "restore";
    const fs::path photo = folder / "p.jpg", original = folder / "[Originals]" / "p.jpg";
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    CDataManager manager;
    COriginalsController originals(&manager);
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        fs::remove_all(folder);
        fs::create_directories(original.parent_path());
        WriteJpeg(original);
        Exiftool("-Orientation#=1 -ExifImageWidth=32 -ExifImageHeight=24 -Artist=Old " + Quote(original));
        const std::string kept = bytes(original);
        ::chmod(original.c_str(), 0444);
        WriteJpeg(photo);
        Exiftool("-Orientation#=6 -ExifImageWidth=24 -ExifImageHeight=32 '-Artist=Ann Example' -IPTC:Keywords=tide " +
                 Quote(photo));
        OwnWrite write(data.handler);
        write.Text(19, L"Pier at noon");
        ASSERT_TRUE(write.Run(photo, false)) << write.error;
        if (readOnly) ::chmod(photo.c_str(), 0444);
        ASSERT_TRUE(originals.RestoreOriginal(manager.GetDirEntry(win::Utf8ToWide(photo.string())), false));
        EXPECT_FALSE(fs::exists(original));
        if (!readOnly) {
            EXPECT_EQ(bytes(photo), kept);
            continue;
        }
        EXPECT_EQ(fs::status(photo).permissions(), fs::perms(0444));
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:Orientation"), "1");
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:ExifImageWidth"), "32");
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:ExifImageHeight"), "24");
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:Artist"), "Ann Example");
        EXPECT_EQ(ExiftoolRead(photo, "IPTC:Keywords"), "tide");
        EXPECT_EQ(ExiftoolRead(photo, "XMP-lumvue:Caption"), "Pier at noon");
        ::chmod(photo.c_str(), 0644);
    }
    fs::remove_all(folder);
}

// A developed version in the file's own format, as exiftool reads it: the file's EXIF goes along
// when asked, turned upright when pictures turn by their EXIF.
TEST(KeptOriginals, DevelopedVersionAsExiftoolReadsIt) {
    const fs::path folder = g_codecs->dir / "develop";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path photo = folder / "p.jpg", developed = folder / "[Developed]" / "p.jpg";
    WriteJpeg(photo);
    Exiftool("-Orientation#=6 '-Artist=Ann Example' " + Quote(photo));
    CDataManager manager;
    CDevelopedController controller(&manager);
    const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(photo.string()));
    InitDIBManager();  // other tests shut the process's image manager down
    const CDIBPtr image = GetDIBManager()->CreateDIB(16, 12, 24);
    const DataManagerHooks saved = GetDataManagerHooks();
    for (const int rotate : {0, 1}) {
        DataManagerHooks hooks = saved;
        hooks.ReadSetting = rotate ? +[] { return int32_t(1); } : nullptr;
        SetDataManagerHooks(hooks);
        CDIBPtr written;
        ASSERT_TRUE(controller.SaveDevelopedVersion(item, image, true, &written));
        EXPECT_TRUE(written.IsSameBlock(image));
        EXPECT_EQ(ExiftoolRead(developed, "File:FileType"), "JPEG");
        EXPECT_EQ(ExiftoolRead(developed, "File:ImageWidth"), "16");
        EXPECT_EQ(ExiftoolRead(developed, "EXIF:Artist"), "Ann Example");
        EXPECT_EQ(ExiftoolRead(developed, "EXIF:Orientation"), rotate ? "1" : "6");
    }
    SetDataManagerHooks(saved);
    ASSERT_TRUE(controller.SaveDevelopedVersion(item, image, false, nullptr));
    EXPECT_EQ(ExiftoolRead(developed, "EXIF:Artist"), "");
    EXPECT_FALSE(controller.SaveDevelopedVersion(item, CDIBPtr(), true, nullptr));
    fs::remove_all(folder);
}

// A develop result of 16 bits a channel for a RAW file becomes an 8-bit JPEG under the file's full
// name, as exiftool reads it, and opens again as the item's developed image.
TEST(KeptOriginals, DevelopResultOfARawFileIsAnEightBitJpeg) {
    const fs::path folder = g_codecs->dir / "develop-raw";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path raw = folder / "IMG.CR2", developed = folder / "[Developed]" / "IMG.CR2.jpg";
    { std::ofstream(raw) << "not a picture our plug-ins read"; }
    CDataManager manager;
    manager.SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".CR2"); });
    CDevelopedController controller(&manager);
    const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(raw.string()));
    EXPECT_EQ(controller.OpenDevelopedImage(item, true), nullptr);
    InitDIBManager();
    DevelopResult result;
    result.image = GetDIBManager()->CreateDIB(16, 12, 64);
    ASSERT_TRUE(result.image->Is16BitPerChannel());
    result.item = item;
    ASSERT_TRUE(controller.StoreDevelopResult(result));
    EXPECT_EQ(ExiftoolRead(developed, "File:FileType"), "JPEG");
    EXPECT_EQ(ExiftoolRead(developed, "File:BitsPerSample"), "8");
    EXPECT_EQ(ExiftoolRead(developed, "File:ImageWidth"), "16");
    const std::unique_ptr<Image> document = controller.OpenDevelopedImage(item, true);
    ASSERT_NE(document, nullptr);
    EXPECT_NE(document->GetFormatID(), 0u);
    fs::remove_all(folder);
}

// The thumbnail of a develop result goes to the catalog fitted into its box, never enlarged: the
// small form as both thumbnails, the large one into a square.
TEST(KeptOriginals, DevelopResultThumbnailsFitTheirBox) {
    // Every path is asset 5 of a catalogued volume; the thumbnails written are kept by kind.
    struct ThumbnailCatalog : CNullCatalog {
        int32_t LoadAsset(const std::wstring&, uint32_t, uint32_t, CDBAssetRec& record) override {
            record.AssetID = 5;
            return kCatalogCreated;
        }
        int32_t SetThumbnailInfo(CDBThumbnailRec& record) override {
            sizes[record.ThumbDefnID] = {record.Width, record.Height};
            return kCatalogCreated;
        }
        std::map<int64_t, std::pair<int32_t, int32_t>> sizes;
    } catalog;
    struct CataloguedManager : CDataManager {
        using CDataManager::CDataManager;
        int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 9; }
    } manager(&catalog);
    const fs::path folder = g_codecs->dir / "develop-thumbnail";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path photo = folder / "p.jpg";
    WriteJpeg(photo);
    CDevelopedController controller(&manager);
    InitDIBManager();
    DevelopResult result;
    result.image = GetDIBManager()->CreateDIB(64, 48, 24);
    result.item = manager.GetDirEntry(win::Utf8ToWide(photo.string()));
    result.storeThumbnail = true;
    struct Case {
        bool large;
        int32_t width, height, size;
        std::pair<int32_t, int32_t> small, big;
    };
    for (const Case& c : {Case{false, 16, 16, 0, {16, 12}, {16, 12}}, Case{true, 0, 0, 32, {}, {32, 24}},
                          Case{false, 200, 100, 0, {64, 48}, {64, 48}}}) {
        catalog.sizes.clear();
        result.largeThumbnail = c.large;
        result.boxWidth = c.width;
        result.boxHeight = c.height;
        result.largeSize = c.size;
        ASSERT_TRUE(controller.StoreDevelopResult(result));
        EXPECT_EQ(catalog.sizes[1], c.small);
        EXPECT_EQ(catalog.sizes[2], c.big);
    }
    fs::remove_all(folder);
}

}  // namespace

TEST(MetadataWriteBack, OwnFieldsOfARawRuleFileGoToItsSidecar) {
    SchemeManager data;
    const fs::path raw = g_codecs->dir / "IMG_0001.CR2";
    { std::ofstream(raw) << "not a picture our plug-ins read"; }
    OwnWrite write(data.handler);
    write.Text(19, L"Harbour at dawn").Int(21, 4).Raw(26, 1);  // 26 is left out
    ASSERT_TRUE(write.Run(raw, true, false, true)) << write.error;
    EXPECT_EQ(write.error, kOwnFieldsWritten);
    const fs::path sidecar = g_codecs->dir / "IMG_0001.xmp";
    EXPECT_TRUE(fs::exists(sidecar));
    EXPECT_FALSE(fs::exists(g_codecs->dir / "IMG_0001.CR2.xmp"));
    EXPECT_EQ(ExiftoolRead(sidecar, "XMP-lumvue:Caption"), "Harbour at dawn");
    EXPECT_EQ(ExiftoolRead(sidecar, "XMP-lumvue:Rating"), "4");

    // Our scan reads it back through the item's sidecar under the same rule.
    CDataManager manager;
    manager.SetRawSidecarTest([](const std::wstring& path) { return path.ends_with(L".CR2"); });
    const DirEntryRefCountPtr item(
        new CDirEntry(win::Utf8ToWide(raw.string()), FindData{L"IMG_0001.CR2"}, &manager));
    Image image(win::Utf8ToWide(raw.string()).c_str());
    EXPECT_EQ(ImportOwnMetadata(&image, item, -1, data.handler, 1, 2, true, false), 1);
    EXPECT_EQ(ValueText(item, 19), L"Harbour at dawn");
    EXPECT_EQ(ValueText(item, 21), L"4");
    EXPECT_EQ(ValueText(item, 26), L"-");
    item->DetachFromDataManager();
    fs::remove(sidecar);
    fs::remove(raw);
}

TEST(MetadataWriteBack, OwnFieldsIntoAJpegKeepItsTime) {
    SchemeManager data;
    const fs::path photo = g_codecs->dir / "own.jpg";
    WriteJpeg(photo);
    struct timespec old[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, photo.c_str(), old, 0), 0);
    const std::string scan = ScanDataOf(photo);
    ASSERT_GT(scan.size(), 2u);
    OwnWrite write(data.handler);
    write.Text(19, L"Pier at noon").Int(21, 3);
    ASSERT_TRUE(write.Run(photo, false)) << write.error;
    EXPECT_EQ(ScanDataOf(photo), scan);  // the picture is not coded again
    struct stat st {};
    ASSERT_EQ(::stat(photo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1'600'000'000);
    EXPECT_FALSE(fs::exists(g_codecs->dir / "own.jpg.xmp"));
    EXPECT_EQ(ExiftoolRead(photo, "XMP-lumvue:Caption"), "Pier at noon");
    EXPECT_EQ(ExiftoolRead(photo, "XMP-lumvue:Rating"), "3");
    const DirEntryRefCountPtr item(new RecordingItem(photo));
    Image image(win::Utf8ToWide(photo.string()).c_str());
    EXPECT_EQ(ImportOwnMetadata(&image, item, -1, data.handler, 1, 2, true, false), 1);
    EXPECT_EQ(ValueText(item, 19), L"Pier at noon");
    EXPECT_EQ(ValueText(item, 21), L"3");
    // A second write keeps the fields it does not name.
    OwnWrite again(data.handler);
    again.Text(20, L"low tide");
    ASSERT_TRUE(again.Run(photo, false)) << again.error;
    Image reread(win::Utf8ToWide(photo.string()).c_str());
    EXPECT_EQ(ImportOwnMetadata(&reread, item, -1, data.handler, 1, 2, true, false), 1);
    EXPECT_EQ(ValueText(item, 19), L"Pier at noon");
    EXPECT_EQ(ValueText(item, 20), L"low tide");
    fs::remove(photo);
}

TEST(MetadataWriteBack, OwnFieldCodes) {
    SchemeManager data;
    const fs::path photo = g_codecs->dir / "codes.jpg";
    WriteJpeg(photo);
    const fs::path other = g_codecs->dir / "codes.bin";
    { std::ofstream(other) << "unknown"; }
    const fs::path lockedSidecar = g_codecs->dir / "codes.bin.xmp";
    const auto caption = [&] {
        OwnWrite write(data.handler);
        write.Text(19, L"x");
        return write;
    };
    {
        OwnWrite write = caption();
        EXPECT_FALSE(write.Run(photo, true, true));
        EXPECT_EQ(write.error, kOwnFieldsRefused);
        EXPECT_FALSE(write.Run(g_codecs->dir / "missing.qqq", true));
        EXPECT_EQ(write.error, kOwnFieldsNoFile);
        EXPECT_FALSE(write.Run(other, false));
        EXPECT_EQ(write.error, kOwnFieldsNoPlace);
    }
    {
        // The user's read-only marks hold even for a process that could write anyway.
        fs::permissions(photo, fs::perms::owner_read | fs::perms::group_read);
        OwnWrite write = caption();
        EXPECT_FALSE(write.Run(photo, false));
        EXPECT_EQ(write.error, kOwnFieldsFileReadOnly);
        fs::permissions(photo, fs::perms::owner_read | fs::perms::owner_write);
        { std::ofstream(lockedSidecar) << ""; }
        fs::permissions(lockedSidecar, fs::perms::owner_read);
        EXPECT_FALSE(write.Run(other, true));
        EXPECT_EQ(write.error, kOwnFieldsSidecarReadOnly);
        fs::permissions(lockedSidecar, fs::perms::owner_read | fs::perms::owner_write);
        fs::remove(lockedSidecar);
    }
    {
        // A yes/no value only for the records that take one; a field without a record.
        OwnWrite tagged(data.handler);
        tagged.Int(24, 1);
        EXPECT_TRUE(tagged.Run(other, true)) << tagged.error;
        EXPECT_EQ(ExiftoolRead(lockedSidecar, "XMP-lumvue:Tagged"), "True");
        OwnWrite unknown(data.handler);
        unknown.Text(19, L"y").Raw(30, 1);
        EXPECT_FALSE(unknown.Run(other, true));
        EXPECT_EQ(unknown.error, kOwnFieldsNotWritten);
        EXPECT_EQ(ExiftoolRead(lockedSidecar, "XMP-lumvue:Caption"), "");  // nothing written
    }
    fs::remove(lockedSidecar);
    fs::remove(other);
    fs::remove(photo);
}

TEST(MetadataWriteBack, DevelopSettingsOfARawFile) {
    SchemeManager data;
    // An extension no plug-in claims: our own writer decides where the fields go.
    const fs::path raw = g_codecs->dir / "IMG_0002.RW9";
    { std::ofstream(raw) << "raw bytes"; }
    const std::wstring path = win::Utf8ToWide(raw.string());
    const std::wstring settings = L"<dpp><int id=\"Exposure\">1</int></dpp>";

    // Without the sidecar rule the file cannot take them: the record stays exactly as it was.
    data.manager.SetEditableTest([](const std::wstring& p) { return !p.ends_with(L".RW9"); });  // no encoder
    CAsset asset(data.manager, path, nullptr);
    EXPECT_FALSE(asset.SetDevelopSettings(settings));
    std::wstring stored = L"x";
    EXPECT_TRUE(asset.GetDevelopSettings(stored, 3));
    EXPECT_EQ(stored, L"");
    bool developed = true;
    EXPECT_TRUE(asset.IsDeveloped(developed, 3));
    EXPECT_FALSE(developed);

    data.manager.SetRawSidecarTest([](const std::wstring& p) { return p.ends_with(L".RW9"); });
    EXPECT_TRUE(asset.SetDevelopSettings(settings));
    EXPECT_TRUE(asset.GetDevelopSettings(stored, 3));
    EXPECT_EQ(stored, settings);
    EXPECT_TRUE(asset.IsDeveloped(developed, 3));
    EXPECT_TRUE(developed);
    const fs::path sidecar = g_codecs->dir / "IMG_0002.xmp";
    EXPECT_NE(ExiftoolRead(sidecar, "XMP-lumvue:all").find("Exposure"), std::string::npos);
    EXPECT_FALSE(fs::exists(g_codecs->dir / "IMG_0002.RW9.xmp"));

    // A fresh asset scans them from the sidecar in modes 4 and 5.
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    CAsset fresh(data.manager, path, nullptr);
    EXPECT_TRUE(fresh.GetDevelopSettings(stored, 5));
    EXPECT_EQ(stored, settings);
    data.manager.SetImageTest({});

    // New settings no longer match the developed version: asked to, it goes.
    const fs::path developedFile = g_codecs->dir / "[Developed]" / "IMG_0002.RW9.jpg";
    fs::create_directories(developedFile.parent_path());
    { std::ofstream(developedFile) << "old"; }
    EXPECT_TRUE(asset.SetDevelopSettings(settings, nullptr, false));
    EXPECT_TRUE(fs::exists(developedFile));
    EXPECT_TRUE(asset.SetDevelopSettings(settings, nullptr, true));
    EXPECT_FALSE(fs::exists(developedFile));
    fs::remove_all(developedFile.parent_path());
    data.manager.SetRawSidecarTest({});
    data.manager.SetEditableTest({});
    fs::remove(sidecar);
    fs::remove(raw);
}

TEST(MetadataWriteBack, IptcFieldsAsExiftoolReadsThem) {
    ZoneScope zone("Europe/Berlin");
    SchemeManager data;
    const fs::path photo = g_codecs->dir / "iptc.jpg";
    WriteJpeg(photo);
    Exiftool("-IPTC:City=Bergen " + Quote(photo));  // an existing block keeps what is not written

    OwnWrite write(data.handler);
    write.Text(376, L"Fish market");
    MetadataValue keywords;
    MetadataValueArray items(2);
    items[0].Value = L"harbour", items[1].Value = L"boats";
    ASSERT_TRUE(keywords.SetList(data.handler->GetField(358), items));
    write.Add(358, keywords);
    // 2024-07-01 10:30 local: summer time, +0200, whatever the date today.
    SYSTEMTIME when{};
    when.wYear = 2024, when.wMonth = 7, when.wDay = 1, when.wHour = 10, when.wMinute = 30;
    FILETIME fileTime{};
    SystemTimeToFileTime(&when, &fileTime);
    const uint64_t ticks = FileTimeToU64(fileTime);
    MetadataValue created;
    ASSERT_TRUE(created.SetInt64(data.handler->GetField(359), uint32_t(ticks), uint32_t(ticks >> 32)));
    write.Add(359, created);
    ASSERT_TRUE(WriteIptcFields(win::Utf8ToWide(photo.string()), write.fields, write.values, *data.handler));

    EXPECT_EQ(ExiftoolRead(photo, "IPTC:Caption-Abstract"), "Fish market");
    EXPECT_EQ(ExiftoolRead(photo, "IPTC:Keywords"), "harbour, boats");
    EXPECT_EQ(ExiftoolRead(photo, "IPTC:City"), "Bergen");
    EXPECT_EQ(ExiftoolRead(photo, "IPTC:ReleaseDate"), "2024:07:01");
    EXPECT_EQ(ExiftoolRead(photo, "IPTC:ReleaseTime"), "10:30:00+02:00");
    EXPECT_EQ(Exiv2Read(photo, "Iptc.Application2.Caption"), "Fish market");
    EXPECT_EQ(Exiv2Read(photo, "Iptc.Application2.City"), "Bergen");

    // A field that does not convert: nothing is written.
    OwnWrite bad(data.handler);
    bad.Text(376, L"Changed").Raw(366, 7);
    EXPECT_FALSE(WriteIptcFields(win::Utf8ToWide(photo.string()), bad.fields, bad.values, *data.handler));
    EXPECT_EQ(ExiftoolRead(photo, "IPTC:Caption-Abstract"), "Fish market");
    fs::remove(photo);
}

TEST(MetadataWriteBack, ExifFieldsFromPlainValues) {
    SchemeManager data;
    const fs::path photo = g_codecs->dir / "exif.jpg";
    WriteJpeg(photo);
    Exiftool("-EXIF:ISO=200 -EXIF:Model=Camera " + Quote(photo));
    const auto fieldOf = ExifFieldOf;
    const int32_t description = fieldOf(270), artist = fieldOf(315), original = fieldOf(36867), iso = fieldOf(34855);
    ASSERT_TRUE(description > 0 && artist > 0 && original > 0 && iso > 0);

    OwnWrite write(data.handler);
    write.Text(description, L"Quay").Text(artist, L"Ann Example");
    SYSTEMTIME when{};
    when.wYear = 2023, when.wMonth = 3, when.wDay = 4, when.wHour = 5, when.wMinute = 6, when.wSecond = 7;
    FILETIME fileTime{};
    SystemTimeToFileTime(&when, &fileTime);
    const uint64_t ticks = FileTimeToU64(fileTime);
    MetadataValue date;
    ASSERT_TRUE(date.SetInt64(data.handler->GetField(original), uint32_t(ticks), uint32_t(ticks >> 32)));
    write.Add(original, date);
    write.Text(iso, L"100");
    ASSERT_TRUE(WriteExifFields(win::Utf8ToWide(photo.string()), write.fields, write.values, *data.handler));
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:ImageDescription"), "Quay");
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:Artist"), "Ann Example");
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:DateTimeOriginal"), "2023:03:04 05:06:07");
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:ISO"), "100");
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:Model"), "Camera");
    EXPECT_EQ(Exiv2Read(photo, "Exif.Image.Artist"), "Ann Example");
    EXPECT_EQ(Exiv2Read(photo, "Exif.Photo.DateTimeOriginal"), "2023:03:04 05:06:07");

    // Display text is no value: the write is refused rather than storing ISO 0.
    OwnWrite display(data.handler);
    display.Text(description, L"Changed").Text(iso, L"ISO 400");
    EXPECT_FALSE(WriteExifFields(win::Utf8ToWide(photo.string()), display.fields, display.values, *data.handler));
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:ISO"), "100");
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:ImageDescription"), "Quay");

    // Every field skipped (no such tag in the file, none the writer may add): false.
    OwnWrite skipped(data.handler);
    skipped.Add(fieldOf(33434), MetadataValue(data.handler->GetField(fieldOf(33434)), int32_t(1)));
    EXPECT_FALSE(WriteExifFields(win::Utf8ToWide(photo.string()), skipped.fields, skipped.values, *data.handler));
    // With the tag in the file a rational value is left as it is, yet the block is written again.
    Exiftool("-EXIF:ExposureTime=0.004 " + Quote(photo));
    EXPECT_TRUE(WriteExifFields(win::Utf8ToWide(photo.string()), skipped.fields, skipped.values, *data.handler));
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:ExposureTime"), "0.004");
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:Artist"), "Ann Example");
    fs::remove(photo);
}

// The EXIF date set through the asset in mode 0 goes into the file first: exiftool reads it there,
// the record and the item's scanned value hold it, and a fresh scan reads it back.
TEST(MetadataWriteBack, ExifDateOfAnAssetIntoItsFile) {
    const uint32_t jpeg = g_codecs->manager->GetFormatByPath(L"a.jpg");
    SchemeCatalog catalog;
    catalog.ListImageType(jpeg);
    CDataManager manager(&catalog);
    OpenWithExifFor(manager, jpeg);
    manager.SetImageTest([](const std::wstring& path) { return path.ends_with(L".jpg"); });

    const fs::path photo = g_codecs->dir / "exifdate.jpg";
    WriteJpeg(photo);
    Exiftool("-EXIF:Model=Camera " + Quote(photo));
    const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(photo.string()));
    ASSERT_FALSE(item.IsNull());
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    int64_t imageType = 0;
    ASSERT_TRUE(asset->GetImageType(imageType, 5));
    EXPECT_EQ(imageType, int64_t(jpeg));
    CDBTimestamp none;
    EXPECT_FALSE(asset->GetExifDate(none, 5));  // the file has no date yet

    SYSTEMTIME when{};
    when.wYear = 2019, when.wMonth = 11, when.wDay = 23, when.wHour = 17, when.wMinute = 45, when.wSecond = 12;
    FILETIME fileTime{};
    SystemTimeToFileTime(&when, &fileTime);
    ASSERT_TRUE(asset->SetExifDate(CDBTimestamp(fileTime), 0));
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:DateTimeOriginal"), "2019:11:23 17:45:12");
    EXPECT_EQ(Exiv2Read(photo, "Exif.Photo.DateTimeOriginal"), "2019:11:23 17:45:12");
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:Model"), "Camera");
    EXPECT_EQ(DateOf(item, 76), L"2019:11:23 17:45:12");
    CDBTimestamp stored;
    ASSERT_TRUE(asset->GetExifDate(stored, 3));
    EXPECT_EQ(FileTimeToU64(stored.GetFileTime()), FileTimeToU64(fileTime));

    // What exiftool writes, a scan of the file reads (modes 4 and 5 always scan).
    Exiftool("-EXIF:DateTimeOriginal='2020:02:29 06:07:08' " + Quote(photo));
    item->ForgetMetadataValues();
    ASSERT_TRUE(asset->GetExifDate(stored, 5));
    FILETIME read = stored.GetFileTime();
    SYSTEMTIME t{};
    ASSERT_TRUE(FileTimeToSystemTime(&read, &t));
    EXPECT_EQ(std::vector<int>({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond}),
              std::vector<int>({2020, 2, 29, 6, 7, 8}));
    item->DetachFromDataManager();
    SetDataManagerHooks(DataManagerHooks{});
    fs::remove(photo);
}

// A data manager whose catalog lists JPEG as an image type that takes EXIF.
struct JpegExifManager {
    JpegExifManager() {
        catalog.ListImageType(jpeg);
        OpenWithExifFor(manager, jpeg);
        manager.SetImageTest([](const std::wstring& path) { return path.ends_with(L".jpg"); });
    }
    ~JpegExifManager() { SetDataManagerHooks(DataManagerHooks{}); }
    const uint32_t jpeg = g_codecs->manager->GetFormatByPath(L"a.jpg");
    SchemeCatalog catalog;
    CDataManager manager{&catalog};
};

// The bytes of a copy of the file with every metadata block stripped by exiftool.
std::string StrippedBytes(const fs::path& file) {
    const fs::path copy = file.string() + ".stripped";
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    Exiftool("-all= " + Quote(copy));
    std::ifstream in(copy, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(copy);
    return bytes;
}

std::string BytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

FILETIME LocalTime(int year, int month, int day, int hour, int minute, int second, uint64_t fraction = 0) {
    SYSTEMTIME when{};
    when.wYear = WORD(year), when.wMonth = WORD(month), when.wDay = WORD(day);
    when.wHour = WORD(hour), when.wMinute = WORD(minute), when.wSecond = WORD(second);
    FILETIME fileTime{};
    SystemTimeToFileTime(&when, &fileTime);
    return U64ToFileTime(FileTimeToU64(fileTime) + fraction);
}

// The item's EXIF date/time original goes into its file as both exiftool and exiv2 read it: the
// sub-seconds take the time's fraction (whole seconds leave them), the modification time stays,
// nothing outside the metadata changes, and the item, its record and GetDateTimeOriginal answer it.
TEST(MetadataWriteBack, DateTimeOriginalOfAnItemIntoItsFile) {
    JpegExifManager data;
    CDataManager& manager = data.manager;
    const struct {
        const char* name;
        const char* tags;  // what exiftool writes first
        FILETIME time;
        const char* original, *subSeconds;
    } cases[] = {
        {"whole.jpg", "-DateTimeOriginal='2021:07:14 09:26:53' -SubSecTimeOriginal=12 -Model=Camera",
         LocalTime(2022, 1, 2, 3, 4, 5), "2022:01:02 03:04:05", "12"},
        {"fraction.jpg", "-DateTimeOriginal='2021:07:14 09:26:53' -SubSecTimeOriginal=120 -Model=Camera",
         LocalTime(2022, 1, 2, 3, 4, 5, 2500000), "2022:01:02 03:04:05", "250"},
        {"nodate.jpg", "-Model=Camera", LocalTime(1999, 12, 31, 23, 59, 59, 5000000), "1999:12:31 23:59:59", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path photo = g_codecs->dir / c.name;
        WriteJpeg(photo);
        Exiftool(std::string(c.tags) + " " + Quote(photo));
        const timespec old[2] = {{1000000000, 0}, {1200000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, photo.c_str(), old, 0), 0);
        const std::string before = StrippedBytes(photo);
        const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(photo.string()));
        ASSERT_FALSE(item.IsNull());

        ASSERT_TRUE(item->SetDateTimeOriginal(c.time, 0));
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:DateTimeOriginal"), c.original);
        EXPECT_EQ(Exiv2Read(photo, "Exif.Photo.DateTimeOriginal"), c.original);
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:SubSecTimeOriginal"), c.subSeconds);
        EXPECT_EQ(Exiv2Read(photo, "Exif.Photo.SubSecTimeOriginal"), c.subSeconds);
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:Model"), "Camera");
        struct stat st {};
        ASSERT_EQ(::stat(photo.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
        EXPECT_EQ(StrippedBytes(photo), before);

        FILETIME read{};
        ASSERT_TRUE(item->GetDateTimeOriginal(read, 0));
        EXPECT_EQ(FileTimeToU64(read), FileTimeToU64(c.time));
        CDBTimestamp stored;
        ASSERT_TRUE(item->GetAsset()->GetExifDate(stored, 3));
        EXPECT_EQ(FileTimeToU64(stored.GetFileTime()), FileTimeToU64(c.time));
        item->DetachFromDataManager();
        fs::remove(photo);
    }
}

// A write that fails leaves the file as it was, byte for byte, and the item without the new date:
// a file the unprivileged user may write in a folder that takes no new file (the replacement is
// made beside the file), and a time past the four digits of an EXIF year. The folder made
// writable, the same write goes through.
TEST(MetadataWriteBack, AFailedDateTimeOriginalWriteLeavesTheFile) {
    JpegExifManager data;
    CDataManager& manager = data.manager;
    char pattern[] = "/tmp/lumvue-date-original-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const fs::path photo = folder / "locked.jpg";
    WriteJpeg(photo);
    Exiftool("-DateTimeOriginal='2021:07:14 09:26:53' " + Quote(photo));
    ASSERT_EQ(::chmod(photo.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const std::string before = BytesOf(photo);
    const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(photo.string()));
    ASSERT_FALSE(item.IsNull());

    const int code = RunAsNobody([&] { return item->SetDateTimeOriginal(LocalTime(2022, 1, 2, 3, 4, 5), 0) ? 1 : 0; });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(BytesOf(photo), before);
    std::error_code error;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder, error), fs::directory_iterator()), 1);

    FILETIME tooLate{};
    tooLate.dwHighDateTime = 0x7FFFFFFF;
    EXPECT_FALSE(item->SetDateTimeOriginal(tooLate, 0));
    EXPECT_EQ(BytesOf(photo), before);
    FILETIME read{};
    ASSERT_TRUE(item->GetDateTimeOriginal(read, 0));
    EXPECT_EQ(FileTimeToU64(read), FileTimeToU64(LocalTime(2021, 7, 14, 9, 26, 53)));
    // The same write goes through once the folder takes new files: the folder was the cause.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(RunAsNobody([&] { return item->SetDateTimeOriginal(LocalTime(2022, 1, 2, 3, 4, 5), 0) ? 1 : 0; }), 1);
    EXPECT_EQ(ExiftoolRead(photo, "EXIF:DateTimeOriginal"), "2022:01:02 03:04:05");
    item->DetachFromDataManager();
    fs::remove_all(folder);
}

// An editable image keeps its develop settings and edit state in its kept original's sidecar,
// which exiftool reads as we wrote it.
TEST(MetadataWriteBack, EditStateLivesWithTheKeptOriginal) {
    SchemeManager data;
    const fs::path folder = g_codecs->dir / "edits";
    fs::create_directories(folder);
    const fs::path photo = folder / "p.jpg", original = folder / "[Originals]" / "p.jpg";
    const fs::path sidecar = folder / "[Originals]" / "p.jpg.xmp";
    WriteJpeg(photo);
    CAsset asset(data.manager, win::Utf8ToWide(photo.string()), nullptr);
    ASSERT_TRUE(asset.IsEditable());

    bool edited = true, developed = true;
    EXPECT_TRUE(asset.IsImageEdited(edited, 0));  // no original
    EXPECT_FALSE(edited);
    // Empty settings on an image whose original has no sidecar: nothing to delete, not developed.
    EXPECT_TRUE(asset.SetDevelopSettings(L""));
    EXPECT_TRUE(asset.IsDeveloped(developed, 3));
    EXPECT_FALSE(developed);

    // A kept original without a sidecar means an edited file; mode 1 never looks at it.
    fs::create_directories(original.parent_path());
    fs::copy_file(photo, original);
    EXPECT_TRUE(asset.IsImageEdited(edited, 1));
    EXPECT_FALSE(edited);
    EXPECT_TRUE(asset.IsImageEdited(edited, 0));
    EXPECT_TRUE(edited);

    // Settings go into the original's sidecar, and the state written there says "not edited".
    const std::wstring settings = L"<dpp><int id=\"Exposure\">1</int></dpp>";
    ASSERT_TRUE(asset.SetDevelopSettings(settings));
    EXPECT_NE(ExiftoolRead(sidecar, "XMP-lumvue:all").find("Exposure"), std::string::npos);
    EXPECT_EQ(ExiftoolRead(sidecar, "XMP-lumvue:Image_edited"), "False");
    EXPECT_FALSE(fs::exists(folder / "p.jpg.xmp"));
    std::wstring back;
    EXPECT_TRUE(asset.GetOriginalDevelopSettings(back));
    EXPECT_EQ(back, settings);
    EXPECT_TRUE(asset.IsDeveloped(developed, 5));
    EXPECT_TRUE(developed);
    EXPECT_TRUE(asset.IsImageEdited(edited, 5));
    EXPECT_FALSE(edited);

    ASSERT_TRUE(asset.SetImageEdited(true, 0));
    EXPECT_EQ(ExiftoolRead(sidecar, "XMP-lumvue:Image_edited"), "True");
    EXPECT_TRUE(asset.IsImageEdited(edited, 4));
    EXPECT_TRUE(edited);

    // Empty settings take the sidecar away; a sidecar that cannot go stops before any change.
    fs::permissions(sidecar.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(sidecar.parent_path().c_str(), W_OK) != 0) {  // root writes anyway
        EXPECT_FALSE(asset.SetDevelopSettings(L""));
        EXPECT_TRUE(asset.IsDeveloped(developed, 3));
        EXPECT_TRUE(developed);
    }
    fs::permissions(sidecar.parent_path(), fs::perms::owner_all);
    ASSERT_TRUE(asset.SetDevelopSettings(L""));
    EXPECT_FALSE(fs::exists(sidecar));
    EXPECT_TRUE(asset.IsDeveloped(developed, 3));
    EXPECT_FALSE(developed);
    EXPECT_FALSE(asset.GetOriginalDevelopSettings(back));
    EXPECT_EQ(back, L"");

    // A file under the RAW rule is never edited: its settings live with the file.
    data.manager.SetRawSidecarTest([](const std::wstring& p) { return p.ends_with(L".jpg"); });
    EXPECT_FALSE(asset.IsEditable());
    EXPECT_TRUE(asset.IsImageEdited(edited, 0));
    EXPECT_FALSE(edited);
    EXPECT_FALSE(asset.GetOriginalDevelopSettings(back));
    data.manager.SetRawSidecarTest({});
    fs::permissions(original, fs::perms::owner_all);
    fs::remove_all(folder);
}

// The fields that the write-back names, set on a file item and written through its asset
// into each format our plug-ins write: exiftool and exiv2 read what we wrote, and our scan reads
// it back. An own-field write keeps the file's time and, in a JPEG, its scan data.
TEST(MetadataWriteBack, FieldsIntoEachFormatAsExiftoolReadsThem) {
    ZoneScope zone("Europe/Berlin");
    SchemeManager data;
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    const int32_t description = ExifFieldOf(270), artist = ExifFieldOf(315), original = ExifFieldOf(36867),
                  iso = ExifFieldOf(34855);
    SYSTEMTIME when{};
    when.wYear = 2024, when.wMonth = 7, when.wDay = 1, when.wHour = 10, when.wMinute = 30;
    FILETIME fileTime{};
    SystemTimeToFileTime(&when, &fileTime);
    const uint64_t ticks = FileTimeToU64(fileTime);
    const auto list = [&](int32_t field, std::vector<std::wstring> texts) {
        MetadataValueArray items(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) items[i].Value = texts[i];
        MetadataValue value;
        EXPECT_TRUE(value.SetList(data.handler->GetField(field), items)) << field;
        return value;
    };
    const auto date = [&](int32_t field) {
        MetadataValue value;
        EXPECT_TRUE(value.SetInt64(data.handler->GetField(field), uint32_t(ticks), uint32_t(ticks >> 32)));
        return value;
    };

    // PNG and WebP hold no IPTC block (our plug-ins write none there).
    const struct {
        const char* extension;
        bool iptc;
    } formats[] = {{"jpg", true}, {"tif", true}, {"png", false}, {"webp", false}};
    // Categories are named by the catalog that holds them, and written as their XML tree.
    FakeCatalog categoryCatalog;
    CDataManager categoryManager(&categoryCatalog);
    const int64_t harbours = categoryCatalog.AddCategoryRecord(0, L"Harbours");
    MetadataValue categories;
    ASSERT_TRUE(categories.SetCategories(data.handler->GetField(23), {{harbours, 1}}, &categoryManager));
    for (const auto& [extension, holdsIptc] : formats) {
        SCOPED_TRACE(extension);
        const fs::path jpeg = g_codecs->dir / "formats-source.jpg";
        const fs::path photo = g_codecs->dir / (std::string("formats.") + extension);
        WriteJpeg(jpeg);
        if (photo != jpeg) {
            ASSERT_EQ(std::system(("convert " + Quote(jpeg) + " " + Quote(photo)).c_str()), 0);
        }
        Exiftool("-EXIF:ISO=200 " + Quote(photo));  // a number tag is set, never made
        const DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(photo.string()));
        ASSERT_FALSE(item.IsNull());
        std::shared_ptr<CAsset> asset = item->GetAsset();
        ASSERT_TRUE(asset);

        OwnWrite own(data.handler);
        own.Text(19, L"Harbour at dawn").Int(21, 4).Add(22, list(22, {L"boats", L"pier"})).Add(23, categories);
        OwnWrite iptc(data.handler);
        iptc.Text(376, L"Fish market").Add(358, list(358, {L"harbour", L"gulls"})).Text(366, L"Bergen");
        iptc.Add(359, date(359));
        OwnWrite exif(data.handler);
        exif.Text(description, L"Quay").Text(artist, L"Ann Example").Add(original, date(original)).Text(iso, L"100");
        std::vector<int32_t> fields;
        for (const OwnWrite* group : {&own, &iptc, &exif})
            for (size_t i = 0; i < group->fields.size(); ++i) {
                ASSERT_TRUE(item->SetMetadataValue(group->fields[i], group->values[i], 2, true));
                fields.push_back(group->fields[i]);
            }
        if (!holdsIptc) {
            // The IPTC group fails before the own fields are written; then the rest goes in.
            EXPECT_FALSE(asset->WriteMetadataToFile(fields));
            EXPECT_EQ(ExiftoolRead(photo, "XMP-lumvue:Caption"), "");
            std::erase_if(fields, [](int32_t field) { return field >= 352 && field <= 377; });
        }
        ASSERT_TRUE(asset->WriteMetadataToFile(fields));

        EXPECT_EQ(ExiftoolRead(photo, "XMP-lumvue:Caption"), "Harbour at dawn");
        EXPECT_EQ(ExiftoolRead(photo, "XMP-lumvue:Rating"), "4");
        EXPECT_EQ(ExiftoolRead(photo, "XMP-lumvue:Keywords"), "boats, pier");
        EXPECT_EQ(ExiftoolRead(photo, "XMP-lumvue:Categories"),
                  "<Categories><Category Assigned=\"1\">Harbours</Category></Categories>");
        if (holdsIptc) {
            EXPECT_EQ(ExiftoolRead(photo, "IPTC:Caption-Abstract"), "Fish market");
            EXPECT_EQ(ExiftoolRead(photo, "IPTC:Keywords"), "harbour, gulls");
            EXPECT_EQ(ExiftoolRead(photo, "IPTC:City"), "Bergen");
            EXPECT_EQ(ExiftoolRead(photo, "IPTC:ReleaseDate"), "2024:07:01");
            EXPECT_EQ(ExiftoolRead(photo, "IPTC:ReleaseTime"), "10:30:00+02:00");
            EXPECT_EQ(Exiv2Read(photo, "Iptc.Application2.City"), "Bergen");
            EXPECT_EQ(Exiv2Read(photo, "Iptc.Application2.Caption"), "Fish market");
        }
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:ImageDescription"), "Quay");
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:Artist"), "Ann Example");
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:DateTimeOriginal"), "2024:07:01 10:30:00");
        EXPECT_EQ(ExiftoolRead(photo, "EXIF:ISO"), "100");
        EXPECT_EQ(Exiv2Read(photo, "Exif.Image.Artist"), "Ann Example");
        EXPECT_EQ(Exiv2Read(photo, "Exif.Photo.DateTimeOriginal"), "2024:07:01 10:30:00");
        EXPECT_EQ(Exiv2Read(photo, "Xmp.lumvue.caption"), "Harbour at dawn");
        EXPECT_EQ(Exiv2Read(photo, "Xmp.lumvue.rating"), "4");

        // Our scan of the file gives the same values.
        item->ForgetMetadataValues();
        ASSERT_TRUE(asset->ScanMetadata(-1));
        EXPECT_EQ(ValueText(item, 19), L"Harbour at dawn");
        EXPECT_EQ(ValueText(item, 21), L"4");
        EXPECT_EQ(ValueText(item, 22), L"boats, pier");
        EXPECT_EQ(ValueText(item, description), L"Quay");
        EXPECT_EQ(ValueText(item, artist), L"Ann Example");
        EXPECT_EQ(ValueText(item, iso), L"100");
        EXPECT_EQ(DateOf(item, original), L"2024:07:01 10:30:00");
        if (holdsIptc) {
            EXPECT_EQ(ValueText(item, 366), L"Bergen");
            EXPECT_EQ(ValueText(item, 358), L"harbour, gulls");
            EXPECT_EQ(DateOf(item, 359), L"2024:07:01 10:30:00");
        }
        item->DetachFromDataManager();
        fs::remove(photo);
        fs::remove(jpeg);
    }
}

// Two threads change one asset: its develop settings (written into the sidecar of a RAW-rule
// file), its edit and develop state, and its companion answers.
TEST(MetadataWriteBack, TwoThreadsChangeOneAsset) {
    SchemeManager data;
    data.manager.SetRawSidecarTest([](const std::wstring& p) { return p.ends_with(L".RW9"); });
    const fs::path raw = g_codecs->dir / "IMG_0003.RW9", photo = g_codecs->dir / "threads.jpg";
    { std::ofstream(raw) << "raw bytes"; }
    WriteJpeg(photo);
    CAsset rawAsset(data.manager, win::Utf8ToWide(raw.string()), nullptr);
    CAsset photoAsset(data.manager, win::Utf8ToWide(photo.string()), nullptr);
    const auto work = [&](int n) {
        for (int i = 0; i < 20; ++i) {
            const std::wstring settings = L"<dpp><int id=\"Exposure\">" + std::to_wstring(n * 100 + i) + L"</int></dpp>";
            EXPECT_TRUE(rawAsset.SetDevelopSettings(settings));
            std::wstring read;
            rawAsset.GetDevelopSettings(read, 3);
            bool flag = false;
            rawAsset.IsDeveloped(flag, 0);
            rawAsset.XmpSidecarExists(true);
            EXPECT_TRUE(photoAsset.SetImageEdited(i % 2 == n, 0));
            photoAsset.IsImageEdited(flag, 0);
            photoAsset.HasSound(false, true);
        }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    std::wstring last;
    EXPECT_TRUE(rawAsset.GetDevelopSettings(last, 3));
    EXPECT_NE(ExiftoolRead(g_codecs->dir / "IMG_0003.xmp", "XMP-lumvue:all").find("Exposure"), std::string::npos);
    fs::remove(g_codecs->dir / "IMG_0003.xmp");
    fs::remove_all(g_codecs->dir / "[Originals]");
    fs::remove(raw);
    fs::remove(photo);
}

#ifdef LUMVUE_DOC_PLUGINS
// The media keys a decoder reports go into the media fields by the fields' kinds; a key outside the
// media table is passed over. A requested field the file lacks is cleared in request mode 0, not 1;
// the whole scan of the thumbnail step imports them after forgetting the old values.
TEST(MetadataImport, MediaKeysFillTheMediaFields) {
    // Tests of this suite elsewhere install the codec plug-ins alone; the scriptable decoder is ours.
    struct Decoders {
        Decoders() : saved(GetImagePlugInManager()) { SetImagePlugInManager(g_codecs->manager.get()); }
        ~Decoders() { SetImagePlugInManager(saved); }
        CPlugInManager* saved;
    } decoders;
    SchemeManager data;
    const fs::path clip = g_codecs->dir / "clip.fak";
    FakeScript script;
    script.kinds = 128;
    std::ofstream(clip, std::ios::binary).write(reinterpret_cast<const char*>(&script), sizeof script);
    Image image(win::Utf8ToWide(clip.string()).c_str());
    auto* raw = new RecordingItem(clip);
    const DirEntryRefCountPtr item(raw);
    EXPECT_TRUE(ImportMediaMetadata(&image, item, -1, data.handler, 1, 2));
    EXPECT_EQ(ValueText(item, 158), L"125");
    MetadataValue rate;
    MetadataRational r{};
    ASSERT_TRUE(item->GetMetadataValue(159, rate, 3, false));
    ASSERT_TRUE(rate.GetRational(&r));
    EXPECT_EQ(r.numerator, 30000);
    EXPECT_EQ(r.denominator, 1001);
    EXPECT_EQ(ValueText(item, 163), L"H.264");
    EXPECT_EQ(raw->stored.size(), 3u) << "the key outside the table stores nothing";

    struct Case {
        int32_t requestMode;
        bool cleared;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        auto* asked = new RecordingItem(clip);
        const DirEntryRefCountPtr held(asked);
        EXPECT_TRUE(ImportMediaMetadata(&image, held, 160, data.handler, c.requestMode, 2));
        EXPECT_EQ(asked->stored.contains(160), c.cleared) << "request mode " << c.requestMode;
        if (c.cleared) {
            EXPECT_TRUE(asked->stored.at(160)) << "stored empty";
        }
        EXPECT_FALSE(asked->stored.at(158)) << "a met field keeps its value";
    }

    const DirEntryRefCountPtr scanned(new RecordingItem(clip));
    MetadataValue stale;
    ASSERT_TRUE(stale.SetString(data.handler->GetField(163), L"stale codec"));
    scanned->SetMetadataValue(163, stale, 2, true);
    EXPECT_NE(ScanFileMetadata(&image, scanned, -1, data.handler, 5, 2, false), 0);
    EXPECT_EQ(ValueText(scanned, 163), L"H.264");
    EXPECT_EQ(ValueText(scanned, 158), L"125");

    // The thumbnail step takes a media file that a decoder opens for an image, media keys and all.
    data.manager.UsePlugInTests(g_codecs->manager.get());
    const DirEntryRefCountPtr stepped = data.manager.GetDirEntry(win::Utf8ToWide(clip.string()));
    ASSERT_TRUE(data.manager.IsImageFile(stepped->GetName()));
    CScanParam scan;
    scan.importExifMetadata = 1;
    CScanThreadParam param(scan, CBrowseScanTask::Create(&data.manager, nullptr, CBrowseScanTask::kReportNone, nullptr),
                           &data.manager);
    uint32_t flag = 0;
    EXPECT_TRUE(MakeThumbnail(param, stepped, {}, flag));
    EXPECT_EQ(ValueText(stepped, 163), L"H.264");
    EXPECT_EQ(ValueText(stepped, 158), L"125");
    fs::remove(clip);
}
#endif

#ifdef LUMVUE_DOC_PLUGINS
// A recording inside the picture is exported before any ".wav" beside it; a block whose recording
// length runs past its end is no recording. Removing it goes through the test encoder that writes
// the kind: the ".wav" stays, and the picture's info flags are read again into "ATTRS".
TEST(AssetCompanions, EmbeddedSoundExportedBeforeTheWav) {
    const fs::path folder = g_codecs->dir / "sound";
    fs::create_directories(folder);
    const auto picture = [&](const char* name, uint32_t length, uint32_t bytes) {
        FakeScript script;
        script.kinds = 32;
        script.audioLength = length, script.audioBytes = bytes;
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(&script), sizeof script);
        return win::Utf8ToWide((folder / name).string());
    };
    { std::ofstream(folder / "voice.wav") << "RIFF-wav"; }
    CDataManager manager;
    CAsset asset(manager, picture("voice.fak", 6, 6), nullptr);
    const fs::path target = folder / "out.wav";
    ASSERT_TRUE(asset.ExportSound(win::Utf8ToWide(target.string())));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(6, '\x5A'));
    int32_t flags = -1;
    EXPECT_FALSE(asset.GetInfoFlags(flags, 1));  // not known before
    EXPECT_TRUE(asset.DeleteSound());
    EXPECT_TRUE(fs::exists(folder / "voice.wav"));
    ASSERT_TRUE(asset.GetInfoFlags(flags, 1));
    EXPECT_EQ(uint32_t(flags), Image(asset.GetPath().c_str()).GetInfoFlags());
    // The recording is gone from the picture: the ".wav" is what is exported now.
    ASSERT_TRUE(asset.ExportSound(win::Utf8ToWide(target.string())));
    std::ifstream wav(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(wav), {}), "RIFF-wav");

    CAsset broken(manager, picture("broken.fak", 100, 6), nullptr);
    { std::ofstream(folder / "broken.wav") << "RIFF-wav"; }
    ASSERT_TRUE(broken.ExportSound(win::Utf8ToWide(target.string())));
    std::ifstream again(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "RIFF-wav");
    EXPECT_TRUE(broken.DeleteSound());
    EXPECT_FALSE(fs::exists(folder / "broken.wav"));
    fs::remove_all(folder);
}
#endif

// A small DNG (a TIFF that exiftool gives a DNG version) named like a Canon RAW file: under the RAW
// rule the asset writes its own fields into IMG_0001.xmp, which exiftool and our scan read, and
// never into IMG_0001.CR2.xmp.
TEST(MetadataWriteBack, DngNamedAsRawKeepsItsOwnFieldsInTheSidecar) {
    SchemeManager data;
    data.manager.SetImageTest([](const std::wstring&) { return true; });
    data.manager.SetRawSidecarTest([](const std::wstring& p) { return p.ends_with(L".CR2"); });
    const fs::path folder = g_codecs->dir / "dng";
    fs::create_directories(folder);
    const fs::path tiff = folder / "source.tif", raw = folder / "IMG_0001.CR2";
    ASSERT_EQ(std::system(("convert -size 16x12 gradient:red-blue " + Quote(tiff)).c_str()), 0);
    Exiftool("-IFD0:DNGVersion='1 4 0 0' -IFD0:UniqueCameraModel=Test " + Quote(tiff));
    fs::rename(tiff, raw);
    ASSERT_EQ(ExiftoolRead(raw, "File:FileType"), "DNG");
    const std::string before = [&] {
        std::ifstream in(raw, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();

    const DirEntryRefCountPtr item = data.manager.GetDirEntry(win::Utf8ToWide(raw.string()));
    ASSERT_FALSE(item.IsNull());
    std::shared_ptr<CAsset> asset = item->GetAsset();
    OwnWrite write(data.handler);
    write.Text(19, L"Ridge at dusk").Int(21, 5);
    for (size_t i = 0; i < write.fields.size(); ++i) item->SetMetadataValue(write.fields[i], write.values[i], 2, true);
    ASSERT_TRUE(asset->WriteMetadataToFile(write.fields));

    const fs::path sidecar = folder / "IMG_0001.xmp";
    EXPECT_EQ(ExiftoolRead(sidecar, "XMP-lumvue:Caption"), "Ridge at dusk");
    EXPECT_EQ(ExiftoolRead(sidecar, "XMP-lumvue:Rating"), "5");
    EXPECT_FALSE(fs::exists(folder / "IMG_0001.CR2.xmp"));
    std::ifstream after(raw, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);  // the RAW file is left alone

    item->ForgetMetadataValues();
    ASSERT_TRUE(asset->ScanMetadata(-1));
    EXPECT_EQ(ValueText(item, 19), L"Ridge at dusk");
    EXPECT_EQ(ValueText(item, 21), L"5");
    item->DetachFromDataManager();
    fs::remove_all(folder);
}

// Which metadata kinds a file carries, as the item answers it, against exiftool's view of the
// same files: JPEGs and PNGs with and without EXIF, IPTC and the plain comment.
TEST(MetadataExiftool, MetadataKindsAsExiftoolSeesThem) {
    const fs::path folder = g_codecs->dir / "kinds";
    fs::create_directories(folder);
    struct Row {
        const char* name;
        const char* tags;  // exiftool's arguments; empty: none
        bool exif, iptc, text;
    } rows[] = {
        {"plain.jpg", "", false, false, false},
        {"exif.jpg", "-EXIF:Make=Canon", true, false, false},
        {"iptc.jpg", "-IPTC:Keywords=sea", false, true, false},
        {"comment.jpg", "-File:Comment='low tide'", false, false, true},
        {"all.jpg", "-EXIF:Make=Canon -IPTC:Keywords=sea -File:Comment='low tide'", true, true, true},
        {"plain.png", "", false, false, false},
        {"comment.png", "-PNG:Comment='low tide'", false, false, true},
        {"exif.png", "-EXIF:Make=Canon", true, false, false},
    };
    const fs::path jpeg = folder / "source.jpg";
    WriteJpeg(jpeg);
    CDataManager manager;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path path = folder / row.name;
        if (path.extension() == ".png")
            ASSERT_EQ(std::system(("convert " + Quote(jpeg) + " +set date:create +set date:modify " + Quote(path)).c_str()), 0);
        else
            fs::copy_file(jpeg, path);
        if (*row.tags) Exiftool(std::string(row.tags) + " " + Quote(path));
        // The fixture is what the row says, as exiftool reads it.
        ASSERT_EQ(!ExiftoolRead(path, "EXIF:all").empty(), row.exif);
        ASSERT_EQ(!ExiftoolRead(path, "IPTC:all").empty(), row.iptc);
        ASSERT_EQ(!ExiftoolRead(path, "Comment").empty(), row.text);

        const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(path.string()));
        ASSERT_TRUE(item);
        bool exif = true, iptc = true, text = true;
        // Mode 3 reads nothing: nothing is known yet.
        EXPECT_FALSE(item->HasExif(exif, 3));
        EXPECT_FALSE(exif);
        ASSERT_TRUE(item->HasExif(exif, 0));
        ASSERT_TRUE(item->HasIptc(iptc, 0));
        ASSERT_TRUE(item->HasTextMetadata(text, 0));
        EXPECT_EQ(exif, row.exif);
        EXPECT_EQ(iptc, row.iptc);
        EXPECT_EQ(text, row.text);
        // Once read, mode 3 answers from what was kept.
        ASSERT_TRUE(item->HasIptc(iptc, 3));
        EXPECT_EQ(iptc, row.iptc);
    }

    // The answer is kept until the file's metadata is read afresh.
    const fs::path later = folder / "plain.jpg";
    Exiftool("-IPTC:Keywords=later " + Quote(later));
    const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(later.string()));
    bool iptc = true;
    ASSERT_TRUE(item->HasIptc(iptc, 0));
    EXPECT_FALSE(iptc);
    ASSERT_TRUE(item->GetAsset());
    item->GetAsset()->ForgetScannedMetadata();
    ASSERT_TRUE(item->HasIptc(iptc, 0));
    EXPECT_TRUE(iptc);

    // A file no decoder takes, and a folder: nothing could be read, and nothing is present.
    { std::ofstream(folder / "text.jpg") << "no picture"; }
    for (const fs::path& path : {folder / "text.jpg", folder}) {
        const DirEntryRefCountPtr other = manager.GetDirEntry(win::Utf8ToWide(path.string()));
        ASSERT_TRUE(other) << path;
        bool exif = true, text = true;
        EXPECT_FALSE(other->HasExif(exif, 0)) << path;
        EXPECT_FALSE(exif);
        EXPECT_FALSE(other->HasTextMetadata(text, 0)) << path;
        EXPECT_FALSE(text);
    }
    fs::remove_all(folder);
}

// The scan puts what it reads of a file's EXIF block and IPTC record into the item's catalog
// record too, since a later start lists and searches the catalogued file without reading it
// again: each field as exiftool reads it (numbers as stored, lists as their items), the maker
// note's fields and the IPTC creation date as well, and nothing for a field the file lacks.
TEST(MetadataExiftool, TheScansExifAndIptcValuesReachTheCatalogRecord) {
    ZoneScope utc("UTC");
    ResourceModule module;
    module.SetString(35405, L"Image type");
    SetDefaultResourceModule(&module);
    {
        const uint32_t jpeg = g_codecs->manager->GetFormatByPath(L"a.jpg");
        SchemeCatalog catalog;
        catalog.ListImageType(jpeg);
        for (const int32_t field : {70, 81, 83}) catalog.kinds[field] = MetadataField::kRational;
        catalog.kinds[73] = MetadataField::kInteger;
        catalog.kinds[197] = MetadataField::kText;
        catalog.kinds[376] = MetadataField::kText;
        CDataManager manager(&catalog);
        OpenWithExifFor(manager, jpeg, true);
        manager.SetImageTest([](const std::wstring& path) { return path.ends_with(L".jpg"); });
        CMetadataHandler* handler = manager.GetMetadataHandler();

        const fs::path exposed = g_codecs->dir / "record-exposed.jpg", canon = g_codecs->dir / "record-canon.jpg";
        WriteJpeg(exposed);
        Exiftool("-ExposureTime=1/250 -FNumber=5.6 -ISO=400 -ExposureCompensation=-0.7 -Model='Nikon D70' "
                 "-DateTimeOriginal='2021:07:14 09:26:53' -IPTC:Keywords=Beach -IPTC:Keywords=Harbour "
                 "'-IPTC:By-line=Ann Example' -IPTC:DateCreated=2021:07:15 -IPTC:TimeCreated=08:00:00+00:00 "
                 "'-IPTC:Caption-Abstract=Quay at dawn' " +
                 Quote(exposed));
        WriteJpeg(canon, CanonExif("IMG:EOS TEST JPEG"));
        // The record's value of a field as a number, or its text; "-" when it holds none.
        const auto recorded = [&](const std::shared_ptr<CAsset>& asset, int32_t field) -> std::string {
            MetadataValue value;
            if (!asset->GetMetadataValue(field, value, 3) || !value.HasValue()) return "-";
            double number = 0;
            MetadataRational rational;
            int32_t integer = 0;
            std::wstring text;
            if (value.GetRational(&rational) && rational.denominator != 0)
                number = double(rational.numerator) / double(rational.denominator);
            else if (value.GetInt(&integer))
                number = integer;
            else if (value.GetText(text))
                return win::WideToUtf8(text);
            char shown[32];
            std::snprintf(shown, sizeof shown, "%g", number);
            return shown;
        };
        struct Row {
            const fs::path* file;
            int32_t field;
            const char* tag;  // exiftool's name, or null: the file has no such tag
        };
        const Row rows[] = {{&exposed, 69, "ExposureTime"},        {&exposed, 70, "FNumber"},
                            {&exposed, 73, "ISO"},                 {&exposed, 83, "ExposureCompensation"},
                            {&exposed, 55, "Model"},               {&exposed, 81, nullptr},
                            {&exposed, 358, "IPTC:Keywords"},      {&exposed, 364, "IPTC:By-line"},
                            {&exposed, 376, "IPTC:Caption-Abstract"},
                            {&canon, 54, "Make"},                  {&canon, 197, "Canon:CanonImageType"},
                            {&canon, 358, nullptr},                {&canon, 376, nullptr}};
        for (const fs::path* file : {&exposed, &canon}) {
            const DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(file->string()));
            ASSERT_FALSE(item.IsNull());
            const std::shared_ptr<CAsset> asset = item->GetAsset();
            int64_t imageType = 0;
            ASSERT_TRUE(asset->GetImageType(imageType, 5));
            Image image(win::Utf8ToWide(file->string()).c_str());
            ASSERT_NE(ScanFileMetadata(&image, item, -1, handler, 5, 2, false), 0);
            for (const Row& row : rows) {
                if (row.file != file) continue;
                std::string expected = row.tag ? ExiftoolRead(*file, row.tag) : "-";
                char* end = nullptr;
                const double number = std::strtod(expected.c_str(), &end);
                if (!expected.empty() && *end == 0) {
                    char shown[32];
                    std::snprintf(shown, sizeof shown, "%g", number);
                    expected = shown;
                }
                EXPECT_EQ(recorded(asset, row.field), expected) << file->filename() << " field " << row.field;
            }
            CDBTimestamp taken;
            EXPECT_EQ(asset->GetExifDate(taken, 3) && taken.GetFileTime().dwHighDateTime != 0, file == &exposed);
            MetadataValue created;
            uint64_t ticks = 0;
            const bool dated = asset->GetMetadataValue(361, created, 3) && created.GetInt64(&ticks);
            EXPECT_EQ(dated, file == &exposed) << file->filename();
            if (dated) {
                SYSTEMTIME t{};
                const FILETIME ft = U64ToFileTime(ticks);
                FileTimeToSystemTime(&ft, &t);
                EXPECT_EQ(std::tuple(t.wYear, t.wMonth, t.wDay, t.wHour), std::tuple(2021, 7, 15, 8))
                    << ExiftoolRead(exposed, "IPTC:DateCreated") << " " << ExiftoolRead(exposed, "IPTC:TimeCreated");
            }
            item->DetachFromDataManager();
        }
        SetDataManagerHooks(DataManagerHooks{});
        fs::remove(exposed);
        fs::remove(canon);
    }
    SetDefaultResourceModule(nullptr);
}

}  // namespace
}  // namespace MetadataExiftoolTest_cpp
