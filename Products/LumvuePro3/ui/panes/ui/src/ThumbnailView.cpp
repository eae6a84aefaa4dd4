/*
 * Shows a grid of thumbnails with names, keeping one list object for each added entry. m_items and
 * the grid's item count have to change together, because drawing and selection use an index into
 * m_items. DrawItem takes a selected or a normal path, and both draw frame, picture and label in
 * that order, or frame and name when there is no picture. Clicks and selection changes leave
 * through Notify as events queued for the parent.
 */
#include "ViewerPanesUI/ThumbnailView.h"

#include <atomic>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "ChromeUI/UiDrawing.h"
#include "ImageLibUI/DrawDIB.h"
#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "ViewerPanes/PaneRules.h"

wxDEFINE_EVENT(EVT_THUMBNAIL_VIEW, CThumbnailViewEvent);

namespace {

std::atomic<int> g_liveObjects{0};

// Counts the list objects, so that a test can see them freed.
struct CountedListObject : ThumbnailViewListObject {
    CountedListObject() { ++g_liveObjects; }
    // Runs although m_items holds pointers to the base type, since the base destructor is virtual.
    ~CountedListObject() override { --g_liveObjects; }
};

COLORREF Sys(wxSystemColour c) {
    const wxColour colour = wxSystemSettings::GetColour(c);
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

// A one-pixel edge: raised is light at the top left and dark at the bottom right, sunken the reverse.
void DrawEdge(wxDC& dc, const wxRect& r, bool raised) {
    // Read again for each edge, so edges follow a change of system colours; the colours set in the
    // constructor are copies.
    const COLORREF light = Sys(wxSYS_COLOUR_3DHIGHLIGHT), dark = Sys(wxSYS_COLOUR_3DSHADOW);
    const COLORREF topLeft = raised ? light : dark, bottomRight = raised ? dark : light;
    FillRectSolid(dc, wxRect(r.x, r.y, r.width, 1), topLeft);
    FillRectSolid(dc, wxRect(r.x, r.y, 1, r.height), topLeft);
    // The bottom and right lines are drawn last, so they own the top right and bottom left corner
    // pixels.
    FillRectSolid(dc, wxRect(r.x, r.GetBottom(), r.width, 1), bottomRight);
    FillRectSolid(dc, wxRect(r.GetRight(), r.y, 1, r.height), bottomRight);
}


}  // namespace

int CThumbnailViewCtrl::LiveListObjects() { return g_liveObjects.load(); }

CThumbnailViewCtrl::CThumbnailViewCtrl(wxWindow* parent) : CIconGrid(parent, 1) {
    Hide();
    SetMultipleSelection(true);
    SetSize(parent->GetClientSize());
    m_listBack = m_frame = Sys(wxSYS_COLOUR_BTNFACE);
    m_selectedText = Sys(wxSYS_COLOUR_HIGHLIGHTTEXT);
    m_selectedLabel = m_selectedFrame = Sys(wxSYS_COLOUR_HIGHLIGHT);
    m_text = Sys(wxSYS_COLOUR_WINDOWTEXT);
    m_label = Sys(wxSYS_COLOUR_WINDOW);
    wxClientDC dc(this);
    // DrawLabel uses this same font, so the height measured here fits the names it draws.
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT));
    m_labelHeight = dc.GetCharHeight();
    // Comes last because it needs the label colour and label height set above.
    ResetView();
}

CThumbnailViewCtrl::~CThumbnailViewCtrl() { ClearItems(); }

void CThumbnailViewCtrl::ResetView() {
    SetBackColour(m_label);
    // Room for the offsets, the picture, the label and two more rows. With a picture of 100 by 80,
    // offsets of 10 and a label height of 15, the cell is 110 by 107.
    SetCellSize(wxSize(m_width + m_offsetX, m_labelHeight + m_height + m_offsetY + 2));
    ClearItems();
}

void CThumbnailViewCtrl::ClearItems() {
    // Between these two calls the grid still has its old count, but GetListObject checks the range
    // and returns null, so a draw would find nothing to paint.
    m_items.clear();
    SetItemCount(0);
}

void CThumbnailViewCtrl::SetThumbnailSize(int width, int height) {
    SetThumbnailWidth(width);
    SetThumbnailHeight(height);
    // Uses the sizes as the two setters left them, not the arguments. Unlike ResetView, this keeps
    // the items.
    SetCellSize(wxSize(m_width + m_offsetX, m_labelHeight + m_height + m_offsetY + 2));
}

// Decodes the picture before it returns, so the caller waits for it. An entry that is null or does
// not decode is still added, with an empty image, and is drawn from its name if it has one.
void CThumbnailViewCtrl::AddItem(const DirEntryRefCountPtr& item) {
    auto object = std::make_unique<CountedListObject>();
    object->item = item;
    if (item) {
        const std::wstring path = item->GetPath();
        Image image(path.c_str());
        ImageLoadOptions options;
        options.width = kDecodeWidth;
        options.height = kDecodeHeight;
        options.bitsPerPixel = 24;
        if (image.Decode(options)) object->image = image.GetPageDIB();
    }
    // The newest item comes first; selection and focus follow their items.
    const std::vector<int> selected = GetSelectedItems();
    // Selection and focus are read before the insert, while their indices still match the items.
    const int focus = GetFocusItem();
    m_items.insert(m_items.begin(), std::move(object));
    SetItemCount(int(m_items.size()));
    // The insert at the front moves the older items up by one: with 0 and 2 selected and the focus
    // on 2, items 1 and 3 are selected and the focus goes to 3.
    for (int i : selected) SelectItem(i + 1, true);
    if (focus >= 0) SetFocusItem(focus + 1, true);
}

