/*
 * Runs one filter over a list of pictures and saves the results, with parameters shared by the
 * whole list or held per item. FilterFile hands FilterPage to RewriteItem as the source of pages;
 * FilterPage decodes a page and FilterPicture puts it through the filter, keeping the alpha aside
 * and restoring the pixel format afterwards. The one Filter object is reused from picture to
 * picture, so the item's parameters are loaded into it before each run. LoadSettings has to come
 * first, since it sizes ItemSettings to the list and sets the registry path used for saving.
 */
#include "BatchClassic/BatchFilter.h"

#include <algorithm>
#include <cwctype>

#include "AlphaPlane.h"
#include "Data/DirEntry.h"
#include "Edit/FilterSheetBase.h"
#include "ImageDocument/Image.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/PixelFormat.h"
#include "ImageSaving/SaveAs.h"
#include "PlugInABI/PlugInCommon.h"
#include "Registry/RegistryValues.h"

namespace {

// A DWORD setting; its name has the filter id before it unless `common`.
struct DwordSetting {
    const wchar_t* name;
    int32_t CBatchFilter::*member;
    // Used when the value, or the whole registry key, is not there.
    int32_t fallback;
    bool common;
};
// In the order they are written.
constexpr DwordSetting kDwordSettings[] = {
    {L"BatchFilterFileOutput", &CBatchFilter::FileOutput, CBatchFilter::kBesideOriginal, false},
    {L"BatchFilterOverwrite", &CBatchFilter::Overwrite, CBatchOperation::kOverwriteAsk, false},
    {L"BatchFilterSaveLastModified", &CBatchFilter::SaveLastModified, 0, false},
    {L"BatchFilterAutoClose", &CBatchFilter::AutoClose, 0, false},
    {L"BatchFilterSaveDBInfo", &CBatchFilter::SaveDBInfo, 1, true},
    {L"BatchFilterSaveMetadata", &CBatchFilter::SaveMetadata, 1, true},
};
constexpr const wchar_t* kOutputFolderValue = L"BatchFilterOutputFolder";
constexpr const wchar_t* kEncoderValue = L"BatchFilterEncoderParams";

constexpr OverwriteQuestion kOverwriteQuestion{kTextFilterAskOverwrite, L"The file %s exists already. Replace it?",
                                               kTextFilterAskOverwriteCaption, L"File exists"};

// An id without a case of its own gives the text for a failed save.
std::wstring LogText(uint32_t id) {
    switch (id) {
    case kTextFilterUnsupportedDepth: return BatchText(id, L"The filter cannot work on pictures of this colour depth.");
    case kTextFilterUnreadable: return BatchText(id, L"The file could not be read as a picture.");
    case kTextFilterCancelled: return BatchText(id, L"The run was cancelled.");
    default: return BatchText(kTextFilterSaveFailed, L"The filtered picture could not be saved.");
    }
}

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return text;
}

}  // namespace

namespace {

// The index of the dialog's current page; a dialog that is no sheet has one.
int32_t CurrentPageOf(IFilterBase& filter) {
    auto* sheet = dynamic_cast<CFilterSheetBase*>(&filter);
    if (!sheet) return 0;
    const auto& pages = sheet->GetPages();
    const auto current = std::find(pages.begin(), pages.end(), sheet->GetCurrentPage());
    // A sheet whose current page is not among its pages gives 0 as well.
    return current == pages.end() ? 0 : int32_t(current - pages.begin());
}

}  // namespace

// The page index is stored beside the settings so that LoadFilterParameters can bring the same
// page back before it loads them.
FilterParameterSet StoreFilterParameters(IFilterBase& filter) {
    FilterParameterSet parameters;
    parameters.page = CurrentPageOf(filter);
    filter.StoreSettings(&parameters.settings, 0);
    return parameters;
}

// The page is selected before the settings are loaded, because the settings were stored while that
// page was current.
void LoadFilterParameters(IFilterBase& filter, const FilterParameterSet& parameters) {
    // A page made current again is activated again, which costs its controls a round.
    if (filter.GetPageCount() > 1 && CurrentPageOf(filter) != parameters.page) filter.SelectPage(parameters.page);
    // The dialog reads the item it is given; the stored set stays as it is.
    CPresetItem settings = parameters.settings;
    filter.LoadSettings(&settings, 0);
}

// FilterPage gets nothing but a context pointer, so the operation travels in the work item.
struct CBatchFilter::PageContext : BatchItemWork {
    CBatchFilter* operation = nullptr;
};

CBatchFilter::CBatchFilter(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                           CDirRefTable* removedItems, const std::wstring& helpFileName)
    : CBatchOperation(browser, changedItems, addedItems, removedItems, helpFileName) {}

