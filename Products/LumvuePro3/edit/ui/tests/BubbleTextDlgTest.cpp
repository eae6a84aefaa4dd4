// The text page on a real edit view over a 200 x 120 white picture: it asks for the text tool and
// hands it one record per burst of changes; typing and choosing the speech balloon gives the tool
// a record with the balloon and no other decoration; a change that comes while the tool renders
// stops that render and leads to exactly one further record with the last settings; applying a
// text with a drop shadow lays both on the picture; settings texts load and write back; pictures of
// the page in the light and the dark scheme.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "CanvasWindowTest.h"
#include "Chrome/UiColorScheme.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/Subject.h"
#include "EditUI/BubbleTextDlg.h"
#include "EditUI/BubbleTextTool.h"
#include "ControlsUI/FancySlider.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/FilterControls.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "ImageLibTesting/TestImages.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"

namespace BubbleTextDlgTest_cpp {
namespace {

using namespace testimg;

namespace {

// Draws as the page's own painter does, and can make a change of the page while it draws.
struct InterruptingPainter : CBubbleTextPainter {
    // Fires at most once: PaintText takes it out before calling it, so a test sets it again for
    // each interruption it wants.
    std::function<void()> during;
    std::vector<std::wstring> texts;
    bool painting = false, overlapped = false;
    CDIBPtr PaintText(const BubbleTextParams& p, bool mask) override {
        // The flag is sticky. If the change made by the hook started a render at once, that inner
        // call would find painting still true and record the overlap for the rest of the test.
        overlapped |= painting;
        painting = true;
        texts.push_back(p.text);
        if (during) {
            // The hook is moved out and the member cleared before the call. A moved-from
            // std::function has an unspecified state, so without the explicit null a nested paint
            // might run the hook again.
            auto once = std::move(during);
            during = nullptr;
            once();
        }
        // The real drawing comes after the hook, so the change arrives while this picture is still
        // in progress. The picture is finished all the same; the stop shows in which call comes
        // next.
        CDIBPtr image = CBubbleTextPainter::PaintText(p, mask);
        painting = false;
        return image;
    }
};

// The host: the text tool on the edit view, the white picture as the source.
class TextHost : public FakeFilterHost {
public:
    explicit TextHost(CEditDIBView* view) : view(view) {}
    ~TextHost() override { DeleteTool(); }
    // The old tool goes first, so an identifier other than the text tool's leaves no tool at all
    // and the result is null. The counter goes up for every request, whatever its outcome.
    void* CreateTool(ToolGuid id, const ToolInfo*) override {
        DeleteTool();
        if (id == CBubbleTextTool::kId) own = std::make_unique<CBubbleTextTool>(&painter);
        if (own) view->SetTool(own.get());
        ++created;
        return GetTool();
    }
    // The pointer travels as void*, so it must be turned into CSubject* before it loses its type.
    // The receiver can cast it back to exactly that type, and with several bases the address may
    // differ from the tool's own.
    void* GetTool() override { return own ? static_cast<CSubject*>(own.get()) : nullptr; }
    void DeleteTool() override {
        // The view holds a bare pointer to the tool, so it has to let go before the tool is
        // destroyed.
        if (view) view->SetTool(nullptr);
        own.reset();
    }
    void GetSourceImage(CDIBPtr* out) override {
        if (out) *out = picture;
    }
    CEditDIBView* view;
    std::unique_ptr<CEditViewTool> own;
    CDIBPtr picture;
    int created = 0;
    // The tool draws through this painter. Being declared after own, it would be destroyed before
    // it, so the destructor's body frees the tool first.
    InterruptingPainter painter;
};

// The comparison adds 0 or 1 per pixel. A level above 128 means more than half covered, so faint
// antialiased edges are left out of the count.
int CountAbove(const CDIBPtr& mask) {
    int n = 0;
    for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x) n += Pixel(mask, x, y) > 128;
    return n;
}

CDIBPtr White(int w, int h) {
    CDIBPtr image = Blank(w, h, 24);
    // Filling the whole buffer, row padding included, makes every 24-bit pixel 0xFFFFFF, the value
    // the apply test compares with.
    std::memset(image->GetBits(), 0xFF, image->GetImageSize());
    return image;
}

struct BubbleTextDlgTest : CanvasWindowTest {
    void SetUp() override {
        RegisterAllFilters();
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        OpenCanvas("text page", wxSize(640, 780), [](wxWindow* parent) {
            return new CEditDIBView(parent, wxID_ANY, wxPoint(310, 0), wxSize(320, 200));
        });
        edit = static_cast<CEditDIBView*>(view);
        host = std::make_unique<TextHost>(edit);
        host->picture = White(200, 120);
        // Read before SetImage, so the wait below ends as soon as the counter passes this value,
        // even if it rises during the call itself.
        const int before = imageSets;
        edit->SetImage(host->picture);
        ASSERT_TRUE(Pump([&] { return imageSets > before; }));
        page = new CBubbleTextDlg;
        FilterTabInfo info;
        // The page meets its host here, before CreatePage builds the controls; the tests then find
        // the tool that the page asked this host for.
        ASSERT_EQ(page->GetTabInfo(&info, host.get()), 1);
        ASSERT_EQ(page->CreatePage(frame), 1);
        page->SetPosition(wxPoint(0, 0));
        page->SetSize(page->GetMinSize());
        page->Show();
        ASSERT_TRUE(Pump([&] { return page->IsShownOnScreen(); }));
    }
    void TearDown() override {
        // The tool is taken down while the page and the view still exist. The page, a window, goes
        // through Destroy and not delete, and the base class closes the canvas after that.
        host->DeleteTool();
        page->Destroy();
        CanvasWindowTest::TearDown();
        ResetUiColorSchemeForTesting();
    }
    CBubbleTextTool* Tool() { return page->GetTextTool(); }
    // The change waits for its 10 ms timer, then reaches the tool.
    bool Settle() { return Pump([&] { return !page->IsChangePending(); }); }
    // wxTextCtrl::SetValue sends a text event as typing does, which ChangeValue would not, so the
    // page notices the change without further help.
    void Type(const wxString& text) { static_cast<wxTextCtrl*>(page->GetControl(CBubbleTextDlg::kText))->SetValue(text); }
    // Setting a check box or a radio button from code sends no event, so the handler would not
    // run. The new state is set first and the event sent after it, in the order a real click has.
    // A control of another kind is left alone.
    void Click(int id) {
        wxWindow* w = page->GetControl(id);
        if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
            box->SetValue(!box->GetValue());
            wxCommandEvent e(wxEVT_CHECKBOX, id);
            e.SetEventObject(box);
            // wxCommandEvent::IsChecked reads this number, so the event must carry the state after
            // the toggle.
            e.SetInt(box->GetValue());
            box->GetEventHandler()->ProcessEvent(e);
        } else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
            radio->SetValue(true);
            wxCommandEvent e(wxEVT_RADIOBUTTON, id);
            e.SetEventObject(radio);
            radio->GetEventHandler()->ProcessEvent(e);
        }
    }

