// The Database menu of the browser frame: the exclusive catalog operations, folder maintenance,
// the export of catalog information, and the files beside the images (descriptions and RAW
// parameters). Backup, Restore, Import Catalog, Convert Catalog, Optimize and Export Catalog
// Information run their wizards, Folder Maintenance its dialog.
#include <ctime>
#include <filesystem>
#include <string_view>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "Browser/CatalogCommands.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserCatalogCommands.h"
#include "BrowserUI/EmbedDialogs.h"
#include "BrowserUI/RPPImportExportSummaryDlg.h"
#include "Browser/EmbedInFiles.h"
#include "Browser/FileCommands.h"
#include "Browser/SelectionProperties.h"
#include "Browser/ToolRules.h"
#include "Browser/ViewCommands.h"
#include "BrowserTreesUI/GenericProgressDlg.h"
#include "ChromeUI/DockingPanes.h"
#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "BrowserUI/JoinCommunityDlg.h"
#include "BrowserUI/ExcludedFoldersProgressDialog.h"
#include "Catalog/records/EntityRecords.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DirEntry.h"
#include "Data/DataManager.h"
#include "Data/MetadataValue.h"
#include "Data/ImageCache.h"
#include "DataUI/ImportDescriptionDlg.h"
#include "FileListUI/FileListController.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Maintenance/Backup.h"
#include "Maintenance/CatalogImport.h"
#include "Maintenance/Restore.h"
#include "MaintenanceUI/BackupWizard.h"
#include "MaintenanceUI/FolderMaintenanceDlg.h"
#include "MaintenanceUI/MaintenanceKindPages.h"
#include "MaintenanceUI/DBMaintenance.h"
#include "MaintenanceUI/MapImportedDrivesDlg.h"
#include "MaintenanceUI/RestoreWizard.h"
#include "Win/TextCodec.h"
#include "FoundationUI/ProgressWindow.h"
#include "AppInterface/ILumvueApp.h"
#include "BrowserTrees/ImageListFile.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "FoundationUI/WindowHelpers.h"
#include "Shell/AssociationCheck.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// String resource ids, turned into text by Text() or handed to the message box helpers.
// kCaptionString titles the question and result boxes of these commands, while kProgramNameCaption
// is kept for the restart notice.
constexpr UINT kCaptionString = 1034;
constexpr UINT kProgramNameCaption = 2;  // "Lumvue Pro"
constexpr UINT kDescriptionFilterString = 696, kImportDescriptionTitle = 1495, kImportDescriptionConfirm = 1494;
constexpr UINT kRppImportProgressTitle = 12000, kRppExportProgressTitle = 12001, kRppImportProgressText = 12002,
               kRppExportProgressText = 12003, kRppImportProgressItem = 12018;

// Looks the string up on each call and returns a wxString of its own, so callers can keep or join
// the result. DescriptionWildcard tests that result for emptiness before it relies on it.
wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

constexpr const wchar_t* kConvertCatalogHelp = L"Brings the catalog of an earlier edition into this catalog";
constexpr const wchar_t* kEmbedIntoSelectionHelp =
    L"Writes the catalog information into the files of the selected catalogued pictures";

// The description files' filter: the string's own filter, else one of its own.
wxString DescriptionWildcard() {
    const wxString filter = Text(kDescriptionFilterString);
    // wxFileDialog reads a wildcard as pairs of a label and a pattern split by a bar, so a
    // replacement text must keep that form. The part before the bar is shown and the part after it
    // filters.
    return filter.empty() ? wxString("Description files (*.ion)|*.ion") : filter;
}

// The check box of the import's file dialog: every description file below the picked one's folder.
class SubfoldersHook : public wxFileDialogCustomizeHook {
public:
    // wxWidgets calls this while it builds the file dialog. The check box belongs to the dialog,
    // so m_box may be used only while the dialog is there.
    void AddCustomControls(wxFileDialogCustomize& customizer) override {
        m_box = customizer.AddCheckBox("Include &subfolders");
    }
    // Copies the tick out while the control can still be read, because ImportDescriptions looks at
    // it after ShowModal has returned. If no check box was made, the answer stays false and only
    // the picked file's own folder is imported.
    void TransferDataFromCustomControls() override { subfolders = m_box && m_box->GetValue(); }
    bool subfolders = false;

private:
    wxFileDialogCheckBox* m_box = nullptr;
};

}  // namespace

namespace {

// The frame and the application as the exclusive operations see them.
class CatalogOperationHost : public IExclusiveOperationHost {
public:
    explicit CatalogOperationHost(IBrowserCommandHost& host) : m_host(host) {}
    bool RefuseWhenSeveralFrames() override { return m_host.RefuseWhenSeveralFrames(); }
    // There is no online frame: nothing keeps folder maintenance waiting.
    bool RefuseWhenOnlineBusy() override { return false; }
    // Hold and release must come in pairs: while the hold is on, the application keeps command
    // lines back. Without an application object there is nothing to hold and the call does
    // nothing.
    void HoldHandOver(bool hold) override {
        if (ILumvueApp* app = GetLumvueApp()) app->HoldCommandLineHandOver(hold);
    }
    bool SuspendTrayIcon() override { return m_host.SuspendTrayIcon(); }
    bool StopBrowsing() override { return m_host.StopBrowsing(); }
    void RestoreTrayIcon() override {
        if (ILumvueApp* app = GetLumvueApp()) app->RefreshTrayWindow();
    }
    void RefreshView() override {
        m_host.ClearScanInterrupted();  // consumed here: the listing starts again now
        m_host.Browser().RefreshView();
    }
    void WatchShownFolders() override { m_host.WatchShownFolders(); }
    // The box is modal, so the user has read and closed it before the restart is asked for.
    // Without an application object the notice is still shown, but no restart follows.
    void RequestRestart(int message) override {
        // Titled with the program's name (2), as the program's own warnings are: a box without
        // a title is one a person cannot tell from the rest in the window list.
        MessageBoxIDs(nullptr, m_host.Window(), UINT(message), kProgramNameCaption, MB_OK | MB_ICONWARNING);
        if (ILumvueApp* app = GetLumvueApp()) app->RequestRestart();
    }
    // A browser without a browse manager counts as idle. BrowseTasksStopped is the plain opposite
    // of this answer, so a wait for the tasks to stop ends at once when there is no manager.
    bool IsBrowseBusy() override {
        CBrowseAndScanManager* manager = m_host.Browser().GetBrowseManager();
        return manager && manager->IsBusy();
    }
    // Only asks the tasks to stop. Whether they have done so is told by BrowseTasksStopped, which
    // has to be asked afterwards, with Pause between the questions if need be.
    void CancelBrowseTasks() override {
        if (CBrowseAndScanManager* manager = m_host.Browser().GetBrowseManager()) manager->CancelAll();
    }
    bool BrowseTasksStopped() override { return !IsBrowseBusy(); }
    // Blocks the calling thread without handling window events. The time must not be negative: the
    // cast to unsigned would turn -1 ms into 4294967295 ms, which is about 49 days.
    void Pause(std::chrono::milliseconds time) override { wxMilliSleep(unsigned(time.count())); }
    // With an application object the hiding goes through it and covers its frames; without one
    // this frame's window is all there is to hide. ShowThisFrame undoes it for this window alone.
    // Code that runs in between has to expect a hidden frame, which is why JobWindowParent exists.
    void HideAllFrames() override {
        if (ILumvueApp* app = GetLumvueApp()) app->ShowFrames(false);
        else m_host.Window()->Hide();
    }
    void ShowThisFrame() override { m_host.Window()->Show(); }
    // The catalog's connections come from the request layer, which waits for its users itself.
    void ReleasePooledConnections() override {}

private:
    IBrowserCommandHost& m_host;
};

}  // namespace

