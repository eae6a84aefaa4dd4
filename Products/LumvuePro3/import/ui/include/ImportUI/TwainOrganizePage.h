// The scanner wizard's organise page (template 205): each time it shows, the source's own dialog
// scans into the destination (named by the template from Sequence) or, for one multi-page file,
// into a scan folder of the user's own as "Scan ###". The files that come are listed in the
// received files' list, numbered in multi-page mode, where they can be moved and deleted, and
// Scan scans more. A single scan goes straight on to the finish page; several separate scans are
// catalogued on the frame's scanner thread and handed over at Next; the pages of a multi-page run
// become one file at Next, and when that fails they become separate files in the destination,
// which the page says. A source closed without a file ends the wizard as cancelled. The scan
// folder goes with the page.
#pragma once

#include <memory>
#include <string>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Data/DirRefTable.h"

class CAcquireWizard;
class CTwainFileList;
class CTwainSession;
class CTwainWizardSettings;
class IBrowser;
class wxButton;

class CTwainOrganizePage : public CWizard97Page {
public:
    static constexpr int kPlaceholderId = 3577, kScanId = 3676, kMoveUpId = 3114, kMoveDownId = 3101, kDeleteId = 3674;
    static constexpr unsigned kHeaderTitle = 887, kHeaderSubtitle = 888;
    // The multi-page file could not be written: the pages went into the folder (%s) as files;
    // and the pages that could not be moved stay in the scan folder (%s).
    static constexpr unsigned kAssemblyFailedText = 889, kPagesLeftText = 890;
    // The names of a multi-page run's page files in the scan folder.
    static constexpr wchar_t kPageTemplate[] = L"Scan ###";

    CTwainOrganizePage(CAcquireWizard& sheet, CTwainWizardSettings* settings, CTwainSession* session, IBrowser* frame);
    ~CTwainOrganizePage() override;

    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    void OnHelp() override;
    // The last page added, but not the last of the flow: Next leads to the finish page.
    wxWizardPage* GetNext() const override;

    // The source's dialog closed: its files join the list.
    void OnTwainSourceClosed();
    // The files the frame is to show after Finish.
    const CDirRefTable* GetResultItems() const { return &m_result; }
    CTwainFileList* GetList() const { return m_list.get(); }
    // The multi-page run's folder; empty until the run needs it.
    const std::wstring& GetScanFolder() const { return m_scanFolder; }

private:
    bool MultiPage() const;
    // Next only with files.
    void SetButtons();
    // Move up and down with one file that can move that way, Delete with one file.
    void UpdateButtons();
    void StartScan();
    void Catalogue(const CDirRefTable& items);
    void DeleteSelected();
    // The list's files in order, for the test event log.
    void TellList();
    // The multi-page file, or the separate files of a failure; false keeps the page.
    bool Assemble();

    CAcquireWizard& m_wizard;
    CTwainWizardSettings* m_settings;
    CTwainSession* m_session;
    IBrowser* m_frame;
    std::unique_ptr<CTwainFileList> m_list;
    wxButton* m_moveUp = nullptr;
    wxButton* m_moveDown = nullptr;
    wxButton* m_delete = nullptr;
    std::wstring m_scanFolder;
    // A page that could not be moved out keeps the scan folder.
    bool m_keepScanFolder = false;
    int m_next = 0;
    CDirRefTable m_result;
};
