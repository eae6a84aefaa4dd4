#include "ControlsUI/menus/MenuPopup.h"

#include "ControlsUI/menus/BCMenuDraw.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/app.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>

namespace {

// A record to draw a position of a menu that keeps none (a plain menu, or records out of step).
BCMenuData PlainRecord(const MenuPosition& position) {
    BCMenuData record;
    record.SetText(position.text.c_str());
    record.nFlags = position.flags;
    record.nID = position.id;
    return record;
}

const BCMenuData* RecordFor(CMenu* menu, int position, BCMenuData& scratch) {
    if (auto* owned = dynamic_cast<BCMenu*>(menu))
        if (const BCMenuData* record = owned->RecordAt(position))
            return record;
    const MenuPosition* p = menu->Position(position);
    scratch = p ? PlainRecord(*p) : BCMenuData();
    return &scratch;
}

// A plain menu is drawn with the settings of a fresh owner-drawn one.
const BCMenu& DrawingMenu(CMenu* menu) {
    static BCMenu plain;
    const auto* owned = dynamic_cast<BCMenu*>(menu);
    return owned ? *owned : plain;
}

CMenuTracker* g_tracker = nullptr;

}  // namespace

// One tracking: the open levels, the keyboard filter, the loop and the result.
class CMenuTracker : public wxEventFilter {
public:
    CMenuTracker(wxWindow* owner) : m_owner(owner) {}

    UINT Run(CMenu* menu, const wxPoint& screen) {
        Open(menu, screen);
        wxEvtHandler::AddFilter(this);
        m_levels.front()->CaptureMouse();
        wxGUIEventLoop loop;
        m_loop = &loop;
        loop.Run();
        m_loop = nullptr;
        if (!m_levels.empty() && m_levels.front() && m_levels.front()->HasCapture())
            m_levels.front()->ReleaseMouse();
        wxEvtHandler::RemoveFilter(this);
        CloseFrom(0);
        return m_result;
    }

    CMenuPopupWindow* Deepest() const { return m_levels.empty() ? nullptr : m_levels.back().get(); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        // The owner's window closed meanwhile (its levels went with it): the menu ends.
        if (!m_owner || std::any_of(m_levels.begin(), m_levels.end(), [](const auto& level) { return !level; })) {
            Finish(0);
            return Event_Skip;
        }
        if (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN) {
            if (!m_done)
                OnKey(static_cast<wxKeyEvent&>(event));
            return Event_Processed;
        }
        if (type == wxEVT_KEY_UP || type == wxEVT_CHAR)
            return Event_Processed;
        if (event.GetEventObject() == m_levels.front().get() &&
            (type == wxEVT_MOTION || type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP)) {
            OnMouse(static_cast<wxMouseEvent&>(event));
            return Event_Processed;
        }
        if (type == wxEVT_MOUSE_CAPTURE_LOST && event.GetEventObject() == m_levels.front().get()) {
            Finish(0);
            return Event_Processed;
        }
        return Event_Skip;
    }

private:
    void Open(CMenu* menu, const wxPoint& screen) {
        auto* window = new CMenuPopupWindow(m_owner.get(), menu, this);
        wxPoint at = screen;
        // Kept on the display: a level that would leave it opens to the other side.
        const wxSize display = wxGetDisplaySize();
        const wxSize size = window->GetSize();
        if (at.x + size.x > display.x)
            at.x = std::max(0, display.x - size.x);
        if (at.y + size.y > display.y)
            at.y = std::max(0, display.y - size.y);
        window->Position(at, wxSize(0, 0));
        window->Show();
        m_levels.emplace_back(window);
    }

    void CloseFrom(size_t level) {
        while (m_levels.size() > level) {
            if (CMenuPopupWindow* window = m_levels.back().get()) {
                window->Hide();
                window->Destroy();
            }
            m_levels.pop_back();
        }
    }

    void Finish(UINT result) {
        if (m_done)
            return;
        m_done = true;
        m_result = result;
        if (m_loop)
            m_loop->ScheduleExit();
    }

    // Opens the popup of the selected item of `level`; with `selectFirst` its first item is selected.
    bool OpenSubMenu(size_t level, bool selectFirst) {
        CMenuPopupWindow* window = m_levels[level].get();
        CMenu* sub = window->Menu()->GetSubMenu(window->Selected());
        if (!sub || sub->GetMenuItemCount() <= 0)
            return false;
        if (m_levels.size() > level + 1 && m_levels[level + 1]->Menu() == sub)
            return true;
        CloseFrom(level + 1);
        const wxRect item = window->ItemRect(window->Selected());
        Open(sub, window->ClientToScreen(wxPoint(item.GetRight() + 1, item.y)));
        if (selectFirst)
            Step(m_levels.back().get(), +1);
        return true;
    }

    void Step(CMenuPopupWindow* window, int direction) {
        const int count = window->Menu()->GetMenuItemCount();
        int position = window->Selected();
        for (int i = 0; i < count; ++i) {
            position = position < 0 ? (direction > 0 ? 0 : count - 1) : (position + direction + count) % count;
            if (window->IsSelectable(position)) {
                window->Select(position);
                return;
            }
        }
    }