    EditBundle bundle;
    CEditDIBView* edit = nullptr;
    std::unique_ptr<TextHost> host;
    // Not owned here: the window is created with new and released by Destroy in TearDown.
    CBubbleTextDlg* page = nullptr;
};

}  // namespace

TEST_F(BubbleTextDlgTest, TypingAndChoosingTheSpeechBalloonHandsTheToolOneRecordWithTheBalloon) {
    ASSERT_NE(Tool(), nullptr) << "the page asked for the text tool";
    // Opening the page leaves a first change waiting, and the checks on the tool's record need it
    // delivered.
    ASSERT_TRUE(Settle());
    ASSERT_NE(Tool()->GetBubbleParams(), nullptr);
    // For this picture both minima pick the picture's own size: min(200, 1000) = 200 and min(120,
    // 180) = 120.
    EXPECT_EQ(Tool()->GetBubbleParams()->rect, (RECT{0, 0, 200, 120})) << "the default band: min(W, 1000) x min(H, 180)";
    Type(L"Hi, Bob");
    ASSERT_TRUE(Settle());
    EXPECT_GT(CountAbove(Tool()->GetBubbleLayer()->GetMask()), 500) << "the letters at the page's first settings";
    // No events are pumped between this line and the click, so the timer cannot run and both
    // changes fall into one burst.
    Type(L"Hello");
    Click(CBubbleTextDlg::kApplyBubble);
    EXPECT_TRUE(page->IsChangePending());
    EXPECT_EQ(page->GetShownPanel(), CBubbleTextDlg::kBubblePanel);
    EXPECT_FALSE(page->GetControl(CBubbleTextDlg::kApplyShadow)->IsEnabled()) << "a balloon has no shadow";
    // Taken while the change is still waiting, so the difference counts this burst's paints and
    // none before it.
    const int paintsBefore = Tool()->GetRenderer().GetPaintCount();
    ASSERT_TRUE(Settle());
    // This refers to the record inside the tool, so it is read before the next change is settled
    // and not after.
    const BubbleTextParams& record = *Tool()->GetBubbleParams();
    EXPECT_EQ(record.text, L"Hello");
    EXPECT_EQ((std::tuple(record.applyBubble, record.bubbleStyle, record.applyShadow, record.applyBevel,
                          record.applyEffect)),
              std::tuple(1, 1, 0, 0, 0));
    EXPECT_EQ(Tool()->GetRenderer().GetPaintCount(), paintsBefore + 2) << "one record for the burst: mask and colour";
    EXPECT_EQ(Pixel(Tool()->GetBubbleLayer()->GetMask(), 100, 45), 255u) << "the balloon's middle";

    // The thought balloon with a stem of 7 shows 5 after the bubble step.
    static_cast<CSafeFancySlider*>(page->GetSlider(CBubbleTextDlg::kStem))->SetValue(7);
    Click(CBubbleTextDlg::kStyle2);
    // Click toggles, so two calls switch the balloon off and on again. It ends applied, as it
    // began, and the slider set to 7 has passed through the step that brings it to 5.
    Click(CBubbleTextDlg::kApplyBubble);
    Click(CBubbleTextDlg::kApplyBubble);
    // Checked before Settle: the slider is corrected while the clicks are handled, not when the
    // timer delivers the record.
    EXPECT_EQ(page->GetSlider(CBubbleTextDlg::kStem)->GetValue(), 5);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Tool()->GetBubbleParams()->bubbleStyle, 2);

    Type(L"");
    // No Settle comes between, so the tool's record still says "Hello"; the answer has to follow
    // the emptied text box.
    EXPECT_EQ(page->HasEffect(0), 0) << "nothing to apply without a text";
}

