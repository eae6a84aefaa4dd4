#include "Metadata/IptcBlock.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "PlugInABI/PlugInCommon.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

namespace md {

namespace {

constexpr char kPhotoshop[] = "Photoshop 3.0";  // followed by a zero byte
constexpr size_t kPhotoshopLength = sizeof kPhotoshop;  // with the zero
constexpr size_t kMaxDatasets = 65536;

void PutBE16(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v >> 8)); out.push_back(uint8_t(v)); }
void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// IIM wants the records in ascending order and the datasets of each record in ascending order;
// the key holds the dataset in its high half, so it cannot be sorted as a number.
struct RecordThenDataset {
    bool operator()(uint32_t a, uint32_t b) const {
        const auto order = [](uint32_t key) { return (key & 0xFFFF) << 16 | key >> 16; };
        return order(a) < order(b);
    }
};

// Coded character set (1:90) escape sequences that announce UTF-8: ESC % G, ESC % / G, H, I.
bool IsUtf8CharacterSet(std::string_view value) {
    return value == "\x1B%G" || value == "\x1B%/G" || value == "\x1B%/H" || value == "\x1B%/I";
}

// Datasets whose value is a 2-byte binary number (record versions, file format and its version,
// ARM identifier and version, preview format and version). They travel through the chain as
// decimal text, since a chain text ends at its first zero byte.
bool IsNumberDataset(uint32_t key) {
    switch (key) {
        case IptcKey(1, 0): case IptcKey(1, 20): case IptcKey(1, 22): case IptcKey(1, 120): case IptcKey(1, 122):
        case IptcKey(2, 0): case IptcKey(2, 200): case IptcKey(2, 201):
            return true;
        default:
            return false;
    }
}

}  // namespace

int32_t ReadIptcBlock(const uint8_t* data, size_t size, IptcRawRecord** chain) {
    if (!chain) return PI_E_BAD_ARGUMENT;
    *chain = nullptr;
    if (!data || size < 5 || data[0] != 0x1C) return PI_E_CORRUPT;
    std::map<uint32_t, std::vector<std::string>, RecordThenDataset> values;
    win::ByteCursor in(data, size, win::ByteOrder::Big);
    for (size_t datasets = 0; datasets < kMaxDatasets; ++datasets) {
        const auto header = in.bytes(3);
        const auto shortLength = in.u16();
        if (!header || (*header)[0] != 0x1C || !shortLength) break;
        uint64_t length = *shortLength;
        if (length & 0x8000) {  // extended length: the next n bytes hold it
            const size_t n = length & 0x7FFF;
            const auto field = n >= 1 && n <= 4 ? in.bytes(n) : std::nullopt;
            if (!field) break;
            length = 0;
            for (const uint8_t b : *field) length = length << 8 | b;
        }
        const auto value = in.bytes(length);
        if (!value) break;
        const uint32_t key = IptcKey((*header)[1], (*header)[2]);
        if (IsNumberDataset(key)) {
            if (value->empty() || value->size() > 4) continue;  // not a number: dropped
            uint32_t number = 0;
            for (const uint8_t b : *value) number = number << 8 | b;
            values[key].push_back(std::to_string(number));
            continue;
        }
        const char* text = reinterpret_cast<const char*>(value->data());
        values[key].emplace_back(text, strnlen(text, value->size()));
    }
    // Texts come out as UTF-8. A block that does not announce UTF-8 is legacy: its texts are taken
    // as Windows-1252 (which covers Latin-1) unless they already are valid UTF-8.
    const auto characterSet = values.find(IptcKey(1, 90));
    const bool utf8 = characterSet != values.end() && IsUtf8CharacterSet(characterSet->second.front());
    IptcRawRecord* first = nullptr;
    IptcRawRecord** tail = &first;
    for (auto& [key, texts] : values) {
        if (key == IptcKey(1, 90)) continue;  // the character set is ours to write
        std::vector<const char*> pointers;
        for (std::string& t : texts) {
            if (!utf8 && !win::IsValidUtf8(t)) t = win::Cp1252ToUtf8(t);
            pointers.push_back(t.c_str());
        }
        IptcRawRecord* r = NewIptcRecord(key, pointers.data(), int32_t(pointers.size()));
        if (!r) {
            FreeIptcChain(first);
            return PI_E_OUT_OF_MEMORY;
        }
        *tail = r;
        tail = &r->next;
    }
    *chain = first;
    return PI_OK;
}

