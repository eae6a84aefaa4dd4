// A copy, move, delete or rename request as the data manager runs it. The steps that do
// the work belong to the request; the folder object only hands the request to them.
#pragma once

#include <cstdint>
#include <string>

#include "Data/DirEntryRefCountPtr.h"

class CDataManager;

struct CFileOperationRequest {
    int32_t operation = 0;  // 1: a move or copy that suspends the browsers' catalog work
    void* owner = nullptr;  // the owner window, opaque here
    DirEntryRefCountPtr target;  // the folder that the operation works in
    void (*start)(void* context, CFileOperationRequest*, CDataManager*) = nullptr;
    void (*finish)(intptr_t userValue) = nullptr;
    intptr_t userValue = 0;
    // The work itself, run by the target folder: a result code (0 success, negative failure).
    int32_t (*run)(CFileOperationRequest*, const std::wstring& folderPath) = nullptr;
};

// Result codes the data manager handles itself.
enum FileOperationResult : int32_t {
    kFileOpNoFolder = -5,
    kFileOpQuiet = -9,
    kFileOpNoRoom = -15,
    kFileOpTooLong = -16,
    kFileOpBadCharacter = -18,
};

// Message shown for kFileOpNoRoom and kFileOpTooLong; and when the catalog cannot be opened.
constexpr int32_t kMessageFileOperationFailed = 17094;
constexpr int32_t kMessageCatalogNotOpened = 17095;
