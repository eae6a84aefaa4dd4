#include "Import/ImportHistories.h"

#include <memory>

#include "Foundation/RegistryKey.h"
#include "Import/ImportSettings.h"
#include "Import/ImportSubfolders.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

std::vector<CPidl> ReadFolderHistory(const uint8_t* data, size_t size, size_t most) {
    std::vector<CPidl> folders;
    if (!data) return folders;
    win::ByteCursor cursor(data, size);
    // The last 2 bytes are the history's own end, an empty list.
    while (cursor.remaining() > 2 && folders.size() < most) {
        CPidl folder;
        if (!ReadStoredItemIdList(folder, cursor) || !folder.GetPidl()) break;
        folders.push_back(folder);
    }
    return folders;
}

std::vector<uint8_t> WriteFolderHistory(const std::vector<CPidl>& folders) {
    std::vector<uint8_t> out;
    for (const CPidl& folder : folders) {
        const UINT size = folder.GetPidl() ? GetItemIdListSize(folder.GetPidl()) : 0;
        if (size < 2) continue;
        const auto* bytes = reinterpret_cast<const uint8_t*>(folder.GetPidl());
        out.insert(out.end(), bytes, bytes + size);
    }
    out.insert(out.end(), {0, 0});
    return out;
}

std::vector<std::wstring> ReadSubfolderHistory(const uint8_t* data, size_t size) {
    std::vector<std::wstring> texts;
    if (!data) return texts;
    const size_t units = size / 2;
    size_t start = 0;
    for (size_t i = 0; i < units && texts.size() < kMaxImportHistory; ++i) {
        if (data[2 * i] != 0 || data[2 * i + 1] != 0) continue;
        // Two 0 units in a row end the list.
        if (i == start) break;
        std::wstring text = importsub::TrimText(win::Utf16LEToWide(data + 2 * start, 2 * (i - start)));
        if (!text.empty()) texts.push_back(std::move(text));
        start = i + 1;
    }
    return texts;
}

std::vector<uint8_t> WriteSubfolderHistory(const std::vector<std::wstring>& texts) {
    std::vector<uint8_t> out;
    for (const std::wstring& text : texts) {
        const std::wstring trimmed = importsub::TrimText(text);
        if (trimmed.empty()) continue;
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(trimmed, true);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.insert(out.end(), {0, 0});
    return out;
}

std::vector<uint8_t> ReadHistoryValue(const std::wstring& keyPath, const wchar_t* value) {
    RegistryKey key;
    if (keyPath.empty() || key.OpenReadKey(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return {};
    DWORD size = 0;
    const std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(value, &size));
    return bytes ? std::vector<uint8_t>(bytes.get(), bytes.get() + size) : std::vector<uint8_t>();
}

bool WriteHistoryValue(const std::wstring& keyPath, const wchar_t* value, const std::vector<uint8_t>& bytes, DWORD type) {
    RegistryKey key;
    if (keyPath.empty() || key.Open(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return false;
    return key.SetValue(value, bytes.data(), DWORD(bytes.size()), type) == ERROR_SUCCESS;
}

std::vector<CPidl> LoadFolderHistory(const std::wstring& keyPath, const wchar_t* value, size_t most) {
    const std::vector<uint8_t> bytes = ReadHistoryValue(keyPath, value);
    return ReadFolderHistory(bytes.data(), bytes.size(), most);
}

bool SaveFolderHistory(const std::wstring& keyPath, const wchar_t* value, const std::vector<CPidl>& folders) {
    return WriteHistoryValue(keyPath, value, WriteFolderHistory(folders), REG_BINARY);
}

std::vector<std::wstring> LoadSubfolderHistory(const std::wstring& keyPath, const std::wstring& value) {
    if (value.empty()) return {};
    const std::vector<uint8_t> bytes = ReadHistoryValue(keyPath, value.c_str());
    return ReadSubfolderHistory(bytes.data(), bytes.size());
}

bool SaveSubfolderHistory(const std::wstring& keyPath, const std::wstring& value,
                          const std::vector<std::wstring>& texts) {
    return !value.empty() && WriteHistoryValue(keyPath, value.c_str(), WriteSubfolderHistory(texts), REG_MULTI_SZ);
}

int ImportFolderHistory::Find(const CPidl& folder) const {
    for (size_t i = 0; i < m_folders.size(); ++i)
        if (m_folders[i].IsEqual(folder)) return int(i);
    return -1;
}

int ImportFolderHistory::Add(const CPidl& folder, bool recent) {
    if (!folder.GetPidl()) return -1;
    if (const int found = Find(folder); found >= 0) {
        if (!recent) return found;
        MoveToTop(found);
        return 0;
    }
    if (!recent) {
        if (m_folders.size() >= kMaxImportHistory) return -1;
        m_folders.push_back(folder);
        return int(m_folders.size() - 1);
    }
    if (m_folders.size() >= kMaxImportHistory) m_folders.resize(kMaxImportHistory - 1);
    m_folders.insert(m_folders.begin(), folder);
    return 0;
}

bool ImportFolderHistory::MoveToTop(int index) {
    if (index < 0 || size_t(index) >= m_folders.size()) return false;
    CPidl moved = m_folders[size_t(index)];
    m_folders.erase(m_folders.begin() + index);
    m_folders.insert(m_folders.begin(), moved);
    return true;
}

int PushSubfolderHistory(std::vector<std::wstring>& entries, const std::wstring& text, int selected) {
    int found = -1;
    if (text.empty()) found = selected >= 0 && size_t(selected) < entries.size() ? selected : -1;
    else
        for (size_t i = 0; i < entries.size() && found < 0; ++i)
            if (entries[i] == text) found = int(i);
    if (found > 0) {
        std::wstring moved = entries[size_t(found)];
        entries.erase(entries.begin() + found);
        entries.insert(entries.begin(), std::move(moved));
    } else if (found < 0 && !text.empty()) {
        if (entries.size() >= kMaxImportHistory) entries.resize(kMaxImportHistory - 1);
        entries.insert(entries.begin(), text);
    }
    return entries.empty() ? -1 : 0;
}
