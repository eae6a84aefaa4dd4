// The expression language of keys, filters, queries and named calculations:
// fields (and ALIAS->FIELD), NAME() calculations, numbers, strings, +, comparisons,
// $, .NOT./.AND./.OR., parentheses and the functions UPPER, LEFT, PADR, LTRIM, TRIM,
// STRZERO, DELETED and DATETIME. Values are typed C (bytes), N, D (Julian day),
// T (Julian day plus fraction of a day) and L.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CODE4;
struct DATA4;
struct FIELD4;

namespace xbase {

struct Value {
    char type = 'C';
    std::string s;
    double n = 0;
    bool b = false;
};

struct Node;
struct KeyPlan;

class Expr {
public:
    ~Expr();
    // Parses `text` against table `d` (bare field names); other open tables of its
    // context are reached as ALIAS->FIELD. On failure returns null and sets `code`
    // (e4expr, e4exprType or e4exprName) and `error`.
    static std::unique_ptr<Expr> Parse(DATA4* d, std::string_view text, int& code, std::string& error);

    char type() const;
    // Static length of a character result (its key length); 8 for N/D/T, 1 for L.
    int length() const;
    const std::string& text() const { return text_; }
    DATA4* data() const { return data_; }

    // Evaluates over the current record buffers of the tables involved.
    Value Eval() const;
    bool IsTrue() const;
    // The result as a fixed-length index key: character results padded or cut to
    // length(), numbers and dates as order-preserving 8-byte doubles, logicals 'T'/'F'.
    std::string Key() const;
    // The same key, appended to `out`.
    void AppendKey(std::string& out) const;

    // For the relation optimizer: top-level .AND. terms of the form FIELD = constant
    // (field of the parse table). Returns the field and the constant.
    struct EqualityTerm {
        FIELD4* field;
        Value constant;
    };
    std::vector<EqualityTerm> EqualityTerms() const;
    // True when the expression is nothing but one field of the parse table.
    FIELD4* SingleField() const;

private:
    Expr() = default;
    std::unique_ptr<Node> root_;
    std::string text_;
    DATA4* data_ = nullptr;
    // The key written from the record buffer without the interpreter, for the forms it covers.
    std::unique_ptr<KeyPlan> plan_;
    // DELETED() and .NOT. DELETED(), read from the deletion mark.
    enum class Truth : unsigned char { Evaluated, Deleted, Live };
    Truth truth_ = Truth::Evaluated;
    const DATA4* deletedOf_ = nullptr;
};

// The value of a field in its table's current record buffer.
Value FieldValue(const FIELD4* f);
// The same of a number, date or date-time field (N, B, I, D, T) as a double.
double FieldNumber(const FIELD4* f);

// Order-preserving 8-byte encoding of a double (big-endian; sign bit set for positive
// values, every bit inverted for negative ones), as index keys store numbers.
std::string EncodeDoubleKey(double v);
double DecodeDoubleKey(const std::string& key);
// Converts a value to the key type and length of a tag ('C', 'N', 'D', 'T', 'L').
std::string ValueToKey(const Value& v, char keyType, int keyLen);
// The same for a value no longer needed: a character key takes its bytes instead of a copy.
std::string ValueToKey(Value&& v, char keyType, int keyLen);

// Dates: Julian day numbers (day 2451545 is 1 January 2000), proleptic Gregorian.
long JulianDay(int year, int month, int day);
void CivilFromJulian(long jd, int& year, int& month, int& day);
// "YYYYMMDD" -> Julian day (0 for blank or malformed text).
long ParseDate8(std::string_view text);
// "YYYYMMDDhh:mm:ss.ttt" (time part optional) -> day and milliseconds; false when malformed.
bool ParseDateTimeText(std::string_view text, long& day, long& ms);
std::string FormatDateTimeText(long day, long ms);

}  // namespace xbase
