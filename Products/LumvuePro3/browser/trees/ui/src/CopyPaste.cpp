#include "BrowserTreesUI/CopyPaste.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"

bool CCopyPaste::Paste(const DirEntryRefCountPtr& folder, wxWindow* owner, bool) {
    CDataManager* manager = folder ? folder->GetDataManager() : nullptr;
    if (!manager || !wxTheClipboard) return false;
    wxFileDataObject files;
    {
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->IsSupported(wxDF_FILENAME) || !wxTheClipboard->GetData(files)) return false;
    }
    CFileOperationRequest request;
    request.operation = kFileOpCopy;
    request.owner = owner;
    request.target = folder;
    for (const wxString& path : files.GetFilenames())
        if (const DirEntryRefCountPtr item = manager->GetDirEntry(path.ToStdWstring())) request.AddEntry(item);
    if (request.GetEntryCount() == 0) return false;
    int32_t result = kFileOpFailed;
    manager->DoFileOperation(&request, nullptr, &result);
    return !request.createdPaths.empty() || request.processed.GetCount() > 0;
}
