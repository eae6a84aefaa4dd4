// The disc content record: what is known of one disc while it is catalogued (its identity,
// one PictItem per picture, the folder nodes of a generic disc with the user's choice), and
// its files. The content file is the 11,228-byte header followed by the picture entries; the
// folder file ("DFT") and the thumbnail store ("DTF", a CMappedRecordFile) lie beside it.
//
// A content file can come from anywhere (the user imports one), so every count, length,
// index and text is checked before use: a damaged file gives a negative result, never a
// fault, and folder nodes that point out of the table or round in a cycle fail the load.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

class CMappedRecordFile;

static_assert(std::endian::native == std::endian::little, "the disc files are read and written in place");

// Results of the loaders.
enum DiscContentStatus : int {
    kDiscContentOK = 0,
    kDiscContentErrorOpen = -1,       // the file cannot be opened or read
    kDiscContentErrorSignature = -2,  // not a file of this kind, or its header is short
    kDiscContentErrorFolders = -3,    // the folder file is short or its nodes are unsound
};

enum DiscKind : uint32_t { kDiscKindNone = 0, kDiscKindPhotoCD = 1, kDiscKindPictureCD = 2, kDiscKindGeneric = 3 };

// The header block, the first 11,228 bytes of the content file.
struct DiscContentHeader {
    uint8_t signature[8];
    uint32_t headerSize;
    uint32_t flags;  // bit 0: `date` is set
    uint32_t kind;
    uint32_t serial;
    char16_t label[12];
    char16_t discID[32];
    uint32_t pictureCount;
    FILETIME date;
    uint8_t reserved1[160];
    char16_t name[80];
    uint8_t reserved2[32];
    char16_t driveRoot[5376];
};
static_assert(sizeof(DiscContentHeader) == 11228);
static_assert(offsetof(DiscContentHeader, headerSize) == 8 && offsetof(DiscContentHeader, flags) == 12 &&
              offsetof(DiscContentHeader, kind) == 16 && offsetof(DiscContentHeader, serial) == 20 &&
              offsetof(DiscContentHeader, label) == 24 && offsetof(DiscContentHeader, discID) == 48 &&
              offsetof(DiscContentHeader, pictureCount) == 112 && offsetof(DiscContentHeader, date) == 116 &&
              offsetof(DiscContentHeader, name) == 284 && offsetof(DiscContentHeader, driveRoot) == 476);

// The stored block of one picture entry, byte for byte as the file holds it.
struct PictItemBlock {
    uint32_t blockSize;
    uint32_t flags;  // bit 0: `time` is set; bit 1: the fourth text is stored; bit 2 carried
    int32_t imageNumber;
    int32_t thumbnail[2];  // numbers in the thumbnail store, -1 for none
    FILETIME time;
    uint8_t reserved1[320];
    uint16_t carried[3];  // 256 each in a new entry
    uint16_t reserved2;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    uint8_t reserved3;
    uint16_t pageCount;
    uint32_t fileSize[2];  // low and high words
    uint32_t infoFlags;
    uint32_t formatID;
    uint8_t reserved4[8];

    uint64_t FileSize() const { return fileSize[0] | (uint64_t{fileSize[1]} << 32); }
    void SetFileSize(uint64_t size) {
        fileSize[0] = static_cast<uint32_t>(size);
        fileSize[1] = static_cast<uint32_t>(size >> 32);
    }
};
static_assert(sizeof(PictItemBlock) == 388);
static_assert(offsetof(PictItemBlock, flags) == 4 && offsetof(PictItemBlock, imageNumber) == 8 &&
              offsetof(PictItemBlock, thumbnail) == 12 && offsetof(PictItemBlock, time) == 20 &&
              offsetof(PictItemBlock, carried) == 348 && offsetof(PictItemBlock, width) == 356 &&
              offsetof(PictItemBlock, height) == 358 && offsetof(PictItemBlock, bitsPerPixel) == 360 &&
              offsetof(PictItemBlock, pageCount) == 362 && offsetof(PictItemBlock, fileSize) == 364 &&
              offsetof(PictItemBlock, infoFlags) == 372 && offsetof(PictItemBlock, formatID) == 376);

constexpr uint32_t kPictTimeSet = 0x1, kPictFourthText = 0x2;
constexpr uint32_t kFormatPhotoCD = 0x444350;  // P, C, D

struct PictItem {
    PictItem();
    // The picture's path (absolute for a generic disc, else relative to the disc root), then
    // three carried texts; the fourth only with kPictFourthText.
    std::wstring path;
    std::optional<std::wstring> texts[3];
    PictItemBlock block{};
};

// One folder node of a generic disc. Node 0 is the disc's root; every other node's parent
// comes before it in the table.
struct ImageFolder {
    std::wstring name;
    bool selected = false;
    int parentIndex = 0;
    std::wstring parentPath;  // the folder that holds this one
    int depth = 0;
    uintptr_t treeItem = 0;   // the folder-selection dialog's item
    bool marked = false;      // selected, or an ancestor of a selected node
    bool hasPictures = false; // the folder or one below it holds pictures

    std::wstring Path() const;
};

// One node of the folder file, followed by the name and the parent path (UTF-16LE, no
// terminator, at most kMaxFolderTextBytes each).
struct DftNodeRecord {
    uint32_t selected;
    uint32_t hasPictures;
    uint32_t depth;
    uint32_t parentIndex;
    uint32_t nameBytes;
    uint32_t parentPathBytes;
};
static_assert(sizeof(DftNodeRecord) == 24 && offsetof(DftNodeRecord, parentPathBytes) == 20);
constexpr uint32_t kMaxFolderTextBytes = 518;

