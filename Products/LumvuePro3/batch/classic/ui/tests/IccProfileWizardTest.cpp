// The colour-profile conversion's wizard driven as a person does: two sRGB JPEGs made by
// ImageMagick, a wide-gamut target profile made with Little CMS, next to the sources, run; the
// outputs carry the target profile as exiftool reads it, and the pages in both schemes.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/wizard.h>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassicUI/IccProfileWizard.h"
#include "ChromeUI/UiDrawing.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "BatchTestTools.h"
#include "FakeCatalog.h"
#include "ScreenCapture.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"
#include "WizardWalk.h"

namespace IccProfileWizardTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

wxWizard* Wizard() { return dynamic_cast<wxWizard*>(wxWindow::FindWindowByName("IccProfileWizard")); }

}  // namespace

TEST(IccProfileWizardTest, TwoJpegsConvertedNextToTheSources) {
    CodecPlugIns();
    std::string t = (fs::current_path() / "iccwiz-XXXXXX").string();
    ASSERT_NE(::mkdtemp(t.data()), nullptr);
    const fs::path root = t;
    ASSERT_TRUE(MakeWideGamutProfile(root / "wide.icc", "Lumvue Wizard Wide Gamut"));
    FakeCatalog catalog;
    CDataManager manager(&catalog);
    CDirRefTable items, changed, added, removed;
    for (const char* name : {"one.jpg", "two.jpg"}) {
        ASSERT_EQ(Shell("/usr/bin/convert -size 48x32 gradient:navy-orange '" + (root / name).string() + "'"), "");
        items.Add(manager.GetDirEntry(win::Utf8ToWide((root / name).string())));
    }
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        for (const char* name : {"one_converted.jpg", "two_converted.jpg"}) fs::remove(root / name);
        bool finishedWalk = false;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal(); }));
            wxWizard* wizard = Wizard();
            auto* target = dynamic_cast<wxChoice*>(wizard->FindWindow(4300));
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->GetStringSelection(), L"wide.icc");
            dynamic_cast<wxRadioBox*>(wizard->FindWindow(4303))->SetSelection(1);
            Shoot(wizard, "icc-options", scheme);
            Press(wizard->FindWindow(wxID_FORWARD));
            // The walk ends on the progress page with Close as the only working button.
            finishedWalk = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            Shoot(wizard, "icc-progress", scheme);
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        const std::wstring key = L"Software\\Vyk Systems\\IccProfileWizardTest";
        EXPECT_TRUE(RunBatchIccProfile(nullptr, nullptr, &items, &changed, &added, &removed, key,
                                       win::Utf8ToWide(root.string()), win::Utf8ToWide((root / "wide.icc").string())));
        EXPECT_TRUE(finishedWalk);
        for (const char* name : {"one_converted.jpg", "two_converted.jpg"})
            EXPECT_EQ(Shell("exiftool -s3 -icc_profile:ProfileDescription '" + (root / name).string() + "'"),
                      "Lumvue Wizard Wide Gamut\n")
                << name;
    }
    ApplyUiColorScheme(0);
    fs::remove_all(root);
}

}  // namespace
}  // namespace IccProfileWizardTest_cpp
