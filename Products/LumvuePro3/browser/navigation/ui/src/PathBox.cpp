/*
 * Runs an address field with a drop-down history: typed text or a picked entry becomes a path, is
 * looked up through the data manager and handed to the browser. Picks arrive in OnSelected, Enter
 * in OnCharHook, and both end in Navigate. SetPath brings the current place back into the field
 * and, for a single folder, to the top of the history. The combo holds an entry's text and
 * m_entries its item id list under the same index, so the two must change together. The history is
 * read once at the end of Create and written once on destruction.
 */
#include "BrowserNavigationUI/PathBox.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/textcompleter.h>
#include <wx/textctrl.h>

#include "Browser/IBrowser.h"
#include "BrowserNavigation/FilterStrip.h"
#include "BrowserNavigation/PathHistory.h"
#include "BrowserNavigation/ViewFilter.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/RootFolders.h"
#include "DataUI/IconBitmaps.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Win/CaseMapping.h"
#include "Win/WidePath.h"

namespace {

constexpr int kListBottom = 400;  // the list opens up to this far below the field's top
constexpr UINT kNotFoundText = 17161;
constexpr UINT kProductName = 100;

std::wstring Home() {
    const char* home = std::getenv("HOME");
    return home ? win::WideOfPath(std::filesystem::path(home)) : std::wstring();
}

// The field's completions, asked for as the user types.
class SubFolderCompleter : public wxTextCompleterSimple {
public:
    void GetCompletions(const wxString& prefix, wxArrayString& res) override {
        for (const std::wstring& completion : SubFolderCompletions(prefix.ToStdWstring())) res.push_back(completion);
    }
};

std::wstring PrivateRoot() {
    std::wstring root;
    return GetPrivateFolderPath(root) ? root : std::wstring();
}

}  // namespace

