/*
 * Turns the text of an xBase expression into a typed tree, evaluates it against the record buffers
 * of the open tables and makes fixed-length index key bytes from the result. The parser settles
 * types and lengths while it builds the tree, so the evaluator does not test operand types and a
 * key's length is known before a record is read. Common key forms also get a plan that writes the
 * key without the evaluator; both ways must give the same bytes, or entries already in an index
 * would not be found. The tree holds plain pointers to fields and tables, so an expression must go
 * before they do, and its value is that of the records loaded at the time.
 */
#include "Expr.h"

#include "Engine.h"
#include "Win/CaseMapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace xbase {

namespace {

enum class Kind { Field, Str, Num, Calc, Func, Neg, Add, Cmp, Not, And, Or };
// A new function needs an entry here, a row in the parser's table, a length in Parser::Function
// and a case in EvalNode.
enum class Fn { Upper, Left, Padr, Ltrim, Trim, Strzero, Deleted, Datetime };
enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Contains };

// A number as "%.0f" writes it, into `buf`; its length. Whole numbers (every key of an id or a
// count) are written as integers: a key is made for every tag at every change, and the
// formatted print of a double was about 6 % of a batch of adds.
size_t WholeChars(double n, char (&buf)[64]) {
    // The bound stays below 2^63 (about 9.22e18), so the cast to int64_t further down cannot
    // overflow. NaN fails the first test and infinity the second; both go to snprintf, as do
    // fractions.
    if (n == std::floor(n) && std::fabs(n) < 9.0e18) {
        // -0.0 prints as "-0".
        if (std::signbit(n) && n == 0) {
            buf[0] = '-';
            buf[1] = '0';
            return 2;
        }
        // to_chars writes no terminator, so the length comes from the end pointer. The longest
        // number let in here has 19 digits and a sign, which fits the 24 bytes offered.
        return static_cast<size_t>(std::to_chars(buf, buf + 24, static_cast<int64_t>(n)).ptr - buf);
    }
    std::snprintf(buf, sizeof buf, "%.0f", n);  // longer numbers are cut here, as keys always were
    // Measured in the buffer, because snprintf returns the length the number would have had uncut.
    return std::strlen(buf);
}

std::string WholeText(double n) {
    char buf[64];
    return std::string(buf, WholeChars(n, buf));
}

}  // namespace

// One step of the tree. `kind` decides which of the other members count: a field node uses
// `field`, a literal `str` or `num`, a comparison `op`, a function `fn`, and the operators and
// functions keep their operands in `kids`, in source order.
struct Node {
    Kind kind;
    int depth = 1;  // height of the tree below, bounded so evaluation cannot exhaust the stack
    char type = 'C';
    // Bytes the value takes in a key: the width of a text, 8 for numbers and dates. 0 stands for a
    // text of no fixed width, such as a memo; comparisons and .NOT. leave it 0 too, and
    // Expr::length answers 1 for them.
    int len = 0;
    Op op = Op::Eq;
    Fn fn = Fn::Upper;
    FIELD4* field = nullptr;
    DATA4* data = nullptr;  // for DELETED()
    CODE4* code = nullptr;  // for calculations
    std::string str;        // literal or calculation name
    double num = 0;
    std::vector<std::unique_ptr<Node>> kids;
};

// Years are counted from March, so the leap day is the last of its year and needs no case of its
// own. 1970-01-01 becomes year 1969, era 4, year of era 369, day of year 306; that makes 719468
// days, and the two constants at the end turn it into 2440588.
long JulianDay(int y, int m, int d) {
    // Days from civil (Howard Hinnant's algorithm), shifted to Julian day numbers.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is first moved down by 399 to land in the
    // era below.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Days before the month, with March as month 0: (153 * m + 2) / 5 yields the 31 and 30 day
    // pattern without a table. January is month 10 and starts at day 306.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 2440588;
}

