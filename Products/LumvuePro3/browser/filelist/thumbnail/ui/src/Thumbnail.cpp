/*
 * Paints list items one at a time, with the picture or folder, texts, overlays and frames, and
 * answers where each part lies. A paint call first stores origin, mode, size and item; the
 * rectangle methods ending in At and the Fetch methods then read that state, so it must be set
 * before they are used. CThumbnail asks its controller by flat index, while CAFLThumbnail
 * redefines the hooks to ask by group and item and adds the open folder look. Finished pictures
 * and folder layers are kept in caches, so that repeated paints mostly copy bitmaps.
 */
#include "ThumbnailUI/Thumbnail.h"

#include <cmath>

#include <wx/dcmemory.h>

#include "Chrome/UiColorScheme.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/DrawingHelpers.h"
#include "Develop/Gamma.h"
#include "FileList/OpenFolderGeometry.h"
#include "FileList/ThumbnailPixels.h"
#include "ThumbnailUI/FolderDrawing.h"
#include "DataUI/IconBitmaps.h"
#include "ThumbnailUI/ThumbnailText.h"
#include "Foundation/BitmapHelpers.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/DrawDIB.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"

// Any failure leaves the list as it was. DrawShortcut compares its index with the image count, so
// a missing arrow is simply not drawn.
void LoadListOverlayImages(wxImageList& overlays) {
    constexpr UINT kShortcutOverlayIcon = 341;
    CAlphaBitmapHelper helper;
    HBITMAP section = helper.LoadIconBitmap(nullptr, kShortcutOverlayIcon, 16, 16, false);
    if (!section) return;
    const wxBitmap arrow = AlphaBitmapFromSection(section);
    // The section is this function's to delete, once the wxBitmap has been made from it.
    DeleteObject(section);
    if (arrow.IsOk()) overlays.Add(arrow);
}

namespace {

// RECT's right and bottom are exclusive, so plain differences give the size: {10, 20, 50, 60}
// becomes 40 by 40 at (10, 20).
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Font, colours, pen, brush and background mode of a DC, put back when the scope ends.
class DCState {
public:
    // Holds a reference to the DC, which must outlive this object. Declare it before the first
    // change, because the constructor records whatever is set at that moment.
    explicit DCState(wxDC& dc)
        : m_dc(dc),
          m_font(dc.GetFont()),
          m_text(dc.GetTextForeground()),
          m_back(dc.GetTextBackground()),
          m_pen(dc.GetPen()),
          m_brush(dc.GetBrush()),
          m_mode(dc.GetBackgroundMode()) {}
    ~DCState() {
        // A DC may have had no valid font to begin with; then there is none to put back.
        if (m_font.IsOk()) m_dc.SetFont(m_font);
        m_dc.SetTextForeground(m_text);
        m_dc.SetTextBackground(m_back);
        m_dc.SetPen(m_pen);
        m_dc.SetBrush(m_brush);
        m_dc.SetBackgroundMode(m_mode);
    }
    DCState(const DCState&) = delete;
    DCState& operator=(const DCState&) = delete;

private:
    wxDC& m_dc;
    wxFont m_font;
    wxColour m_text, m_back;
    wxPen m_pen;
    wxBrush m_brush;
    int m_mode;
};

// The picture must not be null, as its palette is read at once. If the filter yields nothing, the
// unfiltered picture is returned, so callers get something to draw either way.
CDIBPtr RunGamma(const CDIBPtr& picture, double gamma) {
    CGamma filter;
    CGammaParams params;
    params.gamma = gamma;
    params.palette = picture->GetPalette();
    params.paletteSize = picture->GetNumColors();
    CDIBPtr out = filter.Run(picture, params);
    return out.IsNull() ? picture : out;
}

}  // namespace

// The height is measured through a memory DC, which needs a bitmap selected into it; a single
// pixel is enough. With an invalid font, the height is that of the DC's default font and
// record.font stays invalid, which the drawing code tests before using it.
ThumbFontRecord MakeThumbFontRecord(const wxFont& font) {
    ThumbFontRecord record;
    record.font = font;
    wxBitmap probe(1, 1, 24);
    wxMemoryDC dc(probe);
    if (font.IsOk()) dc.SetFont(font);
    record.height = dc.GetCharHeight();
    return record;
}

CThumbnail::CThumbnail() = default;
CThumbnail::~CThumbnail() = default;

int CThumbnail::Init(IThumbnailInterface* controller, const ThumbFontRecord& infoFont, const ThumbFontRecord& labelFont,
                     double gamma, wxImageList* overlays) {
    m_controller = controller;
    m_infoFont = infoFont;
    m_labelFont = labelFont;
    // The kept widths belong to the previous label font and are looked up by text alone, so they
    // must go when the font changes.
    m_labelWidths.clear();
    m_overlays = overlays;
    SetGamma(gamma);
    m_backColor = controller ? controller->GetThumbnailBackColor() : CLR_INVALID;
    m_initialised = 1;
    return 1;
}

// The picture cache needs no clearing here, since the gamma is part of its key.
void CThumbnail::SetGamma(double gamma) { m_gamma = gamma; }

// ---- Geometry -------------------------------------------------------------------------------

