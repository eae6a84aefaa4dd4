// The dialog that asks where a move, copy or extract goes: a destination combo whose list is the
// stored destination history, a folder tree page and a history page, the collision action and a
// new-folder button. OK checks the destination (creating it on request), stores it in the request
// (a copy into a folder that holds links becomes a link request) and saves the history. Relative
// destinations start at the folder of the request's first item; the process's current folder is
// never changed.
#pragma once

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

#include "Browser/DestinationHistory.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Options/OptionsPtr.h"
#include "Options/TreeOptions.h"

class CBaseFolderTreeCtrl;
class CDataManager;
class CFolderTree;
class IBrowser;
class wxBitmapComboBox;
class wxChoice;
class wxListCtrl;
class wxNotebook;
struct CFileOperationRequest;

// The combo's entries beside the combo itself: the text shown, the item's icon and the item-id list.
struct DestinationComboEntry {
    destination_history::Entry entry;
    int32_t iconIndex = -1;
};

// Fills the combo (and `entries`, one per combo row) from the stored value `valueName` under
// `keyPath`: each record that names an existing folder becomes an entry with the item's text and
// icon; a record the reader refuses ends the list. Answers the number of entries.
size_t LoadDestinationHistory(wxBitmapComboBox* combo, std::vector<DestinationComboEntry>& entries,
                              const std::wstring& keyPath, const std::wstring& valueName, CDataManager* manager);
// Stores the entries, `current` first (when given), without duplicates, at most `maxItems`;
// `maxBytes` 0 for no size limit.
bool SaveDestinationHistory(const std::vector<DestinationComboEntry>& entries, const destination_history::Entry* current,
                            size_t maxItems, size_t maxBytes, const std::wstring& keyPath, const std::wstring& valueName);

// Directory completion on a combo's text (the toolkit's completer over the file system).
bool EnableAutoComplete(wxBitmapComboBox* combo);

class CMoveCopyExtractFilesToDlg : public wxDialog, public Observer {
public:
    enum Operation { kMove = 0, kCopy = 1, kExtract = 2 };
    static constexpr int kTemplateID = 111;
    static constexpr int kComboID = 3062, kRemoveID = 3063, kTabID = 3064, kCollideID = 3065, kNewFolderID = 3134;
    static constexpr int kTreeID = 100, kHistoryID = 101;
    static constexpr int kHelpContext = 550;
    static constexpr unsigned kTextLimit = 259;

    // `request` holds the items; `frame` (observed while the dialog lives) gives the options.
    CMoveCopyExtractFilesToDlg(wxWindow* parent, int operation, CFileOperationRequest* request, IBrowser* frame,
                               CDataManager* manager);
    ~CMoveCopyExtractFilesToDlg() override;

    int DoModal() { return ShowModal(); }
    // New items reported by the frame while a created folder is remembered.
    int32_t Update(Observable* source, UpdateType* update) override;

    // The checks of OK, in order; true when the request was filled and the dialog may end.
    bool ValidateDestination();

    wxBitmapComboBox* GetCombo() const { return m_combo; }
    wxNotebook* GetTabs() const { return m_tabs; }
    CBaseFolderTreeCtrl* GetTree() const { return m_tree; }
    wxListCtrl* GetHistoryList() const { return m_list; }
    wxChoice* GetCollideChoice() const { return m_collide; }
    const std::wstring& GetBaseFolder() const { return m_baseFolder; }
    // The folder OK created, else empty.
    const DirEntryRefCountPtr& GetCreatedFolder() const { return m_createdFolder; }
    size_t GetComboEntryCount() const { return m_entries.size(); }

    // The destination follows an item: the tree's selection, a history entry, a new folder.
    void SetDestination(const DirEntryRefCountPtr& item);
    // Shows page 0 (tree) or 1 (history).
    void ShowPage(int page);
    // The tree's selection changed.
    void OnTreeSelection();
    // The new-folder button.
    void CreateNewFolder();
    // The label tip of the history list at `point` (the list's coordinates): an entry wider than
    // its column shows whole; empty elsewhere.
    wxString HistoryTipAt(const wxPoint& point) const;

private:
    std::wstring Title() const;
    std::wstring DestinationText() const;
    void FillHistoryList();
    void OnHistoryFocus(long row);
    void RemoveHistoryEntries();
    void UpdateButtons();
    void SelectEntry(size_t index);
    void OnDestroyWindow();

    int m_operation;
    CFileOperationRequest* m_request;
    IBrowser* m_frame;
    CDataManager* m_manager;
    OptionsPtr<CMoveCopyOptions> m_options;
    std::wstring m_keyPath;
    std::wstring m_baseFolder;
    std::vector<DestinationComboEntry> m_entries;  // one per combo row
    size_t m_loaded = 0;                           // history entries read at start
    std::unique_ptr<CFolderTree> m_model;
    CBaseFolderTreeCtrl* m_tree = nullptr;
    wxBitmapComboBox* m_combo = nullptr;
    wxNotebook* m_tabs = nullptr;
    wxListCtrl* m_list = nullptr;
    wxChoice* m_collide = nullptr;
    wxWindow* m_remove = nullptr;
    wxWindow* m_newFolder = nullptr;
    wxWindow* m_ok = nullptr;
    DirEntryRefCountPtr m_newFolderItem;  // made by the new-folder button, until the frame reports it
    DirEntryRefCountPtr m_createdFolder;
    bool m_observing = false;
    bool m_written = false;
    bool m_closing = false;
};

// The list of the files an extraction could not write, one per line.
class CExtractToFolderErrorDialog : public wxDialog {
public:
    static constexpr int kTemplateID = 21703;
    static constexpr int kTextID = 21702;
    // `failures` is borrowed (may be null) and read at once.
    CExtractToFolderErrorDialog(wxWindow* parent, const std::vector<std::wstring>* failures);
    int DoModal() { return ShowModal(); }
    wxString GetText() const;
};
