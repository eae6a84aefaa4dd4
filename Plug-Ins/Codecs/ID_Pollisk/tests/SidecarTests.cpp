// XMP of RAW files in the sidecar beside them, and EXIF from what LibRaw read, against exiftool.
#include <exempi/xmp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DngWriter.h"
#include "Metadata/ExifBlock.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/RawChains.h"
#include "RawTestSupport.h"

namespace SidecarTests_cpp {
namespace {
namespace {

const char* kPacket = R"(<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/"
    xmlns:dc="http://purl.org/dc/elements/1.1/" xmp:Rating="4">
   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Harbour at dawn</rdf:li></rdf:Alt></dc:title>
   <dc:subject><rdf:Bag><rdf:li>boats</rdf:li><rdf:li>fog</rdf:li></rdf:Bag></dc:subject>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>)";

struct List {
    CMetadataList* list = new CMetadataList;
    ~List() { list->Release(); }
    void Xmp(const char* text) {
        auto* item = new CStringMetadataItem(md::kXmp, text);
        list->AddItem(item);
        item->Release();
    }
};

// The metadata list the plug-in gives for the file, read as the host does.
CMetadataList* ReadList(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const std::wstring wide = std::filesystem::path(path).wstring();
    IDP_SourceDescriptorW source{0, wide.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    RawPlugIn& p = RawPlugIn::Get();
    if (p.IDP_OpenImageW(&source, &h)) return nullptr;
    auto* list = new CMetadataList;
    EXPECT_EQ(p.IDP_GetMetadataList(h, 0, 0, nullptr, list), PI_OK);
    p.IDP_CloseImage(h);
    return list;
}

// A property of a packet through exempi; empty when missing.
std::string Property(const std::string& packet, const char* ns, const char* name) {
    xmp_init();
    XmpPtr xmp = xmp_new(packet.data(), packet.size());
    if (!xmp) return "<unparsed>";
    XmpStringPtr value = xmp_string_new();
    std::string out;
    if (xmp_get_property(xmp, ns, name, value, nullptr)) out = xmp_string_cstr(value);
    xmp_string_free(value);
    xmp_free(xmp);
    return out;
}

std::string XmpOf(const CMetadataList* list) {
    uint32_t n = 0;
    const uint8_t* bytes = FindAuxiliaryBlob(list, &n);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), n))
                 : std::string();
}

std::string ExifText(const CMetadataList* list, uint16_t tag) {
    const ExifRawEntry* e = md::FindExifEntry(FindExifMetadata(list), tag);
    return e && e->type == md::kAscii ? std::string(reinterpret_cast<const char*>(md::ExifValueBytes(*e))) : "";
}

size_t FilesIn(const TempDir& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++n;
    return n;
}

TEST(Sidecar, WrittenAndReadBackItemForItem) {
    TempDir dir;
    const std::string raw = dir / "IMG_0001.dng";
    ASSERT_TRUE(WriteBayerDng(raw));
    const std::vector<uint8_t> rawBytes = ReadBytes(raw);
    RawPlugIn& p = RawPlugIn::Get();
    const std::wstring wide = std::filesystem::path(raw).wstring();

    // Before: EXIF only.
    CMetadataList* before = ReadList(raw);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetCount(), 1);
    EXPECT_EQ(ExifText(before, 271), "Lumvue");
    EXPECT_EQ(ExifText(before, 272), "Test Bayer");
    EXPECT_EQ(ExifText(before, 315), "Ann Example");
    EXPECT_EQ(ExifText(before, 36867), "2024:05:06 07:08:09");  // the camera's local time, unchanged
    EXPECT_EQ(md::FindExifEntry(FindExifMetadata(before), 274), nullptr);  // pixels come out upright
    before->Release();

    List list;
    list.Xmp(kPacket);
    ASSERT_EQ(p.IEP_SetMetadataListW(wide.c_str(), 0, list.list, nullptr), PI_OK);
    EXPECT_TRUE(std::filesystem::exists(dir / "IMG_0001.xmp"));
    EXPECT_EQ(FilesIn(dir), 2u);  // no temporary file left behind
    EXPECT_EQ(ReadBytes(raw), rawBytes);  // the RAW file is never touched

    CMetadataList* after = ReadList(raw);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetCount(), 2);
    EXPECT_EQ(ExifText(after, 271), "Lumvue");
    const std::string xmp = XmpOf(after);
    EXPECT_EQ(Property(xmp, "http://ns.adobe.com/xap/1.0/", "Rating"), "4");
    EXPECT_EQ(Property(xmp, "http://purl.org/dc/elements/1.1/", "title[1]"), "Harbour at dawn");
    EXPECT_EQ(Property(xmp, "http://purl.org/dc/elements/1.1/", "subject[2]"), "fog");
    after->Release();

    // Image information lists both kinds.
    const Decoded d = DecodeFile(raw);
    EXPECT_EQ(d.decode, PI_OK);
}

