// The plain folder browser the manage mode's start is measured against: the folder is read with
// readdir and statx, the names sorted, and the first screen's JPEGs shown as thumbnails in a grid
// of cells in a plain frame (at most `count` of them, when given, to match the program's count).
// Each thumbnail is the file's embedded EXIF thumbnail decoded with libjpeg-turbo, or for a file
// without one the whole picture at the smallest covering scale, on as many threads as the machine
// has. When the paint that completes the last visible cell is done it prints "thumbnails: <n>
// shown at <monotonic ns> ns" on stderr, as the program does with LUMVUE_EXIT_AT_THUMBNAILS, and
// the test event log's "first screen painted" line when LUMVUE_TEST_EVENTS names a file; with
// LUMVUE_EXIT_AFTER_FIRST_SCREEN=1 it then ends. Page Down scrolls by one screen: the newly
// visible thumbnails are made the same way and the completed screen is told again.
// PlainThumbnailList <folder> [count]
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/TestEvents.h"

namespace {

constexpr int kCell = 118, kThumb = 100;

struct Entry {
    std::string name;
    long long size = 0;
};

// The folder's entries with their sizes (statx, as a file browser asks), sorted by name.
std::vector<Entry> ReadFolder(const std::string& folder) {
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return entries;
    const int fd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        struct statx sx {};
        if (::statx(fd, e->d_name, AT_SYMLINK_NOFOLLOW, STATX_SIZE | STATX_MTIME | STATX_TYPE, &sx) != 0) continue;
        entries.push_back({e->d_name, static_cast<long long>(sx.stx_size)});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// The JPEG stream of the EXIF thumbnail in the APP1 segment, empty without one.
std::vector<unsigned char> ExifThumbnail(const std::vector<unsigned char>& file) {
    for (size_t at = 2; at + 4 < file.size() && file[at] == 0xFF;) {
        const unsigned marker = file[at + 1];
        const size_t length = (size_t(file[at + 2]) << 8) | file[at + 3];
        if (marker == 0xDA) break;  // the picture's data: no more headers
        if (marker == 0xE1 && length > 8 && std::memcmp(&file[at + 4], "Exif\0\0", 6) == 0) {
            // The thumbnail is the segment's inner JPEG: from its start to its end marker.
            const size_t end = std::min(file.size(), at + 2 + length);
            for (size_t s = at + 10; s + 1 < end; ++s) {
                if (file[s] != 0xFF || file[s + 1] != 0xD8) continue;
                for (size_t e = s + 2; e + 1 < end; ++e)
                    if (file[e] == 0xFF && file[e + 1] == 0xD9) return {file.begin() + long(s), file.begin() + long(e + 2)};
            }
        }
        at += 2 + length;
    }
    return {};
}

// `jpeg` decoded at the smallest scale that still covers the thumbnail's size.
wxImage Decode(const std::vector<unsigned char>& jpeg) {
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colours = 0;
    wxImage image;
    if (tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &width, &height, &subsampling, &colours) == 0) {
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        int w = width, h = height;
        for (int i = 0; i < count; ++i) {
            const int sw = TJSCALED(width, factors[i]), sh = TJSCALED(height, factors[i]);
            if ((sw >= kThumb || sh >= kThumb) && sw * sh < w * h) w = sw, h = sh;
        }
        image.Create(w, h, false);
        if (tjDecompress2(decoder, jpeg.data(), jpeg.size(), image.GetData(), w, 0, h, TJPF_RGB, TJFLAG_FASTDCT) != 0)
            image = wxImage();
    }
    tjDestroy(decoder);
    if (!image.IsOk()) return image;
    const double scale = std::min(double(kThumb) / image.GetWidth(), double(kThumb) / image.GetHeight());
    return image.Scale(std::max(1, int(image.GetWidth() * scale)), std::max(1, int(image.GetHeight() * scale)));
}

wxImage Thumbnail(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
    if (data.size() < 4) return {};
    std::vector<unsigned char> small = ExifThumbnail(data);
    wxImage image = small.empty() ? wxImage() : Decode(small);
    return image.IsOk() ? image : Decode(data);
}

class ListFrame : public wxFrame {
public:
    ListFrame(const std::string& folder, size_t count)
        : wxFrame(nullptr, wxID_ANY, "Plain thumbnail list", wxPoint(0, 0), wxSize(1280, 1024)), m_count(count) {
        // The grid is a panel, which takes the keyboard focus in the frame.
        m_grid = new wxPanel(this);
        m_grid->SetBackgroundStyle(wxBG_STYLE_PAINT);
        for (const Entry& e : ReadFolder(folder)) {
            std::string ext = e.name.substr(e.name.find_last_of('.') + 1);
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (ext == "jpg" || ext == "jpeg") m_files.push_back(folder + "/" + e.name);
        }
        m_grid->Bind(wxEVT_PAINT, &ListFrame::OnPaint, this);
        Bind(wxEVT_THREAD, [this](wxThreadEvent&) { m_grid->Refresh(); });
        Bind(wxEVT_CHAR_HOOK, &ListFrame::OnKey, this);
    }
    // The first screen's thumbnails, made on every core.
    void StartDecoding() {
        const wxSize client = GetClientSize();
        m_columns = std::max(1, client.x / kCell);
        const int rows = (client.y + kCell - 1) / kCell;
        m_screen = std::min(size_t(m_columns * rows), m_count);
        m_thumbs.resize(m_files.size());
        DecodeScreen();
    }
    ~ListFrame() override { JoinWorkers(); }

private:
    size_t ScreenEnd() const { return std::min(m_files.size(), m_first + m_screen); }

