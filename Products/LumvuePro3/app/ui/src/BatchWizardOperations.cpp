#include "LumvueAppUI/BatchWizardOperations.h"

#include <wx/window.h>

#include "BatchClassicUI/IccProfileWizard.h"
#include "BatchRawUI/BatchRawProcessing.h"
#include "BatchUI/BatchProcessWizard.h"
#include "Browser/FileCommands.h"
#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "Controls/ProfileValues.h"
#include "AppInterface/ILumvueApp.h"
#include "Shell/Folders.h"

CDataManager* BatchDataManager(wxWindow* owner, const CDirRefTable& items) {
    if (IBrowser* browser = dynamic_cast<IBrowser*>(owner)) return browser->GetDataManager();
    const DirEntryRefCountPtr first = items.GetCount() > 0 ? items.GetAt(0) : DirEntryRefCountPtr();
    return first ? first->GetDataManager() : nullptr;
}

bool CBatchWizardOperations::Run(BatchOperation operation, void* owner, const CDirRefTable& input,
                                 CDirRefTable& processed, CDirRefTable& added, CDirRefTable& failed,
                                 bool& completed) {
    completed = false;
    auto* window = static_cast<wxWindow*>(owner);
    CDirRefTable items = input;
    if (operation == BatchOperation::iccProfile) {
        CDirRefTable removed;
        completed = RunBatchIccProfile(window, dynamic_cast<IBrowser*>(window), &items, &processed, &added, &removed,
                                       GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey(),
                                       shell::UserFolderPath(shell::UserFolder::Pictures));
        return true;
    }
    if (operation == BatchOperation::rawProcessing) {
        if (items.GetCount() == 0) return false;
        BatchRawProcessingRequest request;
        request.parent = window;
        request.items = &items;
        IBrowser* browser = dynamic_cast<IBrowser*>(window);
        request.dataManager = BatchDataManager(window, items);
        request.processed = &processed;
        request.exported = &added;
        request.registryKey = GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey();
        request.newFolderTarget = browser;
        CBatchRawProcessing dialog(request);
        completed = dialog.ShowModal() == wxID_OK;
        return true;
    }
    if (operation != BatchOperation::wizard || input.GetCount() != 1) return false;
    FileOperationResults results;
    bool categoriesChanged = false;
    completed = RunBatchWizard(window, dynamic_cast<IBrowser*>(window), &items, &results, &processed, &failed,
                               &categoriesChanged) != 0;
    added = results.added;
    return true;
}
