/*
 * Backs up a catalog and its pictures into a new unit, a folder or one or more discs, and records
 * that unit in the catalog. NewSet or BeginUpdate prepares m_unit, and ComputeBackupSize fills the
 * byte totals on which the space checks, the bar and the disc reserve rest. Run then takes the
 * folder or the disc path by the kBackupSetToDiscs bit of Value1; both add the unit's row first,
 * place the pictures, and then copy and zip the catalog. Cancel travels through SetPosition into
 * m_cancelled and stays set for the run. When a run fails, Run removes the current unit's row and
 * the folder the run made.
 */
#include "Maintenance/Backup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "Data/CatalogSeam.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/TestEvents.h"
#include "Maintenance/BackupArchive.h"
#include "Maintenance/BackupHelpers.h"
#include "Maintenance/BackupLayout.h"
#include "Maintenance/BackupSetFile.h"
#include "Shell/FileOperations.h"
#include "Win/LastError.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"

namespace fs = std::filesystem;

namespace {

// Statuses of the catalog's calls, except kCopyCancelled, which GenerateBackupRecords puts into
// m_copyResult itself when the user or the catalog stopped the copy.
constexpr int32_t kCatalogDone = 513, kCopyCancelled = 514, kCatalogCancelled = 1059, kCatalogInAMode = 618;
// Win32 error codes, compared with GetLastError after a picture could not be copied.
constexpr DWORD kDiskFull = 112, kHandleDiskFull = 39;

// The local wall-clock time packed into a FILETIME without conversion to UTC, so unit dates must
// be read back as local time. StoreBackupTime, in contrast, stores UTC.
FILETIME LocalNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME time{};
    SystemTimeToFileTime(&now, &time);
    return time;
}

// lstat does not follow links, so a link whose target is gone still counts as a name in use. A
// path that cannot be examined counts as absent.
bool Exists(const std::wstring& path) {
    struct stat st {};
    return ::lstat(win::PathOfWide(path).c_str(), &st) == 0;
}

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives an empty string, which
// callers must treat as no parent.
std::wstring ParentOf(const std::wstring& path) {
    const size_t cut = path.find_last_of(L'/');
    if (cut == std::wstring::npos) return {};
    return cut == 0 ? std::wstring(L"/") : path.substr(0, cut);
}

// The catalog's code, for a message that says why it stopped.
std::wstring CatalogError(int32_t status) { return L"(catalog error " + std::to_wstring(status) + L")"; }

// Each line ends with a newline, the last one too; an empty list gives an empty text.
std::wstring JoinLines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) text += line + L"\n";
    return text;
}

}  // namespace

// Trailing slashes are cut from the catalog path because ParentOf splits at the last slash:
// "/Pictures/Cat/" would otherwise yield the catalog itself and not "/Pictures". A lone "/" is
// kept.
CBackup::CBackup(ICatalog& catalog, std::wstring catalogPath, std::wstring keyPath, CPlugInManager* plugIns,
                 CBackupQuestions& questions)
    : m_catalog(catalog),
      m_catalogPath(std::move(catalogPath)),
      m_keyPath(std::move(keyPath)),
      m_plugIns(plugIns),
      m_questions(questions),
      m_unit(std::make_unique<CBackupInfo>()),
      m_freeSpace(BackupFreeBytes) {
    while (m_catalogPath.size() > 1 && m_catalogPath.back() == L'/') m_catalogPath.pop_back();
}

CBackup::~CBackup() = default;

// The answer is ignored and the result is false in every case, so that callers can tell the user
// and fail in one statement, as in "return Report(id), 0".
bool CBackup::Report(unsigned stringID, const std::wstring& detail) {
    m_questions.Ask(stringID, detail, kBackupOK);
    return false;
}

// Besides moving the bar, this is where Cancel is noticed. m_cancelled is not reset here, so after
// one refusal each later call returns false until Run starts anew. Without a page the position is
// only remembered.
bool CBackup::SetPosition(int position) {
    m_position = position;
    if (m_progress && !m_progress->SetPosition(position)) m_cancelled = true;
    return !m_cancelled;
}

// ---- the sets ----

namespace {

// Guards g_wizard, which is shared by all CBackup objects.
std::mutex g_wizardLock;
CBackup::WizardFactory g_wizard;

}  // namespace

void CBackup::SetWizardFactory(WizardFactory factory) {
    std::lock_guard lock(g_wizardLock);
    g_wizard = std::move(factory);
}

// The recorder is made at the first call that wants one and kept for later calls; one given
// through SetRecorder is kept as well. Returns 0 when there is no catalog path or no wizard has
// been set.
int CBackup::RunWizard(bool useRecorder) {
    m_useRecorder = useRecorder;
    if (useRecorder && !m_recorder) m_recorder = MakeBurnerWrapper();
    if (m_catalogPath.empty()) return 0;
    m_sets.clear();
    LoadBackupList(m_sets);
    WizardFactory wizard;
    {
        // The factory is copied under the lock and called after it is released, so a wizard that
        // stays open for long blocks nobody, and one that calls SetWizardFactory does not
        // deadlock.
        std::lock_guard lock(g_wizardLock);
        wizard = g_wizard;
    }
    return wizard ? wizard(*this) : 0;
}

// Adds one entry per set, represented by its newest unit. The entries are appended, so the caller
// clears the list first, as RunWizard does. If the catalog cannot list its units, nothing is
// added.
void CBackup::LoadBackupList(std::vector<CBackupInfo>& sets) {
    std::vector<CBackupInfo> units;
    if (m_catalog.GetBackupList(units) != kCatalogDone) units.clear();
    GroupBackupRecords(units);
    // The loop below keeps the first unit it meets for each RootID, so newest-first order decides
    // which one that is: of units from March and May in one set, May's stays. The order must not
    // change between the sort and the loop.
    std::stable_sort(units.begin(), units.end(), BackupInfoNewerFirst);
    for (const CBackupInfo& unit : units)
        if (std::none_of(sets.begin(), sets.end(), [&](const CBackupInfo& s) { return s.RootID == unit.RootID; }))
            sets.push_back(unit);
    // m_sets follows whichever list was filled, because NewSet reads the names in use from it. The
    // test avoids assigning the vector to itself.
    if (&sets != &m_sets) m_sets = sets;
}

// Starts a set of its own, with no earlier unit behind it: m_masterUnitID is 0 and m_update is
// false. An empty name gets a default one, made with the names in m_sets at hand, so
// LoadBackupList should have run before.
void CBackup::NewSet(const std::wstring& name, int32_t rootFlags, const std::wstring& rootFolder) {
    auto unit = std::make_unique<CBackupInfo>();
    if (name.empty()) {
        std::vector<std::wstring> recorded;
        for (const CBackupInfo& set : m_sets) recorded.push_back(set.RootName);
        MakeDefaultSetName(recorded, unit->RootName);
    } else {
        unit->RootName = name;
    }
    // Both dates come from one reading of the clock, so the first unit of a set has exactly equal
    // Date and FirstDate. BeginUpdate later changes only Date.
    unit->Date = unit->FirstDate = LocalNow();
    unit->Value1 = rootFlags;
    unit->RootFolder = rootFolder;
    m_unit = std::move(unit);
    m_masterUnitID = 0;
    m_update = false;
    m_severalRecorders = false;
}

