// The small record model: a DataField is a counted run of bytes, a DataRecord
// a fixed number of fields. Values are stored as their bytes: integers and
// pointers in machine order, text as its UTF-16 units without a terminator.
// Neither class locks.
#pragma once

#include <cstdint>
#include <memory>

class String;

class DataField {
public:
    DataField() = default;
    DataField(const void* bytes, uint32_t length);
    DataField(const void* start, uint32_t offset, uint32_t length);
    explicit DataField(const String& text);
    DataField(const DataField& other);
    DataField(DataField&& other) noexcept;
    DataField& operator=(const DataField& other);
    DataField& operator=(DataField&& other) noexcept;

    // A field of n zero bytes; 1, or 0 when the bytes cannot be allocated
    // (the field is then empty). No change when n equals the length.
    int32_t SetSize(uint32_t n);
    int32_t Assign(const void* bytes, uint32_t n);

    uint32_t GetSize() const { return length_; }
    const uint8_t* GetData() const { return bytes_.get(); }
    uint8_t* GetData() { return bytes_.get(); }
    // The byte at index, or null when index is not below the length.
    const uint8_t* At(uint32_t index) const { return index < length_ ? bytes_.get() + index : nullptr; }

    DataField Concat(const DataField& other) const;

    friend bool operator==(const DataField& a, const DataField& b);
    // Unsigned byte order over the left operand's length; a field without
    // bytes is smaller than any field with bytes.
    friend bool operator<(const DataField& a, const DataField& b);
    friend bool operator>(const DataField& a, const DataField& b);

private:
    uint32_t length_ = 0;
    std::unique_ptr<uint8_t[]> bytes_;
};

class DataRecord {
public:
    DataRecord() = default;
    explicit DataRecord(uint32_t fieldCount);
    DataRecord(const DataRecord& other);
    DataRecord(DataRecord&& other) noexcept;
    DataRecord& operator=(const DataRecord& other);
    DataRecord& operator=(DataRecord&& other) noexcept;

    uint32_t GetFieldCount() const { return count_; }
    // A copy of the field; an empty field when index is out of range.
    DataField GetField(uint32_t index) const;
    // The field itself, or null when index is out of range.
    const DataField* FieldAt(uint32_t index) const { return index < count_ ? &fields_[index] : nullptr; }
    // 1 when the stored length equals the given one; 0 for an index out of range.
    int32_t SetField(uint32_t index, const DataField& field);

    // 32-bit values as 4-byte fields; GetInt reads at most 4 bytes into a 0.
    int32_t SetInt(uint32_t index, int32_t value);
    int32_t GetInt(uint32_t index) const;
    // Pointer-sized words (argument words, pointers) as fields of their own size.
    int32_t SetWord(uint32_t index, intptr_t value);
    intptr_t GetWord(uint32_t index) const;

    friend bool operator==(const DataRecord& a, const DataRecord& b);

private:
    template <typename T>
    T ReadValue(uint32_t index) const;

    uint32_t count_ = 0;
    std::unique_ptr<DataField[]> fields_;
};
