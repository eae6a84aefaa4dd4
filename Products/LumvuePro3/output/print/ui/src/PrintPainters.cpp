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
#include "PrintUI/PrintWorkers.h"
#include "Win/MulDiv.h"

namespace {

wxColour ToWxColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Page pixels onto a context of `size` pixels standing for the paper, as a window extent of the
// paper onto a viewport of the bitmap would, then moved by `shift` (a printer's offsets).
class PreviewMap {
public:
    PreviewMap(SIZE paper, wxSize size, POINT shift = {}) : m_paper(paper), m_size(size), m_shift(shift) {}
    // A paper 5000 wide on a context 500 wide takes x = 1200 to 120, before the shift is added.
    // The lower bound of 1 keeps a paper without a size from dividing by zero.
    int X(int x) const { return MulDiv(x, m_size.x, std::max<LONG>(m_paper.cx, 1)) + m_shift.x; }
    int Y(int y) const { return MulDiv(y, m_size.y, std::max<LONG>(m_paper.cy, 1)) + m_shift.y; }
    // Maps the two corners, not a corner and a size, so rectangles that share an edge on the page
    // still share it after rounding.
    RECT Map(const RECT& r) const { return {X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }
    // A length has no position, so the shift that X adds is taken off again. The minimum of 1
    // keeps thin bands visible: 3 page pixels at a tenth of the size would round to 0.
    int Length(int length) const { return std::max(1, X(length) - m_shift.x); }

private:
    SIZE m_paper;
    wxSize m_size;
    POINT m_shift;
};

wxRect ToWxRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

RECT ItemRect(const CPrintDlgCore::PrintItemStruct& item) {
    return {item.x, item.y, item.x + item.width, item.y + item.height};
}

// Touching edges count as inside, so an item that exactly fills the outer rectangle passes.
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
    // With no pen the brush alone paints the rectangle, and no outline is left in whatever pen was
    // set before.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(ToWxRect(r));
}

}  // namespace

namespace {

// A header or footer band of the printable width, its placeholders expanded for the page.
template <class Record>
void DrawHeaderAndFooter(wxDC& dc, ITextMeasure& measure, const CPrintDlgCore& dlg, const Record& r,
                         const RECT& printable, int pageNumber, POINT origin) {
    // Record is the contact-sheet or the full-page settings, two types that share these field
    // names. A band is drawn only when it has text and its switch is on.
    if (!r.strHdrText.empty() && r.fUseHeader) {
        measure.SelectFont(PrintTextFont::kHeader);
        dc.SetTextForeground(ToWxColour(r.clrHeader));
        DrawPrintText(dc, measure, {printable.left, printable.top, printable.right, printable.top + dlg.m_headerHeight},
                      dlg.ExpandPageNumbers(r.strHdrText, pageNumber), dlg.m_headerFormat, origin);
    }
    if (!r.strFtrText.empty() && r.fUseFooter) {
        measure.SelectFont(PrintTextFont::kFooter);
        dc.SetTextForeground(ToWxColour(r.clrFooter));
        // The footer band is measured upwards from the printable bottom, as the header's is
        // downwards from the top.
        DrawPrintText(dc, measure,
                      {printable.left, printable.bottom - dlg.m_footerHeight, printable.right, printable.bottom},
                      dlg.ExpandPageNumbers(r.strFtrText, pageNumber), dlg.m_footerFormat, origin);
    }
}

}  // namespace

