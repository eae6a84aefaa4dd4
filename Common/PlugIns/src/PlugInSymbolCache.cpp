/*
 * Keeps what was read from each plug-in file in one checksummed binary file, so that a file whose
 * size and modification time are unchanged need not be read again. Load fills entries_ from disk,
 * Find answers from it, Put and Prune alter it, and Save writes it back only when changed_ says
 * something differs. Load belongs before the first Put, because decoding a file replaces whatever
 * entries_ holds. Encode and Decode mirror each other field by field, so a change to one needs the
 * same change in the other.
 */
#include "PlugIns/PlugInSymbolCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Foundation/Trace.h"
#include "Win/AtomicFile.h"
#include "Win/BaseFolders.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[4] = {'L', 'V', 'P', 'C'};
// Raise this whenever the layout in Encode changes. Decode refuses a file with another number, and
// the cache then starts empty instead of misreading old fields.
constexpr uint32_t kVersion = 1;
constexpr uint32_t kLibrary = 1;  // entry flag: the file is a plug-in library
// A cache of tens of plug-ins is a few kilobytes; anything far larger is not one of ours, and
// the bound keeps what a made-up file can make us allocate small.
constexpr uint64_t kMaxFileBytes = 4u << 20;
constexpr uint32_t kMaxPathBytes = 4096;

// Low byte first whatever the host's byte order: 300 goes out as 2C 01 00 00.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}
void Put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char(v >> (8 * i)));
}

bool ReadSmallFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // A negative size turns into a huge unsigned value in the cast and fails the limit too.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kMaxFileBytes;
    if (ok) {
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        // A file that shrank after fstat, or a read that failed, leaves done short and counts as
        // failure.
        ok = done == bytes.size();
    }
    ::close(fd);
    return ok;
}

}  // namespace

// The key Software\A\B gives A/B/Symbols.cache under the cache folder. An empty result means there
// is no place for a cache, which Load and Save accept quietly.
fs::path PlugInSymbolCache::FileFor(const std::wstring& keyPath) {
    std::error_code error;
    fs::path file = win::BaseFolderPath(win::BaseFolder::Cache, error);
    if (file.empty()) return {};
    // Each part of the key becomes a folder; a part that would climb or name nothing is left out.
    size_t start = 0;
    bool first = true;
    while (start <= keyPath.size()) {
        // For the last part find returns npos, which min cuts to the length; start then becomes
        // size + 1 and ends the loop.
        const size_t end = std::min(keyPath.find(L'\\', start), keyPath.size());
        const std::string part = win::WideToUtf8(keyPath.substr(start, end - start));
        // A part with a slash must go: one that begins with it would make /= discard the base
        // folder.
        const bool skipped = part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
                             (first && part == "Software");
        if (!skipped) file /= part;
        first = false;
        start = end + 1;
    }
    return file / "Symbols.cache";
}

void PlugInSymbolCache::Load() {
    if (loaded_) return;
    // Set before reading, so a missing or damaged file is tried only once.
    loaded_ = true;
    std::vector<uint8_t> bytes;
    if (file_.empty() || !ReadSmallFile(file_, bytes)) return;
    if (!Decode(bytes, entries_))
        DebugTrace(L"[PlugInSymbolCache.cpp] %ls is damaged; the plug-ins are read again\n",
                   win::Utf8ToWide(file_.string()).c_str());
}

// The pointer leads into entries_, so it must not be used after a Prune that erases the entry; a
// Put for the same path changes what it shows.
const PlugInFileSymbols* PlugInSymbolCache::Find(const std::string& path, uint64_t size, int64_t mtimeNs) const {
    const auto it = entries_.find(path);
    if (it == entries_.end() || it->second.size != size || it->second.mtimeNs != mtimeNs) return nullptr;
    return &it->second;
}

void PlugInSymbolCache::Put(const std::string& path, PlugInFileSymbols symbols) {
    // try_emplace leaves symbols unmoved when the path already exists, which is why it can still
    // be compared and moved below.
    auto [it, added] = entries_.try_emplace(path, std::move(symbols));
    if (!added) {
        // An identical result leaves changed_ alone, so a rescan that finds nothing new causes no
        // write.
        if (it->second == symbols) return;
        it->second = std::move(symbols);
    }
    changed_ = true;
}

// Drops entries for files that are gone, but only where the file's immediate folder was scanned;
// absence from present proves nothing about other folders. Folders are compared as text, so they
// need the same spelling and no trailing slash.
void PlugInSymbolCache::Prune(const std::vector<std::string>& folders, const std::vector<std::string>& present) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const size_t slash = it->first.find_last_of('/');
        // /a/b.so yields /a, while /b.so has its slash at 0 and yields / rather than an empty
        // string.
        const std::string folder = slash == std::string::npos ? std::string() : it->first.substr(0, slash ? slash : 1);
        const bool scanned = std::find(folders.begin(), folders.end(), folder) != folders.end();
        if (scanned && std::find(present.begin(), present.end(), it->first) == present.end()) {
            it = entries_.erase(it);
            changed_ = true;
        } else {
            ++it;
        }
    }
}