ThumbLayoutSwitches CThumbnail::Switches() {
    ThumbLayoutSwitches sw;
    sw.infoHeight = m_infoFont.height;
    sw.labelHeight = m_labelFont.height;
    sw.labelUnderPicture = m_labelUnderPicture;
    if (!m_controller) return sw;
    sw.border = m_controller->GetShowThumbBorder() != 0;
    sw.shadow = m_controller->GetShowDropShadow() != 0;
    sw.overlays = m_controller->IsAnyOverlayShown() != 0;
    sw.thumbsText = m_controller->IsThumbsModeTextShown() != 0;
    sw.labels = m_controller->GetShowLabels() != 0;
    sw.thumbsLines = m_controller->GetThumbsModeLineCount();
    return sw;
}

RECT CThumbnail::GetItemSize(int w, int h, int mode) { return ThumbItemSize(Switches(), w, h, mode); }
RECT CThumbnail::GetLabelRect(int w, int h, int mode) {
    return ThumbLabelRect(Switches(), w, h, mode, GetItemSize(w, h, mode));
}
RECT CThumbnail::GetFrameRect(int w, int h, int mode) { return ThumbFrameRect(Switches(), w, h, mode); }
RECT CThumbnail::GetImageRect(int w, int h, int mode) { return ThumbImageRect(Switches(), w, h, mode); }
// The bounds can reach below the item, where a label hangs under it. If the item ends at 130 and
// the bounds at 150, both from top 0, the cell is 150 high with labels and 130 without. Other
// modes ignore the labels argument.
SIZE CThumbnail::GetCellSize(int w, int h, int mode, bool labels) {
    const RECT r = GetItemSize(w, h, mode);
    int bottom = r.bottom;
    if (mode == kThumbModeThumbnails && labels) bottom = std::max<int>(bottom, GetBoundsRect(w, h, mode).bottom);
    return SIZE{r.right - r.left, bottom - r.top};
}
RECT CThumbnail::GetTextRect(int w, int h, int mode) {
    return ThumbTextRect(Switches(), w, h, mode, GetItemSize(w, h, mode));
}
RECT CThumbnail::GetInfoColumnRect(int w, int h, int mode) {
    return ThumbInfoColumnRect(Switches(), w, h, mode, GetItemSize(w, h, mode));
}
RECT CThumbnail::GetBoundsRect(int w, int h, int mode) {
    return ThumbBoundsRect(Switches(), w, h, mode, GetItemSize(w, h, mode));
}
SIZE CThumbnail::GetBoundsSize(int w, int h, int mode) {
    const RECT r = GetBoundsRect(w, h, mode);
    return {r.right - r.left, r.bottom - r.top};
}

// The layout functions work from the item's own corner, and the stored origin is added last. That
// lets the same drawing code run on the list's DC or, with the origin at (0, 0), on an offscreen
// bitmap.
RECT CThumbnail::GetItemRect() {
    return RectOffset(GetItemSize(m_thumbWidth, m_thumbHeight, m_mode), m_originX, m_originY);
}
RECT CThumbnail::GetBoundsRectAt() {
    return RectOffset(GetBoundsRect(m_thumbWidth, m_thumbHeight, m_mode), m_originX, m_originY);
}
RECT CThumbnail::GetFrameRectAt() {
    return RectOffset(GetFrameRect(m_thumbWidth, m_thumbHeight, m_mode), m_originX, m_originY);
}
RECT CThumbnail::GetImageRectAt() {
    return RectOffset(GetImageRect(m_thumbWidth, m_thumbHeight, m_mode), m_originX, m_originY);
}
RECT CThumbnail::GetTextRectAt() {
    return RectOffset(GetTextRect(m_thumbWidth, m_thumbHeight, m_mode), m_originX, m_originY);
}
RECT CThumbnail::GetLabelRectAt() {
    return RectOffset(GetLabelRect(m_thumbWidth, m_thumbHeight, m_mode), m_originX, m_originY);
}

// The text does not influence the result. The call moves the stored origin to (x, y) and leaves it
// there.
RECT CThumbnail::GetLabelRectAt(const std::wstring&, int x, int y) {
    SetOrigin(x, y);
    return GetLabelRectAt();
}

// This also changes the stored origin. Callers in the middle of a paint pass the current origin,
// so nothing shifts for the parts drawn afterwards.
RECT CThumbnail::GetOverlayRect(int x, int y) {
    SetOrigin(x, y);
    const RECT S = GetItemSize(m_thumbWidth, m_thumbHeight, m_mode);
    return RectOffset(ThumbOverlayRect(Switches(), m_thumbWidth, m_thumbHeight, m_mode, S), x, y);
}

// On entry, rect's top-left corner gives the item's position; ThumbHitTest then receives the same
// pointer. Mode and size come from the last stored draw state.
int CThumbnail::HitTest(POINT pt, RECT* rect, const std::wstring& text) {
    if (!rect) return 0;
    // Setting the origin first makes the rectangles below agree, in whatever order the compiler
    // evaluates the arguments.
    SetOrigin(rect->left, rect->top);
    return ThumbHitTest(pt, GetLabelRectAt(text, rect->left, rect->top), GetTextRectAt(), GetFrameRectAt(), rect);
}

// ---- What one item answers ------------------------------------------------------------------

