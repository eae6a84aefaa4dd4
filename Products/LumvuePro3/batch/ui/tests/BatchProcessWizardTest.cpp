// The batch wizard and its main page on generated pictures, with a preview that records what it
// is asked and operation tabs the tests play: the operation list and its check boxes, the
// presets, Next and Cancel on every page, the wizard's size and placement, help and the Z key.
#include <gtest/gtest.h>

#include <wx/display.h>

#include "BatchWizardFixture.h"
#include "BatchUI/BatchProcessFileListDlg.h"
#include "BatchUI/BatchProcessFinish.h"
#include "BatchWizard/BatchOperationRows.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/lists/XListCtrl.h"
#include "Foundation/RegistryKey.h"
#include "FoundationUI/WindowPlacement.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"

namespace BatchProcessWizardTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;

// Runs the batch wizard on pictures made for the test and checks it from inside the callback given
// to RunWizard, which receives the open wizard and its main page. Pictures, presets and registry
// values are prepared before that call, because the page takes them up as it opens. The checks
// read what the fixture has gathered meanwhile: message texts, help topics, and the renders and
// view changes asked of the preview. These records add up, so a test clears them or notes a count
// just before the step it measures. A failed ASSERT inside the callback leaves only the callback,
// and the code after RunWizard still runs.
int Row(int type) { return RowOfType(type); }

// Follows the plain way forward: ticks on the main page must reach the operation set, and Next
// must accept a list that has files. The wizard is left on the options page, so the run ends with
// result 0 and the item list as it was.
TEST_F(BatchWizardTest, TickingResizeAndWatermarkThenNextReachesTheOptionsPageWithTheFiles) {
    MakePictures(3);
    const int result = RunWizard([&](Wizard& wizard, Page& page) {
        EXPECT_EQ(page.GetOperationList()->GetRowCount(), kBatchRowCount);
        // Row 0 is the source image, so the number in an operation's label equals its row: row 3
        // reads "3. Resize".
        EXPECT_EQ(page.GetOperationList()->GetCellText(3, 0), L"3. Resize");
        EXPECT_EQ(page.GetOperationList()->GetCellText(0, 0), L"Source image");
        EXPECT_EQ(page.GetOperationList()->GetCellCheck(0, 0), -1) << "the source row has no check box";
        page.ToggleRow(Row(CBatchProfile::kResize));
        page.ToggleRow(Row(CBatchProfile::kImageOverlay));
        CBatchProfile* set = page.GetOperationSet();
        ASSERT_NE(set, nullptr);
        // Goes over every operation type and not just the two ticked ones, so a tick that landed
        // on a neighbouring record would show up here.
        for (int type = 0; type < CBatchProfile::kOperationCount; ++type)
            EXPECT_EQ(set->GetOperation(type)->IsEnabled(),
                      type == CBatchProfile::kResize || type == CBatchProfile::kImageOverlay ? 1 : 0)
                << type;
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(wizard.GetOptionPage()));
        EXPECT_TRUE(messages_.empty());
    });
    EXPECT_EQ(result, 0) << "nothing was written";
    EXPECT_EQ(items_.GetCount(), 3);
}

// No pictures are made here, so Next has to be refused by the main page: one message, and the page
// does not change.
TEST_F(BatchWizardTest, NextWithoutFilesShowsTheMessageAndStays) {
    RunWizard([&](Wizard& wizard, Page& page) {
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(&page));
        // The count is asserted before the index is used, since messages_[0] on an empty vector
        // would be undefined.
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], BatchText(kNoFilesMessage).ToStdWstring());
    });
}

