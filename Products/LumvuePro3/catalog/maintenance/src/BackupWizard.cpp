// What the backup wizard's pages show and choose, kept in the engine so that Back finds the
// choices again and the rules run without windows.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "Data/ItemNames.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TextHelpers.h"
#include "Maintenance/Backup.h"
#include "Maintenance/BackupHelpers.h"
#include "Maintenance/BackupLayout.h"
#include "Win/WidePath.h"

namespace {

constexpr unsigned kRecorderEntryString = 11425;
constexpr size_t kMaxSetName = 16;

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return ::stat(win::PathOfWide(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameName(const std::wstring& a, const std::wstring& b) { return CompareUtf16Order(a.c_str(), b.c_str(), true) == 0; }

}  // namespace

// An update needs a recorded set. When none is left, a choice remembered from before is dropped,
// so the page comes up on item 0.
CBackup::WelcomeState CBackup::PrepareWelcomePage() {
    if (m_sets.empty()) m_update = false;
    return {!m_sets.empty(), m_update ? 1 : 0};
}

int CBackup::OnWelcomeNext(int item) {
    // Item 1 counts as an update only while there are sets. FillLocationList and CheckLocation
    // read the stored choice later.
    m_update = item == 1 && !m_sets.empty();
    return BackupWelcomeNext(m_update);
}

std::vector<std::wstring> CBackup::FillUpdateList(int& selected) const {
    std::vector<std::wstring> names;
    // Stays 0 when no set is marked as default, also for an empty list; when several are marked,
    // the last one is selected. The names keep the order of m_sets, so a list index fits
    // ShowSetDetails.
    selected = 0;
    for (const CBackupInfo& set : m_sets) {
        if (set.Default) selected = int(names.size());
        names.push_back(set.RootName);
    }
    return names;
}

BackupUnitTexts CBackup::ShowSetDetails(int index) const {
    // A list without a selection may pass -1; that gives empty texts.
    if (index < 0 || size_t(index) >= m_sets.size()) return {};
    BackupUnitTexts texts = DescribeBackupUnit(m_sets[size_t(index)]);
    texts.location = BackupSetFolderText(texts.location);
    return texts;
}

unsigned CBackup::OnTypeNext(BackupTypeChoices& choices, const std::wstring& currentFolder) {
    // The check may rewrite choices.rootFolder to a full path, so it has to run before the choices
    // are remembered and the set is made from them. A refusal leaves m_typeChoices and the set as
    // they were.
    if (const unsigned refused = CheckBackupTypeChoices(choices, currentFolder)) return refused;
    m_typeChoices = choices;
    const bool oneFolder = choices.includeFiles && choices.scope == 2;
    NewSet(MakeUniqueSetName(), BackupTypeRootFlags(choices), oneFolder ? BackupRootFolderOf(choices.rootFolder) : L"");
    return 0;
}

std::wstring CBackup::MakeUniqueSetName() const {
    std::vector<std::wstring> recorded;
    for (const CBackupInfo& set : m_sets) recorded.push_back(set.RootName);
    std::wstring name;
    MakeDefaultSetName(recorded, name);
    return name;
}

// An entry's data is the recorder's place in m_listedRecorders counted from 1, and 0 marks a
// folder. CheckLocation looks the recorder up by that number, so entries are good only until the
// list is filled again.
std::vector<CBackup::LocationEntry> CBackup::FillLocationList() {
    std::vector<LocationEntry> entries;
    m_listedRecorders.clear();
    if (m_useRecorder && m_recorder) m_recorder->ListRecorders(m_listedRecorders);
    const std::wstring kind = LoadResourceString(nullptr, kRecorderEntryString);
    for (size_t i = 0; i < m_listedRecorders.size(); ++i) {
        const CRecorderInfo& recorder = m_listedRecorders[i];
        // Drive 0 is A, so a recorder with Drive 3 starts with "D:/". CheckLocation relies on the
        // colon being the second character.
        const std::wstring text = std::wstring(1, wchar_t(L'A' + recorder.Drive)) + L":/   (" + recorder.Name + L" - " + kind + L")";
        entries.push_back({text, int32_t(i + 1)});
    }
    // An update is offered recorders only; CheckLocation refuses a folder for it as well.
    if (m_update) return entries;
    const std::wstring parent = m_catalogPath.substr(0, m_catalogPath.find_last_of(L'/'));
    entries.push_back({parent + L"/LumvueBK", 0});
    RegistryKey key;
    std::wstring last;
    if (!m_keyPath.empty() && key.Open(HKEY_CURRENT_USER, m_keyPath.c_str()) == ERROR_SUCCESS &&
        key.QueryStringValue(L"BackupLastLocal", last) == ERROR_SUCCESS && !last.empty() && IsFolder(last))
        entries.push_back({last, 0});
    return entries;
}

// Gives 0 when all is well, -1 for no name, -2 for a location or name that can't be used and -3
// for a name already taken; BackupLocationNext turns these into page steps. The location goes into
// m_unit before the name is tested, so it is already set when the name is refused.
int CBackup::CheckLocation(const LocationEntry& entry, const std::wstring& name) {
    if (entry.data != 0) {
        // A recorder: its drive letter names the unit's place on the disc.
        if (size_t(entry.data) > m_listedRecorders.size() || entry.text.size() < 3 || entry.text[1] != L':') return -2;
        m_unit->Value1 &= ~kBackupSetToDiscs;
        SelectRecorder(m_listedRecorders[size_t(entry.data - 1)]);
        std::wstring path = m_driveText;
        if (!MakeUniqueBackupFolder(path)) return -2;
        m_unit->Location = path;
    } else {
        if (m_update) return -2;
        std::wstring path = entry.text;
        if (!MakeUniqueBackupFolder(path)) return -2;
        // The unit folder is the run's to make: here only whether it could be, then it goes again.
        if (CreateFolderPath(path.c_str()) != 1) return -2;
        // Asked while the folder exists, but acted on after the removal, so a refusal leaves no
        // unit folder behind. The remove call takes away an empty folder only.
        const bool writable = IsFolderWritable(path.c_str()) == 1;
        std::error_code ec;
        std::filesystem::remove(win::PathOfWide(path), ec);
        if (!writable) return -2;
        m_unit->Location = path;
        m_unit->Value1 &= ~kBackupSetToDiscs;
        m_recorderIndex = 0;
    }
    // An updated set keeps its recorded name, so the name rules below are for new sets.
    if (m_update) return 0;
    if (name.empty()) return -1;
    if (name.size() > kMaxSetName || !IsValidFileName(name)) return -2;
    if (std::any_of(m_sets.begin(), m_sets.end(), [&](const CBackupInfo& set) { return SameName(set.RootName, name); }))
        return -3;
    m_unit->RootName = name;
    return 0;
}

BackupUnitTexts CBackup::FillSummary() const { return DescribeBackupUnit(*m_unit); }

void CBackup::ReadWriteOptions(int speed, bool verify) {
    m_writeSpeed = speed > 0 ? speed : 80;
    m_verify = verify;
}
