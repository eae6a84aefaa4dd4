// The table base: creating and opening, typed fields, date-times, literals, deletion by
// id, copies and the merge import.
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "Catalog/records/DBTime.h"
#include "Catalog/tables/DBProgress.h"
#include "Catalog/records/Queues.h"
#include "CatalogTestUtil.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace TableBaseTest_cpp {
namespace {

using namespace cattest;

namespace {

// The zero after the month is the day of the week, which the conversion to a file time ignores.
FILETIME MakeTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    SYSTEMTIME st{WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), WORD(s), WORD(ms)};
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

// Reads the ids through the tag that leaves deleted records out, so they come in ascending order.
// It moves the table's current record and leaves ID_ND_TAG selected, which matters to a caller
// that reads or moves on afterwards.
std::vector<int64_t> LiveIDs(CTestTable& table) {
    std::vector<int64_t> ids;
    d4tagSelect(table.GetData(), table.GetTag("ID_ND_TAG"));
    for (int r = d4top(table.GetData()); r == 0; r = d4skip(table.GetData(), 1))
        ids.push_back(table.GetInt64Field("TEST_ID"));
    return ids;
}

// Owns the tables its tests create, so that a test can hold several at once and drop them all
// early with tables.clear() when the files have to be closed.
class TableBaseTest : public CatalogTest {
protected:
    // Creates the table's files, replacing old ones of that name, and opens them. The reference
    // stays good when more tables are made, since the vector moves its pointers and not the
    // tables, but it ends with tables.clear(). The tests connect before they call it.
    CTestTable& MakeTable(const std::string& name = "Sample", int flags = 0) {
        tables.push_back(std::make_unique<CTestTable>(core.get(), name, flags));
        CTestTable& t = *tables.back();
        EXPECT_EQ(t.Create(), CDBS_SUCCESS);
        EXPECT_EQ(t.Open(0), CDBS_SUCCESS);
        return t;
    }
    // The tables were built on the base fixture's connection, so they go before the base class
    // takes its part down.
    void TearDown() override {
        tables.clear();
        CatalogTest::TearDown();
    }
    std::vector<std::unique_ptr<CTestTable>> tables;
};

TEST_F(TableBaseTest, CreateAndOpenCases) {
    Connect();
    // Already open: the same handle, nothing reopened.
    CTestTable& table = MakeTable();
    DATA4* handle = table.GetData();
    EXPECT_EQ(table.Open(0), CDBS_SUCCESS);
    EXPECT_EQ(table.GetData(), handle);
    EXPECT_NE(table.GetField("name"), nullptr);
    // The lookup passes over letter case, as the line before shows, and over blanks around the
    // name.
    EXPECT_NE(table.GetField(" NAME "), nullptr);
    EXPECT_NE(table.GetMemoField("NOTE"), nullptr);
    EXPECT_NE(table.GetTag("ID_ND_TAG"), nullptr);

    // A missing data file: 1055 without asking the engine (nothing logged).
    CTestTable missing(core.get(), "Missing");
    EXPECT_EQ(missing.Open(0), CDBS_TABLE_FILE_MISSING);
    EXPECT_EQ(Log(), "");
    // A null name is refused as a bad argument, a different result from that of a file that is not
    // there.
    EXPECT_EQ(missing.OpenByName(nullptr, 0), CDBS_INVALID_ARGUMENT);

    // An absolute name is a path of its own.
    fs::create_directories(root / "elsewhere");
    CTestTable absolute(core.get(), (root / "elsewhere" / "Abs").string());
    EXPECT_EQ(absolute.Create(), CDBS_SUCCESS);
    EXPECT_TRUE(fs::exists(root / "elsewhere" / "Abs.dbf"));
    EXPECT_EQ(absolute.Open(0), CDBS_SUCCESS);
}

// Appends the id 5 twice to each of two tables. Without the flag the second append is refused,
// with it both records stay.
TEST_F(TableBaseTest, DuplicateKeysOnlyWithTheirFlag) {
    Connect();
    for (int flags : {0, int(CDBTableBase::kDuplicateKeys)}) {
        SCOPED_TRACE(flags);
        CTestTable& table = MakeTable(flags ? "Dup" : "Unique", flags);
        // Comes before the ids are written by hand. The duplicate arises only if both records
        // really carry the 5.
        table.ResetAutoIncrement();
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(table.MapCodeBaseResult(d4appendStart(table.GetData(), 0)), CDBS_SUCCESS);
            table.SetInt64Field("TEST_ID", 5);
            // The clash shows at the append, when the keys enter the index, and not when the field
            // is set.
            int result = table.MapCodeBaseResult(d4append(table.GetData()));
            EXPECT_EQ(result, i == 1 && !flags ? CDBS_DUPLICATE_KEY : CDBS_SUCCESS);
        }
        // The refused record must leave nothing behind: one record without the flag, two with it.
        EXPECT_EQ(d4recCount(table.GetData()), flags ? 2 : 1);
    }
}

