// Loosely typed values for the profile reader: the key paths and attribute texts of an element
// travel as these, and are converted to what a setting needs. A conversion that a value cannot
// make throws CXTException with a message; the reader catches it and notes the value as invalid.
// No kind converts to another numeric kind (GetInt of a CXTLong fails): the readers rely on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CXTException {
public:
    explicit CXTException(std::wstring message) : m_strMessage(std::move(message)) {}
    const std::wstring& GetMessage() const { return m_strMessage; }

private:
    std::wstring m_strMessage;
};

// A row of flags, each "0" or "1" in a text, optionally named. A count of 0 or less gives 32.
// An index outside the count is ignored, and tests false.
class CXTFlags {
public:
    explicit CXTFlags(int count = 0);
    CXTFlags(int count, const std::vector<std::wstring>& names);

    int GetCount() const { return int(m_strFlags.size()); }
    const std::wstring& GetText() const { return m_strFlags; }
    void Set(int index);
    void Clear(int index);
    void Toggle(int index);
    bool Test(int index) const;
    void ClearAll();
    void SetName(int index, std::wstring_view name);
    std::wstring GetName(int index) const;

private:
    bool Inside(int index) const { return index >= 0 && index < GetCount(); }
    std::wstring m_strFlags;
    std::vector<std::wstring> m_names;
};

class CXTData {
public:
    enum TypeCode : int32_t { TYPE_INT = 0, TYPE_NULL = 1, TYPE_LONG = 2, TYPE_DOUBLE = 3, TYPE_STRING = 4, TYPE_POINTER = 5 };

    virtual ~CXTData() = default;

    // The base versions of these throw; each kind overrides what it can give.
    virtual std::unique_ptr<CXTData> Clone() const;
    virtual int32_t GetInt() const;
    virtual int32_t GetLong() const;
    virtual int32_t GetBool() const;
    virtual double GetDouble() const;
    virtual std::wstring ToString() const = 0;

    int32_t GetType() const { return m_nType; }
    // "INT", "NULL", "LONG", "DOUBLE", "STRING", "POINTER"; "" for any other code.
    static const wchar_t* TypeName(int32_t type);

    int32_t GetColumn() const { return m_nColumn; }
    int32_t GetRow() const { return m_nRow; }
    void SetPosition(int32_t column, int32_t row) {
        m_nColumn = column;
        m_nRow = row;
    }
    CXTFlags& GetFlags() { return m_flags; }
    // The message of this value's last failed conversion.
    const std::wstring& GetMessage() const { return m_strMessage; }

protected:
    explicit CXTData(int32_t type) : m_nType(type) {}
    CXTData(const CXTData&) = default;
    // Stores the message and throws it.
    [[noreturn]] void Fail(std::wstring message) const;

    std::wstring m_strText;  // the string kind's payload

private:
    int32_t m_nColumn = -1;
    int32_t m_nRow = -1;
    int32_t m_nType;
    CXTFlags m_flags;
    mutable std::wstring m_strMessage;
};

class CXTInt : public CXTData {
public:
    explicit CXTInt(int32_t value = 0) : CXTData(TYPE_INT), m_nValue(value) {}
    std::unique_ptr<CXTData> Clone() const override;
    int32_t GetInt() const override { return m_nValue; }
    std::wstring ToString() const override;

private:
    int32_t m_nValue;
};

class CXTNull : public CXTData {
public:
    CXTNull() : CXTData(TYPE_NULL) {}
    std::unique_ptr<CXTData> Clone() const override;
    std::wstring ToString() const override { return L"<CXTNull>"; }
};

class CXTLong : public CXTData {
public:
    explicit CXTLong(int32_t value = 0) : CXTData(TYPE_LONG), m_nValue(value) {}
    std::unique_ptr<CXTData> Clone() const override;
    int32_t GetLong() const override { return m_nValue; }
    std::wstring ToString() const override;

private:
    int32_t m_nValue;
};

class CXTDouble : public CXTData {
public:
    explicit CXTDouble(double value = 0) : CXTData(TYPE_DOUBLE), m_dValue(value) {}
    std::unique_ptr<CXTData> Clone() const override;
    double GetDouble() const override { return m_dValue; }
    // "%f" in the C locale, whatever the process locale is.
    std::wstring ToString() const override;

private:
    double m_dValue;
};

// Text whose conversions read numbers as the profiles store them (always in the C locale):
// GetInt an optional sign and decimal digits only ("+" alone is 0, and a value outside 32 bits
// is refused rather than wrapped); GetDouble an optional sign, then digits and full stops only,
// read as far as they make a number ("1.2.3" is 1.2, "1e5" is refused); GetBool "TRUE" or
// "FALSE" in any case.
class CXTStr : public CXTData {
public:
    CXTStr() : CXTData(TYPE_STRING) {}
    explicit CXTStr(std::wstring_view text) : CXTData(TYPE_STRING) { m_strText = text; }
    std::unique_ptr<CXTData> Clone() const override;
    int32_t GetInt() const override;
    int32_t GetBool() const override;
    double GetDouble() const override;
    std::wstring ToString() const override { return m_strText; }
};

// A pointer that the value does not own.
class CXTPointer : public CXTData {
public:
    explicit CXTPointer(void* value = nullptr) : CXTData(TYPE_POINTER), m_pValue(value) {}
    std::unique_ptr<CXTData> Clone() const override;
    void* GetPointer() const { return m_pValue; }
    std::wstring ToString() const override;

private:
    void* m_pValue;
};
