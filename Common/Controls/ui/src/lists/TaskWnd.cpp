/*
 * Puts a toolkit window around m_pane, which keeps the tree of groups and items, their layout and
 * the input state. Input handlers pass events to the pane and then call UpdatePane, which lays
 * out, moves the embedded windows and repaints. A click or key that triggers a task yields a
 * command id, which Run posts to the parent as a menu event. Layout rectangles are in content
 * coordinates, so the scroll position is taken off wherever client or screen positions are needed.
 * m_windows runs beside the pane's tree, with the same ids as keys.
 */
#include "ControlsUI/lists/TaskWnd.h"

#include <algorithm>

#include "Controls/AlphaPixels.h"
#include "Controls/Icon.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/DrawingHelpers.h"
#include "ControlsUI/MemDC.h"
#include "Foundation/TestEvents.h"
#include "Win/MulDiv.h"
#include "Win/TextCodec.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/region.h>
#include <wx/settings.h>

#include <optional>
#include <unordered_map>

#include "ListColours.h"

namespace {

struct WxPicture : TaskPicture {
    explicit WxPicture(const wxBitmap& b) : bitmap(b) {
        width = b.GetWidth();
        height = b.GetHeight();
    }
    wxBitmap bitmap;
};

// Gives null for an object without an image as well as for an invalid bitmap, because dynamic_cast
// passes null through. The pointer leads into the object's own picture, so it must not be kept
// beyond that picture's life.
const wxBitmap* BitmapOf(const CTaskObject& o) {
    const auto* picture = dynamic_cast<const WxPicture*>(o.image.get());
    return picture && picture->bitmap.IsOk() ? &picture->bitmap : nullptr;
}

wxBitmap IconBitmap(const ResourceModule* module, UINT id) {
    HBITMAP section = LoadAlphaIconWithMask(module, id, 16, 16, nullptr);
    wxBitmap bitmap = AlphaBitmapFromSection(section);
    // The section belongs to this function and is freed once the wxBitmap has been made from it.
    DeleteObject(section);
    return bitmap;
}

TaskSystemColors SystemColors() {
    // The values are matched to the struct's fields by position, so their order matters.
    return {SystemColorRef(wxSYS_COLOUR_DESKTOP), SystemColorRef(wxSYS_COLOUR_GRADIENTACTIVECAPTION),
            SystemColorRef(wxSYS_COLOUR_GRADIENTINACTIVECAPTION), SystemColorRef(wxSYS_COLOUR_WINDOWTEXT),
            SystemColorRef(wxSYS_COLOUR_HIGHLIGHT), SystemColorRef(wxSYS_COLOUR_GRAYTEXT)};
}

int SystemHeaderHeight() {
    const int caption = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y);
    // GetMetric returns -1 where the platform has no such metric, so 20 stands in for it.
    return caption > 0 ? caption : 20;
}

wxRect ToRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Measures with the pane's fonts.
class Metrics : public TaskMetrics {
public:
    // Keeps references only, so the window, the fonts and the width map must outlive it; Relayout
    // builds one as a temporary for a single Layout call.
    Metrics(const wxWindow& window, const wxFont& font, const wxFont& bold, std::unordered_map<std::wstring, int>& widths)
        : m_window(window), m_font(font), m_bold(bold), m_widths(widths) {
        int w = 0;
        m_window.GetTextExtent(L"Ag", &w, &m_height, nullptr, nullptr, &m_font);
        m_window.GetTextExtent(L"Ag", &w, &m_boldHeight, nullptr, nullptr, &m_bold);
        const int menu = wxSystemSettings::GetMetric(wxSYS_MENU_Y);
        // Nine eighths of a menu line: a menu height of 24 gives 27. Without that metric, the text
        // height plus 6 is the base.
        m_button = MulDiv(menu > 0 ? menu : m_height + 6, 9, 8);
    }
    // Shaping text is the costly part of a layout: widths in the item font are kept.
    int TextWidth(const std::wstring& text, bool bold) const override {
        // The map's key is the text alone, so bold widths stay out of it: the same caption in both
        // fonts would otherwise get one width for two sizes. DrawButton reads this map too.
        if (!bold)
            if (const auto it = m_widths.find(text); it != m_widths.end()) return it->second;
        int w = 0, h = 0;
        m_window.GetTextExtent(text, &w, &h, nullptr, nullptr, bold ? &m_bold : &m_font);
        if (!bold) m_widths.emplace(text, w);
        return w;
    }
    int TextHeight(bool bold) const override { return bold ? m_boldHeight : m_height; }
    int ButtonHeight() const override { return m_button; }

private:
    const wxWindow& m_window;
    const wxFont& m_font;
    const wxFont& m_bold;
    std::unordered_map<std::wstring, int>& m_widths;
    int m_height = 0, m_boldHeight = 0, m_button = 0;
};