// Prepares the next unit of the chosen set. Returns 0 when ready, -1 when the user will not have a
// missing folder created, -3 without use of a recorder, -4 when no recorder is found, -5 when no
// folder name can be had and -6 when the parent cannot be written. Only -1 leaves m_unit as it
// was; the other codes come after it has been replaced.
int CBackup::BeginUpdate(const CBackupInfo& chosen) {
    const bool toDiscs = chosen.Value1 & kBackupSetToDiscs;
    if (!toDiscs && !(chosen.Value1 & kBackupSetCatalogOnly) && !Exists(chosen.Location) &&
        m_questions.Ask(kBackupAskCreateFolder, chosen.Location, kBackupYesNo) != kBackupAnswerYes)
        return -1;
    // The copy carries over what belongs to the set, such as its name, root folder, flags and
    // first date. What belongs to one unit is reset below, and UpdateNumber counts on: after 2
    // comes 3.
    auto unit = std::make_unique<CBackupInfo>(chosen);
    m_masterUnitID = chosen.UnitID;
    unit->UnitID = 0;
    unit->Master = false;
    unit->SpanID = 0;
    unit->Serial = 0;
    unit->Text1.clear();  // the documents and desktop folders of the earlier unit's machine
    unit->Text5.clear();
    unit->Label.clear();
    unit->UpdateNumber = chosen.UpdateNumber + 1;
    unit->Date = LocalNow();
    m_unit = std::move(unit);
    m_update = true;
    m_severalRecorders = false;
    if (toDiscs) {
        // The update page says why (11467, 11468).
        if (!m_useRecorder) return -3;
        std::vector<CRecorderInfo> recorders;
        if (m_recorder) m_recorder->ListRecorders(recorders);
        if (recorders.empty()) return -4;
        if (recorders.size() > 1) {
            // With several recorders the result is still 0, but Location is empty and no recorder
            // is selected. Both must be settled before the run.
            m_severalRecorders = true;
            // The location page asks for one.
            m_unit->Location.clear();
            return 0;
        }
        SelectRecorder(recorders[0]);
        // The drive text serves as the parent, so "D:" becomes "D:/" and the unit's name. DiscPath
        // relies on that two-character start. Names already on the disc itself are checked later,
        // in MakeUniqueDiscFolder.
        std::wstring path = m_driveText;
        if (!MakeUniqueBackupFolder(path)) return -5;
        m_unit->Location = path;
        return 0;
    }
    const size_t cut = chosen.Location.find_last_of(L'/');
    // Needs a real folder above the unit: "/Unit" has its last slash at 0 and is refused, while
    // "/a/Unit" has it at 2 and passes.
    if (cut == std::wstring::npos || cut <= 1) return -5;
    std::wstring parent = chosen.Location.substr(0, cut);
    std::wstring path = parent;
    if (!MakeUniqueBackupFolder(path)) return -5;
    // A missing parent is made only to learn whether it can be written, then removed again.
    // fs::remove deletes a folder only when it is empty, so contents that appeared meanwhile
    // survive. CheckWriteSpace makes the parent for good.
    if (!Exists(parent)) {
        const int made = CreateFolderPath(parent.c_str());
        const bool writable = made == 1 && IsFolderWritable(parent.c_str()) == 1;
        std::error_code ec;
        fs::remove(win::PathOfWide(parent), ec);
        if (!writable) return -6;
    }
    m_unit->Location = path;
    return 0;
}

// ---- sizes and space ----

int CBackup::ComputeBackupSize() {
    // Cleared first, so that no totals of an earlier choice linger if the catalog does not fill
    // them. PrepareWorkFolder refuses to go on while m_catalogBytes is 0.
    m_catalogBytes = m_thumbnailBytes = m_fileBytes = 0;
    m_fileCount = 0;
    return m_catalog.GetBackupSize(*m_unit, m_catalogBytes, m_thumbnailBytes, m_fileBytes, m_fileCount) == kCatalogDone;
}

// The catalog counts with a sixth of its size, as an estimate of its archive. For 60 MB of
// catalog, 5 MB of thumbnails and 20.5 MB of pictures the sum is 10 + 5 + 20.5, cut to 35.
// Anything below 1 MB, a failed size query included, shows as 1.
int CBackup::GetEstimatedSizeMB() {
    ComputeBackupSize();
    const int megabytes = int((m_catalogBytes / 6 + m_thumbnailBytes + m_fileBytes) / double(1 << 20));
    return megabytes == 0 ? 1 : megabytes;
}

// The unit folder usually does not exist yet, so its nearest existing folder is tested: with the
// catalog at "/Cat", a destination "/Cat/new/Unit" is judged by "/Cat" and counts as inside.
// Without a catalog path nothing does.
bool CBackup::IsInsideCatalog(const std::wstring& path) const {
    if (m_catalogPath.empty()) return false;
    return shell::IsSameOrInside(NearestExistingFolder(win::PathOfWide(path)), win::PathOfWide(m_catalogPath));
}

// Returns 0 when the run may start, -1 for too little space, -2 for discs without a recorder, -3
// for a parent that cannot be made or written and -4 for a place inside the catalog.
// ComputeBackupSize must have run for this unit. The catalog test comes before the parent is
// created, so that no folder is made within the catalog.
int CBackup::CheckWriteSpace() {
    if (m_unit->Value1 & kBackupSetToDiscs) return m_useRecorder ? 0 : -2;
    const std::wstring& path = m_unit->Location;
    if (IsInsideCatalog(path)) return -4;
    // The uncompressed catalog copy lies beside its archive until it is zipped.
    const double needed = m_catalogBytes / 6 + m_catalogBytes + m_thumbnailBytes + m_fileBytes;
    // Unknown free space counts as too little. For 60 MB of catalog, 5 MB of thumbnails and 20 MB
    // of pictures, 10 + 60 + 5 + 20 = 95 MB are needed, and exactly 95 is enough.
    const std::optional<double> free = m_freeSpace(path);
    if (!free || *free < needed) return -1;
    // The unit folder itself is the run's to make (it deletes only what it made); its parent here.
    const std::wstring parent = ParentOf(path);
    if (parent.empty() || CreateFolderPath(parent.c_str()) != 1 || IsFolderWritable(parent.c_str()) != 1) return -3;
    return 0;
}

// Chooses where the catalog copy and its archive are put together and stores the place in
// m_workFolder as well. Returns 0 when no place has more room than needed.
int CBackup::PrepareWorkFolder(std::wstring& folder) {
    if (m_catalogBytes == 0) return Report(kBackupNoCatalogBytes), 0;
    // The copy and its archive exist side by side for a while, so both count: 60 MB of catalog
    // need 70 MB. Bit 0x01 of Value1 takes the thumbnail tables out of the sum, just as
    // GetCatalogCopySize and ListCatalogFilesForDisc pass over them.
    double needed = m_catalogBytes + m_catalogBytes / 6;
    if (!(m_unit->Value1 & 0x01)) needed += m_thumbnailBytes;
    if (!(m_unit->Value1 & kBackupSetToDiscs)) {
        const std::optional<double> free = m_freeSpace(m_unit->Location);
        if (!free || *free <= needed) return 0;
        folder = m_workFolder = m_unit->Location;
        return 1;
    }
    // A disc's image is assembled beside the catalog, else in the temporary folder: a new folder
    // of a name no one else can take meanwhile.
    std::vector<std::wstring> candidates{ParentOf(m_catalogPath)};
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) candidates.push_back(win::Utf8ToWide(tmp));
    candidates.push_back(L"/tmp");
    // The first candidate that has the space and lets a folder be made wins. An empty entry, from
    // a catalog path without a parent, is skipped.
    for (const std::wstring& where : candidates) {
        const std::optional<double> free = where.empty() ? std::nullopt : m_freeSpace(where);
        if (!free || *free <= needed) continue;
        // mkdtemp replaces the X characters inside the string it is given, so the pattern must be
        // a writable string, and afterwards it holds the real path. Run deletes that folder when
        // the disc run ends.
        std::string pattern = (win::PathOfWide(where) / "Vyk.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) continue;
        folder = m_workFolder = win::Utf8ToWide(pattern);
        return 1;
    }
    return 0;
}

