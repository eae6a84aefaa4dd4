/*
 * Restores one backup unit over the live catalog. Run unpacks the unit's archive into a new folder
 * beside the catalog, fits that copy to this machine's drives and special folders, copies
 * thumbnail tables and backed-up files, and hands the folder to the live catalog for the swap, so
 * the live catalog is left alone until the last step. The unit must be chosen first, by SelectUnit
 * or OpenSetFile; both set m_selected, which nearly every later step reads and FindDisc may update
 * with a new location. Steps that read or edit the unpacked catalog hold it through a Taken object
 * that must be gone before the swap.
 */
#include "Maintenance/Restore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "Catalog/tables/VolumeQuery.h"
#include "Data/CatalogSeam.h"
#include "Data/Originals.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Maintenance/BackupArchive.h"
#include "Maintenance/BackupHelpers.h"
#include "Maintenance/BackupSetFile.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "Shell/FileOperations.h"
#include "Win/AtomicFile.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// Catalog calls succeed only when they return exactly this value; any other result is handled as a
// failure.
constexpr int32_t kCatalogDone = 513;
// Bits of a unit's Value1. ShowSteps and Run test the same two skip bits, and they must stay in
// agreement, or the rows on the page would no longer match the steps that run.
constexpr int32_t kSetsOnDiscs = 0x400, kNoThumbnails = 0x01, kCatalogOnly = 0x08;
constexpr size_t kCopyBlock = size_t(64) << 10;

// lstat does not follow links, so a dangling link still counts as present and MakeWorkFolder
// passes over its name. A path that cannot be examined, for instance for lack of permission,
// counts as absent.
bool Exists(const std::wstring& path) {
    struct stat st {};
    return ::lstat(win::PathOfWide(path).c_str(), &st) == 0;
}

std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// Eight upper-case hex digits, padded with zeros: 0x1A2B becomes 00001A2B. Zero becomes 00000000,
// the text FindDriveMapConflict leaves out of its comparison.
std::wstring Serial(DWORD serial) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%08X", unsigned(serial));
    return text;
}

// Trailing slashes are dropped first, so /a/b/ and /a/b both give b. The root alone gives an empty
// string.
std::wstring LastComponent(const std::wstring& path) {
    std::wstring trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == L'/') trimmed.pop_back();
    const size_t cut = trimmed.find_last_of(L'/');
    return cut == std::wstring::npos ? trimmed : trimmed.substr(cut + 1);
}

// The folder of a path up to and including its last separator.
std::wstring FolderPart(const std::wstring& path) {
    const size_t cut = path.find_last_of(L'/');
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop for ever. An empty search text changes nothing, which RestoreFiles relies on when a
// set has not been moved.
void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// An archive member's name as a path below the work folder, or nothing for one that would leave
// it: absolute, a drive, "." or ".." components, empty ones.
std::optional<fs::path> SafeMemberPath(const AMP_FileInfo& member) {
    // A name that fills the whole array has no terminator, so its end is unknown and it is
    // refused, as are an empty name and one flagged as renamed.
    const size_t length = strnlen(member.name, sizeof member.name);
    if (length == 0 || length == sizeof member.name || (member.flags & AMP_FILE_RENAMED)) return std::nullopt;
    // A symbolic link stored by a Unix zipper carries its mode in the high half.
    if (((member.attributes >> 16) & S_IFMT) == S_IFLNK) return std::nullopt;
    std::string name(member.name, length);
    // Backslashes become slashes before any check, so both separators go through the same
    // component test below. A colon anywhere in the name refuses it, not just one after a drive
    // letter.
    std::replace(name.begin(), name.end(), '\\', '/');
    const bool folder = (member.flags & AMP_FILE_FOLDER) || name.back() == '/';
    if (folder) name.pop_back();
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos) return std::nullopt;
    fs::path relative;
    size_t start = 0;
    // The bound includes name.size() so that an empty last component is seen. For a//, one slash
    // is removed above, leaving a/; the second pass starts at 2, equal to the size, finds an empty
    // part and refuses the name.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        relative /= part;
        start = end + 1;
    }
    return relative;
}

// Shared between ExtractCatalog and the decoder's callback. free is measured once before
// unpacking, written adds up over all members, entryDone belongs to the current member alone, and
// over stays set once it is raised.
struct DecodeBudget {
    uint64_t free = 0;
    uint64_t written = 0;
    uint64_t entryDone = 0;
    bool over = false;
};

// The callback is given a running total for the member, so only the growth is added: totals of 100
// and then 250 add 100 and then 150. A repeated or smaller total adds nothing. It returns 0 once
// the budget is exceeded, and ExtractCatalog also checks the over flag itself afterwards.
int32_t CountDecoded(void* data, int64_t done, int64_t) {
    auto* budget = static_cast<DecodeBudget*>(data);
    if (done > int64_t(budget->entryDone)) {
        budget->written += uint64_t(done) - budget->entryDone;
        budget->entryDone = uint64_t(done);
    }
    if (budget->written > budget->free) budget->over = true;
    return budget->over ? 0 : 1;
}

// Case does not matter: Thumb1.CDX is accepted, while thumbdefn.dbf is refused although it shares
// the prefix. The three extensions are why RestoreThumbnails expects the number of tables to be a
// multiple of three.
bool IsThumbnailTable(const std::wstring& name) {
    std::wstring lower = name;
    for (wchar_t& c : lower) c = wchar_t(std::towlower(c));
    if (lower.rfind(L"thumb", 0) != 0 || lower.rfind(L"thumbdefn", 0) == 0) return false;
    const size_t dot = lower.find_last_of(L'.');
    if (dot == std::wstring::npos) return false;
    const std::wstring ext = lower.substr(dot);
    return ext == L".cdx" || ext == L".dbf" || ext == L".fpt";
}

// A destination taken from the restored catalog: an absolute path without "." or ".." parts.
bool IsPlainDestination(const std::wstring& path) {
    if (path.empty() || path.front() != L'/') return false;
    // A trailing slash makes the iteration end with an empty part, so a destination such as /a/b/
    // is refused as well; it names a folder and not a file.
    for (const fs::path& part : win::PathOfWide(path).relative_path())
        if (part == "." || part == ".." || part.empty()) return false;
    return true;
}