    // The thumbnails of the screen from m_first that are not made yet, each by the next free thread.
    void DecodeScreen() {
        JoinWorkers();
        m_todo.clear();
        for (size_t i = m_first; i < ScreenEnd(); ++i)
            if (!m_thumbs[i].IsOk()) m_todo.push_back(i);
        m_next = 0;
        m_done = 0;
        m_reported = false;
        if (m_todo.empty()) {
            m_grid->Refresh();
            return;
        }
        const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned t = 0; t < std::min<size_t>(threads, m_todo.size()); ++t)
            m_workers.emplace_back([this] {
                for (size_t i; (i = m_next++) < m_todo.size();) {
                    m_thumbs[m_todo[i]] = Thumbnail(m_files[m_todo[i]]);
                    if (++m_done == m_todo.size()) wxQueueEvent(this, new wxThreadEvent);
                }
            });
    }
    void JoinWorkers() {
        for (auto& w : m_workers) w.join();
        m_workers.clear();
    }

    void OnKey(wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_PAGEDOWN || m_first + m_screen >= m_files.size()) {
            event.Skip();
            return;
        }
        m_first += m_screen;
        m_grid->Refresh();
        DecodeScreen();
    }

    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_grid);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const bool complete = m_done == m_todo.size();
        if (complete) {
            for (size_t i = m_first; i < ScreenEnd(); ++i) {
                const int cell = int(i - m_first);
                const int x = (cell % m_columns) * kCell, y = (cell / m_columns) * kCell;
                if (m_thumbs[i].IsOk()) dc.DrawBitmap(wxBitmap(m_thumbs[i]), x + 9, y + 4);
                dc.DrawText(m_files[i].substr(m_files[i].find_last_of('/') + 1), x + 9, y + kThumb + 2);
            }
        }
        if (complete && !m_reported && ScreenEnd() > m_first) {
            m_reported = true;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "thumbnails: %zu shown at %lld ns\n", ScreenEnd() - m_first,
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stderr);
            auto name = [this](size_t i) { return m_files[i].substr(m_files[i].find_last_of('/') + 1); };
            test_events::Event("first screen painted")
                .Add("cells", int(ScreenEnd() - m_first))
                .Add("first", name(m_first))
                .Add("last", name(ScreenEnd() - 1));
            const char* exit = std::getenv("LUMVUE_EXIT_AFTER_FIRST_SCREEN");
            if (exit && std::string(exit) == "1") CallAfter([this] { Close(true); });
        }
    }

    size_t m_count;
    wxPanel* m_grid = nullptr;
    std::vector<std::string> m_files;
    std::vector<wxImage> m_thumbs;  // by file, made once
    int m_columns = 1;
    size_t m_first = 0, m_screen = 0;
    std::vector<size_t> m_todo;  // the files the workers are making thumbnails of
    std::atomic<size_t> m_next{0}, m_done{0};
    std::vector<std::thread> m_workers;
    bool m_reported = false;
};

class PlainApp : public wxApp {
public:
    bool OnInit() override {
        if (argc < 2) return false;
        const size_t count = argc > 2 ? std::stoul(std::string(argv[2].utf8_str())) : SIZE_MAX;
        auto* frame = new ListFrame(std::string(argv[1].utf8_str()), count);
        frame->Show();
        frame->StartDecoding();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(PlainApp);
