// Metadata of a document: kinds per page, the field tables, texts, the audio annotation, the
// colour profile and its path, developed sizes.
#include <cstdio>

#include "DocumentFixture.h"
#include "Metadata/MetadataList.h"

namespace MetadataTests_cpp {
namespace {
namespace {

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened gives
// an empty vector.
std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ImageMetadata, KindsOfARealFileAndItsTables) {
    const fs::path path = Env().dir / "tagged.jpg";
    // The test needs the convert and exiftool programs on the path; without them it fails here and
    // is not skipped. The picture has to be written first, since exiftool then changes it in
    // place.
    ASSERT_EQ(std::system(("convert -size 24x16 gradient:red-blue '" + path.string() + "'").c_str()), 0);
    const std::string tag = "exiftool -q -overwrite_original -EXIF:Artist='Ann Example' -IPTC:Keywords=harbour "
                            "-XMP-dc:Title='Evening' -Comment='Quay at dusk' '" + path.string() + "'";
    ASSERT_EQ(std::system(tag.c_str()), 0);
    Image image(W(path).c_str());
    EXPECT_TRUE(image.HasExif());
    EXPECT_TRUE(image.HasIptc());
    EXPECT_TRUE(image.HasEmbeddedText());
    EXPECT_FALSE(image.HasAudioAnnotation());
    EXPECT_FALSE(image.HasMedia());

    // Without a list of kinds the call returns everything the page has. The caller receives a
    // reference and must release it.
    CMetadataList* all = image.GetPageMetadata(0);
    ASSERT_NE(all, nullptr);
    for (const MetadataKind& kind : {md::kExif, md::kIptc, md::kXmp, md::kText})
        EXPECT_TRUE(ListHasKind(all, kind));
    // Kept for the comparison further down, because the list itself is released on the next line.
    const int total = all->GetCount();
    all->Release();
    const MetadataKind two[] = {md::kExif, md::kIptc};
    // The count has to match the array. The result holds just the two kinds asked for, and it is a
    // list of its own: taking the subset must not remove entries from the page's list.
    CMetadataList* subset = image.GetPageMetadata(0, 2, two);
    ASSERT_NE(subset, nullptr);
    EXPECT_EQ(subset->GetCount(), 2);
    subset->Release();
    EXPECT_EQ(image.GetPage(0)->metadata->GetCount(), total);  // the page keeps its whole list

    ASSERT_NE(image.GetIptcMetadata(), nullptr);
    ExifMetadata* exif = image.GetExifMetadata();
    ASSERT_NE(exif, nullptr);
    // Tag 315 is the EXIF Artist field written above. Its bytes are a zero-terminated string,
    // which is why they can be compared as one after the cast.
    ASSERT_NE(exif->FindTag(315), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(exif->FindTag(315)->Bytes()), "Ann Example");
    ASSERT_NE(image.GetEmbeddedText(), nullptr);
    // The plain text is the JPEG comment, not the XMP title or the IPTC keyword, although the file
    // carries all three.
    EXPECT_EQ(std::wstring(image.GetPlainText()), L"Quay at dusk");
    EXPECT_EQ(image.GetMediaMetadata(), nullptr);
}

TEST(ImageMetadata, TextsResolutionAndProfileOfTheTestDecoder) {
    FakeScript s;
    s.kinds = 8 | 16 | 64;
    const auto bytes = FakeImage(s);
    Image image(L"m.fak", bytes.data(), uint32_t(bytes.size()));
    EXPECT_TRUE(image.HasICCProfile());
    EXPECT_TRUE(image.HasColorProfileInfo());
    EXPECT_EQ(std::wstring(image.GetEmbeddedText()), L"Caf\u00e9 page");
    const md::ResolutionRecord* dpi = image.GetResolution();
    ASSERT_NE(dpi, nullptr);
    // The two resolutions differ, so that exchanged axes would be noticed.
    EXPECT_EQ(dpi->xDpi, 300);
    EXPECT_EQ(dpi->yDpi, 150);
    EXPECT_NE(image.GetBinaryBlock(), nullptr);

    // The test decoder has no profile writer: the profile block is written instead.
    const fs::path icc = Env().dir / "out.icc";
    EXPECT_TRUE(image.SaveICCProfile(W(icc).c_str()));
    const std::vector<uint8_t> expected = {0, 0, 0, 12, 'l', 'c', 'm', 's', 'T', 'E', 'S', 'T'};
    // The file must hold the block byte for byte, with nothing added before or after it.
    EXPECT_EQ(ReadAll(icc), expected);

    FakeScript plain;
    const auto pb = FakeImage(plain);
    Image none(L"n.fak", pb.data(), uint32_t(pb.size()));
    EXPECT_FALSE(none.HasICCProfile());
    // An image without a profile must fail before the target is created, so that no empty file is
    // left behind.
    EXPECT_FALSE(none.SaveICCProfile(W(Env().dir / "none.icc").c_str()));
    EXPECT_EQ(none.GetLastError(), kImageNoProfileWriter);
    EXPECT_FALSE(fs::exists(Env().dir / "none.icc"));
}

TEST(ImageMetadata, AudioAnnotationIsWrittenOnlyWhenItsLengthFitsTheBlock) {
    // The length the record claims, the bytes its block really holds, and whether saving may
    // succeed.
    struct Case {
        uint32_t length, bytes;
        bool ok;
    } cases[] = {
        {100, 100, true},
        {40, 100, true},       // a shorter recording inside a larger block
        {5000, 100, false},    // the length reaches past the block: refused, nothing written
        {UINT32_MAX, 8, false},
    };
    for (const Case& c : cases) {
        FakeScript s;
        s.kinds = 32;
        s.audioLength = c.length;
        s.audioBytes = c.bytes;
        const auto bytes = FakeImage(s);
        Image image(L"a.fak", bytes.data(), uint32_t(bytes.size()));
        EXPECT_TRUE(image.HasEmbeddedSound());
        const fs::path wav = Env().dir / "note.wav";
        // The cases share one path. Without this, the refused 5000-byte case would find the file
        // of the 40-byte case before it, and the check that nothing was written would fail.
        fs::remove(wav);
        EXPECT_EQ(image.SaveEmbeddedAudio(W(wav).c_str()), c.ok) << c.length;
        if (c.ok) {
            // The claimed length decides the size, not the block: 40 out of 100 bytes are written.
            EXPECT_EQ(fs::file_size(wav), c.length);
        } else {
            EXPECT_FALSE(fs::exists(wav)) << c.length;
        }
    }
}

TEST(ImageMetadata, ProfilePathsFromSettingsOnlyInsideTheProfileFolders) {
    const fs::path inside = Env().dir / "icc";
    const fs::path outside = Env().dir / "elsewhere";
    fs::create_directories(inside);
    fs::create_directories(outside);
    // Both files exist, so a path that is refused below is refused for its folder and not because
    // the file is missing.
    for (const fs::path& p : {inside / "wide.icc", outside / "wide.icc"}) std::ofstream(p) << "profile";
    // The list of folders applies to the whole process, so the test empties it again at its end.
    SetColorProfileFolders({W(inside)});
    auto settings = [](const fs::path& profile) {
        return L"<parameters><int id=\"UseColorSpace\">1</int><string id=\"ColorSpace\">" + W(profile) +
               L"</string></parameters>";
    };
    FakeScript s;
    const auto bytes = FakeImage(s);
    Image image(L"p.fak", bytes.data(), uint32_t(bytes.size()));
    const std::wstring good = settings(inside / "wide.icc");
    // The length is given in characters, not in bytes.
    image.SetDevelopSettings(good.c_str(), int(good.size()));
    ASSERT_NE(image.GetColorProfilePath(), nullptr);
    EXPECT_EQ(std::wstring(image.GetColorProfilePath()), W(inside / "wide.icc"));
    // The second path starts with the permitted folder's own name but leaves it through "..", so
    // comparing only the beginning of the text would let it pass. The path has to be resolved
    // first.
    for (const fs::path& bad : {outside / "wide.icc", inside / ".." / "elsewhere" / "wide.icc"}) {
        const std::wstring text = settings(bad);
        // The image still holds the accepted path from above on the first round. A refused one
        // must clear it, not leave the earlier profile in force.
        image.SetDevelopSettings(text.c_str(), int(text.size()));
        image.SetColorProfilePath(text.c_str(), true);
        EXPECT_EQ(image.GetColorProfilePath(), nullptr) << bad;
    }
    // Here the path is permitted but the switch is 0, so the switch alone has to keep the profile
    // from being used.
    const std::wstring off = L"<int id=\"UseColorSpace\">0</int><string id=\"ColorSpace\">" + W(inside / "wide.icc") +
                             L"</string>";
    image.SetColorProfilePath(off.c_str(), true);
    image.SetDevelopSettings(nullptr, 0);
    EXPECT_EQ(image.GetColorProfilePath(), nullptr);
    SetColorProfileFolders({});
}

TEST(ImageMetadata, DevelopedSizeReplacesTheFileSizeOfPagesReadAfterwards) {
    FakeScript s;
    const auto bytes = FakeImage(s);
    // The file is 16x12. A developed size counts only when both sides are there: 10x0 falls back
    // to 16x12 as a whole and not to a mixed 10x12.
    struct Case {
        int width, height;
        int expectWidth, expectHeight;
    } cases[] = {{10, 7, 10, 7}, {10, 0, 16, 12}};
    for (const Case& c : cases) {
        // Each case needs a new image, and the settings must come before the first size getter.
        // That getter reads the page, and a page already read would keep the size of the file.
        Image image(L"d.fak", bytes.data(), uint32_t(bytes.size()));
        // The closing parameters tag is left out, and the values are found all the same.
        const std::wstring text = L"<parameters><int id=\"CroppedRotatedWidth\">" + std::to_wstring(c.width) +
                                  L"</int><int id=\"CroppedRotatedHeight\">" + std::to_wstring(c.height) + L"</int>";
        image.SetDevelopSettings(text.c_str(), int(text.size()));
        EXPECT_EQ(image.HasDevelopedSize(), c.height != 0);
        EXPECT_EQ(image.GetFileWidth(), c.expectWidth);
        EXPECT_EQ(image.GetFileHeight(), c.expectHeight);
    }
}

}  // namespace
}  // namespace MetadataTests_cpp
