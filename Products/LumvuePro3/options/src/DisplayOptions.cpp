/*
 * Holds three separate option groups: display settings, thumbnail cache paths and colour
 * management. Each loads itself from the key path given to its constructor and calls SaveOnClose
 * in its destructor. Display settings run through a table with one fallback for loading and
 * another for resetting, and gamma travels as text through FormatGamma and ParseGamma. Loading the
 * colour group also passes the result to CallColorManagementHook, so that Load has an effect
 * beyond its own members.
 */
#include "Options/DisplayOptions.h"

#include <charconv>
#include <string>

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"
#include "Options/AppHooks.h"
#include "Shell/Folders.h"

namespace {

struct Value {
    const wchar_t* name;
    int CDisplayOptions::*member;
    int load;
    // What SetDefaults assigns, while load stands in for a value that is not stored.
    // BackupTimeInterval is thus 3 when missing and 2 after a reset.
    int reset;
};
using D = CDisplayOptions;
// In the order Load reads them.
const Value kValues[] = {
    {L"Dither8", &D::m_dither8, 1, 1},
    {L"Dither16", &D::m_dither16, 1, 1},
    {L"Dither8PV", &D::m_dither8PV, 1, 1},
    {L"Dither16PV", &D::m_dither16PV, 1, 1},
    {L"Dither8TN", &D::m_dither8TN, 1, 1},
    {L"Dither16TN", &D::m_dither16TN, 1, 1},
    {L"UseGamma", &D::m_useGamma, 0, 0},
    {L"UseImageAnimation", &D::m_useImageAnimation, 1, 1},
    {L"ViewingResampleLevel", &D::m_viewingResampleLevel, 0, 0},
    {L"ShowBackupReminder", &D::m_showBackupReminder, 1, 1},
    {L"BackupTimeInterval", &D::m_backupTimeInterval, 3, 2},  // the two defaults differ on purpose
};

}  // namespace

// Uses to_chars so that the decimal separator is a point in every locale and ParseGamma can read
// it back. 2.2 becomes "2.200000"; digits beyond the sixth decimal are rounded away.
std::wstring FormatGamma(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    // Reached when the text does not fit in 64 characters, as with 1e60, which needs 61 digits,
    // the point and six decimals.
    if (ec != std::errc()) return L"0.000000";
    return std::wstring(buffer, end);
}

// Reads the number at the start of the text and ignores what follows it: " +2.2x" gives 2.2, and
// "2,2" gives 2 because the comma ends the number.
double ParseGamma(const std::wstring& text) {
    std::string narrow;
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    // from_chars rejects a leading plus sign, so one is skipped here.
    if (i < text.size() && text[i] == L'+') ++i;
    // from_chars needs narrow characters. Copying stops at the first non-ASCII character, so the
    // cast cannot turn it into a false digit.
    for (; i < text.size() && text[i] < 0x80; ++i) narrow += char(text[i]);
    double value = 0.0;
    auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value, std::chars_format::general);
    // Empty text, text without a number and a number out of range for double all give 0.0.
    return ec == std::errc() ? value : 0.0;
}

CDisplayOptions::CDisplayOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CDisplayOptions::~CDisplayOptions() { SaveOnClose(); }

void CDisplayOptions::Load() {
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) key.Read(v.name, this->*v.member, v.load);
    std::wstring gamma;
    // A missing value gives 1.0, whereas a stored text that ParseGamma cannot read gives 0.0.
    m_gammaVal = key.Key().QueryStringValue(L"GammaVal", gamma) == ERROR_SUCCESS ? ParseGamma(gamma) : 1.0;
    key.Read(L"UseRAWEmbeddedPreview", m_useRAWEmbeddedPreview, 1);
}

void CDisplayOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) key.Put(v.name, this->*v.member);
    key.Put(L"GammaVal", FormatGamma(m_gammaVal));
    key.Put(L"UseRAWEmbeddedPreview", m_useRAWEmbeddedPreview);
}

