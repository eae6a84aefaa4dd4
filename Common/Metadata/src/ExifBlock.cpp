/*
 * Turns an EXIF block into a flat chain of tag entries, and such a chain back into a block.
 * Reading walks the main directory first and queues the directories it points to, so entries come
 * out in the order found, GPS tags raised by 0xB000. The chain does not record which directory a
 * tag came from; writing works that out again from the tag number alone. Writing sorts the entries
 * into four lists, adds the pointer fields, computes where each directory will start and then
 * emits them in that same order, so computed sizes and written bytes must agree.
 */
#include "Metadata/ExifBlock.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "ExifDirectoryWalker.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/ByteCursor.h"

namespace md {

namespace {

constexpr uint32_t kMaxEntriesPerDirectory = 4096;
constexpr uint32_t kMaxEntries = 16384;
// The TIFF type for a directory offset. It is accepted for pointer fields only: ExifType has no
// such value, so NewExifEntry answers null for it.
constexpr uint16_t kTypeIfd = 13;

// GPS tags 2, 4, 20 and 22 after raising. The reference tag of each is the number just below it,
// which WriteExifBlock relies on.
bool IsGpsCoordinate(uint16_t tag) { return tag == 0xB002 || tag == 0xB004 || tag == 0xB014 || tag == 0xB016; }

// The values 0 to 3 index the `dirs` array in WriteExifBlock.
enum class Dir { Main, Exif, Gps, Interop };

class Reader {
public:
    explicit Reader(const win::ByteCursor& file) : file_(file) {}

    void ReadDirectory(uint32_t offset, Dir dir, const ExifReadOptions& options) {
        // A directory offset is read once, whatever role it is named in, so pointers that form a
        // loop come to an end.
        if (!visited_.insert(offset).second) return;
        ExifDirectoryLimits limits;
        limits.maxEntries = kMaxEntriesPerDirectory;
        WalkExifDirectory(file_, offset, limits, [&](const ExifDirectoryEntry& e) {
            if (total_ >= kMaxEntries) return false;
            uint16_t tag = e.tag;
            // Pointers are followed only from the directory they belong in; they are queued and
            // never become entries, since the writer makes its own.
            if ((e.type == kLong || e.type == kTypeIfd) && e.count == 1) {
                if (dir == Dir::Main && tag == kExifIfdTag) { pending_.push_back({e.field, Dir::Exif}); return true; }
                if (dir == Dir::Main && tag == kGpsIfdTag) { pending_.push_back({e.field, Dir::Gps}); return true; }
                if (dir == Dir::Exif && tag == kInteropIfdTag) { pending_.push_back({e.field, Dir::Interop}); return true; }
            }
            // Pointer tags with another type or count, or in the wrong directory, are dropped
            // here.
            if (tag == kExifIfdTag || tag == kGpsIfdTag || tag == kInteropIfdTag) return true;
            // A value that is empty or reaches past the data costs only this entry; the walk goes
            // on.
            if (e.bytes == 0 || !e.value.has(e.bytes)) return true;
            if (dir == Dir::Gps) {
                // Keeps raised tags within 0xB000 to 0xBFFF, the range DirectoryOf takes for GPS.
                // Tag 2 becomes 0xB002.
                if (tag > 0x0FFF) return true;
                tag = uint16_t(tag + kGpsTagBase);
            }
            if (options.skipImageStructure && dir == Dir::Main && IsImageStructureTag(tag)) return true;
            std::vector<uint8_t> value = ReadExifValues(e.value, tag, e.type, e.count);
            ExifRawEntry* entry = NewExifEntry(tag, e.type, value.data(), value.size());
            if (!entry) return true;
            *tail_ = entry;
            tail_ = &entry->next;
            ++total_;
            return true;
        });
    }

    void Run(uint32_t first, const ExifReadOptions& options) {
        ReadDirectory(first, Dir::Main, options);
        // Reading a directory can append to `pending_`, so the loop goes by index and checks the
        // size again each time; iterators could be invalidated.
        for (size_t i = 0; i < pending_.size(); ++i) ReadDirectory(pending_[i].first, pending_[i].second, options);
    }

