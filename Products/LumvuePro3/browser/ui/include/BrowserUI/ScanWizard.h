// The folder scan wizard of manage mode: a folder page on which the folders to catalogue are
// listed (from the selection, the last run or a check-box tree) with the scan's switches, and a
// progress page that hands the folders one at a time to the frame's browse-and-scan manager.
//
// The wizard runs modally. Sent to the background (the background button, or Finish while the
// scan runs) it leaves its modal loop, so the frame takes input again, and lives on as a hidden
// window owned by the frame until the last folder ends it or the frame closes.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/wizard.h>

#include <memory>

#include "Browser/ScanSettings.h"
#include "BrowserTreesUI/CheckBoxFolderTreeCtrl.h"

class CDirRefTable;
class CFolderTree;
class CScanPage2;
class CScanPage3;
class IBrowser;
class wxListCtrl;
class wxImageList;

// File › Catalogue Folders…: the wizard over the selected folders.
inline constexpr int kCatalogueFoldersCommand = 2053;

// The wizard's resources and controls (language bundle ids and the pages' control ids).
enum : int {
    kScanWizardCaption = 1348,
    kScanFolderPageTemplate = 237,
    kScanProgressPageTemplate = 238,
    kScanAddFoldersTemplate = 113,
    kScanFolderPageTitle = 1311,
    kScanFolderPageSubtitle = 1312,
    kScanProgressPageTitle = 1315,
    kScanProgressPageSubtitle = 1316,
    kScanNoFolderWarning = 1351,
    kScanDoneText = 1356,
    kScanStartCaption = 234,
    kScanHelpContext = 4500,
    kScanFolderColumn = 980,
    kScanLocationColumn = 981,
    kScanSubfoldersColumn = 982,
    // Folder page.
    kScanFolderList = 3833,
    kScanRemoveButton = 3834,
    kScanAddButton = 3835,
    kScanImportExifBox = 3845,
    kScanBuildThumbnailsBox = 3851,
    kScanIncludeArchivesBox = 3853,
    kScanImagesOnlyBox = 3854,
    kScanImportOrganizerBox = 3915,
    kScanCreateRipBox = 3914,
    kScanOptionsGroup = 21804,
    // Add-folders dialog.
    kScanTreePlaceholder = 3617,
    // Progress page.
    kScanFolderLabel = 3849,
    kScanCountLabel = 3850,
    kScanFileLabel = 3852,
    kScanBusyBar = 3612,
    kScanPreviewPlaceholder = 3839,
    kScanPreviewFrame = 3606,
    kScanBackgroundButton = 3838,
};

// Builds and runs the wizard over `items` (none: the folders of the last run); 0.
int RunScanWizard(IBrowser* browser, const CDirRefTable* items);

class CScanWizard : public wxWizard {
public:
    CScanWizard(wxWindow* parent, const wxString& caption);
    ~CScanWizard() override;

    ScanSettings& Settings() { return *m_settings; }
    CScanPage2* FolderPage() const { return m_folderPage; }
    CScanPage3* ProgressPage() const { return m_progressPage; }
    void SetPages(CScanPage2* folders, CScanPage3* progress);

    // Hides the wizard and gives the frame back its input; the scan goes on.
    void SendToBackground();
    bool IsInBackground() const { return m_background; }
    // Closes as the close box does: through Cancel while modal, else at once.
    void CloseSheet();

private:
    std::unique_ptr<ScanSettings> m_settings;
    CScanPage2* m_folderPage = nullptr;
    CScanPage3* m_progressPage = nullptr;
    bool m_background = false;
    // Cleared by the destructor, so that the frame's close handler finds the wizard gone.
    std::shared_ptr<CScanWizard*> m_alive;
};

class CScanPage2 : public wxWizardPageSimple {
public:
    CScanPage2(CScanWizard* wizard, ScanSettings* settings);
    ~CScanPage2() override;

    ScanSettings& Settings() { return *m_settings; }
    wxListCtrl* FolderList() const { return m_list; }
    // Lists the record (which the folder table keeps); nothing for a record without a list or
    // for a folder the list already shows. True when a row was added.
    bool AddFolderRow(ScanSettings::ScanFolder* record);
    // Removes the selected rows with their records.
    void RemoveSelectedFolders();
    // The six switches into the settings.
    void StoreOptions();
    // Runs the add-folders dialog.
    void AddFolders();

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void UpdateRemove();
    int IconFor(int systemIndex);

    ScanSettings* m_settings;
    wxListCtrl* m_list = nullptr;
    std::unique_ptr<wxImageList> m_images;
    int m_systemIcons = 0;  // system icons already in the image list
    wxTimer m_timer;
};

// The check-box tree of the add-folders dialog: every folder state record is a scan folder.
class CScanFoldersCtrl : public CCheckBoxFolderTreeCtrl {
public:
    static constexpr int kChecked = 2, kUnchecked = 3;

    class CScanFolderStorage : public CStateStorage {
    public:
        unsigned GetState() const override { return m_state; }
        void SetState(unsigned bits) override { m_state = bits; }
        void SetEntry(const DirEntryRefCountPtr& entry) { m_entry = entry.GetPointer(); }

        std::unique_ptr<ScanSettings::ScanFolder> folder;
        CDirEntry* m_entry = nullptr;  // not counted: the tree keeps the item
        unsigned m_state = 0;
    };

    CScanFoldersCtrl(wxWindow* parent, IBrowser* browser, CDirEntryTree* model, const wxPoint& pos,
                     const wxSize& size);

    // Scrolls so that the item is the first one shown.
    void ScrollItemToTop(const TreeItem& item);
    // Adds the ticked folders to the folder page.
    void CollectCheckedFolders(CScanPage2& page);
    void CollectFromItem(const TreeItem& item, CScanPage2& page);
    // Every child the tree has loaded is ticked, and so on down; true for a leaf or an
    // unloaded folder.
    bool AreAllChildrenChecked(const TreeItem& item) const;

protected:
    std::unique_ptr<CStateStorage> CreateStateStorage(const TreeItem& item) override;
};

class CScanWizardAddFoldersDialog : public wxDialog {
public:
    CScanWizardAddFoldersDialog(CScanPage2& page, IBrowser* browser);
    ~CScanWizardAddFoldersDialog() override;
    CScanFoldersCtrl* Tree() const { return m_tree; }

private:
    CScanPage2& m_page;
    std::unique_ptr<CFolderTree> m_model;
    CScanFoldersCtrl* m_tree = nullptr;
};
