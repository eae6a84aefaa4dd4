// The parts of the paths the import works with: the file name, its folder and extension.
#pragma once

#include <string>
#include <string_view>

namespace importpath {

inline std::wstring NameOf(const std::wstring& path) { return path.substr(path.rfind(L'/') + 1); }
inline std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : slash == 0 ? L"/" : path.substr(0, slash);
}
// The extension with its dot, or empty; a leading dot starts no extension.
inline size_t ExtensionAt(std::wstring_view name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring_view::npos || dot == 0 ? std::wstring::npos : dot;
}
// The file name of the path without its extension.
inline std::wstring BaseNameOf(const std::wstring& path) {
    const std::wstring name = NameOf(path);
    return name.substr(0, ExtensionAt(name));
}

}  // namespace importpath
