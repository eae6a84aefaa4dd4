// The application's side of the data manager: one process-wide table of 21 hooks filled
// once at start-up, and three private-folder prompts. Window and engine pointers stay
// opaque here, as this library never includes the window toolkit.
#pragma once

#include <cstdint>
#include <string>

class CDataManager;
class CDirRefTable;
class DirEntryRefCountPtr;

struct DataManagerHooks {
    void (*OnCatalogCreated)(CDataManager*);                                // 0
    void (*OnItemsChanged)(CDirRefTable*);                                  // 1
    void (*OnItemsAdded)(CDirRefTable*);                                    // 2
    bool (*CanOpenCatalog)();                                               // 3
    void (*OnCatalogNotOpened)();                                           // 4
    void (*GetFileListValues)(int32_t* excludeRemovable, int32_t* excludeCd);  // 5
    int32_t (*GetFileListValue)();                                          // 6
    int32_t (*ReadSetting)();                                               // 7
    int32_t (*GetFileOperationValue)();                                     // 8
    void (*GetThumbnailPassDefault)(int32_t*);                              // 9
    void (*GetSortContextDefault)(int32_t*);                                // 10
    void* (*GetBackgroundEngine)();                                         // 11
    void (*OnFileOperationBegin)();                                         // 12
    void (*OnFileOperationEnd)();                                           // 13
    // The category fragment of a file's embedded catalog data (UTF-8 XML, at most 10,240 bytes).
    int32_t (*AddToCategoryTree)(const DirEntryRefCountPtr&, const std::string& fragment);  // 14
    void (*ShowCharacterError)(void* owner);                                // 15
    int32_t (*ShowOriginalsMessage)(void* owner, int32_t kind);             // 16
    void (*ShowCountWarning)(const int32_t*);                               // 17
    bool (*ConfirmOriginals)(void* owner);                                  // 18
    int32_t (*RunWithProgress)(void* (*procedure)(void*), void* block);     // 19
    void (*OnItemUpdated)(const DirEntryRefCountPtr&);                      // 20
    // Shows message `id` (formatted with `argument`) on the UI thread. Not one of the 21:
    // the data manager never shows a window itself.
    void (*ShowMessage)(int32_t id, const std::wstring& argument);
};

struct PrivateFolderDialogHooks {
    int32_t (*GetPassword)(std::wstring* text, void* owner);
    int32_t (*CreatePrivateFolder)(std::wstring* text, void* owner);
    int32_t (*ReportWrongPassword)(std::wstring* text, int32_t* value, void* owner);
    // After a password that opened nothing: whether to ask again (none: asked again).
    bool (*TryAgain)(void* owner) = nullptr;
};

void SetDataManagerHooks(const DataManagerHooks& hooks);
const DataManagerHooks& GetDataManagerHooks();
void SetPrivateFolderDialogHooks(const PrivateFolderDialogHooks& hooks);
const PrivateFolderDialogHooks& GetPrivateFolderDialogHooks();