// ---- names and paths ----

int CBackup::MakeUniqueBackupFolder(std::wstring& path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    // The argument comes in as the parent and goes out as the whole unit path. The root is kept
    // apart so that the result does not begin with two slashes.
    const std::wstring base = path == L"/" ? path : path + L"/";
    const std::optional<std::wstring> name =
        MakeUnitFolderName([&](const std::wstring& candidate) { return Exists(base + candidate); });
    // When no free name is found, path still receives a name made from today's date, but that name
    // may be taken: callers must go by the 0.
    if (!name) {
        SYSTEMTIME today;
        GetLocalTime(&today);
        path = base + *MakeUnitFolderName(today, [](const std::wstring&) { return false; });
        return 0;
    }
    path = base + *name;
    return 1;
}

// Gives each asset its full target below the unit folder, so Location must be final by now;
// BackupToFolder calls this after its mkdir. The added 1 in the length test is for the slash that
// joins folder and file.
int CBackup::MapFolderPaths(std::vector<CBackupAsset>& assets) {
    if (m_unit->Location.size() + 1 > kMaxFolderUnitDestination) return Report(kBackupPathTooLong), 0;
    CBackupPlacement placement;
    placement.Destination = m_unit->Location + L"/";
    if (m_unit->Value1 & kBackupSetOneFolder) placement.RootFolder = m_unit->RootFolder;
    placement.Folders = CurrentBackupFolders();
    assets = PlaceBackupAssets(assets, placement);
    return 1;
}

// Writes m_unit as it stands at this moment. Whatever the set file is to say, such as Location,
// Label, SpanID or Master, has to be set before the call.
int CBackup::WriteSetFile(const std::wstring& folder) {
    return WriteBackupSetFile(*m_unit, folder + L"/" + kBackupSetFileName) == kSetFileOK;
}

// ---- the catalog copy and its archive ----

int CBackup::GenerateBackupRecords(const std::wstring& folder, bool skipThumbnails) {
    if (m_progress) m_progress->SetStatus(kBackupStatusCopying);
    m_copyResult = kCatalogDone;
    // The copy's own percentage is fitted into the part of the bar still open: with m_base 3 and
    // m_rangeEnd 100, a report of 50 becomes 3 + 50 * 97 / 100 = 51.
    const int base = m_base, span = m_rangeEnd - m_base;
    // The job reports on this thread while it runs; each report lets the page pump its windows,
    // so that Cancel is seen.
    bool held = false;
    const int32_t status = m_catalog.BackupUnitCatalog(m_unit->UnitID, folder, skipThumbnails, [&](int percent) {
        const int position = base + percent * span / 100;
        // A program test holds the copy at its first report, the page still answering, to press
        // Cancel while it runs.
        if (!held) {
            held = true;
            // The hook takes a plain function and a context pointer, so the lambda cannot capture.
            // The structure lives on the stack and is valid only during the call.
            struct Held {
                CBackup& run;
                int position;
            } at{*this, position};
            test_events::HoldWhileAsked("backup copy", [](void* context) {
                auto* h = static_cast<Held*>(context);
                return !h->run.SetPosition(h->position);
            }, &at);
        }
        return SetPosition(position);
    });
    // The outcome is left in m_copyResult and callers must read it there, since the return value
    // is 1 even after a failure. A Cancel noticed here outranks whatever status the catalog gave.
    if (m_cancelled || status == kCatalogCancelled) m_copyResult = kCopyCancelled;
    else m_copyResult = status;
    return 1;
}

// Zipping is a step of its own, so the bar starts over from 0. The index and format found are not
// used further: the search only proves that a zip plug-in exists, and ZipCatalogCopy gets the
// manager itself.
int CBackup::ZipCatalog(const std::wstring& folder) {
    if (m_progress) {
        m_position = m_base = 0;
        m_rangeEnd = 100;
        m_progress->SetStatus(kBackupStatusZipping);
        m_progress->MarkStep(2);
        SetPosition(0);
    }
    int index = 0;
    uint32_t format = 0;
    if (!m_plugIns || !FindZipArchivePlugIn(*m_plugIns, &index, &format)) return Report(kBackupNoZipPlugIn), 0;
    return ZipCatalogCopy(*m_plugIns, folder) ? 1 : 0;
}

// ---- the folder unit ----

