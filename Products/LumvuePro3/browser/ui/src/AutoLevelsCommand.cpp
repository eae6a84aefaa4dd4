/*
 * Binds the menu command that applies auto levels to the selected picture and writes it back over
 * the original. The run and the menu update both ask RewritableSelection, so the command is
 * enabled by the same test that lets it run. Both handlers keep a reference to the host, which
 * must outlive the command group.
 */
#include "BrowserUI/AutoLevelsCommand.h"

#include <wx/event.h>

#include "Browser/IBrowser.h"
#include "BrowserUI/BrowserCommandTable.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ItemQueries.h"
#include "Viewer/ReplaceOriginal.h"

namespace {

// The one selected picture, when its format can be written back.
DirEntryRefCountPtr RewritableSelection(IBrowser& frame) {
    CDirRefTable items;
    frame.GetItems(kSourceFocusedPane, items, true);
    if (items.GetCount() != 1) return {};
    const DirEntryRefCountPtr item = items.GetAt(0);
    // The null test must stay first, since the others dereference the item. Every refusal returns
    // an empty pointer.
    if (!item || item->IsFolder() || item->IsRestricted() || !itemquery::IsSavableFormat(*item.GetPointer())) return {};
    return item;
}

}  // namespace

void BindAutoLevelsCommand(IBrowserCommandHost& host, CBoundCommandGroup& commands) {
    commands.Bind(
        wxEVT_MENU,
        [&host](wxCommandEvent&) {
            IBrowser& frame = host.Browser();
            const DirEntryRefCountPtr item = RewritableSelection(frame);
            if (!item) return;
            // The frame's own write: the folder's watch would report it as another program's.
            frame.StopFolderWatchers();
            const bool replaced = ReplaceOriginalWithAutoLevels(item, nullptr, nullptr) != 0;
            // Restarted before the result is looked at, so a failed write does not leave the frame
            // without its watchers.
            frame.StartFolderWatchers();
            if (replaced) host.RefreshChangedFile(item);
        },
        kAutoExposureCommand);
    commands.Bind(
        wxEVT_UPDATE_UI,
        [&host](wxUpdateUIEvent& event) { event.Enable(RewritableSelection(host.Browser()) != nullptr); },
        kAutoExposureCommand);
}
