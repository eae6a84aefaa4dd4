// Display texts of EXIF values. Numbers are formatted in the C locale, whatever the user's.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iconv.h>

#include "Foundation/ResourceModule.h"
#include "Metadata/ExifBlock.h"
#include "Metadata/ExifMetadata.h"
#include "Win/TextCodec.h"

namespace {

constexpr UINT kUnknownText = 35174;
// Shown for a zero denominator, and for tag 37382 when the numerator is 0xFFFFFFFF.
constexpr UINT kInfiniteText = 35407;

// One row of a lookup table: a tag and one of its values, with the id of the string resource that
// names it. The GPS rows use the EXIF GPS tag number plus 0xB000, so GPSAltitudeRef, number 5, is
// 45061.
struct Label {
    uint16_t tag;
    int32_t value;
    UINT id;
};

// Enumerated values of SHORT tags with count 1.
constexpr Label kShortLabels[] = {
    {274, 1, 35204}, {274, 2, 35205}, {274, 3, 35206}, {274, 4, 35207}, {274, 5, 35208}, {274, 6, 35209},
    {274, 7, 35210}, {274, 8, 35211}, {296, 2, 35495}, {296, 3, 35496}, {41488, 2, 35495}, {41488, 3, 35496},
    {531, 1, 35212}, {531, 2, 35213}, {34850, 0, 35185}, {34850, 1, 35186}, {34850, 2, 35187}, {34850, 3, 35188},
    {34850, 4, 35189}, {34850, 5, 35190}, {34850, 6, 35191}, {34850, 7, 35192}, {34850, 8, 35193},
    {37383, 0, 35174}, {37383, 1, 35175}, {37383, 2, 35176}, {37383, 3, 35177}, {37383, 4, 35178},
    {37383, 5, 35179}, {37383, 6, 35180}, {37383, 255, 35181}, {37384, 0, 35174}, {37384, 1, 35182},
    {37384, 2, 35183}, {37384, 3, 35184}, {37384, 4, 35222}, {37384, 9, 35223}, {37384, 10, 35224},
    {37384, 11, 35225}, {37384, 12, 35226}, {37384, 13, 35227}, {37384, 14, 35228}, {37384, 15, 35229},
    {37384, 17, 35230}, {37384, 18, 35231}, {37384, 19, 35232}, {37384, 20, 35233}, {37384, 21, 35234},
    {37384, 22, 35235}, {37384, 23, 35236}, {37384, 24, 35237}, {37384, 255, 35181}, {40961, 1, 35202},
    {40961, 2, 37812}, {40961, 0xFFFF, 35203}, {41495, 1, 35195}, {41495, 2, 35196}, {41495, 3, 35197},
    {41495, 4, 35198}, {41495, 5, 35199}, {41495, 7, 35200}, {41495, 8, 35201}, {41985, 0, 35284},
    {41985, 1, 35285}, {41986, 0, 35263}, {41986, 1, 35264}, {41986, 2, 35265}, {41987, 0, 35266},
    {41987, 1, 35268}, {41990, 0, 35259}, {41990, 1, 35260}, {41990, 2, 35261}, {41990, 3, 35262},
    {41991, 0, 35269}, {41991, 1, 35270}, {41991, 2, 35271}, {41991, 3, 35272}, {41991, 4, 35273},
    {41992, 0, 35274}, {41992, 1, 35275}, {41992, 2, 35276}, {41993, 0, 35277}, {41993, 1, 35278},
    {41993, 2, 35279}, {41994, 0, 35238}, {41994, 1, 35239}, {41994, 2, 35240}, {41996, 0, 35280},
    {41996, 1, 35281}, {41996, 2, 35282}, {41996, 3, 35283}, {45086, 0, 35255}, {45086, 1, 35256}};

// Single-byte values: FileSource and SceneType (UNDEFINED), GPSAltitudeRef (BYTE).
constexpr Label kByteLabels[] = {{41728, 3, 35257}, {41729, 1, 35258}, {45061, 0, 35244}, {45061, 1, 35245}};

// GPS reference letters (ASCII, first character).
constexpr Label kLetterLabels[] = {{45065, 'A', 35246}, {45065, 'V', 35247}, {45066, '2', 35248}, {45066, '3', 35249},
                                   {45068, 'K', 35250}, {45068, 'M', 35251}, {45068, 'N', 35252}, {45070, 'T', 35253},
                                   {45070, 'M', 35254}, {45072, 'T', 35253}, {45072, 'M', 35254}, {45079, 'T', 35253},
                                   {45079, 'M', 35254}};

// Scans the table from the top. 0 means no row matched, which lets callers test the id directly
// and go on to the next rule.
template <std::size_t N>
UINT FindLabel(const Label (&table)[N], uint16_t tag, int32_t value) {
    for (const Label& l : table)
        if (l.tag == tag && l.value == value) return l.id;
    return 0;
}

// Copies with memcpy because a value need not be aligned for T. The index counts T units, not
// entry values, so rational i has its numerator at 2 * i and its denominator at 2 * i + 1.
template <class T>
T Load(const uint8_t* p, uint32_t index = 0) {
    T v;
    std::memcpy(&v, p + size_t(index) * sizeof(T), sizeof(T));
    return v;
}

// Turns each byte into one wide character, which is right only for ASCII such as the output of
// to_chars.
std::wstring Widen(std::string_view s) { return std::wstring(s.begin(), s.end()); }

// printf-like number texts in the C locale.
std::wstring Number(double v, std::chars_format format, int precision) {
    // The largest double has 309 digits before the point in fixed form; with a sign, a point and
    // the six decimals used here at most, it still fits.
    char text[400];
    auto [p, ec] = std::to_chars(text, text + sizeof text, v, format, precision);
    return ec == std::errc() ? Widen(std::string_view(text, size_t(p - text))) : std::wstring();
}
// Six significant digits, as printf's %g gives: 1.0 / 3 becomes 0.333333 and 1000000 becomes
// 1e+06.
std::wstring G(double v) { return Number(v, std::chars_format::general, 6); }
std::wstring Fixed(double v, int precision) { return Number(v, std::chars_format::fixed, precision); }
template <class I>
std::wstring Int(I v) {
    return std::to_wstring(v);
}

std::wstring Text(const ResourceModule* module, UINT id) { return LoadResourceString(module, id); }

bool IsGpsCoordinate(uint16_t tag) { return tag == 0xB002 || tag == 0xB004 || tag == 0xB014 || tag == 0xB016; }

std::wstring FromCodePage932(const uint8_t* bytes, size_t n) {
    iconv_t cd = iconv_open("WCHAR_T", "CP932");
    if (cd == iconv_t(-1)) return {};
    // One wide character per input byte is enough, since a CP932 character takes one or two bytes;
    // the extra one leaves room for a zero.
    std::wstring out(n + 1, L'\0');
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
    size_t inLeft = n;
    char* o = reinterpret_cast<char*>(out.data());
    size_t outLeft = out.size() * sizeof(wchar_t);
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
        // Only an invalid or incomplete sequence is skipped. Any other error ends the loop, as
        // dropping input would not cure it. Each skip shortens the input by one byte, so the loop
        // ends.
        if (errno != EILSEQ && errno != EINVAL) break;
        // An invalid byte is skipped; the rest is still read.
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    // iconv counts the room left in bytes, so it is turned into wide characters before the unused
    // tail is cut off.
    out.resize(out.size() - outLeft / sizeof(wchar_t));
    return out.substr(0, out.find(L'\0'));
}

// The body of an entry whose text should stop at its first zero.
std::string_view UntilZero(const uint8_t* p, size_t n) {
    const std::string_view s(reinterpret_cast<const char*>(p), n);
    return s.substr(0, s.find('\0'));
}

}  // namespace

