// The bytes of a ".search" file: the criteria's values, the string lists and the records.
#include <algorithm>
#include <cstring>

#include "BrowserSearch/SavedSearch.h"
#include "Win/TextCodec.h"

namespace {

// Converts a saved search to the bytes of its file and back. EncodeSavedSearch leaves room for the
// header, appends one record after another, each led by its type and size, and fills in the header
// once the count is known. DecodeSavedSearch walks the records in the same form and gives each
// payload a cursor of its own, so a reader cannot run into the next record. Criterion values pass
// through SavedSearchAdv's Write and Read, which rest on matching PutValue and GetValue overloads;
// field order and kValueSize have to agree in both directions.
constexpr uint32_t kMagic = 0x48435253;  // "SRCH"
constexpr uint32_t kVersion = 0x00010000;
// Magic, version and record count, 4 bytes each.
constexpr size_t kHeaderSize = 12;
constexpr size_t kRecordHeaderSize = 8;

// These numbers are stored in the file, so existing ones must keep their meaning. The decoder uses
// the first and last as its range check, so a type added at the end has to move that upper bound.
enum : int32_t { kRecordOptions = 1, kRecordText = 2, kRecordWords = 3, kRecordCategories = 4, kRecordFolders = 5,
                 kRecordCriterion = 6 };

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    win::Store32(bytes, value, win::ByteOrder::Little);
    out.insert(out.end(), bytes, bytes + 4);
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// (length + 1) x 2 for every string, plus 2; nothing for no strings.
int32_t StringListSize(const std::vector<std::wstring>& strings) {
    // Has to equal what PutStringList appends, since the record header is written from it. "ab"
    // and "c" take 6 + 4 + 2 = 12 bytes.
    if (strings.empty()) return 0;
    size_t size = 2;
    for (const std::wstring& s : strings) size += (win::Utf16Length(s) + 1) * 2;
    return int32_t(size);
}

void PutStringList(std::vector<uint8_t>& out, const std::vector<std::wstring>& strings) {
    if (strings.empty()) return;
    for (const std::wstring& s : strings) {
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(s, true);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // The extra 0 unit reads back as an empty string, which is where GetStringList stops.
    Put16(out, 0);
}

// Each string up to its 0 unit, stopping at the first empty one or the end. A last string
// without its 0 unit, or an odd last byte, ends where the data does.
std::vector<std::wstring> GetStringList(std::span<const uint8_t> data) {
    std::vector<std::wstring> strings;
    std::u16string units = win::Utf16FromLEBytes(data.data(), data.size());
    // The odd byte becomes the low half of a unit whose high half is 0.
    if (data.size() % 2) units.push_back(char16_t(data.back()));
    size_t start = 0;
    while (start < units.size()) {
        size_t end = units.find(u'\0', start);
        if (end == std::u16string::npos) end = units.size();
        // For "ab", 0, "c", 0, 0 the strings start at units 0 and 3; at unit 5 the end equals the
        // start and the list is finished.
        if (end == start) break;
        strings.push_back(win::Utf16ToWide(std::u16string_view(units).substr(start, end - start)));
        start = end + 1;
    }
    return strings;
}

// Fixed-size values: their bytes as the file lays them out.
void PutValue(std::vector<uint8_t>& out, uint32_t value) { Put32(out, value); }
// The day of the week stands between month and day, as in SYSTEMTIME itself. GetValue reads in the
// same order.
void PutValue(std::vector<uint8_t>& out, const SYSTEMTIME& t) {
    for (WORD w : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
        Put16(out, w);
}
void PutValue(std::vector<uint8_t>& out, const SavedSearchRational& r) {
    Put32(out, uint32_t(r.numerator));
    Put32(out, uint32_t(r.denominator));
}
// The bit pattern is stored unconverted, low half first, so a value returns exactly as it was.
void PutValue(std::vector<uint8_t>& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    Put32(out, uint32_t(bits));
    Put32(out, uint32_t(bits >> 32));
}

// Strings have no fixed size and use their own Write and Read. A fixed-size type needs an entry
// below, because the general Read divides by this value.
template <class T>
constexpr size_t kValueSize = 0;
template <>
constexpr size_t kValueSize<uint32_t> = 4;
template <>
constexpr size_t kValueSize<SYSTEMTIME> = 16;
template <>
constexpr size_t kValueSize<SavedSearchRational> = 8;
template <>
constexpr size_t kValueSize<double> = 8;

// The GetValue overloads take their bytes unchecked; Read calls them only as often as whole values
// fit in the data.
void GetValue(win::ByteCursor& in, uint32_t& value) { value = *in.u32(); }
void GetValue(win::ByteCursor& in, SYSTEMTIME& t) {
    for (WORD* w : {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond, &t.wMilliseconds})
        *w = *in.u16();
}
void GetValue(win::ByteCursor& in, SavedSearchRational& r) {
    r.numerator = *in.i32();
    r.denominator = *in.i32();
}
void GetValue(win::ByteCursor& in, double& value) {
    const uint64_t bits = *in.u64();
    std::memcpy(&value, &bits, 8);
}

// Makes the container of a value type; null for an unknown one.
std::unique_ptr<SavedSearchAdvBase> MakeCriterion(int32_t fieldId, int32_t oper, int32_t valueType) {
    switch (valueType) {
    // A criterion without a value shares the whole-number container, and the decoder leaves it
    // empty.
    case kSavedValueNone:
    case kSavedValueWhole: return std::make_unique<SavedSearchAdv<uint32_t>>(fieldId, oper, valueType);
    case kSavedValueText: return std::make_unique<SavedSearchAdv<std::wstring>>(fieldId, oper, valueType);
    case kSavedValueDateTime: return std::make_unique<SavedSearchAdv<SYSTEMTIME>>(fieldId, oper, valueType);
    case kSavedValueRational: return std::make_unique<SavedSearchAdv<SavedSearchRational>>(fieldId, oper, valueType);
    case kSavedValueReal: return std::make_unique<SavedSearchAdv<double>>(fieldId, oper, valueType);
    default: return nullptr;
    }
}

void PutRecordHeader(std::vector<uint8_t>& out, int32_t type, int32_t size) {
    Put32(out, uint32_t(type));
    Put32(out, uint32_t(size));
}

}  // namespace

template <class T>
int32_t SavedSearchAdv<T>::Write(std::vector<uint8_t>* out) const {
    // Without a buffer the call only measures, which lets the encoder write the size ahead of the
    // values: three dates give 48.
    if (!out) return int32_t(values.size() * kValueSize<T>);
    for (const T& v : values) PutValue(*out, v);
    return 1;
}

template <class T>
int32_t SavedSearchAdv<T>::Read(win::ByteCursor& in, int32_t size) {
    values.clear();
    // Less than one whole value counts as a failure, on which DecodeSavedSearch stops.
    if (size < int32_t(kValueSize<T>)) return 0;
    auto data = in.bytes(uint64_t(size));
    if (!data) return 0;
    win::ByteCursor cursor(*data);
    // 10 bytes of whole numbers give 2 values, and the last 2 bytes are dropped.
    const size_t count = data->size() / kValueSize<T>;  // a remainder is ignored
    values.resize(count);
    for (T& v : values) GetValue(cursor, v);
    return 1;
}

template <>
int32_t SavedSearchAdv<std::wstring>::Write(std::vector<uint8_t>* out) const {
    if (!out) return StringListSize(values);
    PutStringList(*out, values);
    return 1;
}

template <>
int32_t SavedSearchAdv<std::wstring>::Read(win::ByteCursor& in, int32_t size) {
    values.clear();
    // A size of 0 passes here, unlike in the fixed-size Read, since a string list may be empty.
    if (size < 0) return 0;
    auto data = in.bytes(uint64_t(size));
    if (!data) return 0;
    values = GetStringList(*data);
    return 1;
}

// The template bodies are in this source file, so each value type used elsewhere has to be
// instantiated here. A new one also needs its size, PutValue, GetValue and a case in
// MakeCriterion.
template class SavedSearchAdv<uint32_t>;
template class SavedSearchAdv<std::wstring>;
template class SavedSearchAdv<SYSTEMTIME>;
template class SavedSearchAdv<SavedSearchRational>;
template class SavedSearchAdv<double>;

std::vector<uint8_t> EncodeSavedSearch(const SavedSearch& record) {
    std::vector<uint8_t> out(kHeaderSize, 0);
    // Starts at 1 for the options record, which is written in every case.
    int32_t count = 1;
    PutRecordHeader(out, kRecordOptions, 12);
    Put32(out, uint32_t(record.flags));
    Put32(out, uint32_t(record.scope));
    Put32(out, uint32_t(record.categoryFlags));
    const auto putList = [&](int32_t type, const std::vector<std::wstring>& strings) {
        // An empty list leaves no record and is not counted, so the decoder does not touch that
        // member.
        if (strings.empty()) return;
        PutRecordHeader(out, type, StringListSize(strings));
        PutStringList(out, strings);
        ++count;
    };
    if (!record.text.empty()) putList(kRecordText, {record.text});
    putList(kRecordWords, record.words);
    putList(kRecordCategories, record.categories);
    putList(kRecordFolders, record.folders);
    for (const auto& criterion : record.criteria) {
        if (!criterion) continue;
        // The 12 bytes are field, operator and value type; two whole numbers make the size 20.
        PutRecordHeader(out, kRecordCriterion, 12 + criterion->Write(nullptr));
        Put32(out, uint32_t(criterion->fieldId));
        Put32(out, uint32_t(criterion->oper));
        Put32(out, uint32_t(criterion->valueType));
        criterion->Write(&out);
        ++count;
    }
    // The low byte goes first, so the file begins with the letters S, R, C, H.
    win::Store32(out.data(), kMagic, win::ByteOrder::Little);
    win::Store32(out.data() + 4, kVersion, win::ByteOrder::Little);
    win::Store32(out.data() + 8, uint32_t(count), win::ByteOrder::Little);
    return out;
}

bool DecodeSavedSearch(std::span<const uint8_t> bytes, SavedSearch& record) {
    // Only these three are reset. Text and lists keep what the caller passed in unless a record
    // replaces them, and criteria are appended, so an empty record is expected.
    record.flags = record.scope = record.categoryFlags = 0;
    win::ByteCursor in(bytes);
    const auto magic = in.u32();
    const auto version = in.u32();
    const auto count = in.i32();
    // The count is read last, so if it is there, the magic and version before it are whole too.
    if (!count.has_value() || *magic != kMagic || *count <= 0) return false;
    (void)version;  // not checked
    // Every record takes at least its 8-byte header, so a count above remaining / 8 runs into a
    // header that is not there, and the loop never runs longer than the bytes allow.
    const int64_t records = std::min<int64_t>(*count, int64_t(in.remaining() / kRecordHeaderSize) + 1);
    // A count of 1000 with 20 bytes left allows 20 / 8 + 1 = 3 turns.
    for (int64_t i = 0; i < records; ++i) {
        const auto type = in.i32();
        const auto size = in.i32();
        if (!size.has_value()) return false;  // the record header is not there whole
        // A size the data cannot hold is damage inside the record: what came before stays.
        if (*size < 0 || uint64_t(*size) > in.remaining()) return true;
        // This moves `in` past the whole payload before the type is looked at, so a skipped or
        // partly read record still leaves it at the next header.
        win::ByteCursor data(*in.bytes(uint64_t(*size)));
        if (*type < kRecordOptions || *type > kRecordCriterion || *size == 0) continue;
        switch (*type) {
        case kRecordOptions: {
            const auto flags = data.i32(), scope = data.i32(), categoryFlags = data.i32();
            // The three numbers are taken together or not at all; bytes beyond them are ignored.
            if (!categoryFlags.has_value()) return true;
            record.flags = *flags;
            record.scope = *scope;
            record.categoryFlags = *categoryFlags;
            break;
        }
        case kRecordText: {
            const std::vector<std::wstring> strings = GetStringList(*data.bytes(data.remaining()));
            record.text = strings.empty() ? std::wstring() : strings.front();
            break;
        }
        // A repeated list record replaces the earlier one, whereas each criterion record adds to
        // the criteria.
        case kRecordWords: record.words = GetStringList(*data.bytes(data.remaining())); break;
        case kRecordCategories: record.categories = GetStringList(*data.bytes(data.remaining())); break;
        case kRecordFolders: record.folders = GetStringList(*data.bytes(data.remaining())); break;
        case kRecordCriterion: {
            const auto fieldId = data.i32(), oper = data.i32(), valueType = data.i32();
            if (!valueType.has_value()) return true;  // shorter than its 12 bytes
            std::unique_ptr<SavedSearchAdvBase> criterion = MakeCriterion(*fieldId, *oper, *valueType);
            if (!criterion) continue;  // an unknown value type is skipped by its size
            // What remains after the 12 bytes is the value data. If it cannot be read, this
            // criterion is dropped and the result is still true, with the records before it kept.
            if (*valueType != kSavedValueNone && !criterion->Read(data, int32_t(data.remaining()))) return true;
            record.criteria.push_back(std::move(criterion));
            break;
        }
        }
    }
    return true;
}
