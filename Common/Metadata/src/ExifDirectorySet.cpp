#include "Metadata/ExifDirectorySet.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <cstring>
#include <set>

#include "ExifDirectoryWalker.h"
#include "Metadata/ExifBlock.h"

namespace md {
namespace {

constexpr uint16_t kCompression = 259, kXResolution = 282, kYResolution = 283, kResolutionUnit = 296;
constexpr uint16_t kThumbOffset = 513, kThumbLength = 514, kColorMap = 320, kMake = 271;
constexpr uint16_t kMakerNote = 37500, kLeafA = 34303, kLeafB = 34310;
constexpr uint32_t kMaxValues = 0x80000;
constexpr uint32_t kThumbMaxEntries = 32, kThumbMaxValues = 1024;

bool IsByteLike(uint16_t type) { return type == kByte || type == kAscii || type == kSByte || type == kUndefined; }

std::unique_ptr<ExifMetadataItem> MakeItem(uint16_t tag, uint16_t type, const std::vector<uint8_t>& bytes) {
    ExifRawEntry* raw = NewExifEntry(tag, type, bytes.data(), bytes.size());
    if (!raw) return nullptr;
    auto item = std::make_unique<ExifMetadataItem>(*raw);
    FreeExifEntry(raw);
    return item;
}

// One directory read from a stream.
class SetReader {
public:
    SetReader(const win::ByteCursor& file, uint32_t& makerNoteOffset) : file_(file), makerNoteOffset_(makerNoteOffset) {}

