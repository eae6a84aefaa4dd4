// The wizard sheet's Wizard97 form over four pages of the test's: a page answering -1 stays, a
// template id jumps forwards and back, a button pressed from set-active moves only after that
// handler has returned, Escape asks the page's query-cancel, and Cancel switched off holds the
// sheet against Cancel, Escape and the close box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/stattext.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "WindowTesting.h"

namespace PropertySheetWithHelpTest_cpp {
namespace {

// What the pages heard, in order.
using Log = std::vector<std::string>;

class Page : public CWizard97Page {
public:
    Page(CPropertySheetWithHelp& sheet, int id, Log& log) : CWizard97Page(sheet, id, id == 1 ? 0 : 100, 101), log_(log) {
        new wxStaticText(Body(), wxID_ANY, "page " + std::to_string(id));
    }
    bool OnSetActive() override {
        log_.push_back("active " + std::to_string(GetTemplateId()));
        if (onActive) onActive();
        return true;
    }
    int OnWizardNext() override { return next; }
    int OnWizardBack() override { return back; }
    bool OnQueryCancel() override {
        log_.push_back("query-cancel " + std::to_string(GetTemplateId()));
        return cancel;
    }
    int next = 0, back = 0;
    bool cancel = true;
    std::function<void()> onActive;

private:
    Log& log_;
};

class Sheet : public testing::Test {
protected:
    void SetUp() override {
        for (int id = 1; id <= 4; ++id) {
            pages_.push_back(new Page(sheet_, id, log_));
            sheet_.AddPage(pages_.back());
        }
    }
    // Runs the sheet; `walk` runs once the first page shows and ends it unless it ended.
    bool Run(const std::function<void()>& walk) {
        sheet_.CallAfter([&] {
            walk();
            if (sheet_.IsModal()) sheet_.EndModal(wxID_ABORT);
        });
        return sheet_.RunWizard97();
    }
    void Next() { Click(wxID_FORWARD); }
    void Back() { Click(wxID_BACKWARD); }
    void Click(int id) {
        wxWindow* button = sheet_.FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    void Escape() {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(sheet_.GetCurrentPage());
        sheet_.GetCurrentPage()->GetEventHandler()->ProcessEvent(key);
    }
    int Shown() const { return static_cast<CWizard97Page*>(sheet_.GetCurrentPage())->GetTemplateId(); }

    Log log_;
    CPropertySheetWithHelp sheet_{nullptr, "Test wizard", L"/nonexistent/Test.chm", CPropertySheetWithHelp::Wizard97{}};
    std::vector<Page*> pages_;
};

// -1 stays, 0 goes to the neighbour, an id jumps there; Back answers the same way.
TEST_F(Sheet, APageStaysJumpsOrGoesOn) {
    Run([&] {
        pages_[0]->next = -1;
        Next();
        EXPECT_EQ(Shown(), 1);
        pages_[0]->next = 3;
        Next();
        EXPECT_EQ(Shown(), 3);
        pages_[2]->back = 1;
        Back();
        EXPECT_EQ(Shown(), 1);
        pages_[0]->next = 0;
        Next();
        EXPECT_EQ(Shown(), 2);
        // The neighbours stay the page order's after a jump.
        Back();
        EXPECT_EQ(Shown(), 1);
    });
    EXPECT_EQ(log_, (Log{"active 1", "active 3", "active 1", "active 2", "active 1"}));
}

// A press posted from set-active runs after the handler that posted it: the page after it
// becomes active only then, whether the button is enabled or not.
TEST_F(Sheet, APressPostedFromSetActiveMovesAfterTheHandler) {
    pages_[1]->onActive = [&] {
        sheet_.SetWizardButtons(0);
        sheet_.PressButton(WizardButton::Next);
        log_.push_back("handler returns");
    };
    Run([&] {
        Next();
        // Not before the posted press has run.
        EXPECT_EQ(Shown(), 2);
        for (int round = 0; round < 500 && Shown() != 3; ++round) Settle(1);
        EXPECT_EQ(Shown(), 3);
    });
    EXPECT_EQ(log_, (Log{"active 1", "active 2", "handler returns", "active 3"}));
}

// Escape asks the page: a page that refuses keeps the sheet; one that agrees ends it.
TEST_F(Sheet, EscapeHonoursThePagesQueryCancel) {
    bool ended = false;
    const bool finished = Run([&] {
        pages_[0]->cancel = false;
        Escape();
        EXPECT_TRUE(sheet_.IsModal());
        pages_[0]->cancel = true;
        Escape();
        ended = !sheet_.IsModal();
    });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(ended);
    EXPECT_EQ(log_, (Log{"active 1", "query-cancel 1", "query-cancel 1"}));
}

// With Cancel off (the finish page's state), neither Cancel, Escape nor the close box ends the
// sheet, and the page is not asked; Finish does.
TEST_F(Sheet, CancelSwitchedOffHoldsTheSheet) {
    pages_[3]->onActive = [&] {
        sheet_.EnableCancel(false);
        sheet_.SetWizardButtons(PSWIZB_FINISH);
    };
    bool held = false;
    const bool finished = Run([&] {
        for (int i = 0; i < 3; ++i) Next();
        ASSERT_EQ(Shown(), 4);
        EXPECT_FALSE(sheet_.GetCancelButton()->IsEnabled());
        EXPECT_EQ(sheet_.GetNextButton()->GetLabel(), _("&Finish"));
        Click(wxID_CANCEL);
        Escape();
        sheet_.Close();
        held = sheet_.IsModal();
        Next();
    });
    EXPECT_TRUE(held);
    EXPECT_TRUE(finished);
    EXPECT_EQ(log_, (Log{"active 1", "active 2", "active 3", "active 4"}));
}

}  // namespace
}  // namespace PropertySheetWithHelpTest_cpp