TEST_F(TableBaseTest, CreatingOverOldFilesReplacesAllThree) {
    Connect();
    // Plants unreadable files under all three names. A creation that kept one of them would fail
    // to open or still show the old text below.
    for (const char* ext : {"dbf", "cdx", "fpt"}) std::ofstream(File(std::string("Sample.") + ext)) << "old junk";
    CTestTable& table = MakeTable();
    EXPECT_EQ(d4recCount(table.GetData()), 0);
    for (const char* ext : {"dbf", "cdx", "fpt"})
        EXPECT_NE(ReadFile(File(std::string("Sample.") + ext)), "old junk") << ext;
    // The new table numbers from 1.
    EXPECT_EQ(table.Add(L"first"), 1);
}

TEST_F(TableBaseTest, TypedFieldsRoundTrip) {
    Connect();
    CTestTable& table = MakeTable();
    // The second argument lands in COUNT and the result is the new id. The two blanks at the end
    // of the name cannot be told from the field's own padding, so they are gone when it is read
    // back.
    ASSERT_EQ(table.Add(L"Caf\u00e9  ", -1), 1);
    EXPECT_EQ(table.GetStringField("NAME"), L"Caf\u00e9");
    EXPECT_EQ(table.GetIntField("COUNT"), -1);
    // Unlike the fixed-width name, a memo gives back its blanks at the end as well as the double
    // ones inside.
    EXPECT_EQ(table.SetMemoString("NOTE", L"memo  text  "), CDBS_SUCCESS);
    std::wstring memo;
    table.GetMemoString("NOTE", memo);
    EXPECT_EQ(memo, L"memo  text  ");

    // Reading a fraction as an integer rounds to the nearest, with halves going away from zero:
    // 2.5 gives 3 and -2.5 gives -3. Cutting the fraction off would give 2 and -2.
    for (auto [value, expected] : {std::pair{2.5, int64_t(3)}, {-2.5, -3}, {2.4, 2}, {-0.4, 0}}) {
        f4assignDouble(table.GetField("AMOUNT"), value);
        EXPECT_EQ(table.GetInt64Field("AMOUNT"), expected) << value;
    }
    // A double holds whole numbers exactly up to 2 to the 53rd, so this one must come back to the
    // last digit.
    EXPECT_EQ(table.SetInt64Field("AMOUNT", int64_t(1) << 52), CDBS_SUCCESS);
    EXPECT_EQ(table.GetInt64Field("AMOUNT"), int64_t(1) << 52);

    // A text wider than the field is cut on a character boundary.
    std::wstring wide(200, L'\u00e9');
    // The field is 240 bytes wide and each of these letters takes two in UTF-8, so of 200 letters
    // (400 bytes) 120 remain. The cut is still reported as a success.
    EXPECT_EQ(table.SetStringField("NAME", wide.c_str()), CDBS_SUCCESS);
    EXPECT_EQ(table.GetStringField("NAME"), std::wstring(120, L'\u00e9'));

    // The 7 milliseconds are there to show that the field keeps more than whole seconds.
    FILETIME when = MakeTime(2009, 7, 4, 13, 5, 9, 7), back{};
    EXPECT_EQ(table.SetDateTimeField("WHEN", &when), CDBS_SUCCESS);
    table.GetDateTimeField("WHEN", &back);
    EXPECT_EQ(CompareFileTime(&when, &back), 0);
    // The engine's text form has no separator between the date's eight digits and the time.
    EXPECT_STREQ(f4dateTime(table.GetField("WHEN")), "2009070413:05:09.007");
}

// A text of every length the field holds, its blanks inside and at its start kept: the
// padding after it goes, whatever step of the trim it ends in.
TEST_F(TableBaseTest, ATextReadsBackWithoutItsPaddingAlone) {
    Connect();
    CTestTable& table = MakeTable();
    ASSERT_EQ(table.Add(L"", 0), 1);
    // The width counts bytes. The texts below are plain ASCII, so a length in characters is also
    // one in bytes.
    const size_t width = size_t(f4len(table.GetField("NAME")));
    // Blanks are placed at the end of each stretch of 32 characters. A field of more than 64 lets
    // the lengths run past two such stretches.
    ASSERT_GT(width, 64u);
    // Includes both ends: an empty text, where the whole field is padding, and a full one, which
    // has none.
    for (size_t length = 0; length <= width; ++length) {
        std::wstring text;
        // The last character is a z, so no text ends in a blank that would be lost with the
        // padding. Before it, blanks stand at 0, 9, 18 and so on and at 31, 63 and so on, with an
        // a elsewhere. Length 1 is just "z", length 2 is " z".
        for (size_t i = 0; i < length; ++i) text += i + 1 == length ? L'z' : i % 9 == 0 || i % 32 == 31 ? L' ' : L'a';
        ASSERT_EQ(table.SetStringField("NAME", text.c_str()), CDBS_SUCCESS);
        EXPECT_EQ(table.GetStringField("NAME"), text) << length;
    }
}