std::vector<uint8_t> WriteIptcBlock(const IptcRawRecord* chain) {
    std::map<uint32_t, const IptcRawRecord*, RecordThenDataset> byKey;
    for (const IptcRawRecord* r = chain; r; r = r->next) byKey.emplace(r->key, r);
    std::vector<uint8_t> out;
    if (byKey.empty()) return out;
    auto put = [&out](uint32_t key, const char* text, size_t length) {
        out.push_back(0x1C);
        out.push_back(uint8_t(key & 0xFF));
        out.push_back(uint8_t((key >> 16) & 0xFF));
        if (length < 0x8000) {
            PutBE16(out, uint32_t(length));
        } else {
            PutBE16(out, 0x8004);
            PutBE32(out, uint32_t(length));
        }
        out.insert(out.end(), text, text + length);
    };
    // ESC % G: the texts are UTF-8. It takes its place among the datasets of record 1.
    static const char utf8[] = {0x1B, 0x25, 0x47};
    byKey.erase(IptcKey(1, 90));
    bool characterSetWritten = false;
    for (const auto& [key, r] : byKey) {
        if ((key & 0xFFFF) > 0xFF || (key >> 16) > 0xFF) continue;
        if (!characterSetWritten && RecordThenDataset{}(IptcKey(1, 90), key)) {
            put(IptcKey(1, 90), utf8, sizeof utf8);
            characterSetWritten = true;
        }
        for (int32_t i = 0; i < r->count; ++i) {
            const char* text = IptcText(*r, i);
            if (!text) continue;
            if (!IsNumberDataset(key)) {
                put(key, text, std::strlen(text));
                continue;
            }
            // Two bytes, or four for a number that needs them; a text that is no number is left out.
            uint32_t number = 0;
            const char* end = text + std::strlen(text);
            const auto [stop, error] = std::from_chars(text, end, number);
            if (error != std::errc() || stop != end || text == end) continue;
            char bytes[4];
            const size_t size = number > 0xFFFF ? 4 : 2;
            for (size_t b = 0; b < size; ++b) bytes[b] = char(number >> (8 * (size - 1 - b)));
            put(key, bytes, size);
        }
    }
    if (!characterSetWritten) put(IptcKey(1, 90), utf8, sizeof utf8);
    return out;
}

namespace {

struct Resource {
    size_t start;   // of the "8BIM" signature
    size_t end;     // after the padded data
    uint16_t id;
    size_t dataAt;
    size_t dataLength;
};

// Walks the resources; stops at the first that does not fit.
std::vector<Resource> Resources(const uint8_t* data, size_t size) {
    std::vector<Resource> list;
    win::ByteCursor in(data, size, win::ByteOrder::Big);
    if (size >= kPhotoshopLength && std::memcmp(data, kPhotoshop, kPhotoshopLength) == 0) in.skip(kPhotoshopLength);
    for (;;) {
        Resource r{};
        r.start = in.position();
        const auto signature = in.bytes(4);
        const auto id = in.u16();
        const auto nameLength = in.u8();
        // The name: its length byte and text, padded to an even size.
        if (!signature || std::memcmp(signature->data(), "8BIM", 4) != 0 || !id || !nameLength ||
            !in.skip(*nameLength | 1))
            break;
        const auto length = in.u32();
        if (!length || !in.has(*length)) break;
        r.id = *id;
        r.dataAt = in.position();
        r.dataLength = *length;
        // The data is padded to an even size; a missing last pad byte is forgiven.
        in.skip(std::min<uint64_t>((uint64_t(*length) + 1) & ~uint64_t(1), in.remaining()));
        r.end = in.position();
        list.push_back(r);
    }
    return list;
}

}  // namespace

const uint8_t* FindIptcInPhotoshop(const uint8_t* data, size_t size, size_t* length) {
    if (!data) return nullptr;
    for (const Resource& r : Resources(data, size))
        if (r.id == 0x0404) {
            if (length) *length = r.dataLength;
            return data + r.dataAt;
        }
    return nullptr;
}

std::vector<uint8_t> ReplaceIptcInPhotoshop(const uint8_t* existing, size_t size, const std::vector<uint8_t>& iptc) {
    std::vector<uint8_t> out(kPhotoshop, kPhotoshop + kPhotoshopLength);
    bool placed = false;
    auto putIptc = [&] {
        if (iptc.empty() || placed) return;
        out.insert(out.end(), {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0});
        PutBE32(out, uint32_t(iptc.size()));
        out.insert(out.end(), iptc.begin(), iptc.end());
        if (iptc.size() & 1) out.push_back(0);
        placed = true;
    };
    if (existing) {
        for (const Resource& r : Resources(existing, size)) {
            if (r.id == 0x0404) {
                putIptc();
                continue;
            }
            out.insert(out.end(), existing + r.start, existing + r.end);
            if ((r.end - r.start) & 1) out.push_back(0);
        }
    }
    putIptc();
    return out;
}

int FuzzIptcBlock(const uint8_t* data, size_t size) {
    IptcRawRecord* chain = nullptr;
    if (ReadIptcBlock(data, size, &chain) == PI_OK) {
        const std::vector<uint8_t> bytes = WriteIptcBlock(chain);
        IptcRawRecord* again = nullptr;
        ReadIptcBlock(bytes.data(), bytes.size(), &again);
        FreeIptcChain(again);
    }
    FreeIptcChain(chain);
    size_t length = 0;
    FindIptcInPhotoshop(data, size, &length);
    ReplaceIptcInPhotoshop(data, size, {});
    return 0;
}

}  // namespace md
