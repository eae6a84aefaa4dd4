// The six kinds of loaded plug-in. Every entry call goes through PlugIn::Gate.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "PlugInABI/PlugInABI.h"
#include "PlugIns/PlugIn.h"

namespace plugin_worker {
struct Reply;
}

// Image decoder (IDP_*): -14 when not usable or faulted, -4 for a missing entry.
class ID_PlugIn : public PlugIn {
public:
    ID_PlugIn(CPlugInManager* manager, std::wstring path) : PlugIn(manager, PI_KIND_DECODER, std::move(path)) {}
    // A decoder held in memory, with its information and format records copied.
    ID_PlugIn(CPlugInManager* manager, std::wstring path, const IDP_PlugInInfo& info);

    int32_t FaultCode() const override { return PI_E_MISSING_FILE; }

    const IDP_PlugInInfo& GetInfo() const { return info_; }
    const std::vector<IDP_FormatInfo>& GetFormats() const { return formats_; }
    int GetFormatCount() const { return int(formats_.size()); }
    // Index of the format record with that id, -1 when none.
    int FindFormat(uint32_t formatId) const;
    // Index of the first format whose extension list holds the extension (no dot, any case).
    int FindExtension(const std::string& extension) const;
    bool HasPageDecodeStart() const { return e_.pageDecodeStart != nullptr; }
    bool HasOpenImageW() const { return e_.openImageW != nullptr; }

    // The calls a caller makes right after the open, which an image opened in a worker answers with
    // the open in one round trip: the image's information, and then the first page's.
    enum class InfoNext { Nothing, Image, ImageAndFirstPage };
    // A call a caller announces it makes after an open or a page decode, once that and the calls
    // announced before it succeeded, so that an image in a worker answers it with the call before:
    // the plug-in sees the same calls in the same order, in one round trip. Only a close may end
    // the list. A call that was not announced next drops the announced answers still waiting
    // (the skipped calls only read the image, so nothing the plug-in keeps differs); after an
    // announced close, the image is gone from the worker and other calls on it fail.
    struct NextCall {
        enum class Kind : uint32_t { PageInfo = 1, Metadata = 2, IsAutoRotated = 3, Close = 4 } kind = Kind::Close;
        int32_t page = 0;
    };
    // A whole decode of the first page that a caller announces with an open asking for the image's
    // and the first page's information (and announcing nothing else), made once both succeeded:
    // its request (page 0, no progress callback), whether its target is the first page's size as
    // the page's information gives it (the request's own target is then left 0), and the calls it
    // announces. A small file opened in a worker is opened and decoded in one round trip; the
    // caller's PageDecode takes that answer when it makes the announced decode. The caller must
    // make it (the announced calls may close the image in the worker).
    // `fault`, when set, gets the kind's fault code when the plug-in faulted in an open that
    // carried the decode (the decode's own fault, which the caller would otherwise have met in
    // its PageDecode, fails the open instead).
    struct AnnouncedDecode {
        IDP_DecodeRequest request{};
        bool targetFromPage = false;
        std::span<const NextCall> then;
        int32_t* fault = nullptr;
    };
    // The wide entry when present, else the 8-bit one with the name converted. `then` follows the
    // information calls of `next` (none without them).
    int32_t OpenImage(const IDP_SourceDescriptorW* source, IDP_Handle* handle, InfoNext next = InfoNext::Nothing,
                      std::span<const NextCall> then = {}, const AnnouncedDecode* decode = nullptr);
    int32_t OpenImageA(const IDP_SourceDescriptorA* source, IDP_Handle* handle);
    int32_t OpenImageW(const IDP_SourceDescriptorW* source, IDP_Handle* handle) { return OpenImage(source, handle); }
    int32_t CloseImage(IDP_Handle handle);
    int32_t GetImageInfo(IDP_Handle handle, IDP_ImageInfo* info);
    int32_t GetPageInfo(IDP_Handle handle, int32_t page, IDP_PageInfo* info);
    int32_t IsAutoRotated(IDP_Handle handle);
    // `then`: calls announced after a successful decode (no metadata list).
    int32_t PageDecode(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_DecodeResult* result,
                       std::span<const NextCall> then = {});
    int32_t PageDecodeStart(IDP_Handle handle, const IDP_DecodeRequest* request, IDP_StripHeader* header);
    int32_t PageDecodeStep(IDP_Handle handle, IDP_Strip* strip);
    int32_t PageDecodeStop(IDP_Handle handle);
    int32_t GetMetadataList(IDP_Handle handle, int32_t page, PI_MetadataList* list);
    int32_t GetColorProfileW(IDP_Handle handle, const IDP_ColorProfileRequestW* request);
    int32_t GetSupportedMetadata(uint32_t formatId, int32_t* count, const PI_GUID** kinds);
    int32_t GetError(int32_t code, char* buffer, int32_t size);
    int32_t CreateView(IDP_ViewCreate* record);
    int32_t PreTranslateMessage(PI_HWND view, const PI_Message* message);
    // The optional view message entry; -4 when missing.
    int32_t ViewMessage(PI_HWND view, const PI_Message* message);
    bool HasViewMessage() const { return e_.viewMessage != nullptr; }
    // The optional ReloadOptions export; -4 when missing.
    int32_t ReloadOptions();

