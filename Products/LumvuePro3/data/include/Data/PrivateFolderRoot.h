// The folder object of the private-folder node: locked it lists nothing; unlocked it lists the
// item archives of the opened private folder. Passwords are asked through the host's
// PrivateFolderDialogHooks.
#pragma once

#include <filesystem>
#include <string>

#include "Data/PrivateFolders.h"
#include "Data/VirtualFolder.h"

class CPrivateFolderRoot : public CVirtualFolder {
public:
    CPrivateFolderRoot(CDataManager& manager, std::wstring path, AM_PlugIn* zip,
                       std::filesystem::path dataFolder = CPrivateFolderStore::DefaultDataFolder())
        : CVirtualFolder(manager, FolderKindPrivateRoot, std::move(path), false), m_store(zip, std::move(dataFolder)) {}

    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool HasSubfolders() override;
    bool IsExcluded(bool) override { return true; }
    bool IsCatalogFolder() const override { return false; }
    bool CanCreateFiles(std::wstring* = nullptr) override { return true; }
    bool CanCreateFolders(std::wstring* = nullptr) override { return true; }

    // Asks for the password (or a new private folder) until one opens or the user stops.
    bool Unlock(void* owner);
    // Asks for a new password until one that opens no folder yet is given, and opens it.
    bool CreateNew(void* owner);
    void Lock() { m_store.Lock(); }
    bool IsUnlocked() const { return m_store.IsUnlocked(); }
    CPrivateFolderStore& Store() { return m_store; }

    // Where an item inside an item archive came from: "<opened>/<n>.zip/<inner>" gives the
    // archive's restore record joined with <inner>; empty for any other path.
    std::wstring GetSourcePath(const std::wstring& itemPath);

private:
    CPrivateFolderStore m_store;
};