    // Entries of the directory at `offset` appended to `list`; false when it is refused.
    bool Read(uint64_t offset, std::vector<std::unique_ptr<ExifMetadataItem>>& list, int which, bool thumbnailMode,
              uint32_t* next, std::vector<std::unique_ptr<ExifMetadataItem>>* sub = nullptr) {
        if (!visited_.insert(offset).second) return false;
        if (thumbnailMode) {
            win::ByteCursor at = file_;
            at.seek(offset);
            const auto n = at.u16();
            if (!n || *n > kThumbMaxEntries) return false;
        }
        ExifDirectoryLimits limits;
        limits.maxEntries = ExifDirectorySet::kMaxDirectoryEntries;
        limits.wholeOrNothing = true;
        bool refused = false;
        std::vector<std::pair<uint32_t, int>> pending;
        const bool walked = WalkExifDirectory(file_, offset, limits, [&](const ExifDirectoryEntry& e) {
            if (e.count == 0 || e.count >= kMaxValues || e.type < kByte || e.type > kDouble) return true;
            if (thumbnailMode && !IsByteLike(e.type) && e.count > kThumbMaxValues) {
                refused = true;
                return false;
            }
            if (which == ExifDirectorySet::kMain && (e.tag == kExifIfdTag || e.tag == kGpsIfdTag)) {
                pending.push_back({e.field, e.tag == kExifIfdTag ? ExifDirectorySet::kExif : ExifDirectorySet::kGps});
                return true;
            }
            if (e.tag == kInteropIfdTag) {
                if (which == ExifDirectorySet::kExif) pending.push_back({e.field, ExifDirectorySet::kInterop});
                return true;
            }
            const uint32_t count = e.tag == kColorMap ? std::min<uint32_t>(e.count, 256) : e.count;
            const uint64_t bytes = uint64_t(ExifTypeSize(e.type)) * count;
            if (!e.value.has(bytes)) return true;
            if (e.tag == kMakerNote) {
                if (bytes < 12) return true;
                if (bytes > 4) makerNoteOffset_ = e.field;
            }
            std::unique_ptr<ExifMetadataItem> item;
            if (e.tag == kLeafA || e.tag == kLeafB) {
                static const char kLeaf[] = "Creo/Leaf";
                item = MakeItem(kMake, kAscii, std::vector<uint8_t>(kLeaf, kLeaf + sizeof kLeaf));
                for (auto it = list.begin(); it != list.end(); ++it)
                    if ((*it)->tag == kMake) {
                        list.erase(it);
                        break;
                    }
            } else {
                uint16_t tag = e.tag;
                if (which == ExifDirectorySet::kGps) {
                    if (tag > 0x0FFF) return true;
                    tag = uint16_t(tag + kGpsTagBase);
                }
                item = MakeItem(tag, e.type, ReadExifValues(e.value, tag, e.type, count));
            }
            if (item) list.push_back(std::move(item));
            return true;
        }, next);
        if (!walked || refused) return false;
        for (const auto& [at, dir] : pending)
            if (sub) Read(at, sub[dir - 1], dir, false, nullptr, dir == ExifDirectorySet::kExif ? sub : nullptr);
        return true;
    }

private:
    const win::ByteCursor file_;
    uint32_t& makerNoteOffset_;
    std::set<uint64_t> visited_;
};

// Where a maker note keeps its directory and how its offsets count, by the camera make.
struct NoteLayout {
    uint64_t countAt = 0, entriesAt = 2;
    bool bigEndian = false;
    bool tryOther = false;     // a failure in the first byte order tries the other
    bool outsideFails = false; // an offset outside the note fails the relocation
    bool relocate = false;     // false: the note is written unchanged
};

NoteLayout LayoutFor(const std::string& make, const uint8_t* note, size_t size) {
    NoteLayout l;
    auto starts = [&](const char* prefix) { return make.rfind(prefix, 0) == 0; };
    auto noteStarts = [&](const char* prefix) {
        return size >= std::strlen(prefix) && std::memcmp(note, prefix, std::strlen(prefix)) == 0;
    };
    if (starts("OLYMPUS")) {
        if (noteStarts("OLYMP")) l = {8, 10, false, false, false, true};
    } else if (starts("NIKON")) {
        // Type 2 notes carry their own TIFF header: their offsets do not move with the block.
        if (noteStarts("Nikon") && size > 6 && note[6] == 1) l = {8, 10, false, true, false, true};
        else if (!noteStarts("Nikon")) l = {0, 2, false, true, true, true};
    } else if (starts("CASIO")) {
        l = {0, 2, true, false, true, true};
    } else if (starts("Canon")) {
        l = {0, 2, false, true, false, true};
    } else if (starts("Minolta Co., Ltd.")) {
        l = {0, 2, true, false, false, true};
    } else if (starts("PENTAX Corporation")) {
        l = {6, 8, true, false, true, true};
    }
    return l;  // FUJIFILM and other makes: unchanged
}

// Moves the offsets inside the note (at `note`, `size` bytes) that point into it. False, with
// nothing changed, when the directory does not parse in that byte order.
bool RelocateIn(uint8_t* note, uint64_t size, int64_t delta, uint64_t oldOffset, const NoteLayout& l, bool big) {
    const win::ByteOrder order = big ? win::ByteOrder::Big : win::ByteOrder::Little;
    if (l.countAt + 2 > size) return false;
    const uint32_t count = win::Load16(note + l.countAt, order);
    if (count < 1 || count > 100 || l.entriesAt + 12 * uint64_t(count) > size) return false;
    std::vector<std::pair<uint64_t, uint32_t>> changes;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = note + l.entriesAt + 12 * uint64_t(i);
        const uint64_t bytes = uint64_t(ExifTypeSize(win::Load16(e + 2, order))) * win::Load32(e + 4, order);
        if (bytes <= 4) continue;
        const uint64_t offset = win::Load32(e + 8, order);
        if (offset >= oldOffset && offset - oldOffset + bytes <= size) {
            const int64_t moved = int64_t(offset) + delta;
            if (moved < 0 || moved > int64_t(UINT32_MAX)) return false;
            changes.push_back({l.entriesAt + 12 * uint64_t(i) + 8, uint32_t(moved)});
        } else if (l.outsideFails) {
            return false;
        }
    }
    for (const auto& [at, value] : changes) win::Store32(note + at, value, order);
    return true;
}

struct Field {
    uint16_t tag, type;
    uint32_t count;
    std::vector<uint8_t> bytes;
    bool makerNote = false;
};

class SetWriter {
public:
    explicit SetWriter(bool big) : big_(big), order_(big ? win::ByteOrder::Big : win::ByteOrder::Little) {}

