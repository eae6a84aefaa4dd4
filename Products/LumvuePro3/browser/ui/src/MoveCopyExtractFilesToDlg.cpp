/*
 * Asks for the destination folder of a move, copy or extraction through a combo box to type in, a
 * folder tree page and a history page, and also holds a small box that lists extraction failures.
 * Picks in the tree or the history go through SetDestination, which keeps m_entries and the
 * combo's rows in step, index for index. OK reads the combo's text back in ValidateDestination,
 * which resolves it against the base folder, creates a missing folder on request, saves the
 * history and then fills in the request's target. m_loaded marks how many entries came from the
 * stored history; one more may stand above them.
 */
#include "BrowserUI/MoveCopyExtractFilesToDlg.h"

#include <wx/bitmap.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/artprov.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "Browser/IBrowser.h"
#include "BrowserUI/AlphaIconButton.h"
#include "BrowserTrees/FolderTree.h"
#include "BrowserTreesUI/BaseFolderTreeCtrl.h"
#include "BrowserTreesUI/BaseTreeCtrl.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ControlEvents.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/FolderFactory.h"
#include "Data/IconRef.h"
#include "DataUI/FileOperationDialogs.h"
#include "DataUI/IconBitmaps.h"
#include "Foundation/DibSection.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/SystemUI.h"
#include "FoundationUI/WindowHelpers.h"
#include "AppInterface/ILumvueApp.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/ItemIdListCheck.h"
#include "Options/Options.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;
namespace dh = destination_history;

namespace {

constexpr UINT kRemoveIcon = 301, kHistoryTabIcon = 302, kTreeTabIcon = 303;
constexpr int kTextEmpty = 972, kTextIntoItself = 625, kTextNoItem = 646, kTextNotAccepted = 973,
              kTextCreate = 975, kTextRemoveTip = 1489, kTextCaption = 100;

std::wstring Text(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

// String 973 with the destination in place of its "%s".
std::wstring NotAcceptedText(const std::wstring& destination) {
    // The placeholder is replaced by hand, not by a formatting call, so percent signs in the
    // destination stay as they are. A text without "%s" comes back unchanged.
    std::wstring text = Text(kTextNotAccepted, L"The items could not be dropped into \"%s\".");
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, destination);
    return text;
}

// Strips spaces, tabs and line ends at both sides: in "  D:\new " the first kept index is 2 and
// the last is 7, so 6 characters remain. Text of nothing but such characters must return early, as
// there is no first index to count from.
std::wstring Trimmed(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

// The combo row's picture: the item's small system icon, else an empty bitmap of its size.
wxBitmap RowBitmap(int32_t iconIndex) {
    const wxBitmap& bitmap = SystemIconBitmap(iconIndex, IconRef::kSmall);
    if (bitmap.IsOk()) return bitmap;
    // wxBitmapComboBox expects the images of its rows to share one size, so a row without an icon
    // still gets a bitmap of the small icon size.
    wxBitmap empty(IconRef::kSmall, IconRef::kSmall, 32);
    empty.UseAlpha();
    return empty;
}

// The entry of an item: its hand-out path (kinds 2 and 3 of the shell have no item here), its
// list and its icon; nothing for an item without a path.
bool EntryOf(const DirEntryRefCountPtr& item, DestinationComboEntry& out) {
    // Both early returns come before the first write, so a false result leaves `out` as it was.
    if (!item) return false;
    const std::wstring path = item->GetPath();
    if (path.empty()) return false;
    out.entry.text = path;
    out.entry.idList.clear();
    // The entry starts as a plain path record and becomes an item id list record once the shell
    // has given a list for the path.
    out.entry.kind = dh::kPathRecord;
    if (LPITEMIDLIST list = GetItemIdListFromPath(path.c_str())) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(list);
        // The bytes are copied because the list itself is freed just below.
        out.entry.idList.assign(bytes, bytes + GetItemIdListSize(list));
        out.entry.kind = dh::kItemIdListRecord;
        FreeItemIdList(list);
    }
    out.iconIndex = item->GetIconIndex(false);
    return true;
}

// A 16 × 16 icon of the bundle with its alpha; the toolkit's stock picture `stock` without one.
wxBitmap BundleIcon(UINT id, const wxArtID& stock) {
    CAlphaBitmapHelper helper;
    if (HBITMAP section = helper.LoadIconBitmap(nullptr, id, 16, 16, false)) {
        const wxBitmap bitmap = AlphaBitmapFromSection(section);
        // The section is deleted before the bitmap is judged, so a failed conversion also releases
        // it and then falls through to the stock picture.
        DeleteObject(section);
        if (bitmap.IsOk()) return bitmap;
    }
    return wxArtProvider::GetBitmap(stock, wxART_MENU, wxSize(16, 16));
}

// Posted by the frame's observer call, run on the dialog's thread.
struct AddedItem {
    // The counted reference keeps the item alive between the notification and the posted call.
    DirEntryRefCountPtr item;
};

}  // namespace

