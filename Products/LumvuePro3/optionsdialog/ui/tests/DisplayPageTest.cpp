// The display page reached as a person reaches it: the browser frame's Tools > Options..., the
// Display page, changes, OK or Cancel. The frame's option groups hold the changes at once, its
// hive once the frame saved them after OK; the two values outside the groups go to their keys.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Foundation/NumberFormat.h"
#include "Foundation/RegistryKey.h"
#include "FoundationUI/WindowHelpers.h"
#include "LooksRight.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsNewDisplayDlg.h"
#include "OptionsTestHelpers.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "WindowTesting.h"

namespace DisplayPageTest_cpp {
namespace {
namespace {

using namespace options_testing;
using Page = COptionsNewDisplayDlg;

template <class T>
T* Control(wxWindow& page, int id) {
    return dynamic_cast<T*>(page.FindWindow(id));
}

// The messages the page shows, answered OK.
struct Messages {
    Messages() {
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            shown.push_back(text);
            return IDOK;
        });
    }
    ~Messages() { SetMessageBoxHandler(nullptr); }
    std::vector<std::wstring> shown;
};

void PinLocaleAndTime(Page& page) {
    SYSTEMTIME sample{};
    sample.wYear = 2024;
    sample.wMonth = 3;
    sample.wDay = 9;
    sample.wHour = 14;
    sample.wMinute = 5;
    sample.wSecond = 7;
    page.SetSampleTime(sample);
}

class DisplayPageTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        SetUserLocale(UserLocale{});
    }
};

}  // namespace

// A stored gamma above the range shows clamped; a gamma of 4 is refused with the message and the
// dialog stays; 1.2 is stored, and a spin step writes the edit without the edit moving the spin.
TEST_F(DisplayPageTest, GammaIsCheckedBeforeOKAndStoredInTheCLocale) {
    constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\DisplayPageGammaTest";
    Messages messages;
    bool stayed = false;
    RunToolsOptions<Page>(
        kKey,
        [](COptions& options) {
            auto display = options.GetDisplayOptions().Lock();
            display->m_gammaVal = 5.0;
            display->m_useGamma = 1;
        },
        [&](COptionsDlg& dialog, Page& page) {
            auto* edit = Control<wxTextCtrl>(page, Page::kGammaEdit);
            auto* spin = Control<wxSpinButton>(page, Page::kGammaSpin);
            EXPECT_EQ(edit->GetValue(), "3.00");
            EXPECT_EQ(spin->GetValue(), 300);
            PinLocaleAndTime(page);
            Settle(5);
            const wxImage shot = Capture(&dialog, "options-display");
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(MatchesReference(shot, "options-display"));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));

            // A step of the spin writes the edit; the text it writes does not move the spin again.
            spin->SetValue(150);
            wxSpinEvent step(wxEVT_SPIN, Page::kGammaSpin);
            step.SetPosition(150);
            step.SetEventObject(spin);
            spin->GetEventHandler()->ProcessEvent(step);
            EXPECT_EQ(edit->GetValue(), "1.50");
            EXPECT_EQ(spin->GetValue(), 150);
            // Typed text moves the spin.
            edit->SetValue("2.5");
            EXPECT_EQ(spin->GetValue(), 250);

            edit->SetValue("4");
            Click(&dialog, wxID_OK);
            stayed = dialog.IsModal();
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0], LoadResourceString(nullptr, Page::kBadGammaMessage));
            edit->SetValue("1.2");
            Click(&dialog, wxID_OK);
        });
    EXPECT_TRUE(stayed) << "a gamma of 4 keeps the dialog open";
    EXPECT_EQ(messages.shown.size(), 1u);
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    std::wstring gamma;
    ASSERT_EQ(key.QueryStringValue(L"GammaVal", gamma), ERROR_SUCCESS);
    EXPECT_EQ(gamma, L"1.200000");
}

