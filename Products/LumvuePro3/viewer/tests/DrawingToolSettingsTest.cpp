// The drawing-tool settings record: every field's start value, the system font's face and size as
// the record takes them, and the viewer's four changed fields.
#include <gtest/gtest.h>

#include "Viewer/DrawingToolSettings.h"

namespace DrawingToolSettingsTest_cpp {
namespace {
namespace {

// Compares a drawing-tool settings record fresh from its constructor with the one made for the
// viewer. The integer fields are listed in a table of member pointers, so one loop reads each
// field from both records and checks it against its two expected values. Fields of other types are
// checked by hand after that loop. A second test covers how the font's height becomes a point
// size.
struct Field {
    const char* name;
    // Points to an int member only, which is why the colours, the text, the font fields and the
    // array have no row in the table.
    int DrawingToolSettings::*member;
    int constructed;
    int viewer;
};

// Fields 1 to 25 but the two colours, in order.
const Field kFields[] = {
    {"brushWidth", &DrawingToolSettings::brushWidth, 5, 10},
    {"blendMode", &DrawingToolSettings::blendMode, 0, 0},
    {"magicWandThreshold", &DrawingToolSettings::magicWandThreshold, 20, 20},
    {"setting4", &DrawingToolSettings::setting4, 20, 20},
    {"opacityPercent", &DrawingToolSettings::opacityPercent, 100, 80},
    {"tool11Size", &DrawingToolSettings::tool11Size, 20, 20},
    {"setting7", &DrawingToolSettings::setting7, 100, 100},
    {"setting8", &DrawingToolSettings::setting8, 0, 0},
    {"magicWandMode", &DrawingToolSettings::magicWandMode, 0, 0},
    {"tool17And18Size", &DrawingToolSettings::tool17And18Size, 50, 50},
    {"setting11", &DrawingToolSettings::setting11, 75, 75},
    {"setting12", &DrawingToolSettings::setting12, 2, 2},
    {"setting13", &DrawingToolSettings::setting13, 1, 1},
    {"setting14", &DrawingToolSettings::setting14, 0, 0},
    {"setting15", &DrawingToolSettings::setting15, 0, 0},
    {"setting18", &DrawingToolSettings::setting18, 0, 0},
    {"featherWidth", &DrawingToolSettings::featherWidth, 15, 10},
    {"setting20", &DrawingToolSettings::setting20, 130, 130},
    {"setting21", &DrawingToolSettings::setting21, 0, 0},
    {"setting22", &DrawingToolSettings::setting22, 0, 0},
    {"setting23", &DrawingToolSettings::setting23, 0, 0},
    {"setting24", &DrawingToolSettings::setting24, 0, 0},
    {"magicWandColorType", &DrawingToolSettings::magicWandColorType, 0, 0},
};

}  // namespace

TEST(DrawingToolSettings, EveryFieldStartsDefinedAndTheViewerChangesFour) {
    // A height of -16 at 96 dpi is 16 * 72 / 96 = 12 points, the size expected of both records
    // below.
    const SystemFontFacts font{L"DejaVu Sans", -16, 96};
    const DrawingToolSettings constructed(font);
    const DrawingToolSettings viewer = MakeViewerDrawingToolSettings(font);
    for (const Field& f : kFields) {
        EXPECT_EQ(constructed.*f.member, f.constructed) << f.name;
        EXPECT_EQ(viewer.*f.member, f.viewer) << f.name;
    }
    // These values must be the same in both records, so the viewer's changes may not touch the
    // colours, the text or the font.
    for (const DrawingToolSettings* s : {&constructed, &viewer}) {
        EXPECT_EQ(s->firstColor, 0x00FFFFFFu);  // white
        EXPECT_EQ(s->secondColor, 0x00FF0000u);  // blue in the high byte
        EXPECT_TRUE(s->text.empty());
        EXPECT_EQ(s->fontFace, L"DejaVu Sans");
        EXPECT_EQ(s->fontSize, 12);
        EXPECT_EQ(s->further, (std::array<int, 4>{0, 0, 0, 0}));
    }
}

// A point is 1/72 inch, so the size is the height without its sign, times 72, divided by the dpi,
// and rounded to the nearest whole number.
TEST(DrawingToolSettings, TheFontSizeIsThePointSizeOfTheFontsHeightAtTheScreensDpi) {
    struct Row {
        int height, dpi, points;
    };
    // The second row separates rounding from cutting: 13 * 72 / 96 = 9.75 must give 10. In the
    // fourth, 27 * 72 / 192 = 10.125 goes down to 10. A height of 0 gives size 0, with no
    // fallback.
    for (const Row& r : {Row{-16, 96, 12}, Row{-13, 96, 10}, Row{-20, 120, 12}, Row{-27, 192, 10}, Row{0, 96, 0}}) {
        const DrawingToolSettings s(SystemFontFacts{L"Any", r.height, r.dpi});
        EXPECT_EQ(s.fontSize, r.points) << r.height << " at " << r.dpi;
    }
}

}  // namespace
}  // namespace DrawingToolSettingsTest_cpp
