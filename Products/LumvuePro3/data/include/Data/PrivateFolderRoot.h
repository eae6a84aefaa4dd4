// The folder object of the private-folder node: locked it lists nothing; unlocked it lists what
// the item archives of the opened private folder hold, as its own children. Passwords are asked
// through the host's PrivateFolderDialogHooks.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/PrivateFolders.h"
#include "Data/VirtualFolder.h"

class CArchiveFolder;

class CPrivateFolderRoot : public CVirtualFolder {
public:
    CPrivateFolderRoot(CDataManager& manager, std::wstring path, AM_PlugIn* zip,
                       std::filesystem::path dataFolder = CPrivateFolderStore::DefaultDataFolder())
        : CVirtualFolder(manager, FolderKindPrivateRoot, std::move(path), false), m_store(zip, std::move(dataFolder)) {}
    ~CPrivateFolderRoot() override;

    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool HasSubfolders() override;
    bool IsExcluded(bool) override { return true; }
    bool IsCatalogFolder() const override { return false; }
    bool CanCreateFiles(std::wstring* = nullptr) override { return true; }
    bool CanCreateFolders(std::wstring* = nullptr) override { return true; }
    // An item at `path` (the root's path and a name, or a path inside an item archive).
    bool Exists(const std::wstring& path) const override { return !FindEntryForPath(path).IsNull(); }

    // The items inside the opened folder's archives take every request; nothing while locked.
    void GetCapabilities(CDirEntry& item, ItemCapabilities& out) override;
    bool AllowsItemOperations() override { return IsUnlocked(); }
    bool RunsOwnFileOperations() const override { return true; }
    // Copy and move (0, 1) bring each item and its companions in; delete (3) removes members
    // and then the item archives that were emptied; rename (4) renames a member. Others: -5.
    int32_t DoFileOperation(CFileOperationRequest* request) override;
    // A new folder "<root>/<name>" in an item archive of its own (no restore record): 1 with
    // `path` set to the folder inside the archive; 0 when an item of the name exists or the
    // folder cannot be made (the new archive is removed again).
    int CreateFolder(std::wstring& path);
    int CreateFolderAt(std::wstring& path) override { return CreateFolder(path); }
    // The item archive that holds `path`: "<root>/<name>", or a path below an item archive of
    // the opened folder (its part below "<n>.zip/" is looked for in every item archive). Empty
    // when none holds it.
    DirEntryRefCountPtr FindEntryForPath(const std::wstring& path) const;
    // Brings each item of a copy or move and its companions in, into the item archive holding
    // an item of its name or a new one (CPrivateFolderStore::MoveItemIn), or with `into` below
    // that archive folder. New archives and members go to the request's created paths; a moved
    // item leaves the data manager and the catalog. The first failure ends it; no items: -5.
    int32_t AddItems(CFileOperationRequest& request, CArchiveFolder* into);
    // Deletes or renames members of item archives (every item inside the opened folder, else -5)
    // through the file-operation layer; an item archive a delete leaves empty is removed, and
    // item archives named themselves are only removed when empty (0 either way).
    int32_t ChangeMembers(CFileOperationRequest& request, const std::wstring& folderPath);

    // Asks for the password (or a new private folder) until one opens or the user stops.
    bool Unlock(void* owner);
    // Asks for a new password until one that opens no folder yet is given, and opens it.
    bool CreateNew(void* owner);
    // Wipes the password (also the copies handed to archive folders) and drops the folder
    // objects below the opened folder.
    void Lock();
    bool IsUnlocked() const { return m_store.IsUnlocked(); }
    CPrivateFolderStore& Store() { return m_store; }
    const CPrivateFolderStore& Store() const { return m_store; }
    // Whether `path` lies below the opened private folder.
    bool IsInside(const std::wstring& path) const;
    // Gives the archive folder of an item archive the password, which it needs to read members.
    void HandPassword(CArchiveFolder& folder);

    // Where an item inside an item archive came from: "<opened>/<n>.zip/<inner>" gives the
    // archive's restore record joined with <inner>; empty for any other path.
    std::wstring GetSourcePath(const std::wstring& itemPath);

private:
    // The opened folder's path and "/"; empty while locked.
    std::wstring OpenedPrefix() const;
    // The archive folder of an item archive, given the password.
    std::shared_ptr<CArchiveFolder> ItemArchive(const std::filesystem::path& archive) const;
    // The item archives holding the items the request names, for the clean-up after a delete.
    std::vector<std::filesystem::path> ArchivesOf(const CFileOperationRequest& request) const;

    CPrivateFolderStore m_store;
    std::mutex m_handedLock;
    std::vector<int> m_handed;  // records of the archive password cache given the password
};
