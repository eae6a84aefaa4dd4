// Field access: raw bytes, text, numbers, dates and memos of the current record.
#include "Engine.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace xbase;

namespace {

// The field offset counts from the byte after the deletion mark, so 1 is added to reach the field;
// f4offset reports the same sum.
char* Ptr(FIELD4* f) { return f->data->record.data() + 1 + f->offset; }

// Strips spaces and zero bytes at the end but only spaces at the start; an all-blank field gives
// an empty string, which strtod turns into 0.
std::string Trimmed(const char* p, size_t n) {
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    return std::string(p + i, n - i);
}

// Writes a number in the field's own storage form. The callers run MarkChanged first; a type
// without a case leaves the record as it is and still returns 0.
int StoreDouble(FIELD4* f, double v) {
    char* p = Ptr(f);
    switch (f->type) {
        case 'B':
            std::memcpy(p, &v, 8);
            return 0;
        case 'I': {
            double r = std::round(v);
            // The negated test also catches NaN, for which both comparisons fail; such a value and
            // one outside 32 bits are stored as 0.
            if (!(r >= -2147483648.0 && r <= 2147483647.0)) r = 0;
            int32_t i = static_cast<int32_t>(r);
            std::memcpy(p, &i, 4);
            return 0;
        }
        case 'N': case 'C': {
            char buf[80];
            // The width pads on the left: with length 6 and 2 decimals, 3.14159 becomes "  3.14".
            // The result is the length needed, so 12345.678, needing 8 characters, fills the field
            // with asterisks instead of losing digits.
            int n = std::snprintf(buf, sizeof buf, "%*.*f", f->len, f->type == 'N' ? f->dec : 0, v);
            if (n > f->len || n < 0) {
                std::memset(p, '*', static_cast<size_t>(f->len));
            } else {
                std::memcpy(p, buf, static_cast<size_t>(n));
            }
            return 0;
        }
        case 'D': {
            long jd = static_cast<long>(v);
            // Day zero or below stands for no date and is stored as eight spaces.
            if (jd <= 0) {
                std::memset(p, ' ', 8);
                return 0;
            }
            int y, m, d;
            CivilFromJulian(jd, y, m, d);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", y % 10000, m, d);
            std::memcpy(p, buf, 8);
            return 0;
        }
        case 'T': {
            // The whole part is the day and the fraction becomes milliseconds: 2460000.5 gives day
            // 2460000 and 43200000 ms.
            int32_t day = static_cast<int32_t>(std::floor(v));
            int32_t ms = static_cast<int32_t>(std::llround((v - day) * 86400000.0));
            // Rounding can push the last fraction of a day up to a full 86400000 ms, which
            // f4dateTime would read as 0; the carry moves it to the next day.
            if (ms >= 86400000) ++day, ms -= 86400000;
            if (v <= 0) day = ms = 0;
            std::memcpy(p, &day, 4);
            std::memcpy(p + 4, &ms, 4);
            return 0;
        }
        case 'L':
            *p = v != 0 ? 'T' : 'F';
            return 0;
        default:
            return 0;
    }
}

// Stores text by field type, after the caller has run MarkChanged. The text must not point into
// this field's own bytes, because the character and date cases blank them before copying.
int AssignText(FIELD4* f, const char* text, size_t len) {
    char* p = Ptr(f);
    switch (f->type) {
        case 'C':
            std::memset(p, ' ', static_cast<size_t>(f->len));
            std::memcpy(p, text, std::min(len, static_cast<size_t>(f->len)));
            return 0;
        case 'D':
            std::memset(p, ' ', 8);
            std::memcpy(p, text, std::min<size_t>(len, 8));
            return 0;
        case 'L':
            *p = len && std::strchr("TtYy", text[0]) ? 'T' : 'F';
            return 0;
        case 'T': {
            long day, ms;
            if (!ParseDateTimeText(std::string_view(text, len), day, ms))
                return Fail(f->data->code, e4parm, f->data->path + ": field " + f->name + ": bad date-time \"" + std::string(text, len) + "\"");
            int32_t d32 = static_cast<int32_t>(day), m32 = static_cast<int32_t>(ms);
            std::memcpy(p, &d32, 4);
            std::memcpy(p + 4, &m32, 4);
            return 0;
        }
        default:
            // Other types are parsed as numbers, so "7" in a numeric field of length 6 with 2
            // decimals is stored as "  7.00" and empty text stores a zero, not a blank. The string
            // copy supplies the terminator strtod needs.
            return StoreDouble(f, std::strtod(std::string(text, len).c_str(), nullptr));
    }
}

}  // namespace

