// Small routines the program's windows and data layer share.
#pragma once

#include <string>

#include "Foundation/ItemIdList.h"
#include "Registry/Registry.h"

class CPidl;

// True when the path names an existing file or folder.
bool FileExists(const std::wstring& path);

// Text in a caller's buffer of `size` bytes in a code page; the system code page is UTF-8 here
// (every code page given converts as UTF-8). The text is cut on a character boundary and always
// terminated. Returns the bytes written without the terminator; 0 when `size` is 0.
int WideToMultiByte(char* buffer, const std::wstring& text, int size, unsigned codePage = 0);
// The reverse into `size` wide characters; cut and terminated the same way.
int MultiByteToWide(wchar_t* buffer, const std::string& text, int size, unsigned codePage = 0);

// The user's application-data folder followed by "/Vyk Systems"; empty when there is none.
std::wstring GetUserDataFolder();

// The DWORD value `name` of `root`\`subKey`, opened for reading; false when the key or a
// four-byte REG_DWORD value cannot be read.
bool ReadDwordValue(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD& value);

// The file-system path of `list`, or the display name of a virtual item (computer, network) that
// has none; false, with `out` empty, when neither can be had.
bool GetPathFromPidl(LPCITEMIDLIST list, std::wstring& out);
// The list of an existing absolute path, as the namespace parses it; false (and `out` emptied)
// for a relative, missing or over-long path.
bool ParseDisplayNameToPidl(const std::wstring& path, CPidl& out);
