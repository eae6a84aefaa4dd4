// What the folder maintenance dialog shows and does, without windows: the tree of the catalog's
// folder roots grouped by kind with the folders worth looking after, built root by root on the
// dialog's worker; the rules that enable the actions; the actions themselves on the catalog (under
// its exclusive hold); the statistics of the catalog folder; and the remembered size.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Catalog/tables/VolumeQuery.h"

class ICatalog;

// The tree's images: cells of bitmap 6305.
enum FolderMaintenanceImage : int {
    kFolderImageTop = 0,
    kFolderImageLocalGroup = 1,
    kFolderImageRemoteGroup = 2,
    kFolderImageMediaGroup = 3,  // CD/DVD and removable
    kFolderImageLocalRoot = 4,
    kFolderImageNetworkRoot = 5,
    kFolderImageMediaRoot = 6,
    kFolderImageFolder = 7,
    kFolderImageThumbnails = 8,
    kFolderImageMissing = 9,
    kFolderImageMissingThumbnails = 10,
    kFolderImageDiscGroup = 11,
    kFolderImageDiscRoot = 12,
    kFolderImageCount = 13,
};

// The groups in the order they stand below the top item.
enum class FolderRootGroup { local, cdDvd, remote, removable, discs };

// The texts of the top item and the groups.
inline constexpr unsigned kFolderTopString = 6205, kFolderLocalString = 6207, kFolderCdDvdString = 6293,
                          kFolderRemoteString = 6208, kFolderRemovableString = 6209, kFolderDiscsString = 6290;

// The data of a root or folder item.
struct FolderTreeNode {
    int32_t check = 0;      // a local root whose volume is mounted: its folders are checked on disk
    int32_t canRebind = 1;  // 0 for catalogued discs
    std::optional<CDBFolderRec> folder;    // folder items
    std::optional<CDBFolderRootRec> root;  // root items
    std::wstring path;  // root items: where their folders lie on disk (or the unmounted form)
};

struct FolderMaintenanceItem {
    std::wstring text;
    int image = kFolderImageFolder;
    FolderTreeNode node;
    FolderMaintenanceItem* parent = nullptr;
    std::vector<std::unique_ptr<FolderMaintenanceItem>> children;

    bool IsFolder() const { return image >= kFolderImageFolder && image <= kFolderImageMissingThumbnails; }
    bool IsRoot() const {
        return image == kFolderImageLocalRoot || image == kFolderImageNetworkRoot || image == kFolderImageMediaRoot ||
               image == kFolderImageDiscRoot;
    }
    bool IsMissing() const { return image == kFolderImageMissing || image == kFolderImageMissingThumbnails; }
    bool HasThumbnails() const { return image == kFolderImageThumbnails || image == kFolderImageMissingThumbnails; }
    // The folder's place on disk: its root's path and the names down to it.
    std::wstring DiskPath() const;
    // Takes `child` in among the children sorted by name (without case), or at the end.
    FolderMaintenanceItem* Adopt(std::unique_ptr<FolderMaintenanceItem> child, bool sorted);
};

// A root as the worker finished it, with its folders, for the user-interface thread.
struct FilledFolderRoot {
    FolderRootGroup group = FolderRootGroup::local;
    std::unique_ptr<FolderMaintenanceItem> item;
};

// The tree the dialog shows; lives on the user-interface thread.
class CFolderMaintenanceTree {
public:
    CFolderMaintenanceTree();
    FolderMaintenanceItem& Top() { return *m_top; }
    FolderMaintenanceItem* Group(FolderRootGroup group) const;
    // Puts a finished root below its group (made when absent): network roots sorted in, the others last.
    FolderMaintenanceItem* AddRoot(FilledFolderRoot root);
    // Deletes the item with everything below it (never the top item).
    void Delete(FolderMaintenanceItem* item);
    // Empties the tree but for the top item.
    void Clear();
    // The number of items below the top item.
    int CountBelowTop() const;
    // Where the selection goes when `selected` is removed: its previous sibling, else the next, else
    // its parent; the top item for none or the top item.
    FolderMaintenanceItem* NextSelection(FolderMaintenanceItem* selected);
    bool Contains(const FolderMaintenanceItem* item) const;

private:
    std::unique_ptr<FolderMaintenanceItem> m_top;
};

// The mount point's name as the user sees it; nothing for a place the program does not know (the
// root is then passed over).
using FolderDisplayName = std::function<std::optional<std::wstring>(const std::wstring& mountPoint)>;

