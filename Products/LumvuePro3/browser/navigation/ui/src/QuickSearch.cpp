/*
 * Runs a search field whose drop-down lists earlier searches, followed by a separator, an options
 * command and a clear command. Enter and list picks both lead to Run, which moves the text to the
 * top, stores the history in the browser options and starts the search. While m_prompt is set
 * there is no current search and the field shows the prompt text. The combo itself is the only
 * store of the searches, so index arithmetic against kFixedEntries separates them from the fixed
 * entries.
 */
#include "BrowserNavigationUI/QuickSearch.h"

#include <wx/settings.h>
#include <wx/textctrl.h>

#include "Browser/IBrowser.h"
#include "BrowserNavigation/FilterStrip.h"
#include "Foundation/ResourceModule.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"

namespace {

constexpr UINT kPromptText = 1561;
constexpr UINT kOptionsText = 21082;
constexpr UINT kClearText = 21083;
// Must equal the number of entries Fill appends after the searches; SearchCount and Run rely on
// it.
constexpr unsigned int kFixedEntries = 3;

}  // namespace

CQuickSearch::CQuickSearch(IBrowser* browser) : CBasePathBox(browser) {}

bool CQuickSearch::Create(wxWindow* parent, wxWindowID id) {
    if (!wxWindow::Create(parent, id, wxPoint(0, 0), wxSize(200, 24), wxCLIP_CHILDREN | wxBORDER_NONE))
        return false;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_combo = new CQSComboBoxEx;
    if (!m_combo->Create(this, kComboId)) return false;
    // The keys of the field come up to the box before the frame's accelerators see them.
    Bind(wxEVT_CHAR_HOOK, &CQuickSearch::OnCharHook, this);
    m_combo->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The texts must be loaded before Fill, which puts them into the list and the field.
    m_promptText = LoadResourceString(nullptr, kPromptText);
    m_current = m_promptText;
    m_separator = std::wstring(32, L'_');
    m_optionsText = LoadResourceString(nullptr, kOptionsText);
    m_clearText = LoadResourceString(nullptr, kClearText);
    Fill(false);
    if (wxTextCtrl* text = m_combo->GetTextCtrl()) {
        // A click into the prompt empties the field.
        text->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            // m_prompt stays set, so Leave brings the prompt back if nothing is searched for.
            if (m_prompt && m_combo->GetValue() == wxString(m_promptText)) m_combo->ChangeValue(wxString());
            event.Skip();
        });
        text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            // Deferred because the new focus is not settled yet during this event, and Leave has
            // to ask where it went.
            CallAfter([this] { Leave(); });
        });
    }
    m_combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        m_cancel = m_choosing = false;
        event.Skip();
    });
    m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        event.Skip();
        if (m_cancel) return;
        m_choosing = true;
        // Run may rebuild the list, so it waits until the combo is done with this event.
        CallAfter([this] {
            Run(true);
            m_choosing = false;
        });
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const wxSize size = GetClientSize();
        if (!m_combo) return;
        // Too narrow for the field beside its button: no field.
        const bool fits = size.x > 2 * size.y;
        m_combo->Show(fits);
        if (fits) m_combo->SetSize(0, 0, size.x, size.y);
    });
    return true;
}

int CQuickSearch::GetHeight() const { return m_combo ? m_combo->FieldHeight() : 0; }

// Walks up from the focused window, so focus in the combo or its text field counts as well.
bool CQuickSearch::HasFocus() const {
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == this) return true;
    return false;
}

unsigned int CQuickSearch::SearchCount() const {
    const unsigned int count = m_combo ? m_combo->GetCount() : 0;
    // 8 entries mean 5 searches. The check keeps the unsigned subtraction from wrapping while the
    // list is not filled.
    return count >= kFixedEntries ? count - kFixedEntries : 0;
}

std::vector<std::wstring> CQuickSearch::GetSearches() const {
    std::vector<std::wstring> searches;
    for (unsigned int i = 0; i < SearchCount(); ++i) searches.push_back(m_combo->GetString(i).ToStdWstring());
    return searches;
}

// Rebuilds the list from the stored searches, or without them when clear is set.
void CQuickSearch::Fill(bool clear) {
    m_combo->ClearItems();
    std::vector<std::wstring> stored;
    if (COptions* options = m_browser ? m_browser->GetOptions() : nullptr) {
        const auto browser = options->GetBrowserOptions();
        stored = browser.Lock()->GetSimpleSearchHistory();
    }
    m_prompt = clear || stored.empty();
    if (m_prompt) {
        m_current = m_promptText;
    } else {
        for (const std::wstring& search : StoredQuickSearches(stored))
            m_combo->InsertItem(search, m_combo->GetCount(), -1);
    }
    for (const std::wstring* fixed : {&m_separator, &m_optionsText, &m_clearText})
        m_combo->InsertItem(*fixed, m_combo->GetCount(), -1);
    // Has to follow the setting of m_prompt, which makes StoreHistory write an empty list.
    if (clear) StoreHistory();
    ShowCurrent();
}

