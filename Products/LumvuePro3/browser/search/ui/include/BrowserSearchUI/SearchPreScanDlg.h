// The pre-scan dialog: before a search held to folders runs, the browse-and-scan manager walks
// those folders on its browser thread so that the catalog knows what they hold; the dialog shows a
// busy bar and the folder being walked, and ends when the walk ends. Closing it first does not
// stop the walk; the search starts at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "BrowserSearch/SearchPreScan.h"
#include "Data/BrowseScanTask.h"

class CEZSnakeCtrl;
class IBrowser;
class SearchUpdatedUT;
class wxStaticText;
class wxThreadEvent;

class CSearchPreScanDlg : public wxDialog {
public:
    enum { kTemplate = 243, kFolderText = 3611, kBusyBar = 3612, kBusyTimer = 32, kBusyTimerMs = 100 };

    // What the walk needs of its surroundings; the defaults use the frame's manager (which first
    // cancels every task it runs) and the application's window registry. Replaced by tests.
    struct Services {
        std::function<void(const CBrowseParam&, const CScanParam&, const BrowseWindow*)> start;
        std::function<uint32_t(wxEvtHandler*)> registerWindow;
        std::function<void(uint32_t)> unregisterWindow;
    };

    // `assetType`: the quick search's asset-type option. The record is the caller's.
    CSearchPreScanDlg(IBrowser* frame, bool assetType, const SearchUpdatedUT& record, wxWindow* parent);
    ~CSearchPreScanDlg() override;

    void SetServices(Services services) { m_services = std::move(services); }
    // Starts the walk; wxID_OK when it ended, wxID_CANCEL when the user closed the dialog first.
    int ShowModal() override;

    wxStaticText* GetFolderText() const { return m_text; }
    CEZSnakeCtrl* GetBusyBar() const { return m_busy; }
    const std::wstring& GetShownFolder() const { return m_folders.LastShown(); }
    // How often the folder text changed, and how many walked items arrived.
    int GetFolderChanges() const { return m_folders.FolderChanges(); }
    int GetItemsSeen() const { return m_folders.ItemsSeen(); }
    // The id under which the manager's task posts to the dialog (0 without a registry).
    uint32_t GetWindowId() const { return m_windowId; }

private:
    Services DefaultServices();
    void OnThreadMessage(wxThreadEvent& event);
    void ShowFolder(const std::wstring& path);

    IBrowser* m_frame;
    const SearchUpdatedUT& m_record;
    bool m_assetType;
    Services m_services;
    CEZSnakeCtrl* m_busy = nullptr;
    wxStaticText* m_text = nullptr;
    CPreScanFolders m_folders;
    wxTimer m_busyTimer;
    uint32_t m_windowId = 0;
    BrowseWindow m_window = nullptr;
};
