// The base of every classic batch operation. An operation walks `Items`, writes its files and
// reports back through three tables that belong to the frame that started it (changed, added and
// removed items); the frame applies them to its views and the catalog afterwards, so an
// operation never touches a file list itself. Files that are skipped or fail become lines of the
// run's log, which the finish page shows.
//
// No output of a run lands on another output of the run or on an item it has not read yet,
// whatever the overwrite answer: such a name moves on to the next free number, with a log line.
//
// Everything here runs on the user-interface thread. Questions go through IBatchQuestions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BatchClassic/BatchQuestions.h"
#include "Browser/ImageOperationHelper.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Foundation/RunFiles.h"
#include "Registry/RegistryValues.h"

class CDataManager;
class IBrowser;
class Image;

// Texts of the base.
constexpr uint32_t kTextAskReadOnly = 4003;
constexpr uint32_t kTextBatchFinish = 4045;
constexpr uint32_t kTextSkippedAudio = 4056;
constexpr uint32_t kTextSkippedColorProfile = 4057;
constexpr uint32_t kTextSkippedExifIptc = 4058;
constexpr uint32_t kTextReadOnlyMedium = 4050;
constexpr uint32_t kTextNoOutputFolder = 4062;
constexpr uint32_t kTextReadOnlySkipped = 4073;
constexpr uint32_t kTextOutputFolderNotWritable = 4075;
constexpr uint32_t kTextItemPosition = 4098;
constexpr uint32_t kTextChooseOutputFolder = 4099;
constexpr uint32_t kTextCreateOutputFolder = 4105;
constexpr uint32_t kTextAskAudio = 4127;
constexpr uint32_t kTextAskColorProfile = 4128;
constexpr uint32_t kTextUnreadablePicture = 4159;
constexpr uint32_t kTextAskExifIptc = 4129;
constexpr uint32_t kTextAskReadOnlyCaption = 4136;
constexpr uint32_t kTextMetadataLossCaption = 4270;
// The batch output writer's text for an output that moved to a new name.
constexpr uint32_t kTextOutputNewName = 21018;

// The metadata kinds the loss check knows (the numbers are those of its texts' table).
enum BatchMetadataKind : int32_t { kBatchKindAudio = 0, kBatchKindExifIptc = 1, kBatchKindColorProfile = 3 };

// What a decoded image carries.
struct ImageMetadataPresence {
    bool audio = false;
    bool colorProfile = false;
    bool exif = false;
    bool iptc = false;
    static ImageMetadataPresence Of(Image& image);
};

// The question about an output name that is taken: the message (where "%s" stands, the file's
// name goes; without one the name is the message's first line) and the caption, each a text of
// the language bundle with its English form.
struct OverwriteQuestion {
    uint32_t messageID;
    const wchar_t* message;
    uint32_t captionID;
    const wchar_t* caption;
};

// The path split before the extension of its last component ("a/b" and ".jpg"); a name that
// starts with its only dot has no extension.
std::pair<std::wstring, std::wstring> SplitExtension(const std::wstring& path);

// Which blocks the encoder of an output format writes; all false without an encoder.
struct EncoderMetadataSupport {
    bool audio = false;
    bool colorProfile = false;
    bool exif = false;
    bool iptc = false;
    // Asks the encoder plug-in of `formatId` through the image plug-in manager.
    static EncoderMetadataSupport ForFormat(uint32_t formatId);
};

// What the work on one item tells the progress page and asks of it.
struct BatchPageProgress {
    // Lets the user's input through; false once the run is cancelled.
    std::function<bool()> pump;
    std::function<void(int position, int total)> setPosition;
};

// The work on one item's pages as the decoder, a filter and the saver report it.
struct BatchPageWork {
    const BatchPageProgress* progress = nullptr;
    bool cancelled = false;
    // Before a page: false, and cancelled from then on, once the run is cancelled.
    bool GoOn();
    // The progress routines, called with the work.
    static int32_t DecodeProgress(void* work, int32_t position, int32_t range);
    static void SaveProgress(void* work, void* page, int done, int total);
};

// The work on one item whose pages an operation writes again: its picture, index, source path
// and the window its questions belong to.
struct BatchItemWork : BatchPageWork {
    Image* image = nullptr;
    int index = 0;
    void* owner = nullptr;
    std::wstring source;
};

