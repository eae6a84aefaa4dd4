// The import dialog's histories under the acquire options' key: the destination and backup
// folders (REG_BINARY: each entry's item-id list with its own 2-byte 0, then one more 2-byte 0)
// and the subfolder texts of the organise modes (REG_MULTI_SZ), at most ten each, index 0 the
// most recent. The stored values are outside data: they are read through the bounds-checked
// cursor and a damaged tail is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Options/Pidl.h"

inline constexpr size_t kMaxImportHistory = 10;
inline constexpr wchar_t kDestinationHistoryValue[] = L"ImportDestinationFolder";
inline constexpr wchar_t kBackupHistoryValue[] = L"ImportBackupFolder";

// The lists of a folder history, read while more than 2 bytes are left; a list that does not end
// inside the value or is no valid list ends the reading, the lists before it kept. At most `most`.
std::vector<CPidl> ReadFolderHistory(const uint8_t* data, size_t size, size_t most = kMaxImportHistory);
std::vector<uint8_t> WriteFolderHistory(const std::vector<CPidl>& folders);

// The texts of a REG_MULTI_SZ history, trimmed, empty ones left out, at most ten; an odd last
// byte is ignored.
std::vector<std::wstring> ReadSubfolderHistory(const uint8_t* data, size_t size);
// The REG_MULTI_SZ bytes (UTF-16LE) of the texts, trimmed and without the empty ones.
std::vector<uint8_t> WriteSubfolderHistory(const std::vector<std::wstring>& texts);

// A history value's bytes under keyPath of HKEY_CURRENT_USER (none when missing), and writing them.
std::vector<uint8_t> ReadHistoryValue(const std::wstring& keyPath, const wchar_t* value);
bool WriteHistoryValue(const std::wstring& keyPath, const wchar_t* value, const std::vector<uint8_t>& bytes, uint32_t type);

// The values themselves under root\keyPath (HKEY_CURRENT_USER); a value that is missing reads as
// no entries.
std::vector<CPidl> LoadFolderHistory(const std::wstring& keyPath, const wchar_t* value, size_t most = kMaxImportHistory);
bool SaveFolderHistory(const std::wstring& keyPath, const wchar_t* value, const std::vector<CPidl>& folders);
std::vector<std::wstring> LoadSubfolderHistory(const std::wstring& keyPath, const std::wstring& value);
bool SaveSubfolderHistory(const std::wstring& keyPath, const std::wstring& value,
                          const std::vector<std::wstring>& texts);

// The entries of a folder box, index 0 the most recent, at most ten.
class ImportFolderHistory {
public:
    const std::vector<CPidl>& Folders() const { return m_folders; }
    size_t Size() const { return m_folders.size(); }
    // The entry naming the same folder as `folder`; -1 for none.
    int Find(const CPidl& folder) const;
    // A folder listed already only moves to the top when `recent`; a new one goes to the top
    // (the oldest dropped past ten) when `recent`, else to the end while there is room. The
    // entry's index, or -1 for an empty list or a full box.
    int Add(const CPidl& folder, bool recent);
    // Moves the entry to index 0; false for no such entry.
    bool MoveToTop(int index);
    void Clear() { m_folders.clear(); }

private:
    std::vector<CPidl> m_folders;
};

// The subfolder box's history change when `text` starts an import (an empty text moves the
// `selected` entry up): the entry of the text moves to index 0, or the text is inserted there
// and the oldest dropped past ten. The index to select, always 0 unless nothing is listed.
int PushSubfolderHistory(std::vector<std::wstring>& entries, const std::wstring& text, int selected);
