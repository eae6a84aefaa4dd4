#include "CdxFile.h"

#include "Engine.h"

#include "Win/ByteCursor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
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

using KeyRec = CdxKeyRec;

// The bit fields of a leaf page whose record numbers reach maxRec.
struct LeafBits {
    int recBits, countBits, bytes;
};
LeafBits LeafBitsFor(uint32_t maxRec, int keyLen, int minRecBits) {
    const int cb = BitsFor(static_cast<uint64_t>(keyLen));
    int recBits = std::max(minRecBits, std::max(1, BitsFor(maxRec)));
    const int n = (recBits + 2 * cb + 7) / 8;
    recBits = 8 * n - 2 * cb;
    if (recBits > 32) recBits = 32;  // the record mask is four bytes
    return {recBits, cb, n};
}

// Packs entries[from...] into the leaf page p (cleared; attribute 2, no links) as far as they
// fit and returns how many did: at least one when any remain, since a key is at most 240 bytes.
size_t PackLeaf(uint8_t* p, const std::vector<KeyRec>& entries, size_t from, size_t keyLen, char trail, const LeafBits& b) {
    std::memset(p, 0, kPage);
    const size_t n = static_cast<size_t>(b.bytes);
    size_t count = 0, used = 0, keyEnd = kPage;
    std::string_view prev;
    for (size_t i = from; i < entries.size(); ++i) {
        std::string_view key = entries[i].key;
        size_t dup = 0;
        if (count > 0)
            while (dup < keyLen && key[dup] == prev[dup]) ++dup;
        size_t tr = 0;
        while (tr < keyLen - dup && key[keyLen - 1 - tr] == trail) ++tr;
        const size_t bytes = keyLen - dup - tr;
        if (used + n + bytes > kLeafData) break;
        const uint64_t packed = entries[i].rec | (uint64_t{dup} << b.recBits) | (uint64_t{tr} << (b.recBits + b.countBits));
        for (size_t k = 0; k < n; ++k) p[24 + count * n + k] = static_cast<uint8_t>(packed >> (8 * k));
        keyEnd -= bytes;
        std::memcpy(p + keyEnd, key.data() + dup, bytes);
        used += n + bytes;
        prev = key;
        ++count;
    }
    win::Store16(p, static_cast<uint16_t>(2), kLe);
    win::Store16(p + 2, static_cast<uint16_t>(count), kLe);
    win::Store32(p + 4, kNone, kLe);
    win::Store32(p + 8, kNone, kLe);
    win::Store16(p + 12, static_cast<uint16_t>(kLeafData - used), kLe);
    win::Store32(p + 14, b.recBits >= 32 ? 0xFFFFFFFFu : (1u << b.recBits) - 1, kLe);
    p[18] = static_cast<uint8_t>((1u << b.countBits) - 1);
    p[19] = static_cast<uint8_t>((1u << b.countBits) - 1);
    p[20] = static_cast<uint8_t>(b.recBits);
    p[21] = static_cast<uint8_t>(b.countBits);
    p[22] = static_cast<uint8_t>(b.countBits);
    p[23] = static_cast<uint8_t>(n);
    return count;
}

// A leaf page's bit fields as its header gives them, for the passes that change a leaf where
// it is. Read: whether a pass can walk them for keys of kl bytes.
struct LeafFields {
    const uint8_t* p = nullptr;
    uint16_t count = 0, free = 0;
    uint32_t recMask = 0;
    int recBits = 0, dupBits = 0, trailBits = 0, n = 0;
    uint64_t infoMask = 0;

    bool Read(const uint8_t* page, size_t kl) {
        p = page;
        count = win::Load16(p + 2, kLe), free = win::Load16(p + 12, kLe);
        recMask = win::Load32(p + 14, kLe);
        recBits = p[20], dupBits = p[21], trailBits = p[22], n = p[23];
        if (kl > 240 || n < 1 || n > 8 || recBits > 32 || dupBits != trailBits || recBits + 2 * dupBits > 8 * n ||
            size_t{count} * size_t(n) > kLeafData || free > kLeafData)
            return false;
        infoMask = n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
        return true;
    }
    // An entry's record and counts: eight bytes read at once where the page holds them (the
    // loop byte by byte was an eighth of a pass), then cut to the entry's own.
    uint64_t Info(size_t i) const {
        const uint8_t* e = p + 24 + i * size_t(n);
        if (e + 8 <= p + kPage) return win::Load64(e, kLe) & infoMask;
        uint64_t v = 0;
        for (int b = 0; b < n; ++b) v |= uint64_t{e[b]} << (8 * b);
        return v;
    }
    // Whether they are the ones PackLeaf chooses for entries whose records reach maxRec, with
    // the free count a pack leaves when the keys begin at keyEnd.
    bool Packed(uint32_t maxRec, size_t kl, size_t keyEnd) const {
        const LeafBits bits = LeafBitsFor(maxRec, static_cast<int>(kl), 0);
        const uint8_t countMask = static_cast<uint8_t>((1u << dupBits) - 1);
        return bits.recBits == recBits && bits.countBits == dupBits && bits.bytes == n && p[18] == countMask &&
               p[19] == countMask && recMask == (recBits >= 32 ? 0xFFFFFFFFu : (1u << recBits) - 1) &&
               free == keyEnd - (24 + size_t{count} * size_t(n));
    }
};