CDIBPtr CThumbnail::FetchPicture() {
    if (!m_controller) return {};
    return m_controller->UsesDisplayThumbnail() ? m_controller->GetDisplayThumbnail(m_itemIndex, 1)
                                                : m_controller->GetThumbnail(m_itemIndex, 0);
}
// An index of -1 stands for no icon index and makes DrawMissingPicture try FetchIcon for folders.
int CThumbnail::FetchIconIndex() { return m_controller ? m_controller->GetItemIconIndex(m_itemIndex) : -1; }
IconRef CThumbnail::FetchIcon(BOOL large) {
    return m_controller ? m_controller->GetItemIcon(m_itemIndex, large) : IconRef{};
}
SIZE CThumbnail::FetchOriginalSize() {
    wxSize size(0, 0);
    if (m_controller) m_controller->GetOriginalImageSize(&size, m_itemIndex);
    return {size.x, size.y};
}
BOOL CThumbnail::FetchThumbsText(int i, std::wstring& out) {
    return m_controller ? m_controller->GetThumbsModeItemText(m_itemIndex, i, out) : 0;
}
BOOL CThumbnail::FetchTilesText(int i, std::wstring& out) {
    return m_controller ? m_controller->GetTilesModeItemText(m_itemIndex, i, out) : 0;
}
void CThumbnail::DrawOverlays(wxDC& dc, const wxRect& rect, BOOL selected) {
    if (m_controller) m_controller->DrawItemOverlays(m_itemIndex, dc, rect, selected);
}
COLORREF CThumbnail::FrameColor() { return m_controller ? m_controller->GetItemFrameColor(m_itemIndex) : 0; }

// ---- Colours --------------------------------------------------------------------------------

COLORREF CThumbnail::NormalBackground() {
    if (m_controller && (m_controller->GetShowThumbBackground() || m_mode == kThumbModeTiles))
        return m_controller->GetThumbnailBackColor();
    return GetUiThumbViewBackColor();
}

// The order of the tests is the priority: a current item that is also selected gets the marked
// colour, and selection or drop target comes before the normal background.
COLORREF CThumbnail::CellBackground(UINT flags, COLORREF normal) {
    if (flags & kThumbCurrent) return GetUiThumbMarkedColor();
    if (flags & (kThumbSelected | kThumbDropTarget))
        return (flags & kThumbListFocus) ? GetUiThumbSelectedFocusColor() : GetUiThumbSelectedColor();
    return normal;
}

COLORREF CThumbnail::TextColour(UINT flags, COLORREF normal) {
    // The drop target wears the selection background, so its text takes the selection's colour
    // too (the normal text colour can be unreadable on it).
    if (flags & (kThumbSelected | kThumbDropTarget))
        return (flags & kThumbListFocus) ? GetUiThumbSelectedFocusTextColor() : GetUiThumbSelectedTextColor();
    return normal;
}

// ---- Drawing --------------------------------------------------------------------------------

template <class Body>
void CThumbnail::DrawOffscreen(wxDC& dc, int x, int y, int width, int height, int copyWidth, int copyHeight,
                               Body body) {
    if (width <= 0 || height <= 0) return;
    wxBitmap bitmap(width, height, 24);
    if (!bitmap.IsOk()) return;
    {
        // The scope ends before the bitmap is cut or drawn, because a bitmap must not be used
        // elsewhere while a memory DC has it selected.
        wxMemoryDC memory(bitmap);
        if (!memory.IsOk()) return;
        const int ox = m_originX, oy = m_originY;
        SetOrigin(0, 0);
        body(memory);
        SetOrigin(ox, oy);
    }
    // Keeps the top-left part when the target is smaller than the item. The sub-bitmap is at least
    // one pixel each way, so a copy width of -5 becomes 1 and does not ask for an empty rectangle.
    if (copyWidth < width || copyHeight < height)
        bitmap = bitmap.GetSubBitmap(
            wxRect(0, 0, std::max(1, std::min(copyWidth, width)), std::max(1, std::min(copyHeight, height))));
    dc.DrawBitmap(bitmap, x, y, false);
}

int CThumbnail::Draw(wxDC& dc, int mode, int itemIndex, int w, int h, const RECT& itemRect, UINT flags,
                     int overlayIndex, const std::wstring& label) {
    // Origin, item, mode and size have to be stored before any drawing, since the steps below
    // compute their rectangles from them.
    SetOrigin(itemRect.left, itemRect.top);
    m_itemIndex = itemIndex;
    SetDrawState(mode, w, h);
    m_dc = &dc;
    // Folders are built from several overlapping shapes and are therefore composed offscreen;
    // other items are painted directly.
    if (flags & kThumbFolder) {
        const int width = itemRect.right - itemRect.left, height = itemRect.bottom - itemRect.top;
        DrawOffscreen(dc, itemRect.left, itemRect.top, width, height, width, height,
                      [&](wxDC& memory) { DrawItemBody(memory, flags, overlayIndex, label); });
    } else {
        DrawItemBody(dc, flags, overlayIndex, label);
    }
    return 1;
}

// Later steps paint over earlier ones: background, picture, info text, overlays, frames, label.
// Changing the order changes what covers what.
void CThumbnail::DrawItemBody(wxDC& dc, UINT flags, int overlayIndex, const std::wstring& label) {
    const COLORREF back = CellBackground(flags, NormalBackground());
    FillRectSolid(dc, ToWx(GetItemRect()), back);
    if (flags & kThumbFolder)
        DrawFolderItem(dc, flags, overlayIndex);
    else
        DrawImageStyle(dc, flags, overlayIndex);
    const int oldMode = dc.GetBackgroundMode();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    DrawInfoText(dc, flags);
    if (m_controller && m_controller->IsAnyOverlayShown()) {
        const int ox = m_originX, oy = m_originY;
        DrawOverlays(dc, ToWx(GetOverlayRect(ox, oy)), flags & kThumbSelected);
    }
    DrawFrames(dc, flags);
    if (m_controller && m_controller->GetShowLabels()) {
        // The label strip is cleared again in the cell's background, so nothing painted there
        // earlier shows behind the name.
        if (m_mode == kThumbModeThumbnails) FillRectSolid(dc, ToWx(GetLabelRectAt()), back);
        DrawLabel(dc, flags, label);
    }
    dc.SetBackgroundMode(oldMode);
}