// A DWORD value of an operation's settings table: its name, the member it fills and its default.
template <class Operation>
struct BatchDwordSetting {
    const wchar_t* name;
    int32_t Operation::*member;
    int32_t fallback;
};
// The members from the values under `key`: a missing value, or a missing key, gives the default.
template <class Operation, size_t N>
void ReadDwordSettings(HKEY key, Operation& operation, const BatchDwordSetting<Operation> (&table)[N]) {
    for (const BatchDwordSetting<Operation>& s : table)
        operation.*s.member = int32_t(key ? RegReadDword(key, s.name, DWORD(s.fallback)) : DWORD(s.fallback));
}
template <class Operation, size_t N>
bool WriteDwordSettings(HKEY key, const Operation& operation, const BatchDwordSetting<Operation> (&table)[N]) {
    bool ok = true;
    for (const BatchDwordSetting<Operation>& s : table) ok = RegWriteDword(key, s.name, operation.*s.member) && ok;
    return ok;
}

// An operation's settings key open for reading, closed when it goes; empty when the key does not
// exist, which every reader takes as "each value at its default".
class CBatchSettingsKey {
public:
    explicit CBatchSettingsKey(const std::wstring& path) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &m_key) != ERROR_SUCCESS) m_key = nullptr;
    }
    ~CBatchSettingsKey() {
        if (m_key) RegCloseKey(m_key);
    }
    CBatchSettingsKey(const CBatchSettingsKey&) = delete;
    CBatchSettingsKey& operator=(const CBatchSettingsKey&) = delete;

    HKEY get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }
    std::wstring ReadString(const wchar_t* name) const { return m_key ? RegReadString(m_key, name, L"") : L""; }
    DWORD ReadDword(const wchar_t* name, DWORD fallback) const { return m_key ? RegReadDword(m_key, name, fallback) : fallback; }

private:
    HKEY m_key = nullptr;
};

// How an item's output is written.
struct BatchOutputSave {
    bool keepTime = false;
    bool saveMetadata = true;
    const void* encoderParams = nullptr;
    // The original that an output in place replaces is kept by the originals controller.
    bool keepOriginal = false;
    // The line of a failure that nothing else said why.
    std::wstring failedText;
    // An item written again by an operation's settings, its original kept.
    static BatchOutputSave Rewrite(int32_t keepTime, int32_t saveMetadata, std::wstring failedText) {
        return {keepTime != 0, saveMetadata != 0, nullptr, true, std::move(failedText)};
    }
};

class CBatchOperation {
public:
    // The longest log line, in characters.
    static constexpr size_t kLogLineLimit = 500;
    // The highest number a taken output name is tried with ("_2" up to "_98").
    static constexpr int kLastNumber = 98;
    // The JPEG format, whose encoder options the rewriting operations keep.
    static constexpr uint32_t kJpegFormat = 0x0047504A;
    // What a taken output name does.
    enum OverwriteMode : int32_t { kOverwriteAsk = 0, kOverwriteSkip = 1, kOverwriteReplace = 2, kOverwriteNumber = 3 };

    // `helpFileName` is joined to the folder of the running program.
    CBatchOperation(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                    CDirRefTable* removedItems, const std::wstring& helpFileName);
    virtual ~CBatchOperation();
    CBatchOperation(const CBatchOperation&) = delete;
    CBatchOperation& operator=(const CBatchOperation&) = delete;

    // The items of a run; the run's files are listed afresh from them when first asked for.
    void SetItems(CDirRefTable* items) {
        Items = items;
        m_runBegun = false;
    }
    int GetItemCount() const { return Items ? Items->GetCount() : 0; }
    // An empty handle out of range.
    DirEntryRefCountPtr GetItem(int index) const;
    IBrowser* GetBrowser() const { return Browser; }
    CDataManager* GetDataManager() const { return DataManager; }
    const std::vector<std::wstring>& GetLog() const { return Log; }

    // The questions' answerer; without one every question is answered No (the file is skipped)
    // and messages go nowhere.
    void SetQuestions(IBatchQuestions* questions) { m_questions = questions; }
    IBatchQuestions* GetQuestions() const { return m_questions; }

    // "<file name> : <text>", at most 500 characters.
    void AddLogLine(uint32_t textID, const std::wstring& path);
    void AddLogLine(const std::wstring& path, const std::wstring& text);
    void LogMetadataSkip(int32_t kind, int index);

