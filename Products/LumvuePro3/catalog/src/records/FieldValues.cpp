#include "Catalog/records/FieldValues.h"

#include <bit>
#include <type_traits>
#include <cmath>
#include <limits>
#include <vector>

#include "Win/TextCodec.h"

namespace {

using win::ByteOrder;

void Put32(uint8_t* out, uint32_t v) { win::Store32(out, v, ByteOrder::Little); }
void Put64(uint8_t* out, uint64_t v) {
    Put32(out, uint32_t(v));
    Put32(out + 4, uint32_t(v >> 32));
}

// The fixed payloads as their little-endian bits: 8 bytes, or the size of an integer.
template <class T>
constexpr uint32_t kFixedSize = std::is_same_v<T, CDBTimestamp> || std::is_floating_point_v<T> ? 8 : sizeof(T);

template <class T>
uint64_t ToBits(const T& v) {
    if constexpr (std::is_same_v<T, CDBTimestamp>) return v.GetValue();
    else if constexpr (std::is_floating_point_v<T>) return std::bit_cast<uint64_t>(v);
    else return uint64_t(std::make_unsigned_t<T>(v));
}

template <class T>
T FromBits(uint64_t bits) {
    if constexpr (std::is_same_v<T, CDBTimestamp>) {
        T t;
        t.SetValue(bits);
        return t;
    } else if constexpr (std::is_floating_point_v<T>) {
        return std::bit_cast<T>(bits);
    } else {
        return T(std::make_unsigned_t<T>(bits));
    }
}

bool Exceeds(double magnitude) { return std::fabs(magnitude) > 0.000005; }

}  // namespace

// ---- base

int CDBFieldValueBase::Pack(uint8_t* buffer, uint32_t length) const {
    if (!buffer || length < GetPackedSize()) return 0;
    Put32(buffer, uint32_t(m_modified));
    win::Store16(buffer + 4, m_storageState, ByteOrder::Little);
    WritePayload(buffer + kHeaderSize);
    return 1;
}

int CDBFieldValueBase::Unpack(const uint8_t* buffer, uint32_t length) {
    if (!buffer || length < GetPackedSize()) return 0;
    win::ByteCursor in(buffer, length);
    return UnpackFrom(in) ? 1 : 0;
}

bool CDBFieldValueBase::UnpackFrom(win::ByteCursor& in) {
    auto modified = in.i32();
    auto state = in.u16();
    if (!modified || !state || !ReadPayload(in)) return false;
    m_modified = *modified;
    m_storageState = *state;
    return true;
}

// ---- fixed-size values

template <class T, DBFieldType Code>
uint32_t CDBFieldValueFixed<T, Code>::PayloadSize() const {
    return kFixedSize<T>;
}
template <class T, DBFieldType Code>
void CDBFieldValueFixed<T, Code>::WritePayload(uint8_t* out) const {
    const uint64_t bits = ToBits(m_value);
    for (uint32_t i = 0; i < kFixedSize<T>; ++i) out[i] = uint8_t(bits >> (8 * i));
}
template <class T, DBFieldType Code>
bool CDBFieldValueFixed<T, Code>::ReadPayload(win::ByteCursor& in) {
    auto bytes = in.bytes(kFixedSize<T>);
    if (!bytes) return false;
    uint64_t bits = 0;
    for (uint32_t i = 0; i < kFixedSize<T>; ++i) bits |= uint64_t((*bytes)[i]) << (8 * i);
    m_value = FromBits<T>(bits);
    return true;
}

template class CDBFieldValueFixed<int32_t, kDBFieldInteger>;
template class CDBFieldValueFixed<int64_t, kDBFieldID>;
template class CDBFieldValueFixed<double, kDBFieldDouble>;
template class CDBFieldValueFixed<uint8_t, kDBFieldBoolean>;
template class CDBFieldValueFixed<int64_t, kDBFieldSingleLookupList>;
template class CDBFieldValueFixed<CDBTimestamp, kDBFieldDateTime>;

