#include "Import/ImportFolders.h"

#include "Foundation/FilesAndFolders.h"
#include "Import/ImportSession.h"

unsigned MakeImportFolders(CImportSession& session, const std::wstring& destination, const std::wstring* backup) {
    // An empty path names no folder, though every folder of it "exists".
    if (destination.empty() || !CreateFolderPath(destination.c_str())) return kDestinationNotMadeText;
    if (backup && (backup->empty() || !CreateFolderPath(backup->c_str()))) return kBackupNotMadeText;
    session.SetDestinationFolder(destination.c_str());
    if (backup) session.SetBackupFolder(backup->c_str());
    return 0;
}
