// The batch conversion of many images into one format: its settings and the naming of each
// output. An output is named after its source (beside it, or in the output folder) with the
// format's extension and, when all pages of a multi-page source go to files of their own, a page
// suffix ("_p01"). A name that is taken is asked about, skipped, overwritten or numbered ("_2" up
// to "_98") as the overwrite mode says; a numbered name is never one that exists. An output that
// would replace one of the selected sources is written under a temporary name in the same folder
// first, so that the source is whole until its replacement is.
#pragma once

#include <cstdint>
#include <string>

#include "BatchClassic/BatchOperation.h"

// Texts of the conversion.
constexpr uint32_t kTextConvertOnReadOnlyMedium = 4050;
constexpr uint32_t kTextConvertPageFailed = 4055;
constexpr uint32_t kTextConvertOutputExists = 4119;
constexpr uint32_t kTextConvertOutputExistsCaption = 4120;
constexpr uint32_t kTextConvertSkipped = 4133;

class CBatchConvert : public CBatchOperation {
public:
    enum OverwriteMode : int32_t { kOverwriteAsk = 0, kOverwriteSkip = 1, kOverwriteReplace = 2, kOverwriteNumber = 3 };
    enum PageMode : int32_t { kOutputPerSource = 1, kOutputPerPage = 2, kOutputForAll = 3 };
    enum PageSelection : int32_t { kFirstPage = 1, kAllPages = 2 };
    // The highest number a taken name is tried with.
    static constexpr int kLastNumber = 98;

    using CBatchOperation::CBatchOperation;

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

    // The names of the output of item `index`'s page `page` (of `pageCount`): `finalPath` is the
    // output's name, `writePath` where the encoder writes (the final path, or an exclusive
    // temporary beside it when the output would replace a selected source). True to write it,
    // false to skip it.
    bool MakeOutputName(int index, int page, int pageCount, std::wstring& writePath, std::wstring& finalPath,
                        void* owner);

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
    int32_t AskOnCollision = 1;
    int32_t RememberedAnswer = 0;
    int32_t UseOutputFolder = 0;
    int32_t ReplaceOriginals = 0;
    int32_t SaveDBInfo = 1;
    int32_t SaveMetadata = 1;

private:
    // Whether `path` names one of the selected sources: the same file (device and inode) or the
    // same name.
    bool IsSelectedSource(const std::wstring& path) const;
    bool AskOverwrite(const std::wstring& finalPath, void* owner);

    std::wstring m_extension;
};