bool CDBFieldValueInteger::HasContent() const { return Exceeds(m_value); }
bool CDBFieldValueID::HasContent() const { return Exceeds(double(m_value)); }
bool CDBFieldValueDouble::HasContent() const { return Exceeds(m_value); }
bool CDBFieldValueSingleLookupList::HasContent() const { return Exceeds(double(m_value)); }

bool CDBFieldValueDateTime::HasContent() const {
    const std::string text = m_value.FormatDateTime();
    return !text.empty() && text[0] != '0' && text[0] != ' ';
}

// ---- texts

uint32_t CDBFieldValueText::PayloadSize() const { return 4 + 2 * uint32_t(win::Utf16Length(m_text)); }

void CDBFieldValueText::WritePayload(uint8_t* out) const {
    const std::u16string units = win::WideToUtf16(m_text);
    Put32(out, uint32_t(units.size()));
    for (size_t i = 0; i < units.size(); ++i) win::Store16(out + 4 + 2 * i, units[i], ByteOrder::Little);
}

bool CDBFieldValueText::ReadPayload(win::ByteCursor& in) {
    auto count = in.u32();
    if (!count) return false;
    auto bytes = in.bytes(uint64_t(*count) * 2);
    if (!bytes) return false;
    m_text += win::Utf16ToWide(win::Utf16FromLEBytes(bytes->data(), bytes->size()));
    return true;
}

int CDBFieldValueText::Store(const wchar_t* text, bool trimBlanks) {
    return text ? Store(std::wstring_view(text), trimBlanks) : kDBStatusOK;
}

int CDBFieldValueText::Store(std::wstring_view text, bool trimBlanks) {
    if (trimBlanks) text = text.substr(0, text.find_last_not_of(L' ') + 1);  // npos + 1 is 0
    m_text = text;
    SetModified();
    return kDBStatusOK;
}

bool CDBFieldValueString::HasContent() const { return !m_text.empty() && m_text[0] != L' '; }

bool CDBFieldValueMemo::HasContent() const { return !m_text.empty(); }

// ---- binary memo

int CDBFieldValueBinaryMemo::SetValue(const void* data, uint32_t size) {
    m_block.Free();
    if (!data) return kDBStatusOK;
    m_block.Set(data, size);
    SetModified();
    return kDBStatusOK;
}

void CDBFieldValueBinaryMemo::WritePayload(uint8_t* out) const {
    Put32(out, m_block.Size());
    if (m_block.Size()) std::memcpy(out + 4, m_block.Data(), m_block.Size());
}

bool CDBFieldValueBinaryMemo::ReadPayload(win::ByteCursor& in) {
    auto size = in.u32();
    if (!size) return false;
    auto bytes = in.bytes(*size);
    if (!bytes) return false;
    m_block.Set(bytes->data(), uint32_t(bytes->size()));
    return true;
}

// ---- rational

int CDBFieldValueRational::SetNumerator(int32_t value) {
    m_numerator = value;
    SetModified();
    return kDBStatusOK;
}

int CDBFieldValueRational::SetDenominator(int32_t value) {
    if (value == 0) return kDBStatusInvalidArgument;
    m_denominator = value;
    SetModified();
    return kDBStatusOK;
}

void CDBFieldValueRational::WritePayload(uint8_t* out) const {
    Put32(out, uint32_t(m_numerator));
    Put32(out + 4, uint32_t(m_denominator));
}

bool CDBFieldValueRational::ReadPayload(win::ByteCursor& in) {
    auto numerator = in.i32();
    auto denominator = in.i32();
    if (!numerator || !denominator) return false;
    m_numerator = *numerator;
    m_denominator = *denominator;
    return true;
}

// ---- multi lists

int CDBFieldValueMultiListBase::GetIDs(CDBIDVector& out) const {
    out.RemoveAll();
    out.Append(m_ids);
    return kDBStatusOK;
}

int CDBFieldValueMultiListBase::SetIDs(const CDBIDVector& ids) {
    if (&ids != &m_ids) {
        m_ids.RemoveAll();
        m_ids.Append(ids);
    }
    SetModified();
    return kDBStatusOK;
}

