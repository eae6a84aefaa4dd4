/*
 * Reads the source tables of a conversion through the CodeBase C API and carries their rows into
 * catalog tables. OpenSourceTable opens a file under m_sourceFolder, BindColumns resolves and
 * type-checks its columns once, and the Read functions then turn the current record's raw bytes
 * into numbers, dates and text. AppendSourceTable copies whole rows byte for byte, while
 * ConvertTableTextToUTF8 rewrites a table's text through m_text, in place or by way of a rebuilt
 * copy. The m_code handle, set to read-only in the constructor, serves the source tables; catalog
 * tables are reached through the CodeBase handle of their own table object.
 */
#include "Converters/DBConverterBase.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/tables/DBTableBase.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

// Resetting the pointer makes a second call do nothing, so a table may be closed early and closed
// again later.
void CSourceTable::Close() {
    if (m_data) d4close(m_data);
    m_data = nullptr;
}

CDBConverterBase::CDBConverterBase(CDBConnectionCore* target, const std::string& sourcePath, CDBConverterIDs* ids,
                                   std::vector<std::wstring>* listFiles, CQueryResultQueue* queue,
                                   const std::string& codePage)
    : m_code(code4init()),
      m_target(target),
      m_sourcePath(sourcePath),
      m_ids(ids),
      m_queue(queue),
      m_hasProgress(queue ? 1 : 0),
      m_listFiles(listFiles),
      m_text(codePage) {
    if (m_code) {
        // Outside data: read-only descriptors that deny nobody, and a missing file answers.
        code4readOnly(m_code, 1);
        code4accessMode(m_code, OPEN4DENY_NONE);
        code4openError(m_code, 0);
        code4errDefaultUnique(m_code, 0);
    }
}

// code4initUndo closes every table still open under m_code, so a DATA4 or FIELD4 obtained through
// OpenSourceTable must not be used after this.
CDBConverterBase::~CDBConverterBase() {
    if (m_code) code4initUndo(m_code);
}

// The caller owns the table returned and has to close it. On the early returns *table is left
// untouched, so it has a meaning just when the result is CDBS_SUCCESS or the open itself was
// tried.
int CDBConverterBase::OpenSourceTable(const char* fileName, DATA4** table) {
    if (!fileName || !table) return CDBS_INVALID_ARGUMENT;
    // The folder and name are joined as they are, so m_sourceFolder has to end in its own
    // separator.
    const std::string path = m_sourceFolder + fileName;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return CDBS_NOT_FOUND;
    if (!m_code) return CDBS_TABLE_UNAVAILABLE;
    // CodeBase calls refuse to work while an error code is pending on the handle. It is cleared
    // before the open so that an earlier failure can't block this one, and again afterwards so
    // that a failed open doesn't spoil the next call.
    error4set(m_code, 0);
    *table = d4open(m_code, path.c_str());
    error4set(m_code, 0);
    if (!*table) return CDBS_TABLE_UNAVAILABLE;
    d4tagSelect(*table, nullptr);  // natural order
    return CDBS_SUCCESS;
}

// Looks up columns by name, ignoring case, and stores the field pointers the readers use. A
// missing optional column leaves its pointer null, which the readers accept, but an optional
// column that exists with the wrong type still fails. After an error, columns later in the list
// have not been reset. The pointers live as long as the table stays open.
int CDBConverterBase::BindColumns(DATA4* table, std::initializer_list<SourceColumn> columns) {
    if (!table) return CDBS_ENGINE_ERROR;
    for (const SourceColumn& c : columns) {
        *c.field = nullptr;
        FIELD4* f = nullptr;
        for (int j = 1; j <= d4numFields(table) && !f; ++j)
            if (strcasecmp(f4name(d4fieldJ(table, j)), c.name) == 0) f = d4fieldJ(table, j);
        if (!f) {
            if (c.optional) continue;
            return CDBS_ENGINE_ERROR;
        }
        const int type = f4type(f);
        bool fits = true;
        switch (c.kind) {
            // strchr also finds the terminating zero of the list, so type 0 would count as a match
            // without the second test.
            case ColumnKind::Number: fits = std::strchr("NFIBC", type) != nullptr && type != 0; break;
            case ColumnKind::Text: fits = type == 'C' || type == 'M'; break;
            case ColumnKind::DateTime: fits = type == 'T' && f4len(f) == 8; break;
            case ColumnKind::Any: break;
        }
        if (!fits) return CDBS_ENGINE_ERROR;
        *c.field = f;
    }
    return CDBS_SUCCESS;
}

