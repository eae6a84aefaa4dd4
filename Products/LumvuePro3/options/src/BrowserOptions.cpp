/*
 * Loads, saves and resets the browser settings, mostly by walking two tables that tie a value name
 * to an int member and its defaults. Text patterns, the default folder, the list of preview fields
 * and the search history need their own encoding and are handled between the two tables. Load and
 * Save must agree on those encodings, since each reads what the other wrote. The object owns the
 * default folder's item-id list; getters and setters exchange copies of it.
 */
#include "Options/BrowserOptions.h"

#include <climits>
#include <memory>

#include "Foundation/RegistryKey.h"
#include "Foundation/TextHelpers.h"
#include "OptionsKey.h"
#include "Registry/RegistryStore.h"
#include "Options/ItemIdListCheck.h"
#include "Options/SpecialFolders.h"

namespace {

// Marks "leave the member alone" in either default column of the tables. INT_MIN itself can
// therefore not serve as a real default.
constexpr int kKeep = INT_MIN;
constexpr const wchar_t* kDateFormat = L"yyyy/MM/dd";
constexpr const wchar_t* kTimeFormat = L"HH:mm:ss";

struct Value {
    const wchar_t* name;
    int CBrowserOptions::*member;
    int load;  // kKeep: the member's current value
    int reset;
};

using B = CBrowserOptions;
// In the order Load reads them; AutoOpenPX is read but never written.
const Value kValues[] = {
    {L"ClearHistoryOnExit", &B::m_clearHistoryOnExit, 0, 0},
    {L"ShowArchivesInTree", &B::m_showArchivesInTree, 0, 0},
    {L"StartInLastDir", &B::m_startInLastDir, 0, 0},
    {L"ShowFullPathInTitle", &B::m_showFullPathInTitle, 0, 0},
    {L"PreviewMode", &B::m_previewMode, 4, 4},
    {L"PreviewMCI", &B::m_previewMCI, 1, 1},
    {L"PreviewDelay", &B::m_previewDelay, 10, 10},
    {L"ShowOpenDialogPreview", &B::m_showOpenDialogPreview, 1, kKeep},
    {L"GetOpenDialogDefaultFilter", &B::m_openDialogDefaultFilter, 0, kKeep},
    {L"ShowPreviewPlaceHolder", &B::m_showPreviewPlaceHolder, 1, 1},
    {L"PreviewInfoPosition", &B::m_previewInfoPosition, 1, 1},
    {L"PreviewHistRed", &B::m_previewHistRed, 1, 1},
    {L"PreviewHistGreen", &B::m_previewHistGreen, 1, 1},
    {L"PreviewHistBlue", &B::m_previewHistBlue, 1, 1},
    {L"PreviewHistGrey", &B::m_previewHistGrey, 0, 0},
    {L"HotTracking", &B::m_hotTracking, 1, 1},
    {L"InformAboutNorriths", &B::m_informAboutNorriths, 1, kKeep},
    {L"InformAboutRemoveableDrives", &B::m_informAboutRemoveableDrives, 1, kKeep},
    {L"InformAboutFolderExclusion", &B::m_informAboutFolderExclusion, 1, kKeep},
    {L"ImageBasketDeleteFromFileSystem", &B::m_imageBasketDeleteFromFileSystem, 0, kKeep},
    {L"StatusbarDateType", &B::m_statusbarDateType, 0, kKeep},
    {L"OutputCustomFormatSelected", &B::m_outputCustomFormatSelected, 1, 1},
    {L"AutoOpenPX", &B::m_autoOpenPX, 0, 0},
    {L"ShowSimpleSearch", &B::m_showSimpleSearch, kKeep, 1},
    {L"SimpleSearch", &B::m_simpleSearch, kKeep, 13},
};
const Value kTail[] = {
    {L"DontShowEmbedVykInfo", &B::m_dontShowEmbedVykInfo, 1, 1},
    {L"IncludeNetworkFiles", &B::m_includeNetworkFiles, 1, 1},
    {L"WriteSidecarFiles", &B::m_writeSidecarFiles, 1, 1},
    {L"PreviewShowInfoImage", &B::m_previewShowInfoImage, 2, kKeep},
};

// Missing or empty gives the default pattern; "none" stands for the empty one.
std::wstring ReadPattern(const OptionsKey& key, const wchar_t* name, const wchar_t* fallback) {
    std::wstring text = key.String(name);
    if (text.empty()) return fallback;
    return text == L"none" ? std::wstring() : text;
}

}  // namespace