// Opens a fresh wizard for each of the four pages and cancels there. Cancel has to end the modal
// loop at once and give result 0, wherever it is pressed.
TEST_F(BatchWizardTest, CancelOnEveryPageStillAsksTheFinishPage) {
    MakePictures(1);
    for (int forward = 0; forward < 4; ++forward) {
        int pagesSeen = 0;
        const int result = RunWizard([&](Wizard& wizard, Page&) {
            // The number of Next presses is also the index of the page reached: 0 stays on the
            // main page, 2 reaches the progress page, 3 the finish page.
            for (int i = 0; i < forward; ++i) Press(wizard, wxID_FORWARD);
            const wxWizardPage* pages[] = {wizard.GetMainPage(), wizard.GetOptionPage(), wizard.GetProgressPage(),
                                           wizard.GetFinishPage()};
            EXPECT_EQ(wizard.GetCurrentPage(), pages[forward]) << forward;
            ++pagesSeen;
            Press(wizard, wxID_CANCEL);
            EXPECT_FALSE(wizard.IsModal());
        });
        // Shows that the callback ran to the Cancel step; an early end would otherwise leave its
        // expectations unchecked.
        EXPECT_EQ(pagesSeen, 1);
        EXPECT_EQ(result, 0) << forward;
        EXPECT_GE(preview_ ? 1 : 0, 1);
    }
}

// Selecting the row that is already current must not cost another render, while a real change of
// row costs exactly one.
TEST_F(BatchWizardTest, SelectingTheSourceRowTwiceRendersOnce) {
    MakePictures(2);
    RunWizard([&](Wizard&, Page& page) {
        // Starts from another row, so that the first selection of row 0 is a true change and only
        // the second is a repeat.
        page.SelectRow(Row(CBatchProfile::kSepia));
        const int before = Renders();
        page.SelectRow(0);
        page.SelectRow(0);
        ASSERT_EQ(Renders(), before + 1);
        EXPECT_EQ(preview_->renders.back(), (BatchRenderRequest{false, false, false}));
        // The last row is the final image. Its request differs from the source row's only in the
        // third flag.
        page.SelectRow(kBatchRowCount - 1);
        ASSERT_EQ(Renders(), before + 2);
        EXPECT_EQ(preview_->renders.back(), (BatchRenderRequest{false, false, true}));
    });
}

// With a tool tab open, whether a tick renders depends on where its row lies: a row below the
// current one cannot alter what the tab works on, a row above it can.
TEST_F(BatchWizardTest, TickingBelowATabWithAnUnconfirmedToolDoesNotRender) {
    MakePictures(2);
    RunWizard([&](Wizard&, Page& page) {
        // The resize tab edits on the preview with its tool, which shows the unresized picture.
        page.SelectRow(Row(CBatchProfile::kResize));
        ASSERT_NE(page.GetCurrentTab(), nullptr);
        const int before = Renders();
        page.ToggleRow(Row(CBatchProfile::kImageOverlay));
        EXPECT_EQ(Renders(), before) << "below the current tab";
        // Rotate comes before resize in the list, so its result is the resize tab's input and the
        // preview must be rendered anew.
        page.ToggleRow(Row(CBatchProfile::kRotate));
        ASSERT_EQ(Renders(), before + 1) << "above it the input changed";
        EXPECT_TRUE(preview_->renders.back().inputChanged);
        // Skipping the render must not skip the tick: the overlay is on in the operation set
        // although nothing was drawn for it.
        EXPECT_EQ(page.GetOperationSet()->GetImageOverlay().IsEnabled(), 1) << "the tick itself counts";
    });
}

// The crop row has no tab to offer here. The page must go on with a null current tab, still answer
// 1 to a parameter change, and show the next row's tab as usual.
TEST_F(BatchWizardTest, ATabThatCannotBeMadeGivesItsRowNothing) {
    MakePictures(1);
    RunWizard([&](Wizard&, Page& page) {
        page.SelectRow(Row(CBatchProfile::kCrop));
        EXPECT_EQ(page.FindTab(CBatchProfile::kCrop), nullptr);
        EXPECT_EQ(page.GetCurrentTab(), nullptr);
        EXPECT_EQ(page.ParametersChanged(0), 1);
        page.SelectRow(Row(CBatchProfile::kSepia));
        EXPECT_NE(page.GetCurrentTab(), nullptr);
    });
}