// Text in a rectangle: one line, vertically centred, ends cut with an ellipsis. A width measured
// before (-1: none) spares measuring again.
void DrawLine(wxDC& dc, const wxString& text, const wxRect& rect, int width = -1, int height = -1) {
    if (rect.width <= 0) return;
    // A known width counts only together with a known height; if either is -1, the text is
    // measured here.
    wxSize extent = width >= 0 && height >= 0 ? wxSize(width, height) : dc.GetTextExtent(text);
    if (extent.x <= rect.width) {  // the common case: no need to cut or clip
        // Half of the spare height goes above the text: 14 pixels of text in a 20 pixel rectangle
        // start 3 down.
        dc.DrawText(text, rect.x, rect.y + (rect.height - extent.y) / 2);
        return;
    }
    const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, rect.width);
    // The cut text is measured again for its height, and the clip holds back what still sticks out
    // when the rectangle is narrower than the ellipsis itself.
    extent = dc.GetTextExtent(shown);
    wxDCClipper clip(dc, rect);
    dc.DrawText(shown, rect.x, rect.y + (rect.height - extent.y) / 2);
}

}  // namespace

// --- CDCObjectSaver

CDCObjectSaver::CDCObjectSaver(wxDC& dc)
    : m_dc(&dc), m_font(dc.GetFont()), m_pen(dc.GetPen()), m_brush(dc.GetBrush()), m_text(dc.GetTextForeground()),
      m_back(dc.GetTextBackground()), m_mode(dc.GetBackgroundMode()) {}

// Works once: m_dc is cleared at the end, so a second call does nothing. Attributes that were not
// valid when saved are left as they are now.
void CDCObjectSaver::Restore() {
    if (!m_dc) return;
    // Only what changed goes back: selecting a font costs a font lookup.
    if (m_font.IsOk() && !SameFont(m_dc->GetFont(), m_font)) m_dc->SetFont(m_font);
    if (m_pen.IsOk() && !(m_dc->GetPen() == m_pen)) m_dc->SetPen(m_pen);
    if (m_brush.IsOk() && !(m_dc->GetBrush() == m_brush)) m_dc->SetBrush(m_brush);
    if (m_text.IsOk() && m_dc->GetTextForeground() != m_text) m_dc->SetTextForeground(m_text);
    if (m_back.IsOk() && m_dc->GetTextBackground() != m_back) m_dc->SetTextBackground(m_back);
    if (m_dc->GetBackgroundMode() != m_mode) m_dc->SetBackgroundMode(m_mode);
    m_dc = nullptr;
}

// --- CTaskWnd

struct CTaskWnd::WindowItem : TaskWindowSource {
    // Lets the pane ask for a window's size without knowing the toolkit. A null window counts as 0
    // by 0.
    explicit WindowItem(wxWindow* w) : window(w) {}
    int ClientWidth() const override { return window ? window->GetClientSize().x : 0; }
    int ClientHeight() const override { return window ? window->GetClientSize().y : 0; }
    wxWindow* window;
};

CTaskWnd::CTaskWnd(const ResourceModule* module)
    : m_module(module), m_pane(SystemColors(), SystemHeaderHeight()),
      m_font(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)), m_bold(m_font.Bold()) {
    // DrawGroup picks from this array with the group's expanded flag: 0 is collapsed, 1 is
    // expanded.
    m_chevrons[0] = IconBitmap(module, kCollapsedIcon);
    m_chevrons[1] = IconBitmap(module, kExpandedIcon);
}

