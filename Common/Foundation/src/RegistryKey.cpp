#include "Foundation/RegistryKey.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Foundation/ComboHistory.h"
#include "Foundation/TextHelpers.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

LONG CreateForWrite(HKEY root, const wchar_t* path, HKEY& out) {
    out = nullptr;
    if (!root) return ERROR_INVALID_HANDLE;
    return RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, kRegistryKeyWriteAccess, nullptr, &out,
                           nullptr);
}

LONG OpenForRead(HKEY root, const wchar_t* path, HKEY& out) {
    out = nullptr;
    if (!root) return ERROR_INVALID_HANDLE;
    return RegOpenKeyExW(root, path, 0, KEY_READ, &out);
}

void CloseKey(HKEY& key) {
    if (key) RegCloseKey(key);
    key = nullptr;
}

// Replaces `slot` with a newly opened key; on failure keeps the old one.
template <typename Opener>
LONG Replace(HKEY& slot, Opener&& open) {
    HKEY fresh = nullptr;
    LONG r = open(fresh);
    if (r != ERROR_SUCCESS) return r;
    CloseKey(slot);
    slot = fresh;
    return ERROR_SUCCESS;
}

std::vector<uint8_t> Utf16Bytes(const std::u16string& units) {
    std::vector<uint8_t> bytes(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = uint8_t(units[i] & 0xFF);
        bytes[2 * i + 1] = uint8_t(units[i] >> 8);
    }
    return bytes;
}

}  // namespace

RegistryKey::RegistryKey() = default;

RegistryKey::~RegistryKey() { Close(); }

void RegistryKey::SetPath(const wchar_t* path) {
    delete[] path_;
    path_ = DuplicateString(path ? path : L"");
}

void RegistryKey::Close() {
    if (write_ && write_ != read_) RegCloseKey(write_);
    if (secondWrite_ && secondWrite_ != fallback_) RegCloseKey(secondWrite_);
    write_ = secondWrite_ = nullptr;
    CloseKey(read_);
    CloseKey(fallback_);
    delete[] path_;
    path_ = nullptr;
}

LONG RegistryKey::Open(HKEY root, const wchar_t* path) {
    Close();
    SetPath(path);
    LONG r = CreateForWrite(root, path, write_);
    if (r == ERROR_SUCCESS) {
        read_ = write_;
        return r;
    }
    return OpenForRead(root, path, read_);
}

LONG RegistryKey::OpenSubKey(const RegistryKey& parent, const wchar_t* path) {
    Close();
    SetPath(path);
    if (parent.write_) CreateForWrite(parent.write_, path, write_);
    if (parent.secondWrite_) CreateForWrite(parent.secondWrite_, path, secondWrite_);
    LONG r = ERROR_SUCCESS;
    // A sub-key that could not be created for writing is still read.
    if (write_ && parent.write_ == parent.read_) read_ = write_;
    else if (parent.read_) r = OpenForRead(parent.read_, path, read_);
    if (secondWrite_ && parent.secondWrite_ == parent.fallback_) fallback_ = secondWrite_;
    else if (parent.fallback_) OpenForRead(parent.fallback_, path, fallback_);
    if (read_ || write_) return ERROR_SUCCESS;
    return r != ERROR_SUCCESS ? r : ERROR_FILE_NOT_FOUND;
}

LONG RegistryKey::OpenAll(HKEY readRoot, HKEY writeRoot, HKEY fallbackRoot, HKEY secondWriteRoot, const wchar_t* path) {
    Close();
    SetPath(path);
    // Writers first, so that a key this call creates is also readable.
    CreateForWrite(writeRoot, path, write_);
    CreateForWrite(secondWriteRoot, path, secondWrite_);
    LONG r = OpenForRead(readRoot, path, read_);
    OpenForRead(fallbackRoot, path, fallback_);
    return r;
}