// Draws the header, footer and captions of a page for both the preview and the job, in page
// pixels. The origin is the page position that the context's corner stands for: the preview passes
// zero, a print job the page's offset. Header and footer come from the settings of the current
// kind; a layout has neither, so it gets captions only.
void CPrintDlg::DrawPageTexts(wxDC& dc, const CPrintFonts& fonts, const PrintPageStruct& page, int pageNumber,
                              POINT origin) {
    DcTextMeasure measure(dc, fonts);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const RECT printable = PrintableRect();
    const bool sheet = m_printKind == kPrintContactSheet || m_printKind == kPrintContactSheetOutput;
    if (sheet)
        DrawHeaderAndFooter(dc, measure, *this, m_contactSheetSettings, printable, pageNumber, origin);
    else if (m_printKind == kPrintFullPage)
        DrawHeaderAndFooter(dc, measure, *this, m_fullPageSettings, printable, pageNumber, origin);
    measure.SelectFont(PrintTextFont::kCaption);
    // A layout has no caption colour of its own and takes 0, which is black.
    dc.SetTextForeground(ToWxColour(sheet ? m_contactSheetSettings.clrCaption
                                          : m_printKind == kPrintFullPage ? m_fullPageSettings.clrCaption : 0));
    for (int i = 0; i < page.GetCount(); ++i) {
        const PrintItemStruct* item = page.GetAt(i);
        if (!item || item->caption.empty()) continue;
        const RECT& r = item->captionRect;
        // A caption whose rectangle has no area got no room on the page and is left out.
        if (r.right <= r.left || r.bottom <= r.top) continue;
        // A layout's caption is a file name, broken at any character.
        if (m_printKind == kPrintLayout)
            DrawTextByCharacters(dc, measure, r, item->caption, 0, origin);
        else
            DrawPrintText(dc, measure, r, item->caption, UINT(item->captionFormat), origin);
    }
}

void CPrintDlg::DrawPreviewTexts(wxDC& dc, wxSize size, const PrintPageStruct& page) {
    // The texts are laid out in page pixels with the page's fonts; the preview shows them scaled
    // as the rest of the page.
    double x = 1, y = 1;
    // Pictures are placed through PreviewMap in bitmap pixels, but texts are scaled by the context
    // itself: a paper 5000 wide on a bitmap 500 wide gives a scale of 0.1. The caller's scale is
    // kept here and put back at the end, or whatever is drawn next would be scaled too.
    dc.GetUserScale(&x, &y);
    dc.SetUserScale(double(size.x) / std::max<LONG>(m_page.paper.cx, 1), double(size.y) / std::max<LONG>(m_page.paper.cy, 1));
    // The fonts of the page's pixels on this context, as the composition measured them.
    CPrintFonts fonts;
    CreateHeaderFooterFonts(*this, fonts, m_page.resolution.cy, m_screenResolution.cy, dc.GetPPI().y);
    // The same fallback to page 1 as in CurrentPreviewPage, so the number expanded in the texts
    // belongs to the page that is shown.
    DrawPageTexts(dc, fonts, page, std::max(m_currentPage, 1), {});
    dc.SetUserScale(x, y);
}