// Matches without regard to case or surrounding spaces. An unknown name is recorded as an error on
// the CODE4, whereas d4fieldJ returns null silently for a bad number.
FIELD4* d4field(DATA4* d, const char* name) {
    if (!d || !name) return nullptr;
    std::string n = name;
    while (!n.empty() && n.back() == ' ') n.pop_back();
    size_t i = 0;
    while (i < n.size() && n[i] == ' ') ++i;
    n.erase(0, i);
    for (auto& f : d->fields)
        if (strcasecmp(f->name.c_str(), n.c_str()) == 0) return f.get();
    Fail(d->code, e4fieldName, d->path + ": no field " + n, d->path, n);
    return nullptr;
}
// Fields are numbered from 1.
FIELD4* d4fieldJ(DATA4* d, int j) {
    if (!d || j < 1 || j > static_cast<int>(d->fields.size())) return nullptr;
    return d->fields[static_cast<size_t>(j - 1)].get();
}
int d4numFields(DATA4* d) { return d ? static_cast<int>(d->fields.size()) : 0; }
DATA4* f4data(FIELD4* f) { return f ? f->data : nullptr; }
const char* f4name(FIELD4* f) { return f ? f->name.c_str() : nullptr; }
// A binary memo is reported as 'X', but its stored type stays 'M', which is what the tests here
// compare with.
int f4type(FIELD4* f) { return f ? (f->type == 'M' && f->binary ? 'X' : f->type) : 0; }
int f4len(FIELD4* f) { return f ? f->len : 0; }
int f4offset(FIELD4* f) { return f ? 1 + f->offset : 0; }
int f4decimals(FIELD4* f) { return f ? f->dec : 0; }
// The bytes have no terminator, and a write through this pointer does not pass MarkChanged as the
// assign functions do.
char* f4ptr(FIELD4* f) { return f ? Ptr(f) : nullptr; }

// Except for memos, the result lives in f->text and lasts only until the next text read of the
// same field. Character and numeric fields come back at full length, padding included.
const char* f4str(FIELD4* f) {
    if (!f) return nullptr;
    const char* p = Ptr(f);
    char buf[80];
    switch (f->type) {
        case 'B': {
            double v;
            std::memcpy(&v, p, 8);
            std::snprintf(buf, sizeof buf, "%.*f", f->dec, v);
            f->text = buf;
            break;
        }
        case 'I': {
            int32_t v;
            std::memcpy(&v, p, 4);
            f->text = std::to_string(v);
            break;
        }
        case 'T':
            return f4dateTime(f);
        case 'M':
            return f4memoStr(f);
        default:
            f->text.assign(p, static_cast<size_t>(f->len));
    }
    return f->text.c_str();
}

double f4double(FIELD4* f) {
    if (!f) return 0;
    const char* p = Ptr(f);
    switch (f->type) {
        // strtod stops at the first character that is not part of a number: "12 Main" gives 12,
        // and a field of asterisks gives 0.
        case 'C': case 'N': return std::strtod(Trimmed(p, static_cast<size_t>(f->len)).c_str(), nullptr);
        case 'M': return std::strtod(MemoText(f).c_str(), nullptr);
        case 'B': case 'I': case 'D': case 'T': return FieldNumber(f);  // no value built for a number
        default: {
            Value v = FieldValue(f);
            return v.type == 'L' ? (v.b ? 1 : 0) : v.n;
        }
    }
}

long f4long(FIELD4* f) {
    double v = f4double(f);
    // Where long has 64 bits, its maximum becomes 2^63 as a double, one more than long can hold,
    // so the comparison must be strict. NaN fails it too and gives 0.
    if (!(v > static_cast<double>(std::numeric_limits<long>::min()) && v < static_cast<double>(std::numeric_limits<long>::max()))) return 0;
    return static_cast<long>(v);
}
int f4int(FIELD4* f) {
    double v = f4double(f);
    // The bounds lie one outside the int range because the cast drops the fraction: 2147483647.9
    // still gives 2147483647.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
    return static_cast<int>(v);
}
// strchr also finds the terminating zero of its list, so the last test keeps a zero byte from
// counting as true.
int f4true(FIELD4* f) { return f && f->type == 'L' && std::strchr("TtYy", *Ptr(f)) && *Ptr(f); }

int f4assign(FIELD4* f, const char* text) {
    if (f && !text) return Fail(f->data->code, e4parm, "f4assign: no text");
    return text ? f4assignN(f, text, static_cast<unsigned>(std::strlen(text))) : e4parm;
}

int f4assignN(FIELD4* f, const char* data, unsigned len) {
    if (!f) return e4parm;
    if (!data && len) return Fail(f->data->code, e4parm, "f4assignN: no data");
    // Memos leave before MarkChanged because f4memoAssignN calls it itself.
    if (f->type == 'M') return f4memoAssignN(f, data, len);
    int rc = MarkChanged(f->data);
    return rc ? rc : AssignText(f, data ? data : "", len);
}

int f4assignDouble(FIELD4* f, double v) {
    if (!f) return e4parm;
    if (f->type == 'M') {
        char buf[64];
        // A memo has no length or decimals to format by; 15 significant digits keep 0.1 as "0.1".
        std::snprintf(buf, sizeof buf, "%.15g", v);
        return f4memoAssign(f, buf);
    }
    int rc = MarkChanged(f->data);
    return rc ? rc : StoreDouble(f, v);
}
int f4assignLong(FIELD4* f, long v) { return f4assignDouble(f, static_cast<double>(v)); }
int f4assignInt(FIELD4* f, int v) { return f4assignDouble(f, v); }