// Accepts a folder only if it belongs to the effective user and neither group nor others can write
// to it. A shared folder with mode 1777 fails on the 022 bits even when the user owns it.
bool FolderIsUsers(const char* folder) {
    if (!folder || !*folder) return false;
    struct stat st {};
    return ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && !(st.st_mode & 022);
}

const CVolumeQuery g_machineVolumes;

// Guards g_wizard. RunWizard copies the factory under the lock and calls the copy after releasing
// it, so a wizard may itself call SetWizardFactory without a deadlock.
std::mutex g_wizardLock;
CRestore::WizardFactory g_wizard;

}  // namespace

// ---- the drives ----

std::vector<CDBFolderRootRec> ListMachineDrives(const CVolumeQuery& volumes) {
    std::vector<CDBFolderRootRec> drives;
    // Drive numbers start well above 0 because 0 in a DriveMap means that no drive is chosen. The
    // numbers hold for this one listing only; skipped volumes use none up.
    int64_t id = 1000;
    for (const VolumeInfo& volume : volumes.Volumes()) {
        if (volume.removable || volume.cdrom || volume.serial == 0) continue;
        CDBFolderRootRec drive;
        drive.ID = id++;
        drive.Name = drive.SysPath = volume.root;
        drive.DiscID = Serial(volume.serial);
        drive.VolumeLabel = volume.label.substr(0, 32);
        drive.FileSystemType = volume.fileSystem.substr(0, 32);
        drive.RootType = L"Local";
        drives.push_back(drive);
    }
    return drives;
}

// Works in two passes, so matches by display path claim their drives before any match by system
// path is tried. Returns false when each root has a drive with its display path and the same
// system path; nothing then needs to be asked. Otherwise the map holds a proposal, with 0 for each
// root that found no drive.
bool ProposeDriveMap(const std::vector<CDBFolderRootRec>& roots, const std::vector<CDBFolderRootRec>& drives,
                     DriveMap& map) {
    map.clear();
    bool needed = false;
    for (const CDBFolderRootRec& root : roots) {
        const std::wstring key = root.GetDisplayPath();
        map[key] = 0;
        const auto same = std::find_if(drives.begin(), drives.end(),
                                       [&](const auto& d) { return win::EqualsNoCase(d.GetDisplayPath(), key); });
        if (same == drives.end()) {
            needed = true;
            continue;
        }
        map[key] = same->ID;
        if (!win::EqualsNoCase(root.SysPath, same->SysPath)) needed = true;
    }
    if (!needed) return false;
    for (const CDBFolderRootRec& root : roots) {
        int64_t& chosen = map[root.GetDisplayPath()];
        if (chosen != 0) continue;
        for (const CDBFolderRootRec& drive : drives) {
            if (!win::EqualsNoCase(drive.SysPath, root.SysPath)) continue;
            // A drive is proposed by system path only if no root holds it yet. If root A took
            // drive 1000 by display path, root B with that drive's system path stays at 0. Entries
            // still at 0 cannot match here, since listed drives are numbered from 1000.
            const bool taken = std::any_of(map.begin(), map.end(), [&](const auto& m) { return m.second == drive.ID; });
            if (!taken) chosen = drive.ID;
            break;
        }
    }
    return true;
}