    ~ID_PlugIn() override;
    // The worker process that holds an open image, 0 for an image open in the program (tests).
    int WorkerPidOf(IDP_Handle handle);

protected:
    int32_t BindAndInit() override;
    void FreeAndUnbind() override;
    const char* Prefix() const override { return "IDP_"; }

private:
    // While exceptions are handled, images are opened in a worker process (IsolatedDecoder.cpp):
    // the handle the caller gets is then one of these.
    struct WorkerImage;
    struct WorkerImageDelete {
        void operator()(WorkerImage* image) const;
    };
    WorkerImage* FindWorkerImage(IDP_Handle handle);
    int32_t OpenInWorker(const IDP_SourceDescriptorW* source, IDP_Handle* handle, InfoNext next,
                         std::span<const NextCall> then, const AnnouncedDecode* decode, bool& ran);
    int32_t CloseInWorker(WorkerImage* image);
    // Whether the plug-in has the entry of an announced call (else its call answers without a worker).
    bool HasEntryFor(NextCall::Kind kind) const;
    int32_t ImageInfoInWorker(WorkerImage& image, IDP_ImageInfo* info);
    int32_t PageInfoInWorker(WorkerImage& image, int32_t page, IDP_PageInfo* info);
    int32_t IsAutoRotatedInWorker(WorkerImage& image);
    int32_t PageDecodeInWorker(WorkerImage& image, const IDP_DecodeRequest* request, IDP_DecodeResult* result,
                               std::span<const NextCall> then);
    // Hands a successful decode's answer to the caller and keeps the answers of its announced calls.
    int32_t TakeDecodeAnswer(WorkerImage& image, plugin_worker::Reply& reply, IDP_DecodeResult* result);
    int32_t StepStartInWorker(WorkerImage& image, const IDP_DecodeRequest* request, IDP_StripHeader* header);
    int32_t StepInWorker(WorkerImage& image, IDP_Strip* strip);
    int32_t StepStopInWorker(WorkerImage& image);
    int32_t MetadataInWorker(WorkerImage& image, int32_t page, PI_MetadataList* list);
    int32_t ColorProfileInWorker(WorkerImage& image, const IDP_ColorProfileRequestW* request);
    std::mutex workerImagesLock_;
    std::unordered_map<IDP_Handle, std::unique_ptr<WorkerImage, WorkerImageDelete>> workerImages_;

    // Copies the information and its format records, cut to sane counts and terminated texts.
    void TakeInfo(const IDP_PlugInInfo& info);
    struct Entries {
        decltype(&IDP_Init) init = nullptr;
        decltype(&IDP_Free) free = nullptr;
        decltype(&IDP_GetPlugInInfo) getInfo = nullptr;
        decltype(&IDP_OpenImage) openImage = nullptr;
        decltype(&IDP_OpenImageW) openImageW = nullptr;
        decltype(&IDP_CloseImage) closeImage = nullptr;
        decltype(&IDP_GetImageInfo) getImageInfo = nullptr;
        decltype(&IDP_GetPageInfo) getPageInfo = nullptr;
        decltype(&IDP_IsAutoRotated) isAutoRotated = nullptr;
        decltype(&IDP_PageDecode) pageDecode = nullptr;
        decltype(&IDP_PageDecodeStart) pageDecodeStart = nullptr;
        decltype(&IDP_PageDecodeStep) pageDecodeStep = nullptr;
        decltype(&IDP_PageDecodeStop) pageDecodeStop = nullptr;
        decltype(&IDP_GetMetadataList) getMetadataList = nullptr;
        decltype(&IDP_GetColorProfileW) getColorProfileW = nullptr;
        decltype(&IDP_GetSupportedMetadata) getSupportedMetadata = nullptr;
        decltype(&IDP_GetError) getError = nullptr;
        decltype(&IDP_CreateView) createView = nullptr;
        decltype(&IDP_PreTranslateMessage) preTranslate = nullptr;
        decltype(&IDP_ViewMessage) viewMessage = nullptr;
        decltype(&::ReloadOptions) reloadOptions = nullptr;
    } e_;
    IDP_PlugInInfo info_{};
    std::vector<IDP_FormatInfo> formats_;
};

