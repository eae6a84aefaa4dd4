// The output helpers: numbered output files, the JPEG pass-through through fake printers, and the
// colour management of an image with an embedded Adobe RGB profile against tificc.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "Data/ICMCache.h"
#include "ImageLib/DIBManager.h"
#include "Print/PrintDlgCore.h"
#include "Print/PrintOutput.h"
#include "PrintFixtures.h"
#include "Win/WinError.h"
#include "WinTesting/RunProgram.h"

namespace PrintOutputTest_cpp {
namespace {

using namespace printtest;

// MakeNumberedFileName answers 0 for a name that can be used, a Windows error code for one that
// cannot, and -1 for a page past the count. Except for -1, the composed name is handed back even
// with an error, so the table expects a result beside each error code.
TEST(PrintOutputTest, NumberedNamesPutThePageBeforeTheExtensionAndCreateNothing) {
    const fs::path folder = Scratch() / "numbered.d";
    fs::create_directories(folder);
    const std::wstring base = W(folder) + L"/";
    { std::ofstream(folder / "there.jpg") << "x"; }
    // These letters and the four characters of ".jpg" add up to exactly NAME_MAX. The digit of
    // page 2 makes the name one character too long.
    const std::string atLimit(NAME_MAX - 4, 'x');
    const struct {
        const char* name;
        std::wstring file;
        int page;
        std::wstring result;
        int answer;
    } cases[] = {
        {"page 1 keeps the name", L"sheet.jpg", 1, L"sheet.jpg", 0},
        {"a file that is there", L"there.jpg", 1, L"there.jpg", int(ERROR_ALREADY_EXISTS)},
        {"page 2", L"sheet.jpg", 2, L"sheet2.jpg", 0},
        {"page 3", L"sheet.jpg", 3, L"sheet3.jpg", 0},
        {"the map's pages", L"map.htm", 3, L"map3.htm", 0},
        {"the last dot counts", L"my.sheet.png", 4, L"my.sheet4.png", 0},
        {"no extension", L"sheet", 3, L"sheet", 0},
        {"a page past the count", L"sheet.jpg", 6, L"", -1},
        {"a name at the limit", win::Utf8ToWide(atLimit) + L".jpg", 1, win::Utf8ToWide(atLimit) + L".jpg", 0},
        {"its number passes the limit", win::Utf8ToWide(atLimit) + L".jpg", 2, win::Utf8ToWide(atLimit) + L"2.jpg",
         int(ERROR_FILENAME_EXCED_RANGE)},
        {"a folder", L"numbered-sub.d", 1, L"numbered-sub.d", int(ERROR_DIRECTORY)},
    };
    // The table uses this folder's name as a file name, so it has to exist before the loop to give
    // ERROR_DIRECTORY.
    fs::create_directories(folder / "numbered-sub.d");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring result;
        // The last argument is the page count. With 5, page 3 turns sheet.jpg into sheet3.jpg,
        // while page 6 is refused with -1.
        EXPECT_EQ(MakeNumberedFileName(base + c.file, result, c.page, 5), c.answer);
        if (c.answer == -1) continue;
        EXPECT_EQ(result, base + c.result);
    }
    // Only what was there before is there now: no final name and no temporary file was left.
    std::vector<std::string> left;
    // A directory iterator gives no fixed order, hence the sort before the comparison.
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"numbered-sub.d", "there.jpg"}));
    // A dot in a folder's name is no extension.
    const fs::path dotted = Scratch() / "out.d";
    // Looking for the last dot in the whole path would find the one in "out.d" and put the 2
    // there. The name itself has no dot, so it must come back without a number even for page 2.
    fs::create_directories(dotted);
    std::wstring result;
    EXPECT_EQ(MakeNumberedFileName(W(dotted / "sheet"), result, 2, 2), 0);
    EXPECT_EQ(result, W(dotted / "sheet"));
}