// Splits the resolved target at its last slash and lists the folders beside it that begin with the
// remainder. For target "/home/u/Do" the slash is at 7, so "/home/u/" is searched for names
// starting with "Do", in matching case. With no slash, npos + 1 wraps to 0 and the whole target is
// the name part.
std::vector<std::wstring> SubFolderCompletions(const std::wstring& typed) {
    std::vector<std::wstring> out;
    std::wstring target;
    if (!PathBoxTarget(typed, Home(), target)) return out;
    const size_t slash = target.rfind(L'/');
    const std::wstring folder = target.substr(0, slash + 1);
    const std::wstring start = target.substr(slash + 1);
    // What the user typed stays as typed; only the last part is completed.
    const std::wstring typedFolder = typed.substr(0, typed.find_last_of(L"/\\") + 1);
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing while the user types;
    // the loop just ends with what it has.
    for (std::filesystem::directory_iterator it(win::PathOfWide(folder), std::filesystem::directory_options::skip_permission_denied,
                                                error),
         end;
         !error && it != end; it.increment(error)) {
        // An entry that cannot be queried is passed over; a successful increment clears the error
        // again, so the walk goes on.
        if (!it->is_directory(error)) continue;
        const std::wstring name = win::WideOfPath(it->path().filename());
        // Hidden folders only when the typed part asks for them.
        if (name.starts_with(start) && (!name.starts_with(L".") || start.starts_with(L".")))
            out.push_back(typedFolder + name);
    }
    // Directory iteration has no defined order.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns true when the key is used up, even if nothing changed, so the caller must not skip the
// event then; false leaves it to normal handling.
bool HandleFieldEditingKey(wxTextEntry& field, const wxKeyEvent& key) {
    const int modifiers = key.GetModifiers();
    switch (key.GetKeyCode()) {
    case WXK_BACK:
    case WXK_DELETE: {
        if (modifiers != wxMOD_NONE) return false;
        long from = 0, to = 0;
        field.GetSelection(&from, &to);
        // Without a selection one character goes: with the caret at 3, Backspace removes 2 to 3
        // and Delete 3 to 4. At the matching end of the text the key is swallowed.
        if (from == to) {
            const long caret = field.GetInsertionPoint();
            if (key.GetKeyCode() == WXK_BACK) {
                if (caret <= 0) return true;
                from = caret - 1, to = caret;
            } else {
                if (caret >= field.GetLastPosition()) return true;
                from = caret, to = caret + 1;
            }
        }
        field.Remove(from, to);
        return true;
    }
    default: break;
    }
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+Z is not taken as undo.
    if (modifiers != wxMOD_CONTROL) return false;
    switch (key.GetKeyCode()) {
    case 'C': field.Copy(); return true;
    case 'V': field.Paste(); return true;
    case 'X': field.Cut(); return true;
    case 'Z': field.Undo(); return true;
    case 'A': field.SelectAll(); return true;
    default: return false;
    }
}

void CBasePathBox::ShowDropDown(bool show) {
    CMyComboBoxEx* combo = GetComboBox();
    if (!combo) return;
    combo->SetFocus();
    if (show)
        combo->Popup();
    else
        combo->Dismiss();
}

bool CBasePathBox::IsDroppedDown() const {
    const CMyComboBoxEx* combo = GetComboBox();
    return combo && combo->IsPopupShown();
}

CPathBox::CPathBox(IBrowser* browser) : CBasePathBox(browser) {}

CPathBox::~CPathBox() = default;

bool CPathBox::Create(wxWindow* parent, wxWindowID id) {
    if (!wxWindow::Create(parent, id, wxPoint(0, 0), wxSize(200, 24), wxCLIP_CHILDREN | wxBORDER_NONE))
        return false;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_combo = new CMyComboBoxEx;
    if (!m_combo->Create(this, kComboId)) return false;
    // The keys of the field come up to the box before the frame's accelerators see them.
    Bind(wxEVT_CHAR_HOOK, &CPathBox::OnCharHook, this);
    m_combo->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    if (wxTextCtrl* text = m_combo->GetTextCtrl()) {
        // The control takes ownership of the completer.
        text->AutoComplete(new SubFolderCompleter);
    }
    m_combo->Bind(wxEVT_COMBOBOX, &CPathBox::OnSelected, this);
    // Opening the list ends an earlier cancel; otherwise OnSelected would go on ignoring picks
    // after one Escape.
    m_combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        m_cancel = m_choosing = false;
        event.Skip();
    });
    Bind(wxEVT_SIZE, &CPathBox::OnSize, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_combo->SetFocus(); });
    Bind(wxEVT_DESTROY, &CPathBox::OnDestroy, this);
    // Comes last because the entries are inserted into the combo created above.
    LoadHistory();
    return true;
}

int CPathBox::GetHeight() const { return m_combo ? m_combo->FieldHeight() : 0; }

// Empty without a browser or its options; LoadHistory and SaveHistory take that as a reason to
// leave the registry alone. A key that is not empty also proves m_browser is set.
std::wstring CPathBox::RegistryPath() const {
    COptions* options = m_browser ? m_browser->GetOptions() : nullptr;
    if (!options) return {};
    const auto browser = options->GetBrowserOptions();
    return browser.Lock()->GetKeyPath();
}

void CPathBox::InsertEntry(const std::wstring& text, unsigned int at, int32_t image, std::vector<uint8_t> itemIdList) {
    // A position past the end appends: 9 with 4 entries becomes 4. The clamp precedes both inserts
    // so the combo and m_entries get the same index.
    at = std::min<unsigned int>(at, unsigned(m_entries.size()));
    m_combo->InsertItem(text, at, image, OpenFolderIconIndex(image));
    m_entries.insert(m_entries.begin() + at, Entry{std::move(itemIdList)});
}

void CPathBox::DeleteEntry(unsigned int at) {
    if (at >= m_entries.size()) return;
    m_combo->DeleteItem(at);
    m_entries.erase(m_entries.begin() + at);
}

