// Look-ups over tables of plug-in records held in memory.
#include <cstring>
#include <fstream>

#include "Foundation/ResourceModule.h"
#include "PlugInFixture.h"

namespace LookupTests_cpp {
namespace {
namespace {

constexpr uint32_t kJPG = PI_FORMAT_ID('J', 'P', 'G', 0);
constexpr uint32_t kTIFF = PI_FORMAT_ID('T', 'I', 'F', 'F');
constexpr uint32_t kCR2 = PI_FORMAT_ID('C', 'R', '2', 0);
constexpr uint32_t kPNG = PI_FORMAT_ID('P', 'N', 'G', 0);
constexpr uint32_t kDNG = PI_FORMAT_ID('D', 'N', 'G', 0);
constexpr uint32_t kRAW = PI_FORMAT_ID('R', 'A', 'W', 0);
constexpr uint32_t kBMP = PI_FORMAT_ID('B', 'M', 'P', 0);

IDP_FormatInfo DecFormat(uint32_t id, const char* shortName, const char* desc, const char* exts, size_t extLen,
                         int32_t colour = -1) {
    IDP_FormatInfo f{};
    f.formatId = id;
    std::strncpy(f.shortName, shortName, sizeof f.shortName - 1);
    std::strncpy(f.description, desc, sizeof f.description - 1);
    std::memcpy(f.extensions, exts, extLen);
    f.colour = colour;
    return f;
}

IEP_FormatInfo EncFormat(uint32_t flags, uint32_t id, const char* shortName, const char* desc, const char* ext) {
    IEP_FormatInfo f{};
    f.flags = flags;
    f.formatId = id;
    std::strncpy(f.shortName, shortName, sizeof f.shortName - 1);
    std::strncpy(f.description, desc, sizeof f.description - 1);
    std::strncpy(f.extension, ext, sizeof f.extension - 1);
    return f;
}

#define EXTS(s) s, sizeof(s)

class LookupTest : public PlugInTest {
protected:
    ID_PlugIn* AddDecoder(const wchar_t* file, std::vector<IDP_FormatInfo> formats, bool enabled = true) {
        IDP_PlugInInfo info{0, PI_INFO_VERSION, "dec", IDP_CAP_FORMATS, uint32_t(formats.size()), formats.data()};
        auto* p = static_cast<ID_PlugIn*>(
            Manager().AddPlugIn(std::make_unique<ID_PlugIn>(&Manager(), std::wstring(L"/p/") + file, info)));
        p->SetEnabled(enabled);
        return p;
    }
    IE_PlugIn* AddEncoder(const wchar_t* file, std::vector<IEP_FormatInfo> formats, bool enabled = true) {
        IEP_PlugInInfo info{0, PI_INFO_VERSION, "enc", 0, uint32_t(formats.size()), formats.data()};
        auto* p = static_cast<IE_PlugIn*>(
            Manager().AddPlugIn(std::make_unique<IE_PlugIn>(&Manager(), std::wstring(L"/p/") + file, info)));
        p->SetEnabled(enabled);
        return p;
    }
    void AddStandardDecoders() {
        pollisk_ = AddDecoder(L"ID_Pollisk.apl", {DecFormat(kCR2, "CR2", "Canon RAW", EXTS("cr2\0"))});
        std_ = AddDecoder(L"IDE_VykStd.apl", {DecFormat(kJPG, "JPG", "JPEG image", EXTS("jpg\0jpeg\0"), 0x0000FF),
                                              DecFormat(kTIFF, "TIFF", "TIFF image", EXTS("tif\0tiff\0"))});
        other_ = AddDecoder(L"ID_Other.apl", {DecFormat(kPNG, "PNG", "PNG image", EXTS("png\0jpg\0"))});
        AddDecoder(L"ID_Off.apl", {DecFormat(kBMP, "BMP", "Bitmap", EXTS("bmp\0jpg\0tif\0"))}, false);
    }
    void AddStandardEncoders() {
        AddEncoder(L"IDE_VykStd.apl", {EncFormat(1, kTIFF, "TIF", "Tagged Image", "tif"),
                                       EncFormat(1, kJPG, "JPG", "JPEG", "JPG")});
        AddEncoder(L"Dravelin.apl", {EncFormat(0x401, kDNG, "DNG", "Digital Negative", "dng")});
        AddEncoder(L"ID_Pollisk.apl", {EncFormat(0, kRAW, "RAW", "Camera data", "raw")});
        AddEncoder(L"IE_Off.apl", {EncFormat(0, kBMP, "BMP", "Bitmap", "bmp")}, false);
    }
    std::vector<std::wstring> Candidates(const wchar_t* name, ID_PlugIn* preferred, bool hasName) {
        IDP_SourceDescriptorW source{};
        source.name = name;
        std::vector<std::wstring> out;
        for (ID_PlugIn* d : Manager().GetDecoderCandidates(&source, preferred, hasName)) out.push_back(d->GetFileName());
        return out;
    }
    ID_PlugIn *pollisk_ = nullptr, *std_ = nullptr, *other_ = nullptr;
};

std::vector<std::wstring> SplitFilter(const wchar_t* buffer) {
    std::vector<std::wstring> parts;
    for (const wchar_t* p = buffer; *p; p += wcslen(p) + 1) parts.emplace_back(p);
    return parts;
}

}  // namespace

TEST_F(LookupTest, DecoderCandidateOrder) {
    AddStandardDecoders();
    const std::wstring existing = W(dir_ / "photo.xyz");
    std::ofstream(dir_ / "photo.xyz") << "x";
    const std::wstring missing = W(dir_ / "gone.xyz");
    const std::wstring folder = W(dir_);
    struct Case {
        const wchar_t* name;
        bool preferOther, hasName, ignoreExtension;
        std::vector<std::wstring> expected;
    } cases[] = {
        // A TIFF name tries the RAW decoder first, then the TIFF decoders; the preferred one waits.
        {L"/a/shot.tif", true, true, false, {L"ID_Pollisk.apl", L"IDE_VykStd.apl"}},
        {L"/a/SHOT.TIFF", false, true, false, {L"ID_Pollisk.apl", L"IDE_VykStd.apl"}},
        // The preferred decoder, then the others that list the extension; never a disabled one.
        {L"/a/p.jpg", true, true, false, {L"ID_Other.apl", L"IDE_VykStd.apl"}},
        {L"/a/p.JPEG", false, true, false, {L"IDE_VykStd.apl"}},
        {L"/a/p.jpg", false, true, false, {L"IDE_VykStd.apl", L"ID_Other.apl"}},
        // No name: every enabled decoder.
        {nullptr, true, false, false, {L"ID_Other.apl", L"ID_Pollisk.apl", L"IDE_VykStd.apl"}},
        {L"/a/p.jpg", false, false, false, {L"ID_Pollisk.apl", L"IDE_VykStd.apl", L"ID_Other.apl"}},
        // An unknown extension: the standard decoder last, only for an existing file when asked.
        {existing.c_str(), true, true, true, {L"ID_Other.apl", L"IDE_VykStd.apl"}},
        {existing.c_str(), true, true, false, {L"ID_Other.apl"}},
        {missing.c_str(), true, true, true, {L"ID_Other.apl"}},
        {folder.c_str(), false, true, true, {}},
    };
    for (const auto& c : cases) {
        Manager().SetIgnoreFileExtension(c.ignoreExtension);
        EXPECT_EQ(Candidates(c.name, c.preferOther ? other_ : nullptr, c.hasName), c.expected)
            << (c.name ? win::WideToUtf8(c.name) : "(no name)");
    }
}

TEST_F(LookupTest, FormatLookUps) {
    AddStandardDecoders();
    AddStandardEncoders();
    EXPECT_EQ(Manager().GetFormatByExtension(L"JPEG"), kJPG);
    EXPECT_EQ(Manager().GetFormatByExtension(L"bmp"), 1u) << "only listed by a disabled decoder";
    EXPECT_EQ(Manager().GetFormatByExtension(L"xyz"), 1u);
    EXPECT_EQ(Manager().GetFormatByPath(L"/x/a.b/file.TIF"), kTIFF);
    EXPECT_EQ(Manager().GetFormatByPath(L"/x/a.b/file"), 1u);
    EXPECT_EQ(Manager().GetFormatColour(kJPG), 0x0000FF);
    EXPECT_EQ(Manager().GetFormatColour(kPNG), -1);
    EXPECT_EQ(Manager().GetFormatColour(kDNG), -1);
    wchar_t text[64];
    EXPECT_EQ(Manager().GetFormatName(text, 64, kTIFF, 1), 1);
    EXPECT_STREQ(text, L"TIFF image");
    EXPECT_EQ(Manager().GetFormatName(text, 64, kTIFF, 0), 1);
    EXPECT_STREQ(text, L"TIFF");
    EXPECT_EQ(Manager().GetFormatName(text, 64, kBMP, 1), 0);
    EXPECT_TRUE(Manager().IsDecodableExtension(L"/a/b.Png"));
    EXPECT_FALSE(Manager().IsDecodableExtension(L"/a/png"));
    EXPECT_FALSE(Manager().IsDecodableExtension(L"/a/b.bmp"));
    int index = -1;
    EXPECT_EQ(Manager().FindDecoderByFormat(kTIFF, &index), std_);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Manager().FindDecoderByFormat(kBMP, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Manager().FindPlugInByExtension(L"JPG", &index), std_);
    EXPECT_EQ(index, 0);

    IE_PlugIn* e = Manager().FindEncoderByExtension(L"TIFF", &index);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetFileName(), L"IDE_VykStd.apl");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Manager().FindEncoderByExtension(L"jpg", &index), e);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Manager().FindEncoderByExtension(L"bmp", &index), nullptr) << "disabled";
    EXPECT_EQ(Manager().FindEncoderByFormat(kDNG)->GetFileName(), L"Dravelin.apl");
    EXPECT_TRUE(Manager().GetFormatExtension(kJPG, text, 64));
    EXPECT_STREQ(text, L"jpg");
    EXPECT_FALSE(Manager().GetDefaultExtension(kBMP, text, 64));
}