TEST_F(TableBaseTest, MissingFieldsNeverDereference) {
    Connect();
    CTestTable& table = MakeTable();
    // Gives the table a current record, so that the failures below come from the field names
    // alone.
    table.Add(L"x");
    // A write to an unknown field comes back as an error code, and the connection's last error
    // text names both the table and the field.
    EXPECT_EQ(table.SetStringField("NOPE", L"x"), CDBS_ENGINE_ERROR);
    EXPECT_NE(core->GetLastEngineErrorText().find(L"Sample"), std::wstring::npos);
    EXPECT_NE(core->GetLastEngineErrorText().find(L"NOPE"), std::wstring::npos);
    EXPECT_EQ(table.SetInt64Field("NOPE", 1), CDBS_ENGINE_ERROR);
    EXPECT_EQ(table.SetMemoString("NAME", L"x"), CDBS_ENGINE_ERROR);  // not a memo field

    // The reads below return a value and have no room for an error code. They give an empty text
    // or zero, and the log is the place where the mistake shows.
    std::string before = Log();
    EXPECT_EQ(table.GetStringField("MISSING"), L"");
    std::string after = Log();
    EXPECT_EQ(after.size() > before.size(), true);
    // The search starts at the log's old length, so an earlier message cannot satisfy it.
    EXPECT_NE(after.find("Table Sample has no field MISSING", before.size()), std::string::npos) << after;
    EXPECT_EQ(table.GetInt64Field("MISSING"), 0);
    EXPECT_EQ(table.GetIntField("MISSING"), 0);
}

// Works on the class's static functions alone, so it needs neither a connection nor a table.
TEST_F(TableBaseTest, FormatTimestampAndDateRanges) {
    std::string text;
    // A year beyond what the format accepts is refused, and the text stays empty.
    FILETIME late = MakeTime(3001, 1, 1);
    EXPECT_EQ(CDBTableBase::FormatTimestamp(&late, text), CDBS_BAD_DATE);
    EXPECT_EQ(text, "");
    FILETIME when = MakeTime(2009, 7, 4, 13, 5, 9, 7);
    EXPECT_EQ(CDBTableBase::FormatTimestamp(&when, text), CDBS_SUCCESS);
    EXPECT_EQ(text, "2009070413:05:09.007");

    // A zero file time stands for an open end of the range.
    FILETIME from = MakeTime(2001, 2, 3, 4, 5, 6, 7), to = MakeTime(2002, 12, 31, 23, 59, 59, 999), none{};
    // Both ends count as inside the range. With an open start a lower limit in the year 1000 is
    // still written, and with both ends open the condition is empty, so a caller that joins it to
    // others has to expect an empty text.
    const struct {
        FILETIME from, to;
        const char* expected;
    } cases[] = {
        {from, to,
         "(WHEN >= DATETIME( 2001, 2, 3, 4, 5, 6, 7) .AND. WHEN <= DATETIME( 2002, 12, 31, 23, 59, 59, 999))"},
        {from, none, "WHEN >= DATETIME( 2001, 2, 3, 4, 5, 6, 7)"},
        {none, to, "(WHEN > DATETIME( 1000, 1, 1, 0, 0, 0, 0) .AND. WHEN <= DATETIME( 2002, 12, 31, 23, 59, 59, 999))"},
        {none, none, ""},
    };
    for (const auto& k : cases) {
        // The same text is passed each time, so a call must replace what the last one left. The
        // final case must clear it.
        CDBTableBase::BuildDateTimeRange("WHEN", k.from, k.to, text);
        EXPECT_EQ(text, k.expected);
    }

    FILETIME a = MakeTime(2009, 7, 4, 13, 5), b = MakeTime(2009, 7, 4, 14, 0), c = MakeTime(2009, 8, 1);
    // The third value sets how far down the times are compared: 0 the year, 1 the month, 2 the
    // day, 3 the hour. So 13:05 and 14:00 of one day are equal at 2 and differ at 3. At 4 the
    // result is -1 even for two equal times, so there it does not mean "earlier".
    const struct {
        FILETIME a, b;
        int granularity, expected;
    } compares[] = {{a, b, 2, 0}, {a, b, 3, -1}, {b, a, 3, 1}, {a, c, 0, 0}, {a, c, 1, -1}, {c, a, 2, 1}, {a, a, 4, -1}};
    for (const auto& k : compares) EXPECT_EQ(CDBTableBase::CompareFileTimes(k.a, k.b, k.granularity), k.expected);
}