CTaskWnd::~CTaskWnd() {
    // The pane was given plain pointers to the WindowItems, so its tree is emptied before
    // m_windows frees them.
    m_pane.RemoveAll();  // windows of window items stay with their owners
    m_windows.clear();
}

bool CTaskWnd::Create(wxWindow* parent, const wxPoint& pos, const wxSize& size) {
    // With this style the toolkit does not erase the background before painting, which avoids
    // flicker but obliges OnPaint to fill the whole client area. wxWANTS_CHARS below lets Tab and
    // Enter reach OnKeyDown instead of being used for dialog navigation.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, kControlId, pos, size, wxVSCROLL | wxCLIP_CHILDREN | wxWANTS_CHARS | wxBORDER_NONE,
                          "!"))
        return false;
    SetFont(m_font);
    Bind(wxEVT_PAINT, &CTaskWnd::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { UpdatePane(); });
    Bind(wxEVT_KEY_DOWN, &CTaskWnd::OnKeyDown, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CTaskWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CTaskWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CTaskWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CTaskWnd::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CTaskWnd::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { OnWheel(e); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        if (m_pane.MouseMove(e.GetX(), e.GetY())) UpdatePane();
        // wxNullCursor gives the window its default cursor back once the mouse leaves a clickable
        // part.
        SetCursor(m_pane.WantsHandCursor() ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        if (m_pane.ButtonDown(e.GetX(), e.GetY())) SetFocus();
        UpdatePane();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { OnLeftUp(e); });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
        m_pane.MouseLeave();
        UpdatePane();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        m_pane.MouseLeave();
        UpdatePane();
        // Focus events are passed on because the toolkit does work of its own with them.
        e.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        m_pane.FocusGained();
        e.Skip();
    });
    // The first layout. UpdatePane returns early while there is no window handle, so items added
    // before Create have only changed the pane and are placed now.
    UpdatePane();
    return true;
}

std::unique_ptr<TaskPicture> CTaskWnd::Picture(const wxBitmap& bitmap) const {
    // An invalid bitmap becomes a null picture, which is how callers say that there is no image.
    return bitmap.IsOk() ? std::make_unique<WxPicture>(bitmap) : nullptr;
}

int CTaskWnd::AddGroup(const wxString& caption, bool special, const wxBitmap& bitmap, int after) {
    const int id = m_pane.AddGroup(caption.ToStdWstring(), special, Picture(bitmap), after);
    UpdatePane();
    return id;
}

int CTaskWnd::AddGroup(UINT stringId, bool special, const wxBitmap& bitmap, int after) {
    return AddGroup(wxString(LoadResourceString(m_module, stringId)), special, bitmap, after);
}

int CTaskWnd::AddButton(int parent, int command, const wxString& caption, bool indent, int iconId) {
    // An iconId of -1 means no icon. With an icon the button is indented even if the caller did
    // not ask, since DrawButton puts the 16 pixel icon at 7 from the left and the indented text at
    // 27.
    std::unique_ptr<TaskPicture> icon = iconId != -1 ? Picture(IconBitmap(m_module, UINT(iconId))) : nullptr;
    const int id = m_pane.AddButton(parent, command, caption.ToStdWstring(), indent || iconId != -1, std::move(icon));
    UpdatePane();
    return id;
}

int CTaskWnd::AddButton(int parent, int command, UINT stringId, bool indent, int iconId) {
    return AddButton(parent, command, wxString(LoadResourceString(m_module, stringId)), indent, iconId);
}

// The pane keeps the bare pointer and painting calls through it, so the callback must live as long
// as the item.
int CTaskWnd::AddOwnerDraw(int parent, CTaskDrawCallback* callback) {
    const int id = m_pane.AddOwnerDraw(parent, callback);
    UpdatePane();
    return id;
}

int CTaskWnd::AddWindow(int parent, wxWindow* window) {
    // The parent id is checked before Reparent, so an unknown id leaves the window where it was.
    if (!window || !m_pane.GetObject(parent)) return 0;
    window->Reparent(this);
    auto item = std::make_unique<WindowItem>(window);
    const int id = m_pane.AddWindow(parent, item.get());
    // The pane holds only a pointer to the item; m_windows owns it under the id the pane gave out,
    // and Relayout joins the two by that id.
    if (id) m_windows[id] = std::move(item);
    UpdatePane();
    return id;
}

