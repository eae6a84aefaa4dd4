/*
 * Gives the application one object through which it starts the catalog's upkeep: backup, restore,
 * export, import, optimisation, conversion and the backup reminder. The four wizards that end in
 * RunWizard share m_state, which lives as long as the object, so UseServices has to be called
 * before them and each entry point sets the fields it depends on. Backup and Restore take their
 * services as an argument instead and run their own engines, using only the help file from
 * m_state.
 */
#include "MaintenanceUI/DBMaintenance.h"

#include "Maintenance/Backup.h"
#include "Maintenance/BackupReminder.h"
#include "Maintenance/CatalogConversion.h"
#include "Maintenance/Restore.h"
#include "MaintenanceUI/BackupHelpersUI.h"
#include "MaintenanceUI/MaintenanceWizard.h"
#include "MaintenanceUI/RestoreWizard.h"
#include "Win/WinTime.h"

namespace {

// The override is empty until SetReminderDialog fills it, and ShowBackupReminder then uses the
// built-in dialog. The function-local static is made at its first use, so the order of static
// initialisation does not matter.
CDBMaintenance::ReminderDialog& ReminderDialogOverride() {
    static CDBMaintenance::ReminderDialog dialog;
    return dialog;
}

SYSTEMTIME UtcNow() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now;
}

}  // namespace

CDBMaintenance::CDBMaintenance(const std::wstring& catalogFolder, const std::wstring& applicationKeyPath)
    : m_catalogFolder(WithTrailingSeparator(catalogFolder)), m_maintenanceKey(MaintenanceKeyPath(applicationKeyPath)) {
    m_state.catalogFolder = m_catalogFolder;
    m_state.maintenanceKey = m_maintenanceKey;
}

// Copies the services into the shared state, where they stay for later wizards until the next call
// replaces them.
void CDBMaintenance::UseServices(const DBMaintenanceServices& services) {
    m_state.catalog = services.catalog;
    m_state.plugIns = services.plugIns;
    m_state.confirmItem = services.confirmOrphan;
    m_state.metadata = services.metadata;
    m_state.rescanAssets = services.rescanAssets;
    m_state.listFileCategory = services.listFileCategory;
}

const wxFont& CDBMaintenance::CreateTitleFont() {
    if (!m_titleFont.IsOk()) m_titleFont = MakeTitleFont();
    return m_titleFont;
}

// The return value is 1 whether or not a backup was made; the outcome reaches the caller through
// backupEnded.
int CDBMaintenance::Backup(wxWindow* parent, const std::wstring& keyPath, const DBMaintenanceServices& services,
                           bool useRecorder) {
    if (!services.catalog || !services.questions) return 1;
    CBackup run(*services.catalog, m_catalogFolder, keyPath, services.plugIns, *services.questions);
    // The factory is shared by the class and holds references to this call's arguments, so it is
    // cleared right after the run, before those go out of scope.
    CBackup::SetWizardFactory([&](CBackup& engine) {
        return RunBackupWizard(engine, parent, m_state.helpFile, services.backupFolderChooser);
    });
    const int finished = run.RunWizard(useRecorder);
    CBackup::SetWizardFactory({});
    if (services.backupEnded) services.backupEnded(run, finished);
    return 1;
}

// Returns 0 without a catalog or questions, otherwise what the wizard returned. The factory is set
// and cleared around the run as in Backup.
int CDBMaintenance::Restore(wxWindow* parent, const DBMaintenanceServices& services) {
    if (!services.catalog || !services.questions) return 0;
    CRestore restore(*services.catalog, m_catalogFolder, {}, services.plugIns, *services.questions,
                     services.restoreDialogs);
    CRestore::SetWizardFactory([&](CRestore& engine) { RunRestoreWizard(engine, parent, m_state.helpFile); });
    const int restored = restore.RunWizard();
    CRestore::SetWizardFactory({});
    return restored;
}

int CDBMaintenance::MaintainFolders(wxWindow* parent,
                                    const std::function<FolderMaintenanceFlags(wxWindow* parent)>& dialog) {
    if (!dialog) return 0;
    const FolderMaintenanceFlags flags = dialog(parent);
    // A change outranks a refresh: with both flags set the result is 1.
    return flags.changed ? 1 : flags.refresh ? 2 : 0;
}

// The selection stays in m_state after the wizard ends and is replaced at the next export.
int CDBMaintenance::ExportCatalog(wxWindow* parent, int idKind, const std::vector<int64_t>& ids) {
    m_state.path = ExportFolderOf(m_maintenanceKey, m_catalogFolder);
    m_state.selectionKind = idKind;
    m_state.selection = ids;
    return RunWizard(parent, kExportWizard);
}

int CDBMaintenance::ImportCatalog(wxWindow* parent, int importFlags) {
    m_state.path = ExportFolderOf(m_maintenanceKey, m_catalogFolder);
    m_state.importFlags = importFlags;
    m_state.optimize = 1;  // the import offers the optimisation after it
    return RunWizard(parent, kImportWizard);
}

int CDBMaintenance::OptimizeCatalog(wxWindow* parent) {
    m_state.optimize = 1;
    return RunWizard(parent, kOptimizeWizard);
}

int CDBMaintenance::ConvertCatalog(wxWindow* parent, int confirmConversion) {
    m_state.confirmConversion = confirmConversion;
    return RunWizard(parent, kConvertWizard);
}

// Searches with a state of its own, so the paths it finds do not end up in the sources of m_state.
int CDBMaintenance::HasEarlierCatalogs() {
    MaintenanceWizardState probe;
    return FindEarlierCatalogs(probe);
}

// The kind and its help context must be set before the wizard starts, since it gets them through
// m_state.
int CDBMaintenance::RunWizard(wxWindow* parent, int kind) {
    m_state.kind = kind;
    m_state.helpContext = MaintenanceHelpContext(kind);
    CreateTitleFont();
    return RunMaintenanceWizard(parent, m_state, m_help);
}

// The leading :: picks the free function; without it the name would mean this member.
int CDBMaintenance::IsBackupDue(const std::wstring& keyPath) { return ::IsBackupDue(keyPath, UtcNow()) ? 1 : 0; }

void CDBMaintenance::SetReminderDialog(ReminderDialog dialog) { ReminderDialogOverride() = std::move(dialog); }

int CDBMaintenance::ShowBackupReminder(wxWindow* parent, const std::wstring& keyPath, int& keepReminder) {
    // Holds the stored interval at first; after the dialog, the same variable goes with the
    // dialog's result into FinishBackupReminder. The two answers leave separately: keepReminder by
    // reference, the wish to back up now as the return value.
    int backupNow = int(ReadBackupInterval(keyPath));
    const ReminderDialog& dialog = ReminderDialogOverride();
    const int result = dialog ? dialog(parent, backupNow) : ShowBackupReminderDialog(parent, backupNow);
    const BackupReminderAnswer answer = FinishBackupReminder(keyPath, UtcNow(), result, backupNow);
    keepReminder = answer.keepReminder ? 1 : 0;
    return answer.backupNow ? 1 : 0;
}
