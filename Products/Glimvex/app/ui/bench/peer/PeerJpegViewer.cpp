// The plain viewer the fast viewer's stepping is measured against: a frame that shows the JPEGs of
// a folder, one at a time. Space (or Right) shows the next, BackSpace (or Left) the one before.
// Each is decoded only on its key, with libjpeg-turbo's scaled decode to the display's size, then
// fitted to the window with the toolkit's high-quality scaling and painted; nothing is read ahead.
// PeerJpegViewer [--fullscreen] <picture.jpg>
#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/frame.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramTesting/ScaledJpeg.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FolderJpegs(const fs::path& picture) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(picture.parent_path())) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (entry.is_regular_file() && (ext == ".jpg" || ext == ".jpeg")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

wxImage DecodeScaled(const std::filesystem::path& file, wxSize atLeast) {
    return screen_timing::DecodeScaledJpeg(file, atLeast, screen_timing::Reach::EitherSide);
}

class PeerFrame : public wxFrame {
public:
    explicit PeerFrame(const fs::path& picture)
        : wxFrame(nullptr, wxID_ANY, "PeerJpegViewer", wxDefaultPosition, wxSize(1024, 700)),
          files_(FolderJpegs(picture)) {
        // The picture is painted on a child that takes the keyboard focus (a bare frame gets no keys).
        canvas_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
        canvas_->SetBackgroundStyle(wxBG_STYLE_PAINT);
        const auto at = std::find(files_.begin(), files_.end(), picture);
        index_ = at == files_.end() ? 0 : int(at - files_.begin());
        canvas_->Bind(wxEVT_PAINT, &PeerFrame::OnPaint, this);
        canvas_->Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Fit(); });
        canvas_->Bind(wxEVT_KEY_DOWN, &PeerFrame::OnKey, this);
        const int display = std::max(wxDisplay::GetFromWindow(this), 0);
        decoded_ = DecodeScaled(files_.at(size_t(index_)), wxDisplay(unsigned(display)).GetGeometry().GetSize());
    }

    void FocusCanvas() { canvas_->SetFocus(); }

private:
    void OnKey(wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        int step = 0;
        if (key == WXK_SPACE || key == WXK_RIGHT) step = 1;
        else if (key == WXK_BACK || key == WXK_LEFT) step = -1;
        else if (key == WXK_ESCAPE) return void(Close());
        if (step == 0 || files_.empty()) return event.Skip();
        const int count = int(files_.size());
        index_ = (index_ + step + count) % count;
        const int display = std::max(wxDisplay::GetFromWindow(this), 0);
        decoded_ = DecodeScaled(files_[size_t(index_)], wxDisplay(unsigned(display)).GetGeometry().GetSize());
        Fit();
    }
    // The decoded picture fitted into the client area, kept as the bitmap that paints show.
    void Fit() {
        const wxSize area = canvas_->GetClientSize();
        if (!decoded_.IsOk() || area.x <= 0 || area.y <= 0) return;
        const double scale = std::min(double(area.x) / decoded_.GetWidth(), double(area.y) / decoded_.GetHeight());
        const int w = std::max(1, int(decoded_.GetWidth() * scale)), h = std::max(1, int(decoded_.GetHeight() * scale));
        shown_ = wxBitmap(decoded_.Scale(w, h, wxIMAGE_QUALITY_HIGH));
        canvas_->Refresh(false);
    }
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(canvas_);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        if (!shown_.IsOk()) return;
        const wxSize area = canvas_->GetClientSize();
        dc.DrawBitmap(shown_, (area.x - shown_.GetWidth()) / 2, (area.y - shown_.GetHeight()) / 2);
    }

    wxWindow* canvas_ = nullptr;
    std::vector<fs::path> files_;
    int index_ = 0;
    wxImage decoded_;
    wxBitmap shown_;
};

class PeerApp : public wxApp {
public:
    bool OnInit() override {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.push_back(argv[i].ToStdString());
        const bool fullScreen = !args.empty() && args.front() == "--fullscreen";
        if (fullScreen) args.erase(args.begin());
        if (args.size() != 1) return false;
        auto* frame = new PeerFrame(fs::absolute(args.front()));
        frame->Show();
        if (fullScreen) frame->ShowFullScreen(true);
        frame->FocusCanvas();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(PeerApp);