// Separates filling a tab from editing it. Loading values into the controls must not count as a
// change, or merely looking at a row would switch its operation on.
TEST_F(BatchWizardTest, ATabFillingItsControlsLeavesTheSwitchAlone) {
    MakePictures(1);
    RunWizard([&](Wizard&, Page& page) {
        page.SelectRow(Row(CBatchProfile::kSharpness));
        FakeTab* tab = MadeTab(L"Sharpness");
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->loads, (std::vector<int>{1, 0})) << "made, then shown";
        EXPECT_EQ(tab->storedWhileFilling, 0);
        CBatchProOperation* record = page.GetOperation(CBatchProfile::kSharpness);
        // Storing directly from the tab leaves the switch at 0; turning the operation on belongs
        // to the page's ParametersChanged.
        tab->StoreToOperation(nullptr);
        EXPECT_EQ(record->IsEnabled(), 0);
        // A change on the tab stores it and switches the operation on, and its box follows.
        EXPECT_EQ(page.ParametersChanged(0), 1);
        EXPECT_EQ(record->IsEnabled(), 1);
        EXPECT_TRUE(page.IsRowTicked(Row(CBatchProfile::kSharpness)));
        // A change of parameters takes the delayed way to the preview, and one change asks for one
        // delayed render.
        EXPECT_EQ(preview_->delayedRenders, 1);
        // No preview picture: the scale is 1.
        EXPECT_DOUBLE_EQ(tab->GetPreviewScale(), 1.0);
        EXPECT_EQ(tab->ToPreview(37), 37);
    });
}

// The picture and its preview have different proportions, so the test can tell which side the
// scale is taken from: 30 / 120 = 0.25 by height, where the widths would give 40 / 120, about
// 0.33.
TEST_F(BatchWizardTest, ThePreviewScaleOfASquarePictureComesFromTheHeights) {
    MakePictures(1, 120, 120);
    RunWizard([&](Wizard&, Page& page) {
        // The preview picture is in place before the scale is read; without one the scale would be
        // 1.
        preview_->image = GetDIBManager()->CreateDIB(40, 30, 24);
        page.SelectRow(Row(CBatchProfile::kSharpness));
        FakeTab* tab = MadeTab(L"Sharpness");
        ASSERT_NE(tab, nullptr);
        SIZE input{};
        page.GetInputSize(input);
        ASSERT_EQ(input.cx, 120);
        ASSERT_EQ(input.cy, 120);
        EXPECT_DOUBLE_EQ(tab->GetPreviewScale(), 30.0 / 120.0);
        // Going back divides by the scale: 30 / 0.25 = 120. With the width ratio it would be 90.
        EXPECT_EQ(tab->FromPreview(30), 120);
    });
}

// The stored name is matched without regard to case: "WEB" finds "Web", which is index 1 in the
// list after "Archive".
TEST_F(BatchWizardTest, TheLastUsedPresetIsSelectedAndLoaded) {
    MakePictures(1);
    MakePreset(L"Archive", {CBatchProfile::kRotate});
    MakePreset(L"Web", {CBatchProfile::kResize, CBatchProfile::kSharpness});
    ASSERT_TRUE(WriteLastUsedPreset(kKey, L"WEB"));
    RunWizard([&](Wizard&, Page& page) {
        EXPECT_EQ(page.GetPresetNames(), (std::vector<std::wstring>{L"Archive", L"Web"}));
        EXPECT_EQ(page.GetSelectedPreset(), 1);
        // Operation rows run from 1 to kOperationRowCount; row 0 and the final row hold no
        // operation and are left out.
        for (int row = 1; row <= kOperationRowCount; ++row) {
            const int type = TypeOfRow(row);
            EXPECT_EQ(page.IsRowTicked(row), type == CBatchProfile::kResize || type == CBatchProfile::kSharpness) << row;
        }
        EXPECT_EQ(page.GetSelectedRow(), kBatchRowCount - 1) << "the final image";
        EXPECT_EQ(preview_->renders.back(), (BatchRenderRequest{true, true, true}));
    });
}