int f4assignField(FIELD4* to, FIELD4* from) {
    if (!to || !from) return to || from ? Fail((to ? to : from)->data->code, e4parm, "f4assignField: missing field") : e4parm;
    // With a memo on either side the value travels as text with its length, so zero bytes inside
    // it survive; f4memoAssignN hands a target that is not a memo on to f4assignN.
    if (to->type == 'M' || from->type == 'M') {
        const std::string& s = from->type == 'M' ? MemoText(from) : std::string(f4str(from));
        std::string copy = s;
        return f4memoAssignN(to, copy.data(), static_cast<unsigned>(copy.size()));
    }
    // Equal type and length allow a plain byte copy, which keeps a blank number blank where the
    // numeric route would store 0. memmove permits both arguments to be the same field.
    if (to->type == from->type && to->len == from->len) {
        int rc = MarkChanged(to->data);
        if (rc) return rc;
        std::memmove(Ptr(to), Ptr(from), static_cast<size_t>(to->len));
        return 0;
    }
    if (to->type == 'C' || to->type == 'D' || to->type == 'L' || (to->type == 'T' && from->type == 'C')) {
        std::string s = from->type == 'T' ? std::string(f4dateTime(from)) : std::string(f4str(from));
        return f4assignN(to, s.data(), static_cast<unsigned>(s.size()));
    }
    // The remaining pairs convert through a number, so "12.50" assigned to an 'I' field is rounded
    // to 13.
    return f4assignDouble(to, f4double(from));
}

int f4assignDateTime(FIELD4* f, const char* text) {
    if (!f) return e4parm;
    if (!text) return Fail(f->data->code, e4parm, "f4assignDateTime: no text");
    return f4assignN(f, text, static_cast<unsigned>(std::strlen(text)));
}

const char* f4dateTime(FIELD4* f) {
    if (!f) return nullptr;
    if (f->type != 'T') return f4str(f);
    const char* p = Ptr(f);
    int32_t day, ms;
    std::memcpy(&day, p, 4);
    std::memcpy(&ms, p + 4, 4);
    // Four spaces mean an empty half; read as an integer they would be 538976288. Milliseconds
    // outside one day also count as 0.
    if (std::memcmp(p, "    ", 4) == 0) day = 0;
    if (ms < 0 || ms >= 86400000 || std::memcmp(p + 4, "    ", 4) == 0) ms = 0;
    f->text = FormatDateTimeText(day, ms);
    return f->text.c_str();
}

int f4blank(FIELD4* f) {
    if (!f) return e4parm;
    int rc = MarkChanged(f->data);
    if (rc) return rc;
    char* p = Ptr(f);
    // Binary types are blanked with zero bytes, since spaces would read as a value; the text types
    // get spaces.
    if (f->type == 'B' || f->type == 'I' || f->type == 'T' || f->type == 'M') {
        std::memset(p, 0, static_cast<size_t>(f->len));
    } else {
        std::memset(p, ' ', static_cast<size_t>(f->len));
    }
    if (f->type == 'M') {
        f->memo.clear();
        f->memoLoaded = true;
        f->memoChanged = true;
    }
    return 0;
}

const char* f4memoStr(FIELD4* f) {
    if (!f) return nullptr;
    // f4str sends memos here and this sends everything else there, so the type test is what keeps
    // the two from calling each other endlessly.
    if (f->type != 'M') return f4str(f);
    return MemoText(f).c_str();
}
const char* f4memoPtr(FIELD4* f) { return f4memoStr(f); }
unsigned f4memoLen(FIELD4* f) {
    if (!f) return 0;
    // For other types this is the stored width, not the length of f4str's text: an 'I' field
    // holding 1000000 has width 4 but seven characters.
    if (f->type != 'M') return static_cast<unsigned>(f->len);
    return static_cast<unsigned>(MemoText(f).size());
}
// Null text empties the memo, whereas f4assign treats it as an error.
int f4memoAssign(FIELD4* f, const char* text) {
    return f4memoAssignN(f, text ? text : "", text ? static_cast<unsigned>(std::strlen(text)) : 0);
}
int f4memoAssignN(FIELD4* f, const char* data, unsigned len) {
    if (!f) return e4parm;
    if (!data && len) return Fail(f->data->code, e4parm, "f4memoAssignN: no data");
    if (f->type != 'M') return f4assignN(f, data, len);
    int rc = MarkChanged(f->data);
    if (rc) return rc;
    // Only the text held in memory changes here; the flags mark it as loaded and changed, and the
    // field's bytes in the record stay as they were.
    f->memo.assign(data ? data : "", len);
    f->memoLoaded = true;
    f->memoChanged = true;
    return 0;
}