void CThumbnail::DrawFrames(wxDC& dc, UINT flags) {
    if (!m_controller) return;
    const wxRect item = ToWx(GetItemRect());
    // The focus frame replaces the ordinary frame here, whereas CAFLThumbnail draws it on top.
    if (flags & kThumbFocused)
        DrawDottedFrame(dc, item, UiColour(GetUiThumbSecondaryTextColor()), false,
                        UiColour(m_controller->GetFocusBackColor()));
    else if (m_controller->GetShowOuterBorder() || m_mode == kThumbModeTiles)
        DrawRectFrame(dc, item, FrameColor());
}

// The index may be negative or beyond the list, and then nothing is drawn. The controller can also
// switch the arrow off.
void CThumbnail::DrawShortcut(wxDC& dc, int x, int y, int overlayIndex) {
    if (overlayIndex < 0 || !m_overlays || overlayIndex >= m_overlays->GetImageCount()) return;
    if (!m_controller || !m_controller->IsShortcutOverlayShown()) return;
    m_overlays->Draw(overlayIndex, dc, x, y, wxIMAGELIST_DRAW_TRANSPARENT);
}

void CThumbnail::DrawMissingPicture(wxDC& dc, const RECT& box, int overlayIndex, bool folder) {
    // The offsets of 16 centre a 32-pixel icon: in a box from 10 to 110 the middle is 60 and the
    // icon covers 44 to 76. The shortcut arrow starts at the middle line, in the icon's lower left
    // quarter.
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int k = FetchIconIndex();
    // An index other than -1 settles the choice: if its bitmap is invalid, no second icon is
    // tried.
    if (k != -1) {
        if (const wxBitmap& icon = SystemIconBitmap(k, IconRef::kLarge); icon.IsOk())
            dc.DrawBitmap(icon, cx - 16, cy - 16, true);
    } else if (folder) {
        // At its own size.
        if (const wxBitmap& icon = SystemIconBitmap(FetchIcon(1)); icon.IsOk())
            dc.DrawBitmap(icon, cx - 16, cy - 16, true);
    }
    DrawShortcut(dc, cx - 16, cy, overlayIndex);
}

// Returns the picture ready to draw at w x h, from the cache or newly made. The bitmap belongs to
// the cache, so callers draw it at once and do not hold on to the pointer. Null means an empty
// size or a failed conversion.
const wxBitmap* CThumbnail::DrawnPicture(const CDIBPtr& picture, int w, int h, int how) {
    if (w <= 0 || h <= 0) return nullptr;
    // The image style leaves a gamma of about 1 alone; the folder styles always filter.
    const bool filter = (how & kDrawnFolder) || std::fabs(m_gamma - 1.0) > 0.001;
    // Everything that alters the pixels must be in the key, or a stale bitmap would be found. An
    // unfiltered picture is filed under 1.0, so gammas of 1.0005 and 0.9995 share one entry.
    const CDeviceBitmapCache::Key key{picture.GetIdentity(), w, h, how, filter ? m_gamma : 1.0};
    if (const wxBitmap* kept = m_cache->Find(key)) return kept;
    CDIBPtr source = filter ? RunGamma(picture, m_gamma) : picture;
    // If the copy cannot be made or the pattern cannot be applied, the picture is drawn undimmed.
    if (how & kDrawnCut) {
        // The dimmed copy; the cache's picture stays as it is.
        if (CDIBPtr copy = GetDIBManager()->CopyDIB(source); !copy.IsNull() && ApplyCutCheckerboard(*copy))
            source = copy;
    }
    wxBitmap bitmap;
    if (how & kDrawnNatural) {
        // The picture's own copy, brought to the size it is drawn at, so that the tilt that
        // follows is a shear at scale 1 (a filtered shrink there costs a great deal per paint).
        bitmap = MakePictureBitmap(source);
        if (bitmap.IsOk() && (bitmap.GetWidth() != w || bitmap.GetHeight() != h))
            bitmap = wxBitmap(bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_HIGH), 24);
    } else {
        bitmap = wxBitmap(w, h, 24);
        if (bitmap.IsOk()) {
            wxMemoryDC memory(bitmap);
            const RECT all{0, 0, w, h};
            // Nearest-neighbour stretching unless the owner asks for the resampler.
            const int drawn =
                (how & kDrawnResampled) ? DrawDIBResampled(source, memory, all) : DrawDIB(source, memory, all, 0);
            // The bitmap has to be released from the DC before it is replaced below or handed to
            // the cache.
            memory.SelectObject(wxNullBitmap);
            if (!drawn) bitmap = wxBitmap();
        }
    }
    if (!bitmap.IsOk()) return nullptr;  // tried again next time
    // The entry is filed with the original picture, whose identity the key holds, and not with the
    // filtered or dimmed one.
    return m_cache->Insert(key, picture, bitmap, m_cacheItem);
}

