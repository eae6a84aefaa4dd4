// The reader behind every drop target and every paste: it fetches the known formats of a drag's
// or the clipboard's data once, turns them into file paths (writing virtual files into a
// temporary folder when asked) and exposes the category, rating, custom-sort and online payloads.
// It reads through a small source interface, so that it runs the same on a live data object, a
// snapshot of an outside drag and the clipboard.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Browser/DropFormats.h"

// The contents of one virtual file, read in pieces.
class IDropStream {
public:
    virtual ~IDropStream() = default;
    // Bytes read into `buffer`: 0 at the end, negative on failure.
    virtual long Read(void* buffer, size_t size) = 0;
};

// What a data object offers: formats by name, their bytes, and the contents of virtual files
// (on Linux the URIs of a uri-list that name no local file).
class IDropDataSource {
public:
    virtual ~IDropDataSource() = default;
    virtual bool HasFormat(const std::string& format) = 0;
    // The format's bytes; nothing when it is not offered or cannot be fetched.
    virtual std::optional<std::vector<uint8_t>> GetData(const std::string& format) = 0;
    // The contents behind a URI; null when they cannot be fetched.
    virtual std::unique_ptr<IDropStream> OpenStream(const std::string& uri) { return nullptr; }
};

// Decodes "LumvueOnlineFilesFormat"; the online browser registers the maker of its decoder.
class OnlineItemsFormatDecoder {
public:
    virtual ~OnlineItemsFormatDecoder() = default;
    virtual bool Decode(std::span<const uint8_t> block) = 0;
    virtual size_t GetItemCount() const = 0;
};
using OnlineDecoderFactory = std::function<std::unique_ptr<OnlineItemsFormatDecoder>()>;
void RegisterOnlineItemsDecoder(OnlineDecoderFactory factory);

// The flags of the dropped paths.
enum DropDataFlag : uint32_t {
    kDropShellFolder = 0x01,
    kDropCannotCopy = 0x02,
    kDropCannotMove = 0x04,
    kDropVirtualFiles = 0x08,
    kDropTemporaryFiles = 0x10,
};

// Why the last writing of virtual files failed.
enum class VirtualFileError {
    kNone,
    kNoSpace,      // the files need more than the free space of the temporary folder's file system
    kCancelled,    // the progress callback said stop
    kReadFailed,   // the other program's contents broke off
    kWriteFailed,  // the temporary folder refused a file or a write
};
// Called after each piece written: the bytes of the drop written so far and the most it may
// write; false cancels.
using VirtualFileProgress = std::function<bool(uint64_t written, uint64_t cap)>;

// The prefix of the folders virtual files are written to.
inline constexpr const char* kVirtualFolderPrefix = "Vyk-DD";

class CDropData {
public:
    CDropData();
    ~CDropData();
    CDropData(const CDropData&) = delete;
    CDropData& operator=(const CDropData&) = delete;

    // Clears, then fetches the known formats (a format not offered stays empty). The source must
    // outlive the reader's use of it until the next Read or Clear (virtual contents are read
    // from it).
    void Read(IDropDataSource& source);
    // Anything fetched but the preferred effect.
    bool HasData() const;
    bool ExtractFileList(bool writeVirtualFiles, bool acceptFilesToCategory);
    // Deletes temporary virtual files and their folder, and forgets everything read.
    void Clear();
    bool GetPreferredDropEffect(uint32_t& effect) const;
    // The number of online items, nothing without them.
    bool GetOnlineItems(size_t* count = nullptr) const;

    const std::vector<std::wstring>& GetFileList() const { return m_files; }
    uint32_t GetFlags() const { return m_flags; }
    int64_t GetCategoryID() const { return m_categoryID; }
    // The catalog a category id belongs to, when the data names one.
    std::optional<CatalogIdentity> GetCatalogIdentity() const;
    int32_t GetRating() const { return m_rating; }
    uint32_t GetCustomSortToken() const { return m_customSortToken; }
    const std::filesystem::path& GetVirtualFolder() const { return m_virtualFolder; }
    // Where virtual folders are made (tests); empty means the per-user temporary folder.
    void SetTemporaryRoot(std::filesystem::path root) { m_temporaryRoot = std::move(root); }
    // Virtual files are written only while the drop's bytes fit the free space of the folder's
    // file system, as it was when the writing began (and `SetSpaceLimit`, for tests, when lower).
    // A drop that does not fit, a cancel or a broken read leaves no file behind.
    void SetVirtualFileProgress(VirtualFileProgress progress) { m_progress = std::move(progress); }
    void SetSpaceLimit(uint64_t bytes) { m_spaceLimit = bytes; }
    VirtualFileError GetVirtualFileError() const { return m_virtualError; }

private:
    std::optional<std::vector<std::wstring>> FileListOf(const std::string& format) const;
    bool ExtractVirtualFiles(bool write, const std::vector<std::string>& uris);
    void DeleteTemporaryFiles();

    IDropDataSource* m_source = nullptr;
    std::map<std::string, std::vector<uint8_t>> m_media;
    std::vector<std::wstring> m_files;
    uint32_t m_flags = 0;
    std::filesystem::path m_virtualFolder;
    std::filesystem::path m_temporaryRoot;
    VirtualFileProgress m_progress;
    uint64_t m_spaceLimit = UINT64_MAX;
    VirtualFileError m_virtualError = VirtualFileError::kNone;
    int64_t m_categoryID = 0;
    int32_t m_rating = -1;
    uint32_t m_customSortToken = 0;
    std::unique_ptr<OnlineItemsFormatDecoder> m_onlineDecoder;
};

// Whether a virtual file's name may be written into the temporary folder: one plain component,
// no separator, not "." or "..", not absolute, no NUL.
bool IsSafeVirtualFileName(const std::string& name);

// Whether the clipboard (as a source) holds something to paste: files or other drop data, else a
// category, else (unless only files count) a picture.
bool CanPasteFromClipboard(IDropDataSource& clipboard, bool filesOnly);

// The formats the reader fetches, in its order.
const std::vector<std::string>& DropDataFormats();