TEST(PrintOutputTest, AFolderThatRefusesTheFileIsReportedAndNotCreated) {
    // Beside the scratch folder, which only its owner may enter: the child must reach this one.
    std::string pattern = (fs::temp_directory_path() / "lumvue-print-refusing-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the path can be taken from pattern
    // only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    // Everyone may list and enter the folder but nobody may write, not even the owner. The refusal
    // then comes from the missing write permission and not from an unreachable path.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string target = (folder / "sheet.jpg").string();
    // Root writes into any folder: the child drops to nobody first.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            // The group has to go first: once the user is nobody, the process may no longer change
            // its group. Exit code 10 tells a failed change of user from a wrong answer, which
            // gives 20.
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(10);
        }
        std::wstring result;
        const int code = MakeNumberedFileName(win::Utf8ToWide(target), result, 1, 1);
        // A failed expectation in the child would not reach the parent's test result, so the
        // answer travels as the exit code. _exit also skips the exit handlers and stream buffers
        // copied from the parent.
        _exit(code == int(ERROR_ACCESS_DENIED) ? 0 : 20);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(folder));
    // Deleting a file needs write permission on its folder, so without this remove_all could not
    // clear away a file left by a failed run.
    fs::permissions(folder, fs::perms::owner_all);
    fs::remove_all(folder);
}

