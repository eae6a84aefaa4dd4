/*
 * Turns a list of destination folders into a flat byte block and back, keeps that block in a
 * registry value, and resolves stored or typed destinations to folders. For saving, OrderForSaving
 * puts the current entry first and drops repeats, Encode packs the result and Write stores it; for
 * loading, Read fetches the bytes and Decode parses them. An entry is held either as an item id
 * list or as plain path text, and the list wins when it is present. There is no shared state, so
 * each function depends on its arguments, the registry and the disk alone.
 */
#include "Browser/DestinationHistory.h"

#include <filesystem>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FolderFactory.h"
#include "Data/VirtualFolder.h"
#include "Options/ItemIdListCheck.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace destination_history {
namespace {

// A longer path is no destination (the combo takes 259 characters); the cap only bounds a record.
constexpr uint32_t kMaxPathUnits = 32767;

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    win::Store32(bytes, value, win::ByteOrder::Little);
    out.insert(out.end(), bytes, bytes + 4);
}

// Builds one record: a kind byte, a little-endian 32-bit length, then the data with its
// terminator. For the path "/a" the data is three UTF-16 units, so the stored length is 2 and the
// record takes 1 + 4 + 6 = 11 bytes. An id list needs at least 2 bytes here, or the length would
// wrap; Encode filters the entries first.
std::vector<uint8_t> RecordOf(const Entry& entry) {
    std::vector<uint8_t> record;
    if (!entry.idList.empty()) {
        record.push_back(kItemIdListRecord);
        // The stored length counts the list without its terminator, which follows it.
        Put32(record, uint32_t(entry.idList.size() - 2));
        record.insert(record.end(), entry.idList.begin(), entry.idList.end());
    } else {
        const std::vector<uint8_t> units = win::WideToUtf16LE(entry.text, true);
        record.push_back(kPathRecord);
        Put32(record, uint32_t(units.size() / 2 - 1));
        record.insert(record.end(), units.begin(), units.end());
    }
    return record;
}

}  // namespace

// The kind field is not compared, so entries with equal text and equal lists count as one.
bool SameDestination(const Entry& a, const Entry& b) { return a.text == b.text && a.idList == b.idList; }

