// The time-stamp wizard driven as a person does, over JPEGs that exiftool dated (and a PNG
// without EXIF for the finish page): the EXIF date shifted by 1:30:00 as exiftool reads it, the
// settings saved, the created time a disabled target, "skip the options" going straight to the
// run, and each page in the light and the dark scheme.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/timectrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "BatchClassic/BatchTimeStamp.h"
#include "BatchClassicUI/TimeStampWizard.h"
#include "BatchTestTools.h"
#include "ChromeUI/UiDrawing.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "SchemeCatalog.h"
#include "ProgramTesting/ControlEvents.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"
#include "WizardWalk.h"

namespace TimeStampWizardTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_controls::Control;

constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\TimeStampWizardTest";

wxWizard* Wizard() { return dynamic_cast<wxWizard*>(wxWindow::FindWindowByName("TimeStampWizard")); }
wxWindow* Page(const char* name) { return wxWindow::FindWindowByName(name); }
bool Shown(const char* name) { return Page(name) && Page(name)->IsShownOnScreen(); }
wxString NextText() { return Wizard()->FindWindow(wxID_FORWARD)->GetLabel(); }

void StoreDword(const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegWriteDword(key, name, int32_t(value));
    RegCloseKey(key);
}
DWORD StoredDword(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0xFFFFFFFF;
    const DWORD value = RegReadDword(key, name, 0xFFFFFFFF);
    RegCloseKey(key);
    return value;
}

class TimeStampWizardTest : public testing::Test {
protected:
    void SetUp() override {
        CodecPlugIns();
        std::string t = (fs::current_path() / "stampwiz-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        // The catalog knows JPEGs as a type that takes EXIF.
        catalog_.ListImageType(CodecPlugIns().GetFormatByPath(L"a.jpg"));
        OpenWithExifFor(manager_, CodecPlugIns().GetFormatByPath(L"a.jpg"));
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".png"); });
        LetToolkitFollowUiColorScheme();
    }
    void TearDown() override {
        for (int i = 0; i < items_.GetCount(); ++i) items_.GetAt(i)->DetachFromDataManager();
        SetDataManagerHooks(DataManagerHooks{});
        ApplyUiColorScheme(0);
        fs::remove_all(root_);
    }
    // JPEGs dated 2019:05:05 10:00:00 and on by the hour, in a new folder each time (the items
    // of a path keep what they read); a PNG without EXIF when asked.
    void MakeItems(int jpegs, bool png) {
        items_ = {};
        folder_ = root_ / std::to_string(++folders_);
        fs::create_directories(folder_);
        for (int i = 0; i < jpegs; ++i) {
            const fs::path path = folder_ / ("p" + std::to_string(i) + ".jpg");
            Shell("/usr/bin/convert -size 32x24 gradient:navy-orange '" + path.string() + "'");
            Shell("exiftool -q -q -overwrite_original '-DateTimeOriginal=2019:05:05 1" + std::to_string(i) + ":00:00' '" +
                  path.string() + "'");
            items_.Add(manager_.GetDirEntry(win::Utf8ToWide(path.string())));
        }
        if (png) {
            const fs::path path = folder_ / "plain.png";
            Shell("/usr/bin/convert -size 8x8 xc:green '" + path.string() + "'");
            items_.Add(manager_.GetDirEntry(win::Utf8ToWide(path.string())));
        }
    }
    std::string Exif(const std::string& name) {
        std::string text = Shell("exiftool -m -s3 -DateTimeOriginal '" + (folder_ / name).string() + "'");
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    bool Run() {
        return RunBatchTimeStamp(nullptr, nullptr, &items_, &changed_, &added_, &removed_, kKey,
                                 win::Utf8ToWide(root_.string()));
    }

    fs::path root_, folder_;
    int folders_ = 0;
    SchemeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
};