// The gamma box enables its edit and spin; the format choice enables the two format boxes; a
// letter a date format does not know puts the last accepted text back; the preview follows.
TEST_F(DisplayPageTest, EnablingRulesFormatChecksAndPreview) {
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\DisplayPageEnablingTest",
        [](COptions& options) {
            options.GetDisplayOptions().Lock()->m_useGamma = 0;
            auto browser = options.GetBrowserOptions().Lock();
            browser->m_outputCustomFormatSelected = 0;
            browser->m_outputCustomDateFormat = L"yyyy/MM/dd";
            browser->m_outputCustomTimeFormat = L"HH:mm:ss";
        },
        [&](COptionsDlg& dialog, Page& page) {
            PinLocaleAndTime(page);
            auto* useGamma = Control<wxCheckBox>(page, Page::kUseGamma);
            EXPECT_FALSE(page.FindWindow(Page::kGammaEdit)->IsEnabled());
            useGamma->SetValue(true);
            wxCommandEvent tick(wxEVT_CHECKBOX, Page::kUseGamma);
            tick.SetEventObject(useGamma);
            useGamma->GetEventHandler()->ProcessEvent(tick);
            EXPECT_TRUE(page.FindWindow(Page::kGammaEdit)->IsEnabled());
            EXPECT_TRUE(page.FindWindow(Page::kGammaSpin)->IsEnabled());

            auto* date = Control<wxComboBox>(page, Page::kDateFormat);
            EXPECT_FALSE(date->IsEnabled());
            EXPECT_EQ(date->GetCount(), 28u);
            auto* own = Control<wxRadioButton>(page, Page::kOwnFormats);
            own->SetValue(true);
            wxCommandEvent choose(wxEVT_RADIOBUTTON, Page::kOwnFormats);
            choose.SetEventObject(own);
            own->GetEventHandler()->ProcessEvent(choose);
            EXPECT_TRUE(date->IsEnabled());
            EXPECT_TRUE(page.FindWindow(Page::kTimeFormat)->IsEnabled());
            auto* preview = Control<wxStaticText>(page, Page::kPreview);
            EXPECT_EQ(preview->GetLabel(), "Preview: 2024/03/09 14:05:07");

            date->SetValue("yyyy-MM-dd");
            EXPECT_EQ(date->GetValue(), "yyyy-MM-dd");
            EXPECT_EQ(preview->GetLabel(), "Preview: 2024-03-09 14:05:07");
            date->SetValue("yyyy-MM-dd5");
            EXPECT_EQ(date->GetValue(), "yyyy-MM-dd") << "a digit puts the last accepted text back";
            date->SetValue("");
            EXPECT_EQ(preview->GetLabel(), "Preview: 14:05:07") << "no date format: the time alone";
            Click(&dialog, wxID_CANCEL);
        });
}

// Restore-defaults brings the two rotation warnings back at once, and they stay after Cancel;
// unticking the EXIF rotation writes the decoder's key and reports its change.
TEST_F(DisplayPageTest, RestoreWritesTheWarningsAtOnceAndExifRotateGoesToTheDecodersKey) {
    COptions* kept = nullptr;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\DisplayPageRestoreTest",
        [&](COptions& options) {
            auto lock = options.GetGenericOptions().Lock();
            lock->m_autoRotateBrowserWarning = 0;
            lock->m_autoRotateViewerWarning = 0;
            kept = &options;
        },
        [&](COptionsDlg& dialog, Page& page) {
            page.RestoreDefaults();
            EXPECT_TRUE(Control<wxRadioButton>(page, Page::kSystemFormats)->GetValue());
            EXPECT_EQ(Control<wxTextCtrl>(page, Page::kGammaEdit)->GetValue(), "1.00");
            Click(&dialog, wxID_CANCEL);
            ASSERT_NE(kept, nullptr);
            auto lock = kept->GetGenericOptions().Lock();
            EXPECT_EQ(lock->m_autoRotateBrowserWarning, 1);
            EXPECT_EQ(lock->m_autoRotateViewerWarning, 1);
        });
    HKEY decoder = nullptr;
    RegDeleteKeyW(HKEY_CURRENT_USER, Page::kDecoderKey);
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\DisplayPageExifTest", nullptr, [&](COptionsDlg& dialog, Page& page) {
            auto* rotate = Control<wxCheckBox>(page, Page::kExifRotate);
            EXPECT_TRUE(rotate->GetValue()) << "no stored value reads as on";
            rotate->SetValue(false);
            page.UpdateData(true);
            page.SaveOptions();
            page.AddChangeFlags(&flags);
            Click(&dialog, wxID_CANCEL);
        });
    EXPECT_EQ(flags & 0x1000000, 0x1000000);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Page::kDecoderKey, 0, KEY_READ, &decoder), ERROR_SUCCESS);
    DWORD value = 7, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueExW(decoder, L"ExifRotate", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    RegCloseKey(decoder);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(value, 0u);
}

}  // namespace
}  // namespace DisplayPageTest_cpp