// Builds the Database popup and puts it into the given menu model. An item here carries just the
// command id, its text and perhaps a help line; what the command does and when it is enabled is
// bound apart from it, for most of these commands in the constructor at the end.
void AddCatalogMenus(MenuModel& menus) {
    std::vector<MenuItem> items = {
        MenuItem::Command(kCatalogFilesCommand, L"&Catalogue Files..."),
        MenuItem::Command(kImportAlbumCommand, L"Import &Album..."),
        MenuItem::Separator(),
        MenuItem::Command(kBackupCommand, L"&Backup..."),
        MenuItem::Command(kRestoreCommand, L"&Restore..."),
        MenuItem::Command(kImportDatabaseCommand, L"&Import Catalog..."),
        MenuItem::Command(kConvertDatabaseCommand, L"Con&vert Catalog...").WithHelp(kConvertCatalogHelp),
        MenuItem::Command(kOptimizeCommand, L"&Optimize..."),
        MenuItem::Command(kFolderMaintenanceCommand, L"Folder &Maintenance..."),
        MenuItem::Command(kExportDatabaseInformationCommand, L"E&xport Catalog Information..."),
        MenuItem::Command(kEmbedCatalogInfoCommand, L"Embed Catalog I&nformation..."),
        MenuItem::Command(kEmbedIntoSelectionCommand, L"Embed Catalog Information into Se&lection...")
            .WithHelp(kEmbedIntoSelectionHelp),
        MenuItem::Command(kImportCataloguedDiscsCommand, L"Import Catalogued Di&scs..."),
        MenuItem::Command(kRebuildThumbnailsCommand, L"Rebuild &Thumbnails"),
        MenuItem::Command(kRebuildDevelopedThumbnailsCommand, L"Rebuild Developed T&humbnails")
            .WithHelp(L"Remakes the thumbnails of the selected RAW and developed pictures from their develop settings"),
        MenuItem::Separator(),
        MenuItem::Command(kImportDescriptionCommand, L"Import &Description..."),
        MenuItem::Command(kExportDescriptionCommand, L"Export D&escription..."),
        MenuItem::Command(kImportRppFilesCommand, L"Import RAW &Parameters"),
        MenuItem::Command(kExportRppFilesCommand, L"Export RA&W Parameters"),
        MenuItem::Separator(),
        MenuItem::Command(kExcludedFolderSettingsCommand, L"Excl&uded Folders..."),
        MenuItem::Command(kQuarantineFilesCommand, L"&Quarantined Plug-ins..."),
    };
    // Before the Tools menu.
    auto tools = std::find_if(menus.menus.begin(), menus.menus.end(),
                              [](const MenuItem& menu) { return menu.text == L"&Tools"; });
    // The Tools menu is found by its exact text, ampersand included. When no menu has that text,
    // find_if returns the end and insert appends, so after a renaming of Tools the Database menu
    // would silently become the last one.
    menus.menus.insert(tools, MenuItem::Popup(L"&Database", std::move(items)));
}

// Looks up how far the command has to shut out other work and runs the operation under that order.
// A command without an order gives false, and the operation is not run at all. The host lives on
// this stack frame, so nothing may keep a reference to it after the call.
bool CCatalogCommands::RunExclusiveCatalogOperation(int command, const std::function<ExclusiveOutcome()>& operation) {
    const std::optional<ExclusiveOrder> order = ExclusiveOrderOf(command);
    if (!order) return false;
    CatalogOperationHost host(host_);
    return RunExclusiveOperation(host, *order, operation);
}

// Ask for this inside the exclusive operation, not before it: the frame may be visible when the
// command starts and hidden by the time the job opens its window. A window owned by a hidden frame
// is easily lost to the user, so null is given then.
wxWindow* CCatalogCommands::JobWindowParent() {
    // The frames may be hidden while the catalog is exclusive: then the window stands alone.
    return host_.Window()->IsShown() ? host_.Window() : nullptr;
}

// Title, text, button and bar are set before Show, so the window is complete when it first
// appears.
void CCatalogCommands::ShowJobProgress(ProgressWindow& progress, const wxString& title, const wxString& text) {
    progress.SetTitle(title.wc_str());
    progress.SetText(text.wc_str());
    progress.ShowCancelButton(1);
    progress.ShowProgressBar(1);
    progress.Show();
}

// Runs a job on the data manager's own catalog, unlike the wizards below, which open a separate
// one through OpenRunCatalog. Without a store the job is not called and kCatalogNoDatabase comes
// back; otherwise the result is the job's own status, which ShowCatalogJobResult can put into
// words.
int32_t CCatalogCommands::RunCatalogJob(const wxString& title, const wxString& text,
                                const std::function<int32_t(ICatalog&, const ICatalog::JobProgress&)>& job) {
    CAssetStore* store = host_.DataManager() ? host_.DataManager()->GetAssetStore() : nullptr;
    if (!store) return kCatalogNoDatabase;
    ProgressWindow progress(nullptr, JobWindowParent(), 0, 0, 1, 0, 1);
    ShowJobProgress(progress, title, text);
    // The job calls this with a percentage from 0 to 100. Pumping messages here keeps the window
    // painted and its Cancel button alive, as the job occupies this thread; the pump's answer goes
    // back to the job as the reply to its progress call.
    return job(store->GetCatalog(), [&](int percent) {
        progress.SetProgress(percent, 100);
        return progress.PumpMessages() != 0;
    });
}

void CCatalogCommands::RunMaintenanceOperation(int command) {
    if (command != kOptimizeCommand) return;  // the other maintenance commands have entry points of their own
    const MaintenanceOperation* operation = FindMaintenanceOperation(command);
    if (!operation || !host_.DataManager() || !host_.DataManager()->GetAssetStore()) return;
    // The catalog is declared before the maintenance object, which holds a pointer to it, so it is
    // also destroyed after it. Keep that order here and in the other operations. A default
    // ExclusiveOutcome, as returned when the catalog cannot be opened, asks for no restart.
    RunExclusiveCatalogOperation(command, [&] {
        std::unique_ptr<ICatalog> catalog = OpenRunCatalog("The catalog could not be optimized");
        if (!catalog) return ExclusiveOutcome{};
        CDBMaintenance maintenance = MaintenanceOver(*catalog);
        const bool done = maintenance.OptimizeCatalog(JobWindowParent()) != 0;
        test_events::Event("optimize catalog").Add("done", done ? 1 : 0).Add("restart",
                                                                             maintenance.RestartRequested() ? 1 : 0);
        // Optimise lists again what the catalog now holds.
        if (done && !maintenance.RestartRequested()) host_.Browser().RefreshFileList();
        // Whether to restart is decided from the operation's entry in the table, from success and
        // from the wizard's own request. The message id goes along in either case and matters only
        // if a restart is due.
        return ExclusiveOutcome{MaintenanceNeedsRestart(*operation, done, maintenance.RestartRequested(), false),
                                operation->restartMessage};
    });
}

