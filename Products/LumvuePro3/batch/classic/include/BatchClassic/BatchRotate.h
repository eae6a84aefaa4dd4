// The batch rotate: every selected image is turned or flipped by one of eight operations, or set
// upright by its EXIF Orientation, one operation for all files or one per file. A JPEG goes
// through CRotate's lossless transform (when both sides are multiples of 16, or with force); every
// other file is decoded, transformed page by page and written again in its own format. The result
// replaces the file, goes beside it under a suffixed name, or into an output folder; either way
// its name only ever names a complete file.
//
// Questions go through IBatchQuestions, so the core runs without windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BatchClassic/BatchOperation.h"

class Image;

// Texts of the rotate.
constexpr uint32_t kTextRotateReplaceFailed = 4059;
constexpr uint32_t kTextRotateAskOverwrite = 4094;
constexpr uint32_t kTextRotateAskOverwriteCaption = 4095;
constexpr uint32_t kTextRotateNothingToDo = 4132;
constexpr uint32_t kTextRotateCaption = 4181;
constexpr uint32_t kTextRotateSaveFailed = 4183;
constexpr uint32_t kTextRotateSuffix = 4201;

class CBatchRotate : public CBatchOperation {
public:
    // The operations, as stored per file and in the settings.
    enum Operation : int32_t {
        kNoChange = 0,
        kRotateLeft = 1,
        kRotate180 = 2,
        kRotateRight = 3,
        kExifUpright = 4,
        kFlipHorizontal = 5,
        kFlipVertical = 6,
        kTranspose = 7,
        kTransverse = 8,
        // The decoder's upright picture saved as it comes (operation 4 with "ExifRotate" on).
        kDecoderUpright = 9,
    };
    enum Output : int32_t { kReplaceOriginal = 0, kBesideOriginal = 1, kIntoFolder = 2 };

    // One item's choice.
    struct RotateFile {
        int32_t operation = kNoChange;
        int32_t allPages = 0;
    };

    CBatchRotate(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems, CDirRefTable* removedItems,
                 const std::wstring& helpFileName);
    ~CBatchRotate() override;

    // Reads the settings under `registryKey` (HKEY_CURRENT_USER); apply-to-all only for more than
    // one item, the previous operation as the current one when "use previous" is on. One choice a
    // item, with the current operation. Resets the answers of an earlier run.
    void LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder, CDirRefTable* items);
    // Apply-to-all is written only with `writeApplyToAll` (two or more items).
    bool SaveSettings(bool writeApplyToAll) const;

    // The plug-ins' lossless transform code of an operation (0 for none).
    static int32_t TransformCodeOf(int32_t operation);
    // The transform code that sets a picture of EXIF `orientation` upright (0 for none).
    static int32_t UprightCodeOf(int32_t orientation);
    // Operation 4 for a file of EXIF `orientation` (0 without the tag): 9 (the decoder's upright
    // picture) for any but 1 when "ExifRotate" is on; with it off 3 for 6, 1 for 8; else 0.
    static int32_t ResolveExifOperation(int32_t orientation, bool exifRotate);
    // The EXIF Orientation of the image's current page; 0 without EXIF or without the tag.
    static int32_t OrientationOf(Image& image);
    // The preview of `picture` (decoded as the file shows, of EXIF `orientation`) after
    // `operation`; operation 4 turns it only for orientations 6 and 8 with "ExifRotate" off.
    static CDIBPtr PreviewOf(const CDIBPtr& picture, int32_t operation, int32_t orientation, bool exifRotate);

    // The operation and the all-pages choice that item `index` is done with.
    int32_t OperationOf(int index) const;
    bool AllPagesOf(int index) const;

    // The output of `source` by the output place.
    std::wstring MakeOutputName(const std::wstring& source) const;
    // For an output beside or elsewhere: true to write (possibly under the new name in `target`).
    bool CheckOutputCollision(const std::wstring& source, std::wstring& target, void* owner);

    // Does item `index`; true when its result was written. Failures are log lines.
    bool RotateItem(int index, const BatchPageProgress& progress, void* owner);

    // The settings, in declaration order.
    int32_t Force = 1;
    int32_t FileOutput = kReplaceOriginal;
    int32_t Overwrite = kOverwriteAsk;
    int32_t CurrentOperation = kNoChange;
    int32_t PreviousOperation = kNoChange;
    int32_t UsePreviousOperation = 1;
    int32_t SaveLastModified = 0;
    int32_t RememberSettings = 1;
    int32_t ApplyToAll = 0;
    int32_t AllPages = 0;
    int32_t AutoClose = 0;
    std::wstring OutputFolder;
    std::wstring RegistryKeyPath;
    int32_t SaveDBInfo = 1;
    int32_t SaveMetadata = 1;
    std::vector<RotateFile> Files;

private:
    struct PageContext;
    static CDIBPtr TransformPage(void* context, int page);
    // The picture by the operation, with the work's progress; empty on failure.
    static CDIBPtr Transformed(const CDIBPtr& picture, int32_t rotation, void* work);
    // The item's file by the operation through the lossless transform: 1 done, 0 failed (logged),
    // -1 to be re-encoded.
    int TransformLosslessly(const DirEntryRefCountPtr& item, const std::wstring& target,
                            int32_t code, const BatchPageProgress& progress);
};