int CBackup::BackupToFolder() {
    // A folder run has two steps, copying and zipping; the third one on the page belongs to
    // BurnDisc.
    if (m_progress) {
        m_progress->SetThirdStepUsed(false);
        m_progress->MarkStep(1);
        m_progress->SetRange(100);
        m_progress->SetStatus(kBackupStatusAddingUnit);
    }
    m_position = m_base = 0;
    m_rangeEnd = 100;
    // A reference to the unit's own Location, so a name changed in the loop below also reaches the
    // catalog row, the set file and the picture paths.
    std::wstring& path = m_unit->Location;
    // The unit folder is made here, exclusively: a name someone took meanwhile gives the next one.
    for (int tries = 0;; ++tries) {
        // Only a name that is already taken leads to another attempt. Tries 0, 1 and 2 each pick a
        // new name, and the fourth failed mkdir ends the run.
        if (::mkdir(win::PathOfWide(path).c_str(), 0777) == 0) break;
        if (errno != EEXIST || tries == 3) return Report(kBackupFolderNotWritable, path), 0;
        std::wstring parent = ParentOf(path);
        // The variable goes in as the parent and comes back as the full path of a new unit folder,
        // hence the assignment after it.
        if (!MakeUniqueBackupFolder(parent)) return Report(kBackupFolderNotWritable, path), 0;
        path = parent;
    }
    // Set only after mkdir succeeded, so that RemoveMadeUnitFolder cannot reach a folder that
    // somebody else made.
    m_madeUnitFolder = path;
    // The copies are not catalogued again.
    if (m_exclude) m_exclude(path);

    // The backup's table calls take the catalog's exclusive mode each (a hold of the run's own
    // would make them refuse): other work that holds the catalog now is told apart.
    if (const int32_t added = m_catalog.AddBackupUnit(m_masterUnitID, *m_unit); added != kCatalogDone)
        return Report(added == kCatalogInAMode ? kBackupCatalogBusy : kBackupUnitNotAdded, CatalogError(added)), 0;
    // From here the catalog and the pictures share what is left of the bar, 3 to 100.
    m_base = 3;
    if (!SetPosition(3)) return 0;

    std::vector<CBackupAsset> assets;
    if (!(m_unit->Value1 & kBackupSetCatalogOnly) && m_catalog.GetBackupAssets(m_unit->UnitID, assets) == kCatalogDone &&
        !assets.empty()) {
        // A unit folder too long for its pictures' paths is refused rather than written partly.
        if (!MapFolderPaths(assets)) return 0;
        if (m_progress) m_progress->SetStatus(kBackupStatusCopying);
        // At least 1, since it divides below and the sizes may all be 0.
        const double total = std::max(1.0, m_catalogBytes + m_thumbnailBytes + m_fileBytes);
        const int span = m_rangeEnd - m_base;
        double copied = 0;
        m_failedCopies.clear();
        for (CBackupAsset& asset : assets) {
            if (asset.SourcePath.empty()) continue;
            // Only ENOENT means that the picture is gone. With other errors the copy is still
            // attempted, and if it fails the picture joins the failed ones.
            struct stat st {};
            if (::stat(win::PathOfWide(asset.SourcePath).c_str(), &st) != 0 && errno == ENOENT) {
                // Gone since it was catalogued: recorded without a copy.
                asset.AssetID = 0;
                asset.SourcePath.clear();
                asset.TargetPath.clear();
                continue;
            }
            if (!CopyFileCreatingFolder(asset.SourcePath, asset.TargetPath, false)) {
                // Read straight after the copy, before another call can replace the code.
                const DWORD code = GetLastError();
                m_failedCopies.push_back(asset.SourcePath);
                // The unit does not hold it: its record says so, as for a missing picture.
                asset.TargetPath.clear();
                // A full volume takes every later copy and the catalog with it: the run stops.
                if (code == kDiskFull || code == kHandleDiskFull) return Report(kBackupFilesNotCopied, JoinLines(m_failedCopies)), 0;
                continue;
            }
            copied += double(st.st_size);
            // With 50 of 200 MB copied, m_base 3 and a span of 97, this is 24 + 3 = 27. The page
            // is called only when the whole number changes, not for each small picture.
            const int position = int(copied / total * span) + m_base;
            if (position != m_position && !SetPosition(position)) return 0;
            if (m_cancelled) return 0;
        }
        // Single failed copies do not stop the run. They are shown together, once, after the last
        // picture.
        if (!m_failedCopies.empty()) m_questions.Ask(kBackupFilesNotCopied, JoinLines(m_failedCopies), kBackupOK);
        // The catalog records places relative to the unit folder: "/Backups/Unit/a.jpg" becomes
        // "/a.jpg". This has to wait until the copying, which needs the full paths, is over.
        for (CBackupAsset& asset : assets)
            if (!asset.TargetPath.empty()) asset.TargetPath.erase(0, path.size());
        if (const int32_t recorded = m_catalog.AddBackupAssetInfo(m_unit->UnitID, assets); recorded != kCatalogDone)
            return Report(kBackupFilesNotRecorded, CatalogError(recorded)), 0;
        // Moves the base past the pictures' share whether or not all were copied: with half of all
        // bytes in pictures, 3 + 48 = 51. The catalog copy then fills 51 to 100.
        m_base += int(m_fileBytes / total * span);
        if (!SetPosition(m_base)) return 0;
    }
    if (!WriteSetFile(path)) return Report(kBackupSetFileNotWritten, path), 0;
    // The copy is made after the unit and its pictures have been recorded, so their records exist
    // by then.
    GenerateBackupRecords(path, false);
    if (m_copyResult == kCopyCancelled) return 0;
    if (m_copyResult != kCatalogDone) return Report(kBackupCatalogNotCopied, CatalogError(m_copyResult)), 0;
    if (!SetPosition(100)) return 0;
    if (ZipCatalog(path)) return 1;
    // After a Cancel the failure is the user's own wish and gets no message. The disc path follows
    // the same rule.
    if (!m_cancelled) Report(kBackupCatalogNotZipped);
    return 0;
}

// Does nothing when the run did not get as far as making its folder. The path is forgotten
// afterwards, so a second call is harmless, and a folder that cannot be removed is only reported.
void CBackup::RemoveMadeUnitFolder() {
    if (m_madeUnitFolder.empty()) return;
    // Only the tree this run made, links inside it removed as links and never followed.
    const DWORD code = shell::DeleteTree(win::PathOfWide(m_madeUnitFolder));
    if (code != 0 && code != 2) Report(kBackupFolderNotRemoved, m_madeUnitFolder);
    m_madeUnitFolder.clear();
}

// Called only after a successful run. The time is the raw SYSTEMTIME in UTC. Without a key path,
// or when the key does not open, nothing is stored and the backup still counts as done.
void CBackup::StoreBackupTime() {
    RegistryKey key;
    if (m_keyPath.empty() || key.Open(HKEY_CURRENT_USER, m_keyPath.c_str()) != ERROR_SUCCESS) return;
    SYSTEMTIME now;
    GetSystemTime(&now);
    key.SetBinary(L"VykDBWizLastBackup", &now, sizeof now);
    if (m_unit->Value1 & kBackupSetToDiscs) return;
    // The parent is remembered and not the unit folder, because each unit gets a folder name of
    // its own.
    const std::wstring parent = ParentOf(m_unit->Location);
    // The default place, beside the catalog, is not remembered as the user's own.
    const std::wstring defaultPlace = ParentOf(m_catalogPath) + (ParentOf(m_catalogPath) == L"/" ? L"" : L"/") + L"LumvueBK";
    if (!parent.empty() && parent != defaultPlace) key.SetString(L"BackupLastLocal", parent.c_str());
}

int CBackup::Run(CBackupProgress& progress) {
    m_progress = &progress;
    m_cancelled = false;
    m_madeUnitFolder.clear();
    // m_progress points to the caller's object. The destructor runs on each way out of Run, so the
    // pointer does not outlive the call.
    struct Detach {
        CBackupProgress*& page;
        ~Detach() { page = nullptr; }
    } detach{m_progress};
    // Cleanup below removes a row only when UnitID is above 0. Starting from 0, a run that fails
    // before AddBackupUnit cannot take an older unit's row with it.
    m_unit->UnitID = 0;
    if (m_unit->Value1 & kBackupSetToDiscs) {
        if (!m_recorder) return Report(kBackupNoRecorder), 0;
        const int done = BackupToDiscs();
        // The image is dropped before the work folder goes, since files of that folder were added
        // to it.
        CloseRecorder();
        // The work folder goes on every path; its name was new (mkdtemp), so it holds only ours.
        ClearWorkFolder();
        if (!m_workFolder.empty()) shell::DeleteTree(win::PathOfWide(m_workFolder));
        m_workFolder.clear();
        // The units of the discs written before stay: their discs hold the catalog as far as it went.
        if (!done && m_unit->UnitID > 0) m_catalog.RemoveBackupUnit(m_unit->UnitID);
        if (!done) return 0;
        StoreBackupTime();
        return 1;
    }
    // Refused before anything is written: the catalog's own guard would only stop the copy.
    if (IsInsideCatalog(m_unit->Location)) return Report(kBackupInsideCatalog, m_unit->Location), 0;
    const int done = BackupToFolder();
    if (!done) {
        RemoveMadeUnitFolder();
        if (m_unit->UnitID > 0) m_catalog.RemoveBackupUnit(m_unit->UnitID);
        return 0;
    }
    StoreBackupTime();
    return 1;
}

