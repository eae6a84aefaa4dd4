// The folder maintenance dialog: the catalog's folder roots by kind with the folders worth looking
// after, filled root by root on a worker that only reads the catalog and posts each finished root;
// the statistics of the catalog folder with the thumbnails' share as a pie; and the actions on the
// selected item. The dialog's work runs on a catalog object of its own. Its answer for the caller:
// 1 the folders changed (restart), 2 the thumbnails changed (refresh), 0 nothing.
#pragma once

#include <wx/dialog.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "Maintenance/FolderMaintenance.h"

class CDataManager;
class CTreeCtrl;
class ICatalog;
class wxButton;
class wxStaticText;
class wxThreadEvent;
class TreeItem;

// Template 6304.
class CDBFolderMaintenance : public wxDialog {
public:
    enum : int {
        kTree = 6364, kDeleteThumbnails = 6375, kRemove = 6377, kRemoveMissing = 6379, kRebind = 6380,
        kOptimize = 6381, kBlueSwatch = 6382, kMagentaSwatch = 6383, kItemCount = 6384, kThumbnailCount = 6385,
        kOtherBytes = 6386, kThumbnailBytes = 6387, kTotalBytes = 6388, kPie = 6390, kBusy = 6392, kHelp = 11020,
    };
    // The context menu's commands and the worker's messages.
    enum : int { kDeleteThumbnailsCommand = 11518, kRemoveCommand = 11515, kRemoveMissingCommand = 11516,
                 kRebindCommand = 11517, kValuesMessage = 1025, kBusyMessage = 1026, kRootMessage = 1027 };
    static constexpr unsigned kHelpTopic = 4600;

    // `catalog` is the dialog's own (it takes the catalog's exclusive hold for each action).
    CDBFolderMaintenance(wxWindow* parent, std::unique_ptr<ICatalog> catalog, std::wstring catalogPath,
                         std::wstring helpPath, CDataManager* dataManager, std::wstring registryKey,
                         const CVolumeQuery* volumes = nullptr);
    ~CDBFolderMaintenance() override;

    // Shows the dialog modally; its answer for the caller (1, 2 or 0).
    int Run();
    // The worker is still filling the tree.
    bool IsFilling() const { return working_.load(); }
    int ListedItems() const { return tree_.CountBelowTop(); }

    // The rebind dialog's folder choice (tests choose without a folder browser).
    using FolderChooser = std::function<std::wstring(wxWindow* parent)>;
    static void SetFolderChooser(FolderChooser chooser);

private:
    void StartFill();
    void Fill();
    void OnRoot(wxThreadEvent& event);
    void OnValues(wxThreadEvent& event);
    void OnBusy(wxThreadEvent& event);
    void ShowTree();
    void ShowBusy(bool show, unsigned text);
    void UpdateButtons();
    void RefreshStatistics();
    void RequestClose();
    bool Busy() const;
    FolderMaintenanceItem* Selected();
    void Select(FolderMaintenanceItem* item);
    bool Ask(unsigned text, unsigned caption);
    void Act(int command);
    void ContextMenu();
    void PaintPie(wxDC& dc, const wxRect& area);
    void Report(const char* what);

    std::unique_ptr<ICatalog> catalog_;
    std::wstring catalogPath_, helpPath_, registryKey_;
    CDataManager* dataManager_;
    const CVolumeQuery& volumes_;
    CFolderMaintenanceTree tree_;
    CFolderMaintenanceActions actions_;
    FolderMaintenanceStatistics stats_;
    FolderMaintenanceSize size_;
    CTreeCtrl* view_ = nullptr;
    wxButton *buttons_[4] = {}, *ok_ = nullptr, *optimize_ = nullptr, *help_ = nullptr;
    wxStaticText *busy_ = nullptr, *itemCount_ = nullptr, *thumbnailCount_ = nullptr, *thumbnailBytes_ = nullptr,
                 *otherBytes_ = nullptr, *totalBytes_ = nullptr;
    wxWindow* pie_ = nullptr;
    unsigned busyText_ = 0;
    bool busyShown_ = false;
    // The worker and its channel back: the worker posts through `mailbox_`, which the dialog empties
    // before it goes, so no event of a finished dialog is handled.
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox_;
    std::thread worker_;
    std::atomic<bool> working_{false};
    std::atomic<bool> closing_{false};
    int answer_ = 0;
};

// Template 6310: where a folder is catalogued, and its rebinding to a place the user chooses.
// Answers 1 when the folder was rebound, 0 otherwise.
class CDBFolderRebindDlg : public wxDialog {
public:
    enum : int { kRebind = 6395, kName = 6396, kLabel = 6398, kDiscID = 6399, kPath = 6400 };
    CDBFolderRebindDlg(wxWindow* parent, ICatalog& catalog, const CDBFolderRec& folder, CDataManager* dataManager,
                       const CVolumeQuery& volumes);

private:
    void Rebind();

    ICatalog& catalog_;
    const CDBFolderRec& folder_;
    CDataManager* dataManager_;
    const CVolumeQuery& volumes_;
};
