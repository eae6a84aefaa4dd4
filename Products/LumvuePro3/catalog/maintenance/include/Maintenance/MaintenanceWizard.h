// The frame the four maintenance wizards share (export, import, optimisation, conversion of an
// older catalog): the state every page and worker receives, the pages of each kind in order, the
// texts of the welcome and finish pages and the export/import folder's default. The pages
// (maintenance/ui) move these between their controls; each kind adds its own option pages and
// its worker (Maintenance/MaintenanceProgress.h) without changing the frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CMetadataHandler;
class CPlugInManager;
class CVolumeQuery;
class ICatalog;

enum MaintenanceWizardKind : int { kExportWizard = 1, kImportWizard = 2, kOptimizeWizard = 3, kConvertWizard = 4 };

// The result flag the worker leaves for the finish page and the caller.
enum MaintenanceResult : int {
    kMaintenanceSucceeded = 0, kMaintenanceFailed = 1, kMaintenanceSourceMissing = 2,  // code 1019
    kMaintenanceExportStopped = 3,                                                       // code 514
};

// The longest folder the export and import pages take (a buffer of 261 characters).
inline constexpr size_t kMaintenancePathChars = 261;

// What every page and worker of one run reads and writes. The kinds' own members sit here too,
// so that the summary page can tell them; each kind documents which it uses.
struct MaintenanceWizardState {
    int kind = 0;
    int helpContext = 0;       // 0: no Help button
    std::wstring helpFile;     // the application's help file
    std::wstring catalogFolder;  // with its trailing separator
    std::wstring path;           // export destination or import source
    std::wstring fileName;       // kind 1 text export
    // Kind 1: the caller's selected items and their kind (1 files, 3 folders).
    std::vector<int64_t> selection;
    int selectionKind = 0;
    int mode = 0, variant = 0;
    int optionA = 0, optionB = 0, optionC = 0;
    int optimize = 0;        // kinds 2-4: optimise the catalog afterwards
    int orphans = 0;         // kind 3: look for assets whose files are missing
    int rescan = 0;          // kind 4
    int confirmConversion = 0;
    int sourceKind = 0;      // kind 4: the chosen source, 1 to 12
    // Kind 4: where each kind of older catalog was found (index = kind; a folder for kinds
    // 3 to 12, the image database file for kinds 1 and 2; empty: none).
    std::array<std::wstring, 13> sources;
    std::map<int64_t, std::wstring> rootPaths;  // kind 3
    int importFlags = 0;     // kind 2: the caller's import options
    // What the workers work with, set by the caller: the run's own catalog object, the volume
    // table (null: the system's), the maintenance key ("ExportPath", under HKEY_CURRENT_USER),
    // the image plug-ins (kind 2) and the data manager's check that a missing file's item is
    // one of its pictures (kind 3; empty: every missing file counts).
    ICatalog* catalog = nullptr;
    const CVolumeQuery* volumes = nullptr;
    std::wstring maintenanceKey;
    const CPlugInManager* plugIns = nullptr;
    std::function<bool(const std::wstring& path)> confirmItem;
    // Kind 4: the current catalog's metadata handler (the converter ids), the scan of a batch
    // of merged assets again and the category made of one list file (empty: none).
    const CMetadataHandler* metadata = nullptr;
    std::function<void(const std::vector<int64_t>& assetIDs)> rescanAssets;
    std::function<bool(const std::wstring& listFile)> listFileCategory;
    // Set by the worker.
    int result = kMaintenanceSucceeded;
    std::wstring failureText;
    int restart = 0;
};

// The role of a page in the sheet.
enum class MaintenancePageRole { welcome, option, summary, progress, finish };

// One page of the sheet: its template, header strings (0: header hidden) and Help.
struct MaintenancePageSpec {
    MaintenancePageRole role = MaintenancePageRole::option;
    int templateId = 0;
    unsigned headerTitle = 0, headerSubtitle = 0;
    bool hideHeader = false;
    bool help = false;
    bool operator==(const MaintenancePageSpec&) const = default;
};

// The shared pages' templates.
enum MaintenancePageTemplate : int {
    kMaintenanceWelcomePage = 6002, kMaintenanceFinishPage = 6003, kMaintenanceProgressPage = 6010,
    kMaintenanceSummaryPage = 6013, kConvertSourcePage = 11450, kConvertOptionPage = 6302, kExportSecondPage = 6185,
};
// The sheet's bitmaps.
inline constexpr int kMaintenanceWatermark = 6000, kMaintenanceHeader = 6001;

// The help topic of a kind (0 for optimisation, which has no Help button).
int MaintenanceHelpContext(int kind);

// The pages of a kind in order: welcome, the kind's page(s), summary, progress, finish; five
// pages, six for export and conversion. Empty for an unknown kind.
std::vector<MaintenancePageSpec> MaintenanceWizardPages(int kind);

// The welcome page's strings.
struct MaintenanceWelcomeTexts {
    unsigned title = 0, text = 0, caption = 0;
};
MaintenanceWelcomeTexts WelcomePageTexts(int kind);

// The finish page's title and body strings; with `useFailureText` the body is the state's
// failure text instead.
struct MaintenanceFinishTexts {
    unsigned title = 0, body = 0;
    bool useFailureText = false;
    bool operator==(const MaintenanceFinishTexts&) const = default;
};
MaintenanceFinishTexts FinishPageTexts(int kind, int result, bool hasFailureText);
// The finish button's text.
inline constexpr unsigned kMaintenanceFinishButton = 6118;

// The export/import folder: "ExportPath" of the maintenance key when it is there and fits,
// else the catalog folder's parent + "Export" (/data/Catalogs/Default/ gives
// /data/Catalogs/Export). Empty when neither fits in the 261-character buffer: the pages ask.
std::wstring DefaultExportFolder(const std::wstring& catalogFolder);
std::wstring ExportFolderOf(const std::wstring& maintenanceKeyPath, const std::wstring& catalogFolder);

// The maintenance key under the application key.
std::wstring MaintenanceKeyPath(const std::wstring& applicationKeyPath);
// A folder with its trailing separator.
std::wstring WithTrailingSeparator(std::wstring folder);