TEST_F(TableBaseTest, DateRangesAndLiteralsSelectWhatTheySay) {
    Connect();
    CTestTable& table = MakeTable();
    // The third name is handed over as a pointer and so ends at its zero character: it is stored,
    // and later sought, as "a".
    const wchar_t* names[] = {L"ab\"c", L"it's", L"a\0b", L"\"\"", L"plain"};
    std::wstring accents(120, L'\u00e9');  // 240 bytes of UTF-8
    FILETIME times[] = {MakeTime(1999, 1, 1), MakeTime(2005, 6, 1), MakeTime(2010, 1, 1), MakeTime(2020, 1, 1),
                        MakeTime(2030, 1, 1)};
    for (int i = 0; i < 5; ++i) {
        table.Add(names[i]);
        table.SetDateTimeField("WHEN", &times[i]);
    }
    // The sixth record gets no date-time. The ranges below must not pick it up.
    table.Add(accents.c_str());

    // Counts the live records a condition selects by running it as the engine's own query. The
    // deletion test is added without parentheses, so a condition with .OR. would have to bring its
    // own.
    auto count = [&](const std::string& query) {
        RELATE4* r = relate4init(table.GetData());
        EXPECT_EQ(relate4querySet(r, (query + " .AND. .NOT. DELETED()").c_str()), 0) << query;
        int n = 0;
        for (int rc = relate4top(r); rc == 0; rc = relate4skip(r, 1)) ++n;
        // The zero leaves the table open, since the next count needs it.
        relate4free(r, 0);
        return n;
    };
    for (const std::wstring& text : {std::wstring(L"ab\"c"), std::wstring(L"it's"), std::wstring(L"a"),
                                     std::wstring(L"\"\""), accents}) {
        SCOPED_TRACE(win::WideToUtf8(text));
        std::string literal;
        CDBTableBase::MakeStringLiteral(text.c_str(), literal);
        EXPECT_EQ(literal.front(), '"');
        EXPECT_EQ(literal.back(), '"');
        // A zero character would end the expression early when it is handed over as a C string.
        EXPECT_EQ(literal.find('\0'), std::string::npos);
        // The comparison is made both ways round, so that a text which merely begins like another
        // does not count: "a" must find its own record and not the one with ab"c.
        EXPECT_EQ(count("TRIM(NAME) = " + literal + " .AND. " + literal + " = TRIM(NAME)"), 1);
        // Compares with the untrimmed field, so the literal is padded to the field's 240 bytes.
        // The accented text fills them without padding.
        EXPECT_EQ(count("PADR(" + literal + ", 240) = NAME"), 1);
    }
    std::string literal;
    CDBTableBase::MakeStringLiteral(L"ab\"c", literal);
    // A double quote cannot stand inside double quotes, so it goes into single ones and the pieces
    // are joined: ab, the quote, c.
    EXPECT_EQ(literal, "\"ab\" + '\"' + \"c\"");

    std::string range;
    // 2005 to 2020 with both ends counted takes in 2005, 2010 and 2020.
    CDBTableBase::BuildDateTimeRange("WHEN", times[1], times[3], range);
    EXPECT_EQ(count(range), 3) << range;
    CDBTableBase::BuildDateTimeRange("WHEN", times[2], FILETIME{}, range);
    EXPECT_EQ(count(range), 3);
    // Takes in 1999 and 2005. The record without a date-time stays out, or the count would be 3.
    CDBTableBase::BuildDateTimeRange("WHEN", FILETIME{}, times[1], range);
    EXPECT_EQ(count(range), 2);
}

TEST_F(TableBaseTest, DeleteAndUndeleteByID) {
    Connect();
    CTestTable& table = MakeTable();
    int64_t a = table.Add(L"a"), b = table.Add(L"b");
    EXPECT_EQ(table.DeleteByID(b), CDBS_SUCCESS);
    EXPECT_EQ(table.DeleteByID(b), CDBS_NOT_FOUND);  // deleted only
    EXPECT_EQ(table.DeleteByID(99), CDBS_NOT_FOUND);
    // This call has a not-found code of its own, different from the one DeleteByID returns.
    EXPECT_EQ(table.CheckIDExists(b), CDBS_ID_NOT_FOUND);
    EXPECT_EQ(LiveIDs(table), std::vector<int64_t>{a});
    // Must reach a record that the lookups of live records above no longer see, and must put it
    // back into the live tag, as the next line checks.
    EXPECT_EQ(table.UndeleteByID(b), CDBS_SUCCESS) << win::WideToUtf8(core->GetLastEngineErrorText());
    EXPECT_EQ(LiveIDs(table), (std::vector<int64_t>{a, b}));
    EXPECT_EQ(table.CheckIDExists(b), CDBS_SUCCESS);
    EXPECT_EQ(table.UndeleteByID(99), CDBS_NOT_FOUND);
    bool found = false;
    EXPECT_EQ(table.SeekByID(a, &found, 1), CDBS_SUCCESS);
    EXPECT_TRUE(found);
    // Removes the records from the file and does not merely mark them: the engine's record count
    // includes marked ones, and it must be 0.
    EXPECT_EQ(table.DeleteAllRecords(), CDBS_SUCCESS) << win::WideToUtf8(core->GetLastEngineErrorText());
    EXPECT_EQ(d4recCount(table.GetData()), 0);
}

