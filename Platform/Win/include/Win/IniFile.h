// INI files with the semantics of the system's profile functions: section and key
// names compare without case, lists come back as null-separated strings ended by an
// extra null, results are cut at the caller's buffer size with the system's return
// values, and a file is replaced only when its new contents are complete.
//
// Files are read as UTF-8 (or UTF-16LE with a byte-order mark) and written back in
// the encoding and line ends they had; new files are UTF-8 with CRLF line ends.
// Lines starting with ';' are comments: kept when the file is rewritten, never read.
// Writers take a lock on the file's folder, so that writers in several threads or
// processes lose nothing. Buffer sizes count wchar_t units. Failures set the
// thread's last error.
#pragma once

#include "Win/WinTypes.h"

// A value (both names given), the key names of a section (key null) or the section
// names (section null). Truncation: a value is cut to size - 1 characters and the
// result is size - 1; a list is cut, ended by two nulls and the result is size - 2.
// A missing value copies `defaultValue` (null = empty) without its trailing blanks.
DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                               wchar_t* buffer, DWORD size, const wchar_t* fileName);

// The value as a number (decimal, or hexadecimal after "0x"; an optional sign; digits
// up to the first other character); a missing or empty value gives `defaultValue`.
UINT GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, INT defaultValue,
                           const wchar_t* fileName);

// Sets a value; a null value deletes the key, a null key deletes the section.
// Names and values that would break the line structure (line breaks, a key with
// '=' or starting with '[' or ';', a section name with ']') are refused.
BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* fileName);

// The lines "key=value" of a section as a null-separated list (same truncation
// rule as the lists above).
DWORD GetPrivateProfileSectionW(const wchar_t* section, wchar_t* buffer, DWORD size, const wchar_t* fileName);

// The section names as a null-separated list.
DWORD GetPrivateProfileSectionNamesW(wchar_t* buffer, DWORD size, const wchar_t* fileName);

// Replaces the whole contents of a section with the lines of a null-separated list
// (created at the end of the file when missing); a null list deletes the section.
BOOL WritePrivateProfileSectionW(const wchar_t* section, const wchar_t* lines, const wchar_t* fileName);
