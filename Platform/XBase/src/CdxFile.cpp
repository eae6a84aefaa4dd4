#include "CdxFile.h"

#include "Engine.h"

#include "Win/ByteCursor.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace xbase {

namespace {

constexpr size_t kPage = 512;
constexpr size_t kHeader = 1024;
constexpr size_t kLeafData = 488;     // bytes 24..511 of a leaf page
constexpr size_t kInteriorData = 500; // bytes 12..511 of an interior page
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr win::ByteOrder kLe = win::ByteOrder::Little;

int BitsFor(uint64_t v) {
    int b = 0;
    while (v) {
        ++b;
        v >>= 1;
    }
    return b;
}

struct KeyRec {
    std::string_view key;
    uint32_t rec;
};

// Builds the pages of one tree; page i lands at base + i * 512. Returns the root offset.
uint32_t BuildTree(std::vector<uint8_t>& pages, uint32_t base, const std::vector<KeyRec>& entries,
                   int keyLen, char trail, int minRecBits) {
    uint32_t maxRec = 0;
    for (const auto& e : entries) maxRec = std::max(maxRec, e.rec);
    const int cb = BitsFor(static_cast<uint64_t>(keyLen));
    int recBits = std::max(minRecBits, std::max(1, BitsFor(maxRec)));
    const int n = (recBits + 2 * cb + 7) / 8;
    recBits = 8 * n - 2 * cb;
    if (recBits > 32) recBits = 32;  // the record mask is four bytes
    const size_t kl = static_cast<size_t>(keyLen);

    auto newPage = [&]() -> size_t {
        pages.resize(pages.size() + kPage, 0);
        return pages.size() / kPage - 1;
    };
    auto offsetOf = [&](size_t page) { return static_cast<uint32_t>(base + page * kPage); };

    struct Child {
        size_t page;
        std::string_view lastKey;
        uint32_t lastRec;
    };
    std::vector<Child> level;

    // Leaves.
    size_t i = 0;
    do {
        size_t page = newPage();
        uint8_t* p = pages.data() + page * kPage;
        size_t count = 0, used = 0, keyEnd = kPage;
        std::string_view prev;
        while (i < entries.size()) {
            std::string_view key = entries[i].key;
            size_t dup = 0;
            if (count > 0)
                while (dup < kl && key[dup] == prev[dup]) ++dup;
            size_t tr = 0;
            while (tr < kl - dup && key[kl - 1 - tr] == trail) ++tr;
            size_t bytes = kl - dup - tr;
            if (used + static_cast<size_t>(n) + bytes > kLeafData) break;
            uint64_t packed = entries[i].rec | (uint64_t{dup} << recBits) | (uint64_t{tr} << (recBits + cb));
            for (int b = 0; b < n; ++b) p[24 + count * static_cast<size_t>(n) + static_cast<size_t>(b)] = static_cast<uint8_t>(packed >> (8 * b));
            keyEnd -= bytes;
            std::memcpy(p + keyEnd, key.data() + dup, bytes);
            used += static_cast<size_t>(n) + bytes;
            prev = key;
            ++count;
            ++i;
        }
        win::Store16(p, static_cast<uint16_t>(2), win::ByteOrder::Little);
        win::Store16(p + 2, static_cast<uint16_t>(static_cast<uint32_t>(count)), win::ByteOrder::Little);
        win::Store16(p + 12, static_cast<uint16_t>(static_cast<uint32_t>(kLeafData - used)), win::ByteOrder::Little);
        win::Store32(p + 14, recBits >= 32 ? 0xFFFFFFFFu : (1u << recBits) - 1, win::ByteOrder::Little);
        p[18] = static_cast<uint8_t>((1u << cb) - 1);
        p[19] = static_cast<uint8_t>((1u << cb) - 1);
        p[20] = static_cast<uint8_t>(recBits);
        p[21] = static_cast<uint8_t>(cb);
        p[22] = static_cast<uint8_t>(cb);
        p[23] = static_cast<uint8_t>(n);
        level.push_back({page, count ? prev : std::string_view(), count ? entries[i - 1].rec : 0});
    } while (i < entries.size());

    // Interior levels up to a single root.
    const size_t perNode = std::max<size_t>(2, kInteriorData / (kl + 8));
    bool leafLevel = true;
    for (;;) {
        for (size_t k = 0; k < level.size(); ++k) {
            uint8_t* p = pages.data() + level[k].page * kPage;
            win::Store32(p + 4, k == 0 ? kNone : offsetOf(level[k - 1].page), win::ByteOrder::Little);
            win::Store32(p + 8, k + 1 == level.size() ? kNone : offsetOf(level[k + 1].page), win::ByteOrder::Little);
        }
        if (level.size() == 1) {
            uint8_t* p = pages.data() + level[0].page * kPage;
            win::Store16(p, static_cast<uint16_t>(leafLevel ? 3 : 1), win::ByteOrder::Little);
            return offsetOf(level[0].page);
        }
        std::vector<Child> up;
        for (size_t k = 0; k < level.size(); k += perNode) {
            size_t page = newPage();
            uint8_t* p = pages.data() + page * kPage;
            size_t count = std::min(perNode, level.size() - k);
            for (size_t j = 0; j < count; ++j) {
                const Child& c = level[k + j];
                uint8_t* e = p + 12 + j * (kl + 8);
                std::memset(e, static_cast<unsigned char>(trail), kl);
                std::memcpy(e, c.lastKey.data(), std::min(kl, c.lastKey.size()));
                win::Store32(e + kl, c.lastRec, win::ByteOrder::Big);
                win::Store32(e + kl + 4, offsetOf(c.page), win::ByteOrder::Big);
            }
            win::Store16(p, static_cast<uint16_t>(0), win::ByteOrder::Little);
            win::Store16(p + 2, static_cast<uint16_t>(static_cast<uint32_t>(count)), win::ByteOrder::Little);
            up.push_back({page, level[k + count - 1].lastKey, level[k + count - 1].lastRec});
        }
        level = std::move(up);
        leafLevel = false;
    }
}

void PutTagHeader(uint8_t* h, uint32_t root, uint32_t counter, int keyLen, uint8_t options,
                  const std::string& expr, const std::string& filter) {
    win::Store32(h, root, win::ByteOrder::Little);
    win::Store32(h + 4, kNone, win::ByteOrder::Little);
    win::Store32(h + 8, counter, win::ByteOrder::Little);
    win::Store16(h + 12, static_cast<uint16_t>(static_cast<uint32_t>(keyLen)), win::ByteOrder::Little);
    h[14] = options;
    h[15] = 1;
    size_t el = std::min<size_t>(expr.size(), 255), fl = std::min<size_t>(filter.size(), 254);
    std::memcpy(h + 512, expr.data(), el);
    if (fl) std::memcpy(h + 512 + el + 1, filter.data(), fl);
    win::Store16(h + 504, static_cast<uint16_t>(static_cast<uint32_t>(el + 1 + (fl ? fl + 1 : 0))), win::ByteOrder::Little);
    win::Store16(h + 506, static_cast<uint16_t>(static_cast<uint32_t>(fl ? fl + 1 : 0)), win::ByteOrder::Little);
    win::Store16(h + 510, static_cast<uint16_t>(static_cast<uint32_t>(el + 1)), win::ByteOrder::Little);
}

}  // namespace

