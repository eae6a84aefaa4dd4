/*
 * Converts a list of pictures to one chosen format, page by page, through a saver that can stay
 * open from one ConvertFile call to the next. ConvertFile decodes a page, asks OpensOutput and
 * ClosesOutput where an output begins and ends, gets its path from MakeOutputName and finishes it
 * with CloseOutput. The saver, its page count, the newest source time and the originals waiting to
 * be deleted are members, so with one output for the whole list the items have to come in index
 * order. LoadSettings gives the registry path that later loads and saves use; it sets no
 * extension, so SetFormat has to run before names are made.
 */
#include "BatchClassic/BatchConvert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "Browser/ImageOperationHelper.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/MetadataUtility.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageSaving/ImageSaver.h"
#include "ImageSaving/SaveAs.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

using DwordSetting = BatchDwordSetting<CBatchConvert>;
// LoadSettings and SaveSettings both walk this table, so one new row is enough to have a setting
// read and written.
constexpr DwordSetting kDwordSettings[] = {
    {L"BatchConvertUseOutputFolder", &CBatchConvert::UseOutputFolder, 0},
    {L"BatchConvertOverwrite", &CBatchConvert::OverwriteMode, 0},
    {L"BatchConvertPreserveTimeStamps", &CBatchConvert::PreserveTimeStamps, 1},
    {L"BatchConvertReplaceOriginals", &CBatchConvert::ReplaceOriginals, 0},
    {L"BatchConvertSaveDBInfo", &CBatchConvert::SaveDBInfo, 1},
    {L"BatchConvertSaveMetadata", &CBatchConvert::SaveMetadata, 1},
    {L"BatchConvertSkipOptions", &CBatchConvert::SkipOptions, 0},
    {L"BatchConvertAutoClose", &CBatchConvert::AutoClose, 0},
    {L"BatchConvertVectorSpecificRes", &CBatchConvert::VectorSpecificRes, 0},
    {L"BatchConvertVectorResolution", &CBatchConvert::VectorResolution, 1},
    {L"BatchConvertVectorAntialias", &CBatchConvert::VectorAntialias, 0},
};
// These three stay out of the table because they are no plain switches: the format is cast to and
// from unsigned, the folder is text, and the encoder block is loaded on demand by
// GetEncoderParams.
constexpr const wchar_t* kFormatValue = L"BatchConvertFormatID";
constexpr const wchar_t* kOutputFolderValue = L"BatchConvertOutputFolder";
constexpr const wchar_t* kEncoderParamsValue = L"BatchConvertEncoderParams";

std::string Narrow(const std::wstring& path) { return win::WideToUtf8(path); }
std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// Uses lstat, so a symbolic link counts as existing even when the file it points to is gone.
bool Exists(const std::wstring& path) {
    struct stat facts {};
    return ::lstat(Narrow(path).c_str(), &facts) == 0;
}

// Repeated division by ten: 7 gives 1 and 120 goes 120, 12, 1 and gives 3. Zero also gives 1.
// MakeOutputName uses it as the width to pad page numbers to.
int DecimalDigits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

// ---- Settings ------------------------------------------------------------------------------

void CBatchConvert::LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder,
                                 CDirRefTable* items) {
    RegistryKeyPath = registryKey;
    {
        const CBatchSettingsKey key = BeginLoadSettings(registryKey, items);
        ReadDwordSettings(key.get(), *this, kDwordSettings);
        FormatID = key.ReadDword(kFormatValue, 0);
        OutputFolder = key.ReadString(kOutputFolderValue);
    }
    // An empty stored folder counts as none chosen.
    if (OutputFolder.empty()) OutputFolder = defaultFolder;
    RememberSettings = 1;
    // The page choices do not come from the registry; they start afresh with each load. While
    // MultiPageOutputPossible is 0, OpensOutput and ClosesOutput answer yes for each page,
    // whatever PageMode says, so pages get files of their own until the caller sets it.
    MultiPageOutputPossible = 0;
    PageSelection = kAllPages;
    PageMode = kOutputPerSource;
}

bool CBatchConvert::SaveSettings() const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // A failed write does not stop the ones after it: the call stands before "&& ok", so it is
    // made even when ok is already false. The encoder block is not written here but by
    // StoreEncoderParamsIfDefault.
    bool ok = RegWriteDword(key, kFormatValue, int32_t(FormatID));
    ok = WriteDwordSettings(key, *this, kDwordSettings) && ok;
    ok = RegWriteString(key, kOutputFolderValue, OutputFolder) && ok;
    RegCloseKey(key);
    return ok;
}

