#include "Foundation/ItemIdList.h"

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Win/AtomicFile.h"
#include "HexEscapes.h"
#include "Foundation/TextHelpers.h"
#include "Win/TextCodec.h"
#include "Win/UriList.h"

namespace fs = std::filesystem;

namespace {

const uint8_t* Bytes(LPCITEMIDLIST list) { return reinterpret_cast<const uint8_t*>(list); }

uint16_t CountAt(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Bytes of the items before the terminator; false for a damaged list.
bool ItemBytes(LPCITEMIDLIST list, size_t& bytes) {
    const uint8_t* p = Bytes(list);
    size_t off = 0;
    for (;;) {
        uint16_t cb = CountAt(p + off);
        if (cb == 0) {
            bytes = off;
            return true;
        }
        if (cb < 2 || off + cb + 2 > kMaxItemIdListBytes) return false;
        off += cb;
    }
}

LPITEMIDLIST Make(const std::vector<uint8_t>& items) {
    auto* block = new uint8_t[items.size() + 2];
    if (!items.empty()) std::memcpy(block, items.data(), items.size());
    block[items.size()] = 0;
    block[items.size() + 1] = 0;
    return reinterpret_cast<LPITEMIDLIST>(block);
}

std::vector<uint8_t> ItemsOf(LPCITEMIDLIST list) {
    size_t n = 0;
    if (!list || !ItemBytes(list, n)) return {};
    return std::vector<uint8_t>(Bytes(list), Bytes(list) + n);
}

std::vector<std::string> Components(LPCITEMIDLIST list) {
    std::vector<std::string> out;
    std::vector<uint8_t> items = ItemsOf(list);
    for (size_t off = 0; off < items.size();) {
        uint16_t cb = CountAt(items.data() + off);
        out.emplace_back(reinterpret_cast<const char*>(items.data()) + off + 2, cb - 2u);
        off += cb;
    }
    return out;
}

std::string PathOf(LPCITEMIDLIST list) {
    std::string path;
    for (const std::string& c : Components(list)) path += "/" + c;
    return path.empty() ? "/" : path;
}

DWORD AttributesOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return 0;
    DWORD a = SFGAO_FILESYSTEM;
    if (S_ISLNK(st.st_mode)) {
        a |= SFGAO_LINK;
        if (::stat(path.c_str(), &st) != 0) return a;
    }
    if (S_ISDIR(st.st_mode)) {
        a |= SFGAO_FOLDER;
        std::error_code ec;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec)) {
                a |= SFGAO_HASSUBFOLDER;
                break;
            }
        }
    } else {
        a |= SFGAO_STREAM;
    }
    if (::access(path.c_str(), W_OK) != 0) a |= SFGAO_READONLY;
    std::string name = fs::path(path).filename().string();
    if (!name.empty() && name[0] == '.') a |= SFGAO_HIDDEN;
    return a;
}

}  // namespace

UINT GetItemIdListSize(LPCITEMIDLIST list) {
    size_t n = 0;
    if (!list || !ItemBytes(list, n)) return 0;
    return UINT(n + 2);
}

LPITEMIDLIST CopyItemIdList(LPCITEMIDLIST list) { return list ? Make(ItemsOf(list)) : nullptr; }

LPITEMIDLIST AppendItemIdList(LPCITEMIDLIST first, LPCITEMIDLIST second) {
    if (!first && !second) return nullptr;
    std::vector<uint8_t> items = ItemsOf(first);
    std::vector<uint8_t> more = ItemsOf(second);
    items.insert(items.end(), more.begin(), more.end());
    return Make(items);
}

void FreeItemIdList(LPITEMIDLIST list) { delete[] reinterpret_cast<uint8_t*>(list); }

LPCITEMIDLIST GetNextItem(LPCITEMIDLIST list) {
    size_t n = 0;
    if (!list || !ItemBytes(list, n) || n == 0) return nullptr;
    const uint8_t* next = Bytes(list) + CountAt(Bytes(list));
    return CountAt(next) == 0 ? nullptr : reinterpret_cast<LPCITEMIDLIST>(next);
}