constexpr uint8_t kDiscContentSignature[8] = {0xAC, 0xDA, 0xCD, 0xAC, 0xDA, 0xCD, 0xAC, 0xD0};
constexpr uint8_t kDiscFolderSignature[8] = {0xAC, 0xDA, 0xCD, 0xAC, 0xDA, 0xCD, 0xAC, 0xD2};
constexpr uint8_t kDiscThumbnailSignature[8] = {0x6E, 0x2F, 0x93, 0x6E, 0x2F, 0x93, 0x6E, 0x21};

// A thumbnail from the store, 24-bit BGR rows bottom-up as the packed bitmap holds them,
// already expanded from a palette.
struct DiscThumbnail {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;
};

class CDiscContent {
public:
    static constexpr int kLoadHeader = 1, kLoadEntries = 2;

    CDiscContent();
    ~CDiscContent();
    CDiscContent(const CDiscContent&) = delete;
    CDiscContent& operator=(const CDiscContent&) = delete;

    DiscContentHeader& Header() { return m_header; }
    const DiscContentHeader& Header() const { return m_header; }
    std::vector<PictItem>& Items() { return m_items; }
    const std::vector<PictItem>& Items() const { return m_items; }
    std::vector<ImageFolder>& Folders() { return m_folders; }
    const std::vector<ImageFolder>& Folders() const { return m_folders; }

    // Header texts, read up to their terminator or their field's end.
    std::wstring GetLabel() const;
    std::wstring GetDiscID() const;
    std::wstring GetName() const;
    std::wstring GetDriveRoot() const;
    // Cut to the field (keeping room for the terminator, never splitting a pair).
    void SetLabel(std::wstring_view text);
    void SetDiscID(std::wstring_view text);
    void SetName(std::wstring_view text);
    void SetDriveRoot(std::wstring_view text);
    DiscKind GetKind() const { return static_cast<DiscKind>(m_header.kind); }

    void SetDiscContentPath(std::filesystem::path path) { m_path = std::move(path); }
    const std::filesystem::path& GetDiscContentPath() const { return m_path; }
    std::filesystem::path SiblingPath(const char* extension) const;

    // Reads the content file (and the folder file of a generic disc); a DiscContentStatus.
    int LoadDiscContent(int flags);
    // The same over bytes in memory; `folderFile` is read only for a generic disc (null: none).
    int LoadDiscContentBytes(std::span<const uint8_t> contentFile, const std::span<const uint8_t>* folderFile,
                             int flags);
    bool IsHeaderLoaded() const { return m_headerLoaded; }
    bool AreEntriesLoaded() const { return m_entriesLoaded; }

    // Writes the content file (and for a generic disc the folder file), each replaced only
    // when complete. False on failure.
    bool SaveDiscContent(std::error_code& error) const;
    std::vector<uint8_t> ContentFileBytes() const;
    std::vector<uint8_t> FolderFileBytes() const;

    // The thumbnail store beside the content file: opened, or made when it is missing.
    int OpenDiscThumbnails();
    CMappedRecordFile* Thumbnails() { return m_thumbnails.get(); }
    // A picture's stored thumbnail fitted into the box, or nothing; an unusable one has its
    // number cleared so it is not asked for again.
    std::optional<DiscThumbnail> LoadDiscThumbnail(PictItem& item, bool second, int maxWidth, int maxHeight);

    void AddPictItem(PictItem item);
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

private:
    int LoadFolders(std::span<const uint8_t> folderFile);

    DiscContentHeader m_header;
    bool m_headerLoaded = false;
    bool m_entriesLoaded = false;
    std::unique_ptr<CMappedRecordFile> m_thumbnails;
    std::vector<ImageFolder> m_folders;
    std::vector<PictItem> m_items;
    std::filesystem::path m_path;
    bool m_changed = false;
};

// A thumbnail blob of kind 1 (a packed bitmap: 40-byte header, palette, pixels) checked and
// expanded; nothing for a blob that does not hold what its header says, more than 256
// colours, or a bit depth other than 8 and 24.
std::optional<DiscThumbnail> DecodePackedThumbnail(std::span<const uint8_t> blob);
// Scaled down to fit the box, keeping the aspect ratio; a picture that fits stays as it is.
DiscThumbnail FitThumbnail(DiscThumbnail thumb, int maxWidth, int maxHeight);

// Checks the folder nodes: every node after the first names an earlier node as its parent,
// so no index leaves the table and no chain of parents can loop.
bool AreFolderNodesSound(const std::vector<ImageFolder>& nodes);
// Clears every mark, lists the selected nodes in table order and marks them with their
// ancestors; node 0 is marked only when it is selected. The number of selected nodes.
int MarkSelectedFolders(std::vector<int>& selected, std::vector<ImageFolder>& nodes);
// From a node that was deselected, the topmost ancestor that no longer leads to a selected
// folder (after MarkSelectedFolders), appended to `list`.
void AddDeselectedFolder(std::vector<int>& list, const std::vector<ImageFolder>& nodes, int node);
// The node's path relative to the disc root, "\"-separated ("" for node 0).
std::wstring BuildFolderNodePath(const std::vector<ImageFolder>& nodes, int node);