// Appends the stored records that still resolve to an item with a path, to `entries` and to the
// combo in the same order, so that an index means the same in both. Other records are left out, so
// the result may be smaller than the number stored. Without a manager or a readable value it adds
// nothing and returns 0; without a combo it fills `entries` alone.
size_t LoadDestinationHistory(wxBitmapComboBox* combo, std::vector<DestinationComboEntry>& entries,
                              const std::wstring& keyPath, const std::wstring& valueName, CDataManager* manager) {
    std::vector<uint8_t> bytes;
    if (!manager || !dh::Read(HKEY_CURRENT_USER, keyPath, valueName, bytes)) return 0;
    size_t added = 0;
    for (const dh::Entry& record : dh::Decode(bytes)) {
        DestinationComboEntry entry;
        // The row's text is the path of the resolved item, not the text of the stored record.
        if (!EntryOf(dh::ResolveEntry(*manager, record), entry)) continue;
        entries.push_back(entry);
        if (combo) combo->Append(entry.entry.text, RowBitmap(entry.iconIndex));
        ++added;
    }
    return added;
}

// Strips the entries down to what is stored; the icon index is left out because loading takes it
// from the item again. The same `maxItems` limits both the ordering and the encoding. The result
// is that of the registry write.
bool SaveDestinationHistory(const std::vector<DestinationComboEntry>& entries, const dh::Entry* current,
                            size_t maxItems, size_t maxBytes, const std::wstring& keyPath,
                            const std::wstring& valueName) {
    std::vector<dh::Entry> plain;
    plain.reserve(entries.size());
    for (const DestinationComboEntry& entry : entries) plain.push_back(entry.entry);
    const std::vector<dh::Entry> ordered = dh::OrderForSaving(current, plain, maxItems);
    return dh::Write(HKEY_CURRENT_USER, keyPath, valueName, dh::Encode(ordered, maxItems, maxBytes));
}

bool EnableAutoComplete(wxBitmapComboBox* combo) { return combo && combo->AutoCompleteDirectories(); }

