/*
 * Draws a list of pictures as thumbnails with text lines, labels and state icons, or as plain
 * icons and rows, on top of an icon grid. The view mode, the client size and the measures in
 * m_layout go through ApplyLayoutMode, which sets the grid's layout and cell size. Painting starts
 * in DrawItem, asks GetItemInfo for what an item can show, and places the parts with m_layout. The
 * drag picture is made by rendering the list itself and whiting out what isn't selected.
 */
#include "CompareStripUI/ThumbListView.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/control.h>
#include <wx/dnd.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/AlphaBitmap.h"
#include "DataUI/IconBitmaps.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/SystemUI.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/DrawDIB.h"

namespace {

COLORREF System(wxSystemColour which) {
    const wxColour c = wxSystemSettings::GetColour(which);
    return RGB(c.Red(), c.Green(), c.Blue());
}

// RECT's right and bottom lie just outside the area, while wxRect::GetRight is the last column
// inside. For x 10 and width 20 the RECT needs 30, and GetRight would give 29, so the sums are
// written out.
RECT Win(const wxRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }
wxRect Wx(const RECT& r) { return wxRect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)); }

// The plain modes' cells: an icon above two lines, or a row of icon and text.
constexpr int kLargeCellWidth = 84, kRowWidth = 150, kRowHeight = 20;
// The grouping list's grid and its columns.
constexpr int kGridLayout = 0, kColumnLayout = 5;
// Side in pixels of the square picture shown while dragging.
constexpr int kDragSide = 300;

}  // namespace

// The values are given by position, so their order must follow the order of the fields in
// ThumbListColours.
ThumbListColours ThumbListColours::FromSystem() {
    return {System(wxSYS_COLOUR_WINDOW),    System(wxSYS_COLOUR_WINDOWTEXT), System(wxSYS_COLOUR_HIGHLIGHTTEXT),
            System(wxSYS_COLOUR_WINDOW),    System(wxSYS_COLOUR_HIGHLIGHT),  System(wxSYS_COLOUR_BTNFACE),
            System(wxSYS_COLOUR_HIGHLIGHT), System(wxSYS_COLOUR_BTNSHADOW)};
}

CThumbListView::CThumbListView(wxWindow* parent, wxWindowID id)
    : CIconGrid(parent, id), m_colours(ThumbListColours::FromSystem()) {
    // The line height must be known before SetViewMode at the end, which works out the first cell
    // size from it.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    m_layout.lineHeight = dc.GetCharHeight();
    for (size_t i = 0; i < m_stateImages.size(); ++i)
        m_stateImages[i] =
            LoadAlphaIconBitmap(nullptr, UINT(kThumbStateIconIds[i]), kThumbStateIconSize, kThumbStateIconSize);
    SetBackColour(m_colours.background);
    Bind(wxEVT_SIZE, &CThumbListView::OnSize, this);
    SetViewMode(kThumbViewDetails);
}

CThumbListView::~CThumbListView() = default;

// The grid takes only four colours; the frame, label and selected text colours are read from
// m_colours at each paint. The hot colour is handed back unchanged.
void CThumbListView::SetColours(const ThumbListColours& colours) {
    m_colours = colours;
    SetColors(colours.background, colours.text, HotColor(), colours.highlight);
    InvalidateList();
}

void CThumbListView::SetMarksHidden(bool hidden) {
    m_marksHidden = hidden;
    InvalidateList();
}

void CThumbListView::SetGamma(double gamma) {
    m_gamma.SetGamma(gamma);
    InvalidateList();
}

// Relies on m_stateImages and kThumbStateIconIds having the same order. An unknown id gives an
// invalid bitmap, which the caller tests with IsOk.
const wxBitmap& CThumbListView::StateImage(int icon) const {
    static const wxBitmap none;
    for (size_t i = 0; i < m_stateImages.size(); ++i)
        if (kThumbStateIconIds[i] == icon) return m_stateImages[i];
    return none;
}

