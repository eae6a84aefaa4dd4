#include "Foundation/RunFiles.h"

#include <sys/stat.h>

#include <filesystem>

#include "Win/TextCodec.h"

namespace fs = std::filesystem;

void CRunFiles::Begin(const std::vector<std::wstring>& inputs) {
    m_outputs.clear();
    m_unread.clear();
    m_unreadFiles.clear();
    for (const std::wstring& input : inputs) {
        m_unread.insert(EntryOf(input));
        struct stat facts {};
        if (::stat(win::WideToUtf8(input).c_str(), &facts) == 0) m_unreadFiles.insert({facts.st_dev, facts.st_ino});
    }
}

void CRunFiles::MarkRead(const std::wstring& input) {
    m_unread.erase(EntryOf(input));
    struct stat facts {};
    if (::stat(win::WideToUtf8(input).c_str(), &facts) == 0) m_unreadFiles.erase({facts.st_dev, facts.st_ino});
}

void CRunFiles::Claim(const std::wstring& path) { m_outputs.insert(EntryOf(path)); }

void CRunFiles::Release(const std::wstring& path) { m_outputs.erase(EntryOf(path)); }

bool CRunFiles::IsOutput(const std::wstring& path) const { return m_outputs.contains(EntryOf(path)); }

bool CRunFiles::IsUnreadInput(const std::wstring& path) const {
    if (m_unread.contains(EntryOf(path))) return true;
    struct stat facts {};
    return !m_unreadFiles.empty() && ::stat(win::WideToUtf8(path).c_str(), &facts) == 0 &&
           m_unreadFiles.contains({facts.st_dev, facts.st_ino});
}

CRunFiles::Entry CRunFiles::EntryOf(const std::wstring& path) {
    std::string text = win::WideToUtf8(path);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const size_t slash = text.rfind('/');
    Entry entry;
    entry.name = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
    // A path that ends in "." or ".." names a folder itself.
    if (entry.name == "." || entry.name == "..") {
        folder = text;
        entry.name.clear();
    }
    struct stat facts {};
    if (::stat(folder.c_str(), &facts) == 0) {
        entry.device = facts.st_dev;
        entry.inode = facts.st_ino;
        return entry;
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(text, error);
    entry.name = (error ? fs::path(text) : absolute).lexically_normal().string();
    return entry;
}
