// The data manager's colour management of decoded pictures, checked against lcms2's own transform
// of the same pixels; the embedded profile comes from a JPEG that ImageMagick tagged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <lcms2.h>

#include "../../../../Common/Foundation/tests/ToolOutput.h"
#include "CodecPlugIns.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"
#include "TestProfiles.h"
#include "Win/TextCodec.h"

namespace ColourManagementTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// The suite shares one temporary folder, two profile files and one plug-in manager; each test gets
// its own data manager and the item of a small JPEG without a profile.
class ColourManagementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/lumvue-colour-XXXXXX";
        // mkdtemp writes the chosen name into its argument, so the pattern has to be a writable
        // array.
        s_root = mkdtemp(pattern);
        setenv("XDG_CACHE_HOME", (s_root / "cache").c_str(), 1);  // the embedded profiles' files
        // A manager of our own; the later suites get back the one they had.
        s_globals = new SuitePlugIns;
        s_plugIns = s_globals->Install(MakePlugInManager(LUMVUE_CODEC_PLUGINS));
        s_srgb = s_root / "srgb.icc";
        s_wide = s_root / "wide.icc";
        WriteSrgbProfile(s_srgb);
        WriteWideProfile(s_wide);
    }
    static void TearDownTestSuite() {
        // Deleting this destroys the installed manager too, so s_plugIns, which only borrows it,
        // is cleared right after. The folder goes last.
        delete s_globals;
        s_plugIns = nullptr;
        fs::remove_all(s_root);
    }
    void SetUp() override {
        InitDIBManager();
        plain = s_root / "plain.jpg";
        ToolOutput("convert -size 16x12 xc:'#8040c0' '" + plain.string() + "'");
        // Most pictures converted under this item are made by Picture() and not decoded from the
        // JPEG; the item tells the manager which file's embedded profile to look for.
        item = dm.GetDirEntry(W(plain));
        ASSERT_TRUE(item);
    }

    // A picture with every channel varied, odd width so rows carry padding.
    static CDIBPtr Picture(int bits = 24) {
        // At 24 bits a row holds 37 * 3 = 111 pixel bytes, which is not a multiple of four. The
        // fill below runs over the whole row, padding included, and wraps at 256: byte 37 of row 0
        // is 259 - 256 = 3.
        CDIBPtr image = GetDIBManager()->CreateDIB(37, 9, bits);
        for (int y = 0; y < image->GetHeight(); ++y)
            for (uint32_t x = 0; x < image->GetBytesPerLine(); ++x) image->GetScanLine(y)[x] = uint8_t(x * 7 + y * 29);
        return image;
    }
    // lcms2's transform of the picture's rows between two profile files.
    static std::vector<uint8_t> Expected(const CDIBPtr& image, const fs::path& from, const fs::path& to, int intent) {
        cmsHPROFILE in = cmsOpenProfileFromFile(from.c_str(), "r"), out = cmsOpenProfileFromFile(to.c_str(), "r");
        // BGR is the order of a 24-bit DIB's bytes. The intent has to be the one given to
        // SetColorManagement, or the two results may differ.
        cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, cmsUInt32Number(intent), 0);
        std::vector<uint8_t> rows;
        for (int y = 0; y < image->GetHeight(); ++y) {
            // Each row is transformed by itself into a line without padding, so the result is 111
            // bytes a row for Picture(), 999 for its nine rows, in the layout Pixels() gives.
            std::vector<uint8_t> line(size_t(image->GetWidth()) * 3);
            cmsDoTransform(transform, image->GetScanLine(y), line.data(), cmsUInt32Number(image->GetWidth()));
            rows.insert(rows.end(), line.begin(), line.end());
        }
        cmsDeleteTransform(transform);
        cmsCloseProfile(in);
        cmsCloseProfile(out);
        return rows;
    }
    // Collects width * 3 bytes of each row and leaves the padding out, so two pictures compare by
    // their pixels alone. Only for 24-bit pictures.
    static std::vector<uint8_t> Pixels(const CDIBPtr& image) {
        std::vector<uint8_t> rows;
        for (int y = 0; y < image->GetHeight(); ++y)
            rows.insert(rows.end(), image->GetScanLine(y), image->GetScanLine(y) + image->GetWidth() * 3);
        return rows;
    }

    static inline fs::path s_root, s_srgb, s_wide;
    // Owns the installed plug-in manager and puts the earlier one back when deleted; s_plugIns
    // points into it.
    static inline SuitePlugIns* s_globals = nullptr;
    static inline CPlugInManager* s_plugIns = nullptr;
    fs::path plain;
    // Declared before the item, so the item is released before its manager is destroyed.
    CDataManager dm;
    DirEntryRefCountPtr item;
};