// The check treats the modes as one run of numbers from large icons to thumbnails. A value outside
// it leaves the current mode in place.
void CThumbListView::SetViewMode(int mode) {
    if (mode < kThumbViewLargeIcons || mode > kThumbViewThumbnails) return;
    m_viewMode = mode;
    UpdateItemSpacing();
}

// Only stores the settings; null keeps the old ones, and the answer is 1 in both cases. Cells and
// label band aren't worked out here; SetThumbnailSize with `force` does that in thumbnail mode.
int CThumbListView::ApplyDisplaySettings(const ThumbDisplaySettings* settings) {
    if (settings) m_layout.settings = *settings;
    return 1;
}

// An answer of 0 from the layout ends the call unless `force` is set. The label band is measured
// after the layout has the new width, which decides how captions wrap, and before the cells are
// sized.
int CThumbListView::SetThumbnailSize(int width, int height, int border, bool force) {
    const int answer = m_layout.SetThumbnailSize(width, height, border, force);
    if (answer == 0 && !force) return 0;
    if (m_viewMode == kThumbViewThumbnails) MeasureLabelBand();
    InvalidateList();
    UpdateItemSpacing();
    return answer;
}

void CThumbListView::SetSystemImageLists(int smallSize, int largeSize) {
    m_smallIcon = smallSize;
    m_largeIcon = largeSize;
    UpdateItemSpacing();
}

void CThumbListView::UpdateItemSpacing() { ApplyLayoutMode(); }

// Turns the view mode into a grid layout and a cell size. With a 16 pixel icon and 13 pixel lines,
// a small icon cell is 150 by 20; with a 32 pixel icon, a large one is 84 by 66. Details rows are
// as wide as the window but at least 150, so they depend on the client width.
void CThumbListView::ApplyLayoutMode() {
    const int lines = m_layout.lineHeight;
    const wxSize client = GetClientSize();
    m_singleRow = m_viewMode == kThumbViewThumbnails && client.y > 0 && m_layout.SingleRow(client.y);
    wxSize cell;
    int layout = kGridLayout;
    switch (m_viewMode) {
        case kThumbViewThumbnails: {
            const SIZE item = m_layout.ItemSize();
            cell = wxSize(int(item.cx), int(item.cy));
            // A low window keeps its items in one row and scrolls it sideways.
            if (m_singleRow) layout = kColumnLayout;
            break;
        }
        case kThumbViewLargeIcons: cell = wxSize(kLargeCellWidth, m_largeIcon + 8 + 2 * lines); break;
        case kThumbViewSmallIcons: cell = wxSize(kRowWidth, std::max(m_smallIcon, lines) + 4); break;
        case kThumbViewList:
            // Taking 4 off kRowHeight and adding it again keeps rows at 20 pixels or more.
            cell = wxSize(kRowWidth, std::max({m_smallIcon, lines, kRowHeight - 4}) + 4);
            layout = kColumnLayout;
            break;
        default: cell = wxSize(std::max(kRowWidth, client.x), std::max(m_smallIcon, lines) + 4); break;
    }
    // The base class's method is named on purpose: this class's own SetViewMode takes other mode
    // numbers and would lead straight back here.
    CGroupingListCtrl::SetViewMode(layout);
    SetCellSize(cell);
}

void CThumbListView::OnSize(wxSizeEvent& event) {
    event.Skip();
    const int height = GetClientSize().y;
    // Must stay the same test as in ApplyLayoutMode, whose last result is in m_singleRow; if the
    // two differed, each size event would ask for a new layout.
    const bool single = m_viewMode == kThumbViewThumbnails && height > 0 && m_layout.SingleRow(height);
    // Details rows follow the width, so they are laid out after each size event; thumbnails only
    // when the single row starts or ends. The work is put off because new cells can change the
    // scrolling while the event is still being handled.
    if (single != m_singleRow || m_viewMode == kThumbViewDetails) CallAfter([this] { ApplyLayoutMode(); });
}

