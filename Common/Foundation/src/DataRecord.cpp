#include "Foundation/DataRecord.h"

#include "Foundation/String.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

// ---------------------------------------------------------------- DataField

DataField::DataField(const void* bytes, uint32_t length) { Assign(bytes, length); }

DataField::DataField(const void* start, uint32_t offset, uint32_t length) {
    if (start) Assign(static_cast<const uint8_t*>(start) + offset, length);
}

DataField::DataField(const String& text) {
    // 2 x length never overflows: the length is 32-bit and the size is checked.
    const uint64_t bytes = uint64_t(text.GetLength()) * 2;
    if (bytes <= UINT32_MAX) Assign(text.GetBuffer(), uint32_t(bytes));
}

DataField::DataField(const DataField& other) { Assign(other.bytes_.get(), other.length_); }

DataField::DataField(DataField&& other) noexcept
    : length_(std::exchange(other.length_, 0)), bytes_(std::move(other.bytes_)) {}

DataField& DataField::operator=(const DataField& other) {
    if (this != &other) Assign(other.bytes_.get(), other.length_);
    return *this;
}

DataField& DataField::operator=(DataField&& other) noexcept {
    length_ = std::exchange(other.length_, 0);
    bytes_ = std::move(other.bytes_);
    return *this;
}

int32_t DataField::SetSize(uint32_t n) {
    if (n == length_) return 1;
    bytes_.reset();
    length_ = 0;
    if (n == 0) return 1;
    bytes_.reset(new (std::nothrow) uint8_t[n]());
    if (!bytes_) return 0;
    length_ = n;
    return 1;
}

int32_t DataField::Assign(const void* bytes, uint32_t n) {
    if (n && !bytes) n = 0;
    if (!SetSize(n)) return 0;
    if (n) std::memmove(bytes_.get(), bytes, n);
    return 1;
}

DataField DataField::Concat(const DataField& other) const {
    DataField out;
    const uint64_t total = uint64_t(length_) + other.length_;
    if (total > UINT32_MAX || !out.SetSize(uint32_t(total))) return DataField();
    if (length_) std::memcpy(out.bytes_.get(), bytes_.get(), length_);
    if (other.length_) std::memcpy(out.bytes_.get() + length_, other.bytes_.get(), other.length_);
    return out;
}

bool operator==(const DataField& a, const DataField& b) {
    if (!a.bytes_ || !b.bytes_) return !a.bytes_ && !b.bytes_;
    return a.length_ == b.length_ && std::memcmp(a.bytes_.get(), b.bytes_.get(), a.length_) == 0;
}

namespace {
// memcmp over the left operand's length; a shorter right operand is compared
// over its own length and then counts as smaller, so nothing is read past it.
int CompareBytes(const DataField& a, const DataField& b) {
    const uint32_t n = std::min(a.GetSize(), b.GetSize());
    int c = std::memcmp(a.GetData(), b.GetData(), n);
    if (c == 0 && b.GetSize() < a.GetSize()) c = 1;
    return c;
}
}  // namespace

bool operator<(const DataField& a, const DataField& b) {
    if (!a.bytes_ || !b.bytes_) return !a.bytes_ && b.bytes_;
    return CompareBytes(a, b) < 0;
}

bool operator>(const DataField& a, const DataField& b) {
    if (!a.bytes_ || !b.bytes_) return a.bytes_ && !b.bytes_;
    return CompareBytes(a, b) > 0;
}

// ---------------------------------------------------------------- DataRecord

DataRecord::DataRecord(uint32_t fieldCount) {
    if (fieldCount == 0) return;
    fields_.reset(new (std::nothrow) DataField[fieldCount]);
    if (fields_) count_ = fieldCount;
}

DataRecord::DataRecord(const DataRecord& other) { *this = other; }

DataRecord::DataRecord(DataRecord&& other) noexcept
    : count_(std::exchange(other.count_, 0)), fields_(std::move(other.fields_)) {}

DataRecord& DataRecord::operator=(const DataRecord& other) {
    if (this == &other) return *this;
    fields_.reset();
    count_ = 0;
    if (other.count_ == 0) return *this;
    fields_.reset(new (std::nothrow) DataField[other.count_]);
    if (!fields_) return *this;
    count_ = other.count_;
    for (uint32_t i = 0; i < count_; ++i) fields_[i] = other.fields_[i];
    return *this;
}

DataRecord& DataRecord::operator=(DataRecord&& other) noexcept {
    count_ = std::exchange(other.count_, 0);
    fields_ = std::move(other.fields_);
    return *this;
}

DataField DataRecord::GetField(uint32_t index) const {
    return index < count_ ? fields_[index] : DataField();
}

int32_t DataRecord::SetField(uint32_t index, const DataField& field) {
    if (index >= count_) return 0;
    fields_[index] = field;
    return fields_[index].GetSize() == field.GetSize() ? 1 : 0;
}

int32_t DataRecord::SetInt(uint32_t index, int32_t value) {
    return SetField(index, DataField(&value, uint32_t(sizeof value)));
}

template <typename T>
T DataRecord::ReadValue(uint32_t index) const {
    // The field's bytes, at most sizeof(T) of them, over a value that starts as 0.
    T value = 0;
    if (index < count_ && fields_[index].GetSize())
        std::memcpy(&value, fields_[index].GetData(), std::min<size_t>(fields_[index].GetSize(), sizeof value));
    return value;
}

int32_t DataRecord::GetInt(uint32_t index) const { return ReadValue<int32_t>(index); }

int32_t DataRecord::SetWord(uint32_t index, intptr_t value) {
    return SetField(index, DataField(&value, uint32_t(sizeof value)));
}

intptr_t DataRecord::GetWord(uint32_t index) const { return ReadValue<intptr_t>(index); }

bool operator==(const DataRecord& a, const DataRecord& b) {
    if (a.count_ != b.count_) return false;
    for (uint32_t i = 0; i < a.count_; ++i)
        if (!(a.fields_[i] == b.fields_[i])) return false;
    return true;
}