// Image encoder (IEP_*): -12 when not usable or faulted, -4 for a missing entry.
class IE_PlugIn : public PlugIn {
public:
    IE_PlugIn(CPlugInManager* manager, std::wstring path) : PlugIn(manager, PI_KIND_ENCODER, std::move(path)) {}
    IE_PlugIn(CPlugInManager* manager, std::wstring path, const IEP_PlugInInfo& info);
    ~IE_PlugIn() override;

    int32_t FaultCode() const override { return -12; }

    const IEP_PlugInInfo& GetPlugInInfo() const { return info_; }
    const std::vector<IEP_FormatInfo>& GetFormats() const { return formats_; }
    int GetFormatCount() const { return int(formats_.size()); }
    int FindFormat(uint32_t formatId) const;
    int FindExtension(const std::string& extension) const;
    bool HasEncodeParamsDialog() const { return e_.showParams != nullptr; }
    bool CanWritePages() const { return e_.start || e_.startW; }
    // The module exports a lossless JPEG transform ("JPEGTransW" or "JPEGTrans").
    bool HasJpegTransform() const { return e_.jpegTransW || e_.jpegTrans; }

    int32_t GetDefaultEncodeParams(uint32_t formatId, uint32_t* size, void* block);
    int32_t ShowEncodeParamsDialog(uint32_t formatId, PI_HWND parent, void* block);
    int32_t GetValidPixelFormats(uint32_t formatId, const void* block, int32_t* count, int32_t* formats);
    int32_t ImageEncode(const IEP_TargetW* target, const void* block, const IEP_EncodeInfo* info,
                        const IEP_PageW* page, const IEP_Progress* progress);
    int32_t ImageEncodeW(const IEP_TargetW* target, const void* block, const IEP_EncodeInfo* info,
                         const IEP_PageW* page, const IEP_Progress* progress) {
        return ImageEncode(target, block, info, page, progress);
    }
    int32_t ImageEncodeStart(int32_t mode, const IEP_TargetW* target, const IEP_EncodeInfo* info, IEP_Session* session);
    int32_t ImageEncodeStartW(int32_t mode, const IEP_TargetW* target, const IEP_EncodeInfo* info, IEP_Session* session) {
        return ImageEncodeStart(mode, target, info, session);
    }
    int32_t ImageEncodePage(IEP_Session session, int32_t page, const void* block, const IEP_PageW* record,
                            const IEP_Progress* progress);
    int32_t ImageEncodePageW(IEP_Session session, int32_t page, const void* block, const IEP_PageW* record,
                             const IEP_Progress* progress) {
        return ImageEncodePage(session, page, block, record, progress);
    }
    int32_t ImageEncodeFinish(IEP_Session session, const IEP_Progress* progress);
    int32_t SetMetadataList(const wchar_t* path, int32_t value, PI_MetadataList* list, const IEP_Progress* progress);
    int32_t SetMetadataListW(const wchar_t* path, int32_t value, PI_MetadataList* list, const IEP_Progress* progress) {
        return SetMetadataList(path, value, list, progress);
    }
    // Writes a metadata list into an existing file (page unused by the encoders we have).
    int32_t WriteMetadataList(const wchar_t* path, int32_t page, PI_MetadataList* list) {
        return SetMetadataList(path, page, list, nullptr);
    }
    // 1 when the format's writable kinds hold the kind, else 0.
    int32_t SupportsMetadata(uint32_t formatId, const PI_GUID& kind);
    int32_t SetEncodingInfo(void* block);
    int32_t GetError(int32_t code, char* buffer, int32_t size);
    // Non-zero when the target was written (the entry's own result); the kind's codes otherwise.
    int32_t JPEGTrans(const wchar_t* source, const wchar_t* target, int32_t code, PI_ProgressCallback progress,
                      void* context, wchar_t* errorText);

protected:
    int32_t BindAndInit() override;
    void FreeAndUnbind() override;
    const char* Prefix() const override { return "IEP_"; }

private:
    // While exceptions are handled, one-call encodes and JPEG transforms run in a worker process
    // (IsolatedEncoder.cpp). `ran` is false when the call is not one a worker takes.
    int32_t EncodeInWorker(const IEP_TargetW* target, const void* block, const IEP_EncodeInfo* info,
                           const IEP_PageW* page, const IEP_Progress* progress, bool& ran);
    // Multi-page sessions started in a worker: the caller's session handle is one of these.
    struct WorkerSession;
    struct WorkerSessionDelete {
        void operator()(WorkerSession* session) const;
    };
    WorkerSession* FindWorkerSession(IEP_Session session);
    int32_t StartInWorker(int32_t mode, const IEP_TargetW* target, const IEP_EncodeInfo* info, IEP_Session* session,
                          bool& ran);
    int32_t PageInWorker(WorkerSession& session, int32_t pageIndex, const void* block, const IEP_PageW* page,
                         const IEP_Progress* progress);
    int32_t FinishInWorker(WorkerSession* session, const IEP_Progress* progress);
    std::mutex workerSessionsLock_;
    std::unordered_map<IEP_Session, std::unique_ptr<WorkerSession, WorkerSessionDelete>> workerSessions_;
    int32_t SetMetadataInWorker(const wchar_t* path, int32_t value, PI_MetadataList* list,
                                const IEP_Progress* progress, bool& ran);
    int32_t JpegTransInWorker(const wchar_t* source, const wchar_t* target, int32_t code, PI_ProgressCallback progress,
                              void* context, wchar_t* errorText, bool& ran);
    void TakeInfo(const IEP_PlugInInfo& info);
    struct Entries {
        decltype(&IEP_Init) init = nullptr;
        decltype(&IEP_Free) free = nullptr;
        decltype(&IEP_GetPlugInInfo) getInfo = nullptr;
        decltype(&IEP_GetDefaultEncodeParams) defaults = nullptr;
        decltype(&IEP_ShowEncodeParamsDialog) showParams = nullptr;
        decltype(&IEP_GetValidPixelFormats) pixelFormats = nullptr;
        decltype(&IEP_ImageEncode) encode = nullptr;
        decltype(&IEP_ImageEncodeW) encodeW = nullptr;
        decltype(&IEP_ImageEncodeStart) start = nullptr;
        decltype(&IEP_ImageEncodeStartW) startW = nullptr;
        decltype(&IEP_ImageEncodePage) page = nullptr;
        decltype(&IEP_ImageEncodePageW) pageW = nullptr;
        decltype(&IEP_ImageEncodeFinish) finish = nullptr;
        decltype(&IEP_SetMetadataList) setMetadata = nullptr;
        decltype(&IEP_SetMetadataListW) setMetadataW = nullptr;
        decltype(&IEP_GetSupportedMetadata) supported = nullptr;
        decltype(&IEP_SetEncodingInfo) encodingInfo = nullptr;
        decltype(&IEP_GetError) getError = nullptr;
        decltype(&::JPEGTrans) jpegTrans = nullptr;
        decltype(&JPEGTransW) jpegTransW = nullptr;
    } e_;
    IEP_PlugInInfo info_{};
    std::vector<IEP_FormatInfo> formats_;
};