LPITEMIDLIST CopyFirstItem(LPCITEMIDLIST list) {
    std::vector<uint8_t> items = ItemsOf(list);
    if (!items.empty()) items.resize(CountAt(items.data()));
    return Make(items);
}

LPITEMIDLIST SplitItemIdList(LPCITEMIDLIST list, LPITEMIDLIST* last) {
    std::vector<uint8_t> items = ItemsOf(list);
    size_t lastStart = 0;
    for (size_t off = 0; off < items.size(); off += CountAt(items.data() + off)) lastStart = off;
    std::vector<uint8_t> tail(items.begin() + long(lastStart), items.end());
    items.resize(lastStart);
    if (last) *last = Make(tail);
    return Make(items);
}

LPCITEMIDLIST SkipCommonItems(LPCITEMIDLIST list, LPCITEMIDLIST other) {
    if (!list) return nullptr;
    size_t a = 0, b = 0;
    if (!ItemBytes(list, a)) return list;
    if (!other || !ItemBytes(other, b)) return list;
    const uint8_t* p = Bytes(list);
    const uint8_t* q = Bytes(other);
    size_t off = 0;
    while (off < a && off < b) {
        uint16_t cb = CountAt(p + off);
        if (cb != CountAt(q + off) || off + cb > b || std::memcmp(p + off, q + off, cb) != 0) break;
        off += cb;
    }
    return reinterpret_cast<LPCITEMIDLIST>(p + off);
}

LPITEMIDLIST GetItemIdListFromPath(const wchar_t* path) {
    if (!path || !*path) return nullptr;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(win::WideToUtf8(path)), ec).lexically_normal();
    if (ec) return nullptr;
    std::vector<uint8_t> items;
    for (const fs::path& part : p.relative_path()) {
        std::string name = part.string();
        if (name.empty()) continue;
        if (name.size() + 2 > 0xFFFF) return nullptr;
        uint16_t cb = uint16_t(name.size() + 2);
        items.push_back(uint8_t(cb));
        items.push_back(uint8_t(cb >> 8));
        items.insert(items.end(), name.begin(), name.end());
    }
    return Make(items);
}

std::wstring GetPathFromItemIdList(LPCITEMIDLIST list) { return list ? win::Utf8ToWide(PathOf(list)) : std::wstring(); }

