// The phone wizard in the started program: File › Acquire › From Mobile Phone… opens it over the
// phone folder and destination the last run kept; Next copies the phone's three photos into a
// dated folder, Next shows the summary and Finish, with the show box set, makes the frame list
// the copied photos.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "Import/MobilePhoneSync.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/RegistryStore.h"

namespace PhoneWizardProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

class PhoneWizardProgramTest : public LumvueProgramTest {
protected:
    PhoneWizardProgramTest() : LumvueProgramTest("phone-wizard") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        phone_ = root_ / "phone";
        destination_ = root_ / "pictures" / "phone";
        StoreQuietNormalStart(kAppKey);
        fs::create_directories(phone_);
        const struct {
            const char* path;
            const char* colour;
        } photos[] = {{"IMG_1.jpg", "#d02020"}, {"IMG_2.jpg", "#20a020"}, {"IMG_3.jpg", "#2020d0"}};
        for (const auto& p : photos)
            Output(std::string("convert -size 160x120 xc:'") + p.colour + "' " + (phone_ / p.path).string());
        // The folders of an earlier run; the wizard shows what it kept, and the show box set.
        {
            CMobilePhoneSyncSettings settings(HKEY_CURRENT_USER, kAppKey);
            settings.sourceFolder = phone_.wstring();
            settings.destinationFolder = destination_.wstring();
            settings.enableBrowseToFolder = 1;
        }
        registry::CloseHives();
    }

    fs::path log_, phone_, destination_;
};

TEST_F(PhoneWizardProgramTest, FromMobilePhoneCopiesThePhotosAndTheFrameListsThem) {
    Events().Mark();
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    PressMenuKey(frame, "alt+f");
    PressSubmenuKey("q");
    const std::string acquire = Events().LinesOf("submenu opened").back();
    EXPECT_NE(acquire.find("\"id\":2538,\"enabled\":true"), std::string::npos) << acquire;
    Events().Mark();
    Output("xdotool key m");
    ASSERT_FALSE(WaitForEvent("phone wizard page", {"\"page\":\"welcome\"", "\"buttons\":2"}).empty()) << Events().Since();
    const std::string wizard = FindWindow(pid, "^Mobile Phone Wizard$");
    ASSERT_FALSE(wizard.empty()) << Events().Since();
    Keep(wizard, "phone-wizard-welcome.png");

    Events().Mark();
    PressKeys(wizard, "alt+n");
    ASSERT_FALSE(WaitForEvent("phone wizard page", {"\"page\":\"copy\"", "\"buttons\":3", "\"copied\":3,"}).empty())
        << Events().Since() << ReadFile(log_);
    Keep(wizard, "phone-wizard-copy.png");

    Events().Mark();
    PressKeys(wizard, "alt+n");
    ASSERT_FALSE(WaitForEvent("phone wizard page", {"\"page\":\"finish\""}).empty()) << Events().Since();
    Keep(wizard, "phone-wizard-finish.png");

    // Finish: the frame lists the dated folder the photos went into.
    Events().Mark();
    PressKeys(wizard, "alt+f");
    const std::string listing = WaitForEvent("listing complete", {"\"count\":3"});
    ASSERT_FALSE(listing.empty()) << Events().Since() << ReadFile(log_);
    EXPECT_TRUE(std::regex_search(listing, std::regex("\"folder\":\"[^\"]*/pictures/phone/[0-9]{8}_[0-9]{6}\"")))
        << listing;
    for (const char* name : {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"})
        EXPECT_NE(listing.find(std::string("\"name\":\"") + name + "\""), std::string::npos) << name << " " << listing;
    EXPECT_TRUE(WaitForWindowGone(pid, "^Mobile Phone Wizard$"));
    Keep(frame, "phone-wizard-frame.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace PhoneWizardProgramTest_cpp