// Archive (AMP_*): -12 when not usable or faulted, -7 for a missing entry.
class AM_PlugIn : public PlugIn {
public:
    AM_PlugIn(CPlugInManager* manager, std::wstring path) : PlugIn(manager, PI_KIND_ARCHIVE, std::move(path)) {}
    AM_PlugIn(CPlugInManager* manager, std::wstring path, const AMP_PlugInInfo& info, std::vector<AMP_FormatInfo> formats);

    int32_t FaultCode() const override { return AMP_E_PLUGIN_FAULT; }
    int32_t MissingCode() const override { return AMP_E_CANCELLED; }

    const AMP_PlugInInfo& GetInfo() const { return info_; }
    const std::vector<AMP_FormatInfo>& GetFormats() const { return formats_; }
    bool CanCreate() const { return (info_.flags & AMP_PLUGIN_CAN_CREATE) != 0; }
    int FindExtension(const std::string& extension) const;

    int32_t OpenArchive(const AMP_OpenInfo* info, int32_t* archive);
    int32_t CreateArchive(const AMP_CreateInfo* info, int32_t* archive);
    int32_t CloseArchive(int32_t archive, const AMP_CloseInfo* info);
    int32_t GetArchiveInfo(int32_t archive, AMP_ArchiveInfo* info);
    int32_t FileDecode(int32_t archive, const AMP_FileInfo* member, const AMP_DecodeInfo* info);
    int32_t FileDecodeStart(int32_t archive, int32_t* decode, const AMP_FileInfo* member, const AMP_DecodeInfo* info);
    int32_t FileDecodeStep(int32_t decode, AMP_DecodeProgress* progress);
    int32_t FileDecodeStop(int32_t decode);
    int32_t GetDefaultAddParams(uint32_t formatId, uint32_t* size, void* buffer);
    int32_t AddFiles(int32_t archive, const AMP_AddParams* params, const AMP_AddInfo* info, int32_t* added);
    int32_t DeleteFiles(int32_t archive, const AMP_DeleteInfo* info);
    int32_t RenameFiles(int32_t archive, const AMP_RenameInfo* info);
    int32_t GetError(int32_t code, char* buffer, uint32_t size);

protected:
    int32_t BindAndInit() override;
    void FreeAndUnbind() override;
    const char* Prefix() const override { return "AMP_"; }

private:
    // While exceptions are handled, an archive lives in a worker process: the caller's id names the
    // program's record of it, and every call on it but information runs there (IsolatedArchive.cpp).
    struct WorkerArchive;
    struct WorkerDecode;
    // `ran` is false when the call stays in the program.
    int32_t OpenInWorker(const AMP_OpenInfo* open, const AMP_CreateInfo* create, int32_t* archive, bool& ran);
    std::shared_ptr<WorkerArchive> FindWorkerArchive(int32_t archive);
    std::shared_ptr<WorkerDecode> FindWorkerDecode(int32_t decode);
    int32_t CloseInWorker(int32_t archive);
    int32_t InfoInWorker(WorkerArchive& archive, AMP_ArchiveInfo* info);
    int32_t DecodeInWorker(WorkerArchive& archive, const AMP_FileInfo* member, const AMP_DecodeInfo* info);
    int32_t StepStartInWorker(const std::shared_ptr<WorkerArchive>& archive, int32_t* decode,
                              const AMP_FileInfo* member, const AMP_DecodeInfo* info);
    int32_t StepInWorker(WorkerDecode& decode, AMP_DecodeProgress* progress);
    int32_t StepStopInWorker(int32_t decode);
    int32_t AddInWorker(WorkerArchive& archive, const AMP_AddParams* params, const AMP_AddInfo* info, int32_t* added);
    int32_t DeleteInWorker(WorkerArchive& archive, const AMP_DeleteInfo* info);
    int32_t RenameInWorker(WorkerArchive& archive, const AMP_RenameInfo* info);
    // Sends a change whose long part (records, names, sources) is `bulk`: an operation of
    // PlugIns/WorkerProtocol.h; `added` receives an add's count.
    int32_t ChangeInWorker(WorkerArchive& archive, uint32_t op, const char* entry, const std::vector<uint8_t>& bulk,
                           AMP_ProgressProc progress, void* progressData, int32_t* added = nullptr);
    std::mutex workerLock_;
    std::unordered_map<int32_t, std::shared_ptr<WorkerArchive>> workerArchives_;
    std::unordered_map<int32_t, std::shared_ptr<WorkerDecode>> workerDecodes_;
    // Ids of isolated archives and decodes, far from the small ones plug-ins hand out.
    int32_t nextWorkerId_ = 0x40000000;
    void TakeInfo(const AMP_PlugInInfo& info);
    struct Entries {
        AMP_InitFn init = nullptr;
        AMP_GetPlugInInfoFn getInfo = nullptr;
        AMP_GetErrorFn getError = nullptr;
        AMP_OpenArchiveFn open = nullptr;
        AMP_CreateArchiveFn create = nullptr;
        AMP_CloseArchiveFn close = nullptr;
        AMP_GetArchiveInfoFn archiveInfo = nullptr;
        AMP_FileDecodeFn decode = nullptr;
        AMP_FileDecodeStartFn decodeStart = nullptr;
        AMP_FileDecodeStepFn decodeStep = nullptr;
        AMP_FileDecodeStopFn decodeStop = nullptr;
        AMP_GetDefaultAddParamsFn addParams = nullptr;
        AMP_AddFilesFn add = nullptr;
        AMP_DeleteFilesFn remove = nullptr;
        AMP_RenameFilesFn rename = nullptr;
    } e_;
    AMP_PlugInInfo info_{};
    std::vector<AMP_FormatInfo> formats_;
};