CBatchFilter::~CBatchFilter() = default;

// ---- Settings ------------------------------------------------------------------------------

std::wstring CBatchFilter::SettingName(const wchar_t* name) const {
    // Shared settings keep their plain name, and other names get the filter id in front, so
    // filters do not overwrite each other's choices. With the id "Blur", "BatchFilterOverwrite"
    // becomes "BlurBatchFilterOverwrite", while "BatchFilterSaveMetadata" stays as it is. Names
    // outside the table, such as the output folder, get the id too.
    for (const DwordSetting& s : kDwordSettings)
        if (s.common && std::wstring(s.name) == name) return name;
    return FilterId + name;
}

void CBatchFilter::LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder,
                                CDirRefTable* items) {
    SaveAsDefault = 1;
    SameForAll = 0;
    // The answers belong to one run; the next starts asking again.
    ClearOverwriteAnswers();
    RegistryKeyPath = registryKey;
    SetItems(items);

    HKEY key = nullptr;
    const bool open = RegOpenKeyExW(HKEY_CURRENT_USER, registryKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    // A key that cannot be opened is no failure: the members then take their fallbacks.
    for (const DwordSetting& s : kDwordSettings)
        this->*s.member =
            int32_t(open ? RegReadDword(key, SettingName(s.name).c_str(), DWORD(s.fallback)) : DWORD(s.fallback));
    OutputFolder = open ? RegReadString(key, SettingName(kOutputFolderValue).c_str(), L"") : L"";
    if (open) RegCloseKey(key);
    if (OutputFolder.empty()) OutputFolder = defaultFolder;
    // Needs the items set above. Several pictures start with shared parameters; a single one uses
    // its own entry in ItemSettings.
    if (GetItemCount() > 1) SameForAll = 1;

    m_encoderParams.reset(LoadEncoderSettings(registryKey.c_str(), SettingName(kEncoderValue).c_str(), kJpegFormat,
                                              HKEY_CURRENT_USER));
    // Cleared before it is resized, because resize alone would leave the former list's parameters
    // and skip marks on the first entries.
    ItemSettings.clear();
    ItemSettings.resize(size_t(GetItemCount()));
    CommonSettings = {};
    TakeBaseFolder();
}

bool CBatchFilter::SaveSettings() const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // One failed write does not stop the others; it only turns the result to false.
    bool ok = true;
    for (const DwordSetting& s : kDwordSettings)
        ok = RegWriteDword(key, SettingName(s.name).c_str(), DWORD(this->*s.member)) && ok;
    ok = RegWriteString(key, SettingName(kOutputFolderValue).c_str(), OutputFolder) && ok;
    RegCloseKey(key);
    return ok;
}

bool CBatchFilter::StoreEncoderParamsIfDefault() const {
    return CBatchOperation::StoreEncoderParamsIfDefault(RegistryKeyPath, SettingName(kEncoderValue).c_str(), kJpegFormat,
                                                        m_encoderParams.get());
}

// ---- Items ---------------------------------------------------------------------------------

const FilterParameterSet* CBatchFilter::ParametersOf(int index) const {
    // The pointer leads into this object's own members. Null means an index outside the list or an
    // item whose parameters were never set, and FilterPicture then makes no picture.
    if (SameForAll) return &CommonSettings;
    if (index < 0 || size_t(index) >= ItemSettings.size()) return nullptr;
    return ItemSettings[size_t(index)].parameters.get();
}

bool CBatchFilter::IsSkipped(int index) const {
    // Skip marks count only while items have their own parameters; with shared ones no item is
    // skipped.
    return !SameForAll && index >= 0 && size_t(index) < ItemSettings.size() && ItemSettings[size_t(index)].skip;
}

std::wstring CBatchFilter::MakeOutputName(const std::wstring& source) const {
    return OutputNameFor(source, FileOutput, Lower(FilterId), OutputFolder);
}

bool CBatchFilter::CheckExistingOutput(const std::wstring& source, std::wstring& target, void* owner) {
    return ResolveOutputName(source, target, Overwrite, kOverwriteQuestion, owner);
}

// A histogram already filled is recognised by the picture's size alone, so a different picture of
// the same size would get the old figures. Whoever changes the picture has to reset it first, as
// FilterPicture does. The result points to the caller's object, or is null without a picture or
// when the count fails.
const ImageHistogram* HistogramFor(ImageHistogram& histogram, const CDIBPtr& image) {
    if (image.IsNull()) return nullptr;
    if (histogram.width == image->GetWidth() && histogram.height == image->GetHeight()) return &histogram;
    histogram.Reset();
    return histogram.Compute(image) ? &histogram : nullptr;
}

// ---- Filtering -----------------------------------------------------------------------------

