#include "Maintenance/MaintenanceWorkers.h"

#include "Catalog/tables/VolumeQuery.h"
#include "Maintenance/CatalogOptimisation.h"

namespace {

const CVolumeQuery& VolumesOf(const MaintenanceWizardState& state) {
    static const CVolumeQuery system;
    return state.volumes ? *state.volumes : system;
}

// What both runs take from the state; false (the first row failed) without a catalog or a page.
template <class Run>
bool PrepareRun(MaintenanceWorkerContext& context, Run& run) {
    const MaintenanceWizardState& state = *context.state;
    if (!state.catalog || !context.page) {
        context.FailStep(0);
        return false;
    }
    run.catalog = state.catalog;
    run.catalogFolder = state.catalogFolder;
    run.volumes = &VolumesOf(state);
    run.page = context.page.get();
    return true;
}

}  // namespace

ExportChoices ExportChoicesOf(const MaintenanceWizardState& state) {
    ExportChoices choices;
    choices.mode = state.mode;
    choices.variant = state.variant;
    choices.optionA = state.optionA;
    choices.optionB = state.optionB;
    choices.optionC = state.optionC;
    choices.selectionKind = state.selectionKind;
    choices.selection = state.selection;
    choices.path = state.path;
    choices.fileName = state.fileName;
    return choices;
}

void StoreExportChoices(const ExportChoices& choices, MaintenanceWizardState& state) {
    state.mode = choices.mode;
    state.variant = choices.variant;
    state.optionA = choices.optionA;
    state.optionB = choices.optionB;
    state.optionC = choices.optionC;
    state.path = choices.path;
    state.fileName = choices.fileName;
}

int RunExportWorker(MaintenanceWorkerContext& context) {
    MaintenanceWizardState& state = *context.state;
    ExportRun run;
    if (!PrepareRun(context, run)) return 1;
    run.maintenanceKey = state.maintenanceKey;
    int flag = kMaintenanceSucceeded;
    const int ran = RunExport(ExportChoicesOf(state), run, flag);
    state.result = ran == 1 ? flag : kMaintenanceFailed;
    return ran;
}

int RunOptimisationWorker(MaintenanceWorkerContext& context) {
    MaintenanceWizardState& state = *context.state;
    OptimisationRun run;
    if (!PrepareRun(context, run)) return 1;
    run.confirmItem = state.confirmItem;
    run.orphans = state.orphans != 0;
    run.optimise = state.optimize != 0;
    const OptimisationOutcome outcome = RunOptimisation(run);
    state.result = outcome.resultFlag;
    state.restart = outcome.restart ? 1 : 0;
    return 1;
}

void RegisterMaintenanceWorkers() {
    SetMaintenanceWorker(kExportWizard, RunExportWorker);
    SetMaintenanceWorker(kOptimizeWizard, RunOptimisationWorker);
}