// The inverse of JulianDay: 2440588 gives 719468 days, era 4, day of era 135080, year of era 369,
// day of year 306, and so 1970-01-01.
void CivilFromJulian(long jd, int& year, int& month, int& day) {
    long z = jd - 2440588 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Takes out the leap days passed so far (one per 1460 days, less one per 36524, and the last
    // day of the era) so that a plain division by 365 finds the year.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so the calendar year is one
    // more.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

namespace {

// Reads exactly n digits at pos; a text that ends early or holds anything else, a blank included,
// fails. `out` is to be used only on success. Callers ask for four digits at most, so it cannot
// overflow.
bool Digits(std::string_view t, size_t pos, size_t n, int& out) {
    if (pos + n > t.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        out = out * 10 + (t[i] - '0');
    }
    return true;
}

}  // namespace

// 0 means no date, for blank text as for bad text. Only the first eight bytes are read, so a
// date-time text may be passed whole.
long ParseDate8(std::string_view t) {
    int y, m, d;
    if (!Digits(t, 0, 4, y) || !Digits(t, 4, 2, m) || !Digits(t, 6, 2, d)) return 0;
    if (m < 1 || m > 12 || d < 1 || d > 31) return 0;
    return JulianDay(y, m, d);
}

// Takes YYYYMMDD, optionally followed by HH, HH:MM, HH:MM:SS or HH:MM:SS with a fraction of one to
// three digits. Blank text succeeds with day 0, so an empty value can be told from a bad one.
// After a failure in the time part `day` is already set, so the results count only when true is
// returned.
bool ParseDateTimeText(std::string_view t, long& day, long& ms) {
    day = 0;
    ms = 0;
    size_t n = t.size();
    while (n > 0 && (t[n - 1] == ' ' || t[n - 1] == '\0')) --n;
    t = t.substr(0, n);
    if (t.empty()) return true;
    day = ParseDate8(t);
    if (day == 0) return false;
    if (t.size() == 8) return true;
    int h = 0, mi = 0, s = 0, f = 0;
    if (!Digits(t, 8, 2, h)) return false;
    // Each further part must be whole: with 12 characters Digits finds one minute digit where it
    // wants two and fails.
    if (t.size() > 10 && (t[10] != ':' || !Digits(t, 11, 2, mi))) return false;
    if (t.size() > 13 && (t[13] != ':' || !Digits(t, 14, 2, s))) return false;
    if (t.size() > 16) {
        if (t[16] != '.' && t[16] != ':') return false;
        size_t digits = t.size() - 17;
        if (digits < 1 || digits > 3 || !Digits(t, 17, digits, f)) return false;
        // The fraction is scaled to milliseconds by its digit count: .5 gives 500, .05 gives 50.
        for (size_t i = digits; i < 3; ++i) f *= 10;
    }
    if (h > 23 || mi > 59 || s > 59) return false;
    ms = ((h * 60L + mi) * 60 + s) * 1000 + f;
    return true;
}

// Writes the longest form ParseDateTimeText reads, so a value survives the round trip; no date
// gives empty text. A time of 45296789 ms comes out as 12:34:56.789.
std::string FormatDateTimeText(long day, long ms) {
    if (day <= 0) return {};
    int y, m, d;
    CivilFromJulian(day, y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02ld:%02ld:%02ld.%03ld", y, m, d, ms / 3600000,
                  ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return buf;
}

std::string EncodeDoubleKey(double v) {
    if (v == 0) v = 0;  // one key for +0 and -0
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // Makes unsigned byte order agree with number order. A positive number gets its sign bit set,
    // which puts it above the negatives; a negative one is inverted whole, since its bits grow as
    // its value falls. 1.0 (3FF0...) becomes BFF0..., -1.0 (BFF0...) becomes 400F FFFF..., which
    // sorts below it.
    bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
    std::string out(8, '\0');
    // Highest byte first, whatever the machine's own order, because keys are compared from their
    // first byte.
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(bits >> (56 - 8 * i));
    return out;
}

double DecodeDoubleKey(const std::string& key) {
    uint64_t bits = 0;
    for (int i = 0; i < 8 && i < static_cast<int>(key.size()); ++i)
        bits = (bits << 8) | static_cast<unsigned char>(key[i]);
    // A set top bit marks a number that was not negative, so only that bit is cleared; otherwise
    // the inversion is undone.
    bits = (bits & 0x8000000000000000ull) ? bits & ~0x8000000000000000ull : ~bits;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// Fits a value of one type to a key of another. Text keys are padded or cut to keyLen bytes;
// logical keys are one byte and all other types eight, whatever keyLen says.
std::string ValueToKey(const Value& v, char keyType, int keyLen) {
    if (keyType == 'C') {
        std::string s;
        if (v.type == 'C') {
            s = v.s;
        } else if (v.type == 'L') {
            s = v.b ? "T" : "F";
        } else {
            // A number in a text key is written whole and left-aligned: 12 with keyLen 5 gives
            // "12" and three blanks.
            s = WholeText(v.n);
        }
        s.resize(static_cast<size_t>(keyLen), ' ');
        return s;
    }
    if (keyType == 'L') {
        bool b = v.type == 'L' ? v.b : (v.type == 'C' ? (!v.s.empty() && std::strchr("TtYy", v.s[0])) : v.n != 0);
        return b ? "T" : "F";
    }
    double n = v.n;
    if (v.type == 'C') {
        if (keyType == 'D') {
            n = static_cast<double>(ParseDate8(v.s));
        } else if (keyType == 'T') {
            long day, ms;
            // The time is a fraction of the day, so noon adds 0.5. Blank or unreadable text gives
            // 0.
            n = ParseDateTimeText(v.s, day, ms) ? day + ms / 86400000.0 : 0;
        } else {
            // Takes the number the text begins with, or 0 when it begins with none.
            n = std::strtod(v.s.c_str(), nullptr);
        }
    } else if (v.type == 'L') {
        n = v.b ? 1 : 0;
    }
    return EncodeDoubleKey(n);
}

// Gives the same bytes as the overload above but reuses the string of a text value instead of
// copying it. Every other pairing is handed on.
std::string ValueToKey(Value&& v, char keyType, int keyLen) {
    if (keyType != 'C' || v.type != 'C') return ValueToKey(static_cast<const Value&>(v), keyType, keyLen);
    std::string s = std::move(v.s);
    s.resize(static_cast<size_t>(keyLen), ' ');
    return s;
}

// Reads the number from the current record buffer, which must be loaded. Offsets leave out the
// deletion byte, hence the 1. Binary values are copied out with memcpy because a field may start
// at any address.
double FieldNumber(const FIELD4* f) {
    const char* p = f->data->record.data() + 1 + f->offset;
    switch (f->type) {
        case 'N': {
            // Copied because field bytes have no terminator, and strtod would run on into the
            // digits of the next field. A blank field gives 0.
            std::string t(p, static_cast<size_t>(f->len));
            return std::strtod(t.c_str(), nullptr);
        }
        case 'B': {
            double n;
            std::memcpy(&n, p, 8);
            // NaN has no place in an ordering, so it and the infinities count as 0 in keys and
            // comparisons.
            return std::isfinite(n) ? n : 0;
        }
        case 'I': {
            int32_t i;
            std::memcpy(&i, p, 4);
            return i;
        }
        case 'D':
            return static_cast<double>(ParseDate8(std::string_view(p, 8)));
        case 'T': {
            int32_t day, ms;
            std::memcpy(&day, p, 4);
            std::memcpy(&ms, p + 4, 4);
            // A blanked field holds spaces, which read as an integer are 0x20202020 = 538976288
            // and would pass for a day number. Such a day counts as no date.
            if (std::memcmp(p, "    ", 4) == 0 || day <= 0) day = 0;
            if (std::memcmp(p + 4, "    ", 4) == 0 || ms < 0 || ms >= 86400000) ms = 0;
            // Without a day the time is dropped too, so an empty date-time has one value and one
            // key.
            return day == 0 ? 0 : day + ms / 86400000.0;
        }
        default:
            return 0;
    }
}

Value FieldValue(const FIELD4* f) {
    Value v;
    const DATA4* d = f->data;
    const char* p = d->record.data() + 1 + f->offset;
    switch (f->type) {
        case 'C':
            // The full width is kept, trailing blanks included, so concatenated fields stay at
            // fixed positions in a key.
            v.s.assign(p, static_cast<size_t>(f->len));
            break;
        case 'M':
            v.s = MemoText(const_cast<FIELD4*>(f));
            break;
        case 'N':
        case 'B':
        case 'I':
            v.type = 'N';
            v.n = FieldNumber(f);
            break;
        case 'D':
        case 'T':
            v.type = f->type;
            v.n = FieldNumber(f);
            break;
        case 'L':
            v.type = 'L';
            // strchr also matches the terminator of its list, so a zero byte would count as true
            // without the second test.
            v.b = std::strchr("TtYy", *p) != nullptr && *p != 0;
            break;
        default:
            break;
    }
    return v;
}

namespace {

// Rounds halves away from zero and fills with zeros up to the width; the sign takes one of the
// places. In width 3, 7 gives 007, -7 gives -07 and 1234 gives three asterisks, so the width holds
// even when the number does not fit.
void AppendStrzero(std::string& out, double n, int width) {
    if (width <= 0) return;
    double r = std::floor(std::fabs(n) + 0.5);
    char digits[64];
    const size_t count = WholeChars(r, digits);
    // A number that rounds to zero loses its sign: -0.4 in width 3 is 000.
    bool neg = n < 0 && r != 0;
    size_t need = count + (neg ? 1 : 0);
    if (need > static_cast<size_t>(width) || width > 60) {
        out.append(static_cast<size_t>(width), '*');
        return;
    }
    if (neg) out += '-';
    out.append(static_cast<size_t>(width) - need, '0');
    out.append(digits, count);
}

std::string Strzero(double n, int width) {
    std::string out;
    AppendStrzero(out, n, width);
    return out;
}

// The operands are not interchangeable: "ABC" equals "AB", since two bytes are compared, but "AB"
// is below "ABC", since a blank meets the C. An empty right operand equals everything.
int CompareC(const std::string& a, const std::string& b) {
    // Over the right operand's length; the left one padded with blanks when shorter.
    size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        // Compared unsigned, so that bytes from 0x80 up sort above ASCII, as they do in the keys.
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

Value EvalNode(const Node* n);

Value Blank(char type) {
    Value v;
    v.type = type;
    return v;
}

// Recurses once per level of the tree, which the parser has bounded. Operand types are taken as
// checked, so a node built other than by the parser must keep the same rules.
Value EvalNode(const Node* n) {
    switch (n->kind) {
        case Kind::Field:
            return FieldValue(n->field);
        case Kind::Str: {
            Value v;
            v.s = n->str;
            return v;
        }
        case Kind::Num: {
            Value v;
            v.type = 'N';
            v.n = n->num;
            return v;
        }
        case Kind::Calc: {
            // Looked up by name at each evaluation, so the definition in force now is the one
            // used. If it is gone, the result is a blank of the type it had at parsing.
            auto it = n->code->calcs.find(n->str);
            if (it == n->code->calcs.end()) return Blank(n->type);
            return it->second->Eval();
        }
        case Kind::Neg: {
            Value v = EvalNode(n->kids[0].get());
            v.n = -v.n;
            return v;
        }
        case Kind::Add: {
            Value a = EvalNode(n->kids[0].get());
            Value b = EvalNode(n->kids[1].get());
            if (a.type == 'C') {
                a.s += b.s;
            } else {
                a.n += b.n;
                // A number plus a date is a date; with the date on the left the type is right
                // already.
                if (a.type == 'N' && (b.type == 'D' || b.type == 'T')) a.type = b.type;
            }
            return a;
        }
        case Kind::Cmp: {
            Value a = EvalNode(n->kids[0].get());
            Value b = EvalNode(n->kids[1].get());
            Value r;
            r.type = 'L';
            if (n->op == Op::Contains) {
                // An empty text would be found in any other, so it is ruled out first.
                r.b = !a.s.empty() && b.s.find(a.s) != std::string::npos;
                return r;
            }
            int c;
            if (a.type == 'C') {
                c = CompareC(a.s, b.s);
            } else if (a.type == 'L') {
                c = a.b == b.b ? 0 : (a.b ? 1 : -1);
            } else {
                // Numbers, dates and date-times share one scale of days, so a date-time at noon is
                // 0.5 above the plain date of its day.
                c = a.n < b.n ? -1 : (a.n > b.n ? 1 : 0);
            }
            switch (n->op) {
                case Op::Eq: r.b = c == 0; break;
                case Op::Ne: r.b = c != 0; break;
                case Op::Lt: r.b = c < 0; break;
                case Op::Le: r.b = c <= 0; break;
                case Op::Gt: r.b = c > 0; break;
                case Op::Ge: r.b = c >= 0; break;
                default: break;
            }
            return r;
        }
        case Kind::Not: {
            Value v = EvalNode(n->kids[0].get());
            v.b = !v.b;
            return v;
        }
        case Kind::And: {
            Value v = EvalNode(n->kids[0].get());
            // The right side is left unevaluated once the left decides; .OR. below does likewise.
            if (!v.b) return v;
            return EvalNode(n->kids[1].get());
        }
        case Kind::Or: {
            Value v = EvalNode(n->kids[0].get());
            if (v.b) return v;
            return EvalNode(n->kids[1].get());
        }
        case Kind::Func: {
            Value r;
            switch (n->fn) {
                case Fn::Upper:
                    r = EvalNode(n->kids[0].get());
                    r.s = win::SimpleUpperUtf8(r.s);
                    return r;
                case Fn::Left: {
                    r = EvalNode(n->kids[0].get());
                    double k = EvalNode(n->kids[1].get()).n;
                    // Widths count bytes. LEFT cuts but does not pad, while PADR below does both.
                    size_t len = k <= 0 ? 0 : static_cast<size_t>(k);
                    if (r.s.size() > len) r.s.resize(len);
                    return r;
                }
                case Fn::Padr: {
                    r = EvalNode(n->kids[0].get());
                    double k = EvalNode(n->kids[1].get()).n;
                    r.s.resize(k <= 0 ? 0 : static_cast<size_t>(k), ' ');
                    return r;
                }
                case Fn::Ltrim: {
                    r = EvalNode(n->kids[0].get());
                    size_t i = r.s.find_first_not_of(' ');
                    // Text of blanks alone has no first other character, so all of it goes.
                    r.s.erase(0, i == std::string::npos ? r.s.size() : i);
                    return r;
                }
                case Fn::Trim: {
                    r = EvalNode(n->kids[0].get());
                    size_t i = r.s.find_last_not_of(' ');
                    r.s.resize(i == std::string::npos ? 0 : i + 1);
                    return r;
                }
                case Fn::Strzero: {
                    double v = EvalNode(n->kids[0].get()).n;
                    double w = EvalNode(n->kids[1].get()).n;
                    r.s = Strzero(v, static_cast<int>(w));
                    return r;
                }
                case Fn::Deleted:
                    r.type = 'L';
                    // The first byte of a record is its deletion mark. Before a buffer exists the
                    // answer is false.
                    r.b = !n->data->record.empty() && n->data->record[0] == '*';
                    return r;
                case Fn::Datetime: {
                    double a[7];
                    for (int i = 0; i < 7; ++i) a[i] = EvalNode(n->kids[static_cast<size_t>(i)].get()).n;
                    r.type = 'T';
                    // Year, month and day are checked, since JulianDay does not check them; the
                    // result is then a date-time with no number set.
                    if (a[0] < 1 || a[1] < 1 || a[1] > 12 || a[2] < 1 || a[2] > 31) return r;
                    long day = JulianDay(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]));
                    // The time parts have no range check and simply add up: 25 hours carry into
                    // the next day.
                    double ms = ((a[3] * 60 + a[4]) * 60 + a[5]) * 1000 + a[6];
                    r.n = day + ms / 86400000.0;
                    return r;
                }
            }
            return r;
        }
    }
    return {};
}

// ---- Parser ----

class Parser {
public:
    // Keeps a view of the text, which must stay alive until Run returns.
    Parser(DATA4* d, std::string_view t) : d_(d), t_(t) {}

    // Returns the tree, or null with code and error filled in; on success they are left as they
    // were.
    std::unique_ptr<Node> Run(int& code, std::string& error) {
        auto n = ParseOr();
        // Blanks at the end are skipped before the test, so only real leftovers are an error.
        if (n && (Skip(), pos_ < t_.size())) Error(e4expr, "unexpected text at offset " + std::to_string(pos_));
        if (n && n->depth > kMaxDepth) Error(e4expr, "expression too long");
        if (code_) {
            code = code_;
            error = error_;
            return nullptr;
        }
        return n;
    }

private:
    DATA4* d_;
    std::string_view t_;
    size_t pos_ = 0;
    int code_ = 0;
    std::string error_;

    // The first error stays, being the one nearest the cause; levels further out may fail because
    // of it. The null result lets callers return the call directly.
    std::unique_ptr<Node> Error(int code, const std::string& text) {
        if (!code_) {
            code_ = code;
            error_ = text;
        }
        return nullptr;
    }
    void Skip() {
        while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\r' || t_[pos_] == '\n')) ++pos_;
    }
    // Moves past the word only when it matches, though blanks before it are skipped either way. It
    // does not look at what follows, so the order in which candidates are tried matters.
    bool Match(const char* word) {  // case-insensitive punctuation or dotted word
        Skip();
        size_t n = std::strlen(word);
        if (t_.size() - pos_ < n || ::strncasecmp(t_.data() + pos_, word, n) != 0) return false;
        pos_ += n;
        return true;
    }
    static std::unique_ptr<Node> Make(Kind k, char type, int len = 0) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->type = type;
        n->len = len;
        return n;
    }
    // Bounds long chains, which nesting_ does not see: the loops for +, .AND. and .OR. add one
    // level per operand, so 1000 numbers joined by + pass and 1001 fail.
    static constexpr int kMaxDepth = 1000;
    static std::unique_ptr<Node> Binary(Kind k, char type, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
        auto n = Make(k, type);
        n->depth = 1 + std::max(a->depth, b->depth);
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return n;
    }

    // The grammar climbs from the loosest operator to the tightest: .OR., .AND., .NOT.,
    // comparison, +, unary minus. A chain of one operator groups from the left.
    std::unique_ptr<Node> ParseOr() {
        auto a = ParseAnd();
        while (a && Match(".OR.")) {
            auto b = ParseAnd();
            if (!b) return nullptr;
            if (a->type != 'L' || b->type != 'L') return Error(e4exprType, ".OR. needs logical operands");
            a = Binary(Kind::Or, 'L', std::move(a), std::move(b));
        }
        return a;
    }
    std::unique_ptr<Node> ParseAnd() {
        auto a = ParseNot();
        while (a && Match(".AND.")) {
            auto b = ParseNot();
            if (!b) return nullptr;
            if (a->type != 'L' || b->type != 'L') return Error(e4exprType, ".AND. needs logical operands");
            a = Binary(Kind::And, 'L', std::move(a), std::move(b));
        }
        return a;
    }
    // .NOT. sits above comparison, so .NOT. A = B negates the whole comparison.
    std::unique_ptr<Node> ParseNot() {
        if (Match(".NOT.")) {
            // Each level here is a level of the parser's own recursion, so the limit protects the
            // stack while parsing.
            if (++nesting_ > 200) return Error(e4expr, "expression nested too deeply");
            auto a = ParseNot();
            --nesting_;
            if (!a) return nullptr;
            if (a->type != 'L') return Error(e4exprType, ".NOT. needs a logical operand");
            auto n = Make(Kind::Not, 'L');
            n->depth = 1 + a->depth;
            n->kids.push_back(std::move(a));
            return n;
        }
        return ParseCmp();
    }
    // Takes one comparison at most; a second one in a row is left over and rejected by the caller,
    // unless parentheses enclose the first.
    std::unique_ptr<Node> ParseCmp() {
        auto a = ParseAdd();
        if (!a) return nullptr;
        // Operators of two characters come first: if < were tried before <=, the = would be left
        // as the start of the right operand.
        static const struct {
            const char* text;
            Op op;
        } ops[] = {{"<>", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"=", Op::Eq},
                   {"<", Op::Lt},  {">", Op::Gt},  {"$", Op::Contains}};
        for (const auto& o : ops) {
            if (Match(o.text)) {
                auto b = ParseAdd();
                if (!b) return nullptr;
                bool numeric = [](char x) { return x == 'N' || x == 'D' || x == 'T'; }(a->type);
                bool numericB = b->type == 'N' || b->type == 'D' || b->type == 'T';
                // $ needs two texts. The others need equal types, or any two of number, date and
                // date-time, which compare as numbers.
                if (o.op == Op::Contains ? (a->type != 'C' || b->type != 'C')
                                         : !(a->type == b->type || (numeric && numericB)))
                    return Error(e4exprType, std::string("operands of ") + o.text + " differ in type");
                if (a->type == 'L' && o.op != Op::Eq && o.op != Op::Ne)
                    return Error(e4exprType, "logical values compare only for equality");
                auto n = Binary(Kind::Cmp, 'L', std::move(a), std::move(b));
                n->op = o.op;
                return n;
            }
        }
        return a;
    }
    // There is no binary minus: 5 + -3 parses, while in 5 - 3 the minus is unexpected text.
    std::unique_ptr<Node> ParseAdd() {
        auto a = ParseUnary();
        while (a && Match("+")) {
            auto b = ParseUnary();
            if (!b) return nullptr;
            char type = a->type;
            // The two empty branches are pairs that keep the left type. A date may take a number
            // on either side, but two dates do not add.
            if (a->type == 'C' && b->type == 'C') {
            } else if ((a->type == 'N' || a->type == 'D' || a->type == 'T') && b->type == 'N') {
            } else if (a->type == 'N' && (b->type == 'D' || b->type == 'T')) {
                type = b->type;
            } else {
                return Error(e4exprType, "+ needs two texts or two numbers");
            }
            // Summed before Binary moves both operands away. A memo adds 0, having no fixed width.
            int len = a->len + b->len;
            a = Binary(Kind::Add, type, std::move(a), std::move(b));
            a->len = type == 'C' ? len : 8;
        }
        return a;
    }
    std::unique_ptr<Node> ParseUnary() {
        if (Match("-")) {
            if (++nesting_ > 200) return Error(e4expr, "expression nested too deeply");
            auto a = ParseUnary();
            --nesting_;
            if (!a) return nullptr;
            if (a->type != 'N') return Error(e4exprType, "unary minus needs a number");
            // The sign goes into the literal itself, so checks that want a plain number, such as
            // that of a width, see -5 as one and can refuse it by its value.
            if (a->kind == Kind::Num) {
                a->num = -a->num;
                return a;
            }
            auto n = Make(Kind::Neg, 'N', 8);
            n->depth = 1 + a->depth;
            n->kids.push_back(std::move(a));
            return n;
        }
        return ParsePrimary();
    }
    int nesting_ = 0;
    std::unique_ptr<Node> ParsePrimary() {
        Skip();
        // Parentheses and arguments raise nesting_ without testing it; every operand passes here,
        // so this is where their depth is stopped.
        if (nesting_ > 200) return Error(e4expr, "expression nested too deeply");
        if (pos_ >= t_.size()) return Error(e4expr, "expression ends early");
        char c = t_[pos_];
        if (c == '(') {
            ++pos_;
            ++nesting_;
            auto n = ParseOr();
            --nesting_;
            if (!n) return nullptr;
            if (!Match(")")) return Error(e4expr, "missing )");
            return n;
        }
        if (c == '"' || c == '\'') {
            // There are no escapes: the text ends at the next quote of the same kind, and the
            // other kind may stand inside it.
            size_t end = t_.find(c, pos_ + 1);
            if (end == std::string_view::npos) return Error(e4expr, "unterminated string");
            auto n = Make(Kind::Str, 'C');
            n->str.assign(t_.substr(pos_ + 1, end - pos_ - 1));
            n->len = static_cast<int>(n->str.size());
            pos_ = end + 1;
            return n;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            size_t start = pos_;
            while (pos_ < t_.size() && ((t_[pos_] >= '0' && t_[pos_] <= '9') || t_[pos_] == '.')) ++pos_;
            std::string num(t_.substr(start, pos_ - start));
            // A point may start a number, as in .5, but alone it is the start of something else,
            // such as .AND. where an operand should be.
            if (num == ".") return Error(e4expr, "bad number");
            auto n = Make(Kind::Num, 'N', 8);
            n->num = std::strtod(num.c_str(), nullptr);
            return n;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return ParseName();
        return Error(e4expr, std::string("unexpected character '") + c + "'");
    }
    std::string Ident() {
        Skip();
        size_t start = pos_;
        while (pos_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[pos_])) || t_[pos_] == '_')) ++pos_;
        return std::string(t_.substr(start, pos_ - start));
    }
    // The expression's own table is tried first and so wins over another open table with the same
    // alias.
    static DATA4* FindAlias(DATA4* d, const std::string& alias) {
        if (::strcasecmp(d->alias.c_str(), alias.c_str()) == 0) return d;
        for (DATA4* t : d->code->tables)
            if (::strcasecmp(t->alias.c_str(), alias.c_str()) == 0) return t;
        return nullptr;
    }
    std::unique_ptr<Node> FieldNode(DATA4* d, const std::string& name) {
        for (auto& f : d->fields) {
            if (::strcasecmp(f->name.c_str(), name.c_str()) == 0) {
                auto n = Make(Kind::Field, 'C');
                n->field = f.get();
                switch (f->type) {
                    case 'C': n->len = f->len; break;
                    // A memo is a text whose length differs by record, so it gives a key no width;
                    // PADR or LEFT around it supplies one.
                    case 'M': n->len = 0; break;
                    case 'D': n->type = 'D'; n->len = 8; break;
                    case 'T': n->type = 'T'; n->len = 8; break;
                    case 'L': n->type = 'L'; n->len = 1; break;
                    default: n->type = 'N'; n->len = 8; break;
                }
                return n;
            }
        }
        return Error(e4exprName, "no field " + name + " in " + d->alias);
    }
    // A name is a field of another table when -> follows, a function or calculation when (
    // follows, and otherwise a field of the expression's own table.
    std::unique_ptr<Node> ParseName() {
        std::string name = Ident();
        Skip();
        if (t_.substr(pos_, 2) == "->") {
            pos_ += 2;
            std::string field = Ident();
            DATA4* t = FindAlias(d_, name);
            if (!t) return Error(e4exprName, "no open table with alias " + name);
            if (field.empty()) return Error(e4expr, "field name expected after ->");
            return FieldNode(t, field);
        }
        if (pos_ < t_.size() && t_[pos_] == '(') {
            ++pos_;
            std::vector<std::unique_ptr<Node>> args;
            Skip();
            if (pos_ < t_.size() && t_[pos_] == ')') {
                ++pos_;
            } else {
                for (;;) {
                    ++nesting_;
                    auto a = ParseOr();
                    --nesting_;
                    if (!a) return nullptr;
                    args.push_back(std::move(a));
                    if (Match(",")) continue;
                    if (Match(")")) break;
                    return Error(e4expr, "missing ) after the arguments of " + name);
                }
            }
            return Function(name, std::move(args));
        }
        return FieldNode(d_, name);
    }
    // Built-in functions are searched before calculations, so a calculation of the same name is
    // not reached from an expression.
    std::unique_ptr<Node> Function(const std::string& name, std::vector<std::unique_ptr<Node>> args) {
        static const struct {
            const char* name;
            Fn fn;
            const char* sig;  // argument types
            char type;
        } fns[] = {{"UPPER", Fn::Upper, "C", 'C'},   {"LEFT", Fn::Left, "CN", 'C'},
                   {"PADR", Fn::Padr, "CN", 'C'},    {"LTRIM", Fn::Ltrim, "C", 'C'},
                   {"TRIM", Fn::Trim, "C", 'C'},     {"STRZERO", Fn::Strzero, "NN", 'C'},
                   {"DELETED", Fn::Deleted, "", 'L'}, {"DATETIME", Fn::Datetime, "NNNNNNN", 'T'}};
        for (const auto& f : fns) {
            if (::strcasecmp(f.name, name.c_str()) != 0) continue;
            if (args.size() != std::strlen(f.sig)) return Error(e4expr, name + " takes " + std::to_string(std::strlen(f.sig)) + " arguments");
            // Where the signature says N, dates and date-times are taken as well; text and logical
            // values are not.
            for (size_t i = 0; i < args.size(); ++i)
                if (args[i]->type != f.sig[i] && !(f.sig[i] == 'N' && args[i]->type != 'C' && args[i]->type != 'L'))
                    return Error(e4exprType, "argument " + std::to_string(i + 1) + " of " + name + " has the wrong type");
            auto n = Make(Kind::Func, f.type);
            n->fn = f.fn;
            // DELETED() has no argument to name a table, so it refers to the one the expression
            // was parsed for.
            n->data = d_;
            switch (f.fn) {
                case Fn::Upper: case Fn::Ltrim: case Fn::Trim: n->len = args[0]->len; break;
                case Fn::Left: case Fn::Padr: case Fn::Strzero: {
                    const Node* w = args[1].get();
                    // The key length must be fixed at parsing, so a width that depends on the
                    // record is refused.
                    if (w->kind != Kind::Num) return Error(e4expr, "the width of " + name + " must be a number");
                    if (w->num < 0 || w->num > 65535) return Error(e4expr, "width out of range in " + name);
                    n->len = static_cast<int>(w->num);
                    // LEFT of a 10-byte field to 20 is still 10 bytes. An argument of length 0 has
                    // no known width, so the literal stands.
                    if (f.fn == Fn::Left && args[0]->len > 0 && args[0]->len < n->len) n->len = args[0]->len;
                    break;
                }
                case Fn::Deleted: n->len = 1; break;
                case Fn::Datetime: n->len = 8; break;
            }
            for (auto& a : args) n->depth = std::max(n->depth, 1 + a->depth);
            n->kids = std::move(args);
            return n;
        }
        if (!args.empty()) return Error(e4exprName, "unknown function " + name);
        std::string key = name;
        for (auto& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        auto it = d_->code->calcs.find(key);
        if (it == d_->code->calcs.end()) return Error(e4exprName, "unknown function or calculation " + name);
        // Type and length are fixed here although the value is looked up later, so the key length
        // does not move if the calculation is redefined.
        auto n = Make(Kind::Calc, it->second->type(), it->second->length());
        n->code = d_->code;
        n->str = key;
        return n;
    }
};

}  // namespace

// ---- Key plans ----

// The forms of key tags use most, as steps that write the key's bytes straight from the record
// buffer: a character field, UPPER and LEFT of one, STRZERO of a number field, literals and
// concatenations of these, or a number, date or date-time field alone. An append or rewrite makes
// a key for every tag of its table, and the interpreter's values and their strings cost several
// times the key's bytes. Any other form is left to the interpreter.
struct KeyPlan {
    // How a piece gets its bytes: a field copied as it is, a field upper-cased, a number
    // zero-filled, or a literal.
    enum class Step { Bytes, Upper, Strzero, Text };
    struct Piece {
        Step step = Step::Bytes;
        const FIELD4* field = nullptr;
        size_t limit = std::string::npos;  // LEFT's width: the piece's bytes past it are cut
        int width = 0;                     // STRZERO's
        std::string text;                  // a literal
    };
    std::vector<Piece> pieces;       // a character key: the pieces one after the other
    const FIELD4* number = nullptr;  // a number key: this field's value
};

namespace {

// How much of `text` gives the first `want` bytes of its upper case: `want` bytes where those
// are ASCII (one byte each), else 4 * want + 3. Each character or stray byte takes at most four
// bytes and gives at least one, so the characters that begin in the first 4 * want bytes (which
// the cut leaves whole) give `want` bytes or more before the cut can change anything.
size_t UpperSource(std::string_view text, size_t want) {
    if (want >= text.size()) return text.size();
    if (std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(want),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return want;
    // For want = 3 and a non-ASCII byte among the first three, up to 15 bytes are taken; an
    // all-ASCII start takes 3.
    return std::min(text.size(), 4 * want + 3);
}

bool IsNumberField(const FIELD4* f) {
    return f->type == 'N' || f->type == 'B' || f->type == 'I' || f->type == 'D' || f->type == 'T';
}

// A width as LEFT and STRZERO take it from their literal (the parser asks for one).
size_t LiteralWidth(const Node* n) { return n->num <= 0 ? 0 : static_cast<size_t>(n->num); }

// Adds the pieces of `n` to `out`, each to be cut at `limit` bytes (npos for no cut). On false
// `out` may hold pieces already, so the caller must drop it.
bool PlanPieces(const Node* n, size_t limit, std::vector<KeyPlan::Piece>& out) {
    using Step = KeyPlan::Step;
    switch (n->kind) {
        case Kind::Field:
            if (n->field->type != 'C') return false;
            out.push_back({Step::Bytes, n->field, limit, 0, {}});
            return true;
        case Kind::Str:
            out.push_back({Step::Text, nullptr, limit, 0, n->str});
            return true;
        case Kind::Add:
            // LEFT of a concatenation cuts the whole, not each piece: left to the interpreter.
            return n->type == 'C' && limit == std::string::npos && PlanPieces(n->kids[0].get(), limit, out) &&
                   PlanPieces(n->kids[1].get(), limit, out);
        case Kind::Func: {
            const Node* arg = n->kids.empty() ? nullptr : n->kids[0].get();
            switch (n->fn) {
                case Fn::Upper:
                    // Only a plain field: LEFT outside UPPER can be planned, but UPPER around LEFT
                    // goes to the interpreter.
                    if (arg->kind != Kind::Field || arg->field->type != 'C') return false;
                    out.push_back({Step::Upper, arg->field, limit, 0, {}});
                    return true;
                case Fn::Left:
                    // The narrower of nested cuts wins: LEFT(LEFT(F, 10), 4) gives a limit of 4.
                    return PlanPieces(arg, std::min(limit, LiteralWidth(n->kids[1].get())), out);
                case Fn::Strzero:
                    if (arg->kind != Kind::Field || !IsNumberField(arg->field)) return false;
                    out.push_back({Step::Strzero, arg->field, limit, static_cast<int>(n->kids[1]->num), {}});
                    return true;
                default:
                    return false;
            }
        }
        default:
            return false;
    }
}

// Null means there is no plan and the key is evaluated from the tree. Logical keys and computed
// numbers have none.
std::unique_ptr<KeyPlan> PlanKey(const Node* root) {
    auto plan = std::make_unique<KeyPlan>();
    if (root->type == 'C') return PlanPieces(root, std::string::npos, plan->pieces) ? std::move(plan) : nullptr;
    if (root->type == 'L' || root->kind != Kind::Field || !IsNumberField(root->field)) return nullptr;
    plan->number = root->field;
    return plan;
}

}  // namespace

// Defined here because the members it destroys are of types complete only in this source.
Expr::~Expr() = default;

std::unique_ptr<Expr> Expr::Parse(DATA4* d, std::string_view text, int& code, std::string& error) {
    Parser p(d, text);
    auto root = p.Run(code, error);
    if (!root) return nullptr;
    std::unique_ptr<Expr> e(new Expr());
    e->root_ = std::move(root);
    e->text_.assign(text);
    e->data_ = d;
    e->plan_ = PlanKey(e->root_.get());
    // The filters of nearly every tag.
    const Node* r = e->root_.get();
    // One .NOT. is looked through. A test of the deletion mark alone then needs no tree walk:
    // IsTrue reads one byte.
    const bool negated = r->kind == Kind::Not;
    if (negated) r = r->kids[0].get();
    if (r->kind == Kind::Func && r->fn == Fn::Deleted) {
        e->truth_ = negated ? Truth::Live : Truth::Deleted;
        e->deletedOf_ = r->data;
    }
    return e;
}

char Expr::type() const { return root_->type; }
// The byte length of the key AppendKey adds, whatever the record holds.
int Expr::length() const {
    if (root_->type == 'L') return 1;
    if (root_->type != 'C') return 8;
    return root_->len;
}
Value Expr::Eval() const { return EvalNode(root_.get()); }
bool Expr::IsTrue() const {
    if (truth_ != Truth::Evaluated) {
        const bool deleted = !deletedOf_->record.empty() && deletedOf_->record[0] == '*';
        // When live records are wanted, the right side is false, so a marked record gives false
        // and an unmarked one true.
        return deleted == (truth_ == Truth::Deleted);
    }
    Value v = Eval();
    // An expression that is not logical counts as false.
    return v.type == 'L' && v.b;
}
std::string Expr::Key() const {
    std::string key;
    AppendKey(key);
    return key;
}
// Adds to what `out` holds and leaves that untouched, so all positions below are measured from
// where this key starts.
void Expr::AppendKey(std::string& out) const {
    if (!plan_) {
        char t = type();
        // Dates and date-times go in as plain numbers, because their values are day numbers by now
        // and need no text parsing.
        out += ValueToKey(Eval(), t == 'C' ? 'C' : (t == 'L' ? 'L' : 'N'), length());
        return;
    }
    if (plan_->number) {
        out += EncodeDoubleKey(FieldNumber(plan_->number));
        return;
    }
    const size_t from = out.size();
    for (const KeyPlan::Piece& p : plan_->pieces) {
        const size_t at = out.size();
        const char* bytes = p.field ? p.field->data->record.data() + 1 + p.field->offset : nullptr;
        switch (p.step) {
            case KeyPlan::Step::Bytes:
                out.append(bytes, std::min(p.limit, static_cast<size_t>(p.field->len)));
                break;
            case KeyPlan::Step::Upper: {
                // Only the part of the field that can reach the key (a 520-byte name cut to 40).
                const size_t keyed = at - from, room = keyed < size_t(length()) ? size_t(length()) - keyed : 0;
                const std::string_view field(bytes, static_cast<size_t>(p.field->len));
                // With a key of 40 bytes and 8 already written, room is 32, and only the source
                // bytes that can yield those 32 are converted.
                win::AppendSimpleUpperUtf8(out, field.substr(0, UpperSource(field, std::min(p.limit, room))));
                break;
            }
            case KeyPlan::Step::Strzero:
                AppendStrzero(out, FieldNumber(p.field), p.width);
                break;
            case KeyPlan::Step::Text:
                out += p.text;
                break;
        }
        // Literals and zero-filled numbers are added whole, and upper-casing may overshoot, so the
        // cut comes afterwards: LEFT(STRZERO(F, 8), 3) writes 8 characters and keeps 3.
        if (out.size() - at > p.limit) out.resize(at + p.limit);
    }
    // Pads a short key with blanks and cuts a long one, so a tag's keys all have one length even
    // where upper-casing changed the byte count.
    out.resize(from + static_cast<size_t>(length()), ' ');
}

// Collects the comparisons of the form field = literal that must hold for the whole to be true, so
// it goes down through .AND. alone; what stands under .OR. or .NOT. is not required. The terms are
// necessary but may not be sufficient. For text, equality covers the literal's length, so a term
// with "AB" also holds for a field starting with AB. They come out from right to left.
std::vector<Expr::EqualityTerm> Expr::EqualityTerms() const {
    std::vector<EqualityTerm> out;
    std::vector<const Node*> stack{root_.get()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (n->kind == Kind::And) {
            stack.push_back(n->kids[0].get());
            stack.push_back(n->kids[1].get());
        } else if (n->kind == Kind::Cmp && n->op == Op::Eq && n->kids[0]->kind == Kind::Field &&
                   n->kids[0]->field->data == data_ &&
                   (n->kids[1]->kind == Kind::Num || n->kids[1]->kind == Kind::Str)) {
            // A literal needs no record, so it can be evaluated at once.
            out.push_back({n->kids[0]->field, EvalNode(n->kids[1].get())});
        }
    }
    return out;
}

// Null for anything but a bare field of the expression's own table. Parentheses leave no node, so
// (F) counts as F.
FIELD4* Expr::SingleField() const {
    return root_->kind == Kind::Field && root_->field->data == data_ ? root_->field : nullptr;
}

}  // namespace xbase
