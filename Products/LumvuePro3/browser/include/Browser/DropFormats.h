// The program's clipboard and drag-and-drop formats: their names and byte layouts, with bounded
// readers (outside bytes: every size and offset is checked, a broken block gives nothing) and
// their writers. On Linux the file list travels as "text/uri-list" (Win/UriList.h); the
// program's own formats keep their names and layouts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Drop effects and key-state bits, as the drop target and source speak them.
enum DropEffect : uint32_t {
    kDropEffectNone = 0,
    kDropEffectCopy = 1,
    kDropEffectMove = 2,
    kDropEffectLink = 4,
};
enum DragKeyState : uint32_t {
    kKeyLeftButton = 0x01,
    kKeyRightButton = 0x02,
    kKeyShift = 0x04,
    kKeyControl = 0x08,
    kKeyAlt = 0x20,
};

namespace dropformat {
inline constexpr const char* kUriList = "text/uri-list";  // the system's file list
inline constexpr const char* kDragDrop = "LumvueDragDropFormat";
inline constexpr const char* kFilesToCategory = "Lumvue FilesToCategory Format";
inline constexpr const char* kCustomSort = "Lumvue CategoryCustomSort Format";
inline constexpr const char* kCategoryDrop = "LumvueCategoryDrop";
inline constexpr const char* kRatingDrop = "LumvueRatingDrop";
// Beside a category id: the catalog the id belongs to (an id means nothing in another catalog).
inline constexpr const char* kCatalogIdentity = "Lumvue CatalogIdentity";
inline constexpr const char* kPreferredDropEffect = "Preferred DropEffect";
inline constexpr const char* kInShellDragLoop = "InShellDragLoop";
inline constexpr const char* kOnlineFiles = "LumvueOnlineFilesFormat";
inline constexpr const char* kGnomeCopiedFiles = "x-special/gnome-copied-files";
inline constexpr const char* kKdeCutSelection = "application/x-kde-cutselection";
}  // namespace dropformat

// The file-list layout: a 20-byte header (offset of the list, a point, the non-client flag, the
// wide flag), then the paths, each ended by a zero character, and one more zero.
inline constexpr size_t kDropFilesHeaderSize = 20;

// The wide form (flag 1, UTF-16LE paths); empty paths are left out.
std::vector<uint8_t> WriteDropFiles(const std::vector<std::wstring>& paths);
// The paths of a file-list block, whole (no length limit but the block). Nothing
// (std::nullopt) when the block is shorter than its header, its offset lies outside it, or its
// last path has no terminator. An 8-bit list (wide flag 0) is read as UTF-8.
std::optional<std::vector<std::wstring>> ReadDropFiles(std::span<const uint8_t> block);

// The 4-byte formats (custom-sort token, rating, preferred effect) and the 8-byte category id
// (low 32 bits first). A block of any other size is no value.
std::vector<uint8_t> WriteDropValue32(uint32_t value);
std::optional<uint32_t> ReadDropValue32(std::span<const uint8_t> block);
std::vector<uint8_t> WriteCategoryDrop(int64_t id);
std::optional<int64_t> ReadCategoryDrop(std::span<const uint8_t> block);

// The identity of a catalog: device and inode of its folder, and its path. Layout: device and
// inode (8 bytes each, little-endian), the path's length in bytes (4) and the path in UTF-8.
struct CatalogIdentity {
    uint64_t device = 0, inode = 0;
    std::wstring path;
    bool operator==(const CatalogIdentity&) const = default;
};
std::vector<uint8_t> WriteCatalogIdentity(const CatalogIdentity& identity);
// Nothing for a block whose length does not match its path, or whose path is not UTF-8.
std::optional<CatalogIdentity> ReadCatalogIdentity(std::span<const uint8_t> block);
// The identity of the catalog in `folder`: nothing when the folder cannot be looked at.
std::optional<CatalogIdentity> IdentityOfCatalogFolder(const std::wstring& folder);
// A category id from a drag or the clipboard names a category of the catalog in `folder` only
// when the identity beside it is that catalog's (device and inode: a path alone could be another
// mount); a payload without one names none.
bool IsCatalogInFolder(const std::optional<CatalogIdentity>& identity, const std::wstring& folder);

// "x-special/gnome-copied-files": "copy" or "cut", then one file: URI per line.
struct CopiedFiles {
    bool cut = false;
    std::vector<std::wstring> paths;
};
std::string WriteGnomeCopiedFiles(bool cut, const std::vector<std::wstring>& paths);
// Nothing when the first line is neither "copy" nor "cut".
std::optional<CopiedFiles> ReadGnomeCopiedFiles(std::string_view text);
// "application/x-kde-cutselection": "1" for a cut, "0" for a copy; nothing for anything else.
std::optional<bool> ReadKdeCutSelection(std::string_view text);
