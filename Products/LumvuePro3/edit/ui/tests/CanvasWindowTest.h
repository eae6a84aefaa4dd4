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