// Opens the items in turn and stops at the first with more than one page, so a long list of
// single-page files is opened to its end. Items that have gone or have no known format are passed
// over.
bool CBatchConvert::AnySourceHasPages() const {
    for (int index = 0; index < GetItemCount(); ++index) {
        const DirEntryRefCountPtr item = GetItem(index);
        if (item.IsNull()) continue;
        Image image(item->GetPath().c_str());
        if (image.GetFormatID() == 0) continue;
        image.ReadAllPageInfo();
        if (image.GetPageCount() > 1) return true;
    }
    return false;
}

// ---- Format --------------------------------------------------------------------------------

bool CBatchConvert::SetFormat(uint32_t formatId) {
    CPlugInManager* manager = GetImagePlugInManager();
    int index = 0;
    IE_PlugIn* encoder = manager ? manager->FindEncoderByFormat(formatId, &index) : nullptr;
    // The index comes from the lookup and is checked against the encoder's own count before it
    // picks a record. On false the former format and extension stay as they were.
    if (!encoder || index < 0 || index >= encoder->GetFormatCount()) return false;
    const IEP_FormatInfo& record = encoder->GetFormats()[size_t(index)];
    // The extension is a field of fixed size that may be filled without a closing zero, so the
    // length is bounded by the field.
    const std::string extension(record.extension, strnlen(record.extension, sizeof record.extension));
    SetFormat(formatId, win::Utf8ToWide(extension));
    return true;
}

void CBatchConvert::SetFormat(uint32_t formatId, const std::wstring& extension) {
    // Encoder parameters belong to one format, so a change drops them and the next
    // GetEncoderParams loads the new format's. Choosing the same format again keeps what was set.
    // The comparison has to come before FormatID is overwritten.
    if (formatId != FormatID) m_encoderParams.reset();
    FormatID = formatId;
    m_extension = extension;
    std::transform(m_extension.begin(), m_extension.end(), m_extension.begin(),
                   [](wchar_t c) { return wchar_t(std::towlower(c)); });
}

void* CBatchConvert::GetEncoderParams() {
    // Loaded at the first request and then kept. The member owns the block, so the pointer holds
    // until SetFormat changes the format. Without a format nothing is loaded and the result is
    // null.
    if (!m_encoderParams && FormatID)
        m_encoderParams.reset(LoadEncoderSettings(RegistryKeyPath.c_str(), kEncoderParamsValue, FormatID, HKEY_CURRENT_USER));
    return m_encoderParams.get();
}

bool CBatchConvert::StoreEncoderParamsIfDefault() {
    return CBatchOperation::StoreEncoderParamsIfDefault(RegistryKeyPath, kEncoderParamsValue, FormatID,
                                                        m_encoderParams.get());
}

// ---- Output names --------------------------------------------------------------------------

bool CBatchConvert::MakeOutputName(int index, int page, int pageCount, std::wstring& writePath,
                                   std::wstring& finalPath, void* owner) {
    // Takes the source path, or its file name inside OutputFolder, cuts the extension, adds a page
    // number where needed and puts the new extension on. The return value tells whether to write;
    // the paths are filled in either way, so the caller can name the file in its log.
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return false;
    const std::wstring source = item->GetPath();
    std::wstring base = source;
    if (UseOutputFolder)
        base = Wide(fs::path(Narrow(OutputFolder)) / fs::path(Narrow(source)).filename());
    base = SplitExtension(base).first;

    std::wstring name = base;
    // A number is needed only where the pages of one source would otherwise share a name. It
    // counts from 1 and is padded to the width of the page count so that names sort in page order:
    // page index 2 of 12 gives "_p03".
    if ((!MultiPageOutputPossible || PageMode == kOutputPerPage) && PageSelection == kAllPages && pageCount > 1) {
        const std::wstring number = std::to_wstring(page + 1);
        name += L"_p" + std::wstring(size_t(std::max(0, DecimalDigits(pageCount) - int(number.size()))), L'0') + number;
    }
    finalPath = name + L"." + m_extension;
    RunFiles().MarkRead(source);

    static constexpr OverwriteQuestion kQuestion{kTextConvertOutputExists, L"This file exists already. Replace it?",
                                                 kTextConvertOutputExistsCaption, L"Output file exists"};
    const bool write = ResolveOutputName(source, finalPath, base, L"." + m_extension, OverwriteMode, kQuestion, owner);
    writePath = finalPath;
    return write;
}