bool PlugInSymbolCache::Save() {
    if (!changed_ || file_.empty()) return true;
    std::error_code error;
    // The error is not checked here, since a folder that could not be made shows up when Open
    // fails.
    fs::create_directories(file_.parent_path(), error);
    const std::string bytes = Encode(entries_);
    AtomicFile out;
    // No sync: a cache lost to a crash costs one full scan, and a cut one fails its checksum.
    const bool saved = out.Open(file_, error) && WriteAllBytes(out.Descriptor(), bytes.data(), bytes.size()) &&
                       out.Commit(error, AtomicFile::CommitOptions{.replace = true, .sync = false});
    if (!saved) {
        DebugTrace(L"[PlugInSymbolCache.cpp] cannot write %ls\n", win::Utf8ToWide(file_.string()).c_str());
        return false;
    }
    // Cleared only after a successful commit, so a later Save tries again after a failure.
    changed_ = false;
    return true;
}

uint64_t PlugInSymbolCache::Checksum(std::span<const uint8_t> bytes) {
    // FNV-1a: the checksum finds a cut or garbled file, it guards against no one.
    uint64_t h = 14695981039346656037ull;
    for (const uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

std::string PlugInSymbolCache::Encode(const Entries& entries) {
    std::string out(kMagic, sizeof kMagic);
    Put32(out, kVersion);
    Put32(out, uint32_t(entries.size()));
    for (const auto& [path, symbols] : entries) {
        Put32(out, uint32_t(path.size()));
        out += path;
        Put64(out, symbols.size);
        Put64(out, uint64_t(symbols.mtimeNs));
        Put32(out, symbols.library ? kLibrary : 0);
        Put32(out, uint32_t(symbols.functions.size()));
        for (const auto& name : symbols.functions) {
            out.push_back(char(name.size()));
            out.push_back(char(name.size() >> 8));
            out += name;
        }
    }
    // The checksum is computed before Put64 appends it, so it covers everything but itself.
    Put64(out, Checksum({reinterpret_cast<const uint8_t*>(out.data()), out.size()}));
    return out;
}

bool PlugInSymbolCache::Decode(std::span<const uint8_t> bytes, Entries& entries) {
    entries.clear();
    // The least is 20 bytes: magic, version, count and checksum, with no entries. This also keeps
    // the subtraction below from wrapping.
    if (bytes.size() < sizeof kMagic + 16) return false;
    const size_t body = bytes.size() - 8;
    win::ByteCursor tail(bytes.subspan(body));
    if (tail.u64().value_or(0) != Checksum(bytes.first(body))) return false;
    win::ByteCursor in(bytes.first(body));
    const auto magic = in.bytes(sizeof kMagic);
    if (!magic || std::memcmp(magic->data(), kMagic, sizeof kMagic) != 0 || in.u32().value_or(0) != kVersion)
        return false;
    const auto count = in.u32();
    if (!count) return false;
    // Entries gather here first, so a failure halfway leaves the caller with an empty cache, not a
    // partial one.
    Entries read;
    for (uint32_t i = 0; i < *count; ++i) {
        const auto pathSize = in.u32();
        if (!pathSize || *pathSize == 0 || *pathSize > kMaxPathBytes) return false;
        const auto path = in.bytes(*pathSize);
        const auto size = in.u64();
        const auto mtime = in.u64();
        const auto flags = in.u32();
        const auto functions = in.u32();
        // Each name takes its two length bytes and at least one more: a count beyond that is a lie.
        if (!path || !size || !mtime || !flags || !functions || *functions > in.remaining() / 3) return false;
        PlugInFileSymbols symbols;
        symbols.size = *size;
        symbols.mtimeNs = int64_t(*mtime);
        symbols.library = (*flags & kLibrary) != 0;
        for (uint32_t f = 0; f < *functions; ++f) {
            const auto nameSize = in.u16();
            const auto name = nameSize && *nameSize > 0 ? in.bytes(*nameSize) : std::nullopt;
            if (!name) return false;
            symbols.functions.emplace_back(reinterpret_cast<const char*>(name->data()), name->size());
        }
        // If a path occurs twice, the later entry wins.
        read.insert_or_assign(std::string(reinterpret_cast<const char*>(path->data()), path->size()),
                              std::move(symbols));
    }
    // Bytes left over mean the count and the contents disagree, so the whole file is refused.
    if (!in.empty()) return false;
    entries = std::move(read);
    return true;
}
