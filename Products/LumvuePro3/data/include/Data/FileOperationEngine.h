// The engine of file operations on items: copy, move and shortcuts into a folder, delete and
// rename where the items are, and new folders. Every item carries its companion files (".thm",
// ".xmp" sidecar, kept original) along. Runs on the user-interface thread; progress and
// questions go through the request's callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/FileOperation.h"

class CArchiveFolder;
class CDataManager;

// A folder's dispatch of a request into `folderPath`: companions, then delete, rename, or the
// pre-pass and the engine for copy, move and shortcut.
int32_t RunFileOperation(CFileOperationRequest* request, const std::wstring& folderPath);

// -9 when the target lies inside (or is) a folder that the request copies or moves, decided by
// identity so that a way in through a symbolic link counts too.
int32_t PlanCopyOrMove(CFileOperationRequest& request, const std::wstring& targetPath);

class CFileOperationEngine {
public:
    explicit CFileOperationEngine(CDataManager* manager) : m_manager(manager) {}
    int32_t Run(CFileOperationRequest& request, const std::wstring& targetPath);

    struct Node {
        DirEntryRefCountPtr item;
        std::wstring newName;
        int main = -1;  // the index of the owning item's node; -1 for an item of the request
        bool keptOriginal = false;  // a companion in another folder than its item's
    };
    struct Paths {
        std::wstring source, targetName, target, targetFolder, sourceFolder;
        std::wstring local;  // the file read for the source: an archive member's extracted copy
    };

private:
    int32_t ProcessItem(size_t index, const std::wstring& targetPath, CFileOperationRequest& request,
                        FileOperationProgress progress);
    int32_t ProcessCompanion(size_t index, const std::wstring& targetPath, CFileOperationRequest& request,
                             const FileOperationProgress& progress, bool quiet);
    int32_t PrepareNames(size_t index, const std::wstring& targetPath, CFileOperationRequest& request, Paths& paths);
    int32_t DispatchItem(size_t index, CFileOperationRequest& request, FileOperationProgress& progress, Paths& paths);
    int32_t CopyItem(size_t index, CFileOperationRequest& request, FileOperationProgress& progress, Paths& paths);
    int32_t CopyFile(const DirEntryRefCountPtr& item, CFileOperationRequest& request, FileOperationProgress& progress,
                     Paths& paths, bool link, bool existed);
    int32_t CopyFolder(const DirEntryRefCountPtr& item, CFileOperationRequest& request, FileOperationProgress& progress,
                       Paths& paths);
    int32_t RunOnChildren(CFileOperationRequest& request, const CDirRefTable& children, const std::wstring& target,
                          bool lifted);
    int32_t MoveItem(size_t index, CFileOperationRequest& request, FileOperationProgress& progress, Paths& paths);
    int32_t CreateShortcut(size_t index, CFileOperationRequest& request, FileOperationProgress& progress, Paths& paths);
    int32_t ExtractItem(size_t index, CFileOperationRequest& request, FileOperationProgress& progress, Paths& paths);
    // Archive members and archive targets.
    int32_t CopyIntoArchive(const DirEntryRefCountPtr& item, CFileOperationRequest& request,
                            FileOperationProgress& progress, Paths& paths);
    int32_t MoveThroughArchive(size_t index, CFileOperationRequest& request, FileOperationProgress& progress,
                               Paths& paths);
    bool TargetExists(const std::wstring& path) const;
    void RemoveMovedFolder(const DirEntryRefCountPtr& item, CFileOperationRequest& request, const std::wstring& source);
    void FollowNewName(size_t mainIndex, const std::wstring& newName);
    int32_t AskToReplace(size_t index, CFileOperationRequest& request, FileOperationProgress& progress, Paths& paths,
                         int32_t declined);
    void Moved(const DirEntryRefCountPtr& item, bool notify);

    CDataManager* m_manager;
    std::vector<Node> m_nodes;
    std::wstring m_originalsPath;
    std::shared_ptr<CArchiveFolder> m_archive;  // the archive the run writes into, if any
};

// Delete (code 3): to the trash unless flag 0x002; an item the trash cannot take is deleted for
// good only after the confirmation callback says yes. Companions follow their item's way, and
// only once the item is gone.
int32_t DeleteItems(CFileOperationRequest& request, bool gatherCompanions);
// The archive that holds `path`, the archive file itself as its root; null for any other path.
std::shared_ptr<CArchiveFolder> ArchiveHolding(CDataManager* manager, const std::wstring& path);
// Whether `path` names a member of an archive (not the archive file itself).
bool IsArchiveMember(const std::wstring& path);

// Rename (code 4) of the one entry to the request's new name; its companions follow.
int32_t RenameItems(CFileOperationRequest& request);
// A new subfolder with the default name, " (2)", " (3)"... when taken; false when none was made.
bool CreateNewFolder(const DirEntryRefCountPtr& folder, std::wstring& path);

// Texts of the operations, by number.
enum : int32_t {
    kTextCaption = 2,
    kTextReplaceShortcut = 17096,
    kTextCopyOf = 17097,
    kTextCopyNumberOf = 17098,
    kTextNewShortcutName = 17103,
    kTextNewFolderName = 17105,
    kTextDeleteForGood = 1590,
    kTextChangeExtension = 17102,
    kTextFolderNameTaken = 17292,
    kTextExtractionStopped = 17090,  // shown with caption kTextExtractionCaption and a warning icon
    kTextExtractionCaption = 17124,
};