// Builds the controls, loads the history and picks a first destination before it binds the
// handlers, so the text changes made during setup reach none of them; ShowPage and UpdateButtons
// are called directly instead. The code checks `request`, `frame` and `manager` for null and
// leaves out what depends on them.
CMoveCopyExtractFilesToDlg::CMoveCopyExtractFilesToDlg(wxWindow* parent, int operation,
                                                       CFileOperationRequest* request, IBrowser* frame,
                                                       CDataManager* manager)
    : wxDialog(parent, kTemplateID, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_operation(operation),
      m_request(request),
      m_frame(frame),
      m_manager(manager) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    if (options) m_options = options->GetMoveCopyOptions();
    int collide = 0, tab = 0;
    if (!!m_options) {
        // The values are copied out so that the lock ends with this block and is not held while
        // the window is built.
        auto lock = m_options.Lock();
        if (CMoveCopyOptions* o = lock.Get()) {
            collide = o->m_collideAction;
            tab = o->m_tab;
            m_keyPath = o->GetKeyPath();
        }
    }
    // Without options, or with a group that names no key, the history is read from and written to
    // the application's general key.
    if (m_keyPath.empty()) m_keyPath = kLumvueRegistryKeyPath;
    // This comes before the controls exist; Update touches none of them directly but posts its
    // work with CallAfter. The flag makes the destructor undo only a registration that succeeded.
    if (m_frame) m_observing = m_frame->AddObserver(this) != 0;
    SetTitle(Title());

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"&Destination folder:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_combo = new wxBitmapComboBox(this, kComboID, wxString(), wxDefaultPosition, wxSize(420, -1), 0, nullptr,
                                   wxCB_DROPDOWN);
    sizer->Add(m_combo, 0, wxEXPAND | wxALL, 10);

    m_tabs = new wxNotebook(this, kTabID, wxDefaultPosition, wxSize(420, 300));
    auto* images = new wxImageList(16, 16);
    // The order matters: AddPage below names the pictures by index, 0 for the folders and 1 for
    // the history.
    images->Add(BundleIcon(kTreeTabIcon, wxART_FOLDER));
    images->Add(BundleIcon(kHistoryTabIcon, wxART_LIST_VIEW));
    // Assign, unlike Set, passes the list to the notebook, which deletes it.
    m_tabs->AssignImageList(images);

    // The tree page: every folder from the top root.
    int showArchives = 0, showHidden = 0;
    if (options) {
        if (auto browser = options->GetBrowserOptions(); !!browser) showArchives = browser.Lock()->m_showArchivesInTree;
        if (auto list = options->GetFileListOptions(); !!list) showHidden = list.Lock()->m_showHiddenFiles;
    }
    const DirEntryRefCountPtr root =
        manager ? manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry) : DirEntryRefCountPtr();
    // Without a root there is no tree page and the history becomes page 0, so code elsewhere in
    // the dialog must not take the history's index for granted.
    if (root) {
        // The dialog owns the model while the tree control works on it through a bare pointer, so
        // the model has to outlive the control.
        m_model = std::make_unique<CFolderTree>(root, showArchives, 1, showHidden, 0);
        m_tree = new CBaseFolderTreeCtrl(m_tabs, frame, m_model.get(), nullptr,
                                         CBaseFolderTreeCtrl::kTopDesktop | CBaseFolderTreeCtrl::kTopFavorites |
                                             CBaseFolderTreeCtrl::kTopOfflineMedia,
                                         kTreeID);
        m_tabs->AddPage(m_tree, L"Folders", false, 0);
    }
    m_list = new wxListCtrl(m_tabs, kHistoryID, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_NO_HEADER);
    // Rows in report mode need a column; a single one under a hidden header makes a plain list
    // whose text width can be controlled.
    m_list->AppendColumn(wxString());
    m_tabs->AddPage(m_list, L"History", false, 1);
    sizer->Add(m_tabs, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_newFolder = new wxButton(this, kNewFolderID, L"&New Folder");
    row->Add(m_newFolder, 0, wxRIGHT, 6);
    auto* remove = new CAlphaIconButton(this, kRemoveID, L"&Remove");
    remove->SetIcon(kRemoveIcon);
    remove->SetToolTip(Text(kTextRemoveTip, L"Removes the selected entries from the history"));
    // As tall as the toolkit's buttons beside it.
    remove->SetMinSize(wxSize(remove->GetBestSize().x + 12, m_newFolder->GetBestSize().y));
    m_remove = remove;
    row->Add(m_remove, 0);
    row->AddStretchSpacer();
    row->AddSpacer(12);
    row->Add(new wxStaticText(this, wxID_ANY, L"If a file &exists:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The order of these texts is part of the stored setting: the selected index itself is saved
    // as m_collideAction, so reordering them would change the meaning of saved values.
    const wxString actions[] = {L"Ask me", L"Rename the new file", L"Replace the existing file", L"Skip the file"};
    m_collide = new wxChoice(this, kCollideID, wxDefaultPosition, wxDefaultSize, 4, actions);
    // A stored value outside 0 to 3, such as 7, selects the first choice.
    m_collide->SetSelection(collide >= 0 && collide < 4 ? collide : 0);
    row->Add(m_collide, 0);
    sizer->Add(row, 0, wxEXPAND | wxALL, 10);

    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->AddButton(new wxButton(this, wxID_HELP));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    m_ok = FindWindow(wxID_OK);

    // The combo: completion, the history and the text limit.
    EnableAutoComplete(m_combo);
    // m_entries is empty before this call, so m_loaded equals its size here. A later surplus of
    // one means that SetDestination has put a new entry on top.
    m_loaded = LoadDestinationHistory(m_combo, m_entries, m_keyPath, dh::kValueName, m_manager);
    m_combo->SetMaxLength(kTextLimit);
    FillHistoryList();

    // Relative destinations start at the first item's folder.
    DirEntryRefCountPtr first;
    if (m_request && !m_request->entries.empty()) first = m_request->entries.front()->item;
    if (m_manager) m_baseFolder = dh::BaseFolderOf(*m_manager, first);

    // The first destination: the newest history entry, else the base folder.
    if (!m_entries.empty()) {
        SelectEntry(0);
    } else if (!m_baseFolder.empty() && m_manager) {
        // With no history the base folder goes in as the extra entry: m_entries then holds 1 while
        // m_loaded stays 0, and the history page stays empty.
        SetDestination(m_manager->GetDirEntry(m_baseFolder));
    }
    if (m_model && m_manager) {
        const std::wstring start = DestinationText();
        if (!start.empty())
            if (DirEntryRefCountPtr item = m_manager->GetDirEntry(dh::ResolveDestination(m_baseFolder, start)))
                m_model->SelectEntry(item);
    }
    // A stored 1 falls back to page 0 in ShowPage when the history is the only page.
    ShowPage(tab == 1 ? 1 : 0);
    UpdateButtons();
    m_combo->SetFocus();

    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(); }, kComboID);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateButtons(); }, kComboID);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        // Page events are command events and travel up from child windows, so those of other book
        // controls are ignored here.
        if (e.GetEventObject() == m_tabs) ShowPage(e.GetSelection());
    });
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != kTreeSelChangedMessage || event.Sender() != m_tree) {
            event.Skip();
            return;
        }
        OnTreeSelection();
    });
    m_list->Bind(wxEVT_LIST_ITEM_FOCUSED, [this](wxListEvent& e) { OnHistoryFocus(e.GetIndex()); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    // Activating a single row acts like the OK button. The click is posted, not handled on the
    // spot, so the list finishes its own event before the dialog may close.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        if (m_list->GetSelectedItemCount() == 1) {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(m_ok);
            wxPostEvent(this, ok);
        }
    });
    // Label tips: the list's window hands its pointer moves to the list first.
    m_list->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        e.Skip();
        const wxString tip = HistoryTipAt(e.GetPosition());
        // A tip that has not changed is left alone, so moving the pointer within one row does not
        // set it again.
        if (tip.empty()) m_list->UnsetToolTip();
        else if (m_list->GetToolTipText() != tip) m_list->SetToolTip(tip);
    });
    m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        // The column follows the notebook's width but keeps at least 40: a client width of 30
        // would otherwise give 14.
        m_list->SetColumnWidth(0, std::max(40, m_tabs->GetClientSize().x - 16));
        e.Skip();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveHistoryEntries(); }, kRemoveID);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CreateNewFolder(); }, kNewFolderID);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, wxID_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // A refused destination leaves the dialog open with the text as it was typed.
        if (ValidateDestination()) EndModal(wxID_OK);
    }, wxID_OK);
    // Ctrl+Tab switches between the pages wherever the focus is.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_TAB && e.ControlDown()) {
            // The event is not skipped, so the key press ends here. When the history is the only
            // page, ShowPage turns index 1 back into 0.
            ShowPage(m_tabs->GetSelection() == 0 ? 1 : 0);
            return;
        }
        e.Skip();
    });
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        // Destroy events of child windows travel up too; the dialog's own one is what counts.
        if (e.GetEventObject() == this) OnDestroyWindow();
        e.Skip();
    });
    CentreOnParent();
}