bool CTaskWnd::Remove(int id) {
    if (!m_pane.Remove(id)) return false;
    // Removing a group can take its children along, so the whole map is swept for ids that the
    // pane no longer knows, instead of erasing just this id. The windows are hidden, not
    // destroyed.
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (m_pane.GetObject(it->first)) {
            ++it;
            continue;
        }
        if (it->second->window) it->second->window->Hide();
        it = m_windows.erase(it);
    }
    UpdatePane();
    return true;
}

bool CTaskWnd::SetVisible(int id, bool visible, bool recursive) {
    const bool changed = m_pane.SetVisible(id, visible, recursive);
    if (changed) UpdatePane();
    return changed;
}

bool CTaskWnd::SetEnabled(int id, bool enabled) {
    const bool changed = m_pane.SetEnabled(id, enabled);
    if (changed) UpdatePane();
    return changed;
}

void CTaskWnd::Expand(int id, bool expand) {
    m_pane.Expand(id, expand);
    UpdatePane();
}

void CTaskWnd::SetCollapsible(int id, bool collapsible) {
    m_pane.SetCollapsible(id, collapsible);
    UpdatePane();
}

void CTaskWnd::SetGroupCaption(int id, const wxString& caption) {
    m_pane.SetGroupCaption(id, caption.ToStdWstring());
    UpdatePane();
}

void CTaskWnd::SetGroupCaption(int id, UINT stringId) {
    SetGroupCaption(id, wxString(LoadResourceString(m_module, stringId)));
}

wxWindow* CTaskWnd::GetWindow(int id) const {
    const auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second->window;
}

// Exchanges the window inside the existing WindowItem, so the id and the pointer held by the pane
// stay valid and the next layout asks the new window for its size. The old window is hidden but
// not destroyed, and remains a child of this one.
bool CTaskWnd::ReplaceWindow(int id, wxWindow* window) {
    const auto it = m_windows.find(id);
    if (it == m_windows.end() || !window) return false;
    if (it->second->window) it->second->window->Hide();
    window->Reparent(this);
    window->Hide();  // the layout shows it when its group is open
    it->second->window = window;
    UpdatePane();
    return true;
}

void CTaskWnd::SetColors(bool gradient, COLORREF background1, COLORREF background2, bool noBody,
                         const TaskColorSet& normal, const TaskColorSet& special) {
    m_pane.SetColors(gradient, background1, background2, noBody, normal, special);
    UpdatePane();
}

void CTaskWnd::GetColors(bool& gradient, COLORREF& background1, COLORREF& background2, bool& noBody,
                         TaskColorSet& normal, TaskColorSet& special) const {
    gradient = m_pane.gradient;
    background1 = m_pane.background1;
    background2 = m_pane.background2;
    noBody = m_pane.noBody;
    normal = m_pane.normal;
    special = m_pane.special;
}

void CTaskWnd::SetSpacing(int spacing) {
    m_pane.spacing = spacing;
    UpdatePane();
}

void CTaskWnd::SetHeaderHeight(int height) {
    m_pane.headerHeight = height;
    UpdatePane();
}

int CTaskWnd::UnlockUpdate() {
    const int count = m_pane.UnlockUpdate();
    // While the pane is locked, UpdatePane does nothing. The call that brings the count to 0
    // therefore does one layout for all the changes made in between.
    if (count == 0) UpdatePane();
    return count;
}

void CTaskWnd::OnLeftUp(wxMouseEvent&) {
    Run(m_pane.ButtonUp());
    UpdatePane();
}

void CTaskWnd::OnWheel(wxMouseEvent& event) {
    if (m_pane.Wheel(event.GetWheelRotation())) UpdatePane();
}

