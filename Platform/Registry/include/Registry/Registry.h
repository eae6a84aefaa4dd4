// The registry: hives of keys and typed values with the calls and result codes of
// the system's registry interface. Each hive is a database file of its own (see
// RegistryStore.h for where they live and how the machine hive is made writable).
//
// Results are system error codes: 0 success, 2 missing key or value, 5 access denied
// (a read-only hive, a handle without the right, a key that still has sub-keys),
// 6 bad handle, 87 bad argument, 161 bad key path, 234 buffer too small,
// 259 end of an enumeration, 1015 damaged hive, 1018 key deleted meanwhile.
// Character counts are wchar_t units; value data are the bytes as written, strings
// as UTF-16LE with their terminator when the writer counted it.
#pragma once

#include <cstdint>

#include "Win/WinError.h"
#include "Win/WinTypes.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002u));

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM DELETE = 0x00010000;
inline constexpr REGSAM READ_CONTROL = 0x00020000;
inline constexpr REGSAM WRITE_DAC = 0x00040000;
inline constexpr REGSAM WRITE_OWNER = 0x00080000;
inline constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
inline constexpr REGSAM KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
inline constexpr REGSAM KEY_WRITE = READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Creation options and dispositions.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;  // kept like a non-volatile key
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Change kinds a watcher asks for.
inline constexpr DWORD REG_NOTIFY_CHANGE_NAME = 0x1;        // a sub-key added or deleted
inline constexpr DWORD REG_NOTIFY_CHANGE_ATTRIBUTES = 0x2;  // never happens here
inline constexpr DWORD REG_NOTIFY_CHANGE_LAST_SET = 0x4;    // a value written or deleted
inline constexpr DWORD REG_NOTIFY_CHANGE_SECURITY = 0x8;    // never happens here

// Keys.
LONG RegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD reserved, wchar_t* className, DWORD options,
                     REGSAM access, const void* securityAttributes, PHKEY result, DWORD* disposition);
LONG RegCreateKeyW(HKEY key, const wchar_t* subKey, PHKEY result);
LONG RegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyW(HKEY key, const wchar_t* subKey, PHKEY result);
LONG RegCloseKey(HKEY key);
// Deletes a key that has no sub-keys, with its values (5 when it has sub-keys);
// an empty sub-key path deletes `key` itself.
LONG RegDeleteKeyW(HKEY key, const wchar_t* subKey);
LONG RegFlushKey(HKEY key);

// Values. A null or empty name is the key's default value.
// Query: a null `data` with a size pointer asks the size (0 and the size); a short
// buffer gives ERROR_MORE_DATA with the needed size in *dataSize.
LONG RegQueryValueExW(HKEY key, const wchar_t* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegSetValueExW(HKEY key, const wchar_t* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegDeleteValueW(HKEY key, const wchar_t* valueName);

// The 8-bit forms: names are UTF-8 (the system code page here); string data
// (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) travel as UTF-8 and are stored as UTF-16LE.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);

// Enumeration by index: sub-keys in case-insensitive name order, values in the
// order they were first written; ERROR_NO_MORE_ITEMS past the end. Name sizes count
// characters with the terminator on input and without it on output.
LONG RegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* nameSize, DWORD* reserved, wchar_t* className,
                   DWORD* classSize, FILETIME* lastWriteTime);
LONG RegEnumKeyW(HKEY key, DWORD index, wchar_t* name, DWORD nameSize);
// A short data buffer gives ERROR_MORE_DATA with the needed size in *dataSize and
// the name filled in.
LONG RegEnumValueW(HKEY key, DWORD index, wchar_t* name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* dataSize);

LONG RegQueryInfoKeyW(HKEY key, wchar_t* className, DWORD* classSize, DWORD* reserved, DWORD* subKeys,
                      DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                      DWORD* maxValueLength, DWORD* securityDescriptorSize, FILETIME* lastWriteTime);

// Waits until the key (and with watchSubtree its whole subtree) changes in a way
// `notifyFilter` asks for, made by this or any other process after the call began.
// Returns ERROR_SUCCESS on a change (also when the key itself is deleted),
// WAIT_TIMEOUT when `timeoutMs` passed (INFINITE waits for ever), ERROR_CANCELLED
// when `stopFd` (a descriptor such as an eventfd; -1 for none) became readable.
// The key needs KEY_NOTIFY.
LONG RegWaitForChange(HKEY key, BOOL watchSubtree, DWORD notifyFilter, DWORD timeoutMs, int stopFd);

// The same wait counted from a mark of the key's hive instead of from the call:
// RegGetChangeMark gives the hive's latest change; RegWaitForChangeAfter waits for a
// change after *mark (a negative mark: after the call began) and moves *mark to the
// change it reports, so a watcher that passes the mark on loses no change made
// between two waits.
LONG RegGetChangeMark(HKEY key, int64_t* mark);
LONG RegWaitForChangeAfter(HKEY key, BOOL watchSubtree, DWORD notifyFilter, DWORD timeoutMs, int stopFd,
                           int64_t* mark);

// A number to keep a cache of the hive's values against, cheaper than any read: it moves
// whenever the hive holding `key` may have changed since it was last asked. Every write of this
// process moves it (also one inside a write batch, which this process's reads see at once); a
// commit of another process is seen through the stat() of the hive's file and its log and the
// log's header: a commit appends to the log, and a restart of the log gives its header new salts.
// Numbers never repeat within the process.
LONG RegGetChangeCounter(HKEY key, uint64_t* counter);
