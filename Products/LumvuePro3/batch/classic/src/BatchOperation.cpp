/*
 * Takes picture files through a batch run, from settling an output name to saving, logging and
 * cataloguing the result. RewriteItem drives one item: MayWriteOutput settles permission and name,
 * then SaveOutput passes the caller's page callback to the image saver, and DecodeItemPage can do
 * the work of such a callback page by page. The run's own files are tracked through RunFiles, so
 * an output does not land on a name already claimed. "To all" answers live in members and
 * therefore hold for later items. A cancel travels as the sticky flag in BatchPageWork, and a
 * skipped item normally leaves a log line. Cataloguing is a separate step that takes the final
 * path the save reported.
 */
#include "BatchClassic/BatchOperation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "Browser/IBrowser.h"
#include "Browser/WorkerRules.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "Data/ImageCache.h"
#include "Data/Mounts.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageSaving/SaveAs.h"
#include "Metadata/MetadataKinds.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "PlugInABI/PlugInCommon.h"
#include "PlugIns/PlugInManager.h"
#include "Shell/AssociationCheck.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

std::wstring BatchText(uint32_t id, const wchar_t* fallback) {
    return LoadResourceStringOr(nullptr, UINT(id), fallback);
}

namespace {

// A path without a slash comes back whole; "/a/pic.jpg" gives "pic.jpg", and a path ending in a
// slash gives an empty name.
std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Filled by position in TextsOf, so the order matters: the question ID comes before the log ID,
// but the log fallback comes before the question fallback. Swapping two neighbours still compiles
// and shows the wrong text.
struct KindTexts {
    uint32_t question;
    uint32_t log;
    const wchar_t* logFallback;
    const wchar_t* questionFallback;
};

KindTexts TextsOf(int32_t kind) {
    switch (kind) {
    case kBatchKindAudio:
        return {kTextAskAudio, kTextSkippedAudio, L"Skipped: the output format cannot keep the audio annotation.",
                L"The output format cannot keep the audio annotation of this picture. Write it anyway?"};
    case kBatchKindColorProfile:
        return {kTextAskColorProfile, kTextSkippedColorProfile,
                L"Skipped: the output format cannot keep the colour profile.",
                L"The output format cannot keep the colour profile of this picture. Write it anyway?"};
    // Every kind other than audio and colour profile gets the EXIF/IPTC texts, so a new kind needs
    // its own case here.
    default:
        return {kTextAskExifIptc, kTextSkippedExifIptc,
                L"Skipped: the output format cannot keep the EXIF or IPTC metadata.",
                L"The output format cannot keep the EXIF or IPTC metadata of this picture. Write it anyway?"};
    }
}

}  // namespace

std::wstring UnreadablePictureText() { return BatchText(kTextUnreadablePicture, L"The file could not be read as a picture."); }

std::wstring MetadataSkipText(int32_t kind) {
    const KindTexts texts = TextsOf(kind);
    return BatchText(texts.log, texts.logFallback);
}

// ---- What images carry and encoders write --------------------------------------------------

ImageMetadataPresence ImageMetadataPresence::Of(Image& image) {
    return {image.HasAudioAnnotation(), image.HasColorProfileInfo(), image.HasExif(), image.HasIptc()};
}

EncoderMetadataSupport EncoderMetadataSupport::ForFormat(uint32_t formatId) {
    EncoderMetadataSupport support;
    CPlugInManager* manager = GetImagePlugInManager();
    IE_PlugIn* encoder = manager ? manager->FindEncoderByFormat(formatId) : nullptr;
    // Without a plug-in manager, an encoder for the format or a format count above zero, the
    // result stays as default-constructed and no metadata query is made.
    if (!encoder || encoder->GetFormatCount() == 0) return support;
    support.audio = encoder->SupportsMetadata(formatId, md::kAudio) != 0;
    support.exif = encoder->SupportsMetadata(formatId, md::kExif) != 0;
    support.iptc = encoder->SupportsMetadata(formatId, md::kIptc) != 0;
    support.colorProfile = encoder->SupportsMetadata(formatId, md::kColorProfile) != 0;
    return support;
}

