// The connection core as the tables use it: engine settings by access mode, the mapping
// of engine results, the error log and the engine error hook.
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "CatalogTestUtil.h"
#include "Foundation/RegistryKey.h"

namespace ConnectionCoreTest_cpp {
namespace {

using namespace cattest;

namespace {

// Answers 0 both for a missing value and for a cleared one. The key is opened anew on each call,
// so the answer reflects what the core has written since.
DWORD RebuildMarker() {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, kDBLocalServerKey);
    return key.GetDWORD(kRebuildIndexesValue, 0);
}

// Tests clear the marker before the step they examine, so that a 1 read afterwards was written by
// that step, and clear it again when they end.
void SetRebuildMarker(DWORD value) {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, kDBLocalServerKey);
    key.SetDWORD(kRebuildIndexesValue, value);
}

// Reads an engine setting back through its setter, which answers the previous value.
template <class T>
T ReadBack(T (*setter)(CODE4*, T), CODE4* c) {
    // Asking for the old value overwrites it with 0, so the second call has to put it back;
    // without it each check would change the connection it looks at.
    T value = setter(c, 0);
    setter(c, value);
    return value;
}

// True when `text` has the shape of `pattern`, where '9' stands for any digit.
template <class Char>
bool Shaped(std::basic_string_view<Char> text, std::basic_string_view<Char> pattern) {
    // Equal lengths are required first, which also keeps pattern[i] in range below.
    if (text.size() != pattern.size()) return false;
    // A '9' accepts any digit and every other character must match itself: "2024-01" fits
    // "9999-99", while "2024/01" fails at the slash. A literal 9 therefore cannot be demanded.
    for (size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == '9' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != pattern[i]) return false;
    return true;
}

using CoreTest = CatalogTest;

TEST_F(CoreTest, EngineResultsMapToCatalogCodes) {
    CDBConnectionCore& core = Connect();
    CTestTable table(&core);
    // Several engine results share one catalog code: the end of the file and r4uniqueContinue
    // answer the same 1013 as success, and the three negative errors all become 1015.
    const struct {
        int engine;
        int code;
    } cases[] = {{0, 1013},     {r4after, 1013},    {r4eof, 1013},   {r4unique, 1025}, {r4uniqueContinue, 1013},
                 {r4locked, 1027}, {r4noTag, 1039}, {e4numFiles, 1015}, {e4data, 1015}, {e4index, 1015}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.engine);
        // A negative result is a real engine error, so it is placed in the context before it is
        // mapped. The others are plain results and are mapped with the context at 0.
        error4set(core.GetCodeBase(), k.engine < 0 ? k.engine : 0);
        EXPECT_EQ(table.MapCodeBaseResult(k.engine), k.code);
        if (k.engine < 0) {
            EXPECT_EQ(core.GetLastEngineError(), k.engine);
            EXPECT_EQ(error4code(core.GetCodeBase()), 0);  // the translation clears the context's error
        }
    }
    // The core keeps the last error after the context has been cleared. This is e4index because
    // that is the last error in the table above, so a new error row at its end changes the
    // expected value. Translating 0 then resets both the number and the text.
    EXPECT_EQ(core.GetLastEngineError(), e4index);
    EXPECT_EQ(core.TranslateEngineError(0), CDBS_SUCCESS);
    EXPECT_EQ(core.GetLastEngineError(), 0);
    EXPECT_TRUE(core.GetLastEngineErrorText().empty());
}

