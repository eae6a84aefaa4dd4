// The framework's table routines over tables the tests make: appending a source table by
// field position, the UTF-8 rewrite of copied text, and the path-to-asset table.
#include <gtest/gtest.h>

#include <string>

#include "CatalogTestUtil.h"
#include "Unprivileged.h"
#include "Converters/DBConverterBase.h"
#include "Converters/DBTempPathAssetIDTable.h"
#include "XBase/XBase.h"

namespace {

using namespace cattest;

// The base's routines over a source folder.
class CProbeConverter : public CDBConverterBase {
public:
    CProbeConverter(CDBConnectionCore* target, const std::string& folder)
        : CDBConverterBase(target, folder, nullptr, nullptr, nullptr) {
        // Gets a trailing slash because the tests pass a bare directory path, with no separator at
        // its end.
        m_sourceFolder = folder + "/";
    }
    // The three overrides only report success; the tests call the base's table routines directly
    // and never run a conversion.
    int Convert() override { return CDBS_SUCCESS; }
    int OpenSource() override { return CDBS_SUCCESS; }
    int CloseSource() override { return CDBS_SUCCESS; }
};

// Each test starts with an empty open target table on the connection and a directory for old
// tables. Both tables are called Sample, so the old one needs a directory of its own.
class SourceTablesTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        fs::create_directories(folder);
        Connect();
        source = root / "old";
        fs::create_directories(source);
        target = std::make_unique<CTestTable>(core.get());
        ASSERT_EQ(target->Create(), CDBS_SUCCESS);
        ASSERT_EQ(target->Open(0), CDBS_SUCCESS);
    }
    void TearDown() override {
        // The table was built on the raw pointer of core, so it goes before the base class tears
        // down.
        target.reset();
        CatalogTest::TearDown();
    }
    // An old table of the target's layout with the rows given.
    struct Row {
        const char* name;
        int count;
        bool deleted;
    };
    // Takes the layout from the target, so source and target agree field by field. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    void WriteSource(const std::vector<Row>& rows) {
        ASSERT_EQ(target->CreateFromInfo((source / "Sample").c_str(), 1), CDBS_SUCCESS);
        CODE4* c = code4init();
        DATA4* d = d4open(c, (source / "Sample").c_str());
        ASSERT_NE(d, nullptr);
        // Incremented before use: the first row gets 101, and each call starts there again.
        double id = 100;
        for (const Row& r : rows) {
            ASSERT_EQ(d4appendStart(d, 0), 0);
            d4blank(d);
            f4assignDouble(d4field(d, "TEST_ID"), ++id);
            f4assign(d4field(d, "NAME"), r.name);
            f4assignInt(d4field(d, "COUNT"), r.count);
            // The byte E9 is an accented e in the legacy code page but not valid UTF-8 on its own,
            // so a raw copy can be told from a converted one.
            f4memoAssign(d4field(d, "NOTE"), "caf\xe9");
            ASSERT_EQ(d4append(d), 0);
            // The appended record is still the current one, so this marks it. It stays in the file
            // with its deletion mark.
            if (r.deleted) d4delete(d);
        }
        // Closes the table, which writes out pending changes such as the deletion mark, and frees
        // the context before the converter opens the file.
        code4initUndo(c);
    }
    // Gives each live record as "name|count|note", for example "a|1|" and then the memo. An empty
    // table ends the loop at d4top and gives an empty vector.
    std::vector<std::string> TargetRows() {
        std::vector<std::string> out;
        DATA4* d = target->GetData();
        for (int r = d4top(d); r == 0; r = d4skip(d, 1))
            if (!d4deleted(d)) {
                // f4ptr points into the record buffer with no terminator, so the field's length
                // bounds the copy. The padding blanks are then cut from the name; the memo is not
                // trimmed.
                std::string name(f4ptr(d4field(d, "NAME")), size_t(f4len(d4field(d, "NAME"))));
                while (!name.empty() && name.back() == ' ') name.pop_back();
                out.push_back(name + "|" + std::to_string(f4int(d4field(d, "COUNT"))) + "|" +
                              f4memoStr(d4field(d, "NOTE")));
            }
        return out;
    }

    fs::path source;
    std::unique_ptr<CTestTable> target;
};