// Works out the serial each root would carry once the map is applied: the chosen drive's, or its
// own recorded one if none is chosen. Returns the index of the later root of the first clash, or
// -1. Serials 0000AAAA, 0000BBBB, 0000aaaa give 2. Empty and all-zero serials identify nothing and
// never clash.
int FindDriveMapConflict(const std::vector<CDBFolderRootRec>& roots, const std::vector<CDBFolderRootRec>& drives,
                         const DriveMap& map) {
    std::vector<std::wstring> serials;
    for (const CDBFolderRootRec& root : roots) {
        std::wstring serial = root.DiscID;
        if (const auto found = map.find(root.GetDisplayPath()); found != map.end() && found->second != 0)
            for (const CDBFolderRootRec& drive : drives)
                if (drive.ID == found->second) serial = drive.DiscID;
        serials.push_back(serial);
    }
    for (size_t i = 0; i < serials.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (serials[i] != L"00000000" && !serials[i].empty() && win::EqualsNoCase(serials[i], serials[j]))
                return int(i);
    return -1;
}

// The first variable that names an acceptable folder wins. An empty result means there is none,
// and WriteErrorLog then writes no log.
std::wstring UserTemporaryFolder() {
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"})
        if (const char* folder = std::getenv(name); FolderIsUsers(folder)) return win::Utf8ToWide(folder);
    return {};
}

// ---- the restored catalog's hold ----

// The restored catalog taken for exclusive use; given back when it goes.
class CRestore::Taken {
public:
    Taken(std::unique_ptr<ICatalog> catalog, std::wstring path) : m_catalog(std::move(catalog)), m_path(std::move(path)) {}
    // Moving empties the source's pointer, so its destructor releases nothing and the hold is
    // given back exactly once.
    Taken(Taken&& other) noexcept : m_catalog(std::move(other.m_catalog)), m_path(std::move(other.m_path)) {}
    Taken(const Taken&) = delete;
    Taken& operator=(const Taken&) = delete;
    Taken& operator=(Taken&&) = delete;
    // The destructor body runs before the members are destroyed, so the catalog and the path it
    // was held under are both still there for the release.
    ~Taken() {
        if (m_catalog) m_catalog->ReleaseConnection(m_path, kHoldFirst);
    }
    ICatalog* operator->() { return m_catalog.get(); }

private:
    std::unique_ptr<ICatalog> m_catalog;
    std::wstring m_path;
};

// Empty when the catalog cannot be opened or the hold is refused; a Taken is built only after the
// hold is granted, so its destructor never releases one that was not obtained. Keep the result in
// the narrowest scope that needs it, because the catalog stays held for as long as it lives.
std::optional<CRestore::Taken> CRestore::Take(const std::wstring& work) {
    std::unique_ptr<ICatalog> catalog = m_open ? m_open(work) : nullptr;
    if (!catalog || catalog->HoldConnection(work, kHoldFirst, 0) != kCatalogDone) return std::nullopt;
    return std::optional<Taken>(std::in_place, std::move(catalog), work);
}

// ---- construction and the units ----

CRestore::CRestore(ICatalog& live, std::wstring catalogPath, CatalogOpener openCatalog, CPlugInManager* plugIns,
                   CBackupQuestions& questions, CRestoreDialogs* dialogs, COriginalsController* originals)
    : m_live(live),
      m_catalogPath(std::move(catalogPath)),
      m_open(std::move(openCatalog)),
      m_plugIns(plugIns),
      m_questions(questions),
      m_dialogs(dialogs),
      m_originals(originals),
      m_browsed(std::make_unique<CBackupInfo>()),
      m_freeSpace(BackupFreeBytes) {
    while (m_catalogPath.size() > 1 && m_catalogPath.back() == L'/') m_catalogPath.pop_back();
    // The default opener keeps a reference to the live catalog, which therefore has to outlive
    // this object.
    if (!m_open) m_open = [&live](const std::wstring& folder) { return live.OpenOtherCatalog(folder); };
}

CRestore::~CRestore() = default;

void CRestore::SetWizardFactory(WizardFactory factory) {
    std::lock_guard lock(g_wizardLock);
    g_wizard = std::move(factory);
}

// Returns 1 only if a Run has completed the swap; the wizard reports nothing itself. With no
// factory set, the backup list is still loaded and the result is 0 unless a Run succeeded earlier.
int CRestore::RunWizard() {
    if (m_catalogPath.empty()) return 0;
    LoadBackupList();
    WizardFactory wizard;
    {
        std::lock_guard lock(g_wizardLock);
        wizard = g_wizard;
    }
    if (wizard) wizard(*this);
    return m_succeeded ? 1 : 0;
}

// Load the list before a unit is selected: m_selected can point into m_units, and growing the
// vector may move its elements. Records are appended, and a failed or empty query leaves m_units
// as it was.
void CRestore::LoadBackupList() {
    std::vector<CBackupInfo> units;
    if (m_live.GetBackupList(units) != kCatalogDone || units.empty()) return;
    GroupBackupRecords(units);
    std::stable_sort(units.begin(), units.end(), BackupInfoNewerFirst);
    m_units.insert(m_units.end(), units.begin(), units.end());
}

// Copies the first unit with this number into out; when there is none, out keeps its old contents.
bool CRestore::FindUnit(const std::vector<CBackupInfo>& units, CBackupInfo& out, int64_t unitID) {
    const auto found = std::find_if(units.begin(), units.end(), [&](const auto& u) { return u.UnitID == unitID; });
    if (found == units.end()) return false;
    out = *found;
    return true;
}

// The first unit met stands for its whole set. LoadBackupList sorts with BackupInfoNewerFirst, so
// the entry shown depends on that order being kept in m_units.
bool CRestore::FillSetList(std::vector<CBackupInfo>& sets) const {
    sets.clear();
    for (const CBackupInfo& unit : m_units)
        if (std::none_of(sets.begin(), sets.end(), [&](const auto& s) { return s.RootID == unit.RootID; }))
            sets.push_back(unit);
    return !sets.empty();
}

// A SpanID of 0 means the unit belongs to no span, so such units are each listed. For one root
// with SpanIDs 0, 7, 7, 0 the list has three entries, the first of the two sevens standing for
// both.
void CRestore::FillUnitList(int64_t rootID, std::vector<CBackupInfo>& units) const {
    units.clear();
    for (const CBackupInfo& unit : m_units) {
        if (unit.RootID != rootID) continue;
        // One entry per span of discs.
        if (unit.SpanID != 0 &&
            std::any_of(units.begin(), units.end(), [&](const auto& u) { return u.SpanID == unit.SpanID; }))
            continue;
        units.push_back(unit);
    }
}

// Keeps a pointer into m_units, not a copy, so a location found later by FindDisc is written back
// to the list. An unknown number leaves the earlier selection in place.
void CRestore::SelectUnit(int64_t unitID) {
    for (CBackupInfo& unit : m_units)
        if (unit.UnitID == unitID) m_selected = &unit;
}

unsigned CRestore::GetKindText(int32_t rootFlags) { return FileKindStringID(rootFlags); }

// ---- set files, folders and discs ----

bool CRestore::BrowseForSetFile(std::wstring& path) { return m_dialogs && m_dialogs->BrowseForSetFile(path); }

bool CRestore::ChooseSetFile(std::wstring& path) { return BrowseForSetFile(path) && OpenSetFile(path); }

bool CRestore::ReadSetFile(const std::wstring& path, CBackupInfo& unit) {
    return ReadBackupSetFile(path, unit) == kSetFileOK;
}

bool CRestore::OpenSetFile(const std::wstring& path) {
    auto unit = std::make_unique<CBackupInfo>();
    if (!ReadSetFile(path, *unit)) return false;
    // The unit is the folder its set file was opened from, whatever the file names and under
    // whichever name it was chosen: a set moved or copied is found where it lies, and the path
    // the file carries (outside data) never leads the restore to another folder.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(win::PathOfWide(path), error).parent_path();
    if (error || folder.empty()) return false;
    unit->Location = win::WideOfPath(folder);
    // The members change only after reading and path resolution have both succeeded, so a failed
    // attempt keeps the earlier selection. The unit is stored apart from m_units, which lets
    // IsDiscUnit tell a browsed unit from a listed one by its address.
    m_browsed = std::move(unit);
    m_selected = m_browsed.get();
    m_discRoot = DriveRootOf(m_selected->Location);
    return true;
}

const CVolumeQuery& CRestore::Volumes() const { return m_volumes ? *m_volumes : g_machineVolumes; }

std::wstring CRestore::DriveRootOf(const std::wstring& path) const {
    VolumeInfo volume;
    const CVolumeQuery& volumes = Volumes();
    return volumes.FindVolume(path, volume) ? volume.root : path;
}

bool CRestore::IsOnDisc(const std::wstring& path) const {
    VolumeInfo volume;
    const CVolumeQuery& volumes = Volumes();
    return volumes.FindVolume(path, volume) && (volume.removable || volume.cdrom);
}

// A listed unit is judged by the flag recorded when it was made, even if its disc is not mounted.
// A browsed unit is judged by the volume its set file was opened from.
bool CRestore::IsDiscUnit() const {
    if (!m_selected) return false;
    if (m_selected != m_browsed.get()) return m_selected->Value1 & kSetsOnDiscs;
    return IsOnDisc(m_selected->Location);
}

// The checks run from the outside in, so the message names the first thing that is absent: the
// folder, the archive, then the set file. A folder matches only if unit number, root number and
// both halves of the date agree with the selection. With show false it is a silent probe, as
// FindDisc uses it.
bool CRestore::CheckUnitFolder(const std::wstring& folder, bool show) {
    unsigned message = 0;
    CBackupInfo read;
    if (!Exists(folder)) message = kRestoreNoUnitFolder;
    else if (!Exists(folder + L"/" + kBackupArchiveName)) message = kRestoreNoArchive;
    else if (!Exists(folder + L"/" + kBackupSetFileName)) message = kRestoreNoSetFile;
    else if (m_selected && ReadSetFile(folder + L"/" + kBackupSetFileName, read) && read.UnitID == m_selected->UnitID &&
             read.RootID == m_selected->RootID && read.Date.dwLowDateTime == m_selected->Date.dwLowDateTime &&
             read.Date.dwHighDateTime == m_selected->Date.dwHighDateTime)
        return true;
    else message = kRestoreUnitNotThisSet;
    if (show) m_questions.Ask(message, folder, kBackupOK);
    return false;
}

// Unlike CheckUnitFolder it compares with the given unit instead of the selection, does not look
// for the archive, and shows no message.
bool CRestore::IsUnitFolderPresent(const CBackupInfo& unit) const {
    CBackupInfo read;
    return Exists(unit.Location) && ReadSetFile(unit.Location + L"/" + kBackupSetFileName, read) &&
           read.UnitID == unit.UnitID && read.RootID == unit.RootID &&
           read.Date.dwLowDateTime == unit.Date.dwLowDateTime && read.Date.dwHighDateTime == unit.Date.dwHighDateTime;
}

// Searches the mounted discs for the selected unit, and asks for a disc only when none carries it.
// An OK answer starts the search again; any other answer ends it and is returned, and without
// dialogs that answer is Cancel. On success both m_discRoot and the selected unit's Location point
// to the disc found.
int CRestore::FindDisc(const std::wstring& prompt, const std::wstring& label, bool offerSkip) {
    if (!m_selected) return kBackupAnswerCancel;
    const std::wstring unitFolder = LastComponent(m_selected->Location);
    const CVolumeQuery& volumes = Volumes();
    for (;;) {
        // Without a recording engine a disc is found only where it is mounted.
        for (const VolumeInfo& volume : volumes.Volumes()) {
            if (!(volume.removable || volume.cdrom) || volume.serial == 0) continue;
            // Only the last folder name of the recorded location is kept, because a disc may be
            // mounted elsewhere now: /media/old/Unit1 is looked for as /media/new/Unit1.
            const std::wstring candidate = volume.root + (volume.root.ends_with(L'/') ? L"" : L"/") + unitFolder;
            if (!CheckUnitFolder(candidate, false)) continue;
            m_discRoot = volume.root;
            m_selected->Location = candidate;
            return kBackupAnswerOK;
        }
        const int answer = m_dialogs ? m_dialogs->InsertDisc(prompt, label, offerSkip) : kBackupAnswerCancel;
        if (answer != kBackupAnswerOK) return answer;
    }
}

bool CRestore::LocateDiscUnit(CBackupInfo& unit) {
    // Tries the root of the disc used last before asking, so units that share a disc do not each
    // cause a prompt.
    if (!m_discRoot.empty())
        unit.Location = m_discRoot + (m_discRoot.ends_with(L'/') ? L"" : L"/") + LastComponent(unit.Location);
    if (IsUnitFolderPresent(unit)) return true;
    CBackupInfo* saved = m_selected;
    // FindDisc and CheckUnitFolder both work on m_selected, so the wanted unit takes its place for
    // the call. That is also how the location found ends up in the caller's unit.
    m_selected = &unit;
    const bool found = FindDisc(FormatDiscLabel(unit), unit.Label, true) == kBackupAnswerOK;
    m_selected = saved;
    return found;
}

bool CRestore::CheckBeforeNext() {
    if (!m_selected) return false;
    if (IsDiscUnit()) return FindDisc(FormatDiscLabel(*m_selected), m_selected->Label, false) == kBackupAnswerOK;
    return CheckUnitFolder(m_selected->Location, true);
}

// Rows are numbered without gaps. With neither skip flag there are four; with kNoThumbnails alone
// there are three: extraction, files, swap. The count stays in m_stepCount, and StepIcon derives
// the icon positions from it, so this must run first.
void CRestore::ShowSteps(CRestoreProgress& page) {
    m_stepCount = 0;
    const int32_t flags = m_selected ? m_selected->Value1 : 0;
    page.SetStepRow(++m_stepCount, kRestoreStepExtract);
    if (!(flags & kNoThumbnails)) page.SetStepRow(++m_stepCount, kRestoreStepThumbnails);
    if (!(flags & kCatalogOnly)) page.SetStepRow(++m_stepCount, kRestoreStepFiles);
    page.SetStepRow(++m_stepCount, kRestoreStepSwap);
}

// The icon control of a step: 0 the extraction, 1 the thumbnails, 2 the files, 3 the swap.
int CRestore::StepIcon(int step) const {
    // A skipped step moves the later ones up. With three rows the files use the second icon, and
    // the swap always uses the last row: a count of 4 gives index 3, a count of 2 gives index 1.
    switch (step) {
        case 0: return kRestoreRowIcons[0];
        case 1: return kRestoreRowIcons[1];
        case 2: return m_stepCount == 3 ? kRestoreRowIcons[1] : kRestoreRowIcons[2];
        default: return kRestoreRowIcons[std::clamp(m_stepCount - 1, 1, 3)];
    }
}

// ---- the run ----

bool CRestore::Fail(unsigned stringID) {
    // Once the user has stopped the run no message is shown, so m_stopped must be set before this
    // is called. The result is always false, which lets callers return it directly.
    if (!m_stopped) m_questions.Ask(stringID, {}, kBackupOK);
    return false;
}

std::wstring CRestore::MakeWorkFolder() {
    // The constructor removed trailing slashes, so the last slash separates the catalog's folder
    // from its parent: /x/cat leads to /x/Restore, then /x/Restore1 and so on.
    const size_t cut = m_catalogPath.find_last_of(L'/');
    if (cut == std::wstring::npos) return {};
    const std::wstring base = m_catalogPath.substr(0, cut) + L"/Restore";
    for (int n = 0; n < 10000; ++n) {
        const std::wstring folder = n == 0 ? base : base + std::to_wstring(n);
        if (Exists(folder)) continue;
        // mkdir is what claims the name, not the check before it. If another process creates the
        // folder in between, EEXIST moves on to the next number; any other error would recur and
        // ends the search. Mode 0700 keeps the unpacked catalog private to the user.
        if (::mkdir(win::PathOfWide(folder).c_str(), 0700) == 0) return folder;
        if (errno != EEXIST) return {};
    }
    return {};
}

bool CRestore::ExtractCatalog(const std::wstring& work, CRestoreProgress& page) {
    const auto finish = [&](bool ok, unsigned message) {
        page.SetStepIcon(kRestoreRowIcons[0], ok ? kRestoreIconDone : kRestoreIconFailed);
        return ok ? true : Fail(message);
    };
    int index = 0;
    if (!m_plugIns || !m_selected || !FindZipArchivePlugIn(*m_plugIns, &index, nullptr))
        return finish(false, kRestoreNoZipPlugIn);
    AM_PlugIn* zip = m_plugIns->GetArchive(index);
    const std::string archivePath = win::WideToUtf8(m_selected->Location + L"/" + kBackupArchiveName);
    const AMP_OpenInfo open{0, archivePath.c_str(), nullptr, nullptr};
    int32_t archive = 0;
    if (zip->OpenArchive(&open, &archive) != AMP_OK) return finish(false, kRestoreArchiveUnreadable);
    // Closes the archive on each return below. It is created only once OpenArchive has succeeded,
    // so a handle that was never opened is not closed.
    struct Closer {
        AM_PlugIn* zip;
        int32_t archive;
        ~Closer() {
            const AMP_CloseInfo close{};
            zip->CloseArchive(archive, &close);
        }
    } closer{zip, archive};
    AMP_ArchiveInfo info{};
    if (zip->GetArchiveInfo(archive, &info) != AMP_OK) return finish(false, kRestoreArchiveUnreadable);
    const std::vector<AMP_FileInfo> members(info.members, info.members + info.count);
    page.SetRange(0, int(members.size()));

    // The sizes the archive states are the first check; the bytes decoded are counted again.
    DecodeBudget budget;
    // Unknown free space counts as 0, so an archive that states any size is then refused instead
    // of being unpacked blindly.
    budget.free = uint64_t(m_freeSpace ? m_freeSpace(work).value_or(0) : 0);
    uint64_t stated = 0;
    for (const AMP_FileInfo& member : members) stated += member.size;
    if (stated > budget.free) return finish(false, kRestoreNoSpace);
    // All names are checked before the first byte is written; a single refused name rejects the
    // whole archive while the work folder is still empty.
    std::vector<fs::path> targets;
    for (const AMP_FileInfo& member : members) {
        const std::optional<fs::path> relative = SafeMemberPath(member);
        if (!relative) return finish(false, kRestoreArchiveUnreadable);
        targets.push_back(win::PathOfWide(work) / *relative);
    }

    for (size_t i = 0; i < members.size(); ++i) {
        const AMP_FileInfo& member = members[i];
        std::error_code ec;
        // SafeMemberPath has already refused empty names, so the index of the last character
        // cannot fall below zero.
        if ((member.flags & AMP_FILE_FOLDER) || member.name[strnlen(member.name, sizeof member.name) - 1] == '\\') {
            fs::create_directories(targets[i], ec);
            if (ec) return finish(false, kRestoreArchiveUnreadable);
        } else {
            fs::create_directories(targets[i].parent_path(), ec);
            const std::string target = targets[i].string();
            // The decoder's totals start afresh with each member. Without this reset, a 50-byte
            // file after a 100-byte one would not be counted at all.
            budget.entryDone = 0;
            const AMP_DecodeInfo decode{0, target.c_str(), nullptr, CountDecoded, &budget};
            const int32_t decoded = ec ? int32_t(AMP_E_BAD_ARGUMENT) : zip->FileDecode(archive, &member, &decode);
            struct stat st {};
            // The owner gets write permission on a file unpacked as read-only, and this happens
            // even if decoding failed. The lstat and regular-file tests keep chmod from acting on
            // a link's target.
            if (::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
                ::chmod(target.c_str(), st.st_mode | S_IWUSR);
            // Tested before the decoder's result, because a decode broken off for lack of space
            // may also report an error, and the user should be told about the space.
            if (budget.over) return finish(false, kRestoreNoSpace);
            if (decoded != AMP_OK) return finish(false, kRestoreArchiveUnreadable);
        }
        // A program test holds the unpacking after its first file, the page still answering, to
        // press Cancel while it runs.
        if (i == 0) {
            struct Held {
                CRestoreProgress& page;
                int position;
            } held{page, int(i)};
            test_events::HoldWhileAsked("restore unpack", [](void* context) {
                auto* h = static_cast<Held*>(context);
                return !h->page.SetProgress(h->position);
            }, &held);
        }
        if (!page.SetProgress(int(i))) {
            // Set before finish, so that Fail stays silent and the message number 0 is never used.
            m_stopped = true;
            return finish(false, 0);
        }
    }
    if (!page.SetProgress(int(members.size()))) {
        m_stopped = true;
        return finish(false, 0);
    }
    // A trial opening, so that an unpacked folder that is no usable catalog is rejected before any
    // later step depends on it.
    if (!CanOpenCatalog(work)) return finish(false, kRestoreCatalogNotOpened);
    return finish(true, 0);
}

bool CRestore::CanOpenCatalog(const std::wstring& work) { return Take(work).has_value(); }

// True also when no mapping is needed. When one is needed, the user has to confirm it: without
// dialogs, or if the dialog is declined, the result is false and Run abandons the restore.
bool CRestore::MapImportedDrives(const std::wstring& work) {
    std::optional<Taken> catalog = Take(work);
    if (!catalog) return false;
    std::vector<CDBFolderRootRec> roots;
    if ((*catalog)->GetLocalFolderRootRecs(roots) != kCatalogDone) return false;
    const CVolumeQuery& volumes = Volumes();
    const std::vector<CDBFolderRootRec> drives = ListMachineDrives(volumes);
    DriveMap map;
    if (!ProposeDriveMap(roots, drives, map)) return true;
    if (!m_dialogs || !m_dialogs->MapDrives(roots, drives, map)) return false;
    for (CDBFolderRootRec& root : roots) {
        // Looked up before the root's fields are overwritten, because the map is keyed by the
        // display path the root had when it was proposed. A choice of 0 leaves the root as
        // recorded.
        const int64_t chosen = map[root.GetDisplayPath()];
        if (chosen == 0) continue;
        const auto drive = std::find_if(drives.begin(), drives.end(), [&](const auto& d) { return d.ID == chosen; });
        if (drive == drives.end()) continue;
        root.DiscID = drive->DiscID;
        root.SysPath = drive->SysPath;
        root.FileSystemType = drive->FileSystemType;
        root.Name = drive->Name;
        root.RootType = drive->RootType;
        root.VolumeLabel = drive->VolumeLabel;
        (*catalog)->EditFolderRoot(root);
    }
    return true;
}

void CRestore::GetCurrentSpecialFolders() {
    // A folder that cannot be determined ends up empty, which Run takes as a reason not to rebind
    // it.
    const auto take = [](BackupSpecialFolder folder, std::wstring& out) {
        out.clear();
        if (!GetSpecialFolderPath(&out, folder)) out.clear();
    };
    take(BackupSpecialFolder::Desktop, m_desktop);
    take(BackupSpecialFolder::Documents, m_documents);
    take(BackupSpecialFolder::Pictures, m_pictures);
    take(BackupSpecialFolder::Videos, m_videos);
    take(BackupSpecialFolder::Music, m_music);
}

// Reads the set file only if the desktop or documents path is empty in the selected unit; then all
// five are replaced together, so they come from one source. The read's result is not checked;
// paths that stay empty are skipped by Run.
void CRestore::ReadSpecialFoldersFromSetFile() {
    if (!m_selected || (!m_selected->Text5.empty() && !m_selected->Text1.empty())) return;
    CBackupInfo read;
    ReadSetFile(m_selected->Location + L"/" + kBackupSetFileName, read);
    m_selected->Text1 = read.Text1;
    m_selected->Text2 = read.Text2;
    m_selected->Text3 = read.Text3;
    m_selected->Text4 = read.Text4;
    m_selected->Text5 = read.Text5;
}

// If the catalog cannot be taken, the restore goes on with the old path in it. Mind the order: the
// new path comes before the old one.
void CRestore::RebindSpecialFolder(const std::wstring& work, const std::wstring& newPath, const std::wstring& oldPath) {
    if (std::optional<Taken> catalog = Take(work)) (*catalog)->RebindSpecialFolder(newPath, oldPath);
}

void CRestore::ResetRipInfo(const std::wstring& work) {
    std::optional<Taken> catalog = Take(work);
    if (!catalog) return;
    int32_t count = 0;
    // Nothing is logged for a count of 0. Otherwise AppendLog sets m_logged, so this note alone is
    // enough for Run to write the log file.
    if ((*catalog)->ResetRipInfo(count) != kCatalogDone || count == 0) return;
    const std::wstring format = Text(kRestoreRipInfoReset, L"The raw-processing marks of %d pictures were reset.");
    std::vector<wchar_t> text(format.size() + 32);
    std::swprintf(text.data(), text.size(), format.c_str(), int(count));
    AppendLog(std::wstring(text.data()) + L"\r\n");
}

// Returns 1 for a complete copy, 0 for an error or a stop. done and percent belong to the caller
// and carry over from file to file, so the bar runs once from 0 to 100 for the whole group. A
// failed copy may leave a partial target, which the caller has to remove.
int CRestore::CopyFileWithProgress(const std::wstring& source, const std::wstring& target, int64_t& done,
                                   int64_t total, int& percent, CRestoreProgress& page) {
    const int in = ::open(win::PathOfWide(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return 0;
    // O_NOFOLLOW makes the open fail if the target name is a symbolic link, so the data cannot end
    // up in a file elsewhere.
    const int out = ::open(win::PathOfWide(target).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return 0;
    }
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> block(kCopyBlock);
    int result = 1;
    for (;;) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            result = got == 0 ? 1 : 0;
            break;
        }
        if (!WriteAllBytes(out, block.data(), size_t(got))) {
            result = 0;
            break;
        }
        done += got;
        // With a total of 1000000 bytes, the first 65536-byte block gives 6 and the second 13. The
        // page is called only when the whole percentage rises, and the cap at 100 covers a source
        // that has grown since it was measured.
        const int now = total > 0 ? int(std::min<int64_t>(100, done * 100 / total)) : 100;
        if (now > percent) {
            percent = now;
            if (!page.SetProgress(now)) {
                m_stopped = true;
                result = 0;
                break;
            }
        }
    }
    ::close(in);
    // Some file systems report a failed write only on closing, so a copy counts as complete only
    // if this succeeds too.
    if (::close(out) != 0) result = 0;
    return result;
}

// False means that the tables found do not form a usable group; Run logs that and carries on. A
// unit without tables counts as done. After a failed copy the result is true although the icon
// shows the failure, and the restored catalog goes on without these tables.
bool CRestore::RestoreThumbnails(const std::wstring& source, const std::wstring& work, CRestoreProgress& page) {
    page.SetRange(0, 100);
    const int icon = StepIcon(1);
    page.SetStepIcon(icon, kRestoreIconRunning);
    std::vector<std::wstring> names;
    int64_t total = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(win::PathOfWide(source), ec)) {
        const std::wstring name = win::WideOfPath(entry.path().filename());
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec) || !IsThumbnailTable(name)) continue;
        names.push_back(name);
        total += int64_t(entry.file_size(ec));
    }
    std::sort(names.begin(), names.end());
    if (!names.empty()) {
        // Tables come in groups of three files: 3 or 6 pass, 4 means that a part is absent. A
        // total of 0 bytes is no use either.
        if (names.size() % 3 != 0 || total == 0) {
            page.SetStepIcon(icon, kRestoreIconFailed);
            return false;
        }
        int64_t done = 0;
        int percent = 0;
        for (const std::wstring& name : names) {
            if (CopyFileWithProgress(source + L"/" + name, work + L"/" + name, done, total, percent, page)) continue;
            // Removes all tables of the group, including the one just begun, so that the catalog
            // is not left with some parts of a table and not others. Names not yet copied do no
            // harm here.
            for (const std::wstring& made : names) fs::remove(win::PathOfWide(work + L"/" + made), ec);
            page.SetStepIcon(icon, kRestoreIconFailed);
            page.SetProgress(100);
            return true;
        }
    }
    page.SetProgress(100);
    page.SetStepIcon(icon, kRestoreIconDone);
    return true;
}