// Inside a batch that has the table locked an id found once is not sought again; a change of
// this handle, and the batch's end, let the tag answer again.
TEST_F(TableBaseTest, ABatchKeepsTheIDsItFoundUntilItChangesTheTable) {
    Connect();
    CTestTable& table = MakeTable();
    const int64_t a = table.Add(L"a"), b = table.Add(L"b");
    // Starts the batch in which ids found by CheckIDExists may be remembered.
    ASSERT_EQ(table.BeginBulkUpdate(1), CDBS_SUCCESS);
    EXPECT_EQ(table.CheckIDExists(a), CDBS_SUCCESS);
    EXPECT_EQ(table.CheckIDExists(b), CDBS_SUCCESS);
    // An id that was never added must be reported as missing inside a batch too.
    EXPECT_EQ(table.CheckIDExists(b + 1), CDBS_ID_NOT_FOUND);
    // Each change written (a delete is at the next move, and the key alone does not move).
    EXPECT_EQ(table.DeleteByID(b), CDBS_SUCCESS);
    ASSERT_EQ(d4flush(table.GetData()), 0);
    // The id was found and remembered above. If the delete did not drop it, this would still
    // report success.
    EXPECT_EQ(table.CheckIDExists(b), CDBS_ID_NOT_FOUND);
    EXPECT_EQ(table.CheckIDExists(a), CDBS_SUCCESS);
    EXPECT_EQ(table.UndeleteByID(b), CDBS_SUCCESS);
    ASSERT_EQ(d4flush(table.GetData()), 0);
    EXPECT_EQ(table.CheckIDExists(b), CDBS_SUCCESS);
    // Gives up the table's lock, without which the second handle below could not delete.
    ASSERT_EQ(d4unlock(table.GetData()), 0);
    EXPECT_EQ(table.EndBulkUpdate(), CDBS_SUCCESS);
    // Another handle's delete after the batch.
    CTestTable other(core.get());
    ASSERT_EQ(other.Open(0), CDBS_SUCCESS);
    EXPECT_EQ(other.DeleteByID(a), CDBS_SUCCESS);
    // The first handle found this id during the batch and made no change to it. An id remembered
    // past the batch's end would wrongly be reported as present.
    EXPECT_EQ(table.CheckIDExists(a), CDBS_ID_NOT_FOUND);
    EXPECT_EQ(table.CheckIDExists(b), CDBS_SUCCESS);
}

TEST_F(TableBaseTest, AFailedChangeReleasesItsRecordLock) {
    Connect();
    {
        // Makes the files with one record and closes them, so that no lock or handle of this table
        // is left when the two connections below open it. The reference is dead after the clear,
        // and the block keeps it from being used.
        CTestTable& table = MakeTable();
        table.Add(L"a");
        tables.clear();
    }
    // A read-only connection cannot delete: the lock it took must not outlive the call.
    CDBConnectionCore reader;
    // A second connection to the same folder. It is declared before the table that uses it and so
    // is destroyed after it.
    reader.SetPath(folder.wstring().c_str(), 0);
    ASSERT_EQ(reader.CreateContext(CDBConnectionCore::kReadOnly), CDBS_SUCCESS);
    CTestTable readOnly(&reader);
    ASSERT_EQ(readOnly.Open(0), CDBS_SUCCESS);
    EXPECT_NE(readOnly.DeleteByID(1), CDBS_SUCCESS);

    CTestTable writer(core.get());
    ASSERT_EQ(writer.Open(0), CDBS_SUCCESS);
    // Runs while the read-only table is still open. A lock left by its failed delete would still
    // be held on this record and make this one fail.
    EXPECT_EQ(writer.DeleteByID(1), CDBS_SUCCESS);
}

