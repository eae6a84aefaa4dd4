// A copy, move, delete or rename request as the data manager runs it. The steps that do
// the work belong to the request; the folder object only hands the request to them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"

class CDataManager;
struct CFileOperationRequest;

// Operation codes and flags of a request.
enum FileOperationCode : int32_t {
    kFileOpCopy = 0,
    kFileOpMove = 1,
    kFileOpShortcut = 2,
    kFileOpDelete = 3,
    kFileOpRename = 4,
    kFileOpExtract = 5,
};
enum FileOperationFlag : uint32_t {
    kFileOpNoErrorUi = 0x001,
    kFileOpPermanent = 0x002,
    kFileOpNoConfirmFiles = 0x004,
    kFileOpNoConfirmFolders = 0x008,
    kFileOpNoConfirmReadOnly = 0x010,
    kFileOpNoNotify = 0x020,
    kFileOpAskExtension = 0x040,
    kFileOpFolderIncluded = 0x080,
    kFileOpNoCatalogCopy = 0x100,
    // A rename whose new name is taken answers kFileOpTargetExists instead of taking a free name
    // beside it: the batch rename chooses its own suffixes.
    kFileOpExactName = 0x200,
};

// What the engine hands to the progress callback: a progress report (kind 0), a question about
// an existing target (1) or about an error (2).
struct FileOperationProgress {
    void* context = nullptr;
    int32_t kind = 0;
    DirEntryRefCountPtr item;
    std::wstring targetFolder;
    std::wstring secondText;
    std::wstring* targetName = nullptr;  // a kind-1 answer of 2 may put a new name here
    uint64_t transferred = 0;
    uint64_t total = 1;
    int32_t index = 0;
    int32_t count = 0;
    int32_t index2 = 0;
    int32_t count2 = 0;
    int32_t error = 0;         // the code of a kind-2 report
    uint32_t systemError = 0;  // the system's code that goes with -8
};

// The user interface of a request: its progress window, messages and questions. The program's
// dialogs fill these; without them a request runs silently and answers every question "no".
struct FileOperationCallbacks {
    void (*createProgress)(int32_t options, CFileOperationRequest*, CDataManager*) = nullptr;
    void (*hideProgress)(void* window) = nullptr;
    void (*freeProgress)(void* context) = nullptr;
    void (*loadCaption)(std::wstring* text) = nullptr;
    // Tells the user, over the request's owner, that its operation failed on `path` with `code`;
    // `systemError` is the system's code of the cause (0 when there is none).
    int32_t (*reportError)(const CFileOperationRequest* request, const std::wstring& path, int32_t code,
                           uint32_t systemError) = nullptr;
    void* (*createConfirmation)(CFileOperationRequest*, int32_t kind) = nullptr;
    void (*freeConfirmation)(void* dialog) = nullptr;
    // Asks a yes-or-no question (`textID`, formatted with `argument`): 1 yes, 0 no.
    int32_t (*confirm)(void* dialog, int32_t textID, const std::wstring& argument) = nullptr;
    int32_t (*readOnlyWarning)(void* owner) = nullptr;
    void (*cancelBackgroundWork)(const DirEntryRefCountPtr& item) = nullptr;

    bool IsEmpty() const;
};

// The program's windows, installed once at start-up: the data manager gives them to a request
// that comes without callbacks of its own. Tests and headless tools install none, so their
// requests run silently.
void InstallFileOperationCallbacks(const FileOperationCallbacks& callbacks);
const FileOperationCallbacks& InstalledFileOperationCallbacks();

// One item of a request with the companion files that travel with it.
struct FileOperationEntry {
    DirEntryRefCountPtr item;
    CDirRefTable companions;
};

// The path keys of the companion look-up: exact paths.
using KnownPaths = std::unordered_set<std::wstring>;