std::vector<std::wstring> CPathBox::GetEntries() const {
    std::vector<std::wstring> texts;
    for (unsigned int i = 0; m_combo && i < m_combo->GetCount(); ++i) texts.push_back(m_combo->GetString(i).ToStdWstring());
    return texts;
}

void CPathBox::LoadHistory() {
    const std::wstring key = RegistryPath();
    CDataManager* manager = m_browser ? m_browser->GetDataManager() : nullptr;
    if (m_loaded || key.empty() || !manager) return;
    // Set before reading, so a missing key or value still counts as loaded and SaveHistory may
    // write the first history.
    m_loaded = true;
    RegistryKey registry;
    if (registry.Open(HKEY_CURRENT_USER, key.c_str()) != ERROR_SUCCESS) return;
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes(registry.QueryValueAlloc(kHistoryValue, &size));
    if (!bytes) return;
    for (PathHistoryRecord& record : ReadPathHistory(bytes.get(), size)) {
        std::wstring path = record.path;
        if (record.kind == kPathHistoryItemIdList) {
            record.itemIdList.push_back(0), record.itemIdList.push_back(0);  // a walk ends inside the copy
            path = GetPathFromItemIdList(reinterpret_cast<LPCITEMIDLIST>(record.itemIdList.data()));
            // The two padding bytes were only for the path lookup; a 40-byte list grows to 42 and
            // is kept as 40 again.
            record.itemIdList.resize(record.itemIdList.size() - 2);
        }
        std::wstring normal;
        if (!CDataManager::NormalisePath(path, normal)) continue;
        // Folders that went away since are dropped.
        const DirEntryRefCountPtr item = manager->GetDirEntry(normal);
        if (!item || !item->IsFolder(true, true)) continue;
        // Appending keeps the stored order. The text shown is the path of the entry found, not the
        // stored string.
        InsertEntry(item->GetPath(), unsigned(m_entries.size()), item->GetIconIndex(false),
                    record.kind == kPathHistoryItemIdList ? record.itemIdList : std::vector<uint8_t>());
    }
}

void CPathBox::SaveHistory() {
    const std::wstring key = RegistryPath();
    // Saving before a load would replace the stored history with an empty one, and a second save
    // is pointless after the first has emptied or trimmed the list.
    if (!m_loaded || m_saved || key.empty()) return;
    m_saved = true;
    bool clear = false;
    if (COptions* options = m_browser->GetOptions()) {
        const auto browser = options->GetBrowserOptions();
        clear = browser.Lock()->m_clearHistoryOnExit != 0;
    }
    // Clearing does not return early: the empty list is still written below and so replaces the
    // stored one.
    if (clear)
        while (!m_entries.empty()) DeleteEntry(unsigned(m_entries.size() - 1));
    RemovePrivateFolderEntries();
    std::vector<PathHistoryRecord> records;
    for (size_t i = 0; i < m_entries.size() && records.size() < kPathHistoryLength; ++i) {
        PathHistoryRecord record;
        // An item id list takes the place of the path in the record; LoadHistory derives the path
        // from it again.
        if (!m_entries[i].itemIdList.empty()) {
            record.kind = kPathHistoryItemIdList;
            record.itemIdList = m_entries[i].itemIdList;
        } else {
            record.path = m_combo->GetString(unsigned(i)).ToStdWstring();
        }
        records.push_back(std::move(record));
    }
    const std::vector<uint8_t> bytes = WritePathHistory(records, kPathHistoryLength);
    RegistryKey registry;
    if (registry.Open(HKEY_CURRENT_USER, key.c_str()) != ERROR_SUCCESS) return;
    registry.SetBinary(kHistoryValue, bytes.data(), DWORD(bytes.size()));
}

void CPathBox::RemovePrivateFolderEntries() {
    const std::wstring root = win::SimpleUpperWide(PrivateRoot());
    // An empty root would be a prefix of every text and so delete the whole history.
    if (root.empty()) return;
    // Runs from the end so that a deletion does not shift entries still to be checked. Both sides
    // are upper-cased, so the comparison ignores case.
    for (size_t i = m_entries.size(); i-- > 0;) {
        const std::wstring text = win::SimpleUpperWide(m_combo->GetString(unsigned(i)).ToStdWstring());
        if (text.compare(0, root.size(), root) == 0) DeleteEntry(unsigned(i));
    }
}

