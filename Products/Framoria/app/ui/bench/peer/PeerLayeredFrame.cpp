// The plain program a photo frame's start is measured against: a borderless top-level window with
// the screen's RGBA visual where a compositor runs, 320 x 240 and 35 pixels in from the first
// display's top and right edges, painting one JPEG decoded by libjpeg-turbo at the smallest scale
// that covers the window, fitted into it. Nothing else: no themes, plug-ins, settings or channel.
// PeerLayeredFrame <picture.jpg>
#include <gtk/gtk.h>
#include <turbojpeg.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240, kMargin = 35;

wxImage DecodeScaled(const std::string& file, wxSize atLeast) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colours = 0;
    wxImage image;
    if (tjDecompressHeader3(decoder, data.data(), data.size(), &width, &height, &subsampling, &colours) == 0) {
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        int scaledWidth = width, scaledHeight = height;
        for (int i = 0; i < count; ++i) {  // largest first
            const int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
            if (w >= atLeast.x && h >= atLeast.y) scaledWidth = w, scaledHeight = h;
        }
        image.Create(scaledWidth, scaledHeight, false);
        if (tjDecompress2(decoder, data.data(), data.size(), image.GetData(), scaledWidth, 0, scaledHeight, TJPF_RGB,
                          TJFLAG_FASTDCT) != 0)
            image = wxImage();
    }
    tjDestroy(decoder);
    return image;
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
