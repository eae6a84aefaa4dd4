#include "Metadata/TiffMetadata.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

#include "Metadata/ExifBlock.h"
#include "PlugInABI/PlugInCommon.h"

namespace md {

namespace {

struct Bytes {
    std::vector<uint8_t>& b;
    bool big;
    uint16_t U16(size_t at) const { return big ? uint16_t(b[at] << 8 | b[at + 1]) : uint16_t(b[at] | b[at + 1] << 8); }
    uint32_t U32(size_t at) const {
        return big ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                   : uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    }
    void Set32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(big ? v >> (24 - 8 * i) : v >> (8 * i));
    }
};

using Entry = std::array<uint8_t, 12>;

// Adds `base` to every offset of a block made by WriteExifBlock, so that it can stand at `base`
// inside another file.
void Relocate(Bytes& t, uint32_t dir, uint32_t base, std::set<uint32_t>& seen) {
    if (!seen.insert(dir).second || size_t(dir) + 2 > t.b.size()) return;
    const uint32_t n = t.U16(dir);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = size_t(dir) + 2 + 12 * size_t(i);
        if (at + 12 > t.b.size()) return;
        const uint16_t tag = t.U16(at), type = t.U16(at + 2);
        const uint64_t size = uint64_t(ExifTypeSize(type)) * t.U32(at + 4);
        const uint32_t value = t.U32(at + 8);
        if (tag == kExifIfdTag || tag == kGpsIfdTag || tag == kInteropIfdTag) {
            Relocate(t, value, base, seen);
            t.Set32(at + 8, value + base);
        } else if (size > 4) {
            t.Set32(at + 8, value + base);
        }
    }
}

}  // namespace

int32_t RewriteTiffMetadata(const std::vector<uint8_t>& original, const TiffMetadata& meta, std::vector<uint8_t>& out) {
    // The old bytes are kept as they are; new ones only go after them.
    std::vector<uint8_t> in = original;
    if (in.size() < 8) return PI_E_NOT_THIS_FORMAT;
    bool big;
    if (in[0] == 'I' && in[1] == 'I') big = false;
    else if (in[0] == 'M' && in[1] == 'M') big = true;
    else return PI_E_NOT_THIS_FORMAT;
    Bytes src{in, big};
    const uint16_t magic = src.U16(2);
    if (magic == 43) return PI_E_UNSUPPORTED_VARIANT;
    if (magic != 42) return PI_E_NOT_THIS_FORMAT;
    const uint32_t first = src.U32(4);
    if (uint64_t(first) + 2 > in.size()) return PI_E_CORRUPT;
    const uint32_t n = src.U16(first);
    if (uint64_t(first) + 2 + 12 * uint64_t(n) + 4 > in.size()) return PI_E_CORRUPT;
    const uint32_t next = src.U32(first + 2 + 12 * n);

    // The new directory, by tag: structure fields of the old one, then the new metadata.
    std::map<uint16_t, Entry> entries;
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = size_t(first) + 2 + 12 * size_t(i);
        const uint16_t tag = src.U16(at);
        // The resolution stays unless the new tags give one.
        const bool resolution = (tag == 282 || tag == 283 || tag == 296) && !FindExifEntry(meta.exif, tag);
        if (IsImageStructureTag(tag) || tag == 34377 || resolution) {
            Entry e;
            std::memcpy(e.data(), &in[at], 12);
            entries.emplace(tag, e);
        }
    }

    out = std::move(in);
    auto align = [&out] {
        if (out.size() & 1) out.push_back(0);
    };
    Bytes dst{out, big};
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value, const uint8_t* inlineBytes) {
        Entry e{};
        std::vector<uint8_t> tmp(12);
        Bytes t{tmp, big};
        tmp[0] = uint8_t(big ? tag >> 8 : tag);
        tmp[1] = uint8_t(big ? tag : tag >> 8);
        tmp[2] = uint8_t(big ? type >> 8 : type);
        tmp[3] = uint8_t(big ? type : type >> 8);
        t.Set32(4, count);
        if (inlineBytes) std::memcpy(&tmp[8], inlineBytes, 4);
        else t.Set32(8, value);
        std::memcpy(e.data(), tmp.data(), 12);
        entries[tag] = e;
    };

    if (meta.exif) {
        // Only tags that describe the picture; the structure stays the old one.
        ExifRawEntry* chain = nullptr;
        ExifRawEntry** tail = &chain;
        for (const ExifRawEntry* e = meta.exif; e; e = e->next) {
            if (IsImageStructureTag(e->tag) || e->tag == 700 || e->tag == 33723 || e->tag == 34377 || e->tag == 34675)
                continue;
            ExifRawEntry* copy = CopyExifEntry(*e);
            if (!copy) continue;
            *tail = copy;
            tail = &copy->next;
        }
        std::vector<uint8_t> block = WriteExifBlock(chain, big);
        FreeExifChain(chain);
        if (!block.empty()) {
            align();
            if (out.size() + block.size() > UINT32_MAX) return PI_E_LIMITS;
            const uint32_t base = uint32_t(out.size());
            Bytes t{block, big};
            std::set<uint32_t> seen;
            Relocate(t, 8, base, seen);
            const uint32_t k = t.U16(8);
            for (uint32_t i = 0; i < k; ++i) {
                Entry e;
                std::memcpy(e.data(), &block[10 + 12 * size_t(i)], 12);
                entries[t.U16(10 + 12 * size_t(i))] = e;
            }
            out.insert(out.end(), block.begin(), block.end());
        }
    }
    auto blob = [&](uint16_t tag, uint16_t type, const std::vector<uint8_t>& bytes) -> bool {
        if (bytes.empty()) return true;
        if (bytes.size() <= 4) {
            uint8_t inl[4] = {};
            std::memcpy(inl, bytes.data(), bytes.size());
            entry(tag, type, uint32_t(bytes.size()), 0, inl);
            return true;
        }
        align();
        if (out.size() + bytes.size() > UINT32_MAX) return false;
        entry(tag, type, uint32_t(bytes.size()), uint32_t(out.size()), nullptr);
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    };
    if (!blob(700, 1, meta.xmp) || !blob(33723, 7, meta.iptc) || !blob(34675, 7, meta.icc)) return PI_E_LIMITS;

    align();
    if (out.size() + 6 + 12 * entries.size() > UINT32_MAX) return PI_E_LIMITS;
    const uint32_t dir = uint32_t(out.size());
    out.resize(out.size() + 2 + 12 * entries.size() + 4);
    Bytes d{out, big};
    out[dir] = uint8_t(big ? entries.size() >> 8 : entries.size());
    out[dir + 1] = uint8_t(big ? entries.size() : entries.size() >> 8);
    size_t at = size_t(dir) + 2;
    for (const auto& [tag, e] : entries) {
        std::memcpy(&out[at], e.data(), 12);
        at += 12;
    }
    d.Set32(at, next);
    d.Set32(4, dir);
    (void)dst;
    return PI_OK;
}

}  // namespace md
