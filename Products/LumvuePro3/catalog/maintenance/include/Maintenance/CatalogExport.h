// The rules of the catalog export that the maintenance wizard's export pages and run follow: the
// folder-name rule, the destination probe, the checks of the destination page's Next, the text
// file's name, the export request's mode, flags and selection kind, the space check and the
// volume-relative texts of the user's folders. No windows here.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Maintenance/MaintenanceProgress.h"

class CVolumeQuery;
class ICatalog;

// The strings the export pages show.
enum ExportString : unsigned {
    kExportIntoCatalog = 6087,       // the destination is (or lies in) the catalog folder
    kExportAskReplaceCatalog = 6105, // the destination holds a catalog already
    kExportAskReplaceFile = 6106,
    kExportNoSpace = 6123,
    kExportFolderTooLong = 6166,
    kExportFileTooLong = 6167,
    kExportPathRefused = 6169,       // followed by 6170 + code - 1
    kExportBrowseTitle = 6020,
};

// The destination folder text and the folder with its separator may take at most this many
// characters; a text file's full path stays below the second.
inline constexpr size_t kExportFolderLimit = 220, kExportFileLimit = 230;

// A folder may bear the name: not a reserved device name (exact comparison, callers pass upper
// case) and none of the characters " * / : < > ? \ |. Kept on this system so that an export
// still opens when copied to Windows media. An empty name is accepted.
bool IsValidFolderName(const std::wstring& name);

// Asks the system about a path: 0 or the errno of its stat, ETIMEDOUT when the mount does not
// answer within the wait (a hung network mount). Tests put their own answers behind it.
class CPathProbe {
public:
    virtual ~CPathProbe() = default;
    virtual int Probe(const std::wstring& path, std::chrono::milliseconds wait) const;
};

// Codes of a refused destination: 1 a read-only optical medium, 2 a device that fails, 3 a mount
// that does not answer, 4 a name the system or the name rule refuses.
enum DestinationCode : int { kDestinationReadOnlyMedium = 1, kDestinationDeviceFails = 2,
                             kDestinationNotAnswering = 3, kDestinationBadName = 4 };
// True when the path may be used (`code` then holds the probe's errno, if any); false with the
// refusal's code.
bool CheckDestinationPath(const std::wstring& path, int& code, const CVolumeQuery& volumes, const CPathProbe& probe);

// The text file's name as it is written: ".txt" appended unless the name ends in exactly ".txt".
std::wstring ExportTextFileName(const std::wstring& name);

// What the export pages chose; the wizard state's export fields.
struct ExportChoices {
    int mode = 0;     // 0 a folder copy, 1 a text file
    int variant = 0;  // 1: the selection only (a folder copy) or a text file
    int optionA = 0, optionB = 0, optionC = 0;  // keywords, categories, assets (text mode)
    int selectionKind = 0;                      // 1 files, 3 folders, as handed in
    std::vector<int64_t> selection;
    std::wstring path;      // the destination folder
    std::wstring fileName;  // text mode
};

// The destination page's Next: 0 to go on, or the message that keeps the page (6169 + code:
// `refusal` holds the code). `question` is 0 or the question to ask before going on (6105, 6106).
// In text mode the file name gets its ".txt" here. The catalog folder is compared by device
// and inode, so that neither another spelling nor a link reaches it, and a destination inside it
// is refused as well.
unsigned CheckExportDestination(ExportChoices& choices, const std::wstring& catalogFolder, const CVolumeQuery& volumes,
                                const CPathProbe& probe, unsigned& question, int& refusal);
// True when `path` is the catalog folder or lies inside it (device and inode of each existing
// folder along it, or the same text).
bool IsInCatalogFolder(const std::wstring& path, const std::wstring& catalogFolder);

// The export request's arguments (AsyncExportCatalog): text mode writes destination + name with
// mode value 0 and flags B 1, A 2, C 4; a folder copy writes the destination with mode value 1
// and flags 0. The selection goes with it unless neither the variant nor option C is set.
struct ExportRequestValues {
    int32_t mode = 0;
    int32_t selectionKind = 0;
    uint16_t flags = 0;
    std::wstring target;
    std::vector<int64_t> ids;
};
ExportRequestValues MakeExportRequestValues(const ExportChoices& choices);

// The catalog's size for the space check: each file of the folder (no recursion) in whole
// kilobytes, summed.
int64_t CatalogSizeKB(const std::wstring& catalogFolder);
// The free space must exceed the catalog's size; equal is not enough.
inline bool HasRoomForExport(int64_t freeKB, int64_t catalogKB) { return freeKB > catalogKB; }

// "<" + root text + ">" + the path below `mountPoint`, written with backslashes and ending in
// one, as the export's folder texts are ("<Local\0A1B2C3D>\Documents\").
std::wstring MakeVolumeRelativePath(const std::wstring& path, const std::wstring& mountPoint,
                                    const std::wstring& rootText);

// The folder a picker starts in: the path made absolute, its trailing separator dropped, and
// cut at its last separator until it names something that exists.
std::wstring BrowseStartFolder(const std::wstring& path);

// The user's Documents or Desktop folder as the export's folder texts name it: the folder's
// volume as its catalog root ("<Local\0A1B2C3D>") and the path below the volume's mount point;
// empty when the desktop names no such folder or its volume is not known.
std::wstring VolumeRelativeSpecialFolder(const std::wstring& folder, const CVolumeQuery& volumes);

// The folder the export and import pages start with: the last "ExportPath", else "Export"
// beside the catalog folder (/data/Catalogs/Default/ gives /data/Catalogs/Export).
std::wstring ExportStartPath(const std::wstring& catalogFolder, const std::wstring& maintenanceKey);

// What an export run works with.
struct ExportRun {
    ICatalog* catalog = nullptr;  // the run's own catalog object
    std::wstring catalogFolder;
    std::wstring maintenanceKey;  // where "ExportPath" is kept (under HKEY_CURRENT_USER)
    const CVolumeQuery* volumes = nullptr;
    CProgressPageLink* page = nullptr;  // the progress page the run posts to
    // The free kilobytes for the user at a destination; empty: the file system's.
    std::function<std::optional<int64_t>(const std::wstring& destination)> freeKB;
    // The user's Documents and Desktop folders; empty: the desktop's user directories.
    std::function<std::wstring(bool desktop)> specialFolder;
};
// The export run: "ExportPath" first, the space check (6123 and 0 when the destination lacks
// room: the wizard then offers Back), then the export request on the catalog's exclusive hold.
// 1 when the request ran, whatever its result, which `resultFlag` reports (0, 1, or 3 for 514).
// The catalog itself is only read.
int RunExport(const ExportChoices& choices, const ExportRun& run, int& resultFlag);
