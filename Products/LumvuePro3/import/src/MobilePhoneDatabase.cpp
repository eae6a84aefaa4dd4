/*
 * Remembers in the registry which photos of one folder were copied, as a key tree with one key per
 * path level. Two record keys take turns: Open loads the one that the database value names and
 * empties the other, Record and KeepKnown fill that other one, and Commit points the value at it
 * and deletes the old. Closing without a commit leaves the old record in force. m_known holds both
 * sides in memory: the stamp loaded as previous and the stamp written as current.
 */
#include "Import/MobilePhoneDatabase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "Registry/RegistryStore.h"
#include "Registry/RegistryValues.h"
#include "Win/CaseFold.h"
#include "Win/WinTime.h"

namespace {

constexpr size_t kMaxKeyName = 255;
// How long one transaction takes records before it is made durable and another begins.
constexpr std::chrono::milliseconds kBatchSpan{200};

using Bytes8 = std::array<uint8_t, 8>;

// Byte 0 is the lowest, whatever the host's own order: 0x0102 is stored as 02 01 and six zero
// bytes. ReadEight shifts them back the same way.
Bytes8 LittleEndian(uint64_t value) {
    Bytes8 out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(value >> (8 * i));
    return out;
}

// A value of another type or length counts as absent; a longer one already fails the query, since
// the buffer takes eight bytes.
std::optional<uint64_t> ReadEight(HKEY key, const wchar_t* name) {
    Bytes8 bytes{};
    DWORD type = 0, size = DWORD(bytes.size());
    if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS || type != REG_BINARY ||
        size != bytes.size())
        return std::nullopt;
    uint64_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i) value |= uint64_t(bytes[i]) << (8 * i);
    return value;
}

bool WriteEight(HKEY key, const wchar_t* name, uint64_t value) {
    const Bytes8 bytes = LittleEndian(value);
    return RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), DWORD(bytes.size())) == ERROR_SUCCESS;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return win::FoldCase(a) == win::FoldCase(b); }

}  // namespace

// The size is compared by its bits, the form in which it is stored, so a stamp read back equals
// the one written.
bool MobilePhoneStamp::operator==(const MobilePhoneStamp& other) const {
    return FileTimeToU64(modified) == FileTimeToU64(other.modified) &&
           std::bit_cast<uint64_t>(size) == std::bit_cast<uint64_t>(other.size);
}

// Each level becomes a registry key name, so a backslash is refused: KeyPathOf would make the same
// key path of "a\b" and "a/b".
bool CMobilePhoneDatabase::IsRecordablePath(std::wstring_view path) {
    // One pass: a listing asks this of every photo.
    size_t levelStart = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        // The separator supplied past the end closes the last level, so "a/", "/a", "a//b" and the
        // empty path all fail on an empty level.
        const wchar_t c = i < path.size() ? path[i] : L'/';
        if (c == L'\\' || c == L'\0') return false;
        if (c != L'/') continue;
        const std::wstring_view level = path.substr(levelStart, i - levelStart);
        if (level.empty() || level.size() > kMaxKeyName || level == L"." || level == L"..") return false;
        levelStart = i + 1;
    }
    return true;
}

std::wstring CMobilePhoneDatabase::KeyPathOf(std::wstring_view path) {
    std::wstring out(path);
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    return out;
}

void CMobilePhoneDatabase::Open(HKEY root, const std::wstring& keyPath, const std::wstring& folder) {
    Close();
    m_root = root;
    m_keyPath = keyPath;
    // The reads share one transaction, and a new record is started whole or not at all.
    registry::WriteBatch batch(root);
    m_key.OpenWriteKey(root, keyPath.c_str());
    m_key.OpenReadKey(root, keyPath.c_str());
    // Only the two record names are taken from the value: what it names is deleted at the commit.
    std::wstring old = m_key.ReadKey() ? RegReadString(m_key.ReadKey(), kDatabaseValue, L"") : L"";
    // The constant's own spelling replaces what was read, so that the exact comparison that picks
    // the fresh record below works.
    if (SameName(old, kFirstRecord)) old = kFirstRecord;
    else if (SameName(old, kSecondRecord)) old = kSecondRecord;
    else old.clear();
    if (!old.empty()) {
        m_oldRecord = old;
        m_key.OpenFallbackReadKey(m_key.ReadKey(), old.c_str());
    }
    const std::wstring fresh = old == kFirstRecord ? kSecondRecord : kFirstRecord;
    if (m_key.WriteKey()) {
        // What an earlier scan left there never became the database: it starts empty.
        DeleteKeyTree(m_key.WriteKey(), fresh.c_str());
        if (m_key.OpenSecondWriteKey(m_key.WriteKey(), fresh.c_str()) == ERROR_SUCCESS) m_newRecord = fresh;
    }
    // A record made for another folder is not loaded, so every photo counts as new. It still stays
    // m_oldRecord and goes once Commit has switched.
    if (m_key.FallbackReadKey() && SameName(RegReadString(m_key.FallbackReadKey(), kFolderValue, L""), folder))
        ReadPreviousRecord();
    // Without its folder the record could not be matched at the next Open; clearing the name keeps
    // Commit from switching to it.
    if (m_key.SecondWriteKey() && !RegWriteString(m_key.SecondWriteKey(), kFolderValue, folder)) m_newRecord.clear();
    m_folder = folder;
}