    Field FieldOf(const ExifMetadataItem& item, bool gps) const {
        Field f{uint16_t(gps ? item.tag - kGpsTagBase : item.tag), item.type, item.count, ExifValuesInOrder(item, big_)};
        f.makerNote = item.tag == kMakerNote;
        return f;
    }
    Field Long(uint16_t tag, uint32_t v) const {
        Field f{tag, kLong, 1, std::vector<uint8_t>(4)};
        win::Store32(f.bytes.data(), v, order_);
        return f;
    }
    Field Short(uint16_t tag, uint16_t v) const {
        Field f{tag, kShort, 1, std::vector<uint8_t>(2)};
        win::Store16(f.bytes.data(), v, order_);
        return f;
    }
    Field RationalField(uint16_t tag, const uint32_t v[2]) const {
        Field f{tag, kRational, 1, std::vector<uint8_t>(8)};
        win::Store32(f.bytes.data(), v[0], order_);
        win::Store32(f.bytes.data() + 4, v[1], order_);
        return f;
    }

    // Writes a directory and its values; answers its offset. `slots` gets, per tag, where the
    // entry's value field lies; `noteAt` where the maker note's bytes went.
    uint64_t Directory(std::vector<Field>& fields, std::vector<std::pair<uint16_t, uint64_t>>& slots,
                       uint64_t* noteAt = nullptr, uint64_t* nextSlot = nullptr) {
        std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.tag < b.tag; });
        const uint64_t start = out.size();
        uint64_t data = start + 2 + 12 * uint64_t(fields.size()) + 4;
        Put16(uint16_t(fields.size()));
        for (const Field& f : fields) {
            Put16(f.tag);
            Put16(f.type);
            Put32(f.count);
            slots.push_back({f.tag, out.size()});
            if (f.bytes.size() <= 4) {
                std::vector<uint8_t> pad(f.bytes);
                pad.resize(4, 0);
                out.insert(out.end(), pad.begin(), pad.end());
            } else {
                if (f.makerNote && noteAt) *noteAt = data;
                Put32(uint32_t(data));
                data += (f.bytes.size() + 1) & ~size_t(1);
            }
        }
        if (nextSlot) *nextSlot = out.size();
        Put32(0);
        for (const Field& f : fields) {
            if (f.bytes.size() <= 4) continue;
            out.insert(out.end(), f.bytes.begin(), f.bytes.end());
            if (f.bytes.size() & 1) out.push_back(0);
        }
        return start;
    }
    void Patch(uint64_t at, uint64_t value) { win::Store32(&out[size_t(at)], uint32_t(value), order_); }
    static uint64_t Slot(const std::vector<std::pair<uint16_t, uint64_t>>& slots, uint16_t tag) {
        for (const auto& [t, at] : slots)
            if (t == tag) return at;
        return 0;
    }
    void Put16(uint16_t v) {
        out.resize(out.size() + 2);
        win::Store16(&out[out.size() - 2], v, order_);
    }
    void Put32(uint32_t v) {
        out.resize(out.size() + 4);
        win::Store32(&out[out.size() - 4], v, order_);
    }

    std::vector<uint8_t> out;

private:
    bool big_;
    win::ByteOrder order_;
};


// Leaf (Creo) cameras keep their metadata as an XMP packet in a private TIFF tag.
std::optional<std::string> XmpProperty(std::string_view packet, const std::string& name) {
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    const size_t at = packet.find(open);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t start = at + open.size();
    const size_t end = packet.find(close, start);
    if (end == std::string_view::npos || packet.find("</x:xmpmeta>", start) == std::string_view::npos) return std::nullopt;
    return std::string(packet.substr(start, end - start));
}

std::string WithoutLast(std::string text) {
    if (!text.empty()) text.pop_back();
    return text;
}

std::string XmpDate(const std::string& text) {
    std::string out = WithoutLast(text);
    for (char& c : out) {
        if (c == '-' || c == '/') c = ':';
        else if (!std::isdigit(static_cast<unsigned char>(c)) && c != ':') c = ' ';
    }
    return out;
}

uint16_t XmpNumber(const std::string& text) {
    uint32_t n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        n = n * 10 + uint32_t(c - '0');
    }
    return uint16_t(n);
}

