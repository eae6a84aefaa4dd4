/*
 * Runs the catalog's long operations: it quiets the browser through a host interface, does the
 * work and puts back what it suspended. Database maintenance goes through one guarded runner,
 * while folder maintenance and embedding follow their own sequences. The rest prepares or moves
 * data for such commands: parameter text to and from files beside the images, description files,
 * and the split of selected items by folder, asset or root type. Dialogs, progress and catalog
 * access come in as interfaces or callbacks, and batch runs go on past a failed item and log it.
 */
#include "Browser/CatalogCommands.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <system_error>

#include "Foundation/DescriptionFile.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

// -- The exclusive operation --------------------------------------------------------------------

namespace {

// Restores what the frame suspended unless the program restarts: on every path out, a throw too.
class ExclusiveRestore {
public:
    explicit ExclusiveRestore(IExclusiveOperationHost& host) : m_host(host) {}
    ~ExclusiveRestore() {
        if (restart) return;  // the hand-over stays held until the program ends
        // Only steps whose flag was set are undone, and the hand-over is released last, when tray,
        // view and folder watches are back.
        if (traySuspended) m_host.RestoreTrayIcon();
        if (browsingStopped) m_host.RefreshView();
        m_host.WatchShownFolders();
        m_host.HoldHandOver(false);
    }
    bool traySuspended = false, browsingStopped = false, restart = false;

private:
    IExclusiveOperationHost& m_host;
};

}  // namespace

// True means the operation was run, whatever its outcome; false means the host refused it. Each
// flag is stored as its step returns, so a throw halfway through the preparation undoes only the
// steps that reported success.
bool RunExclusiveOperation(IExclusiveOperationHost& host, ExclusiveOrder order,
                           const std::function<ExclusiveOutcome()>& operation) {
    // The refusal comes before the guard exists, so a refused call does not refresh, watch or
    // release anything.
    if (host.RefuseWhenSeveralFrames()) return false;
    ExclusiveRestore restore(host);
    switch (order) {
        case ExclusiveOrder::trayFirst:
            restore.traySuspended = host.SuspendTrayIcon();
            host.HoldHandOver(true);
            restore.browsingStopped = host.StopBrowsing();
            break;
        case ExclusiveOrder::browsingFirst:
            host.HoldHandOver(true);
            restore.browsingStopped = host.StopBrowsing();
            restore.traySuspended = host.SuspendTrayIcon();
            break;
        case ExclusiveOrder::browsingOnly:
            host.HoldHandOver(true);
            restore.browsingStopped = host.StopBrowsing();
            break;
    }
    const ExclusiveOutcome outcome = operation();
    if (outcome.restart) {
        // Set before the request, so the guard leaves everything suspended even if RequestRestart
        // throws.
        restore.restart = true;
        host.RequestRestart(outcome.restartMessage);
    }
    return true;
}

// Maintenance commands take their order from the table, so it is stated once; the two commands
// below have no row there. An empty result means the command is not an exclusive operation.
std::optional<ExclusiveOrder> ExclusiveOrderOf(int command) {
    if (const MaintenanceOperation* operation = FindMaintenanceOperation(command)) return operation->order;
    switch (command) {
        case kBackupCommand:
        case kExportDatabaseInformationCommand: return ExclusiveOrder::browsingFirst;
        default: return std::nullopt;
    }
}

// The pointer leads into a static table and stays valid until the program ends; an unknown command
// gives null, which callers must test.
const MaintenanceOperation* FindMaintenanceOperation(int command) {
    static const MaintenanceOperation kOperations[] = {
        {kOptimizeCommand, ExclusiveOrder::trayFirst, RestartRule::wizardAndFacade, 65},
        {kImportDatabaseCommand, ExclusiveOrder::browsingFirst, RestartRule::wizardWithoutFailure, 5},
        {kRestoreCommand, ExclusiveOrder::browsingFirst, RestartRule::wizard, 767},
        {kConvertDatabaseCommand, ExclusiveOrder::browsingFirst, RestartRule::wizardWithoutFailure, 4},
    };
    for (const MaintenanceOperation& operation : kOperations)
        if (operation.command == command) return &operation;
    return nullptr;
}

// An unfinished wizard rules a restart out. After that the row's rule decides: with facadeFailed
// true, a finished conversion gives false, but a finished restore still gives true.
bool MaintenanceNeedsRestart(const MaintenanceOperation& operation, bool wizardDone, bool facadeRestart,
                             bool facadeFailed) {
    if (!wizardDone) return false;
    switch (operation.rule) {
        case RestartRule::wizardAndFacade: return facadeRestart;
        case RestartRule::wizardWithoutFailure: return !facadeFailed;
        case RestartRule::wizard: return true;
    }
    return false;
}

