// libFuzzer target for the converters' field readers: the input is one old record's bytes,
// handed out field by field (date-time, logical, number, integer, text, double) with the rest
// as a memo's text. Every reader answers without reading past its field; dates stay within
// their ranges, text comes out as UTF-8 without trailing blanks, and the keyword parser
// hands out no empty keyword.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Converters/DBConverterBase.h"
#include "Converters/KeywordParser.h"
#include "Win/TextCodec.h"
#include "XBase/XBase.h"

namespace fs = std::filesystem;

namespace {

// The abort is what makes libFuzzer report the input as a crash and keep it.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "FieldReaders_fuzz: %s\n", what);
    std::abort();
}

// Supplies the pure source steps as stubs, so that the base class can be constructed with just a
// code page. The target calls the base's static field readers and, on an instance, ReadTextUtf8.
class Reader : public CDBConverterBase {
public:
    explicit Reader(const char* codePage) : CDBConverterBase(nullptr, "/", nullptr, nullptr, nullptr, codePage) {}
    int Convert() override { return CDBS_SUCCESS; }
    int OpenSource() override { return CDBS_SUCCESS; }
    int CloseSource() override { return CDBS_SUCCESS; }
};

struct Setting {
    fs::path dir;
    CODE4* code = nullptr;
    DATA4* data = nullptr;
    // One single-byte and one multi-byte code page, so the same bytes are decoded under both kinds
    // of rule.
    Reader western{"WINDOWS-1252"};
    Reader japanese{"CP932"};
    Setting() {
        std::string t = (fs::temp_directory_path() / "field-readers-fuzz-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        code = code4init();
        // The first six fields take 8 + 1 + 20 + 4 + 30 + 8 = 71 bytes of the input, and the memo
        // gets whatever follows. The entry with a null name ends the list.
        const FIELD4INFO fields[] = {{"DT", 'T', 8, 0, 0},  {"LOG", 'L', 1, 0, 0}, {"NUM", 'N', 20, 0, 0},
                                     {"INT", 'I', 4, 0, 0}, {"TXT", 'C', 30, 0, 0}, {"DBL", 'B', 8, 0, 0},
                                     {"MEMO", 'M', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
        data = d4create(code, (dir / "fields").c_str(), fields, nullptr);
        // The appended record is started but never completed: every input overwrites this one
        // record buffer.
        Check(data && d4appendStart(data, 0) == 0, "the table of fields is made");
    }
    ~Setting() {
        // This also closes the table, so it comes before its folder is removed.
        code4initUndo(code);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void CheckText(const std::string& utf8) {
    Check(win::IsValidUtf8(utf8), "text is UTF-8");
    Check(utf8.empty() || utf8.back() != ' ', "trailing blanks are cut");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // Made once per process, since creating a table for each input would slow the fuzzing down.
    static Setting s;
    size_t at = 0;
    // Field numbers start at 1; the memo is the seventh and is filled separately below.
    for (int j = 1; j <= 6; ++j) {
        FIELD4* f = d4fieldJ(s.data, j);
        const size_t len = size_t(f4len(f));
        // Blanks first, so that a short input leaves padding here and not bytes of the input
        // before it, which would make a failure impossible to reproduce.
        std::memset(f4ptr(f), ' ', len);
        // An input of 40 bytes fills the first four fields with 33, gives TXT the other 7 and
        // leaves DBL blank.
        const size_t n = std::min(len, size - std::min(size, at));
        if (n) std::memcpy(f4ptr(f), bytes + at, n);
        at += n;
    }
    const size_t rest = size - std::min(size, at);
    FIELD4* memo = d4field(s.data, "MEMO");
    // Assigned even when nothing is left, so that the previous input's memo does not stay. An
    // input of 100 bytes leaves 29 for it.
    Check(f4memoAssignN(memo, reinterpret_cast<const char*>(bytes + at), unsigned(rest)) == 0, "the memo takes the rest");

    // Every reader is run on every field, so each also meets field types other than its own.
    for (int j = 1; j <= d4numFields(s.data); ++j) {
        FIELD4* f = d4fieldJ(s.data, j);
        SYSTEMTIME st{};
        CDBConverterBase::ReadDateTimeField(f, &st);
        Check(st.wYear <= 9999 && st.wHour <= 99 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000 &&
                  st.wDayOfWeek == 0,
              "a decoded date-time stays within its ranges");
        // Month and day are checked for the date-time type alone; the bounds above hold for
        // whatever field was read.
        if (f4type(f) == 'T') Check(st.wMonth <= 12 && st.wDay <= 31, "the calendar date is a date");
        CDBConverterBase::ReadTimestamp(f);
        const uint8_t tri = CDBConverterBase::ReadTriState(f);
        Check(tri == 0 || tri == 1 || tri == 255, "a tri-state is 0, 1 or 255");
        const uint8_t logical = CDBConverterBase::ReadLogicalField(f);
        Check(logical == 0 || logical == 1 || logical == 255, "a logical is 0, 1 or 255");
        int64_t number = 0;
        int32_t small = 0;
        double real = 0;
        CDBConverterBase::ReadNumber(f, &number);
        CDBConverterBase::ReadInt32(f, &small);
        CDBConverterBase::ReadDouble(f, &real);
        if (f4type(f) != 'C' && f4type(f) != 'M') continue;
        // A memo is measured against the bytes assigned to it, because its field in the record is
        // only a four-byte reference.
        Check(CDBConverterBase::RawText(f).size() <= (f4type(f) == 'M' ? rest : size_t(f4len(f))),
              "text stays within its field");
        for (Reader* r : {&s.western, &s.japanese}) {
            const std::string utf8 = r->ReadTextUtf8(f);
            CheckText(utf8);
            CKeywordParser parser(win::Utf8ToWide(utf8).c_str());
            parser.Parse();
            for (const wchar_t* k = parser.GetFirst(); k; k = parser.GetNext()) Check(*k != 0, "no empty keyword");
        }
    }
    return 0;
}