// ---- field readers ----

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// Built from single bytes, so neither alignment nor host byte order matters. The casts to unsigned
// come before the shifts because a top byte of 0x80 or more would not fit a signed int; FE FF FF
// FF gives -2.
int32_t LittleEndian32(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// C++ division rounds toward zero, these two round down: -7 by 4 gives quotient -2 and remainder 1
// rather than -1 and -3. For a positive divisor the remainder is therefore never negative.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

bool IsBlank4(const unsigned char* p) { return p[0] == ' ' && p[1] == ' ' && p[2] == ' ' && p[3] == ' '; }

// Decimal text: an integer, or a number whose fraction is zero, within 64 bits.
bool ParseDecimal(std::string_view text, int64_t* out) {
    text = Trimmed(text);
    // A blank field counts as zero and succeeds, so callers can't tell it from a stored 0.
    if (text.empty()) {
        *out = 0;
        return true;
    }
    // from_chars accepts a minus sign but no leading plus, so the plus is dropped first.
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc() && end == digits.data() + digits.size()) {
        *out = value;
        return true;
    }
    // Second try for text the integer parse did not consume to its end: "12.00" stops at the
    // point, reads as 12.0 here and yields 12, while "12.5" is refused. The 9.2e18 limit stays
    // below 2^63, about 9.22e18, so the cast can't overflow.
    double d = 0;
    auto [dend, dec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    if (dec != std::errc() || dend != digits.data() + digits.size() || !std::isfinite(d) || d != std::floor(d) ||
        std::fabs(d) >= 9.2e18)
        return false;
    *out = int64_t(d);
    return true;
}

}  // namespace

