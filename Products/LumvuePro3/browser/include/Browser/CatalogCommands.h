// The catalog commands of the browser frame that need no window: the frame every exclusive catalog
// operation runs in (over a host that stands for the frame, the application and the dialogs), the
// maintenance operations' table, the split of an export of catalog information, the files beside
// the images (RAW parameters ".rpp" files and "descript.ion" captions) and the local and network
// split of the items whose catalog information waits to be embedded.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Browser/EmbedErrorLog.h"

class ResourceModule;

// -- The commands of the Database menu ----------------------------------------------------------

inline constexpr int kCatalogFilesCommand = 2053, kExportDatabaseInformationCommand = 2054,
                     kImportDatabaseCommand = 2055, kRebuildThumbnailsCommand = 2056, kOptimizeCommand = 2057,
                     kQuarantineFilesCommand = 2058, kConvertDatabaseCommand = 2059, kBackupCommand = 2197,
                     kRestoreCommand = 2198, kImportAlbumCommand = 2225, kImportCataloguedDiscsCommand = 2226,
                     kImportDescriptionCommand = 2400, kExportDescriptionCommand = 2414,
                     kFolderMaintenanceCommand = 2531, kExcludedFolderSettingsCommand = 2540,
                     kImportRppFilesCommand = 11024, kExportRppFilesCommand = 11026, kEmbedCatalogInfoCommand = 21570;
// The catalog information embedded into the selected items' files only.
inline constexpr int kEmbedIntoSelectionCommand = 21813;

// The messages of the catalog commands.
inline constexpr int kSeveralFramesMessage = 1508, kOnlineBusyMessage = 274, kNoCaptionsMessage = 1492,
                     kFolderMaintenanceRestartMessage = 1509, kNothingToEmbedMessage = 21601,
                     kSkippedDescriptionNamesMessage = 1493;

// -- The exclusive operation --------------------------------------------------------------------

// What the frame and the application do around an exclusive catalog operation. The frame answers
// it; tests stand in for it.
class IExclusiveOperationHost {
public:
    virtual ~IExclusiveOperationHost() = default;
    // With two or more frame windows shown: says so (message 1508) and answers true.
    virtual bool RefuseWhenSeveralFrames() = 0;
    // The online frame has work in progress: says so (message 274) and answers true.
    virtual bool RefuseWhenOnlineBusy() = 0;
    // While held, a command line handed over by a second start is refused.
    virtual void HoldHandOver(bool hold) = 0;
    // Each false when there was nothing to suspend or stop.
    virtual bool SuspendTrayIcon() = 0;
    virtual bool StopBrowsing() = 0;
    virtual void RestoreTrayIcon() = 0;
    virtual void RefreshView() = 0;
    // The shown folders are watched again (when the file list's "AutoRefresh" is on).
    virtual void WatchShownFolders() = 0;
    // The restart: the message (a warning), the application's restart flag, a close posted to
    // the main window.
    virtual void RequestRestart(int message) = 0;

    // Folder maintenance's own steps.
    virtual bool IsBrowseBusy() = 0;
    virtual void CancelBrowseTasks() = 0;
    virtual bool BrowseTasksStopped() = 0;
    virtual void Pause(std::chrono::milliseconds time) = 0;
    virtual void HideAllFrames() = 0;
    // This frame and its floating panes (the other frames stay hidden).
    virtual void ShowThisFrame() = 0;
    // The asset store lets go of its pooled connections to the catalog.
    virtual void ReleasePooledConnections() = 0;
};

// The order of the tray and the listing steps: the tray first (optimise, which holds the
// hand-over after it), or the listing first.
enum class ExclusiveOrder { trayFirst, browsingFirst, browsingOnly };

// The order of a command that runs in the exclusive frame; nothing for the others.
std::optional<ExclusiveOrder> ExclusiveOrderOf(int command);

// What an operation answered: whether the program must start again.
struct ExclusiveOutcome {
    bool restart = false;
    int restartMessage = 0;
};

// Runs `operation` inside the exclusive frame: refuses while several frames are shown (false),
// holds the hand-over, suspends the tray and stops the listing in `order`, and afterwards either
// restarts (the hand-over stays held until the program ends) or restores what it suspended and
// releases the hand-over, also when the operation throws.
bool RunExclusiveOperation(IExclusiveOperationHost& host, ExclusiveOrder order,
                           const std::function<ExclusiveOutcome()>& operation);