TEST_F(BubbleTextDlgTest, AChangeDuringARenderStopsItAndLeadsToOneMoreRecordWithTheLastSettings) {
    ASSERT_TRUE(Settle());
    Type(L"First");
    ASSERT_TRUE(Settle());
    InterruptingPainter& painter = host->painter;
    // Drops the paints of "First", so that the list below holds the interrupted render and its
    // successor alone.
    painter.texts.clear();
    // The user types again while the tool draws "Second".
    painter.during = [&] { Type(L"Third"); };
    // The hook runs inside the first paint of this text, its mask. Had the render gone on
    // regardless, "Second" would appear twice in the list, once for the mask and once for the
    // colour.
    Type(L"Second");
    ASSERT_TRUE(Settle());
    // The record with "Third" may come later than the first quiet moment, so the wait asks for the
    // text and for no pending change together.
    ASSERT_TRUE(Pump([&] { return Tool()->GetBubbleParams()->text == L"Third" && !page->IsChangePending(); }));
    // "Second" stopped after its mask; "Third" drew its mask and its colour, once.
    EXPECT_EQ(painter.texts, (std::vector<std::wstring>{L"Second", L"Third", L"Third"}));
    EXPECT_FALSE(painter.overlapped) << "never two renders at once";
    EXPECT_GT(CountAbove(Tool()->GetBubbleLayer()->GetMask()), 0) << "the last settings are shown";
}

