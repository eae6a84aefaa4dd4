// The batch filter: one of the editor's filter dialogs run over many images. The user sets the
// dialog once for all images or image by image (an image may be skipped), and every page of
// every image is filtered with its settings and written again in its own format — in place,
// beside the source as "_<filter id>", or into an output folder. The filter is the hosted
// dialog's IFilterBase, which the wizard's filter page sets; the run uses it on the
// user-interface thread, after the page has stopped its preview renders.
//
// Questions go through IBatchQuestions, so the core runs without windows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BatchClassic/BatchOperation.h"
#include "Edit/PagePresets.h"
#include "Effects/ImageHistogram.h"

class IFilterBase;

// Texts of the filter.
constexpr uint32_t kTextFilterSaveFailed = 4046;
constexpr uint32_t kTextFilterUnsupportedDepth = 4047;
constexpr uint32_t kTextFilterPageCaption = 4078;
constexpr uint32_t kTextFilterProgressCaption = 4079;
constexpr uint32_t kTextFilterProgressSubtitle = 4080;
constexpr uint32_t kTextFilterPageSubtitle = 4081;
constexpr uint32_t kTextFilterCaption = 4082;
constexpr uint32_t kTextFilterAskOverwrite = 4094;
constexpr uint32_t kTextFilterAskOverwriteCaption = 4095;
constexpr uint32_t kTextFilterCancelled = 4117;
constexpr uint32_t kTextFilterUnreadable = 4159;

// The only filter id the program has a dialog for.
inline constexpr const wchar_t* kExposureFilterId = L"EXPOSURE";

// A filter's settings as its dialog stores them: the page of the dialog's group they belong to,
// and that page's settings text.
struct FilterParameterSet {
    int32_t page = 0;
    CPresetItem settings;
    bool operator==(const FilterParameterSet& other) const {
        return page == other.page && settings.data == other.settings.data;
    }
};

// The histogram of `image` in `histogram`, computed again only for a picture of another size;
// null when it cannot be computed.
const ImageHistogram* HistogramFor(ImageHistogram& histogram, const CDIBPtr& image);

// The settings of the dialog's current page; a dialog that is no sheet has one page.
FilterParameterSet StoreFilterParameters(IFilterBase& filter);
// Makes the set's page current, then gives it the settings.
void LoadFilterParameters(IFilterBase& filter, const FilterParameterSet& parameters);

class CBatchFilter : public CBatchOperation {
public:
    enum Output : int32_t { kReplaceOriginal = 0, kBesideOriginal = 1, kIntoFolder = 2 };
    // The run's render quality: the final image (previews are below it).
    static constexpr int kFinalRender = 2;

    // One item's choice: its settings (none until the user has seen it) and whether it is left out.
    struct ItemSetting {
        std::unique_ptr<FilterParameterSet> parameters;
        int32_t skip = 0;
    };

    CBatchFilter(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems, CDirRefTable* removedItems,
                 const std::wstring& helpFileName);
    ~CBatchFilter() override;

    // Reads the settings of `FilterId` under `registryKey` (HKEY_CURRENT_USER) with their
    // defaults; an empty output folder becomes `defaultFolder`. One setting for all images when
    // more than one is selected. One (none, 0) entry an item. Resets the answers of a run.
    void LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder, CDirRefTable* items);
    bool SaveSettings() const;
    // A setting's value name: the filter id before the catalog and metadata flags' common names.
    std::wstring SettingName(const wchar_t* name) const;

    // The JPEG encoder's options (null before LoadSettings), and their storing when the encoder's
    // dialog asked for them to be the default.
    void* GetEncoderParams() const { return m_encoderParams.get(); }
    bool StoreEncoderParamsIfDefault() const;

    // The settings item `index` is filtered with: the common ones with SameForAll, else the
    // item's (null when it has none).
    const FilterParameterSet* ParametersOf(int index) const;
    bool IsSkipped(int index) const;

    // The output of `source` by the output place ("_" and the filter id in lower case beside it).
    std::wstring MakeOutputName(const std::wstring& source) const;
    // For an output beside or elsewhere: true to write (possibly under the new name in `target`).
    bool CheckExistingOutput(const std::wstring& source, std::wstring& target, void* owner);

    // The histogram the filter asks for while it filters (the automatic page): emptied before
    // each page, and computed for the page the first time the filter asks for it.
    ImageHistogram& GetHistogram() { return m_histogram; }

    // Filters item `index` through `Filter`; true when it was written or is to be left out.
    // Failures are log lines.
    bool FilterFile(int index, const BatchPageProgress& progress, void* owner);
    // One page's picture through `Filter` with the settings of item `index`: a picture of 8 bits
    // a pixel is filtered in RGB and made indexed again, one with alpha keeps its alpha; other
    // depths below 24 bits are refused with a line of `source`. Empty on failure.
    CDIBPtr FilterPicture(const CDIBPtr& picture, int index, const std::wstring& source, BatchPageWork& work);

    // The settings, in declaration order.
    int32_t FileOutput = kBesideOriginal;
    int32_t Overwrite = kOverwriteAsk;
    int32_t SaveLastModified = 0;
    int32_t SaveAsDefault = 1;
    int32_t AutoClose = 0;
    int32_t SameForAll = 0;
    std::wstring OutputFolder;
    std::wstring RegistryKeyPath;
    // The hosted dialog's filter (owned by the filter page); used on the user-interface thread only.
    IFilterBase* Filter = nullptr;
    std::vector<ItemSetting> ItemSettings;
    FilterParameterSet CommonSettings;
    std::wstring FilterId = kExposureFilterId;
    int32_t SaveDBInfo = 1;
    int32_t SaveMetadata = 1;

private:
    struct PageContext;
    static CDIBPtr FilterPage(void* context, int page);

    std::unique_ptr<void, void (*)(void*)> m_encoderParams{nullptr, std::free};
    ImageHistogram m_histogram;
};