// ---- the disc unit ----

namespace {

// The units differ: kCDFileLimit is compared with bytes, while the reserves and kCDThumbnailLimit
// are counts of sectors.
constexpr int64_t kCatalogReserveSectors = 7000, kNextDiscSectors = 7512, kCDFileLimit = 681574400;
constexpr int64_t kCDThumbnailLimit = 332800;
constexpr int kKeepDisc = 3;

// Whole sectors only, a remainder is not counted. A file whose size cannot be read counts as 0.
int64_t FileSectors(const std::wstring& path) {
    std::error_code ec;
    const uintmax_t bytes = fs::file_size(win::PathOfWide(path), ec);
    return ec ? 0 : int64_t(bytes / kDiscSectorBytes);
}

}  // namespace

// The recorder now belongs to this object. The dialogs remain the caller's and must outlive their
// use here; they may be null, which the disc code tests for.
void CBackup::SetRecorder(std::unique_ptr<CBurnerWrapper> recorder, CBackupDiscDialogs* dialogs) {
    m_recorder = std::move(recorder);
    m_discDialogs = dialogs;
}

// Drive 0 is "A:", drive 3 is "D:". This also marks the unit as one for discs, and with that
// decides which path Run takes. Location is left to the caller.
void CBackup::SelectRecorder(const CRecorderInfo& recorder) {
    m_recorderIndex = recorder.ID;
    m_driveText = std::wstring(1, wchar_t(L'A' + recorder.Drive)) + L":";
    m_unit->Value1 |= kBackupSetToDiscs;
}

// Drops the drive text: "D:/Unit" gives "/Unit". A Location of two characters or fewer gives an
// empty path.
std::wstring CBackup::DiscPath() const { return m_unit->Location.size() > 2 ? m_unit->Location.substr(2) : std::wstring(); }

int CBackup::OpenRecorder() {
    if (!m_recorder || !m_recorder->OpenDevice(m_recorderIndex)) return Report(kBackupRecorderNotOpened), 0;
    return 1;
}

void CBackup::CloseRecorder() {
    if (!m_recorder) return;
    m_recorder->ClearImage();
    m_recorder->ReleaseMedium();
    m_recorder->CloseDevice();
}

// Eject is a setting that ReleaseMedium is meant to see, so it is set just for this call. Left on,
// the release in CloseRecorder would follow it too.
void CBackup::EjectAndRelease(bool eject) {
    m_recorder->Eject = eject;
    m_recorder->ReleaseMedium();
    m_recorder->Eject = false;
}

int CBackup::EraseDisc(bool quick) {
    return m_recorder && m_discDialogs && m_discDialogs->EraseDisc(*m_recorder, quick) ? 1 : 0;
}

// Asks and ejects until the disc in the drive can take the given number of sectors, or the user
// gives up. On 1 the medium is not released, so that the caller can go on with it; a disc that was
// refused is released before the next question.
int CBackup::WaitForWritableDisc(int64_t sectors, bool laterDisc) {
    if (m_recorderIndex == 0 || !m_recorder) return Report(kBackupNoRecorder), 0;
    const auto ask = [&](unsigned id) { return m_questions.Ask(id, {}, kBackupOKCancel) == kBackupAnswerOK; };
    // The disc-options dialog's answer: 1 the disc can be used, 0 give up, -1 ask for another.
    const auto choose = [&](unsigned message, bool keepAllowed, bool holdsBackup) {
        // The dialog's numbers are not those returned here: 0 asks for another disc and becomes
        // -1, 1 and 2 erase (1 quickly), and kKeepDisc uses the disc as it is where that is
        // allowed. Without dialogs the answer is -1, which falls through to giving up.
        const int choice = m_discDialogs ? m_discDialogs->ChooseDiscOption(message, keepAllowed, holdsBackup) : -1;
        if (choice == 0) return EjectAndRelease(true), -1;
        if (choice == 1 || choice == 2) {
            if (EraseDisc(choice == 1)) return 1;
            EjectAndRelease(false);
            return Report(kBackupEraseFailed), 0;
        }
        if (choice == kKeepDisc && keepAllowed) return 1;
        return EjectAndRelease(false), 0;
    };
    for (;;) {
        if (!m_recorder->DetectMedium()) {
            if (!ask(laterDisc ? kBackupInsertNextDisc : kBackupInsertDisc)) return 0;
            continue;
        }
        bool open = false, erased = false;
        m_recorder->HasOpenSession(open);
        // A disc without an open session can take nothing more, so it is of use only after
        // erasing. One that cannot be erased is ejected at once.
        if (!open) {
            bool erasable = false;
            m_recorder->IsErasable(erasable);
            if (!erasable) {
                EjectAndRelease(true);
                if (m_questions.Ask(kBackupNotRewritable, {}, kBackupRetryCancel) != kBackupAnswerRetry) return 0;
                continue;
            }
            bool found = false;
            m_recorder->FindFolder(L"LumvueBK", found);
            if (found && m_update) {
                // A disc of this set is never offered for erasing: another one is asked for.
                EjectAndRelease(true);
                if (!ask(kBackupDiscOfThisSet)) return 0;
                continue;
            }
            const int chosen = choose(kBackupEraseOrAnother, false, found);
            if (chosen < 0) continue;
            if (chosen == 0) return 0;
            erased = true;
        }
        bool blank = false;
        m_recorder->IsBlank(blank);
        // A disc erased just now counts as blank without asking the recorder again.
        bool usable = blank || erased;
        if (!usable) {
            // A disc in use must hold a data session that can be continued. If it cannot be erased
            // there is no choice to offer, and it is used or refused without the options dialog.
            usable = m_recorder->HasDataSession();
            bool erasable = false;
            m_recorder->IsErasable(erasable);
            if (erasable) {
                bool found = false;
                if (usable) m_recorder->FindFolder(L"LumvueBK", found);
                // An update goes without a question onto a rewritable disc that already holds the
                // LumvueBK folder. Otherwise the user decides, and keeping the contents is offered
                // only when there is a data session.
                if (!usable || !found || !m_update) {
                    const int chosen = usable ? choose(kBackupDiscHoldsSession, true, found)
                                              : choose(kBackupDiscHoldsOther, false, false);
                    if (chosen < 0) continue;
                    if (chosen == 0) return 0;
                    usable = true;
                }
            }
        }
        unsigned message = kBackupDiscUnusable;
        if (usable) {
            int64_t free = 0;
            // A count of 0, a negative one or one above 2^31 is taken as no usable answer, not as
            // space.
            if (!m_recorder->GetFreeSectors(free) || free <= 0 || free > (int64_t(1) << 31)) {
                message = kBackupDiscNoFreeSectors;
            } else if (free < sectors) {
                message = kBackupDiscLacksSpace;
            } else {
                bool dvd = false;
                // Asked again because an erase may have changed the answer. A CD with earlier
                // sessions may be continued, a DVD has to be blank.
                m_recorder->IsBlank(blank);
                if (!blank && m_recorder->IsDVD(dvd) && dvd) message = kBackupDVDNotBlank;
                else return 1;
            }
        }
        EjectAndRelease(true);
        if (!ask(message)) return 0;
    }
}

