// The bytes of ".search" files: what the writer makes, what the reader keeps of sound and
// damaged files, and both checked against the Python reader and writer beside these tests.
#include <algorithm>
#include <cstdio>

#include "SearchTestSupport.h"

namespace SavedSearchFileTest_cpp {
namespace {
namespace {

// Compares encoded searches with bytes put together by hand, decodes sound and damaged bytes, and
// exchanges files with a Python script in both directions. A file is a 12-byte header with a
// record count, then records that each have an 8-byte head and a payload: type 1 holds the
// options, 2 to 5 the text and the string lists, and 6 one criterion. The damage table pins down
// how far the reader gets and what it keeps. The allocation watch around each of its decodes shows
// that a size in the file is not turned into memory.
SavedSearch TextOnly(const std::wstring& text) {
    SavedSearch r;
    r.text = text;
    return r;
}

struct WriterCase {
    const char* name;
    std::function<SavedSearch()> record;
    std::function<Bytes()> expected;
};

// The header count includes the options record, so a search with text alone has 2. A string list
// takes two bytes per unit, with a closing zero after each string and one more at the end:
// "a*.jpg" is 6 + 1 + 1 = 8 units, or 16 bytes.
TEST(SavedSearchWriter, WritesTheLayoutByteForByte) {
    const WriterCase cases[] = {
        {"empty record: the options alone", [] { return SavedSearch(); },
         [] { return Bytes().header(1).record(1, 12).i32(0).i32(0).i32(0); }},
        {"text only", [] { return TextOnly(L"a*.jpg"); },
         [] { return Bytes().header(2).record(1, 12).i32(0).i32(0).i32(0).record(2, 16).strings({"a*.jpg"}); }},
        {"all four lists in their order",
         [] {
             SavedSearch r;
             r.text = L"t";
             r.words = {L"w1", L"w2"};
             r.categories = {L"A\\B"};
             r.folders = {L"/f"};
             r.flags = 0x45;
             r.scope = 1;
             // The top bit is set on purpose: the signed field must be written with the same 32
             // bits as the unsigned number in the expected bytes.
             r.categoryFlags = int32_t(0x80000002u);
             return r;
         },
         [] {
             return Bytes()
                 .header(5)
                 .record(1, 12).i32(0x45).i32(1).i32(0x80000002u)
                 .record(2, 6).strings({"t"})
                 .record(3, 14).strings({"w1", "w2"})
                 .record(4, 10).strings({"A\\B"})
                 .record(5, 8).strings({"/f"});
         }},
        {"criteria of every value type, and an empty date list",
         [] {
             SavedSearch r;
             // The arguments are field, operator, value type and values. The element type must fit
             // the value type: 1 goes with strings, 2 with dates, 3 with rationals, 4 with whole
             // numbers and 5 with doubles, while 0 has no values.
             r.criteria.push_back(Criterion<uint32_t>(24, 1, 0, {}));
             r.criteria.push_back(Criterion<std::wstring>(30, 8, 1, {L"x", L"yz"}));
             SYSTEMTIME t{2024, 2, 4, 29, 13, 5, 9, 7};
             r.criteria.push_back(Criterion<SYSTEMTIME>(76, 6, 2, {t}));
             // A rational is two 32-bit numbers with the sign kept in the first, so two of them
             // add 16 bytes to the 12 fixed ones.
             r.criteria.push_back(Criterion<SavedSearchRational>(40, 7, 3, {{1, 250}, {-1, 2}}));
             r.criteria.push_back(Criterion<uint32_t>(21, 4, 4, {3, 0xFFFFFFFFu}));
             r.criteria.push_back(Criterion<double>(41, 5, 5, {1.5}));
             // Without dates the record consists of its 12 fixed bytes alone.
             r.criteria.push_back(Criterion<SYSTEMTIME>(76, 4, 2, {}));
             return r;
         },
         [] {
             return Bytes()
                 .header(8)
                 .record(1, 12).i32(0).i32(0).i32(0)
                 .record(6, 12).i32(24).i32(1).i32(0)
                 .record(6, 12 + 12).i32(30).i32(8).i32(1).strings({"x", "yz"})
                 .record(6, 12 + 16).i32(76).i32(6).i32(2).u16(2024).u16(2).u16(4).u16(29).u16(13).u16(5).u16(9).u16(7)
                 .record(6, 12 + 16).i32(40).i32(7).i32(3).i32(1).i32(250).i32(-1).i32(2)
                 .record(6, 12 + 8).i32(21).i32(4).i32(4).i32(3).i32(0xFFFFFFFFu)
                 .record(6, 12 + 8).i32(41).i32(5).i32(5).f64(1.5)
                 .record(6, 12).i32(76).i32(4).i32(2);
         }},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> written = EncodeSavedSearch(c.record()), expected = c.expected().bytes;
        // Given both ends, the comparison stops at the end of the shorter sequence instead of
        // running past it.
        const auto [a, b] = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
        // Both ends must be reached, otherwise a result that is merely the beginning of the other
        // would pass.
        EXPECT_TRUE(a == written.end() && b == expected.end())
            << "first difference at byte " << (a - written.begin()) << " of " << written.size() << " / " << expected.size();
    }
}

TEST(SavedSearchWriter, TextOnlyFileHasTheDocumentedSize) {
    const std::wstring text = L"holiday \U0001F600";  // a character outside the BMP takes two units
    const std::vector<uint8_t> bytes = EncodeSavedSearch(TextOnly(text));
    // Eight characters with the space, plus the pair for the last one. The number is written out
    // because the text's own size would be 9 where a wide character has 32 bits.
    const size_t units = 10;
    // Header 12, options record 8 + 12, then a text record of 8 + (10 + 2) * 2 = 32 bytes: 64 in
    // all.
    EXPECT_EQ(bytes.size(), 12u + 8 + 12 + 8 + (units + 2) * 2);
    // Byte 8 is the low byte of the record count: the options and the text.
    EXPECT_EQ(bytes[8], 2);
}

TEST(SavedSearchReader, ReadsBackWhatWasWritten) {
    SavedSearch r;
    r.text = L"*.tif";
    r.words = {L"sea", L"\u00e9t\u00e9"};
    r.categories = {L"People\\Family"};
    r.folders = {L"/photos"};
    r.flags = 7;
    r.scope = 1;
    r.categoryFlags = 3;
    r.criteria.push_back(Criterion<std::wstring>(30, 1, 1, {L"a", L"b"}));
    r.criteria.push_back(Criterion<double>(41, 7, 5, {1.5, 2.0}));
    r.criteria.push_back(Criterion<SavedSearchRational>(40, 3, 3, {{1, 60}}));
    SavedSearch back;
    // A failed decode ends the test here, since the checks below would only repeat the failure.
    ASSERT_TRUE(DecodeSavedSearch(EncodeSavedSearch(r), back));
    EXPECT_EQ(back.text, r.text);
    EXPECT_EQ(back.words, r.words);
    EXPECT_EQ(back.categories, r.categories);
    EXPECT_EQ(back.folders, r.folders);
    EXPECT_EQ(back.flags, 7);
    EXPECT_EQ(back.scope, 1);
    EXPECT_EQ(back.categoryFlags, 3);
    // The count must hold before the criteria are indexed.
    ASSERT_EQ(back.criteria.size(), 3u);
    // The cast is unchecked and relies on the reader having picked the class that belongs to the
    // stored value type.
    EXPECT_EQ(static_cast<SavedSearchAdv<std::wstring>&>(*back.criteria[0]).values, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(static_cast<SavedSearchAdv<double>&>(*back.criteria[1]).values, (std::vector<double>{1.5, 2.0}));
    EXPECT_EQ(static_cast<SavedSearchAdv<SavedSearchRational>&>(*back.criteria[2]).values[0], (SavedSearchRational{1, 60}));
    EXPECT_EQ(back.criteria[2]->fieldId, 40);
    EXPECT_EQ(back.criteria[2]->oper, 3);
}

// What a reader keeps of files with odd or damaged records.
struct ReaderCase {
    const char* name;
    Bytes file;
    // True also when damage ended the reading early. False is for a file that runs out of records
    // before the header's count is reached.
    bool result;
    std::vector<std::wstring> words;  // what the words record left
    size_t criteria;
    // 5 when the options record was read, 0 when it was itself the damaged one.
    int32_t flags;
};

// The count includes the options record added here, so a caller normally appends one record fewer
// than it passes. The flags default to a value other than 0 to tell options that were read from
// untouched ones.
Bytes Options(int32_t count, int32_t flags = 5) { return Bytes().header(count).record(1, 12).i32(flags).i32(0).i32(0); }

TEST(SavedSearchReader, KeepsWhatCameBeforeDamage) {
    // A word after the damaged record shows whether the reading went on: "w" is kept after an
    // unknown type, whose size tells how far to skip, but lost after an empty date list. In the
    // last case the payload is 12 + 6 bytes, so it holds one whole number and two bytes that do
    // not make another.
    const ReaderCase cases[] = {
        {"an empty string stops the list", Options(2).record(3, 14).strings({"a", "b"}).u16('c').u16(0), true,
         {L"a", L"b"}, 0, 5},
        {"unknown record type skipped by its size", Options(3).record(9, 4).i32(77).record(3, 6).strings({"w"}), true,
         {L"w"}, 0, 5},
        {"unknown value type skipped by its size",
         Options(3).record(6, 16).i32(1).i32(1).i32(9).i32(0).record(3, 6).strings({"w"}), true, {L"w"}, 0, 5},
        {"value type 0 reads as an empty whole-number criterion", Options(2).record(6, 12).i32(24).i32(1).i32(0),
         true, {}, 1, 5},
        {"an empty date list ends the reading, dropped",
         Options(3).record(6, 12).i32(76).i32(4).i32(2).record(3, 6).strings({"w"}), true, {}, 0, 5},
        {"a count beyond the records fails", Options(3).record(3, 6).strings({"w"}), false, {L"w"}, 0, 5},
        {"negative size ends the reading", Options(3).record(3, 6).strings({"w"}).record(3, -20), true, {L"w"}, 0, 5},
        {"size past the end ends the reading", Options(3).record(3, 6).strings({"w"}).record(3, 0x7FFFFFF0).i32(0),
         true, {L"w"}, 0, 5},
        {"criterion shorter than its 12 bytes ends the reading",
         Options(3).record(3, 6).strings({"w"}).record(6, 4).i32(21), true, {L"w"}, 0, 5},
        {"options record shorter than 12 bytes ends the reading", Bytes().header(2).record(1, 4).i32(9).record(3, 6).strings({"w"}),
         true, {}, 0, 0},
        {"a record of size 0 is skipped", Options(3).record(4, 0).record(3, 6).strings({"w"}), true, {L"w"}, 0, 5},
        {"a list without its closing units keeps its last string", Options(2).record(3, 4).u16('a').u16('b'), true,
         {L"ab"}, 0, 5},
        {"a whole number list keeps whole values only",
         Options(2).record(6, 12 + 6).i32(5).i32(1).i32(4).i32(9).u16(1), true, {}, 1, 5},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SavedSearch r;
        // Turning the watch on resets the largest size, and turning it off straight after the
        // decode keeps the checks' own allocations out of it.
        WatchAllocations(true);
        const bool result = DecodeSavedSearch(c.file.bytes, r);
        WatchAllocations(false);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(r.words, c.words);
        EXPECT_EQ(r.criteria.size(), c.criteria);
        EXPECT_EQ(r.flags, c.flags);
        // The case with size 0x7FFFFFF0 would show up here as a request of nearly 2 GiB.
        EXPECT_LT(LargestAllocation(), size_t(4096)) << "a size from the file was allocated";
    }
}

TEST(SavedSearchReader, RefusesForeignAndShortHeaders) {
    std::vector<uint8_t> foreign = Options(1).bytes;
    foreign[3] = 'X';  // "SRCX"
    // Counts of 0 and -1 are refused even though a sound options record follows. The last two
    // files are too short for a header: five bytes and none.
    const std::vector<uint8_t> files[] = {foreign, Options(0).bytes, Options(-1).bytes, {'S', 'R', 'C', 'H', 0},
                                          {}};
    for (const auto& file : files) {
        SavedSearch r;
        EXPECT_FALSE(DecodeSavedSearch(file, r));
    }
}

TEST(SavedSearchReader, UnpairedSurrogateBecomesReplacement) {
    // The high half of a pair is followed by the closing zero instead of a low half. It must be
    // replaced alone, without taking the zero with it, or the string would not end there.
    const std::vector<uint8_t> file = Options(2).record(3, 8).u16('a').u16(0xD800).u16(0).u16(0).bytes;
    SavedSearch r;
    ASSERT_TRUE(DecodeSavedSearch(file, r));
    EXPECT_EQ(r.words, (std::vector<std::wstring>{L"a\uFFFD"}));
}

// Runs the script through the shell and returns what it prints. The quotes allow blanks in the
// path, but the path must not contain a single quote. A pipe that does not open skips the loop and
// fails the check after it, as does an exit status other than 0.
std::string RunScript(const std::string& command, const std::filesystem::path& file) {
    const std::string line = std::string(LUMVUE_PYTHON) + " " + SEARCH_FILE_SCRIPT + " " + command + " '" + file.string() + "'";
    FILE* pipe = popen(line.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // Closing the pipe waits for the script and yields its status, so this check must run exactly
    // once and after the output was read.
    EXPECT_TRUE(pipe && pclose(pipe) == 0) << line;
    return out;
}

TEST(SavedSearchPeer, PythonReadsTheFileWeWrite) {
    ScratchFolder folder;
    SavedSearchFolder searches(folder.wide());
    SavedSearch r;
    r.text = L"*.jpg";
    r.words = {L"sea", L"\u00e9t\u00e9"};
    r.categories = {L"People\\Family"};
    r.folders = {L"/photos/2024"};
    r.flags = 0x45;
    r.scope = 1;
    // In the dump this appears as the signed number -2147483645, and the flags 0x45 as 69.
    r.categoryFlags = int32_t(0x80000003u);
    r.criteria.push_back(Criterion<uint32_t>(21, 7, 4, {2, 4}));
    r.criteria.push_back(Criterion<std::wstring>(30, 10, 1, {L"red", L"dark blue"}));
    r.criteria.push_back(Criterion<SYSTEMTIME>(76, 6, 2, {SYSTEMTIME{2024, 2, 4, 29, 0, 0, 0, 0}}));
    r.criteria.push_back(Criterion<SavedSearchRational>(40, 5, 3, {{1, 250}}));
    r.criteria.push_back(Criterion<double>(41, 4, 5, {2.5}));
    r.criteria.push_back(Criterion<uint32_t>(24, 1, 0, {}));
    ASSERT_TRUE(searches.Write(L"peer", r));
    // The count of 11 is the options, the text, three lists and six criteria. The last line shows
    // that the script's reading ended exactly at the end of the file: the header and the first
    // five records take 154 bytes and the criteria 190, together 344.
    EXPECT_EQ(RunScript("dump", folder.path() / "peer.search"),
              "count 11 version 0x10000\n"
              "1 69 1 -2147483645\n"
              "2 \"*.jpg\"\n"
              "3 \"sea\" \"\\u00e9t\\u00e9\"\n"
              "4 \"People\\\\Family\"\n"
              "5 \"/photos/2024\"\n"
              "6 21 7 4 2 4\n"
              "6 30 10 1 \"red\" \"dark blue\"\n"
              "6 76 6 2 2024-2-4-29-0-0-0-0\n"
              "6 40 5 3 1/250\n"
              "6 41 4 5 2.5\n"
              "6 24 1 0 \n"
              "end 344 of 344\n");
}

TEST(SavedSearchPeer, ReadsTheFilePythonWrites) {
    ScratchFolder folder;
    RunScript("write", folder.path() / "py.search");
    SavedSearch r;
    // The name is given without its extension: "py" must find the "py.search" that the script
    // wrote.
    ASSERT_TRUE(SavedSearchFolder(folder.wide()).Read(L"py", r));
    EXPECT_EQ(r.flags, 0x45);
    EXPECT_EQ(r.scope, 1);
    EXPECT_EQ(r.categoryFlags, int32_t(0x80000003u));
    EXPECT_EQ(r.text, L"*.jpg");
    EXPECT_EQ(r.words, (std::vector<std::wstring>{L"sea", L"sky"}));
    EXPECT_EQ(r.categories, (std::vector<std::wstring>{L"People\\Family"}));
    // The second folder has letters outside ASCII, which checks that both sides agree on the
    // 16-bit units.
    EXPECT_EQ(r.folders, (std::vector<std::wstring>{L"/photos/2024", L"/tmp/\u00e9t\u00e9"}));
    ASSERT_EQ(r.criteria.size(), 6u);
    EXPECT_EQ(static_cast<SavedSearchAdv<uint32_t>&>(*r.criteria[0]).values, (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(static_cast<SavedSearchAdv<std::wstring>&>(*r.criteria[1]).values,
              (std::vector<std::wstring>{L"red", L"dark blue"}));
    const auto& dates = static_cast<SavedSearchAdv<SYSTEMTIME>&>(*r.criteria[2]).values;
    ASSERT_EQ(dates.size(), 2u);
    // Fields of the second date are checked because it is found only if the first one was read
    // with its full 16 bytes.
    EXPECT_EQ(dates[1].wDay, 1);
    EXPECT_EQ(dates[1].wSecond, 59);
    EXPECT_EQ(static_cast<SavedSearchAdv<SavedSearchRational>&>(*r.criteria[3]).values[0], (SavedSearchRational{1, 250}));
    EXPECT_EQ(static_cast<SavedSearchAdv<double>&>(*r.criteria[4]).values, (std::vector<double>{2.5}));
    // Value type 0 has no values to compare, so only the shared part of the criterion is read.
    EXPECT_EQ(r.criteria[5]->valueType, 0);
    EXPECT_EQ(r.criteria[5]->fieldId, 24);
}

}  // namespace
}  // namespace
}  // namespace SavedSearchFileTest_cpp
