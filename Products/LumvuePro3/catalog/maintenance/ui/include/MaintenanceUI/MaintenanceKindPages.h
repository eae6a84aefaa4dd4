// The option pages the export (kind 1), the import (kind 2) and the optimisation (kind 3) add to
// the maintenance wizards' sheet, the folder/file picker the export and import pages share, and
// the import's worker (its drive pairing asks the user on the user-interface thread). The pages
// show the rules of Maintenance/ExportWizardFlow.h and leave their choices in the wizard state;
// RegisterMaintenanceKinds registers the pages and the three workers. Control ids are the pages'
// window ids.
#pragma once

#include <functional>
#include <string>

#include "Maintenance/CatalogImport.h"
#include "Maintenance/ExportWizardFlow.h"
#include "MaintenanceUI/MaintenanceWizard.h"

class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// The picker: a file through the file dialog (`save` for a file to write), else a folder through
// BrowseForFolderAt; it starts in `start` shortened to a folder that exists. Empty when nothing
// was chosen.
std::wstring BrowseForPath(wxWindow* parent, bool fileMode, bool save, const std::wstring& start, unsigned title);
// Tests answer the picker here (the mode and the shortened start); none: the dialogs.
using MaintenancePathChooser = std::function<std::wstring(bool fileMode, const std::wstring& start)>;
void SetMaintenancePathChooser(MaintenancePathChooser chooser);

// The export's option page (template 6006).
class CExportOptionsPage : public CMaintenancePage {
public:
    CExportOptionsPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    void Describe(test_events::Event& event) override;

private:
    void Show();

    ExportChoices m_choices;
    CExportOptionsFlow m_flow;
};

// The export's destination page (template 6185).
class CExportDestinationPage : public CMaintenancePage {
public:
    enum : int { kFileNameLabel = 6230 };
    CExportDestinationPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    int OnWizardNext() override;
    void Describe(test_events::Event& event) override;

private:
    void Show();
    void Browse();

    ExportChoices m_choices;
    wxTextCtrl *m_folder = nullptr, *m_fileName = nullptr;
};

// The optimisation's option page (template 6008): 6234 optimise, 6256 look for orphans, 6247
// what the optimisation does, enabled with it.
class COptimizeOptionsPage : public CMaintenancePage {
public:
    enum : int { kOptimise = 6234, kOrphans = 6256, kDetail = 6247 };
    COptimizeOptionsPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    void Describe(test_events::Event& event) override;

private:
    void Show();

    wxCheckBox *m_optimise = nullptr, *m_orphans = nullptr;
};

// The import's source page (template 6007): radios 6213 a catalog folder, 6202 an XML catalog
// file; edit 6178, Browse 6226 (titles 6154, 6155), hint 6229 on in file mode, 6110 optimise
// afterwards. Next only for an existing folder or file of the mode, refused with 6087 or 6168.
class CImportSourcePage : public CMaintenancePage {
public:
    enum : int { kSource = 6178, kFolder = 6213, kFile = 6202, kOptimise = 6110, kBrowse = 6226, kFileHint = 6229 };
    CImportSourcePage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    int OnWizardNext() override;
    void Describe(test_events::Event& event) override;
    // Whether Next is offered: the text names an existing folder, or in file mode a file.
    bool SourceReady() const;

private:
    void ShowMode();
    void Browse();

    wxTextCtrl* m_source = nullptr;
    wxRadioButton *m_folder = nullptr, *m_file = nullptr;
    wxCheckBox* m_optimise = nullptr;
};

// The import's worker: the run of CCatalogImport over the state's catalog (the source in
// `path`, `mode` 1 for a file, `optimize`), the drive mapping dialog shown over `owner` on the
// user-interface thread while the worker waits. The finish page gets the failure's text.
int RunImportWorker(MaintenanceWorkerContext& context);
// The drive mapping dialog over the sheet, shown on the user-interface thread while the
// calling worker waits (its conversion mode, without the duplicate check); `eventName` is
// the test log's.
CCatalogImport::MapDrives UserDriveMapping(const char* eventName);
// The conversion's source and option pages and its worker (ConversionPages.h).
void RegisterConversionPages();

// The pages of kinds 1 to 3 and their workers (the program at start-up, tests as they need).
void RegisterMaintenanceKinds();
