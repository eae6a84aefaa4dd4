// The newsletter sign-up at the start of the program: with the sign-up's values saying the last
// offer was seven days ago (language EN, the program's), and the news service's address set to a
// loopback python3 server made here, the dialog comes after the start; signed up, the server
// receives the sign-up XML (read back by xmllint) and the thanks follow; the offer is not made
// again. Six days ago, no offer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef PYTHON3
#define PYTHON3 "/usr/bin/python3"
#endif
#include "LoopbackServer.h"
#include "Foundation/RegistryKey.h"
#include "LumvueProgramTest.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/WinTime.h"

namespace SignupProgramTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

constexpr const char* kTitle = "^Join the Lumvue Community$";

class SignupProgramTest : public LumvueProgramTest {
protected:
    SignupProgramTest() : LumvueProgramTest("signup-program") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        fs::create_directories(root_ / "site");
    }
    // The values a closed sign-up leaves: shown again later, closed `days` ago; and the service.
    void StoreSignupState(int days, int port) {
        SYSTEMTIME now;
        GetSystemTime(&now);
        FILETIME ft{};
        SystemTimeToFileTime(&now, &ft);
        const FILETIME back = U64ToFileTime(FileTimeToU64(ft) - uint64_t(days) * 86400 * kFileTimeTicksPerSecond);
        SYSTEMTIME then;
        FileTimeToSystemTime(&back, &then);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const uint32_t showAgain = 0;
        RegSetValueExW(key, L"ShowJoinSignup", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&showAgain), 4);
        RegSetValueExW(key, L"JoinSignupDate", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&then), 16);
        RegCloseKey(key);
        RegistryKey text;
        ASSERT_EQ(text.Open(HKEY_CURRENT_USER, kAppKey), ERROR_SUCCESS);
        const std::wstring address = L"http://127.0.0.1:" + std::to_wstring(port) + L"/signup";
        ASSERT_EQ(text.SetString(L"SignupServiceAddress", address.c_str()), ERROR_SUCCESS);
        text.Close();
        registry::CloseHives();
    }
    static std::vector<uint8_t> StoredBytes(const wchar_t* name) {
        registry::CloseHives();
        HKEY key = nullptr;
        std::vector<uint8_t> bytes(64);
        DWORD size = DWORD(bytes.size());
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
        if (RegQueryValueExW(key, name, nullptr, nullptr, bytes.data(), &size) != ERROR_SUCCESS) size = 0;
        RegCloseKey(key);
        registry::CloseHives();
        bytes.resize(size);
        return bytes;
    }
    fs::path Posted() const { return root_ / "site" / "posted-signup"; }
};

}  // namespace

TEST_F(SignupProgramTest, SevenDaysAfterTheLastOfferTheStartOffersTheSignupAndSendsIt) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    StoreSignupState(7, server.Port());
    const fs::path log = root_ / "signup.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    std::string dialog;
    testing_program::WaitUntil([&] { return !(dialog = FindWindow(pid, kTitle)).empty(); }, 30s);
    ASSERT_FALSE(dialog.empty()) << "no sign-up at the start\n" << ReadFile(log);
    Output("xdotool windowfocus --sync " + dialog);
    ShotForReader(dialog, "signup-at-start.png");
    // The first name has the focus; the address follows it.
    TypeText(dialog, "Tom&Jerry");
    PressKeys(dialog, "Tab");
    TypeText(dialog, "tom@example.org");
    PressKeys(dialog, "Return");
    EXPECT_TRUE(testing_program::WaitUntil([&] { return fs::exists(Posted()); }, 15s)) << ReadFile(log);
    const std::string read =
        Output("xmllint --noout --xpath 'concat(/NewsletterSub/FirstName,\"|\",/NewsletterSub/EmailAddress,\"|\","
               "/NewsletterSub/Newsletters)' '" + Posted().string() + "' 2>&1");
    EXPECT_EQ(read, "Tom_Jerry|tom@example.org|false\n") << ReadFile(Posted());
    // The thanks, under the program's name.
    std::string thanks;
    testing_program::WaitUntil([&] { return !(thanks = FindWindow(pid, "^Lumvue Pro$")).empty(); }, 15s);
    ASSERT_FALSE(thanks.empty()) << ReadFile(log);
    ShotForReader(thanks, "signup-thanks.png");
    Output("xdotool windowfocus --sync " + thanks + " key Return");
    EXPECT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro$"));
    ExpectClosesAndEnds(frame, pid, log);
    // Signed up: never offered again.
    EXPECT_EQ(StoredBytes(L"ShowJoinSignup"), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(StoredBytes(L"JoinSignupDate").size(), 16u);
}

TEST_F(SignupProgramTest, SixDaysAfterTheLastOfferTheStartOffersNothing) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    StoreSignupState(6, server.Port());
    const fs::path log = root_ / "no-signup.log";
    Events().Mark();
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The start-up step has run once the first listing is complete.
    EXPECT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    EXPECT_TRUE(FindWindow(pid, kTitle, 10s).empty());
    ExpectClosesAndEnds(frame, pid, log);
    EXPECT_FALSE(fs::exists(Posted()));
}

}  // namespace
}  // namespace SignupProgramTest_cpp

#undef PYTHON3