TEST(PrintOutputTest, TheFormatsExtensionReplacesTheNamesWithinTheLimit) {
    // With a three-letter extension and its dot the name is exactly NAME_MAX long; "jpeg" takes it
    // one over.
    const std::string longest(NAME_MAX - 4, 'x');
    const struct {
        const char* name;
        std::wstring path, extension, result;
        bool done;
    } cases[] = {
        {"jpg to PNG", L"/out/sheet.jpg", L"PNG", L"/out/sheet.PNG", true},
        {"no extension", L"/out/sheet", L"jpg", L"/out/sheet.jpg", true},
        {"a dot in the folder", L"/out.d/sheet", L"jpg", L"/out.d/sheet.jpg", true},
        {"the last dot", L"my.sheet.tif", L"jpg", L"my.sheet.jpg", true},
        {"at the limit", win::Utf8ToWide(longest) + L".jpg", L"png", win::Utf8ToWide(longest) + L".png", true},
        {"past the limit", win::Utf8ToWide(longest) + L".jpg", L"jpeg", L"kept", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The preset text shows that a refused replacement leaves the caller's string untouched.
        std::wstring out = L"kept";
        // The extension comes without its dot and keeps its case: sheet.jpg with "PNG" becomes
        // sheet.PNG.
        EXPECT_EQ(ReplaceOutputExtension(c.path, c.extension, out), c.done);
        EXPECT_EQ(out, c.result);
    }
}

TEST(PrintOutputTest, AnExistingOutputFileIsLeftAsItWas) {
    const fs::path file = Scratch() / "kept.jpg";
    { std::ofstream(file) << "earlier sheet"; }
    std::wstring result;
    EXPECT_EQ(MakeNumberedFileName(W(file), result, 1, 1), int(ERROR_ALREADY_EXISTS));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier sheet");
}

// A printer that decodes JPEG as far as the test says.
class FakeJpegPrinter : public IPrinterJpegSupport {
public:
    bool CanCheckJpeg() override { return canCheck; }
    // The bytes are recorded before the answer, so they are there even when the printer refuses
    // them.
    bool CheckJpeg(const uint8_t* data, size_t size) override {
        checked.assign(data, data + size);
        return accepts;
    }
    bool SendJpeg(const BITMAPINFOHEADER& h, const uint8_t* data, const RECT& s, const RECT& t) override {
        header = h;
        // The length comes from the header and not from a separate argument. Comparing sent with
        // the file therefore also proves that biSizeImage is the file's size.
        sent.assign(data, data + h.biSizeImage);
        source = s;
        target = t;
        return sends;
    }
    // Each flag is the answer of one step: the query for the JPEG escape, the check of the data
    // and the send.
    bool canCheck = true, accepts = true, sends = true;
    std::vector<uint8_t> checked, sent;
    // It holds nothing meaningful until SendJpeg fills it, so read it only after a send.
    BITMAPINFOHEADER header;
    RECT source{}, target{};
};

fs::path WriteJpeg(const std::string& name, int width, int height) {
    const fs::path ppm = Scratch() / (name + ".ppm"), jpeg = Scratch() / (name + ".jpg");
    {
        // The inner block closes the stream, so the whole picture is on disk before cjpeg opens
        // it.
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        // Three bytes per pixel, as P6 wants them. Red and green wrap at 256, for instance pixel
        // 37 gets red 259 - 256 = 3, which gives the picture some detail.
        for (int i = 0; i < width * height; ++i) out.put(char(i * 7)).put(char(i * 3)).put(char(200));
    }
    EXPECT_EQ(wintest::RunProgram({"/usr/bin/cjpeg", "-quality", "90", "-outfile", jpeg.string(), ppm.string()}).exitCode,
              0);
    return jpeg;
}

TEST(PrintOutputTest, TheJpegPassThroughSendsTheFileOnlyToAPrinterThatTakesIt) {
    const fs::path photo = WriteJpeg("photo", 48, 32), tiny = WriteJpeg("tiny", 2, 2);
    std::ifstream in(photo, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // The source is the whole 48 x 32 photo and the target is 480 x 320, ten times its size in
    // both directions.
    const RECT source{0, 0, 48, 32}, target{100, 100, 580, 420};
    const struct {
        const char* name;
        fs::path file;
        bool canCheck, accepts, sends;
        int answer;
    } cases[] = {
        {"a printer that takes it", photo, true, true, true, 1},
        {"no JPEG escape", photo, false, true, true, 0},
        {"refused data", photo, true, false, true, 0},
        {"a failed send", photo, true, true, false, 0},
        {"a picture below 3 pixels", tiny, true, true, true, 0},
        {"a missing file", Scratch() / "gone.jpg", true, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPrintImage image;
        image.m_path = W(c.file);
        image.m_image = new Image(image.m_path.c_str());
        FakeJpegPrinter printer;
        printer.canCheck = c.canCheck;
        printer.accepts = c.accepts;
        printer.sends = c.sends;
        EXPECT_EQ(PassThroughJpeg(image, printer, source, target), c.answer);
        // What was recorded is compared only for the accepted photo; the other cases are settled
        // by the answer 0.
        if (c.answer != 1) continue;
        EXPECT_EQ(printer.checked, bytes);
        EXPECT_EQ(printer.sent, bytes);
        EXPECT_EQ(printer.header.biSize, 40u);
        EXPECT_EQ(printer.header.biWidth, 48);
        // In a bitmap header a negative height means that the rows run from the top down.
        EXPECT_EQ(printer.header.biHeight, -32);
        EXPECT_EQ(printer.header.biPlanes, 1);
        // Zero bits per pixel leaves the depth to the JPEG data itself.
        EXPECT_EQ(printer.header.biBitCount, 0);
        EXPECT_EQ(printer.header.biCompression, kJpegCompression);
        EXPECT_EQ(printer.target, target);
    }
    CPrintImage image;
    image.m_path = W(photo);
    image.m_image = new Image(image.m_path.c_str());
    // The CUPS class answers 0 for the same photo that the fake accepted, so nothing is passed
    // through with it.
    CupsJpegSupport cups;
    EXPECT_EQ(PassThroughJpeg(image, cups, source, target), 0);
}

// Adobe RGB (1998) as lcms2 builds it: its primaries, D65 and a gamma of 563/256.
std::vector<uint8_t> AdobeRgbProfile() {
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256);
    // All three channels share one curve, which is why it is freed only once below.
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // With no buffer the call only reports the size; the second call then fills a vector of that
    // length.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(gamma);
    return bytes;
}

// Each call writes the same file again, so the path stays the same from test to test.
fs::path SrgbProfileFile() {
    const fs::path file = Scratch() / "srgb.icc";
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(profile, file.c_str());
    cmsCloseProfile(profile);
    return file;
}

// The TIFF as the profile cache asks for it, its profile read by libtiff.
class TiffProfileImage : public ICMProfileImage {
public:
    explicit TiffProfileImage(fs::path path) : m_path(std::move(path)) {}
    std::wstring GetFilePath() const override { return W(m_path); }
    void Probe() override {}
    // An empty name leaves the embedded profile as the only one this picture can offer.
    std::wstring GetNamedProfile() override { return {}; }
    bool ReadEmbeddedProfile(std::vector<uint8_t>& bytes, size_t cap) override {
        TIFF* tiff = TIFFOpen(m_path.c_str(), "r");
        if (!tiff) return false;
        uint32_t size = 0;
        void* data = nullptr;
        // A profile larger than the caller's cap counts as not found.
        const bool found = TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &data) && size <= cap;
        // The data belongs to libtiff and is gone after TIFFClose, so it is copied before that.
        if (found) bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        TIFFClose(tiff);
        return found;
    }

private:
    fs::path m_path;
};

std::vector<uint8_t> ReadTiffRgb(const fs::path& path, int& width, int& height) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(tiff, nullptr);
    if (!tiff) return {};
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    // Every row is taken as width * 3 bytes, so the file must hold 8-bit RGB with the channels
    // interleaved. Wider samples would write past the row.
    for (int y = 0; y < height; ++y) TIFFReadScanline(tiff, &rgb[size_t(y) * width * 3], uint32_t(y), 0);
    TIFFClose(tiff);
    return rgb;
}

