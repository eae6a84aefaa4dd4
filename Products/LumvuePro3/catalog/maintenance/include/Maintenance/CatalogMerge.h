// What the import of another catalog and the conversion of an older one share when they merge a
// source catalog into the current one: the fixed volumes made folder roots of the catalog, the
// source's roots paired with the current ones in a drive map, the extensions of the image
// plug-ins' formats, the checks of an import source, the progress reports of the merge and of
// the optimisation after it, and the finish page's texts of their failures. No windows here.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Maintenance/Restore.h"

class CPlugInManager;
class CVolumeQuery;
class ICatalog;
struct CRequestStatus;

// Extension (upper case, no dot) -> image format ID, as the catalog's merge takes it.
using ImageTypeMap = std::map<std::wstring, int32_t>;

// Makes every fixed volume with a serial (the volumes the folder tree shows as local) a folder
// root of `catalog`, unless a root of its display path is there already; answers how many were
// added.
int AddLocalDriveRoots(ICatalog& catalog, const CVolumeQuery& volumes);

// Sets the drive map's entry of `path`; a key that differs from it only in letter case is the
// same entry and keeps its first spelling (the catalog's merge looks the source root's own
// path up).
void SetDriveMapEntry(DriveMap& map, const std::wstring& path, int64_t id);
// Pairs each source root with the first current root of the same display path (any letter
// case), else with 0; answers true when a source root has no counterpart, so that the user
// pairs it in the drive mapping dialog (without its duplicate check).
bool PairSourceRoots(const std::vector<CDBFolderRootRec>& source, const std::vector<CDBFolderRootRec>& current,
                     DriveMap& map);
// The drive map as the catalog's merge takes it: a root the user left unpaired is added as a
// root of its own, so it has no entry.
std::map<std::wstring, int64_t> MergeRootMap(const DriveMap& map);

// Each extension of every format of the loaded image decoders -> the format's ID, a later
// plug-in's entry replacing an earlier one of the same extension in any letter case; answers
// the number of decoders.
int BuildImageTypeMap(const CPlugInManager& plugIns, ImageTypeMap& map);

// The import's source on the source page: 0 when it may be imported, else the warning's string:
// 6087 for the current catalog's folder itself (by text, or the same folder by device and
// inode, as through a link), 6168 for a folder lacking "Config.dbf" or "Asset.dbf".
enum : unsigned { kImportSourceIsCatalog = 6087, kImportSourceNoCatalog = 6168 };
unsigned CheckImportSource(const std::wstring& source, const std::wstring& catalogFolder);
// The folder the import remembers as the last path: the source folder, or a file's folder.
std::wstring ImportRememberedFolder(const std::wstring& source, bool fileMode);
// The finish page's text of a failed import or conversion's status: 6089 (1022, 1023),
// 6281 (1048, 1052), 11505 (1063), else 0 for the page's own text.
unsigned MergeFailureText(int32_t status);

// The progress page as the merge's reports reach it. Called on the job's thread: an
// implementation posts to its window.
class CMergeProgressPage {
public:
    virtual ~CMergeProgressPage() = default;
    // The report of the merge as it came (its status, position and text).
    virtual void PostProgressText(const CRequestStatus& status, const std::wstring& text, bool final) = 0;
    virtual void SetStatusText(const std::wstring& text) = 0;
    virtual void SetBarPosition(int position) = 0;
};

// The end of a job the run waits for: its result code and the one release of the waiter.
class CMergeJobEnd {
public:
    // Ends the job with `code`; a later release changes nothing.
    void Release(int32_t code);
    // Waits for the release and answers its code.
    int32_t Wait();
    int Releases() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_released;
    int m_releases = 0;
    int32_t m_code = 0;
};

// The merge's report: handed to the page as it came; the final one ends the job with its code.
int ImportProgressCallback(CMergeProgressPage& page, CMergeJobEnd& end, const CRequestStatus& status,
                           const std::wstring& text, bool final);
// The optimisation's report of its three phases: the status line gets the text after its last
// comma, the bar its phase's third of the way ("1" from 0, "2" from 33, "3" from 67; another
// first character moves nothing); a final report ends the job with 513. Any other status ends
// it at once with that code.
int OptimizeDBPhaseCallback(CMergeProgressPage& page, CMergeJobEnd& end, const CRequestStatus& status,
                            const std::wstring& text, bool final);
// The bar's position of an optimisation report, or -1 for none.
int OptimizeDBPhasePosition(const std::wstring& text, int position);
