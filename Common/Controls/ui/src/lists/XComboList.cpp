/*
 * Runs the drop-down list of a choice cell: a pop-up window with a list box and a separate scroll
 * bar beside it. The list control that owns it fills the list box, sizes and pops up the window,
 * then calls ShowList, whose first call trims the height to whole rows and starts the hover timer.
 * Mouse and keys move the selection here, while accepting and cancelling are passed to the owner.
 * The owner reads the current choice back through Selection.
 */
#include "ControlsUI/lists/XComboList.h"

#include "Controls/xlist/ChoiceLayout.h"
#include "ControlsUI/lists/XListCtrl.h"

#include <gtk/gtk.h>

CXComboList::CXComboList(CXListCtrl* owner, const wxFont& font)
    : wxPopupTransientWindow(owner, wxBORDER_SIMPLE), m_owner(owner), m_hover(this) {
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE | wxLB_NO_SB);
    m_bar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    if (font.IsOk()) m_list->SetFont(font);
    m_list->Bind(wxEVT_KEY_DOWN, &CXComboList::OnKey, this);
    m_list->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        e.Skip();
        m_owner->OnListReturn();
    });
    // The toolkit's list activates a row on Return before the key reaches us.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { m_owner->OnListReturn(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        m_owner->OnListReturn();
        e.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Track(); });
    // Return and Escape reach the pop-up before the list box can take them.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        const int code = e.GetKeyCode();
        if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) m_owner->OnListReturn();
        else if (code == WXK_ESCAPE) m_owner->OnListEscape();
        else e.Skip();
    });
    // The bar counts in rows, so its position serves directly as the index of the top row.
    m_bar->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& e) { m_list->SetFirstItem(e.GetPosition()); });
    m_bar->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent& e) { m_list->SetFirstItem(e.GetPosition()); });
}

CXComboList::~CXComboList() { m_hover.Stop(); }

int CXComboList::ItemHeight() const {
    // wx does not tell a row's height: the toolkit's list (a tree view) measures its first row.
    GtkWidget* tree = gtk_bin_get_child(GTK_BIN(m_list->GetHandle()));
    // An empty list has no row to measure, so it takes the estimate from the character height
    // below.
    if (m_list->GetCount() > 0 && GTK_IS_TREE_VIEW(tree)) {
        GtkTreePath* first = gtk_tree_path_new_first();
        GdkRectangle row{};
        gtk_tree_view_get_background_area(GTK_TREE_VIEW(tree), first, nullptr, &row);
        gtk_tree_path_free(first);
        if (row.height > 0) return row.height;
    }
    return m_list->GetCharHeight() + 4;
}

// The owner may call this again to bring the list back to the front of the focus; the layout is
// done once. With 5 whole lines of 20 pixels the window becomes 104 high and the list box 100.
void CXComboList::ShowList(int scrollBarWidth) {
    m_list->SetFocus();
    if (!m_first) return;
    m_first = false;
    const int h = ItemHeight();
    const wxSize size = GetSize();
    m_page = ComboListWholeLines(size.y, h);
    SetSize(size.x, m_page * h + 4);
    const wxSize client = GetClientSize();
    m_list->SetSize(1, 1, client.x - 1 - scrollBarWidth, m_page * h);
    m_bar->SetSize(client.x - scrollBarWidth, 0, scrollBarWidth, client.y);
    const int selection = std::max(0, m_list->GetSelection());
    m_bar->SetScrollbar(selection, m_page, int(m_list->GetCount()), m_page);
    // Leaves one row visible above the selection; selections 0 and 1 both start at the top.
    m_list->SetFirstItem(std::max(0, selection - 1));
    m_hover.Start(80);
}

// The pointer refers to m_selection, so the next call overwrites its text and it dies with the
// pop-up. Null means that no row is selected.
const std::wstring* CXComboList::Selection() {
    const int selection = m_list->GetSelection();
    if (selection == wxNOT_FOUND) return nullptr;
    m_selection = m_list->GetString(unsigned(selection)).ToStdWstring();
    return &m_selection;
}

// Polls the pointer on each timer tick. Outside the rows the selection stays as it is, so a choice
// made by key is kept.
void CXComboList::Track() {
    const wxPoint at = m_list->ScreenToClient(wxGetMousePosition());
    if (!wxRect(m_list->GetClientSize()).Contains(at)) return;
    const int item = m_list->HitTest(at);
    if (item != wxNOT_FOUND && item != m_list->GetSelection()) m_list->SetSelection(item);
}

void CXComboList::OnKey(wxKeyEvent& event) {
    const int s = std::max(0, m_list->GetSelection());
    // This is -1 for an empty list; the letter search then makes no pass and never divides by
    // zero.
    const int maximum = int(m_list->GetCount()) - 1;
    const int code = event.GetKeyCode();
    ComboKey key;
    int letter = -1;
    switch (code) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: m_owner->OnListReturn(); return;
    case WXK_ESCAPE: m_owner->OnListEscape(); return;
    case WXK_PAGEUP: key = ComboKey::PageUp; break;
    case WXK_PAGEDOWN: key = ComboKey::PageDown; break;
    case WXK_HOME: key = ComboKey::Home; break;
    case WXK_END: key = ComboKey::End; break;
    case WXK_UP: key = ComboKey::Up; break;
    case WXK_DOWN: key = ComboKey::Down; break;
    default:
        if (code < 'A' || code > 'Z') {
            event.Skip();
            return;
        }
        key = ComboKey::Letter;
        for (int i = 1; i <= maximum + 1 && letter < 0; ++i) {  // the next entry with that letter, from s on
            // Wraps round the end: with 5 entries and s = 3 the order is 4, 0, 1, 2, 3. The
            // current row comes last, so a single match finds itself.
            const int index = (s + i) % (maximum + 1);
            const wxString text = m_list->GetString(unsigned(index));
            if (!text.empty() && wxToupper(text[0]) == wxChar(code)) letter = index;
        }
        break;
    }
    const int position = ComboListPosition(key, s, m_page, maximum, letter);
    if (position < 0) {
        event.Skip();
        return;
    }
    m_bar->SetThumbPosition(position);
    // The list box moves its own selection for the navigation keys; a letter is set here.
    if (key == ComboKey::Letter) m_list->SetSelection(position);
    else event.Skip();
    m_owner->OnListKeyDown();
}

// The toolkit calls this when it closes the pop-up itself, not after a direct Dismiss, so the
// owner's own closing does not come back through here.
void CXComboList::OnDismiss() {
    m_hover.Stop();
    m_owner->OnListDismissed();
}