// Page 1 to the EXIF date, page 2 to a shift of 1:30:00, Start: the run ends on the progress page
// with Close; with a PNG among the files it goes on to the finish page and its line.
TEST_F(TimeStampWizardTest, TheExifDateShiftedByAnOffset) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        for (const bool withPng : {false, true}) {
            SCOPED_TRACE(withPng);
            MakeItems(2, withPng);
            changed_ = {};
            bool walked = false;
            wxTheApp->CallAfter([&] {
                ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal() && Shown("TimeStampSourceDialog"); }));
                wxWizard* wizard = Wizard();
                EXPECT_EQ(NextText(), L"&Next >");
                auto* created = Control<wxRadioButton>(wizard, 4313);
                ASSERT_NE(created, nullptr);
                EXPECT_FALSE(created->IsEnabled());
                EXPECT_FALSE(created->GetToolTipText().empty());
                Control<wxRadioButton>(wizard, 4311)->SetValue(true);
                if (!withPng) {
                    Shoot(wizard, "time-stamp-source", scheme);
                    Control<wxNotebook>(wizard, 4464)->SetSelection(1);
                    Shoot(wizard, "time-stamp-options", scheme);
                    Control<wxNotebook>(wizard, 4464)->SetSelection(0);
                }
                Press(wizard->FindWindow(wxID_FORWARD));
                ASSERT_TRUE(SettleUntil([] { return Shown("TimeStampDestinationDialog"); }));
                // The EXIF date is not offered as its own source.
                auto* sync = Control<wxChoice>(wizard, 4297);
                EXPECT_EQ(sync->GetCount(), 4u);
                EXPECT_EQ(sync->FindString(L"EXIF date/time original"), wxNOT_FOUND);
                EXPECT_EQ(NextText(), L"&Start");
                auto* mode = Control<wxChoice>(wizard, 4521);
                const auto choose = [&](int chosenMode) {
                    mode->SetSelection(chosenMode);
                    wxCommandEvent chosen(wxEVT_CHOICE, 4521);
                    chosen.SetEventObject(mode);
                    mode->ProcessWindowEvent(chosen);
                };
                if (!withPng) {
                    // The earliest date of the selection goes into the pickers.
                    choose(CBatchTimeStamp::kShiftToStart);
                    EXPECT_TRUE(Control<wxDatePickerCtrl>(wizard, 4304)->IsShown());
                    testing_controls::Click(wizard, 4706);
                    EXPECT_EQ(Control<wxDatePickerCtrl>(wizard, 4304)->GetValue().FormatISODate(), L"2019-05-05");
                    EXPECT_EQ(Control<wxTimePickerCtrl>(wizard, 4479)->GetValue().FormatISOTime(), L"10:00:00");
                    Shoot(wizard, "time-stamp-start", scheme);
                }
                choose(CBatchTimeStamp::kShiftByOffset);
                EXPECT_FALSE(sync->IsShown());
                EXPECT_TRUE(Control<wxSpinCtrl>(wizard, 4318)->IsShown());
                Control<wxSpinCtrl>(wizard, 4318)->SetValue(1);
                Control<wxSpinCtrl>(wizard, 4678)->SetValue(30);
                Control<wxSpinCtrl>(wizard, 4680)->SetValue(0);
                Control<wxRadioButton>(wizard, 4317)->SetValue(true);
                if (!withPng) Shoot(wizard, "time-stamp-destination", scheme);
                Press(wizard->FindWindow(wxID_FORWARD));
                if (!withPng) {
                    // The run ends on the progress page with Close as the only working button.
                    walked = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
                    EXPECT_TRUE(Shown("TimeStampProgressDialog"));
                    EXPECT_EQ(Control<wxStaticText>(wizard, 4480)->GetLabel(), L"Changing the time stamps of 2 files.");
                    Shoot(wizard, "time-stamp-progress", scheme);
                } else {
                    walked = SettleUntil([] { return Shown("BatchFinishPage"); });
                    EXPECT_EQ(Control<wxTextCtrl>(wizard, 4334)->GetValue(),
                              L"plain.png : The file has no EXIF date/time original.\n");
                    Shoot(wizard, "time-stamp-finish", scheme);
                }
                Press(wizard->FindWindow(wxID_FORWARD));
            });
            EXPECT_TRUE(Run());
            EXPECT_TRUE(walked);
            EXPECT_EQ(Exif("p0.jpg"), "2019:05:05 11:30:00");
            EXPECT_EQ(Exif("p1.jpg"), "2019:05:05 12:30:00");
            EXPECT_EQ(changed_.GetCount(), 2);
            // Saved for the next run.
            EXPECT_EQ(StoredDword(L"BatchTimeStampSource"), 0u);
            EXPECT_EQ(StoredDword(L"BatchTimeStampDestination"), 3u);
            EXPECT_EQ(StoredDword(L"BatchTimeStampMinutes"), 30u);
        }
    }
}

// A created-time target stored loads as the default (the modified time); with "skip the
// options" page 1's Next reads Start, Back is hidden, and the run comes next with the stored mode.
TEST_F(TimeStampWizardTest, SkippingTheOptionsStartsFromTheFirstPage) {
    MakeItems(1, false);
    StoreDword(L"BatchTimeStampSource", CBatchTimeStamp::kFileCreated);
    StoreDword(L"BatchTimeStampDestination", CBatchTimeStamp::kShiftByOffset);
    StoreDword(L"BatchTimeStampHours", 2);
    StoreDword(L"BatchTimeStampMinutes", 0);
    StoreDword(L"BatchTimeStampSkipOptions", 0);
    const fs::path photo = folder_ / "p0.jpg";
    Shell("touch -d '2020-06-01 12:00:00 UTC' '" + photo.string() + "'");
    bool walked = false;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal() && Shown("TimeStampSourceDialog"); }));
        wxWizard* wizard = Wizard();
        EXPECT_TRUE(Control<wxRadioButton>(wizard, 4312)->GetValue());
        Control<wxNotebook>(wizard, 4464)->SetSelection(1);
        testing_controls::Toggle(wizard, 4462, true);
        EXPECT_EQ(NextText(), L"&Start");
        EXPECT_FALSE(wizard->FindWindow(wxID_BACKWARD)->IsShown());
        // Unchecked, Next is Next again at once.
        testing_controls::Toggle(wizard, 4462, false);
        EXPECT_EQ(NextText(), L"&Next >");
        EXPECT_TRUE(wizard->FindWindow(wxID_BACKWARD)->IsShown());
        testing_controls::Toggle(wizard, 4462, true);
        Press(wizard->FindWindow(wxID_FORWARD));
        EXPECT_FALSE(Shown("TimeStampDestinationDialog"));
        walked = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
        EXPECT_TRUE(Shown("TimeStampProgressDialog"));
        Press(wizard->FindWindow(wxID_FORWARD));
    });
    EXPECT_TRUE(Run());
    EXPECT_TRUE(walked);
    EXPECT_EQ(Shell("stat -c %Y '" + photo.string() + "'"), std::to_string(1591012800 + 7200) + "\n");
    EXPECT_EQ(StoredDword(L"BatchTimeStampSkipOptions"), 1u);
    EXPECT_EQ(StoredDword(L"BatchTimeStampSource"), 1u);
}

}  // namespace
}  // namespace TimeStampWizardTest_cpp
