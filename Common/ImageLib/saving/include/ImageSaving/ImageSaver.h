// Writing image files through the encoder plug-ins: the saver, which writes a file page by page
// into the atomic writer's temporary file beside the target, which replaces (or becomes) the
// target only at Close; and the one-call encoders. Results are 0 or a negative code:
// -1 no encoder, -2 a second page for an encoder without sessions, -4 the existing target or one
// of its pages cannot be decoded, -5 the encoder failed (GetLastPlugInError has its code),
// -6 wrong call order or nothing to close, -7 missing argument, -8 output discarded, no usable
// pixel format, conversion failure or failed replacement, -9 a file appeared at a target that
// was not to be replaced (SetCommitRule).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ImageLib/DIB.h"
#include "ImageSaving/ClientFinalize.h"
#include "PlugInABI/EncoderPlugIn.h"

class IE_PlugIn;
class Image;
namespace saving {
class TargetWriter;
}

// The stage record behind StagedProgressCallback.
struct SaveProgressStage {
    PI_ProgressCallback callback = nullptr;
    void* context = nullptr;
    int32_t stage = 0;
    int32_t stageCount = 2;
};

// Maps (position, range) of one stage into the caller's whole range; 1 without a callback.
int32_t StagedProgressCallback(void* stage, int32_t position, int32_t range);

class CImageSaver {
public:
    CImageSaver();
    ~CImageSaver();
    CImageSaver(const CImageSaver&) = delete;
    CImageSaver& operator=(const CImageSaver&) = delete;

    int Open(uint32_t formatId, const wchar_t* path);
    // The same for output that takes the place of whatever file is at `path`: its pages are not
    // carried over and its times not kept (its permission bits are), and Close replaces it by one
    // rename. -8 when the temporary file cannot be made.
    int OpenReplacing(uint32_t formatId, const wchar_t* path);
    // Page `page` of the output. An existing file's earlier pages are carried over first; a new
    // file takes its pages in order with mode 1.
    int WritePage(int page, int mode, const IEP_PageW* record, const void* block, PI_ProgressCallback progress,
                  void* context, int pass = 1);
    int SavePage(int page, int mode, const IEP_PageW* record, const void* block, PI_ProgressCallback progress,
                 void* context) {
        return WritePage(page, mode, record, block, progress, context, 1);
    }
    // The document's current page (decoded when needed) with the metadata of its page `page`.
    int WritePageFromImage(int page, int mode, Image* image, const void* block, PI_ProgressCallback progress,
                           void* context);
    int Close(PI_ProgressCallback progress, void* context, int discard, CClientFinalize* originals,
              int argument);
    // How Close puts the file in place, for the file opened next: with `modified` the file gets
    // that modification time before it takes its name; with `replace` off it takes the name only
    // where no file is (-9 when one is, and the file that is there stays as it was).
    void SetCommitRule(bool replace, const timespec* modified);
    // Close without progress, discarding the output; nothing after a successful Close.
    int Abort();

    int EncodePage(const IEP_PageW* record, const void* block, PI_ProgressCallback progress, void* context);
    int CopyNextPage(PI_ProgressCallback progress, void* context);

    int32_t GetLastPlugInError() const { return lastError_; }
    IE_PlugIn* GetEncoder() const { return encoder_; }
    int GetFormatIndex() const { return formatIndex_; }
    // The name the encoder writes to (the temporary file's descriptor) while a file is open.
    std::wstring GetOutputPath() const;
    // The hidden temporary file beside the target that becomes the target at Close.
    std::wstring GetTemporaryPath() const;

private:
    int OpenTarget(uint32_t formatId, const wchar_t* path, bool carryOver);
    int ReplaceTarget();
    void DeleteOutput();

    IE_PlugIn* encoder_ = nullptr;
    int formatIndex_ = -1;
    int32_t lastError_ = 0;
    IEP_Session session_ = nullptr;
    bool sessionMode_ = false;
    IEP_TargetW targetRecord_{};
    IEP_EncodeInfo info_{0, 1};
    int pagesWritten_ = 0;
    int pagesEncoded_ = 0;
    bool newFile_ = true;
    bool replacesFile_ = false;  // an existing target is replaced (whether or not carried over)
    bool keepTimes_ = true;
    bool replaceTarget_ = true;
    bool hasModified_ = false;
    timespec modified_{};
    std::wstring target_;
    std::unique_ptr<saving::TargetWriter> output_;
    std::wstring outputPath_;  // what the encoder was given, kept for the session's life
    std::unique_ptr<Image> copySource_;
};

// One-call encoders: the file at `path` is written whole (the atomic writer's temporary file beside
// it replaces it when complete). 0, the encoder's code, -1 no encoder (or the DNG encoder, or the RAW plug-in),
// -8 no usable pixel format or a failed conversion.
int EncodeDIBBits(const BITMAPINFO* header, const uint8_t* bits, uint32_t formatId, const void* block,
                  const wchar_t* path, PI_ProgressCallback progress, void* context);
int EncodeDIB(CDIBPtr image, uint32_t formatId, const void* block, const wchar_t* path,
              PI_ProgressCallback progress, void* context);
// The same into memory: `bytes` takes the encoded file (at most `limit` bytes). The encoder writes
// an anonymous file, so that nothing reaches a disc: no scratch file to make, sync and remove.
int EncodeDIBToMemory(CDIBPtr image, uint32_t formatId, const void* block, size_t limit, std::vector<uint8_t>& bytes);
// The size in bytes of the file the encoder writes, into `size`: the same anonymous file, never read
// back. 0 or the codes above; a progress callback answering 0 stops the encoder.
int EncodedSizeOfDIB(CDIBPtr image, uint32_t formatId, const void* block, PI_ProgressCallback progress, void* context,
                     uint64_t& size);
int EncodeBitmapHandle(HBITMAP section, uint32_t formatId, const void* block, const wchar_t* path,
                       PI_ProgressCallback progress, void* context);
int EncodePackedDIB(HGLOBAL packed, uint32_t formatId, const void* block, const wchar_t* path,
                    PI_ProgressCallback progress, void* context);

// The name other parts of the suite use.
inline int SaveDIBToFile(CDIBPtr image, uint32_t formatId, const void* block, const wchar_t* path,
                         PI_ProgressCallback progress = nullptr, void* context = nullptr) {
    return EncodeDIB(std::move(image), formatId, block, path, progress, context);
}