namespace {
// Puts a newly opened key in `slot`. A slot that shares its handle with its
// partner (`partner`) gets the new handle without closing the shared one.
template <typename Opener>
LONG ReplaceKey(HKEY& slot, HKEY partner, Opener&& open) {
    if (slot && slot == partner) {
        HKEY fresh = nullptr;
        LONG r = open(fresh);
        if (r == ERROR_SUCCESS) slot = fresh;
        return r;
    }
    return Replace(slot, open);
}
}  // namespace

LONG RegistryKey::OpenReadKey(HKEY root, const wchar_t* path) {
    return ReplaceKey(read_, write_, [&](HKEY& k) { return OpenForRead(root, path, k); });
}

LONG RegistryKey::OpenFallbackReadKey(HKEY root, const wchar_t* path) {
    return ReplaceKey(fallback_, secondWrite_, [&](HKEY& k) { return OpenForRead(root, path, k); });
}

LONG RegistryKey::OpenWriteKey(HKEY root, const wchar_t* path) {
    return ReplaceKey(write_, read_, [&](HKEY& k) { return CreateForWrite(root, path, k); });
}

LONG RegistryKey::OpenSecondWriteKey(HKEY root, const wchar_t* path) {
    return ReplaceKey(secondWrite_, fallback_, [&](HKEY& k) { return CreateForWrite(root, path, k); });
}

// --- reading ---

template <typename F>
LONG RegistryKey::Read(F&& query) const {
    LONG r = read_ ? query(read_) : LONG(ERROR_FILE_NOT_FOUND);
    if (r != ERROR_SUCCESS && fallback_) r = query(fallback_);
    return r;
}

LONG RegistryKey::QueryValue(const wchar_t* name, DWORD* type, BYTE* buffer, DWORD* size) const {
    return Read([&](HKEY k) {
        LONG r = RegQueryValueExW(k, name, nullptr, type, buffer, size);
        return (r == LONG(ERROR_MORE_DATA) && !buffer) ? LONG(ERROR_SUCCESS) : r;
    });
}

LONG RegistryKey::QueryValueA(const char* name, DWORD* type, BYTE* buffer, DWORD* size) const {
    return Read([&](HKEY k) {
        LONG r = RegQueryValueExA(k, name, nullptr, type, buffer, size);
        return (r == LONG(ERROR_MORE_DATA) && !buffer) ? LONG(ERROR_SUCCESS) : r;
    });
}

LONG RegistryKey::QueryBinaryValue(const wchar_t* name, BYTE* buffer, DWORD* size) const {
    return QueryValue(name, nullptr, buffer, size);
}

LONG RegistryKey::QueryDWORDValue(const wchar_t* name, DWORD& value) const {
    DWORD size = sizeof value;
    return QueryValue(name, nullptr, reinterpret_cast<BYTE*>(&value), &size);
}

LONG RegistryKey::AskSize(const wchar_t* name, HKEY& from, DWORD& type, DWORD& size) const {
    from = nullptr;
    LONG r = Read([&](HKEY k) {
        size = 0;
        LONG q = RegQueryValueExW(k, name, nullptr, &type, nullptr, &size);
        if (q == ERROR_SUCCESS || q == LONG(ERROR_MORE_DATA)) {
            from = k;
            return LONG(ERROR_SUCCESS);
        }
        return q;
    });
    return r;
}

BYTE* RegistryKey::QueryValueAlloc(const wchar_t* name, DWORD* outSize) const {
    HKEY from;
    DWORD type = 0, size = 0;
    if (AskSize(name, from, type, size) != ERROR_SUCCESS) return nullptr;
    // Two zero bytes after the data terminate a string stored without its null.
    auto buffer = std::make_unique<BYTE[]>(uint64_t(size) + 2);
    DWORD got = size;
    if (RegQueryValueExW(from, name, nullptr, &type, buffer.get(), &got) != ERROR_SUCCESS) return nullptr;
    buffer[got] = 0;
    buffer[got + 1] = 0;
    if (outSize) *outSize = got;
    return buffer.release();
}

