// The Database menu: the exclusive catalog operations, folder maintenance, the export of catalog
// information, and the files beside the images (descriptions and RAW parameters). Backup, Restore,
// Import Catalog, Optimize and Export Catalog Information run their wizards; the command whose
// wizard is not there yet stays disabled.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Browser/CatalogCommands.h"
#include "BrowserUI/BrowserCommandTable.h"
#include "Data/CatalogSeam.h"

class CDBMaintenance;
class CFolderTreeBar;

class CCatalogCommands : public CBoundCommandGroup {
public:
    // Binds the handlers.
    explicit CCatalogCommands(IBrowserCommandHost& host);

    // Runs `operation` inside the exclusive frame of `command` (refusal while several frames
    // are shown, hand-over held, tray and listing stopped in the command's order, restored
    // on every path but the restart); false when it was refused.
    bool RunExclusiveCatalogOperation(int command, const std::function<ExclusiveOutcome()>& operation);
    // Optimize: the optimisation wizard on a catalog object of its own, the program restarted
    // when it removed pictures.
    void RunMaintenanceOperation(int command);
    // The backup wizard over a backup of the catalog's own catalog object: a new set or the next
    // unit of a recorded one. `fromReminder`: after the start-up reminder, which leaves the tray
    // icon as it is.
    void RunBackup(bool fromReminder);
    // The start-up reminder (when a backup is due and "ShowBackupReminder" is on): "Back up now"
    // runs RunBackup(true); "ShowBackupReminder" keeps the reminder's answer.
    void RunBackupReminder();
    // The maintenance entry points over the frame's catalog and the application key.
    CDBMaintenance Maintenance();
    // The same, its wizards' workers on `catalog` (the run's own catalog object).
    CDBMaintenance MaintenanceOver(ICatalog& catalog);
    // Runs a long catalog job under a progress window (Cancel asks the job to stop); the job's
    // status, 512 without a catalog.
    int32_t RunCatalogJob(const wxString& title, const wxString& text,
                          const std::function<int32_t(ICatalog&, const ICatalog::JobProgress&)>& job);
    // Says how a catalog job ended: `done`, or `failed` with the catalog's code.
    void ShowCatalogJobResult(int32_t status, const wxString& done, const wxString& failed);
    // The parent of a job's progress window and messages, and the window shown for a job.
    wxWindow* JobWindowParent();
    static void ShowJobProgress(class ProgressWindow& progress, const wxString& title, const wxString& text);
    // A backup's or a restore's own catalog object; null (and `failed` said) without a catalog.
    std::unique_ptr<ICatalog> OpenRunCatalog(const wxString& failed);
    // Tests answer the backup location page's folder picker through this.
    void SetBackupFolderChooser(std::function<std::wstring()> chooser) { backupFolderChooser_ = std::move(chooser); }
    // Database › Restore: the unit of the set file the user picks restored under the progress
    // window, the program restarted when it replaced the catalog.
    void RunRestore();
    // Database › Folder Maintenance: the dialog on a catalog object of its own, every frame hidden
    // meanwhile; the program restarts when it changed the folders and refreshes after thumbnails.
    void RunFolderMaintenanceDialog();
    // Tests answer the restore wizard's set-file dialog (empty: cancelled).
    void SetRestoreSetFileChooser(std::function<std::wstring()> chooser) { restoreSetFileChooser_ = std::move(chooser); }
    // Database › Import Catalog: another catalog folder or an XML catalog merged through the
    // import wizard, the program restarted on the merged catalog.
    void RunImportCatalog();
    void RunConvertCatalog();
    // Database › Export Catalog Information: the export wizard with the selected items' assets.
    void RunExportCatalog();
    // The captions of a description file (`chosen`, else the one the user picks, below its
    // folder too with `subfolders`).
    void ImportDescriptions(const std::wstring& chosen, bool subfolders);
    // The captions of the shown folder into `chosen`, else the file the user picks; answers the
    // entries written.
    int ExportDescriptions(const std::wstring& chosen);
    void ImportRppFiles();
    void ExportRppFiles();
    // The selected items' thumbnails made again from their files by a scan of their own.
    void RebuildThumbnails();
    // The folder tree takes in the data of catalogued discs.
    void ImportCataloguedDiscs();
    // New Disc (2082, the frame's SelectDiscFolder): the multisession warning while its option
    // asks for it, then the folder tree, shown, catalogues the disc of `driveRoot` (empty: the
    // drives'). True when a disc was made.
    bool NewDisc(const std::filesystem::path& driveRoot = {});
    // Update Disc (2383) where the tree's menu does not take it (the task pane): the folder tree's.
    bool UpdateDisc();
    // Writes the catalog information into the files of `items`, else of every catalogued item
    // whose information waits; mode 0 for a user's command, others silent. True when it ran.
    bool EmbedCatalogInfo(int mode, const CDirRefTable* items);
    // The user's command over `items` (none: the whole catalog): the frame's watchers rest while it
    // writes, and the shown folders take the new sidecars.
    void RunEmbedCatalogInfoCommand(const CDirRefTable* items = nullptr);
    // Embed into Selection: the focused list's selected items (the image basket's when it has a
    // selection).
    void EmbedIntoSelection();

private:
    static std::wstring ApplicationKeyPath();
    // The folder pane, shown and with its tree; null when the frame has none.
    CFolderTreeBar* ShownFolderTree();
    // The options dialog's page of the disc options (the multisession warning's button).
    static constexpr int kDiscOptionsPage = 10532;
    // The description dialogs' first folder: the single selected item's, else the shown one.
    std::wstring DescriptionDialogFolder();
    void ShowRppSummary(UINT title, const std::vector<RppLogLine>& log);

    std::function<std::wstring()> backupFolderChooser_;
    std::function<std::wstring()> restoreSetFileChooser_;
};
