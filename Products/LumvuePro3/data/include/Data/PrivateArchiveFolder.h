// The folder object of an item archive inside the opened private folder, and of the folders
// inside such an archive: it forwards to an ordinary archive folder (the inner folder) and
// answers only for paths inside the opened private folder.
#pragma once

#include <memory>
#include <string>

#include "Data/VirtualFolder.h"

class CPrivateFolderRoot;

class CPrivateArchiveFolder : public CVirtualFolder {
public:
    CPrivateArchiveFolder(CDataManager& manager, std::wstring path, std::shared_ptr<CPrivateFolderRoot> root)
        : CVirtualFolder(manager, FolderKindPrivateArchive, std::move(path), false), m_root(std::move(root)) {}

    void SetInnerFolder(std::shared_ptr<CVirtualFolder> inner) { m_inner = std::move(inner); }
    const std::shared_ptr<CVirtualFolder>& GetInnerFolder() const { return m_inner; }

    void SetPath(const std::wstring& path) override;
    void Close() override;
    // Lists nothing without an inner folder.
    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool HasSubfolders() override { return m_inner && m_inner->HasSubfolders(); }
    // Only paths inside the opened private folder, and only as the inner folder sees them.
    bool Exists(const std::wstring& path) const override;
    bool CanCreateFiles(std::wstring* message = nullptr) override;
    // A folder can be made wherever a file can.
    bool CanCreateFolders(std::wstring* message = nullptr) override { return CanCreateFiles(message); }
    bool IsCatalogFolder() const override { return false; }
    bool IsExcluded(bool) override { return true; }

    // The private folder is locked through its root only.
    void Lock() {}
    bool IsUnlocked() const;

private:
    std::shared_ptr<CPrivateFolderRoot> m_root;
    std::shared_ptr<CVirtualFolder> m_inner;
};

// The folder object of an item archive (or a folder inside one) with its inner archive folder.
std::shared_ptr<CPrivateArchiveFolder> MakePrivateArchiveFolder(CDataManager& manager, const std::wstring& path,
                                                                std::shared_ptr<CPrivateFolderRoot> root);