namespace md {

// Writes the values as a list, in parentheses when there are two or more. `room` counts characters
// without the terminating zero. False means an unknown type or a list that did not fit; in the
// second case `text` keeps the pieces that did. ASCII takes its own path: it is cut to the limits,
// still succeeds, and gets neither prefix nor suffix.
bool FormatGeneralValue(const ExifRawEntry& e, std::wstring& text, size_t room, const ResourceModule* module,
                        const wchar_t* prefix, const wchar_t* suffix, size_t asciiLimit) {
    text.clear();
    const uint8_t* p = ExifValueBytes(e);
    if (e.type == kAscii) {
        const std::string_view ascii = p ? UntilZero(p, e.count) : std::string_view();
        const std::wstring t = AnsiToWide(ascii);
        text = t.substr(0, std::min({t.size(), asciiLimit, room}));
        return true;
    }
    if (ExifTypeSize(e.type) == 0) return false;
    auto append = [&](const std::wstring& piece) {
        // A piece goes in whole or not at all, so a number is never cut in the middle. With room
        // 6, the shorts 10, 20 and 30 give "(10,20" and then false, because the next comma would
        // be the seventh character.
        if (text.size() + piece.size() > room) return false;
        text += piece;
        return true;
    };
    const uint32_t count = e.count;
    // With count 0 the loop does not run and `p` is never read; prefix and suffix are still added.
    bool ok = append(prefix) && (count < 2 || append(L"("));
    for (uint32_t i = 0; ok && i < count; ++i) {
        std::wstring piece;
        switch (e.type) {
            case kByte: piece = Int(int(p[i])); break;
            case kSByte: piece = Int(int(int8_t(p[i]))); break;
            case kShort: piece = Int(unsigned(Load<uint16_t>(p, i))); break;
            case kLong: piece = Int(Load<uint32_t>(p, i)); break;
            case kSShort: piece = Int(int(Load<int16_t>(p, i))); break;
            case kSLong: piece = Int(Load<int32_t>(p, i)); break;
            case kUndefined: {
                static constexpr wchar_t kHex[] = L"0123456789abcdef";
                // Two digits per byte, high half first: 0x2F gives "2f".
                piece = {kHex[p[i] >> 4], kHex[p[i] & 15]};
                break;
            }
            case kFloat: piece = G(Load<float>(p, i)); break;
            case kDouble: piece = G(Load<double>(p, i)); break;
            case kRational: {
                const uint32_t n = Load<uint32_t>(p, 2 * i), d = Load<uint32_t>(p, 2 * i + 1);
                // The zero test must come before the division. A numerator of 1 stays a fraction,
                // so 1/250 is shown as "1/250", while 28/10 becomes 2.8 and 1/1 becomes 1.
                if (d == 0) piece = Text(module, kInfiniteText);
                else if (n == 1 && d != 1) piece = L"1/" + Int(d);
                else piece = G(double(n) / d);
                break;
            }
            case kSRational: {
                const int32_t n = Load<int32_t>(p, 2 * i), d = Load<int32_t>(p, 2 * i + 1);
                if (d == 0) piece = Text(module, kInfiniteText);
                else if ((n == 1 || n == -1) && d != 1 && d != -1) piece = Int(n) + L"/" + Int(d);
                else piece = G(double(n) / d);
                break;
            }
        }
        ok = (i == 0 || append(L",")) && append(piece);
    }
    return ok && (count < 2 || append(L")")) && append(suffix);
}

}  // namespace md