class ColorManagementTest : public testing::Test {
protected:
    void SetUp() override {
        Scratch();
        PrintColorManagement& c = dlg.m_request.colorManagement;
        c.enabled = 1;
        c.useEmbedded = 1;
        c.printerProfile = W(SrgbProfileFile());
        // Preview and print share one profile, so a difference between them in these tests does
        // not come from the profile files.
        c.displayProfile = c.printerProfile;
        // The colours stay in range without wrapping: at x = 7 and y = 7 they are 234, 215 and 59.
        WriteTiff(adobe, 8, 8, 1, AdobeRgbProfile(), [](int x, int y, int, uint8_t rgb[3]) {
            rgb[0] = uint8_t(x * 32 + 10);
            rgb[1] = uint8_t(y * 30 + 5);
            rgb[2] = uint8_t(255 - x * 20 - y * 8);
        });
        // No profile is passed for this one; it serves as the picture that brings none.
        WriteTiff(plain, 8, 8);
    }

    // The fixture's pixels as the image library holds them: blue, green, red.
    CDIBPtr Pixels(const fs::path& file) {
        int width = 0, height = 0;
        const std::vector<uint8_t> rgb = ReadTiffRgb(file, width, height);
        CDIBPtr dib = GetDIBManager()->CreateDIB(width, height, 24);
        // The index 2 - c swaps the order: c = 0, blue, takes the third byte of the RGB triple.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) dib->GetScanLine(y)[x * 3 + c] = rgb[(size_t(y) * width + x) * 3 + 2 - c];
        return dib;
    }

    CPrintDlgCore dlg;
    const fs::path adobe = Scratch() / "adobe.tif", plain = Scratch() / "plain.tif";
};