// Paints one item from an already decoded picture and never decodes. The result is false whenever
// nothing was drawn, which the full-page preview uses to paint a placeholder. Only a lock held
// elsewhere adds to count.skipped; a page that is not decoded yet adds to neither counter.
bool CPrintDlg::DrawPreviewPicture(wxDC& dc, const PrintItemStruct& item, const RECT& rect, bool crop,
                                   PreviewPaintCount& count) {
    if (!item.image || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    // The lock is tried, not waited for, so painting does not stall behind a thread that is
    // decoding this picture.
    const CPrintImageLock lock = CPrintImageLock::Try(*item.image);
    if (!lock) {
        ++count.skipped;
        return false;
    }
    if (!item.image->IsPageDecoded(item.filePage)) return false;
    CDIBPtr picture = item.image->GetPageDIB(item.filePage);
    if (picture.IsNull()) return false;
    // The turned copy replaces only the local pointer. The image keeps its page on the file's
    // axes, so the next paint can turn it again from the same start.
    if (item.rotated) {
        CImagePtr turned;
        RotateDIB(turned, picture, 90);
        if (turned.GetDIB().IsNull()) return false;
        picture = turned.GetDIB();
    }
    // A DIB may store its height as negative to mark top-down rows, hence the absolute value.
    const int w = picture->GetWidth(), h = std::abs(picture->GetHeight());
    // The crop is a fraction taken off each side, applied after turning and so on the axes of the
    // placed item. With w = 1000 and cropX = 0.1, cx is 100 and 800 columns remain. Fractions up
    // to 0.0001 count as no crop.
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
    // The crop fractions count only when the aspect is kept and crop-to-fit is chosen; otherwise
    // the whole picture fills the item.
    const bool crop = m_fullPageSettings.fMaintainAspect && m_fullPageSettings.fIsCropToFit;
    for (int i = 0; page && i < page->GetCount(); ++i) {
        const PrintItemStruct* item = page->GetAt(i);
        if (!item) continue;
        const RECT itemRect = ItemRect(*item), shown = map.Map(itemRect);
        // Red marks an item that reaches past the printable area. It has to be painted before the
        // clipper exists: the picture or the grey then covers the part inside, and red stays where
        // the printer cannot print.
        if (!Inside(itemRect, printable)) FillRect(dc, shown, *wxRED);
        // The rest is clipped to the printable area.
        const RECT clip = map.Map(printable);
        // The clipper lives for one pass of the loop, so the next item's red is not cut by it.
        wxDCClipper clipper(dc, ToWxRect(clip));
        // Grey stands in for a picture that is not decoded or is locked, one pixel short at the
        // right and bottom so that adjoining placeholders stay apart.
        if (!DrawPreviewPicture(dc, *item, shown, crop, count))
            FillRect(dc, {shown.left, shown.top, shown.right - 1, shown.bottom - 1}, wxColour(0x80, 0x80, 0x80));
    }
    // Drawn after the items so that pictures do not hide the border. With no page ready, the white
    // paper and this box are all that is shown.
    DrawDottedBox(dc, map.Map(printable));
    if (page) DrawPreviewTexts(dc, size, *page);
    return count;
}

CPrintDlg::PreviewPaintCount CPrintDlg::PaintLayoutPreview(wxDC& dc, wxSize size) {
    PreviewPaintCount count;
    FillRect(dc, {0, 0, size.x, size.y}, *wxWHITE);
    const PreviewMap map(m_page.paper, size);
    const PrintPageStruct* page = CurrentPreviewPage();
    // Layout items are always cropped by their own fractions, whatever the full-page settings say.
    // A picture that cannot be drawn leaves white paper, without the grey placeholder of the
    // full-page preview.
    for (int i = 0; page && i < page->GetCount(); ++i)
        if (const PrintItemStruct* item = page->GetAt(i))
            DrawPreviewPicture(dc, *item, map.Map(ItemRect(*item)), true, count);
    if (page) DrawPreviewTexts(dc, size, *page);
    return count;
}

namespace {

// The sheet's background and frame pictures with their tiles in page pixels: each picture's size
// from the screen's pixels to the page's. Null where the colour is
// used or the picture does not load.
struct SheetDecorations {
    CDIBPtr background, frame;
    SIZE backgroundTile{}, frameTile{};
};

// Makes the dialog load the picture for this control and returns its first page. The tile is
// written only on success, so a picture that is not null comes with a tile of at least 1 by 1,
// which TilePicture relies on when it divides.
CDIBPtr DecorationPicture(CPrintDlg& dlg, int control, const std::wstring& path, SIZE& tile) {
    if (path.empty() || !dlg.SetDecorationImage(control, path)) return {};
    Image* image = control == kFrameImageControl ? dlg.FrameImage() : dlg.BackgroundImage();
    CDIBPtr picture = image ? image->GetPageDIB(0) : CDIBPtr();
    if (picture.IsNull()) return {};
    const int w = picture->GetWidth(), h = std::abs(picture->GetHeight());
    // Keeps the picture's size as seen on screen: 100 pixels at a screen resolution of 96 become
    // 625 at a page resolution of 600.
    int tw = MulDiv(w, dlg.m_page.resolution.cx, std::max<LONG>(dlg.m_screenResolution.cx, 1));
    int th = MulDiv(h, dlg.m_page.resolution.cy, std::max<LONG>(dlg.m_screenResolution.cy, 1));
    if (tw < 1 || th < 1) return {};
    tile = {tw, th};
    return picture;
}

SheetDecorations LoadSheetDecorations(CPrintDlg& dlg) {
    const CPrintDlgCore::ContactSheetSettingsStruct& s = dlg.m_contactSheetSettings;
    SheetDecorations d;
    if (!s.fUseBkgndSolidColor)
        d.background = DecorationPicture(dlg, kBackgroundImageControl, s.strBkgndImageFN, d.backgroundTile);
    // A frame picture is loaded only when frames are on and not set to a solid colour. If it fails
    // to load, the null pointer makes DrawCellDecorations fill the frame with its colour.
    if (s.fUseFrame && !s.fUseFrameSolidColor)
        d.frame = DecorationPicture(dlg, kFrameImageControl, s.strFrameImageFN, d.frameTile);
    return d;
}

// Tiles of `tile` page pixels over `area` from its corner, clipped to it.
void TilePicture(wxDC& dc, const CDIBPtr& picture, SIZE tile, const RECT& area, const PreviewMap& map) {
    const RECT shown = map.Map(area);
    wxDCClipper clipper(dc, ToWxRect(shown));
    // The extra tile covers the remainder: an area of 1000 with tiles of 300 needs 3 + 1. When the
    // area is an exact multiple, the additional row or column falls outside the clip.
    const int columns = (area.right - area.left) / tile.cx + 1, rows = (area.bottom - area.top) / tile.cy + 1;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Each position is worked out in page pixels and mapped afterwards, so rounding does
            // not add up across the sheet and neighbouring tiles meet.
            const int x = area.left + column * tile.cx, y = area.top + row * tile.cy;
            DrawDIB(picture, dc, map.Map({x, y, x + tile.cx, y + tile.cy}));
        }
}

void DrawSheetBackground(wxDC& dc, const CPrintDlgCore::ContactSheetSettingsStruct& s, const SheetDecorations& d,
                         SIZE paper, const PreviewMap& map) {
    // The background covers the whole paper, not just the printable area. The colour is also what
    // a sheet gets when its background picture did not load.
    const RECT page{0, 0, paper.cx, paper.cy};
    if (!d.background.IsNull())
        TilePicture(dc, d.background, d.backgroundTile, page, map);
    else
        FillRect(dc, map.Map(page), ToWxColour(s.clrBKGND));
}

// The layers under a contact-sheet thumbnail: the frame (solid with its bevel lines, or the
// frame picture's tiles), the matte and the outline.
void DrawCellDecorations(wxDC& dc, const CPrintDlgCore::ContactSheetSettingsStruct& s, const SheetDecorations& d,
                         const CPrintDlgCore::PrintItemStruct& item, const PreviewMap& map) {
    // The cell is the outer frame and the thumbnail box the area inside it, both in page pixels.
    const RECT cell{item.cellX, item.cellY, item.cellX + s.siThumbFrame.cx, item.cellY + s.siThumbFrame.cy};
    const RECT box = item.thumbnailBox;
    // The bevel and the outline need a visible margin, so the box must start to the right of and
    // below the cell's corner.
    const bool thick = box.left > cell.left && box.top > cell.top;
    if (s.fUseFrame && !d.frame.IsNull()) {
        TilePicture(dc, d.frame, d.frameTile, cell, map);
    } else if (s.fUseFrame) {
        const RECT c = map.Map(cell);
        FillRect(dc, c, ToWxColour(s.clrFrame));
        if (thick) {
            // Light lines at the top and left and dark ones at the right and bottom make the frame
            // look raised. The -1 is needed because a RECT's right and bottom lie just outside it.
            const BevelLineColors bevel = BevelLinesOf(s.clrFrame);
            dc.SetPen(wxPen(ToWxColour(bevel.light)));
            dc.DrawLine(c.left, c.top, c.right - 1, c.top);
            dc.DrawLine(c.left, c.top, c.left, c.bottom - 1);
            dc.SetPen(wxPen(ToWxColour(bevel.dark)));
            dc.DrawLine(c.right - 1, c.bottom - 1, c.right - 1, c.top);
            dc.DrawLine(c.right - 1, c.bottom - 1, c.left, c.bottom - 1);
        }
    }
    // Painted after the frame, because the frame fills the whole cell and would otherwise cover
    // the matte.
    if (s.fUseColorMatte) FillRect(dc, map.Map(box), ToWxColour(s.clrColorMatte));
    // The outline goes with a solid frame or a matte; a picture frame without a matte has none,
    // and a drop shadow replaces it. The 10 is in page pixels, added before mapping, so the gap
    // shrinks with the preview: at a tenth of the size it is about one pixel.
    if (s.fUseFrame && (s.fUseFrameSolidColor || s.fUseColorMatte) && !s.fUseDropShadow && thick) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(ToWxRect(map.Map({box.left - 10, box.top - 10, box.right + 10, box.bottom + 10})));
    }
}

}  // namespace

