/*
 * Reads what another program drops or pastes and works out what it means: files, a category, a
 * rating, a sort token or online items. Read copies the known formats into m_media, and
 * ExtractFileList then tries them in a fixed order and fills the result fields. When only URIs
 * that are no local files arrive, ExtractVirtualFiles streams their contents into a temporary
 * folder. The object owns that folder, and DeleteTemporaryFiles needs m_files, m_flags and
 * m_virtualFolder intact to remove it, so it must run before they are reset. The source given to
 * Read is kept as a plain pointer and must stay alive until extraction is over.
 */
#include "Browser/DropData.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <mutex>
#include <string_view>
#include <system_error>

#include "Browser/DropFormats.h"
#include "Win/TempFolder.h"
#include "Win/TextCodec.h"
#include "Win/UriList.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

// Guards the factory returned by DecoderFactory(), which hands out a reference and does no locking
// itself.
std::mutex g_decoderLock;
OnlineDecoderFactory& DecoderFactory() {
    static OnlineDecoderFactory factory;
    return factory;
}

// The view borrows the vector's memory, so it is valid only while those bytes stay unchanged.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The last path segment of a URI, percent-decoded; empty when there is none or it is broken.
std::string NameOfUri(const std::string& uri) {
    std::string_view text(uri);
    // Query and fragment are cut off before decoding, so an encoded "%3F" stays part of the name.
    // "dir/a%20b.txt?v=1" gives "a b.txt".
    const size_t cut = text.find_first_of("?#");
    if (cut != std::string_view::npos) text = text.substr(0, cut);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    const size_t slash = text.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? text : text.substr(slash + 1);
    std::string name;
    // Decoding comes after the split, so an encoded "%2F" can put a slash into the name;
    // IsSafeVirtualFileName turns such a name down later.
    if (!win::PercentDecode(segment, name)) return {};
    return name;
}

// The size of one read from a drop stream, 65536 bytes, and so also the step between progress
// calls.
constexpr size_t kCopyPiece = 64 * 1024;

}  // namespace

void RegisterOnlineItemsDecoder(OnlineDecoderFactory factory) {
    std::lock_guard lock(g_decoderLock);
    DecoderFactory() = std::move(factory);
}

// Read stores no format outside this list, so a new format has to be added here before the lookups
// in m_media can find it.
const std::vector<std::string>& DropDataFormats() {
    static const std::vector<std::string> formats = {
        dropformat::kUriList,         dropformat::kDragDrop,          dropformat::kFilesToCategory,
        dropformat::kPreferredDropEffect, dropformat::kGnomeCopiedFiles, dropformat::kKdeCutSelection,
        dropformat::kCategoryDrop,    dropformat::kRatingDrop,        dropformat::kCustomSort,
        dropformat::kOnlineFiles,     dropformat::kCatalogIdentity,
    };
    return formats;
}

// Accepts a single path component only. A separator or ".." could lead out of the folder, and an
// embedded zero would cut the name short once it is passed on as a C string.
bool IsSafeVirtualFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

CDropData::CDropData() = default;

// Temporary files still marked as owned go with the object, so their paths must not be used after
// it.
CDropData::~CDropData() { Clear(); }

// Clear runs first because it also resets m_source. A format that is announced but delivers no
// data is simply not stored.
void CDropData::Read(IDropDataSource& source) {
    Clear();
    m_source = &source;
    for (const std::string& format : DropDataFormats()) {
        if (!source.HasFormat(format)) continue;
        if (auto bytes = source.GetData(format)) m_media[format] = std::move(*bytes);
    }
}

// The preferred effect and the catalog identity only describe other data, so by themselves they
// are nothing to drop.
bool CDropData::HasData() const {
    for (const auto& [format, bytes] : m_media)
        if (format != dropformat::kPreferredDropEffect && format != dropformat::kCatalogIdentity) return true;
    return false;
}

// Gives nothing both when the format was not offered and when its block is malformed, so the
// caller moves on to the next format either way.
std::optional<std::vector<std::wstring>> CDropData::FileListOf(const std::string& format) const {
    const auto it = m_media.find(format);
    if (it == m_media.end()) return std::nullopt;
    return ReadDropFiles(it->second);
}

std::optional<CatalogIdentity> CDropData::GetCatalogIdentity() const {
    const auto it = m_media.find(dropformat::kCatalogIdentity);
    if (it == m_media.end()) return std::nullopt;
    return ReadCatalogIdentity(it->second);
}