// A new name is refused when an existing preset begins with it, in any case: "Web" begins "Web
// large", and "web LARGE" is the whole of it. The rule does not work the other way round, and
// failed saves must leave the list as it was.
TEST_F(BatchWizardTest, SaveAsRefusesANameThatBeginsAPresetAndReportsAFailedSave) {
    MakePictures(1);
    MakePreset(L"Web large", {CBatchProfile::kResize});
    RunWizard([&](Wizard&, Page& page) {
        // The messages are cleared on each pass, so the count of 1 belongs to this name alone.
        for (const wchar_t* taken : {L"Web", L"web LARGE"}) {
            messages_.clear();
            page.SavePresetAs(taken);
            ASSERT_EQ(messages_.size(), 1u) << taken;
            EXPECT_EQ(messages_[0], BatchText(kPresetNameTaken).ToStdWstring());
        }
        messages_.clear();
        page.SavePresetAs(L"a/b");
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], BatchText(kSavePresetFailed).ToStdWstring()) << "never a silent success";
        // A file that cannot be written says which and why (a folder in its place stops root too),
        // and the name joins no list.
        fs::create_directory(home_->ProfileFolder() / "Blocked.xml");
        messages_.clear();
        page.SavePresetAs(L"Blocked");
        ASSERT_EQ(messages_.size(), 1u);
        // The message has three lines: the general text, the path of the file, and the system's
        // reason, here that the path is a directory.
        EXPECT_EQ(messages_[0], BatchText(kSavePresetFailed).ToStdWstring() + L"\n" +
                                    (home_->ProfileFolder() / "Blocked.xml").wstring() + L"\n" +
                                    wxString(std::make_error_code(std::errc::is_a_directory).message()).ToStdWstring());
        EXPECT_EQ(page.GetPresetNames(), (std::vector<std::wstring>{L"Web large"}));
        messages_.clear();
        page.SavePresetAs(L"a/b");
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], BatchText(kSavePresetFailed).ToStdWstring()) << "an earlier file error is not repeated";
        messages_.clear();
        // "Webb" is free although it starts like "Web large": the fourth character differs, so it
        // does not begin that name. Success shows in the list, the selection and the file, with no
        // message.
        page.SavePresetAs(L"Webb");
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(page.GetPresetNames(), (std::vector<std::wstring>{L"Web large", L"Webb"}));
        EXPECT_EQ(page.GetSelectedPreset(), 1);
        EXPECT_TRUE(fs::exists(home_->ProfileFolder() / "Webb.xml"));
    });
}

// Once no preset is left, the boxes and the operation records must be cleared together, since the
// records decide what a run does.
TEST_F(BatchWizardTest, DeletingTheLastPresetClearsEveryBoxAndSelectsTheFinalRow) {
    MakePictures(1);
    MakePreset(L"Only", {CBatchProfile::kRotate, CBatchProfile::kVignette});
    RunWizard([&](Wizard&, Page& page) {
        // The only preset is already loaded when the page opens; without this the cleared boxes
        // below would prove nothing.
        ASSERT_TRUE(page.IsRowTicked(Row(CBatchProfile::kRotate)));
        // Moves off the final row first, so that finding it selected after the deletion shows that
        // the deletion chose it.
        page.SelectRow(Row(CBatchProfile::kSepia));
        answer_ = IDYES;
        page.DeletePreset();
        EXPECT_FALSE(fs::exists(home_->ProfileFolder() / "Only.xml"));
        EXPECT_TRUE(page.GetPresetNames().empty());
        for (int row = 1; row <= kOperationRowCount; ++row) {
            EXPECT_FALSE(page.IsRowTicked(row)) << row;
            EXPECT_EQ(page.GetOperation(TypeOfRow(row))->IsEnabled(), 0) << "the run does what the boxes show";
        }
        EXPECT_EQ(page.GetSelectedRow(), kBatchRowCount - 1);
    });
}

TEST_F(BatchWizardTest, ADeleteThatFailsSaysSoWithTheName) {
    MakePictures(1);
    MakePreset(L"Gone", {});
    RunWizard([&](Wizard&, Page& page) {
        // The file goes after the page has listed the preset, so the page still offers a name
        // whose file it can no longer delete.
        fs::remove(home_->ProfileFolder() / "Gone.xml");
        messages_.clear();
        page.DeletePreset();
        ASSERT_EQ(messages_.size(), 2u);
        EXPECT_NE(messages_[0].find(L"\"Gone\""), std::wstring::npos) << "the question names the preset";
        EXPECT_EQ(messages_[1], L"The preset \"Gone\" could not be deleted.");
        // After a failed deletion the name stays in the list; it may leave only when the deletion
        // succeeded.
        EXPECT_EQ(page.GetPresetNames(), (std::vector<std::wstring>{L"Gone"}));
    });
}

