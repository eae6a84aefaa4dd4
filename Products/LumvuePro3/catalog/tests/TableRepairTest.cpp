// Repairs that opening runs on damaged tables. Each fixture is a fresh table damaged
// byte by byte; each row checks the answer, the files afterwards, the copy kept in
// Damaged/ and the error-log entry.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <functional>

#include "CatalogTestUtil.h"
#include "Win/TextCodec.h"

namespace TableRepairTest_cpp {
namespace {

using namespace cattest;

namespace {

// The stream is closed when the function returns, so the bytes are in the file before a test opens
// the table or reads it back.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Each byte goes through uint8_t first, since a plain char of 0x80 or above could sign-extend and
// fill the higher bytes with ones. Bytes 62 00 00 00 give 98. The caller must have at + 3 inside
// the string.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// MakeTable must run before a test uses original, headerLen or recordLen. It leaves a closed table
// on disk and a new connection in core, so a test can damage the files and then let Open meet the
// damage.
class TableRepairTest : public CatalogTest {
protected:
    // Small enough that both this count and the false count of 100 fit in the lowest byte of the
    // header's four-byte count. Tests can therefore damage the count by changing byte 4 alone.
    static constexpr int kRecords = 98;

    // Builds the table over an exclusive connection, drops that connection, and takes the snapshot
    // from the closed file. The mode applies just to the connection the test goes on with, so a
    // read-only test still gets a full table.
    void MakeTable(int mode = CDBConnectionCore::kShared) {
        Connect(CDBConnectionCore::kExclusive);
        CTestTable table(core.get());
        ASSERT_EQ(table.Create(), CDBS_SUCCESS);
        ASSERT_EQ(table.Open(0), CDBS_SUCCESS);
        for (int i = 1; i <= kRecords; ++i) {
            table.Add((L"name " + std::to_wstring(i)).c_str(), i % 100);
            // Records 10, 20 and so on up to 90 get a memo. The memo test relies on record 90
            // having one and on record 1 having none.
            if (i % 10 == 0) table.SetMemoString("NOTE", (L"memo " + std::to_wstring(i)).c_str());
        }
        table.Close();
        core.reset();
        original = ReadFile(File("Sample.dbf"));
        // In a DBF header the record count is at offset 4 (four bytes), the header length at 8 and
        // the record length at 10 (two bytes each), low byte first.
        headerLen = Le16(original, 8);
        recordLen = Le16(original, 10);
        Connect(mode);
    }
    // With the error code passed in, a missing Damaged folder yields an empty list instead of an
    // exception, and tests read that as no repair done. Directory order is unspecified, so the
    // sort is what lets them find .cdx, .dbf and .fpt at indexes 0, 1 and 2.
    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(folder / "Damaged", ec)) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Opens the table and checks that every record is there and reachable by its tags.
    void ExpectHealthy(CTestTable& table, int records) {
        // The table must already be open. The helper ends by adding a record, so checks of the
        // record count or of the file's size belong before the call.
        EXPECT_EQ(d4recCount(table.GetData()), records);
        bool found = false;
        EXPECT_EQ(table.SeekByID(records, &found, 1), CDBS_SUCCESS);
        EXPECT_TRUE(found);
        EXPECT_EQ(table.GetStringField("NAME"), L"name " + std::to_wstring(records));
        d4tagSelect(table.GetData(), table.GetTag("NAME_TAG"));
        // The names were stored in lower case, but the tag is searched in upper case. A result of
        // 0 means the key was found.
        EXPECT_EQ(d4seek(table.GetData(), "NAME 1"), 0);
        int walked = 0;
        d4tagSelect(table.GetData(), table.GetTag("ID_TAG"));
        // Walks the ID tag from its first entry until d4skip reports the end. A missing or surplus
        // index entry shows up as a count that differs from the records.
        for (int r = d4top(table.GetData()); r == 0; r = d4skip(table.GetData(), 1)) ++walked;
        EXPECT_EQ(walked, records);
        // The expected number is 99 whatever was passed as records, so the helper fits tables that
        // kept their full 98 records.
        EXPECT_EQ(table.Add(L"after repair"), kRecords + 1);
    }