// The first eight bytes name the character code and the rest is the text. An unknown code still
// returns true with an empty text; false means only that there were no bytes or fewer than eight.
// The UNICODE body is taken as little-endian, the order ReadExifValues leaves it in.
bool DecodeUserComment(const uint8_t* bytes, size_t count, std::wstring& out) {
    out.clear();
    if (!bytes || count < 8) return false;
    const uint8_t* body = bytes + 8;
    const size_t n = count - 8;
    if (std::memcmp(bytes, "ASCII\0\0\0", 8) == 0 || std::memcmp(bytes, "\0\0\0\0\0\0\0\0", 8) == 0)
        out = md::AnsiToWide(UntilZero(body, n));
    else if (std::memcmp(bytes, "JIS\0\0\0\0\0", 8) == 0)
        out = FromCodePage932(body, UntilZero(body, n).size());
    else if (std::memcmp(bytes, "UNICODE\0", 8) == 0)
        out = win::Utf16LEToWide(body, n);
    return true;
}

// Tries the rules for single tags first and ends with the general form. The order matters: a rule
// that matches returns at once, so the units added at the end reach only values no rule has
// claimed. `size` includes the terminating zero.
bool ExifMetadataItem::FormatValue(wchar_t* buffer, size_t size, const ResourceModule* module) const {
    if (!buffer || size == 0) return false;
    buffer[0] = 0;
    const uint8_t* p = Bytes();
    std::wstring text;
    // Cuts the text to the buffer and reports success even when it was cut. Where failure has to
    // be reported, the caller ignores this result and returns its own flag.
    auto done = [&](const std::wstring& t) {
        const size_t n = std::min(t.size(), size - 1);
        std::wmemcpy(buffer, t.data(), n);
        buffer[n] = 0;
        return true;
    };

    // Tag rules; an entry that does not fit its rule falls through to the general form.
    if (p && count == 1 && type == md::kShort) {
        const uint16_t v = Load<uint16_t>(p);
        // These two tags are read as signed, the others as unsigned. Tag 40961 depends on that:
        // its row for 0xFFFF would not match if the value were read as -1.
        const int32_t value = (tag == 37383 || tag == 37384) ? int32_t(int16_t(v)) : int32_t(v);
        if (const UINT id = FindLabel(kShortLabels, tag, value)) return done(Text(module, id));
        // Builds the text from bit fields: bit 0, then bit 1 if bit 2 says it counts, then the
        // mode in bits 3 and 4, then bit 6. For 0x5D that is 35214, a comma, 35217, a space, 35220
        // and 35221.
        if (tag == 37385) {
            text = Text(module, v & 1 ? 35214 : 35215);
            if (v & 4) text += L", " + Text(module, v & 2 ? 35216 : 35217);
            text += L' ';
            // Indexed by the two mode bits, so the order of the ids matters although it is not
            // ascending. Mode 0 has no text.
            static constexpr UINT kModes[4] = {0, 35219, 35218, 35220};
            if (const UINT mode = kModes[(v >> 3) & 3]) text += Text(module, mode);
            if (v & 0x40) text += Text(module, 35221);
            return done(text);
        }
        if (tag == 41989 && v == 0) return done(Text(module, kUnknownText));
    }
    if (p && count == 1 && (type == md::kUndefined || type == md::kByte)) {
        // Tag 45061 must be BYTE and the other tags UNDEFINED; comparing the two tests accepts
        // just these pairings.
        if ((type == md::kUndefined) == (tag != 45061))
            if (const UINT id = FindLabel(kByteLabels, tag, p[0])) return done(Text(module, id));
    }
    if (const char* ascii = GetAsciiText(); ascii && ascii[0])
        if (const UINT id = FindLabel(kLetterLabels, tag, ascii[0])) return done(Text(module, id));

    if (p && count == 1 && (type == md::kRational || type == md::kSRational)) {
        const bool isSigned = type == md::kSRational;
        // Widened to 64 bits so that signed and unsigned rationals share the code below without
        // losing the top of the unsigned range.
        const int64_t n = isSigned ? int64_t(Load<int32_t>(p)) : int64_t(Load<uint32_t>(p));
        const int64_t d = isSigned ? int64_t(Load<int32_t>(p, 1)) : int64_t(Load<uint32_t>(p, 1));
        // These four tags hold base-2 logarithms (APEX values). One stored with the wrong
        // signedness is left to the general form.
        const bool apex = (tag == 37377 || tag == 37379) ? isSigned : (tag == 37378 || tag == 37381) && !isSigned;
        if (apex && d == 0) return done(Text(module, kInfiniteText));
        if (apex) {
            const double v = double(n) / double(d);
            if (tag == 37377) {
                // Equal signs mean a quotient of zero or more, shown as a fraction of a second:
                // 7/1 gives 2^7, "1/128 s". A negative one is a longer time: -2/1 gives "4.000000
                // s".
                if ((n >= 0) == (d > 0)) return done(L"1/" + Fixed(std::pow(2.0, v), 0) + L" s");
                return done(Fixed(std::pow(2.0, -v), 6) + L" s");
            }
            if (tag == 37379) {
                if (n == -1) return done(Text(module, kUnknownText));
                return done(Fixed(std::pow(2.0, v), 6) + L" foot-Lamberts");
            }
            // The f-number is the square root of 2 raised to the value: 3 gives "f/2.8", and 4
            // gives "f/4.0", which the next line shortens to "f/4".
            text = L"f/" + Fixed(std::pow(std::sqrt(2.0), v), 1);
            if (text.size() >= 2 && text.back() == L'0') text.resize(text.size() - 2);
            return done(text);
        }
        // Tested before the general form, so 0/0 gets the unknown text and not the one for a zero
        // denominator.
        if (tag == 37382 && !isSigned) {
            if (n == 0) return done(Text(module, kUnknownText));
            if (n == 0xFFFFFFFF) return done(Text(module, kInfiniteText));
        }
    }
    // The count chooses the row of labels: two values are a point, three add d, four add w and h.
    // The values 100, 50 and 20 follow the string 35242 as " x= 100, y= 50, d= 20".
    if (p && tag == 37396 && type == md::kShort && count >= 2 && count <= 4) {
        static constexpr UINT kIds[3] = {35241, 35242, 35243};
        static constexpr const wchar_t* kNames[3][4] = {
            {L" x= ", L", y= "}, {L" x= ", L", y= ", L", d= "}, {L" x= ", L", y= ", L", w= ", L", h= "}};
        text = Text(module, kIds[count - 2]);
        for (uint32_t i = 0; i < count; ++i) text += kNames[count - 2][i] + Int(Load<int16_t>(p, i));
        return done(text);
    }
    // Returns even when decoding fails, leaving an empty text, so a comment is never shown as a
    // list of hex bytes.
    if (tag == 37510 && type == md::kUndefined) {
        std::wstring comment;
        const bool ok = DecodeUserComment(p, count, comment);
        done(comment);
        return ok;
    }
    // Four digits form a version, without a leading or trailing zero: "0220" gives 2.2, "0231"
    // gives 2.31 and "0100" gives 1.0.
    if (p && (tag == 36864 || tag == 40960) && type == md::kUndefined && count == 4 &&
        std::all_of(p, p + 4, [](uint8_t c) { return c >= '0' && c <= '9'; })) {
        if (p[0] != '0') text += wchar_t(p[0]);
        text += wchar_t(p[1]);
        text += L'.';
        text += wchar_t(p[2]);
        if (p[3] != '0') text += wchar_t(p[3]);
        return done(text);
    }
    // The limit of 6 keeps each byte inside kComponents. The bytes 1, 2, 3, 0 give "YCbCr", as 0
    // adds nothing.
    if (p && tag == 37121 && type == md::kUndefined && count == 4 && std::all_of(p, p + 4, [](uint8_t c) { return c <= 6; })) {
        static constexpr const wchar_t* kComponents[7] = {L"", L"Y", L"Cb", L"Cr", L"R", L"G", L"B"};
        for (int i = 0; i < 4; ++i) text += kComponents[p[i]];
        return done(text);
    }
    if (p && IsGpsCoordinate(tag) && type == md::kRational && (count == 3 || count == 4)) {
        double q[3];
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t d = Load<uint32_t>(p, 2 * i + 1);
            if (d == 0) return done(L"");
            q[i] = double(Load<uint32_t>(p, 2 * i)) / d;
        }
        // Words 4 and 5 are the seconds and word 3 is the denominator of the minutes. When the
        // seconds are 0/1 and the minutes may hold a fraction, that fraction becomes seconds:
        // 48/1, 3050/100, 0/1 gives 30.5 minutes and so 48, 30' 30".
        if (Load<uint32_t>(p, 4) == 0 && Load<uint32_t>(p, 5) == 1 && Load<uint32_t>(p, 3) != 1) {
            const double minutes = q[1];
            q[1] = std::floor(minutes);
            q[2] = (minutes - q[1]) * 60;
        }
        text = G(q[0]) + L", " + G(q[1]) + L"' " + G(q[2]) + L"\"";
        // The fourth rational is not a number here: its first byte holds the direction letter,
        // where SetGpsCoordinate puts it.
        if (count == 4 && p[24]) text += wchar_t(std::toupper(p[24]));
        return done(text);
    }
    if (p && tag == 45063 && type == md::kRational && count == 3) {
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t d = Load<uint32_t>(p, 2 * i + 1);
            if (d == 0) return done(L"");
            // Two significant digits, padded with a space: 9, 5 and 45.6 give " 9: 5:46".
            std::wstring part = Number(double(Load<uint32_t>(p, 2 * i)) / d, std::chars_format::general, 2);
            if (part.size() < 2) part.insert(0, 2 - part.size(), L' ');
            text += (i ? L":" : L"") + part;
        }
        return done(text);
    }

    // The general form.
    const wchar_t* prefix = L"";
    const wchar_t* suffix = L"";
    // These units describe a single value of the expected type; an entry of another shape is
    // printed bare.
    if (count == 1) {
        if (tag == 33434 && type == md::kRational) suffix = L" s";
        if (tag == 33437 && type == md::kRational) prefix = L"f/";
        if ((tag == 37386 && type == md::kRational) || (tag == 41989 && type == md::kShort)) suffix = L" mm";
        if ((tag == 45062 || tag == 37382) && type == md::kRational) suffix = L" m";
    }
    if (tag == 40962 || tag == 40963) suffix = L" pixels";
    // One character is kept back for the zero. Text that was cut is still copied out, and the
    // false result is passed on.
    const bool ok = md::FormatGeneralValue(*this, text, size - 1, module, prefix, suffix, count);
    done(text);
    return ok;
}