// Appends the companions of `item` that exist and are not yet known: the ".thm" of a crw or
// avi file, the ".xmp" sidecar, and the kept original (last). `originalsName` is filled with the
// originals folder's name on first use.
// `originalsFolders`, when given, remembers for each folder whether it has an originals folder, so
// that the items of one folder ask the disk once.
void FindCompanionFiles(KnownPaths& known, const DirEntryRefCountPtr& item, std::wstring& originalsName,
                        CDirRefTable& companions, std::unordered_map<std::wstring, bool>* originalsFolders = nullptr);
bool HasCompanionFiles(CDirRefTable& items);
// Whether FindCompanionFiles can ever give this path as another file's companion: a ".thm" or
// ".xmp" file (either case), or a file of an originals folder. Asks no disk.
bool MayBeCompanionFile(const std::wstring& path);

struct CFileOperationRequest {
    int32_t operation = 0;  // the operation code; a move (1) suspends the browsers' catalog work
    void* owner = nullptr;  // the owner window, opaque here
    // The data manager that runs the request: the items of archive members belong to none.
    CDataManager* manager = nullptr;
    DirEntryRefCountPtr target;  // the folder that the operation works in
    void (*start)(void* context, CFileOperationRequest*, CDataManager*) = nullptr;
    void (*finish)(intptr_t userValue) = nullptr;
    intptr_t userValue = 0;
    // The work itself, run by the target folder: a result code (0 success, negative failure).
    int32_t (*run)(CFileOperationRequest*, const std::wstring& folderPath) = nullptr;

    uint32_t flags = 0;
    int32_t (*progress)(FileOperationProgress*) = nullptr;  // null: no reports, no questions
    void* progressContext = nullptr;
    std::wstring newName;
    std::vector<std::wstring> createdPaths;
    std::vector<std::wstring> replacedPaths;
    std::vector<std::wstring> extractionFailures;
    FileOperationCallbacks ui;
    std::vector<std::unique_ptr<FileOperationEntry>> entries;
    bool companionsGathered = false;
    CDirRefTable processed;

    void SetItems(const CDirRefTable& items);
    void AddEntry(const DirEntryRefCountPtr& item);
    void AddEntryCopy(const FileOperationEntry* entry);
    void ClearEntries() { entries.clear(); }
    unsigned GetEntryCount() const { return unsigned(entries.size()); }
    FileOperationEntry* GetEntry(unsigned index) const {
        return index < entries.size() ? entries[index].get() : nullptr;
    }
    void AddProcessedItem(const DirEntryRefCountPtr& item) {
        if (!item.IsNull()) processed.Add(item);
    }
    void AddCompanionFiles();
    void EnsureCompanionFiles();
    // The items a finished request made, removed or replaced; any table may be null.
    void GetResultItems(bool includeMissing, CDirRefTable* created, CDirRefTable* goneOrItems,
                        CDirRefTable* replaced);
};

// Result codes the data manager handles itself.
enum FileOperationResult : int32_t {
    kFileOpFailed = -1,
    kFileOpNoFolder = -5,
    kFileOpEmptyItem = -6,
    kFileOpCancelled = -7,
    kFileOpSystemError = -8,
    kFileOpQuiet = -9,  // the target lies inside a source folder
    kFileOpNoTargetFolder = -10,
    kFileOpTargetExists = -11,
    kFileOpSkipped = -14,
    kFileOpNoRoom = -15,
    kFileOpTooLong = -16,
    kFileOpBadCharacter = -18,
    kFileOpNothingToDo = -1000,
};

// Message shown for kFileOpNoRoom and kFileOpTooLong; and when the catalog cannot be opened.
constexpr int32_t kMessageFileOperationFailed = 17094;
constexpr int32_t kMessageCatalogNotOpened = 17095;
// The catalog's tables were damaged and the engine repaired them as it opened; and damaged beyond
// repair (the program runs on without it, never over a new empty one).
constexpr int32_t kMessageCatalogRepaired = 17902;
constexpr int32_t kMessageCatalogDamaged = 17903;