    // Hands the chain to the caller, who frees it. Call it last: `tail_` still points into the
    // chain given away.
    ExifRawEntry* Take() {
        ExifRawEntry* c = chain_;
        chain_ = nullptr;
        return c;
    }
    ~Reader() { FreeExifChain(chain_); }

private:
    const win::ByteCursor file_;
    std::set<uint32_t> visited_;
    std::vector<std::pair<uint32_t, Dir>> pending_;
    ExifRawEntry* chain_ = nullptr;
    // Address of the link the next entry goes into, which keeps file order without walking the
    // chain.
    ExifRawEntry** tail_ = &chain_;
    uint32_t total_ = 0;
};

// The order of the tests matters: GPS numbers also lie above 0x8000 and would otherwise count as
// Exif. For example 0xB002 gives Gps, 0x0001 Interop, 0x829A Exif and 0x010F Main.
Dir DirectoryOf(uint16_t tag) {
    if (tag >= kGpsTagBase && tag <= kGpsTagBase + 0x0FFF) return Dir::Gps;
    if (tag < 0xFE) return Dir::Interop;
    // Tags of the TIFF directory above 0x8000: copyright, IPTC, Photoshop, ICC; DNG tags.
    if (tag == 0x8298 || tag == 0x83BB || tag == 0x8649 || tag == 0x8773 || tag >= 0xC000) return Dir::Main;
    if (tag >= 0x8000) return Dir::Exif;
    return Dir::Main;
}

class Writer {
public:
    explicit Writer(bool big) : big_(big), order_(big ? win::ByteOrder::Big : win::ByteOrder::Little) {}

    void Put16(std::vector<uint8_t>& out, uint16_t v) const {
        out.resize(out.size() + 2);
        win::Store16(&out[out.size() - 2], v, order_);
    }
    void Put32(std::vector<uint8_t>& out, uint32_t v) const {
        out.resize(out.size() + 4);
        win::Store32(&out[out.size() - 4], v, order_);
    }
    // Value bytes of an entry in the file's byte order.
    std::vector<uint8_t> Bytes(const ExifRawEntry& e) const {
        return ExifValuesInOrder(e, big_);
    }

    struct Field {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        std::vector<uint8_t> bytes;
    };

    // Must match what WriteDirectory emits: count, 12 bytes per field, next offset, then values
    // over 4 bytes padded to even length. One field with 7 bytes takes 2 + 12 + 4 + 8 = 26.
    static uint64_t DirectorySize(const std::vector<Field>& fields) {
        uint64_t size = 2 + 12 * uint64_t(fields.size()) + 4;
        for (const Field& f : fields)
            if (f.bytes.size() > 4) size += (f.bytes.size() + 1) & ~size_t(1);
        return size;
    }

    // Appends one directory and its values. Offsets count from the start of `out`, so `out` must
    // already begin with the TIFF header. Sorting puts pointer fields added last into the
    // ascending tag order TIFF requires.
    void WriteDirectory(std::vector<uint8_t>& out, std::vector<Field>& fields) const {
        std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.tag < b.tag; });
        const uint64_t start = out.size();
        uint64_t data = start + 2 + 12 * uint64_t(fields.size()) + 4;
        Put16(out, uint16_t(fields.size()));
        for (const Field& f : fields) {
            Put16(out, f.tag);
            Put16(out, f.type);
            Put32(out, f.count);
            if (f.bytes.size() <= 4) {
                std::vector<uint8_t> pad(f.bytes);
                pad.resize(4, 0);
                out.insert(out.end(), pad.begin(), pad.end());
            } else {
                Put32(out, uint32_t(data));
                data += (f.bytes.size() + 1) & ~size_t(1);
            }
        }
        // No next directory follows, so the block has no IFD1.
        Put32(out, 0);
        // Same field order and padding as the loop above, or the offsets already written would
        // point at the wrong values.
        for (const Field& f : fields) {
            if (f.bytes.size() <= 4) continue;
            out.insert(out.end(), f.bytes.begin(), f.bytes.end());
            if (f.bytes.size() & 1) out.push_back(0);
        }
    }

private:
    bool big_;
    win::ByteOrder order_;
};

}  // namespace