// The order matters. The page is saved while the notebook still exists, then the frame stops
// notifying, and m_closing is set before the controls go so that OnHistoryFocus and UpdateButtons
// return at once when the dying list still sends events.
CMoveCopyExtractFilesToDlg::~CMoveCopyExtractFilesToDlg() {
    OnDestroyWindow();
    if (m_observing && m_frame) m_frame->RemoveObserver(this);
    // The controls go while the dialog's members live (their last events still reach it), and
    // the tree before its model.
    m_closing = true;
    DestroyChildren();
    m_tree = nullptr;
}

// Reached from both the destroy event and the destructor; m_written makes the second call do
// nothing. The selected page is stored here even after Cancel, whereas the choice for existing
// files is stored by ValidateDestination and so needs an accepted destination.
void CMoveCopyExtractFilesToDlg::OnDestroyWindow() {
    if (m_written || !m_tabs) return;
    m_written = true;
    if (!m_options) return;
    auto lock = m_options.Lock();
    if (CMoveCopyOptions* o = lock.Get()) {
        o->m_tab = m_tabs->GetSelection() == 1 ? 1 : 0;
        o->Save();
    }
}

std::wstring CMoveCopyExtractFilesToDlg::Title() const {
    switch (m_operation) {
    case kMove: return Text(970, L"Move to Folder");
    case kExtract: return Text(971, L"Extract to Folder");
    // Any value other than kMove and kExtract gets the copy title.
    default: return Text(969, L"Copy to Folder");
    }
}

