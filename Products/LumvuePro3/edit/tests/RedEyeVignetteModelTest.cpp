// The red-eye page's correction of marked eyes on a generated face, its stored choices and
// settings text; the vignette page's operation table, filter record, clicked centre and
// settings text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "Develop/CommandListDocument.h"
#include "Edit/RedEyePageModel.h"
#include "Edit/VignettePageModel.h"
#include "Effects/RedEye.h"
#include "Effects/RedEyeSearch.h"
#include "Foundation/RegistryKey.h"
#include "ImageLibTesting/TestImages.h"
#include "RedEyeFace.h"
#include "Registry/RegistryStore.h"

namespace RedEyeVignetteModelTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

using redeyeface::Face;
using redeyeface::kEyes;

// Drives the two page models with generated pictures and hand-made values. Red-eye correction
// takes a picture and a mark and hands back a new picture, judged by comparing pixels before and
// after; the vignette controls are judged by the filter record built from them. Settings text is
// checked by writing and reading it back, and by documents with missing or out-of-range values.
// The test of stored choices runs on the RedEyeRegistry fixture, which gives it a registry folder
// of its own; the other tests share no state.
bool InRect(int x, int y, const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Returns 1 while done is below 3 and 0 from then on; the "cancelled" row below expects that 0 to
// end the correction without a result.
int CancelAtRow(void*, int done, int) { return done < 3 ? 1 : 0; }

class RedEyeRegistry : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // A folder left under the same id is removed first, so the test starts without stored
        // values.
        dir_ = fs::temp_directory_path() / ("redeye-page-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        // Hives are closed while their folder still exists, and before the variable that names it
        // is unset.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

}  // namespace

// A click on each pupil finds its rectangle; correcting inside it leaves no red-eye pixel in
// either disc and changes nothing outside the two rectangles.
TEST(RedEyePageModel, CorrectingEachMarkedEyeRemovesTheRed) {
    const CDIBPtr face = Face();
    int redBefore = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = testimg::P24(face, x, y);
            // Pixels are stored blue, green, red, while IsRedEyePixel takes red first, hence the
            // reversed indices.
            redBefore += IsRedEyePixel(p[2], p[1], p[0]);
        }
    // A disc of radius 4 holds 9 + 2 * (7 + 7 + 5 + 1) = 49 pixels. The count runs over the whole
    // picture, so it also shows that skin and irises do not pass for red.
    ASSERT_EQ(redBefore, 2 * 49);  // both discs are red eyes to begin with
    CDIBPtr image = face;
    RECT marks[2]{};
    for (int i = 0; i < 2; ++i) {
        // The second eye is searched for in the picture already corrected at the first, so this
        // also covers one correction following another.
        ASSERT_EQ(IP_RedeyeRectFromPoint(testimg::H(image), image->GetBits(), kEyes[i].x, kEyes[i].y, &marks[i], 0, 0),
                  1);
        // The result goes into a fresh handle and then becomes the next source; face keeps the
        // original for the comparison below.
        CDIBPtr corrected;
        ASSERT_TRUE(CorrectMarkedEye(image, marks[i], RedEyeChoices{100, 0, 0, 1}, corrected, nullptr, nullptr));
        image = corrected;
    }
    int red = 0, changedOutside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = testimg::P24(image, x, y);
            if ((redeyeface::InPupil(x, y, kEyes[0]) || redeyeface::InPupil(x, y, kEyes[1])) && IsRedEyePixel(p[2], p[1], p[0]))
                ++red;
            if (!InRect(x, y, marks[0]) && !InRect(x, y, marks[1]) &&
                testimg::Pixel(image, x, y) != testimg::Pixel(face, x, y))
                ++changedOutside;
        }
    EXPECT_EQ(red, 0);
    EXPECT_EQ(changedOutside, 0);
    // The source itself is never written.
    EXPECT_TRUE(testimg::SamePixels(face, Face()));
}

// Each row starts with result holding a small picture. Comparing the pointers afterwards shows
// that a refusal neither replaces nor clears the caller's handle.
TEST(RedEyePageModel, RefusalsLeaveTheResultAlone) {
    const CDIBPtr face = Face();
    const CDIBPtr before = testimg::Flat24(2, 2, 1, 2, 3);
    struct Row {
        const char* what;
        CDIBPtr source;
        RECT mark;
        PixelProgressFunc progress;
    } rows[] = {
        {"empty mark", face, RECT{10, 10, 10, 20}, nullptr},
        {"inverted mark", face, RECT{30, 30, 20, 20}, nullptr},
        {"8-bit picture", testimg::Blank(64, 64, 8), RECT{10, 10, 30, 30}, nullptr},
        {"32-bit picture", testimg::Blank(64, 64, 32), RECT{10, 10, 30, 30}, nullptr},
        {"cancelled", face, RECT{10, 10, 40, 40}, CancelAtRow},
        {"no picture", CDIBPtr(), RECT{10, 10, 30, 30}, nullptr},
    };
    for (const Row& row : rows) {
        CDIBPtr result = before;
        EXPECT_FALSE(CorrectMarkedEye(row.source, row.mark, {}, result, row.progress, nullptr)) << row.what;
        EXPECT_EQ(result.Get(), before.Get()) << row.what;
    }
    // A mark reaching past the picture is corrected where it lies inside.
    CDIBPtr result;
    // Cut to the picture, the mark covers columns 0 to 29 and rows 0 to 39. The first pupil,
    // columns 16 to 24 and rows 22 to 30, lies wholly inside, so its centre must lose the red.
    EXPECT_TRUE(CorrectMarkedEye(face, RECT{-10, -10, 30, 40}, RedEyeChoices{100, 0, 0, 1}, result, nullptr, nullptr));
    const uint8_t* pupil = testimg::P24(result, kEyes[0].x, kEyes[0].y);
    EXPECT_FALSE(IsRedEyePixel(pupil[2], pupil[1], pupil[0]));
    // A 64-bit picture is corrected too.
    CDIBPtr deep = testimg::Blank(8, 8, 64);
    EXPECT_TRUE(CorrectMarkedEye(deep, RECT{0, 0, 8, 8}, {}, result, nullptr, nullptr));
}

