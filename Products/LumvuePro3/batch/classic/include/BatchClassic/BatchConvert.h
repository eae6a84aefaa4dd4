// The batch conversion of many images into one format: its settings and the naming of each
// output. An output is named after its source (beside it, or in the output folder) with the
// format's extension and, when all pages of a multi-page source go to files of their own, a page
// suffix ("_p01"). A name that is taken is asked about, skipped, overwritten or numbered ("_2" up
// to "_98") as the overwrite mode says; a numbered name is never one that exists. A name that an
// output of the run or a source it has not read holds is numbered whatever the mode. Every
// output is written through the image saver, whose exclusive temporary beside the target takes
// the name only when the output is complete, so a source that an output replaces is whole until
// then.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BatchClassic/BatchOperation.h"

// Texts of the conversion.
constexpr uint32_t kTextConvertOnReadOnlyMedium = 4050;
constexpr uint32_t kTextConvertPageFailed = 4055;
constexpr uint32_t kTextConvertOutputExists = 4119;
constexpr uint32_t kTextConvertOutputExistsCaption = 4120;
constexpr uint32_t kTextConvertSkipped = 4133;

class CImageSaver;

// What the conversion of one item tells the progress page and asks of it.
struct ConvertProgress {
    std::function<void(int pages)> pageRange;  // the page bar's range for this item
    std::function<void()> pageStep;
    // Lets the user's input through; false once the run is cancelled.
    std::function<bool()> pump;
    // A skipped output ended the whole run (one output for all sources).
    std::function<void()> stopRun;
};

class CBatchConvert : public CBatchOperation {
public:
    enum PageMode : int32_t { kOutputPerSource = 1, kOutputPerPage = 2, kOutputForAll = 3 };
    enum PageSelection : int32_t { kFirstPage = 1, kAllPages = 2 };

    CBatchConvert(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems, CDirRefTable* removedItems,
                  const std::wstring& helpFileName);
    ~CBatchConvert() override;

    // Reads the settings under `registryKey` (HKEY_CURRENT_USER) with their defaults; an empty
    // output folder becomes `defaultFolder`. The selection becomes the walked table.
    void LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder, CDirRefTable* items);
    bool SaveSettings() const;

    // Chooses the output format; its extension comes from the encoder's format record. False when
    // no encoder writes it.
    bool SetFormat(uint32_t formatId);
    // The same with a known extension (no dot).
    void SetFormat(uint32_t formatId, const std::wstring& extension);
    const std::wstring& GetExtension() const { return m_extension; }

    // The chosen format's encoder options, loaded from the settings ("BatchConvertEncoderParams")
    // when first asked for and dropped when the format changes; null when the encoder has none.
    void* GetEncoderParams();
    // Stores the options when the encoder's dialog asked for them to be the default.
    bool StoreEncoderParamsIfDefault();

    // The names of the output of item `index`'s page `page` (of `pageCount`): `finalPath` is the
    // output's name and `writePath` where the saver is opened (the same: the saver keeps its own
    // temporary). True to write it, false to skip it. The item counts as read from here on.
    bool MakeOutputName(int index, int page, int pageCount, std::wstring& writePath, std::wstring& finalPath,
                        void* owner);

    // Converts item `index`: decodes its pages and writes them to the outputs the page mode
    // gives. Problems become log lines; an output that fails leaves what was at its name as it
    // was, and its sources are kept.
    void ConvertFile(int index, const ConvertProgress& progress, void* owner);
    // Aborts an output still open (a run that was cancelled with pages to come).
    void AbortOutput();
    // Whether one of the items holds more than one page (the wizard asks what to do with them
    // then); files that cannot be read count as one page.
    bool AnySourceHasPages() const;

    // The settings, in the order of the settings table.
    int32_t PreserveTimeStamps = 1;
    int32_t OverwriteMode = kOverwriteAsk;
    int32_t RememberSettings = 1;
    std::wstring HistoryValueName = L"ConvertHistDstFolders";
    std::wstring OutputFolder;
    std::wstring RegistryKeyPath;
    int32_t MultiPageOutputPossible = 0;
    int32_t PageSelection = kAllPages;
    int32_t PageMode = kOutputPerSource;
    int32_t VectorSpecificRes = 0;
    int32_t VectorResolution = 1;
    int32_t VectorAntialias = 0;
    int32_t SkipOptions = 0;
    int32_t AutoClose = 0;
    uint32_t FormatID = 0;
    int32_t UseOutputFolder = 0;
    int32_t ReplaceOriginals = 0;
    int32_t SaveDBInfo = 1;
    int32_t SaveMetadata = 1;

private:
    bool OpensOutput(int index, int page) const;
    bool ClosesOutput(int index, int page, int lastPage) const;
    bool CloseOutput(const std::wstring& sourcePath);
    void CarryCatalogInfo(const DirEntryRefCountPtr& output);
    void LogSaverError(int code, const std::wstring& sourcePath);

    std::wstring m_extension;
    std::unique_ptr<void, void (*)(void*)> m_encoderParams{nullptr, std::free};
    // The output being written, its names and what its sources were like.
    std::unique_ptr<CImageSaver> m_saver;
    int m_pagesWritten = 0;
    std::wstring m_finalPath;
    bool m_outputExisted = false;
    bool m_sourceReadOnly = false;
    timespec m_newestSourceTime{};
    // Sources to delete once the output that replaces them is complete.
    std::vector<DirEntryRefCountPtr> m_pendingOriginals;
    DirEntryRefCountPtr m_firstSource;
};