// One height serves all items, so the tallest wrapped caption decides. Three lines of 13 pixels
// give 43, and the band becomes 52. It stays 0 when captions are off or no item has one. Each item
// is asked for its caption, so the time grows with the list.
void CThumbListView::MeasureLabelBand() {
    m_layout.labelBand = 0;
    const ThumbDisplaySettings& s = m_layout.settings;
    if (!s.showCaption || s.captionTemplate.empty()) return;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int width = m_layout.thumbWidth + 2 * m_layout.border;
    int tallest = 0;
    for (int item = 0; item < GetItemCount(); ++item) {
        ThumbItemInfo info;
        info.item = item;
        info.flags = kThumbInfoCaption;
        // The flags work both ways: they go in as what is wanted and come back as what was filled
        // in.
        if (!GetItemInfo(&info) || !(info.flags & kThumbInfoCaption) || info.caption.empty()) continue;
        std::vector<std::wstring> lines = WrapText(info.caption, width);
        if (s.showName) lines.insert(lines.begin(), GetItemText(item));
        tallest = std::max(tallest, int(lines.size()) * dc.GetCharHeight() + 4);
    }
    if (tallest) m_layout.labelBand = tallest + 9;
}

// Fills each line with as many words as fit. A word wider than `width` gets a line of its own and
// isn't broken. Runs of spaces shrink to one and empty lines are dropped, so an empty text gives
// no lines.
std::vector<std::wstring> CThumbListView::WrapText(const std::wstring& text, int width) const {
    wxClientDC dc(const_cast<CThumbListView*>(this));
    dc.SetFont(GetFont());
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start <= text.size()) {
        // A line break of the text starts a line of its own.
        size_t stop = text.find(L'\n', start);
        if (stop == std::wstring::npos) stop = text.size();
        std::wstring line;
        size_t at = start;
        while (at < stop) {
            size_t end = text.find(L' ', at);
            // A space found beyond the line break belongs to a later line, so the word ends at the
            // break.
            if (end == std::wstring::npos || end > stop) end = stop;
            const std::wstring word = text.substr(at, end - at);
            at = end + 1;
            if (word.empty()) continue;
            const std::wstring joined = line.empty() ? word : line + L" " + word;
            if (line.empty() || dc.GetTextExtent(joined).x <= width) {
                line = joined;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        if (!line.empty()) lines.push_back(line);
        start = stop + 1;
    }
    return lines;
}

// Matches the row drawn by DrawPlainItem: a 60 pixel text with a 16 pixel icon asks for 84, and
// the drawing takes 16 + 8 off again, leaving 60.
int CThumbListView::GetLabelWidth(int row) {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    return dc.GetTextExtent(GetItemText(row)).x + m_smallIcon + 8;
}

// Used by both ItemFrame and DrawThumbnailItem, so that the frame reported for an item is the one
// painted.
wxRect CThumbListView::IconRect(const wxRect& cell) const {
    return wxRect(cell.x, cell.y + 2, cell.width, int(m_layout.CellSize().cy) + 3);
}

RECT CThumbListView::ItemFrame(int item) const {
    const wxRect cell = GetItemRect(item);
    return cell.IsEmpty() ? RECT{} : m_layout.FrameRect(Win(IconRect(cell)));
}

void CThumbListView::DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) {
    if (item < 0 || item >= GetItemCount()) return;
    if (m_viewMode == kThumbViewThumbnails)
        DrawThumbnailItem(dc, rect, item, selected, focused);
    else
        DrawPlainItem(dc, rect, item, selected, focused);
}

