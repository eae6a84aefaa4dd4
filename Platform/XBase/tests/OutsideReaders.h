// Other programs' readers after a crash or a repair: Perl's XBase::Index walks every tag of
// each table as the engine does, and python3-dbfread (which reads to the end of the file,
// not to the header's count) finds exactly the counted records. Each reader runs once over
// all the tables given, so a crash loop stays quick.
#pragma once

#include "TestUtil.h"

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace xbtest {

// `bases` are table paths without the extension; each has a .dbf and a production .cdx.
inline void ExpectOtherReadersAgree(const std::vector<std::string>& bases, const std::string& what = {}) {
    SCOPED_TRACE(what);
    struct Walk {
        std::string base, tag;
        char type;
        std::vector<long> recs;
    };
    std::vector<Walk> walks;
    std::map<std::string, long> counts;
    CODE4* c = code4init();
    code4readOnly(c, 1);
    for (const std::string& base : bases) {
        DATA4* d = d4open(c, base.c_str());
        ASSERT_NE(d, nullptr) << base;
        counts[base] = d4recCount(d);
        for (TAG4* t = d4tagNext(d, nullptr); t; t = d4tagNext(d, t)) {
            char key[16];
            d4tagSelect(d, t);
            walks.push_back({base, t4alias(t), t4keyDouble(t, 0, key) < 0 ? 'C' : 'N', {}});
            for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) walks.back().recs.push_back(d4recNo(d));
        }
        d4close(d);
    }
    code4initUndo(c);

    if (Available("perl -MXBase::Index -e 1")) {
        // Arguments in threes (index file, tag, key type); output "index tag record" lines.
        const std::string script =
            "use XBase::Index; while (my ($f, $t, $y) = splice(@ARGV, 0, 3)) { my $i = XBase::Index->new($f, tag => $t, "
            "type => $y) or die XBase::Index->errstr; $i->prepare_select or die $i->errstr; "
            "while (my @d = $i->fetch) { print \"$f $t $d[-1]\\n\" } die $i->errstr if $i->errstr }";
        std::string args;
        for (const Walk& w : walks) args += " " + w.base + ".cdx " + w.tag + " " + w.type;
        int status = 0;
        const std::string out = RunCommand("perl -e '" + script + "'" + args + " 2>&1", status);
        ASSERT_EQ(status, 0) << out;
        std::map<std::pair<std::string, std::string>, std::vector<long>> dumped;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const size_t a = line.find(' '), b = line.rfind(' ');
            ASSERT_NE(a, b) << line;
            const std::string file = line.substr(0, a);
            dumped[{file.substr(0, file.size() - 4), line.substr(a + 1, b - a - 1)}].push_back(std::stol(line.substr(b + 1)));
        }
        for (const Walk& w : walks) EXPECT_EQ(dumped[std::make_pair(w.base, w.tag)], w.recs) << w.base << " " << w.tag;
    } else {
        ADD_FAILURE() << "Perl XBase missing (scripts/bootstrap installs it)";
    }

    if (Available("/usr/bin/python3 -c 'import dbfread'")) {
        std::string args;
        for (const auto& [base, count] : counts) args += " " + base + ".dbf";
        int status = 0;
        const std::string out = RunCommand(
            "/usr/bin/python3 -c \"import dbfread,sys\nfor p in sys.argv[1:]:\n t=dbfread.DBF(p, load=True, raw=True, "
            "ignore_missing_memofile=True)\n print(p[:-4], len(t.records)+len(t.deleted))\"" + args + " 2>&1",
            status);
        ASSERT_EQ(status, 0) << out;
        std::istringstream lines(out);
        std::map<std::string, long> read;
        for (std::string line; std::getline(lines, line);)
            read[line.substr(0, line.rfind(' '))] = std::stol(line.substr(line.rfind(' ') + 1));
        for (const auto& [base, count] : counts) EXPECT_EQ(read[base], count) << base;
    } else {
        ADD_FAILURE() << "python3-dbfread missing (scripts/bootstrap installs it)";
    }
}

}  // namespace xbtest
