// The fixture of the command groups' tests: a viewer frame on the bundle's menus over a registry
// in a folder of the test's own (the window-test library's frame harness), with or without a
// picture shown, and a group's update rule and command as the frame's command table hands them
// over.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/event.h>

#include "Foundation/ResourceModule.h"
#include "Options/Options.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerCommandGroup.h"
#include "ViewerTesting.h"

namespace {

class ViewerGroupTest : public testing_frame::FrameHarness {
protected:
    explicit ViewerGroupTest(const char* name) : FrameHarness(name) {}
    void SetUp() override {
        FrameHarness::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseViewerBundle(bundle_));
        options_ = std::make_unique<COptions>(key_);
    }
    void TearDown() override {
        if (viewer_) viewer_->Destroy();
        Settle(3);
        options_.reset();
        FrameHarness::TearDown();
    }
    // The frame, shown, without a picture.
    Viewer& MakeViewer() {
        viewer_ = new Viewer(nullptr, options_.get(), nullptr, nullptr, nullptr, nullptr, key_);
        EXPECT_TRUE(viewer_->LoadFrame(kViewerMenu, &bundle_));
        viewer_->SetSize(0, 0, 1024, 700);
        viewer_->Show();
        Settle(10);
        return *viewer_;
    }
    // The frame shows small JPEGs of its own, named as given, the first one shown.
    void ShowPictures(std::initializer_list<const char*> names = {"shown.jpg"}) {
        LoadCodecPlugIns(folder_ / "journal");
        CDirRefTable items;
        for (const std::wstring& path : WriteJpegs(folder_, names)) items.Add(Item(path.c_str()));
        EXPECT_EQ(viewer_->Navigation().OpenItems(items, 0), 1);
        WaitForPicture(viewer_);
    }
    // The update rule of `command` as the group that owns it answers; the group must be `group`.
    struct Update {
        bool enabled = false, checked = false;
    };
    Update Ask(ViewerCommandGroup& group, int command) {
        EXPECT_EQ(viewer_->CommandTable().Owner(command), &group) << command;
        wxUpdateUIEvent update(command);
        EXPECT_TRUE(group.OnUpdate(update)) << command;
        return {update.GetSetEnabled() && update.GetEnabled(), update.GetSetChecked() && update.GetChecked()};
    }
    // What the image window shows now.
    wxImage ShownPicture() { return Capture(viewer_->Windows().imageWindow); }
    // The command as the frame's table sends it.
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        viewer_->ProcessWindowEvent(event);
    }

    std::wstring key_ = L"Software\\Vyk Systems\\ViewerGroupTest";
    ResourceModule bundle_;
    std::unique_ptr<COptions> options_;
    Viewer* viewer_ = nullptr;
};

}  // namespace