bool CThumbnail::DrawPicture(wxDC& dc, const CDIBPtr& picture, const RECT& dest, int how) {
    // The flag becomes part of the cache key, so switching the option does not bring back pictures
    // scaled the other way.
    if (m_controller && m_controller->GetThumbHighQualityScaling()) how |= kDrawnResampled;
    const wxBitmap* bitmap = DrawnPicture(picture, dest.right - dest.left, dest.bottom - dest.top, how);
    if (!bitmap) return false;
    // The bitmap was made at exactly dest's size, so this is a plain copy without scaling.
    dc.DrawBitmap(*bitmap, dest.left, dest.top, false);
    ++m_picturesDrawn;
    m_lastPictureSize = SIZE{picture->GetWidth(), std::abs(picture->GetHeight())};
    return true;
}

void CThumbnail::DrawImageStyle(wxDC& dc, UINT flags, int overlayIndex) {
    const RECT P = GetImageRectAt();
    CDIBPtr picture = FetchPicture();
    // A picture without a positive size is treated like no picture at all, as the fitting below
    // has nothing to work with.
    if (picture.IsNull() || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) {
        DrawMissingPicture(dc, P, overlayIndex, false);
        return;
    }
    // The original size is passed as a function, so the controller is asked for it only if the
    // layout calls it.
    const RECT D =
        ThumbPictureRect(P, picture->GetWidth(), picture->GetHeight(), [this] { return FetchOriginalSize(); });
    const ThumbSizes z = GetThumbSizes(Switches(), m_thumbWidth, m_thumbHeight);
    // The border lies outside the picture. With D = {20, 20, 100, 80} and a border of 4, B is {16,
    // 16, 104, 84}; the frame takes its outer pixel and the window colour fills {17, 17, 103, 83},
    // which the picture then partly covers.
    const RECT B = RectInflate(D, z.border, z.border);
    if (m_controller && m_controller->GetShowDropShadow()) m_shadow.Draw(dc, B, 4);
    if (m_controller && m_controller->GetShowThumbBorder()) {
        DrawRectFrame(dc, ToWx(B), FrameColor());
        FillRectSolid(dc, ToWx(RectInflate(B, -1, -1)), GetUiSystemColor(kSysWindow));
    }
    // Colour management is on for the picture alone, so frames and text keep their plain colours.
    // A non-zero result implies a controller, which is why switching it off needs no further null
    // test.
    const BOOL managed = m_controller ? m_controller->SetColorManagement(dc, 1) : 0;
    DrawPicture(dc, picture, D, (flags & kThumbCut) ? kDrawnCut : 0);
    if (managed) m_controller->SetColorManagement(dc, 0);
    DrawShortcut(dc, D.left, D.bottom - 16, overlayIndex);
}

void CThumbnail::DrawFolderItem(wxDC& dc, UINT flags, int overlayIndex) {
    DrawClassicFolderStyle(dc, flags, overlayIndex);
}

void CThumbnail::DrawClassicFolderStyle(wxDC& dc, UINT flags, int overlayIndex) {
    const RECT F = GetFrameRectAt();
    CDIBPtr picture = FetchPicture();
    if (picture.IsNull() || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) {
        DrawMissingPicture(dc, F, overlayIndex, true);
        return;
    }
    DrawClassicFolderShape(dc, F, (flags & kThumbSecondFolderKind) != 0);
    const ThumbSizes z = GetThumbSizes(Switches(), m_thumbWidth, m_thumbHeight);
    // The shadow's top is lowered by the margin, while its other sides follow the folder's frame.
    m_shadow.Draw(dc, {F.left, F.top + z.margin, F.right, F.bottom}, z.shadow);
    // Starting 10 below the top keeps the picture clear of the flap line, which reaches down to 9.
    // A frame of {0, 0, 96, 96} leaves {3, 10, 93, 93}, and the picture is stretched to those 90 x
    // 83 pixels whatever its proportions.
    const RECT inner{F.left + 3, F.top + 10, F.right - 3, F.bottom - 3};
    if (!RectIsEmpty(inner)) DrawPicture(dc, picture, inner, kDrawnFolder);
    DrawShortcut(dc, inner.left, inner.bottom - 16, overlayIndex);
}

void CThumbnail::DrawInfoText(wxDC& dc, UINT flags) {
    if (!m_controller) return;
    const RECT T = GetTextRectAt();
    // At least 1, because the tiles branch divides by it.
    const int L = std::max(1, m_infoFont.height);
    DCState state(dc);
    if (m_infoFont.font.IsOk()) dc.SetFont(m_infoFont.font);
    dc.SetTextForeground(UiColour(TextColour(flags, m_controller->GetInfoTextColor())));
    int used = 0;
    std::wstring text;
    if (m_mode == kThumbModeTiles) {
        // Whole lines that fit. With 70 pixels and lines of 16 there is room for 4; items wanting
        // 1, 2 and 3 lines get 1, 2 and 1, and the loop ends there.
        int room = (T.bottom - T.top) / L;
        const int count = m_controller->GetTilesModeItemCount();
        for (int i = 0; room > 0 && i < count; ++i) {
            // Cleared for each item, so a fetch that writes nothing does not repeat the previous
            // text. The item's lines are still counted and stay blank.
            text.clear();
            FetchTilesText(i, text);
            const int n = std::min(room, m_controller->GetTilesModeItem(i));
            if (n > 0)
                DrawBoxText(dc, {T.left, T.top + used * L, T.right, T.top + (used + n) * L}, text, kThumbAlignLeft,
                            false, L);
            used += n;
            room -= n;
        }
    } else if (m_mode == kThumbModeThumbnails && m_controller->IsThumbsModeTextShown() &&
               m_controller->GetThumbsModeLineCount() > 0) {
        // There is no limit by room here: the items take the lines the controller gives them,
        // stacked from the top of the text rectangle.
        const int count = m_controller->GetThumbsModeItemCount();
        for (int i = 0; i < count; ++i) {
            text.clear();
            FetchThumbsText(i, text);
            const int n = m_controller->GetThumbsModeItem(i);
            if (n > 0)
                DrawBoxText(dc, {T.left, T.top + used * L, T.right, T.top + (used + n) * L}, text, kThumbAlignCenter,
                            false, L);
            used += n;
        }
    }
}

