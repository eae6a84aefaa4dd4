/*
 * Converts drop and clipboard values between their byte layouts and C++ types: file lists, 32-bit
 * values, category ids, catalog identities and the cut or copy texts of Linux desktops. The binary
 * layouts are little-endian and have a writer and a reader that must be changed together. Readers
 * treat their input as foreign and return nothing when a size, offset or terminator does not fit.
 * The functions keep no state; only the catalog identity helpers look at the disk.
 */
#include "Browser/DropFormats.h"

#include <sys/stat.h>

#include <algorithm>

#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"
#include "Win/UriList.h"

namespace {

// One zero-terminated path at the cursor; nothing when the block ends first.
std::optional<std::u16string> NextWidePath(win::ByteCursor& in) {
    std::u16string path;
    for (;;) {
        const auto unit = in.u16();
        if (!unit) return std::nullopt;
        if (*unit == 0) return path;
        path += char16_t(*unit);
    }
}

// The single-byte counterpart, for blocks whose wide flag is 0; ReadDropFiles takes the result as
// UTF-8.
std::optional<std::string> NextNarrowPath(win::ByteCursor& in) {
    std::string path;
    for (;;) {
        const auto byte = in.u8();
        if (!byte) return std::nullopt;
        if (*byte == 0) return path;
        path += char(*byte);
    }
}

}  // namespace