TEST_F(LookupTest, EncoderListLeavesOutTheRawAndDngFiles) {
    AddStandardEncoders();
    Table<IE_PlugIn, IE_PlugIn*> enabled, all;
    Manager().GetEncoderPlugIns(enabled, 0);
    Manager().GetEncoderPlugIns(all, 1);
    ASSERT_EQ(enabled.GetCount(), 1);
    EXPECT_EQ(enabled.GetAt(0)->GetFileName(), L"IDE_VykStd.apl");
    EXPECT_EQ(all.GetCount(), 4);
    EXPECT_TRUE(IsDngEncoderPlugIn(all.GetAt(1)));
    EXPECT_TRUE(IsRawDecoderPlugIn(all.GetAt(2)));
    EXPECT_FALSE(IsDngEncoderPlugIn(nullptr));
    EXPECT_FALSE(IsRawDecoderPlugIn(all.GetAt(0)));
}

TEST_F(LookupTest, EncoderFilterByFlags) {
    AddStandardEncoders();
    struct Case {
        int flags;
        uint32_t formatId;
        std::vector<std::wstring> parts;
        int position;
    } cases[] = {
        {0, kTIFF, {L"JPG - JPEG", L"*.jpg", L"TIF - Tagged Image", L"*.tif"}, 1},
        {2, kTIFF, {L"DNG - Digital Negative", L"*.dng", L"JPG - JPEG", L"*.jpg", L"TIF - Tagged Image", L"*.tif"}, 2},
        {4, kRAW, {L"JPG - JPEG", L"*.jpg", L"RAW - Camera data", L"*.raw", L"TIF - Tagged Image", L"*.tif"}, 1},
        {6, kTIFF,
         {L"DNG - Digital Negative", L"*.dng", L"JPG - JPEG", L"*.jpg", L"RAW - Camera data", L"*.raw",
          L"TIF - Tagged Image", L"*.tif"},
         3},
        {0, kDNG, {L"JPG - JPEG", L"*.jpg", L"TIF - Tagged Image", L"*.tif"}, 0},
    };
    for (const auto& c : cases) {
        wchar_t buffer[512];
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        EXPECT_EQ(Manager().BuildEncoderFilter(nullptr, buffer, 512, c.formatId, c.flags), c.position) << c.flags;
        EXPECT_EQ(SplitFilter(buffer), c.parts) << c.flags;
    }
    wchar_t small[8];
    EXPECT_EQ(Manager().BuildEncoderFilter(nullptr, small, 8, kJPG, 0), -1) << "a filter that does not fit";
    EXPECT_EQ(small[0], L'\0');
}

