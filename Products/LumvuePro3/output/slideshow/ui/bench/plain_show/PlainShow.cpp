// The plain start of a full-screen picture that the show's start is measured against: the first
// JPEG of the folder given (sorted by name) decoded by libjpeg-turbo at the nearest DCT scale that
// covers the screen, scaled to fit it, and painted in a full-screen wxFrame. When that paint has
// ended it writes the test event log's "image painted" line (LUMVUE_TEST_EVENTS); Escape ends it.
// Right decodes the folder's next JPEG the same way and paints it, with its own "image painted".
// PlainShow <folder>
#include <dirent.h>
#include <turbojpeg.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/TestEvents.h"

namespace {

std::vector<std::string> Jpegs(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            if (name[0] != '.' && (lower.ends_with(".jpg") || lower.ends_with(".jpeg"))) names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = folder + "/" + name;
    return names;
}

// The picture fitted to `width` x `height`; an empty image when it cannot be read.
wxImage Decode(const std::string& file, int width, int height) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    tjhandle decoder = tjInitDecompress();
    int w = 0, h = 0, sub = 0, space = 0;
    wxImage image;
    if (decoder && tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &w, &h, &sub, &space) == 0) {
        // The smallest scale that still covers the screen, as a viewer that decodes no more than it shows.
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        int sw = w, sh = h;
        for (int i = 0; i < count; ++i) {
            const int fw = TJSCALED(w, factors[i]), fh = TJSCALED(h, factors[i]);
            if (fw >= std::min(width, w) && fh >= std::min(height, h) && fw * fh < sw * sh) sw = fw, sh = fh;
        }
        image.Create(sw, sh, false);
        if (tjDecompress2(decoder, bytes.data(), bytes.size(), image.GetData(), sw, 0, sh, TJPF_RGB, 0) != 0)
            image = wxImage();
    }
    if (decoder) tjDestroy(decoder);
    if (!image.IsOk()) return image;
    const double scale = std::min(double(width) / image.GetWidth(), double(height) / image.GetHeight());
    return image.Scale(std::max(1, int(image.GetWidth() * scale)), std::max(1, int(image.GetHeight() * scale)),
                       wxIMAGE_QUALITY_BILINEAR);
}

class ShowFrame : public wxFrame {
public:
    explicit ShowFrame(std::vector<std::string> files)
        : wxFrame(nullptr, wxID_ANY, "Plain show"), m_files(std::move(files)) {
        // A frame without children takes no keys: they go to the focused child, then to the hook.
        m_area = new wxWindow(this, wxID_ANY);
        m_area->SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_area->Bind(wxEVT_PAINT, &ShowFrame::OnPaint, this);
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE) {
                Close();
            } else if (event.GetKeyCode() == WXK_RIGHT && m_bitmap.IsOk()) {
                // Decoded at once, as a viewer's next picture, and painted with the next paint.
                m_index = (m_index + 1) % m_files.size();
                const wxSize size = m_area->GetClientSize();
                const wxImage image = Decode(m_files[m_index], size.GetWidth(), size.GetHeight());
                if (image.IsOk()) m_bitmap = wxBitmap(image);
                m_told = false;
                m_area->Refresh(false);
            } else {
                event.Skip();
            }
        });
    }

    void FocusArea() { m_area->SetFocus(); }

private:
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(m_area);
        const wxSize size = m_area->GetClientSize();
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        // The picture is decoded for the full-screen size the first paint sees.
        if (!m_bitmap.IsOk() && size.GetWidth() >= wxDisplay(this).GetGeometry().GetWidth()) {
            const wxImage image = Decode(m_files[m_index], size.GetWidth(), size.GetHeight());
            if (image.IsOk()) m_bitmap = wxBitmap(image);
        }
        if (!m_bitmap.IsOk()) return;
        dc.DrawBitmap(m_bitmap, (size.GetWidth() - m_bitmap.GetWidth()) / 2, (size.GetHeight() - m_bitmap.GetHeight()) / 2);
        if (!m_told && test_events::Enabled()) {
            m_told = true;
            const std::string& file = m_files[m_index];
            test_events::Event("image painted").Add("name", file.substr(file.find_last_of('/') + 1));
        }
    }
    wxWindow* m_area;
    std::vector<std::string> m_files;
    size_t m_index = 0;
    wxBitmap m_bitmap;
    bool m_told = false;
};

class PlainShowApp : public wxApp {
public:
    bool OnInit() override {
        if (argc < 2) return false;
        std::vector<std::string> files = Jpegs(argv[1].ToStdString());
        if (files.empty()) return false;
        auto* frame = new ShowFrame(std::move(files));
        frame->ShowFullScreen(true);
        frame->FocusArea();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(PlainShowApp);