TEST_F(RedEyeRegistry, RedEyeChoicesStartAtTheirDefaultsAndAreStored) {
    EXPECT_EQ(ReadRedEyeChoices(), (RedEyeChoices{50, 0, 0, 1}));
    StoreRedEyeChoices({70, 5, 0x00102030, 0});
    // Closing the hives between storing and reading makes the values come from the folder and not
    // from a hive still in memory.
    registry::CloseHives();
    EXPECT_EQ(ReadRedEyeChoices(), (RedEyeChoices{70, 5, 0x00102030, 0}));
    // Read back with the registry's own reader, as DWORDs under the page's key.
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kRedEyeKey), 0);
    DWORD value = 0;
    ASSERT_EQ(key.QueryDWORDValue(L"Amount", value), 0);
    EXPECT_EQ(value, 70u);
    ASSERT_EQ(key.QueryDWORDValue(L"CustomColor", value), 0);
    EXPECT_EQ(value, 0x00102030u);
}

TEST(RedEyePageModel, SettingsText) {
    RedEyeChoices read;
    ASSERT_TRUE(ReadRedEyeSettings(WriteRedEyeSettings({33, 2, 0x00ABCDEF, 0}), read));
    EXPECT_EQ(read, (RedEyeChoices{33, 2, 0x00ABCDEF, 0}));
    // A document without values sets every choice to 0, the amount too.
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Redeye");
    std::wstring empty;
    doc.GetXML(empty);
    // The amount becomes 0 here, not the 50 that ReadRedEyeChoices gives when the registry has no
    // value.
    ASSERT_TRUE(ReadRedEyeSettings(empty, read));
    EXPECT_EQ(read, (RedEyeChoices{0, 0, 0, 0}));
    // Out-of-range values stay within the controls.
    CEITCCXMLParser wild;
    wild.CreateCommand(L"Redeye");
    wild.SetInt(L"Amount", 400);
    wild.SetInt(L"Color", -3);
    std::wstring text;
    wild.GetXML(text);
    // Amount 400 is held to 100 and colour -3 to 0; the text is still accepted, unlike the
    // malformed one below, which is refused.
    ASSERT_TRUE(ReadRedEyeSettings(text, read));
    EXPECT_EQ(read.amount, 100);
    EXPECT_EQ(read.colorIndex, 0);
    EXPECT_FALSE(ReadRedEyeSettings(L"<junk", read));
}

// An operation has a frame when its title is not 0. Maximum and default are compared just for rows
// with a setting, so the zeros in the other rows are fillers.
TEST(VignettePageModel, OperationTable) {
    struct Row {
        int operation;
        bool frame, setting, picker;
        int maximum, defaultValue;
    } rows[] = {
        {0, true, false, true, 0, 0},    {1, false, false, false, 0, 0}, {2, true, true, false, 50, 10},
        {3, true, true, false, 150, 50}, {4, false, false, false, 0, 0}, {5, true, true, false, 1000, 300},
        {6, true, true, false, 75, 9},   {8, false, false, false, 0, 0}, {11, true, true, false, 200, 180},
        {13, true, true, false, 200, 21},
    };
    for (const Row& row : rows) {
        const VignetteOperation& op = VignetteOperationOf(row.operation);
        EXPECT_EQ(op.title != 0, row.frame) << row.operation;
        EXPECT_EQ(op.HasSetting(), row.setting) << row.operation;
        EXPECT_EQ(op.colourPicker, row.picker) << row.operation;
        if (row.setting) {
            EXPECT_EQ(op.settingMaximum, row.maximum) << row.operation;
            EXPECT_EQ(op.settingDefault, row.defaultValue) << row.operation;
        }
    }
    // Choosing an operation without a setting keeps the slider's value.
    VignetteValues v;
    // Operation 5 brings its default 300. The slider is then moved to 777, a value that is no
    // default in the table, so that a reset by operation 4 would show.
    ChooseVignetteOperation(v, 5);
    EXPECT_EQ(v.setting, 300);
    v.setting = 777;
    ChooseVignetteOperation(v, 4);
    EXPECT_EQ(v.setting, 777);
}