// The maintenance operations: optimise, import, restore and convert, with the order of their
// steps and when they ask for a restart.
enum class RestartRule {
    wizardAndFacade,     // the wizard returned true and the facade asks for a restart
    wizardWithoutFailure,  // the wizard returned true and the facade's failure flag is clear
    wizard,              // the wizard returned true
};
struct MaintenanceOperation {
    int command;
    ExclusiveOrder order;
    RestartRule rule;
    int restartMessage;
};
// Null for a command that is not a maintenance operation.
const MaintenanceOperation* FindMaintenanceOperation(int command);
bool MaintenanceNeedsRestart(const MaintenanceOperation& operation, bool wizardDone, bool facadeRestart,
                             bool facadeFailed);

// Folder maintenance: the refusals, the bounded wait for the listing's tasks (every 20 ms, at
// most 2 s, then on regardless), every frame hidden, the dialog (1 restart, 2 refresh, 0), and
// this frame shown again. Answers the dialog's result, or -1 when it was refused.
// The dialog's work holds the catalog on a catalog object of its own: a hold bound to the data
// manager's catalog serves every thread that sends through it, a scanner's too.
inline constexpr int kBrowseStopPolls = 100;
inline constexpr std::chrono::milliseconds kBrowseStopPoll{20};
int RunFolderMaintenance(IExclusiveOperationHost& host, const std::function<int()>& dialog);

// -- Export of catalog information --------------------------------------------------------------

// One selected item as the export sees it. A shortcut carries its target's asset id, or nothing
// when the target cannot be resolved.
struct ExportInformationItem {
    bool folder = false;
    int64_t folderId = 0;
    bool shortcut = false;
    std::optional<int64_t> assetId;
};
inline constexpr int kExportFolders = 3, kExportAssets = 1;
struct ExportInformationRequest {
    int kind = kExportAssets;
    std::vector<int64_t> ids;
};
// The folders when the selection holds any (kind 3), else every item's asset id (kind 1).
ExportInformationRequest SplitExportInformation(const std::vector<ExportInformationItem>& items);

// -- RPP files ----------------------------------------------------------------------------------

// The RPP file of an image: its full name with ".rpp" appended (the image's extension stays).
std::filesystem::path RppFileName(const std::filesystem::path& image);
// The largest RPP file read: the parameters of one image are a few kilobytes.
inline constexpr uintmax_t kMaxRppFileBytes = 16u << 20;

// The log lines of the RPP commands.
enum RppLogId : int {
    kRppExportNoParameters = 11068, kRppExportCannotWrite = 11069, kRppExported = 11071, kRppExportSummary = 11072,
    kRppExportTitle = 11073, kRppImportTitle = 11074, kRppImportSummary = 11075, kRppImported = 11076,
    kRppImportNoParameters = 11078, kRppImportCannotRead = 11079, kRppImportCancelled = 12004,
    kRppExportCancelled = 12005,
};
struct RppLogLine {
    RppLogLine(int id = 0, std::wstring name = {}, std::wstring rppName = {}, int count = 0, int total = 0)
        : id(id), name(std::move(name)), rppName(std::move(rppName)), count(count), total(total) {}
    int id = 0;
    std::wstring name;     // the item's name
    std::wstring rppName;  // the RPP file's name (exported, imported)
    int count = 0, total = 0;  // the summaries

    bool operator==(const RppLogLine&) const = default;
};
// The summary's text: one line per entry, each from its string.
std::wstring FormatRppLog(const std::vector<RppLogLine>& log, const ResourceModule* module);

// Reads the RPP file of `image` into `text`. Answers 0, or the log line: 11079 when it cannot be
// read or is larger than 16 MiB, 11078 when it is empty or not valid UTF-8.
int ReadRppFile(const std::filesystem::path& image, std::wstring& text);
// Writes `text` as UTF-8 (no byte-order mark, no terminator) through the atomic writer. Answers
// 11071, or 11068 for empty parameters and 11069 when the file could not be written (whatever
// stood there before stays).
int WriteRppFile(const std::filesystem::path& image, const std::wstring& text);

// One item of an RPP command: the name the log shows, the image's path, and for the import where
// its parameters go (false when the item refused them).
struct RppItem {
    std::wstring name;
    std::filesystem::path path;
};
// The import's and export's loops over the items, with the log. `progress` is told each step
// and answers false once the user cancelled. The import hands each text to `apply`; the export
// asks `parameters` for each item's text (nothing when it has none).
struct RppRun {
    std::vector<RppLogLine> log;
    int done = 0;
};
RppRun ImportRppFiles(const std::vector<RppItem>& items, const std::function<bool(int index)>& progress,
                      const std::function<bool(int index, const std::wstring& text)>& apply);