    std::string original;
    uint32_t headerLen = 0, recordLen = 0;
};

TEST_F(TableRepairTest, HeaderCountBeyondTheRecordsIsCorrected) {
    MakeTable();
    std::string damaged = original;
    damaged[4] = char(kRecords + 2);  // 100 records claimed over 98
    WriteFile(File("Sample.dbf"), damaged);
    std::vector<std::wstring> trace;
    // Set before Open, because the header repair and its messages happen inside that call.
    core->SetTraceSink([&](const wchar_t* source, const wchar_t* text, const wchar_t*) {
        trace.push_back(std::wstring(source) + L": " + text);
    });

    CTestTable table(core.get());
    ASSERT_EQ(table.Open(0), CDBS_SUCCESS) << win::WideToUtf8(core->GetLastEngineErrorText());
    EXPECT_EQ(d4recCount(table.GetData()), kRecords);
    const std::wstring path = win::Utf8ToWide(File("Sample.dbf"));
    // Comparing the whole vector fixes the wording, the order and the absence of further messages.
    EXPECT_EQ(trace, (std::vector<std::wstring>{
                         L"CDBTableBase::FixDBFHeader: Fixing header for File " + path,
                         L"CDBTableBase::FixDBFHeader: Number of Records: 100",
                         L"CDBTableBase::FixDBFHeader: Header Length:     " + std::to_wstring(headerLen),
                         L"CDBTableBase::FixDBFHeader: Record Length:     " + std::to_wstring(recordLen),
                         L"CDBTableBase::FixDBFHeader: File Length:       " + std::to_wstring(original.size()),
                         L"CDBTableBase::FixDBFHeader: Computed # of Records: 98"}));
    std::string repaired = ReadFile(File("Sample.dbf"));
    EXPECT_EQ(repaired.size(), original.size());  // whole records and the end mark stay
    EXPECT_EQ(Le32(repaired, 4), uint32_t(kRecords));
    auto copies = DamagedCopies();
    // Damage to the .dbf alone still puts the table's three files aside.
    ASSERT_EQ(copies.size(), 3u);  // .cdx, .dbf, .fpt
    EXPECT_EQ(copies[1].extension(), ".dbf");
    EXPECT_EQ(ReadFile(copies[1]), damaged);
    std::string log = Log();
    EXPECT_NE(log.find("Error Type: 1054; Error Severity: Warning"), std::string::npos) << log;
    // replace_extension changes copies[1] itself, so the copy has to be read before this line. The
    // log names the set of copies by their path without an extension.
    EXPECT_NE(log.find(copies[1].replace_extension().string()), std::string::npos) << log;
    ExpectHealthy(table, kRecords);
}

TEST_F(TableRepairTest, APartialLastRecordIsCutAndUncounted) {
    MakeTable();
    // Keeps the header, 97 whole records and half of the 98th. The header still claims 98.
    size_t cut = headerLen + (kRecords - 1) * recordLen + recordLen / 2;
    std::string damaged = original.substr(0, cut);
    WriteFile(File("Sample.dbf"), damaged);

    CTestTable table(core.get());
    ASSERT_EQ(table.Open(0), CDBS_SUCCESS) << win::WideToUtf8(core->GetLastEngineErrorText());
    std::string repaired = ReadFile(File("Sample.dbf"));
    // The file now ends right after record 97: the half record is gone and no end mark follows.
    EXPECT_EQ(repaired.size(), headerLen + (kRecords - 1) * recordLen);
    EXPECT_EQ(Le32(repaired, 4), uint32_t(kRecords - 1));
    // The first 32 bytes are left out because they hold the count, which the repair changes. Field
    // descriptors and the remaining records must match byte for byte.
    EXPECT_EQ(repaired.substr(32), original.substr(32, repaired.size() - 32));
    ASSERT_EQ(DamagedCopies().size(), 3u);
    EXPECT_EQ(ReadFile(DamagedCopies()[1]), damaged);
    EXPECT_EQ(d4recCount(table.GetData()), kRecords - 1);
    // Starts as true so that the false below must come from the call. A missing ID is reported as
    // success with found cleared, not as an error.
    bool found = true;
    EXPECT_EQ(table.SeekByID(kRecords, &found, 1), CDBS_SUCCESS);
    EXPECT_FALSE(found);  // the index no longer names the cut record
}

// Records lost from the end of the file: the repair lowers the count, and the index keeps
// no entry of the records that are gone.
TEST_F(TableRepairTest, ACountTheRepairLowersLeavesNoEntryBeyondIt) {
    MakeTable();
    const int kept = kRecords - 3;
    // Cuts exactly on a record boundary after record 95, so there is no partial record to notice.
    // Only the header's 98 disagrees with the length.
    WriteFile(File("Sample.dbf"), original.substr(0, headerLen + kept * recordLen));

    CTestTable table(core.get());
    ASSERT_EQ(table.Open(0), CDBS_SUCCESS) << win::WideToUtf8(core->GetLastEngineErrorText());
    EXPECT_EQ(d4recCount(table.GetData()), kept);
    {
        // Checked as another program's reader sees the files, which drops nothing itself.
        CODE4* reader = code4init();
        // A separate engine context shares no state with the table under test, and read-only mode
        // keeps the check from changing the files it judges.
        code4readOnly(reader, 1);
        DATA4* d = d4open(reader, File("Sample.dbf").c_str());
        ASSERT_NE(d, nullptr);
        // i4check compares the index with the records, so leftover entries for records 96 to 98
        // would make it fail.
        EXPECT_EQ(i4check(d4index(d, nullptr)), 0) << error4text(reader, error4code(reader));
        code4initUndo(reader);
    }
    bool found = true;
    EXPECT_EQ(table.SeekByID(kRecords - 1, &found, 1), CDBS_SUCCESS);
    EXPECT_FALSE(found);
    int walked = 0;
    d4tagSelect(table.GetData(), table.GetTag("ID_TAG"));
    for (int r = d4top(table.GetData()); r == 0; r = d4skip(table.GetData(), 1)) ++walked;
    EXPECT_EQ(walked, kept);
}

// The record count can be recomputed from the file length only if both lengths in the header are
// right. When they contradict the field descriptors, Open must refuse and leave the files as they
// are, with no copies made.
TEST_F(TableRepairTest, AHeaderThatDisagreesWithItsDescriptorsIsNotTrusted) {
    const struct {
        const char* name;
        size_t offset;
        // Added to the correct length. The 32 is the size of one field descriptor, so that header
        // claims room for one more field than it has.
        int delta;
    } cases[] = {{"header length", 8, 32}, {"record length", 10, 7}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        MakeTable();
        std::string damaged = original;
        // The count is wrong as well, so the file also shows the damage that the header repair
        // corrects in the first test.
        damaged[4] = char(kRecords + 2);
        uint16_t value = uint16_t(Le16(damaged, k.offset) + k.delta);
        damaged[k.offset] = char(value & 0xFF);
        damaged[k.offset + 1] = char(value >> 8);
        WriteFile(File("Sample.dbf"), damaged);
        std::string index = ReadFile(File("Sample.cdx"));

        CTestTable table(core.get());
        EXPECT_EQ(table.Open(0), CDBS_TABLE_DAMAGED);
        EXPECT_FALSE(table.IsOpen());
        EXPECT_EQ(ReadFile(File("Sample.dbf")), damaged);
        EXPECT_EQ(ReadFile(File("Sample.cdx")), index);
        EXPECT_TRUE(DamagedCopies().empty());
        core.reset();
    }
}

TEST_F(TableRepairTest, DamagedOrMissingIndexesAreRebuilt) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"missing", [](const std::string& cdx) { fs::remove(cdx); }},
        {"garbage", [](const std::string& cdx) { WriteFile(cdx, std::string(ReadFile(cdx).size(), '\x5A')); }},
        {"cut in a page", [](const std::string& cdx) { fs::resize_file(cdx, 1024 + 200); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        MakeTable();
        // The cut case leaves 1024 + 200 = 1224 bytes, which is two whole 512-byte index pages and
        // part of a third.
        k.damage(File("Sample.cdx"));
        // An empty string stands for a missing index. It decides below whether two copies are
        // expected (.dbf and .fpt) or three.
        std::string damaged = fs::exists(File("Sample.cdx")) ? ReadFile(File("Sample.cdx")) : "";

        CTestTable table(core.get());
        ASSERT_EQ(table.Open(0), CDBS_SUCCESS) << win::WideToUtf8(core->GetLastEngineErrorText());
        ExpectHealthy(table, kRecords);
        // ExpectHealthy has just added a record, so the header's first 32 bytes, with the count,
        // are left out of the comparison.
        EXPECT_EQ(ReadFile(File("Sample.dbf")).substr(32, 100), original.substr(32, 100));
        auto copies = DamagedCopies();
        EXPECT_EQ(copies.size(), damaged.empty() ? 2u : 3u);
        if (!damaged.empty()) {
            EXPECT_EQ(ReadFile(copies[0]), damaged);
        }
        EXPECT_NE(Log().find("before the repair"), std::string::npos);
        // Nothing of the rebuild is left beside the table.
        int files = 0;
        // Damaged is a directory and adds 0, so the 3 stands for the .dbf, .cdx and .fpt. A
        // leftover temporary file would raise it.
        for (auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
        EXPECT_EQ(files, 3);
        table.Close();
        core.reset();
        // Copies from this pass would otherwise be counted in the next one. The table and the
        // connection are closed before their folder is removed.
        fs::remove_all(folder);
    }
}

// A damaged memo header has its own repair: the block size as the header or the table's
// definition gives it, the free pointer past every block, the files copied aside first. The
// memos the file holds stay readable; a reader gets the memo file's own answer.
TEST_F(TableRepairTest, DamagedMemoHeadersAreRepaired) {
    // Returns a damage function that clears count bytes starting at from. It captures by value
    // because the arguments are gone by the time the test runs it.
    auto zero = [](size_t from, size_t count) {
        return [=](std::string& fpt) { std::fill_n(fpt.begin() + long(from), count, '\0'); };
    };
    // Bytes 0 to 3 of the memo header are the free pointer and bytes 6 and 7 the block size, high
    // byte first. Setting byte 0 to 0x7F therefore moves the pointer past two billion blocks.
    const struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        int mode;
        int expected;
        // False for the file cut to 5 bytes, since its memo blocks are gone with the rest. The
        // read-only case does not reach the code that reads this flag.
        bool memosKept;
    } cases[] = {
        {"free pointer zero", zero(0, 4), CDBConnectionCore::kShared, CDBS_SUCCESS, true},
        {"block size zero", zero(6, 2), CDBConnectionCore::kShared, CDBS_SUCCESS, true},
        {"free pointer far past the end", [](std::string& fpt) { fpt[0] = char(0x7F); }, CDBConnectionCore::kShared, CDBS_SUCCESS, true},
        {"header cut short", [](std::string& fpt) { fpt.resize(5); }, CDBConnectionCore::kShared, CDBS_SUCCESS, false},
        {"read-only: block size zero", zero(6, 2), CDBConnectionCore::kReadOnly, CDBS_MEMO_FILE_DAMAGED, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        MakeTable(k.mode);
        std::string fpt = ReadFile(File("Sample.fpt"));
        const std::string intact = fpt;
        k.damage(fpt);
        WriteFile(File("Sample.fpt"), fpt);

        CTestTable table(core.get());
        ASSERT_EQ(table.Open(0), k.expected) << win::WideToUtf8(core->GetLastEngineErrorText());
        if (k.expected == CDBS_SUCCESS) {
            const std::string repaired = ReadFile(File("Sample.fpt"));
            if (k.memosKept) {
                // The whole file is compared, so the repair must arrive at the same free pointer
                // and block size as before and leave the memo blocks untouched.
                EXPECT_EQ(repaired, intact) << "the header as the table wrote it";
                bool found = false;
                ASSERT_EQ(table.SeekByID(90, &found, 1), CDBS_SUCCESS);
                ASSERT_TRUE(found);
                std::wstring memo;
                table.GetMemoString("NOTE", memo);
                EXPECT_EQ(memo, L"memo 90");
            }
            auto copies = DamagedCopies();
            ASSERT_EQ(copies.size(), 3u);
            EXPECT_EQ(ReadFile(copies[2]), fpt);
            // New memos go past the old ones.
            bool found = false;
            ASSERT_EQ(table.SeekByID(1, &found, 1), CDBS_SUCCESS);
            DATA4* data = table.GetData();
            // The record is locked before its memo is changed and stays locked until d4write has
            // stored it. The -1 means the current record.
            ASSERT_EQ(d4lock(data, d4recNo(data)), 0);
            ASSERT_EQ(table.SetMemoString("NOTE", L"written after the repair"), CDBS_SUCCESS) << win::WideToUtf8(core->GetLastEngineErrorText());
            ASSERT_EQ(d4write(data, -1), 0);
            ASSERT_EQ(d4unlock(data), 0);
            ASSERT_EQ(table.SeekByID(1, &found, 1), CDBS_SUCCESS);
            std::wstring memo;
            table.GetMemoString("NOTE", memo);
            EXPECT_EQ(memo, L"written after the repair");
            if (k.memosKept) {
                // A free pointer set too low would have put the new text over existing blocks. The
                // old memo is read again after the write to catch that.
                ASSERT_EQ(table.SeekByID(90, &found, 1), CDBS_SUCCESS);
                table.GetMemoString("NOTE", memo);
                EXPECT_EQ(memo, L"memo 90");
            }
        } else {
            // The failed open must leave the damaged bytes as they were.
            EXPECT_EQ(ReadFile(File("Sample.fpt")), fpt);
            EXPECT_TRUE(DamagedCopies().empty());
        }
        table.Close();
        core.reset();
        fs::remove_all(folder);
    }
}

TEST_F(TableRepairTest, ReadOnlyConnectionsNeverRepair) {
    MakeTable(CDBConnectionCore::kReadOnly);
    WriteFile(File("Sample.cdx"), std::string(4096, 'Z'));
    CTestTable table(core.get());
    // A damaged index surfaces as the engine's own error here, where a shared connection would
    // rebuild it.
    EXPECT_EQ(table.Open(0), CDBS_ENGINE_ERROR);
    EXPECT_EQ(ReadFile(File("Sample.cdx")), std::string(4096, 'Z'));
    EXPECT_TRUE(DamagedCopies().empty());
}

// A child process that holds the table open with sharing denied until it is killed.
pid_t HoldExclusively(const std::string& path) {
    // The child sends one byte through the pipe after trying to open the table, and the parent
    // blocks until it arrives. A positive result therefore means the table is already held. The
    // caller has to kill and reap that child.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        CODE4* c = code4init();
        // Must come before d4open, as the mode applies to files opened afterwards.
        code4accessMode(c, OPEN4DENY_RW);
        DATA4* d = d4open(c, path.c_str());
        char ok = d ? '1' : '0';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        // pause returns after a handled signal, so the loop keeps the child and its hold on the
        // table alive.
        for (;;) ::pause();
    }
    char ok = 0;
    if (::read(ready[0], &ok, 1) != 1 || ok != '1') pid = -1;
    ::close(ready[0]);
    ::close(ready[1]);
    return pid;
}

TEST_F(TableRepairTest, ATableHeldElsewhereIsLeftAlone) {
    MakeTable();
    std::string index = ReadFile(File("Sample.cdx"));
    pid_t holder = HoldExclusively(File("Sample.dbf"));
    ASSERT_GT(holder, 0);
    CTestTable table(core.get());
    EXPECT_EQ(table.Open(0), CDBS_TABLE_FILE_INACCESSIBLE);
    // Calling the repairs directly must give the same answer as Open, so neither can work on a
    // table in use.
    EXPECT_EQ(table.FixDBFHeader(File("Sample.dbf").c_str()), CDBS_TABLE_FILE_INACCESSIBLE);
    EXPECT_EQ(table.FixDBFIndex(File("Sample.dbf").c_str()), CDBS_TABLE_FILE_INACCESSIBLE);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(ReadFile(File("Sample.dbf")), original);
    EXPECT_EQ(ReadFile(File("Sample.cdx")), index);
    EXPECT_TRUE(DamagedCopies().empty());
    // The same table object opens once the holder is gone, so the refused attempts left nothing
    // behind that blocks it.
    EXPECT_EQ(table.Open(0), CDBS_SUCCESS);
}

// Opens the table in a child that runs as an unprivileged user (the tests may run as
// root, who may write anything); the child's open result, or -1.
int OpenAsUnprivileged(const fs::path& folder) {
    // The child passes its result through the exit status, which carries 8 bits. It sends the code
    // minus 1000 and the parent adds 1000 again, so 1007 travels as 7. Statuses from 200 up,
    // including the setup failures 254 and 255, become -1.
    pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because a process that has given up root may no longer
        // change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(255);
        CDBConnectionCore core;
        if (core.SetPath(folder.wstring().c_str(), 0) != CDBS_SUCCESS) ::_exit(254);
        core.CreateContext(CDBConnectionCore::kShared);
        CTestTable table(&core);
        ::_exit(table.Open(0) - 1000);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) < 200 ? WEXITSTATUS(status) + 1000 : -1;
}