CPrintDlg::PreviewPaintCount CPrintDlg::DrawContactSheetPreview(wxDC& dc, wxSize size) {
    PreviewPaintCount count;
    const ContactSheetSettingsStruct& s = m_contactSheetSettings;
    const PreviewMap map(m_page.paper, size);
    // Loaded once per paint and shared by all cells, since loading goes through the dialog's
    // decoration images.
    const SheetDecorations decorations = LoadSheetDecorations(*this);
    DrawSheetBackground(dc, s, decorations, m_page.paper, map);
    const RECT printable = PrintableRect();
    const PrintPageStruct* page = CurrentPreviewPage();
    for (int i = 0; page && i < page->GetCount(); ++i) {
        const PrintItemStruct* item = page->GetAt(i);
        if (!item) continue;
        DrawCellDecorations(dc, s, decorations, *item, map);
        const RECT shown = map.Map(ItemRect(*item));
        if (s.fUseColorEdgeFrame) {
            // The pen is centred on the picture's edge, and the picture drawn next covers the
            // inner half of the band. Only the preview draws it this way; DrawContactSheetItem has
            // EdgedThumbnail work the edge into the picture itself.
            const int band = map.Length(ColorEdgeBandWidth(item->width, item->height));
            dc.SetPen(wxPen(ToWxColour(ColorEdgePreviewColor(s.clrEdgeFade)), band));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(ToWxRect(shown));
        }
        // Thumbnails are shown whole, so no crop is passed. The result is not used: an undecoded
        // picture simply leaves the decorations visible.
        DrawPreviewPicture(dc, *item, shown, false, count);
        if (s.fUseDropShadow) DrawSoftShadow(dc, shown.left, shown.top, shown.right - 1, shown.bottom - 1, s.clrDropShadow, false);
    }
    DrawDottedBox(dc, map.Map({printable.left - 1, printable.top - 1, printable.right + 1, printable.bottom + 1}));
    if (page) DrawPreviewTexts(dc, size, *page);
    return count;
}