void CDBFieldValueMultiListBase::WritePayload(uint8_t* out) const {
    const auto& ids = m_ids.GetIDs();
    Put32(out, uint32_t(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) Put64(out + 4 + 8 * i, uint64_t(ids[i]));
}

bool CDBFieldValueMultiListBase::ReadPayload(win::ByteCursor& in) {
    auto count = in.u32();
    if (!count) return false;
    auto bytes = in.bytes(uint64_t(*count) * 8);
    if (!bytes) return false;
    win::ByteCursor ids(*bytes);
    while (auto id = ids.u64()) m_ids.Add(int64_t(*id));
    return true;
}

// ---- factory and collection

std::unique_ptr<CDBFieldValueBase> CreateFieldValue(int32_t type, int64_t key) {
    switch (type) {
        case kDBFieldInteger: return std::make_unique<CDBFieldValueInteger>(key);
        case kDBFieldID: return std::make_unique<CDBFieldValueID>(key);
        case kDBFieldDouble: return std::make_unique<CDBFieldValueDouble>(key);
        case kDBFieldBoolean: return std::make_unique<CDBFieldValueBoolean>(key);
        case kDBFieldDateTime: return std::make_unique<CDBFieldValueDateTime>(key);
        case kDBFieldString: return std::make_unique<CDBFieldValueString>(key);
        case kDBFieldMemo: return std::make_unique<CDBFieldValueMemo>(key);
        case kDBFieldBinaryMemo: return std::make_unique<CDBFieldValueBinaryMemo>(key);
        case kDBFieldSingleLookupList: return std::make_unique<CDBFieldValueSingleLookupList>(key);
        case kDBFieldMultiLookupList: return std::make_unique<CDBFieldValueMultiLookupList>(key);
        case kDBFieldRational: return std::make_unique<CDBFieldValueRational>(key);
        case kDBFieldMultiStringList: return std::make_unique<CDBFieldValueMultiStringList>(key);
        default: return nullptr;
    }
}

bool CDBFieldValueRecMap::Add(std::unique_ptr<CDBFieldValueBase> value) {
    if (!value || !Add(value->GetKey(), value.get())) return false;
    value.release();
    return true;
}

uint32_t CDBFieldValueRecMap::GetPackedSize() const {
    uint64_t total = 0;
    for (const CDBFieldValueBase* value : m_records) total += kEntryHeadSize + uint64_t(value->GetPackedSize());
    return total > std::numeric_limits<uint32_t>::max() ? 0 : uint32_t(total);
}

int CDBFieldValueRecMap::Pack(uint8_t* buffer, uint32_t length) const {
    if (!buffer && length) return 0;
    uint32_t pos = 0;
    for (const CDBFieldValueBase* value : m_records) {
        if (length - pos < kEntryHeadSize) return 0;
        Put32(buffer + pos, uint32_t(value->GetType()));
        Put64(buffer + pos + 4, uint64_t(value->GetKey()));
        pos += kEntryHeadSize;
        if (!value->Pack(buffer + pos, length - pos)) return 0;
        pos += value->GetPackedSize();
    }
    return 1;
}

int CDBFieldValueRecMap::Unpack(const uint8_t* buffer, uint32_t length) {
    RemoveAll();
    if (!buffer) return length == 0 ? 1 : 0;
    win::ByteCursor in(buffer, length);
    // The smallest entry: its head, the value header and a one-byte payload, less one.
    constexpr size_t kSmallestEntry = 17;
    while (!in.empty()) {
        if (in.remaining() < kSmallestEntry) return 0;
        const int32_t type = *in.i32();
        const int64_t key = int64_t(*in.u64());
        std::unique_ptr<CDBFieldValueBase> value = CreateFieldValue(type, key);
        if (!value || !value->UnpackFrom(in) || !Add(std::move(value))) return 0;
    }
    return 1;
}

bool CDBFieldValueRecMap::CopyFrom(const CDBFieldValueRecMap& other) {
    if (&other == this) return true;
    const uint32_t size = other.GetPackedSize();
    if (size == 0 && other.GetCount() != 0) return false;
    std::vector<uint8_t> packed(size);
    return other.Pack(packed.data(), size) && Unpack(packed.data(), size);
}