TEST(Sidecar, OwnFieldsMergeIntoTheSidecarThere) {
    TempDir dir;
    const std::string raw = dir / "IMG_0002.dng";
    ASSERT_TRUE(WriteBayerDng(raw));
    const std::wstring wide = std::filesystem::path(raw).wstring();
    RawPlugIn& p = RawPlugIn::Get();
    List first;
    first.Xmp(kPacket);
    ASSERT_EQ(p.IEP_SetMetadataListW(wide.c_str(), 0, first.list, nullptr), PI_OK);

    // A list with only the own fields: merged into the sidecar, its other properties kept.
    List own;
    const char* rating[] = {"5"};
    auto* item = new CVykMetadataItem(md::NewIptcRecord(5, rating, 1));
    own.list->AddItem(item);
    item->Release();
    ASSERT_EQ(p.IEP_SetMetadataListW(wide.c_str(), 0, own.list, nullptr), PI_OK);
    EXPECT_FALSE(std::filesystem::exists(dir / "IMG_0002.dng.xmp"));
    CMetadataList* after = ReadList(raw);
    ASSERT_NE(after, nullptr);
    const std::string xmp = XmpOf(after);
    EXPECT_EQ(Property(xmp, "http://purl.org/dc/elements/1.1/", "title[1]"), "Harbour at dawn");
    const IptcRawRecord* back = FindVykMetadata(after);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(md::FindIptcRecord(back, 5), nullptr);
    EXPECT_STREQ(md::IptcText(*md::FindIptcRecord(back, 5), 0), "5");
    after->Release();

    // A sidecar that cannot be read is never replaced by the own fields alone.
    WriteBytes(dir / "IMG_0002.xmp", {'n', 'o', 't', ' ', 'x', 'm', 'l'});
    EXPECT_NE(p.IEP_SetMetadataListW(wide.c_str(), 0, own.list, nullptr), PI_OK);
    EXPECT_EQ(ReadBytes(dir / "IMG_0002.xmp"), (std::vector<uint8_t>{'n', 'o', 't', ' ', 'x', 'm', 'l'}));
}

TEST(Sidecar, FailuresLeaveTheOldOne) {
    TempDir dir;
    const std::string raw = dir / "shot.cr2";
    ASSERT_TRUE(WriteBayerDng(raw));
    RawPlugIn& p = RawPlugIn::Get();
    const std::wstring wide = std::filesystem::path(raw).wstring();
    List good;
    good.Xmp(kPacket);
    ASSERT_EQ(p.IEP_SetMetadataListW(wide.c_str(), 0, good.list, nullptr), PI_OK);
    const std::vector<uint8_t> sidecar = ReadBytes(dir / "shot.xmp");

    List broken;
    broken.Xmp("<x:xmpmeta><rdf:RDF");
    EXPECT_EQ(p.IEP_SetMetadataListW(wide.c_str(), 0, broken.list, nullptr), PI_E_CORRUPT);
    List none;  // a list without XMP leaves the sidecar as it is
    EXPECT_EQ(p.IEP_SetMetadataListW(wide.c_str(), 0, none.list, nullptr), PI_OK);
    EXPECT_EQ(ReadBytes(dir / "shot.xmp"), sidecar);
    EXPECT_EQ(FilesIn(dir), 2u);

    const std::wstring missing = std::filesystem::path(dir / "gone.cr2").wstring();
    EXPECT_EQ(p.IEP_SetMetadataListW(missing.c_str(), 0, good.list, nullptr), PI_E_MISSING_FILE);
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.xmp"));
    EXPECT_EQ(p.IEP_SetMetadataListW(nullptr, 0, good.list, nullptr), PI_E_BAD_ARGUMENT);
}

