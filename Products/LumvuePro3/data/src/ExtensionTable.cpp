/*
 * Tells from a file's name alone whether its extension counts as hidden and what its type is
 * called, using GIO's content type guesses. Both questions lower-case the extension, look in a map
 * of earlier answers and ask GIO only on a miss. The single shared table guards its two maps with
 * one lock, held during a miss too, so two threads never work out the same answer twice.
 */
#include "Data/ExtensionTable.h"

#include <gio/gio.h>

#include <cwctype>

#include "Win/TextCodec.h"

namespace {

bool IsRegisteredType(const std::wstring& extension) {
    // No content is passed, so "jpg" is judged purely as the name "x.jpg"; an uncertain or unknown
    // guess counts as not registered.
    const std::string name = "x." + win::WideToUtf8(extension);
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, &uncertain);
    const bool known = type && !uncertain && !g_content_type_is_unknown(type);
    g_free(type);
    return known;
}

std::wstring DescriptionOf(const char* type) {
    gchar* text = g_content_type_get_description(type);
    std::wstring description = text ? win::Utf8ToWide(text) : std::wstring();
    g_free(text);
    return description;
}

}  // namespace

CExtensionTable& CExtensionTable::Get() {
    static CExtensionTable table;
    return table;
}

bool CExtensionTable::IsExtensionHidden(const std::wstring& path) {
    if (m_showAll) return false;
    const size_t slash = path.rfind(L'/');
    const size_t dot = path.rfind(L'.');
    // A dot before the last slash belongs to a folder: "/a.b/readme" has no extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return false;
    std::wstring extension = path.substr(dot + 1);
    if (extension.empty()) return false;
    for (wchar_t& c : extension) c = wchar_t(std::towlower(wint_t(c)));
    if (extension == L"exe" || extension == L"dll") return false;
    std::lock_guard lock(m_lock);
    auto it = m_registered.find(extension);
    if (it == m_registered.end()) it = m_registered.emplace(extension, IsRegisteredType(extension)).first;
    return it->second;
}

size_t CExtensionTable::GetRecordCount() {
    std::lock_guard lock(m_lock);
    return m_registered.size();
}

std::wstring CExtensionTable::GetTypeName(const std::wstring& path, bool folder) {
    const size_t slash = path.rfind(L'/');
    const size_t dot = path.rfind(L'.');
    // Folders share the key "/", which no extension can contain; names without an extension share
    // the empty key.
    std::wstring key = folder ? L"/" : dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)
                                           ? std::wstring()
                                           : path.substr(dot + 1);
    for (wchar_t& c : key) c = wchar_t(std::towlower(wint_t(c)));
    std::lock_guard lock(m_lock);
    auto it = m_typeNames.find(key);
    if (it != m_typeNames.end()) return it->second;
    std::wstring name;
    if (folder) {
        name = DescriptionOf("inode/directory");
    } else {
        gchar* type = g_content_type_guess(("x." + win::WideToUtf8(key)).c_str(), nullptr, 0, nullptr);
        name = type ? DescriptionOf(type) : std::wstring();
        g_free(type);
    }
    return m_typeNames.emplace(std::move(key), std::move(name)).first->second;
}