void CQuickSearch::ShowCurrent() {
    if (m_prompt) {
        m_combo->SetSelection(wxNOT_FOUND);
        m_combo->ChangeValue(m_current);
    } else {
        m_combo->SetSelection(0);
    }
}

void CQuickSearch::StoreHistory() {
    COptions* options = m_browser ? m_browser->GetOptions() : nullptr;
    if (!options) return;
    const auto browser = options->GetBrowserOptions();
    browser.Lock()->SetSimpleSearchHistory(m_prompt ? std::vector<std::wstring>() : StoredQuickSearches(GetSearches()));
}

void CQuickSearch::AddSearch(const std::wstring& text) {
    std::vector<std::wstring> searches = GetSearches();
    AddQuickSearch(searches, text);
    // Only the searches are replaced. Deleting from the end keeps the remaining indexes valid, and
    // inserting from 0 pushes the fixed entries back to the end.
    for (unsigned int i = SearchCount(); i-- > 0;) m_combo->DeleteItem(i);
    for (size_t i = 0; i < searches.size(); ++i) m_combo->InsertItem(searches[i], unsigned(i), -1);
    m_current = text;
    m_prompt = false;
    m_combo->SetSelection(0);
}

// With fromList set, the selected index is read from the end: of 7 entries, 6 clears, 5 opens the
// options, 4 is the separator and 0 to 3 are searches. Otherwise the text in the field is searched
// for.
void CQuickSearch::Run(bool fromList) {
    const int selection = m_combo->GetSelection();
    const unsigned int count = m_combo->GetCount();
    if (fromList && selection >= 0 && count >= kFixedEntries) {
        const unsigned int picked = unsigned(selection);
        if (picked == count - 1) {
            Fill(true);
        } else if (picked == count - 2) {
            if (m_browser) m_browser->ShowQuickSearchOptions();
            ShowCurrent();
        } else if (picked == count - 3) {
            // The separator selects nothing.
            m_combo->SetSelection(wxNOT_FOUND);
            m_combo->ChangeValue(m_prompt ? m_current : wxString(m_current));
        } else {
            // Copied first, as AddSearch deletes the entry it comes from.
            const std::wstring text = m_combo->GetString(picked).ToStdWstring();
            if (!text.empty()) {
                AddSearch(text);
                // Must follow AddSearch: it saves what the combo lists, and saves nothing while
                // m_prompt is set.
                StoreHistory();
                if (m_browser) {
                    m_browser->RunQuickSearch(text);
                    m_browser->StartListFocusStep();
                }
            }
        }
        return;
    }
    const std::wstring text = m_combo->GetValue().ToStdWstring();
    // The prompt text is no search while the prompt is showing, but can be searched for once
    // m_prompt is off.
    if (text.empty() || (m_prompt && text == m_promptText)) return;
    AddSearch(text);
    StoreHistory();
    if (m_browser) {
        m_browser->RunQuickSearch(text);
        m_browser->StartListFocusStep();
    }
    m_combo->SelectAll();
}

void CQuickSearch::Cancel() {
    if (IsDroppedDown()) m_combo->Dismiss();
    ShowCurrent();
}

// Tidies the field once focus has really left the box; a move between its own parts changes
// nothing. Text that is not a selected search gives way to the latest one, while an emptied field
// stays empty.
void CQuickSearch::Leave() {
    if (HasFocus() || !m_combo) return;
    if (m_prompt) {
        m_combo->SetSelection(wxNOT_FOUND);
        m_combo->ChangeValue(m_current);
        return;
    }
    const int selection = m_combo->GetSelection();
    if (!m_combo->GetValue().empty() && (selection < 0 || unsigned(selection) >= SearchCount()))
        m_combo->SetSelection(0);
}

void CQuickSearch::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_TAB:
        if (m_browser) m_browser->CycleFocus(!event.ShiftDown());
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // With the list open, Enter picks its highlighted entry.
        if (IsDroppedDown()) return event.Skip();
        // Runs after the key event has ended, because the search also moves the focus on.
        CallAfter([this] { Run(false); });
        return;
    case WXK_F4:
        if (IsDroppedDown())
            Cancel();
        else
            ShowDropDown(true);
        return;
    case WXK_ESCAPE: Cancel(); return;
    default: break;
    }
    if (wxTextCtrl* text = m_combo->GetTextCtrl(); text && HandleFieldEditingKey(*text, event)) return;
    event.Skip();
}
