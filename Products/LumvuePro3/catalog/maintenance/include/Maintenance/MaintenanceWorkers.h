// The workers of the export (kind 1) and the optimisation (kind 3) over the wizard state: they
// take the choices the pages left in the state, run the kind's run (CatalogExport.h,
// CatalogOptimisation.h) on the state's catalog object, posting to the progress page, and leave
// the result flag and the restart flag in the state. The import's worker (kind 2) is
// registered by the pages' library, since its drive pairing asks the user. No windows here.
#pragma once

#include "Maintenance/CatalogExport.h"
#include "Maintenance/MaintenanceProgress.h"

// The export's choices as the state holds them, and back.
ExportChoices ExportChoicesOf(const MaintenanceWizardState& state);
void StoreExportChoices(const ExportChoices& choices, MaintenanceWizardState& state);

// 1 when the export ran; 0 when the destination lacks room (the page then offers Back).
int RunExportWorker(MaintenanceWorkerContext& context);
// Always 1: a failure is the result flag.
int RunOptimisationWorker(MaintenanceWorkerContext& context);

// Registers the two workers (the program at start-up, tests as they need).
void RegisterMaintenanceWorkers();