std::wstring CMoveCopyExtractFilesToDlg::DestinationText() const { return m_combo->GetValue().ToStdWstring(); }

// Sets both the selected row and the text. This relies on the combo's rows matching m_entries; an
// index past the end does nothing.
void CMoveCopyExtractFilesToDlg::SelectEntry(size_t index) {
    if (index >= m_entries.size()) return;
    m_combo->SetSelection(int(index));
    m_combo->SetValue(m_entries[index].entry.text);
}

// Makes an item the combo's current entry. A shortcut is replaced by its target, a destination
// already listed is selected where it stands, and a new one goes in at the top. No item clears the
// text, while an item without a path changes nothing.
void CMoveCopyExtractFilesToDlg::SetDestination(const DirEntryRefCountPtr& given) {
    DirEntryRefCountPtr item = given;
    if (item && item->IsShortcut()) item = item->ResolveShortcut();
    if (!item) {
        if (!m_entries.empty()) m_combo->SetSelection(0);
        m_combo->SetValue(wxString());
        UpdateButtons();
        return;
    }
    DestinationComboEntry entry;
    if (!EntryOf(item, entry)) return;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (dh::SameDestination(m_entries[i].entry, entry.entry)) {
            SelectEntry(i);
            UpdateButtons();
            return;
        }
    }
    m_entries.insert(m_entries.begin(), entry);
    m_combo->Insert(entry.entry.text, RowBitmap(entry.iconIndex), 0);
    // One extra entry stands above the loaded history at most.
    if (m_entries.size() > m_loaded + 1) {
        // With 3 loaded entries a first new pick makes 4 and stays. A second makes 5, more than 3
        // + 1, so index 1, the earlier pick, is dropped and 4 remain. Both lists lose the same
        // index to stay in step.
        m_entries.erase(m_entries.begin() + 1);
        m_combo->Delete(1);
    }
    SelectEntry(0);
    UpdateButtons();
}

// Shows the folder at the tree's caret as the destination, then takes selection and text away
// again if files cannot be created there. An entry that SetDestination added stays in the list.
void CMoveCopyExtractFilesToDlg::OnTreeSelection() {
    const DirEntryRefCountPtr item = m_tree ? m_tree->GetItemDirEntry(m_tree->GetCaretItem()) : DirEntryRefCountPtr();
    SetDestination(item);
    const bool accepts = item && item->CanCreateFiles();
    if (!accepts) {
        m_combo->SetSelection(wxNOT_FOUND);
        m_combo->SetValue(wxString());
    }
    // These two calls come last because SetDestination runs UpdateButtons, which goes by the text
    // and the caret alone and would undo them.
    m_ok->Enable(accepts);
    m_newFolder->Enable(accepts);
}