TEST(Sidecar, UnreadableSidecarIsIgnored) {
    TempDir dir;
    const std::string raw = dir / "shot.dng";
    ASSERT_TRUE(WriteBayerDng(raw));
    WriteBytes(dir / "shot.xmp", {'n', 'o', 't', ' ', 'x', 'm', 'l'});
    CMetadataList* list = ReadList(raw);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(XmpOf(list), "");
    EXPECT_EQ(ExifText(list, 271), "Lumvue");
    list->Release();
}

// Runs exiftool over an argument file (one argument a line); its output, or "<failed>".
std::string ExifTool(const TempDir& dir, const std::string& arguments) {
    std::ofstream(dir / "exiftool.args") << arguments;
    const std::string command = "exiftool -@ '" + (dir / "exiftool.args") + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "<failed>";
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return pclose(pipe) == 0 ? out : "<failed> " + out;
}

// The values of a rational EXIF entry as doubles; empty when the tag is missing.
std::vector<double> Rationals(const CMetadataList* list, uint16_t tag, std::vector<uint32_t>* words = nullptr) {
    const ExifRawEntry* e = md::FindExifEntry(FindExifMetadata(list), tag);
    std::vector<double> out;
    if (!e || e->type != md::kRational) return out;
    for (uint32_t i = 0; i < e->count; ++i) {
        uint32_t w[2];
        std::memcpy(w, md::ExifValueBytes(*e) + 8 * i, 8);
        out.push_back(w[1] ? double(w[0]) / w[1] : -1);
        if (words) words->insert(words->end(), {w[0], w[1]});
    }
    return out;
}

// The files written by exiftool with `settings` (one list of arguments a file), then read back by
// exiftool: one tab-separated line of `tags` a file, "-" for a missing tag.
std::vector<std::vector<std::string>> WriteAndReadWithExifTool(const TempDir& dir,
                                                               const std::vector<std::string>& settings,
                                                               const std::string& tags) {
    std::string write, read = "-T\n-n\n" + tags + "\n";
    for (size_t i = 0; i < settings.size(); ++i) {
        const std::string path = dir / ("shot" + std::to_string(i) + ".dng");
        EXPECT_TRUE(WriteBayerDng(path));
        write += settings[i] + "\n-overwrite_original\n" + path + "\n-execute\n";
        read += path + "\n";
    }
    EXPECT_EQ(ExifTool(dir, write).find("<failed>"), std::string::npos);
    std::istringstream lines(ExifTool(dir, read));
    std::vector<std::vector<std::string>> values;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        values.push_back(fields);
    }
    EXPECT_EQ(values.size(), settings.size());
    values.resize(settings.size());
    return values;
}

// Exposure times as cameras write them: the rational we give has exiftool's value, and a
// reciprocal of a whole number stays 1/n.
TEST(RawExif, ExposureTimeIsTheFilesValue) {
    const struct {
        const char* written;
        bool reciprocal;
    } cases[] = {{"1/8000", true}, {"1/4000", true}, {"1/1302", true}, {"0.000768", false}, {"0.000244", false},
                 {"1/60", true},   {"0.0167", false}, {"1/3", true},   {"0.3", false},     {"1.3", false},
                 {"2.5", false},   {"30", false}};
    TempDir dir;
    std::vector<std::string> settings;
    for (const auto& c : cases) settings.push_back(std::string("-ExposureTime=") + c.written);
    const auto read = WriteAndReadWithExifTool(dir, settings, "-ExposureTime");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        ASSERT_EQ(read[i].size(), 1u) << c.written;
        const double expected = std::stod(read[i][0]);
        CMetadataList* list = ReadList(dir / ("shot" + std::to_string(i) + ".dng"));
        ASSERT_NE(list, nullptr) << c.written;
        std::vector<uint32_t> words;
        const std::vector<double> value = Rationals(list, 33434, &words);
        list->Release();
        ASSERT_EQ(value.size(), 1u) << c.written;
        EXPECT_NEAR(value[0], expected, 1e-6 * expected) << c.written << " stored as " << words[0] << "/" << words[1];
        if (c.reciprocal) {
            EXPECT_EQ(words[0], 1u) << c.written;
            EXPECT_EQ(words[1], uint32_t(std::lround(1 / expected))) << c.written;
        }
    }
}

