// The one object through which the browser frame starts every catalog maintenance task: the
// backup and restore wizards, folder maintenance, the four maintenance wizards on the shared
// sheet, and the backup reminder. The frame makes one on its stack per command, inside the
// command's exclusive frame, calls one entry point, reads its flags and lets it go. The entry
// points add no message of their own: the wizards tell their failures on their pages.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/font.h>

#include "Maintenance/MaintenanceWizard.h"
#include "MaintenanceUI/BackupWizard.h"

class CBackup;
class CBackupQuestions;
class CMetadataHandler;
class CPlugInManager;
class CRestore;
class CRestoreDialogs;
class ICatalog;
class wxWindow;

// What the backup and the restore need of the frame: the run's own catalog object, the
// plug-ins (the ZIP archive), the questions and dialogs; `ended` hears each run's end.
struct DBMaintenanceServices {
    ICatalog* catalog = nullptr;
    CPlugInManager* plugIns = nullptr;
    CBackupQuestions* questions = nullptr;
    CRestoreDialogs* restoreDialogs = nullptr;
    BackupFolderChooser backupFolderChooser;
    std::function<void(CBackup& backup, int finished)> backupEnded;
    // The optimisation's check that a missing file's item is one of the data manager's pictures.
    std::function<bool(const std::wstring& path)> confirmOrphan;
    // The conversion's: the metadata handler (its converter ids), the scan of a batch of merged
    // assets again, and the category made of one of the converter's list files.
    const CMetadataHandler* metadata = nullptr;
    std::function<void(const std::vector<int64_t>& assetIDs)> rescanAssets;
    std::function<bool(const std::wstring& listFile)> listFileCategory;
};

// The two flags of the folder maintenance dialog.
struct FolderMaintenanceFlags {
    bool changed = false;   // the catalog changed: the program starts again
    bool refresh = false;   // the shown folders are listed again
};

class CDBMaintenance {
public:
    // The frame's help: owner, help command, context.
    using HelpCallback = std::function<int(wxWindow* owner, uint32_t command, uintptr_t data)>;

    // `catalogFolder` gets its trailing separator; the maintenance key is the application key
    // + "\DBMaint".
    CDBMaintenance(const std::wstring& catalogFolder, const std::wstring& applicationKeyPath);
    virtual ~CDBMaintenance() = default;
    CDBMaintenance(CDBMaintenance&&) = default;
    CDBMaintenance(const CDBMaintenance&) = delete;
    CDBMaintenance& operator=(const CDBMaintenance&) = delete;

    void SetHelpCallback(HelpCallback callback) { m_help = std::move(callback); }
    // The help book the pages open when no callback is set.
    void SetHelpFile(std::wstring helpFile) { m_state.helpFile = std::move(helpFile); }

    // The backup wizard over a CBackup of the services' catalog; always 1.
    int Backup(wxWindow* parent, const std::wstring& keyPath, const DBMaintenanceServices& services, bool useRecorder);
    // The restore wizard; nonzero when the catalog was replaced.
    int Restore(wxWindow* parent, const DBMaintenanceServices& services);
    // The folder maintenance dialog (`dialog` shows it modally): 1 when the catalog changed,
    // else 2 when the shown folders want listing again, else 0.
    int MaintainFolders(wxWindow* parent, const std::function<FolderMaintenanceFlags(wxWindow* parent)>& dialog);

    // The catalog object, plug-ins and orphan check the maintenance wizards' workers use.
    void UseServices(const DBMaintenanceServices& services);
    // The maintenance wizards: 1 when the user finished, 0 when cancelled or not shown.
    int ExportCatalog(wxWindow* parent, int idKind, const std::vector<int64_t>& ids);
    int ImportCatalog(wxWindow* parent, int importFlags);
    int OptimizeCatalog(wxWindow* parent);
    int ConvertCatalog(wxWindow* parent, int confirmConversion);
    // The worker's result was success.
    int Succeeded() const { return m_state.result == kMaintenanceSucceeded ? 1 : 0; }
    // The optimisation removed pictures: the program starts again.
    bool RestartRequested() const { return m_state.restart != 0; }
    const MaintenanceWizardState& State() const { return m_state; }

    // The reminder's rule at the current UTC time (Maintenance/BackupReminder.h).
    static int IsBackupDue(const std::wstring& keyPath);
    // Shows the reminder; stores now whatever the user chose. 1 when the user chose to back up
    // now; `keepReminder` 0 when the user switched the reminder off.
    int ShowBackupReminder(wxWindow* parent, const std::wstring& keyPath, int& keepReminder);
    // 1 when the conversion's search finds a catalog of an earlier edition (its slots are not kept).
    static int HasEarlierCatalogs();

    const wxFont& CreateTitleFont();
    const std::wstring& CatalogFolder() const { return m_catalogFolder; }
    const std::wstring& MaintenanceKey() const { return m_maintenanceKey; }

    // The reminder dialog; tests answer it here (it answers the dialog's result and sets
    // `backupNow`).
    using ReminderDialog = std::function<int(wxWindow* parent, int& backupNow)>;
    static void SetReminderDialog(ReminderDialog dialog);

private:
    int RunWizard(wxWindow* parent, int kind);

    MaintenanceWizardState m_state;
    wxFont m_titleFont;
    std::wstring m_catalogFolder, m_maintenanceKey;
    HelpCallback m_help;
};