void CThumbnailViewCtrl::RemoveSelectedItems() {
    const std::vector<int> selected = GetSelectedItems();
    // Erases from the back, so the indices still to come stay right, provided the list is in
    // rising order. With 1 and 3 selected, 3 goes first; erasing 1 first would have moved item 3
    // to 2.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_items.erase(m_items.begin() + *it);
    // The layout is rebuilt whether or not anything was removed.
    SetItemCount(int(m_items.size()));
    SetCellSize(wxSize(m_width + m_offsetX, m_labelHeight + m_height + m_offsetY + 2));
}

// Returns how many items are selected. With none selected, first keeps the value the caller gave
// it.
int CThumbnailViewCtrl::GetSelectedItem(DirEntryRefCountPtr& first) {
    const std::vector<int> selected = GetSelectedItems();
    if (!selected.empty()) first = m_items[size_t(selected.front())]->item;
    return int(selected.size());
}

CDIBPtr CThumbnailViewCtrl::GetThumbnail(int index, int) {
    const ThumbnailViewListObject* object = GetListObject(index);
    return object ? object->image.GetDIB() : CDIBPtr();
}

// Returns null for an index out of range. m_items owns the object, so the pointer is good until
// that item is removed; adding other items does not move it.
const ThumbnailViewListObject* CThumbnailViewCtrl::GetListObject(int index) const {
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].get() : nullptr;
}

wxRect CThumbnailViewCtrl::ThumbnailCell(const wxRect& item) const {
    return wxRect(item.x + m_offsetX, item.y + m_offsetY, m_width, m_height);
}

wxRect CThumbnailViewCtrl::LabelStrip(const wxRect& cell) const {
    // With the picture at y 10 and 80 high, GetBottom is 89 and labelTop 91, so the strip starts
    // at 90, right below the picture. At a label height of 15 it is 16 rows high and ends at 105,
    // inside the 107 rows of the cell.
    const int labelTop = cell.GetBottom() + 2;
    return wxRect(cell.x, labelTop - 1, cell.width, m_labelHeight + 1);
}

void CThumbnailViewCtrl::DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) {
    const ThumbnailViewListObject* object = GetListObject(item);
    // Items outside the client area are skipped before any drawing work.
    if (!object || !rect.Intersects(wxRect(GetClientSize()))) return;
    const bool drawn = selected ? DrawSelectedItem(dc, rect, *object) : DrawNormalItem(dc, rect, *object);
    // The focus mark comes last, because the label fill would cover it.
    if (drawn && focused) DrawFocus(dc, ThumbnailCell(rect));
}

bool CThumbnailViewCtrl::DrawSelectedItem(wxDC& dc, const wxRect& rect, const ThumbnailViewListObject& object) {
    // With the selection hidden, a selected item looks normal but stays selected.
    if (!m_selectionShown) return DrawNormalItem(dc, rect, object);
    return DrawSelectedThumbnail(dc, ThumbnailCell(rect), object);
}

bool CThumbnailViewCtrl::DrawNormalItem(wxDC& dc, const wxRect& rect, const ThumbnailViewListObject& object) {
    return DrawNormalThumbnail(dc, ThumbnailCell(rect), object);
}

bool CThumbnailViewCtrl::DrawSelectedThumbnail(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object) {
    if (object.image.IsNull()) {
        // Without a picture the name is drawn; if there is no name either, a plain frame marks the
        // place. The result is true in both cases, so the focus can still be drawn.
        if (!DrawTextOnlyItem(dc, cell, object, true)) DrawNormalFrame(dc, cell);
        return true;
    }
    // The frame fills the whole cell, so it must be drawn before the picture.
    DrawSelectedFrame(dc, cell);
    DrawSelectedImage(dc, cell, object.image);
    return DrawSelectedLabel(dc, cell, object);
}

bool CThumbnailViewCtrl::DrawNormalThumbnail(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object) {
    if (object.image.IsNull()) {
        if (!DrawTextOnlyItem(dc, cell, object, false)) DrawNormalFrame(dc, cell);
        return true;
    }
    DrawNormalFrame(dc, cell);
    DrawNormalImage(dc, cell, object.image);
    return DrawNormalLabel(dc, cell, object);
}

void CThumbnailViewCtrl::DrawFrame(wxDC& dc, const wxRect& cell, bool selected) {
    // Without a border there is no fill either, and the cell keeps the grid's background.
    if (m_border <= 0) return;
    FillRectSolid(dc, cell, selected ? GetSelectedFrameColor() : GetFrameColor());
    DrawEdge(dc, cell, true);
}

