/*
 * Checks the sign-up's rules: when it is shown, which addresses and fields pass, and what XML is
 * built from them. The registry cases run in a fixture that points LUMVUE_REGISTRY_DIR at a fresh
 * temporary folder, so nothing stored by one case reaches the next. They store a flag and a date,
 * raw or through WriteSignupValues, and then ask ShouldShowSignup with the same moment the date
 * was reckoned from. The address, field and XML cases need no registry and stand outside the
 * fixture.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Browser/JoinSignup.h"
#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace JoinSignupTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\SignupTest";

// Goes through FILETIME ticks because the fields of a SYSTEMTIME cannot be subtracted across a
// month's end. extraSeconds reaches further back: 6 days and 86399 seconds are 604799 seconds, one
// short of seven days.
SYSTEMTIME DaysBefore(const SYSTEMTIME& now, int64_t days, int64_t extraSeconds = 0) {
    FILETIME ft{};
    SystemTimeToFileTime(&now, &ft);
    const uint64_t ticks = FileTimeToU64(ft) - uint64_t(days * 86400 + extraSeconds) * kFileTimeTicksPerSecond;
    const FILETIME back = U64ToFileTime(ticks);
    SYSTEMTIME time;
    FileTimeToSystemTime(&back, &time);
    return time;
}

SYSTEMTIME Now() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now;
}

class SignupValues : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-signup-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and not a literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // The variable is set first, so whatever is opened after this call is looked for in the
        // new folder.
        registry::CloseHives();
    }
    // The hives are closed while their folder and the variable still exist; only then is the
    // folder removed.
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(dir_);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // The caller gives the size, so a test can also store a value whose size does not fit its
    // type.
    static void SetBytes(const wchar_t* name, const void* data, DWORD size) {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
        key.SetBinary(name, data, size);
    }
    // Opening is enough to create the key: ShouldShowSignup answers false before this call and
    // true after it, with no value stored.
    static void MakeKey() {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    }
    fs::path dir_;
};

}  // namespace

TEST_F(SignupValues, ShowRuleByLanguageFlagAndDate) {
    const SYSTEMTIME now = Now();
    EXPECT_FALSE(ShouldShowSignup(L"EN", kKey, now));  // no key
    MakeKey();
    EXPECT_TRUE(ShouldShowSignup(L"DE", kKey, now));   // no flag: shown
    EXPECT_TRUE(ShouldShowSignup(L"en", kKey, now));
    EXPECT_FALSE(ShouldShowSignup(L"NL", kKey, now));
    EXPECT_FALSE(ShouldShowSignup(L"", kKey, now));

    struct Case {
        uint32_t flag;
        int64_t daysAgo, secondsAgo;
        bool shown;
    };
    // With flag 0 the limit is seven full days: 6 days and 86399 seconds is still too early,
    // exactly 7 days is shown. Flag 1 hides it even after 30 days.
    for (const Case& c : {Case{0, 6, 0, false}, Case{0, 6, 86399, false}, Case{0, 7, 0, true}, Case{0, 30, 0, true},
                          Case{1, 30, 0, false}, Case{0, 0, 0, false}}) {
        const SYSTEMTIME then = DaysBefore(now, c.daysAgo, c.secondsAgo);
        SetBytes(kShowSignupValue, &c.flag, 4);
        SetBytes(kSignupDateValue, &then, 16);
        EXPECT_EQ(ShouldShowSignup(L"FR", kKey, now), c.shown) << c.daysAgo << " days, flag " << c.flag;
    }
}

TEST_F(SignupValues, ValuesOfTheWrongSizeAreUnreadable) {
    const SYSTEMTIME now = Now();
    const SYSTEMTIME old = DaysBefore(now, 30);
    const uint32_t zero = 0;
    // A flag of another size counts as missing: shown.
    SetBytes(kShowSignupValue, &old, 8);
    SetBytes(kSignupDateValue, &old, 16);
    // The eight stored bytes begin with the year and month, so read as a flag they would not be
    // zero.
    EXPECT_TRUE(ShouldShowSignup(L"IT", kKey, now));
    // A date of another size, or no real date, is unreadable: not shown.
    SetBytes(kShowSignupValue, &zero, 4);
    SetBytes(kSignupDateValue, &old, 12);
    // The flag is now a readable zero, so the date decides. Thirty days would be long enough, and
    // only the size of 12 makes the answer false.
    EXPECT_FALSE(ShouldShowSignup(L"IT", kKey, now));
    SYSTEMTIME bad = old;
    // The size is right this time; month 13 makes the conversion to a FILETIME fail.
    bad.wMonth = 13;
    SetBytes(kSignupDateValue, &bad, 16);
    EXPECT_FALSE(ShouldShowSignup(L"IT", kKey, now));
    // A date before 1900 counts as time 0: long ago.
    SYSTEMTIME early = old;
    early.wYear = 1850;
    SetBytes(kSignupDateValue, &early, 16);
    // FILETIME itself reaches back to 1601, so 1850 converts well and the limit at 1900 is a rule
    // of its own.
    EXPECT_TRUE(ShouldShowSignup(L"ES", kKey, now));
}

// There is no MakeKey here: WriteSignupValues has to create the key itself, or the first check
// would find none and fail.
TEST_F(SignupValues, WrittenValuesAreReadBack) {
    const SYSTEMTIME now = Now();
    WriteSignupValues(kKey, 0, DaysBefore(now, 8));
    EXPECT_TRUE(ShouldShowSignup(L"EN", kKey, now));
    // Eight days pass the seven-day limit both times, so the flag alone turns the answer. The
    // second write replaces the first.
    WriteSignupValues(kKey, 1, DaysBefore(now, 8));
    EXPECT_FALSE(ShouldShowSignup(L"EN", kKey, now));
}

TEST(SignupAddress, AddressRule) {
    struct Case {
        const wchar_t* address;
        bool valid;
    };
    for (const Case& c : {Case{L"a@b.c", true}, Case{L"tom@example.com", true}, Case{L"@b.cd", false},
                          Case{L"ab@.cd", false}, Case{L"ab@c.d.e", true},
                          Case{L"abc@d.", false}, Case{L"a@bc", false}, Case{L"a<b@c.de", false},
                          Case{L"a&b@c.de", false}, Case{L"ab@cd.e>", false}, Case{L"abcdef", false},
                          Case{L"a@b.", false}, Case{L"", false}})
        EXPECT_EQ(IsValidSignupAddress(c.address), c.valid) << win::WideToUtf8(c.address);
}

TEST(SignupAddress, EmptyFieldsAreNamedAddressFirst) {
    struct Case {
        const wchar_t *first, *address;
        unsigned text;
        SignupField focus;
    };
    // Emptiness is tested for both fields before the address's form: an empty name with the
    // address "bad" reports the empty field, not the bad address. Text 0 with kNone means that
    // both pass.
    for (const Case& c : {Case{L"", L"", kSignupEmptyFieldText, SignupField::kEmail},
                          Case{L"Tom", L"", kSignupEmptyFieldText, SignupField::kEmail},
                          Case{L"", L"a@b.c", kSignupEmptyFieldText, SignupField::kFirstName},
                          Case{L"", L"bad", kSignupEmptyFieldText, SignupField::kFirstName},
                          Case{L"Tom", L"bad", kSignupBadAddressText, SignupField::kEmail},
                          Case{L"Tom", L"a@b.c", 0, SignupField::kNone}}) {
        const SignupCheck check = CheckSignupFields(c.first, c.address);
        EXPECT_EQ(check.textId, c.text);
        EXPECT_EQ(check.focus, c.focus);
    }
}

// Every text we send is XML that another reader (xmllint) takes, with the name's markup replaced.
TEST(SignupXml, XmllintAcceptsWhatWeSend) {
    struct Case {
        const wchar_t* first;
        bool newsletters;
        const char* expectedName;
    };
    // The process id keeps test runs at the same time from writing each other's file.
    const fs::path file = fs::temp_directory_path() / ("lumvue-signup-" + std::to_string(::getpid()) + ".xml");
    // Each markup or control character becomes one underscore, so <b>Ann</b> turns into
    // _b_Ann_/b_. Quotes, the tab and letters beyond ASCII stay as they are.
    for (const Case& c : {Case{L"Tom&Jerry", false, "Tom_Jerry"}, Case{L"<b>Ann</b>", true, "_b_Ann_/b_"},
                          Case{L"Zo\u00eb \"Q\" O'Neil", true, "Zo\xc3\xab \"Q\" O'Neil"},
                          Case{L"tab\tbell\a", false, "tab\tbell_"}}) {
        const std::wstring xml = BuildSignupXml(c.first, L"a@b.c", c.newsletters);
        { std::ofstream(file, std::ios::binary) << win::WideToUtf8(xml); }
        // The stream above is a temporary, so the file is flushed and closed before xmllint opens
        // it. Errors are sent into the same pipe to appear in the failure message.
        const std::string command = "xmllint --noout --xpath 'concat(/NewsletterSub/FirstName,\"|\",/NewsletterSub/"
                                    "Newsletters,\"|\",/NewsletterSub/@version)' " + file.string() + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        // One byte is held back and the array starts zeroed, so the buffer is always a terminated
        // string when printed.
        char buffer[256] = {};
        const size_t read = std::fread(buffer, 1, sizeof buffer - 1, pipe);
        EXPECT_EQ(::pclose(pipe), 0) << buffer;
        std::string answer(buffer, read);
        // The newline is dropped only if it is there, so the comparison holds either way.
        if (!answer.empty() && answer.back() == '\n') answer.pop_back();
        EXPECT_EQ(answer,
                  std::string(c.expectedName) + "|" + (c.newsletters ? "true" : "false") + "|1.0");
    }
    fs::remove(file);
}

TEST(SignupXml, TheFormatAsTheServiceReadsIt) {
    // The text is compared byte for byte: no XML declaration, CR LF between the elements and
    // nothing after the closing tag.
    EXPECT_EQ(BuildSignupXml(L"Tom", L"a@b.c", false),
              L"<NewsletterSub version=\"1.0\">\r\n<FirstName>Tom</FirstName>\r\n<EmailAddress>a@b.c</EmailAddress>"
              L"\r\n<Newsletters>false</Newsletters>\r\n</NewsletterSub>");
}

}  // namespace
}  // namespace JoinSignupTest_cpp