wxString CMoveCopyExtractFilesToDlg::HistoryTipAt(const wxPoint& point) const {
    int flags = 0;
    const long row = m_list->HitTest(point, flags);
    if (row == wxNOT_FOUND || !(flags & wxLIST_HITTEST_ONITEM)) return {};
    const wxString text = m_list->GetItemText(row);
    // The row's icon and the margins around the text take this much of the column.
    constexpr int kTextMargins = 16 + 12;
    // A tip is given just for text the column cuts off. In a column 300 wide, text of 280 needs
    // 280 + 28 = 308 and gets a tip; text of 270 needs 298 and gets none.
    return m_list->GetTextExtent(text).x + kTextMargins > m_list->GetColumnWidth(0) ? text : wxString();
}

// Lists the first m_loaded entries, so a destination above the history must not be there yet when
// this runs; row i then stands for m_entries[i].
void CMoveCopyExtractFilesToDlg::FillHistoryList() {
    m_list->DeleteAllItems();
    auto* icons = new wxImageList(16, 16);
    // Folders mostly share one icon: each is added once.
    std::unordered_map<int32_t, int> slots;
    for (size_t i = 0; i < m_loaded && i < m_entries.size(); ++i) {
        const int32_t icon = m_entries[i].iconIndex;
        auto slot = slots.find(icon);
        // `slots` maps a system icon index to its place in this list's own image list, and the
        // rows refer to the latter.
        if (slot == slots.end()) slot = slots.emplace(icon, icons->Add(RowBitmap(icon))).first;
        m_list->InsertItem(long(i), m_entries[i].entry.text, slot->second);
    }
    // The list control takes ownership of the image list here.
    m_list->AssignImageList(icons, wxIMAGE_LIST_SMALL);
    m_list->SetColumnWidth(0, std::max(40, m_tabs->GetClientSize().x - 16));
}

// Makes the focused history row the destination and moves the tree there as well. If the row no
// longer leads to an item, the present destination stays.
void CMoveCopyExtractFilesToDlg::OnHistoryFocus(long row) {
    if (m_closing) return;
    UpdateButtons();
    if (row < 0 || !m_manager) return;
    const std::wstring text = m_list->GetItemText(row).ToStdWstring();
    // The entry's list when its folder exists, else its text when that path does.
    DirEntryRefCountPtr item;
    // The search goes by text because row numbers and m_entries indexes differ by one while a new
    // destination stands on top.
    for (const DestinationComboEntry& entry : m_entries)
        if (entry.entry.text == text) {
            item = dh::ResolveEntry(*m_manager, entry.entry);
            break;
        }
    if (!item) {
        // With an error code, a path that cannot be examined counts as no directory instead of
        // throwing.
        std::error_code error;
        if (fs::is_directory(win::PathOfWide(text), error)) item = m_manager->GetDirEntry(text);
    }
    if (!item) return;
    SetDestination(item);
    if (m_model) m_model->SelectEntry(item);
}

// Removes the selected rows from the list, the combo and m_entries together. The registry keeps
// the old history until ValidateDestination saves it, so Cancel brings the rows back next time.
void CMoveCopyExtractFilesToDlg::RemoveHistoryEntries() {
    // The combo holds one entry above the history while a new destination is shown.
    const size_t shift = m_entries.size() > m_loaded ? 1 : 0;
    // Running from the bottom up keeps the numbers of the rows still to be visited valid. `shift`
    // holds throughout, as m_entries and m_loaded shrink together: with 3 loaded and 4 entries,
    // row 2 is entry 3.
    for (long row = m_list->GetItemCount() - 1; row >= 0; --row) {
        if (!(m_list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)) continue;
        m_list->DeleteItem(row);
        const size_t at = size_t(row) + shift;
        if (at < m_entries.size()) {
            m_entries.erase(m_entries.begin() + long(at));
            m_combo->Delete(unsigned(at));
        }
        if (m_loaded > 0) --m_loaded;
    }
    UpdateButtons();
}

