/*
 * Turns the private note a camera maker stores inside EXIF data into parallel lists of labels and
 * values for display. DecodeMakerNote picks the maker from the make text, ParseMakerNoteIfd reads
 * the note's directory into EXIF entries in this machine's byte order, and a decoder for that
 * maker adds the pairs. The byte order found while parsing matters afterwards too, because it
 * decides which half of a four-byte field holds a short number. Labels and most values are string
 * resource ids kept in tables; a value that cannot be shown usually leaves its pair out, though
 * some decoders add a fallback text or an empty one.
 */
#include "Metadata/MakerNote.h"

#include <algorithm>
#include <bit>
#include <cwctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Foundation/ResourceModule.h"
#include "Win/ByteCursor.h"

namespace md {

namespace {

constexpr uint16_t kMakerNoteTag = 37500;
constexpr uint16_t kMakeTag = 271;

// Maps a tag or array index to a string resource id; id 0 is used throughout for "no label".
struct Label {
    uint16_t key;
    UINT id;
};

// Maps one value of a tag or array index to a string resource id. The value is signed and 32 bits
// wide, so it can be compared with 16-bit and 32-bit readings alike.
struct ValueLabel {
    uint16_t key;
    int32_t value;
    UINT id;
};

// Gives 0 when the key is not listed, which callers take as "do not show".
template <std::size_t N>
UINT Find(const Label (&table)[N], uint16_t key) {
    for (const Label& l : table)
        if (l.key == key) return l.id;
    return 0;
}

// The id for (key, value); `fallback` when the key is listed but the value is not.
template <std::size_t N>
std::optional<UINT> FindValue(const ValueLabel (&table)[N], uint16_t key, int32_t value) {
    bool keyed = false;
    for (const ValueLabel& l : table) {
        if (l.key != key) continue;
        keyed = true;
        if (l.value == value) return l.id;
    }
    // There are three outcomes: the id on a match, 0 when the key is listed without this value,
    // and null when the key is not listed at all. Callers need the difference to choose between
    // dropping a pair and formatting it another way.
    return keyed ? std::optional<UINT>(0) : std::nullopt;
}

// Copies instead of casting the pointer, so alignment does not matter. Like the two readers below
// it gives 0 when the value is too short, so 0 can also mean "not there".
uint16_t First16(const ExifMetadataItem& e) {
    uint16_t v = 0;
    if (const uint8_t* p = e.Bytes(); p && ExifValueSize(e) >= 2) std::memcpy(&v, p, 2);
    return v;
}
// The second half of a four-byte field. On a little-endian machine this is where a single SHORT
// held in place ends up when the note is big-endian.
uint16_t Second16(const ExifMetadataItem& e) {
    uint16_t v = 0;
    if (const uint8_t* p = e.Bytes(); p && ExifValueSize(e) >= 4) std::memcpy(&v, p + 2, 2);
    return v;
}
uint32_t First32(const ExifMetadataItem& e) {
    uint32_t v = 0;
    if (const uint8_t* p = e.Bytes(); p && ExifValueSize(e) >= 4) std::memcpy(&v, p, 4);
    return v;
}

// The format must take exactly one double. Output is cut at 63 characters.
std::wstring Format(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return std::wstring(text, text + std::strlen(text));
}

// The entry's ordinary EXIF text. The buffer starts zeroed, so it reads as empty text if nothing
// is written to it.
std::wstring General(const ExifMetadataItem& e, const ResourceModule* module) {
    std::vector<wchar_t> buffer(1024);
    e.FormatValue(buffer.data(), buffer.size(), module);
    return buffer.data();
}

// Turns each value of an out-of-line block into this machine's order.
void ToHostOrder(std::vector<uint8_t>& bytes, uint16_t type, bool littleEndian) {
    const uint32_t unit = ExifTypeSize(type);
    // A rational is two 32-bit numbers. Reversing it as one 8-byte unit would also exchange
    // numerator and denominator, so each half is turned on its own.
    const uint32_t word = (type == kRational || type == kSRational) ? 4 : unit;
    // Single bytes have no order, and data already in the machine's order must stay as it is.
    if (word < 2 || littleEndian == (std::endian::native == std::endian::little)) return;
    for (size_t i = 0; i + word <= bytes.size(); i += word) std::reverse(bytes.begin() + ptrdiff_t(i), bytes.begin() + ptrdiff_t(i + word));
}

// Collects the output. It keeps references to the caller's two lists, which must outlive it, and
// adds to both in one step so that the label and the value at the same index belong together.
class Pairs {
public:
    Pairs(std::vector<std::wstring>& labels, std::vector<std::wstring>& values, const ResourceModule* module)
        : labels_(labels), values_(values), module_(module) {}
    void Add(UINT label, const std::wstring& value) {
        labels_.push_back(LoadResourceString(module_, label));
        values_.push_back(value);
    }
    void AddId(UINT label, UINT value) { Add(label, Text(value)); }
    std::wstring Text(UINT id) const { return LoadResourceString(module_, id); }
    const ResourceModule* module() const { return module_; }

private:
    std::vector<std::wstring>& labels_;
    std::vector<std::wstring>& values_;
    const ResourceModule* module_;
};

// Nikon, notes of type 3.
constexpr Label kNikon3Labels[] = {{2, 35410},   {3, 35363},   {4, 35453},   {5, 35490},   {6, 35403},   {7, 35395},
                                   {8, 35390},   {9, 35561},   {15, 35409},  {18, 35386},  {24, 35562},  {128, 35401},
                                   {129, 35366}, {130, 35336}, {132, 35711}, {133, 35425}, {134, 35372}, {136, 35338},
                                   {141, 35710}, {149, 35563}, {169, 35564}, {170, 35457}};

// The value text for one entry, or null to have LabelAndValue leave out the pair.
std::optional<std::wstring> Nikon3Value(const ExifMetadataItem& e, const Pairs& pairs) {
    const uint8_t* p = e.Bytes();
    const uint64_t size = ExifValueSize(e);
    // Keeps the first character and lowers the rest: "AUTO" becomes "Auto". Starting at index 1
    // also covers empty text.
    auto lowerTail = [&] {
        std::wstring t = General(e, pairs.module());
        for (size_t i = 1; i < t.size(); ++i) t[i] = wchar_t(std::towlower(t[i]));
        return t;
    };
    switch (e.tag) {
        case 2:
            if (e.count >= 2 && e.type == kShort && p) {
                // The first number counts unless it is 0, then the second: {0, 200} gives "ISO
                // 200", and two zeros give no pair.
                const uint16_t iso = First16(e) ? First16(e) : Second16(e);
                if (!iso) return std::nullopt;
                return L"ISO " + std::to_wstring(iso);
            }
            return lowerTail();
        case 5: return lowerTail();
        case 18:
        case 24: {
            // The fourth byte is read below, so at least four must be present.
            if (e.count < 4 || size < 4 || !p) return std::nullopt;
            // The byte is signed and counts sixths of a step: 0xFE is -2 and shows "-0.3 eV", 6
            // shows "+1.0 eV". A number that is not listed gives no pair.
            static constexpr struct { int8_t v; const wchar_t* text; } kSteps[] = {
                {0, L"0.0 eV"},   {2, L"+0.3 eV"},  {3, L"+0.5 eV"},  {4, L"+0.7 eV"},  {6, L"+1.0 eV"},  {-2, L"-0.3 eV"},
                {-3, L"-0.5 eV"}, {-4, L"-0.7 eV"}, {-6, L"-1.0 eV"}, {-8, L"-1.3 eV"}, {-9, L"-1.5 eV"}, {-10, L"-1.7 eV"},
                {-12, L"-2.0 eV"}, {-14, L"-2.3 eV"}, {-15, L"-2.5 eV"}, {-16, L"-2.7 eV"}, {-18, L"-3.0 eV"}};
            for (const auto& s : kSteps)
                if (s.v == int8_t(p[3])) return std::wstring(s.text);
            return std::nullopt;
        }
        case 132: {
            if (e.type != kRational || e.count < 4 || !p) return std::nullopt;
            uint32_t v[4];
            std::memcpy(v, p, sizeof v);
            // Two rationals as whole numbers, with 0 for a zero denominator: {180, 10, 550, 10}
            // gives 18 and 55, shown as "18-55 mm".
            const int64_t shortest = v[1] ? int64_t(v[0] / v[1]) : 0, longest = v[3] ? int64_t(v[2] / v[3]) : 0;
            // Equal ends, or no usable second one, are shown as a single length.
            if (shortest == longest || longest == 0) return std::to_wstring(shortest) + L" mm";
            return std::to_wstring(shortest) + L"-" + std::to_wstring(longest) + L" mm";
        }
        case 136: {
            // The second byte selects the text, hence the check for two bytes; only 0 to 4 index
            // the array.
            if (e.count < 3 || size < 2 || !p) return std::nullopt;
            static constexpr UINT kPositions[] = {35359, 35482, 35353, 35418, 35456};
            if (p[1] < 5) return pairs.Text(kPositions[p[1]]);
            return std::nullopt;
        }
        case 141: {
            const char* t = e.GetAsciiText();
            if (!t) return std::nullopt;
            // Any text that contains the digit matches. The tests run in order, so a text with
            // both '1' and '2' counts as 1.
            if (std::strchr(t, '1')) return pairs.Text(37813);
            if (std::strchr(t, '2')) return pairs.Text(37812);
            if (std::strchr(t, '3')) return pairs.Text(37814);
            return std::nullopt;
        }
        default: return General(e, pairs.module());
    }
}

// Pentax.
constexpr Label kPentaxLabels[] = {{6, 35506},  {7, 35507},  {8, 35453},  {12, 35388}, {13, 35395}, {15, 35339},
                                   {18, 35021}, {19, 35022}, {20, 35408}, {22, 35035}, {23, 35427}, {25, 35116},
                                   {26, 35565}, {29, 35041}, {31, 35457}, {32, 35366}, {33, 35461}};

// PentaxValue uses this table for the tags it has no case for.
constexpr ValueLabel kPentaxValues[] = {
    {8, 0, 35376},    {8, 1, 35382},    {8, 2, 35530},    {8, 4, 35529},    {12, 0, 35389},   {12, 1, 35436},
    {12, 3, 35455},   {12, 256, 35505}, {12, 258, 35437}, {12, 259, 35455}, {12, 260, 35455}, {12, 264, 35469},
    {15, 1, 35204},   {15, 2, 35482},   {15, 3, 35205},   {15, 4, 35418},   {15, 5, 35359},   {15, 6, 35456},
    {15, 7, 35207},   {15, 8, 35353},   {15, 9, 35211},   {23, 0, 35534},   {23, 1, 35360},   {23, 2, 35177},
    {31, 0, 35419},   {31, 1, 35434},   {31, 2, 35400},   {32, 0, 35419},   {32, 1, 35434},   {32, 2, 35400},
    {33, 0, 35469},   {33, 1, 35434},   {33, 2, 35399}};

// Null leaves the pair out. Tags with a calculation or a list of their own come first, the value
// table last.
std::optional<std::wstring> PentaxValue(const ExifMetadataItem& e, const Pairs& pairs) {
    // The same field is read in two ways: v is its second half, for short numbers, and v32 is all
    // four bytes.
    const uint16_t v = Second16(e);
    const uint32_t v32 = First32(e);
    auto ymd = [&](const char* separators) {
        // A date keeps the year in the upper 16 bits: 0x07D30C19 is 2003, 12, 25 and shows
        // "2003/12/25". A time uses the top three bytes instead: 0x0E1E0F00 shows "14:30:15".
        const int a = int(v32 >> 16), b = int8_t(v32 >> 8), c = int8_t(v32);
        char text[48];
        if (separators[0] == '/') std::snprintf(text, sizeof text, "%.4d/%.2d/%.2d", a, b, c);
        else std::snprintf(text, sizeof text, "%d:%.2d:%.2d", int(v32 >> 24), int((v32 >> 16) & 0xFF), int((v32 >> 8) & 0xFF));
        return std::wstring(text, text + std::strlen(text));
    };
    switch (e.tag) {
        case 6: return ymd("/");
        case 7: return ymd(":");
        case 13:
            switch (v) {
                case 0: return pairs.Text(35434);
                case 1: return pairs.Text(35420);
                case 2: return pairs.Text(35407);
                case 3: return pairs.Text(35422);
                case 5: return pairs.Text(35443);
                default: return pairs.Text(35485);
            }
        // Counted in units of 1/100000 second: 1000 shows "0.010 s".
        case 18: return Format("%.3f s", double(v32) / 100000);
        // Counted in tenths: 28 shows "f/2.8".
        case 19: return Format("f/%.1f", double(v) / 10);
        case 20: {
            // Lists small codes beside plain speeds, so both 3 and 50 show "50". Other numbers
            // give no pair.
            static constexpr struct { uint16_t v; const wchar_t* t; } kIso[] = {
                {3, L"50"}, {50, L"50"}, {4, L"64"}, {6, L"100"}, {100, L"100"}, {7, L"125"}, {8, L"160"}, {9, L"200"},
                {200, L"200"}, {12, L"400"}, {400, L"400"}, {15, L"800"}, {800, L"800"}, {1600, L"1600"}, {3200, L"3200"}};
            for (const auto& i : kIso)
                if (i.v == v) return std::wstring(i.t);
            return std::nullopt;
        }
        // 50 stands for zero and each unit for a tenth: 45 shows "-0.50 eV".
        case 22: return Format("%.2f eV", (double(v) - 50) / 10);
        case 25: {
            static constexpr UINT kBalance[] = {35343, 35370, 35225, 35393, 35483, 35422, 35566, 35567, 35568, 35385, 35361};
            // The range test guards the array of eleven ids; larger numbers share one fallback
            // text.
            return pairs.Text(v <= 10 ? kBalance[v] : 35485);
        }
        case 26:
            switch (v) {
                case 1: return pairs.Text(35370);
                case 2: return pairs.Text(35225);
                case 4: return pairs.Text(35483);
                case 5: return pairs.Text(35422);
                // The three values share one text and are told apart by a number: 6, 7 and 8 get
                // 1, 2 and 3.
                case 6: case 7: case 8: return pairs.Text(35393) + L" " + std::to_wstring(v - 5);
                case 9: return pairs.Text(35385);
                case 10: return pairs.Text(35361);
                default: return pairs.Text(35485);
            }
        // Hundredths with the fraction dropped: 2400 shows "24 mm".
        case 29: return std::to_wstring(v32 / 100) + L" mm";
        default:
            if (const std::optional<UINT> id = FindValue(kPentaxValues, e.tag, v)) {
                // The tag is in the table but this value is not, so the pair is left out instead
                // of showing a bare number.
                if (*id == 0) return std::nullopt;
                return pairs.Text(*id);
            }
            return General(e, pairs.module());
    }
}

// Makers whose values are a table lookup of one 16- or 32-bit number.
enum class Pick { First16, Second16, First32 };

// Points at static tables with their lengths; it owns nothing.
struct TableMaker {
    const Label* labels;
    size_t labelCount;
    const ValueLabel* values;
    size_t valueCount;
    Pick pick;
};

constexpr Label kOlympusLabels[] = {{512, 35471}, {513, 35415}, {514, 35420}, {516, 35373}, {519, 35470}, {520, 35446}};
constexpr ValueLabel kOlympusValues[] = {{512, 0, 35434}, {512, 1, 35485}, {512, 2, 35380}, {512, 3, 35444},
                                         {513, 1, 35474}, {513, 2, 35400}, {513, 3, 35477}, {514, 1, 35434},
                                         {514, 2, 35420}};

constexpr Label kNikon1Labels[] = {{3, 35453}, {4, 35363}, {5, 35401}, {6, 35358},
                                   {7, 35490}, {8, 35394}, {10, 35372}, {11, 35384}};
// The rows with value -1 and id 0 have a purpose: a 16-bit reading is 0 to 65535 and never matches
// -1, yet the tag counts as listed. Tags 8 and 10 therefore never reach the general text and show
// only when their value is ASCII.
constexpr ValueLabel kNikon1Values[] = {
    {3, 1, 35486}, {3, 2, 35488}, {3, 3, 35487}, {3, 4, 35478}, {3, 5, 35480}, {3, 6, 35479}, {4, 1, 35362},
    {4, 2, 35429}, {5, 0, 35434}, {5, 1, 35356}, {5, 2, 35355}, {5, 3, 35368}, {5, 4, 35367}, {6, 0, 35414},
    {6, 2, 35412}, {6, 4, 35413}, {6, 5, 35411}, {7, 0, 35343}, {7, 1, 35450}, {7, 2, 35370}, {7, 3, 35406},
    {7, 4, 35392}, {7, 5, 35361}, {7, 6, 35472}, {8, -1, 0},   {10, -1, 0},   {11, 0, 35492}, {11, 1, 35493}};

constexpr Label kFujifilmLabels[] = {{4096, 35453}, {4097, 35461}, {4098, 35490}, {4099, 35362}, {4100, 35481},
                                     {4112, 35388}, {4113, 35391}, {4128, 35420}, {4129, 35395}, {4144, 35466},
                                     {4145, 35447}, {4352, 35354}, {4864, 35352}, {4865, 35396}, {4866, 35346}};
constexpr ValueLabel kFujifilmValues[] = {
    {4097, 1, 35469},   {4097, 2, 35469},   {4097, 3, 35434},   {4097, 4, 35399},   {4097, 5, 35399},
    {4098, 0, 35343},   {4098, 256, 35370}, {4098, 512, 35361}, {4098, 768, 35371}, {4098, 769, 35494},
    {4098, 770, 35491}, {4098, 1024, 35406}, {4098, 3840, 35369}, {4099, 0, 35434}, {4099, 256, 35400},
    {4099, 512, 35419}, {4100, 0, 35434},   {4100, 256, 35400}, {4100, 512, 35419}, {4112, 0, 35343},
    {4112, 1, 35437},   {4112, 2, 35436},   {4112, 3, 35455},   {4128, 0, 35436},   {4128, 1, 35437},
    {4144, 0, 35436},   {4144, 1, 35437},   {4129, 0, 35347},   {4129, 1, 35424},   {4145, 0, 35343},
    {4145, 1, 35448},   {4145, 2, 35416},   {4145, 4, 35473},   {4145, 5, 35430},   {4145, 6, 35452},
    {4145, 256, 35342}, {4145, 512, 35462}, {4145, 768, 35423}, {4352, 0, 35436},   {4352, 1, 35437},
    {4864, 0, 35432},   {4864, 1, 35352},   {4865, 0, 35348},   {4865, 1, 35440},   {4866, 0, 35345},
    {4866, 1, 35441}};

constexpr Label kCasioLabels[] = {{1, 35454}, {2, 35453}, {3, 35397}, {4, 35388},   {5, 35387},   {6, 35435},
                                  {7, 35490}, {10, 35372}, {11, 35461}, {12, 35366}, {13, 35457}, {20, 35358}};
// The row {10, -1, 0} lists tag 10 without a value that can match. This maker is decoded without
// the ASCII rule, so tag 10 is never shown.
constexpr ValueLabel kCasioValues[] = {
    {1, 1, 35464},   {1, 2, 35444},   {1, 3, 35431},   {1, 4, 35448},   {1, 5, 35416},   {2, 1, 35376},
    {2, 2, 35434},   {2, 3, 35382},   {3, 2, 35420},   {3, 3, 35347},   {3, 4, 35424},   {3, 5, 35407},
    {4, 1, 35343},   {4, 2, 35437},   {4, 3, 35436},   {4, 4, 35455},   {5, 11, 35489},  {5, 13, 35434},
    {5, 15, 35475},  {7, 1, 35343},   {7, 2, 35483},   {7, 3, 35370},   {7, 4, 35393},   {7, 5, 35460},
    {7, 129, 35422}, {10, -1, 0},     {11, 0, 35434},  {11, 1, 35419},  {11, 2, 35400},  {12, 0, 35434},
    {12, 1, 35419},  {12, 2, 35400},  {13, 0, 35434},  {13, 1, 35419},  {13, 2, 35400},  {20, 64, 35434},
    {20, 80, 35434}, {20, 100, 35400}, {20, 125, 35311}, {20, 244, 35313}, {20, 250, 35312}};

// Labels from the table; a listed key takes its value from the table (null when the value is not
// there), any other labelled key shows the general text.
void DecodeTable(const ExifMetadata& note, Pairs& pairs, const TableMaker& maker, bool asciiAsText) {
    // Pairs come out in the order of the note's entries, not in the order of the label table.
    for (size_t k = 0; k < note.GetCount(); ++k) {
        const ExifMetadataItem& e = *note.GetAt(k);
        UINT label = 0;
        for (size_t i = 0; i < maker.labelCount; ++i)
            if (maker.labels[i].key == e.tag) label = maker.labels[i].id;
        if (!label) continue;
        // This comes before the value table, so with asciiAsText set a text value is shown even
        // for a tag the table lists.
        if (asciiAsText && e.GetAsciiText()) {
            pairs.Add(label, AnsiToWide(e.GetAsciiText()));
            continue;
        }
        // The 16-bit readings widen without a sign, so 0xFFFF is compared as 65535; the 32-bit
        // reading is signed.
        const int32_t v = maker.pick == Pick::First32 ? int32_t(First32(e))
                          : maker.pick == Pick::Second16 ? Second16(e) : First16(e);
        bool keyed = false;
        UINT id = 0;
        for (size_t i = 0; i < maker.valueCount; ++i) {
            if (maker.values[i].key != e.tag) continue;
            keyed = true;
            if (maker.values[i].value == v) id = maker.values[i].id;
        }
        if (!keyed) {
            std::wstring text = General(e, pairs.module());
            // Just one table gets this cut to seven characters, and it is recognised by its
            // address. substr accepts shorter text.
            if (e.tag == 519 && &maker.labels[0] == &kOlympusLabels[0]) text = text.substr(0, 7);
            pairs.Add(label, text);
        } else if (id) {
            pairs.AddId(label, id);
        }
    }
}

// Canon: the camera-settings (tag 1) and shot-information (tag 4) arrays.
struct CanonElement {
    // The index counts 16-bit elements from the start of the array, where element 0 is the length.
    uint16_t index;
    UINT label;
};

constexpr CanonElement kCanonSettings[] = {{1, 35421},  {2, 35458},  {4, 35388},  {5, 35365},  {7, 35395},
                                           {10, 35404}, {11, 35375}, {13, 35366}, {14, 35457}, {15, 35461},
                                           {16, 35408}, {17, 35427}, {19, 35339}, {20, 35378}};

constexpr ValueLabel kCanonSettingValues[] = {
    {1, 1, 35420},      {1, 2, 35434},      {4, 0, 35389},      {4, 1, 35343},      {4, 2, 35437},
    {4, 3, 35455},      {4, 4, 35467},      {4, 5, 35344},      {4, 6, 35438},      {4, 16, 35379},
    {5, 0, 35463},      {5, 1, 35364},      {7, 0, 35439},      {7, 1, 35341},      {7, 2, 35340},
    {7, 3, 35428},      {7, 4, 35463},      {7, 5, 35364},      {7, 6, 35428},      {10, 0, 35417},
    {10, 1, 35426},     {10, 2, 35468},     {11, 0, 35398},     {11, 1, 35422},     {11, 2, 35416},
    {11, 3, 35381},     {11, 4, 35465},     {11, 5, 35430},     {11, 6, 35351},     {11, 7, 35459},
    {11, 8, 35449},     {11, 9, 35473},     {11, 10, 35420},    {11, 11, 35443},    {16, 15, 35343},
    {16, 16, 35314},    {16, 17, 35315},    {16, 18, 35316},    {16, 19, 35317},    {17, 3, 35377},
    {17, 4, 35445},     {17, 5, 35360},     {19, 0x3000, 35433}, {19, 0x3001, 35349}, {19, 0x3002, 35456},
    {19, 0x3003, 35359}, {19, 0x3004, 35418}, {20, 0, 35374},    {20, 1, 35451},     {20, 2, 35484},
    {20, 3, 35350},     {20, 4, 35422},     {20, 5, 35337}};

// Elements are compared as unsigned 16-bit numbers, so negative settings are written that way: -12
// is listed as 0xFFF4. A row with -12 itself would never match.
constexpr ValueLabel kCanonShotValues[] = {
    {7, 0, 35343},   {7, 1, 35476},   {7, 2, 35361},   {7, 3, 35483},   {7, 4, 35393},   {7, 5, 35385},
    {7, 6, 35369},   {7, 15, 35369},  {7, 7, 37815},   {7, 8, 35460},   {7, 9, 35422},   {7, 10, 37816},
    {7, 11, 37817},  {7, 12, 37818},  {7, 14, 37819},  {7, 16, 35569},  {7, 17, 37820},  {15, 0, 35318},
    {15, 12, 35319}, {15, 16, 35321}, {15, 20, 35323}, {15, 32, 35325}, {15, 44, 35327}, {15, 48, 35329},
    {15, 52, 35331}, {15, 64, 35333}, {15, 0xFFC0, 35334}, {15, 0xFFCC, 35332}, {15, 0xFFD0, 35330},
    {15, 0xFFD4, 35328}, {15, 0xFFE0, 35326}, {15, 0xFFEC, 35324}, {15, 0xFFF0, 35322}, {15, 0xFFF4, 35320}};

// Adds one pair for each element that has a label. Both arrays come here, and e.tag tells which
// meaning the indexes have. exif is the picture's main metadata, needed for one element.
void CanonArray(const ExifMetadataItem& e, const ExifMetadata& exif, Pairs& pairs) {
    if (e.type != kShort || e.count < 1) return;
    const uint8_t* p = e.Bytes();
    // Does not check i itself; the callers stay below e.count.
    auto element = [&](uint32_t i, bool swap) {
        uint16_t v;
        std::memcpy(&v, p + 2 * size_t(i), 2);
        return swap ? uint16_t(v >> 8 | v << 8) : v;
    };
    // The first element is the array's length in bytes; the order in which it fits is used.
    bool swap = false;
    // Parsing has already brought the array into the machine's order; this covers an array stored
    // the other way round. With 23 elements, a length read as 0x2E00 gives 5888 elements and
    // cannot fit, while swapped it is 0x002E, or 46 bytes, and fits exactly. If neither order
    // fits, nothing is added.
    uint32_t length = element(0, false);
    if (length / 2 > e.count) {
        swap = true;
        length = element(0, true);
        if (length / 2 > e.count) return;
    }
    // Starts after the length element and ends at the length the array states, which can be less
    // than the entry holds.
    for (uint32_t i = 1; i + 1 <= length / 2 && i < e.count; ++i) {
        const uint16_t v = element(i, swap);
        if (e.tag == 4) {
            // In the shot array only elements 7 and 15 are shown. A value without a row still gets
            // a pair, with the fallback text 35485.
            const UINT label = i == 7 ? 35490 : i == 15 ? 35386 : 0;
            if (!label) continue;
            const std::optional<UINT> id = FindValue(kCanonShotValues, uint16_t(i), v);
            pairs.AddId(label, id && *id ? *id : 35485);
            continue;
        }
        UINT label = 0;
        for (const CanonElement& c : kCanonSettings)
            if (c.index == i) label = c.label;
        if (!label) continue;
        switch (i) {
            case 1:
            case 5:
                // For these two elements an unknown value leaves the pair out; the default case
                // shows the fallback text instead.
                if (const std::optional<UINT> id = FindValue(kCanonSettingValues, uint16_t(i), v); id && *id) pairs.AddId(label, *id);
                break;
            case 2:
                // Stored in tenths of a second; 0 gives no pair.
                if (v) pairs.Add(label, Format("%.1g s", double(v) / 10));
                break;
            case 13: case 14: case 15: {
                int s = int16_t(v);
                // Negative numbers occur in 15-bit form as well as 16-bit form: 32767 becomes -1
                // here, just as 65535 does through the int16_t cast.
                if (v >= 16385 && v <= 32767) s = int(v) - 32768;
                pairs.Add(label, std::to_wstring(s));
                break;
            }
            case 16:
                // With 0 the array gives no speed of its own, so the text comes from the picture's
                // EXIF entry 34855. If that is missing too, there is no pair.
                if (v == 0) {
                    if (const ExifMetadataItem* iso = exif.FindTag(34855)) {
                        std::vector<wchar_t> text(32);
                        iso->FormatValue(text.data(), text.size(), pairs.module());
                        pairs.Add(label, text.data());
                    }
                    break;
                }
                [[fallthrough]];
            default: {
                const std::optional<UINT> id = FindValue(kCanonSettingValues, uint16_t(i), v);
                pairs.AddId(label, id && *id ? *id : 35485);
            }
        }
    }
}

// Tags 1 and 4 are arrays that expand into many pairs; the other listed tags give one pair each,
// and the rest are ignored. exif is only handed on to CanonArray.
void DecodeCanon(const ExifMetadata& note, const ExifMetadata& exif, Pairs& pairs) {
    for (size_t k = 0; k < note.GetCount(); ++k) {
        const ExifMetadataItem& e = *note.GetAt(k);
        switch (e.tag) {
            case 1: case 4: CanonArray(e, exif, pairs); break;
            case 6: pairs.Add(35405, General(e, pairs.module())); break;
            case 7: pairs.Add(35383, General(e, pairs.module())); break;
            case 9: pairs.Add(35442, General(e, pairs.module())); break;
            case 8: {
                const uint32_t v = First32(e);
                char text[32];
                std::snprintf(text, sizeof text, "%3.3u-%4.4u", v / 1000, v % 1000);
                pairs.Add(35402, std::wstring(text, text + std::strlen(text)));
                break;
            }
            case 12: pairs.Add(35357, std::to_wstring(int32_t(First32(e)))); break;
        }
    }
}

// Minolta camera settings: an array of big-endian 32-bit elements, each by its index.
constexpr Label kMinoltaLabels[] = {
    {1, 35378},  {2, 35388},  {3, 35490},  {4, 35404},  {5, 35453},  {6, 35524},  {7, 35427},  {8, 35501},
    {9, 35032},  {10, 35033}, {11, 35421}, {12, 35372}, {13, 35035}, {14, 35354}, {16, 35502}, {17, 35503},
    {18, 35041}, {19, 35504}, {20, 35505}, {21, 35506}, {22, 35507}, {23, 35036}, {26, 35508}, {27, 35509},
    {28, 35510}, {29, 35511}, {30, 35512}, {31, 35457}, {32, 35366}, {33, 35461}, {34, 35513}, {35, 35386},
    {36, 35408}, {37, 35007}, {38, 35514}, {39, 35515}, {40, 35363}, {41, 35516}, {42, 35517}, {43, 35518},
    {44, 35034}, {45, 35519}, {46, 35520}, {47, 35521}, {48, 35395}, {49, 35522}, {50, 35523}};

// Signed values by element index. An index listed here shows nothing for a value without a row, so
// adding the first row for an index also switches off its off/on fallback in MinoltaValue.
constexpr ValueLabel kMinoltaValues[] = {
    {2, 0, 35525},  {2, 1, 35455},  {2, 2, 35527},  {2, 3, 35528},  {3, 0, 35343},  {3, 1, 35370},
    {3, 2, 35361},  {3, 3, 35483},  {3, 5, 35369},  {3, 7, 35393},  {3, 8, 35567},  {3, 11, 35569},
    {3, 12, 35570}, {5, 0, 35529},  {5, 1, 35530},  {5, 2, 35382},  {5, 3, 35474},  {5, 4, 35376},
    {5, 5, 35531},  {6, 0, 35463},  {6, 1, 35364},  {6, 2, 35382},  {6, 3, 35458},  {6, 4, 35354},
    {6, 5, 35533},  {7, 0, 35534},  {7, 1, 35360},  {7, 2, 35177},  {12, 0, 35436}, {12, 1, 35535},
    {12, 3, 35485}, {20, 0, 35536}, {20, 1, 35537}, {33, 0, 35399}, {33, 1, 35434}, {33, 2, 35469},
    {34, 0, 35299}, {34, 1, 35448}, {34, 2, 35538}, {34, 3, 35539}, {34, 4, 35540}, {34, 5, 35541},
    {36, 4, 35343}, {38, 0, 35542}, {38, 1, 35543}, {39, 0, 35544}, {39, 1, 35545}, {40, 0, 35546},
    {40, 1, 35547}, {40, 2, 35548}, {40, 3, 35549}, {40, 4, 35550}, {43, 0, 35536}, {43, 1, 35551},
    {47, 0, 35552}, {47, 1, 35547}, {47, 2, 35553}, {47, 3, 35554}, {47, 4, 35555}, {49, 0, 35556},
    {49, 1, 35557}, {50, 0, 35558}, {50, 1, 35366}, {50, 2, 35457}, {50, 3, 35559}};

// The text for element i, or null for no pair. Cases that break go on to the value table and then
// to the off/on rule; cases that return have the last word. s is the same 32 bits as v, read as
// signed.
std::optional<std::wstring> MinoltaValue(uint32_t i, uint32_t v, const Pairs& pairs) {
    const int32_t s = int32_t(v);
    auto text = [&](UINT id) { return std::optional<std::wstring>(pairs.Text(id)); };
    auto number = [](int64_t n) { return std::optional<std::wstring>(std::to_wstring(n)); };
    switch (i) {
        case 1: {
            static constexpr const wchar_t* kModes[] = {L"P ", L"A ", L"S ", L"M "};
            // The letter is put in front for 0 to 3; larger numbers show the resource text alone.
            return (v < 4 ? std::wstring(kModes[v]) : std::wstring()) + pairs.Text(35560);
        }
        case 6:
            // Values 6 and 7 need a prefix that a table row cannot hold; 0 to 5 are found in the
            // table.
            if (v == 6 || v == 7) return std::wstring(v == 6 ? L"UHS " : L"HS ") + pairs.Text(35364);
            break;
        case 8: {
            // A film speed; values beyond any real one show nothing (and never overflow).
            const double speed = std::pow(2.0, double(v / 8) - 1) * 3.125;
            // The test is negated so that infinity, which a large v produces, is refused before
            // the cast to an integer. The speed doubles every 8 units: 48 gives 2^5 * 3.125 = 100
            // and 56 gives 200.
            if (!(speed < 1e15)) return std::nullopt;
            return number(int64_t(speed));
        }
        // Halves every 8 units: 48 gives 1.000 and 56 gives 0.500.
        case 9: return Format("%.3f", std::pow(2.0, (48.0 - double(s)) / 8));
        case 10:
        case 23: {
            // Doubles every 16 units: 56 gives 2^(3.5 - 0.5) = 8.0. Results of 100 and more are
            // not shown.
            const double f = std::pow(2.0, double(v) / 16 - 0.5);
            if (f < 100) return Format("%.1f", f);
            return std::nullopt;
        }
        case 12:
            if (v == 2) return pairs.Text(35372) + L" 2x";
            break;
        // Thirds of a step with 6 as zero: 7 shows "0.33 eV".
        case 13: return Format("%.2f eV", double(s) / 3 - 2);
        case 14: {
            static constexpr const wchar_t* kSteps[] = {L"1/3 eV", L"2/3 eV", L"1 eV"};
            if (v < 3) return std::wstring(kSteps[v]);
            return std::nullopt;
        }
        // Stored counting from 0, so 0 shows 1. Widening to 64 bits first keeps the addition from
        // overflowing at the largest int32_t.
        case 16: return number(int64_t(s) + 1);
        case 17: case 27: case 42: case 45: case 46: return number(s);
        case 18: return Format("%.3f", double(s) / 256);
        case 19:
            // Zero has a text of its own; other numbers are thousandths, so 1500 shows "1.500 m".
            if (v == 0) return text(35407);
            return Format("%.3f m", double(v) / 1000);
        case 21:
        case 22: {
            char t[48];
            // The date has the year in the upper half: 0x07D20C19 shows "2002/12/25". The time has
            // the hour in the upper half, so 0x000E1E0F shows "14:30:15".
            if (i == 21) std::snprintf(t, sizeof t, "%.4d/%.2d/%.2d", int(v >> 16), int(int8_t(v >> 8)), int(int8_t(v)));
            else std::snprintf(t, sizeof t, "%d:%.2d:%.2d", int(v >> 16), int(int8_t(v >> 8)), int(int8_t(v)));
            return std::wstring(t, t + std::strlen(t));
        }
        case 28: case 29: case 30: return Format("%.2f", double(s) / 256);
        // 3 stands for zero, so 0 shows -3; the wider type keeps the subtraction from overflowing.
        case 31: case 32: case 41: return number(int64_t(s) - 3);
        // Thirds of a step with 6 as zero: 9 shows "1.00 eV".
        case 35: return Format("%.2f eV", (double(s) - 6) / 3);
        case 36: {
            static constexpr const wchar_t* kIso[] = {L"100", L"200", L"400", L"800"};
            // 4 has a row in the value table, and larger numbers find none there and show nothing.
            if (v < 4) return std::wstring(kIso[v]);
            break;
        }
        case 37: {
            static constexpr const wchar_t* kModels[] = {L"DiMAGE 7", L"DiMAGE 5", L"DiMAGE S304", L"DiMAGE S404",
                                                         L"DiMAGE 7i", L"DiMAGE 7Hi"};
            if (v < 6) return std::wstring(kModels[v]);
            return std::nullopt;
        }
        // Eighths with 48 as zero: 52 shows "0.50".
        case 44: return Format("%.2f", double(s) / 8 - 6);
        case 48:
            if (v < 2) return std::wstring(v == 0 ? L"AF" : L"MF");
            return std::nullopt;
    }
    bool keyed = false;
    for (const ValueLabel& l : kMinoltaValues) {
        if (l.key != i) continue;
        keyed = true;
        if (l.value == s) return text(l.id);
    }
    // An index in the table never falls through to off and on, which would be misleading for a
    // value the table merely lacks.
    if (keyed) return std::nullopt;
    // Elements without a rule of their own: off and on.
    if (v < 2) return text(v == 0 ? 35436 : 35437);
    return std::nullopt;
}

// The position of each 32-bit element gives its meaning. An incomplete element at the end is
// ignored, because n is rounded down.
void DecodeMinolta(const ExifMetadataItem& e, Pairs& pairs) {
    if (e.type != kLong && e.type != kUndefined) return;
    const uint8_t* p = e.Bytes();
    const uint64_t n = ExifValueSize(e) / 4;
    if (!p) return;
    int imageSize = -1;
    bool dimage5 = false;
    for (uint64_t i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        // Parsing turns typed numbers into the machine's order but leaves undefined bytes alone,
        // so these are read here in the array's own big-endian order.
        if (e.type == kUndefined) v = win::Load32(p + 4 * i, win::ByteOrder::Big);  // raw bytes of the note
        // The index is held at 0xFFFF instead of being cut to 16 bits; otherwise element 65537
        // would be taken for element 1.
        const UINT label = Find(kMinoltaLabels, uint16_t(std::min<uint64_t>(i, 0xFFFF)));
        if (!label) continue;
        // The image size is put aside because its text depends on the model in element 37, which
        // comes later. Its pair is therefore added last.
        if (i == 4) {
            imageSize = int(v);
            continue;
        }
        if (i == 37 && v == 1) dimage5 = true;
        if (const std::optional<std::wstring> value = MinoltaValue(uint32_t(i), v, pairs)) pairs.Add(label, *value);
    }
    if (imageSize >= 0)
        if (const std::wstring size = GetMinoltaImageSizeText(imageSize, dimage5); !size.empty()) pairs.Add(35404, size);
}

// Epson: pairs appended directly; numbers in this machine's order, a value held in place read
// by the note's order (the second of two SHORTs stands first in a big-endian note).
void DecodeEpson(const ExifMetadata& note, Pairs& pairs, bool littleEndian) {
    for (size_t k = 0; k < note.GetCount(); ++k) {
        const ExifMetadataItem& e = *note.GetAt(k);
        const uint8_t* p = e.Bytes();
        const uint64_t size = ExifValueSize(e);
        // These two readers check the entry's size and give 0 beyond it, so the cases below need
        // no bounds checks for them.
        auto u16 = [&](uint32_t i) {
            uint16_t v = 0;
            if (p && size >= 2 * uint64_t(i) + 2) std::memcpy(&v, p + 2 * i, 2);
            return v;
        };
        auto u32 = [&](uint32_t i) {
            uint32_t v = 0;
            if (p && size >= 4 * uint64_t(i) + 4) std::memcpy(&v, p + 4 * i, 4);
            return v;
        };
        switch (e.tag) {
            case 513:
                if (e.count >= 2) {
                    // In a big-endian note the shorts {0, 16} held in place form the field
                    // 0x00000010. On a little-endian machine its first half in memory is 16, the
                    // second short. Longer values were turned one by one, and there index 1 is
                    // right.
                    const uint16_t v = size <= 4 && !littleEndian ? u16(0) : u16(1);
                    if (v == 0 || v == 16) pairs.AddId(35571, v == 0 ? 35604 : 35605);
                }
                break;
            case 515:
                if (First16(e) < 2) pairs.AddId(35606, First16(e) == 0 ? 35606 : 35607);
                break;
            case 518:
                // The texts for 0 to 4 follow each other from 35608 to 35612.
                if (First16(e) <= 4) pairs.AddId(35573, 35608 + First16(e));
                break;
            case 521:
                // The view is limited to the entry's size and then cut at the first null, so the
                // text needs no terminator of its own.
                if (p) pairs.Add(35574, AnsiToWide(std::string_view(reinterpret_cast<const char*>(p), size_t(size)).substr(0, std::string_view(reinterpret_cast<const char*>(p), size_t(size)).find('\0'))));
                break;
            case 523:
            case 524:
                pairs.Add(e.tag == 523 ? 35576 : 35577, std::to_wstring(int32_t(u32(0))));
                break;
            case 525: {
                std::vector<wchar_t> text(128);
                e.FormatValue(text.data(), text.size(), pairs.module());
                pairs.Add(35578, text.data());
                break;
            }
            case 1024:
                if (e.count >= 4)
                    for (uint32_t i = 0; i < 4; ++i) pairs.Add(35585 + i, std::to_wstring(int16_t(u16(i))));
                break;
            case 1025:
                if (e.count >= 4)
                    for (uint32_t i = 0; i < 4; ++i) pairs.Add(35589 + i, std::to_wstring(int32_t(u32(i))));
                break;
            case 1152: {
                if (e.count < 6) break;
                const int16_t first = int16_t(u16(0));
                // Numbers other than 1 and -1 still add the pair, with an empty value; the
                // elements below do the same.
                pairs.Add(35593, first == 1 ? pairs.Text(35613) : first == -1 ? pairs.Text(35614) : std::wstring());
                static constexpr UINT kLevels[3][6] = {{35604, 35615, 35616, 35613, 35617, 35618},
                                                       {35604, 35615, 35616, 35613, 35622, 35621},
                                                       {35604, 35623, 35624, 35613, 35626, 35625}};
                static constexpr UINT kLabels[4] = {35594, 35595, 35596, 35597};
                for (uint32_t i = 1; i <= 4; ++i) {
                    const uint16_t v = u16(i);
                    // Elements 1 and 2 share the first row of texts; element 3 uses the second row
                    // and element 4 the third.
                    const UINT* levels = kLevels[i <= 2 ? 0 : i - 2];
                    // Levels are stored around 128 and index the row from there: 133 gives column
                    // 5, the last one.
                    pairs.Add(kLabels[i - 1], v >= 128 && v <= 133 ? pairs.Text(levels[v - 128]) : std::wstring());
                }
                const uint16_t nr = u16(5);
                // 128 is the normal level with its own text; 130 shows "N.R. Level 2".
                pairs.Add(35598, nr == 128 ? pairs.Text(35604) : L"N.R. Level " + std::to_wstring(int(nr) - 128));
                break;
            }
            case 3328:
                if (e.count < 5) break;
                pairs.Add(35599, u16(0) <= 2 ? pairs.Text(35627 + u16(0)) : std::wstring());
                // Elements 1 to 4 go with the labels 35600 to 35603.
                for (uint32_t i = 1; i <= 4; ++i) pairs.Add(35599 + i, std::to_wstring(int16_t(u16(i))));
                break;
        }
    }
}

}  // namespace

// A second Olympus decoder that appends its pairs directly; offered beside the dispatcher.
void DecodeOlympusPairs(const ExifMetadata& note, std::vector<std::wstring>& labels, std::vector<std::wstring>& values,
                        const ResourceModule* module, bool littleEndian) {
    // The caller passes a directory already parsed and the byte order that ParseMakerNoteIfd
    // reported for it. Nothing is returned; pairs are added after those already in the lists.
    Pairs pairs(labels, values, module);
    for (size_t k = 0; k < note.GetCount(); ++k) {
        const ExifMetadataItem& e = *note.GetAt(k);
        const uint8_t* p = e.Bytes();
        const uint64_t size = ExifValueSize(e);
        // The second of two shorts. When they are held in place in a big-endian note, it stands in
        // the first half of the converted field.
        const uint16_t second = size <= 4 && !littleEndian ? First16(e) : Second16(e);
        switch (e.tag) {
            case 512: {
                const uint32_t v = First32(e);
                pairs.AddId(35800, v == 2 ? 35701 : v == 3 ? 35702 : 35700);
                break;
            }
            case 514: pairs.AddId(35803, second == 0 ? 35700 : 35707); break;
            case 515: pairs.AddId(35804, second == 0 ? 35708 : 35709); break;
            case 516:
            case 517: {
                uint32_t r[2] = {0, 0};
                if (p && size >= 8) std::memcpy(r, p, 8);
                // Both parts must be nonzero, which also rules out a division by zero: 28 / 10
                // shows "2.8". A value shorter than 8 bytes leaves both at 0 and gets the fallback
                // text.
                pairs.Add(e.tag == 516 ? 35805 : 35806, r[0] && r[1] ? Format("%2.1f", double(r[0]) / r[1]) : pairs.Text(35174));
                break;
            }
            case 519:
            case 520: pairs.Add(e.tag == 519 ? 35807 : 35808, General(e, module)); break;
            case 4113: {
                // Nine shorts are copied below, so the type and the count are checked together.
                if (!p || e.type != kShort || e.count < 9) break;
                uint16_t m[9];
                std::memcpy(m, p, sizeof m);
                char text[160];
                std::snprintf(text, sizeof text, "[(0x%x 0x%x 0x%x)(0x%x 0x%x 0x%x)(0x%x 0x%x 0x%x)]", m[0], m[1], m[2], m[3],
                              m[4], m[5], m[6], m[7], m[8]);
                pairs.Add(35809, std::wstring(text, text + std::strlen(text)));
                break;
            }
            case 4142:
            case 4143: pairs.Add(e.tag == 4142 ? 35810 : 35811, std::to_wstring(int32_t(First32(e)))); break;
        }
    }
}

namespace {

// For makers whose values need code and not just a table. A null from value drops the label as
// well, which keeps the two lists level. The function gets each labelled entry and the Pairs
// object, from which it can load texts.
template <class ValueFn>
void LabelAndValue(const ExifMetadata& note, Pairs& pairs, const Label* labels, size_t n, ValueFn value) {
    for (size_t k = 0; k < note.GetCount(); ++k) {
        const ExifMetadataItem& e = *note.GetAt(k);
        UINT label = 0;
        for (size_t i = 0; i < n; ++i)
            if (labels[i].key == e.tag) label = labels[i].id;
        if (!label) continue;
        if (const std::optional<std::wstring> v = value(e, pairs)) pairs.Add(label, *v);
    }
}

// substr limits itself to the text, so a text shorter than the prefix simply compares unequal.
// Case matters.
bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

bool ParseMakerNoteIfd(const uint8_t* note, int64_t adjust, uint64_t start, size_t size, ExifMetadata& out,
                       bool& littleEndian, bool strict) {
    // start is the directory's position in the note, and adjust is what must be taken off a stored
    // offset to get a position in the note. littleEndian is a first guess on entry and the order
    // found on success; on failure it and out stay unchanged.
    if (!note) return false;
    win::ByteCursor all(note, size);
    // Each try works on a copy of the cursor, so the first reading does not disturb the second.
    auto countAt = [&](bool little) -> std::optional<uint16_t> {
        win::ByteCursor c = all;
        c.setOrder(little ? win::ByteOrder::Little : win::ByteOrder::Big);
        c.seek(start);
        return c.u16();
    };
    bool order = littleEndian;
    std::optional<uint16_t> n = countAt(order);
    if (!n) return false;
    // The count itself reveals the order. Twelve entries stored as 00 0C read as 3072 in
    // little-endian order, which is refused, and as 12 after the switch. A count of 1 to 100 fits
    // in one byte, so the opposite reading is at least 256 and both orders can never pass.
    if (*n == 0 || *n > 100) {
        order = !order;
        n = countAt(order);
        if (!n || *n == 0 || *n > 100) return false;
    }
    win::ByteCursor in = all;
    in.setOrder(order ? win::ByteOrder::Little : win::ByteOrder::Big);
    in.seek(start + 2);
    // An entry takes 12 bytes: two shorts and two 32-bit numbers. This check for all of them is
    // what allows the loop to use the cursor's results without testing each one.
    if (!in.has(uint64_t(*n) * 12)) return false;
    // Entries wait here until the whole directory has been read, so that a strict failure can
    // delete them without having touched out.
    std::vector<ExifMetadataItem*> entries;
    auto drop = [&] {
        for (ExifMetadataItem* e : entries) delete e;
        return false;
    };
    for (uint16_t i = 0; i < *n; ++i) {
        const uint16_t tag = *in.u16(), type = *in.u16();
        const uint32_t count = *in.u32(), field = *in.u32();
        if (tag == 0x280) continue;
        const uint32_t unit = ExifTypeSize(type);
        // A type of unknown size cannot be measured, so its entry is passed over, also in strict
        // mode.
        if (unit == 0) continue;
        // Multiplied in 64 bits, because count comes from the note and the product can exceed 32
        // bits.
        const uint64_t bytes = uint64_t(unit) * count;
        if (bytes <= 4) {
            // The 32-bit field as converted from the directory's order, whatever the type.
            uint8_t value[4];
            // For a SHORT 5 in a big-endian note, the bytes 00 05 00 00 become the number
            // 0x00050000; on a little-endian machine the 5 then lies in the second half, where
            // Second16 reads it. From a little-endian note it lies in the first half. All four
            // bytes are kept, even if the count covers fewer.
            std::memcpy(value, &field, 4);
            entries.push_back(new ExifMetadataItem(tag, type, value, 4));
            continue;
        }
        // Signed, since an offset can point in front of the note: with adjust 700, offset 900 is
        // position 200 and offset 600 is -100, which is refused.
        const int64_t at = int64_t(field) - adjust;
        // Comparing with size - at, after at is known to be within size, avoids a sum that could
        // overflow.
        if (at < 0 || uint64_t(at) > size || bytes > size - uint64_t(at)) {
            // Strict mode takes one bad offset as a sign that this is no directory at all;
            // otherwise only this entry is lost.
            if (strict) return drop();
            continue;
        }
        std::vector<uint8_t> value(note + at, note + at + bytes);
        // Works on the copy, so the note's bytes stay as they were for another attempt at parsing.
        ToHostOrder(value, type, order);
        entries.push_back(new ExifMetadataItem(tag, type, value.data(), int64_t(value.size())));
    }
    // From here on the entries belong to out.
    for (ExifMetadataItem* e : entries) out.AddEntry(e);
    littleEndian = order;
    return true;
}

// The flag changes the text for 0 only. An unknown number gives empty text, and DecodeMinolta then
// adds no pair.
std::wstring GetMinoltaImageSizeText(int size, bool dimage5) {
    switch (size) {
        case 0: return dimage5 ? L"2048 x 1536" : L"2560 x 1920";
        case 1: return L"1600 x 1200";
        case 2: return L"1280 x 960";
        case 3: return L"640 x 480";
        default: return {};
    }
}

// Returns the maker's code, or 0 when an entry is missing, no maker matches or the directory
// cannot be read. A code does not promise any pairs. Pairs are added to the lists without clearing
// them. littleEndian is a first guess that some branches use, while others start from a fixed
// order; parsing corrects either.
int DecodeMakerNote(const ExifMetadata& exif, int64_t adjust, std::vector<std::wstring>& labels,
                    std::vector<std::wstring>& values, const ResourceModule* module, bool littleEndian) {
    const ExifMetadataItem* noteEntry = exif.FindTag(kMakerNoteTag);
    const ExifMetadataItem* makeEntry = exif.FindTag(kMakeTag);
    if (!noteEntry || !makeEntry || !noteEntry->Bytes()) return 0;
    const uint8_t* note = noteEntry->Bytes();
    const size_t size = size_t(ExifValueSize(*noteEntry));
    wchar_t makeText[32];
    // The make is cut to 31 characters, which is longer than any prefix compared below.
    makeEntry->FormatValue(makeText, 32, module);
    const std::wstring make = makeText;
    // Looks for the "II" of a TIFF header at offset 10. It is only a first guess for the branch
    // that follows.
    const bool detectedLittle = size >= 12 && note[10] == 'I' && note[11] == 'I';
    auto startsWithText = [&](const char* text) {
        // Including the terminator makes the match exact: a note that goes on with more letters
        // after the signature is not accepted.
        const size_t n = std::strlen(text) + 1;  // with its terminator
        return size >= n && std::memcmp(note, text, n) == 0;
    };
    Pairs pairs(labels, values, module);

    if (StartsWith(make, L"NIKON")) {
        ExifMetadata parsed;
        bool order = detectedLittle;
        bool ok = false;
        bool type1 = false;
        if (startsWithText("Nikon")) {
            // The signature with its terminator takes six bytes, so byte 6, the note's type, has
            // to exist before it is read.
            if (size <= 6) return 0;
            if (note[6] == 1) {
                type1 = true;
                // The directory follows the eight-byte prefix, and its offsets need the caller's
                // adjust.
                ok = ParseMakerNoteIfd(note, adjust, 8, size, parsed, order, false);
            } else if (note[6] == 2) {
                // A TIFF header at note offset 10; offsets count from it.
                if (size < 18) return 0;
                // Passing the header's address as the start makes its offsets usable with adjust
                // 0. The directory lies 8 bytes after the header, at note offset 18, which is why
                // shorter notes are refused above.
                ok = ParseMakerNoteIfd(note + 10, 0, 8, size - 10, parsed, order, false);
            } else {
                ok = ParseMakerNoteIfd(note, adjust, 0, size, parsed, order, false);
            }
        } else {
            // Without a signature nothing proves the layout, so parsing is strict here.
            ok = ParseMakerNoteIfd(note, adjust, 0, size, parsed, order, true);
        }
        if (!ok) return 0;
        if (type1) {
            // order now holds the order that parsing found. It decides which half of an in-place
            // field has the SHORT, and type 1 notes also show ASCII values as text.
            DecodeTable(parsed, pairs, {kNikon1Labels, std::size(kNikon1Labels), kNikon1Values, std::size(kNikon1Values),
                                        order ? Pick::First16 : Pick::Second16}, true);
            return kMakerNikon;
        }
        LabelAndValue(parsed, pairs, kNikon3Labels, std::size(kNikon3Labels), Nikon3Value);
        return kMakerNikon;
    }
    int code = 0;
    if (make.find(L"EPSON") != std::wstring::npos) {
        ExifMetadata parsed;
        // A copy, because parsing may change it and the checks below need the caller's guess.
        bool order = littleEndian;
        if (ParseMakerNoteIfd(note, adjust, 8, size, parsed, order, false)) {
            DecodeEpson(parsed, pairs, order);
            code = kMakerEpson;
        }
        // The checks below still run.
    }
    // Needs both the make and the signature; without the signature the remaining checks run and
    // the result is code.
    if (StartsWith(make, L"OLYMPUS") && startsWithText("OLYMP")) {
        ExifMetadata parsed;
        bool order = littleEndian;
        if (!ParseMakerNoteIfd(note, adjust, 8, size, parsed, order, false)) return 0;
        // 512 is read as a 32-bit number, the others as 16-bit ones.
        ExifMetadata special, rest;
        // DecodeTable reads every entry of a call the same way, so the entries are split in two
        // sets. They are copied because each set owns its entries, and the pair for 512 comes out
        // first.
        for (size_t k = 0; k < parsed.GetCount(); ++k) {
            const ExifMetadataItem& e = *parsed.GetAt(k);
            (e.tag == 512 ? special : rest).AddEntry(new ExifMetadataItem(static_cast<const ExifRawEntry&>(e)));
        }
        DecodeTable(special, pairs, {kOlympusLabels, std::size(kOlympusLabels), kOlympusValues, std::size(kOlympusValues), Pick::First32}, false);
        DecodeTable(rest, pairs, {kOlympusLabels, std::size(kOlympusLabels), kOlympusValues, std::size(kOlympusValues),
                                  order ? Pick::First16 : Pick::Second16}, false);
        return kMakerOlympus;
    }
    if (StartsWith(make, L"CASIO")) {
        ExifMetadata parsed;
        // The order starts as big-endian, and parsing is strict since this note has no signature
        // to check.
        bool order = false;
        if (!ParseMakerNoteIfd(note, adjust, 0, size, parsed, order, true)) return 0;
        // The note is big-endian, so a SHORT held in place stands in the second half.
        DecodeTable(parsed, pairs, {kCasioLabels, std::size(kCasioLabels), kCasioValues, std::size(kCasioValues),
                                    order ? Pick::First16 : Pick::Second16}, false);
        return kMakerCasio;
    }
    if (StartsWith(make, L"FUJIFILM")) {
        if (size < 12) return 0;
        // The directory's position is stored low byte first whatever the machine, hence the
        // shifts: 0C 00 00 00 is 12. A number above 0x10000 is not believed and 0 is tried
        // instead.
        uint32_t start = uint32_t(note[8]) | uint32_t(note[9]) << 8 | uint32_t(note[10]) << 16 | uint32_t(note[11]) << 24;
        if (start > 0x10000) start = 0;
        ExifMetadata parsed;
        bool order = true;
        // Offsets count from the start of the note here, so the caller's adjust is not used.
        if (!ParseMakerNoteIfd(note, 0, start, size, parsed, order, false)) return 0;
        DecodeTable(parsed, pairs, {kFujifilmLabels, std::size(kFujifilmLabels), kFujifilmValues, std::size(kFujifilmValues),
                                    order ? Pick::First16 : Pick::Second16}, false);
        return kMakerFujifilm;
    }
    if (StartsWith(make, L"Canon")) {
        ExifMetadata parsed;
        bool order = true;
        // The order found is not passed on; CanonArray checks the order of its arrays by their
        // length element.
        if (!ParseMakerNoteIfd(note, adjust, 0, size, parsed, order, false)) return 0;
        DecodeCanon(parsed, exif, pairs);
        return kMakerCanon;
    }
    if (StartsWith(make, L"Minolta Co., Ltd.")) {
        ExifMetadata parsed;
        bool order = false;
        if (!ParseMakerNoteIfd(note, adjust, 0, size, parsed, order, false)) return 0;
        // Only these three tags hold the settings array. If more than one is present, each adds
        // its own pairs.
        for (size_t k = 0; k < parsed.GetCount(); ++k)
            if (const ExifMetadataItem& e = *parsed.GetAt(k); e.tag == 1 || e.tag == 3 || e.tag == 0xF00) DecodeMinolta(e, pairs);
        return kMakerMinolta;
    }
    if (StartsWith(make, L"PENTAX Corporation") && startsWithText("AOC")) {
        ExifMetadata parsed;
        bool order = littleEndian;
        // The directory starts at offset 6 and its offsets count from the note itself, so adjust
        // is 0.
        if (!ParseMakerNoteIfd(note, 0, 6, size, parsed, order, false)) return 0;
        LabelAndValue(parsed, pairs, kPentaxLabels, std::size(kPentaxLabels), PentaxValue);
        return kMakerPentax;
    }
    // Still 0 unless the branch that does not return has set it.
    return code;
}

// Runs the decoders on arbitrary bytes. The input is split at its first zero: the part up to and
// including it is the make text, and the rest is the note. Input without a zero is ignored, and
// the result is 0 in every case.
int FuzzMakerNote(const uint8_t* data, size_t size) {
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    if (!zero) return 0;
    const size_t makeLength = size_t(zero - data) + 1;
    ExifMetadata exif;
    exif.AddEntry(new ExifMetadataItem(kMakeTag, kAscii, data, int64_t(makeLength)));
    exif.AddEntry(new ExifMetadataItem(kMakerNoteTag, kUndefined, zero + 1, int64_t(size - makeLength)));
    // Gives the picture a speed entry, so that the branch in CanonArray that looks up 34855 finds
    // something to format.
    const uint16_t iso = 200;
    exif.AddEntry(new ExifMetadataItem(34855, kShort, &iso, 2));
    std::vector<std::wstring> labels, values;
    // Both first guesses are tried, since some makers start from the caller's value.
    for (const bool little : {true, false}) DecodeMakerNote(exif, 0, labels, values, nullptr, little);
    // The second Olympus decoder over the note read as a directory from its start.
    ExifMetadata parsed;
    bool little = true;
    if (ParseMakerNoteIfd(zero + 1, 0, 0, size - makeLength, parsed, little, false))
        DecodeOlympusPairs(parsed, labels, values, nullptr, little);
    return 0;
}

}  // namespace md