void CRestore::AppendLog(const std::wstring& line) {
    m_log += line;
    m_logged = true;
}

void CRestore::LogFailure(const std::wstring& path) {
    std::wstring text = Text(kRestoreFileNotRestored, L"Not restored: %1\r\n");
    // A path that itself contains %1 stays as it is, since ReplaceAll does not search the text it
    // has inserted.
    ReplaceAll(text, L"%1", path);
    if (!text.ends_with(L"\n")) text += L"\r\n";
    AppendLog(text);
}

void CRestore::ClearHiddenReadOnly(const std::wstring& path) {
    // Hidden is a leading dot of the name here, which a restore does not change.
    struct stat st {};
    const std::string file = win::PathOfWide(path).string();
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::chmod(file.c_str(), st.st_mode | S_IWUSR);
}

// Puts one file in its place. A failure is logged and returned, but RestoreFiles ignores the
// result, so one bad file does not end the restore. Copying the stored original and setting the
// write permission come after the main copy and do not change the result.
bool CRestore::RestoreFile(const std::wstring& source, const CBackupAsset& file) {
    if (file.TargetPath.empty()) {
        LogFailure(Text(kRestoreNoDestination, L"(no destination)") + L" " + file.SourcePath);
        return false;
    }
    if (!IsPlainDestination(file.TargetPath) || !Exists(source)) {
        LogFailure(file.TargetPath);
        return false;
    }
    // The copy is made beside the destination and renamed over it once complete.
    if (!CopyFileCreatingFolder(source, file.TargetPath, false)) {
        LogFailure(file.TargetPath);
        return false;
    }
    if (COriginalsController::HasOriginal(source)) {
        std::wstring folder;
        const bool made = !m_originals || m_originals->CreateOriginalsFolder(file.TargetPath, folder);
        if (made)
            CopyFileCreatingFolder(COriginalsController::GetOriginalPath(source),
                                   COriginalsController::GetOriginalPath(file.TargetPath), false);
    }
    // Read-only is the owner's write bit; a recorded hidden mark stays in the record only.
    struct stat st {};
    const std::string target = win::PathOfWide(file.TargetPath).string();
    if (::stat(target.c_str(), &st) == 0) {
        // Flag bit 0x01 marks a read-only file. With it 0644 becomes 0444; without it 0444 becomes
        // 0644, as only the owner's bit is given back.
        const mode_t wanted = (file.Flags & 0x01) ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH))
                                                  : (st.st_mode | S_IWUSR);
        if (wanted != st.st_mode) ::chmod(target.c_str(), wanted & 07777);
    }
    return true;
}

