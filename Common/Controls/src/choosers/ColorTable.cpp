#include "Controls/choosers/ColorTable.h"

#include "Registry/Registry.h"
#include "Win/ByteCursor.h"

#include <algorithm>
#include <string>

namespace {

constexpr COLORREF kDefaultColors[CColorTable::kCount] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
constexpr uint8_t kDefaultAges[CColorTable::kCount] = {1,  3,  5,  7,  9,  11, 13, 15, 17, 19,
                                                       20, 18, 16, 14, 12, 10, 8,  6,  4,  2};

std::wstring ValueName(const wchar_t* name, const wchar_t* suffix) { return std::wstring(name ? name : L"") + suffix; }

// The value's bytes when it is binary and no longer than `limit`.
bool ReadBinary(HKEY key, const std::wstring& name, size_t limit, std::vector<uint8_t>& out) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    if (type != REG_BINARY || size > limit) return false;
    out.assign(size, 0);
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, out.data(), &size) != ERROR_SUCCESS) return false;
    out.resize(size);
    return true;
}

}  // namespace

CColorTable& CColorTable::Shared() {
    static CColorTable table;
    return table;
}

void CColorTable::Reset() {
    std::copy(std::begin(kDefaultColors), std::end(kDefaultColors), m_colors);
    std::copy(std::begin(kDefaultAges), std::end(kDefaultAges), m_ages);
}

void CColorTable::Pick(int entry) {
    if (!Valid(entry)) return;
    const uint8_t age = m_ages[entry];
    for (uint8_t& other : m_ages)
        if (other < age) ++other;
    m_ages[entry] = 1;
}

int CColorTable::PickColor(COLORREF color) {
    int entry = int(std::find(m_colors, m_colors + kCount, color) - m_colors);
    if (entry == kCount) {
        // The ages are a permutation, so exactly one entry is the oldest.
        entry = int(std::max_element(m_ages, m_ages + kCount) - m_ages);
        m_colors[entry] = color;
    }
    Pick(entry);
    return entry;
}

void CColorTable::SetColorBytes(std::span<const uint8_t> bytes) {
    win::ByteCursor cursor(bytes);
    for (int i = 0; i < kCount && cursor.has(4); ++i) m_colors[i] = *cursor.u32();
}

void CColorTable::SetAgeBytes(std::span<const uint8_t> bytes) {
    uint8_t ages[kCount];
    std::copy(m_ages, m_ages + kCount, ages);
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kCount), ages);
    bool seen[kCount + 1] = {};
    for (uint8_t age : ages) {
        if (age < 1 || age > kCount || seen[age]) {
            std::copy(std::begin(kDefaultAges), std::end(kDefaultAges), m_ages);
            return;
        }
        seen[age] = true;
    }
    std::copy(ages, ages + kCount, m_ages);
}

BOOL CColorTable::Save(const wchar_t* keyPath, const wchar_t* name) const {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return FALSE;
    const std::vector<uint8_t> bytes = Store();
    RegSetValueExW(key, ValueName(name, L"-ClrTable").c_str(), 0, REG_BINARY, bytes.data(), kColorBytes);
    const LONG ages =
        RegSetValueExW(key, ValueName(name, L"-ClrTableMRU").c_str(), 0, REG_BINARY, bytes.data() + kColorBytes, kAgeBytes);
    RegCloseKey(key);
    return ages == ERROR_SUCCESS;
}

BOOL CColorTable::Load(const wchar_t* keyPath, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    std::vector<uint8_t> bytes;
    if (ReadBinary(key, ValueName(name, L"-ClrTable"), kColorBytes, bytes)) SetColorBytes(bytes);
    const bool ages = ReadBinary(key, ValueName(name, L"-ClrTableMRU"), kAgeBytes, bytes);
    if (ages) SetAgeBytes(bytes);
    RegCloseKey(key);
    return ages;
}

std::vector<uint8_t> CColorTable::Store() const {
    std::vector<uint8_t> bytes(kColorBytes + kAgeBytes);
    for (int i = 0; i < kCount; ++i) win::Store32(bytes.data() + 4 * i, m_colors[i], win::ByteOrder::Little);
    std::copy(m_ages, m_ages + kCount, bytes.begin() + kColorBytes);
    return bytes;
}

bool CColorTable::Load(std::span<const uint8_t> bytes) {
    if (bytes.size() < size_t(kColorBytes + kAgeBytes)) return false;
    SetColorBytes(bytes.first(kColorBytes));
    SetAgeBytes(bytes.subspan(kColorBytes, kAgeBytes));
    return true;
}
