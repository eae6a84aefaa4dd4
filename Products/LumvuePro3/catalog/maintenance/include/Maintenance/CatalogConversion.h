// The conversion of a catalog of an earlier edition, as the maintenance wizard's kind 4 runs it:
// where the twelve kinds of older catalog are found (the registry keys those editions wrote, else
// their default folders under the user's application data, $XDG_DATA_HOME here), whether a path
// is a catalog of a kind, and the run that converts the chosen one into a private temporary
// catalog, merges that into the current catalog, removes the work files and then rescans,
// optimises and makes categories of the converter's list files. The old catalog is only read.
// The user's catalog changes only through the merge, which works on a copy exchanged whole. No
// windows here: the drive pairing, the rescan and the list-file categories are the host's.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Catalog/records/BackupRecords.h"
#include "Maintenance/CatalogImport.h"
#include "Maintenance/CatalogMerge.h"
#include "Maintenance/MaintenanceProgress.h"

class CMetadataHandler;
class CPlugInManager;
class CVolumeQuery;
class ICatalog;

inline constexpr int kEarlierCatalogKinds = 12;

// One kind of older catalog: its registry key(s) under HKEY_CURRENT_USER and value, where its
// default catalog lies below the application data folder, and the string that names it.
struct EarlierCatalogKind {
    int kind = 0;
    const wchar_t* key = nullptr;
    const wchar_t* secondKey = nullptr;  // kind 2 only
    const wchar_t* value = nullptr;      // "DBPath" for table catalogs, "ImageDB" for image databases
    bool localData = false;              // local rather than roaming application data
    const wchar_t* fallback = nullptr;   // below that folder
    unsigned nameString = 0;
};
// Kinds 1 to 12, in kind order. Kinds 1 and 2 are image database files, the others folders.
const std::array<EarlierCatalogKind, kEarlierCatalogKinds>& EarlierCatalogKindTable();
// The kind's row, or null outside 1 to 12.
const EarlierCatalogKind* FindEarlierCatalogKind(int kind);
inline bool IsImageDatabaseKind(int kind) { return kind == 1 || kind == 2; }

// The folders that stand for the application data folders of those editions; empty skips the
// fallbacks that need it.
struct EarlierCatalogFolders {
    std::wstring applicationData, localApplicationData;
};
// Both are $XDG_DATA_HOME (~/.local/share).
EarlierCatalogFolders DefaultEarlierCatalogFolders();

// The longest registry path taken (a buffer of 260 characters): a longer value counts as absent.
inline constexpr size_t kEarlierCatalogPathChars = 260;

// Empties the state's twelve slots and fills each the probe finds (order 12, 11, 10, 9, 7, 8,
// 6, 5, 4, 3, 2, 1); 1 when one was filled. Reads the registry store and the folders only.
int FindEarlierCatalogs(MaintenanceWizardState& state, const EarlierCatalogFolders& folders);
int FindEarlierCatalogs(MaintenanceWizardState& state);

// Kinds 3 to 12: `path` + "/Config.dbf" exists; kinds 1 and 2: `path` exists with the
// extension ".ddf" in any case. 0 for an empty path.
int IsValidEarlierCatalog(const std::wstring& path, int kind);

// The rescan's batch: n / 100, at least 1 and at most 500.
int RescanBatchSize(int assets);

// The converter ids of a conversion (IDs 1 to 16, 18 and 19) from the current catalog's
// metadata handler; ID 17 is the kind-2 category root, made at preparation.
void FillConversionIDs(const CMetadataHandler* handler, CDBConverterIDs& ids);

// The strings and numbers of the run.
enum : unsigned {
    kConvertPreparingRow = 6143, kConvertConvertingRow = 6144, kConvertMergingRow = 6145, kConvertCleaningRow = 6146,
    kConvertRescanRow = 6200, kConvertOptimiseRow = 6114, kConvertListFilesRow = 6153,
    kConvertingStatus = 6299, kConvertedStatus = 6288, kMergedStatus = 6289,
    kConvertNewerText = 6280, kConvertFailedText = 6274, kConvertOwnMessageText = 11505,
    kOldCategoriesRootName = 17089,
};
inline constexpr int32_t kOldCategoriesRootIcon = 17216;

// What a conversion run works with and leaves behind.
struct ConversionRun {
    ICatalog* catalog = nullptr;  // the current catalog
    CProgressPageLink* page = nullptr;
    const CVolumeQuery* volumes = nullptr;  // null: the system's
    CPlugInManager* plugIns = nullptr;      // the decoders: the image-type list and map
    const CMetadataHandler* metadata = nullptr;  // null: `ids` and `ratingField` as the caller set them
    // Where the private work folder is made; empty: $XDG_CACHE_HOME/lumvue.
    std::wstring cacheFolder;
    // The user pairs the old catalog's roots that have no counterpart (on the user-interface
    // thread while the run waits).
    CCatalogImport::MapDrives mapDrives;
    // Scans the assets of one batch again; null skips the rescan's scanning.
    std::function<void(const std::vector<int64_t>& assetIDs)> rescan;
    // Makes a category of one list file; null makes none.
    std::function<bool(const std::wstring& listFile)> listFileCategory;

    // Set by the run.
    std::wstring workFolder;  // with its trailing separator
    std::wstring sourcePath, extensionFolder;
    int kind = 0;
    CDBConverterIDs ids;
    int64_t ratingField = 0;  // the catalog field of metadata slot 21 (set from `metadata` when given)
    std::vector<std::wstring> listFiles;
    std::unique_ptr<ICatalog> temporary;
    int32_t status = 513;
    ConversionRun();
    ~ConversionRun();
};

// The preparation (the work folder is emptied through EmptyFolder of Data/AssetStoreParts.h):
// the left-over work folders of this user's earlier runs emptied (a symbolic
// link among them is left alone), a new private folder made, the converter ids filled, the
// temporary catalog created in it, the source copied (kind 2 with its category root and its
// extension folder, else as kind 1) and the decoders' formats put into its image-type list.
// 1 when prepared; 0 when a left-over file cannot be deleted or the folder cannot be made.
int PrepareConversion(MaintenanceWizardState& state, ConversionRun& run);

// The run on the wizard's worker thread; the outcome is the state's result flag and failure text.
void RunConversion(MaintenanceWizardState& state, ConversionRun& run);