bool IsSameItemIdList(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    if (!a || !b) return false;
    std::string pa = PathOf(a), pb = PathOf(b);
    struct stat sa, sb;
    if (::stat(pa.c_str(), &sa) == 0 && ::stat(pb.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return pa == pb;
}

bool GetItemAttributes(LPCITEMIDLIST folder, UINT count, const LPCITEMIDLIST* items, DWORD* attributes) {
    if (!attributes) return false;
    DWORD wanted = *attributes;
    *attributes = 0;
    if (!folder || (count && !items)) return false;
    DWORD common = 0xFFFFFFFFu;
    for (UINT i = 0; i < count; ++i) {
        LPITEMIDLIST full = AppendItemIdList(folder, items[i]);
        std::string path = PathOf(full);
        FreeItemIdList(full);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) return false;
        common &= AttributesOf(path);
    }
    *attributes = count ? (common & wanted) : 0;
    return true;
}

wchar_t* GetDisplayNameOf(LPCITEMIDLIST folder, LPCITEMIDLIST item, DWORD flags) {
    LPITEMIDLIST full = AppendItemIdList(folder, item);
    if (!full) return nullptr;
    std::string path = PathOf(full);
    FreeItemIdList(full);
    std::string name = (flags & SHGDN_FORPARSING) ? path : fs::path(path).filename().string();
    if (name.empty()) name = path;
    return DuplicateString(win::Utf8ToWide(name).c_str());
}

HRESULT CreateShortcut(LPCITEMIDLIST target, const wchar_t* shortcutPath, const wchar_t* description) {
    if (!target || !shortcutPath) return E_INVALIDARG;
    fs::path file(win::WideToUtf8(shortcutPath));
    std::string text = "[Desktop Entry]\nType=Link\nName=" + file.stem().string() + "\nURL=file://" +
                       win::PercentEncode(PathOf(target)) + "\n";
    if (description && *description) {
        std::string comment = win::WideToUtf8(description);
        for (char& c : comment)
            if (c == '\n' || c == '\r') c = ' ';
        text += "Comment=" + comment + "\n";
    }
    std::error_code ec;
    return WriteFileAtomically(file, text, ec) ? S_OK : E_FAIL;
}

HRESULT CreateShortcutToPath(const wchar_t* targetPath, const wchar_t* shortcutPath, const wchar_t* description) {
    LPITEMIDLIST list = GetItemIdListFromPath(targetPath);
    if (!list) return E_FAIL;
    HRESULT hr = CreateShortcut(list, shortcutPath, description);
    FreeItemIdList(list);
    return hr;
}

HRESULT ResolveShortcut(const wchar_t* shortcutPath, wchar_t** target, bool urlSwitch, LPITEMIDLIST* targetList) {
    if (!target) return E_POINTER;
    *target = nullptr;
    if (!shortcutPath) return E_INVALIDARG;
    fs::path file(win::WideToUtf8(shortcutPath));
    auto giveTarget = [&](const std::string& path) {
        *target = DuplicateString(win::Utf8ToWide(path).c_str());
        if (targetList) *targetList = GetItemIdListFromPath(win::Utf8ToWide(path).c_str());
        return S_OK;
    };

    std::error_code ec;
    if (fs::is_symlink(file, ec)) {
        fs::path to = fs::read_symlink(file, ec);
        if (ec) return E_FAIL;
        if (to.is_relative()) to = file.parent_path() / to;
        return giveTarget(to.lexically_normal().string());
    }

    // Link files are small; anything large is not one.
    std::ifstream in(file, std::ios::binary);
    if (!in) return E_FAIL;
    std::string text(64 * 1024, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    std::istringstream lines(text);
    std::string line, section, type, url;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            section = line;
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (section == "[Desktop Entry]" && key == "Type") type = value;
        if ((section == "[Desktop Entry]" || section == "[InternetShortcut]") && key == "URL") url = value;
        if (section == "[InternetShortcut]" && key == "URL") type = "Internet";
    }
    if (type == "Link" && url.rfind("file://", 0) == 0) return giveTarget(DecodeHexEscapes(url.substr(7), "%"));
    if (!urlSwitch) return E_FAIL;
    if (url.empty()) return E_FAIL;
    *target = DuplicateString(win::Utf8ToWide(url).c_str());
    return S_OK;
}

ShellFolder::ShellFolder(LPCITEMIDLIST absolute) : absolute_(CopyItemIdList(absolute)) {}

ShellFolder::~ShellFolder() { FreeItemIdList(absolute_); }

void ShellFolder::Release() {
    if (--refs_ == 0) delete this;
}

ShellFolder* GetDesktopFolder() {
    static const uint8_t empty[2] = {0, 0};
    return new ShellFolder(reinterpret_cast<LPCITEMIDLIST>(empty));
}

ShellFolder* BindToFolder(LPCITEMIDLIST absolute) {
    if (!absolute) return nullptr;
    if (GetItemIdListSize(absolute) == 2) return GetDesktopFolder();
    struct stat st;
    if (::stat(PathOf(absolute).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    return new ShellFolder(absolute);
}

ShellFolder* BindToFolderByPath(const wchar_t* path) {
    LPITEMIDLIST list = GetItemIdListFromPath(path);
    ShellFolder* folder = BindToFolder(list);
    FreeItemIdList(list);
    return folder;
}

LPITEMIDLIST ParseDisplayName(ShellFolder* folder, const wchar_t* path, DWORD* attributes) {
    if (!folder || !path || std::wcslen(path) > 260) return nullptr;
    fs::path p(win::WideToUtf8(path));
    if (p.is_relative()) p = fs::path(win::WideToUtf8(folder->Path())) / p;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return nullptr;
    LPITEMIDLIST full = GetItemIdListFromPath(win::Utf8ToWide(p.string()).c_str());
    if (!full) return nullptr;
    if (attributes) *attributes &= AttributesOf(PathOf(full));
    LPITEMIDLIST relative = CopyItemIdList(SkipCommonItems(full, folder->Absolute()));
    FreeItemIdList(full);
    return relative;
}