void ImportLeafPacket(std::string_view packet, ExifDirectorySet& set) {
    auto ascii = [&](uint16_t tag, int list, const std::string& text) {
        if (!text.empty()) set.AddItem(ExifMetadataItem(tag, kAscii, text.c_str(), -1), true, list);
    };
    auto number = [&](uint16_t tag, int list, uint16_t v) {
        ExifMetadataItem item(tag, kShort);
        item.SetShort(v);
        set.AddItem(item, true, list);
    };
    auto fraction = [&](uint16_t tag, const std::string& text) {
        uint32_t n = 0, d = 0;
        bool below = false;
        for (char c : text) {
            if (c == '/') below = true;
            else (below ? d : n) = (below ? d : n) * 10 + uint32_t(c - '0');
        }
        ExifMetadataItem item(tag, kRational);
        item.SetRational(n, below ? d : 1);
        set.AddItem(item, true, ExifDirectorySet::kExif);
    };
    const int main = ExifDirectorySet::kMain, exif = ExifDirectorySet::kExif;
    if (auto v = XmpProperty(packet, "tiff:Make")) ascii(kMake, main, *v);
    if (auto v = XmpProperty(packet, "tiff:Model")) {
        std::string model;
        int depth = 0;
        for (char c : *v) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            if (!(depth > 0 && c == ' ')) model += c;
        }
        ascii(272, main, model);
    }
    if (auto v = XmpProperty(packet, "tiff:Orientation")) number(274, main, XmpNumber(*v));
    if (auto v = XmpProperty(packet, "leaf:Resolution")) {
        number(kXResolution, main, XmpNumber(*v));
        number(kYResolution, main, XmpNumber(*v));
    }
    if (auto v = XmpProperty(packet, "xmp:CreatorTool")) ascii(305, main, WithoutLast(*v));
    if (auto v = XmpProperty(packet, "tiff:DateTime")) ascii(306, main, XmpDate(*v));
    if (auto v = XmpProperty(packet, "exif:DateTimeOriginal")) ascii(36867, exif, XmpDate(*v));
    if (auto v = XmpProperty(packet, "xmp:CreateDate")) ascii(36868, exif, XmpDate(*v));
    if (auto v = XmpProperty(packet, "exif:PixelXDimension")) number(40962, exif, XmpNumber(*v));
    if (auto v = XmpProperty(packet, "exif:PixelYDimension")) number(40963, exif, XmpNumber(*v));
    const std::pair<const char*, uint16_t> fractions[] = {{"exif:ApertureValue", 37378}, {"exif:ExposureTime", 33434},
                                                          {"exif:FNumber", 33437},       {"exif:FocalLength", 37386},
                                                          {"exif:ExposureBiasValue", 37380}, {"exif:ShutterSpeedValue", 37377}};
    for (const auto& [name, tag] : fractions)
        if (auto v = XmpProperty(packet, name)) fraction(tag, *v);
    if (auto v = XmpProperty(packet, "exif:ExifVersion")) {
        std::string version = v->substr(0, 4);
        version.resize(4, '\0');
        set.AddItem(ExifMetadataItem(36864, kUndefined, version.data(), 4), true, exif);
    }
    if (auto v = XmpProperty(packet, "exif:ISOSpeedRatings"))
        if (auto iso = XmpProperty(*v + "</x:xmpmeta>", "rdf:li")) number(34855, exif, XmpNumber(*iso));
    if (auto v = XmpProperty(packet, "exif:ExposureMode")) number(41986, exif, XmpNumber(*v));
    if (auto v = XmpProperty(packet, "leaf:ColorSpace")) {
        uint16_t space = 5;
        if (v->find("RGB") != std::string::npos) space = 1;
        if (v->find("calibrated") != std::string::npos) space = 0xFFFF;
        number(40961, exif, space);
    }
}

}  // namespace

void ExifDirectorySet::Clear() {
    for (auto& list : lists_) list.clear();
    makerNoteOffset_ = 0;
    ClearThumbnail();
}

int ExifDirectorySet::ReadExifSegment(const uint8_t* data, size_t length, bool withThumbnail) {
    if (!data || length < 8) return 0;
    static const char kExifName[] = "exif";
    for (int i = 0; i < 4; ++i)
        if (std::tolower(data[i]) != kExifName[i]) return 0;
    return ReadTiff(data + 6, length - 6, withThumbnail);
}