// The source has gaps in its ids and one deleted record, so the test can tell ids that were kept
// from ids numbered afresh.
TEST_F(TableBaseTest, CopyRecordsFromKeepsIdsAndNumbersOnAfterTheLast) {
    Connect();
    CTestTable& source = MakeTable("Source");
    // Comes before the ids 3, 7 and 12 are written by hand, as in the duplicate key test.
    source.ResetAutoIncrement();
    for (int64_t id : {3, 7, 12}) {
        d4appendStart(source.GetData(), 0);
        source.SetInt64Field("TEST_ID", id);
        source.SetStringField("NAME", std::to_wstring(id).c_str());
        source.SetMemoString("NOTE", L"note  ");
        ASSERT_EQ(source.MapCodeBaseResult(d4append(source.GetData())), CDBS_SUCCESS);
    }
    ASSERT_EQ(source.DeleteByID(7), CDBS_SUCCESS);
    {
        std::wstring m;
        // Shows that the source itself still has the two blanks at the end, so their loss further
        // down belongs to the copy.
        source.GetMemoString("NOTE", m);
        EXPECT_EQ(m, L"note  ");
    }
    CTestTable& target = MakeTable("Target");
    // This record must be gone after the copy, which replaces the target's contents instead of
    // adding to them.
    target.Add(L"old");

    CQueryResultQueue queue(0);
    // The 40 is not a limit on records: it comes back as the percentage of the progress message
    // read below.
    ASSERT_EQ(target.CopyRecordsFrom(&source, 40, &queue), CDBS_SUCCESS);
    CQueryPayload payload;
    int32_t code = -1, percent = -1;
    ASSERT_EQ(queue.GetNext(&payload, &code, &percent), 1);
    EXPECT_EQ(*payload.Get<std::wstring>(), L"Copying the records of table Target");
    EXPECT_EQ(percent, 40);
    EXPECT_EQ(LiveIDs(target), (std::vector<int64_t>{3, 12}));
    std::wstring memo;
    // LiveIDs has left the live tag selected, so the bottom is the record with the id 12.
    d4bottom(target.GetData());
    target.GetMemoString("NOTE", memo);
    // The copy drops a memo's blanks at the end, which a plain write and read keep.
    EXPECT_EQ(memo, L"note");
    // Closing and opening again shows that the next number is kept with the table: the highest
    // copied id is 12, so the next is 13.
    target.Close();
    ASSERT_EQ(target.Open(0), CDBS_SUCCESS);
    EXPECT_EQ(target.Add(L"next"), 13);
}

TEST_F(TableBaseTest, CopyToWritesTheStructureOrTheFiles) {
    Connect();
    CTestTable& empty = MakeTable("Empty");
    fs::create_directories(root / "copy");
    // Without a name the copy takes the table's own, here Empty.
    ASSERT_EQ(empty.CopyTo((root / "copy").c_str(), nullptr, nullptr, 0), CDBS_SUCCESS);
    CTestTable copy(core.get(), (root / "copy" / "Empty").string());
    ASSERT_EQ(copy.Open(0), CDBS_SUCCESS);
    EXPECT_EQ(d4recCount(copy.GetData()), 0);
    EXPECT_EQ(d4numFields(copy.GetData()), d4numFields(empty.GetData()));
    EXPECT_EQ(d4numTags(copy.GetData()), 3);
    EXPECT_EQ(d4autoIncrementField(copy.GetData()), nullptr);  // a copy no longer numbers itself

    CTestTable& full = MakeTable("Full");
    full.Add(L"one");
    full.Add(L"two");
    // A given name replaces the table's own, and the records come along with their ids.
    ASSERT_EQ(full.CopyTo((root / "copy").c_str(), "Named", nullptr, 0), CDBS_SUCCESS);
    CTestTable named(core.get(), (root / "copy" / "Named").string());
    ASSERT_EQ(named.Open(0), CDBS_SUCCESS);
    EXPECT_EQ(LiveIDs(named), (std::vector<int64_t>{1, 2}));
    ASSERT_EQ(full.CopyTo((root / "copy").c_str(), "Shape", nullptr, 1), CDBS_SUCCESS);
    EXPECT_TRUE(fs::exists(root / "copy" / "Shape.dbf"));
}

// Takes over records whose name is not yet present; merges those that are.
class CImportTable : public CTestTable {
public:
    using CTestTable::CTestTable;
    // Looks for a live record of this table with the source record's name, one by one. The
    // source's id is set in either case, the existing one just on a match. The walk moves this
    // table's current record but not the source's, whose position belongs to the import.
    int FindImportMatch(CDBTableBase* source, int* found, int64_t* sourceId, int64_t* existingId) override {
        *sourceId = source->GetInt64Field("TEST_ID");
        std::wstring name = source->GetStringField("NAME");
        *found = 0;
        d4tagSelect(GetData(), GetTag("ID_ND_TAG"));
        for (int r = d4top(GetData()); r == 0 && !*found; r = d4skip(GetData(), 1)) {
            if (GetStringField("NAME") == name) {
                *found = 1;
                *existingId = GetInt64Field("TEST_ID");
            }
        }
        return CDBS_SUCCESS;
    }
    // Counts the call and changes nothing, so the test can see whether merging was asked for.
    int MergeImportedRecord(CDBTableBase*, int64_t, int) override {
        ++merged;
        return CDBS_SUCCESS;
    }
    // Takes over the name alone and hands back the id this table gave the new record, which the
    // import enters in its id map.
    int AddImportedRecord(CDBTableBase* source, int64_t* newId, int) override {
        *newId = Add(source->GetStringField("NAME").c_str());
        return CDBS_SUCCESS;
    }
    int merged = 0;
};