// Orientation (274) and resolution (282, 283) are not in the list, so they are still read when
// structure tags are skipped.
bool IsImageStructureTag(uint16_t tag) {
    switch (tag) {
        case 254: case 255: case 256: case 257: case 258: case 259: case 262: case 263: case 266:
        case 273: case 277: case 278: case 279: case 280: case 281: case 284: case 288: case 289:
        case 290: case 291: case 317: case 320: case 322: case 323: case 324: case 325: case 330:
        case 338: case 339: case 340: case 341: case 347: case 530: case 532:
            return true;
        default:
            return tag >= 512 && tag <= 521;  // old-style JPEG fields
    }
}

int32_t ReadExifBlock(const uint8_t* data, size_t size, ExifRawEntry** chain, const ExifReadOptions& options) {
    if (!chain) return PI_E_BAD_ARGUMENT;
    *chain = nullptr;
    if (!data) return PI_E_CORRUPT;
    win::ByteCursor file(data, size);
    // Dropping the prefix makes offsets count from the TIFF header, as the directories expect.
    if (size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0) file = file.sub(6, size - 6);
    const auto order = file.bytes(2);
    if (!order || file.size() < 8) return PI_E_CORRUPT;
    if (std::memcmp(order->data(), "II", 2) == 0) file.setOrder(win::ByteOrder::Little);
    else if (std::memcmp(order->data(), "MM", 2) == 0) file.setOrder(win::ByteOrder::Big);
    else return PI_E_CORRUPT;
    const auto magic = file.u16();
    const auto firstInHeader = file.u32();
    if (magic != 42 || !firstInHeader) return PI_E_CORRUPT;
    // The reader copies the cursor, so the byte order has to be set before this.
    Reader reader(file);
    reader.Run(options.firstDirectory ? options.firstDirectory : *firstInHeader, options);
    *chain = reader.Take();
    // PI_OK can come with a null chain, when no directory gave an entry.
    return PI_OK;
}

