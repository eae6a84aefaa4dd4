// What the view's source files share: the file-type description's place, the bundle's
// formatted texts and the frame's top-level window.
#pragma once

#include <cwchar>
#include <filesystem>
#include <string>

#include <wx/toplevel.h>

#include "GlimvexFramework/WinClass.h"

namespace pview {

// The file-type description beside the program, as the start-up check reads it.
inline std::filesystem::path AssociationFile(const std::filesystem::path& programFolder) {
    return programFolder / "Resources" / "LumvuePro.sip";
}

// The bundle's texts write %s for a text; the C library's wide formatting reads that as a byte
// string, so it becomes %ls.
inline std::wstring Format300(const std::wstring& format, const std::wstring& a, const std::wstring& b) {
    std::wstring wide;
    for (size_t i = 0; i < format.size(); ++i) {
        wide += format[i];
        if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's') wide += L'l';
        else if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L'%') wide += format[++i];
    }
    wchar_t buffer[300] = {};
    std::swprintf(buffer, 300, wide.c_str(), a.c_str(), b.c_str());
    return buffer;
}

inline wxTopLevelWindow* TopOf(CWin& window) { return dynamic_cast<wxTopLevelWindow*>(window.GetHwnd()); }

}  // namespace pview
