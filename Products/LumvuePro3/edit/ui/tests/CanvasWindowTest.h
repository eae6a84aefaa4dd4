// The canvas in a frame of its own for the window tests: the frame is the main window (where the
// canvas posts its messages), a test waits for a state by pumping the event loop, and Painted
// gives the client as one whole paint draws it.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "Chrome/UiColorScheme.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/LayerView.h"

struct CanvasWindowTest : ::testing::Test {
    void OpenCanvas(const char* title) {
        OpenCanvas(title, wxSize(500, 400), [](wxWindow* parent) {
            return new CLayerView(parent, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        });
    }
    // The same with the canvas (or a view derived from it) that `make` creates in the frame,
    // whose client it fills.
    template <class Make>
    void OpenCanvas(const char* title, wxSize frameSize, Make make) {
        frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), frameSize);
        wxTheApp->SetTopWindow(frame);
        view = make(frame);
        frame->Show();
        Pump([&] { return view->IsShownOnScreen(); });
        view->Bind(EVT_CANVAS_MESSAGE, [this](wxCommandEvent& e) {
            ++imageSets;
            e.Skip();
        }, kCanvasImageSetMessage);
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
    }
    template <class Done>
    bool Pump(Done done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
        return done();
    }
    // Sets the image and waits for the canvas's own message that lays it out.
    void ShowImage(const CDIBPtr& image) {
        const int before = imageSets;
        view->SetImage(image);
        ASSERT_TRUE(Pump([&] { return imageSets > before; }));
    }
    // Over (1, 2, 3), which shows where the paint left pixels untouched.
    wxImage Painted() {
        const wxSize size = view->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(1, 2, 3)));
            dc.Clear();
            view->Paint(dc, wxRect(size));
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    CLayerView* view = nullptr;
    int imageSets = 0;
};

// An edit view in the frame, in the light scheme, showing `image`, for the tests of a tool on it:
// the view's client place of an image pixel, and mouse events given to the view.
struct EditViewToolTest : CanvasWindowTest {
    void OpenEditView(const char* title, const CDIBPtr& image) {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        OpenCanvas(title, wxSize(460, 380), [](wxWindow* parent) {
            return new CEditDIBView(parent, wxID_ANY, wxPoint(0, 0), wxSize(420, 320));
        });
        edit = static_cast<CEditDIBView*>(view);
        ShowImage(image);
    }
    void TearDown() override {
        // The tool outlives the view here, as it may in the program.
        if (edit) edit->SetTool(nullptr);
        CanvasWindowTest::TearDown();
        ResetUiColorSchemeForTesting();
    }
    wxPoint Client(int x, int y) {
        POINT c{};
        edit->ImageToWindow(&c, x, y);
        return {c.x, c.y};
    }
    void Mouse(wxEventType type, wxPoint at, bool left) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.m_leftDown = left;
        e.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(e);
    }

    CEditDIBView* edit = nullptr;
};