// ---- Construction and items ----------------------------------------------------------------

CBatchOperation::CBatchOperation(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                                 CDirRefTable* removedItems, const std::wstring& helpFileName)
    : ChangedItems(changedItems),
      AddedItems(addedItems),
      RemovedItems(removedItems),
      HelpFile(helpFileName),
      Browser(browser),
      DataManager(browser ? browser->GetDataManager() : nullptr) {
    // When the program's own path cannot be read the name stays as given.
    const fs::path folder = shell::AssociationCheck::ProgramFolder();
    // The join is done in UTF-8 because the filesystem path is built from narrow strings, then
    // turned back into wide text. An absolute helpFileName would replace the folder, as the path
    // operator / does.
    if (!folder.empty()) HelpFile = win::Utf8ToWide((folder / win::WideToUtf8(helpFileName)).string());
}

CBatchOperation::~CBatchOperation() = default;

// Out-of-range indexes give a null reference instead of reaching Items, so callers such as
// TakeBaseFolder can ask for item 0 of an empty list and test IsNull.
DirEntryRefCountPtr CBatchOperation::GetItem(int index) const {
    return index >= 0 && index < GetItemCount() ? Items->GetAt(index) : DirEntryRefCountPtr();
}

// ---- Log -----------------------------------------------------------------------------------

void CBatchOperation::AddLogLine(const std::wstring& path, const std::wstring& text) {
    // Only the file name is logged, not its folder: "/a/pic.jpg" with the text "Skipped" becomes
    // "pic.jpg : Skipped".
    std::wstring line = FileNameOf(path) + L" : " + text;
    // Clipping takes characters from the end, so the file name at the front survives a long error
    // text.
    if (line.size() > kLogLineLimit) line.resize(kLogLineLimit);
    Log.push_back(std::move(line));
}

void CBatchOperation::AddLogLine(uint32_t textID, const std::wstring& path) {
    AddLogLine(path, BatchText(textID));
}

// Starts the bookkeeping on first use with the paths of all non-null items. Items must be in place
// before the first call, because later calls return the same object without reading the list
// again.
CRunFiles& CBatchOperation::RunFiles() {
    if (!m_runBegun) {
        std::vector<std::wstring> inputs;
        for (int index = 0; index < GetItemCount(); ++index)
            if (const DirEntryRefCountPtr item = GetItem(index); !item.IsNull()) inputs.push_back(item->GetPath());
        m_runFiles.Begin(inputs);
        m_runBegun = true;
    }
    return m_runFiles;
}

// Finds the first free name from _2 upwards: stem "/a/pic" and extension ".jpg" try
// "/a/pic_2.jpg", then "/a/pic_3.jpg", up to and including kLastNumber. An empty string means that
// no number was free, and callers must check for it before using the name.
std::wstring CBatchOperation::NumberedName(const std::wstring& stem, const std::wstring& extension) {
    for (int number = 2; number <= kLastNumber; ++number) {
        const std::wstring candidate = stem + L"_" + std::to_wstring(number) + extension;
        struct stat facts {};
        // lstat does not follow links, so a symbolic link whose target is gone still counts as
        // taken. The claim check also rejects names the run holds that may not be on disk yet.
        if (::lstat(win::WideToUtf8(candidate).c_str(), &facts) != 0 && !RunFiles().IsClaimed(candidate))
            return candidate;
    }
    return {};
}

// The extension keeps its dot, so the two parts joined give the path again: "/a/pic.jpg" splits
// into "/a/pic" and ".jpg".
std::pair<std::wstring, std::wstring> SplitExtension(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    const size_t dot = path.find_last_of(L'.');
    // A dot in a folder name is no extension, as in "/a.b/pic", and neither is a leading dot, as
    // in "/a/.hidden". For a bare ".hidden" there is no slash, npos + 1 wraps to 0, and the last
    // test still matches the dot at position 0.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) || dot == slash + 1) return {path, L""};
    return {path.substr(0, dot), path.substr(dot)};
}