int ExifDirectorySet::ReadTiff(const uint8_t* data, size_t length, bool withThumbnail) {
    Clear();
    if (!data || length < 8) return 0;
    win::ByteCursor file(data, length);
    if (data[0] == 'I' && data[1] == 'I') readBigEndian_ = false;
    else if (data[0] == 'M' && data[1] == 'M') readBigEndian_ = true;
    else return 0;
    file.setOrder(readBigEndian_ ? win::ByteOrder::Big : win::ByteOrder::Little);
    const uint8_t magic = data[readBigEndian_ ? 3 : 2];
    if (magic != '*' && magic != 'R' && magic != 'U') return 0;
    const uint32_t first = win::Load32(data + 4, file.order());
    if (first >= length) return 0;
    // A Leaf file: its XMP packet, after the private tag's entry, holds the metadata.
    uint64_t leafAt = 0;
    ExifDirectoryLimits limits;
    limits.maxEntries = kMaxDirectoryEntries;
    WalkExifDirectory(file, first, limits, [&](const ExifDirectoryEntry& e) {
        if (e.tag == kLeafB) leafAt = e.position;
        return leafAt == 0;
    });
    if (leafAt) {
        const std::string_view stream(reinterpret_cast<const char*>(data), length);
        const size_t packet = stream.find("<x:xmpmeta", size_t(leafAt));
        if (packet != std::string_view::npos) {
            ImportLeafPacket(stream.substr(packet), *this);
            return 1;
        }
    }
    SetReader reader(file, makerNoteOffset_);
    uint32_t next = 0;
    if (!reader.Read(first, lists_[kMain], kMain, false, &next, &lists_[1])) return 0;
    if (make_.empty())
        if (const ExifMetadataItem* make = FindItem(kMain, kMake))
            if (const char* text = make->GetAsciiText()) SetMake(text);
    if (!withThumbnail || next == 0) return 1;
    if (next >= length) return 0;
    std::vector<std::unique_ptr<ExifMetadataItem>> ifd1;
    if (!reader.Read(next, ifd1, kMain, true, nullptr)) return 1;
    uint32_t offset = 0, size = 0;
    bool jpeg = false;
    for (const auto& item : ifd1) {
        uint32_t n = 0, d = 0;
        if (item->tag == kCompression) jpeg = item->GetValue(0) == 6;
        else if (item->tag == kThumbOffset) offset = item->GetValue(0);
        else if (item->tag == kThumbLength) size = item->GetValue(0);
        else if (item->tag == kResolutionUnit) thumbUnit_ = std::make_unique<uint16_t>(uint16_t(item->GetValue(0)));
        else if (item->tag == kXResolution && item->GetRational(0, n, d)) thumbX_ = std::make_unique<Rational>(Rational{n, d});
        else if (item->tag == kYResolution && item->GetRational(0, n, d)) thumbY_ = std::make_unique<Rational>(Rational{n, d});
    }
    // Only JPEG thumbnails are kept: a strip thumbnail's pixels are not carried over.
    if (jpeg && offset > 0 && size > 0 && uint64_t(offset) + size <= length) {
        thumbnail_.assign(data + offset, data + offset + size);
        thumbnailIsJpeg_ = true;
    }
    return 1;
}

int ExifDirectorySet::ReadInteroperability(const uint8_t* data, size_t length, uint32_t offset, bool bigEndian) {
    if (!data) return 0;
    win::ByteCursor file(data, length, bigEndian ? win::ByteOrder::Big : win::ByteOrder::Little);
    win::ByteCursor at = file;
    at.seek(offset);
    const auto n = at.u16();
    if (!n || *n > 2) return 0;
    std::vector<std::unique_ptr<ExifMetadataItem>> items;
    uint32_t ignored = 0;
    SetReader reader(file, ignored);
    if (!reader.Read(offset, items, kInterop, false, nullptr)) return 0;
    for (const auto& item : items) AddItem(*item, true, kInterop);
    return 1;
}

int ExifDirectorySet::AddItem(const ExifRawEntry& item, bool replace, int list) {
    if (list == kByTag) {
        if (item.tag >= kGpsTagBase) list = kGps;
        else if (item.tag >= 33434) list = kExif;
        else if (item.tag >= 256) list = kMain;
        else return 0;
    }
    if (list < 0 || list > 3) return 0;
    auto& items = lists_[list];
    auto at = std::lower_bound(items.begin(), items.end(), item.tag,
                               [](const std::unique_ptr<ExifMetadataItem>& e, uint16_t tag) { return e->tag < tag; });
    auto copy = std::make_unique<ExifMetadataItem>(item.tag, kUndefined);
    copy->CopyFrom(item);
    if (at != items.end() && (*at)->tag == item.tag) {
        if (!replace) return 0;
        *at = std::move(copy);
    } else {
        items.insert(at, std::move(copy));
    }
    return 1;
}