// Writes a header with the list's offset at byte 0 and the wide flag at byte 16, then each path
// with a zero unit after it and one more zero to end the list. The buffer is sized for the worst
// case and trimmed at the end: "/a" reserves 6 units and uses 4.
std::vector<uint8_t> WriteDropFiles(const std::vector<std::wstring>& paths) {
    size_t units = 1;
    for (const std::wstring& path : paths)
        if (!path.empty()) units += path.size() * 2 + 1;  // at most two units a character
    std::vector<uint8_t> out(kDropFilesHeaderSize + 2 * units, 0);
    win::Store32(out.data(), uint32_t(kDropFilesHeaderSize), win::ByteOrder::Little);
    win::Store32(out.data() + 16, 1, win::ByteOrder::Little);  // wide characters
    uint8_t* at = out.data() + kDropFilesHeaderSize;
    // Stores the low byte first and moves at forward, which the final resize relies on to know the
    // used length.
    const auto put = [&at](uint32_t unit) {
        at[0] = uint8_t(unit);
        at[1] = uint8_t(unit >> 8);
        at += 2;
    };
    for (const std::wstring& path : paths) {
        // An empty path would be a lone zero, which a reader takes for the end of the list.
        if (path.empty()) continue;
        for (wchar_t c : path) {
            const uint32_t code = uint32_t(c);
            if (code >= 0x10000 && code <= 0x10FFFF) {
                // Characters above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
                // whose upper bits give 0xD83D and lower ten bits 0xDE00.
                put(0xD800 + ((code - 0x10000) >> 10));
                put(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                put(code > 0x10FFFF ? 0xFFFD : code);
            }
        }
        put(0);
    }
    put(0);
    out.resize(size_t(at - out.data()));
    return out;
}

// Accepts wide and narrow lists. A path cut off by the end of the block rejects everything, but a
// missing final terminator after a complete path is tolerated.
std::optional<std::vector<std::wstring>> ReadDropFiles(std::span<const uint8_t> block) {
    win::ByteCursor in(block);
    const auto offset = in.u32();
    // Passes over bytes 4 to 15, which are not used here, to reach the wide flag at 16.
    in.skip(12);
    const auto wide = in.u32();
    // The offset comes from the block, so it must lie past the header and inside the data before
    // reading goes on.
    if (!offset || !wide || !in.ok() || *offset < kDropFilesHeaderSize || !in.seek(*offset)) return std::nullopt;
    std::vector<std::wstring> paths;
    while (!in.empty()) {
        if (*wide) {
            auto path = NextWidePath(in);
            if (!path) return std::nullopt;
            if (path->empty()) break;  // the list's own terminator
            paths.push_back(win::Utf16ToWide(*path));
        } else {
            auto path = NextNarrowPath(in);
            if (!path) return std::nullopt;
            if (path->empty()) break;
            paths.push_back(win::Utf8ToWide(*path));
        }
    }
    return paths;
}

std::vector<uint8_t> WriteDropValue32(uint32_t value) {
    std::vector<uint8_t> out(4);
    win::Store32(out.data(), value, win::ByteOrder::Little);
    return out;
}

// The size must be exactly 4; a longer block is refused, not cut.
std::optional<uint32_t> ReadDropValue32(std::span<const uint8_t> block) {
    if (block.size() != 4) return std::nullopt;
    return win::Load32(block.data(), win::ByteOrder::Little);
}

// The low half goes first, so the two parts read back as one 64-bit value: 0x100000002 is stored
// as 2, then 1. The cast to unsigned makes the shift well defined for negative ids.
std::vector<uint8_t> WriteCategoryDrop(int64_t id) {
    std::vector<uint8_t> out(8);
    win::Store32(out.data(), uint32_t(uint64_t(id)), win::ByteOrder::Little);
    win::Store32(out.data() + 4, uint32_t(uint64_t(id) >> 32), win::ByteOrder::Little);
    return out;
}

std::optional<int64_t> ReadCategoryDrop(std::span<const uint8_t> block) {
    if (block.size() != 8) return std::nullopt;
    return int64_t(win::Load64(block.data(), win::ByteOrder::Little));
}

// Layout: device at byte 0, inode at 8, path length in bytes at 16, UTF-8 path from 20. Each pass
// of the loop writes one 32-bit half of both numbers.
std::vector<uint8_t> WriteCatalogIdentity(const CatalogIdentity& identity) {
    const std::string path = win::WideToUtf8(identity.path);
    std::vector<uint8_t> out(20 + path.size());
    for (int half = 0; half < 2; ++half) {
        win::Store32(out.data() + 4 * half, uint32_t(identity.device >> (32 * half)), win::ByteOrder::Little);
        win::Store32(out.data() + 8 + 4 * half, uint32_t(identity.inode >> (32 * half)), win::ByteOrder::Little);
    }
    win::Store32(out.data() + 16, uint32_t(path.size()), win::ByteOrder::Little);
    std::copy(path.begin(), path.end(), out.begin() + 20);
    return out;
}

std::optional<CatalogIdentity> ReadCatalogIdentity(std::span<const uint8_t> block) {
    win::ByteCursor in(block);
    // Declarators are evaluated left to right, so device is read before inode, as they were
    // written.
    const auto device = in.u64(), inode = in.u64();
    const auto length = in.u32();
    // The path must fill the rest of the block exactly, which also keeps the view below within
    // bounds.
    if (!device || !inode || !length || in.remaining() != *length) return std::nullopt;
    const std::string_view path(reinterpret_cast<const char*>(block.data() + 20), *length);
    if (!win::IsValidUtf8(path)) return std::nullopt;
    return CatalogIdentity{*device, *inode, win::Utf8ToWide(path)};
}

// stat follows symbolic links, so a folder reached through a link has the same identity as the
// folder itself.
std::optional<CatalogIdentity> IdentityOfCatalogFolder(const std::wstring& folder) {
    if (folder.empty()) return std::nullopt;
    struct stat info {};
    if (::stat(win::WideToUtf8(folder).c_str(), &info) != 0) return std::nullopt;
    return CatalogIdentity{uint64_t(info.st_dev), uint64_t(info.st_ino), folder};
}

// Compares device and inode only, so two spellings of one folder still match. No identity, or a
// folder that cannot be examined, gives false.
bool IsCatalogInFolder(const std::optional<CatalogIdentity>& identity, const std::wstring& folder) {
    if (!identity) return false;
    const std::optional<CatalogIdentity> own = IdentityOfCatalogFolder(folder);
    return own && own->device == identity->device && own->inode == identity->inode;
}

// The first line is the verb and each further line one file URI, with no newline at the end.
std::string WriteGnomeCopiedFiles(bool cut, const std::vector<std::wstring>& paths) {
    std::string out = cut ? "cut" : "copy";
    for (const std::wstring& path : paths) {
        if (path.empty()) continue;
        out += '\n';
        out += win::FileUri(path);
    }
    return out;
}

// The first line must be exactly "cut" or "copy", apart from a trailing carriage return. The verb
// alone is valid and gives an empty list; URIs that are no local files are dropped.
std::optional<CopiedFiles> ReadGnomeCopiedFiles(std::string_view text) {
    const size_t end = text.find('\n');
    std::string_view first = text.substr(0, end);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    CopiedFiles files;
    if (first == "cut") files.cut = true;
    else if (first != "copy") return std::nullopt;
    if (end != std::string_view::npos) files.paths = win::ReadUriList(text.substr(end + 1)).files;
    return files;
}

// Trailing line ends and zeros are ignored, so "1\n" still means cut. Text other than "1" or "0"
// gives no answer, which lets the caller tell it from a plain copy.
std::optional<bool> ReadKdeCutSelection(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\0')) text.remove_suffix(1);
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}
