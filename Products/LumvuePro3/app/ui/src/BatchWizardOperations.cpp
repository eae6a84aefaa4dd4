/*
 * Sends one batch operation to the wizard or dialog that carries it out and turns its outcome into
 * `completed` and the caller's tables. The return value says only whether the operation was taken
 * up: false means the input did not suit it, while true with `completed` false means the wizard
 * ran but reported no finished work. The owner window is probed for what it can offer: a browser
 * gives its data manager, a viewer its colour profile. The wizards work on a copy of the input
 * table, so the caller's own table keeps its entries.
 */
#include "LumvueAppUI/BatchWizardOperations.h"

#include <wx/window.h>

#include "BatchClassicUI/ConvertWizard.h"
#include "BatchClassicUI/FilterWizard.h"
#include "BatchClassicUI/IccProfileWizard.h"
#include "BatchClassicUI/RenameWizard.h"
#include "BatchClassicUI/ResizeWizard.h"
#include "BatchClassicUI/RotateWizard.h"
#include "BatchClassicUI/SetMetadataWizard.h"
#include "BatchClassicUI/TimeStampWizard.h"
#include "BatchRawUI/BatchRawProcessing.h"
#include "BatchUI/BatchProcessWizard.h"
#include "Browser/FileCommands.h"
#include "Browser/ColorManager.h"
#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "Controls/ProfileValues.h"
#include "AppInterface/ILumvueApp.h"
#include "Shell/Folders.h"
#include "ViewerUI/Viewer.h"

// A browser's answer is final, even a null one; the first item is asked only when the owner is no
// browser, a null owner included. An empty table then gives null, so callers must be ready for it.
CDataManager* BatchDataManager(wxWindow* owner, const CDirRefTable& items) {
    if (IBrowser* browser = dynamic_cast<IBrowser*>(owner)) return browser->GetDataManager();
    const DirEntryRefCountPtr first = items.GetCount() > 0 ? items.GetAt(0) : DirEntryRefCountPtr();
    return first ? first->GetDataManager() : nullptr;
}

namespace {

// The profile the viewer's colour management works in, the conversion's preferred target (the
// browser's is asked by the conversion itself); empty elsewhere.
std::wstring ViewerWorkingProfile(wxWindow* window) {
    // A null window fails the cast as well and ends in the empty string.
    const auto* viewer = dynamic_cast<Viewer*>(window);
    const CLumvueColorManager* colors = viewer ? viewer->GetColorManager() : nullptr;
    return colors ? colors->GetInputProfile() : std::wstring();
}

}  // namespace

bool CBatchWizardOperations::Run(BatchOperation operation, void* owner, const CDirRefTable& input,
                                 CDirRefTable& processed, CDirRefTable& added, CDirRefTable& failed,
                                 bool& completed) {
    completed = false;
    // The void pointer must have been made from a wxWindow*; one made from a frame's derived type
    // could point at another base, and the casts below would go wrong.
    auto* window = static_cast<wxWindow*>(owner);
    CDirRefTable items = input;
    const std::wstring key = GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey();
    if (operation == BatchOperation::iccProfile || operation == BatchOperation::convert ||
        operation == BatchOperation::resize || operation == BatchOperation::rotate ||
        operation == BatchOperation::filter) {
        // The wizards want somewhere to put removed items; the list ends here and the caller is
        // not told of it.
        CDirRefTable removed;
        IBrowser* browser = dynamic_cast<IBrowser*>(window);
        const std::wstring pictures = shell::UserFolderPath(shell::UserFolder::Pictures);
        // The ICC conversion is the last arm and has no test of its own, so an operation added to
        // the condition above without an arm here would run as a profile conversion.
        completed = operation == BatchOperation::convert
                        ? RunBatchConvert(window, browser, &items, &processed, &added, &removed, key, pictures)
                    : operation == BatchOperation::resize
                        ? RunBatchResize(window, browser, &items, &processed, &added, &removed, key, pictures)
                    : operation == BatchOperation::rotate
                        ? RunBatchRotate(window, browser, &items, &processed, &added, &removed, key, pictures)
                    : operation == BatchOperation::filter
                        ? RunBatchFilter(window, browser, &items, &processed, &added, &removed, key, pictures)
                        : RunBatchIccProfile(window, browser, &items, &processed, &added, &removed, key, pictures,
                                             ViewerWorkingProfile(window));
        return true;
    }
    if (operation == BatchOperation::timeStamp) {
        if (items.GetCount() == 0) return false;
        CDirRefTable removed;
        completed = RunBatchTimeStamp(window, dynamic_cast<IBrowser*>(window), &items, &processed, &added, &removed,
                                      key, shell::UserFolderPath(shell::UserFolder::Pictures));
        return true;
    }
    if (operation == BatchOperation::setMetadata) {
        if (items.GetCount() == 0) return false;
        CDirRefTable removed;
        int created = 0;
        ILumvueApp* app = GetLumvueApp();
        // The shared pointer keeps the tree alive while the wizard uses the raw pointer. Without
        // an application object the wizard gets null.
        const std::shared_ptr<CCategoryTree> categories =
            app ? app->GetCategoryTree(BatchDataManager(window, items), true) : nullptr;
        completed = RunBatchSetMetadata(window, dynamic_cast<IBrowser*>(window), &items, &processed, &added, &removed,
                                        &created, categories.get(), key,
                                        shell::UserFolderPath(shell::UserFolder::Pictures));
        return true;
    }
    if (operation == BatchOperation::rename) {
        CDataManager* manager = BatchDataManager(window, items);
        // The manager is dereferenced in the next call, so a null one has to stop here.
        if (items.GetCount() == 0 || !manager) return false;
        // The items under their new names, companions too, are what the viewer goes on with.
        RunBatchRenameWizard(window, *manager, items, key, [&](const BatchRenameRun& rename) {
            CDirRefTable removed;
            rename(removed, added);
        });
        for (int i = 0; i < added.GetCount(); ++i) processed.Add(added.GetAt(i));
        // Rename has no result of its own to read: it counts as completed once at least one item
        // is in `processed`.
        completed = processed.GetCount() > 0;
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
        request.registryKey = key;
        request.newFolderTarget = browser;
        CBatchRawProcessing dialog(request);
        completed = dialog.ShowModal() == wxID_OK;
        return true;
    }
    // Everything not handled above ends here. The wizard takes exactly one item: with none or two
    // selected, the answer is false and no wizard opens.
    if (operation != BatchOperation::wizard || input.GetCount() != 1) return false;
    FileOperationResults results;
    bool categoriesChanged = false;
    completed = RunBatchWizard(window, dynamic_cast<IBrowser*>(window), &items, &results, &processed, &failed,
                               &categoriesChanged) != 0;
    // This replaces what `added` held, where the branches above hand the table itself to the
    // wizard.
    added = results.added;
    return true;
}