wchar_t* RegistryKey::GetStringAlloc(const wchar_t* name) const {
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes(QueryValueAlloc(name, &size));
    if (!bytes) return nullptr;
    std::wstring text = win::Utf16LEToWide(bytes.get(), size);
    return DuplicateString(text.c_str());
}

LONG RegistryKey::QueryStringValue(const wchar_t* name, std::wstring& text) const {
    text.clear();
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes(QueryValueAlloc(name, &size));
    if (!bytes) return ERROR_FILE_NOT_FOUND;
    text = win::Utf16LEToWide(bytes.get(), size);
    return ERROR_SUCCESS;
}

DWORD RegistryKey::GetDWORD(const wchar_t* name, DWORD defaultValue) const {
    DWORD value = 0, size = sizeof value, type = 0;
    LONG r = QueryValue(name, &type, reinterpret_cast<BYTE*>(&value), &size);
    return (r == ERROR_SUCCESS && size == 4) ? value : defaultValue;
}

LONG RegistryKey::GetStringList(const wchar_t* name, StringTable& table) const {
    table.RemoveAll();
    table.m_owner = 1;
    HKEY from;
    DWORD type = 0, size = 0;
    if (LONG r = AskSize(name, from, type, size); r != ERROR_SUCCESS) return r;
    if (size % 2 != 0) return -1;
    std::vector<BYTE> data(size);
    DWORD got = size;
    if (LONG r = RegQueryValueExW(from, name, nullptr, &type, data.data(), &got); r != ERROR_SUCCESS) return r;
    size_t n = got / 2;
    auto unit = [&](size_t i) { return char16_t(data[2 * i] | (data[2 * i + 1] << 8)); };
    size_t pos = 0;
    while (pos < n) {
        size_t end = pos;
        while (end < n && unit(end) != 0) ++end;
        // An empty text in the last place is the list's terminator.
        if (!(end == pos && end == n - 1)) {
            std::wstring text = win::Utf16LEToWide(data.data() + 2 * pos, (end - pos) * 2);
            table.Add(DuplicateString(text.c_str()));
        }
        pos = end + 1;
    }
    return ERROR_SUCCESS;
}

LONG RegistryKey::GetStringListA(const char* name, StringTableA& table) const {
    table.RemoveAll();
    table.m_owner = 1;
    DWORD type = 0, size = 0;
    if (LONG r = QueryValueA(name, &type, nullptr, &size); r != ERROR_SUCCESS) return r;
    std::vector<BYTE> data(size_t(size) + 1, 0);
    DWORD got = size;
    if (LONG r = QueryValueA(name, &type, data.data(), &got); r != ERROR_SUCCESS) return r;
    size_t pos = 0;
    while (pos < got && data[pos] != 0) {
        size_t end = pos;
        while (end < got && data[end] != 0) ++end;
        std::string text(reinterpret_cast<const char*>(data.data()) + pos, end - pos);
        table.Add(DuplicateStringA(text.c_str()));
        pos = end + 1;
    }
    return ERROR_SUCCESS;
}

LONG RegistryKey::GetComboHistory(IComboList& combo, const wchar_t* name) const {
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes(QueryValueAlloc(name, &size));
    if (!bytes) {
        HKEY from;
        DWORD type;
        LONG r = AskSize(name, from, type, size);
        return r != ERROR_SUCCESS ? r : LONG(ERROR_CANTREAD);
    }
    FillComboHistory(combo, bytes.get(), size);
    return ERROR_SUCCESS;
}

namespace {
template <typename Enum>
void EnumNames(HKEY key, StringTable& table, Enum&& next) {
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD len = 256;
        LONG r = next(key, i, name, &len);
        if (r == LONG(ERROR_MORE_DATA)) continue;  // longer than 255 characters: passed over
        if (r != ERROR_SUCCESS) break;
        table.Add(DuplicateString(name));
    }
}

bool HasAny(HKEY key, bool subKeys) {
    if (!key) return false;
    DWORD count = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, subKeys ? &count : nullptr, nullptr, nullptr,
                         subKeys ? nullptr : &count, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    return count > 0;
}