void CThumbnail::DrawLabel(wxDC& dc, UINT flags, const std::wstring& label) {
    if (!m_controller) return;
    const RECT r = GetLabelRectAt();
    DCState state(dc);
    if (m_labelFont.font.IsOk()) dc.SetFont(m_labelFont.font);
    dc.SetTextForeground(UiColour(TextColour(flags, m_controller->GetLabelTextColor())));
    // The widths of the label font are kept: a scrolling list paints the same names frame after
    // frame, and every measure lays the text out again.
    const bool keep = m_labelFont.font.IsOk();  // else the DC's own font, which may change
    auto measure = [&](const std::wstring& text) {
        if (!keep) return dc.GetTextExtent(wxString(text)).x;
        if (auto it = m_labelWidths.find(text); it != m_labelWidths.end()) return it->second;
        // Bounds the memory: at 8192 names the store is emptied and fills again from the names
        // being painted.
        if (m_labelWidths.size() >= 8192) m_labelWidths.clear();
        const int width = dc.GetTextExtent(wxString(text)).x;
        m_labelWidths.emplace(text, width);
        return width;
    };
    DrawBoxText(dc, r, label, m_mode == kThumbModeTiles ? kThumbAlignLeft : kThumbAlignCenter, true,
                m_labelFont.height, measure);
}

// Paints the picture cell of a details row, without texts, label or frames; DrawDetailsText
// handles the text cells.
int CThumbnail::DrawDetailsCell(wxDC& dc, int itemIndex, int w, int h, int x, int y, int right, int bottom, UINT flags,
                                int overlayIndex, COLORREF backColor) {
    m_itemIndex = itemIndex;
    SetDrawState(kThumbModeDetailsCell, w, h);
    SetOrigin(x, y);
    m_dc = &dc;
    const RECT R = GetItemRect();
    // The body asks for the item rectangle again and does not use R, because the origin is (0, 0)
    // when it runs offscreen. R only supplies the size.
    auto body = [&](wxDC& target) {
        FillRectSolid(target, ToWx(GetItemRect()), CellBackground(flags, backColor));
        if (flags & kThumbFolder)
            DrawFolderItem(target, flags, overlayIndex);
        else
            DrawImageStyle(target, flags, overlayIndex);
        if (m_controller && m_controller->IsAnyOverlayShown()) {
            const int ox = m_originX, oy = m_originY;
            DrawOverlays(target, ToWx(GetOverlayRect(ox, oy)), flags & kThumbSelected);
        }
    };
    if (flags & kThumbFolder)
        DrawOffscreen(dc, x, y, R.right - R.left, R.bottom - R.top, right - x, bottom - y, body);
    else
        body(dc);
    return 1;
}

// Composes the cell offscreen and copies it in one go. The return value is 1 even when the cell is
// empty or no bitmap could be made, so it does not tell whether anything was painted.
int CThumbnail::DrawDetailsText(wxDC& dc, const RECT& cell, UINT flags, const std::wstring& text, UINT alignment,
                                COLORREF backColor) {
    const int w = cell.right - cell.left, h = cell.bottom - cell.top;
    if (w <= 0 || h <= 0) return 1;
    wxBitmap bitmap(w, h, 24);
    if (!bitmap.IsOk()) return 1;
    {
        wxMemoryDC memory(bitmap);
        COLORREF textColour = GetUiSystemColor(kSysWindowText);
        COLORREF back = backColor;
        if (flags & kThumbSelected) {
            textColour = (flags & kThumbListFocus) ? GetUiThumbSelectedFocusTextColor() : GetUiThumbSelectedTextColor();
            back = BlendColors(GetUiSystemColor(kSysHighlight), GetUiSystemColor(kSysWindow),
                               (flags & kThumbListFocus) ? 0.7 : 0.4);
        }
        FillRectSolid(memory, wxRect(-1, 0, w + 1, h), back);
        if (m_labelFont.font.IsOk()) memory.SetFont(m_labelFont.font);
        memory.SetTextForeground(UiColour(textColour));
        memory.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // The text starts 4 pixels in from the cell's left edge, while the background covers the
        // full width.
        RECT r{4, 0, w, h};
        const int measured = MeasureBoxText(memory, r.right - r.left, text, m_labelFont.height);
        // Shorter text is centred vertically: with h = 20 and a measured height of 14, top becomes
        // 3. Taller text stays at the top and loses its lower part at the bitmap's edge.
        if (measured < h) r.top += (h - measured) / 2;
        r.bottom = r.top + std::max(measured, h);
        // Just the centre and right bits are passed on; other bits in the caller's alignment are
        // dropped.
        DrawBoxText(memory, r, text, alignment & (kThumbAlignCenter | kThumbAlignRight), false, m_labelFont.height);
    }
    dc.DrawBitmap(bitmap, cell.left, cell.top, false);
    return 1;
}

