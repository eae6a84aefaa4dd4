// Shared pieces of the small-table tests: a fixture that opens a catalog folder's
// tables and the field and tag layouts as the engine and outside readers see them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CatalogTestUtil.h"

namespace cattest {

// "NAME C 255" per field, as the engine reads the created file.
inline std::vector<std::string> EngineFields(DATA4* data) {
    std::vector<std::string> out;
    for (int j = 1; j <= d4numFields(data); ++j) {
        FIELD4* f = d4fieldJ(data, j);
        int type = f4type(f);
        std::string code = type == 'T' ? "55" : std::string(1, char(type));
        out.push_back(std::string(f4name(f)) + " " + code + " " + std::to_string(f4len(f)));
    }
    return out;
}

// "NAME|key|filter|unique" per tag in the index's order.
inline std::vector<std::string> EngineTags(DATA4* data) {
    std::vector<std::string> out;
    for (TAG4* t = d4tagNext(data, nullptr); t; t = d4tagNext(data, t)) {
        const char* filter = t4filter(t);
        out.push_back(std::string(t4alias(t)) + "|" + t4expr(t) + "|" + (filter ? filter : "") + "|" +
                      std::to_string(t4unique(t)));
    }
    return out;
}

inline bool ToolAvailable(const std::string& probe) {
    int status = 0;
    RunCommand(probe + " >/dev/null 2>&1", status);
    return status == 0;
}

// Debian's dbfread and Perl XBase read every table of a closed catalog folder, record by
// record; dbfread's "<file> <records>" lines.
inline std::string ExpectOutsideReadersReadEveryTable(const fs::path& folder) {
    std::string counts;
    if (ToolAvailable("/usr/bin/python3 -c 'import dbfread'")) {
        int status = 0;
        counts = RunCommand(
            "/usr/bin/python3 -c \"import sys, glob, os\nfrom dbfread import DBF\nfor p in sorted(glob.glob(sys.argv[1] + "
            "'/*.dbf')):\n t = DBF(p, encoding='utf-8', load=True, raw=True, ignore_missing_memofile=True)\n print(os.path.basename(p), len(t.records))\" " +
                folder.string() + " 2>&1",
            status);
        EXPECT_EQ(status, 0) << counts;
    }
    if (ToolAvailable("/usr/bin/perl -MXBase -e 1")) {
        int status = 0;
        std::string out = RunCommand(
            "/usr/bin/perl -MXBase -e 'for my $f (glob(shift . \"/*.dbf\")) { my $t = XBase->new($f) or die XBase->errstr; "
            "my $n = 0; for my $i (0 .. $t->last_record) { my @r = $t->get_record($i) or die $t->errstr; } print \"ok\\n\" }' " +
                folder.string() + " 2>&1",
            status);
        EXPECT_EQ(status, 0) << out;
    }
    return counts;
}

// Field names, types and widths as Python's dbfread reads them: "NAME T W" per field.
inline std::string DbfreadFields(const std::string& dbf, int& status) {
    return RunCommand("/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nt = DBF(sys.argv[1], "
                      "encoding='utf-8', load=False, ignore_missing_memofile=True)\nfor f in t.fields: print(f.name, f.type, f.length)\" " +
                          dbf + " 2>&1",
                      status);
}

// Whether Perl XBase's index_dump finds the tag in the compound index.
// Numeric keys (ids) need the type named; texts are read as characters.
inline bool IndexDumpFindsTag(const std::string& cdx, const std::string& tag, bool numeric, std::string& out) {
    int status = 0;
    out = RunCommand(std::string("index_dump -type=") + (numeric ? "num " : "char ") + cdx + " " + tag + " 2>&1", status);
    return status == 0;
}

// A connected catalog folder whose tables the tests create and open.
class SmallTablesTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        Connect();
    }
    template <class T>
    std::unique_ptr<T> Make(CDBConnectionCore* on = nullptr) {
        auto table = std::make_unique<T>(on ? on : core.get());
        EXPECT_EQ(table->Create(), CDBS_SUCCESS);
        EXPECT_EQ(table->Open(0), CDBS_SUCCESS);
        return table;
    }
};

}  // namespace cattest
