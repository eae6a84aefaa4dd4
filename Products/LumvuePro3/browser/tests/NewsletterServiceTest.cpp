// The sign-up's post to the news service against a loopback python3 server made here: what the
// server received is the XML we built, as xmllint reads it; a refusing or closed service is no
// acceptance; only web addresses in the setting count.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Browser/JoinSignup.h"
#include "Browser/NewsletterService.h"
#include "Foundation/RegistryKey.h"
#include "LoopbackServer.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace NewsletterServiceTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing post shows up as a failed
// comparison.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Appends the count each read returned, so output longer than the buffer arrives whole. The exit
// status is dropped and callers judge by the text alone; a pipe that fails to open gives an empty
// string.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class NewsletterService : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-newsletter-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        // The served folder and the registry folder share one root, so a single removal at the end
        // clears both.
        fs::create_directories(root_ / "site");
        fs::create_directories(root_ / "reg");
        setenv("LUMVUE_REGISTRY_DIR", (root_ / "reg").c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        // Closed before the folder goes, while the variable still names it.
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(root_);
    }
    // Makes a usable address only once the port is known to be above 0, which the tests assert
    // first.
    static std::string Address(const LoopbackServer& server, const std::string& name) {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + "/" + name;
    }
    fs::path root_;
};

}  // namespace

TEST_F(NewsletterService, TheServiceReceivesTheSignupXml) {
    // Being local to the test, the server is stopped and waited for before TearDown removes the
    // folder it writes to.
    LoopbackServer server(root_ / "site", true);
    // The constructor waits until the script prints its port, and by then the socket is listening.
    // Port 0 means it did not start.
    ASSERT_GT(server.Port(), 0);
    const std::wstring xml = BuildSignupXml(L"Tom&Jerry", L"tom@example.org", true);
    ASSERT_TRUE(UploadNewsletterXML(Address(server, "signup"), xml));
    // The server stores the body and its type before it answers, so both files are there once the
    // upload has returned true.
    const fs::path posted = root_ / "site" / "posted-signup";
    EXPECT_EQ(ReadAll(posted.string() + ".type"), "text/xml; charset=utf-8");
    const std::string read = Output("xmllint --noout --xpath 'concat(/NewsletterSub/FirstName,\"|\",/NewsletterSub/"
                                 "EmailAddress,\"|\",/NewsletterSub/Newsletters)' '" + posted.string() + "' 2>&1");
    // The ampersand was already an underscore when sent, as BuildSignupXml replaces markup in the
    // name.
    EXPECT_EQ(read, "Tom_Jerry|tom@example.org|true\n") << ReadAll(posted);
}

TEST_F(NewsletterService, ARefusalOrNoServiceIsNoAcceptance) {
    LoopbackServer server(root_ / "site", true);
    ASSERT_GT(server.Port(), 0);
    const std::wstring xml = BuildSignupXml(L"Ann", L"ann@example.org", false);
    // The server takes the whole body and then answers 500, so delivery without a good status does
    // not count.
    EXPECT_FALSE(UploadNewsletterXML(Address(server, "refuse"), xml));
    // The port was free a moment ago and has no listener, so the connection itself fails.
    EXPECT_FALSE(UploadNewsletterXML("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/signup", xml));
    // Not a web address: nothing is read or sent.
    std::ofstream(root_ / "local.xml") << "x";
    // The file does exist, so the refusal comes from the kind of address and not from a failed
    // read.
    EXPECT_FALSE(UploadNewsletterXML("file://" + (root_ / "local.xml").string(), xml));
}

TEST_F(NewsletterService, TheSettingCountsOnlyAsAWebAddress) {
    // Has to come before the loop, which stores values under the same key.
    EXPECT_EQ(SignupServiceAddress(), "") << "unset by default";
    const struct {
        const wchar_t* stored;
        const char* read;
    } cases[] = {
        {L"https://news.example.org/signup", "https://news.example.org/signup"},
        {L"http://127.0.0.1:8000/signup", "http://127.0.0.1:8000/signup"},
        {L"file:///etc/passwd", ""},
        {L"ftp://example.org/", ""},
        {L"", ""},
    };
    // Each row overwrites the value of the one before. The refused rows follow accepted ones, so
    // an empty answer also shows that the setting is read anew on each call and no earlier address
    // is kept.
    for (const auto& c : cases) {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"SignupServiceAddress", c.stored), ERROR_SUCCESS);
        EXPECT_EQ(SignupServiceAddress(), c.read);
    }
}

}  // namespace
}  // namespace NewsletterServiceTest_cpp