namespace {

std::string DirectoryKey(const std::string& name) {
    std::string n = name;
    for (auto& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    n.resize(10, ' ');
    return n;
}

// The directory (header and pages) with each tag name pointing at its header offset.
std::vector<uint8_t> BuildDirectory(const std::vector<std::string>& names, const std::vector<uint32_t>& offsets,
                                    uint32_t counter) {
    std::vector<std::string> keys;
    for (const auto& n : names) keys.push_back(DirectoryKey(n));
    std::vector<size_t> order(names.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<KeyRec> dir;
    for (size_t k : order) dir.push_back({keys[k], offsets.empty() ? kNone : offsets[k]});
    std::vector<uint8_t> pages;
    // Record numbers of 32 bits always, so the size does not depend on the offsets.
    uint32_t root = BuildTree(pages, kHeader, dir, 10, ' ', 32);
    std::vector<uint8_t> out(kHeader, 0);
    PutTagHeader(out.data(), root, counter, 10, kCdxCompact | kCdxCompound | kCdxDirectory, "", "");
    out.insert(out.end(), pages.begin(), pages.end());
    return out;
}

}  // namespace

size_t CdxDirectorySize(const std::vector<std::string>& names) { return BuildDirectory(names, {}, 0).size(); }

std::vector<uint8_t> BuildCdxTag(const CdxTagImage& t, uint32_t base, uint32_t counter) {
    std::vector<KeyRec> entries;
    entries.reserve(t.entries->size());
    const size_t kl = static_cast<size_t>(t.keyLen);
    for (const auto& e : *t.entries)
        entries.push_back({std::string_view(e.data(), kl), win::Load32(reinterpret_cast<const uint8_t*>(e.data()) + kl, win::ByteOrder::Big)});
    std::vector<uint8_t> pages;
    uint32_t root = BuildTree(pages, base + static_cast<uint32_t>(kHeader), entries, t.keyLen, t.trailChar, 0);
    std::vector<uint8_t> out(kHeader, 0);
    uint8_t options = kCdxCompact | kCdxCompound | (t.unique ? kCdxUnique : 0) | (t.filter.empty() ? 0 : kCdxFor);
    PutTagHeader(out.data(), root, counter, t.keyLen, options, t.expr, t.filter);
    out.insert(out.end(), pages.begin(), pages.end());
    return out;
}

std::vector<uint8_t> BuildCdxDirectory(const std::vector<std::string>& names, const std::vector<uint32_t>& offsets,
                                       uint32_t counter) {
    return BuildDirectory(names, offsets, counter);
}

namespace {

int Bad(std::string& error, const std::string& path, const std::string& what) {
    error = path + ": " + what;
    return e4index;
}

bool PageOk(uint64_t fileSize, uint32_t off) {
    return off % kPage == 0 && off >= kHeader && uint64_t{off} + kPage <= fileSize;
}
bool PageOk(const std::vector<uint8_t>& file, uint32_t off) { return PageOk(file.size(), off); }

// Decodes the (key, record) entries of one leaf page, whose 512 bytes are in the file.
int DecodeLeaf(const uint8_t* page, size_t kl, char trail, const std::string& path, const std::string& tag,
               std::vector<CdxEntry>& out, std::string& error) {
    win::ByteCursor in(page, kPage);
    in.skip(2);
    const uint16_t count = in.u16().value_or(0);
    in.skip(10);
    const uint32_t recMask = in.u32().value_or(0);
    in.skip(2);
    const int recBits = in.u8().value_or(0), dupBits = in.u8().value_or(0), trailBits = in.u8().value_or(0);
    const int n = in.u8().value_or(0);
    if (n < 1 || n > 8 || dupBits > 8 || trailBits > 8 || recBits > 32 || recBits + dupBits + trailBits > 8 * n ||
        size_t{count} * static_cast<size_t>(n) > kLeafData)
        return Bad(error, path, "tag " + tag + ": leaf page has inconsistent bit fields");
    size_t keyEnd = kPage;
    const size_t entriesEnd = 24 + size_t{count} * static_cast<size_t>(n);
    std::string prev(kl, trail);
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        for (int b = 0; b < n; ++b) v |= uint64_t{page[24 + i * static_cast<size_t>(n) + static_cast<size_t>(b)]} << (8 * b);
        const uint32_t rec = static_cast<uint32_t>(v) & recMask;
        const size_t dup = (v >> recBits) & ((1u << dupBits) - 1);
        const size_t tr = (v >> (recBits + dupBits)) & ((1u << trailBits) - 1);
        if (dup + tr > kl) return Bad(error, path, "tag " + tag + ": key compression counts exceed the key length");
        const size_t bytes = kl - dup - tr;
        if (keyEnd < entriesEnd + bytes) return Bad(error, path, "tag " + tag + ": leaf keys overlap the entries");
        keyEnd -= bytes;
        std::string key = prev.substr(0, dup);
        key.append(reinterpret_cast<const char*>(page + keyEnd), bytes);
        key.append(tr, trail);
        out.push_back({key, rec});
        prev = std::move(key);
    }
    return 0;
}

// Follows the first child down to the leftmost leaf, then the leaf chain.
int ReadTree(const CdxPageRead& read, uint64_t fileSize, const std::string& path, const std::string& tag,
             uint32_t root, int keyLen, char trail, std::vector<CdxEntry>& out, std::string& error) {
    const size_t kl = static_cast<size_t>(keyLen);
    auto page = [&](uint32_t off) -> const uint8_t* {
        const uint8_t* p = PageOk(fileSize, off) ? read(off) : nullptr;
        if (!p) Bad(error, path, "tag " + tag + ": page offset " + std::to_string(off) + (PageOk(fileSize, off) ? " cannot be read" : " is invalid"));
        return p;
    };
    uint32_t node = root;
    for (int depth = 0;; ++depth) {
        if (depth > 64) return Bad(error, path, "tag " + tag + ": index tree too deep");
        const uint8_t* p = page(node);
        if (!p) return e4index;
        win::ByteCursor in(p, kPage);
        const uint16_t attr = in.u16().value_or(0);
        if (attr > 3) return Bad(error, path, "tag " + tag + ": unknown page attribute " + std::to_string(attr));
        if (attr & 2) break;
        const uint16_t count = in.u16().value_or(0);
        if (count == 0 || count * (kl + 8) > kInteriorData)
            return Bad(error, path, "tag " + tag + ": interior page holds " + std::to_string(count) + " keys");
        node = win::Load32(p + 12 + kl + 4, win::ByteOrder::Big);
    }
    const size_t maxPages = fileSize / kPage;
    size_t visited = 0;
    while (node != kNone) {
        if (++visited > maxPages) return Bad(error, path, "tag " + tag + ": leaf chain loops");
        const uint8_t* p = page(node);
        if (!p) return e4index;
        const uint16_t attr = win::Load16(p, kLe);
        if (attr != 2 && attr != 3) return Bad(error, path, "tag " + tag + ": expected a leaf page, attribute " + std::to_string(attr));
        int rc = DecodeLeaf(p, kl, trail, path, tag, out, error);
        if (rc) return rc;
        node = win::Load32(p + 8, kLe);
    }
    return 0;
}

// The child of an interior page whose subtree holds the first entry at or after `target`:
// each interior entry is the last (key, record) of its child, so the first not below it.
uint32_t ChildFor(const uint8_t* page, size_t kl, uint16_t count, const std::string& target) {
    const uint8_t* e = page + 12;
    for (uint16_t i = 0; i + 1 < count; ++i, e += kl + 8) {
        if (std::string_view(reinterpret_cast<const char*>(e), kl + 4) >= target) break;
    }
    return win::Load32(e + kl + 4, win::ByteOrder::Big);
}

bool Less(const CdxEntry& a, const CdxEntry& b) { return a.key != b.key ? a.key < b.key : a.rec < b.rec; }

// Checks one tree page by page: every page referenced once, attributes, entry counts, all
// leaves at one depth, (key, record) order across the whole tree, interior keys bounding
// their subtrees, and the sibling links of every level. Collects the entries in order.
class TreeCheck {
public:
    TreeCheck(const std::vector<uint8_t>& file, const std::string& path, const std::string& tag, int keyLen, char trail,
              std::vector<bool>& used, std::vector<CdxEntry>& out, std::string& error)
        : file_(file), path_(path), tag_(tag), kl_(static_cast<size_t>(keyLen)), trail_(trail), used_(used), out_(out),
          error_(error) {}

    int Run(uint32_t root) {
        int rc = Walk(root, 0, true);
        if (rc) return rc;
        for (size_t depth = 0; depth < levels_.size(); ++depth) {
            const auto& level = levels_[depth];
            for (size_t i = 0; i < level.size(); ++i) {
                const uint8_t* p = file_.data() + level[i];
                const uint32_t left = win::Load32(p + 4, kLe), right = win::Load32(p + 8, kLe);
                if (left != (i ? level[i - 1] : kNone) || right != (i + 1 < level.size() ? level[i + 1] : kNone))
                    return Fail("page " + std::to_string(level[i]) + " has sibling links " + Link(left) + " and " + Link(right) +
                                ", expected " + Link(i ? level[i - 1] : kNone) + " and " + Link(i + 1 < level.size() ? level[i + 1] : kNone));
            }
        }
        return 0;
    }

private:
    static std::string Link(uint32_t off) { return off == kNone ? "none" : std::to_string(off); }
    int Fail(const std::string& what) { return Bad(error_, path_, "tag " + tag_ + ": " + what); }

    int Walk(uint32_t off, size_t depth, bool root) {
        if (depth > 64) return Fail("index tree too deep");
        if (!PageOk(file_, off)) return Fail("page offset " + std::to_string(off) + " is invalid");
        if (used_[off / kPage]) return Fail("page " + std::to_string(off) + " is referenced twice");
        used_[off / kPage] = true;
        if (levels_.size() <= depth) levels_.resize(depth + 1);
        levels_[depth].push_back(off);
        const uint8_t* p = file_.data() + off;
        const uint16_t attr = win::Load16(p, kLe);
        if (attr > 3 || ((attr & 1) != 0) != root)
            return Fail("page " + std::to_string(off) + " has attribute " + std::to_string(attr));
        if (attr & 2) {
            if (leafDepth_ != SIZE_MAX && leafDepth_ != depth) return Fail("leaves lie at different depths");
            leafDepth_ = depth;
            const size_t first = out_.size();
            int rc = DecodeLeaf(p, kl_, trail_, path_, tag_, out_, error_);
            if (rc) return rc;
            for (size_t i = std::max<size_t>(first, 1); i < out_.size(); ++i)
                if (!Less(out_[i - 1], out_[i]))
                    return Fail("keys out of order at record " + std::to_string(out_[i].rec) + " in page " + std::to_string(off));
            for (size_t i = first; i < out_.size(); ++i)
                if (out_[i].rec == 0) return Fail("record number 0 in page " + std::to_string(off));
            return 0;
        }
        const uint16_t count = win::Load16(p + 2, kLe);
        if (count == 0 || count * (kl_ + 8) > kInteriorData)
            return Fail("interior page " + std::to_string(off) + " holds " + std::to_string(count) + " keys");
        for (size_t j = 0; j < count; ++j) {
            const uint8_t* e = p + 12 + j * (kl_ + 8);
            const CdxEntry bound{std::string(reinterpret_cast<const char*>(e), kl_), win::Load32(e + kl_, win::ByteOrder::Big)};
            const size_t before = out_.size();
            int rc = Walk(win::Load32(e + kl_ + 4, win::ByteOrder::Big), depth + 1, false);
            if (rc) return rc;
            if (out_.size() > before && Less(bound, out_.back()))
                return Fail("interior page " + std::to_string(off) + " bounds its child below the child's last key");
        }
        return 0;
    }

    const std::vector<uint8_t>& file_;
    const std::string& path_;
    const std::string& tag_;
    size_t kl_;
    char trail_;
    std::vector<bool>& used_;
    std::vector<CdxEntry>& out_;
    std::string& error_;
    std::vector<std::vector<uint32_t>> levels_;
    size_t leafDepth_ = SIZE_MAX;
};

}  // namespace

CdxPageRead CdxImageReader(const std::vector<uint8_t>& image) {
    return [&image](uint32_t off) -> const uint8_t* {
        return uint64_t{off} + kPage <= image.size() ? image.data() + off : nullptr;
    };
}

namespace {
int ReadNames(const CdxPageRead& read, uint64_t fileSize, const std::string& path, std::vector<CdxEntry>& names,
              uint32_t& counter, std::string& error) {
    if (fileSize < kHeader + kPage) return Bad(error, path, "index file is shorter than its header");
    const uint8_t* p = read(0);
    if (!p) return Bad(error, path, "cannot read the index header");
    win::ByteCursor head(p, kPage);
    const uint32_t root = head.u32().value_or(kNone);
    head.skip(4);
    counter = head.u32().value_or(0);
    const uint16_t dirKeyLen = head.u16().value_or(0);
    if (dirKeyLen != 10) return Bad(error, path, "tag directory key length " + std::to_string(dirKeyLen) + " is not 10");
    return ReadTree(read, fileSize, path, "directory", root, 10, ' ', names, error);
}
}  // namespace

int ReadCdxTagOffsets(const CdxPageRead& read, uint64_t fileSize, const std::string& path,
                      std::vector<uint32_t>& offsets, std::string& error) {
    std::vector<CdxEntry> names;
    uint32_t counter = 0;
    offsets.clear();
    int rc = ReadNames(read, fileSize, path, names, counter, error);
    for (const auto& n : names) offsets.push_back(n.rec);
    return rc;
}

int ReadCdxDirectory(const CdxPageRead& read, uint64_t fileSize, const std::string& path,
                     std::vector<CdxTagHeader>& tags, uint32_t& counter, std::string& error) {
    tags.clear();
    std::vector<CdxEntry> names;
    int rc = ReadNames(read, fileSize, path, names, counter, error);
    if (rc) return rc;
    for (auto& [name, off] : names) {
        CdxTagHeader t;
        size_t e = name.find_last_not_of(' ');
        t.name = name.substr(0, e == std::string::npos ? 0 : e + 1);
        t.offset = off;
        if (off % kPage != 0 || off < kHeader || uint64_t{off} + kHeader > fileSize)
            return Bad(error, path, "tag " + t.name + ": header offset " + std::to_string(off) + " is invalid");
        const uint8_t* first = read(off);
        if (!first) return Bad(error, path, "tag " + t.name + ": cannot read its header");
        win::ByteCursor th(first, kPage);
        t.root = th.u32().value_or(kNone);
        th.skip(4);
        t.counter = th.u32().value_or(0);
        t.keyLen = th.u16().value_or(0);
        t.options = th.u8().value_or(0);
        if (t.keyLen < 1 || t.keyLen > 240) return Bad(error, path, "tag " + t.name + ": key length " + std::to_string(t.keyLen) + " is out of range");
        if (t.options & ~(kCdxUnique | kCdxFor | kCdxCompact | kCdxCompound | kCdxDirectory))
            return Bad(error, path, "tag " + t.name + ": unknown index flags " + std::to_string(t.options));
        th.seek(502);
        const uint16_t order = th.u16().value_or(0);
        th.skip(2);
        const size_t forPool = th.u16().value_or(0);
        th.skip(2);
        const size_t keyPool = th.u16().value_or(0);
        if (order != 0) return Bad(error, path, "tag " + t.name + ": descending order is not supported");
        if (keyPool < 1 || keyPool + forPool > 512) return Bad(error, path, "tag " + t.name + ": expression lengths are invalid");
        const uint8_t* second = read(off + static_cast<uint32_t>(kPage));
        if (!second) return Bad(error, path, "tag " + t.name + ": cannot read its header");
        const char* pool = reinterpret_cast<const char*>(second);
        t.expr.assign(pool, strnlen(pool, keyPool));
        if (forPool) t.filter.assign(pool + keyPool, strnlen(pool + keyPool, forPool));
        if (t.expr.empty()) return Bad(error, path, "tag " + t.name + ": empty key expression");
        tags.push_back(std::move(t));
    }
    std::sort(tags.begin(), tags.end(), [](const CdxTagHeader& a, const CdxTagHeader& b) { return a.offset < b.offset; });
    return 0;
}

int CheckCdxFile(const std::vector<uint8_t>& file, const std::string& path, const std::vector<CdxTagHeader>& tags,
                 const std::vector<char>& trails, std::vector<std::vector<CdxEntry>>& entries, std::string& error) {
    std::vector<bool> used(file.size() / kPage, false);
    used[0] = used[1] = true;  // the directory header; ReadCdxDirectory proved the size
    for (const auto& t : tags) {
        for (uint32_t p = t.offset / kPage; p < (t.offset + kHeader) / kPage; ++p) {
            if (used[p]) return Bad(error, path, "tag " + t.name + ": its header overlaps another structure");
            used[p] = true;
        }
    }
    std::vector<CdxEntry> names;
    int rc = TreeCheck(file, path, "directory", 10, ' ', used, names, error).Run(win::Load32(file.data(), kLe));
    if (rc) return rc;
    entries.assign(tags.size(), {});
    for (size_t i = 0; i < tags.size(); ++i)
        if ((rc = TreeCheck(file, path, tags[i].name, tags[i].keyLen, trails[i], used, entries[i], error).Run(tags[i].root)))
            return rc;
    // Free pages hold the offset of the next free page in their first four bytes.
    uint32_t next = win::Load32(file.data() + 4, kLe);
    while (next != kNone) {
        if (!PageOk(file, next)) return Bad(error, path, "free page list: offset " + std::to_string(next) + " is invalid");
        if (used[next / kPage]) return Bad(error, path, "free page list: page " + std::to_string(next) + " is in use or listed twice");
        used[next / kPage] = true;
        next = win::Load32(file.data() + next, kLe);
    }
    return 0;
}

namespace {
constexpr uint8_t kJournalMagic[4] = {'J', 'R', 'N', '1'};
// Header: magic, page count n, record count m, n page offsets, m (position, length) pairs.
size_t JournalHeaderPages(size_t n, size_t m) { return (12 + 4 * n + 12 * m + kPage - 1) / kPage; }
}  // namespace

std::vector<uint8_t> BuildCdxJournal(const std::vector<uint32_t>& targets, const std::vector<const uint8_t*>& pages,
                                     const std::vector<CdxRecordImage>& records) {
    const size_t head = JournalHeaderPages(targets.size(), records.size()) * kPage;
    size_t size = head + targets.size() * kPage;
    for (const auto& r : records) size += r.bytes.size();
    std::vector<uint8_t> out(size, 0);
    std::memcpy(out.data(), kJournalMagic, 4);
    win::Store32(out.data() + 4, static_cast<uint32_t>(targets.size()), kLe);
    win::Store32(out.data() + 8, static_cast<uint32_t>(records.size()), kLe);
    uint8_t* h = out.data() + 12;
    uint8_t* body = out.data() + head;
    for (size_t i = 0; i < targets.size(); ++i, h += 4, body += kPage) {
        win::Store32(h, targets[i], kLe);
        std::memcpy(body, pages[i], kPage);
    }
    for (const auto& r : records) {
        win::Store32(h, static_cast<uint32_t>(r.pos), kLe);
        win::Store32(h + 4, static_cast<uint32_t>(r.pos >> 32), kLe);
        win::Store32(h + 8, static_cast<uint32_t>(r.bytes.size()), kLe);
        h += 12;
        std::memcpy(body, r.bytes.data(), r.bytes.size());
        body += r.bytes.size();
    }
    return out;
}

int ApplyCdxJournal(std::vector<uint8_t>& image, const std::string& path, std::vector<uint32_t>& targets,
                    std::vector<CdxRecordImage>& records, std::string& error) {
    targets.clear();
    records.clear();
    if (image.size() < kHeader) return 0;  // ReadCdxDirectory reports the short file
    const uint32_t at = win::Load32(image.data() + kCdxJournalOffset, kLe);
    if (at == 0) return 0;
    win::ByteCursor in(image.data(), image.size());
    uint8_t magic[4] = {};
    if (at % kPage != 0 || !in.seek(at) || !in.copy(magic, 4) || std::memcmp(magic, kJournalMagic, 4) != 0)
        return Bad(error, path, "journal offset " + std::to_string(at) + " is invalid");
    const uint32_t n = in.u32().value_or(0), m = in.u32().value_or(0);
    const auto corrupt = [&] { return Bad(error, path, "journal at " + std::to_string(at) + " is damaged"); };
    if (!in.ok() || n == 0 || n > image.size() / kPage || m > image.size()) return corrupt();
    win::ByteCursor body = in.sub(at + JournalHeaderPages(n, m) * kPage, image.size() - at - JournalHeaderPages(n, m) * kPage);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t target = in.u32().value_or(1);
        if (target % kPage != 0 || target >= at || !body.skip(kPage)) return corrupt();
        targets.push_back(target);
    }
    for (uint32_t i = 0; i < m; ++i) {
        CdxRecordImage r;
        r.pos = in.u32().value_or(0);
        r.pos |= uint64_t{in.u32().value_or(0)} << 32;
        const uint32_t len = in.u32().value_or(0);
        auto bytes = body.bytes(len);
        if (!in.ok() || !bytes) return corrupt();
        r.bytes.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        records.push_back(std::move(r));
    }
    const size_t images = at + JournalHeaderPages(n, m) * kPage;
    for (uint32_t i = 0; i < n; ++i) std::memcpy(image.data() + targets[i], image.data() + images + uint64_t{i} * kPage, kPage);
    return 0;
}