// Changes the members only; storing them is left to Save.
void CDisplayOptions::SetDefaults() {
    for (const Value& v : kValues) this->*v.member = v.reset;
    m_gammaVal = 1.0;
    m_useRAWEmbeddedPreview = 1;
}

CFileCacheOptions::CFileCacheOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CFileCacheOptions::~CFileCacheOptions() { SaveOnClose(); }

void CFileCacheOptions::Load() {
    OptionsKey key(m_keyPath);
    // The current member is the fallback, so loading again keeps a path that was set but not yet
    // stored.
    m_thumbCachePath = key.String(L"ThumbCachePath", m_thumbCachePath);
    m_thumbCacheOldFiles = key.String(L"ThumbCacheOldFiles", m_thumbCacheOldFiles);
    if (m_thumbCachePath.empty()) {
        const std::wstring cache = shell::CacheHome();
        // Without a cache home the path stays empty. A path derived here is written by the next
        // Save like a chosen one, and later loads then find it stored.
        if (!cache.empty()) m_thumbCachePath = cache + L"/Vyk Systems/Lumvue/Cache";
    }
}

void CFileCacheOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"ThumbCachePath", m_thumbCachePath);
    key.Put(L"ThumbCacheOldFiles", m_thumbCacheOldFiles);
}

CColorMgtOptions::CColorMgtOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

CColorMgtOptions::~CColorMgtOptions() { SaveOnClose(); }

void CColorMgtOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"ColorMgt-Enabled", m_enabled, 0);
    key.Read(L"ColorMgt-Proof", m_proof, 0);
    key.Read(L"ColorMgt-UseEmbedded", m_useEmbedded, 0);
    key.Read(L"ColorMgt-EnabledPreview", m_enabledPreview, 0);
    m_inputProfile = key.String(L"ColorMgt-InputProfile");
    m_monitorProfile = key.String(L"ColorMgt-MonitorProfile");
    m_printerProfile = key.String(L"ColorMgt-PrinterProfile");
    m_proofProfile = key.String(L"ColorMgt-ProofProfile");
    key.Read(L"ColorMgt-BasicIntent", m_basicIntent, 0);
    key.Read(L"ColorMgt-ProofIntent", m_proofIntent, 1);
    // Must come after all the reads, since it passes on the values just loaded. The preview flag
    // goes out as set only when both m_enabled and m_enabledPreview are nonzero.
    CallColorManagementHook(m_inputProfile, m_monitorProfile, m_basicIntent, m_enabled && m_enabledPreview,
                            m_useEmbedded);
}

void CColorMgtOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"ColorMgt-Enabled", m_enabled);
    key.Put(L"ColorMgt-EnabledPreview", m_enabledPreview);
    key.Put(L"ColorMgt-Proof", m_proof);
    key.Put(L"ColorMgt-UseEmbedded", m_useEmbedded);
    key.Put(L"ColorMgt-InputProfile", m_inputProfile);
    key.Put(L"ColorMgt-MonitorProfile", m_monitorProfile);
    key.Put(L"ColorMgt-PrinterProfile", m_printerProfile);
    key.Put(L"ColorMgt-ProofProfile", m_proofProfile);
    key.Put(L"ColorMgt-BasicIntent", m_basicIntent);
    key.Put(L"ColorMgt-ProofIntent", m_proofIntent);
}

// Uses the same values that Load falls back to, and stores them at once, unlike
// CDisplayOptions::SetDefaults.
void CColorMgtOptions::SetDefaults() {
    m_inputProfile.clear();
    m_monitorProfile.clear();
    m_printerProfile.clear();
    m_proofProfile.clear();
    m_basicIntent = 0;
    m_proofIntent = 1;
    m_enabled = m_proof = m_useEmbedded = m_enabledPreview = 0;
    Save();
}
