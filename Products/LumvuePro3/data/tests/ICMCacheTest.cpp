/*
 * Checks colour conversion and the cache of embedded profiles, taking the lcms2 command line tools
 * as the reference for converted pixels and palettes. Scratch() prepares what the tests share: a
 * folder for this process, the profile search folder, the cache location and the image manager.
 * The conversion tests build a patterned picture, convert it with CICMCache and compare it with
 * the output of tificc or transicc. The cache tests feed it FakeImage objects, whose probe counter
 * shows whether an answer came from memory or from opening the image. Some results outlive one
 * cache object, since the list of files without a profile is shared by the process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <lcms2.h>

#include "Data/ICMCache.h"
#include "TestProfiles.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"
#include "Win/TextCodec.h"

namespace ICMCacheTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The folder is built once, on the first call, but the image manager is initialised on each call.
// The process id in the name keeps test programs that run at the same time apart.
const fs::path& Scratch() {
    InitDIBManager();  // other tests shut the process's image manager down
    static const fs::path folder = [] {
        fs::path path = fs::path(::testing::TempDir()) / ("icm-" + std::to_string(getpid()));
        fs::remove_all(path);
        fs::create_directories(path / "icc");
        setenv("XDG_CACHE_HOME", (path / "cache").c_str(), 1);
        // This is the one folder in which named profiles are accepted, so a profile file elsewhere
        // in the scratch folder counts as outside.
        SetColorProfileFolders({win::Utf8ToWide((path / "icc").string())});
        InitDIBManager();
        return path;
    }();
    return folder;
}

std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// Removes the scratch folder once every test has run.
struct ScratchCleanup : ::testing::Environment {
    // The path is put together again here because calling Scratch() would first create the folder
    // when no test had needed it.
    void TearDown() override { fs::remove_all(fs::path(::testing::TempDir()) / ("icm-" + std::to_string(getpid()))); }
};
// GoogleTest takes ownership of the environment, so it is not deleted here. Registration happens
// during static initialisation, before the tests run.
[[maybe_unused]] ::testing::Environment* const g_cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// The two profiles the conversions use, written through lcms2 itself.
const fs::path& SrgbProfile() {
    static const fs::path path = [] {
        // Scratch() runs before the write, so the target folder exists. The static keeps later
        // calls from writing the file again, and from calling Scratch() as well.
        const fs::path file = Scratch() / "icc" / "srgb.icc";
        WriteSrgbProfile(file);
        return file;
    }();
    return path;
}

const fs::path& WideProfile() {
    static const fs::path path = [] {
        const fs::path file = Scratch() / "icc" / "wide18.icc";
        WriteWideProfile(file);
        return file;
    }();
    return path;
}

const fs::path kAdobeCompatible = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

// A file that cannot be opened gives an empty vector, not an error, so a caller that needs the
// content has to check for that.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture with every channel varied, odd width so rows carry padding.
CDIBPtr TestImage(int bits) {
    // Called for its side effect: the image manager must exist before CreateDIB is used.
    Scratch();
    // At 24 bits a row holds 37 x 3 = 111 bytes of pixels, which is not a multiple of four.
    CDIBPtr image = GetDIBManager()->CreateDIB(37, 9, bits);
    for (int y = 0; y < image->GetHeight(); ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < image->GetWidth(); ++x) {
            const int seed = x * 7 + y * 29;
            if (bits == 24) {
                // The factor and the offset differ by channel, so swapped channels would show up.
                // At x = 1, y = 0 the seed is 7 and the bytes are 21, 78 and 135.
                for (int c = 0; c < 3; ++c) row[x * 3 + c] = uint8_t((seed * (c + 3) + c * 50) & 255);
            } else {
                auto* p = reinterpret_cast<uint16_t*>(row) + x * 4;
                // The same pattern is spread over 16 bits: a seed of 7 gives 6951, 18268 and
                // 29585. Larger products wrap through the mask.
                for (int c = 0; c < 3; ++c) p[c] = uint16_t((seed * (c + 3) * 331 + c * 9000) & 0xFFFF);
                // The largest value, at x = 36 and y = 8, is 54008, so alpha does not wrap.
                p[3] = uint16_t(x * 1500 + y);  // alpha
            }
        }
    }
    return image;
}

// Writes the picture as an RGB(A) TIFF for tificc; our 24-bit rows are blue, green, red, our
// 64-bit ones red, green, blue, alpha words (as the image library's depth conversions read them).
void WriteTiff(const CDIBPtr& image, const fs::path& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    // ASSERT macros leave the function with a plain return, which is why the helpers that use them
    // return void.
    ASSERT_NE(tiff, nullptr);
    const bool wide = image->GetBitCount() == 64;
    const int samples = wide ? 4 : 3, width = image->GetWidth();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image->GetHeight());
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, wide ? 16 : 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    if (wide) {
        // Declares the fourth sample as alpha that is not multiplied into the colours, so that it
        // is not taken for a colour channel.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    for (int y = 0; y < image->GetHeight(); ++y) {
        const uint8_t* row = image->GetScanLine(y);
        // The TIFF line is packed without row padding: 111 bytes for 37 pixels at 24 bits, 296
        // bytes at 64 bits.
        std::vector<uint8_t> line(size_t(width) * samples * (wide ? 2 : 1));
        for (int x = 0; x < width; ++x) {
            if (wide) {
                const auto* p = reinterpret_cast<const uint16_t*>(row) + x * 4;
                auto* q = reinterpret_cast<uint16_t*>(line.data()) + x * 4;
                q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = p[3];
            } else {
                // Swaps blue and red, since the file is declared as RGB.
                line[x * 3] = row[x * 3 + 2], line[x * 3 + 1] = row[x * 3 + 1], line[x * 3 + 2] = row[x * 3];
            }
        }
        ASSERT_EQ(TIFFWriteScanline(tiff, line.data(), uint32_t(y), 0), 1);
    }
    // Closing writes out what is still pending, so it has to happen before tificc reads the file.
    TIFFClose(tiff);
}

// Runs tificc and compares its pixels with ours, within one 8-bit step.
void ExpectLikeTificc(const CDIBPtr& ours, const CDIBPtr& input, const fs::path& from, const fs::path& to,
                      int intent) {
    // Both files are reused by each comparison, so calls must not overlap.
    const fs::path in = Scratch() / "in.tif", out = Scratch() / "out.tif";
    WriteTiff(input, in);
    // Without this, the result of an earlier case could be read as the result of this one.
    fs::remove(out);
    const bool wide = ours->GetBitCount() == 64;
    // The 16-bit output option is passed for wide pictures so that the reader below finds words.
    // The single quotes keep spaces in a path from splitting an argument, and the tools must be on
    // the search path.
    const std::string command = std::string("tificc ") + (wide ? "-w16 " : "") + "-i'" + from.string() + "' -o'" + to.string() + "' -t" +
                                std::to_string(intent) + " '" + in.string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    TIFF* tiff = TIFFOpen(out.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    std::vector<uint8_t> line(size_t(TIFFScanlineSize(tiff)));
    // One 8-bit step is 65535 / 255 = 257 in 16-bit values, so both depths get the same relative
    // tolerance.
    const int tolerance = wide ? 257 : 1;
    int worst = 0;
    for (int y = 0; y < ours->GetHeight(); ++y) {
        ASSERT_EQ(TIFFReadScanline(tiff, line.data(), uint32_t(y), 0), 1);
        const uint8_t* row = ours->GetScanLine(y);
        const uint8_t* source = input->GetScanLine(y);
        for (int x = 0; x < ours->GetWidth(); ++x) {
            for (int c = 0; c < 3; ++c) {
                int mine, theirs;
                if (wide) {
                    mine = reinterpret_cast<const uint16_t*>(row)[x * 4 + c];
                    theirs = reinterpret_cast<const uint16_t*>(line.data())[x * 4 + c];
                } else {
                    // Channel c counts red, green, blue as in the TIFF, while the 24-bit row
                    // starts with blue: red, c = 0, is at offset 2.
                    mine = row[x * 3 + (2 - c)];
                    theirs = line[x * 3 + c];
                }
                // The largest difference is collected and checked once after the loops, which
                // gives one message per picture and not one per pixel.
                worst = std::max(worst, std::abs(mine - theirs));
            }
            if (wide) {  // alpha untouched
                // Alpha is compared with the input, not with the output of tificc, because the
                // conversion must carry it over unchanged.
                EXPECT_EQ(reinterpret_cast<const uint16_t*>(row)[x * 4 + 3],
                          reinterpret_cast<const uint16_t*>(source)[x * 4 + 3]);
            }
        }
    }
    TIFFClose(tiff);
    EXPECT_LE(worst, tolerance) << from << " -> " << to << " intent " << intent;
}

// A stand-in image for the cache: a path, an optional named profile and embedded bytes.
struct FakeImage : ICMProfileImage {
    std::wstring path, named;
    std::vector<uint8_t> embedded;
    // Counts how often the cache had to open the image. A call answered from memory leaves it as
    // it was.
    std::atomic<int> probes{0};
    std::wstring GetFilePath() const override { return path; }
    void Probe() override { ++probes; }
    std::wstring GetNamedProfile() override { return named; }
    bool ReadEmbeddedProfile(std::vector<uint8_t>& bytes, size_t cap) override {
        // Having no profile and having one above the caller's cap give the same answer, and the
        // output vector is left alone in both cases.
        if (embedded.empty() || embedded.size() > cap) return false;
        bytes = embedded;
        return true;
    }
};

// Creates a real file whose content is its own name. The name may contain a subfolder, which is
// created first, so "x/photo.jpg" and "y/photo.jpg" can exist side by side.
std::wstring ImageFile(const std::string& name) {
    const fs::path path = Scratch() / "images" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << name;
    return W(path);
}

}  // namespace

TEST(ICMConvert, AgainstTificc) {
    CICMCache cache;
    const struct {
        fs::path from, to;
        int intent;
    } cases[] = {
        {SrgbProfile(), WideProfile(), 0}, {WideProfile(), SrgbProfile(), 1}, {SrgbProfile(), kAdobeCompatible, 1},
        {kAdobeCompatible, WideProfile(), 3}, {WideProfile(), kAdobeCompatible, 2},
    };
    for (const auto& c : cases) {
        for (int bits : {24, 64}) {
            SCOPED_TRACE(c.from.string() + " -> " + c.to.string() + " bits " + std::to_string(bits));
            // ConvertImage is given the two profiles but no intent; it takes that from these
            // settings, so they must be set before each conversion. The cases cover intents 0 to
            // 3.
            cache.SetProfiles(W(c.from), W(c.to), c.intent, true, true);
            const CDIBPtr input = TestImage(bits);
            CDIBPtr output;
            ASSERT_EQ(cache.ConvertImage(input, W(c.from), W(c.to), output), kICMConverted);
            ASSERT_FALSE(output.IsNull());
            EXPECT_EQ(output->GetPixelFormat(), input->GetPixelFormat());
            ExpectLikeTificc(output, input, c.from, c.to, c.intent);
        }
    }
}

TEST(ICMConvert, PaletteAgainstTransicc) {
    CICMCache cache;
    cache.SetProfiles(W(SrgbProfile()), W(WideProfile()), 0, true, true);
    // The profile helpers call Scratch() on their first use alone, so this call makes sure of the
    // image manager when an earlier test has already written the profiles.
    Scratch();
    std::vector<RGBQUAD> palette(256);
    // RGBQUAD is ordered blue, green, red, reserved. Entry 1 is blue 1, green 254, red 37 and
    // reserved 0x5B; the last one varies so that a lost reserved byte is noticed.
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 37) & 255), uint8_t(i ^ 0x5A)};
    const CDIBPtr input = GetDIBManager()->CreateDIB(5, 3, 8, 256, palette.data());
    ASSERT_EQ(input->GetPixelFormat(), PF_INDEXED8);
    CDIBPtr output;
    ASSERT_EQ(cache.ConvertImage(input, W(SrgbProfile()), W(WideProfile()), output), kICMConverted);

    const fs::path numbers = Scratch() / "palette.txt";
    {
        std::ofstream out(numbers);
        // transicc reads one colour per line in the order red, green, blue, the reverse of the
        // order in memory.
        for (const RGBQUAD& q : palette) out << int(q.rgbRed) << ' ' << int(q.rgbGreen) << ' ' << int(q.rgbBlue) << '\n';
    }
    const std::string command = "transicc -n -t0 -i'" + SrgbProfile().string() + "' -o'" + WideProfile().string() +
                                "' < '" + numbers.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    // The pipe has been read to its end, so the tool could finish, and its exit status tells
    // whether the numbers can be used.
    ASSERT_EQ(pclose(pipe), 0);
    std::istringstream lines(text);
    const RGBQUAD* converted = output->GetPalette();
    int entry = 0;
    for (std::string line; std::getline(lines, line) && entry < 256;) {
        double r, g, b;
        // The entry number advances for parsed lines alone, so skipped text does not shift the
        // comparison. The count of 256 after the loop shows that the output was complete.
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &r, &g, &b) != 3) continue;  // the banner
        EXPECT_NEAR(converted[entry].rgbRed, r, 1.0) << entry;
        EXPECT_NEAR(converted[entry].rgbGreen, g, 1.0) << entry;
        EXPECT_NEAR(converted[entry].rgbBlue, b, 1.0) << entry;
        EXPECT_EQ(converted[entry].rgbReserved, palette[entry].rgbReserved);
        ++entry;
    }
    EXPECT_EQ(entry, 256);
    EXPECT_EQ(std::memcmp(output->GetBits(), input->GetBits(), input->GetImageSize()), 0);  // indexes stay
}

TEST(ICMConvert, Refusals) {
    CICMCache cache;
    cache.SetProfiles(W(SrgbProfile()), W(WideProfile()), 0, true, true);
    // Starts with a picture in the output, so that the null check proves it was cleared and not
    // merely left empty.
    CDIBPtr output = TestImage(24);
    const CDIBPtr rgba = GetDIBManager()->CreateDIB(4, 4, 32);
    EXPECT_EQ(cache.ConvertImage(rgba, W(SrgbProfile()), W(WideProfile()), output), kICMFormatUnsupported);
    EXPECT_TRUE(output.IsNull());  // cleared

    const CDIBPtr image = TestImage(24);
    const struct {
        std::wstring from, to;
        int32_t result;
    } cases[] = {
        {W(SrgbProfile()), W(Scratch() / "missing.icc"), kICMBadInput},
        {W(Scratch() / "missing.icc"), W(SrgbProfile()), kICMBadInput},
        {L"", W(SrgbProfile()), kICMBadInput},
        {W(SrgbProfile()), L"/usr/share/color/icc/Gray.icc", kICMBadInput},  // not RGB
        {W(SrgbProfile()), W(Scratch() / "icc"), kICMBadInput},              // a folder
    };
    for (const auto& c : cases) {
        // Filled again for each case, since the previous refusal emptied it.
        output = image;
        EXPECT_EQ(cache.ConvertImage(image, c.from, c.to, output), c.result) << win::WideToUtf8(c.to);
        EXPECT_TRUE(output.IsNull());
    }
    // Intent 4 lies just above the range 0 to 3, and the refusal comes from the conversion, not
    // from setting it.
    cache.SetProfiles(W(SrgbProfile()), W(WideProfile()), 4, true, true);
    EXPECT_EQ(cache.ConvertImage(image, W(SrgbProfile()), W(WideProfile()), output), kICMBadInput);
    EXPECT_EQ(cache.ConvertImage(CDIBPtr(), W(SrgbProfile()), W(WideProfile()), output), kICMBadInput);
}

TEST(ICMConvert, DisplayTransform) {
    CICMCache cache;
    cache.SetProfiles(W(SrgbProfile()), W(WideProfile()), 0, true, true);
    const CDIBPtr source = TestImage(24);
    const CDIBPtr display = GetDIBManager()->CopyDIB(source);
    // No profiles are passed here: the pair set above is used and the result is written into the
    // display picture. It must match ConvertImage byte for byte.
    ASSERT_TRUE(cache.TransformForDisplay(source, display, nullptr));
    CDIBPtr converted;
    ASSERT_EQ(cache.ConvertImage(source, W(SrgbProfile()), W(WideProfile()), converted), kICMConverted);
    EXPECT_EQ(std::memcmp(display->GetBits(), converted->GetBits(), source->GetImageSize()), 0);
    EXPECT_FALSE(cache.TransformForDisplay(TestImage(64), display, nullptr));
}

TEST(ICMCache, SettingsKey) {
    CICMCache cache;
    // The hash multiplies by 131 and adds the next character: 97 * 131 + 98 = 12805.
    EXPECT_EQ(CICMCache::HashText(L"ab"), uint32_t('a') * 131 + 'b');
    const struct {
        bool enabled, embedded;
        std::wstring from, to;
        // A key of zero is expected when either flag is off or either path is empty.
        bool zero;
    } cases[] = {{true, true, L"/a", L"/b", false}, {true, false, L"/a", L"/b", true},
                 {false, true, L"/a", L"/b", true}, {true, true, L"", L"/b", true}, {true, true, L"/a", L"", true}};
    for (const auto& c : cases) {
        cache.SetProfiles(c.from, c.to, 2, c.enabled, c.embedded);
        EXPECT_EQ(cache.GetSettingsKey() == 0, c.zero);
    }
    cache.SetProfiles(L"/a", L"/b", 2, true, true);
    // The hashes are 6254 and 6255. The first is shifted up by 16 bits, the second loses its low
    // three bits and becomes 6248, and 4 is added: 409862144 + 6248 + 4 = 409868396.
    EXPECT_EQ(cache.GetSettingsKey(), (CICMCache::HashText(L"/a") << 16) + (CICMCache::HashText(L"/b") & ~7u) + 4);
}

TEST(ICMCache, ProfileFilesByContent) {
    CICMCache cache;
    ASSERT_FALSE(cache.GetCacheFolder().empty());
    struct stat info {};
    ASSERT_EQ(stat(win::WideToUtf8(cache.GetCacheFolder()).c_str(), &info), 0);
    // The cache folder is open to its owner and to nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Same name and time in two folders, different profiles: two files. Same bytes: one.
    FakeImage a, b, c;
    a.path = ImageFile("x/photo.jpg");
    b.path = ImageFile("y/photo.jpg");
    c.path = ImageFile("z/other.jpg");
    a.embedded = FileBytes(SrgbProfile());
    b.embedded = FileBytes(WideProfile());
    c.embedded = a.embedded;
    const std::wstring fileA = cache.GetProfilePath(a), fileB = cache.GetProfilePath(b), fileC = cache.GetProfilePath(c);
    ASSERT_FALSE(fileA.empty());
    EXPECT_NE(fileA, fileB);
    EXPECT_EQ(fileA, fileC);
    EXPECT_EQ(FileBytes(win::WideToUtf8(fileB)), b.embedded);
    EXPECT_EQ(fileA.substr(0, cache.GetCacheFolder().size()), cache.GetCacheFolder());
    // Once a path has been answered, its cache file can be asked for without the image. After
    // ForgetFile the same call gives an empty string.
    EXPECT_EQ(cache.MakeProfileFileName(a.path), fileA);

    // The fast path opens no image; forgetting makes the next call probe again.
    EXPECT_EQ(cache.GetProfilePath(a), fileA);
    EXPECT_EQ(a.probes.load(), 1);
    EXPECT_TRUE(cache.ForgetFile(a.path, true));  // its cache file goes
    EXPECT_TRUE(cache.MakeProfileFileName(a.path).empty());
    // The file name follows from the content, so the file written anew gets its old name.
    EXPECT_EQ(cache.GetProfilePath(a), fileA);
    EXPECT_EQ(a.probes.load(), 2);

    // A broken or oversized embedded profile counts as none.
    FakeImage broken;
    broken.path = ImageFile("broken.jpg");
    // 400 equal bytes are no profile, so this image ends up on the no-profile list although it
    // does carry embedded data.
    broken.embedded.assign(400, 0x41);
    EXPECT_TRUE(cache.GetProfilePath(broken).empty());
    EXPECT_TRUE(cache.GetProfilePath(broken).empty());
    EXPECT_EQ(broken.probes.load(), 1);  // answered from the no-profile list
    EXPECT_TRUE(cache.ForgetFile(broken.path, false));
    // The first call removed the entry, so the second finds nothing to forget and returns false.
    EXPECT_FALSE(cache.ForgetFile(broken.path, false));
    EXPECT_TRUE(cache.GetProfilePath(broken).empty());
    EXPECT_EQ(broken.probes.load(), 2);
}

TEST(ICMCache, NamedProfilesOnlyAsRegularFilesInProfileFolders) {
    CICMCache cache;
    const fs::path fifo = Scratch() / "icc" / "pipe.icc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path outside = Scratch() / "outside.icc";
    // A valid profile in the wrong place: its location is the reason it is refused, not its
    // content.
    fs::copy_file(SrgbProfile(), outside, fs::copy_options::overwrite_existing);
    const struct {
        std::wstring named;
        bool used;
    } cases[] = {{W(WideProfile()), true}, {W(fifo), false}, {W(outside), false}, {W(Scratch() / "icc"), false}};
    int n = 0;
    for (const auto& c : cases) {
        FakeImage image;
        // A new file for each case, so that an answer remembered for an earlier case cannot be
        // returned.
        image.path = ImageFile("named" + std::to_string(n++) + ".jpg");
        image.named = c.named;
        // Gives the cache something to fall back on. When the named profile is refused, the answer
        // must be the embedded one, stored in the cache folder.
        image.embedded = FileBytes(SrgbProfile());
        const std::wstring answer = cache.GetProfilePath(image);
        if (c.used) {
            EXPECT_EQ(answer, c.named);
        } else {
            EXPECT_EQ(answer.substr(0, cache.GetCacheFolder().size()), cache.GetCacheFolder())
                << win::WideToUtf8(c.named);
        }
    }
    // A FIFO is never opened as a profile (opening it would block this test).
    EXPECT_FALSE(OpenProfileFile(W(fifo)));
    EXPECT_FALSE(OpenProfileMemory(nullptr, 0));
}

TEST(ICMCache, NoProfileListEmptiesAtItsCap) {
    CICMCache cache;
    FakeImage image;
    // Earlier tests in the same process may have left entries, so filling starts from the present
    // count and not from zero.
    const size_t start = CICMCache::GetNoProfileCount();
    for (size_t i = start; i < CICMCache::kNoProfileCap; ++i) {
        // Distinct paths are needed, as a path already on the list would not raise the count. The
        // image has neither a named nor an embedded profile, so each path is listed.
        image.path = L"/no/such/folder/" + std::to_wstring(i);
        cache.GetProfilePath(image);
    }
    EXPECT_EQ(CICMCache::GetNoProfileCount(), CICMCache::kNoProfileCap);
    image.path = L"/no/such/folder/last";
    cache.GetProfilePath(image);
    EXPECT_EQ(CICMCache::GetNoProfileCount(), 1u);  // the 10,001st emptied the list first
}

TEST(ICMCache, SharedByThreads) {
    CICMCache cache;
    const std::vector<uint8_t> profile = FileBytes(WideProfile());
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            CICMCache own;
            for (int i = 0; i < 50; ++i) {
                FakeImage image;
                // Ten names are used over and over. As ten is even, i % 10 has the parity of i, so
                // rounds 3 and 13 both use file 3 with a profile, and a file never changes between
                // having one and not.
                image.path = ImageFile("t" + std::to_string(t) + "-" + std::to_string(i % 10) + ".jpg");
                if (i % 2) image.embedded = profile;
                // Every third round goes through the cache shared by the threads, the others
                // through the thread's own.
                const std::wstring answer = (i % 3 ? own : cache).GetProfilePath(image);
                // Wrong in both directions: an empty answer for an image with a profile, or an
                // answer for one without.
                if (answer.empty() == bool(i % 2)) ++wrong;
                if (i % 7 == 0) cache.ForgetFile(image.path, false);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Read after the joins, when no thread can still add to it.
    EXPECT_EQ(wrong.load(), 0);
}

// The fuzz seeds and every cut of them: RGB profiles open, the rest and broken bytes do not.
TEST(ICMCache, EmbeddedBytesAreValidated) {
    const fs::path seeds = fs::path(LUMVUE_TEST_DATA).parent_path().parent_path() / "fuzz" / "corpus" / "profiles";
    const struct {
        const char* name;
        bool rgb;
    } cases[] = {{"srgb-v4.icc", true}, {"srgb-v2.icc", true}, {"wide-gamma18.icc", true},
                 {"mixed-curves.icc", true}, {"gray.icc", false}, {"lab.icc", false}, {"truncated.icc", false}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = FileBytes(seeds / c.name);
        // A missing seed reads as no bytes and would pass for a refused profile, so this stops the
        // test instead.
        ASSERT_FALSE(bytes.empty()) << c.name;
        EXPECT_EQ(bool(OpenProfileMemory(bytes.data(), bytes.size())), c.rgb) << c.name;
        // The results are ignored because the point is to read cut data at many lengths, starting
        // with zero bytes behind a valid pointer.
        for (size_t cut = 0; cut < bytes.size(); cut += 7) OpenProfileMemory(bytes.data(), cut);  // must not crash
    }
    std::vector<uint8_t> huge(kMaxProfileBytes + 1);
    EXPECT_FALSE(OpenProfileMemory(huge.data(), huge.size()));
}

}  // namespace
}  // namespace ICMCacheTest_cpp
