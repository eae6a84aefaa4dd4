// The six fonts every calendar control draws with and the locale flags their texts follow. The
// view owns the one instance; a control refreshes it when the theme's font or the colours change.
#pragma once

#include <array>

#include <wx/font.h>

#include "BrowserCalendar/CalendarLocale.h"

class CCalendarFonts {
public:
    CCalendarFonts();

    // Deletes the fonts made before, reads the locale flags, makes the six fonts anew.
    void Refresh();
    // The six fonts from the rows over the theme's GUI font.
    void CreateFonts();
    // Drops the six fonts; FontsCreated stays as it was. True when there were fonts to drop.
    bool DeleteFonts();

    const CalendarLocaleFacts& GetFacts() const { return m_facts; }
    bool IsEastAsian() const { return IsEastAsianLocale(m_facts); }
    // The encoding a title font was asked for (wxFONTENCODING_DEFAULT for the plain row).
    wxFontEncoding GetTitleEncoding() const { return TitleEncoding; }
    // How many times fonts were dropped before being made again (tests see Refresh replace them).
    int GetReplacedCount() const { return m_replaced; }

    wxFont Normal;
    wxFont Bold;
    wxFont Title;
    wxFont LargeTitle;
    wxFont BoldTitle;
    wxFont LargeBoldTitle;
    int FontsCreated = 0;
    wxFontEncoding TitleEncoding = wxFONTENCODING_DEFAULT;

private:
    CalendarLocaleFacts m_facts;
    int m_replaced = 0;
};

// A row's font over the theme's GUI font.
wxFont MakeCalendarFont(const wxFont& gui, const CalendarFontRow& row);
// The wx encoding that stands for a Windows character set of the font rows.
wxFontEncoding EncodingForCharset(int charset);