TEST_F(ColorManagementTest, AnEmbeddedAdobeRgbPatchReachesThePrinterAsTificcConvertsIt) {
    const fs::path adobeIcc = Scratch() / "adobe.icc", converted = Scratch() / "adobe-srgb.tif";
    {
        const std::vector<uint8_t> bytes = AdobeRgbProfile();
        std::ofstream(adobeIcc, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const std::string printer = win::WideToUtf8(dlg.m_request.colorManagement.printerProfile);
    // tificc converts the same file as an independent reference, with -t0 for the perceptual
    // intent. The profile has to be on disk first, because tificc takes it by path.
    ASSERT_EQ(wintest::RunProgram({"/usr/bin/tificc", "-t0", "-i" + adobeIcc.string(), "-o" + printer, adobe.string(),
                                   converted.string()})
                  .exitCode,
              0);
    int width = 0, height = 0;
    const std::vector<uint8_t> expected = ReadTiffRgb(converted, width, height);
    ASSERT_EQ(width, 8);

    TiffProfileImage image(adobe);
    PrintColorTarget target;
    // The last argument is 1 for the printer and 0 for the preview.
    ASSERT_EQ(dlg.ApplyColorManagement(target, &image, 1), 1);
    EXPECT_TRUE(target.proofingProfile.empty());
    const CDIBPtr source = Pixels(adobe);
    const CDIBPtr out = dlg.ConvertForTarget(target, source);
    ASSERT_FALSE(out.IsNull());
    // A real conversion gives a new bitmap. The source must stay unchanged, because it is compared
    // with the result below.
    ASSERT_NE(out.Get(), source.Get());
    int moved = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c) {
                const int got = out->GetScanLine(y)[x * 3 + 2 - c];
                // One step of difference per channel leaves room for rounding.
                EXPECT_NEAR(got, expected[(size_t(y) * 8 + x) * 3 + c], 1) << x << "," << y << " channel " << c;
                moved += got != source->GetScanLine(y)[x * 3 + 2 - c];
            }
    // Of the 8 * 8 * 3 = 192 values more than 32 must have changed. Otherwise two converters that
    // both did nothing would agree as well.
    EXPECT_GT(moved, 32);
    dlg.ReleaseColorManagement(target);
    EXPECT_FALSE(target.active);
}

TEST_F(ColorManagementTest, WhatIsMissingFallsBackAndWhatIsOffConvertsNothing) {
    TiffProfileImage withProfile(adobe), without(plain);
    PrintColorManagement& c = dlg.m_request.colorManagement;
    PrintColorTarget target;

    // No printer profile: the printer is taken to be sRGB, the picture still converted.
    c.printerProfile = W(Scratch() / "missing.icc");
    ASSERT_EQ(dlg.ApplyColorManagement(target, &withProfile, 1), 1);
    EXPECT_EQ(target.targetProfile, CICMCache().GetSrgbProfilePath());
    // No profile anywhere: sRGB to sRGB.
    c.sourceProfile = W(Scratch() / "missing-too.icc");
    ASSERT_EQ(dlg.ApplyColorManagement(target, &without, 1), 1);
    // Picture, settings and printer all lack a usable profile, so both ends fall back to the same
    // one.
    EXPECT_EQ(target.space.profile, target.targetProfile);
    const CDIBPtr pixels = Pixels(plain);
    // With equal profiles at both ends the very same bitmap comes back, not a copy.
    EXPECT_EQ(dlg.ConvertForTarget(target, pixels).Get(), pixels.Get());

    // A sheet written to files converts only what brings its own profile.
    dlg.m_printKind = kPrintContactSheetOutput;
    EXPECT_EQ(dlg.ApplyColorManagement(target, &without, 1), 0);
    EXPECT_EQ(dlg.ApplyColorManagement(target, &withProfile, 1), 1);
    EXPECT_EQ(dlg.ApplyColorManagement(target, &without, 0), 1);  // its preview does

    // The main switch wins even over a picture with its own profile. The target was in use just
    // before, so the refusal must also clear its active flag.
    c.enabled = 0;
    EXPECT_EQ(dlg.ApplyColorManagement(target, &withProfile, 1), 0);
    EXPECT_FALSE(target.active);
}

TEST_F(ColorManagementTest, ProofingIsForThePreviewOnly) {
    PrintColorManagement& c = dlg.m_request.colorManagement;
    c.proofing = 1;
    c.proofingProfile = c.printerProfile;
    TiffProfileImage image(adobe);
    PrintColorTarget target;
    ASSERT_EQ(dlg.ApplyColorManagement(target, &image, 0), 1);
    EXPECT_EQ(target.proofingProfile, c.proofingProfile);
    // The same target is used again, so applying it for the printer must remove the proofing
    // profile that the preview has set.
    ASSERT_EQ(dlg.ApplyColorManagement(target, &image, 1), 1);
    EXPECT_TRUE(target.proofingProfile.empty());
}

TEST_F(ColorManagementTest, TheCallersEditorChangesTheBlock) {
    // With no editor set there is nothing to run, and the answer is false.
    EXPECT_FALSE(dlg.EditColorManagement());
    // The editor gets the request's own block by reference, so its change is visible in m_request
    // afterwards.
    dlg.SetColorManagementEditor([](PrintColorManagement& block) {
        block.intent = 3;
        return true;
    });
    EXPECT_TRUE(dlg.EditColorManagement());
    EXPECT_EQ(dlg.m_request.colorManagement.intent, 3);
}

}  // namespace
}  // namespace PrintOutputTest_cpp