ExifMetadataItem* ExifDirectorySet::FindItem(int list, uint16_t tag) const {
    if (list < 0 || list > 3) return nullptr;
    for (const auto& item : lists_[list])
        if (item->tag == tag) return item.get();
    return nullptr;
}

int ExifDirectorySet::RemoveItem(int list, uint16_t tag) {
    if (list < 0 || list > 3) return 0;
    auto& items = lists_[list];
    for (auto it = items.begin(); it != items.end(); ++it)
        if ((*it)->tag == tag) {
            items.erase(it);
            return 1;
        }
    return 0;
}

void ExifDirectorySet::SetMake(const char* text) { make_ = text ? std::string(text).substr(0, 31) : std::string(); }

const uint8_t* ExifDirectorySet::GetThumbnail(uint32_t& length, bool& isJpeg) const {
    length = uint32_t(thumbnail_.size());
    isJpeg = thumbnailIsJpeg_;
    return thumbnail_.empty() ? nullptr : thumbnail_.data();
}

int ExifDirectorySet::GetThumbnailResolution(uint32_t x[2], uint32_t y[2], uint16_t& unit) const {
    int known = 0;
    if (thumbX_) x[0] = thumbX_->numerator, x[1] = thumbX_->denominator, known |= 1;
    if (thumbY_) y[0] = thumbY_->numerator, y[1] = thumbY_->denominator, known |= 2;
    if (thumbUnit_) unit = *thumbUnit_, known |= 4;
    return known;
}

void ExifDirectorySet::SetThumbnail(const uint8_t* bytes, uint32_t length, bool isJpeg, const uint32_t* x,
                                    const uint32_t* y, const uint16_t* unit) {
    if (bytes && length > 0) {
        thumbnail_.assign(bytes, bytes + length);
        thumbnailIsJpeg_ = isJpeg;
    }
    thumbX_ = x ? std::make_unique<Rational>(Rational{x[0], x[1]}) : nullptr;
    thumbY_ = y ? std::make_unique<Rational>(Rational{y[0], y[1]}) : nullptr;
    thumbUnit_ = unit ? std::make_unique<uint16_t>(*unit) : nullptr;
}

void ExifDirectorySet::ClearThumbnail() {
    thumbnail_.clear();
    thumbnailIsJpeg_ = false;
    thumbX_.reset();
    thumbY_.reset();
    thumbUnit_.reset();
}

