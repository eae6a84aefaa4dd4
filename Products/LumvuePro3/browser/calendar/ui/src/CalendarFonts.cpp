/*
 * Builds the calendar's six fonts from the theme's GUI font and a table of rows chosen by the
 * locale. Refresh runs in a fixed order: drop the old fonts, read the locale facts, then create,
 * because the rows are worked out from the facts just read. The calendar menu uses
 * MakeCalendarFont as well, for a single font of its own.
 */
#include "BrowserCalendarUI/CalendarFonts.h"

#include <wx/fontenum.h>
#include <wx/settings.h>

wxFont MakeCalendarFont(const wxFont& gui, const CalendarFontRow& row) {
    wxFont font(gui);
    // A height of zero or less keeps the theme's size; the width of 0 leaves the glyph width to
    // the font.
    if (row.PixelHeight > 0) font.SetPixelSize(wxSize(0, row.PixelHeight));
    font.SetNumericWeight(row.Weight);
    // A face the machine lacks would leave no font at all: the theme's face stays, and the
    // font configuration finds the glyphs the encoding needs.
    if (row.Face && wxFontEnumerator::IsValidFacename(row.Face)) font.SetFaceName(row.Face);
    font.SetEncoding(EncodingForCharset(row.Charset));
    return font;
}

wxFontEncoding EncodingForCharset(int charset) {
    switch (charset) {
        case kCalendarShiftJisCharset: return wxFONTENCODING_SHIFT_JIS;
        case kCalendarHangeulCharset: return wxFONTENCODING_CP949;
        case kCalendarJohabCharset: return wxFONTENCODING_JOHAB;
        case kCalendarGb2312Charset: return wxFONTENCODING_GB2312;
        case kCalendarBig5Charset: return wxFONTENCODING_BIG5;
        case kCalendarRussianCharset: return wxFONTENCODING_CP1251;
        case kCalendarEastEuropeCharset: return wxFONTENCODING_CP1250;
        default: return wxFONTENCODING_DEFAULT;
    }
}

CCalendarFonts::CCalendarFonts() { Refresh(); }

void CCalendarFonts::Refresh() {
    // Counts a replacement only if a valid Normal font was there to drop.
    if (FontsCreated && DeleteFonts()) ++m_replaced;
    m_facts = ReadCalendarLocaleFacts();
    CreateFonts();
    FontsCreated = 1;
}

void CCalendarFonts::CreateFonts() {
    // Face and size follow the running theme, so a large-text theme gives larger cells.
    const wxFont gui = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const auto rows = CalendarFontRows(m_facts);
    Normal = MakeCalendarFont(gui, rows[kFontNormal]);
    Bold = MakeCalendarFont(gui, rows[kFontBold]);
    Title = MakeCalendarFont(gui, rows[kFontTitle]);
    LargeTitle = MakeCalendarFont(gui, rows[kFontLargeTitle]);
    BoldTitle = MakeCalendarFont(gui, rows[kFontBoldTitle]);
    LargeBoldTitle = MakeCalendarFont(gui, rows[kFontLargeBoldTitle]);
    TitleEncoding = EncodingForCharset(rows[kFontTitle].Charset);
}

// Answers from Normal alone, and must look before the loop resets it.
bool CCalendarFonts::DeleteFonts() {
    bool had = Normal.IsOk();
    for (wxFont* font : {&Normal, &Bold, &Title, &LargeTitle, &BoldTitle, &LargeBoldTitle}) *font = wxNullFont;
    return had;
}
