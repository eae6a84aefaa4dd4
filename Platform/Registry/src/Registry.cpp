// The registry calls over the hives: handles, access rights, argument rules and the
// buffer-size conventions of the system interface.
#include "Registry/Registry.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "Store.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

// An open key: what a handle stands for.
struct HKEY__ {
    // Shared ownership keeps the hive usable for as long as this key, or a copy taken by Resolve,
    // exists.
    std::shared_ptr<registry::Hive> hive;
    // The hive's own number for the key; look-ups and value calls go by it, while path accompanies
    // it in calls that write.
    int64_t id = 0;
    std::string path;  // folded path below the hive root, "" for the root
    // Rights fixed when the key was opened. The calls below test these bits, not the rights
    // originally asked for.
    REGSAM access = 0;
};

namespace {

using registry::Hive;
using registry::HiveKind;

// Both name limits count wchar_t units without a terminator, and the limit itself is still
// allowed: a key name of 255 passes, 256 is refused.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
// Asking for one of these bits on a hive that is not writable makes OpenOrCreate refuse the whole
// open. KEY_READ contains none of them.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// Live handles: a stale or foreign pointer is answered with ERROR_INVALID_HANDLE.
struct HandleTable {
    // Guards keys and is held just for the map operation, not while a hive is being read or
    // written.
    std::mutex mutex;
    // The map key is the address of the object the entry owns. Callers' handles are looked up here
    // before anything is dereferenced, so an unknown pointer costs a failed search and not a
    // crash.
    std::unordered_map<HKEY, std::shared_ptr<HKEY__>> keys;
};

HandleTable& Handles() {
    static HandleTable* table = new HandleTable;  // never destroyed: keys may be closed late
    return *table;
}

// Sets kind only when it returns true. A constant that is not one of these three roots goes on to
// the handle table and ends as ERROR_INVALID_HANDLE.
bool IsPredefined(HKEY key, HiveKind& kind) {
    if (key == HKEY_CLASSES_ROOT) kind = HiveKind::Classes;
    else if (key == HKEY_CURRENT_USER) kind = HiveKind::User;
    else if (key == HKEY_LOCAL_MACHINE) kind = HiveKind::Machine;
    else return false;
    return true;
}

// A copy of what the handle stands for, valid even if another thread closes it.
DWORD Resolve(HKEY key, HKEY__& out) {
    HiveKind kind;
    // The roots have no table entry: their hive is fetched, and opened if need be, on each call.
    // They carry KEY_ALL_ACCESS even over a read-only hive, so the access tests in the callers
    // pass and a refused write has to come from the hive's state.
    if (IsPredefined(key, kind)) {
        if (DWORD err = registry::GetHive(kind, out.hive); err != ERROR_SUCCESS) return err;
        out.id = Hive::kRootId;
        out.path.clear();
        out.access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    HandleTable& t = Handles();
    std::lock_guard lock(t.mutex);
    auto it = t.keys.find(key);
    if (it == t.keys.end()) return ERROR_INVALID_HANDLE;
    // Copied while the lock is held, because RegCloseKey may erase the entry right after. The
    // copied shared_ptr then keeps the hive alive for the caller.
    out = *it->second;
    return ERROR_SUCCESS;
}

HKEY NewHandle(HKEY__ key) {
    auto object = std::make_shared<HKEY__>(std::move(key));
    // The address is taken before the shared_ptr is moved into the map; moving it does not move
    // the object, so the handle stays equal to object.get() for the entry's whole life.
    HKEY handle = object.get();
    HandleTable& t = Handles();
    std::lock_guard lock(t.mutex);
    t.keys.emplace(handle, std::move(object));
    return handle;
}

// Splits "a\b\c" into names; a leading or doubled separator is a bad path, one
// trailing separator is allowed.
DWORD SplitPath(const wchar_t* subKey, std::vector<std::wstring>& names) {
    names.clear();
    // Null and "" both give an empty list, which stands for the starting key itself.
    if (!subKey || !*subKey) return ERROR_SUCCESS;
    std::wstring_view rest(subKey);
    if (rest.front() == L'\\') return ERROR_BAD_PATHNAME;
    if (rest.back() == L'\\') rest.remove_suffix(1);
    // With "a\b\" the trailing separator is already gone, so the passes yield "a" and then "b".
    // With "a\\b" the second pass finds the separator at position 0, hence an empty name and
    // ERROR_BAD_PATHNAME. After an error the list may hold the names read so far.
    while (!rest.empty()) {
        size_t cut = rest.find(L'\\');
        std::wstring_view name = rest.substr(0, cut);
        if (name.empty()) return ERROR_BAD_PATHNAME;
        if (name.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
        names.emplace_back(name);
        rest = cut == std::wstring_view::npos ? std::wstring_view() : rest.substr(cut + 1);
    }
    return ERROR_SUCCESS;
}

// Extends the path one name at a time through ChildPath, so that it keeps the form stored in
// HKEY__::path. An empty list returns start unchanged.
std::string PathBelow(const std::string& start, const std::vector<std::wstring>& names) {
    std::string path = start;
    for (const auto& n : names) path = registry::ChildPath(path, n);
    return path;
}

// Turns MAXIMUM_ALLOWED into concrete rights at the time of opening. A handle that got KEY_READ
// this way keeps just that, even if the hive becomes writable later.
REGSAM Granted(REGSAM asked, const Hive& hive) {
    if (asked & MAXIMUM_ALLOWED) return hive.Writable() ? KEY_ALL_ACCESS : KEY_READ;
    return asked;
}

// Tested before a value is set; the reading, deleting and enumerating calls do not use it.
bool ValidValueName(std::wstring_view name) { return name.size() <= kMaxValueNameLength; }

// The buffer rule of every query: a null buffer asks the size; a short one gives
// ERROR_MORE_DATA and the size needed.
DWORD CopyOut(const uint8_t* bytes, size_t size, BYTE* data, DWORD* dataSize) {
    // The size is reported through a DWORD, so a larger one could not be told to the caller
    // without being cut.
    if (size > std::numeric_limits<DWORD>::max()) return ERROR_INVALID_DATA;
    // With neither buffer nor size the call merely asks whether the value exists, and that
    // succeeds.
    if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (data) {
        // For a 10-byte value and a 4-byte buffer, dataSize becomes 10 and the buffer is left
        // untouched, so the caller can allocate and ask again.
        if (*dataSize < size) {
            *dataSize = DWORD(size);
            return ERROR_MORE_DATA;
        }
        // An empty value may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (size) std::memcpy(data, bytes, size);
    }
    *dataSize = DWORD(size);
    return ERROR_SUCCESS;
}

// Types whose data the A functions convert between UTF-8 and UTF-16LE. Data of other types passes
// through them byte for byte.
bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }


// Shared by the four open and create calls. It resolves the parent, settles the rights, looks the
// key up, creates it if asked to, and registers a handle as the last step, so a failure leaves
// result null and no table entry behind.
LONG OpenOrCreate(HKEY key, const wchar_t* subKey, REGSAM access, bool create, PHKEY result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Looking a key up in a hive that has no file yet finds nothing: the file is made by the
    // first write, not by a read (a start-up that only asks a machine value stays cheap).
    std::vector<std::wstring> names;
    // This has to come before Resolve, which would open the hive. It concerns the roots alone,
    // since other handles already hold an open hive. An empty path means the root itself and goes
    // on to open the hive.
    if (HiveKind kind; !create && IsPredefined(key, kind)) {
        if (DWORD err = SplitPath(subKey, names); err != ERROR_SUCCESS) return LONG(err);
        if (!names.empty() && registry::HiveFileMissing(kind)) return ERROR_FILE_NOT_FOUND;
    }
    HKEY__ parent;
    if (DWORD err = Resolve(key, parent); err != ERROR_SUCCESS) return LONG(err);
    // Needed again because the block above splits the path just for plain opens below a root;
    // SplitPath clears the list first, so names are not doubled.
    if (DWORD err = SplitPath(subKey, names); err != ERROR_SUCCESS) return LONG(err);
    const REGSAM granted = Granted(access, *parent.hive);
    // Decided before the look-up, so KEY_WRITE on a read-only hive gives ERROR_ACCESS_DENIED
    // whether or not the key exists. MAXIMUM_ALLOWED gets past, as Granted has reduced it to
    // KEY_READ.
    if ((granted & kWriteRights) && !parent.hive->Writable()) return ERROR_ACCESS_DENIED;

    // The id 0 is a placeholder until FindKey or CreateKey fills it in.
    HKEY__ opened{parent.hive, 0, PathBelow(parent.path, names), granted};
    DWORD err = parent.hive->FindKey(parent.id, names, opened.id);
    if (err == ERROR_SUCCESS) {
        if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    } else if (err == ERROR_FILE_NOT_FOUND && create) {
        // Creating takes a right of the parent handle, whatever access was asked for the new key.
        // Opening an existing key does not test the parent's rights.
        if (!(parent.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        bool created = false;
        // Another thread or process may make the key after FindKey missed it, so the disposition
        // follows what CreateKey reports in created.
        err = parent.hive->CreateKey(parent.id, parent.path, names, opened.id, created);
        if (err != ERROR_SUCCESS) return LONG(err);
        if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    } else {
        return LONG(err);
    }
    *result = NewHandle(std::move(opened));
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD, wchar_t*, DWORD, REGSAM access, const void*,
                     PHKEY result, DWORD* disposition) {
    // A null subKey is refused here, whereas RegCreateKeyW lets it through as the key itself. The
    // unnamed parameters are accepted and ignored.
    if (!subKey) return ERROR_INVALID_PARAMETER;
    return OpenOrCreate(key, subKey, access, true, result, disposition);
}

LONG RegCreateKeyW(HKEY key, const wchar_t* subKey, PHKEY result) {
    // With MAXIMUM_ALLOWED an existing key in a read-only hive still opens, with KEY_READ.
    return OpenOrCreate(key, subKey, MAXIMUM_ALLOWED, true, result, nullptr);
}

LONG RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD, REGSAM access, PHKEY result) {
    return OpenOrCreate(key, subKey, access, false, result, nullptr);
}

LONG RegOpenKeyW(HKEY key, const wchar_t* subKey, PHKEY result) {
    return OpenOrCreate(key, subKey, MAXIMUM_ALLOWED, false, result, nullptr);
}

LONG RegCloseKey(HKEY key) {
    HiveKind kind;
    // The roots are not in the table, so closing one does nothing and succeeds.
    if (IsPredefined(key, kind)) return ERROR_SUCCESS;
    // Declared outside the inner block so that the last reference is dropped after the lock is
    // released.
    std::shared_ptr<HKEY__> object;
    HandleTable& t = Handles();
    {
        std::lock_guard lock(t.mutex);
        auto it = t.keys.find(key);
        if (it == t.keys.end()) return ERROR_INVALID_HANDLE;
        object = std::move(it->second);
        t.keys.erase(it);
    }
    return ERROR_SUCCESS;  // the hive may close here, outside the table's lock
}

LONG RegDeleteKeyW(HKEY key, const wchar_t* subKey) {
    if (!subKey) return ERROR_INVALID_PARAMETER;  // "" deletes the key itself
    HKEY__ parent;
    if (DWORD err = Resolve(key, parent); err != ERROR_SUCCESS) return LONG(err);
    std::vector<std::wstring> names;
    if (DWORD err = SplitPath(subKey, names); err != ERROR_SUCCESS) return LONG(err);
    if (!parent.hive->Writable()) return ERROR_ACCESS_DENIED;
    int64_t id = 0;
    if (DWORD err = parent.hive->FindKey(parent.id, names, id); err != ERROR_SUCCESS) return LONG(err);
    const std::string path = PathBelow(parent.path, names);
    // For "software\app\x" the parent path is "software\app"; a single name has no separator and
    // gives "", the hive root.
    const size_t cut = path.rfind('\\');
    const std::string parentPath = cut == std::string::npos ? std::string() : path.substr(0, cut);
    return LONG(parent.hive->DeleteKey(id, parentPath, path));
}

LONG RegFlushKey(HKEY key) {
    HKEY__ k;
    return LONG(Resolve(key, k));  // every write is already on disk
}

LONG RegQueryValueExW(HKEY key, const wchar_t* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    HKEY__ k;
    if (DWORD err = Resolve(key, k); err != ERROR_SUCCESS) return LONG(err);
    if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    // A null name and "" both mean the key's unnamed default value.
    std::wstring_view name = valueName ? valueName : L"";
    return LONG(k.hive->ReadValue(k.id, name, [&](DWORD t, const uint8_t* bytes, size_t size) -> DWORD {
        // Set before the copy, so the caller learns the type even when the answer is
        // ERROR_MORE_DATA.
        if (type) *type = t;
        return CopyOut(bytes, size, data, dataSize);
    }));
}

// Names are wchar_t strings, but the data goes to the hive as raw bytes. For string types these
// are UTF-16LE, which differs from a wchar_t array wherever wchar_t has four bytes.
LONG RegSetValueExW(HKEY key, const wchar_t* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    std::wstring_view name = valueName ? valueName : L"";
    if (!ValidValueName(name)) return ERROR_INVALID_PARAMETER;
    HKEY__ k;
    if (DWORD err = Resolve(key, k); err != ERROR_SUCCESS) return LONG(err);
    if (!(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return LONG(k.hive->SetValue(k.id, k.path, name, type, data, dataSize));
}

LONG RegDeleteValueW(HKEY key, const wchar_t* valueName) {
    HKEY__ k;
    if (DWORD err = Resolve(key, k); err != ERROR_SUCCESS) return LONG(err);
    if (!(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return LONG(k.hive->DeleteValue(k.id, k.path, valueName ? valueName : L""));
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    HKEY__ k;
    if (DWORD err = Resolve(key, k); err != ERROR_SUCCESS) return LONG(err);
    if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    const std::wstring name = win::Utf8ToWide(valueName ? valueName : "");
    return LONG(k.hive->ReadValue(k.id, name, [&](DWORD t, const uint8_t* bytes, size_t size) -> DWORD {
        if (type) *type = t;
        if (!IsStringType(t)) return CopyOut(bytes, size, data, dataSize);
        // Converted for size queries too, so the size reported is that of the UTF-8 text: "ab"
        // with its terminator is stored as 6 bytes and reported as 3.
        const std::string text = win::Utf16ToUtf8(win::Utf16FromLEBytes(bytes, size));
        return CopyOut(reinterpret_cast<const uint8_t*>(text.data()), text.size(), data, dataSize);
    }));
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    if (!data && dataSize) return ERROR_INVALID_PARAMETER;
    const std::wstring name = win::Utf8ToWide(valueName ? valueName : "");
    if (!ValidValueName(name)) return ERROR_INVALID_PARAMETER;
    HKEY__ k;
    if (DWORD err = Resolve(key, k); err != ERROR_SUCCESS) return LONG(err);
    if (!(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (!IsStringType(type)) return LONG(k.hive->SetValue(k.id, k.path, name, type, data, dataSize));
    // The length comes from dataSize and not from a terminator. Widening can double it, as one
    // ASCII byte becomes two, which is why the result is checked against the DWORD range again.
    const auto bytes = win::Utf16ToLEBytes(win::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), dataSize)));
    if (bytes.size() > std::numeric_limits<DWORD>::max()) return ERROR_INVALID_PARAMETER;
    return LONG(k.hive->SetValue(k.id, k.path, name, type, bytes.data(), bytes.size()));
}

LONG RegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* nameSize, DWORD*, wchar_t* className,
                   DWORD* classSize, FILETIME* lastWriteTime) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    HKEY__ k;
    if (DWORD err = Resolve(key, k); err != ERROR_SUCCESS) return LONG(err);
    if (!(k.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    std::wstring found;
    uint64_t written = 0;
    if (DWORD err = k.hive->EnumKey(k.id, index, found, written); err != ERROR_SUCCESS) return LONG(err);
    // On input nameSize counts the terminator, on output it does not: "Lumvue" needs 7 and returns
    // 6. If the buffer is too short, neither name nor nameSize is changed.
    if (found.size() + 1 > *nameSize) return ERROR_MORE_DATA;
    std::memcpy(name, found.c_str(), (found.size() + 1) * sizeof(wchar_t));
    *nameSize = DWORD(found.size());
    // No class names are kept, so the class is reported as empty.
    if (classSize) {
        if (className && *classSize) className[0] = 0;
        *classSize = 0;
    }
    if (lastWriteTime) *lastWriteTime = U64ToFileTime(written);
    return ERROR_SUCCESS;
}

LONG RegEnumKeyW(HKEY key, DWORD index, wchar_t* name, DWORD nameSize) {
    // The size is this function's own copy, so the caller does not get the length back and must
    // rely on the terminator.
    return RegEnumKeyExW(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueW(HKEY key, DWORD index, wchar_t* name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data,
                   DWORD* dataSize) {
    if (!name || !nameSize || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
    HKEY__ k;
    if (DWORD err = Resolve(key, k); err != ERROR_SUCCESS) return LONG(err);
    if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    return LONG(k.hive->EnumValue(
        k.id, index, [&](std::wstring_view found, DWORD t, const uint8_t* bytes, size_t size) -> DWORD {
            // The name is checked first; if it does not fit, type and data stay unwritten.
            if (found.size() + 1 > *nameSize) return ERROR_MORE_DATA;
            std::memcpy(name, found.data(), found.size() * sizeof(wchar_t));
            // found is a view and need not end in a terminator, so one is added by hand.
            name[found.size()] = 0;
            *nameSize = DWORD(found.size());
            if (type) *type = t;
            // If the data does not fit, the name and nameSize are already written. A caller must
            // reset nameSize before trying again: after "Tick" it holds 4, but 5 are needed.
            return CopyOut(bytes, size, data, dataSize);
        }));
}

LONG RegQueryInfoKeyW(HKEY key, wchar_t* className, DWORD* classSize, DWORD*, DWORD* subKeys, DWORD* maxSubKeyLength,
                      DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength,
                      DWORD* securityDescriptorSize, FILETIME* lastWriteTime) {
    HKEY__ k;
    if (DWORD err = Resolve(key, k); err != ERROR_SUCCESS) return LONG(err);
    if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    registry::KeyInfo info;
    if (DWORD err = k.hive->QueryInfo(k.id, info); err != ERROR_SUCCESS) return LONG(err);
    if (classSize) {
        if (className && *classSize) className[0] = 0;
        *classSize = 0;
    }
    // Each output is optional, and a null pointer skips it.
    if (subKeys) *subKeys = info.subKeys;
    if (maxSubKeyLength) *maxSubKeyLength = info.maxSubKeyLength;
    if (maxClassLength) *maxClassLength = 0;
    if (values) *values = info.values;
    if (maxValueNameLength) *maxValueNameLength = info.maxValueNameLength;
    if (maxValueLength) *maxValueLength = info.maxValueLength;
    if (securityDescriptorSize) *securityDescriptorSize = 0;
    if (lastWriteTime) *lastWriteTime = U64ToFileTime(info.written);
    return ERROR_SUCCESS;
}

namespace registry {

// For the change watcher: what a handle stands for.
DWORD ResolveKey(HKEY key, std::shared_ptr<Hive>& hive, std::string& path, REGSAM& access) {
    HKEY__ k;
    if (DWORD err = Resolve(key, k); err != ERROR_SUCCESS) return err;
    // Moves out of the local copy, so the table's entry is unaffected. On failure the outputs are
    // left as they were, and testing access is up to the caller.
    hive = std::move(k.hive);
    path = std::move(k.path);
    access = k.access;
    return ERROR_SUCCESS;
}

}  // namespace registry