std::vector<uint8_t> ExifDirectorySet::WriteTiff(bool withoutMakerNote) const {
    SetWriter w(writeBigEndian_);
    if (writeBigEndian_) w.out = {'M', 'M', 0, 42};
    else w.out = {'I', 'I', 42, 0};
    w.Put32(8);
    std::vector<Field> main, exif, gps, interop, ifd1;
    for (const auto& item : lists_[kMain]) main.push_back(w.FieldOf(*item, false));
    for (const auto& item : lists_[kExif])
        if (!(withoutMakerNote && item->tag == kMakerNote)) exif.push_back(w.FieldOf(*item, false));
    for (const auto& item : lists_[kGps])
        if (item->tag >= kGpsTagBase && item->tag <= kGpsTagBase + 0x0FFF) gps.push_back(w.FieldOf(*item, true));
    for (const auto& item : lists_[kInterop]) interop.push_back(w.FieldOf(*item, false));
    if (interop.empty()) {
        interop.push_back({1, kAscii, 4, {'R', '9', '8', 0}});
        interop.push_back({2, kUndefined, 4, {'0', '1', '0', '0'}});
    }
    const bool hasExif = !exif.empty() || !lists_[kInterop].empty();
    if (hasExif) main.push_back(w.Long(kExifIfdTag, 0));
    if (!gps.empty()) main.push_back(w.Long(kGpsIfdTag, 0));
    if (hasExif) exif.push_back(w.Long(kInteropIfdTag, 0));

    std::vector<std::pair<uint16_t, uint64_t>> mainSlots, exifSlots, ignored;
    uint64_t nextSlot = 0, noteAt = 0;
    w.Directory(main, mainSlots, nullptr, &nextSlot);
    if (hasExif) {
        w.Patch(SetWriter::Slot(mainSlots, kExifIfdTag), w.out.size());
        w.Directory(exif, exifSlots, &noteAt);
        w.Patch(SetWriter::Slot(exifSlots, kInteropIfdTag), w.out.size());
        w.Directory(interop, ignored);
    }
    if (!gps.empty()) {
        w.Patch(SetWriter::Slot(mainSlots, kGpsIfdTag), w.out.size());
        w.Directory(gps, ignored);
    }
    if (!thumbnail_.empty()) {
        w.Patch(nextSlot, w.out.size());
        ifd1.push_back(w.Short(kCompression, thumbnailIsJpeg_ ? 6 : 1));
        if (thumbX_) ifd1.push_back(w.RationalField(kXResolution, &thumbX_->numerator));
        if (thumbY_) ifd1.push_back(w.RationalField(kYResolution, &thumbY_->numerator));
        if (thumbUnit_) ifd1.push_back(w.Short(kResolutionUnit, *thumbUnit_));
        ifd1.push_back(w.Long(kThumbOffset, 0));
        ifd1.push_back(w.Long(kThumbLength, uint32_t(thumbnail_.size())));
        std::vector<std::pair<uint16_t, uint64_t>> slots;
        w.Directory(ifd1, slots);
        w.Patch(SetWriter::Slot(slots, kThumbOffset), w.out.size());
        w.out.insert(w.out.end(), thumbnail_.begin(), thumbnail_.end());
    }
    if (w.out.size() > UINT32_MAX) return {};
    // The maker note's offsets follow it to its new place.
    const ExifMetadataItem* note = FindItem(kExif, kMakerNote);
    if (noteAt && note && makerNoteOffset_ && noteAt != makerNoteOffset_) {
        const uint64_t size = ExifValueSize(*note);
        uint8_t* bytes = &w.out[size_t(noteAt)];
        const NoteLayout l = LayoutFor(make_, bytes, size_t(size));
        const int64_t delta = int64_t(noteAt) - int64_t(makerNoteOffset_);
        if (l.relocate && !RelocateIn(bytes, size, delta, makerNoteOffset_, l, l.bigEndian) && l.tryOther)
            RelocateIn(bytes, size, delta, makerNoteOffset_, l, !l.bigEndian);
    }
    return std::move(w.out);
}

std::vector<uint8_t> ExifDirectorySet::WriteExifSegment(bool withoutMakerNote) const {
    std::vector<uint8_t> tiff = WriteTiff(withoutMakerNote);
    if (tiff.empty()) return {};
    std::vector<uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
    out.insert(out.end(), tiff.begin(), tiff.end());
    return out;
}

uint32_t ExifDirectorySet::WriteExifSegment(uint8_t* buffer, bool withoutMakerNote) const {
    const std::vector<uint8_t> bytes = WriteExifSegment(withoutMakerNote);
    if (buffer && !bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    return uint32_t(bytes.size());
}

uint32_t ExifDirectorySet::GetWriteSize(uint32_t& size, bool& withoutMakerNote) const {
    withoutMakerNote = false;
    size = WriteExifSegment(nullptr, false);
    if (size > kMaxSegment && FindItem(kExif, kMakerNote)) {
        withoutMakerNote = true;
        size = WriteExifSegment(nullptr, true);
    }
    if (size > kMaxSegment) size = 0;
    return size;
}

int FuzzExifDirectorySet(const uint8_t* data, size_t size) {
    ExifDirectorySet set;
    const int read = size >= 4 && std::memcmp(data, "Exif", 4) == 0 ? set.ReadExifSegment(data, size, true)
                                                                     : set.ReadTiff(data, size, true);
    if (!read) return 0;
    set.SetWriteByteOrder(size & 1);
    uint32_t length = 0;
    bool withoutNote = false;
    set.GetWriteSize(length, withoutNote);
    const std::vector<uint8_t> bytes = set.WriteExifSegment(withoutNote);
    ExifDirectorySet again;
    if (!bytes.empty()) again.ReadExifSegment(bytes.data(), bytes.size(), true);
    return 0;
}

}  // namespace md
