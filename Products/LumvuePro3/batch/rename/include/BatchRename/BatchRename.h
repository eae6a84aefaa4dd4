// The batch rename: gives many files new names built from a template (see RenameNames.h). Files
// that belong together (a picture with its ".thm", its ".xmp" sidecar and its kept original) are
// renamed together, and files of one base name share one number. The run gives every file a
// temporary name first and its new name then, so that names may be swapped within the selection;
// when anything fails every file gets its old name back. No rename ever replaces a file: a taken
// name gets a "_n" suffix. A journal on disk lets the next start undo or finish a run that the
// process did not survive.
//
// The core runs without windows: its questions and messages go through IRenameQuestions, which
// the rename wizard answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BatchRename/RenameJournal.h"
#include "BatchRename/RenameNames.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Data/FileOperation.h"

class CDataManager;

// Texts of the run's questions and messages.
constexpr int32_t kTextRenameDontAskAgain = 4001;
constexpr int32_t kTextRenameConflicts = 4002;
constexpr int32_t kTextRenamePathTooLong = 4052;
constexpr int32_t kTextRenameInvalidName = 4054;
constexpr int32_t kTextRenameExtensionChange = 4109;
constexpr int32_t kTextRenameMessageCaption = 4124;
constexpr int32_t kTextRenameCaption = 4139;
// Some files kept a name other than their old one after a failed run; the argument lists them.
constexpr int32_t kTextRenameNotRestored = 4147;
// Log lines: a file that could not be renamed; the journal that could not be written.
constexpr int32_t kTextRenameFileFailed = 4148;
constexpr int32_t kTextRenameNoJournal = 4149;
// At start-up, for a run the process did not live to finish: the question and its three answers.
constexpr int32_t kTextRenameUnfinished = 4150;
constexpr int32_t kTextRenamePutBack = 4151;
constexpr int32_t kTextRenameFinish = 4152;
constexpr int32_t kTextRenameLater = 4153;

// What the run asks the user and tells them.
class IRenameQuestions {
public:
    virtual ~IRenameQuestions() = default;
    // An OK/Cancel question (`textID`) with a "do not ask again" box (text 4001, caption 4139)
    // that starts ticked as `dontAskAgain`; true for OK, with `dontAskAgain` as the box was left.
    virtual bool AskOkCancel(int32_t textID, bool& dontAskAgain) = 0;
    // A message with OK only (caption 4124); `argument` fills the text's "%s".
    virtual void ShowMessage(int32_t textID, const std::wstring& argument) = 0;
    // Puts the focus on the template field, after a name the template made was refused.
    virtual void FocusTemplate() = 0;
};

class CBatchRename {
public:
    enum RenameOperationError : int32_t {
        kRenameCancelled = 1,
        kRenameFailed = 2,
        kRenameInvalidName = 3,
        kRenameConflictCancelled = 4,
        kRenameExtensionCancelled = 5,
        kRenamePathTooLong = 6,
    };

    // One rename entry: a selected file (the primary of its chain) or one of its companions.
    struct CRenameFileNameSortHelper {
        DirEntryRefCountPtr item;
        int32_t renamed = 0;  // 1 once the file has a temporary or its new name
        std::wstring folder;
        std::wstring oldName, newName;
        std::wstring temporaryName;
        std::wstring currentName;  // the name the file has on disk now
        int32_t resolved = 0;
        FileOperationEntry* record = nullptr;  // set on a primary
        CRenameFileNameSortHelper* primary = this;
        CRenameFileNameSortHelper* next = nullptr;
        bool sidecarByBaseName = false;  // the primary's ".xmp" is "<base>.xmp", not "<name>.xmp"
    };
    using EntryArray = std::vector<CRenameFileNameSortHelper*>;

    // 0 ends the run as cancelled.
    using ProgressCallback = int32_t (*)(void* context);
    // Renames the file `name` in `folder` to `newName`, on disk and in the catalog: 0, or
    // kFileOpTargetExists when the name is taken, or another failure. Never replaces a file.
    using FileRenamer = std::function<int32_t(const std::wstring& folder, const std::wstring& name,
                                              const std::wstring& newName)>;

    // `renamedItems` receives the items under their new names after a run that kept them.
    CBatchRename(CDataManager* manager, CDirRefTable* renamedItems);
    ~CBatchRename();
    CBatchRename(const CBatchRename&) = delete;
    CBatchRename& operator=(const CBatchRename&) = delete;

    // Loads the settings and the selection, takes the template and start number from the first
    // selected file, and groups the items: what the wizard does before it shows.
    void Prepare(const std::wstring& registryKey, const CDirRefTable& items);
    void LoadSettings(const std::wstring& registryKey, const CDirRefTable& items);
    bool SaveSettings() const;
    void GroupItemsByBaseName();
    // The selection, without the settings (LoadSettings sets it too).
    void SetItems(const CDirRefTable& items) { items_ = items; }