// Returns true when target may be written, possibly after changing it to a numbered name. False
// means skip the item; the refusal itself is not logged here, which MayWriteOutput does with its
// skippedText.
bool CBatchOperation::ResolveOutputName(const std::wstring& source, std::wstring& target, const std::wstring& stem,
                                        const std::wstring& extension, int32_t mode,
                                        const OverwriteQuestion& question, void* owner) {
    // Checked before the overwrite mode on purpose: even with replace mode or "Yes to all", a name
    // claimed by this run gets a numbered neighbour instead of being written over.
    if (RunFiles().IsClaimed(target)) return MoveOffRunFiles(source, stem, extension, target);
    struct stat facts {};
    // A target that does not exist needs no decision. lstat makes a dangling link count as
    // existing, so it goes through the mode like a file.
    if (mode == kOverwriteReplace || m_overwriteYesToAll || ::lstat(win::WideToUtf8(target).c_str(), &facts) != 0)
        return true;
    if (m_overwriteNoToAll) return false;
    switch (mode) {
    case kOverwriteNumber: {
        // With every number taken the output is skipped: the last name is somebody's file.
        const std::wstring numbered = NumberedName(stem, extension);
        if (numbered.empty()) return false;
        target = numbered;
        return true;
    }
    case kOverwriteAsk: {
        QuestionBoxParams params;
        std::wstring message = BatchText(question.messageID, question.message);
        // The file name goes where the text has %s. A translated text without the placeholder gets
        // the name on a line of its own in front, so the user still sees which file is meant.
        if (const size_t at = message.find(L"%s"); at != std::wstring::npos)
            message.replace(at, 2, FileNameOf(target));
        else
            message = FileNameOf(target) + L"\n" + message;
        params.SetTexts(message, BatchText(question.captionID, question.caption));
        if (m_questions) m_questions->ShowQuestionBox(params, owner);
        // Remembered for the rest of the operation: the next existing target passes or fails above
        // without a question box. A plain yes or no holds for this target only.
        if (params.answer == kAnswerYesToAll) m_overwriteYesToAll = true;
        if (params.answer == kAnswerNoToAll) m_overwriteNoToAll = true;
        return params.answer == kAnswerYes || params.answer == kAnswerYesToAll;
    }
    default:
        return false;
    }
}

// Returns 0 when the pump asks to stop and 1 to go on. The pump runs first, so a cancelled run
// does not move the position again, and a missing callback counts as going on.
int CBatchOperation::ReportPageProgress(const BatchPageProgress& progress, int position, int total) {
    if (progress.pump && !progress.pump()) return 0;
    if (progress.setPosition) progress.setPosition(position, total);
    return 1;
}

// A checkpoint between steps. Once cancelled is set it stays set, and the pump is not called again
// for this work.
bool BatchPageWork::GoOn() {
    if (!cancelled && progress && !CBatchOperation::ReportPageProgress(*progress, 0, 100)) cancelled = true;
    return !cancelled;
}

// The context must be the BatchPageWork given to the decoder as progressContext. The flag is
// stored as well as returned, so code further up can tell a cancel from a failed decode.
int32_t BatchPageWork::DecodeProgress(void* context, int32_t position, int32_t range) {
    auto& work = *static_cast<BatchPageWork*>(context);
    if (work.progress && !CBatchOperation::ReportPageProgress(*work.progress, position, range)) work.cancelled = true;
    return work.cancelled ? 0 : 1;
}

// This callback returns nothing, so a cancel during saving is only recorded in the flag; the next
// DecodeItemPage call sees it through GoOn.
void BatchPageWork::SaveProgress(void* context, void*, int done, int total) { DecodeProgress(context, done, total); }

// An empty result means either a failed decode or a cancel, and the caller separates the two by
// work.cancelled. Nothing is logged here.
CDIBPtr CBatchOperation::DecodePage(Image& image, int page, BatchPageWork& work, bool highDepth) {
    if (page > 0 && image.SetCurrentPage(page) != 0) return {};
    ImageLoadOptions options;
    options.decodeMode = 2;
    // The requested depth and the getter at the end belong together: 64 bits is fetched through
    // GetPageBestDIB, 24 bits through GetPageDIB.
    options.bitsPerPixel = highDepth ? 64 : 24;
    options.highBitDepth = highDepth ? 1 : 0;
    options.progress = &BatchPageWork::DecodeProgress;
    options.progressContext = &work;
    if (!image.Decode(options)) return {};
    return highDepth ? image.GetPageBestDIB(page) : image.GetPageDIB(page);
}

