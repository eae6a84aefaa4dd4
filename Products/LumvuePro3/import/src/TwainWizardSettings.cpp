/*
 * Keeps the choices of a scan wizard under one registry key of the current user and works out the
 * folder a scan goes to. The constructor loads the fields and the destructor saves them, so
 * between the two the object is the working copy. Folders, subfolders and encoder parameters have
 * no field here: their methods go to storage on each call. Subfolder names that look like a date
 * are filtered out on writing and again on reading; a separate mode value remembers that a date
 * was chosen.
 */
#include "Import/TwainWizardSettings.h"

#include <algorithm>

#include "Foundation/FilesAndFolders.h"
#include "Foundation/RegistryKey.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/SaveAs.h"
#include "Import/ImportHistories.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace {

// Ties a registry value to the member it fills, so that Load and Save run over the same table and
// can't drift apart.
struct DwordValue {
    const wchar_t* name;
    DWORD CTwainWizardSettings::*field;
};

}  // namespace

// Checks the shape only: 2009-05-17 passes, 2009-5-17 fails with its nine characters, and the
// ranges of month and day aren't looked at.
bool IsTwainDateName(const std::wstring& text) {
    if (text.size() != 10) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != L'-' : !(text[i] >= L'0' && text[i] <= L'9')) return false;
    }
    return true;
}

// Splits a list of zero-ended UTF-16 names. "ab" and "c" take 12 bytes: after "ab" 6 remain, after
// "c" the closing 2, which ends the loop. Null data gives an empty list.
std::vector<std::wstring> ReadTwainSubfolders(const uint8_t* data, size_t size) {
    std::vector<std::wstring> names;
    if (!data) return names;
    win::ByteCursor cursor(data, size);
    // The last 2 bytes end the value; they are no name.
    while (cursor.remaining() > 2 && names.size() < kMaxTwainSubfolders) {
        const size_t start = cursor.position();
        std::optional<uint16_t> unit;
        while ((unit = cursor.u16()) && *unit != 0) {
        }
        // The data ended before a zero unit: the unfinished name is dropped, the names before it
        // are kept.
        if (!unit) break;
        // The cursor already stands past the zero unit, hence the 2 bytes less: "ab" at the start
        // leaves it at 6, so 4 bytes are decoded.
        std::wstring name = win::Utf16LEToWide(data + start, cursor.position() - start - 2);
        // A skipped date doesn't count towards the limit, since only stored names do.
        if (!IsTwainDateName(name)) names.push_back(std::move(name));
    }
    return names;
}