// ---- The grouped list's renderer ------------------------------------------------------------

int CAFLThumbnail::Init(IAFLThumnailController* itemController, IThumbnailInterface* controller, COptions* options,
                        const ThumbFontRecord& infoFont, const ThumbFontRecord& labelFont, double gamma,
                        wxImageList* overlays) {
    m_itemController = itemController;
    m_options = options;
    return CThumbnail::Init(controller, infoFont, labelFont, gamma, overlays);
}

// The label is inside the item, under the picture.
RECT CAFLThumbnail::GetItemSize(int w, int h, int mode) { return ThumbItemSize(Switches(), w, h, mode); }
RECT CAFLThumbnail::GetItemRect() {
    return RectOffset(GetItemSize(m_thumbWidth, m_thumbHeight, m_mode), m_originX, m_originY);
}

int CAFLThumbnail::Draw(wxDC& dc, int mode, int group, int item, int w, int h, const RECT& itemRect, UINT flags,
                        int overlayIndex, const std::wstring& label) {
    // Painting changes the DC's font, colours, pen and brush; they go back to the caller's values
    // on return.
    DCState state(dc);
    // Group and item must be stored before the base class paints, because the Fetch methods below
    // read them. The flat index is passed as -1, since this list does not use one.
    m_group = group;
    m_item = item;
    CThumbnail::Draw(dc, mode, -1, w, h, itemRect, flags, overlayIndex, label);
    // The DC belongs to the caller, so the pointer to it is dropped once painting is done.
    m_dc = nullptr;
    return 1;
}

int CAFLThumbnail::DrawDetailsCell(wxDC& dc, int group, int item, int w, int h, int x, int y, int right, int bottom,
                                   UINT flags, int overlayIndex, COLORREF backColor) {
    DCState state(dc);
    m_group = group;
    m_item = item;
    return CThumbnail::DrawDetailsCell(dc, -1, w, h, x, y, right, bottom, flags, overlayIndex, backColor);
}

CDIBPtr CAFLThumbnail::FetchPicture() {
    if (!m_itemController) return {};
    // Painting takes the cached thumbnail only; the large one is for tips.
    return m_itemController->GetThumbnailImage(m_group, m_item);
}
int CAFLThumbnail::FetchIconIndex() {
    return m_itemController ? m_itemController->GetItemIconIndex(m_group, m_item) : -1;
}
IconRef CAFLThumbnail::FetchIcon(BOOL large) {
    return m_itemController ? m_itemController->GetItemIcon(m_group, m_item, large) : IconRef{};
}
SIZE CAFLThumbnail::FetchOriginalSize() {
    return m_itemController ? m_itemController->GetItemDimensions(m_group, m_item) : SIZE{};
}
BOOL CAFLThumbnail::FetchThumbsText(int i, std::wstring& out) {
    return m_itemController ? m_itemController->GetThumbsLineText(m_group, m_item, i, out) : 0;
}
BOOL CAFLThumbnail::FetchTilesText(int i, std::wstring& out) {
    return m_itemController ? m_itemController->GetTilesLineText(m_group, m_item, i, out) : 0;
}
// The grouped list's overlays sit over the picture: its controller places them by the picture's
// rectangle, which is also where its clicks are tested.
void CAFLThumbnail::DrawOverlays(wxDC& dc, const wxRect&, BOOL selected) {
    if (m_itemController) m_itemController->DrawOverlays(m_group, m_item, dc, ToWx(GetImageRectAt()), selected);
}
// With no flat index to offer, the controller is asked with -1, so one call serves whatever item
// is being painted.
COLORREF CAFLThumbnail::FrameColor() { return m_controller ? m_controller->GetItemFrameColor(-1) : 0; }

// Unlike the base class, this version does not look at kThumbCurrent, so a current item keeps the
// normal background unless it is also selected or a drop target.
COLORREF CAFLThumbnail::CellBackground(UINT flags, COLORREF normal) {
    if (flags & (kThumbSelected | kThumbDropTarget))
        return (flags & kThumbListFocus) ? GetUiThumbSelectedFocusColor() : GetUiThumbSelectedColor();
    return normal;
}

void CAFLThumbnail::DrawFrames(wxDC& dc, UINT flags) {
    if (!m_controller) return;
    const wxRect item = ToWx(GetItemRect());
    // Selected items and drop targets get the accent frame even if the outer border is switched
    // off.
    if (flags & (kThumbSelected | kThumbDropTarget))
        DrawRectFrame(dc, item, GetUiThumbSelectedAccentColor());
    else if (m_controller->GetShowOuterBorder() || m_mode == kThumbModeTiles)
        DrawRectFrame(dc, item, FrameColor());
    // The focus frame goes on top of the frame.
    if (flags & kThumbFocused)
        DrawDottedFrame(dc, item, UiColour(GetUiThumbSecondaryTextColor()), false,
                        UiColour(m_controller->GetFocusBackColor()));
}