TEST_F(TableRepairTest, FilesThatMayNotBeWrittenAreNotRepaired) {
    MakeTable();
    // Others may enter and read the folder but not write there, so the child can open the table
    // but can neither repair it nor create copies.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                              fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(OpenAsUnprivileged(folder), CDBS_SUCCESS);  // read-only files open read-only

    WriteFile(File("Sample.cdx"), std::string(4096, 'Z'));
    // The same files opened a moment ago. The damaged index makes a repair necessary, and that
    // needs write access.
    EXPECT_EQ(OpenAsUnprivileged(folder), CDBS_TABLE_FILE_INACCESSIBLE);
    EXPECT_EQ(ReadFile(File("Sample.dbf")), original);
    EXPECT_EQ(ReadFile(File("Sample.cdx")), std::string(4096, 'Z'));
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(TableRepairTest, RunningOutOfDescriptorsIsNoDamage) {
#if defined(LUMVUE_THREAD_SANITIZER)
    GTEST_SKIP() << "the thread sanitizer's runtime needs descriptors of its own in the child";
#endif
    MakeTable();
    std::string index = ReadFile(File("Sample.cdx"));
    pid_t child = ::fork();
    if (child == 0) {
        // Every descriptor but a few is taken; opening the table's three files runs out.
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        // Descriptors now run from 0 to 63. The loop takes what is free, and closing 60 and 61
        // leaves two for a table that needs three files.
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        ::close(60);
        ::close(61);
        CTestTable table(core.get());
        // The child exits with 0 only when the engine names the lack of descriptors as the cause.
        // Taking that failure for damage would start a needless repair, which the file comparisons
        // below would reveal.
        int result = table.Open(0);
        ::_exit(result == CDBS_ENGINE_ERROR && core->GetLastEngineError() == e4numFiles ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFile(File("Sample.dbf")), original);
    EXPECT_EQ(ReadFile(File("Sample.cdx")), index);
    EXPECT_TRUE(DamagedCopies().empty());
}

}  // namespace
}  // namespace
}  // namespace TableRepairTest_cpp
