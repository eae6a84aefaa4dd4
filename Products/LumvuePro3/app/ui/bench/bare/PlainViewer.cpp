// The plain picture viewers the viewer's steps are measured against, from outside as a user runs
// them: a 1920 x 1080 frame at the screen's corner shows the JPEG given, and Right and Left step
// through the JPEGs of its folder (sorted by name, no wrap). Each step reads the file and decodes
// it on the spot, nothing ahead:
//   plain (the default): tjDecompress2 at the nearest DCT scale that covers the window, wxImage to
//     wxBitmap, painted;
//   --full: the whole picture decoded at full size, scaled to fit the window bilinearly, painted.
// When the paint that shows a step's picture has ended it writes the test event log's "image
// painted" line (LUMVUE_TEST_EVENTS), as the program's viewer does. The title is "<name> - Plain
// viewer".
// PlainViewer [--full] <picture.jpg>
#include <dirent.h>
#include <turbojpeg.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/TestEvents.h"

namespace {

constexpr int kFrameWidth = 1920, kFrameHeight = 1080;

bool IsJpeg(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    return name.ends_with(".jpg") || name.ends_with(".jpeg");
}

// The folder's JPEGs, sorted by name.
std::vector<std::string> Pictures(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.' && IsJpeg(e->d_name)) names.push_back(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ViewerFrame : public wxFrame {
public:
    ViewerFrame(const std::string& file, bool full)
        : wxFrame(nullptr, wxID_ANY, "Plain viewer", wxPoint(0, 0), wxSize(kFrameWidth, kFrameHeight)), m_full(full) {
        const size_t slash = file.find_last_of('/');
        m_folder = slash == std::string::npos ? "." : file.substr(0, slash);
        m_names = Pictures(m_folder);
        const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        m_position = int(std::find(m_names.begin(), m_names.end(), name) - m_names.begin());
        if (m_position >= int(m_names.size())) m_position = 0;
        m_panel = new wxPanel(this);
        m_panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_panel->Bind(wxEVT_PAINT, &ViewerFrame::OnPaint, this);
        Bind(wxEVT_CHAR_HOOK, &ViewerFrame::OnKey, this);
        m_decoder = tjInitDecompress();
    }
    ~ViewerFrame() override { tjDestroy(m_decoder); }

    // The first picture, once the frame has its size.
    void ShowFirst() { ShowPicture(m_position); }

private:
    void OnKey(wxKeyEvent& event) {
        const int step = event.GetKeyCode() == WXK_RIGHT ? 1 : event.GetKeyCode() == WXK_LEFT ? -1 : 0;
        if (step == 0) {
            event.Skip();
            return;
        }
        const int next = m_position + step;
        if (next >= 0 && next < int(m_names.size())) ShowPicture(next);
    }

    void ShowPicture(int position) {
        if (m_names.empty()) return;
        m_position = position;
        SetTitle(wxString::FromUTF8(m_names[size_t(position)] + " - Plain viewer"));
        std::ifstream in(m_folder + "/" + m_names[size_t(position)], std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
        m_bitmap = wxBitmap(m_full ? FullDecodeFitted(bytes) : NearestScale(bytes));
        m_pending = true;
        m_panel->Refresh(false);
    }

    // The decoded size: the smallest num/8 of the picture that covers the window in either direction.
    wxImage NearestScale(const std::vector<unsigned char>& bytes) {
        int width = 0, height = 0, subsampling = 0, colours = 0;
        if (tjDecompressHeader3(m_decoder, bytes.data(), bytes.size(), &width, &height, &subsampling, &colours) != 0)
            return {};
        const wxSize client = GetClientSize();
        int num = 1;
        for (; num < 8; ++num)
            if ((width * num + 7) / 8 >= client.x || (height * num + 7) / 8 >= client.y) break;
        return Decode(bytes, (width * num + 7) / 8, (height * num + 7) / 8);
    }

    wxImage FullDecodeFitted(const std::vector<unsigned char>& bytes) {
        int width = 0, height = 0, subsampling = 0, colours = 0;
        if (tjDecompressHeader3(m_decoder, bytes.data(), bytes.size(), &width, &height, &subsampling, &colours) != 0)
            return {};
        wxImage image = Decode(bytes, width, height);
        if (!image.IsOk()) return image;
        const wxSize client = GetClientSize();
        const double fit = std::min(double(client.x) / width, double(client.y) / height);
        return image.Scale(std::max(1, int(width * fit)), std::max(1, int(height * fit)), wxIMAGE_QUALITY_BILINEAR);
    }

    wxImage Decode(const std::vector<unsigned char>& bytes, int width, int height) {
        wxImage image(width, height, false);
        if (tjDecompress2(m_decoder, bytes.data(), bytes.size(), image.GetData(), width, 0, height, TJPF_RGB, 0) != 0)
            return {};
        return image;
    }

    void OnPaint(wxPaintEvent&) {
        {
            wxPaintDC dc(m_panel);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            if (m_bitmap.IsOk()) {
                const wxSize client = m_panel->GetClientSize();
                dc.DrawBitmap(m_bitmap, std::max(0, (client.x - m_bitmap.GetWidth()) / 2),
                              std::max(0, (client.y - m_bitmap.GetHeight()) / 2));
            }
        }
        if (!m_pending || !m_bitmap.IsOk()) return;
        m_pending = false;
        test_events::Event("image painted")
            .Add("item", m_names[size_t(m_position)])
            .Add("position", m_position)
            .Add("width", m_bitmap.GetWidth())
            .Add("height", m_bitmap.GetHeight())
            .Add("readAhead", false)
            .Add("fullScreen", false);
    }

    bool m_full;
    std::string m_folder;
    std::vector<std::string> m_names;
    int m_position = 0;
    wxPanel* m_panel = nullptr;
    wxBitmap m_bitmap;
    bool m_pending = false;
    tjhandle m_decoder = nullptr;
};

class PlainViewerApp : public wxApp {
public:
    bool OnInit() override {
        bool full = false;
        std::string file;
        for (int i = 1; i < argc; ++i) {
            const std::string arg(argv[i].utf8_str());
            if (arg == "--full") full = true;
            else file = arg;
        }
        if (file.empty()) return false;
        auto* frame = new ViewerFrame(file, full);
        frame->Show();
        frame->ShowFirst();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(PlainViewerApp);
