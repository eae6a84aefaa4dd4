// The import's advanced options in the registry: what the session takes from the values there
// (missing values, a fixed date of the wrong size or not in the calendar, the date read only in
// date mode 2), what is written at an import's start, the fixed date's bytes beside python3's
// struct, and the subfolder name's rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "Foundation/RegistryKey.h"
#include "Import/ImportAdvancedSettings.h"
#include "Import/ImportSession.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"
#include "WinTesting/ScratchRegistry.h"

namespace ImportAdvancedSettingsTest_cpp {
namespace {

// The path is relative to HKEY_CURRENT_USER. Store opens it there, and the read and write
// functions get the same path, so both sides of a round trip meet in one key.
constexpr const wchar_t* kKey = L"Software\\LumvueTest\\Acquire";

SYSTEMTIME Date(WORD year, WORD month, WORD day, WORD hour, WORD minute) {
    SYSTEMTIME time;
    time.wYear = year, time.wMonth = month, time.wDay = day, time.wHour = hour, time.wMinute = minute;
    return time;
}

// Copied into a vector because the tests need to change the length, which Resized does before the
// bytes are stored.
std::vector<uint8_t> Bytes(const SYSTEMTIME& time) {
    const auto bytes = SystemTimeBytes(time);
    return {bytes.begin(), bytes.end()};
}

// The bytes come by value, so the caller's stay whole. From the 16 bytes of a date, 15 drops the
// high byte of the milliseconds and 17 appends a zero.
std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

class ImportAdvancedSettings : public ScratchRegistryTest {
protected:
    // What a test puts into the key: a value's bytes and type, or nothing for a missing one.
    struct Value {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
        DWORD type;
    };
    // Lowest byte first, as a REG_DWORD is stored: 2 becomes 02 00 00 00. Each uint8_t cast keeps
    // just the low eight bits of the shifted value.
    static Value Dword(const wchar_t* name, DWORD value) {
        return {name, {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)}, REG_DWORD};
    }
    // REG_EXPAND_SZ is also the type the write test expects for this name, so reading is tried on
    // the form that writing produces.
    static Value Text(const wchar_t* name, const std::wstring& text) {
        return {name, win::WideToUtf16LE(text, true), REG_EXPAND_SZ};
    }
    // Returns void because a failing ASSERT_ macro leaves the function it stands in with a plain
    // return. It ends Store, not the test that called it.
    void Store(const std::vector<Value>& values) {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
        // All four values go first, since the key outlives a single case of the loop. Otherwise
        // "mode 2 without the date" would still find the date stored by "all four". The result of
        // DeleteValue is not checked, because a value may well be absent.
        for (const wchar_t* name : {kImportAdvExifDateValue, kImportAdvSysTimeValue, kImportAdvRawJpgValue,
                                    kImportAdvSubFolderValue})
            key.DeleteValue(name);
        for (const Value& value : values)
            ASSERT_EQ(key.SetValue(value.name, value.bytes.data(), DWORD(value.bytes.size()), value.type), ERROR_SUCCESS);
    }
};

TEST_F(ImportAdvancedSettings, TheSessionTakesWhatTheRegistryHolds) {
    const SYSTEMTIME stored = Date(2009, 5, 17, 13, 45);
    SYSTEMTIME badMonth = stored;
    // Only the month differs from the good date and the length stays at 16 bytes, so this case can
    // be refused by the calendar check alone and not by the size check.
    badMonth.wMonth = 13;
    struct Case {
        const char* what;
        std::vector<Value> values;
        int dateMode, companionMode;
        std::wstring subfolder;
        // True when the session must end up with `stored`; false when it must keep the date it was
        // constructed with.
        bool dateTaken;
    };
    // Each value stands on its own. A refused date leaves the mode at 2, and a mode that is not a
    // proper DWORD stays at 0 while the subfolder beside it is still read. The bytes {2, 0} would
    // give 2 if they were merely widened, so the expected 0 shows that the value is turned down.
    const Case cases[] = {
        {"nothing stored", {}, 0, 0, L"", false},
        {"all four",
         {Dword(kImportAdvExifDateValue, 2), {kImportAdvSysTimeValue, Bytes(stored), REG_BINARY},
          Dword(kImportAdvRawJpgValue, 1), Text(kImportAdvSubFolderValue, L"jpeg")},
         2, 1, L"jpeg", true},
        {"mode 2 without the date", {Dword(kImportAdvExifDateValue, 2), Dword(kImportAdvRawJpgValue, 2)}, 2, 2, L"", false},
        {"a date beside mode 1 is not read",
         {Dword(kImportAdvExifDateValue, 1), {kImportAdvSysTimeValue, Bytes(stored), REG_BINARY}}, 1, 0, L"", false},
        {"a date of 15 bytes",
         {Dword(kImportAdvExifDateValue, 2),
          {kImportAdvSysTimeValue, Resized(Bytes(stored), 15), REG_BINARY}},
         2, 0, L"", false},
        {"a date of 17 bytes",
         {Dword(kImportAdvExifDateValue, 2), {kImportAdvSysTimeValue, Resized(Bytes(stored), 17), REG_BINARY}},
         2, 0, L"", false},
        {"month 13", {Dword(kImportAdvExifDateValue, 2), {kImportAdvSysTimeValue, Bytes(badMonth), REG_BINARY}}, 2, 0, L"", false},
        {"a mode of two bytes", {{kImportAdvExifDateValue, {2, 0}, REG_BINARY}, Text(kImportAdvSubFolderValue, L"R a w")},
         0, 0, L"R a w", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.values);
        // A new session for each case, so that an expected 0 or empty name is the default and not
        // left over from the case before.
        CImportSession session(nullptr, L"/tmp");
        // Taken before the read, so the test needs no assumption about which date a new session
        // starts with.
        const SYSTEMTIME before = session.GetFixedDate();
        ReadImportAdvancedSettings(kKey, session);
        EXPECT_EQ(session.GetDateMode(), c.dateMode);
        EXPECT_EQ(session.GetCompanionMode(), c.companionMode);
        EXPECT_EQ(session.GetCompanionSubfolder(), c.subfolder);
        EXPECT_TRUE(session.GetFixedDate() == (c.dateTaken ? stored : before));
    }
}

TEST_F(ImportAdvancedSettings, AMissingKeyLeavesTheDefaults) {
    CImportSession session(nullptr, L"/tmp");
    // A name other than the empty default, because only then can leaving the field alone be told
    // from setting it to empty.
    session.SetCompanionSubfolder(L"kept");
    ReadImportAdvancedSettings(L"Software\\LumvueTest\\NoSuchKey", session);
    EXPECT_EQ(session.GetDateMode(), 0);
    EXPECT_EQ(session.GetCompanionSubfolder(), L"kept");
}

// Written at the start of an import: the date only in mode 2, the name as an expandable string
// with its terminating zero.
TEST_F(ImportAdvancedSettings, WritingKeepsTheDateOnlyInDateMode2) {
    for (const int dateMode : {1, 2}) {
        SCOPED_TRACE(dateMode);
        // Clears the key so that the date found or missed below can come only from this pass's
        // write.
        Store({});
        CImportSession session(nullptr, L"/tmp");
        session.SetDateMode(dateMode);
        // Set in both modes. In mode 1 the session therefore holds a date, and its absence from
        // the key is the writer's choice.
        session.SetFixedDate(Date(2010, 2, 28, 8, 5));
        session.SetCompanionMode(2);
        session.SetCompanionSubfolder(L"jpeg");
        WriteImportAdvancedSettings(kKey, session);
        RegistryKey key;
        ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
        DWORD mode = 0, type = 0, size = 0;
        EXPECT_EQ(key.QueryDWORDValue(kImportAdvExifDateValue, mode), ERROR_SUCCESS);
        EXPECT_EQ(int(mode), dateMode);
        EXPECT_EQ(key.QueryDWORDValue(kImportAdvRawJpgValue, mode), ERROR_SUCCESS);
        EXPECT_EQ(mode, 2u);
        // With no buffer given, the query asks for just the type and the size in bytes.
        ASSERT_EQ(key.QueryValue(kImportAdvSubFolderValue, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_EXPAND_SZ);
        // Five UTF-16 units of two bytes each: 5 * 2 = 10.
        EXPECT_EQ(size, 10u) << "four units and the zero";
        const bool hasDate = key.QueryValue(kImportAdvSysTimeValue, &type, nullptr, &size) == ERROR_SUCCESS;
        EXPECT_EQ(hasDate, dateMode == 2);

        // A second session starts from the defaults, so what it holds afterwards came through the
        // registry. The date is compared in mode 2 only, as mode 1 stores none.
        CImportSession back(nullptr, L"/tmp");
        ReadImportAdvancedSettings(kKey, back);
        EXPECT_EQ(back.GetCompanionSubfolder(), L"jpeg");
        if (dateMode == 2) {
            EXPECT_TRUE(back.GetFixedDate() == session.GetFixedDate());
        }
    }
}

// The stored date is struct's "<8H": year, month, day of week, day, hour, minute, second, ms.
TEST(ImportAdvancedSettingsBytes, TheFixedDateIsEightLittleEndianWords) {
    SYSTEMTIME time = Date(2009, 5, 17, 13, 45);
    // The 17th of May 2009 was a Sunday, which SYSTEMTIME counts as 0. The milliseconds fill both
    // bytes of their word: 999 is 0x03E7 and must appear as e703, so a swapped byte order would
    // show.
    time.wDayOfWeek = 0, time.wSecond = 30, time.wMilliseconds = 999;
    const std::string command = std::string(PYTHON3) +
                                " -c \"import struct,sys; sys.stdout.write(struct.pack('<8H',2009,5,0,17,13,45,30,999).hex())\"";
    const std::string expected = CommandOutput(command);
    // Sixteen bytes give 32 hex digits, and sys.stdout.write adds no newline. If python3 did not
    // run, the test stops here and prints the command.
    ASSERT_EQ(expected.size(), 32u) << command;
    std::string ours;
    for (const uint8_t byte : SystemTimeBytes(time)) {
        // Two digits and the terminating zero.
        char hex[3];
        snprintf(hex, sizeof hex, "%02x", byte);
        ours += hex;
    }
    EXPECT_EQ(ours, expected);
    const auto bytes = SystemTimeBytes(time);
    // Asserted first, because the next line dereferences the optional.
    ASSERT_TRUE(SystemTimeFromBytes(bytes.data(), bytes.size()).has_value());
    EXPECT_TRUE(*SystemTimeFromBytes(bytes.data(), bytes.size()) == time);
}

TEST(CompanionSubfolderName, IsTrimmedAndRefusedWhenEmptyOrWithAReservedCharacter) {
    struct Case {
        std::wstring text;
        // The name after trimming, or nullopt when it is refused.
        std::optional<std::wstring> taken;
    };
    // Only spaces at the ends are trimmed: an inner space stays, and so does a leading tab. Three
    // spaces are refused because nothing is left of them after trimming. The apostrophe is refused
    // along with the characters that Windows reserves.
    const Case cases[] = {
        {L"jpeg", L"jpeg"},
        {L"  raw  ", L"raw"},
        {L"raw files", L"raw files"},
        {L"   ", std::nullopt},
        {L"", std::nullopt},
        {L"it's", std::nullopt},
        {L"a:b", std::nullopt},
        {L"a/b", std::nullopt},
        {L"a\\b", std::nullopt},
        {L"\"q\"", std::nullopt},
        {L"*", std::nullopt},
        {L"<>", std::nullopt},
        {L"why?", std::nullopt},
        {L"a|b", std::nullopt},
        {L"\traw", L"\traw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.text));
        EXPECT_EQ(CheckCompanionSubfolderName(c.text), c.taken);
    }
}

}  // namespace
}  // namespace ImportAdvancedSettingsTest_cpp