TEST_F(CoreTest, AccessModesApplyTheirEngineSettings) {
    // Modes 0 and 1 share the files and try a lock three times, but only mode 0 waits between
    // tries. Mode 1 is read-only. Modes 2 and 3 have the same row: they deny others reading and
    // writing, try a lock once and do not enforce locking.
    const struct {
        int mode, access, readOnly, attempts, enforce, optimize, optimizeWrite;
        long memory;
        int waitShort;
    } cases[] = {{0, OPEN4DENY_NONE, 0, 3, 1, 0, 0, 983040, 10000},
                 {1, OPEN4DENY_NONE, 1, 3, 1, 1, 0, 4194304, 0},
                 {2, OPEN4DENY_RW, 0, 1, 0, -1, -1, 15728640, 0},
                 {3, OPEN4DENY_RW, 0, 1, 0, -1, -1, 15728640, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode);
        CDBConnectionCore& core = Connect(k.mode);
        // Fetched again in each round, because the settings belong to the context of this round's
        // connection.
        CODE4* c = core.GetCodeBase();
        EXPECT_EQ(core.GetAccessMode(), k.mode);
        EXPECT_EQ(ReadBack(code4accessMode, c), k.access);
        EXPECT_EQ(ReadBack(code4readOnly, c), k.readOnly);
        EXPECT_EQ(ReadBack(code4lockAttempts, c), k.attempts);
        EXPECT_EQ(ReadBack(code4lockWaitShort, c), k.waitShort);
        EXPECT_EQ(ReadBack(code4lockEnforce, c), k.enforce);
        EXPECT_EQ(ReadBack(code4optimize, c), k.optimize);
        EXPECT_EQ(ReadBack(code4optimizeWrite, c), k.optimizeWrite);
        EXPECT_EQ(ReadBack(code4memStartMax, c), k.memory);
        // From here on the expected values are the same in all four modes.
        EXPECT_EQ(ReadBack(code4codePage, c), 127);
        EXPECT_EQ(ReadBack(code4compatibility, c), 30);
        EXPECT_EQ(ReadBack(code4errDefaultUnique, c), r4unique);
        EXPECT_EQ(ReadBack(code4openError, c), 0);
        EXPECT_EQ(ReadBack(code4autoOpen, c), 1);
        EXPECT_EQ(ReadBack(code4unlockAuto, c), 2);
    }
}

TEST_F(CoreTest, CacheSizeReplacesTheModesMemory) {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, kDBLocalServerKey);
    // Has to be stored before Connect, which takes the size over while it sets up the engine.
    // Without it mode 0 would show 983040.
    key.SetDWORD(kCBCacheSizeValue, 123456);
    CDBConnectionCore& core = Connect(0);
    EXPECT_EQ(ReadBack(code4memStartMax, core.GetCodeBase()), 123456);
    // Cleared so that the size does not reach a later connection that expects its mode's own
    // memory.
    key.SetDWORD(kCBCacheSizeValue, 0);
}

TEST_F(CoreTest, SetPathTellsFoldersFilesAndMissingPaths) {
    CDBConnectionCore core;
    fs::create_directories(root / "dir");
    std::ofstream(root / "file") << "x";
    // With 0 as the second argument only an existing folder is accepted; with 1 missing folders
    // are created, parents included, as "missing/deep" shows. A file in the folder's place is
    // refused even with 1. The stored path gains a closing slash.
    EXPECT_EQ(core.SetPath((root / "dir").wstring().c_str(), 0), CDBS_SUCCESS);
    EXPECT_EQ(core.GetDBPath(), (root / "dir/").wstring());
    EXPECT_EQ(core.GetDBPathA(), (root / "dir/").string());
    EXPECT_EQ(core.SetPath((root / "file").wstring().c_str(), 1), CDBS_NOT_A_FOLDER);
    EXPECT_EQ(core.SetPath((root / "missing/deep").wstring().c_str(), 0), CDBS_PATH_NOT_FOUND);
    EXPECT_FALSE(fs::exists(root / "missing"));
    EXPECT_EQ(core.SetPath((root / "missing/deep").wstring().c_str(), 1), CDBS_SUCCESS);
    EXPECT_TRUE(fs::is_directory(root / "missing/deep"));
    // A null path succeeds and keeps the folder set before.
    EXPECT_EQ(core.SetPath(nullptr, 0), CDBS_SUCCESS);
    EXPECT_EQ(core.GetDBPath(), (root / "missing/deep/").wstring());
}

TEST_F(CoreTest, ErrorLogEntriesKeepTheirTextLiterally) {
    // The percent signs would be replaced, or worse, if the text were ever used as a format
    // string. The three calls also cover the naming: the engine error is written as a word, other
    // codes as numbers, and an unknown severity such as 9 as its number.
    CDBConnectionCore::WriteErrorLog(CDBS_ENGINE_ERROR, CDBConnectionCore::kError, L"100% of %s and %d");
    CDBConnectionCore::WriteErrorLog(1055, CDBConnectionCore::kWarning, L"second");
    CDBConnectionCore::WriteErrorLog(7, 9, L"third");
    std::string log = Log();
    const std::string_view stamp = "9999-99-99 99:99:99.999";
    const char* rest[] = {"; Error Type: Codebase; Error Severity: Error\n\tDescription: 100% of %s and %d\n\n",
                          "; Error Type: 1055; Error Severity: Warning\n\tDescription: second\n\n",
                          "; Error Type: 7; Error Severity: 9\n\tDescription: third\n\n"};
    // The log is consumed from the front, one entry at a time. The time stamp varies and is
    // checked by shape only, the rest must match exactly, and nothing may be left over at the end.
    std::string_view left = log;
    for (const char* entry : rest) {
        // Stops the test here because remove_prefix past the end of the view is undefined.
        ASSERT_GE(left.size(), stamp.size()) << log;
        EXPECT_TRUE(Shaped(left.substr(0, stamp.size()), stamp)) << log;
        left.remove_prefix(stamp.size());
        ASSERT_EQ(left.substr(0, std::strlen(entry)), entry) << log;
        left.remove_prefix(std::strlen(entry));
    }
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(CDBConnectionCore::GetErrorLogPath(), root / "state" / "lumvue" / "DBErrors.log");
}

