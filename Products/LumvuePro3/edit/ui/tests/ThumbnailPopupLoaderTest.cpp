// The thumbnail pop-up's loader against closes that come while it decodes: a close waits for the
// picture being decoded, decodes nothing after it, and the thumbnails handed over just before it
// are freed with the window, never drawn into a window that is gone (run under AddressSanitizer
// with leaks on and ThreadSanitizer as well); and a list with nothing to load.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "ControlsUI/ControlEvents.h"
#include "EditUI/ThumbnailPopupWnd.h"
#include "EditWindowTesting.h"
#include "ImageLibTesting/TestImages.h"

namespace ThumbnailPopupLoaderTest_cpp {
namespace {
namespace {

// A decoder the test holds inside one picture: it says which picture it is in, and finishes the
// held one only once the window has told the loader to stop (the others at once).
struct HeldDecoder {
    std::atomic<int> entered{-1};  // the index of the picture being decoded, -1 before the first
    std::atomic<int> finished{0};  // pictures decoded to the end
    int holdAt = -1;
    std::atomic<CThumbnailPopupWnd*> window{nullptr};
    std::vector<std::wstring> paths;

    CThumbnailPopupWnd::Decoder Decoder() {
        return [this](const std::wstring& path, int width, int height) -> CDIBPtr {
            const int index = int(std::find(paths.begin(), paths.end(), path) - paths.begin());
            entered = index;
            // The window outlives its loader: its close joins this thread.
            if (index == holdAt)
                while (!window.load()->IsLoaderStopping()) std::this_thread::yield();
            ++finished;
            return testimg::Flat24(width, height, 40 + index * 20, 90, 200);
        };
    }
};

}  // namespace

TEST(ThumbnailPopupLoader, AHundredClosesWhileLoadingEachWaitForThePictureBeingDecoded) {
    EditBundle bundle;
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(40, 40), wxSize(420, 360));
    owner->Show();
    ASSERT_TRUE(Pump([&] { return owner->IsShownOnScreen(); }));
    std::vector<std::wstring> heard;
    owner->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) { heard.push_back(e.Text().ToStdWstring()); });

    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        HeldDecoder decoder;
        for (int i = 0; i < 6; ++i) decoder.paths.push_back(L"/textures/t" + std::to_wstring(i) + L".png");
        // The close comes in the first, a middle or the last picture, in turn.
        const int held = round % 3 == 0 ? 0 : round % 3 == 1 ? 2 : 5;
        decoder.holdAt = held;
        wxWeakRef<CThumbnailPopupWnd> popup = new CThumbnailPopupWnd(owner, owner->GetScreenRect(), decoder.Decoder());
        decoder.window = popup.get();
        popup->SetInitialName(decoder.paths[1]);
        popup->Show();
        popup->Browse(CThumbnailPopupWnd::kTextures, decoder.paths);
        ASSERT_TRUE(Pump([&] { return decoder.entered == held; }));
        // The thumbnails before the held one reach the window while it waits.
        ASSERT_TRUE(Pump([&] { return popup->GetThumbnailCount() == held; }));
        EXPECT_TRUE(popup->IsLoading());

        // The close tells the loader to stop, which lets the held picture finish, and joins it:
        // the held picture is the last decoded, and its thumbnail, handed over after the close
        // began, is never drawn.
        heard.clear();
        popup->Cancel();
        EXPECT_EQ(decoder.finished, held + 1) << "nothing decoded after the close";
        EXPECT_EQ(decoder.entered, held);
        EXPECT_EQ(heard, std::vector<std::wstring>{decoder.paths[1]}) << "Escape's answer: the initial name";
        ASSERT_TRUE(Pump([&] { return !popup; })) << "the window is gone";
        // Events still queued for it went with it: a later turn of the loop finds none.
        Pump([] { return false; }, 5);
    }
    owner->Destroy();
    Pump([] { return false; }, 5);
}

// An empty list opens an empty grid and starts no loader; Escape still gives back the name it
// opened on, and Enter on nothing closes it without a choice.
TEST(ThumbnailPopupLoader, AnEmptyListOpensEmptyAndEscapeGivesBackTheInitialName) {
    EditBundle bundle;
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(40, 40), wxSize(420, 360));
    owner->Show();
    ASSERT_TRUE(Pump([&] { return owner->IsShownOnScreen(); }));
    std::vector<std::wstring> heard;
    owner->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) { heard.push_back(e.Text().ToStdWstring()); });
    for (const int key : {WXK_ESCAPE, WXK_RETURN}) {
        SCOPED_TRACE(key);
        int decodes = 0;
        wxWeakRef<CThumbnailPopupWnd> popup = new CThumbnailPopupWnd(
            owner, owner->GetScreenRect(), [&](const std::wstring&, int, int) { return ++decodes, CDIBPtr(); });
        popup->SetInitialName(L"/textures/gone.png");
        popup->Show();
        popup->Browse(CThumbnailPopupWnd::kTextures, {});
        ASSERT_TRUE(Pump([&] { return popup->IsShownOnScreen(); }));
        EXPECT_TRUE(popup->GetNames().empty());
        EXPECT_EQ(popup->GetSelection(), -1);
        EXPECT_FALSE(popup->IsLoading());
        heard.clear();
        wxKeyEvent press(wxEVT_CHAR_HOOK);
        press.m_keyCode = key;
        popup->GetGrid()->GetEventHandler()->ProcessEvent(press);
        ASSERT_TRUE(Pump([&] { return !popup; }));
        EXPECT_EQ(decodes, 0);
        EXPECT_EQ(heard, key == WXK_ESCAPE ? std::vector<std::wstring>{L"/textures/gone.png"} : std::vector<std::wstring>{});
    }
    owner->Destroy();
    Pump([] { return false; }, 5);
}

}  // namespace
}  // namespace ThumbnailPopupLoaderTest_cpp