// Adds (key, rec) to the leaf page p where it sorts, when it is not there yet, fits, and the
// page's bit fields are the ones PackLeaf chooses for the entries with it: the page then holds
// the bytes packing them all gives (the entry after it is encoded again against it, the keys
// after it move), at the cost of one pass over the page and no decoded keys (a change of one
// key in a leaf was a decode and a pack). `atEnd` tells whether the new entry is the leaf's
// last now (else its last entry is the one it was).
// False, with the page untouched, otherwise (the caller packs the leaf whole).
bool InsertIntoLeaf(uint8_t* p, std::string_view key, uint32_t rec, size_t kl, char trail, bool& atEnd) {
    LeafFields leaf;
    if (!leaf.Read(p, kl) || leaf.count == 0 || key.size() != kl) return false;
    const uint16_t count = leaf.count, free = leaf.free;
    const uint32_t recMask = leaf.recMask;
    const int recBits = leaf.recBits, dupBits = leaf.dupBits, trailBits = leaf.trailBits, n = leaf.n;
    const auto trailing = [&](std::string_view k, size_t most) {
        size_t tr = 0;
        while (tr < most && k[kl - 1 - tr] == trail) ++tr;
        return tr;
    };
    const auto common = [&](std::string_view a, std::string_view b) {
        size_t dup = 0;
        while (dup < kl && a[dup] == b[dup]) ++dup;
        return dup;
    };
    // The entries in order, each key built in one buffer over the one before: an entry keeps
    // the bytes it shares with the one before, so only its own are written (copying the shared
    // ones into a second buffer was a third of the pass). The new entry's place is the first
    // entry above it, whose key `next` keeps.
    std::array<char, 240> cur, next;
    // Bytes the entry before shares with the new key, which is above it: an entry that shares
    // more with that one is below the new key too, and one that shares no more is compared from
    // there on, not from its first byte (a pass over a leaf of long keys compared each whole).
    // So every entry below the new key from the last one compared on shares exactly these
    // bytes with it, the entry before its place too.
    size_t shared = 0;
    size_t at = count, keyEnd = kPage, placeEnd = kPage, nextBytes = 0;
    uint32_t maxRec = rec, nextRec = 0, curRec = 0;
    const size_t entriesEnd = 24 + size_t{count} * size_t(n);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t v = leaf.Info(i);
        curRec = static_cast<uint32_t>(v) & recMask;
        maxRec = std::max(maxRec, curRec);
        const size_t dup = (v >> recBits) & ((1u << dupBits) - 1), tr = (v >> (recBits + dupBits)) & ((1u << trailBits) - 1);
        if (dup + tr > kl || (i == 0 && dup != 0)) return false;
        const size_t bytes = kl - dup - tr;
        if (keyEnd < entriesEnd + bytes) return false;
        keyEnd -= bytes;
        if (at < count) continue;  // placed already: the entries after it are only counted
        std::memcpy(cur.data() + dup, p + keyEnd, bytes);
        std::memset(cur.data() + kl - tr, static_cast<unsigned char>(trail), tr);
        if (i > 0 && dup > shared) continue;  // below the new key
        size_t same = i > 0 ? dup : 0;
        while (same < kl && cur[same] == key[same]) ++same;
        const bool equal = same == kl;
        if (equal && curRec == rec) return false;  // present
        if (equal ? curRec > rec : static_cast<unsigned char>(cur[same]) > static_cast<unsigned char>(key[same])) {
            at = i;
            std::memcpy(next.data(), cur.data(), kl);
            nextRec = curRec;
            nextBytes = bytes;
            placeEnd = keyEnd + bytes;
        } else {
            shared = same;
        }
    }
    if (!leaf.Packed(maxRec, kl, keyEnd)) return false;
    if (at == count) placeEnd = keyEnd;
    const std::string_view after(next.data(), kl);
    const size_t dup = at ? shared : 0, tr = trailing(key, kl - dup), bytes = kl - dup - tr;
    // The entry after the new one, encoded against it.
    size_t nextDup = 0, nextTr = 0, nextNew = 0;
    if (at < count) {
        nextDup = common(after, key);
        nextTr = trailing(after, kl - nextDup);
        nextNew = kl - nextDup - nextTr;
    }
    const size_t grow = size_t(n) + bytes + nextNew;
    if (grow > size_t{free} + nextBytes) return false;
    // The keys after the place move down by what the new entry and the re-encoded one add.
    const size_t tailEnd = at < count ? placeEnd - nextBytes : keyEnd, tail = tailEnd - keyEnd;
    const size_t newKeyEnd = keyEnd + nextBytes - bytes - nextNew;
    std::memmove(p + newKeyEnd, p + keyEnd, tail);
    std::memcpy(p + placeEnd - bytes, key.data() + dup, bytes);
    if (at < count) std::memcpy(p + placeEnd - bytes - nextNew, after.data() + nextDup, nextNew);
    std::memmove(p + 24 + (at + 1) * size_t(n), p + 24 + at * size_t(n), (count - at) * size_t(n));
    const auto put = [&](size_t i, uint32_t r, size_t d, size_t t) {
        const uint64_t packed = r | (uint64_t{d} << recBits) | (uint64_t{t} << (recBits + dupBits));
        for (int k = 0; k < n; ++k) p[24 + i * size_t(n) + size_t(k)] = static_cast<uint8_t>(packed >> (8 * k));
    };
    put(at, rec, dup, tr);
    if (at < count) put(at + 1, nextRec, nextDup, nextTr);
    const size_t infoEnd = 24 + (size_t{count} + 1) * size_t(n);
    std::memset(p + infoEnd, 0, newKeyEnd - infoEnd);  // what a pack leaves between them
    win::Store16(p + 2, static_cast<uint16_t>(count + 1), kLe);
    win::Store16(p + 12, static_cast<uint16_t>(free + nextBytes - grow), kLe);
    atEnd = at == count;
    return true;
}

// Takes (key, rec) out of the leaf page p when it is there, the page keeps another entry, its
// bit fields are the ones PackLeaf chooses for the entries left and, where `keepQuarter`, the
// entries left fill at least a quarter of it (a leaf under that is merged with a sibling): the
// page then holds the bytes packing the entries left gives (the entry after it is encoded
// again against the one before it, the keys after it move), at the cost of one pass over the
// page and no decoded keys (a change of one key was a decode and a pack). `atEnd` tells
// whether the entry taken out was the leaf's last (the new last lies below it, so the bounds
// above still cover the leaf).
// False, with the page untouched, otherwise (the caller packs the leaf whole).
bool RemoveFromLeaf(uint8_t* p, std::string_view key, uint32_t rec, size_t kl, char trail, bool keepQuarter, bool& atEnd) {
    LeafFields leaf;
    if (!leaf.Read(p, kl) || leaf.count < 2 || key.size() != kl) return false;
    const uint16_t count = leaf.count, free = leaf.free;
    const uint32_t recMask = leaf.recMask;
    const int recBits = leaf.recBits, dupBits = leaf.dupBits, trailBits = leaf.trailBits, n = leaf.n;
    // The entries in order, each key built in one buffer over the one before, as the insert's
    // pass does; entries below the key are passed over by what they share with it, and the
    // entry after the one taken out is kept whole to be encoded again.
    std::array<char, 240> cur, next;
    size_t shared = 0;
    size_t at = count, keyEnd = kPage, placeEnd = kPage, atDup = 0, atBytes = 0, nextDup = 0, nextBytes = 0;
    uint32_t maxRec = 0, nextRec = 0;
    const size_t entriesEnd = 24 + size_t{count} * size_t(n);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t v = leaf.Info(i);
        const uint32_t curRec = static_cast<uint32_t>(v) & recMask;
        const size_t dup = (v >> recBits) & ((1u << dupBits) - 1), tr = (v >> (recBits + dupBits)) & ((1u << trailBits) - 1);
        if (dup + tr > kl || (i == 0 && dup != 0)) return false;
        const size_t bytes = kl - dup - tr;
        if (keyEnd < entriesEnd + bytes) return false;
        keyEnd -= bytes;
        if (at < count && i > at + 1) {  // past the entry after it: only counted
            maxRec = std::max(maxRec, curRec);
            continue;
        }
        std::memcpy(cur.data() + dup, p + keyEnd, bytes);
        std::memset(cur.data() + kl - tr, static_cast<unsigned char>(trail), tr);
        if (at < count) {  // the entry after the one taken out
            maxRec = std::max(maxRec, curRec);
            std::memcpy(next.data(), cur.data(), kl);
            nextRec = curRec, nextDup = dup, nextBytes = bytes;
            continue;
        }
        if (i > 0 && dup > shared) {  // below the key
            maxRec = std::max(maxRec, curRec);
            continue;
        }
        if (i > 0 && dup < shared) return false;  // above it: absent
        size_t same = i > 0 ? dup : 0;
        while (same < kl && cur[same] == key[same]) ++same;
        const bool equal = same == kl;
        if (equal && curRec == rec) {
            at = i, atDup = dup, atBytes = bytes, placeEnd = keyEnd + bytes;
            continue;
        }
        if (equal ? curRec > rec : static_cast<unsigned char>(cur[same]) > static_cast<unsigned char>(key[same]))
            return false;  // absent
        shared = same;
        maxRec = std::max(maxRec, curRec);
    }
    if (at == count) return false;
    if (!leaf.Packed(maxRec, kl, keyEnd)) return false;
    // The entry after it shares with the one before it the fewer of the bytes each shares with
    // the entry taken out (none when that was the first); its trailing blanks are counted anew.
    const bool hasNext = at + 1 < count;
    size_t newDup = 0, newTr = 0, newBytes = 0;
    if (hasNext) {
        newDup = at ? std::min(atDup, nextDup) : 0;
        while (newTr < kl - newDup && next[kl - 1 - newTr] == trail) ++newTr;
        newBytes = kl - newDup - newTr;
    }
    const size_t gone = size_t(n) + atBytes + nextBytes;
    if (newBytes > gone || size_t{free} + gone - newBytes > kLeafData) return false;
    const size_t newFree = size_t{free} + gone - newBytes;
    if (keepQuarter && 4 * (kLeafData - newFree) < kLeafData) return false;
    // The entries close up first: the keys may move down past where the last entry was (the
    // entry after the one taken out can need more bytes than the two gave up, when it shared
    // the trailing blanks of that one), and that entry must be read before they land on it.
    std::memmove(p + 24 + at * size_t(n), p + 24 + (at + 1) * size_t(n), (count - at - 1) * size_t(n));
    // The keys after the entry after it move by what the two entries gave up, less what it
    // takes now.
    const size_t tail = placeEnd - atBytes - nextBytes - keyEnd;
    const size_t newKeyEnd = keyEnd + atBytes + nextBytes - newBytes;
    std::memmove(p + newKeyEnd, p + keyEnd, tail);
    if (hasNext) std::memcpy(p + placeEnd - newBytes, next.data() + newDup, newBytes);
    if (hasNext) {
        const uint64_t packed = nextRec | (uint64_t{newDup} << recBits) | (uint64_t{newTr} << (recBits + dupBits));
        for (int k = 0; k < n; ++k) p[24 + at * size_t(n) + size_t(k)] = static_cast<uint8_t>(packed >> (8 * k));
    }
    const size_t infoEnd = 24 + (size_t{count} - 1) * size_t(n);
    std::memset(p + infoEnd, 0, newKeyEnd - infoEnd);  // what a pack leaves between them
    win::Store16(p + 2, static_cast<uint16_t>(count - 1), kLe);
    win::Store16(p + 12, static_cast<uint16_t>(newFree), kLe);
    atEnd = !hasNext;
    return true;
}