// Both options have to be set. They are read while the lock is held, and missing options count as
// the classic look.
bool CAFLThumbnail::UsesOpenFolderStyle() {
    if (!m_options) return false;
    OptionsPtr<CThumbnailOptions> thumbs = m_options->GetThumbnailOptions();
    auto lock = thumbs.Lock();
    const CThumbnailOptions* o = lock.Get();
    return o && o->m_showThumbOnFolder && o->m_showThumbStyle;
}

void CAFLThumbnail::DrawFolderItem(wxDC& dc, UINT flags, int overlayIndex) {
    // Reset for each folder, so the flag tells about the latest one alone.
    m_openFolderStopped = false;
    if (UsesOpenFolderStyle())
        DrawOpenFolderStyle(dc, flags, overlayIndex);
    else
        DrawClassicFolderStyle(dc, flags, overlayIndex);
}

// Copies the picture at its own size, without scaling; the caller shrinks it with a better filter
// than the drawing call would use. The DC's scope closes first, so the returned bitmap is no
// longer selected.
wxBitmap CThumbnail::MakePictureBitmap(const CDIBPtr& picture) {
    const int w = picture->GetWidth(), h = picture->GetHeight();
    wxBitmap bitmap(w, h, 24);
    if (!bitmap.IsOk()) return {};
    {
        wxMemoryDC memory(bitmap);
        if (!DrawDIB(picture, memory, RECT{0, 0, w, h}, 0)) return {};
    }
    return bitmap;
}

// Stacks back, picture, shortcut arrow and front through one graphics context. The front comes
// last so that its translucent cover lies over the picture and the arrow.
void CAFLThumbnail::DrawOpenFolderStyle(wxDC& dc, UINT flags, int overlayIndex) {
    const RECT P = GetImageRectAt();
    CDIBPtr picture = FetchPicture();
    if (picture.IsNull() || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) {
        DrawMissingPicture(dc, GetFrameRectAt(), overlayIndex, true);
        return;
    }
    const bool red = (flags & kThumbSecondFolderKind) != 0;
    const std::unique_ptr<wxGraphicsContext> gc = MakeFolderContext(dc);
    if (!gc) return;
    // If no layer bitmap is available, the half is painted directly, so a failed cache entry costs
    // time but not the folder.
    auto drawLayer = [&](bool front) {
        if (const FolderLayer* layer = OpenFolderLayer(P, red, front))
            gc->DrawBitmap(layer->bitmap, layer->origin.x, layer->origin.y, layer->bitmap.GetWidth(),
                           layer->bitmap.GetHeight());
        else if (front)
            DrawOpenFolderFront(*gc, P, red);
        else
            DrawOpenFolderBack(*gc, P, red);
    };
    drawLayer(false);
    const RECT box = OpenFolderPictureBox(P);
    if (m_controller && m_controller->GetThumbHighQualityScaling()) {
        // Upright, resampled; drawn 1:1 through the same context.
        if (const wxBitmap* bitmap =
                DrawnPicture(picture, box.right - box.left, box.bottom - box.top, kDrawnFolder | kDrawnResampled))
            gc->DrawBitmap(*bitmap, box.left, box.top, bitmap->GetWidth(), bitmap->GetHeight());
    } else if (box.right - box.left > 40) {
        const wxBitmap* bitmap =
            DrawnPicture(picture, box.right - box.left, box.bottom - box.top, kDrawnFolder | kDrawnNatural);
        if (!bitmap) {
            // Without the picture's copy the item ends here: no overlay, no front.
            m_openFolderStopped = true;
            return;
        }
        DrawTiltedPicture(*gc, *bitmap, box);
    }
    // Makes the same tests as DrawShortcut, but the arrow has to go through the graphics context
    // to keep its place between picture and front.
    if (overlayIndex >= 0 && m_overlays && overlayIndex < m_overlays->GetImageCount() && m_controller &&
        m_controller->IsShortcutOverlayShown()) {
        const wxBitmap arrow = m_overlays->GetBitmap(overlayIndex);
        gc->DrawBitmap(arrow, box.left, box.bottom - 16, arrow.GetWidth(), arrow.GetHeight());
    }
    drawLayer(true);
}

// The key includes P's position as well as its size. Folders are composed offscreen from origin
// (0, 0), so items of equal size and mode have the same P and share their layers. The pointer is
// good until the store is next emptied, so use it before asking for another layer.
const CAFLThumbnail::FolderLayer* CAFLThumbnail::OpenFolderLayer(const RECT& P, bool red, bool front) {
    const auto key = std::make_tuple(P.left, P.top, P.right, P.bottom, red, front);
    if (auto it = m_folderLayers.find(key); it != m_folderLayers.end()) return &it->second;
    FolderLayer layer;
    layer.bitmap = RenderOpenFolderLayer(P, red, front, &layer.origin);
    if (!layer.bitmap.IsOk()) return nullptr;
    // A view shows few sizes at a time; a size change starts again.
    if (m_folderLayers.size() >= 16) m_folderLayers.clear();
    return &m_folderLayers.emplace(key, std::move(layer)).first->second;
}

RECT CListThumbnail::GetItemSize(int w, int h, int mode) {
    RECT r = CThumbnail::GetItemSize(w, h, mode);
    if (mode != kThumbModeThumbnails) return r;
    const bool overlays = m_controller && m_controller->IsAnyOverlayShown();
    // The item gets shorter by the reduction once, or twice while overlays are shown: a bottom of
    // 160 with a reduction of 6 becomes 154 or 148. Other modes keep the base size.
    r.bottom -= m_heightReduction * (overlays ? 2 : 1);
    return r;
}
