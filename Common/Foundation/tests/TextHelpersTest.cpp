/*
 * Checks the string, hash, conversion and allocation helpers with tables of inputs and expected
 * results, then the trace functions and timers built on top. Trace output is caught by a hook that
 * appends to a global list, and the fixture puts the previous hook back. Timers are tested twice:
 * on the real clock with lower bounds and orderings, and on an injected clock with exact
 * milliseconds. Hook and clock are shared by the whole process, so a test that installs one must
 * remove it again.
 */
#include "Foundation/TextHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/DeltaTimer.h"
#include "Foundation/Trace.h"
#include "Win/WinTime.h"

namespace TextHelpersTest_cpp {
namespace {
namespace {

// The literal is widened before the exact comparison: a non-ASCII literal meets its own wide
// text, and case counts.
TEST(TextHelpers, IsDifferentFromWidensTheLiteral) {
    // The literals are UTF-8 bytes, so \xc3\xa9 must become the single character U+00E9 before
    // comparing. A null literal counts as empty text.
    struct Case {
        std::wstring text;
        const char* literal;
        bool different;
    } cases[] = {
        {L"Default", "Default", false},
        {L"default", "Default", true},
        {L"Default ", "Default", true},
        {L"Caf\u00e9 \u65e5\u672c", "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac", false},
        {L"Cafe", "Caf\xc3\xa9", true},
        {L"", "", false},
        {L"a", "", true},
        {L"", nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDifferentFrom(c.text, c.literal), c.different) << c.literal;
}

TEST(TextHelpers, DuplicateAndCopy) {
    // Null input still yields an allocated empty string, so the caller can free the result without
    // a special case.
    wchar_t* empty = DuplicateString(nullptr);
    EXPECT_STREQ(empty, L"");
    delete[] empty;
    char* a = DuplicateStringA("abc");
    EXPECT_STREQ(a, "abc");
    delete[] a;

    // At most size - 2 characters are copied: size 5 gives "ABC", and sizes 2 and 1 leave just the
    // terminator.
    struct Case {
        const wchar_t* text;
        int size;
        const wchar_t* expected;
    } upper[] = {{L"abc", 8, L"ABC"}, {L"abcdef", 5, L"ABC"}, {L"ab", 2, L""}, {L"ab", 1, L""}};
    for (const auto& c : upper) {
        wchar_t out[8];
        // The filler makes a missing terminator visible, since fresh stack memory might happen to
        // hold zeros.
        std::wmemset(out, L'#', 8);
        CopyUpper(out, c.text, c.size);
        EXPECT_STREQ(out, c.expected) << c.text << c.size;
    }
}

TEST(TextHelpers, CopyUnquoted) {
    // Leading quotes are skipped and the next quote ends the text. The result is 1 if the text
    // fits with its terminator: "plain" needs 6, so size 5 keeps four characters and answers 0.
    struct Case {
        const wchar_t* text;
        int size;
        const wchar_t* expected;
        int result;
    } cases[] = {
        {L"\"a b\" c", 16, L"a b", 1},
        {L"\"\"\"x", 16, L"x", 1},
        {L"plain", 16, L"plain", 1},
        {L"plain", 6, L"plain", 1},
        {L"plain", 5, L"plai", 0},  // fills up first; still terminated
    };
    for (const auto& c : cases) {
        wchar_t out[16];
        EXPECT_EQ(CopyUnquoted(c.text, out, c.size), c.result) << c.text;
        EXPECT_STREQ(out, c.expected) << c.text;
    }
    // Size 0 leaves no room even for a terminator, so the call just fails.
    wchar_t out[2];
    EXPECT_EQ(CopyUnquoted(L"x", out, 0), 0);
}

TEST(TextHelpers, RemoveSpacesHashAndSqrt) {
    wchar_t text[] = L" a b  c ";
    RemoveSpaces(text);
    EXPECT_STREQ(text, L"abc");

    EXPECT_EQ(HashStringA(nullptr, 97, false), 0);
    EXPECT_EQ(HashStringA("ABC", 1000, true), HashStringA("abc", 1000, true));
    EXPECT_NE(HashStringA("ABC", 100000, false), HashStringA("abc", 100000, false));
    // h = c * (h + 1): 'a' = 97, then 98 * 98 = 9604.
    EXPECT_EQ(HashStringA("ab", 100000, false), 9604);
    // The modulus is the second argument: 9604 mod 1000 is 604.
    EXPECT_EQ(HashStringA("ab", 1000, false), 604);
    // Characters above 127 count as negative values; the remainder keeps the sign.
    EXPECT_EQ(HashStringA("\xFF", 7, false), -1);
    // A modulus of 0 answers 0 instead of dividing by it.
    EXPECT_EQ(HashStringA("x", 0, false), 0);

    // The root is rounded down, so 99 gives 9. 0xFFFE0001 is 65535 squared, the last point where
    // the result changes; an intermediate square above it would overflow 32 bits.
    struct Case {
        uint32_t value, root;
    } roots[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10}, {0xFFFFFFFFu, 65535}, {0xFFFE0001u, 65535}};
    for (const auto& c : roots) EXPECT_EQ(IntSqrt(c.value), c.root) << c.value;
}

// Runs of digits compare as numbers, so 2 comes before 10 and 02 equals 2; letters compare without
// case. Results are exactly -1, 0 or 1.
TEST(TextHelpers, LogicalNameOrder) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    } cases[] = {
        {L"img2", L"img10", -1}, {L"IMG2", L"img2", 0},  {L"img02", L"img2", 0}, {L"a", L"b", -1},
        {L"b", L"A", 1},         {L"img", L"img1", -1}, {L"10", L"9", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareNamesLogical(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(TextHelpers, HeapSlots) {
    char* p = static_cast<char*>(std::malloc(4));
    void* slot = p;
    // The new block is stored in the slot and also returned. From here on p is stale and must not
    // be used.
    void* fresh = ReplaceAllocation(&slot, 16);
    EXPECT_EQ(fresh, slot);
    ASSERT_NE(slot, nullptr);
    FreeAndNull(&slot);
    EXPECT_EQ(slot, nullptr);
    int* typed = static_cast<int*>(std::malloc(sizeof(int)));
    FreeAndNull(typed);
    EXPECT_EQ(typed, nullptr);
}

TEST(TextHelpers, Utf8Conversions) {
    char* out = nullptr;
    EXPECT_EQ(WideToUtf8(L"", &out, -1), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], 0);
    delete[] out;

    out = nullptr;
    EXPECT_EQ(WideToUtf8(L"caf\u00E9", &out, -1), 6);
    EXPECT_STREQ(out, "caf\xC3\xA9");
    delete[] out;

    char small[4];
    char* smallPtr = small;
    EXPECT_EQ(WideToUtf8(L"caf\u00E9", &smallPtr, 4), 0);  // does not fit
    char fits[8];
    char* fitsPtr = fits;
    EXPECT_EQ(WideToUtf8(L"ab", &fitsPtr, 8), 3);
    EXPECT_STREQ(fits, "ab");
    // With an explicit size a null buffer is an error, not a request to allocate.
    char* nullOut = nullptr;
    EXPECT_EQ(WideToUtf8(L"ab", &nullOut, 8), 0);

    wchar_t* wide = nullptr;
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x93\xB7", &wide, -1), 2);  // one wide character here
    EXPECT_EQ(wide[0], wchar_t(0x1F4F7));
    delete[] wide;
}

std::vector<std::wstring> g_lines;
void Capture(const wchar_t* line) { g_lines.emplace_back(line); }

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        m_old = SetTraceHook(&Capture);
    }
    void TearDown() override { SetTraceHook(m_old); }
    TraceHook m_old = nullptr;
};

TEST_F(TraceTest, BuildsTheLinesAndTheDefaultSinkDiscardsThem) {
    DebugTrace(L"%ls=%d", L"x", 5);
    DbgPrintf("file.cpp", 12, L"v%d", 3);
    // Set immediately before the call, which turns errno into text and must leave it unchanged for
    // the caller.
    errno = ENOENT;
    TraceLastError(L"open %ls", L"a");
    EXPECT_EQ(errno, ENOENT);
    // The error number sits in the low 16 bits, so the message text must match the one for plain
    // ENOENT.
    TraceErrorCode(0x80070000u | ENOENT, L"code");
    errno = 0;
    TraceLastError(L"none");
    ASSERT_EQ(g_lines.size(), 5u);
    EXPECT_EQ(g_lines[0], L"x=5");
    EXPECT_EQ(g_lines[1], L"[dbg_printf(file.cpp:12)]: v3");
    // The system's wording may vary, so just the 9-character prefix is fixed; the text after it is
    // compared with the next line's.
    EXPECT_EQ(g_lines[2].rfind(L"open a : ", 0), 0u);
    EXPECT_GT(g_lines[2].size(), 9u);
    EXPECT_EQ(g_lines[3], L"code : " + std::wstring(g_lines[2].substr(9)));
    EXPECT_EQ(g_lines[4], L"none");

    // Text too long for the formatting buffer is replaced by a fixed error line, not cut.
    std::wstring huge(5000, L'x');
    DbgPrintf("f", 1, L"%ls", huge.c_str());
    EXPECT_EQ(g_lines.back(), L"[dbg_printf(f:1)]: *** vsprintf error ***");

    SetTraceHook(nullptr);
    DebugTrace(L"dropped");
    EXPECT_EQ(g_lines.size(), 6u);
}

TEST_F(TraceTest, DeltaTimerTracesOnlyWithALabel) {
    { DeltaTimer quiet; }
    EXPECT_TRUE(g_lines.empty());
    {
        // Two explicit traces plus one from the destructor make three lines, so the block must
        // close before the count.
        DeltaTimer timer(L"load");
        timer.Trace(L"step", true, true);
        timer.Trace(nullptr, false, false);
    }
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[0].rfind(L"load (step): ", 0), 0u);
    EXPECT_NE(g_lines[0].find(L" ms ("), std::wstring::npos);
    EXPECT_EQ(g_lines[1].rfind(L"load: ", 0), 0u);
    EXPECT_EQ(g_lines[2].back(), L'\n');

