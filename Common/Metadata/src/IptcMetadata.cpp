/*
 * Holds the behaviour of metadata entries whose values are text: it stores them, checks them and
 * turns them into numbers, dates or display text. A text entry keeps its key, a count and
 * allocated strings; Assign replaces the strings, Clear frees them, and Values copies them out for
 * the readers. Dataset rules such as length and repeatability come from one table looked up by
 * key, and setters consult it before they call Assign. Readers that fill a caller's buffer end it
 * with a null, but they differ in whether text that is too long is cut, skipped or refused. The
 * media entries at the end build on the EXIF entry instead and give their own tags a special
 * display form.
 */
#include "Metadata/IptcMetadata.h"

#include <cmath>
#include <cstring>
#include <cwctype>

#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

namespace {

// One dataset of record 2: its number, the length reported for flag 0 and whether it may hold
// several values.
struct DatasetRow {
    uint16_t dataset;
    uint16_t max;
    bool repeatable;
};

constexpr DatasetRow kDatasets[] = {
    {5, 64, false},  {7, 64, false},   {10, 1, false},   {15, 3, false},   {20, 32, true},   {22, 32, false},
    {25, 64, true},  {30, 8, false},   {35, 11, false},  {40, 256, false}, {55, 8, false},   {60, 11, false},
    {65, 32, false}, {75, 1, false},   {80, 32, true},   {85, 32, true},   {90, 32, false},  {92, 32, false},
    {95, 32, false}, {100, 3, false},  {101, 64, false}, {103, 32, false}, {105, 256, false}, {110, 32, false},
    {115, 32, false}, {116, 128, false}, {120, 2000, false}, {122, 32, true}};

// The low half of a key is the record and the high half the dataset: 0x00190002 is record 2,
// dataset 25, which is repeatable. Null for another record or an unlisted dataset, so callers must
// test the result.
const DatasetRow* RowOf(uint32_t key) {
    if ((key & 0xFFFF) != 2) return nullptr;
    for (const DatasetRow& r : kDatasets)
        if (r.dataset == (key >> 16)) return &r;
    return nullptr;
}

// Reads exactly n decimal digits from position at; a sign, a space or the end of the text gives
// -1. Callers ask for at most 8 digits, so the result fits an int.
int Digits(std::string_view s, size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Pads on the left with zeros and never shortens: Pad(7, 2) is "07", while a longer number keeps
// all its digits.
std::string Pad(int v, int width) {
    std::string s = std::to_string(v);
    if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), '0');
    return s;
}

// Values joined with ","; a value that no longer fits is skipped.
template <class Char, class Convert>
bool JoinInto(const std::vector<std::string>& values, Char* buffer, size_t size, Convert convert) {
    // With no value, or no room even for the terminator, the buffer is left untouched.
    if (!buffer || size == 0 || values.empty()) return false;
    // A single value is copied whole or refused; it is neither cut nor skipped.
    if (values.size() == 1) {
        const auto one = convert(values[0]);
        if (one.size() + 1 > size) return false;
        std::copy(one.begin(), one.end(), buffer);
        buffer[one.size()] = 0;
        return true;
    }
    std::basic_string<Char> text;
    for (const std::string& v : values) {
        const auto piece = convert(v);
        const size_t extra = piece.size() + (text.empty() ? 0 : 1);
        // The extra 1 is the terminator. With size 8 and the values "abc", "defgh", "xy", the
        // second needs 3 + 6 + 1 = 10 and is passed over, the third needs 7, and the result is
        // "abc,xy". The result is true even if no value fitted.
        if (text.size() + extra + 1 > size) continue;
        if (!text.empty()) text += Char(',');
        text += piece;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return true;
}

}  // namespace

// The base is zeroed first because Assign calls Clear, which reads count to decide what to free.
TextRecordItem::TextRecordItem(uint32_t k) : IptcRawRecord{} { key = k; }

// Makes its own copies of the texts, so raw keeps its memory. Indexes for which IptcText gives
// null are left out, and the new count can be smaller than raw.count.
TextRecordItem::TextRecordItem(const IptcRawRecord& raw) : TextRecordItem(raw.key) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < raw.count; ++i)
        if (const char* t = md::IptcText(raw, i)) texts.push_back(t);
    Assign(texts);
}