TEST_F(ColourManagementTest, ConvertsOnlyTrueColourPicturesUnderAKey) {
    CDIBPtr image = Picture();
    dm.ApplyColorManagement(image, item, true);  // no settings yet
    EXPECT_EQ(dm.GetColorManagementKey(), 0u);

    dm.SetColorManagement(W(s_srgb), W(s_wide), 1, true, true);
    EXPECT_NE(dm.GetColorManagementKey(), 0u);
    // A second handle to the same pixel block. ApplyColorManagement replaces the block behind the
    // handle it is given, so this one shows whether the old pixels were left as they were.
    const CDIBPtr original = image;
    const std::vector<uint8_t> before = Pixels(image);
    dm.ApplyColorManagement(image, item, true);
    ASSERT_FALSE(image.IsSameBlock(original));  // a converted copy; the caller's picture stays
    EXPECT_EQ(Pixels(original), before);
    EXPECT_EQ(Pixels(image), Expected(original, s_srgb, s_wide, 1));
    // The transform really changes these pixels; otherwise the comparison above would also hold
    // for a plain copy.
    EXPECT_NE(Pixels(image), before);

    // Other pixel formats, and settings that give no key, leave the picture alone.
    for (int bits : {8, 32}) {
        CDIBPtr other = Picture(bits);
        const CDIBPtr kept = other;
        dm.ApplyColorManagement(other, item, true);
        EXPECT_TRUE(other.IsSameBlock(kept)) << bits;
    }
    // Each row turns off one thing while the other two stay on: the management itself, the use of
    // embedded profiles, or the destination profile. Any one of them brings the key to 0.
    const struct {
        bool enabled, embedded, destination;
    } zero[] = {{false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& z : zero) {
        dm.SetColorManagement(W(s_srgb), z.destination ? W(s_wide) : L"", 0, z.enabled, z.embedded);
        EXPECT_EQ(dm.GetColorManagementKey(), 0u);
        CDIBPtr picture = Picture();
        const CDIBPtr kept = picture;
        dm.ApplyColorManagement(picture, item, false);
        EXPECT_TRUE(picture.IsSameBlock(kept));
    }
    // A missing profile file converts nothing.
    dm.SetColorManagement(W(s_root / "none.icc"), W(s_wide), 0, true, true);
    CDIBPtr picture = Picture();
    const CDIBPtr kept = picture;
    dm.ApplyColorManagement(picture, item, true);
    EXPECT_TRUE(picture.IsSameBlock(kept));
}

TEST_F(ColourManagementTest, EmbeddedProfileStandsInForTheSource) {
    const fs::path tagged = s_root / "tagged.jpg";
    // The JPEG has no profile yet, so ImageMagick attaches the wide one to it.
    ToolOutput("convert '" + plain.string() + "' -profile '" + s_wide.string() + "' '" + tagged.string() + "'");
    // Stops the test if the profile did not get into the file, since the comparison below would
    // then say nothing about embedded profiles.
    ASSERT_NE(ToolOutput("exiftool -q -ICC_Profile:ProfileDescription '" + tagged.string() + "'"), "");
    const DirEntryRefCountPtr taggedItem = dm.GetDirEntry(W(tagged));
    ASSERT_TRUE(taggedItem);

    // Source and destination are the same profile, so the wide profile can only enter a result
    // through the file that carries it.
    dm.SetColorManagement(W(s_srgb), W(s_srgb), 0, true, true);
    // A file without one takes the settings' source; being listed as such must not stand for
    // the next file asked.
    const CDIBPtr original = Picture();
    CDIBPtr untagged = Picture();
    // The file without a profile is asked first and the tagged one second, through the same
    // manager, so an answer remembered for the first would spoil the second.
    dm.ApplyColorManagement(untagged, item, true);
    EXPECT_EQ(Pixels(untagged), Expected(original, s_srgb, s_srgb, 0));
    CDIBPtr image = Picture();
    dm.ApplyColorManagement(image, taggedItem, true);
    EXPECT_EQ(Pixels(image), Expected(original, s_wide, s_srgb, 0));
}

TEST_F(ColourManagementTest, ImageCacheKeepsTheConvertedPicture) {
    dm.SetColorManagement(W(s_srgb), W(s_wide), 0, true, true);
    CImageCache cache(&dm, 1ull << 30);
    const CDIBPtr picture = Picture();
    // Worked out from the unconverted picture before it is stored, with the same intent 0 as the
    // settings.
    const std::vector<uint8_t> expected = Expected(picture, s_srgb, s_wide, 0);
    ASSERT_TRUE(cache.StoreImage(item, picture, true, 0, true, true));
    CDIBPtr stored;
    ASSERT_TRUE(cache.Lookup(item, 37, 9, stored, true));
    EXPECT_EQ(Pixels(stored), expected);

    // The scaled store: a picture already inside the thumbnail box keeps its size.
    const DirEntryRefCountPtr other = dm.GetDirEntry(W(s_root / "srgb.icc"));
    // The picture is handed over, so the item serves only as the key and need not be an image. 37
    // x 9 fits into 160 x 120 and is not enlarged, which lets the pixels be compared exactly; the
    // lookup asks by the box and not by the picture's size.
    ASSERT_TRUE(cache.StoreScaledImage(other, 160, 120, 0, picture, true, 0, true, true));
    ASSERT_TRUE(cache.Lookup(other, 160, 120, stored, true));
    ASSERT_EQ(stored->GetWidth(), 37);
    EXPECT_EQ(Pixels(stored), expected);

    // A picture decoded from the file is converted before it is kept.
    dm.UsePlugInTests(s_plugIns);
    ToolOutput("convert -size 16x12 gradient:'#2060a0-#e0c040' '" + (s_root / "decoded.jpg").string() + "'");
    const DirEntryRefCountPtr decoded = dm.GetDirEntry(W(s_root / "decoded.jpg"));
    ASSERT_TRUE(decoded);
    // Decodes the same file at the same 16 x 12 outside the cache, which gives the unconverted
    // pixels that the expected result is computed from.
    Image file(W(s_root / "decoded.jpg").c_str());
    ImageLoadOptions options;
    options.width = 16, options.height = 12;
    ASSERT_TRUE(file.Decode(options));
    ASSERT_EQ(cache.PrepareImage(decoded, 16, 12, 0, 0, false, true, false), 2);
    ASSERT_TRUE(cache.Lookup(decoded, 16, 12, stored, true));
    EXPECT_EQ(Pixels(stored), Expected(file.GetPageDIB(), s_srgb, s_wide, 0));
    // Shows that the cache did not simply keep the decoded pixels.
    EXPECT_NE(Pixels(stored), Pixels(file.GetPageDIB()));
    dm.UsePlugInTests(nullptr);

    // Without a data manager nothing is converted.
    CImageCache bare(nullptr, 1ull << 30);
    ASSERT_TRUE(bare.StoreImage(item, picture, true, 0, true, true));
    ASSERT_TRUE(bare.Lookup(item, 37, 9, stored, true));
    // The very block that was stored comes back, not a copy of it.
    EXPECT_TRUE(stored.IsSameBlock(picture));
}

// Settings change while other threads convert and ask for the key.
TEST_F(ColourManagementTest, SettingsChangeWhileThreadsConvert) {
    // Two threads convert pictures of their own through the one shared manager while this thread
    // keeps changing its settings. Once the first settings are in, each later one has a key, so a
    // picture that comes back in its old block counts as a failure.
    std::atomic<bool> stop{false};
    std::atomic<int> unconverted{0}, converted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            while (!stop) {
                CDIBPtr image = Picture();
                const CDIBPtr kept = image;
                // Read before the conversion: a key of 0 means that no settings had been made yet,
                // and such a picture is not counted either way.
                const uint32_t key = dm.GetColorManagementKey();
                dm.ApplyColorManagement(image, item, true);
                if (!key) continue;
                if (image.IsSameBlock(kept)) ++unconverted;
                else ++converted;
            }
        });
    // Runs at least 40 rounds and goes on until the threads have converted 40 pictures, so a slow
    // start of the threads cannot empty the test. The destination alternates and the intent runs
    // through 0 to 3.
    for (int round = 0; round < 40 || converted < 40; ++round)
        dm.SetColorManagement(W(s_srgb), W(round % 2 ? s_wide : s_srgb), uint32_t(round % 4), true, true);
    // Has to come before the joins, as the threads leave their loops only on this flag. The counts
    // are final after the joins.
    stop = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(unconverted, 0);
}

}  // namespace
}  // namespace
}  // namespace ColourManagementTest_cpp