// Opens the recorder, waits for a disc and reads its speeds. BackupToDiscs opens no device itself,
// so this must have succeeded before a disc run. Run closes the recorder at the end.
int CBackup::PrepareWriteOptions() {
    if (!m_recorder || !m_recorder->Init() || !OpenRecorder()) return CloseRecorder(), 0;
    // The space asked for is a fixed reserve plus a share of the catalog: 122,880,000 bytes give
    // 7000 + 10000 = 17000 sectors. BackupToDiscs computes its first reserve in the same way.
    if (!WaitForWritableDisc(kCatalogReserveSectors + int64_t(m_catalogBytes / 12288), false)) return 0;
    m_speeds.clear();
    if (!m_recorder->ListWriteSpeeds(m_speeds)) {
        Report(kBackupNoSpeeds);
        m_recorder->ReleaseMedium();
        return 0;
    }
    bool dvd = false;
    // A DVD turns verification on. For a CD the earlier choice stands.
    if (m_recorder->IsDVD(dvd) && dvd) m_verify = true;
    return 1;
}

void CBackup::MakeDiscLabel() { m_unit->Label = ::MakeDiscLabel(m_unit->RootName, m_unit->UpdateNumber); }

// Finds a folder name that is free on the disc, asking the recorder: if "/Unit" is taken,
// "/Unit(1)" is tried, up to 10000. Assets from index first on are moved to the new name; those
// before it lie on discs already written and keep theirs. A first of -1 changes no asset.
int CBackup::MakeUniqueDiscFolder(int first) {
    if (m_unit->Location.size() < 3 || !m_recorder) return 0;
    const std::wstring drive = m_unit->Location.substr(0, 2), old = DiscPath();
    std::wstring name = old;
    bool exists = false;
    if (!m_recorder->FileExists(name, exists)) return 0;
    for (int n = 1; exists && n <= 10000; ++n) {
        name = old + L"(" + std::to_wstring(n) + L")";
        if (!m_recorder->FileExists(name, exists)) return 0;
    }
    if (exists) return 0;
    m_unit->Location = drive + name;
    if (first >= 0 && name != old)
        for (size_t i = size_t(first); i < m_assets.size(); ++i)
            if (m_assets[i].TargetPath.rfind(old + L"/", 0) == 0) m_assets[i].TargetPath.replace(0, old.size(), name);
    return 1;
}

// As MapFolderPaths, but the targets start at the disc's root, without the drive text.
int CBackup::MapDiscPaths(std::vector<CBackupAsset>& assets) {
    if (DiscPath().size() + 1 > kMaxDiscUnitDestination) return Report(kBackupPathTooLong), 0;
    CBackupPlacement placement;
    placement.Destination = DiscPath() + L"/";
    placement.ToDisc = true;
    if (m_unit->Value1 & kBackupSetOneFolder) placement.RootFolder = m_unit->RootFolder;
    placement.Folders = CurrentBackupFolders();
    assets = PlaceBackupAssets(assets, placement);
    return 1;
}

// Measures the finished files in the work folder, so it must follow ZipCatalog. With bit 0x01 of
// Value1 the thumbnail tables count as 0.
int CBackup::GetCatalogCopySize(int64_t& archiveSectors, int64_t& thumbnailSectors) {
    archiveSectors = thumbnailSectors = 0;
    const std::wstring archive = m_workFolder + L"/" + kBackupArchiveName;
    if (!Exists(archive)) return Report(kBackupArchiveMissing, archive), 0;
    archiveSectors = FileSectors(archive);
    if (m_unit->Value1 & 0x01) return 1;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(win::PathOfWide(m_workFolder), ec))
        if (entry.is_regular_file() && IsLooseThumbnailTable(win::WideOfPath(entry.path().filename())))
            thumbnailSectors += FileSectors(win::WideOfPath(entry.path()));
    return 1;
}

// Empties the folder but keeps it, so that the next disc's catalog copy does not meet an archive
// or tables of the last one. Subfolders and links are left alone.
void CBackup::ClearWorkFolder() {
    if (m_workFolder.empty()) return;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(win::PathOfWide(m_workFolder), ec))
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) fs::remove(entry.path(), ec);  // failures ignored
}

// The set file is written anew for each disc from the current m_unit, so callers update the unit
// first.
int CBackup::AddSetFileToDisc() {
    if (!WriteSetFile(m_workFolder)) return 0;
    return m_recorder->AddFile(m_workFolder + L"/" + kBackupSetFileName, DiscPath() + L"/" + kBackupSetFileName, 0);
}

// Appends pairs of source file and place on the disc, the archive first. The list is not cleared
// here, which is why the last disc clears it before calling again.
int CBackup::ListCatalogFilesForDisc(std::vector<std::pair<std::wstring, std::wstring>>& files,
                                     const std::wstring& folder, bool zipOnly) {
    const std::wstring archive = folder + L"/" + kBackupArchiveName;
    if (!Exists(archive)) return Report(kBackupArchiveMissing, archive), 0;
    files.emplace_back(archive, DiscPath() + L"/" + kBackupArchiveName);
    if ((m_unit->Value1 & 0x01) || zipOnly) return 1;
    std::vector<std::wstring> thumbnails;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(win::PathOfWide(folder), ec))
        if (entry.is_regular_file() && IsLooseThumbnailTable(win::WideOfPath(entry.path().filename())))
            thumbnails.push_back(win::WideOfPath(entry.path().filename()));
    // The order in which a folder is read is unspecified; sorting gives the same order on the disc
    // each time.
    std::sort(thumbnails.begin(), thumbnails.end());
    for (const std::wstring& name : thumbnails) files.emplace_back(folder + L"/" + name, DiscPath() + L"/" + name);
    return 1;
}

// Stops at the first file refused, with the earlier ones already in the image. The recorder's
// LastError then lets the caller tell a full disc from other failures.
int CBackup::AddToDisc(const std::vector<std::pair<std::wstring, std::wstring>>& files, int64_t reserve) {
    for (const auto& [source, destination] : files)
        if (!m_recorder->AddFile(source, destination, reserve)) return 0;
    return 1;
}

// Passed to the recorder as its callback: 0 asks it to stop, after a Cancel. Reports without a
// usable total are let through. The bar does not run backwards, because the larger of the old and
// new positions is taken; 25 of 200 gives 12.
int CBackup::ShowBurnProgress(int64_t done, int64_t total, const char* phase) {
    if (done < 0 || total <= 0) return 1;
    const int position = std::max(m_position, m_base + int(double(done) / double(total) * (m_rangeEnd - m_base)));
    if (!SetPosition(position)) return 0;
    if (m_progress && phase && std::string(phase) == "BURN2") m_progress->SetStatus(kBackupStatusRecording);
    if (m_progress && phase && std::string(phase) == "BURN3") m_progress->SetStatus(kBackupStatusVerifying);
    return 1;
}

