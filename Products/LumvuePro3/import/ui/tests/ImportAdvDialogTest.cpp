// The import's advanced options dialog over a session of the test's own: the radios change the
// session at once and Cancel puts the three values back; the subfolder names OK takes, trims and
// refuses; the proposed name of an empty box; the fixed date as local calendar time whatever the
// time zone. Light and dark shots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include "ChromeUI/UiDrawing.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/ImportSession.h"
#include "ImportUI/ImportAdvDialog.h"
#include "ImportWindowTesting.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"

namespace ImportAdvDialogTest_cpp {
namespace {

using namespace std::chrono_literals;
using testing_frame::RunModal;

constexpr wchar_t kProposed[] = L"RAW+JPEG";

void Choose(wxDialog& dialog, int id) { import_testing::ChooseRadio(&dialog, id); }

// The time zone of the test's process while it lives.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_saved = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (m_saved) ::setenv("TZ", m_saved->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_saved;
};

class ImportAdvDialogWindow : public testing_frame::FrameHarness {
protected:
    ImportAdvDialogWindow() : FrameHarness("lumvue-import-advanced") {}
    void SetUp() override {
        FrameHarness::SetUp();
        m_window = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(20, 20), wxSize(400, 300));
        m_window->Show();
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            m_messages.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(m_previous);
        m_window->Destroy();
        wxTheApp->Yield(true);
        FrameHarness::TearDown();
    }
    static wxTextCtrl* Name(CImportAdvDialog& dialog) { return dialog.GetNameBox(); }
    static bool LabelEnabled(CImportAdvDialog& dialog) {
        return dialog.FindWindow(CImportAdvDialog::kNameLabelId)->IsEnabled();
    }

    CImportSession m_session{nullptr, L"/tmp"};
    wxFrame* m_window = nullptr;
    MessageBoxHandler m_previous;
    std::vector<std::wstring> m_messages;
};