void SetDefaultPreviewPhotoInfo(std::vector<int>& list) { list = {69, 81, 83, 350, 351, 73, 70}; }

CBrowserOptions::CBrowserOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    // Set before Load, which replaces the list only when a stored one exists.
    SetDefaultPreviewPhotoInfo(m_previewPhotoInfo);
    Load();
}

CBrowserOptions::~CBrowserOptions() {
    // Must come before the list is freed, because Save reads m_defaultFolder.
    SaveOnClose();
    FreeItemIdList(m_defaultFolder);
}

void CBrowserOptions::Load() {
    OptionsKey key(m_keyPath);
    // With kKeep the member's own value is the fallback, so a missing ShowSimpleSearch leaves what
    // the object already holds.
    for (const Value& v : kValues) key.Read(v.name, this->*v.member, v.load == kKeep ? this->*v.member : v.load);
    m_defaultUploader = key.String(L"DefaultUploader");
    m_outputCustomDateFormat = ReadPattern(key, L"OutputCustomDateFormat", kDateFormat);
    m_outputCustomTimeFormat = ReadPattern(key, L"OutputCustomTimeFormat", kTimeFormat);

    // A stored folder that is not a sound list counts as none stored.
    std::vector<uint8_t> bytes;
    // The size test also turns away the single zero byte that Save writes when there is no folder.
    if (key.Bytes(L"DefaultFolderPIDL", bytes) && bytes.size() > 1 && IsValidItemIdList(bytes.data(), bytes.size())) {
        FreeItemIdList(m_defaultFolder);
        // Copied because the buffer is local and is used again for the next value.
        m_defaultFolder = CopyItemIdList(reinterpret_cast<LPCITEMIDLIST>(bytes.data()));
    }

    // n in the first byte, three zero bytes, then n field IDs (as many as the value holds).
    if (key.Bytes(L"PreviewPhotoInfo", bytes) && !bytes.empty()) {
        m_previewPhotoInfo.clear();
        const size_t n = bytes[0];
        // Stops at the count or at the last whole ID, whichever comes first. With a count of 7 but
        // only 20 bytes, i = 3 still fits (4 + 12 + 4 = 20) and i = 4 does not, so four IDs are
        // read.
        for (size_t i = 0; i < n && 4 + 4 * i + 4 <= bytes.size(); ++i) {
            const uint8_t* p = &bytes[4 + 4 * i];
            // The bytes are joined lowest first: 5E 01 00 00 gives 94 + 256 = 350. They are
            // widened to unsigned first, since shifting a high top byte as int would overflow.
            m_previewPhotoInfo.push_back(int(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                             uint32_t(p[3]) << 24));
        }
    }
    LoadSimpleSearchHistory();
    // Passes the load column as it is, without the kKeep test used above, so entries of this table
    // need a real load default.
    for (const Value& v : kTail) key.Read(v.name, this->*v.member, v.load);
}

void CBrowserOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) {
        if (v.member != &B::m_autoOpenPX) key.Put(v.name, this->*v.member);
    }
    key.Put(L"DefaultUploader", m_defaultUploader);
    // An empty pattern is a valid choice but reads back as missing, so it is stored as "none";
    // otherwise the default would return at the next Load.
    key.Put(L"OutputCustomDateFormat", m_outputCustomDateFormat.empty() ? L"none" : m_outputCustomDateFormat);
    key.Put(L"OutputCustomTimeFormat", m_outputCustomTimeFormat.empty() ? L"none" : m_outputCustomTimeFormat);
    if (m_defaultFolder) {
        key.PutBytes(L"DefaultFolderPIDL", m_defaultFolder, GetItemIdListSize(m_defaultFolder));
    } else {
        // Overwrites any list stored earlier, which would otherwise come back at the next Load.
        const uint8_t none = 0;
        key.PutBytes(L"DefaultFolderPIDL", &none, 1);
    }
    // The count has to fit in one byte, so IDs past the 255th are not saved. The seven default IDs
    // make a value of 4 + 28 = 32 bytes.
    const size_t n = std::min<size_t>(m_previewPhotoInfo.size(), 255);
    std::vector<uint8_t> info(4 + 4 * n, 0);
    info[0] = uint8_t(n);
    for (size_t i = 0; i < n; ++i) {
        for (int b = 0; b < 4; ++b) info[4 + 4 * i + size_t(b)] = uint8_t(uint32_t(m_previewPhotoInfo[i]) >> (8 * b));
    }
    key.PutBytes(L"PreviewPhotoInfo", info.data(), info.size());
    SaveSimpleSearchHistory();
    for (const Value& v : kTail) key.Put(v.name, this->*v.member);
}

// Changes memory only, and leaves the uploader, the default folder and the search history as they
// are.
void CBrowserOptions::SetDefaults() {
    // A generic lambda, because the two tables are arrays of different lengths and so of different
    // types.
    auto reset = [this](const auto& values) {
        for (const Value& v : values) {
            if (v.reset != kKeep) this->*v.member = v.reset;
        }
    };
    reset(kValues);
    reset(kTail);
    m_outputCustomDateFormat = kDateFormat;
    m_outputCustomTimeFormat = kTimeFormat;
    SetDefaultPreviewPhotoInfo(m_previewPhotoInfo);
}

// For a chosen folder the caller receives a fresh copy and has to free it; the member stays with
// the object.
void CBrowserOptions::GetDefaultFolderPIDL(LPITEMIDLIST* out) {
    if (!out) return;
    // A folder the user never chose is not kept: it follows the Pictures folder when that moves.
    if (!m_defaultFolder) GetMyPicturesIDList(out);
    else *out = CopyItemIdList(m_defaultFolder);
}

void CBrowserOptions::SetDefaultFolderPIDL(LPCITEMIDLIST list) {
    // Copied before the old list is freed, so passing in the list already held also works.
    LPITEMIDLIST copy = CopyItemIdList(list);
    FreeItemIdList(m_defaultFolder);
    m_defaultFolder = copy;
}

void CBrowserOptions::SetSimpleSearchHistory(const std::vector<std::wstring>& strings) {
    m_simpleSearchHistory.m_owner = 1;
    m_simpleSearchHistory.RemoveAll();
    // The table gets its own duplicates, so the caller's vector may go away afterwards.
    for (const std::wstring& s : strings) m_simpleSearchHistory.Add(DuplicateString(s.c_str()));
}

std::vector<std::wstring> CBrowserOptions::GetSimpleSearchHistory() const {
    std::vector<std::wstring> out;
    for (int i = 0; i < m_simpleSearchHistory.GetCount(); ++i) out.emplace_back(m_simpleSearchHistory.GetAt(i));
    return out;
}

void CBrowserOptions::LoadSimpleSearchHistory() {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, m_keyPath.c_str());
    m_simpleSearchHistory.m_owner = 1;
    // Emptied before reading, so a missing value leaves no history instead of the previous one.
    m_simpleSearchHistory.RemoveAll();
    key.GetStringList(L"SimpleSearchHistory", m_simpleSearchHistory);
}

void CBrowserOptions::SaveSimpleSearchHistory() {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, m_keyPath.c_str());
    key.SetStringList(L"SimpleSearchHistory", m_simpleSearchHistory);
}