TEST_F(SourceTablesTest, AppendSourceTableCopiesTheLiveRecordsByPosition) {
    CProbeConverter converter(core.get(), source.string());
    struct Case {
        const char* what;
        std::vector<Row> rows;
        bool write;
        int expected;
        size_t appended;
    } cases[] = {
        {"missing table", {}, false, CDBS_NOT_FOUND, 0},
        {"all deleted", {{"a", 1, true}, {"b", 2, true}}, true, CDBS_SUCCESS, 0},
        {"live and deleted", {{"a", 1, false}, {"b", 2, true}, {"c", 3, false}}, true, CDBS_SUCCESS, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Clears the previous case's table, so that no case reads old rows. The error code keeps a
        // failed removal from throwing.
        for (const char* ext : {".dbf", ".cdx", ".fpt"}) fs::remove(source / (std::string("Sample") + ext), ec);
        if (c.write) WriteSource(c.rows);
        // The target keeps its rows from case to case, so only the growth is compared.
        const size_t before = TargetRows().size();
        EXPECT_EQ(converter.AppendSourceTable("Sample", target.get()), c.expected);
        EXPECT_EQ(TargetRows().size() - before, c.appended);
    }
    // Raw copy: the memo's bytes as they were.
    const std::vector<std::string> rows = TargetRows();
    EXPECT_EQ(rows, (std::vector<std::string>{"a|1|caf\xe9", "c|3|caf\xe9"}));

    // Another layout appends nothing.
    {
        CODE4* c = code4init();
        // With safety off, d4create replaces an existing file instead of failing.
        code4safety(c, 0);
        // Two fields, with COUNT ahead of NAME, against a target that also has TEST_ID and NOTE.
        // The null name ends the list.
        const FIELD4INFO fields[] = {{"COUNT", 'I', 4, 0, 0}, {"NAME", 'C', 240, 0, 0}, {nullptr, 0, 0, 0, 0}};
        DATA4* d = d4create(c, (source / "Other").c_str(), fields, nullptr);
        ASSERT_NE(d, nullptr);
        // One live record, so that an append that ignored the layout would show in the target's
        // rows.
        ASSERT_EQ(d4appendStart(d, 0), 0);
        ASSERT_EQ(d4append(d), 0);
        code4initUndo(c);
    }
    EXPECT_EQ(converter.AppendSourceTable("Other", target.get()), CDBS_ENGINE_ERROR);
    EXPECT_EQ(TargetRows(), rows);
}

// Copied text of the legacy code page is written back as UTF-8; blank text stays as it is.
TEST_F(SourceTablesTest, TableTextBecomesUtf8InPlace) {
    CProbeConverter converter(core.get(), source.string());
    DATA4* d = target->GetData();
    for (const char* name : {"caf\xe9   ", "     "}) {
        ASSERT_EQ(d4appendStart(d, 0), 0);
        d4blank(d);
        f4assign(d4field(d, "NAME"), name);
        // The blank at the end is missing from the expected text. TargetRows does not trim memos,
        // so it is the conversion that drops it.
        f4memoAssign(d4field(d, "NOTE"), "Caf\xe9 ");
        f4assignInt(d4field(d, "COUNT"), 7);
        ASSERT_EQ(d4append(d), 0);
    }
    EXPECT_EQ(converter.ConvertTableTextToUTF8(target.get()), CDBS_SUCCESS);
    EXPECT_EQ(TargetRows(), (std::vector<std::string>{"caf\xc3\xa9|7|Caf\xc3\xa9", "|7|Caf\xc3\xa9"}));
    EXPECT_EQ(converter.ConvertTableTextToUTF8(nullptr), CDBS_NOT_FOUND);
    EXPECT_FALSE(fs::exists(folder / "Expand"));
}

// A table whose data file cannot be written is rebuilt in "Expand/" beside it and copied over
// it; the work folder goes. Root writes every file, so the run is the unprivileged user's.
TEST_F(SourceTablesTest, AReadOnlyTableIsRebuiltBesideItAndCopiedOver) {
    DATA4* d = target->GetData();
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    f4assign(d4field(d, "NAME"), "caf\xe9   ");
    f4memoAssign(d4field(d, "NOTE"), "Caf\xe9");
    ASSERT_EQ(d4append(d), 0);
    target.reset();
    // The connection goes after its table, and both before the files are opened again through a
    // second connection.
    core.reset();
    for (const auto& entry : fs::recursive_directory_iterator(root))
        fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
    // The iterator visits what is below root but not root itself.
    fs::permissions(root, fs::perms::all, fs::perm_options::add);
    // Replaces the permissions instead of adding to them. Only the data file loses its write
    // permission; the folder stays writable, so the work folder can be made in it.
    fs::permissions(folder / "Sample.dbf", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The result tells which step failed: 20 to 26 for the checks here, and a converter code r as
    // r - 900, so 1005 would come back as 105.
    const int code = RunAsNobody([&] {
        CDBConnectionCore c;
        if (c.SetPath(folder.wstring().c_str(), 1) != CDBS_SUCCESS || c.CreateContext(CDBConnectionCore::kShared) != CDBS_SUCCESS)
            return 20;
        CTestTable table(&c);
        if (table.Open(0) != CDBS_SUCCESS) return 21;
        // Without a read-only table the run would test the in-place rewrite instead.
        if (!d4readOnly(table.GetData())) return 22;
        CProbeConverter converter(&c, source.string());
        if (const int r = converter.ConvertTableTextToUTF8(&table); r != CDBS_SUCCESS) return 100 + (r - 1000);
        if (fs::exists(folder / "Expand")) return 23;
        // Fetched again after the conversion, which must leave the table open and now writable.
        DATA4* data = table.GetData();
        if (!data || d4readOnly(data) || d4top(data) != 0) return 24;
        // Six bytes: three letters, two for the accented e and one padding blank.
        if (std::string(f4ptr(d4field(data, "NAME")), 6) != "caf\xc3\xa9 ") return 25;
        if (std::string(f4memoStr(d4field(data, "NOTE"))) != "Caf\xc3\xa9") return 26;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(SourceTablesTest, PathTableFindsOnlyTheExactPath) {
    CDBTempPathAssetIDTable paths(core.get());
    ASSERT_EQ(paths.Create(), CDBS_SUCCESS);
    EXPECT_EQ(paths.Open(0), CDBS_NOT_SUPPORTED);
    ASSERT_EQ(paths.AddPathAssetID(5, L"/Photos/Caf\u00e9.jpg"), CDBS_SUCCESS);
    ASSERT_EQ(paths.AddPathAssetID(6, L"/Photos/a"), CDBS_SUCCESS);
    // "/Photos/a" is a prefix of this path and the next, so a lookup by prefix could return the
    // wrong id. A tab also sorts below the blank, unlike the letter b.
    ASSERT_EQ(paths.AddPathAssetID(7, L"/Photos/a\tb"), CDBS_SUCCESS);
    ASSERT_EQ(paths.AddPathAssetID(8, L"/Photos/ab"), CDBS_SUCCESS);
    // 241 characters with the slash. Its first 240 are looked up below as well, to show that the
    // refused path was not stored cut short.
    const std::wstring tooLong = L"/" + std::wstring(240, L'x');
    EXPECT_EQ(paths.AddPathAssetID(9, tooLong), CDBS_FIELD_TOO_WIDE);
    struct Case {
        std::wstring path;
        int expected;
        int64_t id;
    } cases[] = {
        {L"/Photos/Caf\u00e9.jpg", CDBS_SUCCESS, 5}, {L"/photos/caf\u00e9.jpg", CDBS_NOT_FOUND, 0},
        {L"/Photos/CAF\u00c9.JPG", CDBS_NOT_FOUND, 0}, {L"/Photos/a", CDBS_SUCCESS, 6},
        {L"/Photos/a\tb", CDBS_SUCCESS, 7},           {L"/Photos/ab", CDBS_SUCCESS, 8},
        {L"/Photos", CDBS_NOT_FOUND, 0},               {tooLong, CDBS_NOT_FOUND, 0},
        {tooLong.substr(0, 240), CDBS_NOT_FOUND, 0},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a failed lookup must leave 0 here and not an earlier id.
        int64_t id = 0;
        EXPECT_EQ(paths.FindAssetIDByPath(c.path, &id), c.expected) << c.path.size();
        EXPECT_EQ(id, c.id) << c.path.size();
    }
}

}  // namespace
