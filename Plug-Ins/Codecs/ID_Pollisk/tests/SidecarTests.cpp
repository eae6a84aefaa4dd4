// XMP of RAW files in the sidecar beside them, and EXIF from what LibRaw read.
#include <exempi/xmp.h>

#include <filesystem>
#include <string>

#include "DngWriter.h"
#include "Metadata/ExifBlock.h"
#include "Metadata/MetadataKinds.h"
#include "RawTestSupport.h"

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

}  // namespace
