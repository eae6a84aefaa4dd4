// Keeping folders out of the catalog and taking them back: one folder by path, the default list
// of a new setup, and the checks and background work behind the frames' exclusion commands. The
// windows of those commands (messages, the confirmation, the busy dialog) live in BrowserUI.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"

class CDataManager;

// Text string ids of the exclusion messages (caption 1065).
inline constexpr uint32_t IDS_EXCLUSION_CAPTION = 1065;
inline constexpr uint32_t IDS_EXCLUSION_CONFIRM = 822;
inline constexpr uint32_t IDS_EXCLUSION_DONT_ASK = 853;
inline constexpr uint32_t IDS_EXCLUSION_NOT_A_FOLDER = 850;
inline constexpr uint32_t IDS_EXCLUSION_ALREADY_EXCLUDED = 851;
inline constexpr uint32_t IDS_EXCLUSION_NOT_EXCLUDED = 852;
inline constexpr uint32_t IDS_EXCLUSION_CANNOT_EXCLUDE = 1526;

// The done flag the worker raises and the busy dialog's timer reads. Both hold a reference, so
// the flag outlives whichever side lets go last.
using SharedDoneFlag = std::shared_ptr<std::atomic<int>>;
inline SharedDoneFlag MakeSharedDoneFlag() { return std::make_shared<std::atomic<int>>(0); }

// What the worker is handed: copies of the item handles, the state to set and the done flag.
struct ExclusionWork {
    CDirRefTable items;
    int exclude = 1;
    CDataManager* manager = nullptr;
    SharedDoneFlag done;
};

// The folders a new setup keeps out of the catalog, in the list's order, as paths: the system's
// programs (/usr), the user's cache, add-on programs (/opt) and the temporary folder ($TMPDIR or
// /tmp, canonical). A folder whose place cannot be worked out is left out.
std::vector<std::wstring> DefaultExclusionPaths();

// The kinds of catalog roots that the file list may leave out as whole drives.
inline constexpr const wchar_t* kRemovableRootKind = L"Removable";
inline constexpr const wchar_t* kDiscRootKind = L"CD/DVD";

// Appends the file items of the catalog's roots of that kind (case ignored), in the catalog's
// order, passing over roots without an item. False when the root list cannot be read.
bool CatalogRootsOfKind(CDataManager* manager, const std::wstring& kind, CDirRefTable& items);

class CExclusionController {
public:
    CExclusionController() = delete;

    // Removes one trailing separator from `path` in place, then excludes the folder there; a path
    // without a file item is passed over.
    static void ExcludeFolderPath(std::wstring& path, CDataManager* manager);
    // Appends the file items of the default folders that have one. Changes no folder's state: the
    // system folder is listed unless the home folder (special entry 5) is itself excluded.
    static void GetDefaultExclusions(CDataManager* manager, CDirRefTable& table);
    // Excludes every folder of the default list, in its order (the data layer's catalog-created hook).
    static void ApplyDefaultExclusions(CDataManager* manager);
    // Checks every item in table order before anything changes: 0 when all may take the state,
    // else the text string id of the first item that may not (850 also for a set without items).
    static uint32_t CheckItems(const CDirRefTable& items, bool exclude, bool skipChecks);
    // The worker: each item's linked folder, then the item, take the state; then the done flag
    // goes up. Returns 0.
    static int SetExclusionWorker(ExclusionWork* work);
};