TEST_F(CoreTest, EngineErrorsAreLoggedAndMarkARebuildExceptInvalidDataFiles) {
    CDBConnectionCore& core = Connect();
    SetRebuildMarker(0);
    std::ofstream(File("Bad.dbf")) << "this is not a table at all, only text long enough";
    EXPECT_EQ(d4open(core.GetCodeBase(), File("Bad.dbf").c_str()), nullptr);
    // The argument is only a general failure; the e4data read back next shows that the real number
    // comes from the engine's context.
    EXPECT_EQ(core.TranslateEngineError(-1), CDBS_ENGINE_ERROR);
    EXPECT_EQ(core.GetLastEngineError(), e4data);
    EXPECT_NE(Log().find("Error Type: Codebase; Error Severity: Error\n\tDescription: Codebase Error=-200 ("),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("file=" + File("Bad.dbf")), std::string::npos) << Log();
    // An invalid data file leaves the marker at 0, unlike the expression error below.
    EXPECT_EQ(RebuildMarker(), 0u);

    CTestTable table(&core);
    ASSERT_EQ(table.Create(), CDBS_SUCCESS);
    ASSERT_EQ(table.Open(0), CDBS_SUCCESS);
    // The plus sign lacks its right operand, so the parser fails with -400, and this error does
    // set the marker.
    EXPECT_EQ(expr4parse(table.GetData(), "NAME +"), nullptr);
    EXPECT_EQ(core.TranslateEngineError(-1), CDBS_ENGINE_ERROR);
    EXPECT_NE(Log().find("Codebase Error=-400"), std::string::npos) << Log();
    EXPECT_EQ(RebuildMarker(), 1u);
    SetRebuildMarker(0);
}

TEST_F(CoreTest, SystemErrorsKeepErrnoAndItsText) {
    CDBConnectionCore& core = Connect();
    // The caller gets one fixed code for system errors; which error it was has to be read from
    // GetLastSystemError.
    EXPECT_EQ(core.RecordSystemError(ENOSPC), CDBS_SYSTEM_ERROR);
    EXPECT_EQ(core.GetLastSystemError(), ENOSPC);
    EXPECT_EQ(core.GetLastSystemErrorText(), L"No space left on device");
    EXPECT_NE(Log().find("Error Type: 1014; Error Severity: Error\n\tDescription: No space left on device"),
              std::string::npos);
}

TEST_F(CoreTest, TraceStampsCountFromThePreviousLine) {
    CDBConnectionCore& core = Connect();
    std::vector<std::wstring> stamps;
    // The sink runs inside Trace, on the calling thread, so both stamps are there as soon as the
    // two calls return.
    core.SetTraceSink([&](const wchar_t* source, const wchar_t* text, const wchar_t* stamp) {
        EXPECT_STREQ(source, L"Source");
        EXPECT_STREQ(text, L"text");
        stamps.push_back(stamp);
    });
    core.Trace(L"Source", L"text");
    core.Trace(L"Source", L"text");
    ASSERT_EQ(stamps.size(), 2u);
    // The first line has no predecessor and carries digits only. The second repeats those digits
    // and adds the time passed, in a form like "12345 (+0.000021 sec.)".
    EXPECT_TRUE(!stamps[0].empty() && std::all_of(stamps[0].begin(), stamps[0].end(), ::iswdigit));
    std::wstring_view second = stamps[1];
    ASSERT_EQ(second.substr(0, stamps[0].size() + 3), stamps[0] + L" (+");
    second.remove_prefix(stamps[0].size() + 3);
    size_t dot = second.find(L'.');
    ASSERT_NE(dot, std::wstring_view::npos);
    // Only the part from the dot on is checked for its shape, so a slow run with more whole
    // seconds still passes.
    EXPECT_TRUE(Shaped(second.substr(dot), std::wstring_view(L".999999 sec.)")));
}

}  // namespace
}  // namespace
}  // namespace ConnectionCoreTest_cpp