// Returns -1 when refused before anything was touched, otherwise the dialog's own result: 1 leads
// to a restart, 2 to a refreshed view.
int RunFolderMaintenance(IExclusiveOperationHost& host, const std::function<int()>& dialog) {
    if (host.RefuseWhenSeveralFrames() || host.RefuseWhenOnlineBusy()) return -1;
    host.HoldHandOver(true);
    // The dialog's work takes the catalog's exclusive mode through the request layer, which waits
    // for every user and refuses newcomers: a task still running after the wait is refused there,
    // never interleaved.
    const bool wasBusy = host.IsBrowseBusy();
    host.CancelBrowseTasks();
    // The wait is bounded: after kBrowseStopPolls pauses the work goes on, whether or not the
    // tasks have stopped.
    for (int poll = 0; poll < kBrowseStopPolls && !host.BrowseTasksStopped(); ++poll) host.Pause(kBrowseStopPoll);
    host.HideAllFrames();
    const bool traySuspended = host.SuspendTrayIcon();
    host.ReleasePooledConnections();
    const int result = dialog();
    // On a restart the tray icon, the folder watches and the hand-over stay as they are; only this
    // frame is shown again.
    if (result == 1) {
        host.RequestRestart(kFolderMaintenanceRestartMessage);
        host.ShowThisFrame();
        return result;
    }
    if (traySuspended) host.RestoreTrayIcon();
    host.ShowThisFrame();
    if (result == 2 || wasBusy) host.RefreshView();
    host.WatchShownFolders();
    host.HoldHandOver(false);
    return result;
}

// -- Export of catalog information --------------------------------------------------------------

ExportInformationRequest SplitExportInformation(const std::vector<ExportInformationItem>& items) {
    // Folders win over assets: with two folders and three assets selected, the request holds the
    // two folder ids and the assets are left out.
    ExportInformationRequest request;
    for (const ExportInformationItem& item : items)
        if (item.folder) request.ids.push_back(item.folderId);
    if (!request.ids.empty()) {
        request.kind = kExportFolders;
        return request;
    }
    // Reached only without folders. Items lacking an asset id are skipped, so the list can come
    // back empty, with the request's initial kind.
    for (const ExportInformationItem& item : items)
        if (item.assetId) request.ids.push_back(*item.assetId);
    return request;
}

// -- RPP files ----------------------------------------------------------------------------------

std::filesystem::path RppFileName(const std::filesystem::path& image) {
    // The suffix is appended and the extension kept, so a.jpg gives a.jpg.rpp and does not collide
    // with the file of a.png.
    std::filesystem::path rpp = image;
    rpp += ".rpp";
    return rpp;
}

// Returns 0 with the text filled in, or the message id of the failure with the text empty.
// ImportRppFiles logs that id unchanged.
int ReadRppFile(const std::filesystem::path& image, std::wstring& text) {
    text.clear();
    const std::filesystem::path rpp = RppFileName(image);
    // The file is outside data: its size is bounded before it is read whole.
    std::error_code error;
    // The overload with an error code does not throw; a missing file ends up as an ordinary
    // "cannot read" result.
    const uintmax_t size = std::filesystem::file_size(rpp, error);
    if (error || size > kMaxRppFileBytes) return kRppImportCannotRead;
    std::ifstream in(rpp, std::ios::binary);
    if (!in) return kRppImportCannotRead;
    std::string bytes(size, '\0');
    // A file that shrank since its size was taken makes the read fail here, so no half-filled
    // buffer is decoded.
    if (!in.read(bytes.data(), std::streamsize(size))) return kRppImportCannotRead;
    if (bytes.empty() || !win::IsValidUtf8(bytes)) return kRppImportNoParameters;
    text = win::Utf8ToWide(bytes);
    return 0;
}

// Empty text returns before any file is touched, so an existing file beside the image survives.
// The result is a message id even on success, unlike the 0 of ReadRppFile.
int WriteRppFile(const std::filesystem::path& image, const std::wstring& text) {
    if (text.empty()) return kRppExportNoParameters;
    std::error_code error;
    if (!WriteFileAtomically(RppFileName(image), win::WideToUtf8(text), error)) return kRppExportCannotWrite;
    return kRppExported;
}