void CThumbnailViewCtrl::DrawSelectedFrame(wxDC& dc, const wxRect& cell) { DrawFrame(dc, cell, true); }
void CThumbnailViewCtrl::DrawNormalFrame(wxDC& dc, const wxRect& cell) { DrawFrame(dc, cell, false); }

bool CThumbnailViewCtrl::DrawImage(wxDC& dc, const wxRect& cell, const CImagePtr& image) {
    if (image.IsNull() || image->GetWidth() <= 0 || image->GetHeight() <= 0) return false;
    const PaneSize fitted = FitImage({image->GetWidth(), image->GetHeight()}, {m_width, m_height});
    const PaneRect at = CentreRect(fitted, {cell.x, cell.y, cell.GetRight() + 1, cell.GetBottom() + 1});
    const wxRect place(at.left, at.top, fitted.width, fitted.height);
    // The edge lies one pixel outside the picture, so the picture drawn next does not cover it.
    DrawImageEdge(dc, place);
    DrawDIB(image.GetDIB(), dc, RECT{at.left, at.top, at.right, at.bottom});
    return true;
}

bool CThumbnailViewCtrl::DrawSelectedImage(wxDC& dc, const wxRect& cell, const CImagePtr& image) {
    return DrawImage(dc, cell, image);
}

bool CThumbnailViewCtrl::DrawNormalImage(wxDC& dc, const wxRect& cell, const CImagePtr& image) {
    return DrawImage(dc, cell, image);
}

void CThumbnailViewCtrl::DrawImageEdge(wxDC& dc, const wxRect& image) {
    if (m_border > 0) DrawEdge(dc, wxRect(image).Inflate(1), false);
}

bool CThumbnailViewCtrl::DrawLabel(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object, bool selected) {
    const wxRect strip = LabelStrip(cell);
    FillRectSolid(dc, wxRect(strip).Inflate(1, 0), selected ? GetSelectedLabelColor() : GetLabelColor());
    const std::wstring name = object.item ? object.item->GetName() : std::wstring();
    // An empty name leaves the filled strip without text or edge.
    if (name.empty()) return true;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT));
    dc.SetTextForeground(UiColour(selected ? GetSelectedTextColor() : GetTextColor()));
    dc.DrawLabel(wxControl::Ellipsize(name, dc, wxELLIPSIZE_END, strip.width), strip, wxALIGN_CENTRE);
    DrawLabelEdge(dc, wxRect(strip).Inflate(1, 0));
    return true;
}

bool CThumbnailViewCtrl::DrawSelectedLabel(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object) {
    return DrawLabel(dc, cell, object, true);
}

bool CThumbnailViewCtrl::DrawNormalLabel(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object) {
    return DrawLabel(dc, cell, object, false);
}

void CThumbnailViewCtrl::DrawLabelEdge(wxDC& dc, const wxRect& strip) {
    if (m_border > 0) DrawEdge(dc, strip, false);
}

// Returns false before drawing anything when there is no name, which tells the caller to draw a
// plain frame instead.
bool CThumbnailViewCtrl::DrawTextOnlyItem(wxDC& dc, const wxRect& cell, const ThumbnailViewListObject& object,
                                          bool selected) {
    if (!object.item || object.item->GetName().empty()) return false;
    DrawFrame(dc, cell, selected);
    return DrawLabel(dc, cell, object, selected);
}

void CThumbnailViewCtrl::DrawFocus(wxDC& dc, const wxRect& cell) {
    if (!m_focusShown) return;
    const wxRect strip = LabelStrip(cell);
    // The transparent brush keeps the name readable inside the dotted rectangle.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(UiColour(GetTextColor()), 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(wxRect(cell.x, strip.y, cell.width + 1, m_labelHeight + 1));
}

void CThumbnailViewCtrl::Notify(int message, int item, const wxPoint& clientPoint) {
    wxWindow* parent = GetParent();
    if (!parent) return;
    // Selection messages and clicks on no item carry (-1, -1); the rest carry the point in screen
    // coordinates.
    const wxPoint screen = item < 0 && message != kThumbViewSelected ? wxPoint(-1, -1) : ClientToScreen(clientPoint);
    auto* event = new CThumbnailViewEvent(EVT_THUMBNAIL_VIEW, message, item,
                                          message == kThumbViewSelected ? wxPoint(-1, -1) : screen);
    event->SetEventObject(this);
    // The parent handles the event later, so an AddItem in between can leave the event's index
    // pointing at a different item.
    parent->GetEventHandler()->QueueEvent(event);
}

bool CThumbnailViewCtrl::OnItemClick(int item, const wxPoint& point, bool right) {
    Notify(right ? kThumbViewRightClick : kThumbViewClick, item, point);
    return true;
}

void CThumbnailViewCtrl::OnItemDoubleClick(int item, const wxPoint& point) { Notify(kThumbViewDoubleClick, item, point); }

void CThumbnailViewCtrl::OnFocusChanged(int item) {
    // A focus that moves without selecting, or that goes to no item, is not reported.
    if (item >= 0 && IsSelected(item)) Notify(kThumbViewSelected, item, wxPoint());
}