TEST_F(TableBaseTest, ImportFromMapsIdsAndMergesUnlessAsked) {
    Connect();
    CTestTable& source = MakeTable("Other");
    for (const wchar_t* name : {L"a", L"b", L"c"}) source.Add(name);
    // Deletes "c", so the import has just "a" and "b" to take over.
    source.DeleteByID(3);
    // With 0 a matching record is merged, with 1 it is left as it is. The id map must be the same
    // in both runs.
    for (int flags : {0, 1}) {
        SCOPED_TRACE(flags);
        CImportTable target(core.get(), flags ? "Mine1" : "Mine0");
        ASSERT_EQ(target.Create(), CDBS_SUCCESS);
        ASSERT_EQ(target.Open(0), CDBS_SUCCESS);
        target.Add(L"x");
        target.Add(L"b");
        EXPECT_EQ(target.ImportFrom(&source, flags, nullptr), CDBS_SUCCESS);
        EXPECT_EQ(target.merged, flags ? 0 : 1);
        // The target starts with x as 1 and b as 2. The source's a (1) is new and becomes 3, its b
        // (2) matches the existing 2. The match is mapped even when merging is turned off.
        EXPECT_EQ(target.GetIDMap(), (std::map<int64_t, int64_t>{{1, 3}, {2, 2}}));
        EXPECT_EQ(LiveIDs(target).size(), 3u);
    }
    // A class that takes no part in merging takes over nothing.
    CTestTable& plain = MakeTable("Plain");
    EXPECT_EQ(plain.ImportFrom(&source, 0, nullptr), CDBS_SUCCESS);
    EXPECT_TRUE(plain.GetIDMap().empty());
    EXPECT_EQ(d4recCount(plain.GetData()), 0);
}

// The import walk's own read failure ends the import with the engine's error, never as a success
// with part of the records taken over.
TEST_F(TableBaseTest, ImportFromReportsASourceThatCannotBeRead) {
    Connect();
    CTestTable& source = MakeTable("Cut");
    for (const wchar_t* name : {L"a", L"b", L"c"}) source.Add(name);
    struct CutAfterFirst : CImportTable {
        using CImportTable::CImportTable;
        // Takes over the first record as usual and then empties the source's file, so that the
        // walk fails on its way to the next one.
        int AddImportedRecord(CDBTableBase* from, int64_t* newId, int flags) override {
            int result = CImportTable::AddImportedRecord(from, newId, flags);
            // The source's file is cut under the walk (another program, a failing disc).
            if (!cut) truncate(d4fileName(from->GetData()), 0);
            // Limits the cut to the first record.
            cut = true;
            return result;
        }
        bool cut = false;
    };
    CutAfterFirst target(core.get(), "Taker");
    ASSERT_EQ(target.Create(), CDBS_SUCCESS);
    ASSERT_EQ(target.Open(0), CDBS_SUCCESS);
    const int result = target.ImportFrom(&source, 0, nullptr);
    EXPECT_NE(result, CDBS_SUCCESS);
    // Proves that a record had been taken over before the failure. Without this, an import that
    // failed at its start would pass too.
    EXPECT_TRUE(target.cut);
}

TEST_F(TableBaseTest, MaintenanceReportsItsProgressTexts) {
    Connect();
    CTestTable& table = MakeTable();
    for (int i = 0; i < 5; ++i) table.Add(L"x");
    table.DeleteByID(2);
    // Collects the messages of the three steps. The numbers 7, 8 and 9 given to them come back in
    // front of the texts, which shows that each step reports under its own number.
    auto texts = ProgressTexts([&](CDBProgress& progress) {
        progress.Start(L"", 0, 3, 1, L"", 1);
        EXPECT_EQ(table.Pack(7, &progress), CDBS_SUCCESS);
        EXPECT_EQ(table.CompressMemo(8, &progress), CDBS_SUCCESS);
        EXPECT_EQ(table.Reindex(9, &progress), CDBS_SUCCESS);
    });
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"7,Packing table Sample", L"8,Compressing the notes of table Sample",
                                                L"9,Rebuilding the indexes of table Sample"}));
    // Five records were added and one deleted. The deleted one leaves the count when the table is
    // packed.
    EXPECT_EQ(d4recCount(table.GetData()), 4);
}

