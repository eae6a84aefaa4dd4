// The camera's white-balance setting that develop mode names beside "As shot", read through the
// real codec plug-ins from pictures whose EXIF exiftool wrote.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Viewer/ViewerModes.h"
#include "Win/TextCodec.h"

namespace CameraWhiteBalanceOfTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Gives the status of std::system, 0 when the command succeeded. The command's output is
// discarded, so a failure shows up just as a non-zero value.
int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Sets up the codec plug-ins once for the whole suite, with registry hives and journal inside a
// temporary folder of its own.
class CameraWhiteBalanceOfPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/lumvue-camera-balance-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "hives").c_str(), 1);
        // Called once the registry folder is set, so that hives opened earlier do not stay in use.
        registry::CloseHives();
        InitDIBManager();
        plugIns_ = new CPlugInManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (root_ / "journal").string();
        plugIns_->Init(host, 1);
        plugIns_->SetQuietMode();
        plugIns_->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        plugIns_->LoadPlugIns();
        SetImagePlugInManager(plugIns_);
    }
    static void TearDownTestSuite() {
        // The global pointer is cleared before the manager is deleted, so nothing can reach it
        // through a dangling pointer.
        SetImagePlugInManager(nullptr);
        delete plugIns_;
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        // Last, after the plug-ins and the hives that use this folder are gone.
        fs::remove_all(root_);
    }
    static fs::path root_;
    static CPlugInManager* plugIns_;
};

fs::path CameraWhiteBalanceOfPicture::root_;
CPlugInManager* CameraWhiteBalanceOfPicture::plugIns_ = nullptr;

}  // namespace

TEST_F(CameraWhiteBalanceOfPicture, TheModeComesFromTheFieldsExiftoolWrote) {
    struct Case {
        const char* name;
        std::string tags;  // exiftool's arguments, numbers as written (-n); empty: no EXIF at all
        int mode;          // -1: no record
    };
    // An automatic setting gives 7 whatever light is recorded. A manual one follows the light, 10
    // giving 2 and 3 giving 4, and gives 0 without one. A light with no setting still yields a
    // record.
    const Case cases[] = {
        {"no EXIF", "", -1},
        {"EXIF without the two fields", "-Make=Dune", -1},
        {"auto", "-WhiteBalance=0", 7},
        {"auto under the light it measured", "-WhiteBalance=0 -LightSource=10", 7},
        {"manual cloudy", "-WhiteBalance=1 -LightSource=10", 2},
        {"manual tungsten", "-WhiteBalance=1 -LightSource=3", 4},
        {"manual by a measured white", "-WhiteBalance=1", 0},
        {"the light alone", "-LightSource=4", 6},
    };
    for (const Case& c : cases) {
        const fs::path file = root_ / (std::string(c.name) + ".jpg");
        // A fresh picture for each case, so no tags carry over. The quotes are needed because the
        // case names contain spaces.
        ASSERT_EQ(Shell("convert -size 16x16 xc:'#808080' '" + file.string() + "'"), 0) << c.name;
        if (!c.tags.empty()) {
            ASSERT_EQ(Shell("exiftool -q -n -overwrite_original " + c.tags + " '" + file.string() + "'"), 0) << c.name;
        }
        Image picture(win::Utf8ToWide(file.string()).c_str());
        const std::optional<AsShotWhiteBalance> record = CameraWhiteBalanceOf(picture);
        // Mode 0 counts as a record; a negative mode alone expects none.
        ASSERT_EQ(record.has_value(), c.mode >= 0) << c.name;
        if (record) {
            EXPECT_EQ(record->mode, c.mode) << c.name;
        }
    }
}

}  // namespace
}  // namespace CameraWhiteBalanceOfTest_cpp