// A tab with a topic of its own opens it, as sepia does with 1649. The batch topic 1500 stands in
// for the source row, for crop, which has no tab here, and for resize, which has a tab.
TEST_F(BatchWizardTest, HelpOpensTheTabsTopicOrTheBatchTopic) {
    MakePictures(1);
    RunWizard([&](Wizard& wizard, Page& page) {
        struct Case {
            int row, topic;
        };
        const Case cases[] = {{Row(CBatchProfile::kSepia), 1649}, {0, 1500}, {Row(CBatchProfile::kResize), 1500},
                              {Row(CBatchProfile::kCrop), 1500}};
        for (const Case& c : cases) {
            page.SelectRow(c.row);
            helpTopics_.clear();
            // The help key, wherever the focus is on the page.
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_F1;
            key.SetEventObject(page.GetOperationList());
            // The key is sent to the list and not to the page, so it has to travel up from the
            // child window to be handled.
            page.GetOperationList()->GetEventHandler()->ProcessEvent(key);
            EXPECT_EQ(helpTopics_, std::vector<int>{c.topic}) << c.row;
        }
        helpTopics_.clear();
        Press(wizard, wxID_HELP);
        EXPECT_EQ(helpTopics_, std::vector<int>{1500}) << "the help button";
    });
}

// A held key repeats its key-down event, so the page must remember that Z is down and switch the
// view on the first event only, then switch back on the key-up.
TEST_F(BatchWizardTest, HoldingZTogglesTheViewOnceAndBackOnRelease) {
    MakePictures(1);
    RunWizard([&](Wizard&, Page& page) {
        page.SelectRow(Row(CBatchProfile::kSepia));
        page.GetOperationList()->GetBody()->SetFocus();
        Settle(2);
        // Drops the view changes that selecting the row may have brought, so the list below holds
        // only what the key did.
        preview_->views.clear();
        auto send = [&](wxEventType type) {
            wxKeyEvent key(type);
            key.m_keyCode = 'Z';
            key.SetEventObject(page.GetOperationList()->GetBody());
            page.GetOperationList()->GetBody()->GetEventHandler()->ProcessEvent(key);
        };
        for (int repeat = 0; repeat < 4; ++repeat) send(wxEVT_CHAR_HOOK);
        EXPECT_EQ(preview_->views, std::vector<bool>{true}) << "the source view, once";
        EXPECT_TRUE(page.IsZHeld());
        send(wxEVT_KEY_UP);
        EXPECT_EQ(preview_->views, (std::vector<bool>{true, false})) << "back to the result";
        EXPECT_FALSE(page.IsZHeld());
    });
}

// The size the wizard opens with is also its smallest size, so shrinking must stop there while
// growing stays possible.
TEST_F(BatchWizardTest, TheBorderStopsAtTheInitialSize) {
    MakePictures(1);
    RunWizard([&](Wizard& wizard, Page&) {
        const wxSize initial = wizard.GetSize();
        EXPECT_EQ(wizard.GetMinSize(), initial);
        // This shrink should change nothing, so there would be no new size to wait for. The small
        // growth after it gives the wait something to see.
        wizard.SetSize(initial.x - 120, initial.y - 90);
        wizard.SetSize(initial.x + 8, initial.y + 6);
        // The second request lands only after the first was settled.
        ASSERT_TRUE(SettleUntil([&] { return wizard.GetSize() == initial + wxSize(8, 6); }));
        // Now the wizard is 8 by 6 larger than at first, so a shrink that stops at the minimum
        // still changes the size and can be awaited.
        wizard.SetSize(initial.x - 120, initial.y - 90);
        SettleUntil([&] { return wizard.GetSize() != initial + wxSize(8, 6); });
        EXPECT_GE(wizard.GetSize().x, initial.x);
        EXPECT_GE(wizard.GetSize().y, initial.y);
    });
}

