// The two pages the conversion of an older catalog (kind 4) adds to the maintenance wizards'
// sheet, and its worker. The source page chooses the kind of older catalog and where it lies
// (what the welcome page's search found is offered first), and the code page its texts were
// written in; the option page chooses the rescan and the optimisation after the merge. The
// rules are Maintenance/CatalogConversion.h's. Control ids are the pages' window ids.
#pragma once

#include <string>

#include "MaintenanceUI/MaintenanceWizard.h"

class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxTextCtrl;

// The source page (template 11450): combo 6108 of the twelve kinds, edit 6223 with the path,
// Browse 6078 (a folder for table catalogs, a ".ddf" file for image databases), the legacy
// code page 11452. Next refuses a path that is no catalog of the kind with message 6051.
class CConversionSourcePage : public CMaintenancePage {
public:
    enum : int { kKind = 6108, kPath = 6223, kBrowse = 6078, kCodePage = 11452 };
    enum : unsigned { kBrowseTitle = 6119, kNotACatalog = 6051 };
    CConversionSourcePage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    int OnWizardNext() override;
    void Describe(test_events::Event& event) override;

    // The combo's kinds in order, and the kind it opens on: the first found of 12, 11, 9, 10,
    // 7, 8, 6, 5, 4, 3, 2, 1, else 3.
    static int KindAt(int index);
    static int IndexOfKind(int kind);
    static int InitialKind(const MaintenanceWizardState& state);
    // Chooses the combo's entry as the user does.
    void ChooseKind(int kind);

private:
    void Browse();
    void ShowButtons();

    wxChoice* m_kind = nullptr;
    wxTextCtrl* m_path = nullptr;
    wxComboBox* m_codePage = nullptr;
    bool m_chosen = false;
};

// The option page (template 6302): 6357 rescan the merged pictures, 6249 optimise, ticked.
class CConversionOptionsPage : public CMaintenancePage {
public:
    enum : int { kRescan = 6357, kOptimise = 6249 };
    CConversionOptionsPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    int OnWizardNext() override;
    void Describe(test_events::Event& event) override;

private:
    wxCheckBox *m_rescan = nullptr, *m_optimise = nullptr;
};

// The conversion's worker: RunConversion over the state's catalog and services, the drive
// mapping dialog shown on the user-interface thread while the worker waits.
int RunConversionWorker(MaintenanceWorkerContext& context);

// The summary page's lines of a conversion (6081-6084), and its confirmation when the caller
// asked for one (false: the page stays).
void ConversionSummaryLines(const MaintenanceWizardState& state, wxString (&lines)[5]);
bool ConfirmConversion(CMaintenanceWizard& sheet);