void CTaskWnd::Relayout() {
    const wxSize client = GetClientSize();
    // The margin follows from the client width and has to be set before Layout uses it.
    m_pane.horizontalMargin = SideMargin(client.x);
    m_pane.Layout(Metrics(*this, m_font, m_bold, m_widths), client.x, client.y);
    // Comes after Layout, which works out the total height. Content of 900 in a client height of
    // 300 gives a thumb of 300 and a range of 900, so the position can go up to 600. The toolkit
    // hides the bar when the content fits.
    SetScrollbar(wxVERTICAL, m_pane.ScrollPosition(), client.y, m_pane.TotalHeight());
    const int offset = m_pane.ScrollPosition();
    for (const auto& [id, item] : m_windows) {
        const auto* object = m_pane.Get<CTaskWindow>(id, kTaskWindow);
        wxWindow* window = item->window;
        // An item without an object in the pane or without a window has nothing to place.
        if (!object || !window) continue;
        if (object->shown) {
            // Child windows are placed in client coordinates: a layout top of 500 at scroll
            // position 200 becomes 300.
            const wxRect r = ToRect(object->layout);
            // A column narrower than its margins (while its parent is first laid out) gives no room:
            // the toolkit refuses a negative size.
            window->SetSize(r.x, r.y - offset, std::max(r.width, 0), std::max(r.height, 0));
        }
        // Shown only after it has been moved, so that it does not flash up at its former place.
        window->Show(object->shown);
    }
    ReportLayout();
    OnLayoutDone();
}

void CTaskWnd::ReportLayout() const {
    // Where the groups' headers and the tasks shown whole stand on the screen, for a program
    // test's click.
    if (!test_events::Enabled() || !IsShownOnScreen()) return;
    const int offset = m_pane.ScrollPosition(), height = GetClientSize().y;
    const auto onScreen = [&](const RECT& r) {
        // Takes the centre of a content rectangle: top 100 and bottom 120 at scroll position 50
        // give client y 60, which is then turned into a screen position.
        return ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 - offset));
    };
    test_events::List groups, tasks;
    // An id of 0 ends the walk here and in the drawing loops, so 0 can never stand for an object.
    for (int group = m_pane.GetFirstTopLevel(); group; group = m_pane.GetNextSibling(group)) {
        const auto* g = m_pane.Get<CTaskGroup>(group, kTaskGroup);
        if (!g || !g->visible) continue;
        const wxPoint header = onScreen(g->header);
        groups.Next().Add("caption", win::WideToUtf8(g->caption)).Add("expanded", g->expanded)
            .Add("x", header.x).Add("y", header.y);
        if (!g->expanded) continue;
        for (int id = m_pane.GetFirstChild(group); id; id = m_pane.GetNextSibling(id)) {
            const auto* b = m_pane.Get<CTaskButton>(id, kTaskButton);
            // A task cut by the upper or lower edge is left out, since its centre might not be
            // visible: in a height of 300, one that reaches from 290 to 310 is not reported.
            // Groups are reported wherever they are scrolled to.
            if (!b || !b->visible || b->layout.top - offset < 0 || b->layout.bottom - offset > height) continue;
            // The part that answers a click: the icon and the text, not the whole row.
            const wxPoint at = onScreen(b->hit);
            tasks.Next().Add("command", b->commandId).Add("enabled", b->enabled).Add("x", at.x).Add("y", at.y);
        }
    }
    test_events::Event("task pane laid out").Add("scroll", offset).Add("groups", groups).Add("tasks", tasks);
}

void CTaskWnd::UpdatePane() {
    // Each change to the pane ends up here, so this one test lets callers make changes while the
    // pane is locked or before the window exists.
    if (m_pane.IsLocked() || !GetHandle()) return;
    Relayout();
    Refresh(false);
}

void CTaskWnd::SetCommandStateSource(std::function<std::optional<bool>(int command)> source) {
    // Looks at the old source, so it must come before the move below: replacing one source with
    // another then binds no second idle handler.
    if (!m_commandState && source) Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        UpdateCommandStates();
        event.Skip();
    });
    m_commandState = std::move(source);
    UpdateCommandStates();
}

void CTaskWnd::UpdateCommandStates() {
    // Runs whenever the program goes idle, so layout and repaint follow only when the pane reports
    // a change; otherwise each idle event would repaint the window.
    if (m_commandState && m_pane.UpdateCommandStates(m_commandState)) UpdatePane();
}