    g_lines.clear();
    // Without a label an explicit Trace still writes, under the default name; it is the destructor
    // that stays quiet.
    DeltaTimer unnamed;
    unnamed.Trace(L"n", false, false);
    EXPECT_EQ(g_lines[0].rfind(L"DeltaTimer (n):     ", 0), 0u);
}

TEST(DeltaTimer, RoundsHalfUpAndMeasuresOnTheSteadyClock) {
    EXPECT_EQ(DeltaTimer::SecondsToMs(0.0f), 0);
    EXPECT_EQ(DeltaTimer::SecondsToMs(0.0004f), 0);
    EXPECT_EQ(DeltaTimer::SecondsToMs(0.0005f), 1);
    EXPECT_EQ(DeltaTimer::SecondsToMs(1.2345f), 1235);

    // A sleep lasts at least as long as asked, so only lower bounds and orders are checked.
    DeltaTimer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    timer.SetMark();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const int sinceMark = timer.MsSinceMark();
    const int elapsed = timer.ElapsedMs();
    EXPECT_GE(sinceMark, 30);
    EXPECT_GE(elapsed, sinceMark + 29);  // the 30 ms before the mark, less rounding
    EXPECT_GE(timer.SecondsSinceMark(), 0.03f);
    EXPECT_GE(timer.ElapsedSeconds(), 0.06f);
    timer.Restart();  // start and mark both move to now
    // Read before the mark's time, so with both starting at the same moment it cannot be the
    // larger one.
    const int sinceRestart = timer.ElapsedMs();
    EXPECT_LE(sinceRestart, timer.MsSinceMark());
}

TEST(TickTimer, CountsFromItsStart) {
    const uint32_t start = StartTickTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t since = TicksSinceTickTimer();
    EXPECT_GE(since, 30u);
    // Read after `since`, so the limit cannot be too small; unsigned subtraction stays right if
    // the tick count wraps.
    EXPECT_LE(since, GetTickCount() - start);
}

}  // namespace

