// A browser frame made by a window test, its settings (registry and data folders) in a folder of
// the test's own, shown at a fixed size and closed as the user closes it.
#pragma once

#include <stdlib.h>

#include "BrowserUI/Browser.h"
#include "ProgramTesting/FrameTesting.h"
#include "WindowTesting.h"

class BrowserFrameTest : public testing_frame::FrameHarness {
protected:
    using FrameHarness::FrameHarness;
    void SetUp() override {
        FrameHarness::SetUp();
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        FrameHarness::TearDown();
    }
    static CBrowser* Open(const char* title) {
        auto* browser = new CBrowser(title, L"Software\\Vyk Systems\\BrowserFrameTest");
        browser->SetSize(wxSize(900, 600));
        browser->Show();
        Settle(3);
        return browser;
    }
    static void Close(CBrowser* browser) {
        browser->Close(true);
        Settle(3);
    }
};

