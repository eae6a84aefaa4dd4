// The preview painters of the print dialog: the composed page of the current kind drawn into an
// off-screen bitmap of the preview page's size, each picture from what the preview worker
// decoded. Pictures whose lock another thread holds are skipped; their worker's refresh paints
// them.
#include <algorithm>

#include <wx/dcmemory.h>

#include "ImageLibUI/DrawDIB.h"
#include "ImageOps/GeometryOps.h"
#include "Print/PageRendering.h"
#include "PrintUI/PrintDlg.h"
#include "PrintUI/PrintDrawing.h"
#include "Win/MulDiv.h"

namespace {

wxColour ToWxColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Page pixels onto a preview bitmap of `size`, as a window extent of the paper onto a viewport
// of the bitmap would.
class PreviewMap {
public:
    PreviewMap(SIZE paper, wxSize size) : m_paper(paper), m_size(size) {}
    int X(int x) const { return MulDiv(x, m_size.x, std::max<LONG>(m_paper.cx, 1)); }
    int Y(int y) const { return MulDiv(y, m_size.y, std::max<LONG>(m_paper.cy, 1)); }
    RECT Map(const RECT& r) const { return {X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }
    int Length(int length) const { return std::max(1, X(length)); }

private:
    SIZE m_paper;
    wxSize m_size;
};

wxRect ToWxRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

RECT ItemRect(const CPrintDlgCore::PrintItemStruct& item) {
    return {item.x, item.y, item.x + item.width, item.y + item.height};
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void DrawDottedBox(wxDC& dc, const RECT& box) {
    dc.SetPen(wxPen(wxColour(0x7F, 0x7F, 0x7F), 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(ToWxRect(box));
}

void FillRect(wxDC& dc, const RECT& r, const wxColour& colour) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(ToWxRect(r));
}

}  // namespace

bool CPrintDlg::DrawPreviewPicture(wxDC& dc, const PrintItemStruct& item, const RECT& rect, bool crop,
                                   PreviewPaintCount& count) {
    if (!item.image || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    const CPrintImageLock lock = CPrintImageLock::Try(*item.image);
    if (!lock) {
        ++count.skipped;
        return false;
    }
    if (!item.image->IsPageDecoded(item.filePage)) return false;
    CDIBPtr picture = item.image->GetPageDIB(item.filePage);
    if (picture.IsNull()) return false;
    if (item.rotated) {
        CImagePtr turned;
        RotateDIB(turned, picture, 90);
        if (turned.GetDIB().IsNull()) return false;
        picture = turned.GetDIB();
    }
    const int w = picture->GetWidth(), h = std::abs(picture->GetHeight());
    const int cx = crop && item.cropX > 0.0001 ? int(w * item.cropX) : 0;
    const int cy = crop && item.cropY > 0.0001 ? int(h * item.cropY) : 0;
    const bool drawn = cx || cy ? DrawDIBPart(picture, dc, rect.left, rect.top, rect.right - rect.left,
                                              rect.bottom - rect.top, cx, cy, w - 2 * cx, h - 2 * cy) != 0
                                : DrawDIB(picture, dc, rect) != 0;
    if (drawn) ++count.items;
    return drawn;
}

CPrintDlg::PreviewPaintCount CPrintDlg::PaintFullPagePreview(wxDC& dc, wxSize size) {
    PreviewPaintCount count;
    FillRect(dc, {0, 0, size.x, size.y}, *wxWHITE);
    const PreviewMap map(m_page.paper, size);
    const RECT printable = PrintableRect();
    const PrintPageStruct* page = CurrentPreviewPage();
    const bool crop = m_fullPageSettings.fMaintainAspect && m_fullPageSettings.fIsCropToFit;
    for (int i = 0; page && i < page->GetCount(); ++i) {
        const PrintItemStruct* item = page->GetAt(i);
        if (!item) continue;
        const RECT itemRect = ItemRect(*item), shown = map.Map(itemRect);
        if (!Inside(itemRect, printable)) FillRect(dc, shown, *wxRED);
        // The rest is clipped to the printable area.
        const RECT clip = map.Map(printable);
        wxDCClipper clipper(dc, ToWxRect(clip));
        if (!DrawPreviewPicture(dc, *item, shown, crop, count))
            FillRect(dc, {shown.left, shown.top, shown.right - 1, shown.bottom - 1}, wxColour(0x80, 0x80, 0x80));
    }
    DrawDottedBox(dc, map.Map(printable));
    return count;
}

CPrintDlg::PreviewPaintCount CPrintDlg::PaintLayoutPreview(wxDC& dc, wxSize size) {
    PreviewPaintCount count;
    FillRect(dc, {0, 0, size.x, size.y}, *wxWHITE);
    const PreviewMap map(m_page.paper, size);
    const PrintPageStruct* page = CurrentPreviewPage();
    for (int i = 0; page && i < page->GetCount(); ++i)
        if (const PrintItemStruct* item = page->GetAt(i))
            DrawPreviewPicture(dc, *item, map.Map(ItemRect(*item)), true, count);
    return count;
}

CPrintDlg::PreviewPaintCount CPrintDlg::DrawContactSheetPreview(wxDC& dc, wxSize size) {
    PreviewPaintCount count;
    const ContactSheetSettingsStruct& s = m_contactSheetSettings;
    const PreviewMap map(m_page.paper, size);
    FillRect(dc, {0, 0, size.x, size.y}, ToWxColour(s.clrBKGND));
    const RECT printable = PrintableRect();
    const PrintPageStruct* page = CurrentPreviewPage();
    const BevelLineColors bevel = BevelLinesOf(s.clrFrame);
    for (int i = 0; page && i < page->GetCount(); ++i) {
        const PrintItemStruct* item = page->GetAt(i);
        if (!item) continue;
        const RECT cell{item->cellX, item->cellY, item->cellX + s.siThumbFrame.cx, item->cellY + s.siThumbFrame.cy};
        const RECT box = item->thumbnailBox;
        const bool thick = box.left > cell.left && box.top > cell.top;
        if (s.fUseFrame) {
            const RECT c = map.Map(cell);
            FillRect(dc, c, ToWxColour(s.clrFrame));
            if (thick) {
                dc.SetPen(wxPen(ToWxColour(bevel.light)));
                dc.DrawLine(c.left, c.top, c.right - 1, c.top);
                dc.DrawLine(c.left, c.top, c.left, c.bottom - 1);
                dc.SetPen(wxPen(ToWxColour(bevel.dark)));
                dc.DrawLine(c.right - 1, c.bottom - 1, c.right - 1, c.top);
                dc.DrawLine(c.right - 1, c.bottom - 1, c.left, c.bottom - 1);
            }
        }
        if (s.fUseColorMatte) FillRect(dc, map.Map(box), ToWxColour(s.clrColorMatte));
        if (s.fUseFrame && (s.fUseFrameSolidColor || s.fUseColorMatte) && !s.fUseDropShadow && thick) {
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(ToWxRect(map.Map({box.left - 10, box.top - 10, box.right + 10, box.bottom + 10})));
        }
        const RECT shown = map.Map(ItemRect(*item));
        if (s.fUseColorEdgeFrame) {
            const int band = map.Length(ColorEdgeBandWidth(item->width, item->height));
            dc.SetPen(wxPen(ToWxColour(ColorEdgePreviewColor(s.clrEdgeFade)), band));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(ToWxRect(shown));
        }
        DrawPreviewPicture(dc, *item, shown, false, count);
        if (s.fUseDropShadow) DrawSoftShadow(dc, shown.left, shown.top, shown.right - 1, shown.bottom - 1, s.clrDropShadow, false);
    }
    DrawDottedBox(dc, map.Map({printable.left - 1, printable.top - 1, printable.right + 1, printable.bottom + 1}));
    return count;
}

const CPrintDlg::PrintPageStruct* CPrintDlg::CurrentPreviewPage() const {
    // The pages are read only while no composition runs.
    if (!m_workers->ArePagesReady()) return nullptr;
    return m_pages.GetAt(std::max(m_currentPage, 1) - 1);
}