    // Before a file is written in `formatId`: true to write it, false when the user chose to skip
    // it because the format would lose some of the image's metadata (the skip is logged).
    bool ConfirmMetadataLoss(Image& image, int index, int page, void* owner, uint32_t formatId);
    // The common case, a format that keeps what the file carries, is decided here without a call.
    bool ConfirmMetadataLoss(const ImageMetadataPresence& image, const EncoderMetadataSupport& encoder, int index,
                             void* owner) {
        // Bitwise, so that the test is one branch.
        const bool losesAudio = image.audio & !encoder.audio;
        const bool losesColorProfile = image.colorProfile & !encoder.colorProfile;
        const bool losesExifIptc = (image.exif & !encoder.exif) | (image.iptc & !encoder.iptc);
        if (!(losesAudio | losesColorProfile | losesExifIptc)) [[likely]]
            return true;
        return ConfirmLosses(losesAudio, losesColorProfile, losesExifIptc, index, owner);
    }
    bool AskMetadataLoss(int index, void* owner, int32_t kind, uint32_t questionID, int32_t& answer, int32_t& ask);

    // Makes a file the run wrote known to the catalog and the file lists: drops its cached
    // picture, then scans it as the frame's own scans do (or hands it over as a browse).
    void CatalogOutputFile(const DirEntryRefCountPtr& item, bool dropCachedImage, bool scan);
    // The options pages' check of an output folder: it is named, exists (or is created when the
    // user agrees) and takes new files.
    bool ValidateOutputFolder(const std::wstring& path, void* owner = nullptr);
    bool BrowseForOutputFolder(void* owner, std::wstring& path);

    // The files of this run: the outputs it wrote and the items it has not read yet (every item
    // at the first call after SetItems, until an operation marks it read).
    CRunFiles& RunFiles();
    // The first "<stem>_<n><extension>" (n from 2 to kLastNumber) that neither exists nor is a
    // file of this run; empty when every one is taken.
    std::wstring NumberedName(const std::wstring& stem, const std::wstring& extension);
    // When `target` is a file of this run, moves it to the next free number of `stem` and
    // `extension` and logs it for `source`, whatever the overwrite answer would have been. False
    // when every number is taken (the output is then skipped, never written over a file).
    bool MoveOffRunFiles(const std::wstring& source, const std::wstring& stem, const std::wstring& extension,
                         std::wstring& target);

    // Settles the output name `target` of `source` (numbered as `stem`_n`extension`): a name an
    // output of this run or an unread source holds moves to the next free number whatever the
    // mode; a free name is written; a taken one is asked about, skipped, replaced or numbered by
    // `mode`. True to write `target`, false to skip it, also when every number is taken. The
    // answers "to all" hold until ClearOverwriteAnswers.
    bool ResolveOutputName(const std::wstring& source, std::wstring& target, const std::wstring& stem,
                           const std::wstring& extension, int32_t mode, const OverwriteQuestion& question,
                           void* owner);
    // The same, numbered after `target` itself.
    bool ResolveOutputName(const std::wstring& source, std::wstring& target, int32_t mode,
                           const OverwriteQuestion& question, void* owner) {
        const auto [stem, extension] = SplitExtension(target);
        return ResolveOutputName(source, target, stem, extension, mode, question, owner);
    }
    // Whether a read-only `source` may be replaced: asked, with the answers "to all" kept until
    // ClearOverwriteAnswers; a refusal is logged.
    bool MayReplaceReadOnly(const std::wstring& source, void* owner);
    // The start that every operation's LoadSettings shares: a new run asks again, takes its items
    // and reads its settings from `registryKey`.
    [[nodiscard]] CBatchSettingsKey BeginLoadSettings(const std::wstring& registryKey, CDirRefTable* items) {
        ClearOverwriteAnswers();
        SetItems(items);
        return CBatchSettingsKey(registryKey);
    }
    // A new run asks again.
    void ClearOverwriteAnswers() { m_overwriteYesToAll = m_overwriteNoToAll = m_readOnlyYesToAll = m_readOnlyNoToAll = false; }

