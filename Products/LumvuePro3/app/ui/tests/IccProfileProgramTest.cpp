// The colour-profile conversion in the started program: two sRGB JPEGs selected, Tools › Colour
// Profile Conversion… opens the wizard on the installed sRGB profile; Convert converts them beside
// their sources, the frame lists the outputs, and exiftool finds the system profile's description
// in both. In the viewer opened on a picture, Tools › Batch › Colour Profile… offers the stored
// target (a wide-gamut profile the test made with Little CMS and installed) and converts the
// picture on show to it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "BatchTestTools.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/RegistryValues.h"

namespace IccProfileProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The wizard's Convert button, which is Close on the progress page once the run ended.
const wxPoint kNextButton(332, 358);

class IccProfileProgramTest : public LumvueProgramTest {
protected:
    IccProfileProgramTest() : LumvueProgramTest("icc-profile") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
        // Installed where the program looks first (XDG_DATA_HOME is the test's "data").
        fs::create_directories(root_ / "data" / "icc");
        ASSERT_TRUE(MakeWideGamutProfile(root_ / "data" / "icc" / "wide.icc", "Lumvue Program Wide Gamut"));
        StoreUserDword(kAppKey, L"BatchIccProfileFileOutput", 1);
    }
    void StoreTarget(const fs::path& profile) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegWriteString(key, L"BatchIccProfileTo", profile.wstring());
        RegCloseKey(key);
        registry::CloseHives();
    }
    fs::path log_;
};

}  // namespace

TEST_F(IccProfileProgramTest, ToolsColourProfileConversionConvertsTheSelectionToSrgbBesideTheSources) {
    const std::string standard = Output("exiftool -s3 -ProfileDescription /usr/share/color/icc/sRGB.icc");
    ASSERT_FALSE(standard.empty()) << "the system's sRGB profile";
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        StoreColorScheme(kAppKey, scheme);
        for (const char* name : {"a-red_converted.jpg", "b-green_converted.jpg"}) fs::remove(root_ / "pictures" / name);
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 2, pid);
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
        // The item has no letter (all of its name's are taken): it stands two below Batch
        // Processing (Batch RAW Processing between them), whose letter, shared with Plug-in Help,
        // selects it without running it.
        Output("xdotool key h Down Down Return");
        ASSERT_FALSE(WaitForEvent("icc profile wizard shown", {"\"files\":2", "\"target\":\"sRGB.icc\""}).empty())
            << Events().Since() << ReadFile(log_);
        const std::string wizard = FindWindow(pid, "^Colour Profile Conversion$");
        ASSERT_FALSE(wizard.empty());
        KeepForReader(SettledShot(wizard), std::string("icc-profile-main") + (scheme ? "-dark" : "") + ".png");
        Events().Mark();
        // From outside the button each time, for the run's Close.
        const auto pressNext = [&] { ClickFromOutside(wizard, kNextButton); };
        // Under load GTK now and then drops the first press on a button it has just made
        // sensitive; a dropped press changes nothing, and the page refuses presses while its run
        // goes on, so Next is pressed again until the run has begun.
        bool begun = false;
        for (int press = 0; press < 5 && !begun; ++press) {
            pressNext();
            begun = !WaitForEvent("icc profile item", {}, 10s).empty();
        }
        ASSERT_TRUE(begun) << Events().Since();
        // The run ends on the progress page; its Close finishes it.
        ASSERT_FALSE(WaitForEvent("icc profile item", {"\"index\":1", "\"converted\":true"}, 60s).empty())
            << Events().Since() << ReadFile(log_);
        KeepForReader(SettledShot(wizard), std::string("icc-profile-progress") + (scheme ? "-dark" : "") + ".png");
        // The page refuses a press while its run goes on: the button is pressed once the run ended.
        ASSERT_FALSE(WaitForEvent("batch run ended", {"\"processed\":2"}, 60s).empty()) << Events().Since();
        // Close ends the wizard. Under load GTK now and then drops the first press on the button it
        // has just made sensitive; a dropped press changes nothing, so Close is pressed again until
        // the wizard has ended (never once it has).
        std::string conversion;
        for (int press = 0; press < 5 && conversion.empty(); ++press) {
            pressNext();
            conversion = WaitForEvent("icc profile conversion", {"\"converted\":2", "\"log\":0"}, 10s);
        }
        ASSERT_FALSE(conversion.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_FALSE(WaitForEvent("listing complete", {"a-red_converted.jpg", "b-green_converted.jpg"}).empty())
            << Events().Since();
        for (const char* name : {"a-red_converted.jpg", "b-green_converted.jpg"})
            EXPECT_EQ(Output("exiftool -s3 -icc_profile:ProfileDescription '" + (root_ / "pictures" / name).string() + "'"),
                      standard)
                << name;
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

TEST_F(IccProfileProgramTest, TheViewersToolsBatchColourProfileConvertsThePictureOnShow) {
    StoreTarget(root_ / "data" / "icc" / "wide.icc");
    const fs::path folder = root_ / "pictures";
    const fs::path output = folder / "a-red_converted.jpg";
    Events().Mark();
    const pid_t pid = Start({"a-red.jpg"}, log_, folder);
    const std::string viewer = FindWindow(pid, "^a-red\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"a-red.jpg\""}).empty()) << Events().Since();

    // Tools › Batch › Colour Profile…
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
    PressSubmenuKey("b");
    Events().Mark();
    Output("xdotool key p");
    ASSERT_FALSE(WaitForEvent("icc profile wizard shown", {"\"files\":1", "\"target\":\"wide.icc\""}).empty())
        << Events().Since() << ReadFile(log_);
    const std::string wizard = FindWindow(pid, "^Colour Profile Conversion$");
    ASSERT_FALSE(wizard.empty());
    KeepForReader(SettledShot(wizard), "icc-profile-viewer-main.png");
    ClickFromOutside(wizard, kNextButton);
    ASSERT_FALSE(WaitForEvent("batch run ended", {"\"processed\":1"}, 60s).empty()) << Events().Since() << ReadFile(log_);
    std::string conversion;
    for (int press = 0; press < 5 && conversion.empty(); ++press) {
        ClickFromOutside(wizard, kNextButton);
        conversion = WaitForEvent("icc profile conversion", {"\"converted\":1", "\"log\":0"}, 10s);
    }
    ASSERT_FALSE(conversion.empty()) << Events().Since() << ReadFile(log_);
    EXPECT_EQ(Output("exiftool -s3 -icc_profile:ProfileDescription '" + output.string() + "'"), "Lumvue Program Wide Gamut\n");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace IccProfileProgramTest_cpp
