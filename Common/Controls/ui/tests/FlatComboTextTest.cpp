// The chosen item's text of a combo box reads on the field it is painted on, flat and plain, in the
// toolkit's light and dark variant, inside a panel whose own text colour is dark or light (a
// colour scheme's page sets its text colour before it makes its controls, for its own face).
#include "ControlsUI/FlatComboBox.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/vlbox.h>

#include "GtkTheme/ThemeVariant.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/TextContrast.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace FlatComboTextTest_cpp {
namespace {
namespace {

struct Scheme {
    const char* name;
    ThemeVariant variant;
    wxColour face, text;  // the panel's, as a page of the colour scheme sets them
};

const Scheme kSchemes[] = {
    {"dark text, light toolkit", ThemeVariant::kLight, wxColour(0xfb, 0xec, 0xc5), wxColour(0x00, 0x00, 0x00)},
    {"light text, light toolkit", ThemeVariant::kLight, wxColour(0x2e, 0x66, 0x7a), wxColour(0xf0, 0xf0, 0xf0)},
    {"dark text, dark toolkit", ThemeVariant::kDark, wxColour(0x2e, 0x66, 0x7a), wxColour(0x10, 0x10, 0x10)},
    {"light text, dark toolkit", ThemeVariant::kDark, wxColour(0x30, 0x30, 0x30), wxColour(0xf0, 0xf0, 0xf0)},
};

// Something is drawn on the area: not all of it is one colour.
bool Marked(const wxImage& shot) {
    const wxColour first = looks::PixelAt(shot, 0, 0);
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (looks::PixelAt(shot, x, y) != first) return true;
    return false;
}

struct FlatComboTextTest : ::testing::Test {
    wxFrame* frame = nullptr;
    CFlatComboBox* flat = nullptr;
    CFlatComboBox* plain = nullptr;

    void TearDown() override {
        if (frame) frame->Destroy();
        testing_frame::Pump();
        SetThemeVariant(ThemeVariant::kLight);
    }
    // Two combos showing "Green Cast", flat and plain, on a panel of the scheme's colours.
    void Show(const Scheme& scheme) {
        frame = new wxFrame(nullptr, wxID_ANY, "combos", wxPoint(0, 0), wxSize(360, 80));
        auto* panel = new wxPanel(frame);
        panel->SetBackgroundColour(scheme.face);
        panel->SetForegroundColour(scheme.text);
        for (auto [combo, x, isFlat] : {std::tuple{&flat, 10, true}, std::tuple{&plain, 190, false}}) {
            *combo = new CFlatComboBox;
            ASSERT_TRUE((*combo)->Create(panel, wxID_ANY, wxPoint(x, 20), wxSize(160, 24)));
            (*combo)->SetFlat(isFlat);
            (*combo)->Append("Green Cast");
            (*combo)->Append("Red Cast");
            (*combo)->SetSelection(0);
        }
        frame->Show();
        ASSERT_TRUE(testing_frame::PumpUntil([&] { return flat->IsShownOnScreen() && plain->IsShownOnScreen(); }));
    }
    // The text area of `combo` as the screen shows it, once the field is painted in the
    // toolkit's variant (`dark`) with something on it.
    static wxImage TextShot(CFlatComboBox* combo, bool dark) {
        const wxRect text(combo->GetScreenPosition() + combo->GetTextRect().GetPosition(), combo->GetTextRect().GetSize());
        wxImage shot;
        testing_frame::PumpUntil([&] {
            combo->Refresh();
            combo->Update();
            shot = CaptureScreenArea(text);
            if (!shot.IsOk()) return false;
            const wxColour field = looks::Background(shot, wxRect(shot.GetSize()));
            return Marked(shot) && (looks::Luminance(field.Red(), field.Green(), field.Blue()) < 0.5) == dark;
        });
        return shot;
    }
    void ExpectReadable(const std::string& when, bool dark) {
        for (CFlatComboBox* combo : {flat, plain}) {
            SCOPED_TRACE(when + (combo == flat ? " flat" : " plain"));
            const wxImage shot = TextShot(combo, dark);
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(shot.GetSize())));
        }
        ExpectListReadable();
    }
    // The flat combo's dropped list: the item not chosen reads on the list's colour (the chosen
    // one has the toolkit's selection colours).
    void ExpectListReadable() {
        flat->Popup();
        auto* list = flat->GetPopupControl() ? dynamic_cast<wxVListBox*>(flat->GetPopupControl()->GetControl()) : nullptr;
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(testing_frame::PumpUntil([&] { return list->IsShownOnScreen(); }));
        const wxRect item = list->GetItemRect(1);
        const wxRect row(list->ClientToScreen(item.GetPosition()), item.GetSize());
        wxImage shot;
        testing_frame::PumpUntil([&] {
            list->Refresh();
            list->Update();
            shot = CaptureScreenArea(row);
            return shot.IsOk() && Marked(shot);
        });
        SCOPED_TRACE("list");
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(shot.GetSize())));
        flat->Dismiss();
        testing_frame::PumpUntil([&] { return !list->IsShownOnScreen(); });
    }
};

}  // namespace

TEST_F(FlatComboTextTest, TheChosenItemReadsOnItsFieldInEveryScheme) {
    for (const Scheme& scheme : kSchemes) {
        SCOPED_TRACE(scheme.name);
        ASSERT_TRUE(SetThemeVariant(scheme.variant));
        ASSERT_NO_FATAL_FAILURE(Show(scheme));
        ExpectReadable("shown", scheme.variant == ThemeVariant::kDark);
        frame->Destroy();
        frame = nullptr;
        testing_frame::Pump();
    }
}

}  // namespace
}  // namespace FlatComboTextTest_cpp
