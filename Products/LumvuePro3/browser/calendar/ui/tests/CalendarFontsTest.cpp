// The calendar's six fonts over the theme's GUI font for pinned locale facts: sizes, weights,
// the title face and encoding, and Refresh replacing all six.
#include "BrowserCalendarUI/CalendarFonts.h"

#include <gtest/gtest.h>

#include <wx/fontenum.h>
#include <wx/settings.h>

namespace CalendarFontsTest_cpp {
namespace {

// Pins the locale facts for a scope. The destructor clears the pin and does not bring back an
// earlier one, so two pins must not be nested.
struct Pin {
    explicit Pin(const CalendarLocaleFacts& facts) { PinCalendarLocaleFacts(facts); }
    ~Pin() { PinCalendarLocaleFacts(std::nullopt); }
};

}  // namespace

TEST(CalendarFonts, TheSixFontsFollowTheRowsOverTheGuiFont) {
    CalendarLocaleFacts japanese;
    japanese.GregorianVariant = 0;
    japanese.Japanese = 1;
    CalendarLocaleFacts finnish;
    finnish.Finnish = 1;
    CalendarLocaleFacts polish;
    polish.Polish = 1;
    struct Row {
        const char* what;
        CalendarLocaleFacts facts;
        wxFontEncoding encoding;
        // Title and LargeTitle share the first weight, BoldTitle and LargeBoldTitle the second.
        int titleWeight, boldTitleWeight;
        const char* face;  // null: the GUI font's
    } rows[] = {
        {"Japanese", japanese, wxFONTENCODING_SHIFT_JIS, 400, 900, "MS Gothic"},
        {"Finnish", finnish, wxFONTENCODING_DEFAULT, 300, 500, nullptr},
        {"Polish", polish, wxFONTENCODING_CP1250, 400, 900, nullptr},
    };
    // Sizes and face names are compared with the theme's own font, so the test does not depend on
    // which theme the machine has.
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The pin has to come before the fonts, whose constructor reads the facts.
        Pin pin(row.facts);
        CCalendarFonts fonts;
        EXPECT_EQ(fonts.FontsCreated, 1);
        EXPECT_EQ(fonts.GetFacts(), row.facts);
        EXPECT_EQ(fonts.GetTitleEncoding(), row.encoding);
        EXPECT_EQ(fonts.Normal.GetPointSize(), gui.GetPointSize());
        EXPECT_EQ(fonts.Normal.GetFaceName(), gui.GetFaceName());
        EXPECT_EQ(fonts.Normal.GetNumericWeight(), 400);
        // Bold is 900 in each row; only the title weights vary, as with Finnish at 300 and 500.
        EXPECT_EQ(fonts.Bold.GetNumericWeight(), 900);
        EXPECT_EQ(fonts.Title.GetNumericWeight(), row.titleWeight);
        EXPECT_EQ(fonts.LargeTitle.GetNumericWeight(), row.titleWeight);
        EXPECT_EQ(fonts.BoldTitle.GetNumericWeight(), row.boldTitleWeight);
        EXPECT_EQ(fonts.LargeBoldTitle.GetNumericWeight(), row.boldTitleWeight);
        for (const wxFont* font : {&fonts.Normal, &fonts.Bold, &fonts.Title, &fonts.LargeTitle, &fonts.BoldTitle,
                                   &fonts.LargeBoldTitle}) {
            EXPECT_TRUE(font->IsOk());
        }
        // The row's face where the machine has it, else the theme's.
        const bool hasFace = row.face && wxFontEnumerator::IsValidFacename(row.face);
        EXPECT_EQ(fonts.Title.GetFaceName(), hasFace ? wxString(row.face) : gui.GetFaceName());
        // The large titles are the titles at twice the height.
        EXPECT_EQ(fonts.Title.GetPixelSize().y * 2, fonts.LargeTitle.GetPixelSize().y);
        EXPECT_EQ(fonts.BoldTitle.GetPixelSize().y * 2, fonts.LargeBoldTitle.GetPixelSize().y);
        // Two heights of zero would pass the doubling, so the large title must also be strictly
        // higher.
        EXPECT_GT(fonts.LargeTitle.GetPixelSize().y, fonts.Title.GetPixelSize().y);
    }
}

TEST(CalendarFonts, RefreshReplacesAllSixAndReadsTheFlagsAgain) {
    CalendarLocaleFacts russian;
    russian.Russian = 1;
    // The fonts are built while the Russian pin holds, and the pin is gone when the lambda
    // returns. The encoding checked below is therefore the one the object kept from its
    // construction.
    CCalendarFonts fonts = [&] {
        Pin pin(russian);
        return CCalendarFonts();
    }();
    EXPECT_EQ(fonts.GetReplacedCount(), 0);
    EXPECT_EQ(fonts.GetTitleEncoding(), wxFONTENCODING_CP1251);

    CalendarLocaleFacts korean;
    korean.Korean = 1;
    // This pin lasts to the end of the test, so Refresh reads the Korean facts.
    Pin pin(korean);
    fonts.Refresh();
    // The count goes up once for a Refresh, not once for each of the six fonts.
    EXPECT_EQ(fonts.GetReplacedCount(), 1);
    EXPECT_EQ(fonts.GetFacts(), korean);
    EXPECT_EQ(fonts.GetTitleEncoding(), wxFONTENCODING_CP949);
    EXPECT_TRUE(fonts.IsEastAsian());

    // The first call has fonts to delete and returns true; the second, at the end, finds none and
    // returns false.
    EXPECT_TRUE(fonts.DeleteFonts());
    for (const wxFont* font : {&fonts.Normal, &fonts.Bold, &fonts.Title, &fonts.LargeTitle, &fonts.BoldTitle,
                               &fonts.LargeBoldTitle}) {
        EXPECT_FALSE(font->IsOk());
    }
    // The flag tells that the fonts were created once, not that they are still valid.
    EXPECT_EQ(fonts.FontsCreated, 1) << "DeleteFonts leaves the flag";
    EXPECT_FALSE(fonts.DeleteFonts());
}

}  // namespace CalendarFontsTest_cpp
