#include "LumvueAppUI/BatchWizardOperations.h"

#include <wx/window.h>

#include "BatchUI/BatchProcessWizard.h"
#include "Browser/FileCommands.h"
#include "Browser/IBrowser.h"

bool CBatchWizardOperations::Run(BatchOperation operation, void* owner, const CDirRefTable& input,
                                 CDirRefTable& /*processed*/, CDirRefTable& added, CDirRefTable& /*failed*/,
                                 bool& completed) {
    completed = false;
    if (operation != BatchOperation::wizard || input.GetCount() != 1) return false;
    auto* window = static_cast<wxWindow*>(owner);
    CDirRefTable items = input;
    FileOperationResults results;
    completed = RunBatchWizard(window, dynamic_cast<IBrowser*>(window), &items, &results) != 0;
    // The processed and failed files come with the run's own pages.
    added = results.added;
    return true;
}