TEST(VignettePageModel, TheRecordFollowsTheControls) {
    VignetteValues v;
    v.operation = 3;
    struct Row {
        // Operation 3 runs against its slider: the record gets the maximum of 150 less the slider,
        // so 50 passes 100 and 150 passes 0. Operation 5 below passes its 300 unchanged.
        int slider, passed;
    } rows[] = {{50, 100}, {150, 0}, {1, 149}};
    for (const Row& row : rows) {
        v.setting = row.slider;
        EXPECT_EQ(BuildVignetteParams(v, true).value10, row.passed) << row.slider;
    }
    v.operation = 5;
    v.setting = 300;
    EXPECT_EQ(BuildVignetteParams(v, true).value10, 300);
    v.showOutline = 1;
    EXPECT_EQ(BuildVignetteParams(v, true).value6, 1);
    EXPECT_EQ(BuildVignetteParams(v, false).value6, 0);  // the host draws no outline
    // Distinct values for most fields, so that two of them swapped on the way into the record
    // would fail.
    v.hPos = 1, v.vPos = 2, v.clear = 3, v.transition = 4, v.round = 0, v.colour = 0x00112233, v.stretch = -40;
    const CVignetteParams p = BuildVignetteParams(v, true);
    EXPECT_EQ(p.value1, 1);
    EXPECT_EQ(p.value2, 2);
    EXPECT_EQ(p.value3, 3);
    EXPECT_EQ(p.value4, 4);
    EXPECT_EQ(p.value5, 0);
    EXPECT_EQ(p.value7, 0x00112233);
    EXPECT_EQ(p.value8, 5);
    EXPECT_EQ(p.value9, -40);
}

TEST(VignettePageModel, AClickMovesTheCentre) {
    struct Row {
        double x, y;
        // The centre is in thousandths of the picture, cut down and not rounded: 0.9999 gives 999
        // and 0.0001 gives 0. Fractions outside 0 to 1 are held to the ends, so 1.5 gives 1000 and
        // -0.5 gives 0.
        int h, v;
    } rows[] = {{0.25, 0.75, 250, 750}, {0, 1, 0, 1000}, {0.9999, 0.0001, 999, 0}, {1.5, -0.5, 1000, 0}};
    for (const Row& row : rows) {
        VignetteValues v;
        SetVignetteCentre(v, row.x, row.y);
        EXPECT_EQ(v.hPos, row.h) << row.x;
        EXPECT_EQ(v.vPos, row.v) << row.y;
    }
}

TEST(VignettePageModel, SettingsText) {
    VignetteValues saved;
    saved.hPos = 100, saved.vPos = 900, saved.clear = 333, saved.transition = 44, saved.round = 0;
    saved.showOutline = 1, saved.operation = 12, saved.setting = 555, saved.stretch = 300, saved.colour = 0x00FF0000;
    VignetteValues loaded;
    // Reading chooses the loaded operation as well, and one with a setting then puts its default
    // over the loaded value: 555 is written, 180 comes back.
    ASSERT_TRUE(ReadVignetteSettings(WriteVignetteSettings(saved), loaded));
    EXPECT_EQ(loaded.hPos, 100);
    EXPECT_EQ(loaded.vPos, 900);
    EXPECT_EQ(loaded.clear, 333);
    EXPECT_EQ(loaded.transition, 44);
    EXPECT_EQ(loaded.round, 0);
    EXPECT_EQ(loaded.showOutline, 1);
    EXPECT_EQ(loaded.operation, 12);
    EXPECT_EQ(loaded.stretch, 0);     // never loaded
    EXPECT_EQ(loaded.setting, 180);   // the loaded operation's default
    EXPECT_EQ(loaded.colour, 0x00FF0000u);
    // An operation without a setting keeps the loaded "Setting1".
    saved.operation = 8;
    ASSERT_TRUE(ReadVignetteSettings(WriteVignetteSettings(saved), loaded));
    EXPECT_EQ(loaded.setting, 555);
    // Missing values: 0, and round on.
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Vignette");
    std::wstring empty;
    doc.GetXML(empty);
    // loaded still holds hPos 100, round 0 and operation 8 from the read before, so the checks
    // show that missing values are overwritten, not left as they were.
    ASSERT_TRUE(ReadVignetteSettings(empty, loaded));
    EXPECT_EQ(loaded.hPos, 0);
    EXPECT_EQ(loaded.round, 1);
    EXPECT_EQ(loaded.operation, 0);
    // Outside input is held to the controls' ranges.
    CEITCCXMLParser wild;
    wild.CreateCommand(L"Vignette");
    wild.SetInt(L"HPos", 5000);
    wild.SetInt(L"Operation", 99);
    std::wstring text;
    wild.GetXML(text);
    // HPos 5000 is held to 1000, and operation 99 to 13, the last row of the table above.
    ASSERT_TRUE(ReadVignetteSettings(text, loaded));
    EXPECT_EQ(loaded.hPos, 1000);
    EXPECT_EQ(loaded.operation, 13);
}

}  // namespace
}  // namespace RedEyeVignetteModelTest_cpp