    void Execute(size_t level, int position) {
        CMenuPopupWindow* window = m_levels[level].get();
        window->Select(position);
        const MenuPosition* item = window->Menu()->Position(position);
        if (!item || (item->flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)))
            return;
        if (item->popup) {
            OpenSubMenu(level, true);
            return;
        }
        Finish(UINT(item->id));
    }

    void OnKey(wxKeyEvent& event) {
        const size_t level = m_levels.size() - 1;
        CMenuPopupWindow* window = m_levels.back().get();
        switch (event.GetKeyCode()) {
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN:
            Step(window, +1);
            return;
        case WXK_UP:
        case WXK_NUMPAD_UP:
            Step(window, -1);
            return;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            OpenSubMenu(level, true);
            return;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            if (level > 0)
                CloseFrom(level);
            return;
        case WXK_ESCAPE:
            if (level > 0)
                CloseFrom(level);
            else
                Finish(0);
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (window->Selected() >= 0)
                Execute(level, window->Selected());
            return;
        default:
            break;
        }
        const wxChar key = event.GetUnicodeKey();
        if (key == WXK_NONE || key < 32)
            return;
        const LRESULT answer = BCMenu::FindMnemonic(wchar_t(key), MF_POPUP, window->Menu());
        if ((answer >> 16) == 2)
            Execute(level, int(answer & 0xFFFF));
    }

    void OnMouse(wxMouseEvent& event) {
        const wxPoint screen = m_levels.front()->ClientToScreen(event.GetPosition());
        for (size_t level = m_levels.size(); level-- > 0;) {
            CMenuPopupWindow* window = m_levels[level].get();
            const wxPoint local = window->ScreenToClient(screen);
            if (!wxRect(window->GetClientSize()).Contains(local))
                continue;
            const int position = window->HitTest(local);
            if (event.GetEventType() == wxEVT_MOTION) {
                if (position >= 0 && position != window->Selected() && window->IsSelectable(position)) {
                    CloseFrom(level + 1);
                    window->Select(position);
                    OpenSubMenu(level, false);
                }
            } else if (event.GetEventType() != wxEVT_LEFT_DOWN && position >= 0) {
                CloseFrom(level + 1);
                Execute(level, position);
            }
            return;
        }
        if (event.GetEventType() == wxEVT_LEFT_DOWN)
            Finish(0);  // outside every level
    }

    wxWeakRef<wxWindow> m_owner;
    std::vector<wxWeakRef<CMenuPopupWindow>> m_levels;
    wxGUIEventLoop* m_loop = nullptr;
    bool m_done = false;
    UINT m_result = 0;
};

CMenuPopupWindow::CMenuPopupWindow(wxWindow* parent, CMenu* menu, CMenuTracker* tracker)
    : wxPopupWindow(parent, wxBORDER_SIMPLE), m_menu(menu) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    const BCMenu& drawing = DrawingMenu(menu);
    int width = 0, y = 0;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        BCMenuData plain;
        const wxSize size = MeasureMenuItem(dc, drawing, *RecordFor(menu, i, plain));
        m_items.emplace_back(0, y, 0, size.y);
        width = std::max(width, size.x);
        y += size.y;
    }
    // Room for a sub-menu arrow's column at the right.
    width += 16;
    for (auto& item : m_items)
        item.width = width;
    SetClientSize(std::max(width, 40), std::max(y, 4));
    Bind(wxEVT_PAINT, &CMenuPopupWindow::OnPaint, this);
    // Destroyed with its owner while the menu is open: the mouse is released first.
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == this && HasCapture())
            ReleaseMouse();
        event.Skip();
    });
}

void CMenuPopupWindow::Select(int position) {
    if (position == m_selected)
        return;
    m_selected = position;
    Refresh();
}

int CMenuPopupWindow::HitTest(const wxPoint& point) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Contains(point))
            return int(i);
    return -1;
}

wxRect CMenuPopupWindow::ItemRect(int position) const {
    return position >= 0 && size_t(position) < m_items.size() ? m_items[size_t(position)] : wxRect();
}

bool CMenuPopupWindow::IsSelectable(int position) const {
    const MenuPosition* item = m_menu->Position(position);
    if (!item || (item->flags & MF_SEPARATOR))
        return false;
    return !(item->flags & (MF_GRAYED | MF_DISABLED)) || BCMenu::GetDisabledSelectable();
}

void CMenuPopupWindow::Render(wxDC& dc) {
    const BCMenu& drawing = DrawingMenu(m_menu);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const MenuPosition* item = m_menu->Position(int(i));
        if (!item)
            break;
        BCMenuData plain;
        MenuItemState state;
        state.selected = int(i) == m_selected;
        state.grayed = (item->flags & (MF_GRAYED | MF_DISABLED)) != 0;
        state.checked = (item->flags & MF_CHECKED) != 0;
        state.radio = item->radio;
        DrawMenuItem(dc, drawing, *RecordFor(m_menu, int(i), plain), m_items[i], state);
        if (item->popup) {
            // The cascade arrow.
            const wxRect& r = m_items[i];
            const int x = r.GetRight() - 8, y = r.y + r.height / 2;
            const COLORREF c = (item->flags & MF_GRAYED) ? BCMenu::SystemColors().grayText
                                                         : BCMenu::SystemColors().menuText;
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(GetRValue(c), GetGValue(c), GetBValue(c))));
            const wxPoint arrow[3] = {{x, y - 4}, {x + 4, y}, {x, y + 4}};
            dc.DrawPolygon(3, arrow);
        }
    }
}

void CMenuPopupWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

UINT TrackPopupMenu(CMenu* menu, wxWindow* owner, const wxPoint& screen) {
    if (!menu || menu->GetMenuItemCount() <= 0 || g_tracker)
        return 0;
    CMenuTracker tracker(owner);
    g_tracker = &tracker;
    const UINT result = tracker.Run(menu, screen);
    g_tracker = nullptr;
    return result;
}

CMenuPopupWindow* ActiveMenuPopup() { return g_tracker ? g_tracker->Deepest() : nullptr; }