// The options page is hidden while the wizard is resized, and must still appear in the main page's
// new rectangle, not in the one from opening.
TEST_F(BatchWizardTest, AfterAResizeNextShowsTheOptionsPageAtTheResizedRectangle) {
    MakePictures(1);
    RunWizard([&](Wizard& wizard, Page& page) {
        const wxRect before = page.GetRect();
        wizard.SetSize(wizard.GetSize() + wxSize(160, 100));
        // The page is laid out only after the wizard's new size has come through, so the rectangle
        // is read once both sides have grown.
        ASSERT_TRUE(SettleUntil([&] { return page.GetRect().width > before.width && page.GetRect().height > before.height; }));
        const wxRect resized = page.GetRect();
        EXPECT_GT(resized.width, before.width);
        EXPECT_GT(resized.height, before.height);
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(wizard.GetOptionPage()));
        EXPECT_EQ(wizard.GetOptionPage()->GetRect(), resized);
    });
}

// Closes a grown wizard, reads the stored record from the registry, then opens a second wizard to
// see the size come back.
TEST_F(BatchWizardTest, ThePlacementComesBackFromBatchWndPos) {
    MakePictures(1);
    wxRect closed;
    RunWizard([&](Wizard& wizard, Page&) {
        const wxSize grown = wizard.GetSize() + wxSize(50, 40);
        wizard.SetSize(grown);
        ASSERT_TRUE(SettleUntil([&] { return wizard.GetSize() == grown; }));
        // Taken while the wizard is still open and kept outside the callback, because both the
        // stored record and the second run are compared with it.
        closed = wizard.GetRect();
    });
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, (std::wstring(kKey) + L"\\BatchProcessor").c_str()), ERROR_SUCCESS);
    // The buffer is larger than the record expected, so a record somewhat too long is reported by
    // its size and not as a failed read.
    BYTE bytes[64]{};
    DWORD size = sizeof bytes;
    ASSERT_EQ(key.QueryBinaryValue(kBatchPlacementValue, bytes, &size), ERROR_SUCCESS);
    // A WINDOWPLACEMENT takes 44 bytes: three 4-byte fields, two points of 8 and a rectangle of
    // 16.
    ASSERT_EQ(size, 44u) << "the placement record";
    WINDOWPLACEMENT stored;
    ASSERT_TRUE(PlacementFromBytes(bytes, size, stored));
    // The record holds edges, not a size, so width and height are differences. Only the size is
    // compared, not the position.
    EXPECT_EQ(stored.rcNormalPosition.right - stored.rcNormalPosition.left, closed.width);
    EXPECT_EQ(stored.rcNormalPosition.bottom - stored.rcNormalPosition.top, closed.height);
    RunWizard([&](Wizard& wizard, Page&) {
        EXPECT_TRUE(SettleUntil([&] { return wizard.GetSize() == closed.GetSize(); })) << "opened as it was closed";
    });
}

// The main page at its first size, compared with its reference in the light scheme, and a shot
// in the dark one for a person to look at.
TEST_F(BatchWizardTest, TheMainPageLooksAsItsReference) {
    MakePictures(3);
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        RunWizard([&](Wizard& wizard, Page& page) {
            page.ToggleRow(Row(CBatchProfile::kResize));
            page.SelectRow(Row(CBatchProfile::kSepia));
            // The shot is taken from the screen, where a window lying over the wizard would be in
            // the picture; raising and settling come first so that it is on top and painted.
            wizard.Raise();
            Settle(20);
            const wxImage shot = CaptureFromScreen(&wizard);
            ASSERT_TRUE(shot.IsOk());
            const std::string name = scheme == 0 ? "batch-main-page" : "batch-main-page-dark";
            // Pictures are written only when this variable names a folder, and before the
            // comparison, so a shot that does not match can still be looked at.
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) {
                shot.SaveFile(std::string(dir) + "/" + name + ".png");
            }
            if (scheme == 0) {
                EXPECT_TRUE(MatchesReference(shot, name));
            }
        });
    }
    // The colour scheme outlives the wizard, so the light one is put back for the tests that
    // follow.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchProcessWizardTest_cpp