// Writes the image. With moreDiscs it also waits for the next disc and prepares a new image there,
// so 1 then means that files can be added at once. sectorsNext is the space that disc must have.
int CBackup::BurnDisc(bool eject, bool moreDiscs, int64_t sectorsNext) {
    m_position = m_base = 0;
    m_rangeEnd = 100;
    if (m_progress) m_progress->MarkStep(3);
    if (!SetPosition(0)) return 0;
    if (m_progress) m_progress->SetStatus(kBackupStatusWriting);
    if (!m_recorder->PrepareRecording(m_unit->Label, m_verify)) return 0;
    if (m_progress) m_progress->SetStatus(kBackupStatusPreparing);
    // The result may be ignored: a Cancel seen here stays in m_cancelled, and the next progress
    // report with a usable total stops the recording.
    SetPosition(3);
    if (!m_recorder->Record([&](int64_t done, int64_t total, const char* phase) {
            return ShowBurnProgress(done, total, phase);
        }))
        return 0;
    m_recorder->ClearImage();
    m_recorder->Eject = eject;
    const int released = m_recorder->ReleaseMedium();
    m_recorder->Eject = false;
    if (!released) return 0;
    m_discWritten = true;
    // Must come before UpdateNumber is raised below, so that the reminder names the disc just
    // written and not the next one.
    if (m_discDialogs) m_discDialogs->RemindDiscLabel(FormatDiscLabel(*m_unit));
    if (!moreDiscs) return 1;
    SetPosition(0);
    ++m_unit->UpdateNumber;
    if (!WaitForWritableDisc(sectorsNext, true)) return 0;
    m_recorder->SetWriteSpeed(m_writeSpeed);
    if (!m_recorder->NewImage()) return 0;
    bool blank = false;
    if (!m_recorder->IsBlank(blank)) return 0;
    MakeDiscLabel();
    // On a disc already in use the earlier session is imported into the new image, and a volume
    // label it already has replaces the one just made.
    if (blank) return 1;
    if (!m_recorder->ImportSession()) return 0;
    std::wstring label;
    if (m_recorder->GetVolumeLabel(label) && !label.empty()) m_unit->Label = label;
    return 1;
}

// Records the assets from first up to, but not including, next. It works on copies, so m_assets
// keeps its full paths, and it must run before MakeUniqueDiscFolder changes the folder name,
// because DiscPath's length is what is cut off.
int CBackup::RecordOnUnit(size_t first, size_t next, const std::vector<CBackupAsset>& assets) {
    std::vector<CBackupAsset> held(assets.begin() + ptrdiff_t(first), assets.begin() + ptrdiff_t(next));
    // The places are below the unit folder ("/…"), as on a folder unit.
    for (CBackupAsset& asset : held)
        if (!asset.TargetPath.empty()) asset.TargetPath.erase(0, DiscPath().size());
    if (const int32_t recorded = m_catalog.AddBackupAssetInfo(m_unit->UnitID, held); recorded != kCatalogDone)
        return Report(kBackupFilesNotRecorded, CatalogError(recorded)), 0;
    return 1;
}

// The unit just written becomes the master of the new one. SpanID is left as it is, which keeps
// the discs of one backup together. With UnitID back at 0, a failure here does not make Run remove
// the row of the disc already written.
int CBackup::AddNextDiscUnit() {
    m_masterUnitID = m_unit->UnitID;
    m_unit->UnitID = 0;
    if (const int32_t added = m_catalog.AddBackupUnit(m_masterUnitID, *m_unit); added != kCatalogDone)
        return Report(kBackupUnitNotAdded, CatalogError(added)), 0;
    return 1;
}

