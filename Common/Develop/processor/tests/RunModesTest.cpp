// The run modes, the geometry stage, the detail stage and the colour transform, on small
// generated images.
#include "DevelopTestSupport.h"

#include "Foundation/Trace.h"
#include "ImageDocument/Image.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace RunModesTest_cpp {
namespace {

using namespace devtest;

namespace {

// The channels follow different patterns in x and y, so a flip, turn or shifted crop changes the
// bytes. The moduli keep red within 40 to 219, green within 30 to 229 and blue below 250, so no
// value wraps. Equal sizes give equal pictures.
CDIBPtr Scene24(int width, int height) {
    return Image24(width, height, [](int x, int y, uint8_t* rgb) {
        rgb[0] = uint8_t(40 + (x * 7) % 180), rgb[1] = uint8_t(30 + (y * 5) % 200), rgb[2] = uint8_t((x * y) % 250);
    });
}

// The trace hook is a plain function and can carry no state, so this pointer tells it where to
// store lines. It is null whenever no recorder is alive, and Record then drops the line.
std::vector<std::wstring>* g_lines = nullptr;
void Record(const wchar_t* line) {
    if (g_lines) g_lines->push_back(line);
}

// The labels of the timers that finished, in order.
struct TraceRecorder {
    std::vector<std::wstring> lines;
    // The hook that was installed before, put back by the destructor.
    TraceHook old;
    TraceRecorder() {
        // The target is set before the hook is installed, so the first line reported already has a
        // place to go.
        g_lines = &lines;
        old = SetTraceHook(&Record);
    }
    ~TraceRecorder() {
        // The hook is taken out before the pointer is cleared, the reverse of the constructor. The
        // pointer goes back to null and not to an earlier recorder, so only one recorder may be
        // alive at a time.
        SetTraceHook(old);
        g_lines = nullptr;
    }
    // Index of the first line that starts with the label, or -1.
    int Find(const std::wstring& label) const {
        // rfind with position 0 is a starts-with test. The ":" or "(" after the label keeps a name
        // that is only the beginning of a longer one from matching.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(label + L":", 0) == 0 || lines[i].rfind(label + L"(", 0) == 0) return int(i);
        return -1;
    }
};

// A timer reports when it finishes, so an inner stage is listed before the function that called
// it: RunStandardMode comes after the detail stage, and RunBasic comes last.
TEST(DevelopRunModes, StandardModeRunsTheStagesInOrder) {
    CDevelopProcessor proc;
    CDevelopRunState r;  // standard mode
    proc.SetRunState(r);
    CDevelopParams p;
    // One quarter turn, which makes the 48 x 32 source come out as 32 x 48.
    p.rotationActive = 1, p.rotate90 = 1;
    p.exposureActive = 1, p.exposure = 0.3;
    p.sharpenActive = 1, p.sharpenAsShot = 0, p.sharpenAmount = 50;
    CDIBPtr source = Scene24(48, 32);
    TraceRecorder trace;
    CDIBPtr out = proc.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(proc.GetStatus(), 1);
    EXPECT_EQ(out->GetName(), L"DevelopMode.Output");
    EXPECT_EQ(out->GetWidth(), 32);
    EXPECT_EQ(out->GetHeight(), 48);
    const int geometry = trace.Find(L"CDevelopProcessor::ApplyGeometry");
    const int tuning = trace.Find(L"CDevelopProcessor::ApplyTuning");
    const int detail = trace.Find(L"CDevelopProcessor::ApplyDetail");
    const int mode = trace.Find(L"CDevelopProcessor::RunStandardMode");
    const int run = trace.Find(L"CDevelopProcessor::RunBasic");
    // Find gives -1 for a missing label. With geometry known to be at least 0, the strict chain
    // below also fails if a later label is missing, so the others need no check of their own.
    ASSERT_GE(geometry, 0);
    EXPECT_LT(geometry, tuning);
    EXPECT_LT(tuning, detail);
    EXPECT_LT(detail, mode);
    EXPECT_LT(mode, run);
    int width = 0, height = 0;
    // The reported size is the one after the turn, not that of the source.
    EXPECT_TRUE(proc.GetProcessedSize(width, height));
    EXPECT_EQ(width, 32);
}

TEST(DevelopRunModes, StandardModeDevelopsRawDataInOrder) {
    CDevelopProcessor proc;
    CDevelopRunState r = RawState(4095);
    r.highQualityDemosaic = 1;
    r.rawData.values[4] = 1;
    r.rawData.orientationAngle = 90;
    proc.SetRunState(r);
    // A mosaic held in a 64-bit image: each pixel has one non-zero word, chosen by the 2 x 2
    // pattern. Even rows alternate words 0 and 1, odd rows 3 and 2, so pixel (1, 1) fills word 2.
    // Values run from 800 to 1550, below the 4095 given to RawState.
    CDIBPtr mosaic = Image64(16, 10, [](int x, int y, uint16_t* w) {
        w[0] = w[1] = w[2] = w[3] = 0;
        const int colour[2][2] = {{0, 1}, {3, 2}};
        w[colour[y & 1][x & 1]] = uint16_t(800 + 50 * x);
    });
    TraceRecorder trace;
    CDIBPtr out = proc.Run(mosaic, CDevelopParams());
    ASSERT_FALSE(out.IsNull());
    // The orientation angle of 90 in the RAW data alone swaps the sides, as the parameters are the
    // defaults.
    EXPECT_EQ(out->GetWidth(), 10);
    EXPECT_EQ(out->GetHeight(), 16);
    // Only the four labels of interest are kept, in the order they finished, and other trace lines
    // are ignored. Comparing whole lists also catches a stage that runs too often, which a search
    // for the first match would miss.
    std::vector<std::wstring> stages;
    for (const std::wstring& line : trace.lines)
        for (const wchar_t* label : {L"ApplyHighQualityDemosaiking:", L"RAWApplyTuning:", L"ApplyGeometry:",
                                     L"RunStandardMode:"})
            if (line.rfind(std::wstring(L"CDevelopProcessor::") + label, 0) == 0) stages.push_back(label);
    // RAWApplyTuning is expected twice, once on each side of the geometry stage.
    const std::vector<std::wstring> expected = {L"ApplyHighQualityDemosaiking:", L"RAWApplyTuning:", L"ApplyGeometry:",
                                                L"RAWApplyTuning:", L"RunStandardMode:"};
    EXPECT_EQ(stages, expected);
}

// Status 1 goes with a newly computed image, status 2 with a null result because the caches
// already hold everything for these settings.
TEST(DevelopRunModes, SecondIdenticalTuneRunHasNothingNew) {
    CDevelopProcessor proc;
    CDevelopRunState r;
    r.mode = 1;
    r.hasRawData = 1;
    r.highQualityRequested = 1;
    r.rawData = RawState(4095).rawData;
    r.rawData.values[4] = 1;  // mosaic
    r.rawData.cameraValue = int32_t(0x94949494u);
    for (double& m : r.asShotMultipliers) m = 1.0;
    r.fullImage = Image64(16, 12, [](int x, int y, uint16_t* w) {
        w[0] = w[1] = w[2] = w[3] = 0;
        const int colour[2][2] = {{0, 1}, {3, 2}};
        w[colour[y & 1][x & 1]] = uint16_t(1000 + 100 * x);
    });
    // Preview and full image are the same mosaic here, so the test needs no separate reduced
    // picture.
    r.previewImage = r.fullImage;
    proc.SetRunState(r);
    CDevelopParams p;
    CDIBPtr first = proc.Run(r.previewImage, p);
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(proc.GetStatus(), 1);
    EXPECT_EQ(first->GetBitCount(), 24);
    // The first run must leave its result in this cache; the second run depends on it.
    EXPECT_FALSE(proc.Cache(DevelopCache::TuneHQ).IsNull());
    // Setting an equal run state again must not empty the caches, or the next run would compute
    // anew and return an image.
    proc.SetRunState(r);
    EXPECT_TRUE(proc.Run(r.previewImage, p).IsNull());
    EXPECT_EQ(proc.GetStatus(), 2);
    // Exposure changes the developed values: the cache goes and the run computes again.
    p.exposureActive = 1;
    p.exposure = 1;
    // The run state is not set again here, so the changed exposure alone has to make the cached
    // result stale.
    EXPECT_FALSE(proc.Run(r.previewImage, p).IsNull());
    EXPECT_EQ(proc.GetStatus(), 1);
}

// Unlike the tune mode, a repeated run here does not return null with status 2. It hands back the
// caller's own preview with status 1.
TEST(DevelopRunModes, RepairModeReturnsThePreviewOnceCached) {
    CDevelopProcessor proc;
    CDevelopRunState r;
    r.mode = 4;
    r.previewImage = Scene24(20, 10);
    proc.SetRunState(r);
    CDevelopParams p;
    p.exposureActive = 1, p.exposure = 0.5;
    CDIBPtr first = proc.Run(r.previewImage, p);
    ASSERT_FALSE(first.IsNull());
    // IsSameBlock tells whether two handles share one image. The first result has to be a separate
    // image, since the exposure was applied to it.
    EXPECT_FALSE(first.IsSameBlock(r.previewImage));
    EXPECT_FALSE(proc.Cache(DevelopCache::Repair).IsNull());
    CDIBPtr second = proc.RunBasic(r.previewImage, p);
    EXPECT_TRUE(second.IsSameBlock(r.previewImage));
    EXPECT_EQ(proc.GetStatus(), 1);
}

TEST(DevelopRunModes, DetailModeAtAZoomResamples) {
    CDevelopProcessor proc;
    CDevelopRunState r;
    r.mode = 2;
    r.quality = 2;
    // The 40 x 30 detail source at zoom 0.5 gives 20 x 15, the size of the preview.
    r.zoom = 0.5;
    r.detailSource = Scene24(40, 30);
    r.previewImage = Scene24(20, 15);
    proc.SetRunState(r);
    CDevelopParams p;
    CDIBPtr out = proc.Run(r.previewImage, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(out->GetWidth(), 20);
    EXPECT_EQ(out->GetHeight(), 15);
    // Checked with ASSERT because the next line dereferences the handle. DetailPV keeps the
    // picture at the source width of 40, and Detail keeps the resampled one at 20.
    ASSERT_FALSE(proc.Cache(DevelopCache::DetailPV).IsNull());
    EXPECT_EQ(proc.Cache(DevelopCache::DetailPV)->GetWidth(), 40);
    EXPECT_EQ(proc.Cache(DevelopCache::Detail)->GetWidth(), 20);
    // Both caches present at a final quality: nothing new.
    EXPECT_TRUE(proc.Run(r.previewImage, p).IsNull());
    EXPECT_EQ(proc.GetStatus(), 2);
}

// The marker shows the order. Flipping moves (0, 0) to (0, 3), and the clockwise turn of the 6 x 4
// image brings it back to (0, 0). Turning first would send it to (3, 0), and the flip would then
// leave it at (3, 5).
TEST(DevelopGeometry, StepsRunFlipRotateThenCrop) {
    CDevelopProcessor proc;
    CDevelopRunState r;
    r.hasRawData = 1;
    r.rawData.verticalFlip = 1;
    r.rawData.orientationAngle = 90;
    proc.SetRunState(r);
    // A 64-bit image with a marker at the top-left pixel.
    CDIBPtr source = Image64(6, 4, [](int x, int y, uint16_t* w) {
        w[0] = uint16_t(x == 0 && y == 0 ? 60000 : 0), w[1] = uint16_t(1000 * x), w[2] = uint16_t(1000 * y), w[3] = 0;
    });
    CDevelopParams p;
    CDIBPtr out = proc.ApplyGeometry(source, p);
    ASSERT_FALSE(out.IsNull());
    ASSERT_EQ(out->GetWidth(), 4);
    ASSERT_EQ(out->GetHeight(), 6);
    // Mirrored top to bottom (the marker goes to the bottom-left), then turned clockwise: it ends
    // at the top-left.
    EXPECT_EQ(Word64(out, 0, 0)[0], 60000);
    // Crop after the turn: the left half of the turned image.
    p.cropActive = 1, p.cropRight = 0.5;
    out = proc.ApplyGeometry(source, p);
    ASSERT_FALSE(out.IsNull());
    // Half of the turned width of 4. Cropping before the turn would cut the 6 columns to 3 and
    // leave a result 4 wide and 3 high.
    EXPECT_EQ(out->GetWidth(), 2);
    EXPECT_EQ(Word64(out, 0, 0)[0], 60000);
}

// The whole stage equals its steps run one at a time in the order flip and RAW turn, right-angle
// rotation, lens distortion, perspective or straightening, crop; swapping two steps that do not
// commute gives another picture, so the comparison sees the order.
TEST(DevelopGeometry, StepsRunInOrderWithLensAndPerspective) {
    CDevelopRunState raw;
    raw.hasRawData = 1;
    raw.rawData.verticalFlip = 1;
    raw.rawData.orientationAngle = 90;
    const CDIBPtr source = Scene24(64, 40);
    // One step alone: the RAW flags only in the first.
    const auto step = [](const CDIBPtr& image, const CDevelopParams& p, const CDevelopRunState& r) {
        CDevelopProcessor proc;
        proc.SetRunState(r);
        CDIBPtr out = proc.ApplyGeometry(image, p);
        EXPECT_FALSE(out.IsNull());
        return out;
    };
    // The sizes are compared first because the byte count comes from the first image alone. A null
    // image counts as different, which would satisfy the EXPECT_FALSE checks below, so step
    // reports null results itself.
    const auto same = [](const CDIBPtr& a, const CDIBPtr& b) {
        return !a.IsNull() && !b.IsNull() && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight() &&
               std::memcmp(a->GetBits(), b->GetBits(), a->GetImageSize()) == 0;
    };
    CDevelopParams turn, lens, perspective, straighten, crop;
    turn.rotationActive = 1, turn.rotate90 = 1;
    lens.lensActive = 1, lens.lensCorrection = -40;
    perspective.perspectiveActive = 1, perspective.perspectiveVertical = 25, perspective.trapezoidH = 20;
    straighten.rotationActive = 1, straighten.straightenAngle = 5.0;
    crop.cropActive = 1, crop.cropLeft = 0.1, crop.cropTop = 0.2, crop.cropRight = 0.7, crop.cropBottom = 0.9;
    struct Row {
        const char* name;
        const CDevelopParams& warp;  // perspective or straightening
    };
    for (const Row& row : {Row{"perspective", perspective}, Row{"straighten", straighten}}) {
        SCOPED_TRACE(row.name);
        // Starting from the warp keeps its settings. For the straightening row, the angle and the
        // quarter turn then sit in one parameter set and share rotationActive, though they run at
        // different points of the stage.
        CDevelopParams all = row.warp;
        all.rotationActive = 1, all.rotate90 = 1;
        all.lensActive = lens.lensActive, all.lensCorrection = lens.lensCorrection;
        all.cropActive = 1, all.cropLeft = crop.cropLeft, all.cropTop = crop.cropTop;
        all.cropRight = crop.cropRight, all.cropBottom = crop.cropBottom;
        const CDIBPtr whole = step(source, all, raw);
        // The default state has no RAW flags. Every step after the first uses it, otherwise the
        // flip and the RAW turn would be applied again.
        const CDevelopRunState plain;
        // The RAW flip and turn run together with the right-angle rotation: 64 x 40 becomes 40 x
        // 64 and then 64 x 40 again.
        const CDIBPtr turned = step(source, turn, raw);
        const CDIBPtr corrected = step(turned, lens, plain);
        EXPECT_TRUE(same(whole, step(step(corrected, row.warp, plain), crop, plain)));
        // Swapped: the warp before the lens, the warp before the turn, the crop before the warp.
        EXPECT_FALSE(same(whole, step(step(step(turned, row.warp, plain), lens, plain), crop, plain)));
        // Default parameters with the RAW state give the flip and RAW turn alone, so the
        // right-angle rotation can be placed after the warp.
        const CDIBPtr upright = step(source, CDevelopParams(), raw);
        EXPECT_FALSE(same(whole, step(step(step(step(upright, row.warp, plain), turn, plain), lens, plain), crop, plain)));
        EXPECT_FALSE(same(whole, step(step(corrected, crop, plain), row.warp, plain)));
    }
}

TEST(DevelopGeometry, CropKeepsEveryColumnAndResultIsNew) {
    CDevelopProcessor proc;
    proc.SetRunState(CDevelopRunState());
    CDIBPtr source = Scene24(101, 9);
    CDevelopParams p;
    // Only the top edge is cropped, so the odd width of 101 must survive without rounding. A
    // quarter of 9 rows is 2.25, so the height is compared with the prediction rather than with a
    // fixed number.
    p.cropActive = 1, p.cropTop = 0.25;
    CDIBPtr out = proc.ApplyGeometry(source, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(out->GetWidth(), 101);
    const SIZE predicted = CDevelopProcessor::GetOutputSize(101, 9, 0, p, CDevelopRunState());
    EXPECT_EQ(out->GetWidth(), predicted.cx);
    EXPECT_EQ(out->GetHeight(), predicted.cy);
    // With no step active the stage still returns an image with its own pixel buffer, so writing
    // to the result leaves the source unchanged.
    CDIBPtr copy = proc.ApplyGeometry(source, CDevelopParams());
    ASSERT_FALSE(copy.IsNull());
    EXPECT_NE(copy->GetBits(), source->GetBits());
}

TEST(DevelopGeometry, PredictedSizeMatchesTheResult) {
    CDevelopProcessor proc;
    proc.SetRunState(CDevelopRunState());
    struct Row {
        const char* name;
        int vertical, horizontal, trapezoidH, trapezoidV;
        double straighten;
    };
    // GetOutputSize works from the dimensions and settings without seeing pixels, so it must agree
    // with the real stage in each case. The "not convex" row uses an extreme trapezoid value, for
    // which an image of the predicted size must still come out.
    const Row rows[] = {{"trapezoid", 0, 0, 0, 30, 0.0},
                        {"vertical and straighten", 20, 0, 0, 0, 3.0},
                        {"not convex", 0, 0, 0, 260, 0.0},
                        {"straighten only", 0, 0, 0, 0, -4.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDevelopParams p;
        p.perspectiveActive = 1;
        p.perspectiveVertical = row.vertical, p.perspectiveHorizontal = row.horizontal;
        p.trapezoidH = row.trapezoidH, p.trapezoidV = row.trapezoidV;
        // Rotation is active in each row, and an angle of 0 means no straightening.
        p.rotationActive = 1, p.straightenAngle = row.straighten;
        CDIBPtr source = Scene24(60, 40);
        CDIBPtr out = proc.ApplyGeometry(source, p);
        ASSERT_FALSE(out.IsNull());
        const SIZE predicted = CDevelopProcessor::GetOutputSize(60, 40, 0, p, CDevelopRunState());
        EXPECT_EQ(out->GetWidth(), predicted.cx);
        EXPECT_EQ(out->GetHeight(), predicted.cy);
    }
}

TEST(DevelopDetail, SharpeningRadiusFollowsTheScale) {
    CDevelopProcessor proc;
    CDevelopRunState r;
    r.proxyScale = 0.25;
    proc.SetRunState(r);
    CDIBPtr source = Scene24(30, 20);
    CDevelopParams p;
    p.sharpenActive = 1, p.sharpenAsShot = 0, p.sharpenAmount = 100, p.sharpenRadius = 2, p.sharpenThreshold = 0;
    CDIBPtr scaled = proc.ApplyDetail({}, source, p, 1);
    ASSERT_FALSE(scaled.IsNull());
    // At scale 0.25 the radius is 1 and the amount half: the same as radius 1, amount 50 at scale 1.
    CDevelopParams half = p;
    half.sharpenRadius = 1, half.sharpenAmount = 50;
    // The processor still holds the proxy scale of 0.25. The last argument, 0 here and 1 above,
    // decides whether that scale is applied to the sharpening values.
    CDIBPtr reference = proc.ApplyDetail({}, source, half, 0);
    ASSERT_FALSE(reference.IsNull());
    EXPECT_EQ(std::memcmp(scaled->GetBits(), reference->GetBits(), scaled->GetImageSize()), 0);
    // As shot on a non-RAW image, or negative noise values: nothing runs.
    CDevelopParams none;
    // Noise reduction is active and not as shot, so only the negative amounts keep it from
    // changing the picture.
    none.sharpenAsShot = 1, none.noiseActive = 1, none.noiseAsShot = 0, none.noiseLuma = -1, none.noiseColor = -1;
    CDIBPtr same = proc.ApplyDetail({}, source, none, 0);
    ASSERT_FALSE(same.IsNull());
    EXPECT_EQ(std::memcmp(same->GetBits(), source->GetBits(), source->GetImageSize()), 0);
}

TEST(DevelopDetail, NoiseReductionKeepsSixteenBits) {
    CDevelopProcessor proc;
    proc.SetRunState(CDevelopRunState());
    CDIBPtr source = Image64(24, 16, [](int x, int y, uint16_t* w) {
        // Red jumps between 20000 and 20370 in steps of 37 like noise, green is a smooth ramp and
        // blue is flat.
        w[0] = uint16_t(20000 + 37 * ((x * 13 + y * 7) % 11)), w[1] = uint16_t(30000 + 5 * x), w[2] = 12345, w[3] = 0;
    });
    CDevelopParams p;
    p.noiseActive = 1, p.noiseAsShot = 0, p.noiseLuma = 0.5, p.noiseColor = 0.5;
    CDIBPtr out = proc.ApplyDetail({}, source, p, 0);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(out->GetBitCount(), 64);
}

// ---- Colour transform ----

std::filesystem::path ProfileFolder() {
    // The process id keeps test programs running at the same time out of each other's folder,
    // while calls within one process get the same path.
    auto folder = std::filesystem::temp_directory_path() / ("lumvue-develop-icc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

CDevelopParams ProfileSettings(const std::filesystem::path& file) {
    CDevelopParams p;
    p.profileActive = 1;
    p.useColorProfile = 1;
    p.profileName = file.wstring();
    return p;
}

// Returns null when no transform was made for the file. Otherwise the caller owns the handle and
// must release it with cmsDeleteTransform.
cmsHTRANSFORM TransformFor(const std::filesystem::path& file) {
    CDevelopProcessor::CRAWProcessingState state;
    CDevelopRunState r = RawState(65535);
    state.CreateLUT(ProfileSettings(file), r, nullptr, nullptr, 65536, 65535);
    cmsHTRANSFORM t = state.colorTransform;
    state.colorTransform = nullptr;  // handed to the caller
    return t;
}

TEST(DevelopColorProfile, TransformsThroughLittleCms) {
    const auto folder = ProfileFolder();
    // The list of folders is shared state outside any processor. A profile is accepted only from a
    // listed folder, so it is set before the first transform and emptied at the end.
    SetColorProfileFolders({folder.wstring()});
    // sRGB to sRGB leaves colours alone.
    const auto srgbFile = folder / "srgb.icc";
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(srgb, srgbFile.string().c_str()));
    cmsHTRANSFORM same = TransformFor(srgbFile);
    ASSERT_NE(same, nullptr);
    for (uint16_t v : {uint16_t(0), uint16_t(1000), uint16_t(32768), uint16_t(65535)}) {
        // The three channels get different values, such as 1000, 64535 and 500, so swapped
        // channels would show. The fourth word pads the pixel and is not compared.
        uint16_t px[4] = {v, uint16_t(65535 - v), uint16_t(v / 2), 0};
        uint16_t out[4];
        cmsDoTransform(same, px, out, 1);
        // Dividing by 257 maps 0 to 65535 onto 0 to 255, so the tolerance is one 8-bit step.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c] / 257.0, px[c] / 257.0, 1.0);
    }
    cmsDeleteTransform(same);
    // A wide-gamut profile with Adobe RGB primaries: saturated sRGB colours move to their known
    // Adobe RGB values (8-bit scale): red 255, 0, 0 to 219, 0, 0 and green 0, 255, 0 to 144, 255, 60.
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE adobe = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.19921875);
    // All three channels share one curve, which is why it is freed only once, at the end.
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE wide = cmsCreateRGBProfile(&d65, &adobe, curves);
    const auto wideFile = folder / "wide.icc";
    ASSERT_TRUE(cmsSaveProfileToFile(wide, wideFile.string().c_str()));
    cmsHTRANSFORM toWide = TransformFor(wideFile);
    ASSERT_NE(toWide, nullptr);
    const uint16_t colours[2][4] = {{65535, 0, 0, 0}, {0, 65535, 0, 0}};
    const double expected[2][3] = {{219, 0, 0}, {144, 255, 60}};
    for (int i = 0; i < 2; ++i) {
        uint16_t out[4];
        cmsDoTransform(toWide, colours[i], out, 1);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c] / 257.0, expected[i][c], 4.0) << i << c;
    }
    cmsDeleteTransform(toWide);
    // A file that is no profile, a profile outside the folders, a grey profile: no transform.
    const auto junk = folder / "junk.icc";
    std::FILE* f = std::fopen(junk.string().c_str(), "wb");
    std::fputs("not a profile", f);
    std::fclose(f);
    // The file lies in a listed folder, so it is its content that gets it refused.
    EXPECT_EQ(TransformFor(junk), nullptr);
    cmsHPROFILE grey = cmsCreateGrayProfile(&d65, gamma);
    const auto greyFile = folder / "grey.icc";
    ASSERT_TRUE(cmsSaveProfileToFile(grey, greyFile.string().c_str()));
    // This is a valid profile, but it has one channel instead of three.
    EXPECT_EQ(TransformFor(greyFile), nullptr);
    SetColorProfileFolders({(folder / "elsewhere").wstring()});
    // The same file gave a transform above and is still on disk, so only the changed folder list
    // can explain the refusal.
    EXPECT_EQ(TransformFor(srgbFile), nullptr);
    // Emptied so that later tests in this process do not inherit the folder, which is deleted
    // below.
    SetColorProfileFolders({});
    cmsCloseProfile(srgb);
    cmsCloseProfile(wide);
    cmsCloseProfile(grey);
    cmsFreeToneCurve(gamma);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace
}  // namespace RunModesTest_cpp