void CThumbListView::DrawPlainItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) {
    // The list's own drawing: only the label colour is asked.
    ThumbItemInfo info;
    info.item = item;
    info.flags = kThumbInfoTextColour;
    COLORREF text = m_colours.text;
    // The owner's colour counts only if the flag comes back set; a selected item ignores it and
    // uses the selected text colour.
    if (GetItemInfo(&info) && (info.flags & kThumbInfoTextColour)) text = info.textColour;
    const bool large = m_viewMode == kThumbViewLargeIcons;
    const int size = large ? m_largeIcon : m_smallIcon;
    const wxBitmap& icon = SystemIconBitmap(GetItemIcon(item, large), size);
    const std::wstring label = GetItemText(item);
    dc.SetFont(GetFont());
    wxRect textRect;
    if (large) {
        if (icon.IsOk()) dc.DrawBitmap(icon, rect.x + (rect.width - size) / 2, rect.y + 4, true);
        // In a cell of icon + 8 + two lines this leaves exactly two lines: 66 - 32 - 8 = 26 for 13
        // pixel lines.
        textRect = wxRect(rect.x + 2, rect.y + size + 6, rect.width - 4, rect.height - size - 8);
    } else {
        if (icon.IsOk()) dc.DrawBitmap(icon, rect.x + 2, rect.y + (rect.height - size) / 2, true);
        textRect = wxRect(rect.x + size + 6, rect.y, rect.width - size - 8, rect.height);
    }
    if (selected) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(UiColour(m_colours.highlight)));
        dc.DrawRectangle(textRect);
    }
    dc.SetTextForeground(UiColour(selected ? m_colours.selectedText : text));
    dc.DrawLabel(wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, textRect.width), textRect,
                 large ? wxALIGN_CENTRE_HORIZONTAL | wxALIGN_TOP : wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
    if (focused && HasFocus()) wxRendererNative::Get().DrawFocusRect(this, dc, textRect);
}

void CThumbListView::FillFrame(wxDC& dc, const RECT& frame, bool highlighted) {
    dc.SetBrush(wxBrush(UiColour(highlighted ? m_colours.selectedFrame : m_colours.frameBackground)));
    if (m_layout.border > 0)
        dc.SetPen(wxPen(UiColour(m_colours.frameLine)));
    else
        dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(Wx(frame));
}