CDIBPtr CBatchFilter::FilterPicture(const CDIBPtr& picture, int index, const std::wstring& source,
                                    BatchPageWork& work) {
    // Pixels go to the filter as colours: 32-bit RGBA loses its alpha for the time, 8-bit pictures
    // are widened to RGB24, and other formats of 24 bits or more go in unchanged.
    const FilterParameterSet* parameters = ParametersOf(index);
    if (!Filter || !parameters || picture.IsNull()) return {};
    const int format = picture->GetPixelFormat();
    CDIBPtr colours = picture, alpha;
    if (format == PF_RGBA32) {
        // The filter works on colours: the alpha goes beside them.
        alpha = AlphaOf(picture);
        colours = ConvertDIBFormat(picture, PF_RGB24);
    } else if (picture->GetBitCount() == 8) {
        colours = ConvertDIBFormat(picture, PF_RGB24);
    } else if (picture->GetBitCount() < 24) {
        // The 8-bit case was taken above, so this catches the other depths below 24, such as 1, 4
        // or 16 bits.
        AddLogLine(source, LogText(kTextFilterUnsupportedDepth));
        return {};
    }
    if (colours.IsNull()) return {};
    // Loaded afresh for each picture, since the filter may still hold those of the item before.
    LoadFilterParameters(*Filter, *parameters);
    // A pass over the whole page that only the automatic page needs: made when it asks.
    m_histogram.Reset();
    Filter->SetSourceImage(colours);
    CDIBPtr result;
    // The right and bottom edges lie one past the last pixel: a picture of 640 by 480 gives 0, 0,
    // 640, 480.
    const RECT whole{0, 0, LONG(colours->GetWidth()), LONG(colours->GetHeight())};
    const PixelProgressFunc progress = [](void* context, int done, int total) -> int {
        return BatchPageWork::DecodeProgress(context, done, total);
    };
    if (!Filter->Run(colours, &result, whole, 1, 1, progress, &work, kFinalRender) || result.IsNull()) return {};
    // Tests the format of the picture as it came in, because the result has that of the converted
    // colours. SetAlpha does nothing when the sizes differ, so a result of another size keeps the
    // alpha that the conversion gave it.
    if (format == PF_RGBA32) {
        result = ConvertDIBFormat(result, PF_RGBA32);
        if (!result.IsNull()) SetAlpha(result, alpha);
    } else if (picture->GetBitCount() == 8) {
        // Grey goes back to grey, and other 8-bit pictures go back to a palette.
        result = ConvertDIBFormat(result, format == PF_GRAY8 ? PF_GRAY8 : PF_INDEXED8);
    }
    return result;
}

// The context is turned back into a BatchPageWork pointer first and only then into PageContext, as
// a void pointer has to return to the type it was made from. An empty picture means that the page
// could not be made.
CDIBPtr CBatchFilter::FilterPage(void* context, int page) {
    // The save hands back the work it was given.
    auto& c = static_cast<PageContext&>(*static_cast<BatchPageWork*>(context));
    CBatchFilter& operation = *c.operation;
    // The filter works on 8 bits a channel.
    const CDIBPtr decoded = operation.DecodeItemPage(c, page, false, LogText(kTextFilterUnreadable));
    return decoded.IsNull() ? CDIBPtr() : operation.FilterPicture(decoded, c.index, c.source, c);
}

// True means that nothing went wrong, so a skipped item counts as done. An item that is no longer
// there gives false without a line.
bool CBatchFilter::FilterFile(int index, const BatchPageProgress& progress, void* owner) {
    // An image the user left out stays as it is, without a line.
    if (IsSkipped(index)) return true;
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return false;
    PageContext context;
    context.progress = &progress;
    context.operation = this;
    context.owner = owner;
    std::wstring finalPath;
    const BatchOutputSave save = BatchOutputSave::Rewrite(SaveLastModified, SaveMetadata, LogText(kTextFilterSaveFailed));
    // The context lives on this stack frame, so it serves only while RewriteItem runs. That call
    // also fills in finalPath, and it is given the texts for its own failures; a cancel gets its
    // line here.
    if (!RewriteItem(index, MakeOutputName(item->GetPath()), FileOutput == kReplaceOriginal, Overwrite,
                     kOverwriteQuestion, L"The result's name is taken: the file was skipped.",
                     LogText(kTextFilterUnreadable), context, &FilterPage, save, m_encoderParams.get(), finalPath)) {
        if (context.cancelled) AddLogLine(item->GetPath(), LogText(kTextFilterCancelled));
        return false;
    }
    // Uses the path the result was really saved under, which can differ from the one first
    // proposed.
    CatalogOutput(item, finalPath, SaveDBInfo != 0);
    return true;
}