// False means an error or a stop, and Run then deletes the work folder. Files that cannot be
// restored are only logged and still give true. The catalog stays held until this returns, which
// is before Run starts the swap.
bool CRestore::RestoreFiles(const std::wstring& work, CRestoreProgress& page) {
    const int icon = StepIcon(2);
    page.SetStepIcon(icon, kRestoreIconRunning);
    if (!m_selected) return Fail(kRestoreUnitMissing);
    std::optional<Taken> catalog = Take(work);
    if (!catalog) {
        // Nothing restored: the catalog is given back as it is.
        page.SetStepIcon(icon, kRestoreIconDone);
        return true;
    }
    std::vector<CBackupInfo> units;
    if ((*catalog)->GetBackupList(units) != kCatalogDone) return Fail(kRestoreNoBackupList);
    GroupBackupRecords(units);
    std::stable_sort(units.begin(), units.end(), BackupInfoNewerFirst);

    // A copy, because m_selected is redirected to m_current below and the comparisons still need
    // the unit the user chose.
    const CBackupInfo chosen = *m_selected;
    const auto notLater = [&](const FILETIME& a) {
        // The two halves are joined into one 64-bit number; comparing them separately would go
        // wrong when the high parts differ.
        return (uint64_t(a.dwHighDateTime) << 32 | a.dwLowDateTime) <=
               (uint64_t(chosen.Date.dwHighDateTime) << 32 | chosen.Date.dwLowDateTime);
    };
    std::vector<int64_t> ids;
    std::optional<CBackupInfo> recorded;
    // Collects the units of the chosen set up to the chosen date. With units from days 1, 2 and 3
    // and day 2 chosen, the first two are taken. The chosen unit must be in the restored catalog's
    // own list, or the restore fails.
    for (const CBackupInfo& unit : units) {
        if (unit.RootID != chosen.RootID || !notLater(unit.Date)) continue;
        ids.push_back(unit.UnitID);
        if (unit.UnitID == chosen.UnitID) recorded = unit;
    }
    if (!recorded || ids.empty()) return Fail(kRestoreUnitMissing);

    // A set moved elsewhere: every unit's recorded folder follows the one the user opened.
    std::wstring movedFrom, movedTo;
    // If the set was recorded in /old/Set/Unit2 and opened from /new/Set/Unit2, then /old/Set/ is
    // replaced by /new/Set/, and /old/Set/Unit1 is looked for in /new/Set/Unit1. If the locations
    // agree, both strings stay empty and relocate changes nothing.
    if (chosen.Location != recorded->Location) {
        movedFrom = FolderPart(recorded->Location);
        movedTo = FolderPart(chosen.Location);
    }
    const auto relocate = [&](CBackupInfo& unit) { ReplaceAll(unit.Location, movedFrom, movedTo); };
    recorded->Location = chosen.Location;
    m_current = *recorded;
    CBackupInfo* const saved = m_selected;
    m_selected = &m_current;
    // Returns the selection to the user's unit on each way out, including errors and a stop, so
    // that it does not stay on the working copy m_current.
    struct Reselect {
        CBackupInfo*& selected;
        CBackupInfo* saved;
        ~Reselect() { selected = saved; }
    } reselect{m_selected, saved};

    std::vector<CBackupAsset> files;
    if ((*catalog)->GetRestoreAssets(ids, files) != kCatalogDone) return Fail(kRestoreNoFileList);
    if (files.empty()) {
        page.SetStepIcon(icon, kRestoreIconDone);
        return true;
    }
    page.SetRange(0, int(files.size()));
    // AssetID holds the number of the unit a file lies in, as the loop below uses it. Sorting by
    // it puts each unit's files together, so a unit is located, and its disc asked for, once and
    // not file by file. The stable sort keeps the order within a unit.
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.AssetID < b.AssetID; });

    int n = 0;
    bool available = true;
    int64_t unitOfRun = m_current.UnitID;
    available = IsOnDisc(m_current.Location) ? LocateDiscUnit(m_current) : IsUnitFolderPresent(m_current);
    for (const CBackupAsset& file : files) {
        if (file.AssetID != unitOfRun) {
            unitOfRun = file.AssetID;
            if (!FindUnit(units, m_current, file.AssetID)) return Fail(kRestoreUnitMissing);
            relocate(m_current);
            available = IsOnDisc(m_current.Location) ? LocateDiscUnit(m_current) : IsUnitFolderPresent(m_current);
        }
        // A unit that was not found, or whose disc was skipped, costs only its own files: each is
        // logged, and the loop goes on to the next unit.
        if (!available) {
            LogFailure(file.TargetPath.empty() ? file.SourcePath : file.TargetPath);
            ++n;
            continue;
        }
        // The two parts are joined without a separator, so SourcePath has to begin with one.
        RestoreFile(m_current.Location + file.SourcePath, file);
        if (!page.SetProgress(n)) {
            m_stopped = true;
            return false;
        }
        ++n;
    }
    if (!page.SetProgress(int(files.size()))) {
        m_stopped = true;
        return false;
    }
    page.SetStepIcon(icon, kRestoreIconDone);
    return true;
}