bool CBatchOperation::MayWriteOutput(const std::wstring& source, std::wstring& target, bool inPlace, int32_t mode,
                                     const OverwriteQuestion& question, const std::wstring& skippedText,
                                     void* owner) {
    // Comes before the in-place branch so that the source is marked as read whether the output
    // replaces it or goes elsewhere.
    RunFiles().MarkRead(source);
    if (inPlace) {
        // The write bit as the file carries it (the process may be root, whom no mode stops).
        struct stat facts {};
        // Mode 0644 passes at once, while 0444 leads to the read-only question. When stat fails,
        // the answer is yes, and opening the picture later reports the trouble.
        return ::stat(win::WideToUtf8(source).c_str(), &facts) != 0 || (facts.st_mode & S_IWUSR) ||
               MayReplaceReadOnly(source, owner);
    }
    if (ResolveOutputName(source, target, mode, question, owner)) return true;
    AddLogLine(source, skippedText);
    return false;
}

bool CBatchOperation::SaveOutput(const DirEntryRefCountPtr& item, const std::wstring& target, Image& image,
                                 CImageOperationHelper::PageCallback pages, BatchPageWork& work,
                                 const BatchOutputSave& save, std::wstring& finalPath) {
    const std::wstring source = item->GetPath();
    std::wstring errorText;
    int existed = 0;
    // The page callback may log its own reason during the save, as DecodeItemPage does for an
    // unreadable page. Comparing the count afterwards keeps the general failure text from being
    // added on top.
    const size_t logBefore = Log.size();
    const bool saved = CImageOperationHelper().SaveImageToFile(
        item, source, target, &image, std::max(1, image.GetPageCount()), save.keepTime, save.saveMetadata,
        save.encoderParams, AddedItems, ChangedItems, Browser, pages, &work, &BatchPageWork::SaveProgress, &work,
        errorText, finalPath, existed, save.keepOriginal);
    if (saved) {
        // The claim uses finalPath, the name the saver reports, rather than the requested target,
        // so later items are checked against what was really written.
        RunFiles().Claim(finalPath);
        OutputPaths.push_back(finalPath);
        return true;
    }
    // A cancel by the user is not an error of the file, so it leaves no line in the log.
    if (work.cancelled) return false;
    // The first matching reason wins: read-only medium, then the saver's own error text, then
    // failedText if nothing was logged since the save began.
    if (IsOnCDROM(win::Utf8ToWide(fs::path(win::WideToUtf8(target)).parent_path().string())))
        AddLogLine(source, BatchText(kTextReadOnlyMedium, L"The folder is on a read-only medium."));
    else if (!errorText.empty())
        AddLogLine(source, errorText);
    else if (Log.size() == logBefore)
        AddLogLine(source, save.failedText);
    return false;
}

// Yields one decoded page or an empty bitmap that ends the item. Needs work.image, which
// RewriteItem sets before saving, and page 0 must be asked for if the metadata check is to run at
// all.
CDIBPtr CBatchOperation::DecodeItemPage(BatchItemWork& work, int page, bool highDepth,
                                        const std::wstring& unreadableText) {
    Image& image = *work.image;
    // A cancel ends the item before its output is complete: the saver drops its temporary.
    if (!work.GoOn()) return {};
    // The blocks are the file's: one check for all its pages.
    if (page == 0 && !ConfirmMetadataLoss(image, work.index, page, work.owner, image.GetFormatID())) return {};
    const CDIBPtr decoded = DecodePage(image, page, work, highDepth);
    // A cancelled decode is also empty, and without the second test it would be logged as an
    // unreadable picture.
    if (decoded.IsNull() && !work.cancelled) AddLogLine(work.source, unreadableText);
    return decoded;
}