// One interior entry: the key padded to the key length, the record and the child, big-endian.
void PutBound(uint8_t* e, std::string_view key, uint32_t rec, uint32_t child, size_t keyLen, char trail) {
    std::memset(e, static_cast<unsigned char>(trail), keyLen);
    std::memcpy(e, key.data(), std::min(keyLen, key.size()));
    win::Store32(e + keyLen, rec, win::ByteOrder::Big);
    win::Store32(e + keyLen + 4, child, win::ByteOrder::Big);
}

// Builds the pages of one tree; page i lands at base + i * 512. Returns the root offset.
uint32_t BuildTree(std::vector<uint8_t>& pages, uint32_t base, const std::vector<KeyRec>& entries,
                   int keyLen, char trail, int minRecBits) {
    uint32_t maxRec = 0;
    for (const auto& e : entries) maxRec = std::max(maxRec, e.rec);
    const LeafBits bits = LeafBitsFor(maxRec, keyLen, minRecBits);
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
        const size_t count = PackLeaf(pages.data() + page * kPage, entries, i, kl, trail, bits);
        i += count;
        level.push_back({page, count ? entries[i - 1].key : std::string_view(), count ? entries[i - 1].rec : 0});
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
                PutBound(p + 12 + j * (kl + 8), c.lastKey, c.lastRec, offsetOf(c.page), kl, trail);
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
    std::vector<uint8_t> pages;
    uint32_t root = BuildTree(pages, base + static_cast<uint32_t>(kHeader), *t.entries, t.keyLen, t.trailChar, 0);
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

// Hands `emit` each entry of one leaf page (whose 512 bytes are in the file) in order, with the
// page's count: its record, the bytes its key shares with the one before (the first entry's with
// a key of pads), its own bytes and its trailing pads; an `emit` that returns true ends the walk.
template <class Emit>
int WalkLeaf(const uint8_t* page, size_t kl, const std::string& path, const std::string& tag, std::string& error,
             const Emit& emit) {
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
        if (emit(count, i, rec, dup, reinterpret_cast<const char*>(page + keyEnd), bytes, tr)) break;
    }
    return 0;
}

// Decodes the (key, record) entries of one leaf page, whose 512 bytes are in the file.
int DecodeLeaf(const uint8_t* page, size_t kl, char trail, const std::string& path, const std::string& tag,
               std::vector<CdxEntry>& out, std::string& error) {
    // Each key is built in its own entry (room made first, so no entry moves), from the
    // one before it: no copies of keys.
    const size_t first = out.size();
    return WalkLeaf(page, kl, path, tag, error,
                    [&](size_t count, size_t i, uint32_t rec, size_t dup, const char* own, size_t bytes, size_t tr) {
                        if (i == 0 && out.capacity() < first + count)
                            out.reserve(std::max(first + count, 2 * out.capacity()));  // still geometric
                        CdxEntry& entry = out.emplace_back();
                        entry.rec = rec;
                        entry.key.reserve(kl);
                        if (i)
                            entry.key.assign(out[first + i - 1].key, 0, dup);
                        else
                            entry.key.assign(dup, trail);
                        entry.key.append(own, bytes);
                        entry.key.append(tr, trail);
                        return false;
                    });
}

// The same entries with their keys one after another in `keys` (emptied first; the views point
// into it): one allocation for the page, where an entry of its own string took one each.
int DecodeLeafKeys(const uint8_t* page, size_t kl, char trail, const std::string& path, const std::string& tag,
                   std::string& keys, std::vector<KeyRec>& out, std::string& error) {
    keys.clear();
    const size_t first = out.size();
    const int rc = WalkLeaf(page, kl, path, tag, error,
                            [&](size_t count, size_t i, uint32_t rec, size_t dup, const char* own, size_t bytes, size_t tr) {
                                if (i == 0) keys.resize(count * kl);  // once: the views stay where they are
                                char* key = keys.data() + i * kl;
                                if (i)
                                    std::memcpy(key, key - kl, dup);
                                else
                                    std::memset(key, static_cast<unsigned char>(trail), dup);
                                std::memcpy(key + dup, own, bytes);
                                std::memset(key + dup + bytes, static_cast<unsigned char>(trail), tr);
                                out.push_back({std::string_view(key, kl), rec});
                                return false;
                            });
    if (rc) out.resize(first);
    return rc;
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
// each interior entry is the last (key, record) of its child, so the first not below it (the
// last child takes what lies above them all). The entries rise along the page, so it is found
// by halving: every descent of every seek and edit asks it at each level.
size_t ChildIndex(const uint8_t* page, size_t kl, uint16_t count, const std::string& target) {
    size_t low = 0, high = count ? count - 1u : 0;
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (std::string_view(reinterpret_cast<const char*>(page + 12 + mid * (kl + 8)), kl + 4) >= target)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}
uint32_t ChildFor(const uint8_t* page, size_t kl, uint16_t count, const std::string& target) {
    return win::Load32(page + 12 + ChildIndex(page, kl, count, target) * (kl + 8) + kl + 4, win::ByteOrder::Big);
}

bool Less(const CdxEntry& a, const CdxEntry& b) { return a.key != b.key ? a.key < b.key : a.rec < b.rec; }
bool Less(const KeyRec& a, const KeyRec& b) {
    const int c = a.key.compare(b.key);
    return c != 0 ? c < 0 : a.rec < b.rec;
}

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
    const uint8_t* directory = read(0);
    for (size_t i = 0; i < tags.size(); ++i) {
        tags[i].slot = i < size_t(kCdxTagStampSlots) ? int(i) : -1;
        if (directory && tags[i].slot >= 0) tags[i].counter = CdxTagCounter(directory, read(tags[i].offset), tags[i].slot);
    }
    return 0;
}