// The id decides which fields of an entry are used: summaries take the two counts, successes the
// two names, and everything else the item name, which is empty for a cancelled run.
std::wstring FormatRppLog(const std::vector<RppLogLine>& log, const ResourceModule* module) {
    std::wstring text;
    wchar_t line[2048];
    for (const RppLogLine& entry : log) {
        switch (entry.id) {
            case kRppImportSummary:
            case kRppExportSummary:
                FormatStringID(line, 2048, module, entry.id, entry.count, entry.total);
                break;
            case kRppImported:
            case kRppExported:
                FormatStringID(line, 2048, module, entry.id, entry.name.c_str(), entry.rppName.c_str());
                break;
            default: FormatStringID(line, 2048, module, entry.id, entry.name.c_str()); break;
        }
        text += line;
        text += L"\n";
    }
    return text;
}

// The progress callback is asked before each item and ends the run by returning false. The summary
// is logged even then, against the full list: five items cancelled at index 3 with two imported
// are logged as 2 of 5.
RppRun ImportRppFiles(const std::vector<RppItem>& items, const std::function<bool(int index)>& progress,
                      const std::function<bool(int index, const std::wstring& text)>& apply) {
    RppRun run;
    for (int i = 0; i < int(items.size()); ++i) {
        if (!progress(i)) {
            run.log.push_back({kRppImportCancelled});
            break;
        }
        const RppItem& item = items[size_t(i)];
        std::wstring text;
        if (const int failure = ReadRppFile(item.path, text)) {
            run.log.push_back({failure, item.name});
            continue;
        }
        // Text that was read but refused by the callback is logged like a file without parameters
        // and not counted as done.
        if (!apply(i, text)) {
            run.log.push_back({kRppImportNoParameters, item.name});
            continue;
        }
        run.log.push_back({kRppImported, item.name, win::WideOfPath(RppFileName(item.path).filename())});
        ++run.done;
    }
    run.log.push_back({kRppImportSummary, {}, {}, run.done, int(items.size())});
    return run;
}

RppRun ExportRppFiles(const std::vector<RppItem>& items, const std::function<bool(int index)>& progress,
                      const std::function<std::optional<std::wstring>(int index)>& parameters) {
    RppRun run;
    for (int i = 0; i < int(items.size()); ++i) {
        if (!progress(i)) {
            run.log.push_back({kRppExportCancelled});
            break;
        }
        const RppItem& item = items[size_t(i)];
        const std::optional<std::wstring> text = parameters(i);
        // A missing text and an empty one are treated alike: both become an empty string, which
        // WriteRppFile answers with "no parameters".
        const int result = WriteRppFile(item.path, text.value_or(std::wstring()));
        if (result != kRppExported) {
            run.log.push_back({result, item.name});
            continue;
        }
        run.log.push_back({kRppExported, item.name, win::WideOfPath(RppFileName(item.path).filename())});
        ++run.done;
    }
    run.log.push_back({kRppExportSummary, {}, {}, run.done, int(items.size())});
    return run;
}

// -- Description files --------------------------------------------------------------------------

DescriptionExport BuildDescriptionEntries(const std::vector<DescriptionCandidate>& items) {
    // Only names that contain a quote or a line break are counted as skipped; items without a name
    // or caption drop out silently.
    DescriptionExport out;
    for (const DescriptionCandidate& item : items) {
        if (item.name.empty() || item.caption.empty()) continue;
        if (item.name.find_first_of(L"\r\n\"") != std::wstring::npos) {
            ++out.skippedNames;
            continue;
        }
        // Just the first line of a caption is kept: "Sea\nBlue" becomes "Sea". A caption that
        // starts with a line break is left empty and dropped below.
        const std::wstring caption = item.caption.substr(0, item.caption.find_first_of(L"\r\n"));
        if (caption.empty()) continue;
        out.entries.emplace_back(win::WideToUtf8(item.name), win::WideToUtf8(caption));
    }
    return out;
}

bool WriteDescriptionFile(const std::filesystem::path& path, const DescriptionExport& descriptions) {
    // With no entries the file on disk is left alone rather than replaced by an empty one.
    if (descriptions.entries.empty()) return false;
    // Added in the file's own order (descending, letter case folded), each entry lands at the end
    // of the writer's sorted table instead of travelling to its place.
    std::vector<const std::pair<std::string, std::string>*> ordered;
    for (const auto& entry : descriptions.entries) ordered.push_back(&entry);
    // The stable sort keeps names that differ only in letter case in the order they were given.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
        return CompareNamesNoCase(a->first.c_str(), b->first.c_str()) > 0;
    });
    // What the file held is not read: the export replaces it.
    DescriptionFile file(win::WideOfPath(path).c_str(), 0, 0, 0);
    for (const auto* entry : ordered) file.SetDescription(entry->first.c_str(), entry->second.c_str());
    return file.Save();
}