// Can be called again on the same data, for example first without and then with writeVirtualFiles,
// since every result is reset at the start. Returns true when there is something to act on.
bool CDropData::ExtractFileList(bool writeVirtualFiles, bool acceptFilesToCategory) {
    // Must come before the two lines below, which wipe the file list and the flags it works from.
    DeleteTemporaryFiles();
    m_files.clear();
    m_flags = 0;
    m_categoryID = 0;
    m_rating = -1;
    m_customSortToken = 0;
    m_onlineDecoder.reset();
    m_virtualError = VirtualFileError::kNone;

    // An empty list counts as no list, so the search goes on to the next format.
    const auto take = [this](std::optional<std::vector<std::wstring>> paths) {
        if (paths && !paths->empty()) m_files = std::move(*paths);
        return !m_files.empty();
    };
    std::vector<std::string> virtualUris;
    bool found = (acceptFilesToCategory && take(FileListOf(dropformat::kFilesToCategory))) ||
                 take(FileListOf(dropformat::kDragDrop));
    if (!found) {
        // The copied-files format is consulted only when there is no URI list at all, not when the
        // list holds no local files.
        if (const auto it = m_media.find(dropformat::kUriList); it != m_media.end()) {
            win::UriListEntries entries = win::ReadUriList(AsText(it->second));
            found = take(std::move(entries.files));
            virtualUris = std::move(entries.others);
        } else if (const auto copied = m_media.find(dropformat::kGnomeCopiedFiles); copied != m_media.end()) {
            if (auto files = ReadGnomeCopiedFiles(AsText(copied->second))) found = take(std::move(files->paths));
        }
    }
    if (!found && !virtualUris.empty()) found = ExtractVirtualFiles(writeVirtualFiles, virtualUris);
    if (!found) {
        const auto category = m_media.find(dropformat::kCategoryDrop);
        const auto rating = m_media.find(dropformat::kRatingDrop);
        // A category takes precedence: if one is present, the rating is not looked at, even when
        // the category cannot be read.
        if (category != m_media.end()) {
            if (auto id = ReadCategoryDrop(category->second)) m_categoryID = *id;
        } else if (rating != m_media.end()) {
            if (auto value = ReadDropValue32(rating->second)) m_rating = int32_t(*value);
        }
    }
    // The sort token is read even when files were found, as it can accompany them. Online items
    // are tried only when there is neither a token nor a file.
    if (const auto token = m_media.find(dropformat::kCustomSort); token != m_media.end()) {
        if (auto value = ReadDropValue32(token->second)) m_customSortToken = *value;
    } else if (!found) {
        const auto online = m_media.find(dropformat::kOnlineFiles);
        if (online != m_media.end()) {
            OnlineDecoderFactory factory;
            {
                std::lock_guard lock(g_decoderLock);
                // The factory is copied under the lock and called after it is released, so a slow
                // factory, or one that registers another, does not block on the mutex.
                factory = DecoderFactory();
            }
            auto decoder = factory ? factory() : nullptr;
            if (decoder && decoder->Decode(online->second)) m_onlineDecoder = std::move(decoder);
        }
    }
    // The rating starts at -1 for none; 0 is a real value and counts, while anything above 5 does
    // not.
    return !m_files.empty() || m_categoryID != 0 || m_customSortToken != 0 || m_onlineDecoder ||
           (m_rating >= 0 && m_rating <= 5);
}