namespace {

// The item's page decoded at `size` (the file's axes) for a device; null when it does not decode.
// The caller holds the image's lock.
CDIBPtr DecodeForDevice(CPrintImage& image, int filePage, SIZE size, double gamma) {
    // The page must be selected first, because the calls below that take no page number work on
    // the current one.
    image.SetCurrentPage(filePage);
    // An earlier decode is reused when it is within one pixel of the wanted size: for 800, widths
    // from 799 to 801 are kept and 700 is dropped and decoded again.
    if (image.IsPageDecoded() && (std::abs(image.GetWidth() - size.cx) > 1 || std::abs(image.GetHeight() - size.cy) > 1))
        image.Reset(0);
    if (!image.IsPageDecoded()) {
        ImageLoadOptions options;
        options.width = size.cx;
        options.height = size.cy;
        options.bitsPerPixel = 24;
        options.gamma = gamma;
        options.renderMetafiles = 1;
        image.Decode(options);
    }
    return image.IsPageDecoded() ? image.GetPageDIB() : CDIBPtr();
}

CDIBPtr Turned(const CDIBPtr& picture, bool rotated) {
    // Null passes straight through, so callers can decode and turn in one expression and test the
    // result once.
    if (!rotated || picture.IsNull()) return picture;
    CImagePtr turned;
    RotateDIB(turned, picture, 90);
    return turned.GetDIB();
}

// Filters 0-6 resample; any other value keeps the pixels.
CDIBPtr Resampled(const CDIBPtr& picture, SIZE size, int filter) {
    // Failing to resample also gives back the given picture, so a caller never loses a picture
    // here, but must not assume that the result has the requested size.
    if (filter < 0 || filter > 6 || size.cx < 1 || size.cy < 1) return picture;
    CDIBPtr result;
    return ResampleDIBEx(picture, result, size.cx, size.cy, filter) == RESAMPLE_DONE && !result.IsNull() ? result
                                                                                                          : picture;
}

SIZE SizeOf(const CDIBPtr& picture) { return {picture->GetWidth(), std::abs(picture->GetHeight())}; }

}  // namespace

