// The save-as operation: choose the target (in silent mode from the path, otherwise through the
// save dialog that the image views install), check which metadata the format keeps, decode or
// develop the picture at full depth, and write every page through CImageSaver. And the encoder
// option blocks, stored per dialog and format as REG_BINARY values "%s-%08x".
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ImageLib/DIB.h"
#include "ImageSaving/ImageSaver.h"
#include "PlugInABI/DecoderPlugIn.h"
#include "Registry/Registry.h"
#include "Win/WinTypes.h"

class CMetadataList;
class Image;
class ResourceModule;

// Option blocks (malloc'd, first field their size; the caller frees them with std::free).
void* GetDefaultEncoderSettings(uint32_t formatId);
// The stored block when its size is the encoder's; otherwise the encoder's defaults.
void* LoadEncoderSettings(const wchar_t* registryKey, const wchar_t* dialogName, uint32_t formatId, HKEY root);
int SaveEncoderSettings(const wchar_t* registryKey, const wchar_t* dialogName, uint32_t formatId, const void* block,
                        HKEY root);

// The save settings that the fast viewer stores raw: seven ints, the third the format id.
struct SaveAsOptions {
    int32_t mode = 3;
    int32_t reserved1 = 0;
    uint32_t formatId = 0;
    int32_t quality = 2;
    int32_t keepDate = 1;
    int32_t keepMetadata = 1;
    int32_t reserved6 = 0;
};
static_assert(sizeof(SaveAsOptions) == 28, "SaveAsOptions is stored as 28 raw bytes");

struct CSaveAsRequest {
    CSaveAsRequest() = default;
    ~CSaveAsRequest();
    CSaveAsRequest(const CSaveAsRequest&) = delete;
    CSaveAsRequest& operator=(const CSaveAsRequest&) = delete;

    const ResourceModule* resources = nullptr;
    PI_HWND owner = nullptr;
    Image* document = nullptr;
    CDIBPtr picture;
    int32_t page = 0;
    int32_t embedProfile = 1;
    const wchar_t* profileName = nullptr;
    int32_t extraOption = 1;
    int32_t keepMetadata = 1;
    CMetadataList* metadata = nullptr;  // not owned
    // 0 when `metadata` holds the colour profile the file gets, or none on purpose: the page's own
    // profile is then not merged in with the rest of the page's metadata.
    int32_t mergePageProfile = 1;
    const RECT* cropRect = nullptr;
    CDIBPtr rawPicture;
    int32_t developFlag = 0;
    const float* developFactors = nullptr;
    const IDP_RawInfo* rawInfo = nullptr;
    std::wstring developName;
    std::wstring developSettings;
    SaveAsOptions settings;
    const wchar_t* sourcePath = nullptr;
    const wchar_t* initialFolder = nullptr;
    const wchar_t* registryKey = nullptr;
    const wchar_t* dialogName = nullptr;
    std::wstring path;          // at most 260 characters
    void* options = nullptr;    // owned option block
    void (*helpCallback)(PI_HWND window, int command, const void* table) = nullptr;
    const wchar_t* title = nullptr;
    int32_t highDepth = 1;
    int32_t silent = 1;
    int32_t decodeMode = 2;
    int32_t offerRawFormat = 0;
    CClientFinalize* originals = nullptr;
    int32_t protectSource = 0;
    int32_t originalsArgument = 0;
    int32_t showProgress = 1;

    uint32_t FormatId() const { return settings.formatId; }
};

// The windows of the operation, installed by the image views: the save dialog (updates the
// request's format and path; false when cancelled), OK/Cancel questions and error messages by
// string id. Without them a dialog is never shown, questions answer "go on" and messages are
// dropped.
struct SaveAsUi {
    std::function<bool(CSaveAsRequest& request)> chooseFile;
    std::function<bool(const CSaveAsRequest& request, UINT message)> confirm;
    std::function<void(const CSaveAsRequest& request, UINT message)> report;
};
void SetSaveAsUi(SaveAsUi ui);

class CSaveAsSession {
public:
    explicit CSaveAsSession(CSaveAsRequest& request) : request_(request) {}
    ~CSaveAsSession();
    CSaveAsSession(const CSaveAsSession&) = delete;
    CSaveAsSession& operator=(const CSaveAsSession&) = delete;

    // Each answers 1 to go on, 0 to stop.
    int ChooseTarget();
    int CheckMetadataSupport();
    int PrepareImage();
    int WriteImageFile();

    const CDIBPtr& GetPicture() const { return picture_; }
    // The block handed to the encoder: the request's, or for a RAW format a working copy in the
    // 64-bit layout with the camera record's address (never the request's block, so it is never
    // stored with a pointer).
    const void* EncoderBlock() const { return rawBlock_ ? rawBlock_.get() : request_.options; }

private:
    CSaveAsRequest& request_;
    std::wstring fileTitle_;
    CMetadataList* metadata_ = nullptr;
    bool multiPage_ = false;
    bool rawFormat_ = false;
    CDIBPtr picture_;
    std::unique_ptr<Image> pageDocument_;
    Image* pages_ = nullptr;
    std::unique_ptr<uint8_t[]> rawBlock_;
    std::unique_ptr<IDP_RawInfo> cameraRecord_;
    // The source file's modification time when the dialog's "keep the file date" was on, read
    // before anything is written (the target may be the source itself).
    std::optional<timespec> keptDate_;
};

// 1 when the file was written, 0 when cancelled or anything failed.
int SaveImageAs(CSaveAsRequest* request);
inline int SaveImageAs(CSaveAsRequest& request) { return SaveImageAs(&request); }

// The RAW option block of 56 bytes in the layout this build hands to a RAW encoder: 64 bytes,
// the first 52 as stored (size field 64), the camera record's address at byte 56. Null for a
// block of another size.
std::unique_ptr<uint8_t[]> MakeRawEncoderBlock(const void* block, const IDP_RawInfo* camera);
