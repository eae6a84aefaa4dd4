#include "LumvueAppUI/BatchWizardOperations.h"

#include <wx/window.h>

#include "BatchUI/BatchProcessWizard.h"
#include "Browser/FileCommands.h"
#include "Browser/IBrowser.h"

bool CBatchWizardOperations::Run(BatchOperation operation, void* owner, const CDirRefTable& input,
                                 CDirRefTable& processed, CDirRefTable& added, CDirRefTable& failed,
                                 bool& completed) {
    completed = false;
    if (operation != BatchOperation::wizard || input.GetCount() != 1) return false;
    auto* window = static_cast<wxWindow*>(owner);
    CDirRefTable items = input;
    FileOperationResults results;
    bool categoriesChanged = false;
    completed = RunBatchWizard(window, dynamic_cast<IBrowser*>(window), &items, &results, &processed, &failed,
                               &categoriesChanged) != 0;
    added = results.added;
    return true;
}