// Gives at most 4095 characters. The inner result is dropped, so a list that did not fit comes
// back as its first part.
std::wstring ExifMetadataItem::FormatValue(const ResourceModule* module) const {
    std::vector<wchar_t> buffer(4096);
    FormatValue(buffer.data(), buffer.size(), module);
    return buffer.data();
}

namespace md {

// Runs arbitrary bytes through reading, formatting, typed access and rebuilding of the table. The
// chain is freed as soon as the table is built, so the table must own copies of its values. The
// size of 7 exercises cut texts.
int FuzzExifTable(const uint8_t* data, size_t size) {
    ExifRawEntry* chain = nullptr;
    ReadExifBlock(data, size, &chain);
    ExifMetadata table(chain);
    FreeExifChain(chain);
    wchar_t text[256], text16[16];
    char narrow[64];
    int32_t i = 0;
    double d = 0;
    SYSTEMTIME st;
    for (size_t k = 0; k < table.GetCount(); ++k) {
        const ExifMetadataItem* e = table.GetAt(k);
        e->FormatValue(text, 256);
        e->FormatValue(text, 7);
        e->GetValueText(text, 256);
        e->GetInt(i);
        e->GetDouble(d);
        e->GetDateTime(st);
        for (uint32_t v = 0; v < std::min<uint32_t>(e->count, 8); ++v) e->FormatValueAt(narrow, sizeof narrow, v);
    }
    ExifRawEntry* back = table.BuildRawChain();
    FreeExifChain(back);
    // The bytes as text, parsed as every type.
    const std::string asText(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64));
    // Runs one past each end of the types 1 to 12, so unknown types are tried too. UNDEFINED gets
    // tag 37121, the only one for which ParseNarrowValue accepts that type.
    for (uint16_t type = 0; type <= 13; ++type) {
        ExifMetadataItem e(type == kUndefined ? 37121 : 258, type);
        uint8_t out[8];
        e.ParseNarrowValue(out, asText);
        ExifMetadataItem set(37510, type);
        set.SetFromNarrowText(asText.c_str());
        set.FormatValue(text16, 16);
    }
    return 0;
}

}  // namespace md