TextRecordItem::~TextRecordItem() { Clear(); }

// count tells how the memory is held: one text directly in value.text, several through the array
// value.texts, whose strings are freed before the array itself. Setting count back to 0 makes a
// second call harmless; the key stays.
void TextRecordItem::Clear() {
    if (count == 1) std::free(value.text);
    if (count > 1 && value.texts) {
        for (int32_t i = 0; i < count; ++i) std::free(value.texts[i]);
        std::free(value.texts);
    }
    value.text = nullptr;
    count = 0;
}

// The old values are gone even if no new record can be made; the entry is then empty. Only
// pointers are passed on, without lengths, so a text ends at its first null character.
void TextRecordItem::Assign(const std::vector<std::string>& texts) {
    Clear();
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    IptcRawRecord* copy = md::NewIptcRecord(key, pointers.data(), int32_t(pointers.size()));
    // The record is just a carrier: its count and pointers move here, and then the shell alone is
    // freed.
    if (!copy) return;
    count = copy->count;
    value = copy->value;
    std::free(copy);  // the texts now belong to this entry
}

std::vector<std::string> TextRecordItem::Values() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i)
        if (const char* t = md::IptcText(*this, i)) out.push_back(t);
    return out;
}

bool IptcMetadataItem::IsRepeatable() const {
    const DatasetRow* row = RowOf(key);
    return row && row->repeatable;
}

// An unlisted key gives 0 for any flag. Flag 0 gives the table's length, other flags the wider
// limit the setters use: dataset 5 gives 64 for flag 0 and 3072 for flag 1.
uint32_t IptcMetadataItem::GetMaxLength(int flag) const {
    const DatasetRow* row = RowOf(key);
    if (!row) return 0;
    if (flag == 0) return row->max;
    return row->dataset == 100 ? 3 : 3072;
}

// Accepts just the two date datasets with a single value of eight digits, year first: "20240315"
// gives 2024, 3, 15. out is zeroed before any check, so a failure leaves no old date in it.
bool IptcMetadataItem::GetDate(SYSTEMTIME& out) const {
    out = SYSTEMTIME{};
    if ((key != md::IptcKey(2, 30) && key != md::IptcKey(2, 55)) || count != 1 || !value.text) return false;
    const std::string_view s(value.text);
    // Checking all eight digits here means that the three reads below cannot return -1.
    if (s.size() != 8 || Digits(s, 0, 8) < 0) return false;
    out.wYear = WORD(Digits(s, 0, 4));
    out.wMonth = WORD(Digits(s, 4, 2));
    out.wDay = WORD(Digits(s, 6, 2));
    return true;
}

// The text is six digits of time, a sign and four digits of zone.
bool IptcMetadataItem::GetTime(SYSTEMTIME& out, int& zoneMinutes) const {
    out = SYSTEMTIME{};
    zoneMinutes = 0;
    if ((key != md::IptcKey(2, 35) && key != md::IptcKey(2, 60)) || count != 1 || !value.text) return false;
    const std::string_view s(value.text);
    if (s.size() != 11 || Digits(s, 0, 6) < 0 || (s[6] != '+' && s[6] != '-') || Digits(s, 7, 4) < 0) return false;
    out.wHour = WORD(Digits(s, 0, 2));
    out.wMinute = WORD(Digits(s, 2, 2));
    out.wSecond = WORD(Digits(s, 4, 2));
    // The sign covers hours and minutes together: "142530-0330" gives 14:25:30 and -(3 * 60 + 30)
    // = -210 minutes.
    zoneMinutes = (s[6] == '-' ? -1 : 1) * (Digits(s, 7, 2) * 60 + Digits(s, 9, 2));
    return true;
}