// Writes a small table with the engine and closes it, then lets other programs read the files. Of
// its three records the second is deleted, and just the third has a date-time and a memo, so both
// filled and empty values are read.
class OtherReadersTest : public TableBaseTest {
protected:
    void SetUp() override {
        TableBaseTest::SetUp();
        Connect();
        CTestTable& table = MakeTable();
        table.Add(L"Caf\u00e9", 5);
        table.Add(L"zebra", 9);
        table.Add(L"apple", 3);
        table.DeleteByID(2);
        // Moves by record number, not by id. The fields below are set on this current record, so
        // it is made current and locked first.
        d4go(table.GetData(), 3);
        ASSERT_EQ(table.LockRecord(3), CDBS_SUCCESS);
        FILETIME when = MakeTime(2009, 7, 4, 13, 5, 9, 7);
        table.SetDateTimeField("WHEN", &when);
        table.SetMemoString("NOTE", L"memo text");
        ASSERT_EQ(table.UnlockTable(CDBS_SUCCESS), CDBS_SUCCESS);
        // Closes the files before other programs read them. A test that needs the engine again
        // opens a table of its own.
        tables.clear();
    }
    // Tells by the command's exit status whether a tool is there, with its output thrown away.
    static bool Available(const std::string& probe) {
        int status = 0;
        RunCommand(probe + " >/dev/null 2>&1", status);
        return status == 0;
    }
};

TEST_F(OtherReadersTest, PythonDbfread) {
    if (!Available("/usr/bin/python3 -c 'import dbfread'")) GTEST_SKIP() << "python3-dbfread missing";
    int status = 0;
    // A missing memo file is made an error here, since the memo's text is part of what is checked.
    std::string out = RunCommand(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nt = DBF(sys.argv[1], encoding='utf-8', "
        "ignore_missing_memofile=False)\nprint([f.name for f in t.fields])\nfor r in t: "
        "print(r['NAME'], r['COUNT'], int(r['TEST_ID']), r['WHEN'], r['NOTE'])\" " +
            File("Sample.dbf") + " 2>&1",
        status);
    EXPECT_EQ(status, 0) << out;
    // The reader passes over the deleted zebra by itself. The empty date-time and memo of the
    // first record come back as None, and the 7 milliseconds as 007000 microseconds.
    EXPECT_EQ(out,
              "['NAME', 'COUNT', 'AMOUNT', 'WHEN', 'NOTE', 'TEST_ID', 'TS']\n"
              "Caf\xC3\xA9 5 1 None None\n"
              "apple 3 3 2009-07-04 13:05:09.007000 memo text\n");
}

TEST_F(OtherReadersTest, PerlXBaseAndItsIndexDump) {
    if (!Available("perl -MXBase -e 1") || !Available("command -v index_dump")) GTEST_SKIP() << "Perl XBase missing";
    int status = 0;
    // Unlike the reader above, this one returns deleted records too, with the deletion mark as the
    // first value: 1 for zebra, 0 for the others. It numbers the records from 0.
    std::string out = RunCommand("perl -MXBase -e '$t = XBase->new(shift) or die XBase->errstr; "
                                 "for $i (0 .. $t->last_record) { @r = $t->get_record($i, \"NAME\", \"COUNT\"); "
                                 "print join(\",\", @r), \"\\n\" }' " +
                                     File("Sample.dbf") + " 2>&1",
                                 status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "0,Caf\xC3\xA9,5\n1,zebra,9\n0,apple,3\n");

    // index_dump walks ID_ND_TAG as the engine does: the live records in id order.
    CTestTable table(core.get());
    ASSERT_EQ(table.Open(0), CDBS_SUCCESS);
    std::vector<long> order;
    d4tagSelect(table.GetData(), table.GetTag("ID_ND_TAG"));
    // Notes the record numbers and not the ids, since those are what the tool's listing is
    // compared with.
    for (int r = d4top(table.GetData()); r == 0; r = d4skip(table.GetData(), 1)) order.push_back(d4recNo(table.GetData()));
    out = RunCommand("index_dump -type=num " + File("Sample.cdx") + " ID_ND_TAG 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    std::vector<long> listed;
    std::istringstream lines(out);
    // The record number is the last word of each line the tool prints.
    for (std::string line; std::getline(lines, line);) listed.push_back(std::stol(line.substr(line.rfind(' ') + 1)));
    EXPECT_EQ(listed, order) << out;
    // Checked against fixed numbers as well, so that two equally empty lists cannot pass. Record 2
    // is deleted and so not in this tag.
    EXPECT_EQ(order, (std::vector<long>{1, 3}));
}

}  // namespace
}  // namespace
}  // namespace TableBaseTest_cpp