LONG NextSubKey(HKEY k, DWORD i, wchar_t* name, DWORD* len) {
    return RegEnumKeyExW(k, i, name, len, nullptr, nullptr, nullptr, nullptr);
}
LONG NextValue(HKEY k, DWORD i, wchar_t* name, DWORD* len) {
    return RegEnumValueW(k, i, name, len, nullptr, nullptr, nullptr, nullptr);
}
}  // namespace

LONG RegistryKey::EnumSubKeys(StringTable& table) const {
    HKEY key = HasAny(read_, true) ? read_ : fallback_;
    if (key) EnumNames(key, table, NextSubKey);
    return ERROR_SUCCESS;
}

LONG RegistryKey::EnumValues(StringTable& table) const {
    HKEY key = HasAny(read_, false) ? read_ : fallback_;
    if (key) EnumNames(key, table, NextValue);
    return ERROR_SUCCESS;
}

// --- writing ---

template <typename F, typename D>
LONG RegistryKey::Write(F&& set, D&& remove) {
    LONG r = write_ ? set(write_) : LONG(ERROR_CANTWRITE);
    if (secondWrite_ && secondWrite_ != write_) {
        if (r != ERROR_SUCCESS) return set(secondWrite_);
        remove(secondWrite_);  // a stale per-user copy must not shadow the new value
    }
    return r;
}

LONG RegistryKey::SetValue(const wchar_t* name, const void* data, DWORD size, DWORD type) {
    return Write([&](HKEY k) { return RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size); },
                 [&](HKEY k) { RegDeleteValueW(k, name); });
}

LONG RegistryKey::SetValueA(const char* name, const void* data, DWORD size, DWORD type) {
    return Write([&](HKEY k) { return RegSetValueExA(k, name, 0, type, static_cast<const BYTE*>(data), size); },
                 [&](HKEY k) { RegDeleteValueW(k, win::Utf8ToWide(name ? name : "").c_str()); });
}

LONG RegistryKey::SetDWORD(const wchar_t* name, DWORD value) { return SetValue(name, &value, 4, REG_DWORD); }

LONG RegistryKey::SetBinary(const wchar_t* name, const void* data, DWORD size) {
    return SetValue(name, data, size, REG_BINARY);
}

LONG RegistryKey::SetString(const wchar_t* name, const wchar_t* text) {
    auto bytes = win::WideToUtf16LE(text ? text : L"", true);
    return SetValue(name, bytes.data(), DWORD(bytes.size()), REG_SZ);
}

LONG RegistryKey::SetStringA(const char* name, const char* text) {
    text = text ? text : "";
    return SetValueA(name, text, DWORD(std::strlen(text) + 1), REG_SZ);
}

LONG RegistryKey::SetMultiString(const wchar_t* name, const wchar_t* list) {
    std::u16string units;
    if (list) {
        for (const wchar_t* p = list; *p; p += std::wcslen(p) + 1) {
            units += win::WideToUtf16(p);
            units += u'\0';
        }
    }
    units += u'\0';
    auto bytes = Utf16Bytes(units);
    return SetValue(name, bytes.data(), DWORD(bytes.size()), REG_BINARY);
}

LONG RegistryKey::SetStringList(const wchar_t* name, const StringTable& table) {
    std::u16string units;
    for (int i = 0; i < table.GetCount(); ++i) {
        const wchar_t* s = table.GetAt(i);
        units += win::WideToUtf16(s ? s : L"");
        units += u'\0';
    }
    units += u'\0';
    auto bytes = Utf16Bytes(units);
    if (bytes.size() > UINT32_MAX) return ERROR_INVALID_PARAMETER;
    return SetValue(name, bytes.data(), DWORD(bytes.size()), REG_BINARY);
}

LONG RegistryKey::SetStringListA(const char* name, const StringTableA& table) {
    std::string bytes;
    for (int i = 0; i < table.GetCount(); ++i) {
        const char* s = table.GetAt(i);
        bytes += s ? s : "";
        bytes += '\0';
    }
    bytes += '\0';
    return SetValueA(name, bytes.data(), DWORD(bytes.size()), REG_BINARY);
}