// Writes the form that GetDate and GetTime read; the key decides which half of t is used. Any
// other key returns false and keeps its value.
bool IptcMetadataItem::SetDateTime(const SYSTEMTIME& t, int zoneMinutes) {
    std::string text;
    if (key == md::IptcKey(2, 30) || key == md::IptcKey(2, 55)) {
        text = Pad(t.wYear, 4) + Pad(t.wMonth, 2) + Pad(t.wDay, 2);
    } else if (key == md::IptcKey(2, 35) || key == md::IptcKey(2, 60)) {
        // The sign is written apart, so the division works on the absolute value: -210 becomes
        // "-", 210 / 60 = 3 and 210 % 60 = 30, that is "-0330". The % 100 holds the hours to two
        // digits.
        const int a = std::abs(zoneMinutes);
        text = Pad(t.wHour, 2) + Pad(t.wMinute, 2) + Pad(t.wSecond, 2) + (zoneMinutes < 0 ? "-" : "+") + Pad(a / 60 % 100, 2) +
               Pad(a % 60, 2);
    } else {
        return false;
    }
    Assign({text});
    return true;
}

void IptcMetadataItem::SetText(std::wstring_view text) {
    const uint32_t max = GetMaxLength(1);
    // The limit is applied after conversion, so it counts UTF-8 bytes and not characters. A key
    // without a table row has limit 0 and gets one empty text.
    Assign({max ? win::TruncateUtf8(win::WideToUtf8(text), max) : std::string()});
}

// Refuses a dataset that may not repeat, even for one text. An empty list leaves the entry without
// values.
bool IptcMetadataItem::SetTexts(const std::vector<std::wstring>& texts) {
    if (!IsRepeatable()) return false;
    if (texts.size() == 1) {
        SetText(texts[0]);
        return true;
    }
    std::vector<std::string> values;
    for (const std::wstring& t : texts) values.push_back(win::TruncateUtf8(win::WideToUtf8(t), GetMaxLength(1)));
    Assign(values);
    return true;
}

bool IptcMetadataItem::GetText(wchar_t* buffer, size_t size) const {
    return JoinInto(Values(), buffer, size, [](const std::string& s) { return md::AnsiToWide(s); });
}

bool IptcMetadataItem::GetDisplayText(wchar_t* buffer, size_t size) const {
    // The test of size comes before size - 1 is used below; with 0 that would wrap to a huge
    // number.
    if (count == 1 && value.text && buffer && size) {
        const std::string_view v(value.text);
        const wchar_t* word = nullptr;
        if (key == md::IptcKey(2, 10)) word = v == "1" ? L"High" : v == "5" ? L"Normal" : v == "8" ? L"Low" : nullptr;
        if (key == md::IptcKey(2, 75)) word = v == "a" ? L"morning" : v == "b" ? L"both" : v == "p" ? L"evening" : nullptr;
        if (word) {
            // Unlike a single value in GetText, a known word is cut to the buffer: with size 3,
            // "High" becomes "Hi". Values without a word go on to GetText.
            const size_t n = std::min(std::wcslen(word), size - 1);
            std::wmemcpy(buffer, word, n);
            buffer[n] = 0;
            return true;
        }
    }
    return GetText(buffer, size);
}

// Adds to what strings already holds; false means there was nothing to add.
bool IptcMetadataItem::AppendValues(std::vector<std::wstring>& strings) const {
    if (count == 0) return false;
    for (const std::string& v : Values()) strings.push_back(md::AnsiToWide(v));
    return true;
}

bool VykMetadataItem::GetText(char* buffer, size_t size) const {
    return JoinInto(Values(), buffer, size, [](const std::string& s) { return s; });
}

// Looks at the first value only, ignoring case. out is 0 both for "false" and on failure, so the
// return value has to be tested.
bool VykMetadataItem::ParseValue(int& out) const {
    out = 0;
    const std::vector<std::string> values = Values();
    if (values.empty()) return false;
    std::string v = values[0];
    // The cast to uint8_t is needed because tolower is undefined for negative char values.
    for (char& c : v) c = char(std::tolower(uint8_t(c)));
    if (key == 5 && v.size() == 1 && v[0] >= '0' && v[0] <= '5') {
        out = v[0] - '0';
        return true;
    }
    if (key == 6 || key == 10) {
        if (v == "true") out = 1;
        else if (v != "false") return false;
        return true;
    }
    return false;
}