void CPathBox::OnDestroy(wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == this) SaveHistory();
}

// Records the current place and shows it. The place is stored before the combo is checked because
// CancelEdit and a failed Navigate restore the field from m_path.
void CPathBox::SetPath(const std::wstring& text, int32_t mode, int32_t iconIndex,
                       const std::vector<uint8_t>& itemIdList) {
    m_path = text;
    m_itemIdList = itemIdList;
    if (!m_combo) return;
    const CViewFilter* filter = m_browser ? m_browser->GetViewFilter() : nullptr;
    // Without a filter (a box of its own) folder mode is enough.
    if (mode == kModeFolders && (!filter || filter->GetFolderCount() == 1)) {
        AddCurrentToHistory(iconIndex);
        return;
    }
    m_combo->SetDrawnImage(-1);
    m_combo->SetSelection(wxNOT_FOUND);
    m_combo->ChangeValue(text);
}

void CPathBox::AddCurrentToHistory(int32_t iconIndex) {
    // One stale copy of the same place goes; the place comes back at the top.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_combo->GetString(unsigned(i)).ToStdWstring() != m_path) continue;
        // This reference points into m_entries and must not be read once DeleteEntry has run.
        const std::vector<uint8_t>& other = m_entries[i].itemIdList;
        const bool same =
            other.empty() && m_itemIdList.empty()
                ? true
                : !other.empty() && !m_itemIdList.empty() &&
                      IsSameItemIdList(reinterpret_cast<LPCITEMIDLIST>(other.data()),
                                       reinterpret_cast<LPCITEMIDLIST>(m_itemIdList.data()));
        // Equal text is the same place when neither entry has an item id list, when just one has,
        // or when both lists match. Two entries with equal text but different lists both stay.
        if (same || other.empty() != m_itemIdList.empty()) {
            DeleteEntry(unsigned(i));
            break;
        }
    }
    InsertEntry(m_path, 0, iconIndex, m_itemIdList);
    m_combo->SetDrawnImage(iconIndex);
    m_combo->SetSelection(0);
    m_combo->ChangeValue(m_path);
    m_combo->SetInsertionPointEnd();  // shown, not selected
}

void CPathBox::CancelEdit() {
    // Set before Dismiss, so that a selection event arriving as the list closes does not navigate;
    // it holds until the list is next opened.
    m_cancel = true;
    if (IsDroppedDown()) m_combo->Dismiss();
    m_combo->ChangeValue(m_path);
}

// Gives -1, meaning no icon, unless a filter, if present, shows exactly one folder in folder mode
// and the path has an entry. The open icon is derived from the closed one.
int32_t CPathBox::GetIconIndex(CDataManager* dataManager, const CViewFilter* filter, const std::wstring& path,
                               bool open) {
    if (filter && (filter->GetMode() != kModeFolders || filter->GetFolderCount() != 1)) return -1;
    if (!dataManager) return -1;
    const DirEntryRefCountPtr item = dataManager->GetDirEntry(path);
    if (!item) return -1;
    const int32_t closed = item->GetIconIndex(false);
    return open ? OpenFolderIconIndex(closed) : closed;
}