// Switches the page and shows the Remove button on the history page alone. An index out of range
// means page 0.
void CMoveCopyExtractFilesToDlg::ShowPage(int page) {
    if (page < 0 || size_t(page) >= m_tabs->GetPageCount()) page = 0;
    // ChangeSelection sends no page event, so the handler that calls this method is not entered
    // again.
    if (m_tabs->GetSelection() != page) m_tabs->ChangeSelection(size_t(page));
    // The page window is compared, not the index, because the history's index depends on whether
    // there is a tree page. Layout must follow, as the button row changes.
    m_remove->Show(m_tabs->GetPage(size_t(page)) == m_list);
    Layout();
}

// Goes by the present state of the controls, so it can be called after any change. Text of blanks
// alone does not enable OK, and New Folder needs a caret in the tree.
void CMoveCopyExtractFilesToDlg::UpdateButtons() {
    if (m_closing) return;
    m_ok->Enable(!Trimmed(DestinationText()).empty());
    m_remove->Enable(m_list->GetSelectedItemCount() > 0);
    const TreeItem caret = m_tree ? m_tree->GetCaretItem() : TreeItem();
    m_newFolder->Enable(caret.IsOk());
}

namespace {
// Returns the direct subfolders in sorted order, which the binary search in CreateNewFolder
// depends on. A folder that cannot be opened gives an empty list.
std::vector<fs::path> SubFolders(const std::wstring& folder) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& child : fs::directory_iterator(win::PathOfWide(folder), error))
        if (child.is_directory(error)) folders.push_back(child.path());
    std::sort(folders.begin(), folders.end());
    return folders;
}
}  // namespace

// The tree control does not say which folder it made, so the subfolders are listed before and
// after and compared.
void CMoveCopyExtractFilesToDlg::CreateNewFolder() {
    if (!m_tree || !m_manager) return;
    uintptr_t data = 0;
    const DirEntryRefCountPtr parent = m_tree->GetItemDirEntry(m_tree->GetSelectedOrCaretItem(&data));
    if (!parent) return;
    // The tree makes the folder; the one that was not there before becomes the destination.
    const std::vector<fs::path> before = SubFolders(parent->GetPath());
    if (!m_tree->CreateNewFolder()) return;
    for (const fs::path& folder : SubFolders(parent->GetPath())) {
        // With A and C before and A, B and C after, B is the first one not found and becomes the
        // destination.
        if (std::binary_search(before.begin(), before.end(), folder)) continue;
        m_newFolderItem = m_manager->GetDirEntry(win::WideOfPath(folder));
        break;
    }
    // The item stays stored as a mark for Update: the next notice of changed entries clears it and
    // takes the destination from the notice.
    if (m_newFolderItem) SetDestination(m_newFolderItem);
}

// Copies the first changed entry and posts the rest of the work. Returns 0 for a notice it ignores
// and 1 for one it has posted.
int32_t CMoveCopyExtractFilesToDlg::Update(Observable*, UpdateType* update) {
    if (!update || update->kind != kUpdateDirEntriesChanged) return 0;
    const auto* changed = static_cast<const DirEntriesChangedUT*>(update);
    if (changed->entries.GetCount() == 0) return 0;
    auto added = std::make_shared<AddedItem>(AddedItem{changed->entries.GetAt(0)});
    CallAfter([this, added] {
        // The mark is cleared on first use, so one new folder lets one notice change the
        // destination; other notices have no effect.
        if (!m_newFolderItem) return;
        m_newFolderItem = DirEntryRefCountPtr();
        SetDestination(added->item);
    });
    return 1;
}

