// The folder object of an item archive inside the opened private folder, and of the folders
// inside such an archive: it forwards to an ordinary archive folder (the inner folder) and
// answers only while the private folder is open and only for paths inside it. Everything
// added goes in through the private folder's store, so every member is encrypted.
#pragma once

#include <memory>
#include <string>

#include "Data/VirtualFolder.h"

class CArchiveFolder;
class CPrivateFolderRoot;

class CPrivateArchiveFolder : public CVirtualFolder {
public:
    CPrivateArchiveFolder(CDataManager& manager, std::wstring path, std::shared_ptr<CPrivateFolderRoot> root)
        : CVirtualFolder(manager, FolderKindPrivateArchive, std::move(path), false), m_root(std::move(root)) {}

    void SetInnerFolder(std::shared_ptr<CArchiveFolder> inner);
    const std::shared_ptr<CArchiveFolder>& GetInnerFolder() const { return m_inner; }

    void SetPath(const std::wstring& path) override;
    void Close() override;
    // Lists nothing without an inner folder or while the private folder is locked.
    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool HasSubfolders() override;
    // Only paths inside the opened private folder, and only as the inner folder sees them.
    bool Exists(const std::wstring& path) const override;
    bool CanCreateFiles(std::wstring* message = nullptr) override;
    // A folder can be made wherever a file can.
    bool CanCreateFolders(std::wstring* message = nullptr) override { return CanCreateFiles(message); }
    bool IsCatalogFolder() const override { return false; }
    bool IsExcluded(bool) override { return true; }

    // The inner folder's answers while the private folder is open; none while it is locked.
    void GetCapabilities(CDirEntry& item, ItemCapabilities& out) override;
    bool AllowsItemOperations() override { return m_inner && IsUnlocked(); }
    bool RunsOwnFileOperations() const override { return true; }
    // Copy and move (0, 1) add the items below this folder (AES-256, an existing name refused
    // with -11); delete (3) and rename (4) go to the inner folder, and an item archive emptied by
    // a delete is removed. Others: -5; -1 without an inner folder.
    int32_t DoFileOperation(CFileOperationRequest* request) override;
    // A folder member directly below this folder: 1, or 0 when none was made.
    int CreateFolderAt(std::wstring& path) override;

    // The private folder is locked through its root only.
    void Lock() {}
    bool IsUnlocked() const;

private:
    std::shared_ptr<CPrivateFolderRoot> m_root;
    std::shared_ptr<CArchiveFolder> m_inner;
};

// The folder object of an item archive (or a folder inside one) over its inner archive folder
// (made when none is given), which the root gives the password.
std::shared_ptr<CPrivateArchiveFolder> MakePrivateArchiveFolder(CDataManager& manager, const std::wstring& path,
                                                                std::shared_ptr<CPrivateFolderRoot> root,
                                                                std::shared_ptr<CArchiveFolder> inner = nullptr);
