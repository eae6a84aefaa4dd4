// Replacing a table's files: a process killed at every step of a change of structure leaves
// a whole table, old or new, that the next open and other programs' readers read; scratch
// copies of maintenance never write through a name someone planted; private files are never
// made through a link or over an existing file.
#include "OutsideReaders.h"
#include "TestUtil.h"

#include "../src/FileSwap.h"
#include "../src/Steps.h"
#include "../src/OsFile.h"
#include "Win/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace FileSwapTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace xbtest;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The table every case starts from: an id and a name (each tagged) and a memo, six records of
// which the third is deleted.
const char* const kNames[] = {"delta", "alpha", "echo", "bravo", "fox", "charlie"};

void MakeAsset(CODE4* c, const std::string& base) {
    FIELD4INFO f[] = {{"ID", 'I', 4, 0, 0}, {"NAME", 'C', 12, 0, 0}, {"NOTE", 'M', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
    TAG4INFO t[] = {{"ID_TAG", "ID", nullptr, 0, 0}, {"NAME_TAG", "NAME", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(c, base.c_str(), f, t);
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    for (int i = 0; i < 6; ++i) {
        d4appendStart(d, 0);
        d4blank(d);
        f4assignInt(d4field(d, "ID"), i + 1);
        f4assign(d4field(d, "NAME"), kNames[i]);
        f4memoAssign(d4field(d, "NOTE"), ("note of " + std::string(kNames[i]) + std::string(200, '.')).c_str());
        ASSERT_EQ(d4append(d), 0);
    }
    ASSERT_EQ(d4go(d, 3), 0);
    d4delete(d);
    ASSERT_EQ(d4close(d), 0);
}

// The records of the fixture in file order, and the deleted one among them (0: none).
struct Records {
    std::vector<int> original;
    int deleted;
};
const Records kAll{{1, 2, 3, 4, 5, 6}, 3};
const Records kPacked{{1, 2, 4, 5, 6}, 0};

// What a record's field holds in the fixture, as dbfread prints it.
std::string Value(const std::string& field, int rec) {
    if (field == "ID") return std::to_string(rec);
    if (field == "NAME") return kNames[rec - 1];
    if (field == "NOTE") return "note of " + std::string(kNames[rec - 1]) + std::string(200, '.');
    return "";  // a new column is blank
}

struct Change {
    const char* what;
    std::function<DATA4*(DATA4*)> run;
    std::vector<std::string> fields;  // after the change
    std::vector<std::string> tags;
    bool pack = false;  // of an exclusive handle: the records change, not the structure
};

const std::vector<std::string> kOldFields{"ID", "NAME", "NOTE"};
const std::vector<std::string> kOldTags{"ID_TAG", "NAME_TAG"};

std::vector<Change> Changes() {
    return {
        {"a column added (every file replaced)",
         [](DATA4* d) {
             FIELD4INFO more[] = {{"EXTRA", 'C', 8, 0, 0}};
             return d4fieldsAdd(d, 1, more);
         },
         {"ID", "NAME", "NOTE", "EXTRA"}, kOldTags},
        {"the memo column removed (the memo file goes)",
         [](DATA4* d) {
             const char* drop[] = {"NOTE"};
             return d4fieldsRemove(d, 1, drop);
         },
         {"ID", "NAME"}, kOldTags},
        {"the tagged columns removed (the index goes)",
         [](DATA4* d) {
             const char* drop[] = {"ID", "NAME"};
             return d4fieldsRemove(d, 2, drop);
         },
         {"NOTE"}, {}},
        {"an exclusive table packed (data and memo files replaced)",
         [](DATA4* d) { return d4pack(d) == 0 ? d : nullptr; }, kOldFields, kOldTags, true},
    };
}

// The fields, tags and records of the table as the engine reads it, and its folder's names.
void ExpectWholeTable(const std::string& base, const std::vector<std::string>& fields, const std::vector<std::string>& tags,
                      const Records& records) {
    CODE4* c = code4init();
    DATA4* d = d4open(c, base.c_str());
    ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
    std::vector<std::string> names;
    for (int i = 1; i <= d4numFields(d); ++i) names.push_back(f4name(d4fieldJ(d, i)));
    EXPECT_EQ(names, fields);
    ASSERT_EQ(d4recCount(d), static_cast<long>(records.original.size()));
    for (size_t i = 0; i < records.original.size(); ++i) {
        const int r = records.original[i];
        ASSERT_EQ(d4go(d, static_cast<long>(i + 1)), 0);
        EXPECT_EQ(d4deleted(d) != 0, r == records.deleted) << r;
        for (const std::string& f : fields) {
            FIELD4* field = d4field(d, f.c_str());
            EXPECT_EQ(f == "NOTE" ? std::string(f4memoStr(field)) : Trim(f4str(field)), Value(f, r)) << f << " " << r;
        }
    }
    std::vector<std::string> tagNames;
    for (TAG4* t = d4tagNext(d, nullptr); t; t = d4tagNext(d, t)) tagNames.push_back(t4alias(t));
    EXPECT_EQ(tagNames, tags);
    if (INDEX4* index = d4index(d, nullptr)) {
        EXPECT_EQ(i4check(index), 0) << error4text(c, error4code(c));
    }
    d4close(d);
    code4initUndo(c);
    // The open removed what the killed process left (scratch files, a begun record).
    for (auto& e : fs::directory_iterator(fs::path(base).parent_path()))
        EXPECT_NE(e.path().filename().string().rfind(".", 0), 0u) << e.path();
    EXPECT_EQ(fs::exists(base + ".fpt"), std::find(fields.begin(), fields.end(), "NOTE") != fields.end());
    EXPECT_EQ(fs::exists(base + ".cdx"), !tags.empty());
}

// dbfread, which knows nothing of our records, reads the fields and values (memos from the
// memo file).
void ExpectDbfreadReads(const std::string& base, const std::vector<std::string>& fields, const Records& records) {
    int status = 0;
    const std::string out = RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\nt=dbfread.DBF(sys.argv[1], load=True)\nprint('|'.join(t.field_names))\n"
        "for r in t.records: print('|'.join(str(v) for v in r.values()))\nprint(len(t.deleted))\" " + base + ".dbf 2>&1",
        status);
    ASSERT_EQ(status, 0) << out;
    std::string expected;
    for (size_t i = 0; i < fields.size(); ++i) expected += (i ? "|" : "") + fields[i];
    expected += "\n";
    for (int r : records.original) {
        if (r == records.deleted) continue;
        for (size_t i = 0; i < fields.size(); ++i) expected += (i ? "|" : "") + Value(fields[i], r);
        expected += "\n";
    }
    EXPECT_EQ(out, expected + (records.deleted ? "1\n" : "0\n"));
}

TEST_F(EngineTest, AChangeOfStructureKilledAtAnyStepLeavesTheWholeTableOldOrNew) {
    ASSERT_TRUE(Available("/usr/bin/python3 -c 'import dbfread'")) << "python3-dbfread missing (scripts/bootstrap installs it)";
    for (const Change& change : Changes()) {
        SCOPED_TRACE(change.what);
        // The steps, from a run that is not killed.
        const fs::path dry = dir.path() / "dry";
        fs::create_directories(dry);
        MakeAsset(c, (dry / "Asset").string());
        std::vector<std::string> steps;
        Steps::recorded = &steps;
        xbase::SetStepHook(Steps::Record);
        code4accessMode(c, change.pack ? OPEN4DENY_RW : OPEN4DENY_NONE);
        DATA4* d = d4open(c, (dry / "Asset").string().c_str());
        DATA4* n = change.run(d);
        code4accessMode(c, OPEN4DENY_NONE);
        xbase::SetStepHook(nullptr);
        ASSERT_NE(n, nullptr) << error4text(c, error4code(c));
        d4close(n);
        fs::remove_all(dry);
        const auto decided = std::find(steps.begin(), steps.end(), "intent written");
        ASSERT_NE(decided, steps.end());
        for (const char* step : {"new files synced", "intent begun", "renamed Asset.dbf", "folder synced", "intent removed"})
            EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;

        for (size_t k = 0; k <= steps.size(); ++k) {
            const std::string step = k < steps.size() ? steps[k] : "(after the last step)";
            SCOPED_TRACE("killed at " + step);
            const fs::path folder = dir.path() / ("k" + std::to_string(k));
            fs::create_directories(folder);
            const std::string base = (folder / "Asset").string();
            MakeAsset(c, base);
            pid_t pid = ::fork();
            if (pid == 0) {
                CODE4* cc = code4init();
                code4accessMode(cc, change.pack ? OPEN4DENY_RW : OPEN4DENY_NONE);
                DATA4* old = d4open(cc, base.c_str());
                Steps::killAt = k;
                xbase::SetStepHook(Steps::KillAt);
                DATA4* fresh = old ? change.run(old) : nullptr;
                ::_exit(fresh && d4close(fresh) == 0 && code4initUndo(cc) == 0 ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            if (k < steps.size()) {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            } else {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
            const bool changed = k >= static_cast<size_t>(decided - steps.begin());
            if (changed && change.pack) {
                // The tags are rebuilt after the swap: a crash before they are written leaves
                // the index behind the records, as any crash of a deferring handle does.
                DATA4* d = d4open(c, base.c_str());
                ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
                ASSERT_EQ(d4reindex(d), 0);
                d4close(d);
            }
            const Records& records = changed && change.pack ? kPacked : kAll;
            ExpectWholeTable(base, changed ? change.fields : kOldFields, changed ? change.tags : kOldTags, records);
            ExpectDbfreadReads(base, changed ? change.fields : kOldFields, records);
            ExpectOtherReadersAgree({base});
            fs::remove_all(folder);
        }
    }
}

// Earlier versions removed each live file before renaming the new one over it: a crash in
// between left the scratch table and no data file. The next open puts the scratch table in
// place; a pack's stray scratch copy is removed.
TEST_F(EngineTest, OpenFinishesAnEarlierVersionsInterruptedSwapAndRemovesStrayScratchCopies) {
    const std::string base = F("Asset");
    MakeAsset(c, (dir.path() / "new").string());
    MakeAsset(c, base);
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string scratch = F(".Asset_xb" + std::to_string(dead) + "s");
    fs::remove(base + ".dbf");
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) fs::rename(F(std::string("new") + ext), scratch + ext);
    std::ofstream(F(".Asset_xb" + std::to_string(dead) + ".dbf")) << "a pack's scratch copy";
    std::ofstream(F(".Asset_xb" + std::to_string(dead) + "_0123456789abcdef.intent")) << "xbase file swap 1\nR\t";  // torn
    ExpectWholeTable(base, kOldFields, kOldTags, kAll);
    ExpectDbfreadReads(base, kOldFields, kAll);
}

// Scratch copies of a pack: the names earlier versions used (in the shared temporary folder
// for a temporary table, beside an exclusive table) planted as links to a victim between two
// packs, and the same names beside a temporary table in its own folder. The second pack writes
// none of them and the victim stays as it was.
TEST_F(EngineTest, APackWritesNoScratchCopyThroughALinkPlantedBetweenTwoPacks) {
    const char* saved = std::getenv("TMPDIR");
    const std::string savedTmp = saved ? saved : "";
    const fs::path shared = dir.path() / "tmp";
    fs::create_directories(shared);
    ::setenv("TMPDIR", shared.c_str(), 1);
    struct Case {
        const char* what;
        bool temporary;
        std::function<fs::path(DATA4*)> folder;  // where the links go
    };
    const std::vector<Case> cases{
        {"a temporary table, the shared temporary folder", true, [](DATA4*) { return fs::temp_directory_path(); }},
        {"a temporary table, its own folder", true, [](DATA4*) { return win::UserTempFolder(); }},
        {"an exclusive table, its folder", false, [&](DATA4*) { return dir.path(); }},
    };
    const fs::path victim = dir.path() / "victim";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::ofstream(victim) << "the victim's content";
        FIELD4INFO f[] = {{"NAME", 'C', 10, 0, 0}, {"NOTE", 'M', 4, 0, 0}, {nullptr, 0, 0, 0, 0}};
        code4createTemp(c, k.temporary ? 1 : 0);
        code4accessMode(c, OPEN4DENY_RW);
        DATA4* d = d4create(c, k.temporary ? nullptr : F("ex").c_str(), f, nullptr);
        ASSERT_NE(d, nullptr) << error4text(c, error4code(c));
        for (int i = 0; i < 8; ++i) {
            d4appendStart(d, 0);
            f4assign(d4field(d, "NAME"), ("n" + std::to_string(i)).c_str());
            f4memoAssign(d4field(d, "NOTE"), ("memo " + std::to_string(i)).c_str());
            ASSERT_EQ(d4append(d), 0);
        }
        for (long r : {2L, 5L}) {
            ASSERT_EQ(d4go(d, r), 0);
            d4delete(d);
        }
        ASSERT_EQ(d4pack(d), 0);
        const std::string stem = "." + std::string(d4alias(d)) + "_xb" + std::to_string(::getpid());
        std::vector<fs::path> links;
        for (const char* ext : {".dbf", ".fpt"}) {
            links.push_back(k.folder(d) / (stem + ext));
            fs::create_symlink(victim, links.back());
        }
        ASSERT_EQ(d4go(d, 1), 0);
        d4delete(d);
        ASSERT_EQ(d4pack(d), 0) << error4text(c, error4code(c));
        EXPECT_EQ(ReadAll(victim), "the victim's content");
        ASSERT_EQ(d4recCount(d), 5);
        ASSERT_EQ(d4go(d, 5), 0);
        EXPECT_EQ(std::string(f4memoStr(d4field(d, "NOTE"))), "memo 7");
        for (const fs::path& l : links) {
            EXPECT_TRUE(fs::is_symlink(l)) << l;
            fs::remove(l);
        }
        EXPECT_EQ(d4close(d), 0);
        if (!k.temporary) {
            EXPECT_FALSE(fs::is_symlink(F("ex.dbf")));
            EXPECT_FALSE(fs::is_symlink(F("ex.fpt")));
            for (const char* ext : {".dbf", ".fpt"}) fs::remove(F(std::string("ex") + ext));
        }
    }
    code4accessMode(c, OPEN4DENY_NONE);
    if (saved) ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

// A private file (and one that must not exist) is never made through a link or over an existing
// file: the creation fails and what the name led to stays as it was. A new name gets mode 0600.
TEST(PrivateFiles, CreationRefusesPlantedNamesAndLeavesTheirTargets) {
    ScratchDir dir;
    const fs::path victim = dir.path() / "victim", dangling = dir.path() / "nowhere";
    struct Plant {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    const std::vector<Plant> plants{
        {"a link to another file", [&](const fs::path& p) { fs::create_symlink(victim, p); }},
        {"a link to nothing yet", [&](const fs::path& p) { fs::create_symlink(dangling, p); }},
        {"another's file", [&](const fs::path& p) { std::ofstream(p) << "someone's file"; }},
    };
    for (bool privateFile : {true, false}) {
        for (const Plant& plant : plants) {
            SCOPED_TRACE(std::string(plant.what) + (privateFile ? ", private" : ", must not exist"));
            std::ofstream(victim) << "the victim's content";
            const fs::path name = dir.path() / "file";
            plant.plant(name);
            const std::string before = fs::is_symlink(name) ? std::string() : ReadAll(name);
            xbase::OsFile f;
            EXPECT_NE(f.create(name.string(), !privateFile, privateFile), 0);
            EXPECT_FALSE(f.isOpen());
            EXPECT_EQ(ReadAll(victim), "the victim's content");
            EXPECT_FALSE(fs::exists(dangling));
            if (!fs::is_symlink(name)) {
                EXPECT_EQ(ReadAll(name), before);
            }
            fs::remove(name);
        }
    }
    xbase::OsFile f;
    const fs::path fresh = dir.path() / "fresh";
    ASSERT_EQ(f.create(fresh.string(), false, true), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace
}  // namespace FileSwapTest_cpp
