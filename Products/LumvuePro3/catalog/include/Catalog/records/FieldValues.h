// Typed values of an asset's field-set fields, keyed by the field's id, and the
// collection of them that travels with an asset record.
//
// Packed form of one value: the modified flag (32 bits) and the storage state (16 bits),
// then the payload; all little-endian, texts as UTF-16 units. A collection packs each
// value behind a 12-byte head: its type code (32 bits) and its key (64 bits).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Catalog/records/DBStatus.h"
#include "Catalog/records/DBTime.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/RecordTypes.h"
#include "Foundation/CollectionClass.h"
#include "Win/ByteCursor.h"

enum DBFieldType : int32_t {
    kDBFieldInteger = 0,
    kDBFieldID = 1,
    kDBFieldDouble = 2,
    kDBFieldBoolean = 3,
    kDBFieldDateTime = 4,
    kDBFieldString = 5,
    kDBFieldMemo = 6,
    kDBFieldBinaryMemo = 7,
    kDBFieldSingleLookupList = 8,
    kDBFieldMultiLookupList = 9,
    kDBFieldRational = 10,
    kDBFieldMultiStringList = 11,
};

class CDBFieldValueBase {
public:
    static constexpr uint32_t kHeaderSize = 6;

    CDBFieldValueBase(int64_t key, int32_t type) : m_type(type), m_key(key) {}
    CDBFieldValueBase(const CDBFieldValueBase&) = delete;
    CDBFieldValueBase& operator=(const CDBFieldValueBase&) = delete;
    virtual ~CDBFieldValueBase() = default;

    // Bytes of the packed form: the header and the payload.
    virtual uint32_t GetPackedSize() const { return kHeaderSize + PayloadSize(); }
    // 0, writing nothing, when `length` is below GetPackedSize; else 1.
    virtual int Pack(uint8_t* buffer, uint32_t length) const;
    // 0, changing nothing, when the bytes are short or inconsistent; else 1. Texts and
    // identifier lists are appended to what the value holds; a binary block is replaced.
    virtual int Unpack(const uint8_t* buffer, uint32_t length);
    // The same, reading from a cursor that is left after the value (or failed).
    bool UnpackFrom(win::ByteCursor& in);

    int32_t GetType() const { return m_type; }
    int64_t GetKey() const { return m_key; }
    int32_t IsModified() const { return m_modified; }
    void SetModified() { m_modified = 1; }
    void ClearModified() { m_modified = 0; }
    // 1 after a read that found the asset's row or after a write, 2 after a read that
    // found none.
    uint16_t GetStorageState() const { return m_storageState; }
    void SetStorageState(uint16_t state) { m_storageState = state; }

    // Whether the value counts as filled in for the file list's "has values" mark.
    virtual bool HasContent() const { return false; }

protected:
    virtual uint32_t PayloadSize() const = 0;
    virtual void WritePayload(uint8_t* out) const = 0;
    // Reads the payload; false leaves the value unchanged.
    virtual bool ReadPayload(win::ByteCursor& in) = 0;

private:
    int32_t m_type;
    int64_t m_key;
    int32_t m_modified = 0;
    uint16_t m_storageState = 0;
};

// A value of one fixed-size type (the numbers, identifiers and the time).
template <class T, DBFieldType Code>
class CDBFieldValueFixed : public CDBFieldValueBase {
public:
    explicit CDBFieldValueFixed(int64_t key) : CDBFieldValueBase(key, Code) {}
    T GetValue() const { return m_value; }
    int SetValue(T value) {
        m_value = value;
        SetModified();
        return kDBStatusOK;
    }

protected:
    uint32_t PayloadSize() const override;
    void WritePayload(uint8_t* out) const override;
    bool ReadPayload(win::ByteCursor& in) override;
    T m_value{};
};

class CDBFieldValueInteger : public CDBFieldValueFixed<int32_t, kDBFieldInteger> {
public:
    using CDBFieldValueFixed::CDBFieldValueFixed;
    bool HasContent() const override;
};

class CDBFieldValueID : public CDBFieldValueFixed<int64_t, kDBFieldID> {
public:
    using CDBFieldValueFixed::CDBFieldValueFixed;
    bool HasContent() const override;
};

class CDBFieldValueDouble : public CDBFieldValueFixed<double, kDBFieldDouble> {
public:
    using CDBFieldValueFixed::CDBFieldValueFixed;
    bool HasContent() const override;
};

class CDBFieldValueBoolean : public CDBFieldValueFixed<uint8_t, kDBFieldBoolean> {
public:
    using CDBFieldValueFixed::CDBFieldValueFixed;
};

class CDBFieldValueSingleLookupList : public CDBFieldValueFixed<int64_t, kDBFieldSingleLookupList> {
public:
    using CDBFieldValueFixed::CDBFieldValueFixed;
    bool HasContent() const override;
};

class CDBFieldValueDateTime : public CDBFieldValueFixed<CDBTimestamp, kDBFieldDateTime> {
public:
    using CDBFieldValueFixed::CDBFieldValueFixed;
    using CDBFieldValueFixed::GetValue;
    CDBTimestamp& GetValue(CDBTimestamp& out) const {
        out = m_value;
        return out;
    }
    bool HasContent() const override;
};

// Wide text, packed as its UTF-16 units behind their 32-bit count.
class CDBFieldValueText : public CDBFieldValueBase {
public:
    const std::wstring& GetValue() const { return m_text; }

protected:
    CDBFieldValueText(int64_t key, int32_t type) : CDBFieldValueBase(key, type) {}
    uint32_t PayloadSize() const override;
    void WritePayload(uint8_t* out) const override;
    bool ReadPayload(win::ByteCursor& in) override;
    // Stores the text (a null one changes nothing) and marks the value modified.
    int Store(const wchar_t* text, bool trimBlanks);
    int Store(std::wstring_view text, bool trimBlanks);
    std::wstring m_text;
};