// The camera's white-balance setting and light source, which LibRaw reads past: the values
// exiftool wrote, and nothing for a file without them.
TEST(RawExif, WhiteBalanceAndLightSourceAreTheFiles) {
    TempDir dir;
    const auto read = WriteAndReadWithExifTool(
        dir, {"-WhiteBalance#=1\n-LightSource#=10", "-WhiteBalance#=0", "-LightSource#=255", "-Artist=Ann"},
        "-EXIF:WhiteBalance\n-EXIF:LightSource");
    auto value = [](const CMetadataList* list, uint16_t tag) -> std::string {
        const ExifRawEntry* e = md::FindExifEntry(FindExifMetadata(list), tag);
        if (!e || e->type != md::kShort || e->count != 1) return e ? "<not one short>" : "-";
        uint16_t v;
        std::memcpy(&v, md::ExifValueBytes(*e), 2);
        return std::to_string(v);
    };
    for (size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].size(), 2u) << i;
        CMetadataList* list = ReadList(dir / ("shot" + std::to_string(i) + ".dng"));
        ASSERT_NE(list, nullptr) << i;
        EXPECT_EQ(value(list, 41987), read[i][0]) << i;
        EXPECT_EQ(value(list, 37384), read[i][1]) << i;
        list->Release();
    }
    EXPECT_EQ(read[0], (std::vector<std::string>{"1", "10"}));
    EXPECT_EQ(read[3], (std::vector<std::string>{"-", "-"}));
}

// GPS tags only for a file with a position; a block with no more than its version gives none.
TEST(RawExif, GpsOnlyWithAPosition) {
    TempDir dir;
    const auto read = WriteAndReadWithExifTool(
        dir,
        {"-GPSVersionID=2.3.0.0",
         "-GPSLatitude=48.8584\n-GPSLatitudeRef=N\n-GPSLongitude=2.2945\n-GPSLongitudeRef=W\n-GPSAltitude=35.5\n"
         "-GPSAltitudeRef=0"},
        "-GPS:GPSVersionID\n-GPS:GPSLatitude\n-GPS:GPSLatitudeRef\n-GPS:GPSLongitude\n-GPS:GPSLongitudeRef\n"
        "-GPS:GPSAltitude");
    ASSERT_EQ(read[0].size(), 6u);
    EXPECT_EQ(read[0][0], "2 3 0 0");
    EXPECT_EQ(read[0][1], "-");  // exiftool finds no position either
    CMetadataList* versionOnly = ReadList(dir / "shot0.dng");
    ASSERT_NE(versionOnly, nullptr);
    for (uint16_t tag = 0; tag <= 6; ++tag)
        EXPECT_EQ(md::FindExifEntry(FindExifMetadata(versionOnly), uint16_t(md::kGpsTagBase + tag)), nullptr) << tag;
    versionOnly->Release();

    ASSERT_EQ(read[1].size(), 6u);
    CMetadataList* placed = ReadList(dir / "shot1.dng");
    ASSERT_NE(placed, nullptr);
    auto degrees = [&](uint16_t tag) {
        const std::vector<double> dms = Rationals(placed, uint16_t(md::kGpsTagBase + tag));
        return dms.size() == 3 ? dms[0] + dms[1] / 60 + dms[2] / 3600 : -1;
    };
    EXPECT_NEAR(degrees(2), std::stod(read[1][1]), 1e-6);
    EXPECT_EQ(ExifText(placed, uint16_t(md::kGpsTagBase + 1)), read[1][2]);
    EXPECT_NEAR(degrees(4), std::stod(read[1][3]), 1e-6);
    EXPECT_EQ(ExifText(placed, uint16_t(md::kGpsTagBase + 3)), read[1][4]);
    const std::vector<double> altitude = Rationals(placed, uint16_t(md::kGpsTagBase + 6));
    ASSERT_EQ(altitude.size(), 1u);
    EXPECT_NEAR(altitude[0], std::stod(read[1][5]), 1e-6);
    placed->Release();
}

}  // namespace
}  // namespace
}  // namespace SidecarTests_cpp