LONG RegistryKey::SetComboHistory(IComboList& combo, bool moveCurrentToTop, UINT maxItems, UINT maxBytes,
                                  const wchar_t* name) {
    auto bytes = BuildComboHistory(combo, moveCurrentToTop, maxItems, maxBytes);
    return SetValue(name, bytes.data(), DWORD(bytes.size()), REG_BINARY);
}

LONG RegistryKey::DeleteValue(const wchar_t* name) {
    if (secondWrite_ && secondWrite_ != write_) RegDeleteValueW(secondWrite_, name);
    return write_ ? RegDeleteValueW(write_, name) : LONG(ERROR_CANTWRITE);
}

LONG RegistryKey::DeleteSubKey(const wchar_t* name) {
    if (secondWrite_ && secondWrite_ != write_) RegDeleteKeyW(secondWrite_, name);
    return write_ ? RegDeleteKeyW(write_, name) : LONG(ERROR_CANTWRITE);
}

// --- whole trees ---

LONG CopyKey(HKEY source, HKEY destinationParent, const wchar_t* name) {
    HKEY dest = nullptr;
    LONG r = RegCreateKeyExW(destinationParent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                             &dest, nullptr);
    if (r != ERROR_SUCCESS) return r;
    std::vector<BYTE> data(1024);
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[261];
        DWORD nameLen = 261, type = 0, size = DWORD(data.size());
        r = RegEnumValueW(source, i, valueName, &nameLen, nullptr, &type, data.data(), &size);
        if (r == LONG(ERROR_MORE_DATA)) {
            data.resize(size);
            nameLen = 261;
            r = RegEnumValueW(source, i, valueName, &nameLen, nullptr, &type, data.data(), &size);
        }
        if (r == LONG(ERROR_NO_MORE_ITEMS)) break;
        if (r == ERROR_SUCCESS) r = RegSetValueExW(dest, valueName, 0, type, data.data(), size);
        if (r != ERROR_SUCCESS) {
            RegCloseKey(dest);
            return r;
        }
    }
    // The first component of `name` is the sub-key that holds the copy when
    // the source is the destination's parent: it is not copied into itself.
    std::wstring first = name ? name : L"";
    first = first.substr(0, first.find(L'\\'));
    for (DWORD i = 0;; ++i) {
        wchar_t subName[261];
        DWORD len = 261;
        r = RegEnumKeyExW(source, i, subName, &len, nullptr, nullptr, nullptr, nullptr);
        if (r == LONG(ERROR_NO_MORE_ITEMS)) {
            r = ERROR_SUCCESS;
            break;
        }
        if (r != ERROR_SUCCESS) break;
        if (source == destinationParent && win::EqualsNoCase(subName, first)) continue;
        HKEY sub = nullptr;
        r = RegOpenKeyExW(source, subName, 0, KEY_ALL_ACCESS, &sub);
        if (r == LONG(ERROR_ACCESS_DENIED)) r = RegOpenKeyExW(source, subName, 0, KEY_READ, &sub);
        if (r == ERROR_SUCCESS) {
            r = CopyKey(sub, dest, subName);
            RegCloseKey(sub);
        }
        if (r != ERROR_SUCCESS) break;
    }
    RegCloseKey(dest);
    return r;
}

LONG DeleteKeyTree(HKEY root, const wchar_t* path) {
    HKEY key = nullptr;
    LONG r = RegOpenKeyExW(root, path, 0, KEY_READ, &key);
    if (r != ERROR_SUCCESS) return r;
    StringTable names;
    names.m_owner = 1;
    EnumNames(key, names, NextSubKey);
    for (int i = 0; i < names.GetCount(); ++i) DeleteKeyTree(key, names.GetAt(i));
    RegCloseKey(key);
    return RegDeleteKeyW(root, path);
}