CDIBPtr CPrintDlg::ColorManagedForDevice(CPrintImage& image, const CDIBPtr& picture) {
    PrintColorTarget target;
    // When no colour management applies, the picture is returned as it came. The target is
    // released only after a successful apply, and only once the conversion has used it.
    if (!ApplyColorManagement(target, image.m_image, 1)) return picture;
    CDIBPtr converted = ConvertForTarget(target, picture);
    ReleaseColorManagement(target);
    return converted;
}

// Decodes, crops, turns, resamples, converts and draws one full-page item. PrintPage stops its
// loop on false; every path here returns true, so a picture that cannot be drawn does not end the
// job.
bool CPrintDlg::DrawFullPageItem(const PrintItemStruct& item, wxDC& dc) {
    const FullPageSettingsStruct& s = m_fullPageSettings;
    if (!item.image || item.width < 1 || item.height < 1) return true;
    // Unlike the preview this waits for the lock, because a printed page gets no second paint.
    CPrintImageLock lock(*item.image);
    CPrintImage& image = *item.image;
    image.SetCurrentPage(item.filePage);
    const SIZE stored{image.GetFileWidth(), image.GetFileHeight()};
    const RECT& crop = m_request.crop;
    const bool cropped = crop.right > crop.left && crop.bottom > crop.top;
    // The source extent is the requested crop if it has an area, else the whole file page. The
    // decode size depends on it, so that the part that remains after cropping has enough pixels.
    const SIZE source = cropped ? SIZE{crop.right - crop.left, crop.bottom - crop.top} : stored;
    const SIZE extent = PrintDecodeExtent({item.width, item.height}, s.netDPI, m_page.resolution.cx);
    const SIZE decode = FullPageDecodeSize(stored, source, extent, item.rotated != 0);
    CDIBPtr picture = DecodeForDevice(image, item.filePage, decode, s.fGamma ? s.gamma : 1.0);
    // A picture that does not decode leaves its place empty; the job goes on.
    if (picture.IsNull()) return true;
    if (cropped && stored.cx > 0 && stored.cy > 0) {
        // The crop is in stored pixels, on the file's axes.
        const SIZE decoded = SizeOf(picture);
        // The picture may be decoded smaller than its file, so the crop is scaled to it: a left
        // edge of 1000 in a file 4000 wide becomes 500 in a decode 2000 wide. This has to happen
        // before turning, while the axes still match the file's.
        const RECT part{MulDiv(crop.left, decoded.cx, stored.cx), MulDiv(crop.top, decoded.cy, stored.cy),
                        MulDiv(crop.right, decoded.cx, stored.cx), MulDiv(crop.bottom, decoded.cy, stored.cy)};
        CImagePtr cut;
        CropDIB(cut, picture, part);
        if (cut.GetDIB().IsNull()) return true;
        picture = cut.GetDIB();
    }
    picture = Turned(picture, item.rotated != 0);
    if (picture.IsNull()) return true;
    // Comes after turning, because the item's width and height are on the page's axes.
    if (s.netDPI > 0) picture = Resampled(picture, {item.width, item.height}, s.nFilter);
    picture = ColorManagedForDevice(image, picture);
    const SIZE size = SizeOf(picture);
    const bool fractions = s.fMaintainAspect && s.fIsCropToFit;
    // The fractions are taken from the final size, since cropping and resampling may have changed
    // it: 1000 wide with 0.1 starts at 100 and draws 800.
    const int x = fractions ? int(size.cx * item.cropX) : 0, y = fractions ? int(size.cy * item.cropY) : 0;
    // A printer's context starts at its printable corner.
    DrawDIBPart(picture, dc, item.x - m_page.offset.x, item.y - m_page.offset.y, item.width, item.height, x, y,
                size.cx - 2 * x, size.cy - 2 * y);
    if (!m_request.keepImagesLoaded) image.Reset(0);
    return true;
}