// ---- Conversion ----------------------------------------------------------------------------

CBatchConvert::CBatchConvert(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                             CDirRefTable* removedItems, const std::wstring& helpFileName)
    : CBatchOperation(browser, changedItems, addedItems, removedItems, helpFileName) {}

// An output still open when the operation ends has not had its last page, so it is aborted and not
// completed.
CBatchConvert::~CBatchConvert() { AbortOutput(); }

// The waiting originals are forgotten along with the output, so no source is deleted for a file
// that was never finished. May be called with no output open.
void CBatchConvert::AbortOutput() {
    if (m_saver) m_saver->Abort();
    m_saver.reset();
    m_pendingOriginals.clear();
}

// With three sources of two pages, one output per source opens at page 0 of each of them, and one
// output for the whole list opens only at page 0 of item 0.
bool CBatchConvert::OpensOutput(int index, int page) const {
    if (!MultiPageOutputPossible || PageMode == kOutputPerPage) return true;
    if (PageMode == kOutputPerSource) return page == 0;
    return page == 0 && index == 0;
}

// The lastPage here is the last page to be converted, not the last in the file: with the first
// page only it is 0, and that page both opens and closes an output per source. One output for the
// whole list closes on the last page of the last item.
bool CBatchConvert::ClosesOutput(int index, int page, int lastPage) const {
    if (!MultiPageOutputPossible || PageMode == kOutputPerPage) return true;
    if (PageMode == kOutputPerSource) return page == lastPage;
    return page == lastPage && index == GetItemCount() - 1;
}

// Reads the error text from the saver, so it has to be called before AbortOutput drops it. The
// saver's text is kept for code -5 alone; other codes, or an empty text, give the general line.
void CBatchConvert::LogSaverError(int code, const std::wstring& sourcePath) {
    std::wstring text;
    if (m_saver) CImageOperationHelper::GetSaveErrorText(code, *m_saver, text);
    if (code != -5 || text.empty()) text = BatchText(kTextConvertSkipped, L"The file was not written.");
    AddLogLine(sourcePath, text);
}

void CBatchConvert::CarryCatalogInfo(const DirEntryRefCountPtr& output) {
    // The output is a new picture: it has the information of the source it was made from, or
    // none, never what an older file of that name had.
    CatalogInfoRecord snapshot;
    // With several sources in one output, the first one's information is carried. A failed read
    // falls through to clearing, just as when SaveDBInfo is off.
    if (SaveDBInfo && !m_firstSource.IsNull() && CMetadataUtility::ReadCatalogInfo(m_firstSource, snapshot))
        CMetadataUtility::WriteCatalogInfo(output, snapshot);
    else
        CMetadataUtility::ClearCatalogInfo(output);
}

// Needs an open saver. Completes the file first and only then gives it the source's time and mode,
// reports it to the catalogue and lets the originals go. A failure to close is logged and aborts
// the output, and the originals stay.
bool CBatchConvert::CloseOutput(const std::wstring& sourcePath) {
    const int closed = m_saver->Close(nullptr, nullptr, 0, nullptr, 0);
    if (closed != 0) {
        LogSaverError(closed, sourcePath);
        AbortOutput();
        return false;
    }
    // Dropped without Abort, since the file is complete; a later AbortOutput must not reach it.
    m_saver.reset();
    const std::string final = Narrow(m_finalPath);
    // A time of zero means that no source could be examined, and the output then keeps its own.
    // UTIME_OMIT leaves the access time alone.
    if (PreserveTimeStamps && (m_newestSourceTime.tv_sec || m_newestSourceTime.tv_nsec)) {
        const timespec times[2] = {{0, UTIME_OMIT}, m_newestSourceTime};
        ::utimensat(AT_FDCWD, final.c_str(), times, 0);
    }
    m_newestSourceTime = {};
    // The output of a read-only source becomes read-only too: 0644 without the write bits 0222 is
    // 0444.
    if (m_sourceReadOnly) {
        struct stat facts {};
        if (::stat(final.c_str(), &facts) == 0) ::chmod(final.c_str(), facts.st_mode & ~mode_t(0222));
        m_sourceReadOnly = false;
    }
    if (DataManager) {
        const DirEntryRefCountPtr output = DataManager->GetDirEntry(m_finalPath);
        if (!output.IsNull()) {
            // Whether the file was new was noted before the saver opened it; by now it exists in
            // either case.
            CDirRefTable* table = m_outputExisted ? ChangedItems : AddedItems;
            if (table) table->Add(output);
            CatalogOutputFile(output, true, true);
            CarryCatalogInfo(output);
        }
    }
    OutputPaths.push_back(m_finalPath);
    // The claim has to come before the loop, which asks IsOutput so as not to delete a file this
    // run has just written.
    RunFiles().Claim(m_finalPath);
    // Only now that the output is complete do its sources go; a source whose name holds an
    // output of this run (its own, through another spelling of its folder) stays with it.
    for (const DirEntryRefCountPtr& original : m_pendingOriginals) {
        const std::string path = Narrow(original->GetPath());
        if (RunFiles().IsOutput(original->GetPath())) continue;
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
        // An original that could not be deleted is not reported as removed, and the output still
        // counts as done.
        if (::unlink(path.c_str()) == 0 && RemovedItems) RemovedItems->Add(original);
    }
    m_pendingOriginals.clear();
    return true;
}

