/*
 * Rewrites the metadata of a classic TIFF file by appending: the old bytes stay in place, new
 * values go behind them, a new first directory goes last, and the header is then pointed at it.
 * The directory is collected in a map by tag, first the structure fields of the old one, then EXIF
 * entries from a block made by WriteExifBlock, then the XMP, IPTC, ICC and audio blobs, so a later
 * source replaces an earlier one with the same tag. Offsets are 32-bit, which limits the output
 * size.
 */
#include "Metadata/TiffMetadata.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>

#include "Metadata/ExifBlock.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/ByteCursor.h"

namespace md {

namespace {

using Entry = std::array<uint8_t, 12>;

// Adds `base` to every offset of a block made by WriteExifBlock, so that it can stand at `base`
// inside another file.
void Relocate(std::vector<uint8_t>& block, win::ByteOrder order, uint32_t dir, uint32_t base,
              std::set<uint32_t>& seen) {
    win::ByteCursor in(block, order);
    // Each directory is visited once; shifting an offset twice, or following a loop, would ruin
    // the block.
    if (!seen.insert(dir).second || !in.seek(dir)) return;
    const uint32_t n = in.u16().value_or(0);
    for (uint32_t i = 0; i < n; ++i) {
        const auto tag = in.u16(), type = in.u16();
        const auto count = in.u32(), value = in.u32();
        if (!value) return;
        const size_t valueAt = in.position() - 4;
        // Values of up to 4 bytes stand in the field itself and must not be shifted. Five kShort
        // values take 10 bytes, so with base 1000 their offset 200 becomes 1200.
        const uint64_t size = uint64_t(ExifTypeSize(*type)) * *count;
        if (*tag == kExifIfdTag || *tag == kGpsIfdTag || *tag == kInteropIfdTag) {
            Relocate(block, order, *value, base, seen);
            win::Store32(&block[valueAt], *value + base, order);
        } else if (size > 4) {
            win::Store32(&block[valueAt], *value + base, order);
        }
    }
}

}  // namespace

// Returns PI_OK or an error code. After PI_E_LIMITS `out` may hold a half-built file, so use it
// only after PI_OK.
int32_t RewriteTiffMetadata(const std::vector<uint8_t>& original, const TiffMetadata& meta, std::vector<uint8_t>& out) {
    // The old bytes are kept as they are; new ones only go after them.
    std::vector<uint8_t> in = original;
    win::ByteCursor src(in);
    const auto signature = src.bytes(2);
    if (!signature || in.size() < 8) return PI_E_NOT_THIS_FORMAT;
    win::ByteOrder order;
    if (std::memcmp(signature->data(), "II", 2) == 0) order = win::ByteOrder::Little;
    else if (std::memcmp(signature->data(), "MM", 2) == 0) order = win::ByteOrder::Big;
    else return PI_E_NOT_THIS_FORMAT;
    const bool big = order == win::ByteOrder::Big;
    src.setOrder(order);
    const uint16_t magic = *src.u16();
    if (magic == 43) return PI_E_UNSUPPORTED_VARIANT;
    if (magic != 42) return PI_E_NOT_THIS_FORMAT;
    const uint32_t first = *src.u32();
    // The first directory: its entry count, its entries and the offset of the next one.
    const auto n = src.seek(first) ? src.u16() : std::nullopt;
    const auto entriesAt = src.position();
    const auto next = n && src.skip(12 * uint64_t(*n)) ? src.u32() : std::nullopt;
    if (!next) return PI_E_CORRUPT;

    // The new directory, by tag: structure fields of the old one, then the new metadata.
    std::map<uint16_t, Entry> entries;
    for (uint32_t i = 0; i < *n; ++i) {
        const size_t at = entriesAt + 12 * size_t(i);
        const uint16_t tag = win::Load16(&in[at], order);
        // The resolution stays unless the new tags give one.
        const bool resolution = (tag == 282 || tag == 283 || tag == 296) && !FindExifEntry(meta.exif, tag);
        if (IsImageStructureTag(tag) || tag == 34377 || resolution) {
            Entry e;
            std::memcpy(e.data(), &in[at], 12);
            // emplace keeps the first of two old entries with the same tag.
            entries.emplace(tag, e);
        }
    }

    // All reads of the old directory come before this move, which leaves `in` without its bytes.
    out = std::move(in);
    // TIFF wants directories and values at even offsets.
    auto align = [&out] {
        if (out.size() & 1) out.push_back(0);
    };
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value, const uint8_t* inlineBytes) {
        Entry e{};
        win::Store16(&e[0], tag, order);
        win::Store16(&e[2], type, order);
        win::Store32(&e[4], count, order);
        if (inlineBytes) std::memcpy(&e[8], inlineBytes, 4);
        else win::Store32(&e[8], value, order);
        entries[tag] = e;
    };

    if (meta.exif) {
        // Only tags that describe the picture; the structure stays the old one.
        ExifRawEntry* chain = nullptr;
        ExifRawEntry** tail = &chain;
        for (const ExifRawEntry* e = meta.exif; e; e = e->next) {
            if (IsImageStructureTag(e->tag) || e->tag == 700 || e->tag == 33723 || e->tag == 34377 || e->tag == 34675 ||
                e->tag == kTiffAudioTag)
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
            std::set<uint32_t> seen;
            // Must come before the entries are copied below, since they are taken from the block
            // with offsets already shifted. The first directory of the block starts at 8, after
            // its header.
            Relocate(block, order, 8, base, seen);
            const uint32_t k = win::Load16(&block[8], order);
            for (uint32_t i = 0; i < k; ++i) {
                Entry e;
                std::memcpy(e.data(), &block[10 + 12 * size_t(i)], 12);
                entries[win::Load16(e.data(), order)] = e;
            }
            // The whole block goes in, header included, because one base has to fit all its
            // offsets.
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
    if (!blob(700, 1, meta.xmp) || !blob(33723, 7, meta.iptc) || !blob(34675, 7, meta.icc) ||
        !blob(kTiffAudioTag, 7, meta.audio))
        return PI_E_LIMITS;

    align();
    if (out.size() + 6 + 12 * entries.size() > UINT32_MAX) return PI_E_LIMITS;
    const uint32_t dir = uint32_t(out.size());
    out.resize(out.size() + 2 + 12 * entries.size() + 4);
    win::Store16(&out[dir], uint16_t(entries.size()), order);
    size_t at = size_t(dir) + 2;
    // The map runs in ascending tag order, which TIFF requires of a directory. 20 entries take 2 +
    // 240 + 4 = 246 bytes.
    for (const auto& [tag, e] : entries) {
        std::memcpy(&out[at], e.data(), 12);
        at += 12;
    }
    // Keeps the following directories, such as further pages, linked.
    win::Store32(&out[at], *next, order);
    // Header bytes 4 to 7 switch the file to the new directory; the old one stays behind unused.
    win::Store32(&out[4], dir, order);
    return PI_OK;
}

}  // namespace md
