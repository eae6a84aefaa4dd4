// Taking paths apart and putting them together as text, without the file system.
//
// Paths are native: on POSIX '/' is the separator and the only root; drive
// letters and UNC shares exist only in the Windows build. Output buffers hold
// MAX_PATH (260) characters unless a size is passed; nothing is ever written
// beyond them (an operation whose result would not fit fails and returns 0).
// The 8-bit forms take UTF-8, whose multi-byte sequences never contain '/'.
// docs/foundation.md gives each function's behaviour on POSIX in a table.
#pragma once

// Adds a final separator (an empty path becomes the root) and returns non-zero,
// or removes one and returns the length before the change.
int SetTrailingSlash(wchar_t* path, bool add);
int SetTrailingSlashA(char* path, bool add);

// out = folder, then `more` appended with one separator between and "." and
// ".." resolved. 0 when out or folder is null, when more is null, or when the
// result would not fit.
int CombinePath(wchar_t* out, const wchar_t* folder, const wchar_t* more);
void CombinePathA(char* out, const char* folder, const char* more);

// mode -1: splits at the first separator after the root (a UNC path splits
// after the server name); other modes split at the last separator. Returns a
// pointer just past the end of path.
const wchar_t* SplitPath(const wchar_t* path, wchar_t* folder, wchar_t* name, int mode);
const char* SplitPathA(const char* path, char* folder, char* name, int mode);

// Replaces, adds or (with an empty extension) removes the extension; out may
// be path. 0 when the result would not fit (out then holds the copy of path).
int ReplaceExtension(const wchar_t* path, const wchar_t* extension, wchar_t* out);
int ReplaceExtensionA(const char* path, const char* extension, char* out);

// Appends ".extension" (a leading dot optional); 1, or 0 when nothing was done.
int AddExtension(const wchar_t* path, const wchar_t* extension, wchar_t* out, int outSize);
int AddExtensionA(const char* path, const char* extension, char* out, int outSize);

// Extension compared without case (A-Z fold); a path without one has exactly
// the empty extension.
bool HasExtension(const wchar_t* path, const wchar_t* extension);

// Removes the last component (the root stays); 1 when something was removed.
int GetParentFolder(const wchar_t* path, wchar_t* out);
int GetParentFolderA(const char* path, char* out);

// 0 for a root; else removes the last component, keeping a final separator
// only on a root; 1.
int GetParentFolderKeepRoot(wchar_t* path);

// Reduces path to its root with a final separator; 0 for an empty path or a
// path without a root (a relative path on POSIX).
int GetPathRoot(wchar_t* path);
int GetPathRootA(char* path);

bool IsRootPath(const wchar_t* path);

// Adds a final separator to path in place, then gives the text after the root
// (on POSIX: the whole absolute path). 0 for an empty or relative path.
int GetPathWithoutRoot(wchar_t* path, wchar_t* out);

// Long names for 8.3 short components; POSIX has none, so this copies path.
int ExpandShortPath(const wchar_t* path, wchar_t* out);

// '?' and '*' (case-sensitive). A '*' reached when the name is used up matches.
bool WildcardMatch(const wchar_t* name, const wchar_t* pattern);
// Adds [set], [!set], ranges a-z inside sets and '\' to quote the next character.
bool WildcardMatchEx(const wchar_t* name, const wchar_t* pattern);