// Results go to Log, OutputPaths and the item tables, as nothing is returned. A return part way
// through can leave the saver open: with one output for the whole list the next item's pages go on
// into it, otherwise the next opening or the destructor aborts it.
void CBatchConvert::ConvertFile(int index, const ConvertProgress& progress, void* owner) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return;
    const std::wstring source = item->GetPath();
    struct stat facts {};
    const bool statted = ::stat(Narrow(source).c_str(), &facts) == 0;
    const timespec sourceTime = statted ? facts.st_mtim : timespec{};
    // The write bit as the file carries it (the process may be root, whom no mode stops).
    const bool readOnly = statted && (facts.st_mode & 0222) == 0;
    // Nanoseconds decide only between equal seconds: of {10, 5} and {10, 7} the second is later,
    // but {11, 0} is later than both.
    const auto laterOf = [](const timespec& a, const timespec& b) {
        return a.tv_sec != b.tv_sec ? (a.tv_sec > b.tv_sec ? a : b) : (a.tv_nsec >= b.tv_nsec ? a : b);
    };
    // A source that goes on into an open output (one output for all) adds its time to it.
    if (m_saver) m_newestSourceTime = laterOf(m_newestSourceTime, sourceTime);

    Image image(source.c_str());
    const auto logDecoderError = [&] {
        wchar_t buffer[CBatchOperation::kLogLineLimit + 1] = {};
        image.GetErrorText(nullptr, buffer, int(CBatchOperation::kLogLineLimit + 1));
        AddLogLine(source, buffer[0] ? std::wstring(buffer) : BatchText(kTextConvertSkipped, L"The file was not written."));
    };
    if (image.GetFormatID() == 0) return logDecoderError();
    image.ReadAllPageInfo();
    const int pageCount = image.GetPageCount();
    // The minimum makes the first page 0 for a file with pages and -1 for one without, so an empty
    // file ends at the check below in both modes.
    const int lastPage = PageSelection == kFirstPage ? std::min(0, pageCount - 1) : pageCount - 1;
    if (progress.pageRange) progress.pageRange(lastPage + 1);
    if (lastPage < 0) return;

    for (int page = 0; page <= lastPage; ++page) {
        if (progress.pageStep) progress.pageStep();
        if (progress.pump && !progress.pump()) return;
        if (page > 0 && image.SetCurrentPage(page) != 0) {
            AddLogLine(source, BatchText(kTextConvertPageFailed, L"A page of the file could not be read."));
            return;
        }
        ImageLoadOptions options;
        // The setting counts in millions: 2 asks for an area of 2000000.
        if (VectorSpecificRes) options.pixelArea = VectorResolution * 1000000;
        options.decodeMode = 2;
        // A large page takes long: the decoder's reports let the user's input through, and a
        // Cancel ends the decode there rather than after it.
        struct DecodePump {
            // Once the pump has refused, the flag stays set and the pump is not asked again;
            // further reports just return 0. The flag also lets the code after Decode tell a
            // cancel from a failed decode, which gets a log line.
            const ConvertProgress& progress;
            bool cancelled = false;
        } pump{progress};
        if (progress.pump) {
            options.progress = [](void* context, int32_t, int32_t) -> int32_t {
                auto* p = static_cast<DecodePump*>(context);
                if (!p->cancelled && !p->progress.pump()) p->cancelled = true;
                return p->cancelled ? 0 : 1;
            };
            options.progressContext = &pump;
        }
        if (!image.Decode(options)) {
            if (!pump.cancelled && image.GetLastError() != -11) logDecoderError();
            return;
        }
        // The output is opened only after its first page has been decoded, so a picture that
        // cannot be decoded raises no question about names and creates no file.
        if (OpensOutput(index, page)) {
            std::wstring writePath, finalPath;
            const bool write = MakeOutputName(index, page, pageCount, writePath, finalPath, owner);
            const std::wstring finalName = fs::path(Narrow(finalPath)).filename().wstring();
            if (IsOnCDROM(Wide(fs::path(Narrow(finalPath)).parent_path()))) {
                // Pushed straight to Log, cut to the line limit, because the line names the output
                // and not the source.
                Log.push_back((finalName + L" - " + BatchText(kTextConvertOnReadOnlyMedium, L"The folder is on a read-only medium."))
                                  .substr(0, kLogLineLimit));
                return;
            }
            if (!write) {
                Log.push_back((finalName + L" - " + BatchText(kTextConvertSkipped, L"The file was not written."))
                                  .substr(0, kLogLineLimit));
                // What a refused name costs depends on the mode: with a file per page only this
                // page is passed over, with one output for the whole list there is nothing left to
                // write to and the run is stopped, and otherwise the item ends.
                if (PageMode == kOutputPerPage && MultiPageOutputPossible) continue;
                if (PageMode == kOutputForAll && MultiPageOutputPossible && progress.stopRun) progress.stopRun();
                return;
            }
            if (SaveMetadata && !ConfirmMetadataLoss(image, index, page, owner, FormatID)) return;
            // Clears away an unfinished output of an earlier item before the members below are set
            // for the new one. Refusals above return before this point.
            AbortOutput();
            m_finalPath = finalPath;
            // Has to be looked up before the saver opens the path.
            m_outputExisted = Exists(finalPath);
            m_sourceReadOnly = readOnly;
            m_newestSourceTime = sourceTime;
            m_firstSource = item;
            m_saver = std::make_unique<CImageSaver>();
            const int opened = m_saver->OpenReplacing(FormatID, finalPath.c_str());
            if (opened != 0) {
                LogSaverError(opened, source);
                AbortOutput();
                return;
            }
            m_pagesWritten = 0;
        }
        if (!m_saver) return;
        const CDIBPtr picture = image.GetPageDIB();
        if (picture.IsNull()) return;
        IEP_PageW record{};
        record.header = picture->GetBitmapInfo();
        record.bits = picture->GetBits();
        record.pixelFormat = picture->GetPixelFormat();
        // The record only points to the metadata and to the picture's bits, so both must outlast
        // WritePage; the metadata reference is released right after it, on success and failure
        // alike.
        CMetadataList* metadata = SaveMetadata ? image.GetPageMetadata(page) : nullptr;
        if (metadata) {
            record.flags |= IEP_PAGE_METADATA;
            record.metadata = metadata;
            // The decoder has turned the pixels upright already; the tag must not turn them again.
            if (GetExifRotateSetting() != 0 || IsRawDecoderPlugIn(image.GetDecoder())) MarkExifUpright(metadata);
        }
        // The page number is that of the output, not of the source: after a first source of three
        // pages, page 0 of the second is written as page 3.
        const int written = m_saver->WritePage(m_pagesWritten, 1, &record, GetEncoderParams(), nullptr, nullptr, 1);
        if (metadata) metadata->Release();
        image.ReleasePage(page);
        if (written != 0) {
            LogSaverError(written, source);
            AbortOutput();
            return;
        }
        ++m_pagesWritten;
        // Queued at page 0 so that a source is listed once, and only after that page was written.
        // A source converted onto its own path is left out, as deleting it would delete the
        // result.
        if (ReplaceOriginals && page == 0 && source != m_finalPath) m_pendingOriginals.push_back(item);
        if (ClosesOutput(index, page, lastPage) && !CloseOutput(source)) return;
    }
}