int CBackup::BackupToDiscs() {
    if (m_progress) {
        m_progress->MarkStep(1);
        m_progress->SetRange(100);
        m_progress->SetStatus(kBackupStatusAddingUnit);
    }
    m_position = m_base = 0;
    m_rangeEnd = 100;
    m_discWritten = false;
    // Room kept free on each disc for the catalog. Pictures are added with this reserve, the
    // catalog's own files later with 0.
    int64_t reserve = kCatalogReserveSectors + int64_t(m_catalogBytes / 12288);
    std::wstring work;
    if (!PrepareWorkFolder(work)) return Report(kBackupNoWorkFolder), 0;
    if (!m_recorder->NewImage()) return Report(kBackupRecorderNotOpened), 0;
    MakeDiscLabel();
    bool blank = false;
    if (!m_recorder->IsBlank(blank)) return Report(kBackupDiscUnreadable), 0;
    if (!blank) {
        if (!m_recorder->ImportSession()) return Report(kBackupSessionNotImported), 0;
        std::wstring label;
        if (m_recorder->GetVolumeLabel(label) && !label.empty()) m_unit->Label = label;
        // The name is settled before the unit's row is added, so the row gets the final folder. No
        // assets are loaded yet, hence -1.
        if (!MakeUniqueDiscFolder(-1)) return Report(kBackupNoDiscFolder), 0;
    }
    if (const int32_t added = m_catalog.AddBackupUnit(m_masterUnitID, *m_unit); added != kCatalogDone)
        return Report(added == kCatalogInAMode ? kBackupCatalogBusy : kBackupUnitNotAdded, CatalogError(added)), 0;
    if (!SetPosition(3)) return 0;

    bool placed = false;
    m_assets.clear();
    if (!(m_unit->Value1 & kBackupSetCatalogOnly) && m_catalog.GetBackupAssets(m_unit->UnitID, m_assets) == kCatalogDone &&
        !m_assets.empty()) {
        if (!MapDiscPaths(m_assets)) return 0;
        if (m_progress) m_progress->SetStatus(kBackupStatusAddingFiles);
        SetPosition(6);
        // The index of the first asset that belongs to the disc being filled; it moves forward
        // when a disc is written.
        size_t first = 0;
        for (size_t next = 0; next < m_assets.size(); ++next) {
            CBackupAsset& asset = m_assets[next];
            if (asset.SourcePath.empty()) continue;
            if (!Exists(asset.SourcePath)) {
                asset.AssetID = 0;
                asset.SourcePath.clear();
                asset.TargetPath.clear();
                continue;
            }
            if (m_recorder->AddFile(asset.SourcePath, asset.TargetPath, reserve)) {
                placed = true;
                continue;
            }
            // A full disc is the only failure that leads to another disc.
            if (m_recorder->LastError() != kBurnerDiscFull) return Report(kBackupFileNotAdded, asset.SourcePath), 0;
            bool dvd = false;
            const bool isDVD = m_recorder->IsDVD(dvd) && dvd;
            std::error_code ec;
            const uintmax_t bytes = fs::file_size(win::PathOfWide(asset.SourcePath), ec);
            // On a CD, a picture of 734,003,200 bytes is above the limit of 681,574,400, so it is
            // left out and the loop goes on. On a DVD the same picture moves to the next disc.
            if (!isDVD && bytes > uintmax_t(kCDFileLimit)) {
                // Too large for any CD: left out, and the unit does not hold it.
                m_questions.Ask(kBackupFileTooLargeForCD, asset.SourcePath, kBackupOK);
                asset.TargetPath.clear();
                continue;
            }
            // This disc is full: it gets the catalog as far as written, and the next one goes on.
            if (m_unit->SpanID == 0) {
                // The first unit's id names the whole span: with units 12, 13 and 14, all three
                // carry SpanID 12.
                m_unit->SpanID = m_unit->UnitID;
                if (m_catalog.AddBackupSpanDiscID(m_unit->UnitID, m_unit->SpanID) != kCatalogDone)
                    return Report(kBackupUnitNotAdded), 0;
            }
            // The asset at next did not fit and is not recorded here. If index 6 overflows the
            // first disc, 0 to 5 are recorded on it and first becomes 6.
            if (!RecordOnUnit(first, next, m_assets)) return 0;
            first = next;
            // Discs before the last get the archive without loose thumbnail tables, so the list
            // made below must hold exactly one file.
            GenerateBackupRecords(m_workFolder, true);
            if (m_copyResult == kCopyCancelled) return 0;
            if (m_copyResult != kCatalogDone) return Report(kBackupCatalogNotCopied, CatalogError(m_copyResult)), 0;
            if (!ZipCatalog(m_workFolder)) return m_cancelled ? 0 : (Report(kBackupCatalogNotZipped), 0);
            std::vector<std::pair<std::wstring, std::wstring>> archive;
            if (!ListCatalogFilesForDisc(archive, m_workFolder, true) || archive.size() != 1) return 0;
            // Now the real size of an archive is known and replaces the estimate: 5000 sectors
            // give a reserve of 12512.
            const int64_t nextReserve = FileSectors(archive[0].first) + kNextDiscSectors;
            if (!AddToDisc(archive, 0))
                return Report(m_recorder->LastError() == kBurnerDiscFull ? kBackupArchiveDoesNotFit : kBackupFileNotAdded), 0;
            if (!AddSetFileToDisc()) return Report(kBackupSetFileNotWritten), 0;
            const int64_t fileSectors = isDVD ? 0 : int64_t(bytes / kDiscSectorBytes);
            if (!BurnDisc(true, true, nextReserve + fileSectors)) return m_cancelled ? 0 : (Report(kBackupDiscNotWritten), 0);
            if (m_progress) {
                m_progress->MarkStep(1);
                m_progress->SetStatus(kBackupStatusAddingFiles);
            }
            m_position = m_base = 0;
            ClearWorkFolder();
            // Follows BurnDisc, which has put the next disc into the image, and comes before
            // AddNextDiscUnit, so that the new row gets the right folder. It also changes the
            // target of the current asset, which is a reference into m_assets.
            if (!MakeUniqueDiscFolder(int(first))) return Report(kBackupNoDiscFolder), 0;
            if (!AddNextDiscUnit()) return 0;
            reserve = nextReserve;
            // The picture that overflowed the last disc gets one try on the new one; if it is
            // refused again the run ends.
            if (!m_recorder->AddFile(asset.SourcePath, asset.TargetPath, reserve)) return Report(kBackupFileNotAdded, asset.SourcePath), 0;
            placed = true;
        }
        // Records what is left on the last disc. Without an overflow this is the whole list.
        if (!RecordOnUnit(first, m_assets.size(), m_assets)) return 0;
    }
    GenerateBackupRecords(m_workFolder, false);
    if (m_copyResult == kCopyCancelled) return 0;
    if (m_copyResult != kCatalogDone) return Report(kBackupCatalogNotCopied, CatalogError(m_copyResult)), 0;
    if (!ZipCatalog(m_workFolder)) return m_cancelled ? 0 : (Report(kBackupCatalogNotZipped), 0);
    std::vector<std::pair<std::wstring, std::wstring>> catalogFiles;
    int64_t archiveSectors = 0, thumbnailSectors = 0;
    if (!ListCatalogFilesForDisc(catalogFiles, m_workFolder, false) || !GetCatalogCopySize(archiveSectors, thumbnailSectors))
        return 0;
    int64_t capacity = 0, image = 0;
    if (!m_recorder->GetCapacity(capacity) || capacity < kCatalogReserveSectors) return Report(kBackupDiscUnreadable), 0;
    // The reserve is taken off once for good. With a capacity of 330000 sectors and an image of
    // 300000, 23000 remain; an archive of 5000 and tables of 12000 fit.
    capacity -= kCatalogReserveSectors;
    if (!m_recorder->GetImageSize(image)) return Report(kBackupDiscUnreadable), 0;
    if (capacity - image >= archiveSectors + thumbnailSectors) {
        if (!AddToDisc(catalogFiles, 0)) return Report(kBackupFileNotAdded), 0;
        // When earlier discs were written, this one ends the span and is marked as master. The
        // mark has to be set before the set file is written from m_unit.
        if (m_discWritten) m_unit->Master = true;
        if (!AddSetFileToDisc()) return Report(kBackupSetFileNotWritten), 0;
        if (!BurnDisc(true, false, 0)) return m_cancelled ? 0 : (Report(kBackupDiscNotWritten), 0);
        return 1;
    }
    // The catalog does not fit on this disc: another one takes it, unless the thumbnail tables are
    // too large for any CD, which then go without them.
    bool dvd = false;
    const bool anotherDisc = (m_recorder->IsDVD(dvd) && dvd) || thumbnailSectors <= kCDThumbnailLimit;
    // Another disc is meant only for the thumbnail tables: the archive must still fit beside the
    // pictures here, and there must be pictures on the discs, or the run stops.
    if (capacity - image < archiveSectors || !placed)
        return Report(placed || anotherDisc ? kBackupArchiveDoesNotFit : kBackupFileTooLargeForCD), 0;
    std::vector<std::pair<std::wstring, std::wstring>> archiveOnly;
    for (const auto& file : catalogFiles)
        if (file.first.find(kBackupArchiveName) != std::wstring::npos) archiveOnly.push_back(file);
    if (!AddToDisc(archiveOnly, 0)) return Report(kBackupArchiveDoesNotFit), 0;
    if (!anotherDisc && m_discWritten) m_unit->Master = true;
    if (!AddSetFileToDisc()) return Report(kBackupSetFileNotWritten), 0;
    if (!BurnDisc(true, anotherDisc, archiveSectors + thumbnailSectors + kCatalogReserveSectors))
        return m_cancelled ? 0 : (Report(kBackupDiscNotWritten), 0);
    // The backup counts as done without its thumbnail tables, and the user is told so.
    if (!anotherDisc) {
        m_questions.Ask(kBackupThumbnailsLeftOut, {}, kBackupOK);
        return 1;
    }
    m_position = m_base = 0;
    if (m_progress) m_progress->SetStatus(kBackupStatusCopying);
    // All pictures have been recorded by now, so only the folder name is settled and no asset is
    // moved.
    if (!MakeUniqueDiscFolder(-1)) return Report(kBackupNoDiscFolder), 0;
    if (m_unit->SpanID == 0) m_unit->SpanID = m_unit->UnitID;
    if (!AddNextDiscUnit()) return 0;
    ClearWorkFolder();
    // The catalog is copied and zipped afresh, because AddNextDiscUnit has just added a unit that
    // the earlier archive was made without.
    GenerateBackupRecords(m_workFolder, false);
    if (m_copyResult == kCopyCancelled) return 0;
    if (m_copyResult != kCatalogDone) return Report(kBackupCatalogNotCopied, CatalogError(m_copyResult)), 0;
    if (!ZipCatalog(m_workFolder)) return m_cancelled ? 0 : (Report(kBackupCatalogNotZipped), 0);
    catalogFiles.clear();
    if (!ListCatalogFilesForDisc(catalogFiles, m_workFolder, false)) return 0;
    if (!AddToDisc(catalogFiles, 0)) return Report(kBackupFileNotAdded), 0;
    if (m_discWritten) m_unit->Master = true;
    if (!AddSetFileToDisc()) return Report(kBackupSetFileNotWritten), 0;
    if (!BurnDisc(true, false, 0)) return m_cancelled ? 0 : (Report(kBackupDiscNotWritten), 0);
    return 1;
}