void CMobilePhoneDatabase::ReadPreviousRecord() {
    const HKEY record = m_key.FallbackReadKey();
    // Depth first without recursion: a record's nesting comes from the hive.
    std::vector<std::wstring> pending{std::wstring()};
    while (!pending.empty()) {
        const std::wstring relative = std::move(pending.back());
        pending.pop_back();
        HKEY key = record;
        if (!relative.empty() && RegOpenKeyExW(record, KeyPathOf(relative).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        // A missing or malformed time or size leaves an entry without a stamp, which IsKnown does
        // not match, so the photo is copied again.
        if (!relative.empty() && RegReadDword(key, kIsFileValue, 0) != 0) {
            Known& known = m_known[relative];
            const std::optional<uint64_t> time = ReadEight(key, kTimeValue), size = ReadEight(key, kSizeValue);
            if (time && size) known.previous = MobilePhoneStamp{U64ToFileTime(*time), std::bit_cast<double>(*size)};
        }
        std::array<wchar_t, kMaxKeyName + 1> name{};
        for (DWORD index = 0;; ++index) {
            // The call overwrites this with the length of the name it found, so it must be the
            // full buffer size again for each key.
            DWORD length = DWORD(name.size());
            if (RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            const std::wstring_view level(name.data(), length);
            // A level with the separator in it was not written by a scan and names no photo.
            if (level.find(L'/') != std::wstring_view::npos) continue;
            pending.push_back(relative.empty() ? std::wstring(level) : relative + L'/' + std::wstring(level));
        }
        // The record key itself belongs to m_key; only the keys opened in this loop are closed.
        if (key != record) RegCloseKey(key);
    }
}

bool CMobilePhoneDatabase::IsKnown(const std::wstring& relativePath, const MobilePhoneStamp& stamp) const {
    const auto found = m_known.find(relativePath);
    if (found == m_known.end()) return false;
    const Known& known = found->second;
    return (known.previous && *known.previous == stamp) || (known.current && *known.current == stamp);
}

void CMobilePhoneDatabase::Record(const std::wstring& relativePath, const MobilePhoneStamp& stamp) {
    Known& known = m_known[relativePath];
    if (!m_key.SecondWriteKey() || !IsRecordablePath(relativePath)) return;
    const auto now = std::chrono::steady_clock::now();
    // The age is checked only when a record arrives: with a batch begun at 0 ms, a record at 150
    // ms joins it, and one at 201 ms ends it and begins the next.
    if (m_batch && now - m_batchStart > kBatchSpan) m_batch.reset();
    if (!m_batch) {
        m_batch.emplace(m_root);
        m_batchStart = now;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(m_key.SecondWriteKey(), KeyPathOf(relativePath).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The file mark comes last, after both numbers are in, so a new key that was only half written
    // is not read back as a photo.
    const bool written = WriteEight(key, kTimeValue, FileTimeToU64(stamp.modified)) &&
                         WriteEight(key, kSizeValue, std::bit_cast<uint64_t>(stamp.size)) &&
                         RegWriteDword(key, kIsFileValue, 1);
    RegCloseKey(key);
    if (written) known.current = stamp;
}

// Carries an unchanged photo over from the old record, which Commit deletes. One already written
// since Open, one whose stamp differs and one never recorded are left alone.
void CMobilePhoneDatabase::KeepKnown(const std::wstring& relativePath, const MobilePhoneStamp& stamp) {
    const auto found = m_known.find(relativePath);
    if (found != m_known.end() && !found->second.current && found->second.previous && *found->second.previous == stamp)
        Record(relativePath, stamp);
}

// The open batch ends first, since the switch has its own. The names are cleared at the end, so a
// second call without an Open in between switches and deletes nothing.
void CMobilePhoneDatabase::Commit() {
    FlushRecords();
    if (m_root && (!m_newRecord.empty() || !m_oldRecord.empty())) {
        // The switch and the delete are one transaction: a crash leaves one complete database.
        registry::WriteBatch batch(m_root);
        const bool switched = !m_newRecord.empty() && m_key.WriteKey() &&
                              RegWriteString(m_key.WriteKey(), kDatabaseValue, m_newRecord);
        // Handles into the old record are given up before it is deleted, which is why the delete
        // goes by the full path from m_root.
        m_key.Close();
        // The old record goes only once the new one is the database.
        if (switched && !m_oldRecord.empty()) DeleteKeyTree(m_root, (m_keyPath + L'\\' + m_oldRecord).c_str());
    }
    m_newRecord.clear();
    m_oldRecord.clear();
    m_known.clear();
    m_key.Close();
}

void CMobilePhoneDatabase::Close() {
    FlushRecords();
    m_key.Close();
    m_known.clear();
    m_newRecord.clear();
    m_oldRecord.clear();
}
