// The steps the batch engines run after an image operation (rotate, resize, convert): the
// resulting pages written to the output file, which replaces an existing one only when it is
// complete; file times, read-only state and the kept original; the output's item for the
// catalog; and the refresh of the folder that received it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "ImageLib/DIB.h"
#include "Metadata/MetadataKinds.h"

class CDataManager;
class CDirRefTable;
class ExifMetadata;
class CImageSaver;
class IBrowser;
class Image;

class CImageOperationHelper {
public:
    // Texts of the failures.
    static constexpr unsigned kNoTemporaryFileTextID = 1527;
    static constexpr unsigned kReplaceFailedTextID = 1528;
    static constexpr unsigned kSaveFailedTextID = 1534;
    // One of the three texts, in English when the language bundle lacks it.
    static std::wstring GetFailureText(unsigned id);

    // The processed picture of page `index`; empty fails the save.
    using PageCallback = CDIBPtr (*)(void* context, int index);
    // Called after each page with 100 of 100.
    using ProgressCallback = void (*)(void* context, void* pageContext, int done, int total);

    // What a batch run asks of a save beyond the other callers' arguments.
    struct BatchSave {
        uint32_t formatId = 0;  // the output's format; 0 writes the image's own
        // The metadata kinds by the output option's bits 1 (EXIF, IPTC, XMP, text and the like),
        // 2 (audio) and 8 (colour profile); bit 4 writes nothing. Takes the place of
        // `writeMetadata`.
        int32_t metadataBits = 0;
        // Above 0: ResolutionUnit inches and X/YResolution this many pixels per inch in the EXIF.
        int32_t printResolution = 0;
        // The source's modification time, set on the new file before it takes its name.
        bool keepSourceTime = false;
        // The output replaces no file: where a file is (or appears) at the name, the output takes
        // the first free name near it that `taken` does not claim, told in `finalPath`.
        bool newFile = false;
        std::function<bool(const std::wstring& candidate)> taken;
    };
    // ResolutionUnit inches and X/YResolution `dpi`/1 in the table, the tags made where missing.
    static void SetPrintResolution(ExifMetadata& table, int32_t dpi);
    // The metadata kinds of the output option's bits.
    static std::vector<MetadataKind> MetadataKindsOf(int32_t bits);

    virtual ~CImageOperationHelper() = default;

    // Writes `pageCount` pages of the image's format to `outputPath`. True on success; otherwise
    // false with the reason in `errorText` (empty when no page image came or the original could
    // not be kept), and whatever was at `outputPath` is as it was. `existed` becomes 1 when an
    // existing file was replaced; the output's item goes to `replacedItems` or `newItems`.
    bool SaveImageToFile(const DirEntryRefCountPtr& sourceItem, const std::wstring& sourcePath,
                         const std::wstring& outputPath, Image* image, int pageCount, bool keepTime,
                         bool writeMetadata, const void* encoderParams, CDirRefTable* newItems,
                         CDirRefTable* replacedItems, IBrowser* frame, PageCallback pageCallback, void* pageContext,
                         ProgressCallback progress, void* progressContext, std::wstring& errorText,
                         std::wstring& finalPath, int& existed, bool keepOriginal,
                         const BatchSave* batch = nullptr);
    // The text of a saver's failure: the encoder plug-in's own (at most 500 characters) for -5,
    // else text 1534.
    static void GetSaveErrorText(int code, const CImageSaver& saver, std::wstring& text);
    // "ExifRotate" of the standard image plug-in (its decoder turns pictures upright by their
    // orientation), through the data layer's setting hook; on when it cannot be read.
    static bool IsExifRotateOn();
    // With `copyCatalogData` the source's catalog data goes over to the output's item.
    static bool UpdateCatalogForOutput(const DirEntryRefCountPtr& sourceItem, const std::wstring& outputPath,
                                       bool copyCatalogData, CDataManager* manager);
    // Tells the frame that the output's item changed, so that its folder shows it.
    static void RefreshOutputFolder(const std::wstring& outputPath, CDataManager* manager, IBrowser* frame);
};