// Rewrites one item in its own format and returns true once the output is saved. target is taken
// by value because the overwrite check may rename it; callers learn the real name from finalPath.
bool CBatchOperation::RewriteItem(int index, std::wstring target, bool inPlace, int32_t mode,
                                  const OverwriteQuestion& question, const std::wstring& skippedText,
                                  const std::wstring& unreadableText, BatchItemWork& work,
                                  CImageOperationHelper::PageCallback pages, BatchOutputSave save,
                                  const void* jpegEncoderParams, std::wstring& finalPath) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return false;
    const std::wstring source = item->GetPath();
    if (!MayWriteOutput(source, target, inPlace, mode, question, skippedText, work.owner)) return false;
    Image image(source.c_str());
    // The order counts: the page count is read only after ReadAllPageInfo has succeeded, where 0
    // means success.
    if (image.GetFormatID() == 0 || image.ReadAllPageInfo() != 0 || image.GetPageCount() <= 0) {
        AddLogLine(source, unreadableText);
        return false;
    }
    work.image = &image;
    work.index = index;
    work.source = source;
    // save is a private copy, so these parameters go to JPEG sources only and do not leak into the
    // next item.
    if (image.GetFormatID() == kJpegFormat) save.encoderParams = jpegEncoderParams;
    const bool saved = SaveOutput(item, target, image, pages, work, save, finalPath);
    // image is a local object, so the pointer has to be cleared before it goes out of scope; work
    // outlives this call.
    work.image = nullptr;
    return saved;
}

void CBatchOperation::CatalogOutput(const DirEntryRefCountPtr& item, const std::wstring& finalPath,
                                    bool carryCatalogInfo) {
    if (!DataManager) return;
    CImageOperationHelper::UpdateCatalogForOutput(item, finalPath, carryCatalogInfo, DataManager);
    // Looked up after the catalogue update, then scanned with its cached image dropped, since an
    // overwritten file may still have its old picture in the cache.
    if (const DirEntryRefCountPtr output = DataManager->GetDirEntry(finalPath); !output.IsNull())
        CatalogOutputFile(output, true, true);
}

// The folder of the first item becomes the base for relative paths. It stays empty when there are
// no items or the folder is not a directory, and ResolvePath then returns relative paths
// unchanged.
void CBatchOperation::TakeBaseFolder() {
    m_baseFolder.clear();
    if (const DirEntryRefCountPtr first = GetItem(0); !first.IsNull()) {
        const fs::path folder = fs::path(win::WideToUtf8(first->GetPath())).parent_path();
        std::error_code error;
        if (fs::is_directory(folder, error)) m_baseFolder = win::Utf8ToWide(folder.string());
    }
}

std::wstring CBatchOperation::ResolvePath(const std::wstring& path) const {
    // With the base "/photos/in", "out" becomes "/photos/in/out", while "/tmp/out" stays as it is.
    if (path.empty() || path.front() == L'/' || m_baseFolder.empty()) return path;
    return win::Utf8ToWide((fs::path(win::WideToUtf8(m_baseFolder)) / win::WideToUtf8(path)).string());
}

std::wstring CBatchOperation::OutputNameFor(const std::wstring& source, int32_t place, const std::wstring& suffix,
                                            const std::wstring& folder) const {
    switch (place) {
    // Beside the source with a suffix: "/a/pic.jpg" and "new" give "/a/pic_new.jpg".
    case 1: {
        const auto [stem, extension] = SplitExtension(source);
        return stem + L"_" + suffix + extension;
    }
    // Same file name in another folder: "/a/pic.jpg" and "/out" give "/out/pic.jpg". A relative
    // folder counts from the base folder, so TakeBaseFolder has to run first.
    case 2:
        return win::Utf8ToWide(
            (fs::path(win::WideToUtf8(ResolvePath(folder))) / fs::path(win::WideToUtf8(source)).filename()).string());
    default:
        return source;
    }
}