// A null thumbnail leaves just the filled frame. With a border wider than 3 a thin line is drawn
// one pixel outside the picture.
void CThumbListView::DrawThumbnail(wxDC& dc, const RECT& frame, const RECT& image, const CDIBPtr& thumbnail,
                                   bool highlighted) {
    FillFrame(dc, frame, highlighted);
    if (thumbnail.IsNull()) return;
    const int width = thumbnail->GetWidth(), height = thumbnail->GetHeight();
    const RECT drawn = ThumbPictureRect(image, width, height, m_layout.thumbWidth, m_layout.thumbHeight);
    if (m_layout.border > 3) {
        dc.SetPen(wxPen(UiColour(m_colours.frameLine)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(Wx(RECT{drawn.left - 1, drawn.top - 1, drawn.right + 1, drawn.bottom + 1}));
    }
    // The picture is reduced to its box already: a copy at its own size, else averaged down; the
    // gamma when it is set (a copy at equal size by replication then).
    const bool gamma = m_gamma.GetGamma() != 1.0;
    const bool equal = drawn.right - drawn.left == width && drawn.bottom - drawn.top == height;
    // A 96 by 72 thumbnail drawn at 96 by 72 is copied, or replicated if a gamma is set; a 120 by
    // 90 one drawn in that box is reduced, with the gamma applied on the way.
    const PaintPath path = !equal ? PaintPath::Reduce : gamma ? PaintPath::Replicate : PaintPath::Copy;
    DrawDIBPartBy(path, thumbnail, dc, drawn, RECT{0, 0, width, height}, {}, gamma ? &m_gamma : nullptr);
}

void CThumbListView::DrawItemIcon(wxDC& dc, const RECT& frame, int icon, bool highlighted) {
    FillFrame(dc, frame, highlighted);
    const wxBitmap& bitmap = SystemIconBitmap(icon, m_largeIcon);
    if (!bitmap.IsOk()) return;
    const int x = int(frame.left + (frame.right - frame.left - bitmap.GetWidth()) / 2);
    const int y = int(frame.top + (frame.bottom - frame.top - bitmap.GetHeight()) / 2);
    // A selected item's icon is drawn at about half strength, so that the highlight behind it
    // shows through.
    DrawAlphaBitmap(dc, 0, 0, 0, 0, x, y, bitmap, Normal, highlighted ? 128 : 255);
}

// Paints from back to front: frame with picture or icon, text lines, label, focus rectangle, state
// icons. The text colour is asked for separately from the paint data, so the label can have its
// colour even if the second request fails.
void CThumbListView::DrawThumbnailItem(wxDC& dc, const wxRect& cell, int item, bool selected, bool focused) {
    ThumbItemInfo colour;
    colour.item = item;
    colour.flags = kThumbInfoTextColour;
    const bool coloured = GetItemInfo(&colour) && (colour.flags & kThumbInfoTextColour);
    const bool highlighted = selected;
    const RECT bounds = m_layout.PaintBounds(Win(cell));
    // Items outside the window stop here, before the request for the thumbnail and texts.
    if (!Wx(bounds).Intersects(wxRect(GetClientSize()))) return;

    const wxRect iconRect = IconRect(cell);
    const RECT frame = m_layout.FrameRect(Win(iconRect));
    const RECT image = m_layout.ImageRect(frame);
    const ThumbDisplaySettings& s = m_layout.settings;
    ThumbItemInfo info;
    info.item = item;
    info.boxWidth = int(frame.right - frame.left);
    info.boxHeight = int(frame.bottom - frame.top);
    info.colorDepth = GetScreenColorDepth();
    info.flags = kThumbInfoPaint | (s.captionTemplate.empty() ? 0 : kThumbInfoCaption);
    // Without an answer no flag is left, so the item shows its icon and no text lines.
    if (!GetItemInfo(&info)) info.flags = 0;
    if (info.flags & kThumbInfoThumbnail)
        DrawThumbnail(dc, frame, image, info.thumbnail, highlighted);
    else
        DrawItemIcon(dc, frame, GetItemIcon(item, true), highlighted);

    // The text lines under the picture.
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(UiColour(highlighted ? m_colours.selectedText : m_colours.text));
    int top = m_layout.FirstLineTop(image);
    const int width = int(frame.right - frame.left);
    // `top` moves on only when a line is really drawn, so a missing date or size leaves no gap and
    // the next line takes its place.
    const auto line = [&](bool shown, int flag, const std::wstring& text) {
        if (!shown || !(info.flags & flag)) return;
        const wxRect r(int(frame.left), top, width, m_layout.lineHeight);
        dc.DrawLabel(wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, width - 4), r, wxALIGN_CENTRE_HORIZONTAL);
        top += m_layout.LineStep();
    };
    line(s.showSize, kThumbInfoSize, ThumbSizeLine(info.fileSize, LoadResourceStringOr(nullptr, 23096, L"KB")));
    line(s.showDate, kThumbInfoDate, info.date);
    if (s.showDimensions && (info.flags & kThumbInfoDimensions)) {
        std::wstring description;
        Image::FormatImageDescription(description, nullptr, uint32_t(-1), info.imageWidth, info.imageHeight,
                                      info.bitDepth, 1, false, false, false);
        line(true, kThumbInfoDimensions, description);
    }
    line(s.showType, kThumbInfoType, info.type);

    // The label: the item's text, wrapped when it carries a caption.
    if (s.showName || (s.showCaption && !s.captionTemplate.empty())) {
        // wxRect::GetBottom is the last row inside, y + height - 1, so the added 3 leaves two free
        // rows under the icon part.
        const RECT labelBase{frame.left, iconRect.GetBottom() + 3, frame.right, cell.GetBottom()};
        const RECT label = m_layout.LabelRect(labelBase, frame);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(UiColour(m_colours.labelBackground)));
        dc.DrawRectangle(Wx(RECT{label.left - 1, label.top - 3, label.right + 2, label.bottom + 2}));
        // The label has its own background, so its text keeps the item's colour even when the item
        // is selected.
        dc.SetTextForeground(UiColour(coloured ? colour.textColour : m_colours.text));
        const std::wstring text = GetItemText(item);
        const int labelWidth = int(label.right - label.left);
        std::vector<std::wstring> lines;
        if (!info.caption.empty())
            lines = WrapText(text, labelWidth);
        else
            lines.push_back(wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, labelWidth).ToStdWstring());
        std::wstring joined;
        for (const std::wstring& l : lines) joined += (joined.empty() ? L"" : L"\n") + l;
        dc.DrawLabel(joined, Wx(label), wxALIGN_CENTRE);
    }

    if (focused && HasFocus()) wxRendererNative::Get().DrawFocusRect(this, dc, Wx(frame));

    ThumbStateIcon icons[3];
    const int count = m_layout.StateIcons(frame, info, m_marksHidden, icons);
    for (int i = 0; i < count; ++i) {
        const wxBitmap& bitmap = StateImage(icons[i].icon);
        if (bitmap.IsOk())
            DrawAlphaBitmap(dc, 0, 0, kThumbStateIconSize, kThumbStateIconSize, int(icons[i].at.x), int(icons[i].at.y),
                            bitmap, Normal);
    }
}

