/*
 * Turns a text that names one image path per line into a new category of the tree. The byte order
 * mark picks the decoder, the decoded text is cut into trimmed lines that are not blank, and a
 * line naming an existing regular file by an absolute path is looked up through the data manager.
 * The category is made only once an item was found, so a list with no usable line leaves the tree
 * as it was. Several failures return the same null; the result's counts and outcome tell them
 * apart where they can.
 */
#include "BrowserTrees/ImageListFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Win/WidePath.h"

namespace ImageListFile {

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == 0xFEFF; }

// Blanks inside a path stay: "  /a b.jpg " is kept as "/a b.jpg". The buffer is emptied even when
// the line is dropped, ready for the next one.
void PushLine(std::wstring& line, std::vector<std::wstring>& lines) {
    size_t first = 0, last = line.size();
    while (first < last && IsSpace(line[first])) ++first;
    while (last > first && IsSpace(line[last - 1])) --last;
    if (last > first) lines.push_back(line.substr(first, last - first));
    line.clear();
}

void Split(const std::u32string& text, std::vector<std::wstring>& lines) {
    std::wstring line;
    for (char32_t c : text) {
        // In a CR LF pair the LF ends an empty line, which PushLine drops, so CR, LF and CR LF
        // give the same list.
        if (c == U'\n' || c == U'\r') {
            PushLine(line, lines);
            continue;
        }
        line.push_back(wchar_t(c));
    }
    // The last line may have no line end after it.
    PushLine(line, lines);
}

// UTF-8 decoding; a broken sequence stands as U+FFFD (such a line names no file here).
std::u32string FromUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = uint8_t(s[i]);
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // With 2 bytes left, a 3-byte lead has i + 2 == size and is refused here, so the loop
        // below cannot read past the end.
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = uint8_t(s[i + size_t(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only the lead byte is passed over; the bytes after it are tried again as starts of
            // their own, so a good character behind a broken one survives.
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

// Unlike the UTF-8 path, an odd byte count or an unpaired surrogate refuses the whole text; `out`
// may then hold a part of it.
bool FromUtf16(std::string_view s, bool bigEndian, std::u32string& out) {
    if (s.size() % 2) return false;
    out.reserve(s.size() / 2);
    const auto unit = [&](size_t i) {
        const auto a = uint8_t(s[i]), b = uint8_t(s[i + 1]);
        return char16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (size_t i = 0; i < s.size(); i += 2) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 2 >= s.size()) return false;
            const char16_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
            i += 2;
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) return false;
        out.push_back(u);
    }
    return true;
}

}  // namespace

bool ReadLines(std::string_view bytes, std::vector<std::wstring>& lines) {
    lines.clear();
    std::u32string text;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        if (!FromUtf16(bytes.substr(2), false, text)) return false;
    } else if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF) {
        if (!FromUtf16(bytes.substr(2), true, text)) return false;
    } else {
        if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        text = FromUtf8(bytes);
    }
    Split(text, lines);
    return true;
}

bool IsForeignPath(const std::wstring& path) {
    if (path.find(L'\\') != std::wstring::npos) return true;
    return path.size() >= 2 && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

}  // namespace ImageListFile

CCategoryTree::CCategoryTreeNode* ImportImageListFile(CCategoryTree& tree, CDataManager* manager,
                                                      const std::wstring& path, ImageListImport& result) {
    namespace fs = std::filesystem;
    result = ImageListImport{};
    std::error_code error;
    const fs::path file = win::PathOfWide(path);
    const uintmax_t size = fs::file_size(file, error);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (error || size > ImageListFile::kMaxBytes) return nullptr;
    std::string bytes(size_t(size), '\0');
    {
        std::ifstream in(file, std::ios::binary);
        if (!in || !in.read(bytes.data(), std::streamsize(bytes.size()))) return nullptr;
    }
    std::vector<std::wstring> lines;
    if (!ImageListFile::ReadLines(bytes, lines)) return nullptr;
    result.listed = int(lines.size());
    CDirRefTable items;
    for (const std::wstring& line : lines) {
        const fs::path listed = win::PathOfWide(line);
        // The error_code overload makes an unreachable path count as skipped instead of throwing.
        if (ImageListFile::IsForeignPath(line) || !listed.is_absolute() || !fs::is_regular_file(listed, error)) {
            ++result.skipped;
            continue;
        }
        const DirEntryRefCountPtr item = manager ? manager->GetDirEntry(line) : DirEntryRefCountPtr();
        if (!item) {
            ++result.skipped;
            continue;
        }
        items.Add(item);
    }
    result.found = items.GetCount();
    if (items.GetCount() == 0) {
        result.outcome = ImageListImport::kNoFiles;
        return nullptr;
    }
    CCategoryTree::CCategoryTreeNode* parent = tree.GetDefaultCategory(true);
    std::wstring name = win::WideOfPath(file.stem());
    if (name.empty()) name = L"Image List";
    tree.MakeUniqueName(parent, name);
    CCategoryTree::CCategoryTreeNode* node = parent ? tree.AddCategory(parent, name, 0) : nullptr;
    if (!node) {
        result.outcome = ImageListImport::kRefused;
        return nullptr;
    }
    tree.AssignFiles(node, items);
    result.outcome = ImageListImport::kDone;
    result.node = node;
    return node;
}