TEST_F(ImportAdvDialogWindow, RadiosChangeTheSessionAtOnceAndCancelPutsTheThreeValuesBack) {
    m_session.SetDateMode(1);
    m_session.SetCompanionMode(2);
    m_session.SetCompanionSubfolder(L"raw");
    CImportAdvDialog dialog(&m_session, m_window);
    const int result = RunModal(dialog, [&] {
        EXPECT_FALSE(dialog.GetDatePicker()->IsEnabled());
        EXPECT_TRUE(Name(dialog)->IsEnabled());
        EXPECT_EQ(Name(dialog)->GetValue(), L"raw");
        Choose(dialog, CImportAdvDialog::kDateMode2);
        EXPECT_EQ(m_session.GetDateMode(), 2);
        EXPECT_TRUE(dialog.GetDatePicker()->IsEnabled());
        EXPECT_TRUE(dialog.GetTimePicker()->IsEnabled());
        Choose(dialog, CImportAdvDialog::kCompanion0);
        EXPECT_EQ(m_session.GetCompanionMode(), 0);
        EXPECT_FALSE(Name(dialog)->IsEnabled());
        EXPECT_FALSE(LabelEnabled(dialog));
        Choose(dialog, CImportAdvDialog::kCompanion1);
        Name(dialog)->SetValue(L"other");
        testing_frame::Click(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(m_session.GetDateMode(), 1);
    EXPECT_EQ(m_session.GetCompanionMode(), 2);
    EXPECT_EQ(m_session.GetCompanionSubfolder(), L"raw");
}

// In modes 1 and 2 the name is trimmed when it holds a space and refused (21662, the dialog
// open, the name not stored) when it is then empty or holds a reserved character; mode 0 takes
// any text.
TEST_F(ImportAdvDialogWindow, OkTakesTrimsOrRefusesTheSubfolderName) {
    struct Case {
        int mode;
        std::wstring typed;
        std::optional<std::wstring> stored;  // none: refused
        std::wstring shown;
    };
    const Case cases[] = {
        {1, L"   ", std::nullopt, L""},
        {1, L"  raw  ", L"raw", L"raw"},
        {2, L"it's", std::nullopt, L"it's"},
        {2, L" a:b ", std::nullopt, L"a:b"},
        {1, L"jpeg", L"jpeg", L"jpeg"},
        {0, L"it's", L"it's", L"it's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.typed) + " in mode " + std::to_string(c.mode));
        m_messages.clear();
        m_session.SetCompanionMode(c.mode);
        m_session.SetCompanionSubfolder(L"before");
        CImportAdvDialog dialog(&m_session, m_window);
        const int result = RunModal(dialog, [&] {
            // Mode 0's box is disabled; its text still goes to the session.
            Name(dialog)->ChangeValue(c.typed);
            testing_frame::Click(&dialog, wxID_OK);
            if (dialog.IsModal()) {
                EXPECT_EQ(Name(dialog)->GetValue(), c.shown);
            }
        });
        if (c.stored) {
            EXPECT_EQ(result, wxID_OK);
            EXPECT_TRUE(m_messages.empty());
            EXPECT_EQ(m_session.GetCompanionSubfolder(), *c.stored);
        } else {
            EXPECT_EQ(result, -1) << "the dialog stays open";
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_FALSE(m_messages.front().empty());
            EXPECT_EQ(m_session.GetCompanionSubfolder(), L"before");
            EXPECT_EQ(m_session.GetCompanionMode(), c.mode) << "the mode chosen stays";
        }
    }
}

// Switching to mode 0 with an empty box fills it with 21661, which becomes the name after going
// back to mode 1 and OK; a dialog opened in mode 0 without a name shows it too.
TEST_F(ImportAdvDialogWindow, AnEmptyBoxTakesTheProposedNameInMode0) {
    m_session.SetCompanionMode(1);
    m_session.SetCompanionSubfolder(L"");
    {
        CImportAdvDialog dialog(&m_session, m_window);
        EXPECT_EQ(RunModal(dialog, [&] {
                      EXPECT_EQ(Name(dialog)->GetValue(), L"");
                      Choose(dialog, CImportAdvDialog::kCompanion0);
                      EXPECT_EQ(Name(dialog)->GetValue(), kProposed);
                      Choose(dialog, CImportAdvDialog::kCompanion1);
                      EXPECT_TRUE(Name(dialog)->IsEnabled());
                      EXPECT_EQ(Name(dialog)->GetValue(), kProposed) << "the text stays";
                      testing_frame::Click(&dialog, wxID_OK);
                  }),
                  wxID_OK);
    }
    EXPECT_EQ(m_session.GetCompanionSubfolder(), kProposed);
    EXPECT_EQ(m_session.GetCompanionMode(), 1);

    m_session.SetCompanionMode(0);
    m_session.SetCompanionSubfolder(L"");
    CImportAdvDialog dialog(&m_session, m_window);
    RunModal(dialog, [&] {
        EXPECT_FALSE(Name(dialog)->IsEnabled());
        EXPECT_EQ(Name(dialog)->GetValue(), kProposed);
        testing_frame::Click(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(m_session.GetCompanionSubfolder(), L"");
}

// The picker shows the session's fixed date as it stands and OK gives the picked one back with
// the same fields: local calendar time, in any zone.
TEST_F(ImportAdvDialogWindow, TheFixedDateIsLocalCalendarTime) {
    const TimeZone zone("Pacific/Auckland");
    SYSTEMTIME fixed;
    fixed.wYear = 2009, fixed.wMonth = 5, fixed.wDay = 17, fixed.wHour = 23, fixed.wMinute = 45, fixed.wSecond = 30;
    m_session.SetFixedDate(fixed);
    m_session.SetDateMode(2);
    CImportAdvDialog dialog(&m_session, m_window);
    ASSERT_EQ(RunModal(dialog, [&] {
                  const wxDateTime day = dialog.GetDatePicker()->GetValue();
                  EXPECT_EQ(day.GetYear(), 2009);
                  EXPECT_EQ(day.GetMonth(), wxDateTime::May);
                  EXPECT_EQ(day.GetDay(), 17);
                  int hour = 0, minute = 0, second = 0;
                  dialog.GetTimePicker()->GetTime(&hour, &minute, &second);
                  EXPECT_EQ(hour, 23);
                  EXPECT_EQ(minute, 45);
                  dialog.GetDatePicker()->SetValue(wxDateTime(31, wxDateTime::Dec, 2010));
                  dialog.GetTimePicker()->SetTime(0, 30, 5);
                  testing_frame::Click(&dialog, wxID_OK);
              }),
              wxID_OK);
    const SYSTEMTIME picked = m_session.GetFixedDate();
    EXPECT_EQ(picked.wYear, 2010);
    EXPECT_EQ(picked.wMonth, 12);
    EXPECT_EQ(picked.wDay, 31);
    EXPECT_EQ(picked.wHour, 0);
    EXPECT_EQ(picked.wMinute, 30);
    EXPECT_EQ(picked.wSecond, 5);
}

TEST_F(ImportAdvDialogWindow, LooksRightInTheLightAndDarkScheme) {
    m_session.SetDateMode(2);
    m_session.SetCompanionMode(1);
    m_session.SetCompanionSubfolder(L"jpeg");
    CImportAdvDialog dialog(&m_session, m_window);
    LetToolkitFollowUiColorScheme();
    RunModal(dialog, [&] {
        for (const int scheme : {0, 2}) {
            ApplyUiColorScheme(scheme);
            dialog.Refresh();
            testing_frame::Pump(100ms);
            import_testing::SaveShot(&dialog, "import-advanced-scheme" + std::to_string(scheme));
        }
        ApplyUiColorScheme(0);
        testing_frame::Click(&dialog, wxID_CANCEL);
    });
}

}  // namespace
}  // namespace ImportAdvDialogTest_cpp