// Builds the roots' items on the worker: it reads the catalog only and never touches a window.
class CFolderTreeFiller {
public:
    CFolderTreeFiller(ICatalog& catalog, const CVolumeQuery& volumes, FolderDisplayName displayName = {});
    // The catalog's folder roots in their order; the catalog's status.
    int32_t ReadRoots(std::vector<CDBFolderRootRec>& roots);
    // The root's item with its folders; nothing for a root that is passed over, or once `closing`
    // is set. A local root on a mounted volume lists only its folders missing on disk.
    std::optional<FilledFolderRoot> FillRoot(const CDBFolderRootRec& root, const std::atomic<bool>& closing);

private:
    void AddChildFolders(FolderMaintenanceItem& parent, int64_t folderID, const std::wstring& path,
                         const std::atomic<bool>& closing);

    ICatalog& m_catalog;
    const CVolumeQuery& m_volumes;
    FolderDisplayName m_displayName;
};

// Which of the four actions the selected item allows (nothing selected: none).
struct FolderActionStates {
    bool deleteThumbnails = false, remove = false, removeMissing = false, rebind = false;
    bool operator==(const FolderActionStates&) const = default;
};
FolderActionStates FolderActionsFor(const FolderMaintenanceItem* selected);

// The actions on the catalog object of the dialog's own. Each takes the catalog's exclusive hold
// and gives it back on every path; 618 when another holds the catalog (then nothing changed),
// else 513. Only catalog records go: nothing on disk is touched.
class CFolderMaintenanceActions {
public:
    CFolderMaintenanceActions(ICatalog& catalog, std::wstring catalogPath);
    // The thumbnails of the item and everything below it: a local, network or disc root all of its
    // folders' (listed or not); a folder with thumbnails its own and its subfolders'.
    int32_t DeleteThumbnails(FolderMaintenanceItem& item);
    // The item's folders and roots leave the catalog and the tree; groups and roots leave the tree.
    int32_t RemoveFromCatalog(CFolderMaintenanceTree& tree, FolderMaintenanceItem* item);
    // Every missing folder in the item's subtree (the item included) that is still missing on disk.
    int32_t RemoveMissingFolders(CFolderMaintenanceTree& tree, FolderMaintenanceItem* item);

    bool FoldersChanged() const { return m_foldersChanged; }
    bool ThumbnailsChanged() const { return m_thumbnailsChanged; }
    void SetFoldersChanged() { m_foldersChanged = true; }

private:
    class Hold;
    void DeleteFolderThumbnails(int64_t folderID);
    void RemoveItem(CFolderMaintenanceTree& tree, FolderMaintenanceItem* item);
    void RemoveFolder(const FolderMaintenanceItem& item);

    ICatalog& m_catalog;
    std::wstring m_path;
    bool m_foldersChanged = false, m_thumbnailsChanged = false;
};

// What the dialog answers its caller: 1 restart (folders changed), 2 refresh (thumbnails changed), 0.
int FolderMaintenanceAnswer(bool foldersChanged, bool thumbnailsChanged);

// Rebinds a catalogued folder to the folder `chosen` on disk: the folder with everything below it
// moves to the root of the chosen place's volume (added when the catalog has none). 513, or the
// catalog's failure; 2 (not found) when no volume holds `chosen`.
int32_t RebindFolderTo(ICatalog& catalog, const CVolumeQuery& volumes, int64_t folderID,
                       const std::wstring& chosen);
// Where a folder is catalogued, as the rebind dialog shows it: the root's label and disc id (both
// empty for a root the catalog does not list) and "\" with the folder's path below its root.
struct FolderPlace {
    std::wstring label, discID, path;
};
FolderPlace CataloguedPlace(ICatalog& catalog, const CDBFolderRec& folder);

// The catalog folder's disk use.
struct FolderMaintenanceStatistics {
    uint32_t itemCount = 0;
    uint32_t thumbnailCount = 0;
    int64_t thumbnailBytes = 0, otherBytes = 0, totalBytes = 0;
    float share = 0;
};
FolderMaintenanceStatistics CatalogStatistics(ICatalog& catalog, const std::filesystem::path& catalogFolder,
                                              int itemCount);

// The dialog's size, remembered as "DBMaintWidth" and "DBMaintHeight" below the key of the user.
inline constexpr int kFolderMaintenanceMinWidth = 780, kFolderMaintenanceMinHeight = 520;
struct FolderMaintenanceSize {
    int width = kFolderMaintenanceMinWidth, height = kFolderMaintenanceMinHeight;
    bool operator==(const FolderMaintenanceSize&) const = default;
};
FolderMaintenanceSize ReadFolderMaintenanceSize(const std::wstring& key);
void WriteFolderMaintenanceSize(const std::wstring& key, FolderMaintenanceSize size);
