// The plain program a photo frame's start is measured against: a borderless top-level window with
// the screen's RGBA visual where a compositor runs, 320 x 240 and 35 pixels in from the first
// display's top and right edges, painting one JPEG decoded by libjpeg-turbo at the smallest scale
// that covers the window, fitted into it. Nothing else: no themes, plug-ins, settings or channel.
// PeerLayeredFrame <picture.jpg>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProgramTesting/ScaledJpeg.h"

namespace {

constexpr int kWidth = 320, kHeight = 240, kMargin = 35;

wxImage DecodeScaled(const std::filesystem::path& file, wxSize atLeast) {
    return screen_timing::DecodeScaledJpeg(file, atLeast, screen_timing::Reach::BothSides);
}

class PeerApp : public wxApp {
public:
    bool OnInit() override {
        if (argc != 2) return false;
        const wxRect screen = wxDisplay(0u).GetGeometry();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "PeerLayeredFrame",
                                  wxPoint(screen.GetRight() + 1 - kMargin - kWidth, screen.y + kMargin),
                                  wxSize(kWidth, kHeight), wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW);
        auto* widget = static_cast<GtkWidget*>(frame->GetHandle());
        GdkScreen* gdkScreen = gtk_widget_get_screen(widget);
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gdkScreen); rgba && gdk_screen_is_composited(gdkScreen))
            gtk_widget_set_visual(widget, rgba);
        const wxImage decoded = DecodeScaled(argv[1].ToStdString(), wxSize(kWidth, kHeight));
        if (decoded.IsOk()) {
            const double scale = std::min(double(kWidth) / decoded.GetWidth(), double(kHeight) / decoded.GetHeight());
            shown_ = wxBitmap(decoded.Scale(std::max(1, int(decoded.GetWidth() * scale)),
                                            std::max(1, int(decoded.GetHeight() * scale)), wxIMAGE_QUALITY_HIGH));
        }
        frame->Bind(wxEVT_PAINT, [this, frame](wxPaintEvent&) {
            wxPaintDC dc(frame);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            if (shown_.IsOk()) dc.DrawBitmap(shown_, (kWidth - shown_.GetWidth()) / 2, (kHeight - shown_.GetHeight()) / 2);
        });
        frame->Show();
        return true;
    }

private:
    wxBitmap shown_;
};

}  // namespace

wxIMPLEMENT_APP(PeerApp);
