/*
 * Converts text between wide and UTF-8 buffers, maps paths to item-id lists and back, and looks up
 * single settings, with no state kept between calls. Failure is told by the return value alone:
 * false, 0 or an empty string. The two item-list routines clear their output first, while
 * ReadDwordValue leaves its output untouched on failure.
 */
#include "LumvueApp/AppRoutines.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Options/ItemIdListCheck.h"
#include "Options/Pidl.h"
#include "Options/SpecialFolders.h"
#include "Win/TextCodec.h"

bool FileExists(const std::wstring& path) {
    struct stat st {};
    // stat follows links, so a link whose target is gone counts as missing.
    return !path.empty() && ::stat(win::WideToUtf8(path).c_str(), &st) == 0;
}

int WideToMultiByte(char* buffer, const std::wstring& text, int size, unsigned) {
    if (!buffer || size <= 0) return 0;
    // One byte is held back for the terminator, which the copy below includes. With size 4, two
    // characters of two bytes each are cut to one, and 2 is returned.
    const std::string bytes = win::TruncateUtf8(win::WideToUtf8(text), size_t(size) - 1);
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return int(bytes.size());
}

int MultiByteToWide(wchar_t* buffer, const std::string& text, int size, unsigned) {
    if (!buffer || size <= 0) return 0;
    const std::wstring wide = win::Utf8ToWide(text);
    const size_t count = std::min(wide.size(), size_t(size) - 1);
    std::wmemcpy(buffer, wide.c_str(), count);
    buffer[count] = L'\0';
    return int(count);
}

std::wstring GetUserDataFolder() {
    std::string base;
    // A relative value is passed over as if it were unset, and HOME is tried next.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') base = data;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/') base = std::string(home) + "/.local/share";
    else return {};
    return win::Utf8ToWide(base + "/Vyk Systems");
}

bool ReadDwordValue(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, read = 0, size = sizeof read;
    const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size);
    RegCloseKey(key);
    // The size is checked as well as the type, so a shorter value never passes as a number.
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof read) return false;
    value = read;
    return true;
}

bool GetPathFromPidl(LPCITEMIDLIST list, std::wstring& out) {
    out.clear();
    if (!list) return false;
    out = GetFileSystemPath(list);
    if (out.empty()) {
        std::wstring parsingName;
        switch (GetVirtualItem(list)) {
        case VirtualItem::Computer: GetComputerFolder(out, parsingName, nullptr); break;
        case VirtualItem::Network: GetNetworkFolder(out, parsingName, nullptr); break;
        case VirtualItem::None: break;
        }
    }
    return !out.empty();
}

bool ParseDisplayNameToPidl(const std::wstring& path, CPidl& out) {
    out.Set(nullptr, FALSE);
    // Only absolute paths: a relative one would be taken below the namespace's root.
    if (path.empty() || path.front() != L'/') return false;
    ShellFolder* desktop = GetDesktopFolder();
    LPITEMIDLIST list = ParseDisplayName(desktop, path.c_str(), nullptr);
    // Released before the result is tested, so the failing path lets go of it too.
    desktop->Release();
    if (!list) return false;
    out.Set(list, FALSE);
    return true;
}