std::vector<uint8_t> WriteExifBlock(const ExifRawEntry* chain, bool bigEndian) {
    Writer w(bigEndian);
    std::vector<Writer::Field> dirs[4];
    std::set<uint16_t> seen;
    std::vector<std::pair<uint16_t, uint8_t>> letters;  // reference tags a coordinate's letter can give
    for (const ExifRawEntry* e = chain; e; e = e->next) {
        if (ExifTypeSize(e->type) == 0 || e->tag == kExifIfdTag || e->tag == kGpsIfdTag || e->tag == kInteropIfdTag)
            continue;
        if (!seen.insert(e->tag).second) continue;  // first of a tag wins
        const Dir d = DirectoryOf(e->tag);
        const uint16_t tag = d == Dir::Gps ? uint16_t(e->tag - kGpsTagBase) : e->tag;
        Writer::Field field{tag, e->type, e->count, w.Bytes(*e)};
        if (IsGpsCoordinate(e->tag) && e->type == kRational && e->count == 4) {
            // A coordinate that carries its reference letter as a fourth value: the file gets
            // three rationals, and the letter goes to the reference tag unless that is given.
            field.count = 3;
            // Three rationals of 8 bytes stay. The letter is taken from the chain's own bytes,
            // because byte 24 has just been cut off here.
            field.bytes.resize(24);
            if (const uint8_t letter = ExifValueBytes(*e)[24]) letters.push_back({uint16_t(e->tag - 1), letter});
        }
        dirs[int(d)].push_back(std::move(field));
    }
    // Runs after the whole chain was seen, so a reference tag given anywhere in it wins over the
    // letter. A letter from 0xB002 becomes GPS tag 1, the character and a zero.
    for (const auto& [refTag, letter] : letters)
        if (seen.insert(refTag).second)
            dirs[int(Dir::Gps)].push_back({uint16_t(refTag - kGpsTagBase), kAscii, 2, {letter, 0}});
    auto& mainDir = dirs[int(Dir::Main)];
    auto& exifDir = dirs[int(Dir::Exif)];
    auto& gpsDir = dirs[int(Dir::Gps)];
    auto& interopDir = dirs[int(Dir::Interop)];
    if (mainDir.empty() && exifDir.empty() && gpsDir.empty() && interopDir.empty()) return {};

    // Offsets are known once the pointer fields exist, since each takes a fixed 12 bytes.
    const bool hasExif = !exifDir.empty() || !interopDir.empty();
    auto pointer = [](uint16_t tag) { return Writer::Field{tag, kLong, 1, std::vector<uint8_t>(4)}; };
    // Interop entries alone also bring in an Exif directory, because their pointer sits there.
    if (hasExif) mainDir.push_back(pointer(kExifIfdTag));
    if (!gpsDir.empty()) mainDir.push_back(pointer(kGpsIfdTag));
    if (!interopDir.empty()) exifDir.push_back(pointer(kInteropIfdTag));

    // The header takes 8 bytes. A main directory of one SHORT and the Exif pointer takes 2 + 24 +
    // 4 = 30, so Exif starts at 38. An empty directory would still count 6 bytes, hence the
    // factors below.
    const uint64_t mainAt = 8;
    const uint64_t exifAt = mainAt + Writer::DirectorySize(mainDir);
    const uint64_t interopAt = exifAt + (hasExif ? Writer::DirectorySize(exifDir) : 0);
    const uint64_t gpsAt = interopAt + Writer::DirectorySize(interopDir) * !interopDir.empty();
    const uint64_t end = gpsAt + Writer::DirectorySize(gpsDir) * !gpsDir.empty();
    // Offsets are 32-bit; a larger block gives an empty result, as does a chain with nothing to
    // write.
    if (end > UINT32_MAX) return {};

    // Replaces the four placeholder bytes with four others, so the sizes computed above hold. A
    // directory without the tag is unchanged.
    auto setPointer = [&](std::vector<Writer::Field>& fields, uint16_t tag, uint64_t at) {
        for (auto& f : fields)
            if (f.tag == tag) {
                f.bytes.clear();
                w.Put32(f.bytes, uint32_t(at));
            }
    };
    setPointer(mainDir, kExifIfdTag, exifAt);
    setPointer(mainDir, kGpsIfdTag, gpsAt);
    setPointer(exifDir, kInteropIfdTag, interopAt);

    std::vector<uint8_t> out;
    out.reserve(size_t(end));
    if (bigEndian) out.insert(out.end(), {'M', 'M', 0, 42});
    else out.insert(out.end(), {'I', 'I', 42, 0});
    w.Put32(out, uint32_t(mainAt));
    // The order main, Exif, Interop, GPS must stay that of the offsets computed above.
    w.WriteDirectory(out, mainDir);
    if (hasExif) w.WriteDirectory(out, exifDir);
    if (!interopDir.empty()) w.WriteDirectory(out, interopDir);
    if (!gpsDir.empty()) w.WriteDirectory(out, gpsDir);
    return out;
}

int FuzzExifBlock(const uint8_t* data, size_t size) {
    ExifRawEntry* chain = nullptr;
    if (ReadExifBlock(data, size, &chain) == PI_OK && chain) {
        // The lowest bit of the size picks the byte order, so inputs exercise both.
        const std::vector<uint8_t> bytes = WriteExifBlock(chain, size & 1);
        ExifRawEntry* again = nullptr;
        ReadExifBlock(bytes.data(), bytes.size(), &again);
        FreeExifChain(again);
    }
    FreeExifChain(chain);
    return 0;
}

}  // namespace md
