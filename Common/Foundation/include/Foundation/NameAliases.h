// Other names by which parts of the suite call foundation functions and types.
#pragma once

#include "Foundation/CalDateTime.h"
#include "Foundation/DevelopSettingsText.h"
#include "Foundation/ElevatedCopy.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/PathStrings.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/SystemQueries.h"
#include "Foundation/ThreadLib.h"
#include "Foundation/XMLParser.h"

using DateTimeFields = CalDateTime;
using XMLNode = CXMLNode;
using ParametersXml = CDevelopSettingsText;

inline int AppendExtension(const wchar_t* path, const wchar_t* extension, wchar_t* out, int outSize) {
    return AddExtension(path, extension, out, outSize);
}
inline bool MatchWildcard(const wchar_t* text, const wchar_t* pattern) { return WildcardMatchEx(text, pattern); }
inline BOOL TruncateToParentFolder(wchar_t* path) { return GetParentFolderKeepRoot(path); }
inline int GetDiskFreeBytes(const wchar_t* path, uint64_t* freeBytes, uint64_t* totalBytes) {
    return GetDiskFreeSpace(path, freeBytes, totalBytes);
}
// `out` holds MAX_PATH characters; empty on failure.
inline int CreateTempFileName(wchar_t* out, const wchar_t* prefix) { return GetTempFilePath(out, MAX_PATH, prefix); }
inline int MakeTempFileName(wchar_t* out, const wchar_t* prefix) { return GetTempFilePath(out, MAX_PATH, prefix); }
inline LPITEMIDLIST ConcatItemIdLists(LPCITEMIDLIST folder, LPCITEMIDLIST child) { return AppendItemIdList(folder, child); }
inline bool CopyFileElevated(const void* window, const wchar_t* source, const wchar_t* target, int) {
    return ElevatedCopyFile(window, source, target);
}
inline bool CopyFileElevated(const wchar_t* source, const wchar_t* target) {
    return ElevatedCopyFile(nullptr, source, target);
}
inline int GetDaysInMonth(int year, int month) { return DaysInMonth(year, month); }
inline int FormatLocaleNumber(int32_t value, wchar_t* out, int outSize) { return FormatNumber(value, out, outSize); }
inline LONG DeleteRegistryKeyTree(HKEY key, const wchar_t* subKey) { return DeleteKeyTree(key, subKey); }
inline LONG DeleteRegistryTree(HKEY key, const wchar_t* subKey) { return DeleteKeyTree(key, subKey); }
inline LONG RecursiveDeleteKey(HKEY key, const wchar_t* subKey) { return DeleteKeyTree(key, subKey); }
inline bool IsWindowsAtLeast(DWORD major, DWORD minor) { return IsOSVersionAtLeast(major, minor); }

namespace ThreadLib {
// The extra record is not used.
inline uint32_t CreateThreadSuspended(ThreadProc callback, void* userData, uint32_t stackKilobytes, void*) {
    return CreateSuspendedThreadWithStack(callback, userData, stackKilobytes);
}
}  // namespace ThreadLib