// Draws one layout item into a rectangle already in context coordinates; PrintPage has taken the
// page's offset off. Like DrawFullPageItem it returns true on every path, so the job goes on past
// a picture that fails.
bool CPrintDlg::DrawLayoutItem(wxDC& dc, const RECT& rect, const PrintItemStruct& item) {
    const FullPageSettingsStruct& s = m_fullPageSettings;
    const SIZE extent{rect.right - rect.left, rect.bottom - rect.top};
    if (!item.image || extent.cx < 1 || extent.cy < 1) return true;
    CPrintImageLock lock(*item.image);
    CPrintImage& image = *item.image;
    image.SetCurrentPage(item.filePage);
    // Decoded on the file's axes, widened by the crop of the turned picture.
    const bool rotated = item.rotated != 0;
    const SIZE stored{image.GetFileWidth(), image.GetFileHeight()};
    // Decoding happens before turning, so for a rotated item both the extent and the two crop
    // fractions swap axes. A place of 300 by 200 asks for 200 by 300 on the file's axes.
    const SIZE fileExtent = rotated ? SIZE{extent.cy, extent.cx} : extent;
    const SIZE decode = LayoutDecodeSize(stored, fileExtent, rotated ? item.cropY : item.cropX,
                                         rotated ? item.cropX : item.cropY);
    CDIBPtr picture = Turned(DecodeForDevice(image, item.filePage, decode, s.fGamma ? s.gamma : 1.0), rotated);
    if (picture.IsNull()) return true;
    // A picture decoded below its place is brought up to the net resolution.
    if (SizeOf(picture).cx < extent.cx - 1) {
        const SIZE net = PrintDecodeExtent(extent, s.netDPI, m_page.resolution.cx);
        if (s.netDPI > 0 && net.cx > extent.cx + 1) picture = Resampled(picture, net, s.nFilter);
    }
    const SIZE size = SizeOf(picture);
    int x = 0, y = 0, w = size.cx, h = size.cy;
    // The start is truncated, while the width loses the rounded sum of both sides. With 995
    // columns and 0.1, x is 99 and w is 995 - 199 = 796, so the right side gives up 100 columns.
    if (item.cropX > 0.0001) {
        x = int(size.cx * item.cropX);
        w = size.cx - int(2 * size.cx * item.cropX + 0.5);
    }
    if (item.cropY > 0.0001) {
        y = int(size.cy * item.cropY);
        h = size.cy - int(2 * size.cy * item.cropY + 0.5);
    }
    DrawDIBPart(picture, dc, rect.left, rect.top, extent.cx, extent.cy, x, y, w, h);
    if (!m_request.keepImagesLoaded) image.Reset(0);
    return true;
}

