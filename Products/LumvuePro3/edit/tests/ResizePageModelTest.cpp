// The resize page's six edits as the user types in one of them, the target size, the maximum,
// the aspect entries, and the "Resize" settings text with its presets.
#include <gtest/gtest.h>

#include "Develop/CommandListDocument.h"
#include "Edit/ResizePageModel.h"

namespace ResizePageModelTest_cpp {
namespace {
namespace {

// The default maximum lies far above the sizes used here, so it takes no part unless a test passes
// a smaller one.
ResizeModel Started(int w, int h, SIZE max = {20000, 20000}) {
    ResizeModel model;
    model.Start(w, h, max);
    return model;
}

}  // namespace

TEST(ResizePageModel, StartsAtTheSourceSize) {
    const ResizeModel m = Started(2000, 1500);
    EXPECT_EQ(m.Text(ResizeField::PixelWidth), L"2000");
    EXPECT_EQ(m.Text(ResizeField::PixelHeight), L"1500");
    EXPECT_EQ(m.Text(ResizeField::PercentWidth), L"100");
    EXPECT_EQ(m.Text(ResizeField::PrintWidth), L"6.67");
    EXPECT_EQ(m.Text(ResizeField::PrintHeight), L"5.00");
    EXPECT_TRUE(m.IsUnchanged());
}

// Typing a width keeps the aspect: the height and the percentages follow, the typed edit keeps
// what the user typed even where the target differs from it (3 pixels at least).
TEST(ResizePageModel, TypingAWidthUpdatesTheOthersButNotItself) {
    ResizeModel m = Started(2000, 1500);
    EXPECT_EQ(m.Edit(ResizeField::PixelWidth, L"1000"), L"1000");
    // Half the width takes half the height, 1000 x 0.75 = 750, and both percentages follow from
    // the new target.
    EXPECT_EQ(m.Text(ResizeField::PixelHeight), L"750");
    EXPECT_EQ(m.Text(ResizeField::PercentWidth), L"50");
    EXPECT_EQ(m.Text(ResizeField::PercentHeight), L"50");
    EXPECT_EQ(m.Text(ResizeField::PrintWidth), L"3.33");
    EXPECT_EQ(m.TargetSize().cx, 1000);
    EXPECT_EQ(m.TargetSize().cy, 750);
    EXPECT_FALSE(m.IsUnchanged());
    // A partial "1" on the way to "12..": the edit keeps "1", the target is held to 3.
    EXPECT_EQ(m.Edit(ResizeField::PixelWidth, L"1"), L"1");
    EXPECT_EQ(m.Text(ResizeField::PixelWidth), L"1");
    // The least size of 3 holds for the derived side too: 3 x 0.75 is 2.25, yet the height reads
    // 3.
    EXPECT_EQ(m.TargetSize().cx, 3);
    EXPECT_EQ(m.Text(ResizeField::PixelHeight), L"3");
}

// Each side has its own percentage once the aspect is free: the width falls to 50 while the height
// stays at 100 percent and 1500 pixels.
TEST(ResizePageModel, WithoutKeepAspectOnlyTheTypedSideChanges) {
    ResizeModel m = Started(2000, 1500);
    m.SetKeepAspect(false);
    m.Edit(ResizeField::PixelWidth, L"1000");
    EXPECT_EQ(m.Text(ResizeField::PixelHeight), L"1500");
    EXPECT_EQ(m.Text(ResizeField::PercentWidth), L"50");
    EXPECT_EQ(m.Text(ResizeField::PercentHeight), L"100");
}

TEST(ResizePageModel, ValuesAboveTheMaximumAreReplacedWhileTyping) {
    ResizeModel m = Started(2000, 1500, {5000, 5000});
    // Edit returns the text the control has to show. It differs from the typed text here because
    // 90000 is over the limit; the height then follows from the limited width, 5000 x 0.75 = 3750.
    EXPECT_EQ(m.Edit(ResizeField::PixelWidth, L"90000"), L"5000");
    EXPECT_EQ(m.Text(ResizeField::PixelWidth), L"5000");
    EXPECT_EQ(m.Text(ResizeField::PixelHeight), L"3750");
    // The same 5000 pixels limit the other two kinds of edit, each in its own measure, so the mode
    // is switched before each is typed in.
    m.SetMode(kResizePercent);
    EXPECT_EQ(m.Edit(ResizeField::PercentWidth, L"999"), L"250");  // round(5000 / 2000 x 100)
    m.SetMode(kResizePrint);
    EXPECT_EQ(m.Edit(ResizeField::PrintWidth, L"100"), L"16.67");  // 5000 / 300 in
}

TEST(ResizePageModel, PercentModeHalves) {
    ResizeModel m = Started(2000, 1500);
    m.SetMode(kResizePercent);
    m.Edit(ResizeField::PercentWidth, L"50");
    EXPECT_EQ(m.Text(ResizeField::PercentHeight), L"50");
    EXPECT_EQ(m.Text(ResizeField::PixelWidth), L"1000");
    EXPECT_EQ(m.TargetSize().cx, 1000);
    EXPECT_EQ(m.TargetSize().cy, 750);
}

TEST(ResizePageModel, PrintSizeAtAResolution) {
    // Print sizes become pixels through the resolution: 2.00 in x 300 is 600 and 1.50 in x 300 is
    // 450.
    ResizeModel m = Started(1200, 900);
    m.SetMode(kResizePrint);
    EXPECT_EQ(m.SetResolution(300), 300);
    m.Edit(ResizeField::PrintWidth, L"2.00");
    EXPECT_EQ(m.Text(ResizeField::PrintHeight), L"1.50");
    EXPECT_EQ(m.TargetSize().cx, 600);
    EXPECT_EQ(m.TargetSize().cy, 450);
    // Centimetres: 2.54 cm is one inch.
    m.SetUnit(1);
    // This relies on the resolution still being 300, so it has to come before the calls that
    // change it below.
    m.Edit(ResizeField::PrintWidth, L"2.54");
    EXPECT_EQ(m.TargetSize().cx, 300);
    // SetResolution returns the value it really uses, held to 1 through 1000.
    EXPECT_EQ(m.SetResolution(5000), 1000);
    EXPECT_EQ(m.SetResolution(0), 1);
}

TEST(ResizePageModel, PrintEditsHeldWhenLeftAndStepped) {
    ResizeModel m = Started(1200, 900);
    m.SetMode(kResizePrint);
    // A zero print width is raised to the smallest size when the edit is left, one hundredth. A
    // step is one hundredth as well, so 2.00 goes to 2.01.
    m.Edit(ResizeField::PrintWidth, L"0");
    m.LeavePrintEdit(ResizeField::PrintWidth);
    EXPECT_EQ(m.Text(ResizeField::PrintWidth), L"0.01");
    m.Edit(ResizeField::PrintWidth, L"2.00");
    m.StepPrintEdit(ResizeField::PrintWidth, 1);
    EXPECT_EQ(m.Text(ResizeField::PrintWidth), L"2.01");
}

TEST(ResizePageModel, AspectEntries) {
    // The ratio is height over width, while the entry's name puts the width first: "2 x 3" is 3 /
    // 2 = 1.5 and entry 3 is its inverse. Entry 0 gives 0.0 instead of a ratio.
    EXPECT_DOUBLE_EQ(ResizeAspectOfEntry(1), 1.0);
    EXPECT_DOUBLE_EQ(ResizeAspectOfEntry(2), 1.5);  // "2 x 3"
    EXPECT_DOUBLE_EQ(ResizeAspectOfEntry(3), 0.6666666666666666);
    EXPECT_DOUBLE_EQ(ResizeAspectOfEntry(5), 0.6);
    EXPECT_DOUBLE_EQ(ResizeAspectOfEntry(0), 0.0);
    EXPECT_EQ(CustomAspectEntryText(L"Custom...", 16, 9), L"Custom...(16x9)");
    ResizeModel m = Started(1600, 1600);
    // Setting a ratio keeps the width and recomputes the height, 1600 x 0.5625 = 900.
    m.SetAspectRatio(9.0 / 16);
    EXPECT_DOUBLE_EQ(m.AspectRatio(), 0.5625);
    EXPECT_EQ(m.Text(ResizeField::PixelHeight), L"900");
}

TEST(ResizePageModel, MaximumFromMemory) {
    // 1000 x 1000 at 24 bits is 3,000,000 bytes; 300,000,000 free gives 0.8 x 10 = 8 times.
    const SIZE max = ResizeMaximum(1000, 1000, 24, 300000000.0);
    EXPECT_EQ(max.cx, 8000);
    EXPECT_EQ(max.cy, 8000);
    // No free memory would allow no enlargement at all, but the maximum is still 5000. It applies
    // to both sides alike, whatever the shape of the picture.
    const SIZE small = ResizeMaximum(1000, 500, 24, 0);
    EXPECT_EQ(small.cx, 5000);
    EXPECT_EQ(small.cy, 5000);
}

TEST(ResizePageModel, SettingsTextAndPresets) {
    ResizeModel m = Started(2000, 1500);
    m.SetMode(kResizePrint);
    m.SetKeepAspect(false);
    m.Edit(ResizeField::PrintWidth, L"6.67");
    ResizeSettings s;
    m.WriteEdits(s);
    const std::wstring text = WriteResizeSettings(s);
    // The whole part under the old id, the hundredths beside it.
    EXPECT_NE(text.find(L"EditActualWidth"), std::wstring::npos);
    ResizeSettings back;
    ASSERT_TRUE(ReadResizeSettings(text, back));
    // The width is kept as whole hundredths, 6.67 as 667, joined from the two values in the text.
    EXPECT_EQ(back.printWidthX100, 667);
    EXPECT_EQ(back.radioActual, 1);
    ResizeModel again = Started(2000, 1500);
    again.Load(back);
    EXPECT_EQ(again.Text(ResizeField::PrintWidth), L"6.67");
    EXPECT_EQ(again.Mode(), kResizePrint);
    // A text without the hundredths, as other writers make it: the whole inches.
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Resize");
    doc.SetInt(L"RadioActual", 1);
    // With no hundredths present, 6 reads as 6 x 100 = 600. `back` still holds 667 from the text
    // before, so a value left over from that read would fail here. The text names no sharpness
    // either, and the result is 0.5.
    doc.SetInt(L"EditActualWidth", 6);
    std::wstring old;
    doc.GetXML(old);
    ASSERT_TRUE(ReadResizeSettings(old, back));
    EXPECT_EQ(back.printWidthX100, 600);
    EXPECT_DOUBLE_EQ(back.sharpness, 0.5);

    const auto presets = ResizePresets();
    ASSERT_EQ(presets.size(), 5u);
    EXPECT_EQ(presets[0].second.percentWidth, 50);
    EXPECT_EQ(presets[4].second.pixelWidth, 1024);
    EXPECT_DOUBLE_EQ(presets[4].second.aspectRatio, 0.75);
    // Comparing the written texts covers every value the writer puts out, without listing the
    // fields here; a value lost on the way in would change the second text.
    for (const auto& [name, preset] : presets) {
        ResizeSettings read;
        ASSERT_TRUE(ReadResizeSettings(WriteResizeSettings(preset), read));
        EXPECT_EQ(WriteResizeSettings(read), WriteResizeSettings(preset)) << name;
    }
}

}  // namespace
}  // namespace ResizePageModelTest_cpp