// Makes a new folder and puts one file in it for each URI that has a usable name and a stream.
// With write false the paths are listed but no file is created. An error while writing undoes the
// whole drop, whereas an item that cannot be opened is just skipped.
bool CDropData::ExtractVirtualFiles(bool write, const std::vector<std::string>& uris) {
    m_virtualError = VirtualFileError::kNone;
    const fs::path root = m_temporaryRoot.empty() ? win::UserTempFolder() : m_temporaryRoot;
    // A fresh folder of our own in one step (no name made, deleted and made again, which races).
    std::string pattern = (root / (std::string(kVirtualFolderPrefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards.
    if (root.empty() || !::mkdtemp(pattern.data())) {
        m_virtualError = VirtualFileError::kWriteFailed;
        return false;
    }
    m_virtualFolder = pattern;
    // Set before anything else can fail, because DeleteTemporaryFiles does nothing without the
    // flag.
    m_flags |= kDropVirtualFiles | kDropTemporaryFiles;
    // Files are created relative to this descriptor, so they land in the folder just made even if
    // its path is renamed meanwhile.
    const int folder = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (folder < 0) {
        DeleteTemporaryFiles();
        return false;
    }
    // The most the drop may write: what the file system had free when it began.
    struct statvfs space {};
    uint64_t cap = m_spaceLimit;
    // Free space is blocks times block size: 1000 blocks of 4096 bytes allow 4,096,000. If the
    // query fails, m_spaceLimit alone applies.
    if (write && ::fstatvfs(folder, &space) == 0) cap = std::min(cap, uint64_t(space.f_bavail) * space.f_frsize);
    uint64_t written = 0;
    bool failed = false;
    const auto fail = [&](VirtualFileError error) {
        m_virtualError = error;
        failed = true;
    };
    std::vector<char> piece(kCopyPiece);
    for (const std::string& uri : uris) {
        // A name from another program: never anything but one component inside our folder.
        const std::string name = NameOfUri(uri);
        if (!IsSafeVirtualFileName(name)) continue;
        std::unique_ptr<IDropStream> stream = m_source ? m_source->OpenStream(uri) : nullptr;
        if (!stream) continue;  // contents that cannot be fetched: the item is skipped
        const std::wstring path = win::WideOfPath(m_virtualFolder / name);
        if (!write) {
            m_files.push_back(path);
            continue;
        }
        // O_EXCL never opens an existing file, so a second item with the same name ends the drop
        // with kWriteFailed. Mode 0600 keeps the contents to the user.
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            fail(VirtualFileError::kWriteFailed);
            break;
        }
        m_files.push_back(path);  // listed at once, so that a failure removes a part-written file
        for (;;) {
            const long got = stream->Read(piece.data(), piece.size());
            if (got == 0) break;
            // A broken read would leave a cut file that looks whole; more than fits would fill the
            // disk (an endless stream, or a size the other program never told).
            if (got < 0 || uint64_t(got) > cap - written) {
                // written never exceeds cap, so the subtraction in the test cannot wrap. With a
                // cap of 100,000 and 65,536 written, 34,464 remain, and another full piece is
                // refused before any of it reaches the disk.
                fail(got < 0 ? VirtualFileError::kReadFailed : VirtualFileError::kNoSpace);
                break;
            }
            const char* at = piece.data();
            for (long left = got; left > 0;) {
                // write may take fewer bytes than asked, so the loop goes on from where it
                // stopped.
                const ssize_t put = ::write(fd, at, size_t(left));
                if (put <= 0) {
                    fail(errno == ENOSPC || errno == EDQUOT ? VirtualFileError::kNoSpace : VirtualFileError::kWriteFailed);
                    break;
                }
                at += put;
                left -= put;
            }
            // The break above leaves only the write loop; this one ends the reading.
            if (failed) break;
            written += uint64_t(got);
            if (m_progress && !m_progress(written, cap)) {
                fail(VirtualFileError::kCancelled);
                break;
            }
        }
        // Some file systems report a failed write only on close, so its result counts. An earlier
        // error is kept, being the real cause.
        if (::close(fd) != 0 && !failed) fail(VirtualFileError::kWriteFailed);
        if (failed) break;
    }
    ::close(folder);
    if (failed) {
        DeleteTemporaryFiles();
        m_files.clear();
        return false;
    }
    // When every item was skipped this returns false with no error set, and the empty folder goes
    // with the next DeleteTemporaryFiles.
    return !m_files.empty();
}

// Does nothing unless this object made a folder, and a second call is harmless because the name
// and flags are cleared at the end. m_files itself is left to the caller.
void CDropData::DeleteTemporaryFiles() {
    if (!(m_flags & kDropTemporaryFiles) || m_virtualFolder.empty()) return;
    std::error_code ec;
    for (const std::wstring& file : m_files) {
        const fs::path path = win::PathOfWide(file);
        // m_files can also hold the user's own files, so only direct children of the temporary
        // folder are removed.
        if (path.parent_path() == m_virtualFolder) fs::remove(path, ec);
    }
    // This removes an empty folder only; if something else was put there, the folder stays.
    fs::remove(m_virtualFolder, ec);
    m_virtualFolder.clear();
    m_flags &= ~uint32_t(kDropTemporaryFiles | kDropVirtualFiles);
}

void CDropData::Clear() {
    DeleteTemporaryFiles();
    m_files.clear();
    m_media.clear();
    m_onlineDecoder.reset();
    m_flags = 0;
    m_virtualFolder.clear();
    m_categoryID = 0;
    m_rating = -1;
    m_customSortToken = 0;
    m_source = nullptr;
    m_virtualError = VirtualFileError::kNone;
}

// Asks three formats in turn and falls through to the next when one is missing or unreadable.
// effect is left untouched when the result is false.
bool CDropData::GetPreferredDropEffect(uint32_t& effect) const {
    if (const auto it = m_media.find(dropformat::kPreferredDropEffect); it != m_media.end()) {
        if (auto value = ReadDropValue32(it->second)) {
            effect = *value;
            return true;
        }
    }
    if (const auto it = m_media.find(dropformat::kGnomeCopiedFiles); it != m_media.end()) {
        if (auto files = ReadGnomeCopiedFiles(AsText(it->second))) {
            effect = files->cut ? kDropEffectMove : kDropEffectCopy;
            return true;
        }
    }
    if (const auto it = m_media.find(dropformat::kKdeCutSelection); it != m_media.end()) {
        if (auto cut = ReadKdeCutSelection(AsText(it->second))) {
            effect = *cut ? kDropEffectMove : kDropEffectCopy;
            return true;
        }
    }
    return false;
}

// Has an answer only after ExtractFileList has decoded online items; count may be null.
bool CDropData::GetOnlineItems(size_t* count) const {
    if (!m_onlineDecoder) return false;
    if (count) *count = m_onlineDecoder->GetItemCount();
    return true;
}

// Reads the data but extracts nothing, so no temporary files are made. Images count only when
// filesOnly is false, and are checked at the clipboard itself because Read does not store them.
bool CanPasteFromClipboard(IDropDataSource& clipboard, bool filesOnly) {
    CDropData reader;
    reader.Read(clipboard);
    if (reader.HasData()) return true;
    if (clipboard.HasFormat(dropformat::kCategoryDrop)) return true;
    return !filesOnly && (clipboard.HasFormat("image/png") || clipboard.HasFormat("image/bmp"));
}