std::vector<uint8_t> WriteTwainSubfolders(const std::vector<std::wstring>& names) {
    std::vector<uint8_t> out;
    for (const std::wstring& name : names) {
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(name, true);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // An empty list is written as these two bytes alone, which ReadTwainSubfolders reads back as
    // no names.
    out.insert(out.end(), {0, 0});
    return out;
}

// Puts the current name first, then the offered ones in their order. Current "B" with "A", "B",
// "2009-05-17", "C" offered gives "B", "A", "C". Only repeats of the first stored name are
// dropped.
std::vector<std::wstring> TwainSubfoldersToStore(const std::wstring& current, const std::vector<std::wstring>& offered) {
    std::vector<std::wstring> names;
    if (!IsTwainDateName(current)) names.push_back(current);
    for (const std::wstring& name : offered) {
        if (names.size() >= kMaxTwainSubfolders) break;
        if (IsTwainDateName(name) || (!names.empty() && name == names.front())) continue;
        names.push_back(name);
    }
    return names;
}

namespace {

// A new DWORD setting needs a row here and a default in Load.
constexpr DwordValue kDwordValues[] = {
    {L"TwainWizardShowFirstPage", &CTwainWizardSettings::m_showFirstPage},
    {L"TwainWizardBrowseToFiles", &CTwainWizardSettings::m_browseToFiles},
    {L"TwainWizardMultiScan", &CTwainWizardSettings::m_multiScan},
    {L"TwainWizardMultiPage", &CTwainWizardSettings::m_multiPage},
    {L"TwainWizardOutputFormatS", &CTwainWizardSettings::m_outputFormatS},
    {L"TwainWizardOutputFormatM", &CTwainWizardSettings::m_outputFormatM},
};
constexpr wchar_t kScannerNameValue[] = L"TwainWizardScannerName", kSequenceValue[] = L"TwainWizardSequence",
                  kFilenameValue[] = L"TwainWizardFilename";

}  // namespace

CTwainWizardSettings::CTwainWizardSettings(std::wstring keyPath) : m_keyPath(std::move(keyPath)) { Load(); }

// Writes the values even if nothing was changed, and a failure goes unreported; call Save directly
// where the result matters.
CTwainWizardSettings::~CTwainWizardSettings() { Save(); }

// Sets the defaults first, because an empty key path or a key that doesn't open returns early with
// them. A second call discards unsaved changes.
void CTwainWizardSettings::Load() {
    m_showFirstPage = m_browseToFiles = 1;
    m_multiScan = m_multiPage = 0;
    m_outputFormatS = kTwainJpegFormat;
    m_outputFormatM = kTwainTiffFormat;
    m_scannerName.clear();
    m_sequence = 1;
    m_filename.clear();
    RegistryKey key;
    if (m_keyPath.empty() || key.OpenReadKey(HKEY_CURRENT_USER, m_keyPath.c_str()) != ERROR_SUCCESS) return;
    for (const DwordValue& value : kDwordValues) key.QueryDWORDValue(value.name, this->*value.field);
    key.QueryStringValue(kScannerNameValue, m_scannerName);
    key.QueryDWORDValue(kSequenceValue, m_sequence);
    key.QueryStringValue(kFilenameValue, m_filename);
}

bool CTwainWizardSettings::Save() const {
    RegistryKey key;
    if (m_keyPath.empty() || key.Open(HKEY_CURRENT_USER, m_keyPath.c_str()) != ERROR_SUCCESS) return false;
    bool saved = true;
    // The &= doesn't short-circuit, so one failed value doesn't keep the later ones from being
    // written.
    for (const DwordValue& value : kDwordValues) saved &= key.SetDWORD(value.name, this->*value.field) == ERROR_SUCCESS;
    saved &= key.SetString(kScannerNameValue, m_scannerName.c_str()) == ERROR_SUCCESS;
    saved &= key.SetDWORD(kSequenceValue, m_sequence) == ERROR_SUCCESS;
    saved &= key.SetString(kFilenameValue, m_filename.c_str()) == ERROR_SUCCESS;
    return saved;
}

std::vector<CPidl> CTwainWizardSettings::LoadFolders() const {
    return LoadFolderHistory(m_keyPath, kTwainFoldersValue, kMaxTwainFolders);
}

bool CTwainWizardSettings::SaveFolders(const std::vector<CPidl>& folders) const {
    // Entries past the limit are cut from the end, so the folders to keep must come first.
    const std::vector<CPidl> kept(folders.begin(), folders.begin() + std::ptrdiff_t(std::min(folders.size(), kMaxTwainFolders)));
    return SaveFolderHistory(m_keyPath, kTwainFoldersValue, kept);
}

std::vector<std::wstring> CTwainWizardSettings::LoadSubfolders(bool& dateChosen) const {
    // A date is the answer unless a stored mode other than 1 is read; the names are returned in
    // either case.
    dateChosen = true;
    RegistryKey key;
    DWORD mode = 1;
    if (!m_keyPath.empty() && key.OpenReadKey(HKEY_CURRENT_USER, m_keyPath.c_str()) == ERROR_SUCCESS &&
        key.QueryDWORDValue(kTwainSubfolderModeValue, mode) == ERROR_SUCCESS)
        dateChosen = mode == 1;
    const std::vector<uint8_t> bytes = ReadHistoryValue(m_keyPath, kTwainSubfoldersValue);
    return ReadTwainSubfolders(bytes.data(), bytes.size());
}

bool CTwainWizardSettings::SaveSubfolders(const std::wstring& current, const std::vector<std::wstring>& offered) const {
    RegistryKey key;
    if (m_keyPath.empty() || key.Open(HKEY_CURRENT_USER, m_keyPath.c_str()) != ERROR_SUCCESS) return false;
    // The mode goes first: if it can't be written, the stored list stays as it was.
    if (key.SetDWORD(kTwainSubfolderModeValue, IsTwainDateName(current) ? 1 : 0) != ERROR_SUCCESS) return false;
    return WriteHistoryValue(m_keyPath, kTwainSubfoldersValue, WriteTwainSubfolders(TwainSubfoldersToStore(current, offered)),
                             REG_BINARY);
}

void* CTwainWizardSettings::LoadEncodeParams(uint32_t formatId) const {
    return LoadEncoderSettings(m_keyPath.c_str(), kTwainEncodeParamsName, formatId, HKEY_CURRENT_USER);
}

bool CTwainWizardSettings::SaveEncodeParams(uint32_t formatId, const void* block) const {
    return SaveEncoderSettings(m_keyPath.c_str(), kTwainEncodeParamsName, formatId, block, HKEY_CURRENT_USER) != 0;
}

// The path is filled in even when the result is false. "/scan" and "2009-05-17" give
// "/scan/2009-05-17", and a slash already there isn't doubled.
bool MakeTwainDestination(const std::wstring& folder, const std::wstring& subfolder, std::wstring& path) {
    path = folder;
    if (!subfolder.empty()) {
        if (!path.empty() && path.back() != L'/') path += L'/';
        path += subfolder;
    }
    if (path.empty()) return false;
    // The result isn't used: the write test below decides alone, whether the folder was just made
    // or there before.
    CreateFolderPath(path.c_str());
    return IsFolderWritable(path.c_str()) != 0;
}