TEST_F(LookupTest, DecoderFilter) {
    AddStandardDecoders();
    ResourceModule module;
    module.SetString(6766, L"All images");
    wchar_t buffer[512];
    const int length = Manager().BuildDecoderFilter(&module, buffer, 512, 0);
    EXPECT_EQ(SplitFilter(buffer),
              (std::vector<std::wstring>{L"All images", L"*.cr2;*.jpg;*.jpeg;*.tif;*.tiff;*.png;*.jpg"}));
    EXPECT_EQ(length, int(wcslen(L"All images") + 1 + wcslen(L"*.cr2;*.jpg;*.jpeg;*.tif;*.tiff;*.png;*.jpg") + 1));
    const int end = Manager().BuildDecoderFilter(&module, buffer, 512, 1);
    const auto parts = SplitFilter(buffer);
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts[2], L"JPEG image (*.jpg;*.jpeg)");
    EXPECT_EQ(parts[3], L"*.jpg;*.jpeg");
    EXPECT_EQ(buffer[end], L'\0');
    EXPECT_EQ(buffer[end - 1], L'\0');
}

TEST_F(LookupTest, ErrorTextIdsForEveryCode) {
    struct Case {
        int32_t code;
        UINT decoder, encoder;
    } cases[] = {
        {0, 6742, 6742},    {-1, 6743, 6743},   {-2, 6744, 6744},   {-3, 6745, 6745},   {-4, 6746, 6746},
        {-5, 6747, 6761},   {-6, 6748, 6750},   {-7, 6749, 6757},   {-8, 6750, 6762},   {-9, 6751, 6763},
        {-10, 6752, 6748},  {-11, 6757, 6764},  {-12, 6743, 6743},  {-13, 6743, 6765},  {-14, 6743, 6743},
        {-1000, 6743, 6743}, {5, 6743, 6743},
    };
    ResourceModule module;
    for (UINT id = 6740; id < 6770; ++id) module.SetString(id, L"text " + std::to_wstring(id));
    for (const auto& c : cases) {
        wchar_t text[64];
        EXPECT_EQ(Manager().GetErrorText(&module, nullptr, c.code, text, 64), 0);
        EXPECT_EQ(std::wstring(text), L"text " + std::to_wstring(c.decoder)) << c.code;
        EXPECT_EQ(Manager().GetEncoderErrorText(&module, nullptr, c.code, text, 64), 0);
        EXPECT_EQ(std::wstring(text), L"text " + std::to_wstring(c.encoder)) << c.code;
    }
    ResourceModule empty;
    wchar_t text[64];
    EXPECT_EQ(Manager().GetErrorText(&empty, nullptr, -3, text, 64), -1);
    EXPECT_EQ(Manager().GetEncoderErrorText(&empty, nullptr, -3, text, 64), -1);
}

TEST_F(LookupTest, InMemoryPlugInsAnswerMissingEntriesAndTheirKindsCodeWhenDisabled) {
    AddStandardDecoders();
    EXPECT_EQ(std_->GetImageInfo(nullptr, nullptr), -4);
    EXPECT_EQ(std_->IsAutoRotated(nullptr), -1);
    EXPECT_EQ(std_->Help(nullptr), -4);
    std_->SetEnabled(false);
    EXPECT_EQ(std_->GetImageInfo(nullptr, nullptr), -14);
    EXPECT_EQ(std_->IsAutoRotated(nullptr), -14);
}

}  // namespace
}  // namespace LookupTests_cpp

#undef EXTS