RppRun ExportRppFiles(const std::vector<RppItem>& items, const std::function<bool(int index)>& progress,
                      const std::function<std::optional<std::wstring>(int index)>& parameters);

// -- Description files --------------------------------------------------------------------------

// One listed item: its file name and its caption.
struct DescriptionCandidate {
    std::wstring name, caption;
};
// The entries of a "descript.ion" export, in the program's 8-bit text. Items without a name or a
// caption are left out; a caption ends at its first line break. The one-line format has no
// escape for a name holding a line break or a double quote: such names are skipped and counted,
// so they cannot corrupt the entries after them.
struct DescriptionExport {
    std::vector<std::pair<std::string, std::string>> entries;
    int skippedNames = 0;
};
DescriptionExport BuildDescriptionEntries(const std::vector<DescriptionCandidate>& items);
// Replaces the file at `path` with the entries (sorted by name, descending, letter case folded);
// nothing is written without entries. False when the file could not be written.
bool WriteDescriptionFile(const std::filesystem::path& path, const DescriptionExport& descriptions);

// -- Embedding catalog information --------------------------------------------------------------

// The items to embed, by their position, split by the type of their folder root. An item without
// a root id (0) is skipped; each root is looked up once.
struct EmbedSplit {
    std::vector<int> local, network;
};
inline constexpr const wchar_t* kRemoteFolderRootType = L"Remote";
EmbedSplit SplitEmbedItems(const std::vector<int64_t>& rootIds,
                           const std::function<std::optional<std::wstring>(int64_t rootId)>& rootType);
// What the embedding shows after its dialog: the choices, and whether anything takes part.
struct EmbedChoices {
    bool includeNetwork = false;
    bool dontShow = false;
    bool writeSidecars = false;
};
// The number of items that take part: the network ones only when the choice includes them.
int EmbedParticipants(const EmbedSplit& split, const EmbedChoices& choices);

// One item given to the embedding, its shortcut resolved: its folder root (its own, else its
// parent's; 0 for none) and whether catalog information waits to be written into it.
struct EmbedItem {
    int64_t rootId = 0;
    bool waiting = false;
};

// What the embedding asks of the frame, the catalog and its dialogs. The split's positions are
// those of the given items, else of the items the collector gathered.
class IEmbedCatalogHost {
public:
    virtual ~IEmbedCatalogHost() = default;
    // The application is about to start again.
    virtual bool IsRestartPending() = 0;
    // The type of a folder root record; nothing when there is no record.
    virtual std::optional<std::wstring> FolderRootType(int64_t rootId) = 0;
    // Every catalogued item with information waiting, split by root; false when it failed.
    virtual bool CollectItemsToEmbed(EmbedSplit& split) = 0;
    virtual void ShowNothingToEmbed() = 0;  // message 21601
    // The browser options "IncludeNetworkFiles", "DontShowEmbedVykInfo", "WriteSidecarFiles".
    virtual EmbedChoices LoadChoices() = 0;
    virtual void StoreChoices(const EmbedChoices& choices) = 0;
    // The confirmation dialog: true on OK, `choices` as the user left them either way.
    virtual bool ConfirmEmbedding(int total, int network, EmbedChoices& choices, int mode, bool itemsGiven) = 0;
    // Writes the information into the files (the network ones only `withNetwork`): the number
    // of files attempted, and a record in `failures` for each failure.
    virtual int EmbedInFiles(const EmbedSplit& split, bool withNetwork, bool writeSidecars, bool itemsGiven,
                             std::vector<EmbedErrorRecord>& failures) = 0;
    virtual void ShowSummary(int participants, int attempted, const std::vector<EmbedErrorRecord>& failures) = 0;
};

// Writes the catalog information into the files of `items`, or of every catalogued item whose
// information waits when there are none. Mode 0 is a user's command, which hears when there is
// nothing to embed; other modes stay silent. True when the embedding ran.
bool EmbedCatalogInfo(IEmbedCatalogHost& host, int mode, const std::vector<EmbedItem>* items);

// The embed command around the embedding: the refusal, the tray and the listing stopped, the
// folder watchers stopped (`stopWatching`). After an embedding that ran (`embed`) while sidecar
// files are shown, `syncShownFolders` brings every shown folder in line with the disk and
// answers whether any changed; a change has refreshed the list, so the final refresh is left
// out. False when it was refused.
bool RunEmbedCommand(IExclusiveOperationHost& host, bool showSidecars, const std::function<void()>& stopWatching,
                     const std::function<bool()>& embed, const std::function<bool()>& syncShownFolders);