bool CBatchOperation::MayReplaceReadOnly(const std::wstring& source, void* owner) {
    if (m_readOnlyYesToAll) return true;
    // After "No to all" the question is left out, but control still reaches the log line below, so
    // each skipped file is listed.
    if (!m_readOnlyNoToAll) {
        QuestionBoxParams params;
        std::wstring message = BatchText(kTextAskReadOnly, L"The file %s is read-only. Replace it?");
        if (const size_t at = message.find(L"%s"); at != std::wstring::npos) message.replace(at, 2, FileNameOf(source));
        params.SetTexts(message, BatchText(kTextAskReadOnlyCaption, L"Read-only file"));
        if (m_questions) m_questions->ShowQuestionBox(params, owner);
        if (params.answer == kAnswerYesToAll) m_readOnlyYesToAll = true;
        if (params.answer == kAnswerNoToAll) m_readOnlyNoToAll = true;
        if (params.answer == kAnswerYes || params.answer == kAnswerYesToAll) return true;
    }
    AddLogLine(source, BatchText(kTextReadOnlySkipped, L"The file is read-only and was skipped."));
    return false;
}

bool CBatchOperation::MoveOffRunFiles(const std::wstring& source, const std::wstring& stem,
                                      const std::wstring& extension, std::wstring& target) {
    // Changes target only when the name is claimed and a numbered one is free; on false it is left
    // alone. The new name is logged because the user did not choose it.
    if (!RunFiles().IsClaimed(target)) return true;
    const std::wstring numbered = NumberedName(stem, extension);
    if (numbered.empty()) return false;
    std::wstring reason = BatchText(kTextOutputNewName, L"%s exists already; the output was written under a new name.");
    if (const size_t at = reason.find(L"%s"); at != std::wstring::npos) reason.replace(at, 2, FileNameOf(target));
    AddLogLine(source, L"-> " + FileNameOf(numbered) + L": " + reason);
    target = numbered;
    return true;
}

void CBatchOperation::LogMetadataSkip(int32_t kind, int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    AddLogLine(item.IsNull() ? std::wstring() : item->GetPath(), MetadataSkipText(kind));
}

// ---- Metadata-loss check -------------------------------------------------------------------

const EncoderMetadataSupport& CBatchOperation::EncoderSupportFor(uint32_t formatId) {
    // Holds the answer for the last format only, which saves plug-in queries while items share a
    // format. The returned reference is valid until a call with another format replaces the entry.
    if (!m_encoderSupport || m_encoderSupport->first != formatId)
        m_encoderSupport.emplace(formatId, EncoderMetadataSupport::ForFormat(formatId));
    return m_encoderSupport->second;
}

bool CBatchOperation::ConfirmMetadataLoss(Image& image, int index, int /*page*/, void* owner, uint32_t formatId) {
    return ConfirmMetadataLoss(ImageMetadataPresence::Of(image), EncoderSupportFor(formatId), index, owner);
}

// Asks once per kind that would be lost and is still to be asked about; the first refusal ends the
// check, so later kinds are not asked. Each refusal logs exactly one line, either in
// AskMetadataLoss or in the loop below.
bool CBatchOperation::ConfirmLosses(bool losesAudio, bool losesColorProfile, bool losesExifIptc, int index,
                                    void* owner) {
    if (losesAudio && AskAudio &&
        !AskMetadataLoss(index, owner, kBatchKindAudio, kTextAskAudio, AudioAnswer, AskAudio))
        return false;
    if (losesColorProfile && AskColorProfile &&
        !AskMetadataLoss(index, owner, kBatchKindColorProfile, kTextAskColorProfile, ColorProfileAnswer,
                         AskColorProfile))
        return false;
    if (losesExifIptc && AskExifIptc &&
        !AskMetadataLoss(index, owner, kBatchKindExifIptc, kTextAskExifIptc, ExifIptcAnswer, AskExifIptc))
        return false;

    // A "No to all" given earlier skips the files that would lose that kind, without asking.
    // Only a loss counts: a file whose metadata the format keeps is written.
    const auto refusedForGood = [](bool loses, int32_t answer, int32_t ask) { return loses && !answer && !ask; };
    for (const auto& [loses, answer, ask, kind] :
         {std::tuple{losesExifIptc, ExifIptcAnswer, AskExifIptc, kBatchKindExifIptc},
          std::tuple{losesAudio, AudioAnswer, AskAudio, kBatchKindAudio},
          std::tuple{losesColorProfile, ColorProfileAnswer, AskColorProfile, kBatchKindColorProfile}}) {
        if (refusedForGood(loses, answer, ask)) {
            LogMetadataSkip(kind, index);
            return false;
        }
    }
    return true;
}