// Camera (DCP_*): -7 when not usable or faulted, -2 for a missing entry.
class DC_PlugIn : public PlugIn {
public:
    DC_PlugIn(CPlugInManager* manager, std::wstring path) : PlugIn(manager, PI_KIND_CAMERA, std::move(path)) {}
    int32_t FaultCode() const override { return PI_E_CANCELLED; }
    int32_t MissingCode() const override { return PI_E_FAILED; }
    const std::vector<DCP_ModelInfo>& GetModels() const { return models_; }
    // Index of the model with that name (exact UTF-8 comparison), -1 when none.
    int FindModel(const std::string& model) const;

protected:
    int32_t BindAndInit() override;
    void FreeAndUnbind() override;
    const char* Prefix() const override { return "DCP_"; }

private:
    std::vector<DCP_ModelInfo> models_;
};

// Pane extension (PXP_*): -6 when not usable or faulted, -4 for a missing entry. A started
// pane holds a reference; the last release unloads the plug-in.
class PX_PlugIn : public PlugIn {
public:
    PX_PlugIn(CPlugInManager* manager, std::wstring path) : PlugIn(manager, PI_KIND_PANE, std::move(path)) {}
    int32_t FaultCode() const override { return PI_E_NOT_THIS_FORMAT; }
    const std::vector<PXP_PaneInfo>& GetPanes() const { return panes_; }
    // Non-zero when the plug-in cannot be made ready.
    int32_t MakeReady() { return EnsureLoaded(); }
    int32_t AddRef() { return ++refs_; }
    // Unloads the plug-in when the count reaches 0.
    int32_t Release();
    int32_t RefCount() const { return refs_; }
    int32_t StartPane(PXP_StartInfo* start);
    int32_t PreTranslateMessage(PI_HWND pane, const PI_Message* message);
    // The PNG bytes of the icon of that index at that side (PXP_GetIcon, copied); -4 when the
    // plug-in has none.
    int32_t GetIcon(int32_t index, int32_t side, std::vector<uint8_t>& png);

protected:
    int32_t BindAndInit() override;
    void FreeAndUnbind() override;
    const char* Prefix() const override { return "PXP_"; }

private:
    decltype(&PXP_StartPane) start_ = nullptr;
    decltype(&PXP_PreTranslateMessage) preTranslate_ = nullptr;
    decltype(&PXP_GetIcon) getIcon_ = nullptr;
    std::vector<PXP_PaneInfo> panes_;
    int32_t refs_ = 0;
};

// Command extension (CXP_*): -14 when not usable or faulted, -4 for a missing entry.
class ZO_DidiVa : public PlugIn {
public:
    ZO_DidiVa(CPlugInManager* manager, std::wstring path) : PlugIn(manager, PI_KIND_COMMAND, std::move(path)) {}
    int32_t FaultCode() const override { return PI_E_MISSING_FILE; }
    // The command records, copied (short records padded with zeros to 276 bytes).
    const std::vector<CXP_CommandInfo>& GetCommands() const { return commands_; }
    // `result` is set to 0 before the call.
    int32_t InvokeCommand(CXP_InvokeInfo* invoke, int32_t* result);

protected:
    int32_t BindAndInit() override;
    void FreeAndUnbind() override;
    const char* Prefix() const override { return "CXP_"; }

private:
    decltype(&CXP_InvokeCommand) invoke_ = nullptr;
    std::vector<CXP_CommandInfo> commands_;
};
