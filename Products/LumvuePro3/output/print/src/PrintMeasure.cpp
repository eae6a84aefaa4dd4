/*
 * Works out how much room the header, footer and caption texts need, and fills page numbers into
 * such texts. MeasureHeaderFooter picks the settings record by print kind, and each text in use
 * passes through MeasureBand, which yields a height and the flags for drawing it later. Header and
 * footer shrink the page rectangle and the remaining height, while the caption's height is only
 * reported to the caller and kept in the record.
 */
#include <string>

#include "Foundation/ResourceModule.h"
#include "Print/PrintDlgCore.h"
#include "Print/PrintText.h"

namespace {

// One header, footer or caption text of a record.
struct TextBand {
    PrintTextFont font;
    // A reference into the record, so a band must not outlive the record it was built from.
    const std::wstring& text;
    int align;
    bool fixedLines;
    int lines;
};

// The band's height in `width`, with its flags left for drawing: the alignment (other values
// keep the flags' own), no prefix, and the word breaks drawing uses.
int MeasureBand(ITextMeasure& measure, const TextBand& band, int width, UINT& flags, UINT extraFlags) {
    measure.SelectFont(band.font);
    // A valid alignment replaces the flags as a whole, which also clears what an earlier
    // composition left in them. With any other value the old flags stay and new ones are added.
    if (band.align >= 0 && band.align <= 2) flags = UINT(band.align);
    flags |= kDrawNoPrefix | extraFlags;
    const int single = measure.LineHeight();
    int height = WrappedTextHeight(measure, band.text, width, (flags & kDrawEditControl) != 0);
    // A fixed line count overrides the measured height: 3 lines of 16 units give 48, however long
    // the text is.
    if (band.fixedLines) height = single * band.lines;
    flags |= kDrawWordBreak | kDrawExternalLeading;
    return height;
}

template <class Record>
void MeasureHeaderAndFooter(ITextMeasure& measure, const Record& r, RECT& page, int& remaining, UINT& headerFlags,
                            UINT& footerFlags, int& headerHeight, int& footerHeight) {
    // Both bands share this width, since they change only the top and bottom of the page.
    const int width = page.right - page.left;
    if (!r.strHdrText.empty() && r.fUseHeader) {
        const TextBand band{PrintTextFont::kHeader, r.strHdrText, r.hdrAlign, r.bHeaderNumLines != 0,
                            r.HeaderNumLines};
        headerHeight = MeasureBand(measure, band, width, headerFlags, 0);
        // With a page from 0 to 1000, a header of 40 and a footer of 30 leave 40 to 970, and
        // remaining drops by 70.
        page.top += headerHeight;
        remaining -= headerHeight;
    }
    if (!r.strFtrText.empty() && r.fUseFooter) {
        const TextBand band{PrintTextFont::kFooter, r.strFtrText, r.ftrAlign, r.bFooterNumLines != 0,
                            r.FooterNumLines};
        footerHeight = MeasureBand(measure, band, width, footerFlags, 0);
        page.bottom -= footerHeight;
        remaining -= footerHeight;
    }
}

void ReplaceAll(std::wstring& text, const std::wstring& placeholder, const std::wstring& value) {
    if (placeholder.empty()) return;
    // The search goes on behind the inserted value, so a value that contains the placeholder is
    // not expanded again and the loop ends.
    for (size_t at = text.find(placeholder); at != std::wstring::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

}  // namespace

int CPrintDlgCore::MeasureHeaderFooter(ITextMeasure& measure, RECT& page, int& remaining, int& captionHeight) {
    captionHeight = 0;
    // A band switched off since the last composition takes no room.
    m_headerHeight = m_footerHeight = 0;
    switch (m_printKind) {
    case kPrintFullPage:
        MeasureHeaderAndFooter(measure, m_fullPageSettings, page, remaining, m_headerFormat, m_footerFormat,
                               m_headerHeight, m_footerHeight);
        break;
    case kPrintContactSheet:
    case kPrintContactSheetOutput: {
        ContactSheetSettingsStruct& r = m_contactSheetSettings;
        MeasureHeaderAndFooter(measure, r, page, remaining, m_headerFormat, m_footerFormat, m_headerHeight,
                               m_footerHeight);
        if (!r.strCaptionText.empty() && r.fUseCaption) {
            // capAlign holds a row and a column in one number: 7 gives row 2, hence side 1, and
            // column 1 as the alignment. The middle row keeps the captionSide already in the
            // record.
            const int row = r.capAlign / 3;
            if (row == 0) r.captionSide = 0;
            if (row == 2) r.captionSide = 1;
            const TextBand band{PrintTextFont::kCaption, r.strCaptionText, r.capAlign % 3,
                                r.bCaptionNumLines != 0, r.CaptionNumLines};
            m_captionFormat = 0;
            // A caption wraps at the width of the thumbnail frame, not of the page. The edit
            // control flag for printed sheets also changes how WrappedTextHeight measures the
            // text.
            captionHeight = MeasureBand(measure, band, r.siThumbFrame.cx, m_captionFormat,
                                        m_printKind == kPrintContactSheet ? kDrawEditControl : 0);
            r.captionHeight = captionHeight;
        }
        break;
    }
    default: break;
    }
    return 1;
}

std::wstring CPrintDlgCore::ExpandPageNumbers(const std::wstring& text, int page) const {
    std::wstring out = text;
    // With the fallback placeholders, "[page] of [pages]" on page 2 of 5 becomes "2 of 5". The
    // closing bracket keeps the first replacement from touching "[pages]".
    ReplaceAll(out, LoadResourceStringOr(nullptr, kPageNumberPlaceholderString, L"[page]"), std::to_wstring(page));
    ReplaceAll(out, LoadResourceStringOr(nullptr, kPageCountPlaceholderString, L"[pages]"),
               std::to_wstring(m_pageCount));
    return out;
}