uint32_t CdxTagCounter(const uint8_t* directory, const uint8_t* header, int slot) {
    const uint32_t own = header ? win::Load32(header + 8, kLe) : 0;
    if (slot < 0 || slot >= kCdxTagStampSlots) return own;
    const uint32_t stamp = win::Load32(directory + kCdxTagStampsOffset + 4 * size_t(slot), kLe);
    return stamp <= win::Load32(directory + kCdxCounterOffset, kLe) ? std::max(own, stamp) : own;
}

void SetCdxTagStamp(uint8_t* directory, int slot, uint32_t counter) {
    if (slot >= 0 && slot < kCdxTagStampSlots) win::Store32(directory + kCdxTagStampsOffset + 4 * size_t(slot), counter, kLe);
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

std::vector<uint8_t> BuildCdxJournalHead(const std::vector<uint32_t>& targets, const std::vector<CdxRecordImage>& records) {
    std::vector<uint8_t> out(JournalHeaderPages(targets.size(), records.size()) * kPage, 0);
    std::memcpy(out.data(), kJournalMagic, 4);
    win::Store32(out.data() + 4, static_cast<uint32_t>(targets.size()), kLe);
    win::Store32(out.data() + 8, static_cast<uint32_t>(records.size()), kLe);
    uint8_t* h = out.data() + 12;
    for (uint32_t target : targets) {
        win::Store32(h, target, kLe);
        h += 4;
    }
    for (const auto& r : records) {
        win::Store32(h, static_cast<uint32_t>(r.pos), kLe);
        win::Store32(h + 4, static_cast<uint32_t>(r.pos >> 32), kLe);
        win::Store32(h + 8, static_cast<uint32_t>(r.bytes.size()), kLe);
        h += 12;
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

namespace {

// Leaves this thread decoded lately, each with the bytes it came from: a seek that lands on a
// leaf it read before (a batch's look-ups keep landing on the same few, a repeated search on
// the same run) takes the entries as they were, without decoding the page again. A slot
// answers only for the very bytes, key length and pad it was decoded from. Every thread keeps its
// own slots (a scan runs a dozen and more), so they are few: a page's decoded entries take ten
// times its bytes.
// The entries of a leaf, their keys one after another in `keys` (built in place and never
// moved: the views point into it).
struct LeafKeys {
    std::string keys;
    std::vector<KeyRec> entries;
};
struct DecodedLeaf {
    std::array<uint8_t, kPage> bytes{};
    size_t keyLen = 0;
    char trail = 0;
    bool seen = false;  // met once and walked in place, not decoded
    std::shared_ptr<const LeafKeys> entries;
};

// The decoded entries of a leaf met before, decoded now if it was met once; null (`out` empty)
// the first time: a seek among many leaves (a hundred ids looked up in a large tag) meets each
// once and walks it in place, where decoding all its keys cost most of the look-up, while a
// walk or a run of seeks in one leaf decodes it once and halves it after.
int DecodeLeafCached(const uint8_t* page, size_t kl, char trail, const std::string& path, const std::string& tag,
                     std::shared_ptr<const LeafKeys>& out, std::string& error, bool firstInPlace = false) {
    constexpr size_t kSlots = 64;
    thread_local std::vector<DecodedLeaf> slots(kSlots);
    DecodedLeaf& slot = slots[(reinterpret_cast<uintptr_t>(page) / kPage) % kSlots];
    const bool same = slot.keyLen == kl && slot.trail == trail && (slot.entries || slot.seen) &&
                      std::memcmp(slot.bytes.data(), page, kPage) == 0;
    if (same && slot.entries) {
        out = slot.entries;
        return 0;
    }
    if (firstInPlace && !same) {
        std::memcpy(slot.bytes.data(), page, kPage);
        slot.keyLen = kl;
        slot.trail = trail;
        slot.seen = true;
        slot.entries.reset();
        out.reset();
        return 0;
    }
    auto decoded = std::make_shared<LeafKeys>();
    if (int rc = DecodeLeafKeys(page, kl, trail, path, tag, decoded->keys, decoded->entries, error)) return rc;
    std::memcpy(slot.bytes.data(), page, kPage);
    slot.keyLen = kl;
    slot.trail = trail;
    slot.seen = false;
    slot.entries = decoded;
    out = std::move(decoded);
    return 0;
}

}  // namespace

int ScanCdxPages(const CdxPageRead& read, const std::string& path, const CdxTagHeader& tag, char trailChar,
                 const std::string& target, bool backward, const std::function<bool(const std::string&, uint32_t)>& stop,
                 std::string& error) {
    const size_t kl = static_cast<size_t>(tag.keyLen);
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
    // Below the target by the key alone (over the target's length), or equal there and below it
    // by the record: compared without building the entry. The entries of a leaf rise, so those
    // below the target come first.
    const std::string_view targetKey = std::string_view(target).substr(0, std::min(kl, target.size()));
    const auto below = [&](const KeyRec& e) {
        const int byKey = e.key.compare(0, targetKey.size(), targetKey);
        if (byKey != 0 || target.size() <= kl) return byKey < 0;
        uint8_t rec[4];
        win::Store32(rec, e.rec, win::ByteOrder::Big);
        return std::string_view(reinterpret_cast<const char*>(rec), 4) < std::string_view(target).substr(kl);
    };
    // The leaf reached, then its siblings. The page is decoded before any entry is handed out, so
    // `stop` may read other pages (and decode others: the entries are held here). A seek stops
    // at the first entry or so: the leaf's place of the target is found by halving, and only
    // the entries handed out are made strings, in one buffer.
    std::shared_ptr<const LeafKeys> decoded;
    std::string key;
    std::array<uint8_t, kPage> inPlace;
    for (size_t visited = 0; node != kNone; ++visited) {
        if (visited > (size_t{1} << 23)) return Bad(error, path, "tag " + tag.name + ": leaf chain loops");
        const uint8_t* p = page(node);
        if (!p) return e4index;
        const uint16_t attr = win::Load16(p, kLe);
        if (attr != 2 && attr != 3) return Bad(error, path, "tag " + tag.name + ": expected a leaf page, attribute " + std::to_string(attr));
        const uint32_t next = win::Load32(p + (backward ? 4 : 8), kLe);
        if (int rc = DecodeLeafCached(p, kl, trailChar, path, tag.name, decoded, error, !backward)) return rc;
        if (!decoded) {
            // Walked in place, from a copy: `stop` may read other pages.
            std::memcpy(inPlace.data(), p, kPage);
            // The target is compared only until an entry reaches it: `stop` may move it.
            bool stopped = false, reached = visited != 0;
            key.assign(kl, trailChar);
            if (int rc = WalkLeaf(inPlace.data(), kl, path, tag.name, error,
                                  [&](size_t, size_t i, uint32_t rec, size_t dup, const char* own, size_t bytes, size_t tr) {
                                      if (i == 0) std::memset(key.data(), static_cast<unsigned char>(trailChar), dup);
                                      std::memcpy(key.data() + dup, own, bytes);
                                      std::memset(key.data() + dup + bytes, static_cast<unsigned char>(trailChar), tr);
                                      if (!reached && below(KeyRec{key, rec})) return false;
                                      reached = true;
                                      return stopped = stop(key, rec);
                                  }))
                return rc;
            if (stopped) return 0;
            node = next;
            continue;
        }
        const std::vector<KeyRec>& leaf = decoded->entries;
        // Past the leaf the descent reached, every entry lies beyond the target in the walk's
        // direction (and `stop` may change the target: a walk moves it along).
        const auto from = visited == 0 ? std::partition_point(leaf.begin(), leaf.end(), below)
                                       : backward ? leaf.end() : leaf.begin();
        if (backward) {
            for (auto it = from; it != leaf.begin();) {
                --it;
                key.assign(it->key);
                if (stop(key, it->rec)) return 0;
            }
        } else {
            for (auto it = from; it != leaf.end(); ++it) {
                key.assign(it->key);
                if (stop(key, it->rec)) return 0;
            }
        }
        node = next;
    }
    return 0;
}

bool CdxKeyAboveTree(const uint8_t* root, int keyLen, std::string_view key) {
    const size_t kl = static_cast<size_t>(keyLen);
    if (!root || key.size() != kl || win::Load16(root, kLe) > 1) return false;
    const uint16_t count = win::Load16(root + 2, kLe);
    if (count == 0 || count * (kl + 8) > kInteriorData) return false;
    const std::string_view last(reinterpret_cast<const char*>(root + 12 + (count - 1) * (kl + 8)), kl);
    return key > last;
}

int SeekCdxPages(const CdxPageRead& read, const std::string& path, const CdxTagHeader& tag, char trailChar,
                 const std::string& target, const std::function<bool(uint32_t)>& accept, std::string& entry,
                 std::string& error, bool backward) {
    entry.clear();
    return ScanCdxPages(read, path, tag, trailChar, target, backward, [&](const std::string& key, uint32_t rec) {
        if (!accept(rec)) return false;
        entry = EntryOf(key, rec);
        return true;
    }, error);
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

CdxTreeEdit::CdxTreeEdit(ReadPage read, std::string path, uint32_t freeHead, uint64_t fileEnd)
    : read_(std::move(read)), path_(std::move(path)), freeHead_(freeHead), end_((fileEnd + kPage - 1) / kPage * kPage) {}

void CdxTreeEdit::SetTag(const CdxTagHeader& tag, char trailChar) {
    tag_ = tag;
    trail_ = trailChar;
    height_ = 0;
}

int CdxTreeEdit::Defect(const std::string& what) { return Bad(*error_, path_, "tag " + tag_.name + ": " + what); }

uint8_t* CdxTreeEdit::Get(uint32_t off, bool ofTag) {
    auto it = pages_.find(off);
    if (it != pages_.end()) return it->second.data();
    if (off % kPage != 0 || off < kHeader || uint64_t{off} + kPage > end_) return nullptr;
    Page page;
    if (!read_(off, ofTag, page.data())) return nullptr;
    return pages_.emplace(off, page).first->second.data();
}

uint8_t* CdxTreeEdit::Change(uint32_t off) {
    uint8_t* p = Get(off);
    if (p) changed_.insert(off);
    return p;
}

int CdxTreeEdit::Allocate(uint32_t& off) {
    if (freeHead_ != kNone) {
        off = freeHead_;
        const uint8_t* p = Get(off, false);
        if (!p || changed_.count(off) > freed_.count(off))
            return Defect("free page list: page " + std::to_string(off) + " is invalid or in use");
        freeHead_ = win::Load32(p, kLe);
        freed_.erase(off);
    } else {
        if (end_ + kPage > kNone) return Defect("the index file is full");
        off = static_cast<uint32_t>(end_);
        end_ += kPage;
        pages_[off].fill(0);
    }
    changed_.insert(off);
    return 0;
}

void CdxTreeEdit::Release(uint32_t off) {
    uint8_t* p = Change(off);
    std::memset(p, 0, kPage);
    win::Store32(p, freeHead_, kLe);
    freeHead_ = off;
    freed_.insert(off);
}

CdxTreeEdit::Place CdxTreeEdit::PlaceOf(uint32_t off) {
    const uint8_t* p = Get(off);
    return {(win::Load16(p, kLe) & 1) != 0, win::Load32(p + 4, kLe), win::Load32(p + 8, kLe)};
}

int CdxTreeEdit::Descend(const std::string& target, std::vector<Step>& path, uint32_t& leaf) {
    const size_t kl = static_cast<size_t>(tag_.keyLen);
    path.clear();
    uint32_t node = tag_.root;
    for (int depth = 0;; ++depth) {
        if (depth > 64) return Defect("index tree too deep");
        const uint8_t* p = Get(node);
        if (!p) return Defect("page offset " + std::to_string(node) + " is invalid");
        const uint16_t attr = win::Load16(p, kLe);
        if (attr > 3) return Defect("unknown page attribute " + std::to_string(attr));
        if (attr & 2) {
            leaf = node;
            height_ = static_cast<int>(path.size()) + 1;  // every leaf is at the same depth
            return 0;
        }
        const uint16_t count = win::Load16(p + 2, kLe);
        if (count == 0 || count * (kl + 8) > kInteriorData)
            return Defect("interior page " + std::to_string(node) + " holds " + std::to_string(count) + " keys");
        const size_t i = ChildIndex(p, kl, count, target);
        path.push_back({node, i});
        node = win::Load32(p + 12 + i * (kl + 8) + kl + 4, win::ByteOrder::Big);
    }
}

int CdxTreeEdit::Interior(uint32_t off, std::vector<Bound>& out) {
    const size_t kl = static_cast<size_t>(tag_.keyLen);
    const uint8_t* p = Get(off);
    const uint16_t count = win::Load16(p + 2, kLe);
    out.clear();
    for (size_t j = 0; j < count; ++j) {
        const uint8_t* e = p + 12 + j * (kl + 8);
        out.push_back({std::string(reinterpret_cast<const char*>(e), kl), win::Load32(e + kl, win::ByteOrder::Big),
                       win::Load32(e + kl + 4, win::ByteOrder::Big)});
    }
    return 0;
}

int CdxTreeEdit::Relink(const Place& place, std::vector<Piece>& pieces) {
    for (size_t k = 0; k < pieces.size(); ++k) {
        uint8_t* p = Change(pieces[k].page);
        win::Store32(p + 4, k ? pieces[k - 1].page : place.left, kLe);
        win::Store32(p + 8, k + 1 < pieces.size() ? pieces[k + 1].page : place.right, kLe);
        if (place.root && pieces.size() == 1) win::Store16(p, static_cast<uint16_t>(win::Load16(p, kLe) | 1), kLe);
    }
    if (pieces.size() > 1 && place.right != kNone) {
        uint8_t* r = Change(place.right);
        if (!r) return Defect("sibling page " + std::to_string(place.right) + " is invalid");
        win::Store32(r + 4, pieces.back().page, kLe);
    }
    return 0;
}

int CdxTreeEdit::Unlink(uint32_t off) {
    const Place place = PlaceOf(off);
    if (place.left != kNone) {
        uint8_t* l = Change(place.left);
        if (!l) return Defect("sibling page " + std::to_string(place.left) + " is invalid");
        win::Store32(l + 8, place.right, kLe);
    }
    if (place.right != kNone) {
        uint8_t* r = Change(place.right);
        if (!r) return Defect("sibling page " + std::to_string(place.right) + " is invalid");
        win::Store32(r + 4, place.left, kLe);
    }
    Release(off);
    return 0;
}

namespace {
uint32_t MaxRecord(const std::vector<KeyRec>& entries) {
    uint32_t maxRec = 0;
    for (const auto& e : entries) maxRec = std::max(maxRec, e.rec);
    return maxRec;
}
}  // namespace

int CdxTreeEdit::StoreLeaf(uint32_t off, const std::vector<KeyRec>& entries, const Place& place, std::vector<Piece>& pieces) {
    const LeafBits bits = LeafBitsFor(MaxRecord(entries), tag_.keyLen, 0);
    size_t i = 0;
    uint32_t page = off;
    for (;;) {
        const size_t n = PackLeaf(Change(page), entries, i, static_cast<size_t>(tag_.keyLen), trail_, bits);
        Piece piece{page, n == 0, {}, 0};
        if (n) piece.key = entries[i + n - 1].key, piece.rec = entries[i + n - 1].rec;
        pieces.push_back(std::move(piece));
        i += n;
        if (i >= entries.size()) break;
        if (int rc = Allocate(page)) return rc;
    }
    return Relink(place, pieces);
}

int CdxTreeEdit::StoreInterior(uint32_t off, const std::vector<Bound>& entries, const Place& place, std::vector<Piece>& pieces) {
    const size_t kl = static_cast<size_t>(tag_.keyLen);
    // Split evenly: pages of at least two entries where a page holds three or more.
    const size_t per = std::max<size_t>(2, kInteriorData / (kl + 8));
    const size_t parts = std::max<size_t>(1, (entries.size() + per - 1) / per);
    size_t i = 0;
    uint32_t page = off;
    for (size_t part = 0;; ++part) {
        uint8_t* p = Change(page);
        std::memset(p, 0, kPage);
        const size_t n = entries.size() / parts + (part < entries.size() % parts ? 1 : 0);
        for (size_t j = 0; j < n; ++j) {
            const Bound& b = entries[i + j];
            PutBound(p + 12 + j * (kl + 8), b.key, b.rec, b.child, kl, trail_);
        }
        win::Store16(p + 2, static_cast<uint16_t>(n), kLe);
        pieces.push_back({page, n == 0, n ? entries[i + n - 1].key : std::string(), n ? entries[i + n - 1].rec : 0});
        i += n;
        if (i >= entries.size()) break;
        if (int rc = Allocate(page)) return rc;
    }
    return Relink(place, pieces);
}

int CdxTreeEdit::ShiftToSibling(const Step& above, uint32_t page, const Place& place, std::vector<Bound>& bounds,
                                bool& shifted) {
    shifted = false;
    const size_t kl = static_cast<size_t>(tag_.keyLen);
    const size_t per = std::max<size_t>(2, kInteriorData / (kl + 8));
    // Only where a page holds two: wider pages split into halves that take many more entries,
    // and keeping them full would hand an entry on at nearly every split below.
    if (per != 2 || bounds.size() != per + 1) return 0;
    std::vector<Bound> upper, sibling;
    Interior(above.page, upper);
    const size_t i = above.index;
    if (i >= upper.size() || upper[i].child != page) return 0;
    std::vector<Piece> pieces;
    auto rebound = [&](size_t at, const Bound& last) {
        PutBound(Change(above.page) + 12 + at * (kl + 8), last.key, last.rec, upper[at].child, kl, trail_);
    };
    if (i > 0 && upper[i - 1].child == place.left) {
        Interior(place.left, sibling);
        if (sibling.size() < per) {
            // The first entry moves to the end of the left sibling, whose bound above grows to it.
            sibling.push_back(bounds.front());
            bounds.erase(bounds.begin());
            if (int rc = StoreInterior(place.left, sibling, PlaceOf(place.left), pieces)) return rc;
            pieces.clear();
            if (int rc = StoreInterior(page, bounds, place, pieces)) return rc;
            rebound(i - 1, sibling.back());
            shifted = true;
            return 0;
        }
    }
    if (i + 1 < upper.size() && upper[i + 1].child == place.right) {
        Interior(place.right, sibling);
        if (sibling.size() < per) {
            // The last entry moves to the start of the right sibling; this page's bound above
            // shrinks to its new last entry.
            sibling.insert(sibling.begin(), bounds.back());
            bounds.pop_back();
            if (int rc = StoreInterior(place.right, sibling, PlaceOf(place.right), pieces)) return rc;
            pieces.clear();
            if (int rc = StoreInterior(page, bounds, place, pieces)) return rc;
            rebound(i, bounds.back());
            shifted = true;
        }
    }
    return 0;
}

int CdxTreeEdit::Propagate(const std::vector<Step>& path, uint32_t child, std::vector<Piece> pieces, bool absorbedNext) {
    const auto below = [](const Bound& b, const Piece& p) { return b.key != p.key ? b.key < p.key : b.rec < p.rec; };
    const size_t kl = static_cast<size_t>(tag_.keyLen);
    for (size_t level = path.size(); level-- > 0;) {
        const uint32_t parent = path[level].page;
        const size_t i = path[level].index;
        if (!absorbedNext && pieces.size() == 1 && pieces[0].page == child && !pieces[0].empty) {
            // The child stayed one page and only its last entry moved (an append past a tag's
            // end moves it at every level of the right edge): its bound is rewritten where it
            // is, the bytes a rebuild of the page would give, without decoding the page.
            const uint8_t* p = Get(parent);
            const uint16_t count = p ? win::Load16(p + 2, kLe) : 0;
            if (i >= count || win::Load32(p + 12 + i * (kl + 8) + kl + 4, win::ByteOrder::Big) != child)
                return Defect("interior page " + std::to_string(parent) + " does not lead to page " + std::to_string(child));
            const uint8_t* e = p + 12 + i * (kl + 8);
            const std::string_view key(reinterpret_cast<const char*>(e), kl);
            const uint32_t rec = win::Load32(e + kl, win::ByteOrder::Big);
            const Piece& pc = pieces[0];
            if (key != std::string_view(pc.key) ? key > std::string_view(pc.key) : rec >= pc.rec)
                return 0;  // its bound still covers its last entry: nothing above changes
            PutBound(Change(parent) + 12 + i * (kl + 8), pc.key, pc.rec, child, kl, trail_);
            if (i + 1 < count) return 0;  // not the page's last entry: the page's own bound stays
            pieces[0] = {parent, false, pc.key, pc.rec};
            child = parent;
            continue;
        }
        std::vector<Bound> bounds;
        Interior(parent, bounds);
        if (i >= bounds.size() || bounds[i].child != child)
            return Defect("interior page " + std::to_string(parent) + " does not lead to page " + std::to_string(child));
        // The child took in its right sibling: that entry goes.
        if (absorbedNext) {
            if (i + 1 >= bounds.size()) return Defect("interior page " + std::to_string(parent) + " lost a merged page");
            bounds.erase(bounds.begin() + static_cast<std::ptrdiff_t>(i + 1));
            absorbedNext = false;
        } else if (pieces.size() == 1 && pieces[0].page == child && !pieces[0].empty && !below(bounds[i], pieces[0])) {
            return 0;  // the same page, its bound still covering its last entry: nothing above changes
        }
        bounds.erase(bounds.begin() + static_cast<std::ptrdiff_t>(i));
        std::vector<Bound> replaced;
        for (const auto& pc : pieces) replaced.push_back({pc.key, pc.rec, pc.page});
        bounds.insert(bounds.begin() + static_cast<std::ptrdiff_t>(i), replaced.begin(), replaced.end());
        const Place place = PlaceOf(parent);
        pieces.clear();
        if (bounds.empty()) {
            if (place.root) {  // the tree is empty: the root becomes an empty leaf
                height_ = 1;
                uint8_t* p = Change(parent);
                PackLeaf(p, {}, 0, static_cast<size_t>(tag_.keyLen), trail_, LeafBitsFor(0, tag_.keyLen, 0));
                win::Store16(p, static_cast<uint16_t>(3), kLe);
                return 0;
            }
            if (int rc = Unlink(parent)) return rc;
        } else {
            bool shifted = false;
            if (level > 0)
                if (int rc = ShiftToSibling(path[level - 1], parent, place, bounds, shifted)) return rc;
            if (shifted) {
                // The page stays where it is, and its bound above still has to cover its last
                // entry: a split at the end of its subtree raised that above the bound (the
                // descent's limit lay higher up), and then the pages above follow up the right
                // edge as for any page whose last entry grew.
                pieces.push_back({parent, false, bounds.back().key, bounds.back().rec});
                child = parent;
                continue;
            }
            if (int rc = StoreInterior(parent, bounds, place, pieces)) return rc;
        }
        child = parent;
    }
    // A root split into several pages: a new root above them, as often as needed.
    while (pieces.size() > 1) {
        uint32_t root = 0;
        if (int rc = Allocate(root)) return rc;
        std::vector<Bound> bounds;
        for (const auto& pc : pieces) bounds.push_back({pc.key, pc.rec, pc.page});
        pieces.clear();
        if (int rc = StoreInterior(root, bounds, Place{true, kNone, kNone}, pieces)) return rc;
        if (pieces.size() == 1) tag_.root = root;
        height_ = 0;
    }
    return 0;
}

int CdxTreeEdit::Leaf(const std::vector<Op>& ops, size_t& next) {
    const size_t kl = static_cast<size_t>(tag_.keyLen);
    std::vector<Step> path;
    uint32_t leaf = 0;
    if (int rc = Descend(ops[next].first, path, leaf)) return rc;
    // The leaf takes every entry up to the bound of the lowest level at which its path is not
    // the last child (the last child of a page takes all above its other bounds).
    std::string limit;
    bool bounded = false;
    for (size_t level = path.size(); level-- > 0 && !bounded;) {
        const uint8_t* p = Get(path[level].page);
        if (path[level].index + 1 < win::Load16(p + 2, kLe)) {
            limit.assign(reinterpret_cast<const char*>(p + 12 + path[level].index * (kl + 8)), kl + 4);
            bounded = true;
        }
    }
    // Entries added (a record's keys, one record's rows) go into the leaf where it is, for as
    // long as each fits.
    const auto inLeaf = [&](size_t k) { return k < ops.size() && (!bounded || ops[k].first <= limit); };
    // Each such add is a pass over the leaf: a leaf that takes many (a batch's) is merged with
    // them and packed once instead.
    constexpr size_t kFewOps = 8;
    size_t ours = 0;
    while (ours <= kFewOps && inLeaf(next + ours)) ++ours;
    // So are entries taken out (a field's update, a delete), for as long as the leaf keeps
    // enough of them not to be merged with a sibling.
    size_t applied = 0;
    bool removed = false;
    const std::string* last = nullptr;  // the added entry that is the leaf's last now, if one is
    if (uint8_t* p = ours <= kFewOps ? Get(leaf) : nullptr)
        while (inLeaf(next + applied)) {
            const auto& [entry, present] = ops[next + applied];
            const std::string_view key = std::string_view(entry).substr(0, kl);
            const uint32_t rec = win::Load32(reinterpret_cast<const uint8_t*>(entry.data()) + kl, win::ByteOrder::Big);
            bool atEnd = false;
            if (present) {
                if (!InsertIntoLeaf(p, key, rec, kl, trail_, atEnd)) break;
                if (atEnd) last = &entry;
            } else {
                if (!RemoveFromLeaf(p, key, rec, kl, trail_, !path.empty(), atEnd)) break;
                // The ops come in order: the leaf's new last entry lies below the one taken out,
                // and so within the bounds above.
                if (atEnd) last = nullptr;
                removed = true;
            }
            ++applied;
        }
    if (applied) {
        Change(leaf);
        if (!inLeaf(next + applied)) {
            next += applied;
            // A leaf whose last entry stayed is still covered by the bounds above it.
            if (last) {
                std::vector<Piece> pieces{{leaf, false, last->substr(0, kl),
                                           win::Load32(reinterpret_cast<const uint8_t*>(last->data()) + kl, win::ByteOrder::Big)}};
                if (int rc = Propagate(path, leaf, std::move(pieces))) return rc;
            }
            return removed ? ShrinkRoot() : 0;
        }
        // The rest is merged below, where the entries just added are present already and those
        // taken out absent.
    }
    // The leaf's entries and the ops' look at their keys where they lie (the leaf's in one
    // buffer, the ops' in the ops): a batch's leaves were decoded into a string an entry.
    std::string& keys = leafKeys_;
    std::vector<KeyRec>& entries = leafEntries_;
    entries.clear();
    if (int rc = DecodeLeafKeys(Get(leaf), kl, trail_, path_, tag_.name, keys, entries, *error_)) return rc;
    // One merge of the leaf's entries with the ops that fall in it.
    bool changed = applied > 0, erased = removed;
    std::vector<KeyRec>& merged = leafMerged_;
    merged.clear();
    merged.reserve(entries.size() + kFewOps);
    size_t from = 0;
    for (; inLeaf(next); ++next) {
        const std::string& entry = ops[next].first;
        const KeyRec e{std::string_view(entry).substr(0, kl),
                       win::Load32(reinterpret_cast<const uint8_t*>(entry.data()) + kl, win::ByteOrder::Big)};
        while (from < entries.size() && Less(entries[from], e)) merged.push_back(entries[from++]);
        const bool present = from < entries.size() && !Less(e, entries[from]);
        if (present == ops[next].second) continue;
        changed = true;
        if (ops[next].second) {
            merged.push_back(e);
        } else {
            ++from;
            erased = true;
        }
    }
    if (!changed) return 0;
    merged.insert(merged.end(), entries.begin() + static_cast<std::ptrdiff_t>(from), entries.end());
    entries.swap(merged);
    const bool insert = !erased;
    std::vector<Piece> pieces;
    if (entries.empty() && !path.empty()) {
        if (int rc = Unlink(leaf)) return rc;
        return Propagate(path, leaf, std::move(pieces));
    }
    Place place = PlaceOf(leaf);
    // A leaf an erase leaves less than a quarter full takes in its right sibling under the same
    // parent when both fit in one page, or else is taken in by its left one (the last child of a
    // parent has no right sibling there); the page that was taken in goes on the free list.
    uint32_t absorbed = kNone;
    // An erase packs the leaf once: the packed page tells whether it is underfull and, when it
    // is not, is the leaf's new image.
    Page packed;
    bool underfull = false, prepacked = false;
    std::string siblingKeys;  // the keys of a sibling taken in, which the entries then look at
    if (!insert && !path.empty()) {
        const bool whole = PackScratch(entries, packed) == entries.size();
        underfull = whole && 4 * (kLeafData - win::Load16(packed.data() + 12, kLe)) < kLeafData;
        prepacked = whole && !underfull;
    }
    if (underfull) {
        std::vector<Bound> bounds;
        Interior(path.back().page, bounds);
        const size_t i = path.back().index;
        const uint8_t* right = i + 1 < bounds.size() && bounds[i + 1].child == place.right ? Get(place.right) : nullptr;
        if (right && win::Load16(right, kLe) == 2) {
            std::vector<KeyRec> merged = entries;
            if (DecodeLeafKeys(right, kl, trail_, path_, tag_.name, siblingKeys, merged, *error_)) return e4index;
            if (FitOneLeaf(merged)) {
                absorbed = place.right;
                place.right = win::Load32(right + 8, kLe);
                entries = std::move(merged);
            }
        }
        const uint8_t* left = absorbed == kNone && i > 0 && bounds[i - 1].child == place.left ? Get(place.left) : nullptr;
        if (left && win::Load16(left, kLe) == 2) {
            std::vector<KeyRec> merged;
            if (DecodeLeafKeys(left, kl, trail_, path_, tag_.name, siblingKeys, merged, *error_)) return e4index;
            merged.insert(merged.end(), entries.begin(), entries.end());
            if (FitOneLeaf(merged)) {
                Place leftPlace = PlaceOf(place.left);
                leftPlace.right = place.right;
                if (int rc = StoreLeaf(place.left, merged, leftPlace, pieces)) return rc;
                if (place.right != kNone) {
                    uint8_t* r = Change(place.right);
                    if (!r) return Defect("sibling page " + std::to_string(place.right) + " is invalid");
                    win::Store32(r + 4, pieces.back().page, kLe);
                }
                Release(leaf);
                path.back().index = i - 1;
                if (int rc = Propagate(path, place.left, std::move(pieces), true)) return rc;
                return ShrinkRoot();
            }
        }
    }
    if (prepacked) {
        std::memcpy(Change(leaf), packed.data(), kPage);
        pieces.push_back({leaf, false, std::string(entries.back().key), entries.back().rec});
        if (int rc = Relink(place, pieces)) return rc;
    } else if (int rc = StoreLeaf(leaf, entries, place, pieces)) {
        return rc;
    }
    if (absorbed != kNone) {
        if (place.right != kNone) {
            uint8_t* r = Change(place.right);
            if (!r) return Defect("sibling page " + std::to_string(place.right) + " is invalid");
            win::Store32(r + 4, pieces.back().page, kLe);
        }
        Release(absorbed);
    }
    if (int rc = Propagate(path, leaf, std::move(pieces), absorbed != kNone)) return rc;
    return insert ? 0 : ShrinkRoot();
}

size_t CdxTreeEdit::PackScratch(const std::vector<KeyRec>& entries, Page& scratch) {
    return PackLeaf(scratch.data(), entries, 0, static_cast<size_t>(tag_.keyLen), trail_,
                    LeafBitsFor(MaxRecord(entries), tag_.keyLen, 0));
}

bool CdxTreeEdit::FitOneLeaf(const std::vector<KeyRec>& entries) {
    Page scratch;
    return PackScratch(entries, scratch) == entries.size();
}

int CdxTreeEdit::ShrinkRoot() {
    const size_t kl = static_cast<size_t>(tag_.keyLen);
    for (int depth = 0; depth < 64; ++depth) {
        const uint8_t* p = Get(tag_.root);
        if (!p) return Defect("root page " + std::to_string(tag_.root) + " is invalid");
        if ((win::Load16(p, kLe) & 2) || win::Load16(p + 2, kLe) != 1) return 0;
        const uint32_t child = win::Load32(p + 12 + kl + 4, win::ByteOrder::Big);
        const Place place = PlaceOf(child);
        if (place.left != kNone || place.right != kNone)
            return Defect("page " + std::to_string(child) + ", the root's only child, has siblings");
        uint8_t* c = Change(child);
        win::Store16(c, static_cast<uint16_t>(win::Load16(c, kLe) | 1), kLe);
        Release(tag_.root);
        tag_.root = child;
        height_ = 0;
    }
    return Defect("index tree too deep");
}

int CdxTreeEdit::Repack(std::string& error) {
    error_ = &error;
    const size_t kl = static_cast<size_t>(tag_.keyLen);
    // Every page of the tree, and its entries in order.
    std::vector<uint32_t> pages;
    std::vector<Op> ops;
    std::vector<std::pair<uint32_t, int>> stack{{tag_.root, 0}};
    while (!stack.empty()) {
        const auto [off, depth] = stack.back();
        stack.pop_back();
        const uint8_t* p = Get(off);
        if (!p || depth > 64 || pages.size() > (size_t{1} << 23)) return Defect("page " + std::to_string(off) + " is invalid");
        pages.push_back(off);
        const uint16_t count = win::Load16(p + 2, kLe);
        if (win::Load16(p, kLe) & 2) {
            std::vector<CdxEntry> entries;
            if (int rc = DecodeLeaf(p, kl, trail_, path_, tag_.name, entries, error)) return rc;
            for (const auto& e : entries) {
                std::string entry = e.key;
                entry.resize(kl + 4);
                win::Store32(reinterpret_cast<uint8_t*>(entry.data()) + kl, e.rec, win::ByteOrder::Big);
                ops.push_back({std::move(entry), true});
            }
            continue;
        }
        if (count * (kl + 8) > kInteriorData) return Defect("interior page " + std::to_string(off) + " holds " + std::to_string(count) + " keys");
        for (size_t j = count; j-- > 0;)  // the first child on top
            stack.push_back({win::Load32(p + 12 + j * (kl + 8) + kl + 4, win::ByteOrder::Big), depth + 1});
    }
    // All of them go on the free list; an empty root leaf takes the entries, packed.
    for (uint32_t off : pages) Release(off);
    uint32_t root = 0;
    if (int rc = Allocate(root)) return rc;
    uint8_t* p = Change(root);
    PackLeaf(p, {}, 0, kl, trail_, LeafBitsFor(0, tag_.keyLen, 0));
    win::Store16(p, static_cast<uint16_t>(3), kLe);
    win::Store32(p + 4, kNone, kLe);
    win::Store32(p + 8, kNone, kLe);
    tag_.root = root;
    height_ = 0;
    for (size_t next = 0; next < ops.size();)
        if (int rc = Leaf(ops, next)) return rc;
    return 0;
}

int CdxTreeEdit::Height() {
    if (height_ > 0) return height_;
    int height = 1;
    for (uint32_t node = tag_.root; height < 100; ++height) {
        const uint8_t* p = Get(node);
        if (!p || (win::Load16(p, kLe) & 2) || win::Load16(p + 2, kLe) == 0) break;
        node = win::Load32(p + 12 + static_cast<size_t>(tag_.keyLen) + 4, win::ByteOrder::Big);
    }
    return height;
}

int CdxTreeEdit::Apply(const std::vector<Op>& ops, size_t& next, int maxHeight, std::string& error) {
    error_ = &error;
    const size_t kl = static_cast<size_t>(tag_.keyLen);
    for (const auto& op : ops)
        if (op.first.size() != kl + 4)
            return Defect("key of " + std::to_string(op.first.size() - 4) + " bytes, expected " + std::to_string(kl));
    while (next < ops.size()) {
        if (int rc = Leaf(ops, next)) return rc;
        if (Height() > maxHeight) break;
    }
    return 0;
}

int CdxTreeEdit::Insert(const std::string& entry, std::string& error) {
    size_t next = 0;
    return Apply({{entry, true}}, next, 64, error);
}

int CdxTreeEdit::Erase(const std::string& entry, std::string& error) {
    size_t next = 0;
    return Apply({{entry, false}}, next, 64, error);
}

const uint8_t* CdxTreeEdit::Held(uint32_t offset) const {
    auto it = pages_.find(offset);
    return it != pages_.end() ? it->second.data() : nullptr;
}

CdxPageRead CdxTreeEdit::Reader() {
    return [this](uint32_t off) -> const uint8_t* { return Get(off); };
}

}  // namespace xbase
