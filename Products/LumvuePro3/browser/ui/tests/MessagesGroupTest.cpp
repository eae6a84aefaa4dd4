// The browser frame's answers to its bars and dialogs: the gallery's burn request, the rating
// popup, the bars' context menu, the customisation dialog's begin and end, the news client's
// addresses and the print dialog's colour-management request.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <wx/menu.h>

#include "Browser/ColorManager.h"
#include "BrowserFrameTest.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserMessages.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "WindowTesting.h"

namespace MessagesGroupTest_cpp {
namespace {
namespace {

class MessagesGroup : public BrowserFrameTest {
protected:
    MessagesGroup() : BrowserFrameTest("messages-group") {}
    static void Run(CBrowser* browser, int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(browser);
        browser->ProcessWindowEvent(event);
    }
};

}  // namespace

TEST_F(MessagesGroup, TheBarsTheGalleryTheRatingPopupAndTheCustomisation) {
    CBrowser* browser = Open("messages");
    CBarAndDialogMessages& messages = browser->Commands<CBarAndDialogMessages>();
    // The gallery's folder is freed with its message.
    auto folder = std::make_shared<std::wstring>(L"/tmp/gallery");
    std::weak_ptr<std::wstring> watch = folder;
    auto* request = new wxThreadEvent(wxEVT_THREAD, kGalleryToDiscMessage);
    request->SetPayload(GalleryFolderPayload(std::move(folder)));
    wxQueueEvent(browser, request);
    Settle(3);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(messages.LastGalleryFolder(), L"/tmp/gallery");

    // The rating popup's choice runs its rating command and the popup goes.
    auto* popup = new wxWindow(browser, wxID_ANY);
    messages.SetRatingPopup(popup);
    int ran = 0;
    browser->Bind(wxEVT_MENU, [&ran](wxCommandEvent& e) { ran = e.GetId(); }, 2114, 2119);
    messages.OnRatingChosen(3);
    Settle(2);
    EXPECT_EQ(ran, 2117);
    EXPECT_FALSE(popup->IsShown());

    // The bar menu has the tool bar's two items only over the visible tool bar.
    const wxPoint inside = browser->ToolBar()->GetScreenRect().GetPosition() + wxPoint(2, 2);
    std::unique_ptr<wxMenu> whole(messages.MakeBarContextMenu(inside));
    std::unique_ptr<wxMenu> outside(messages.MakeBarContextMenu(wxPoint(-500, -500)));
    EXPECT_EQ(outside->GetMenuItemCount() + 2, whole->GetMenuItemCount());
    EXPECT_TRUE(whole->FindItem(kViewCustomizeCommand));
    Run(browser, kViewToolBarCommand);
    std::unique_ptr<wxMenu> hidden(messages.MakeBarContextMenu(inside));
    EXPECT_EQ(hidden->GetMenuItemCount(), outside->GetMenuItemCount());

    // Customisation begun with the menu strip hidden leaves it hidden.
    Run(browser, kViewMenuBarCommand);
    messages.OnCustomizing(true);
    messages.OnCustomizing(false);
    EXPECT_FALSE(browser->Manager().GetPane(browser->MenuStrip()).IsShown());
    Run(browser, kViewMenuBarCommand);
    messages.OnCustomizing(true);
    EXPECT_FALSE(browser->Manager().GetPane(browser->MenuStrip()).IsShown());
    EXPECT_FALSE(browser->GetFileList()->IsEnabled());
    messages.OnCustomizing(false);
    EXPECT_TRUE(browser->Manager().GetPane(browser->MenuStrip()).IsShown());
    EXPECT_TRUE(browser->GetFileList()->IsEnabled());

    EXPECT_FALSE(messages.ShowNewsPage(L"file:///etc/passwd"));
    Close(browser);
}

// The print dialog's colour-management request: the options dialog runs over the sender, and the
// record gets the settings in force whether the dialog was confirmed or cancelled; the thumbnails
// are redrawn only for a change the picture shows.
TEST_F(MessagesGroup, TheColourRequestFillsTheRecordAfterCancelTooAndRedrawsOnlyForAVisibleChange) {
    CBrowser* browser = Open("colours");
    CBarAndDialogMessages& messages = browser->Commands<CBarAndDialogMessages>();
    {
        auto settings = browser->GetOptions()->GetColorMgtOptions();
        auto s = settings.Lock();
        s->m_enabled = s->m_proof = s->m_useEmbedded = s->m_enabledPreview = 1;
        s->m_inputProfile = L"in.icc";
        s->m_monitorProfile = L"monitor.icc";
        s->m_proofProfile = L"proof.icc";
        s->m_printerProfile = L"printer.icc";
        s->m_basicIntent = 1;
        s->m_proofIntent = 3;
    }
    struct Notices : Observer {
        int32_t Update(Observable*, UpdateType* update) override {
            if (auto* options = dynamic_cast<OptionsUpdatedUT*>(update)) flags.push_back(options->changedFlags);
            return 1;
        }
        std::vector<uint32_t> flags;
    } notices;
    browser->AddObserver(&notices);
    // What the user changes in the dialog before leaving it, and how.
    static std::function<void(CColorMgtOptions&)> edit;
    static int shown = 0, answer = CLumvueColorManager::kOptionsDialogCancel;
    SetColorOptionsDialogRunner([](wxWindow*, COptions* options, bool, int, bool*) {
        ++shown;
        if (edit) edit(*options->GetColorMgtOptions().Lock().Get());
        return answer;
    });

    ColorMgtRecord record;
    record.inputProfile = L"the sender's";
    EXPECT_EQ(messages.EditColorManagement(browser, record), 1) << "cancelled";
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(record.enabled, 1);
    EXPECT_EQ(record.proof, 1);
    EXPECT_EQ(record.inputProfile, L"in.icc");
    EXPECT_EQ(record.monitorProfile, L"monitor.icc");
    EXPECT_EQ(record.proofProfile, L"proof.icc");
    EXPECT_EQ(record.printerProfile, L"printer.icc");
    EXPECT_EQ(record.intent, 3) << "the proof intent while proofing";
    EXPECT_EQ(record.useEmbedded, 1);
    EXPECT_EQ(notices.flags, std::vector<uint32_t>{kOptionsChangedColourManagement});
    EXPECT_EQ(messages.ColorRefreshes(), 0) << "nothing changed";

    struct Case {
        const char* what;
        std::function<void(CColorMgtOptions&)> change;
        int refreshes;
    };
    const Case cases[] = {
        {"printer profile", [](CColorMgtOptions& o) { o.m_printerProfile = L"other.icc"; }, 0},
        {"proof profile", [](CColorMgtOptions& o) { o.m_proofProfile = L"other.icc"; }, 0},
        {"input profile in another case", [](CColorMgtOptions& o) { o.m_inputProfile = L"IN.ICC"; }, 0},
        {"monitor profile", [](CColorMgtOptions& o) { o.m_monitorProfile = L"other.icc"; }, 1},
        {"preview off", [](CColorMgtOptions& o) { o.m_enabledPreview = 0; }, 1},
    };
    answer = CLumvueColorManager::kOptionsDialogOK;
    for (const Case& c : cases) {
        edit = c.change;
        const int before = messages.ColorRefreshes();
        EXPECT_EQ(messages.EditColorManagement(browser, record), 1) << c.what;
        EXPECT_EQ(messages.ColorRefreshes() - before, c.refreshes) << c.what;
    }
    // With the list in details, switching the preview back on redraws nothing.
    browser->GetFileListController()->SetViewStyle(CFileListControllerBase::kDetails, false);
    edit = [](CColorMgtOptions& o) { o.m_enabledPreview = 1; };
    const int before = messages.ColorRefreshes();
    EXPECT_EQ(messages.EditColorManagement(browser, record), 1);
    EXPECT_EQ(messages.ColorRefreshes(), before);
    SetColorOptionsDialogRunner(nullptr);
    edit = nullptr;
    browser->RemoveObserver(&notices);
    Close(browser);
}

}  // namespace
}  // namespace MessagesGroupTest_cpp