// Returns a view into the record or memo buffer, cut at the first zero byte. It holds until the
// table moves to another record or the field is assigned, so copy the bytes before either.
std::string_view CDBConverterBase::RawText(FIELD4* field) {
    if (!field) return {};
    std::string_view bytes;
    if (f4type(field) == 'M' || f4type(field) == 'X') {
        const char* p = f4memoPtr(field);
        bytes = p ? std::string_view(p, f4memoLen(field)) : std::string_view();
    } else {
        bytes = std::string_view(f4ptr(field), size_t(std::max(0, f4len(field))));
    }
    if (size_t zero = bytes.find('\0'); zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    return bytes;
}

bool CDBConverterBase::ReadNumber(FIELD4* field, int64_t* out) {
    if (!field || !out) return false;
    const int type = f4type(field);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(f4ptr(field));
    if (type == 'I' && f4len(field) == 4) {
        *out = LittleEndian32(p);
        return true;
    }
    if (type == 'B' && f4len(field) == 8) {
        double d = 0;
        std::memcpy(&d, p, 8);
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return false;
        *out = int64_t(d < 0 ? d - 0.5 : d + 0.5);
        return true;
    }
    if (type == 'N' || type == 'F' || type == 'C') return ParseDecimal(std::string_view(f4ptr(field), size_t(f4len(field))), out);
    return false;
}

// Accepts both signed and unsigned 32-bit values, from -2147483648 to 4294967295, and keeps the
// bit pattern: 4294967295 comes out as -1. Anything wider returns false and leaves *out alone.
bool CDBConverterBase::ReadInt32(FIELD4* field, int32_t* out) {
    int64_t v = 0;
    if (!ReadNumber(field, &v) || v < std::numeric_limits<int32_t>::min() ||
        v > int64_t(std::numeric_limits<uint32_t>::max()))
        return false;
    *out = int32_t(uint32_t(v));
    return true;
}

// A false result may still have written to *out, for instance a stored infinity, so the return
// value has to be checked before the number is used.
bool CDBConverterBase::ReadDouble(FIELD4* field, double* out) {
    if (!field || !out) return false;
    const int type = f4type(field);
    if (type == 'B' && f4len(field) == 8) {
        std::memcpy(out, f4ptr(field), 8);
        return std::isfinite(*out);
    }
    if (type == 'N' || type == 'F' || type == 'C') {
        std::string_view text = Trimmed(std::string_view(f4ptr(field), size_t(f4len(field))));
        if (text.empty()) return *out = 0, true;
        if (text.front() == '+') text.remove_prefix(1);
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
        return ec == std::errc() && end == text.data() + text.size() && std::isfinite(*out);
    }
    int64_t v = 0;
    if (!ReadNumber(field, &v)) return false;
    *out = double(v);
    return true;
}

// Maps 1 to 1 and -1 to 255, the byte form of -1. Other numbers, blanks and unreadable fields give
// 0. ReadLogicalField uses the same three codes for T, F and anything else.
uint8_t CDBConverterBase::ReadTriState(FIELD4* field) {
    int64_t v = 0;
    if (!ReadNumber(field, &v)) return 0;
    return v == 1 ? 1 : (v == -1 ? 255 : 0);
}

uint8_t CDBConverterBase::ReadLogicalField(FIELD4* field) {
    if (!field) return 0;
    const std::string_view text = Trimmed(std::string_view(f4ptr(field), size_t(std::max(0, f4len(field)))));
    return text == "T" ? 1 : (text == "F" ? 255 : 0);
}

void CDBConverterBase::DecodeDateTime(const unsigned char bytes[8], SYSTEMTIME* out) {
    *out = SYSTEMTIME{};
    // Bytes 0-3 hold the day number and bytes 4-7 the milliseconds since midnight. An empty value
    // may be stored as spaces, which would otherwise read as day 538976288.
    const int32_t day = IsBlank4(bytes) ? 0 : LittleEndian32(bytes);
    if (day != 0) {
        // Julian day number to the proleptic Gregorian calendar (Richards' algorithm), with
        // floored divisions so that a day number before the epoch still gives a month and day.
        const int64_t j = day;
        // Day 2451545 traced: f = 2452959, e = 9811839, g = 306, h = 1532, which gives day 1,
        // month 1, year 6715 - 4716 + 1 = 2000.
        const int64_t f = j + 1401 + FloorDiv(FloorDiv(4 * j + 274277, 146097) * 3, 4) - 38;
        const int64_t e = 4 * f + 3;
        const int64_t g = FloorDiv(FloorMod(e, 1461), 4);
        const int64_t h = 5 * g + 2;
        const int64_t dayOfMonth = FloorDiv(FloorMod(h, 153), 5) + 1;
        const int64_t month = FloorMod(FloorDiv(h, 153) + 2, 12) + 1;
        const int64_t year = FloorDiv(e, 1461) - 4716 + FloorDiv(12 + 2 - month, 12);
        // A year that doesn't fit becomes 0 while month and day are kept: day number 1 falls in
        // year -4713 and gives 0, month 11, day 25.
        out->wYear = year < 0 || year > 9999 ? 0 : WORD(year);
        out->wMonth = WORD(month);
        out->wDay = WORD(dayOfMonth);
    }
    const uint32_t ms = IsBlank4(bytes + 4) ? 0 : uint32_t(LittleEndian32(bytes + 4));
    if (ms != 0) {
        const uint32_t hours = ms / 3600000;
        out->wHour = hours > 99 ? 0 : WORD(hours);
        // Each part subtracts the larger units already counted: 45296789 ms is 12 hours, 754 - 720
        // = 34 minutes, 45296 - 45240 = 56 seconds and 789 ms.
        out->wMinute = WORD(ms / 60000 - 60 * hours);
        out->wSecond = WORD(ms / 1000 - 60 * (ms / 60000));
        out->wMilliseconds = WORD(ms % 1000);
    }
    out->wDayOfWeek = 0;
}

void CDBConverterBase::ReadDateTimeField(FIELD4* field, SYSTEMTIME* out) {
    if (!out) return;
    *out = SYSTEMTIME{};
    // Any field that isn't 8 bytes long yields the zeroed structure, which ReadTimestamp passes on
    // as no time.
    if (!field || f4len(field) != 8) return;
    DecodeDateTime(reinterpret_cast<const unsigned char*>(f4ptr(field)), out);
}

CDBTimestamp CDBConverterBase::ReadTimestamp(FIELD4* field) {
    SYSTEMTIME st{};
    ReadDateTimeField(field, &st);
    CDBTimestamp t;
    t.SetSystemTime(st);  // no calendar time: stays empty
    return t;
}

std::string CDBConverterBase::ReadTextUtf8(FIELD4* field) { return m_text.ToUtf8(RawText(field)); }

std::wstring CDBConverterBase::ReadText(FIELD4* field) { return win::Utf8ToWide(ReadTextUtf8(field)); }

// ---- carrying values over ----

namespace {

// Text into a character field cut to its width on a character boundary, or into a memo.
int AssignText(FIELD4* target, std::string_view text) {
    const int type = f4type(target);
    if (type == 'M' || type == 'X') return f4memoAssignN(target, text.data(), unsigned(text.size()));
    // UTF-8 can need more bytes than the source text: five two-byte letters take 10 bytes, so a
    // field 9 wide keeps four of them, 8 bytes, instead of half a letter.
    const std::string fitted = win::TruncateUtf8(text, size_t(std::max(0, f4len(target))));
    return f4assignN(target, fitted.data(), unsigned(fitted.size()));
}

// Compares types by position, not names or widths. The target may have extra columns at its end;
// the source may not.
bool SameLayout(DATA4* source, DATA4* target) {
    if (d4numFields(source) > d4numFields(target)) return false;
    for (int j = 1; j <= d4numFields(source); ++j) {
        FIELD4* s = d4fieldJ(source, j);
        FIELD4* t = d4fieldJ(target, j);
        if (f4type(s) != f4type(t)) return false;
    }
    return true;
}

// The raw copy of one value between equal layouts: no code-page conversion.
int CopyRaw(FIELD4* source, FIELD4* target) {
    switch (f4type(source)) {
        case 'T':
            if (f4len(source) != f4len(target)) return e4len;
            std::memcpy(f4ptr(target), f4ptr(source), size_t(f4len(source)));
            return 0;
        case 'B': return f4assignDouble(target, f4double(source));
        case 'I': return f4assignInt(target, f4int(source));
        default: {
            const std::string_view bytes = CDBConverterBase::RawText(source);
            const int type = f4type(target);
            if (type == 'M' || type == 'X') return f4memoAssignN(target, bytes.data(), unsigned(bytes.size()));
            return f4assignN(target, bytes.data(), unsigned(std::min(bytes.size(), size_t(f4len(target)))));
        }
    }
}

}  // namespace

// Unlike CopyRaw, this recodes character and memo text to UTF-8, so source and target bytes may
// differ. The target's type decides whether text is cut to a width or stored whole in a memo.
int CDBConverterBase::CopyFieldValue(FIELD4* source, FIELD4* target) {
    if (!source || !target) return CDBS_INVALID_ARGUMENT;
    int r = 0;
    switch (f4type(source)) {
        case 'C':
        case 'M': r = AssignText(target, ReadTextUtf8(source)); break;
        case 'T':
            if (f4len(source) != 8 || f4len(target) != 8) return CDBS_ENGINE_ERROR;
            std::memcpy(f4ptr(target), f4ptr(source), 8);
            break;
        case 'B': r = f4assignDouble(target, f4double(source)); break;
        case 'I': r = f4assignInt(target, f4int(source)); break;
        default: {
            const std::string_view bytes(f4ptr(source), size_t(std::max(0, f4len(source))));
            r = f4assignN(target, bytes.data(), unsigned(std::min(bytes.size(), size_t(std::max(0, f4len(target))))));
        }
    }
    return r < 0 ? int(CDBS_ENGINE_ERROR) : int(CDBS_SUCCESS);
}

// Appends the undeleted rows in record order, with text left in its source encoding. It stops at
// the first failure, and rows appended before that stay in the target.
int CDBConverterBase::AppendSourceTable(const char* name, CDBTableBase* target) {
    if (!name || !target || !target->GetData()) return CDBS_NOT_FOUND;
    CSourceTable source;
    const std::string file = std::string(name) + ".dbf";
    if (int r = OpenSourceTable(file.c_str(), source.Out()); r != CDBS_SUCCESS) return r;
    DATA4* from = source.Get();
    DATA4* to = target->GetData();
    if (!SameLayout(from, to)) return CDBS_ENGINE_ERROR;
    int result = CDBS_SUCCESS;
    int r = d4top(from);
    for (; r == 0 && result == CDBS_SUCCESS; r = d4skip(from, 1)) {
        if (d4deleted(from)) continue;
        int rc = d4appendStart(to, 0);
        // Blanks the new record first so that target columns beyond the source's last one don't
        // keep old buffer contents.
        if (rc == 0) d4blank(to);
        for (int j = 1; rc == 0 && j <= d4numFields(from); ++j) rc = CopyRaw(d4fieldJ(from, j), d4fieldJ(to, j));
        if (rc == 0) rc = d4append(to);
        if (rc != 0) result = CDBS_ENGINE_ERROR;
    }
    // d4top and d4skip return a positive code at the end of the file and a negative one on error,
    // so an empty source table is a success.
    if (r < 0 && result == CDBS_SUCCESS) result = CDBS_ENGINE_ERROR;
    source.Close();
    // The flush runs even after a failed copy, but its result counts just when nothing failed
    // earlier.
    if (int flushed = target->Flush(); result == CDBS_SUCCESS) result = flushed;
    return result;
}

int CDBConverterBase::ConvertTableTextToUTF8(CDBTableBase* target) {
    if (!target) return CDBS_NOT_FOUND;
    if (!target->IsOpen()) target->Open(0);
    DATA4* data = target->GetData();
    if (!data) return CDBS_NOT_FOUND;

    if (!d4readOnly(data)) {
        // In place: each character and memo text that is not blank is written back as UTF-8.
        int r = d4top(data);
        for (; r == 0; r = d4skip(data, 1)) {
            if (d4deleted(data)) continue;
            bool changed = false;
            for (int j = 1; j <= d4numFields(data); ++j) {
                FIELD4* f = d4fieldJ(data, j);
                if (f4type(f) != 'C' && f4type(f) != 'M') continue;
                // The text is an owned string, not a view, because the next step overwrites the
                // very buffer it was read from.
                const std::string text = ReadTextUtf8(f);
                if (text.empty()) continue;
                if (AssignText(f, text) < 0) return CDBS_ENGINE_ERROR;
                changed = true;
            }
            if (changed) {
                const int written = target->MapCodeBaseResult(d4write(data, -1));
                if (written != CDBS_SUCCESS) return written;
            }
        }
        return r < 0 ? target->MapCodeBaseResult(r) : int(CDBS_SUCCESS);
    }

    // Read-only: rebuilt beside the catalog, then copied over the table's files.
    const fs::path dataFile = d4fileName(data);
    const fs::path work = dataFile.parent_path() / "Expand";
    const std::string stem = dataFile.stem().string();
    std::error_code ec;
    if (!fs::is_directory(work, ec) && !fs::create_directories(work, ec)) return CDBS_SYSTEM_ERROR;
    // Deletes the work folder on every way out from here on, along with whatever it already
    // contained, so nothing else should be kept there.
    struct RemoveWork {
        fs::path folder;
        ~RemoveWork() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } removeWork{work};
    const std::string rebuilt = (work / stem).string();
    int result = target->CreateFromInfo(rebuilt.c_str(), 1);
    if (result == CDBS_SUCCESS) {
        // Opened through the target's own handle because m_code opens files read-only, and rows
        // have to be appended here.
        DATA4* copy = d4open(target->GetCodeBase(), rebuilt.c_str());
        if (!copy) {
            result = CDBS_TABLE_UNAVAILABLE;
        } else {
            int r = d4top(data);
            for (; r == 0 && result == CDBS_SUCCESS; r = d4skip(data, 1)) {
                if (d4deleted(data)) continue;
                int rc = d4appendStart(copy, 0);
                if (rc == 0) d4blank(copy);
                for (int j = 1; rc == 0 && j <= d4numFields(data) && j <= d4numFields(copy); ++j)
                    rc = CopyFieldValue(d4fieldJ(data, j), d4fieldJ(copy, j)) == CDBS_SUCCESS ? 0 : -1;
                if (rc == 0) rc = d4append(copy);
                if (rc != 0) result = CDBS_ENGINE_ERROR;
            }
            if (r < 0 && result == CDBS_SUCCESS) result = CDBS_ENGINE_ERROR;
            // Closing writes out the rebuilt table, which must be complete on disk before its
            // files are copied below.
            d4close(copy);
        }
    }
    if (result == CDBS_SUCCESS) {
        // The alias is copied before Close because it is needed to reopen the table. The table has
        // to be closed while its files are replaced, and data is invalid from then on. If closing
        // or copying fails, the table isn't reopened.
        const std::string alias = target->GetAlias();
        result = target->Close();
        if (result == CDBS_SUCCESS && m_target)
            result = m_target->CopyTableFiles(work.wstring().c_str(), alias.c_str(), 0);
        if (result == CDBS_SUCCESS) result = target->OpenByName(alias.c_str(), 0);
    }
    return result;
}
