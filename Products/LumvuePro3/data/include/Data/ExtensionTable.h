// Which file-name extensions display names leave out: those of registered file types,
// unless all extensions are shown (the default, as Linux desktops show them). A type is
// registered when the desktop's content-type database knows a specific type for it;
// "exe" and "dll" never count. Extensions are looked up without regard to case.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

class CExtensionTable {
public:
    // The process's table.
    static CExtensionTable& Get();

    bool ShowsAllExtensions() const { return m_showAll; }
    void SetShowsAllExtensions(bool showAll) { m_showAll = showAll; }

    bool IsExtensionHidden(const std::wstring& path);
    size_t GetRecordCount();
    // The desktop's description of the type the name (or a folder) has, e.g. "JPEG image";
    // kept per extension.
    std::wstring GetTypeName(const std::wstring& path, bool folder);

private:
    std::atomic<bool> m_showAll{true};
    std::mutex m_lock;
    std::unordered_map<std::wstring, bool> m_registered;  // lower-case extension
    std::unordered_map<std::wstring, std::wstring> m_typeNames;  // the same keys; "/" for folders
};