MediaMetadataItem::MediaMetadataItem(uint16_t field, const char* text, int64_t length)
    : ExifMetadataItem(field, md::kAscii, text, length) {}

bool MediaMetadataItem::SetFromWideText(const wchar_t* text, size_t length) {
    if (type == md::kSByte) return false;
    if (tag == 0x9286) {
        // The comment field is stored as the EXIF UserComment is.
        ExifMetadataItem comment(37510, md::kUndefined);
        // The text is built in a temporary entry first, so a failed conversion leaves this entry
        // as it was.
        if (!comment.SetFromWideText(text, length)) return false;
        SetUndefined(comment.Bytes(), comment.count);
        return true;
    }
    return ExifMetadataItem::SetFromWideText(text, length);
}

bool MediaMetadataItem::GetValueText(wchar_t* buffer, size_t size) const {
    int32_t v = 0;
    if (tag != 0xF000 || !GetInt(v) || !buffer || size == 0) return false;
    const std::wstring text = std::to_wstring(v);
    const size_t n = std::min(text.size(), size - 1);
    std::wmemcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return true;
}

// Tags with a form of their own are handled in the switch when the value is a number; values
// outside a listed range break out of it to the general formatting below. Long text is cut to the
// buffer.
bool MediaMetadataItem::FormatValue(wchar_t* buffer, size_t size, const ResourceModule* module) const {
    if (!buffer || size == 0) return false;
    buffer[0] = 0;
    std::wstring text;
    auto done = [&](const std::wstring& t) {
        const size_t n = std::min(t.size(), size - 1);
        std::wmemcpy(buffer, t.data(), n);
        buffer[n] = 0;
        return true;
    };
    int32_t v = 0;
    const bool number = type != md::kAscii && GetInt(v);
    const uint32_t u = uint32_t(v);
    if (number) {
        switch (tag) {
            case 0xF000:
                // The bits are tested in the order 2, 4, 1, so 3 gives 35288 and 5 gives 35289;
                // with none of them set the result is 35286.
                return done(LoadResourceString(module, u & 2 ? 35288 : u & 4 ? 35289 : u & 1 ? 35287 : 35286));
            case 0xF001: {
                double seconds = 0;
                GetDouble(seconds);
                // Clamping comes before the cast, since converting a double that is out of range
                // or not finite to an integer is undefined. 125.9 becomes 125 and shows as "2:05".
                const int64_t whole = std::isfinite(seconds) ? int64_t(std::clamp(seconds, -1e15, 1e15)) : 0;
                // The zero is added for remainders 0 to 9 only, so that none lands in front of a
                // minus sign.
                return done(std::to_wstring(whole / 60) + L":" + std::wstring(whole % 60 < 10 && whole % 60 >= 0 ? L"0" : L"") +
                            std::to_wstring(whole % 60));
            }
            case 0xF003:
                if (u == 1 || u == 2) return done(LoadResourceString(module, u == 1 ? 35290 : 35291));
                break;
            case 0xF004: {
                wchar_t grouped[64];
                FormatNumber(v, grouped, 64);
                return done(grouped);
            }
            case 0xF108:
                return done(std::to_wstring(u / 60) + L":" + (u % 60 < 10 ? L"0" : L"") + std::to_wstring(u % 60));
            case 0xF109:
                if (u <= 3) return done(LoadResourceString(module, 35292 + u));
                break;
            case 0xF10E:
                if (u == 0) return done(LoadResourceString(module, 35291));
                if (u <= 3) return done(LoadResourceString(module, 35295 + u));
                break;
            case 0xF10F:
                if (u <= 3) return done(LoadResourceString(module, 35299 + u));
                break;
        }
    }
    // done always returns true, so the formatter's own result is kept apart; its text is copied
    // even when it reports failure.
    const bool ok = md::FormatGeneralValue(*this, text, size - 1, module, L"", L"", size_t(count) + 1);
    done(text);
    return ok;
}

std::wstring MediaMetadataItem::FormatValue(const ResourceModule* module) const {
    std::vector<wchar_t> buffer(4096);
    FormatValue(buffer.data(), buffer.size(), module);
    return buffer.data();
}

