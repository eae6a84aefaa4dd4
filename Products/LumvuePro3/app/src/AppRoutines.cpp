#include "LumvueApp/AppRoutines.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Win/TextCodec.h"

bool FileExists(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(win::WideToUtf8(path).c_str(), &st) == 0;
}

int WideToMultiByte(char* buffer, const std::wstring& text, int size, unsigned) {
    if (!buffer || size <= 0) return 0;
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
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') base = data;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/') base = std::string(home) + "/.local/share";
    else return {};
    return win::Utf8ToWide(base + "/Vyk Systems");
}

bool IsValidFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    return std::none_of(name.begin(), name.end(),
                        [](wchar_t c) { return c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c) != nullptr; });
}