// An item id list, when given, decides the target and the text serves only the error message;
// otherwise the text is resolved, with the home folder at hand. Returns true once the browser was
// told to browse, false after the message was shown and the field restored.
bool CPathBox::Navigate(const std::wstring& text, const std::vector<uint8_t>& itemIdList) {
    CDataManager* manager = m_browser ? m_browser->GetDataManager() : nullptr;
    std::wstring path;
    bool known = false;
    if (!itemIdList.empty()) {
        std::vector<uint8_t> list = itemIdList;
        // The list is copied to add two zero bytes, the end mark of an item id list, so reading it
        // stops within the buffer.
        list.push_back(0), list.push_back(0);
        path = GetPathFromItemIdList(reinterpret_cast<LPCITEMIDLIST>(list.data()));
        known = true;
    } else {
        known = PathBoxTarget(text, Home(), path);
    }
    std::wstring normal;
    DirEntryRefCountPtr item;
    if (known && manager && CDataManager::NormalisePath(path, normal)) item = manager->GetDirEntry(normal);
    // A cached item may outlive its folder: the disk is asked again.
    if (item && item->IsFolder(true, true) && item->Exists(true)) {
        CDirRefTable table;
        table.Add(item);
        // m_browser needs no check here: an item can only have come from its data manager.
        m_browser->BrowseItems(table, 0, 0);
        m_browser->StartListFocusStep();
        return true;
    }
    wxString message = LoadResourceString(nullptr, kNotFoundText);
    message.Replace("%s", wxString(text));
    wxMessageBox(message, wxString(LoadResourceString(nullptr, kProductName)), wxOK | wxICON_EXCLAMATION, m_combo);
    // The previous place stays current and shows again.
    int32_t icon = -1;
    if (manager && !m_path.empty())
        if (const DirEntryRefCountPtr current = manager->GetDirEntry(m_path)) icon = current->GetIconIndex(false);
    const CViewFilter* filter = m_browser ? m_browser->GetViewFilter() : nullptr;
    // The same test as in SetPath, so a failed attempt leaves the field as SetPath would: the
    // current folder on top of the history, or plain text for other views.
    if ((!filter || (filter->GetMode() == kModeFolders && filter->GetFolderCount() == 1)) && !m_path.empty())
        AddCurrentToHistory(icon);
    else
        m_combo->ChangeValue(m_path);
    // The message box took the focus; the user can go on typing at once.
    m_combo->SetFocus();
    return false;
}

void CPathBox::OnSelected(wxCommandEvent& event) {
    event.Skip();
    if (m_cancel) return;
    m_choosing = true;
    const int selection = m_combo->GetSelection();
    if (selection >= 0 && size_t(selection) < m_entries.size()) {
        // The entry may move while browsing: its texts are copied first.
        const std::wstring text = m_combo->GetString(unsigned(selection)).ToStdWstring();
        const std::vector<uint8_t> list = m_entries[size_t(selection)].itemIdList;
        // Deferred until the combo has finished its own event, since Navigate changes the list and
        // may open a message box. The lambda owns its copies of text and list.
        CallAfter([this, text, list] {
            Navigate(text, list);
            m_choosing = false;
        });
    }
}

void CPathBox::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize size = GetClientSize();
    if (!m_combo) return;
    // Too narrow for the field beside its button (a strip not laid out yet): no field.
    const bool fits = size.x > 2 * size.y;
    m_combo->Show(fits);
    if (!fits) return;
    m_combo->SetSize(0, 0, size.x, size.y);
    m_combo->SetPopupMaxHeight(kListBottom - size.y);
}

void CPathBox::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    switch (key) {
    case WXK_TAB:
        if (m_browser) m_browser->CycleFocus(!event.ShiftDown());
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        // With the list open, Enter picks its highlighted entry.
        if (IsDroppedDown()) return event.Skip();
        const std::wstring text = m_combo->GetValue().ToStdWstring();
        // Typed text carries no item id list, so it is always resolved as a path.
        Navigate(text, {});
        m_combo->SelectAll();
        return;
    }
    case WXK_ESCAPE: CancelEdit(); return;
    case WXK_F4:
        if (IsDroppedDown())
            CancelEdit();
        else
            ShowDropDown(true);
        return;
    default: break;
    }
    // Editing keys are applied to the field here and end here; skipped, they could trigger a frame
    // accelerator instead.
    if (wxTextCtrl* text = m_combo->GetTextCtrl(); text && HandleFieldEditingKey(*text, event)) return;
    event.Skip();
}