void CTaskWnd::Run(const std::optional<int>& command) {
    if (!command || !GetParent()) return;
    test_events::Event("task run").Add("command", *command);
    wxCommandEvent event(wxEVT_MENU, *command);
    event.SetEventObject(this);
    // Posted rather than handled at once: the parent's handler runs after the current mouse or key
    // event is finished, so it can add or remove tasks without disturbing the pane in the middle
    // of it.
    wxPostEvent(GetParent(), event);
}

void CTaskWnd::OnScroll(wxScrollWinEvent& event) {
    const wxEventType type = event.GetEventType();
    // Stays at Track for the thumb event, the one type bound to this handler that the chain below
    // does not name.
    TaskScroll how = TaskScroll::Track;
    if (type == wxEVT_SCROLLWIN_LINEUP) how = TaskScroll::LineUp;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) how = TaskScroll::LineDown;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) how = TaskScroll::PageUp;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) how = TaskScroll::PageDown;
    if (m_pane.Scroll(how, event.GetPosition())) UpdatePane();
}

void CTaskWnd::OnKeyDown(wxKeyEvent& event) {
    TaskKey key;
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: key = TaskKey::Enter; break;
    case WXK_TAB: key = event.ShiftDown() ? TaskKey::ShiftTab : TaskKey::Tab; break;
    case WXK_UP: key = TaskKey::Up; break;
    case WXK_DOWN: key = TaskKey::Down; break;
    // Other keys go on to the toolkit's own handling. Returning here also means that key has a
    // value whenever the pane is asked.
    default: event.Skip(); return;
    }
    // Kept apart from the command, because a key can be used up without running one, and the
    // window must still be updated then.
    bool handled = false;
    Run(m_pane.Key(key, handled));
    if (handled) UpdatePane();
}

void CTaskWnd::OnPaint(wxPaintEvent&) {
    // Must be created even when the pane is locked: on Windows this is what marks the area as
    // painted, and without it the system would keep sending paint messages.
    wxPaintDC dc(this);
    if (m_pane.IsLocked()) return;  // validated: the unlock repaints
    const wxSize client = GetClientSize();
    // Moves the origin up so that drawing can use content coordinates: y 500 at scroll position
    // 200 lands on device row 300.
    dc.SetDeviceOrigin(0, -m_pane.ScrollPosition());
    // At least as tall as the client area, so that the space below a short list is filled too.
    const wxRect content(0, 0, client.x, std::max(client.y, m_pane.TotalHeight()));
    CMemDC memory(dc, &content);
    const wxRect view(0, m_pane.ScrollPosition(), client.x, client.y);
    DrawContent(*memory, &view);
}

// Draws in content coordinates. The view limits the work to what can be seen; a null view draws
// everything.
void CTaskWnd::DrawContent(wxDC& dc, const wxRect* view) {
    CDCObjectSaver saver(dc);
    const wxSize client = GetClientSize();
    const wxRect all(0, 0, client.x, std::max(client.y, m_pane.TotalHeight()));
    if (m_pane.gradient) {
        // The gradient spans the whole content; only the view's band of it is filled.
        std::optional<wxDCClipper> clip;
        // The clip ends with this block, so it does not affect the items drawn afterwards.
        if (view) clip.emplace(dc, *view);
        DrawGradientFill(dc, all, ListColour(m_pane.background1), ListColour(m_pane.background2), false, false);
    } else {
        // Without a pen the rectangle has no outline in another colour.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ListColour(m_pane.background1)));
        dc.DrawRectangle(all);
    }
    const auto& tree = m_pane.Tree();
    for (int id = m_pane.GetFirstTopLevel(); id; id = tree.GetNextSibling(id)) {
        const CTaskObject& o = *tree.GetObject(id);
        // Groups and items outside the view are skipped whole, while one that is partly inside is
        // drawn in full.
        if (!o.visible || (view && !view->Intersects(ToRect(o.layout)))) continue;
        if (o.GetType() == kTaskGroup) DrawGroup(dc, id, static_cast<const CTaskGroup&>(o), view);
        else if (o.GetType() == kTaskButton) DrawButton(dc, static_cast<const CTaskButton&>(o));
        else if (o.GetType() == kTaskOwnerDraw)
            if (auto* callback = dynamic_cast<CTaskDrawCallback*>(static_cast<const CTaskOwnerDraw&>(o).source))
                callback->Draw(dc, ToRect(o.layout));
    }
}