// A text stored without its trailing blanks.
class CDBFieldValueString : public CDBFieldValueText {
public:
    explicit CDBFieldValueString(int64_t key) : CDBFieldValueText(key, kDBFieldString) {}
    // A null text changes nothing.
    int SetValue(const wchar_t* text) { return Store(text, true); }
    int SetValue(std::wstring_view text) { return Store(text, true); }
    bool HasContent() const override;
};

// A text stored as it is.
class CDBFieldValueMemo : public CDBFieldValueText {
public:
    explicit CDBFieldValueMemo(int64_t key) : CDBFieldValueText(key, kDBFieldMemo) {}
    int SetValue(const wchar_t* text) { return Store(text, false); }
    int SetValue(std::wstring_view text) { return Store(text, false); }
    bool HasContent() const override;
};

class CDBFieldValueBinaryMemo : public CDBFieldValueBase {
public:
    explicit CDBFieldValueBinaryMemo(int64_t key) : CDBFieldValueBase(key, kDBFieldBinaryMemo) {}
    // Hands out the block without copying.
    void GetValue(const uint8_t** data, uint32_t* size) const {
        *data = m_block.Data();
        *size = m_block.Size();
    }
    // Frees the old block; null data leaves the value empty and the modified flag as it
    // was, other data is copied and marks the value modified.
    int SetValue(const void* data, uint32_t size);

protected:
    uint32_t PayloadSize() const override { return 4 + m_block.Size(); }
    void WritePayload(uint8_t* out) const override;
    bool ReadPayload(win::ByteCursor& in) override;

private:
    CDBByteBlock m_block;
};

class CDBFieldValueRational : public CDBFieldValueBase {
public:
    explicit CDBFieldValueRational(int64_t key) : CDBFieldValueBase(key, kDBFieldRational) {}
    // 0.0 while the denominator is 0.
    double GetValue() const { return m_denominator == 0 ? 0.0 : double(m_numerator) / double(m_denominator); }
    int32_t GetNumerator() const { return m_numerator; }
    int32_t GetDenominator() const { return m_denominator; }
    int SetNumerator(int32_t value);
    // A denominator of 0 is refused (1030) and changes nothing.
    int SetDenominator(int32_t value);
    // The pair as a table stored it, a denominator of 0 included (the value reads 0.0).
    void SetStored(int32_t numerator, int32_t denominator) {
        m_numerator = numerator;
        m_denominator = denominator;
    }

protected:
    uint32_t PayloadSize() const override { return 8; }
    void WritePayload(uint8_t* out) const override;
    bool ReadPayload(win::ByteCursor& in) override;

private:
    int32_t m_numerator = 0;
    int32_t m_denominator = 0;
};

// A list of lookup-list item ids, packed behind their 32-bit count.
class CDBFieldValueMultiListBase : public CDBFieldValueBase {
public:
    // Replaces the contents of `out` with the ids in order; 1013.
    virtual int GetIDs(CDBIDVector& out) const;
    // Replaces the own ids and marks the value modified; 1013.
    virtual int SetIDs(const CDBIDVector& ids);
    int GetCount() const { return m_ids.GetCount(); }
    bool HasContent() const override { return m_ids.GetCount() > 0; }

protected:
    CDBFieldValueMultiListBase(int64_t key, int32_t type) : CDBFieldValueBase(key, type) {}
    uint32_t PayloadSize() const override { return 4 + 8 * uint32_t(m_ids.GetCount()); }
    void WritePayload(uint8_t* out) const override;
    bool ReadPayload(win::ByteCursor& in) override;

private:
    CDBIDVector m_ids;
};

class CDBFieldValueMultiLookupList : public CDBFieldValueMultiListBase {
public:
    explicit CDBFieldValueMultiLookupList(int64_t key) : CDBFieldValueMultiListBase(key, kDBFieldMultiLookupList) {}
};

// The keywords field's kind of list.
class CDBFieldValueMultiStringList : public CDBFieldValueMultiListBase {
public:
    explicit CDBFieldValueMultiStringList(int64_t key) : CDBFieldValueMultiListBase(key, kDBFieldMultiStringList) {}
};

// A fresh value of the class of a type code; null for an unknown code.
std::unique_ptr<CDBFieldValueBase> CreateFieldValue(int32_t type, int64_t key);

// The field values of one asset, keyed by field id, in insertion order; owns them.
class CDBFieldValueRecMap : public CollectionClassBase<int64_t, CDBFieldValueBase> {
public:
    static constexpr uint32_t kEntryHeadSize = 12;

    CDBFieldValueRecMap() : CollectionClassBase(true) {}

    using CollectionClassBase::Add;
    // Adds the value under its own key; false (the value destroyed) when the key is taken.
    bool Add(std::unique_ptr<CDBFieldValueBase> value);

    // The packed size of all values with their heads; 0 when it would not fit 32 bits.
    uint32_t GetPackedSize() const;
    // 0 when the buffer is too short for any value (values before it are written).
    int Pack(uint8_t* buffer, uint32_t length) const;
    // Empties the collection and reads values until the bytes end. 0 on a truncated
    // entry, an unknown type code, a value that does not unpack or a duplicate key; the
    // values read before the failure stay.
    int Unpack(const uint8_t* buffer, uint32_t length);
    // Replaces the contents with copies of `other`'s values (through the packed form).
    bool CopyFrom(const CDBFieldValueRecMap& other);

    const std::vector<CDBFieldValueBase*>& Values() const { return m_records; }
};