// kCatalogCreated is the status taken as success; any other one is shown as a warning with its
// number. A failed text of "The catalog could not be optimized" and a status of 7 would read "The
// catalog could not be optimized (catalog error 7)."
void CCatalogCommands::ShowCatalogJobResult(int32_t status, const wxString& done, const wxString& failed) {
    wxWindow* owner = host_.Window()->IsShown() ? host_.Window() : nullptr;
    if (status == kCatalogCreated) {
        MessageBoxCaptionID(nullptr, owner, done.wc_str(), kCaptionString, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const wxString text = wxString::Format("%s (catalog error %d).", failed, int(status));
    MessageBoxCaptionID(nullptr, owner, text.wc_str(), kCaptionString, MB_OK | MB_ICONWARNING);
}

namespace {

// The run's and the wizard's messages, as message boxes under the program's name over the
// window that has the focus (the wizard while it shows).
class BackupMessageBoxes : public CBackupQuestions {
public:
    explicit BackupMessageBoxes(wxWindow* owner) : owner_(owner) {}
    // Shows the string with this id, with the detail on a line of its own when there is one, and
    // returns the button that was pressed. A box with nothing but OK is a notice and gets the
    // warning sign; any other set of buttons asks something and gets the question mark.
    int Ask(unsigned id, const std::wstring& detail, unsigned buttons) override {
        std::wstring text = LoadResourceString(nullptr, id);
        if (!detail.empty()) text += L"\n" + detail;
        const UINT icon = buttons == kBackupOK ? MB_ICONWARNING : MB_ICONQUESTION;
        // FindFocus gives null when none of the program's windows has the focus. The box then
        // falls back to the owner, which may itself be null while the frame is hidden. The
        // top-level parent is taken because the focus usually sits on a control inside the wizard.
        wxWindow* focus = wxWindow::FindFocus();
        test_events::Event("backup message").Add("id", int(id));
        return MessageBoxCaptionID(nullptr, focus ? wxGetTopLevelParent(focus) : owner_, text.c_str(), kCaptionString,
                                   buttons | icon);
    }

private:
    wxWindow* owner_;
};

}  // namespace

// Opens a catalog for one run and passes its ownership to the caller. On failure the user has
// already been told with the given text, so callers simply leave when they get null and must not
// show a second message.
std::unique_ptr<ICatalog> CCatalogCommands::OpenRunCatalog(const wxString& failed) {
    CDataManager* data = host_.DataManager();
    CAssetStore* store = data ? data->GetAssetStore() : nullptr;
    // The run's catalog object is its own: the data manager's serves every thread.
    std::unique_ptr<ICatalog> catalog = store ? store->GetCatalog().OpenSeparateCatalog() : nullptr;
    if (!catalog) ShowCatalogJobResult(kCatalogNoDatabase, {}, failed);
    return catalog;
}

// Empty when there is no application object; callers pass it on unchecked.
std::wstring CCatalogCommands::ApplicationKeyPath() {
    ILumvueApp* app = GetLumvueApp();
    return app ? app->GetKeyPath() : std::wstring();
}

void CCatalogCommands::RunBackup(bool fromReminder) {
    // Without a catalog there is nothing to back up (the command is off then).
    if (!host_.DataManager() || !host_.DataManager()->GetAssetStore()) return;
    // The body of the backup, shared by the menu command and the start-up reminder, which differ
    // only in the order they run it under. The run's result is not looked at here, since no
    // outcome of a backup changes what the frame has to do afterwards.
    const auto backup = [&] {
        CDataManager* data = host_.DataManager();
        std::unique_ptr<ICatalog> catalog = OpenRunCatalog("The catalog could not be backed up");
        if (!catalog) return ExclusiveOutcome{};
        wxWindow* owner = JobWindowParent();
        BackupMessageBoxes messages(owner);
        // The services carry plain pointers to the catalog and to the message boxes. Both are
        // locals of this lambda, declared before the services, and stay alive until the Backup
        // call below has returned.
        DBMaintenanceServices services;
        services.catalog = catalog.get();
        services.plugIns = data->GetPlugInManager();
        services.questions = &messages;
        // The location page's Browse goes through the tests' chooser when they set one.
        if (backupFolderChooser_)
            services.backupFolderChooser = [this](wxWindow*, const std::wstring&) { return backupFolderChooser_(); };
        // Called by the run at its end, while the CBackup object is still there to be asked which
        // unit it wrote.
        services.backupEnded = [](CBackup& run, int finished) {
            test_events::Event("backup").Add("done", finished).Add("unit", win::WideToUtf8(run.CurrentUnit().Location));
        };
        CDBMaintenance maintenance = Maintenance();
        maintenance.Backup(owner, ApplicationKeyPath(), services, true);
        return ExclusiveOutcome{};  // a backup never restarts the program
    };
    if (!fromReminder) {
        RunExclusiveCatalogOperation(kBackupCommand, backup);
        return;
    }
    // After the start-up reminder the tray icon is left as it is.
    CatalogOperationHost host(host_);
    RunExclusiveOperation(host, ExclusiveOrder::browsingOnly, backup);
}

// A new object for each run, so no state is carried from one wizard to the next. It knows the
// catalog's path, the key path and the help file but has no services yet: callers set them with
// UseServices or pass them with the call. Without a data manager the path is empty.
CDBMaintenance CCatalogCommands::Maintenance() {
    CDataManager* data = host_.DataManager();
    CDBMaintenance maintenance(data ? data->GetCatalogPath() : std::wstring(), ApplicationKeyPath());
    maintenance.SetHelpFile(win::WideOfPath(shell::AssociationCheck::ProgramFolder() / "LumvuePro3.chm"));
    return maintenance;
}

// For operations that need an open catalog and the orphan check. The result points at the given
// catalog, which therefore has to outlive it.
CDBMaintenance CCatalogCommands::MaintenanceOver(ICatalog& catalog) {
    CDBMaintenance maintenance = Maintenance();
    DBMaintenanceServices services;
    services.catalog = &catalog;
    services.plugIns = host_.DataManager() ? host_.DataManager()->GetPlugInManager() : nullptr;
    // A missing file is an orphan only while its folder is still there: a folder that went with
    // its medium says nothing about the pictures in it.
    services.confirmOrphan = [](const std::wstring& path) {
        // With an error_code, is_directory returns false on failure instead of throwing. If
        // D:\Pics\a.jpg is gone but D:\Pics is there, the answer is true and the entry counts as
        // an orphan. If E: is unplugged, E:\Trip is no directory, the answer is false and the
        // entry stays.
        std::error_code ec;
        return fs::is_directory(win::PathOfWide(path).parent_path(), ec);
    };
    maintenance.UseServices(services);
    return maintenance;
}

void CCatalogCommands::RunBackupReminder() {
    CDataManager* data = host_.DataManager();
    if (!data || !data->GetAssetStore()) return;
    const std::wstring keyPath = ApplicationKeyPath();
    // Goes in as ticked and comes back as the user left it. It is stored whatever the answer about
    // the backup was, so the reminder can be switched off without backing up.
    int keep = 1;
    const int backupNow = Maintenance().ShowBackupReminder(host_.Window(), keyPath, keep);
    test_events::Event("backup reminder").Add("backupNow", backupNow).Add("keep", keep);
    {
        // The extra braces matter: they let go of the options lock before RunBackup starts. The
        // backup shows windows and can take long, and code that wants the display options
        // meanwhile would have to wait for it.
        auto display = host_.Browser().GetOptions()->GetDisplayOptions().Lock();
        display->m_showBackupReminder = keep;
        display->Save();
    }
    // Any answer but 1 means no backup now. Passing true chooses the browsing-only order in
    // RunBackup.
    if (backupNow == 1) RunBackup(true);
}

// -- Restore ----------------------------------------------------------------------------------

namespace {

// The restore's windows, the set file's dialog answered by the tests' chooser when they set one.
class RestoreDialogs : public CRestoreDialogsUI {
public:
    RestoreDialogs(wxWindow* parent, std::function<std::wstring()> chooser)
        : CRestoreDialogsUI(parent), chooser_(std::move(chooser)) {}
    bool BrowseForSetFile(std::wstring& path) override {
        // Without a chooser the base class shows its file dialog. With one, an empty path stands
        // for a cancelled dialog and gives false; path is overwritten with the empty text in that
        // case too.
        if (!chooser_) return CRestoreDialogsUI::BrowseForSetFile(path);
        path = chooser_();
        return !path.empty();
    }

private:
    std::function<std::wstring()> chooser_;
};

}  // namespace

void CCatalogCommands::RunRestore() {
    const MaintenanceOperation* operation = FindMaintenanceOperation(kRestoreCommand);
    // Without a catalog there is nothing to restore over (the command is off then).
    if (!operation || !host_.DataManager() || !host_.DataManager()->GetAssetStore()) return;
    RunExclusiveCatalogOperation(kRestoreCommand, [&] {
        CDataManager* data = host_.DataManager();
        std::unique_ptr<ICatalog> catalog = OpenRunCatalog("The catalog could not be restored");
        if (!catalog) return ExclusiveOutcome{};
        wxWindow* owner = JobWindowParent();
        // The message boxes and the dialogs are handed over as plain pointers, so both are locals
        // that last beyond the Restore call. They share one owner, asked for inside the operation
        // because the frame may be hidden by now.
        BackupMessageBoxes messages(owner);
        RestoreDialogs dialogs(owner, restoreSetFileChooser_);
        DBMaintenanceServices services;
        services.catalog = catalog.get();
        services.plugIns = data->GetPlugInManager();
        services.questions = &messages;
        services.restoreDialogs = &dialogs;
        // The services go straight into the call, so the maintenance object can be a temporary.
        // Only a restore that went through counts as done and can lead to the restart; a cancelled
        // wizard leaves the running program as it was.
        const bool done = Maintenance().Restore(owner, services) != 0;
        test_events::Event("restore").Add("done", done ? 1 : 0);
        // A restored catalog is opened by the program started again.
        return ExclusiveOutcome{MaintenanceNeedsRestart(*operation, done, false, false), operation->restartMessage};
    });
}

void CCatalogCommands::RunFolderMaintenanceDialog() {
    // Without a catalog there is nothing to look after (the command is off then).
    if (!host_.DataManager() || !host_.DataManager()->GetAssetStore()) return;
    CatalogOperationHost host(host_);
    // Folder maintenance has a runner of its own and does not go through
    // RunExclusiveCatalogOperation. The lambda answers with a number, and 0, also given when no
    // catalog could be opened, asks for neither a restart nor a new listing.
    RunFolderMaintenance(host, [&] {
        CDataManager* data = host_.DataManager();
        std::unique_ptr<ICatalog> catalog = OpenRunCatalog("The catalog's folders could not be read");
        if (!catalog) return 0;
        ILumvueApp* app = GetLumvueApp();
        const std::wstring help = win::WideOfPath(shell::AssociationCheck::ProgramFolder() / "LumvuePro3.chm");
        // Through the maintenance entry point, as Backup and Restore: 1 restart, 2 list again.
        CDBMaintenance maintenance = Maintenance();
        // The callback moves the open catalog into the dialog, which owns it from then on. It can
        // therefore run only once, and the outer pointer must not be used after it.
        const int answer = maintenance.MaintainFolders(JobWindowParent(), [&](wxWindow* parent) {
            CDBFolderMaintenance dialog(parent, std::move(catalog), data->GetCatalogPath(), help, data,
                                        app ? app->GetKeyPath() : std::wstring());
            const int shown = dialog.Run();
            // Splits the dialog's one number into two flags: 1 gives restart without listing, 2
            // gives listing without restart, and any other value, such as 0, gives neither.
            return FolderMaintenanceFlags{shown == 1, shown == 2};
        });
        test_events::Event("folder maintenance").Add("answer", answer);
        return answer;
    });
}

// -- Import Catalog ---------------------------------------------------------------------------

void CCatalogCommands::RunImportCatalog() {
    const MaintenanceOperation* operation = FindMaintenanceOperation(kImportDatabaseCommand);
    if (!operation || !host_.DataManager() || !host_.DataManager()->GetAssetStore()) return;
    RunExclusiveCatalogOperation(kImportDatabaseCommand, [&] {
        std::unique_ptr<ICatalog> catalog = OpenRunCatalog("The catalog could not be imported into");
        if (!catalog) return ExclusiveOutcome{};
        CDBMaintenance maintenance = MaintenanceOver(*catalog);
        // Two conditions, since a nonzero return alone is not taken as success: Succeeded must
        // agree as well. When either fails, done is false and the restart decision is made as for
        // an import that did not happen.
        const bool done = maintenance.ImportCatalog(JobWindowParent(), 0) != 0 && maintenance.Succeeded();
        test_events::Event("import catalog").Add("done", done ? 1 : 0);
        // The merged catalog is opened by the program started again.
        return ExclusiveOutcome{MaintenanceNeedsRestart(*operation, done, false, false), operation->restartMessage};
    });
}

// -- Convert Catalog ---------------------------------------------------------------------------

void CCatalogCommands::RunConvertCatalog() {
    const MaintenanceOperation* operation = FindMaintenanceOperation(kConvertDatabaseCommand);
    CDataManager* data = host_.DataManager();
    if (!operation || !data || !data->GetAssetStore()) return;
    RunExclusiveCatalogOperation(kConvertDatabaseCommand, [&] {
        std::unique_ptr<ICatalog> catalog = OpenRunCatalog("The earlier catalog could not be converted into this one");
        if (!catalog) return ExclusiveOutcome{};
        // Starts from the plain object instead of MaintenanceOver, because a conversion needs more
        // services than that one sets: the metadata handler, the new scan and the list file
        // import. It goes without the orphan check.
        CDBMaintenance maintenance = Maintenance();
        DBMaintenanceServices services;
        services.catalog = catalog.get();
        services.plugIns = data->GetPlugInManager();
        services.metadata = data->GetMetadataHandler();
        // The merged pictures are scanned again as catalogued ones, their files read anew.
        IBrowser& browser = host_.Browser();
        // The browse manager is looked up when the callback runs, not when it is made, and a
        // browser without one skips the scan. The new CQuitThread is wrapped in a QuitPtr at once,
        // so the pointer object looks after its release.
        services.rescanAssets = [&browser](const std::vector<int64_t>& assetIDs) {
            if (CBrowseAndScanManager* manager = browser.GetBrowseManager())
                manager->RescanAssetsByID(assetIDs, CScanParam(), CThreadStore::QuitPtr(new CThreadStore::CQuitThread));
        };
        // Brings in one image list file through the application. False means that there is no
        // application object or that the import failed. The details in result are dropped, as the
        // caller is told only yes or no.
        services.listFileCategory = [&browser](const std::wstring& listFile) {
            ImageListImport result;
            ILumvueApp* app = GetLumvueApp();
            return app && app->ImportImageListFile(&browser, listFile, result);
        };
        maintenance.UseServices(services);
        const bool done = maintenance.ConvertCatalog(JobWindowParent(), 1) != 0 && maintenance.Succeeded();
        test_events::Event("convert catalog").Add("done", done ? 1 : 0);
        // The merged catalog is opened by the program started again.
        return ExclusiveOutcome{MaintenanceNeedsRestart(*operation, done, false, false), operation->restartMessage};
    });
}

// -- Export Catalog Information ----------------------------------------------------------------

void CCatalogCommands::RunExportCatalog() {
    if (!host_.DataManager() || !host_.DataManager()->GetAssetStore()) return;
    // The selection's assets (folders count by their catalogued pictures), read before the
    // listing stops.
    const CDirRefTable selected = host_.PaneSelection(ActivePane(host_.ActivePane()));
    std::vector<ExportInformationItem> items;
    // Null entries, folders and items whose asset id is 0 are passed over; the last have no
    // catalog entry that could be exported. For shortcuts a flag goes along, so that
    // SplitExportInformation can treat them apart.
    for (int i = 0; i < selected.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = selected.GetAt(i); item && !item->IsFolder())
            if (const int64_t asset = item->GetAssetID(true)) items.push_back({false, 0, item->IsShortcut(), asset});
    // Worked out before the exclusive operation starts, because the selection belongs to a listing
    // that is about to be stopped. The operation uses this copy of the ids and no longer touches
    // the pane.
    const ExportInformationRequest request = SplitExportInformation(items);
    RunExclusiveCatalogOperation(kExportDatabaseInformationCommand, [&] {
        std::unique_ptr<ICatalog> catalog = OpenRunCatalog("The catalog could not be exported");
        if (!catalog) return ExclusiveOutcome{};
        CDBMaintenance maintenance = MaintenanceOver(*catalog);
        const bool done = maintenance.ExportCatalog(JobWindowParent(), request.kind, request.ids) != 0;
        test_events::Event("export catalog").Add("done", done ? 1 : 0).Add("result", maintenance.State().result)
            .Add("selected", int(request.ids.size()));
        return ExclusiveOutcome{};  // an export only reads the catalog
    });
}

// -- Description files --------------------------------------------------------------------------

std::wstring CCatalogCommands::DescriptionDialogFolder() {
    // Where the description dialogs open. A single selected item gives the folder that holds it:
    // C:\Pics\a.jpg gives C:\Pics, and a selected folder C:\Pics\2020 gives C:\Pics too. Otherwise
    // the browsed folder is used if there is exactly one. An empty result leaves the choice to the
    // file dialog.
    DirEntryRefCountPtr single;
    if (host_.Browser().GetSingleSelectedItem(single) && single)
        return win::WideOfPath(win::PathOfWide(single->GetPath()).parent_path());
    const CDirRefTable browsed = host_.BrowsedFolders();
    return browsed.GetCount() == 1 && browsed.GetAt(0) ? browsed.GetAt(0)->GetPath() : std::wstring();
}

// With a path given, no dialog and no confirmation appear and the subfolders argument decides.
// With an empty path, as from the menu, the user picks the file, and the dialog's check box
// replaces that argument.
void CCatalogCommands::ImportDescriptions(const std::wstring& chosen, bool subfolders) {
    if (host_.RefuseWhenSeveralFrames()) return;
    // Both answers are kept, so that the end of the method undoes just what was really stopped or
    // suspended here. The refusal above comes first, so a refused import changes nothing.
    const bool stopped = host_.StopBrowsing();
    const bool traySuspended = host_.SuspendTrayIcon();
    std::wstring path = chosen;
    if (path.empty()) {
        // Declared before the dialog because the dialog refers to it: the hook has to be alive
        // until ShowModal has returned, and it is read after that.
        SubfoldersHook hook;
        wxFileDialog dialog(host_.Window(), Text(kImportDescriptionTitle), DescriptionDialogFolder(), "*.ion",
                            DescriptionWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        dialog.SetCustomizeHook(hook);
        // Two steps have to be agreed to, the file and then the confirmation. Cancelling either
        // leaves path empty, which skips the import but still runs the clean-up below, so there
        // must be no early return here.
        if (dialog.ShowModal() == wxID_OK &&
            MessageBoxIDs(nullptr, host_.Window(), kImportDescriptionConfirm, kCaptionString, MB_OKCANCEL | MB_ICONQUESTION) ==
                IDOK) {
            path = dialog.GetPath().ToStdWstring();
            subfolders = hook.subfolders;
        }
    }
    if (!path.empty()) {
        // The import calls run first, and only when they have returned is the same window shown
        // again as a modal one. It is made on the heap and ended with Destroy, the way wxWidgets
        // removes its top-level windows.
        auto* import = new CImportDescriptionDlg(host_.Window(), host_.DataManager());
        if (subfolders) import->ImportFolderTree(path);
        else import->ImportFolderOfFile(path);
        // The summary stays until the user closes it.
        import->Hide();
        import->ShowModal();
        import->Destroy();
    }
    if (ILumvueApp* app = GetLumvueApp(); app && traySuspended) app->RefreshTrayWindow();
    // The listing starts again only if it was running before. The interrupted mark is cleared
    // first, as the new listing makes up for the scan that was cut off.
    if (stopped) {
        host_.ClearScanInterrupted();
        host_.Browser().RefreshView();
    }
    host_.WatchShownFolders();
}

// Writes the captions of the pictures in the target file's folder. Returns the number of entries
// gathered, or 0 when the dialog is cancelled. A failed write is told to the user in a box and
// does not show in the return value.
int CCatalogCommands::ExportDescriptions(const std::wstring& chosen) {
    std::wstring path = chosen;
    if (path.empty()) {
        wxFileDialog dialog(host_.Window(), wxEmptyString, DescriptionDialogFolder(), "descript.ion", DescriptionWildcard(),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return 0;
        path = dialog.GetPath().ToStdWstring();
    }
    ILumvueApp* app = GetLumvueApp();
    // Comes after the cancel return above, so each hold meets its release further down. A new
    // early return between the two would leave command lines held back.
    if (app) app->HoldCommandLineHandOver(true);
    const bool stopped = host_.StopBrowsing();
    // The folder of the target file is listed afresh; what the view shows or has selected plays no
    // part. Saving to D:\Pics\descript.ion thus describes the files in D:\Pics even while another
    // folder is browsed. acceptEverything asks for a listing without the usual choice of files.
    CDirRefTable listed;
    CBrowseParam options;
    options.acceptEverything = 1;
    CBrowseAndScanManager::BrowsePath(host_.DataManager(), win::WideOfPath(win::PathOfWide(path).parent_path()), &listed, {}, options, true);
    wxBusyCursor busy;
    std::vector<DescriptionCandidate> candidates;
    for (int i = 0; i < listed.GetCount(); ++i) {
        const DirEntryRefCountPtr item = listed.GetAt(i);
        if (!item) continue;
        // An item without a caption still becomes a candidate, with empty text. Which candidates
        // make an entry, and which names have to be skipped, is settled by
        // BuildDescriptionEntries.
        DescriptionCandidate candidate{win::WideOfPath(win::PathOfWide(item->GetPath()).filename()), {}};
        // The caption through the field layer, where the import put it.
        MetadataValue caption;
        if (item->GetMetadataValue(CDescriptionImport::kCaptionField, caption, 0, true)) caption.GetText(candidate.caption);
        candidates.push_back(std::move(candidate));
    }
    const DescriptionExport descriptions = BuildDescriptionEntries(candidates);
    if (descriptions.entries.empty()) ShowMessageFromIds(host_.Window(), kCaptionString, kNoCaptionsMessage, MB_OK);
    if (stopped) {
        host_.ClearScanInterrupted();
        host_.Browser().RefreshView();
    }
    host_.WatchShownFolders();
    if (app) app->HoldCommandLineHandOver(false);
    host_.Browser().RefreshFileList();
    // Written after browsing has been put back, so an error box does not keep the frame waiting.
    // With no entries nothing is written, and a description file that already exists keeps its
    // contents.
    if (!descriptions.entries.empty() && !WriteDescriptionFile(win::PathOfWide(path), descriptions))
        wxMessageBox(wxString::Format("\"%s\" could not be written.", path), Text(kCaptionString), wxOK | wxICON_ERROR,
                     host_.Window());
    // The names the format cannot hold are counted, so that nothing goes missing unseen.
    if (descriptions.skippedNames > 0) {
        wchar_t text[512];
        FormatStringID(text, 512, nullptr, kSkippedDescriptionNamesMessage, descriptions.skippedNames);
        wxMessageBox(text, Text(kCaptionString), wxOK | wxICON_INFORMATION, host_.Window());
    }
    return int(descriptions.entries.size());
}

// -- RAW parameters files -----------------------------------------------------------------------

namespace {

std::vector<RppItem> RppItemsOf(const CDirRefTable& selected) {
    std::vector<RppItem> items;
    for (int i = 0; i < selected.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = selected.GetAt(i))
            items.push_back({item->GetName(), win::PathOfWide(item->GetPath())});
    return items;
}

}  // namespace

// Shows what the run logged, line by line, under the title with the given id. The window is modal,
// so both callers do all their restoring first and call this last.
void CCatalogCommands::ShowRppSummary(UINT title, const std::vector<RppLogLine>& log) {
    CRPPImportExportSummaryDlg dialog(FormatRppLog(log, nullptr), Text(title).ToStdWstring(), host_.Window());
    test_events::Event("rpp summary shown").Add("title", Text(title).ToStdString(wxConvUTF8));
    dialog.ShowModal();
}

void CCatalogCommands::ImportRppFiles() {
    wxBusyCursor busy;
    const bool stopped = host_.StopBrowsing();
    ILumvueApp* app = GetLumvueApp();
    if (app) app->HoldCommandLineHandOver(true);
    // Read after browsing has stopped, so the list does not change while the run works through it.
    // It is also needed after the run, to tell the browser which entries were updated.
    CDirRefTable selected;
    host_.Browser().GetItems(0, selected, true);
    const std::vector<RppItem> items = RppItemsOf(selected);
    ProgressWindow progress(nullptr, host_.Window(), 0, 0, 1, 1, 0);
    progress.SetTitleID(kRppImportProgressTitle);
    progress.ShowCancelButton(1);
    progress.ShowProgressBar(1);
    progress.Show();
    const int total = int(items.size());
    // The leading :: picks the free function; without it the name would mean this method. The run
    // reads the parameter files and calls back twice: once to show progress for an item and once
    // to hand over the text found for it.
    const RppRun run = ::ImportRppFiles(
        items,
        [&](int index) {
            wchar_t text[512];
            // The index starts at 0 and people count from 1, hence the plus one: with 3 items the
            // first call shows 1 and 3.
            FormatStringID(text, 512, nullptr, kRppImportProgressText, index + 1, total);
            progress.SetText(text);
            FormatStringID(text, 512, nullptr, kRppImportProgressItem, items[size_t(index)].name.c_str());
            progress.SetSubText(text);
            // The bar shows finished items, not the one in hand: with 4 items it stands at 0 for
            // the first and at 3 of 4 for the last. It does not reach the end, as the window is
            // hidden right after the run.
            progress.SetProgress(index, total);
            return progress.PumpMessages() != 0;
        },
        [&](int index, const std::wstring& text) {
            // False tells the run that the settings could not be applied, also when the item has
            // no asset to take them. The image cache goes along because cached pictures may have
            // been made with the old settings.
            const std::shared_ptr<CAsset> asset = selected.GetAt(index) ? selected.GetAt(index)->GetAsset() : nullptr;
            return asset && asset->SetDevelopSettings(text, host_.Browser().GetImageCache(), true);
        });
    progress.Hide();
    if (app) app->HoldCommandLineHandOver(false);
    if (stopped) host_.ClearScanInterrupted();
    // Done whether or not browsing had been stopped, unlike in the export below, because the
    // import changes how pictures look. The browser then hears which entries changed, and the file
    // list is invalidated so that it draws them anew.
    host_.Browser().RefreshView();
    host_.WatchShownFolders();
    host_.Browser().OnDirEntriesUpdated(selected);
    if (CFileListController* list = host_.FileListController()) list->InvalidateList();
    ShowRppSummary(kRppImportTitle, run.log);
}

void CCatalogCommands::ExportRppFiles() {
    wxBusyCursor busy;
    const bool stopped = host_.StopBrowsing();
    CDirRefTable selected;
    host_.Browser().GetItems(0, selected, true);
    const std::vector<RppItem> items = RppItemsOf(selected);
    ProgressWindow progress(nullptr, host_.Window(), 500, 0, 1, 0, 0);
    progress.SetTitleID(kRppExportProgressTitle);
    progress.ShowCancelButton(1);
    progress.Show();
    const int total = int(items.size());
    // The free function again, with the callbacks turned round: this side supplies the settings
    // text of each item and the run writes the file.
    const RppRun run = ::ExportRppFiles(
        items,
        [&](int index) {
            wchar_t text[512];
            FormatStringID(text, 512, nullptr, kRppExportProgressText, items[size_t(index)].name.c_str());
            progress.SetText(text);
            progress.SetProgress(index, total);
            return progress.PumpMessages() != 0;
        },
        [&](int index) -> std::optional<std::wstring> {
            // An empty optional says there are no settings to write, either for lack of an asset
            // or because the asset has none to give. This differs from a text that is present but
            // empty.
            const std::shared_ptr<CAsset> asset = selected.GetAt(index) ? selected.GetAt(index)->GetAsset() : nullptr;
            std::wstring settings;
            if (!asset || !asset->GetDevelopSettings(settings, 1)) return std::nullopt;
            return settings;
        });
    progress.Hide();
    // The export leaves the pictures as they are, so a new listing is needed only to resume one
    // that was stopped here.
    if (stopped) {
        host_.ClearScanInterrupted();
        host_.Browser().RefreshView();
    }
    host_.WatchShownFolders();
    if (CFileListController* list = host_.FileListController()) list->InvalidateList();
    ShowRppSummary(kRppExportTitle, run.log);
}

// -- Thumbnails, discs and plug-ins ------------------------------------------------------------

void CCatalogCommands::RebuildThumbnails() {
    wxBusyCursor busy;
    // The answer is not kept, since no listing is resumed at the end: scanning the selected items
    // again takes the place of it.
    host_.StopBrowsing();
    CDirRefTable selected;
    host_.Browser().GetItems(6, selected, true);
    // Tested before anything leaves the cache. Without a manager no scan could refill it, and the
    // pictures would lose their thumbnails for nothing.
    if (!host_.Browser().GetBrowseManager() || selected.GetCount() == 0) return;
    // The pictures kept from before would show until the scan replaced them.
    if (CImageCache* cache = host_.Browser().GetImageCache())
        for (int i = 0; i < selected.GetCount(); ++i)
            if (const DirEntryRefCountPtr item = selected.GetAt(i)) cache->Remove(item);
    // The item scan makes every thumbnail from its file.
    host_.ScanItemsAgain(selected);
    // Makes the list draw again, now that the old thumbnails are gone from the cache and new ones
    // are on their way.
    if (CFileListController* list = host_.FileListController()) list->InvalidateList();
}

CFolderTreeBar* CCatalogCommands::ShownFolderTree() {
    // The disc commands are the folder tree's, whose catalogued discs list the new disc: a pane
    // never shown has no tree yet, so it shows first.
    auto* folders = dynamic_cast<CFolderTreeBar*>(host_.DockingPane("FolderTree"));
    if (!folders || !folders->GetTree()) {
        for (const DockingPaneSpec& pane : DockingPanes())
            if (std::string_view(pane.name) == "FolderTree") host_.ShowPane(pane, true, true);
        // Asked for again after showing, because the pane or its tree may have been made just then
        // and the earlier pointer can be null. If there is still no tree the result is null, and
        // each caller has to test for it.
        folders = dynamic_cast<CFolderTreeBar*>(host_.DockingPane("FolderTree"));
    }
    return folders && folders->GetTree() ? folders : nullptr;
}

// Shows the multisession warning first, when there are options to consult; the callback lets that
// warning lead to the disc options page. Returns true only when the folder tree could be shown and
// its CatalogDisc reported success.
bool CCatalogCommands::NewDisc(const std::filesystem::path& driveRoot) {
    if (COptions* options = host_.Browser().GetOptions())
        ShowMultisessionWarning(*options, host_.Window(), [this] { host_.ShowOptionsDialog(kDiscOptionsPage); });
    CFolderTreeBar* folders = ShownFolderTree();
    return folders && folders->GetTree()->CatalogDisc(driveRoot);
}

bool CCatalogCommands::UpdateDisc() {
    CFolderTreeBar* folders = ShownFolderTree();
    return folders && folders->GetTree()->UpdateDisc();
}

void CCatalogCommands::ImportCataloguedDiscs() {
    const bool stopped = host_.StopBrowsing();
    // If the tree cannot be shown, nothing is imported, yet the lines below still bring browsing
    // and folder watching back.
    if (CFolderTreeBar* folders = ShownFolderTree()) folders->ImportDiscFiles();
    if (stopped) {
        host_.ClearScanInterrupted();
        host_.Browser().RefreshView();
    }
    host_.WatchShownFolders();
}

// -- Embedding catalog information --------------------------------------------------------------

namespace {

// The collector's record under the progress dialog.
struct EmbedCollectRecord {
    // Passed as a bare pointer to the worker function. The manager must be set before the dialog
    // starts, as Run uses it unchecked, and the record must stay alive until the dialog has
    // closed.
    GenericProgressRecord progress;
    CDataManager* manager = nullptr;
    // Empty until the collector has finished, and empty for good when the user cancelled. An empty
    // collection is something else: it says that the search ended and found nothing.
    std::optional<EmbedCollection> collected;

    // Has the plain signature the progress dialog expects and casts the record back to its type.
    // The result is stored before the closing message is posted, so the dialog does not end with
    // OK while the result is still being filled in.
    static uint32_t Run(void* record) {
        auto& r = *static_cast<EmbedCollectRecord*>(record);
        r.collected = CollectPendingEmbedFiles(*r.manager, [&r] { return r.progress.QuitRequested(); });
        r.progress.Post(r.collected ? kProgressDoneMessage : kProgressCancelledMessage);
        return r.collected ? 1 : 0;
    }
};

// The frame's catalog, options and dialogs as the embedding sees them. The split's positions are
// those of `items_`: the given items, else what the collector gathered (local ones first).
class FrameEmbedHost : public IEmbedCatalogHost {
public:
    FrameEmbedHost(IBrowserCommandHost& host, COptions& options, std::vector<DirEntryRefCountPtr> items)
        : m_host(host), m_options(options), items_(std::move(items)) {}
    bool IsRestartPending() override {
        const ILumvueApp* app = GetLumvueApp();
        return app && app->IsRestartPending();
    }
    // An empty optional means that the root's type is unknown, for want of a catalog or of a
    // record with this id. It is not the same as an empty type text.
    std::optional<std::wstring> FolderRootType(int64_t rootId) override {
        CAssetStore* store = m_host.DataManager() ? m_host.DataManager()->GetAssetStore() : nullptr;
        CDBFolderRootRec root;
        if (!store || !store->GetFolderRootRec(rootId, root)) return std::nullopt;
        return root.RootType;
    }
    // Fills items_ and gives positions in it, local files first. With 3 local and 2 remote items,
    // local becomes 0, 1, 2 and network 3, 4. True with an empty split means nothing was found, as
    // when there is no catalog; false means that the search was cancelled.
    bool CollectItemsToEmbed(EmbedSplit& split) override {
        split = {};
        CDataManager* manager = m_host.DataManager();
        if (!manager || !manager->HasAssetStore()) return true;
        EmbedCollectRecord record;
        record.manager = manager;
        CGenericProgressDlg dialog(m_host.Window(), 0, 0, &EmbedCollectRecord::Run, &record, 0);
        // Both tests are needed before the result is taken: the dialog may end otherwise than with
        // OK, and an optional without a value must not be dereferenced.
        if (dialog.ShowModal() != wxID_OK || !record.collected) return false;
        items_ = record.collected->local;
        for (size_t i = 0; i < items_.size(); ++i) split.local.push_back(int(i));
        for (const DirEntryRefCountPtr& item : record.collected->remote) {
            // The size is taken before the item is added, which makes it the position the item is
            // about to get. Swapping these two lines would put each network position one too high.
            split.network.push_back(int(items_.size()));
            items_.push_back(item);
        }
        return true;
    }
    void ShowNothingToEmbed() override {
        test_events::Event("nothing to embed");
        ShowMessageFromIds(m_host.Window(), 1034, kNothingToEmbedMessage, MB_OK | MB_ICONINFORMATION);
    }
    // The options keep the choices as numbers, where anything but 0 is yes. The values are copied
    // out under the lock, which ends with the method, so no dialog is shown while the options are
    // locked.
    EmbedChoices LoadChoices() override {
        auto browser = m_options.GetBrowserOptions();
        auto locked = browser.Lock();
        return {locked->m_includeNetworkFiles != 0, locked->m_dontShowEmbedVykInfo != 0,
                locked->m_writeSidecarFiles != 0};
    }
    void StoreChoices(const EmbedChoices& choices) override {
        auto browser = m_options.GetBrowserOptions();
        auto locked = browser.Lock();
        locked->m_includeNetworkFiles = choices.includeNetwork;
        locked->m_dontShowEmbedVykInfo = choices.dontShow;
        locked->m_writeSidecarFiles = choices.writeSidecars;
    }
    // The choices go in as the dialog's starting state and come back as the user left them, after
    // a cancel too. Whether they are kept is up to the caller, who has StoreChoices for it.
    bool ConfirmEmbedding(int total, int network, EmbedChoices& choices, int mode, bool itemsGiven) override {
        CEmbedVykInfoDialog dialog(m_host.Window(), total, network, choices.includeNetwork, choices.dontShow,
                                   mode != 0, choices.writeSidecars, itemsGiven);
        test_events::Event("embed confirmation shown").Add("total", total).Add("network", network);
        const bool confirmed = dialog.ShowModal() == wxID_OK;
        choices = {dialog.includeRemote, dialog.dontPrompt, dialog.writeSidecars};
        return confirmed;
    }
    int EmbedInFiles(const EmbedSplit& split, bool withNetwork, bool writeSidecars, bool itemsGiven,
                     std::vector<EmbedErrorRecord>& failures) override {
        CDataManager* manager = m_host.DataManager();
        if (!manager) return 0;
        // Turns positions into files. A position beyond items_ gives a null entry instead of being
        // dropped, so the result has as many entries as the positions and in the same order.
        const auto files = [&](const std::vector<int>& positions) {
            std::vector<std::shared_ptr<IEmbedFile>> out;
            for (const int at : positions)
                out.push_back(size_t(at) < items_.size() ? MakeEmbedFile(items_[size_t(at)], *manager) : nullptr);
            return out;
        };
        // Without the network choice the worker gets an empty second list, and those files are not
        // even opened for embedding. The worker is declared before its dialog and outlives it, so
        // the failures and the count can be read once the dialog has closed.
        CEmbedWorker worker(files(split.local), withNetwork ? files(split.network) : std::vector<std::shared_ptr<IEmbedFile>>{},
                            writeSidecars, itemsGiven);
        CEmbedVykInfoInFiles dialog(m_host.Window(), worker);
        dialog.ShowModal();
        failures = worker.Failures();
        return worker.Attempted();
    }
    void ShowSummary(int participants, int attempted, const std::vector<EmbedErrorRecord>& failures) override {
        CEmbedSummary dialog(m_host.Window(), participants, attempted, failures);
        test_events::Event("embed summary shown")
            .Add("total", participants)
            .Add("attempted", attempted)
            .Add("failed", int(failures.size()));
        dialog.ShowModal();
    }

private:
    IBrowserCommandHost& m_host;
    COptions& m_options;
    std::vector<DirEntryRefCountPtr> items_;
};

}  // namespace

// Two ways in. A null table leaves the finding of the waiting files to the host's collector. A
// table, even an empty one, limits the work to its items, with facts gathered here in place of the
// collector's search.
bool CCatalogCommands::EmbedCatalogInfo(int mode, const CDirRefTable* items) {
    if (!items) {
        FrameEmbedHost host(host_, *host_.Browser().GetOptions(), {});
        return ::EmbedCatalogInfo(host, mode, nullptr);
    }
    // The given items, shortcuts resolved: each with its folder root and whether its information waits.
    std::vector<DirEntryRefCountPtr> given;
    // Runs parallel to given: the fact at a position describes the item at the same one, so both
    // are added together at the end of the loop. An item skipped earlier enters neither.
    std::vector<EmbedItem> facts;
    for (int i = 0; i < items->GetCount(); ++i) {
        DirEntryRefCountPtr item = items->GetAt(i);
        // A shortcut is replaced by the item it points to. If that cannot be found, the result is
        // null and the next line drops the entry.
        if (item && item->IsShortcut()) item = item->ResolveShortcut();
        if (!item) continue;
        EmbedItem fact;
        if (const std::shared_ptr<CAsset> asset = item->GetAsset()) {
            bool differs = false;
            // Information is waiting only if the comparison worked and found a difference. When it
            // fails, differs is not trusted and the item counts as not waiting. An item without an
            // asset keeps the default fact.
            fact.waiting = asset->IsCatalogDifferentFromFile(differs, 1) && differs;
            if (const std::shared_ptr<CVirtualFolder> parent = asset->GetParentFolder())
                fact.rootId = parent->GetFolderRootID(false);
        }
        given.push_back(item);
        facts.push_back(fact);
    }
    // given is moved from here and must not be used again. facts stays in this method and is
    // passed by address, so it lasts for the whole call.
    FrameEmbedHost host(host_, *host_.Browser().GetOptions(), std::move(given));
    return ::EmbedCatalogInfo(host, mode, &facts);
}

void CCatalogCommands::RunEmbedCatalogInfoCommand(const CDirRefTable* items) {
    CatalogOperationHost host(host_);
    // The lock is held by a temporary and ends with this statement. The embedding, which locks
    // options itself for its choices, therefore does not run under it.
    const bool showSidecars = host_.Browser().GetOptions()->GetFileListOptions().Lock()->m_showXmpFiles != 0;
    // The host, the sidecar setting and three steps are handed over: stop the folder watch, embed,
    // and compare the shown folders with the disk. The items pointer is captured as it is, so the
    // table has to stay alive until the command is over.
    RunEmbedCommand(
        host, showSidecars,
        [this] { host_.StopWatchingShownFolders(); },
        [this, items] { return EmbedCatalogInfo(0, items); },
        [this] {
            bool anyChanged = false;
            // Each browsed folder is synchronized, even after a change was found, since stopping
            // at the first one would leave the others out of date. A folder counts only when its
            // synchronizing worked and reported a change.
            const CDirRefTable shown = host_.BrowsedFolders();
            for (int i = 0; i < shown.GetCount(); ++i) {
                bool changed = false;
                if (shown.GetAt(i) && host_.SyncFolderWithDisk(shown.GetAt(i), true, changed) && changed)
                    anyChanged = true;
            }
            return anyChanged;
        });
}

void CCatalogCommands::EmbedIntoSelection() {
    const CDirRefTable items = host_.PaneSelection(ActivePane(host_.ActivePane()));
    // With nothing selected the command ends here, before browsing or the folder watch is touched.
    if (items.GetCount() > 0) RunEmbedCatalogInfoCommand(&items);
}

// -- The menu's bindings ------------------------------------------------------------------------

CCatalogCommands::CCatalogCommands(IBrowserCommandHost& host) : CBoundCommandGroup(host, "catalog") {
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunMaintenanceOperation(e.GetId()); }, kOptimizeCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunBackup(false); }, kBackupCommand);
    // wxWidgets sends this event to ask for the item's state. This rule is repeated for the
    // catalog commands below: a data manager with an asset store must be there. The commands test
    // for the store again themselves, since they can also be reached without the menu.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.DataManager() && host_.DataManager()->HasAssetStore()); },
         kBackupCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.DataManager() && host_.DataManager()->HasAssetStore()); },
         kOptimizeCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunRestore(); }, kRestoreCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunImportCatalog(); }, kImportDatabaseCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunExportCatalog(); }, kExportDatabaseInformationCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.DataManager() && host_.DataManager()->HasAssetStore()); },
         kExportDatabaseInformationCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.DataManager() && host_.DataManager()->HasAssetStore()); },
         kImportDatabaseCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.DataManager() && host_.DataManager()->HasAssetStore()); },
         kRestoreCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunFolderMaintenanceDialog(); }, kFolderMaintenanceCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.DataManager() && host_.DataManager()->HasAssetStore()); },
         kFolderMaintenanceCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunConvertCatalog(); }, kConvertDatabaseCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.DataManager() && host_.DataManager()->HasAssetStore()); },
         kConvertDatabaseCommand);
    // The empty path makes the method ask for the file, here as for the export on the next line.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ImportDescriptions({}, false); }, kImportDescriptionCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ExportDescriptions({}); }, kExportDescriptionCommand);
    // Needs exactly one browsed folder: with none or several there is no single folder to suggest
    // for the file.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.BrowsedFolders().GetCount() == 1); },
         kExportDescriptionCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RebuildThumbnails(); }, kRebuildThumbnailsCommand);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             const CSelectionProperties& selection = host_.FileListSelection();
             e.Enable(selection.GetAnyFile() != 0 || selection.GetAnyFolder() != 0);
         },
         kRebuildThumbnailsCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ImportCataloguedDiscs(); }, kImportCataloguedDiscsCommand);
    // Goes by way of the browser's disc selection and does not call NewDisc from here, while
    // updating a disc is called directly.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { host_.Browser().SelectDiscFolder(0, 0); }, CFolderTreeCtrl::kNewDiscCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { UpdateDisc(); }, CFolderTreeCtrl::kUpdateDiscCommand);
    for (const int command : {int(CFolderTreeCtrl::kNewDiscCommand), int(CFolderTreeCtrl::kUpdateDiscCommand)})
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.DataManager() && host_.DataManager()->HasAssetStore()); },
             command);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RunEmbedCatalogInfoCommand(); }, kEmbedCatalogInfoCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { EmbedIntoSelection(); }, kEmbedIntoSelectionCommand);
    // The properties pane answers for itself; without its answer the command stays off there.
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) {
             e.Enable(ToolCommandRule(kEmbedIntoSelectionCommand, PaneKind(host_.FocusedPaneKind()), &host_.ActiveListSelection())
                          .value_or(false));
         },
         kEmbedIntoSelectionCommand);
    Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             // Looked up at the moment of the click. The update rule below greys the item without
             // a plug-in manager, and the test here covers a call that arrives all the same.
             if (CPlugInManager* plugIns = host_.DataManager() ? host_.DataManager()->GetPlugInManager() : nullptr)
                 plugIns->ShowQuarantineDialog(host_.Window());
         },
         kQuarantineFilesCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(host_.DataManager() && host_.DataManager()->GetPlugInManager()); },
         kQuarantineFilesCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ImportRppFiles(); }, kImportRppFilesCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ExportRppFiles(); }, kExportRppFilesCommand);
    // One rule serves both directions: the selection in the file list must hold at least one
    // image. A selection of folders alone leaves them off, unlike Rebuild Thumbnails above.
    for (const int command : {kImportRppFilesCommand, kExportRppFilesCommand})
        Bind(wxEVT_UPDATE_UI,
             [this](wxUpdateUIEvent& e) { e.Enable(host_.FileListSelection().GetAnyImage() != 0); }, command);
}