int SeekCdxPages(const CdxPageRead& read, const std::string& path, const CdxTagHeader& tag, char trailChar,
                 const std::string& target, const std::function<bool(uint32_t)>& accept, std::string& entry,
                 std::string& error) {
    const size_t kl = static_cast<size_t>(tag.keyLen);
    entry.clear();
    uint32_t node = tag.root;
    auto page = [&](uint32_t off) -> const uint8_t* {
        const uint8_t* p = off % kPage == 0 && off >= kHeader ? read(off) : nullptr;
        if (!p) Bad(error, path, "tag " + tag.name + ": page offset " + std::to_string(off) + " is invalid");
        return p;
    };
    for (int depth = 0;; ++depth) {
        if (depth > 64) return Bad(error, path, "tag " + tag.name + ": index tree too deep");
        const uint8_t* p = page(node);
        if (!p) return e4index;
        const uint16_t attr = win::Load16(p, kLe);
        if (attr > 3) return Bad(error, path, "tag " + tag.name + ": unknown page attribute " + std::to_string(attr));
        if (attr & 2) break;
        const uint16_t count = win::Load16(p + 2, kLe);
        if (count == 0 || count * (kl + 8) > kInteriorData)
            return Bad(error, path, "tag " + tag.name + ": interior page holds " + std::to_string(count) + " keys");
        node = ChildFor(p, kl, count, target);
    }
    // The leaf reached, then its right siblings while every entry is below the target or refused.
    std::vector<CdxEntry> leaf;
    for (size_t visited = 0; node != kNone; ++visited) {
        if (visited > (size_t{1} << 23)) return Bad(error, path, "tag " + tag.name + ": leaf chain loops");
        const uint8_t* p = page(node);
        if (!p) return e4index;
        const uint16_t attr = win::Load16(p, kLe);
        if (attr != 2 && attr != 3) return Bad(error, path, "tag " + tag.name + ": expected a leaf page, attribute " + std::to_string(attr));
        leaf.clear();
        if (int rc = DecodeLeaf(p, kl, trailChar, path, tag.name, leaf, error)) return rc;
        const uint32_t next = win::Load32(p + 8, kLe);
        for (const auto& [key, rec] : leaf) {
            // Below the target by the key alone, or equal over the target's length and below
            // it by the record: both compared without building the entry.
            const int byKey = std::string_view(key).compare(0, std::min(kl, target.size()), target, 0, std::min(kl, target.size()));
            if (byKey < 0 || (byKey == 0 && target.size() > kl && EntryOf(key, rec) < target) || !accept(rec)) continue;
            entry = EntryOf(key, rec);
            return 0;
        }
        node = next;
    }
    return 0;
}

int ReadCdxEntries(const CdxPageRead& read, uint64_t fileSize, const std::string& path, const CdxTagHeader& tag,
                   char trailChar, std::set<std::string>& entries, std::string& error) {
    std::vector<CdxEntry> raw;
    int rc = ReadTree(read, fileSize, path, tag.name, tag.root, tag.keyLen, trailChar, raw, error);
    if (rc) return rc;
    entries.clear();
    for (auto& [key, rec] : raw) {
        if (rec == 0) return Bad(error, path, "tag " + tag.name + ": record number 0");
        entries.insert(entries.end(), EntryOf(key, rec));
    }
    return 0;
}

}  // namespace xbase