    // Decodes page `page` of `image` at full size for a save, with the work's progress; with
    // `highDepth` a picture of 16 bits a channel stays so. The page's best picture, or empty.
    static CDIBPtr DecodePage(Image& image, int page, BatchPageWork& work, bool highDepth);
    // Before the output of `source` is written to `target`: one beside the source or elsewhere
    // settles its name (ResolveOutputName; a skip is logged with `skippedText`), one in its place
    // asks whether a read-only source may be replaced. True to write it.
    bool MayWriteOutput(const std::wstring& source, std::wstring& target, bool inPlace, int32_t mode,
                        const OverwriteQuestion& question, const std::wstring& skippedText, void* owner);
    // Writes the pages that `pages` makes of `image` (called with `work`) to `target` in the
    // image's format through the image-operation routine, whose temporary takes the name only
    // when complete. True with the output's name in `finalPath`, which is then a file of the run;
    // a failure but a cancel is logged for the item: the read-only medium, the routine's text,
    // or `save.failedText` when no line said why.
    bool SaveOutput(const DirEntryRefCountPtr& item, const std::wstring& target, Image& image,
                    CImageOperationHelper::PageCallback pages, BatchPageWork& work, const BatchOutputSave& save,
                    std::wstring& finalPath);
    // Page `page` of the item of `work` decoded for its rewrite: empty once the run is cancelled,
    // when the metadata check (asked at the first page) refuses the format's losses, or when it
    // does not decode (logged with `unreadableText`).
    CDIBPtr DecodeItemPage(BatchItemWork& work, int page, bool highDepth, const std::wstring& unreadableText);
    // Item `index` written again page by page: its output name settled (MayWriteOutput, with
    // `skippedText`), the file opened (an unreadable one logged with `unreadableText`), then
    // SaveOutput with `work` filled in for `pages`; a JPEG gets `jpegEncoderParams`. True with
    // the output's name in `finalPath`.
    bool RewriteItem(int index, std::wstring target, bool inPlace, int32_t mode, const OverwriteQuestion& question,
                     const std::wstring& skippedText, const std::wstring& unreadableText, BatchItemWork& work,
                     CImageOperationHelper::PageCallback pages, BatchOutputSave save, const void* jpegEncoderParams,
                     std::wstring& finalPath);
    // The output's catalog record, with the item's information when `carryCatalogInfo`, and its scan.
    void CatalogOutput(const DirEntryRefCountPtr& item, const std::wstring& finalPath, bool carryCatalogInfo);

    // The progress routine of a decode, a filter or a save: 0 to stop once the run is cancelled,
    // else 1 with the position shown.
    static int ReportPageProgress(const BatchPageProgress& progress, int position, int total);

    // Relative paths of the settings name places in the first item's folder, which this takes;
    // resolving them against it, instead of making it the current folder, leaves every other
    // thread's paths alone.
    void TakeBaseFolder();
    std::wstring ResolvePath(const std::wstring& path) const;
    // The output of `source` by its place: itself (0), beside it with "_<suffix>" before its
    // extension (1), or in `folder` (2), a relative one resolved as above.
    std::wstring OutputNameFor(const std::wstring& source, int32_t place, const std::wstring& suffix,
                               const std::wstring& folder) const;

    // Stores an encoder's parameter block (it starts with its size and its flags) as the
    // format's default under `valueName` when the encoder's dialog asked for that; false else.
    static bool StoreEncoderParamsIfDefault(const std::wstring& registryKey, const wchar_t* valueName,
                                            uint32_t formatId, const void* params);

    // On a CD or DVD, or on any mount that is read-only.
    static bool IsOnCDROM(const std::wstring& path);
    // The standard image plug-in's "ExifRotate": whether decoded pictures are already upright.
    static int GetExifRotateSetting();
    // Whether a new file can be made in `folder`: an exclusive "vyk" file is made and removed.
    static bool CanCreateFileIn(const std::wstring& folder);

    // The frame's tables (owned by the caller).
    CDirRefTable* ChangedItems;
    CDirRefTable* AddedItems;
    CDirRefTable* RemovedItems;
    std::wstring HelpFile;
    std::vector<std::wstring> OutputPaths;
    IBrowser* Browser;
    CDataManager* DataManager;
    std::vector<std::wstring> Log;
    CDirRefTable* Items = nullptr;
    int32_t AskAudio = 1;
    int32_t AskColorProfile = 1;
    int32_t AskExifIptc = 1;
    int32_t AudioAnswer = 0;
    int32_t ColorProfileAnswer = 0;
    int32_t ExifIptcAnswer = 0;

private:
    // Asks about (or skips for a "No to all") each kind the output would lose.
    bool ConfirmLosses(bool losesAudio, bool losesColorProfile, bool losesExifIptc, int index, void* owner);
    // The encoder's blocks are asked once per output format of a run.
    const EncoderMetadataSupport& EncoderSupportFor(uint32_t formatId);

    IBatchQuestions* m_questions = nullptr;
    bool m_overwriteYesToAll = false;
    bool m_overwriteNoToAll = false;
    bool m_readOnlyYesToAll = false;
    bool m_readOnlyNoToAll = false;
    std::optional<std::pair<uint32_t, EncoderMetadataSupport>> m_encoderSupport;
    CRunFiles m_runFiles;
    bool m_runBegun = false;
    std::wstring m_baseFolder;
};

// A resource text, or `fallback` when the language bundle lacks it.
std::wstring BatchText(uint32_t id, const wchar_t* fallback = L"");
// The log text of a file skipped for a metadata kind.
std::wstring MetadataSkipText(int32_t kind);
// The log text of a file that does not read as a picture.
std::wstring UnreadablePictureText();
