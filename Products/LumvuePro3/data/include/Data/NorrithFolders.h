// The folder objects of catalogued discs: "Offline Media" lists the catalogued discs, and a
// catalogued disc (or a folder on one) lists its folders from the catalog, never from a disc.
// Virtual paths: the disc's name, then "\" and the path on the disc.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DiscKinds.h"
#include "Data/NorrithCatalog.h"
#include "Data/VirtualFolder.h"

class COfflineFolder : public CVirtualFolder {
public:
    COfflineFolder(CDataManager& manager, std::wstring path)
        : CVirtualFolder(manager, FolderKindOffline, std::move(path), false) {}
    // One folder item per catalogued disc, in the catalog's order.
    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool HasSubfolders() override;
    bool IsOfflineMedia() const override { return true; }
    bool IsCatalogFolder() const override { return false; }
    bool IsExcluded(bool) override { return false; }
};

class Image;

// A catalogued disc or a folder on one. Listing works from the catalog alone; the first call
// that needs a file binds the disc in a drive (asking for it on the user-interface thread
// unless told not to) and keeps it while the object lives.
class CNorrith : public CVirtualFolder, public std::enable_shared_from_this<CNorrith> {
public:
    // `isRoot`: the object of a catalogued disc's own root.
    CNorrith(bool isRoot, CDataManager& manager, std::wstring path)
        : CVirtualFolder(manager, FolderKindNorrith, std::move(path), isRoot) {}
    ~CNorrith() override;
    // The child folders, then the pictures recorded in the catalog; with `preview` at most
    // kPreviewLimit pictures and nothing else.
    static constexpr int kPreviewLimit = 4;
    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool HasSubfolders() override;
    bool IsOfflineMedia() const override { return true; }
    bool IsExcluded(bool) override { return false; }
    // No drive holds the disc now (asked without a prompt and without binding it).
    bool IsUnavailable() override;
    int64_t GetItemsCatalogFolderID() override;

    // The disc name and the catalog folder path ("\" for the disc's root) of a virtual path.
    static void SplitVirtualPath(const std::wstring& path, std::wstring& disc, std::wstring& folder);

    // Flags of the disc-needing calls: no prompt, and (GetLocalPath) no binding at all.
    static constexpr int kNoPrompt = kNorrithNoPrompt, kSkipBinding = kNorrithSkipBinding;
    // Makes the disc of catalogued disc `name` available; false when it cannot be had.
    bool BindDisc(int flags, const std::wstring& name);
    // The file on the inserted disc of a virtual path below this disc; false without the disc
    // or for a path that would leave it.
    bool GetLocalPath(const std::wstring& path, std::filesystem::path& out, int flags);
    // An image over the file of a virtual path; null with kSkipBinding (nothing is asked then)
    // or without the disc. Flag 2 keeps the prompt away.
    std::unique_ptr<Image> CreateImageSource(const std::wstring& path, int flags);
    // The image of a file of the disc for the scans: never asks for the disc.
    std::unique_ptr<Image> CreateImage(const std::wstring& path) override;
    // Where drives come from (tests give a mount table of their own).
    void SetDriveSource(DiscDriveSource source) { m_drives = std::move(source); }

private:
    // The catalog record of this folder; false when the disc or the folder is not catalogued.
    bool ReadFolderRecord(CDBFolderRec& record);

    DiscDriveSource m_drives;
    std::mutex m_discLock;
    std::unique_ptr<Norrith> m_disc;  // the bound disc
};

// A folder item of a virtual path below "Offline Media" with its folder object attached.
DirEntryRefCountPtr MakeNorrithEntry(CDataManager& manager, const std::wstring& path, bool isRoot);