// -- Embedding catalog information --------------------------------------------------------------

EmbedSplit SplitEmbedItems(const std::vector<int64_t>& rootIds,
                           const std::function<std::optional<std::wstring>(int64_t rootId)>& rootType) {
    // The lists hold positions in rootIds, not ids. With roots 7, 0, 7, 9, where 7 is local and 9
    // a network root, local becomes 0, 2 and network 3, and rootType is called twice.
    EmbedSplit split;
    std::map<int64_t, std::optional<std::wstring>> roots;  // for the length of the call
    for (int i = 0; i < int(rootIds.size()); ++i) {
        const int64_t id = rootIds[size_t(i)];
        if (id == 0) continue;
        auto found = roots.find(id);
        if (found == roots.end()) found = roots.emplace(id, rootType(id)).first;
        // A root without a known type goes into neither list. The empty answer is remembered as
        // well, so it is not asked for again.
        if (!found->second) continue;
        (*found->second == kRemoteFolderRootType ? split.network : split.local).push_back(i);
    }
    return split;
}

int EmbedParticipants(const EmbedSplit& split, const EmbedChoices& choices) {
    return int(split.local.size() + (choices.includeNetwork ? split.network.size() : 0));
}

// Returns true only if EmbedInFiles was called; a refusal, an empty split or a declined dialog
// gives false. Mode 0 is the one that tells the user when there is nothing to embed.
bool EmbedCatalogInfo(IEmbedCatalogHost& host, int mode, const std::vector<EmbedItem>* items) {
    if (host.IsRestartPending()) return false;
    EmbedSplit split;
    if (items) {
        // Nothing waits in any of them: there is nothing to write.
        if (std::any_of(items->begin(), items->end(), [](const EmbedItem& item) { return item.waiting; })) {
            std::vector<int64_t> roots;
            // One waiting item is enough for all given items to be split, so the indexes match the
            // caller's list.
            for (const EmbedItem& item : *items) roots.push_back(item.rootId);
            split = SplitEmbedItems(roots, [&](int64_t id) { return host.FolderRootType(id); });
        }
    } else if (!host.CollectItemsToEmbed(split)) {
        return false;
    }
    const bool asked = mode == 0;
    if (split.local.empty() && split.network.empty()) {
        if (asked) host.ShowNothingToEmbed();
        return false;
    }
    EmbedChoices choices = host.LoadChoices();
    const int total = int(split.local.size() + split.network.size());
    const bool confirmed = host.ConfirmEmbedding(total, int(split.network.size()), choices, mode, items != nullptr);
    bool ran = false;
    if (confirmed) {
        // The total shown in the dialog includes network items, so the choices can still leave
        // nobody: 0 local and 3 network items with includeNetwork off give 0.
        const int participants = EmbedParticipants(split, choices);
        if (participants == 0) {
            if (asked) host.ShowNothingToEmbed();
        } else {
            std::vector<EmbedErrorRecord> failures;
            const int attempted =
                host.EmbedInFiles(split, choices.includeNetwork, choices.writeSidecars, items != nullptr, failures);
            host.ShowSummary(participants, attempted, failures);
            ran = true;
        }
    }
    // The choices are kept whatever the answer.
    host.StoreChoices(choices);
    return ran;
}

// True means the command was run, not that anything was embedded. The tray icon, browsing and
// folder watches are stopped in that order before the files are written.
bool RunEmbedCommand(IExclusiveOperationHost& host, bool showSidecars, const std::function<void()>& stopWatching,
                     const std::function<bool()>& embed, const std::function<bool()>& syncShownFolders) {
    if (host.RefuseWhenSeveralFrames()) return false;
    const bool traySuspended = host.SuspendTrayIcon();
    const bool browsingStopped = host.StopBrowsing();
    stopWatching();
    // Sidecar files written beside the images show in the list once the folders are synchronised.
    const bool refreshed = embed() && showSidecars && syncShownFolders();
    host.WatchShownFolders();
    if (traySuspended) host.RestoreTrayIcon();
    // A successful synchronisation already brought the list up to date, so the full refresh is
    // needed only without one.
    if (browsingStopped && !refreshed) host.RefreshView();
    return true;
}
