/*
 * Drives the edit manager's develop mode through a fake page whose developed picture is the very
 * image it was handed, so comparing pictures, sizes and names shows which one the manager chose. A
 * test usually builds a bench, gives the manager a source, opens the develop group and sets the
 * page's settings text, from which the manager reads the geometry. The order of these steps
 * matters: a source set first stays the working image when the group opens. Timers do not fire by
 * themselves here; a test plays a tick by calling FilterImage with the timer's number.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include "Develop/DevelopSettingsDocument.h"
#include "Edit/FilterGroupKeys.h"
#include "Edit/FilterPageBase.h"
#include "EditManagerFakes.h"
#include "ImageLib/BitDepth.h"
#include "ImageLibTesting/TestImages.h"

namespace EditMgrDevelopTest_cpp {
namespace {
namespace {

// The develop page as the manager sees it: its settings text, its mode, and a developed picture
// that is the image it was given.
class FakeDevelopPage : public CFilterPageBase, public IDevelopGroupPage {
public:
    int CreatePage(wxWindow*) override { return 1; }
    int GetTabInfo(FilterTabInfo*, IFilterCB*) override { return 1; }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 0; }
    std::wstring GetTitle(int) override { return L"Develop"; }
    // The same string answers here and in DevelopSettingsText, so a test changes one field and
    // whichever call the manager uses sees the change.
    void GetSettings(std::wstring& text) override { text = settings; }
    void SetDevelopHost(IFilterCB*) override {}
    int GetDevelopUndoText(std::wstring&) override { return 0; }
    void CopyDevelopSettings() override {}
    int PasteDevelopSettings() override { return 0; }
    void ResetDevelopSettings() override {}
    void DevelopSettingsText(std::wstring& text) override { text = settings; }
    // Handing back the input makes the result's size the size the manager prepared before it
    // called the page. With failDevelop set the result is a null picture, which stands for a
    // develop run that failed.
    CDIBPtr DevelopedImage(const CDIBPtr& full, const CDIBPtr&, double, PixelProgressFunc, void*) override {
        developedFrom = full;
        return failDevelop ? CDIBPtr() : full;
    }
    // Keeps what the latest call brought, not what any call ever brought: a later call with null
    // pointers sets rawGiven back to false, multipliersGiven to 0 and curvesGiven to an empty
    // string. Of the multipliers just the first is kept, which is enough to tell two sets apart.
    void SetRawDecodeData(const IDP_RawInfo* record, const float* multipliers, const wchar_t* curves) override {
        ++rawCalls, rawGiven = record != nullptr, curvesGiven = curves ? curves : L"";
        multipliersGiven = multipliers ? multipliers[0] : 0;
    }
    void PrepareForNewImage(const std::wstring&, double, double, double, double) override { ++prepared; }
    int GetDevelopMode() override { return mode; }

    std::wstring settings;
    int mode = 0;
    int failDevelop = 0;
    CDIBPtr developedFrom;
    int rawCalls = 0;
    bool rawGiven = false;
    float multipliersGiven = 0;  // the red one, 0 for none
    int prepared = 0;
    std::wstring curvesGiven;
};

class FakeDevelopDialog : public FakeDialog {
public:
    explicit FakeDevelopDialog(FakeDevelopPage& page) : FakeDialog(L"CDevelopDlg", 0), page(page) {}
    CFilterPageBase* GetCurrentPage() override { return &page; }
    // Borrowed from the bench, so a test can go on changing the settings, the mode or the failure
    // flag after the dialog is open, and the manager meets the new values at its next call.
    FakeDevelopPage& page;
};

// Develop settings with a quarter turn to the right (and more geometry when asked).
std::wstring TurnSettings(int rotate90, double straighten = 0, bool crop = false) {
    CDevelopParams params;
    params.rotationActive = 1;
    params.rotate90 = rotate90;
    params.straightenAngle = straighten;
    // The commas make one statement of the five assignments, so all of them depend on the if. The
    // crop keeps the middle from 0.1 to 0.9 of each side, that is 80 percent of the width and of
    // the height.
    if (crop) params.cropActive = 1, params.cropLeft = 0.1, params.cropTop = 0.1, params.cropRight = 0.9, params.cropBottom = 0.9;
    std::wstring text;
    WriteDevelopSettingsXmlAll(params, text);
    return text;
}

// Bench for one develop scenario. The factory answers the class name CDevelopDlg with a dialog
// over the bench's own page and any other name with a plain fake dialog. The factory captures
// this, so a bench must stay where it was built and not be copied or moved.
struct Developing : ManagerOverFakes {
    FakeDevelopPage page;
    Developing() {
        manager.SetDialogFactory([this](const FilterDialogRequest& request) -> std::unique_ptr<IFilterBase> {
            if (std::wstring(request.className) == L"CDevelopDlg") return std::make_unique<FakeDevelopDialog>(page);
            return std::make_unique<FakeDialog>(request.className, 0);
        });
    }
    // The develop group opens over a working image.
    void OpenPage() {
        // A small picture is put in just where there is none, so a source that a test has set
        // before is still the working image afterwards.
        if (manager.GetWorkingImage().IsNull()) manager.SetWorkingImage(testimg::Noise(4, 4, 24, 9));
        // A failed ASSERT leaves this function alone, not the test that called it; the test goes
        // on and its own checks then fail on the missing page.
        ASSERT_EQ(manager.OpenFilterGroup(TypeToKey(kGroupDevelop), 0, 0, 0), 1);
        ASSERT_NE(manager.GetDevelopPage(), nullptr);
    }
};

// A null picture counts as 0 x 0, so a size check on a picture that was not made fails with a
// message instead of dereferencing null.
SIZE SizeOf(const CDIBPtr& image) { return image.IsNull() ? SIZE{} : image->GetSize(); }

}  // namespace

// A source is taken when there is no picture yet, when it is a reduced one, when the current
// picture is a proxy, or when the page is in mode 2. Just the plain case of a full-size source
// over an already decoded picture is refused, and then both the view and the develop source stay
// as they were.
TEST(EditMgrDevelopTest, TheSourceReplacesTheWorkingImageOnlyWhereItIsNew) {
    struct Row {
        const char* name;
        bool working, proxy, reduced;
        int pageMode;
        bool taken;
    };
    const Row rows[] = {
        {"first source", false, false, false, 0, true},
        {"full size over the decoded picture", true, false, false, 0, false},
        {"reduced over the decoded picture", true, false, true, 0, true},
        {"full size over the proxy", true, true, false, 0, true},
        {"full size with the page in mode 2", true, false, false, 2, true},
        {"reduced over the proxy", true, true, true, 0, true},
    };
    for (const Row& row : rows) {
        Developing bench;
        // The mode is set before the group opens, so the manager finds it from the first moment.
        // Rows with mode 0 open no page at all.
        bench.page.mode = row.pageMode;
        if (row.pageMode) bench.OpenPage();
        const CDIBPtr before = testimg::Noise(5, 4, 24, 1);
        if (row.working) {
            if (row.proxy) {
                // A proxy: a reduced stand-in the source is to replace.
                ImageRecord record;
                record.image = before;
                record.flags = ImageRecord::kProxy | ImageRecord::kReducedSource;
                bench.manager.SetImage(record);
            } else {
                // The picture already there comes in by the same call as the source under test, as
                // a full-size first source; that is what makes it a decoded picture and not a
                // proxy.
                bench.manager.DevelopModeSetSourceDIB(CImagePtr(before), false);
            }
        }
        // Read after the setup, because this is what a refused source must leave in place: a null
        // picture, the proxy or the 5 x 4 one, depending on the row.
        const CDIBPtr shownBefore = bench.manager.GetWorkingImage();
        const CDIBPtr source = testimg::Noise(8, 6, 24, 2);
        bench.manager.DevelopModeSetSourceDIB(CImagePtr(source), row.reduced);
        CDIBPtr developSource;
        bench.manager.GetSourceImage(&developSource);
        if (row.taken) {
            EXPECT_TRUE(bench.manager.GetWorkingImage() == source) << row.name;
            EXPECT_TRUE(developSource == source) << row.name;
            // The name is put on the handed picture itself, not on a copy. Without geometry the
            // same picture serves as the working image and as the develop source.
            EXPECT_EQ(source->GetName(), L"DevelopMode.SourceBeforeTransform") << row.name;
            EXPECT_EQ(bench.manager.IsFullSize(), row.reduced ? 0 : 1) << row.name;
        } else {
            EXPECT_TRUE(bench.manager.GetWorkingImage() == shownBefore) << row.name;
            EXPECT_FALSE(developSource == source) << row.name;
        }
    }
}

TEST(EditMgrDevelopTest, TheGeometryTurnsTheWorkingImageAndKeepsTheSourceUnturned) {
    Developing bench;
    bench.OpenPage();
    // The settings are there before the source arrives, so setting the source already applies the
    // turn; ApplyDevelopGeometry is first called for the second turn below.
    bench.page.settings = TurnSettings(1);
    const CDIBPtr source = testimg::Noise(8, 6, 24, 3);
    bench.manager.DevelopModeSetSourceDIB(CImagePtr(source), true);
    const CDIBPtr turned = bench.manager.GetWorkingImage();
    EXPECT_TRUE(SizeOf(turned) == (SIZE{6, 8}));
    EXPECT_EQ(turned->GetName(), L"DevelopMode.SourceAfterTransform");
    EXPECT_TRUE(bench.manager.GetDevelopSource().GetDIB() == source);
    EXPECT_EQ(source->GetName(), L"DevelopMode.SourceBeforeTransform");
    EXPECT_TRUE(bench.manager.GetDevelopOutputSize() == (SIZE{6, 8}));
    // The corner the turn to the right brings to the top left: the source's bottom left.
    EXPECT_EQ(testimg::Pixel(turned, 0, 0), testimg::Pixel(source, 0, 5));

    // Another turn starts again from the untransformed source, not from the turned picture.
    bench.page.settings = TurnSettings(2);
    // From the source, two quarter turns give 8 x 6 with the bottom right pixel (7, 5) at the top
    // left. Had they been added to the turned picture, the total would be three quarter turns and
    // the size 6 x 8, so the size alone tells the two apart.
    EXPECT_EQ(bench.manager.ApplyDevelopGeometry(), 1);
    EXPECT_TRUE(SizeOf(bench.manager.GetWorkingImage()) == (SIZE{8, 6}));
    EXPECT_EQ(testimg::Pixel(bench.manager.GetWorkingImage(), 0, 0), testimg::Pixel(source, 7, 5));
    EXPECT_TRUE(bench.manager.GetDevelopSource().GetDIB() == source);
}

// Follows one source through the three outcomes of GetDevelopedImage: a null picture while no page
// is open, the full-size turned picture with the page open, and a null picture again when the
// page's run fails.
TEST(EditMgrDevelopTest, TheDevelopedImageIsTheTransformedSourceAtFullSizeAndNeedsThePage) {
    Developing bench;
    const CDIBPtr source = testimg::Noise(40, 30, 24, 4);
    bench.manager.DevelopModeSetSourceDIB(CImagePtr(source), false);
    EXPECT_TRUE(bench.manager.GetDevelopedImage(nullptr, nullptr).IsNull()) << "without a develop page";

    bench.OpenPage();
    bench.page.settings = TurnSettings(1);
    // The view shows a reduced turn at once; the developed picture is turned at full size.
    bench.canvas.client = {10, 10};
    bench.manager.ApplyDevelopGeometry();
    EXPECT_TRUE(SizeOf(bench.manager.GetWorkingImage()) == (SIZE{8, 10}));
    // The call waits for the full-size turn and takes its result over itself, which is why no
    // geometry job is left for timer 17 to collect.
    const CImagePtr developed = bench.manager.GetDevelopedImage(nullptr, nullptr);
    ASSERT_FALSE(developed.IsNull());
    EXPECT_TRUE(SizeOf(developed.GetDIB()) == (SIZE{30, 40}));
    EXPECT_EQ(bench.manager.GetGeometryJob(), nullptr) << "the waited-for run was collected";

    bench.page.failDevelop = 1;
    EXPECT_TRUE(bench.manager.GetDevelopedImage(nullptr, nullptr).IsNull()) << "a failed develop run gives nothing";
    // Timer 17 runs again: the developed picture is ready again after each way out.
    bench.filterHost.SetTimer(CEditMgr::kTimerGeometry, 25);
    bench.manager.FilterImage(CEditMgr::kTimerGeometry);
    EXPECT_EQ(bench.manager.TimerRuns(CEditMgr::kTimerGeometry), 1);
}

// The page is handed the picture at the size asked: covering the fit size (never enlarged),
// inside the maximum, the view's reduced copy when zoomed out and that copy covers the fit size.
TEST(EditMgrDevelopTest, TheDevelopedImageIsMadeAtTheSizesAsked) {
    struct Row {
        const char* name;
        bool turned;
        // An empty optional means the caller passes a null pointer, so that size does not limit
        // anything.
        std::optional<SIZE> fit, max;
        int num, den;
        SIZE made;
    };
    // The source is 40 x 30. To cover 10 x 10 the larger ratio counts, 10/30, giving 13 x 10; to
    // stay inside 20 x 20 the smaller one counts, 20/40, giving 20 x 15. At zoom 1/2 the view's
    // copy is 20 x 15: it covers 10 x 10 and is handed over as it is, but without a fit size the
    // whole 40 x 30 is wanted and the copy is passed over. Turned, the 30 x 40 picture is reduced
    // to 15 x 20.
    const Row rows[] = {
        {"no sizes: the whole picture", false, {}, {}, 1, 1, {40, 30}},
        {"inside a maximum", false, {}, SIZE{20, 20}, 1, 1, {20, 15}},
        {"covering a fit size", false, SIZE{10, 10}, {}, 1, 1, {13, 10}},
        {"a fit size larger than the picture does not enlarge it", false, SIZE{80, 80}, {}, 1, 1, {40, 30}},
        {"a maximum tighter than the fit size wins", false, SIZE{10, 10}, SIZE{8, 8}, 1, 1, {8, 6}},
        {"a side of 0 is not limited", false, {}, SIZE{20, 0}, 1, 1, {20, 15}},
        {"zoomed out: the view's copy covers the fit size", false, SIZE{10, 10}, {}, 1, 2, {20, 15}},
        {"zoomed out: the copy is too small for the whole picture", false, {}, {}, 1, 2, {40, 30}},
        {"zoomed out: the copy reduced into the maximum", false, SIZE{10, 10}, SIZE{12, 12}, 1, 2, {12, 9}},
        {"turned: the full-size turn inside a maximum", true, {}, SIZE{20, 20}, 1, 1, {15, 20}},
        {"turned and zoomed out: not the view's copy", true, {}, SIZE{20, 20}, 1, 2, {15, 20}},
    };
    for (const Row& row : rows) {
        Developing bench;
        bench.manager.DevelopModeSetSourceDIB(CImagePtr(testimg::Noise(40, 30, 24, 6)), false);
        bench.OpenPage();
        if (row.turned) {
            bench.page.settings = TurnSettings(1);
            bench.canvas.client = {10, 10};
            bench.manager.ApplyDevelopGeometry();
        }
        // The zoom changes after the geometry has run, so in the turned rows the view holds its
        // reduced turn while the developed image still has to come from the full-size one.
        bench.canvas.num = row.num, bench.canvas.den = row.den;
        const CImagePtr made = bench.manager.GetDevelopedImage(row.fit ? &*row.fit : nullptr, row.max ? &*row.max : nullptr);
        ASSERT_FALSE(made.IsNull()) << row.name;
        EXPECT_EQ(made->GetWidth(), row.made.cx) << row.name;
        EXPECT_EQ(made->GetHeight(), row.made.cy) << row.name;
    }
}

// Each row makes two calls: the first leaves known values behind, the second brings the row's
// values. A null pointer or an empty profile must keep what the first call left, and each of the
// three inputs is judged on its own.
TEST(EditMgrDevelopTest, RawDecodeDataKeepsWhatNullOrEmptyValuesDoNotReplace) {
    const std::wstring curves =
        L"<command><parameters><int id=\"CurveControlWidthEx\">10</int><int id=\"CurveControlHeightEx\">10</int>"
        L"<int id=\"NumRGBNodesEx\">3</int><int id=\"NumRedNodesEx\">2</int><int id=\"NumGreenNodesEx\">2</int>"
        L"<int id=\"NumBlueNodesEx\">2</int></parameters></command>";
    IDP_RawInfo record{};
    record.cameraValues[1] = 4000;
    const float multipliers[4] = {2.5f, 1.0f, 1.5f, 1.0f};
    struct Row {
        const char* name;
        bool page;
        const void* data;
        const float* multipliers;
        std::wstring profile;
        int result;
        // True means the value of the first call must still be there after the second one.
        bool rawKept, multipliersKept, curvesKept;
    };
    const Row rows[] = {
        {"all three", false, &record, multipliers, curves, 0, false, false, false},
        {"null record and multipliers", false, nullptr, nullptr, curves, 0, true, true, false},
        {"empty profile", false, &record, multipliers, L"", 0, false, false, true},
        {"the page takes them", true, &record, multipliers, curves, 1, false, false, false},
        {"the page takes what is kept", true, nullptr, nullptr, curves, 1, true, true, false},
    };
    for (const Row& row : rows) {
        Developing bench;
        if (row.page) bench.OpenPage();
        IDP_RawInfo first{};
        // The mark 99 differs from the second record's 4000, and 1.8 from 2.5, so one comparison
        // tells which call a value came from.
        first.cameraValues[1] = 99;
        const float firstMultipliers[4] = {1.8f, 1.0f, 1.2f, 1.0f};
        bench.manager.DevelopModeSetRAWDecodeData(&first, firstMultipliers, L"<Develop/>");
        const std::wstring firstProfile = bench.manager.GetRawProfile();
        // A copy, not a reference: the state changes with the second call, and a reference would
        // compare the new curves with themselves.
        const DevelopToneCurveBlock firstCurves = bench.manager.GetDevelopRunState().toneCurves;
        // The result says whether a page took the data: 0 with no page open, although the manager
        // still keeps the values, and 1 with one.
        EXPECT_EQ(bench.manager.DevelopModeSetRAWDecodeData(row.data, row.multipliers, row.profile), row.result) << row.name;
        const CDevelopRunState& state = bench.manager.GetDevelopRunState();
        EXPECT_EQ(state.rawData.cameraValues[1], row.rawKept ? 99 : 4000) << row.name;
        ASSERT_NE(bench.manager.GetAsShotMultipliers(), nullptr) << row.name;
        const float red = row.multipliersKept ? 1.8f : 2.5f;
        EXPECT_FLOAT_EQ(bench.manager.GetAsShotMultipliers()[0], red) << row.name;
        // The state holds doubles widened from the floats. 1.8f widened is not the double 1.8, so
        // the expected value has to take the same way through float.
        EXPECT_DOUBLE_EQ(state.asShotMultipliers[0], double(red)) << row.name;
        EXPECT_EQ(bench.manager.GetRawProfile() == firstProfile, row.curvesKept) << row.name;
        EXPECT_EQ(state.toneCurves == firstCurves, row.curvesKept) << row.name;
        // The page gets the effective values, not the raw arguments: in the last row the call
        // passes null for the record and the multipliers, yet the page sees a record and the kept
        // 1.8.
        if (row.page) {
            EXPECT_EQ(bench.page.curvesGiven, curves) << row.name;
            EXPECT_TRUE(bench.page.rawGiven) << row.name;
            EXPECT_FLOAT_EQ(bench.page.multipliersGiven, red) << row.name;
        }
    }
}

// A new picture never inherits the last one's camera: its record and multipliers go with the
// preparation, and the page is handed none until the new picture's own come.
TEST(EditMgrDevelopTest, ANewPictureDropsTheLastPicturesCameraRecordAndMultipliers) {
    Developing bench;
    bench.OpenPage();
    IDP_RawInfo record{};
    record.cameraValues[1] = 4000;
    const float multipliers[4] = {2.0f, 1.0f, 1.25f, 1.0f};
    // The empty profile does not stop the other two from reaching the page, so the result is still
    // 1.
    ASSERT_EQ(bench.manager.DevelopModeSetRAWDecodeData(&record, multipliers, L""), 1);
    ASSERT_TRUE(bench.page.rawGiven);
    bench.manager.DevelopModePrepareForNewImage(L"", true);
    EXPECT_EQ(bench.page.prepared, 1);
    EXPECT_EQ(bench.manager.GetAsShotMultipliers(), nullptr);
    EXPECT_EQ(bench.manager.GetDevelopRunState().hasRawData, 0);
    // The viewer hands the profile before the new picture's decode: nothing of the last one.
    ASSERT_EQ(bench.manager.DevelopModeSetRAWDecodeData(nullptr, nullptr, L""), 1);
    EXPECT_FALSE(bench.page.rawGiven);
    EXPECT_EQ(bench.page.multipliersGiven, 0.0f);
}

// A picture that already is in one of the pipeline's formats passes through as the same object;
// one whose palette is more than the plain grey ramp is replaced by a converted picture. The
// caller's pointer is passed by reference and is what changes.
TEST(EditMgrDevelopTest, NormalizeForDevelopTakesTheFourPipelineFormats) {
    // An 8 bit picture whose every byte is index 10. With the identity ramp that shows as level
    // 10, with the inverted one as 255 - 10 = 245.
    auto grey = [](bool identity) {
        CDIBPtr image = GetDIBManager()->CreateDIB(4, 2, 8, 256);
        RGBQUAD* palette = image->GetPalette();
        for (int i = 0; i < 256; ++i) {
            const uint8_t level = uint8_t(identity ? i : 255 - i);
            palette[i] = {level, level, level, 0};
        }
        std::memset(image->GetBits(), 10, image->GetImageSize());
        return image;
    };
    auto colours = [] {
        CDIBPtr image = GetDIBManager()->CreateDIB(4, 2, 8, 256);
        // Green stays 0 while blue and red add up to 255, so no entry is a grey and the picture
        // can't be taken for a grey one.
        for (int i = 0; i < 256; ++i) image->GetPalette()[i] = {uint8_t(i), 0, uint8_t(255 - i), 0};
        return image;
    };
    struct Row {
        const char* name;
        CDIBPtr image;
        bool same;
        int format;
    };
    const Row rows[] = {
        {"RGB 24", testimg::Noise(4, 2, 24), true, PF_RGB24},
        {"RGB 16 bits a channel", testimg::Noise(4, 2, 64), true, PF_RGB48},
        {"grey 16", testimg::Noise(4, 2, 16), true, PF_GRAY16},
        {"grey 8 with the identity ramp", grey(true), true, PF_GRAY8},
        {"grey 8 with an inverted ramp", grey(false), false, PF_GRAY8},
        {"8 bits with colours", colours(), false, PF_RGB24},
    };
    for (const Row& row : rows) {
        // A second pointer to the row's picture, since the call may replace the one it is given;
        // the row's own pointer stays for the comparison.
        CDIBPtr image = row.image;
        ASSERT_EQ(NormalizeForDevelop(image), 1) << row.name;
        EXPECT_EQ(image == row.image, row.same) << row.name;
        EXPECT_EQ(image->GetPixelFormat(), row.format) << row.name;
    }
    // The inverted ramp's level 10 shows as 245: the conversion keeps the look, not the index.
    CDIBPtr inverted = grey(false);
    NormalizeForDevelop(inverted);
    EXPECT_EQ(inverted->GetBits()[0], 245);
    // After the conversion the indices are levels again: entry 200 shows 200, where the inverted
    // palette had 55.
    EXPECT_EQ(inverted->GetPalette()[200].rgbGreen, 200);
    // A null picture is reported with 0 and not dereferenced.
    CDIBPtr none;
    EXPECT_EQ(NormalizeForDevelop(none), 0);
}

// Save As of the develop result (timer 9, which the develop dialog's Save As posts) hands the host
// the page's settings with the source to develop, only the settings while a reduced picture
// stands in, nothing of develop outside it; the picture says 27416 for 2 s once the host wrote it,
// never after a cancelled or failed save. Save goes the same way while developing.
TEST(EditMgrDevelopTest, TheDevelopResultIsSavedWithTheSettingsShownAndSaysSo) {
    const std::wstring saidSaved = L"The picture is saved.";
    struct Row {
        const char* name;
        bool page, reduced;
        int answer;
        bool viaSave;  // the develop dialog's Save instead of its Save As
        bool image, text;
    };
    const Row rows[] = {
        {"full size", true, false, 1, false, true, true},
        {"a reduced stand-in", true, true, 1, false, false, true},
        {"cancelled or failed", true, false, 0, false, true, true},
        {"Save while developing", true, false, 1, true, true, true},
        {"edit mode", false, false, 1, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Developing bench;
        bench.host.saveAnswer = row.answer;
        const CDIBPtr source = testimg::Noise(8, 6, 24, 2);
        bench.manager.DevelopModeSetSourceDIB(CImagePtr(source), row.reduced);
        if (row.page) {
            bench.OpenPage();
            // No turn, so the picture to develop is the source itself and can be compared with it,
            // while the text is still a full settings text.
            bench.page.settings = TurnSettings(0);
        }
        if (row.viaSave) {
            bench.manager.DevelopSecondaryCommand();
        } else {
            // The primary command just posts the timer; the host is called when it fires. The
            // secondary command above reaches the host within the call, so that branch plays no
            // tick.
            bench.manager.DevelopPrimaryCommand();
            EXPECT_EQ(bench.filterHost.timers.count(CEditMgr::kTimerSaveAs), 1u);
            bench.manager.FilterImage(CEditMgr::kTimerSaveAs);
        }
        EXPECT_EQ(bench.host.calls, std::vector<std::string>{"save as"});
        // In edit mode the host is still asked to save, but without develop data. The check also
        // guards the dereferences below, as it ends the test when the value is missing.
        ASSERT_EQ(bench.host.saved.has_value(), row.page);
        EXPECT_EQ(bench.host.savedDevelopFlag, row.page ? 1 : 0);
        if (row.page) {
            EXPECT_EQ(bench.host.saved->image.GetDIB() == source, row.image);
            EXPECT_EQ(bench.host.saved->image.IsNull(), !row.image);
            EXPECT_EQ(bench.host.saved->text, bench.page.settings);
        }
        if (row.answer) {
            ASSERT_EQ(bench.manager.messages.size(), 1u);
            EXPECT_EQ(bench.manager.messages[0].text, saidSaved);
            EXPECT_EQ(bench.manager.messages[0].seconds, 2.0);
        } else {
            EXPECT_TRUE(bench.manager.messages.empty());
        }
    }
}

// The develop dialog's third command puts the developed picture on the clipboard.
TEST(EditMgrDevelopTest, TheDevelopDialogsPictureCommandCopiesTheDevelopedPicture) {
    Developing bench;
    bench.OpenPage();
    bench.manager.DevelopImageCommand();
    EXPECT_EQ(bench.manager.copies, 1);
    EXPECT_TRUE(bench.host.calls.empty());
}

// A RAW picture's full source starts the geometry thread, which makes the unprocessed tab's image
// (a develop run at the source's size) beside the transform; any other picture's unprocessed
// image is the source itself, and a source no larger than the view needs no thread.
TEST(EditMgrDevelopTest, ARawPicturesFullSourceHasItsUnprocessedTabMadeOnTheGeometryThread) {
    for (const bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "RAW" : "JPEG");
        Developing bench;
        bench.manager.DevelopModePrepareForNewImage(L"", raw);
        const CDIBPtr source = testimg::Noise(8, 6, 24, 2);
        bench.manager.DevelopModeSetSourceDIB(CImagePtr(source), false);
        // The job belongs to the manager. Once the timer tick below has collected it the pointer
        // must not be used again, so the test asks the manager anew.
        const GeometryJob* job = bench.manager.GetGeometryJob();
        ASSERT_EQ(job != nullptr, raw);
        if (raw) {
            while (!job->IsFinished()) std::this_thread::yield();
            bench.manager.FilterImage(CEditMgr::kTimerGeometry);
            EXPECT_EQ(bench.manager.GetGeometryJob(), nullptr) << "collected by timer 17";
            const CDIBPtr unprocessed = bench.manager.GetUnprocessedBeforeTransform();
            ASSERT_FALSE(unprocessed.IsNull());
            EXPECT_FALSE(unprocessed == source) << "a develop run of its own";
            EXPECT_EQ(unprocessed->GetName(), L"DevelopMode.UnprocessedBeforeTransform");
            EXPECT_TRUE(SizeOf(unprocessed) == SizeOf(source));
            CDIBPtr developSource;
            bench.manager.GetSourceImage(&developSource);
            EXPECT_TRUE(developSource == source) << "the source before transform stays the source";
        } else {
            EXPECT_TRUE(bench.manager.GetUnprocessedBeforeTransform() == source);
        }
    }
}

}  // namespace
}  // namespace EditMgrDevelopTest_cpp