bool CBatchOperation::AskMetadataLoss(int index, void* owner, int32_t kind, uint32_t questionID, int32_t& answer,
                                      int32_t& ask) {
    const DirEntryRefCountPtr item = GetItem(index);
    const std::wstring title = item.IsNull() ? std::wstring() : FileNameOf(item->GetPath());
    QuestionBoxParams params;
    // The question is cut to 260 characters before the name is put in front, and SetTexts then
    // applies its own limit to the whole.
    params.SetTexts(title + L"\n" + BatchText(questionID, TextsOf(kind).questionFallback).substr(0, 260),
                    BatchText(kTextMetadataLossCaption, L"Metadata would be lost"));
    if (m_questions) m_questions->ShowQuestionBox(params, owner);
    switch (params.answer) {
    case kAnswerYes:
        answer = 1;
        return true;
    case kAnswerYesToAll:
        answer = 1;
        ask = 0;
        return true;
    case kAnswerNoToAll:
        // The question is switched off, then the case falls through to be refused and logged like
        // a plain no, which leaves ask set.
        ask = 0;
        [[fallthrough]];
    default:
        answer = 0;
        LogMetadataSkip(kind, index);
        return false;
    }
}

// ---- Catalog and folders -------------------------------------------------------------------

void CBatchOperation::CatalogOutputFile(const DirEntryRefCountPtr& item, bool dropCachedImage, bool scan) {
    if (item.IsNull() || !Browser) return;
    if (dropCachedImage)
        if (CImageCache* cache = Browser->GetImageCache()) cache->Remove(item);
    CBrowseAndScanManager* manager = Browser->GetBrowseManager();
    if (!manager) return;
    CDirRefTable table;
    table.Add(item);
    // Without a scan the entry is treated as a folder and only browsed; ValidateOutputFolder uses
    // this for a folder it has just created.
    if (!scan) {
        CBrowseParam browse;
        browse.folders = table;
        browse.hasFolders = 1;
        manager->StartBrowse(browse, nullptr);
        return;
    }
    // Catalogued and thumbnailed the way the frame's own scans do it.
    CScanParam param;
    if (COptions* options = Browser->GetOptions()) {
        ThumbSize size{};
        int32_t maxDisplay = param.maxDisplayThumbSize;
        if (auto thumbs = options->GetThumbnailOptions(); !!thumbs) {
            auto locked = thumbs.Lock();
            size = locked->GetThumbSize(0);
            maxDisplay = locked->m_maxDisplayThumbSize;
        }
        // Replaces the whole parameter set, so the largest display size and the image cache must
        // be assigned after it or they would be lost.
        param = BuildScanParam(*options, size.cx, size.cy, false);
        param.maxDisplayThumbSize = maxDisplay;
    }
    param.imageCache = Browser->GetImageCache();
    manager->ScanNow(&param, nullptr, &table, dropCachedImage, {});
}

