// Printing's text, fonts and shadows on a device context: the print fonts at the target's
// resolution, the measurer over a wxDC that the headless measuring and wrapping take, drawing a
// measured text, and the drop shadow on a context (read back through a bitmap; printers get the
// flat form).
#pragma once

#include <string>

#include <wx/dc.h>
#include <wx/font.h>

#include "Print/PrintDlgCore.h"
#include "Print/PrintText.h"

// The caption, header and footer fonts of the current print kind.
class CPrintFonts {
public:
    const wxFont& Get(PrintTextFont font) const { return m_fonts[int(font)]; }
    void Set(PrintTextFont font, const wxFont& value) { m_fonts[int(font)] = value; }
    void Clear();

private:
    wxFont m_fonts[3];
};

// A print font -MulDiv(points, pixelsPerInch, 72) pixels high on a context of `contextPpi` pixels
// to the inch (0: a context of `pixelsPerInch`, the device itself). A memory context standing for
// a page of another resolution (the composition's measuring, the preview) takes its own.
wxFont PrintFontForDevice(const LOGFONTW& font, int pixelsPerInch, int contextPpi = 0);

// Replaces the three fonts for the dialog's print kind: the full-page record's or the contact
// sheet's at the printer's resolution (`printerPpi`, GetPPI().y), the contact sheet written to
// files at the screen's, and for the layout kind only the caption, the menu font at 8 points; on a
// context of `contextPpi` as PrintFontForDevice.
void CreateHeaderFooterFonts(const CPrintDlgCore& dlg, CPrintFonts& fonts, int printerPpi, int screenPpi,
                             int contextPpi = 0);

// Measures with the dialog's fonts on `dc`; puts the context's font back when it goes.
class DcTextMeasure : public ITextMeasure {
public:
    DcTextMeasure(wxDC& dc, const CPrintFonts& fonts);
    ~DcTextMeasure() override;
    DcTextMeasure(const DcTextMeasure&) = delete;
    DcTextMeasure& operator=(const DcTextMeasure&) = delete;

    void SelectFont(PrintTextFont font) override;
    int LineHeight() override;
    SIZE TextExtent(std::wstring_view text) override;

private:
    wxDC& m_dc;
    const CPrintFonts& m_fonts;
    wxFont m_saved;
};

// Draws `text` as measured with `flags` (alignment, word breaks, an edit control's cut words)
// into `rect`, in the measurer's selected font, clipped to the rectangle. Rectangles are device
// pixels from the paper's corner; `origin` is what the context's (0, 0) stands for (a printer's
// physical offset).
void DrawPrintText(wxDC& dc, ITextMeasure& measure, const RECT& rect, const std::wstring& text, UINT flags,
                   POINT origin = {});
// A name broken at any character, each line centred.
void DrawTextByCharacters(wxDC& dc, ITextMeasure& measure, const RECT& rect, const std::wstring& text, int margin,
                          POINT origin = {});

// The shadow of the object from (left, top) to its last pixels (right, bottom). The soft form
// reads the context's pixels back, so it suits memory and window contexts; pass `flat` for a
// printer.
void DrawSoftShadow(wxDC& dc, int left, int top, int right, int bottom, COLORREF color, bool flat,
                    POINT origin = {});