    // The new name of the selected item at `index` as the run would build it, without conflict
    // suffixes; empty out of range.
    std::wstring GetPreviewName(int index) const;
    // The run. Its result is 0; GetRunError tells why it ended early.
    int32_t RenameFiles(void* owner, ProgressCallback progress, void* context);
    int32_t GetRunError() const { return runError_; }
    // Files that a failed run could not give their old names back (their journal is kept).
    const std::vector<RenameLeftOver>& GetLeftOvers() const { return leftOvers_; }
    // Every file a run renamed, as (old path, new path), companions too; empty after a rollback.
    const std::vector<std::pair<std::wstring, std::wstring>>& GetRenamedPaths() const { return renamedPaths_; }
    // The run's log: one line per file that failed, "<name> : <text>".
    const std::vector<std::wstring>& GetLog() const { return log_; }

    void SetQuestions(IRenameQuestions* questions) { questions_ = questions; }
    // Replaces the catalog's rename (the benchmark renames on disk only).
    void SetFileRenamer(FileRenamer renamer) { renamer_ = std::move(renamer); }
    // The folder of the run's journal; by default CRenameJournal::DefaultFolder().
    void SetJournalFolder(const std::filesystem::path& folder) { journalFolder_ = folder; }
    // Called after a new name was found free and before the file takes it (tests race it).
    void SetBeforeFinalRename(std::function<void(const std::wstring& path)> hook) { beforeFinalRename_ = std::move(hook); }
    // Expands metadata tokens for an item; by default the catalog's metadata template expansion.
    using ItemTokenExpander = std::function<std::wstring(const std::wstring& text, const DirEntryRefCountPtr& item)>;
    void SetTokenExpander(ItemTokenExpander expander) { expander_ = std::move(expander); }

    int GetItemCount() const { return items_.GetCount(); }
    DirEntryRefCountPtr GetItem(int index) const;
    RenameRule Rule() const;

    // The settings, as the wizard edits them.
    int32_t saveSettings = 0;
    int32_t resolveConflictsWithoutAsking = 0;
    int32_t noWarnAboutExtensionChange = 0;
    int32_t useTemplate = 1;
    int32_t counterAsLetters = 0;
    std::wstring historyValueName = L"RenameHistTemplates";
    std::wstring templ = L"########";
    int32_t startNumber = 0;
    int32_t useSearchAndReplace = 0;
    std::wstring searchFor;
    std::wstring replaceWith;
    int32_t autoClose = 0;
    int32_t fileNameCase = 0;
    std::wstring registryKey;
    int32_t caseSensitiveSearch = 0;
    int32_t startValueSetting = 0;
    int32_t fixedStartValue = 1;
    int32_t firstStartNumber = 0;

private:
    static constexpr int kMaxAttempts = 100;   // renames of one file to names found free
    static constexpr int32_t kMaxSuffix = 100000;
    struct Group {
        int32_t number = 0;
        std::vector<FileOperationEntry*> records;
    };

    std::wstring NewNameOf(const std::wstring& oldName, const DirEntryRefCountPtr& item, int32_t counter) const;
    int32_t MakeEntries(std::vector<std::unique_ptr<CRenameFileNameSortHelper>>& owned, EntryArray& entries);
    int32_t ResolveConflicts(EntryArray& entries);
    int32_t CheckNames(const EntryArray& entries);
    int32_t ToTemporaryNames(EntryArray& entries, ProgressCallback progress, void* context);
    int32_t ToNewNames(EntryArray& entries, ProgressCallback progress, void* context, bool& companionFailed);
    void RollBack(EntryArray& entries);
    int32_t RenameOnDisk(CRenameFileNameSortHelper& entry, const std::wstring& newName);
    int32_t Failed(const CRenameFileNameSortHelper& entry);
    bool WriteJournal(CRenameJournal::Phase phase, const EntryArray& entries);
    bool ConfirmOnce(bool& asked, int32_t& dontAsk, int32_t textID);
    int32_t DefaultRename(const std::wstring& folder, const std::wstring& name, const std::wstring& newName);

    CDataManager* manager_ = nullptr;
    CDirRefTable* renamedItems_ = nullptr;
    CDirRefTable items_;
    CFileOperationRequest records_;  // one entry per selected item, with its companions
    std::map<std::wstring, Group> groups_;
    IRenameQuestions* questions_ = nullptr;
    FileRenamer renamer_;
    ItemTokenExpander expander_;
    std::function<void(const std::wstring&)> beforeFinalRename_;
    std::filesystem::path journalFolder_;
    CRenameJournal journal_;
    CRenameJournal::Phase journalPhase_ = CRenameJournal::kToTemporary;
    bool journalWritten_ = false;
    int32_t runError_ = 0;
    std::vector<RenameLeftOver> leftOvers_;
    std::vector<std::pair<std::wstring, std::wstring>> renamedPaths_;
    std::vector<std::wstring> log_;
    std::thread::id thread_;  // the run and its progress callback belong to this thread
};

// Two entries that would bear one name: same folder, names equal without case.
bool SameTarget(const CBatchRename::CRenameFileNameSortHelper& a, const CBatchRename::CRenameFileNameSortHelper& b);
// Gives the companions of the chain that starts at `primary` their names for `newPrimaryName`.
void NameCompanions(CBatchRename::CRenameFileNameSortHelper& primary, const std::wstring& newPrimaryName);
// Whether an entry of the chain bears the name of an entry of another chain (one is enough: the
// second file would be refused its name at the run).
bool HasNameCollision(const CBatchRename::EntryArray& entries, const CBatchRename::CRenameFileNameSortHelper& primary);