namespace {
// Nanoseconds. Atomic because the reader thread loads it while the test thread advances it.
std::atomic<int64_t> g_ticks{5'000'000'000};
int64_t TestTicks() { return g_ticks.load(); }
}  // namespace

// Paced work is tested on a clock the test moves: the milliseconds round half up, and a timer
// read on another thread while the clock moves sees one of its values.
TEST(DeltaTimerClock, AnInjectedClockDrivesEveryTimerUntilItIsTakenAway) {
    // Installed before the timer is built, so that its start is taken from the same clock as later
    // readings.
    DeltaTimer::SetClock(&TestTicks);
    DeltaTimer timer;
    EXPECT_EQ(timer.ElapsedMs(), 0);
    // 20.499999 ms rounds down to 20; one more nanosecond reaches 20.5 and rounds up to 21.
    g_ticks += 20'499'999;  // 20.5 ms less a nanosecond
    EXPECT_EQ(timer.ElapsedMs(), 20);
    g_ticks += 1;
    EXPECT_EQ(timer.ElapsedMs(), 21);
    timer.Restart();
    EXPECT_EQ(timer.ElapsedMs(), 0);
    std::thread reader([&] {
        DeltaTimer other;
        for (int i = 0; i < 1000; ++i) EXPECT_GE(other.ElapsedMs(), 0);
    });
    for (int i = 0; i < 1000; ++i) g_ticks += 1'000'000;
    reader.join();
    EXPECT_EQ(timer.ElapsedMs(), 1000);
    // Left in place, the test clock would stand still for all later timers in this process.
    DeltaTimer::SetClock(nullptr);
    DeltaTimer steady;
    EXPECT_LT(steady.ElapsedMs(), 1000);
}

}  // namespace
}  // namespace TextHelpersTest_cpp
