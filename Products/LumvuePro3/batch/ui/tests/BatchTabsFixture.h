// What the window tests of the operation tabs share: the wizard on one generated 3000 × 2000
// picture with the real tabs registered, a tab opened from the operation list over a 300 × 200
// preview, clicks and list picks as the toolkit sends them, and the tab's shots.
#pragma once

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>

#include "BatchUI/BatchCropTab.h"
#include "BatchUI/BatchDetailTabs.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchLceTab.h"
#include "BatchUI/BatchChannelMixerTab.h"
#include "BatchUI/BatchVignetteTab.h"
#include "BatchUI/BatchWatermarkTab.h"
#include "BatchUI/BatchColorTab.h"
#include "BatchUI/BatchTextOverlayTab.h"
#include "BatchWizard/BatchOperationRows.h"
#include "BatchWizardFixture.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"

namespace batchtest {

class BatchTabsTest : public BatchWizardTest {
protected:
    void SetUp() override {
        BatchWizardTest::SetUp();
        // The program's pictures and the controls' artwork besides its texts: the sliders draw
        // their tracks from them.
        std::wstring error;
        LoadStringTableFile(std::string(LUMVUE_BUNDLE) + "/strings.txt", resources_, error);
        LoadResourceFiles(LUMVUE_BUNDLE, resources_, error);
        LoadResourceFiles(std::string(LUMVUE_SOURCE_ROOT) + "/Common/Controls/artwork/1033", resources_, error);
        previousResources_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&resources_);
        // The real tabs instead of the ones the wizard's own tests play.
        RegisterBatchGeometryTabs();
        RegisterBatchDetailTabs();
        RegisterBatchVignetteTab();
        RegisterBatchLceTab();
        RegisterBatchChannelMixerTab();
        RegisterBatchWatermarkTab();
        RegisterBatchColorTab();
        RegisterBatchTextOverlayTab();
        MakePictures(1, 3000, 2000);
    }
    void TearDown() override {
        CDialogBatchCrop::SetRatioAsker({});
        SetDefaultResourceModule(previousResources_);
        BatchWizardTest::TearDown();
    }
    ResourceModule resources_;
    const ResourceModule* previousResources_ = nullptr;
    // Opens the operation's tab from the list, as a click on its row does, over a 300 × 200
    // preview.
    template <class Tab>
    Tab* Open(CBatchProcessMainPage& page, int type) {
        preview_->image = GetDIBManager()->CreateDIB(300, 200, 24);
        page.SelectRow(RowOfType(type));
        Settle(3);
        return dynamic_cast<Tab*>(page.GetCurrentTab());
    }
    // Waits for the tab's refresh timer and the store it leads to.
    bool WaitForStore(CBatchProOperation* operation) {
        return SettleUntil([&] { return operation->IsEnabled() != 0; });
    }
    static void Click(wxWindow* control, wxEventType type) {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        if (auto* radio = dynamic_cast<wxRadioButton*>(control)) radio->SetValue(true);
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
            box->SetValue(!box->GetValue());
            event.SetInt(box->GetValue());
        }
        control->GetEventHandler()->ProcessEvent(event);
    }
    static void Pick(wxChoice* list, int data) {
        CTabFilterPageEx::SelectComboByData(list, data);
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetEventObject(list);
        event.SetInt(list->GetSelection());
        list->GetEventHandler()->ProcessEvent(event);
    }
    CBatchProOperation* Operation(CBatchProcessMainPage& page, int type) { return page.GetOperation(type); }
    // Shoots each page of a tab's notebook, `names` in page order with `suffix` after each, and
    // compares the shots with their references when `compare`. The focus is on the tab strip and
    // the pointer on the wizard's heading: a focused edit's blinking caret, or a control under
    // the pointer drawn hovered, would differ from shot to shot.
    void ShootSubPages(wxWindow* tab, wxNotebook* pages, const std::vector<std::string>& names,
                       const std::string& suffix, bool compare) {
        for (size_t page = 0; page < names.size() && page < pages->GetPageCount(); ++page) {
            pages->SetSelection(page);
            pages->SetFocus();
            wxGetTopLevelParent(tab)->WarpPointer(4, 4);
            tab->GetParent()->GetParent()->Raise();
            Settle(20);
            const wxImage shot = CaptureFromScreen(tab);
            ASSERT_TRUE(shot.IsOk());
            const std::string name = names[page] + suffix;
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name + ".png");
            if (compare) {
                EXPECT_TRUE(MatchesReference(shot, name)) << name;
            }
        }
    }
    void Shoot(wxWindow* tab, const std::string& name, bool compare) {
        tab->GetParent()->GetParent()->Raise();
        Settle(20);
        const wxImage shot = CaptureFromScreen(tab);
        ASSERT_TRUE(shot.IsOk());
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name + ".png");
        if (compare) {
            EXPECT_TRUE(MatchesReference(shot, name)) << name;
        }
        // What lies below the tab area's height, scrolled into view, for a person to look at.
        auto* body = dynamic_cast<wxScrolledWindow*>(tab->GetChildren().GetFirst()->GetData());
        ASSERT_NE(body, nullptr);
        if (body->GetVirtualSize().y <= body->GetClientSize().y) return;
        body->Scroll(0, body->GetVirtualSize().y);
        Settle(20);
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            CaptureFromScreen(tab).SaveFile(std::string(dir) + "/" + name + "-lower.png");
        body->Scroll(0, 0);
    }
};

}  // namespace batchtest