// Cuts a square around the cursor out of the painted list. For a cursor at (100, 80) in a large
// window the square would start at (-50, -70); cut to the window it is 250 by 230, and the offset
// is (100, 80). The rest stays white and so becomes transparent. Other view modes give an invalid
// bitmap.
wxBitmap CThumbListView::BuildDragImage(const wxPoint& cursor, wxPoint* offset) {
    if (m_viewMode != kThumbViewThumbnails) return {};
    const wxRect client(GetClientSize());
    const wxRect area =
        wxRect(cursor.x - kDragSide / 2, cursor.y - kDragSide / 2, kDragSide, kDragSide).Intersect(client);
    wxBitmap bitmap(kDragSide, kDragSide, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (area.IsEmpty()) return bitmap;
    // The items as they are painted, then the unselected ones whited out.
    wxBitmap list(client.width, client.height, 24);
    {
        // The inner block ends the DC's hold on `list` before GetSubBitmap reads from it.
        wxMemoryDC listDC(list);
        Render(listDC);
    }
    dc.DrawBitmap(list.GetSubBitmap(area), 0, 0);
    const wxRect first = GetItemRect(0);
    // Half a cell per step means that no item in the square is stepped over. The minimum of 1
    // keeps the loops moving when there is no first item.
    const int stepX = std::max(1, first.width / 2), stepY = std::max(1, first.height / 2);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    std::vector<int> covered;
    // The loops go up to one step past the edge and the test point is held at the last pixel, so
    // items cut by the edge are found: with rows 0 to 229 and a step of 75, the last y of 300
    // tests row 229.
    for (int y = area.y; y < area.GetBottom() + stepY; y += stepY)
        for (int x = area.x; x < area.GetRight() + stepX; x += stepX) {
            const int item = HitTest(wxPoint(std::min(x, area.GetRight()), std::min(y, area.GetBottom())));
            // Steps of half a cell meet the same item several times; `covered` has it whited out
            // once.
            if (item < 0 || IsSelected(item) || std::find(covered.begin(), covered.end(), item) != covered.end())
                continue;
            covered.push_back(item);
            const wxRect r = GetItemRect(item);
            dc.DrawRectangle(r.x - area.x, r.y - area.y, r.width, r.height);
        }
    // The bitmap has to be released from the DC before a mask is made from it.
    dc.SelectObject(wxNullBitmap);
    if (offset) *offset = cursor - area.GetTopLeft();
    // White is the colour key.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

// Only the GTK build sets a picture here. An invalid bitmap, as in the plain view modes, leaves
// the source's own icons in place.
void CThumbListView::DecorateDropSource(wxDropSource& source, const wxPoint& cursor) {
#ifdef __WXGTK__
    wxPoint offset;
    const wxBitmap image = BuildDragImage(cursor, &offset);
    if (!image.IsOk()) return;
    wxIcon icon;
    icon.CopyFromBitmap(image);
    // The same picture serves copy, move and no drop, so it stays the same while the pointer
    // crosses different targets.
    for (const wxDragResult effect : {wxDragCopy, wxDragMove, wxDragNone}) source.SetIcon(effect, icon);
#else
    (void)source, (void)cursor;
#endif
}