// Returns true when the destination is an existing or newly made folder that takes the files. Each
// refusal returns before the history, the choice for existing files and the request's target are
// written.
bool CMoveCopyExtractFilesToDlg::ValidateDestination() {
    const std::wstring title = Title();
    const std::wstring text = Trimmed(DestinationText());
    if (text.empty()) {
        ShowMessageBox(this, Text(kTextEmpty, L"Type or choose the destination folder."), title, MB_OK | MB_ICONWARNING);
        return false;
    }
    std::vector<std::wstring> sources;
    if (m_request)
        for (const auto& entry : m_request->entries)
            if (entry && entry->item) sources.push_back(entry->item->GetPath());
    if (dh::ContainsSourcePath(text, sources)) {
        ShowMessageBox(this, Text(kTextIntoItself, L"A folder cannot be moved or copied into itself."),
                       Text(kTextCaption, L"Lumvue Pro"), MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::wstring path = dh::ResolveDestination(m_baseFolder, text);
    DirEntryRefCountPtr item;
    bool created = false;
    // A retry and a newly created folder both go round again, so a new folder passes the same
    // checks as an old one. The loop is left by break just with `item` set.
    for (;;) {
        std::error_code error;
        if (fs::exists(win::PathOfWide(path), error)) {
            item = m_manager ? m_manager->GetDirEntry(path) : DirEntryRefCountPtr();
            if (!item || !item->IsFolder()) {
                ShowMessageBox(this, Text(kTextNoItem, L"The folder does not exist.") + L"\n" + path, title,
                               MB_OK | MB_ICONWARNING);
                m_combo->SetFocus();
                return false;
            }
            std::wstring message;
            if (item->CanCreateFiles(&message)) break;
            std::wstring linkMessage;
            // A copy to a place that takes links but no files becomes a shortcut operation. This
            // changes the caller's request while m_operation stays kCopy.
            if (m_operation == kCopy && item->CanCreateLinks(&linkMessage)) {
                if (m_request) m_request->operation = kFileOpShortcut;
                break;
            }
            // The reason for refusing files has precedence; the one for links fills in when there
            // is none.
            if (message.empty()) message = linkMessage;
            const int answer = ShowMessageBox(this, NotAcceptedText(text) + L"\n" + message, title,
                                              MB_RETRYCANCEL | MB_ICONWARNING);
            if (answer == IDRETRY) continue;
            return false;
        }
        const int answer = ShowMessageBox(
            this, NotAcceptedText(text) + L"\n" + Text(kTextCreate, L"The folder does not exist. Create it?"), title,
            MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) return false;
        if (!CreateFolderPathID(path.c_str(), nullptr, this)) return false;
        created = true;
    }

    if (!!m_options) {
        auto lock = m_options.Lock();
        if (CMoveCopyOptions* o = lock.Get()) {
            // No selection is reported as -1 and is stored as 0.
            o->m_collideAction = std::max(0, m_collide->GetSelection());
            o->Save();
        }
    }
    SetDestination(item);
    DestinationComboEntry current;
    EntryOf(item, current);
    SaveDestinationHistory(m_entries, &current.entry, dh::kMaxEntries, 0, m_keyPath, dh::kValueName);
    if (m_request) m_request->target = item;

    if (created) {
        m_createdFolder = item;
        // Every frame learns of the folder below its parent.
        const std::wstring parentPath = win::WideOfPath(win::PathOfWide(path).parent_path());
        // m_manager needs no test here: without it the loop above could not have ended with an
        // item.
        DirEntryRefCountPtr parent = m_manager->GetDirEntry(parentPath);
        CDirRefTable added;
        added.Add(item);
        if (ILumvueApp* app = GetLumvueApp(); app && parent) app->NotifyDirEntriesAdded(parent, added, false);
    }
    return true;
}

// Puts one failure on a line in a read-only box that scrolls sideways instead of wrapping, so long
// lines stay whole. A null list gives an empty box.
CExtractToFolderErrorDialog::CExtractToFolderErrorDialog(wxWindow* parent, const std::vector<std::wstring>* failures)
    : wxDialog(parent, kTemplateID, Text(kTemplateID, L"Extract to Folder"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"These files could not be extracted:"), 0,
               wxLEFT | wxRIGHT | wxTOP, 10);
    wxString text;
    if (failures)
        for (const std::wstring& failure : *failures) text += wxString(failure) + L"\n";
    auto* box = new wxTextCtrl(this, kTextID, text, wxDefaultPosition, wxSize(420, 180),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    sizer->Add(box, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
}

// Finds the box by its id, so kTextID must stay unique in this dialog. Without a text box the
// result is empty.
wxString CExtractToFolderErrorDialog::GetText() const {
    auto* box = dynamic_cast<wxTextCtrl*>(FindWindow(kTextID));
    return box ? box->GetValue() : wxString();
}