TEST_F(BubbleTextDlgTest, ApplyingLaysTheTextAndItsShadowOnThePicture) {
    ASSERT_TRUE(Settle());
    // Starting from the page's own values keeps valid settings in the fields that this test does
    // not set.
    BubbleTextControls v = page->GetValues();
    v.text = L"Text";
    v.fontName = L"DejaVu Sans";
    v.fontSize = 28, v.bold = 1, v.textColor = RGB(200, 20, 20);
    v.applyBevel = 0, v.applyShadow = 1, v.shadowDistance = 6, v.lightAngle = 135, v.shadowBlur = 2,
    v.shadowOpacity = 100;
    v.rect = {20, 20, 180, 100};
    page->SetValues(v);
    // The values are set from code, so the test itself asks for the change to be sent to the tool.
    page->ScheduleChange();
    ASSERT_TRUE(Settle());
    CDIBPtr applied;
    // The last argument tells the two uses apart: 2 here returns 1 and a new image, while 0
    // further down returns 0 and leaves the image null.
    ASSERT_EQ(page->RenderFilteredImage(host->picture, &applied, {0, 0, 200, 120}, 1, 1, nullptr, nullptr, 2), 1);
    int red = 0, dark = 0, changedOutside = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint64_t p = Pixel(applied, x, y);
            // Pixel packs a 24-bit colour as 0xRRGGBB, so blue is the lowest byte.
            const int b = int(p & 0xFF), g = int(p >> 8 & 0xFF), r = int(p >> 16 & 0xFF);
            // The text rectangle ends at 180 and 100. Ten more pixels are allowed to the right and
            // below for the shadow, more than its distance 6 and blur 2 together, and none to the
            // left or above.
            const bool inside = x >= 20 && x < 190 && y >= 20 && y < 110;
            if (!inside && p != 0xFFFFFFu) ++changedOutside;
            // Full letter colour is (200, 20, 20). An edge pixel half mixed with white has green
            // near 137 and is not counted. The letters' red of 200 also keeps them out of the dark
            // count on the next line.
            if (r > 150 && g < 80 && b < 80) ++red;
            if (r < 120 && g < 120 && b < 120) ++dark;
        }
    EXPECT_GT(red, 150) << "the letters";
    EXPECT_GT(dark, 40) << "the shadow beside them";
    EXPECT_EQ(changedOutside, 0) << "nothing outside the layer and its shadow";
    EXPECT_EQ(Pixel(host->picture, 100, 60), 0xFFFFFFu) << "the source stays";
    wxImage shot(200, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint64_t p = Pixel(applied, x, y);
            shot.SetRGB(x, y, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
        }
    KeepShot(shot, "bubble-text-applied");
    EXPECT_TRUE(MatchesReference(shot, "bubble-text-applied", {wxRect(shot.GetSize())}));

    CDIBPtr preview;
    EXPECT_EQ(page->RenderFilteredImage(host->picture, &preview, {0, 0, 200, 120}, 1, 1, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(preview.IsNull()) << "the preview is the tool's layer over the picture, not an image of the page's";
}

TEST_F(BubbleTextDlgTest, SettingsLoadIntoTheControlsAndWriteBack) {
    ASSERT_TRUE(Settle());
    for (const std::wstring& preset : BuiltInBubbleTextPresets()) {
        page->ApplySettingsText(preset);
        // The rectangle in the settings comes back from the tool, so the record must have reached
        // it before GetSettings is called.
        ASSERT_TRUE(Settle());
        std::wstring back;
        page->GetSettings(back);
        BubbleTextControls expected;
        // Both texts go through the same reader and are compared as values, so a different
        // spelling or order in the written text does not matter.
        ASSERT_TRUE(ReadBubbleTextSettings(preset, expected));
        BubbleTextControls got;
        ASSERT_TRUE(ReadBubbleTextSettings(back, got));
        EXPECT_EQ(got.text, expected.text);
        EXPECT_EQ((std::tuple(got.applyBubble, got.bubbleStyle, got.stemAngle, got.effect, got.applyEffect,
                              got.applyBevel, got.lightAngle, got.textColor)),
                  std::tuple(expected.applyBubble, expected.bubbleStyle, expected.stemAngle, expected.effect,
                             expected.applyEffect, expected.applyBevel, expected.lightAngle, expected.textColor));
        // Compared with the tool and not with the preset, since the tool cuts a rectangle to the
        // picture and the page takes over the result.
        EXPECT_EQ(got.rect, Tool()->GetBubbleRect()) << "the rectangle as the tool has it";
    }
}

TEST_F(BubbleTextDlgTest, PicturesOfThePage) {
    ASSERT_TRUE(Settle());
    Type(L"Hello");
    for (int scheme : {0, 2}) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(scheme);
        page->Refresh();
        wxImage shot;
        // The capture is repeated until it yields a valid image; each try first forces the
        // outstanding repaint.
        ASSERT_TRUE(Pump([&] {
            // The qualified name picks the window's immediate repaint, even if the page's class
            // has an Update of its own that would hide it.
            page->wxWindow::Update();
            shot = CaptureScreenArea(wxRect(page->GetScreenPosition(), page->GetSize()));
            return shot.IsOk();
        }));
        const std::string name = std::string("bubble-text-page-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
    }
}

TEST_F(BubbleTextDlgTest, EveryLetterTypedReachesTheTextBox) {
    auto* text = static_cast<wxTextCtrl*>(page->GetControl(CBubbleTextDlg::kText));
    text->SetValue(wxString());
    // Simulated keys go to whichever window has the focus, so the test waits for the focus before
    // it types.
    text->SetFocus();
    ASSERT_TRUE(Pump([&] { return wxWindow::FindFocus() == text; }));
    wxUIActionSimulator keys;
    keys.Text("zebra space");
    // "zebra space" has 11 characters. Waiting for at least 11 lets a doubled letter end the wait
    // too and fail the comparison below, while a lost letter runs into the time limit and prints
    // what arrived.
    ASSERT_TRUE(Pump([&] { return text->GetValue().length() >= 11; })) << text->GetValue();
    EXPECT_EQ(text->GetValue(), L"zebra space");
}

}  // namespace
}  // namespace BubbleTextDlgTest_cpp