// Reads records until one is malformed or cut short and returns those before it, so damage at the
// end costs no earlier entry.
std::vector<Entry> Decode(std::span<const uint8_t> bytes) {
    std::vector<Entry> entries;
    win::ByteCursor cursor(bytes);
    for (;;) {
        const std::optional<uint8_t> kind = cursor.u8();
        const std::optional<uint32_t> length = cursor.u32();
        // This is also the normal end: of the two zero bytes Encode appends, one is read as a kind
        // and the other is too short for a length.
        if (!kind || !length) break;
        Entry entry;
        entry.kind = *kind;
        if (*kind == kPathRecord) {
            if (*length > kMaxPathUnits) break;
            // The cap checked above keeps the 32-bit length + 1 from wrapping. It also means at
            // least one unit is read, so units.back() below has something to return.
            const auto data = cursor.bytes(uint64_t(*length + 1) * 2);
            if (!data) break;
            const std::u16string units = win::Utf16FromLEBytes(data->data(), data->size());
            // The last unit is the terminator and the path has none inside.
            if (units.back() != u'\0' || units.find(u'\0') != units.size() - 1) break;
            entry.text = win::Utf16ToWide(std::u16string_view(units).substr(0, units.size() - 1));
            if (entry.text.empty()) continue;  // names no folder, and is never written back
        } else if (*kind == kItemIdListRecord) {
            const auto data = cursor.bytes(uint64_t(*length) + 2);
            if (!data || !IsValidItemIdList(data->data(), data->size())) break;
            // The list must end exactly where the record says.
            if (GetItemIdListSize(reinterpret_cast<LPCITEMIDLIST>(data->data())) != data->size()) break;
            entry.idList.assign(data->begin(), data->end());
            // The text is derived from the list, as the record holds only the list.
            entry.text = GetFileSystemPath(reinterpret_cast<LPCITEMIDLIST>(entry.idList.data()));
        } else {
            break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Packs entries in the given order up to maxItems records, and up to maxBytes in total when
// maxBytes is not 0. Skipped entries do not count towards maxItems.
std::vector<uint8_t> Encode(const std::vector<Entry>& entries, size_t maxItems, size_t maxBytes) {
    std::vector<uint8_t> out;
    size_t written = 0;
    for (const Entry& entry : entries) {
        if (written == maxItems) break;
        // A list of one byte has no room for its 2-byte terminator, and an entry with neither list
        // nor text names nothing.
        if (entry.idList.size() == 1 || (entry.idList.empty() && entry.text.empty())) continue;
        const std::vector<uint8_t> record = RecordOf(entry);
        // The 2 reserves room for the end mark. With maxBytes 24 and records of 11 bytes, the
        // second gives 11 + 11 + 2 = 24 and fits, while the third would need 35 and ends the loop.
        if (maxBytes && out.size() + record.size() + 2 > maxBytes) break;
        out.insert(out.end(), record.begin(), record.end());
        ++written;
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

// The first occurrence wins: with current B, entries A, B, C and maxItems 2, the result is B, A. A
// null current just leaves the order of entries, less repeats.
std::vector<Entry> OrderForSaving(const Entry* current, const std::vector<Entry>& entries, size_t maxItems) {
    std::vector<Entry> ordered;
    auto add = [&](const Entry& entry) {
        if (ordered.size() == maxItems) return;
        for (const Entry& taken : ordered)
            if (SameDestination(taken, entry)) return;
        ordered.push_back(entry);
    };
    if (current) add(*current);
    for (const Entry& entry : entries) add(entry);
    return ordered;
}

// Asks for the type and size first, then for the data. If the key cannot be opened or the value is
// not binary, bytes stays as the caller passed it; if the second query fails, it is emptied.
bool Read(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, std::vector<uint8_t>& bytes) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    bool ok = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              type == REG_BINARY;
    if (ok) {
        bytes.assign(size, 0);
        ok = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS;
        // The second query writes the count it really returned into size, so the buffer is cut to
        // that.
        bytes.resize(ok ? size : 0);
    }
    RegCloseKey(key);
    return ok;
}

// Creates the key when it does not exist yet, and replaces the whole value.
bool Write(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, std::span<const uint8_t> bytes) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, keyPath.c_str(), 0, nullptr, 0, KEY_READ | KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool ok =
        RegSetValueExW(key, valueName.c_str(), 0, REG_BINARY, bytes.data(), DWORD(bytes.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// Returns a null pointer unless the entry leads to an absolute path that is a directory right now.
// The error_code overload makes an unreachable path count as no directory instead of throwing.
DirEntryRefCountPtr ResolveEntry(CDataManager& manager, const Entry& entry) {
    std::wstring path = entry.text;
    if (!entry.idList.empty()) path = GetFileSystemPath(reinterpret_cast<LPCITEMIDLIST>(entry.idList.data()));
    if (path.empty() || path.front() != L'/') return {};
    std::error_code error;
    if (!std::filesystem::is_directory(win::PathOfWide(path), error)) return {};
    return manager.GetDirEntry(path);
}

// Works on the text alone and never touches the disk, so symbolic links are not followed. Base
// "/a/b" with text "../c/" normalizes to "/a/c/" and comes back as "/a/c"; a lone "/" keeps its
// slash.
std::wstring ResolveDestination(const std::wstring& base, const std::wstring& text) {
    namespace fs = std::filesystem;
    fs::path path = !text.empty() && text.front() == L'/' ? win::PathOfWide(text) : win::PathOfWide(base) / win::PathOfWide(text);
    std::wstring normal = win::WideOfPath(path.lexically_normal());
    while (normal.size() > 1 && normal.back() == L'/') normal.pop_back();
    return normal;
}

// Looks for each source anywhere in the text. Empty sources are passed over because an empty
// string is found in every text.
bool ContainsSourcePath(const std::wstring& text, const std::vector<std::wstring>& sources) {
    for (const std::wstring& source : sources)
        if (!source.empty() && text.find(source) != std::wstring::npos) return true;
    return false;
}

// Picks the folder that relative destinations start from, by the kind of the first item if it is a
// folder, else by the kind of the folder holding it. File folders give the item's parent, the
// archive kinds listed below give the desktop, and other kinds give an empty string.
std::wstring BaseFolderOf(CDataManager& manager, const DirEntryRefCountPtr& first) {
    if (!first) return {};
    const std::wstring path = first->GetPath();
    const std::wstring parent = win::WideOfPath(win::PathOfWide(path).parent_path());
    int32_t kind = FolderKindInvalid;
    if (first->IsFolder()) {
        kind = first->GetFolderKind();
    } else if (DirEntryRefCountPtr folder = manager.GetDirEntry(parent)) {
        kind = folder->GetFolderKind();
    }
    switch (kind) {
    case FolderKindFile: return parent;
    case FolderKindArchive:
    case FolderKindNorrith:
    case FolderKindPrivateArchive:
        if (DirEntryRefCountPtr desktop = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kDesktopEntry))
            return desktop->GetPath();
        return {};
    default: return {};
    }
}

}  // namespace destination_history