bool CBatchOperation::CanCreateFileIn(const std::wstring& folder) {
    // mkstemp opens exclusively (O_EXCL) under a name nobody else holds; nothing stays behind.
    std::string probe = (fs::path(win::WideToUtf8(folder)) / "vykXXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Runs from cheap to costly: empty path, missing folder with an offer to create it, then a real
// trial file. The trial also covers a folder created just now.
bool CBatchOperation::ValidateOutputFolder(const std::wstring& path, void* owner) {
    const auto tell = [&](uint32_t id, const wchar_t* fallback) {
        if (m_questions) m_questions->ShowMessage(BatchText(id, fallback), owner);
    };
    if (path.empty()) {
        tell(kTextNoOutputFolder, L"Please choose an output folder.");
        return false;
    }
    std::error_code ec;
    const fs::path folder(win::WideToUtf8(path));
    if (!fs::exists(folder, ec)) {
        if (!m_questions ||
            !m_questions->AskOkCancel(BatchText(kTextCreateOutputFolder, L"The output folder does not exist. Create it?"),
                                      owner))
            return false;
        if (!m_questions->CreateFolder(path, owner)) return false;
        // A relative path such as "out" has an empty parent_path, so the absolute form is needed
        // to find the parent entry in the catalogue.
        const fs::path absolute = fs::absolute(folder, ec);
        if (DataManager && !ec) {
            const DirEntryRefCountPtr created = DataManager->GetDirEntry(win::Utf8ToWide(absolute.string()));
            if (!created.IsNull()) {
                CatalogOutputFile(created, false, false);
                const DirEntryRefCountPtr parent =
                    DataManager->GetDirEntry(win::Utf8ToWide(absolute.parent_path().string()));
                if (Browser && !parent.IsNull()) {
                    CDirRefTable added;
                    added.Add(created);
                    Browser->OnDirEntriesAdded(parent, added, false);
                }
            }
        }
    }
    if (!CanCreateFileIn(path)) {
        tell(kTextOutputFolderNotWritable, L"No files can be written to the output folder.");
        return false;
    }
    return true;
}

bool CBatchOperation::BrowseForOutputFolder(void* owner, std::wstring& path) {
    if (!m_questions) return false;
    std::wstring chosen = path;
    if (!m_questions->BrowseForFolder(BatchText(kTextChooseOutputFolder, L"Choose the output folder").substr(0, 256),
                                      chosen, owner))
        return false;
    // Assigned before the catalogue lookups, so path can hold the new choice even when the result
    // is false.
    path = chosen;
    if (!DataManager) return false;
    const DirEntryRefCountPtr item = DataManager->GetDirEntry(chosen);
    if (item.IsNull()) return false;
    const DirEntryRefCountPtr parent =
        DataManager->GetDirEntry(win::Utf8ToWide(fs::path(win::WideToUtf8(chosen)).parent_path().string()));
    if (parent.IsNull()) return false;
    // A folder made in the picker shows up in the trees.
    if (Browser) {
        CDirRefTable added;
        added.Add(item);
        Browser->OnDirEntriesAdded(parent, added, false);
    }
    return true;
}

bool CBatchOperation::IsOnCDROM(const std::wstring& path) {
    const std::vector<MountEntry> mounts = ReadMountEntries();
    if (const MountEntry* mount = FindMount(mounts, path)) {
        if (mount->fileSystem == L"iso9660" || mount->fileSystem == L"udf") return true;
        if (GetMountDriveType(*mount) == kDriveCdRom) return true;
    }
    // Any file system mounted read-only counts too, not just optical discs. When statvfs fails,
    // the answer is no.
    struct statvfs facts {};
    return ::statvfs(win::WideToUtf8(path).c_str(), &facts) == 0 && (facts.f_flag & ST_RDONLY) != 0;
}

int CBatchOperation::GetExifRotateSetting() { return ::GetExifRotateSetting(); }

// ---- Question texts ------------------------------------------------------------------------

void QuestionBoxParams::SetTexts(const std::wstring& messageText, const std::wstring& captionText) {
    // Cuts both texts to their limits; LoadTexts goes through here, so the limits hold for it as
    // well.
    message = messageText.substr(0, kMessageLimit);
    caption = captionText.substr(0, kCaptionLimit);
}

void QuestionBoxParams::LoadTexts(uint32_t messageID, uint32_t captionID) {
    SetTexts(BatchText(messageID), BatchText(captionID));
}

bool CBatchOperation::StoreEncoderParamsIfDefault(const std::wstring& registryKey, const wchar_t* valueName,
                                                  uint32_t formatId, const void* params) {
    const auto* words = static_cast<const uint32_t*>(params);
    // The block starts with its size in bytes, followed by a word of flags. The size must be at
    // least 8 before the flags are read, and without the store-default flag nothing is saved and
    // the result is false.
    if (!words || words[0] < 2 * sizeof(uint32_t) || !(words[1] & IEP_PARAMS_STORE_DEFAULT)) return false;
    return SaveEncoderSettings(registryKey.c_str(), valueName, formatId, words, HKEY_CURRENT_USER) != 0;
}