// Failure to write the log is ignored; by this time the catalog has been swapped, and the restore
// still counts as successful.
void CRestore::WriteErrorLog() {
    const std::wstring folder = UserTemporaryFolder();
    if (folder.empty()) return;
    std::wstring text = Text(kRestoreLogHeading, L"These files could not be restored:");
    if (!text.ends_with(L"\n")) text += L"\r\n";
    text += m_log;
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(text, false);
    std::error_code ec;
    WriteFileAtomically(win::PathOfWide(folder) / win::PathOfWide(kRestoreErrorLogName),
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ec);
}

void CRestore::DeleteWorkFolder(const std::wstring& work) {
    // The work path may be empty if no folder was made, and an empty path must not reach a
    // function that deletes a whole tree.
    if (!work.empty()) shell::DeleteTree(win::PathOfWide(work));
}

// Runs the steps in an order that matters: the unpacked catalog is adjusted before RestoreFiles
// reads its file list, and the swap comes last. Each failure after MakeWorkFolder deletes the work
// folder and leaves the live catalog in use; after a successful swap the folder is not touched
// here. Returns true only if the swap succeeded.
bool CRestore::Run(CRestoreProgress& page) {
    m_log.clear();
    m_logged = false;
    m_stopped = false;
    if (!m_selected) return false;
    ShowSteps(page);
    const std::wstring work = MakeWorkFolder();
    if (work.empty()) return false;
    const auto abandon = [&] {
        m_stopped = true;
        DeleteWorkFolder(work);
        return false;
    };
    if (!ExtractCatalog(work, page)) return abandon();
    if (!MapImportedDrives(work)) return abandon();
    GetCurrentSpecialFolders();
    ReadSpecialFoldersFromSetFile();
    // Used as a question as much as a report: a false answer means the user has cancelled. The
    // same call is repeated between the later steps.
    if (!page.SetProgress(0)) return abandon();
    // Pairs each folder of this machine with the field that holds its recorded path. A pair is
    // rebound only if both paths are known and differ in more than case.
    const std::pair<const std::wstring*, const std::wstring*> folders[] = {
        {&m_desktop, &m_selected->Text5}, {&m_documents, &m_selected->Text1}, {&m_pictures, &m_selected->Text2},
        {&m_videos, &m_selected->Text3}, {&m_music, &m_selected->Text4}};
    for (const auto& [mine, recorded] : folders)
        if (!mine->empty() && !recorded->empty() && !win::EqualsNoCase(*mine, *recorded))
            RebindSpecialFolder(work, *mine, *recorded);
    ResetRipInfo(work);
    if (!page.SetProgress(0)) return abandon();
    if (!(m_selected->Value1 & kNoThumbnails) && !RestoreThumbnails(m_selected->Location, work, page)) {
        if (m_stopped) return abandon();
        AppendLog(Text(kRestoreThumbnailsUnusable, L"The thumbnail tables of the unit are unusable.\r\n"));
    }
    if (!(m_selected->Value1 & kCatalogOnly) && !RestoreFiles(work, page)) {
        DeleteWorkFolder(work);
        return false;
    }
    // Closing is disabled before the last check for a cancel. From here on the restore cannot be
    // stopped, as the callback given to RestoreCatalog always answers true.
    page.DisableClose();
    if (!page.SetProgress(0)) return abandon();
    const int last = StepIcon(3);
    page.SetStepIcon(last, kRestoreIconRunning);
    page.SetRange(0, 1);
    if (m_live.RestoreCatalog(work, [](int) { return true; }) != kCatalogDone) {
        m_questions.Ask(kRestoreNotSwapped, {}, kBackupOK);
        page.SetStepIcon(last, kRestoreIconFailed);
        DeleteWorkFolder(work);
        return false;
    }
    // The log is written only after the swap, so a restore that fails or is cancelled leaves none
    // behind.
    if (m_logged) WriteErrorLog();
    m_succeeded = true;
    page.SetProgress(1);
    page.SetStepIcon(last, kRestoreIconDone);
    return true;
}