void CTaskWnd::DrawGroup(wxDC& dc, int id, const CTaskGroup& group, const wxRect* view) {
    CDCObjectSaver saver(dc);
    const TaskColorSet& colors = *group.colors;
    const wxRect header = ToRect(group.header);
    const RECT& r = group.layout;
    const auto& tree = m_pane.Tree();
    // A group whose children are all hidden gets no body, just its header.
    bool anyChild = false;
    for (int c = tree.GetFirstChild(id); c; c = tree.GetNextSibling(c)) anyChild |= tree.GetObject(c)->visible;

    if (group.expanded && anyChild && !m_pane.noBody) {
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(wxBrush(ListColour(colors[TaskColorSet::kBody])));
        // Starts on the header's last row, so the header drawn afterwards covers the body's upper
        // outline. A header at y 10 with height 25 has its last row at 34, and the body begins
        // there.
        dc.DrawRectangle(r.left, header.GetBottom(), r.right - r.left, r.bottom - header.GetBottom());
    }

    // Only the top corners are round: a polygon clip cut at 45 degrees near each corner.
    const int k = m_pane.cornerSize;
    const int l = header.x, t = header.y, rt = header.GetRight() + 1, b = header.GetBottom() + 1;
    // With k = 5 and the header at 0, 0 the left corner runs through (0,5), (1,2), (2,1) and
    // (5,0). The right corner mirrors it, and the two lower ones stay square.
    const wxPoint shape[] = {{l, t + k}, {l + 1, t + 2}, {l + 2, t + 1}, {l + k, t}, {rt - k, t}, {rt - 2, t + 1},
                             {rt - 1, t + 2}, {rt, t + k}, {rt, b}, {l, b}};
    // A device clipping region ignores the DC's origin, which OnPaint shifts by the scroll
    // position, so each point is converted first.
    wxPoint device[std::size(shape)];
    for (size_t i = 0; i < std::size(shape); ++i)
        device[i] = wxPoint(dc.LogicalToDeviceX(shape[i].x), dc.LogicalToDeviceY(shape[i].y));
    {
        dc.SetDeviceClippingRegion(wxRegion(std::size(device), device));
        const wxColour h1 = ListColour(colors[TaskColorSet::kHeader1]), h2 = ListColour(colors[TaskColorSet::kHeader2]);
        if (colors.values[TaskColorSet::kSplitHeader]) {
            // The left half is plain and the gradient fills the rest. Taking the remainder as
            // width - half leaves no gap for odd widths: 201 splits into 100 and 101.
            const int half = header.width / 2;
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(h1));
            dc.DrawRectangle(header.x, header.y, half, header.height);
            DrawGradientFill(dc, wxRect(header.x + half, header.y, header.width - half, header.height), h1, h2, true,
                             false);
        } else {
            DrawGradientFill(dc, header, h1, h2, true, false);
        }
        // Has to go before the caption and picture are drawn: the picture can rise above the
        // header and would be cut off.
        dc.DestroyClippingRegion();
    }

    // A group that cannot be collapsed does not respond to a click on its header, so it is not
    // highlighted either.
    const bool hot = group.IsHot() && group.collapsible;
    dc.SetFont(m_bold);
    dc.SetTextForeground(ListColour(colors[hot ? TaskColorSet::kCaptionTextHot : TaskColorSet::kCaptionText]));
    dc.SetTextBackground(ListColour(colors[TaskColorSet::kBody]));
    dc.SetBackgroundMode(wxTRANSPARENT);
    if (group.collapsible) {
        const wxBitmap& chevron = m_chevrons[group.expanded ? 1 : 0];
        // The chevron starts 21 pixels from the right edge and is centred for a height of 16: a
        // header at y 100 with height 24 puts it at 104.
        if (chevron.IsOk())
            BlendAlphaBitmap(dc, 0, 0, 0, 0, header.GetRight() + 1 - 21, header.y + header.height / 2 - 8, chevron,
                             Normal, false);
    }
    const wxBitmap* bitmap = BitmapOf(group);
    wxRect text = ToRect(group.hit);
    // Leaves room for the rounded corner and, if there is one, the picture: with k = 5 that is 10,
    // or 34 with a picture. The same amount comes off the width, so the caption's right limit does
    // not move.
    const int indent = 2 * k + (bitmap ? 24 : 0);
    text.x += indent;
    text.width -= indent;
    DrawLine(dc, group.caption, text);
    if (group.collapsible && group.IsFocused()) {
        const wxRect frame = ToRect(group.hit).Inflate(2, -2);
        DrawDottedFrame(dc, frame, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), true, *wxWHITE);
    }
    if (bitmap) {
        // With a shift the picture's last row stands on the header's last row: if that is row 40,
        // a picture 32 high starts at 9. Otherwise it is centred in the header.
        const int shift = group.HeaderShift(m_pane.headerHeight);
        const int top = shift ? header.GetBottom() + 1 - bitmap->GetHeight()
                              : header.y + header.height / 2 - bitmap->GetHeight() / 2;
        BlendAlphaBitmap(dc, 0, 0, 0, 0, header.x, top, *bitmap, hot ? Dark : Normal, false);
    }
    DrawGroupItems(dc, id, group, view);
}

