/*
 * Handles an item whose file is gone from the disk and may offer to take it out of the catalogue.
 * CheckItem first rules out folders, files that exist and items in certain kinds of folder, then
 * shows an error, a request for the disc or a question about removal. True means the user has been
 * told; false leaves the matter to the caller.
 */
#include "BrowserUI/OrphanHandler.h"

#include <filesystem>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/VirtualFolder.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/WidePath.h"

namespace {

// The file, or the target of a shortcut, is on the disk.
bool FileIsThere(CDirEntry& item) {
    std::error_code error;
    if (std::filesystem::exists(win::PathOfWide(item.GetPath()), error)) return true;
    const std::wstring target = item.GetPath(true);
    return target != item.GetPath() && std::filesystem::exists(win::PathOfWide(target), error);
}

std::wstring Text(unsigned id) { return LoadResourceString(nullptr, id); }

}  // namespace

bool COrphanHandler::CheckItem(wxWindow* owner, const DirEntryRefCountPtr& item, int quiet) {
    if (!item || item->IsFolder(true, true) || FileIsThere(*item.GetPointer())) return false;
    const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder();
    const int32_t kind = parent ? parent->GetKind() : FolderKindInvalid;
    if (kind == FolderKindNorrith || kind == FolderKindArchive || kind == FolderKindPrivateArchive) return false;
    // `quiet` drops the disc request and the question, not the message itself.
    if (quiet) {
        ShowMessageBox(owner, Text(kMissingText), Text(kMissingCaption),
                       MB_OK | MB_ICONERROR);
        return true;
    }
    if (parent && parent->IsOfflineMedia()) {
        ShowMessageBox(owner, Text(kInsertDiscText),
                       Text(kInsertDiscCaption), MB_OK | MB_ICONINFORMATION);
        return true;
    }
    CDataManager* catalog = item->GetCatalogManager();
    if (!catalog || item->GetAssetID(true) == 0) return false;  // not catalogued: the caller tells
    std::wstring question = Text(kRemoveQuestion);
    if (const size_t at = question.find(L"%s"); at != std::wstring::npos) question.replace(at, 2, item->GetPath());
    // The second button is the default, so pressing Enter keeps the entry; removal takes a
    // deliberate Yes.
    if (ShowMessageBox(owner, question, Text(kMissingCaption),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
        catalog->RemoveDirEntry(item, true, true);
    return true;
}