// Draws one thumbnail and, unlike the other two item painters, reports whether a picture appeared.
// DrawContactSheetPage only counts the answer and goes on either way.
bool CPrintDlg::DrawContactSheetItem(const PrintItemStruct& item, wxDC& dc, const RECT& rect) {
    const ContactSheetSettingsStruct& s = m_contactSheetSettings;
    if (!item.image || item.width < 1 || item.height < 1) return false;
    CPrintImageLock lock(*item.image);
    CPrintImage& image = *item.image;
    // Decoded at its drawn size, in the file's orientation.
    const SIZE size = item.rotated ? SIZE{item.height, item.width} : SIZE{item.width, item.height};
    CDIBPtr picture = Turned(DecodeForDevice(image, item.filePage, size, s.fGamma ? s.gamma : 1.0), item.rotated != 0);
    if (picture.IsNull()) return false;
    // The conversion comes before the edges, so the edge colour goes into the picture as chosen
    // and is not converted with it.
    picture = ColorManagedForDevice(image, picture);
    if (s.fUseBevelEdges || s.fUseColorEdgeFrame) {
        const CDIBPtr edged = EdgedThumbnail(picture, s.fUseBevelEdges != 0, s.fUseColorEdgeFrame != 0, s.clrEdgeFade);
        // If the edges cannot be made, the plain thumbnail is printed.
        if (!edged.IsNull()) picture = edged;
    }
    return !picture.IsNull() && DrawDIB(picture, dc, rect) != 0;
}

// Draws a whole sheet for the printer or an output picture and returns how many thumbnails were
// drawn. Page numbers start at 1. The printer flag only affects how the shadow is drawn; the
// position follows from the print kind. A number without a page still gets its background and
// returns 0.
int CPrintDlg::DrawContactSheetPage(wxDC& dc, int pageNumber, bool printer) {
    const ContactSheetSettingsStruct& s = m_contactSheetSettings;
    const PrintPageStruct* page = m_pages.GetAt(pageNumber - 1);
    // A printer's context starts at its printable corner; an output picture at the paper's.
    const POINT shift = m_printKind == kPrintContactSheet ? POINT{-m_page.offset.x, -m_page.offset.y} : POINT{};
    // Paper and context have the same size here, so the map scales by 1 and only shifts. That lets
    // the preview's background and cell painters serve the full resolution as well.
    const PreviewMap map(m_page.paper, wxSize(m_page.paper.cx, m_page.paper.cy), shift);
    const SheetDecorations decorations = LoadSheetDecorations(*this);
    DrawSheetBackground(dc, s, decorations, m_page.paper, map);
    int drawn = 0;
    for (int i = 0; page && i < page->GetCount(); ++i) {
        const PrintItemStruct* item = page->GetAt(i);
        if (!item) continue;
        DrawCellDecorations(dc, s, decorations, *item, map);
        const RECT rect = map.Map(ItemRect(*item));
        // A picture that does not decode leaves its cell empty; the page goes on.
        if (DrawContactSheetItem(*item, dc, rect)) ++drawn;
        if (s.fUseDropShadow) DrawSoftShadow(dc, rect.left, rect.top, rect.right - 1, rect.bottom - 1, s.clrDropShadow, printer);
    }
    // PrintPage sets m_jobFonts while it draws a page, with fonts made for the printer's context;
    // otherwise the workers' fonts are used. The shift is negated because the texts expect the
    // page position of the context's corner, not a movement.
    if (page) DrawPageTexts(dc, m_jobFonts ? *m_jobFonts : m_workers->Fonts(), *page, pageNumber, {-shift.x, -shift.y});
    return drawn;
}

// Null means that a composition is running or that there is no such page. The painters check for
// it and then show the empty paper.
const CPrintDlg::PrintPageStruct* CPrintDlg::CurrentPreviewPage() const {
    // The pages are read only while no composition runs.
    if (!m_workers->ArePagesReady()) return nullptr;
    // m_currentPage counts from 1 and the list from 0; values below 1 show the first page.
    return m_pages.GetAt(std::max(m_currentPage, 1) - 1);
}
