#include "Metadata/IptcBlock.h"

#include <cstring>
#include <map>
#include <string>

#include "PlugInABI/PlugInCommon.h"

namespace md {

namespace {

constexpr char kPhotoshop[] = "Photoshop 3.0";  // followed by a zero byte
constexpr size_t kPhotoshopLength = sizeof kPhotoshop;  // with the zero
constexpr size_t kMaxDatasets = 65536;

uint16_t BE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
void PutBE16(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v >> 8)); out.push_back(uint8_t(v)); }
void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

}  // namespace

int32_t ReadIptcBlock(const uint8_t* data, size_t size, IptcRawRecord** chain) {
    if (!chain) return PI_E_BAD_ARGUMENT;
    *chain = nullptr;
    if (!data || size < 5 || data[0] != 0x1C) return PI_E_CORRUPT;
    std::map<uint32_t, std::vector<std::string>> values;
    size_t at = 0, datasets = 0;
    while (at + 5 <= size && data[at] == 0x1C && datasets < kMaxDatasets) {
        const uint16_t record = data[at + 1];
        const uint16_t dataset = data[at + 2];
        uint64_t length = BE16(data + at + 3);
        at += 5;
        if (length & 0x8000) {  // extended length: the next n bytes hold it
            const size_t n = length & 0x7FFF;
            if (n == 0 || n > 4 || n > size - at) break;
            length = 0;
            for (size_t i = 0; i < n; ++i) length = length << 8 | data[at + i];
            at += n;
        }
        if (length > size - at) break;
        const char* text = reinterpret_cast<const char*>(data + at);
        values[IptcKey(record, dataset)].emplace_back(text, strnlen(text, size_t(length)));
        at += size_t(length);
        ++datasets;
    }
    IptcRawRecord* first = nullptr;
    IptcRawRecord** tail = &first;
    for (const auto& [key, texts] : values) {
        if (key == IptcKey(1, 90)) continue;  // the character set is ours to write
        std::vector<const char*> pointers;
        for (const std::string& t : texts) pointers.push_back(t.c_str());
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
    std::map<uint32_t, const IptcRawRecord*> byKey;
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
    // ESC % G: the texts are UTF-8.
    static const char utf8[] = {0x1B, 0x25, 0x47};
    put(IptcKey(1, 90), utf8, sizeof utf8);
    for (const auto& [key, r] : byKey) {
        if (key == IptcKey(1, 90) || (key & 0xFFFF) > 0xFF || (key >> 16) > 0xFF) continue;
        for (int32_t i = 0; i < r->count; ++i) {
            const char* text = IptcText(*r, i);
            if (text) put(key, text, std::strlen(text));
        }
    }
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
    size_t at = 0;
    if (size >= kPhotoshopLength && std::memcmp(data, kPhotoshop, kPhotoshopLength) == 0) at = kPhotoshopLength;
    while (at + 12 <= size && std::memcmp(data + at, "8BIM", 4) == 0) {
        Resource r{};
        r.start = at;
        r.id = BE16(data + at + 4);
        size_t p = at + 6;
        const size_t nameLength = data[p];
        const size_t namePadded = (nameLength + 2) & ~size_t(1);  // the length byte and padding
        if (namePadded + 4 > size - p) break;
        p += namePadded;
        const uint64_t length = BE32(data + p);
        p += 4;
        if (length > size - p) break;
        r.dataAt = p;
        r.dataLength = size_t(length);
        r.end = p + size_t((length + 1) & ~uint64_t(1));
        if (r.end > size) r.end = size;
        list.push_back(r);
        at = r.end;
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
