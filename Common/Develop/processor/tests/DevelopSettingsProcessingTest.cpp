// Rendering with a stored settings document, the older extended curves, and both on several
// threads at once.
#include "DevelopProcessor/DevelopSettingsProcessing.h"

#include "DevelopTestSupport.h"

#include "Develop/DevelopSettingsDocument.h"
#include "Foundation/Trace.h"
#include "ImageDocument/DevelopProcessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace DevelopSettingsProcessingTest_cpp {
namespace {

using namespace devtest;

namespace {

// The same level goes into all three channels, so their order in memory makes no difference and
// MeanLevel of the picture gives back exactly `level`.
CDIBPtr Grey24(int size, uint8_t level) {
    return Image24(size, size, [level](int, int, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = level; });
}

// Averages every colour byte over the picture, so the result is on the 0 to 255 scale. The image
// must not be null and needs at least one pixel, since the sum is divided by the pixel count.
double MeanLevel(const CDIBPtr& image) {
    double sum = 0;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            const uint8_t* p = Bgr(image, x, y);
            sum += p[0] + p[1] + p[2];
        }
    return sum / (3.0 * image->GetWidth() * image->GetHeight());
}

// Switches on the exposure group alone and leaves the rest of the parameters at their defaults, so
// a difference in a rendering made with this text comes from `ev`.
std::wstring ExposureDocument(double ev) {
    CDevelopParams p;
    p.exposureActive = 1;
    p.exposure = ev;
    std::wstring text;
    WriteDevelopSettingsXmlAll(p, text);
    return text;
}

// Record appends under this lock. The test that uses the list clears it before installing the hook
// and searches it after taking the hook off, both without the lock; keep that order.
std::mutex g_linesLock;
std::vector<std::wstring> g_lines;
// The line is copied into a string of its own, so the pointer need only be valid during the call.
void Record(const wchar_t* line) {
    std::lock_guard<std::mutex> lock(g_linesLock);
    g_lines.push_back(line);
}

// A document of extended curves drawn in a control of that size.
std::wstring Curves(int width, int height) {
    // Node positions are in control pixels with y counted downwards. At 200 x 100 the three RGB
    // nodes (20,100), (100,40), (180,0) become (0.1, 0), (0.5, 0.6) and (0.9, 1). Green and blue
    // give a count of 2 but no positions, and the document is still accepted.
    return L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters><int id=\"CurveControlWidthEx\">" +
           std::to_wstring(width) + L"</int><int id=\"CurveControlHeightEx\">" + std::to_wstring(height) +
           L"</int>"
    L"<int id=\"NumRGBNodesEx\">3</int><int id=\"NumRedNodesEx\">2</int><int id=\"NumGreenNodesEx\">2</int>"
    L"<int id=\"NumBlueNodesEx\">2</int>"
    L"<int id=\"RGBNodesExX0\">20</int><int id=\"RGBNodesExY0\">100</int><int id=\"RGBNodesExX1\">100</int>"
    L"<int id=\"RGBNodesExY1\">40</int><int id=\"RGBNodesExX2\">180</int><int id=\"RGBNodesExY2\">0</int>"
    L"<int id=\"RedNodesExX0\">0</int><int id=\"RedNodesExY0\">100</int><int id=\"RedNodesExX1\">200</int>"
    L"<int id=\"RedNodesExY1\">0</int></parameters></command>";
}

TEST(DevelopRawCurves, ReadsTheExtendedCurvesIntoBothTargets) {
    CDevelopRunState state;
    DevelopCurve block[4];
    // Starts at 1 so that the 0 expected below can only have been written by the call.
    int32_t on = 1;
    ASSERT_TRUE(ReadRawCurvesXml(Curves(200, 100).c_str(), &state, &on, block));
    EXPECT_EQ(state.toneCurves.enabled, 1);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(state.toneCurves.curves[0].count, 3);
    EXPECT_EQ(state.toneCurves.curves[0].x[0], 0.1);
    // The middle node is 40 below the top of a control 100 high: (100 - 40) / 100 = 0.6.
    EXPECT_EQ(state.toneCurves.curves[0].y[1], 0.6);
    EXPECT_EQ(state.toneCurves.curves[0].x[2], 0.9);
    EXPECT_EQ(block[0].nodeCount, 3);
    EXPECT_EQ(block[0].nodesY[0], 0.0);
    // Integer arithmetic drops the fraction: 20 * 255 / 200 is 25, not 25.5, and the white point
    // below is 229, not 229.5.
    EXPECT_EQ(block[0].blackPoint, 20 * 255 / 200);
    EXPECT_EQ(block[0].whitePoint, 180 * 255 / 200);
    EXPECT_EQ(block[1].whitePoint, 255);
    // The run state and the flag are optional: with null for both, the call still succeeds on the
    // block alone.
    EXPECT_TRUE(ReadRawCurvesXml(Curves(200, 100).c_str(), nullptr, nullptr, block));
}

// Apart from the text that is not XML, each case spoils one value and keeps the others acceptable,
// so the refusal can be put down to that value. The count cases have no node positions, which is
// no reason for refusal in itself, as Curves shows for green and blue.
TEST(DevelopRawCurves, RefusesDocumentsItCannotScale) {
    struct {
        const char* name;
        std::wstring text;
    } const cases[] = {
        {"not a document", L"<a"},
        {"height 0", Curves(200, 0)},
        {"a count of 1",
         L"<command><parameters><int id=\"CurveControlWidthEx\">10</int><int id=\"CurveControlHeightEx\">10</int>"
         L"<int id=\"NumRGBNodesEx\">1</int><int id=\"NumRedNodesEx\">2</int><int id=\"NumGreenNodesEx\">2</int>"
         L"<int id=\"NumBlueNodesEx\">2</int></parameters></command>"},
        {"a count of 257",
         L"<command><parameters><int id=\"CurveControlWidthEx\">10</int><int id=\"CurveControlHeightEx\">10</int>"
         L"<int id=\"NumRGBNodesEx\">257</int><int id=\"NumRedNodesEx\">2</int><int id=\"NumGreenNodesEx\">2</int>"
         L"<int id=\"NumBlueNodesEx\">2</int></parameters></command>"},
    };
    for (const auto& c : cases) {
        CDevelopRunState state;
        // Both switches are set before the call because a refusal has to turn them off, not just
        // leave the outputs as they were.
        state.toneCurves.enabled = 1;
        int32_t on = 1;
        DevelopCurve block[4];
        EXPECT_FALSE(ReadRawCurvesXml(c.text.c_str(), &state, &on, block)) << c.name;
        EXPECT_EQ(state.toneCurves.enabled, 0) << c.name;
        EXPECT_EQ(on, 0) << c.name;
        // The first curve holds two nodes after a refusal, never the 1 or 257 the document asked
        // for, so code walking its nodes has a usable count.
        EXPECT_EQ(block[0].nodeCount, 2) << c.name;
    }
}

TEST(DevelopWithStoredSettings, AStoredExposureBrightensThePicture) {
    // Level 60 leaves headroom: the factor of 1.5 asked for below is reached at about 90, far from
    // clipping at 255.
    const CDIBPtr source = Grey24(64, 60);
    CDIBPtr plain, brighter;
    DevelopWithStoredSettings(plain, source, 0, nullptr, nullptr, nullptr, L"", nullptr, nullptr);
    DevelopWithStoredSettings(brighter, source, 0, nullptr, nullptr, nullptr, ExposureDocument(1.0).c_str(),
                              nullptr, nullptr);
    ASSERT_FALSE(plain.IsNull());
    ASSERT_FALSE(brighter.IsNull());
    EXPECT_EQ(brighter->GetWidth(), 64);
    // An empty settings text must leave the level alone to within rounding; otherwise the
    // comparison on the next line would measure more than the exposure.
    EXPECT_NEAR(MeanLevel(plain), 60, 1.0);
    EXPECT_GT(MeanLevel(brighter), MeanLevel(plain) * 1.5);
}

// A RAW picture still in its sensor's mosaic takes the decoder's record (its orientation turns
// the picture), its coefficients and its extended curves.
TEST(DevelopWithStoredSettings, ARawPictureTakesTheDecodersData) {
    RAWDecodeData raw = RawState(4095).rawData;
    raw.values[4] = 1;  // the sensor's mosaic
    raw.orientationAngle = 90;
    // Values rise along x in one channel and along y in another, so the picture is not flat. They
    // run from 600 to 990, all below the 4095 given to RawState.
    const CDIBPtr sensor = Image64(16, 10, [](int x, int y, uint16_t* w) {
        w[0] = uint16_t(600 + 20 * x), w[1] = uint16_t(900 + 10 * y), w[2] = 700, w[3] = 0;
    });
    const float unit[4] = {1, 1, 1, 1}, warm[4] = {2, 1, 1, 1};
    // Only the coefficients and the curves vary between renderings, and the settings text stays
    // empty, so a difference in the bytes comes from one of those two.
    const auto render = [&](const float* factors, const wchar_t* curves) {
        CDIBPtr result;
        DevelopWithStoredSettings(result, sensor, 1, factors, &raw, curves, L"", nullptr, nullptr);
        return result;
    };
    const CDIBPtr plain = render(unit, nullptr), warmer = render(warm, nullptr), curved = render(unit, Curves(200, 100).c_str());
    ASSERT_FALSE(plain.IsNull());
    ASSERT_FALSE(warmer.IsNull());
    ASSERT_FALSE(curved.IsNull());
    // The 90 degree orientation in the record swaps the sides of the 16 x 10 source.
    EXPECT_EQ(plain->GetWidth(), 10);
    EXPECT_EQ(plain->GetHeight(), 16);
    // Compares as many bytes as `a` holds, so both pictures must be of one size; here they come
    // from the same source and the same orientation.
    const auto differs = [](const CDIBPtr& a, const CDIBPtr& b) {
        return std::memcmp(a->GetBits(), b->GetBits(), a->GetImageSize()) != 0;
    };
    EXPECT_TRUE(differs(plain, warmer)) << "the coefficients are the as-shot multipliers";
    EXPECT_TRUE(differs(plain, curved)) << "the extended curves are the camera curves";
}

// A RAW picture its decoder developed (16-bit sRGB, no mosaic in the record) is rendered as the
// ordinary picture it is: the RAW tuning would read its values as sensor counts up to the file's
// white level and render it black.
TEST(DevelopWithStoredSettings, ARawPictureTheDecoderDevelopedIsAnOrdinaryOne) {
    const RAWDecodeData raw = RawState(4095).rawData;
    // The samples lie between 20000 and 45000, far above 4095, so a rendering that took them for
    // sensor counts would differ plainly from the ordinary one.
    const CDIBPtr developed = Image64(16, 10, [](int x, int y, uint16_t* w) {
        w[0] = uint16_t(30000 + 1000 * x), w[1] = uint16_t(20000 + 500 * y), w[2] = 40000, w[3] = 0;
    });
    const float warm[4] = {2, 1, 1, 1};
    const std::wstring text = ExposureDocument(0.5);
    CDIBPtr asRaw, ordinary;
    // This call gets the RAW flag, the record and coefficients that double the first channel, the
    // next one gets none of them. Equal bytes prove that all three are ignored for such a picture.
    DevelopWithStoredSettings(asRaw, developed, 1, warm, &raw, nullptr, text.c_str(), nullptr, nullptr);
    DevelopWithStoredSettings(ordinary, developed, 0, nullptr, nullptr, nullptr, text.c_str(), nullptr, nullptr);
    ASSERT_FALSE(asRaw.IsNull());
    ASSERT_FALSE(ordinary.IsNull());
    const uint8_t* bits = asRaw->GetBits();
    EXPECT_GT(*std::max_element(bits, bits + asRaw->GetImageSize()), 128) << "not black";
    // Must hold before the comparison below, which reads this many bytes from both pictures.
    ASSERT_EQ(asRaw->GetImageSize(), ordinary->GetImageSize());
    EXPECT_EQ(std::memcmp(asRaw->GetBits(), ordinary->GetBits(), asRaw->GetImageSize()), 0);
}

// The first call has to run while no processing is installed, so a test that installs one must
// remove it again, as this one does.
TEST(DevelopWithStoredSettings, IsWhatImageLoadingRunsOnceInstalled) {
    const CDIBPtr source = Grey24(16, 60);
    const std::wstring text = ExposureDocument(1.0);
    CDIBPtr before, after;
    ApplyDevelopProcessing(before, source, 0, nullptr, nullptr, L"", text.c_str(), nullptr, nullptr);
    InstallDevelopProcessing();
    ApplyDevelopProcessing(after, source, 0, nullptr, nullptr, L"", text.c_str(), nullptr, nullptr);
    // Removed before the assertions, because a failing ASSERT returns at once and would leave the
    // processing installed for later tests.
    SetDevelopProcessing(nullptr);
    ASSERT_FALSE(after.IsNull());
    // Without processing installed the result shares the source's own block; no copy is made.
    EXPECT_TRUE(before.IsSameBlock(source));
    EXPECT_GT(MeanLevel(after), MeanLevel(source) * 1.5);
}

TEST(DevelopWithStoredSettings, AnEmptyResultWritesTheDebugLine) {
    g_lines.clear();
    const TraceHook old = SetTraceHook(&Record);
    CDIBPtr result;
    DevelopWithStoredSettings(result, CDIBPtr(), 0, nullptr, nullptr, nullptr, ExposureDocument(1.0).c_str(), nullptr,
                              nullptr);
    // The earlier hook goes back before anything is checked, so no later trace line reaches Record
    // whatever the outcome.
    SetTraceHook(old);
    EXPECT_TRUE(result.IsNull());
    // The search wants the whole line, including the line break at its end.
    EXPECT_NE(std::find(g_lines.begin(), g_lines.end(), L"ApplyDevelopProcessing: Failed!\n"), g_lines.end());
}

// Each thread round-trips its own settings through XML 200 times and then renders the shared
// source. State shared by mistake between calls would show as a text that does not match or as a
// null result.
TEST(DevelopWithStoredSettings, RunsOnFourThreadsAtOnce) {
    const CDIBPtr source = Grey24(64, 60);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                CDevelopParams p;
                p.exposureActive = 1;
                // Gives each pass on each thread a different exposure, from 0 to 0.799 (t = 3, i =
                // 199), so values leaking from one thread to another cannot go unnoticed.
                p.exposure = (t * 200 + i) / 1000.0;
                p.toneCurves[0].nodesX[1] = 0.5 + i / 1000.0;
                std::wstring text, again;
                WriteDevelopSettingsXmlAll(p, text);
                CDevelopParams back;
                if (!ReadDevelopSettingsXmlAll(text.c_str(), back)) ++failures;
                WriteDevelopSettingsXmlAll(back, again);
                // Comparing the second text with the first checks each value the writer puts out
                // without comparing the parameters field by field.
                if (again != text) ++failures;
            }
            CDIBPtr result;
            DevelopWithStoredSettings(result, source, 0, nullptr, nullptr, nullptr, ExposureDocument(0.5).c_str(),
                                      nullptr, nullptr);
            if (result.IsNull()) ++failures;
        });
    // All threads are joined before the counter is read, and before the locals they capture by
    // reference go out of scope.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace
}  // namespace DevelopSettingsProcessingTest_cpp