// Embedded windows have no branch here, since they are real child windows that paint themselves
// and are placed by Relayout.
void CTaskWnd::DrawGroupItems(wxDC& dc, int id, const CTaskGroup& group, const wxRect* view) {
    if (!group.expanded) return;
    const auto& tree = m_pane.Tree();
    for (int c = tree.GetFirstChild(id); c; c = tree.GetNextSibling(c)) {
        const CTaskObject& child = *tree.GetObject(c);
        if (!child.visible || (view && !view->Intersects(ToRect(child.layout)))) continue;
        if (child.GetType() == kTaskButton) DrawButton(dc, static_cast<const CTaskButton&>(child));
        else if (child.GetType() == kTaskOwnerDraw)
            if (auto* callback = dynamic_cast<CTaskDrawCallback*>(static_cast<const CTaskOwnerDraw&>(child).source))
                callback->Draw(dc, ToRect(child.layout));
    }
}

void CTaskWnd::DrawButton(wxDC& dc, const CTaskButton& button) {
    CDCObjectSaver saver(dc);
    const TaskColorSet& colors = *button.colors;
    const RECT& r = button.layout;
    // Keeps 7 pixels free on both sides and 20 more on the left when indented. A row from 10 to
    // 210 gives x 17 and width 186, or x 37 and width 166 with the indent.
    const wxRect area(r.left + 7 + (button.indent ? 20 : 0), r.top, r.right - 7 - (r.left + 7 + (button.indent ? 20 : 0)),
                      r.bottom - r.top);
    // Disabled is tested first, so a disabled task under the mouse keeps its disabled colour.
    const TaskColorSet::Index index = !button.enabled ? TaskColorSet::kItemTextDisabled
                                      : button.IsHot() ? TaskColorSet::kItemTextHot
                                                       : TaskColorSet::kItemText;
    const wxColour colour = ListColour(colors[index]);
    // Inside a group the DC still has the bold caption font selected by DrawGroup.
    if (!SameFont(dc.GetFont(), m_font)) dc.SetFont(m_font);
    dc.SetTextForeground(colour);
    dc.SetBackgroundMode(wxTRANSPARENT);
    // Layout has normally measured this caption already. If it is not in the map, -1 makes
    // DrawLine measure it.
    const auto width = m_widths.find(button.caption);
    DrawLine(dc, button.caption, area, width == m_widths.end() ? -1 : width->second, button.hit.bottom - button.hit.top);
    const wxRect hit = ToRect(button.hit);
    if (button.IsHot()) {
        dc.SetPen(wxPen(colour));
        // Underlines a hot task on the last row of its hit area. The toolkit leaves out a line's
        // end point, hence the + 1.
        dc.DrawLine(area.x, hit.GetBottom(), hit.GetRight() + 1, hit.GetBottom());
    }
    if (button.IsFocused())
        DrawDottedFrame(dc, hit, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), true, *wxWHITE);
    if (const wxBitmap* icon = BitmapOf(button))
        BlendAlphaBitmap(dc, 0, 0, 0, 0, r.left + 7, r.top + 3, *icon,
                         !button.enabled ? Grey : button.IsHot() ? Dark : Normal, false);
}
