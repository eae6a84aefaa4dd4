// lumvue-slideshow: plays pictures and films full screen, or in a window, on either slide-show
// engine, with the slide-show settings of the catalog program ("SlideShow") or of the screen
// saver ("Tindle"). It links the show's libraries and the image library alone, so that it proves
// the engine stands apart from the catalog program; the screen saver drives the engine through
// the same calls.
//
//   lumvue-slideshow [--engine gl|cpu] [--delay s] [--layout 0-4] [--effect 0-4]
//                    [--transition name]... [--music folder] [--window WxH] [--exit-on-input]
//                    [--prefix SlideShow|Tindle] FILE|FOLDER...
//
// Exit status: 0 after the show ended, 1 when no show could run, 2 for a wrong command line.
#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include "Develop/RegisterCorrectionFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "Foundation/ResourceBundle.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "SlideShow/SlideFiles.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "SlideShowUI/OldSlideShow.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

// The programs' transition time: the settings hold none.
constexpr int kTransitionTimeMs = 2000;
constexpr const wchar_t* kStandardPlugIn = L"IDE_VykStd.apl";

struct Arguments {
    std::string engine;  // empty: GL where its device can be made, else CPU
    std::optional<int> delay, layout, effect;
    std::vector<std::wstring> transitions;
    std::optional<std::wstring> music;
    int width = 0, height = 0;  // a window of this size in place of the full screen
    bool exitOnInput = false;
    std::wstring prefix = kSlideShowValuePrefix;
    std::vector<fs::path> sources;
};

std::optional<int> NumberIn(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), ::isdigit)) return std::nullopt;
    const int value = std::stoi(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

// False with `error` set for anything this program does not know; nothing is guessed.
bool ParseArguments(const std::vector<std::string>& args, Arguments& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--engine") {
            if (!value(text)) return false;
            if (text != "gl" && text != "cpu") return error = "--engine is gl or cpu", false;
            out.engine = text;
        } else if (arg == "--delay") {
            if (!value(text)) return false;
            if (!(out.delay = NumberIn(text, 1, 30))) return error = "--delay is 1 to 30 seconds", false;
        } else if (arg == "--layout") {
            if (!value(text)) return false;
            if (!(out.layout = NumberIn(text, 0, 4))) return error = "--layout is 0 to 4", false;
        } else if (arg == "--effect") {
            if (!value(text)) return false;
            if (!(out.effect = NumberIn(text, 0, 4))) return error = "--effect is 0 to 4", false;
        } else if (arg == "--transition") {
            if (!value(text)) return false;
            out.transitions.push_back(win::Utf8ToWide(text));
        } else if (arg == "--music") {
            if (!value(text)) return false;
            out.music = win::Utf8ToWide(text);
        } else if (arg == "--window") {
            if (!value(text)) return false;
            const size_t x = text.find('x');
            const auto w = x == std::string::npos ? std::nullopt : NumberIn(text.substr(0, x), 64, 16384);
            const auto h = x == std::string::npos ? std::nullopt : NumberIn(text.substr(x + 1), 64, 16384);
            if (!w || !h) return error = "--window is WIDTHxHEIGHT, 64 to 16384 each", false;
            out.width = *w;
            out.height = *h;
        } else if (arg == "--exit-on-input") {
            out.exitOnInput = true;
        } else if (arg == "--prefix") {
            if (!value(text)) return false;
            if (text != "SlideShow" && text != "Tindle") return error = "--prefix is SlideShow or Tindle", false;
            out.prefix = win::Utf8ToWide(text);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return error = "unknown option " + arg, false;
        } else {
            out.sources.emplace_back(arg);
        }
    }
    if (out.sources.empty()) return error = "no file or folder to show", false;
    return true;
}

bool IsPictureName(const fs::path& path) {
    static const char* const kPictures[] = {".jpg", ".jpeg", ".png", ".tif", ".tiff", ".bmp", ".gif", ".webp"};
    std::string extension = path.extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::ranges::any_of(kPictures, [&](const char* known) { return extension == known; });
}

// The files of the arguments in their order, each folder's direct files by name; links to
// folders are not followed, so a link back to a parent cannot loop.
std::vector<fs::path> CollectFiles(const std::vector<fs::path>& sources) {
    std::vector<fs::path> files;
    for (const fs::path& source : sources) {
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(source, ec))) {
            std::vector<fs::path> listed;
            for (const fs::directory_entry& entry : fs::directory_iterator(source, ec))
                if (entry.is_regular_file(ec)) listed.push_back(entry.path());
            std::sort(listed.begin(), listed.end());
            files.insert(files.end(), listed.begin(), listed.end());
        } else if (fs::is_regular_file(source, ec)) {
            files.push_back(source);
        } else {
            std::fprintf(stderr, "lumvue-slideshow: %s: no such file or folder\n", source.string().c_str());
        }
    }
    return files;
}

// Read before the toolkit starts, so that a wrong line is refused without a display.
const Arguments* g_arguments = nullptr;
int g_status = 0;

class SlideShowProgram : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

private:
    bool StartShow(const Arguments& arguments);
    void AddItems(const Arguments& arguments, const std::vector<std::wstring>& transitions);

    std::unique_ptr<ResourceModule> m_bundle;
    std::unique_ptr<CPlugInManager> m_plugIns;
    std::unique_ptr<CSlideShow> m_show;
    bool m_gl = false;
    COLORREF m_background = 0;
};

bool SlideShowProgram::OnInit() {
    const Arguments& arguments = *g_arguments;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    std::wstring bundleError;
    m_bundle = LoadResourceBundle(program.parent_path() / "Resources", kDefaultLanguage, nullptr, bundleError).module;
    if (!m_bundle) {
        std::fprintf(stderr, "lumvue-slideshow: %s\n", win::WideToUtf8(bundleError).c_str());
        g_status = 1;
        return false;
    }
    SetDefaultResourceModule(m_bundle.get());
    InitDIBManager();
    // The themes' filters are built by type id, as after the catalog program's start-up.
    RegisterBlurFilters();
    RegisterCorrectionFilters();
    m_plugIns = std::make_unique<CPlugInManager>();
    PlugInHostInfo host;
    host.instance = m_bundle.get();
    host.maker = L"Vyk Systems";
    host.product = L"Lumvue Slide Show";
    host.versionText = L"3.0";
    host.flag = 1;
    if (m_plugIns->Init(host)) {
        m_plugIns->SetQuietMode();
        // Decoders only: the show reads pictures and writes none.
        m_plugIns->LoadPlugIns(4);
        m_plugIns->LoadPlugInByName(kStandardPlugIn);
        SetImagePlugInManager(m_plugIns.get());
    }
    if (!StartShow(arguments)) {
        g_status = 1;
        return false;
    }
    return true;
}

int SlideShowProgram::OnExit() {
    m_show.reset();
    SetImagePlugInManager(nullptr);
    m_plugIns.reset();
    SetDefaultResourceModule(nullptr);
    return wxApp::OnExit();
}

void SlideShowProgram::AddItems(const Arguments& arguments, const std::vector<std::wstring>& chosen) {
    std::vector<std::wstring> names;
    m_show->GetTransitionNames(names);
    const std::vector<UINT> transitions = SlideTransitionIndexes(names, chosen);
    for (const fs::path& file : CollectFiles(arguments.sources)) {
        const std::wstring path = win::Utf8ToWide(file.string());
        const bool video = IsVideoFileName(path);
        if (!video && !IsPictureName(file)) continue;
        // Every page of a many-page picture is a slide of its own.
        int pages = 1;
        if (!video) {
            Image image(path.c_str());
            if (image.GetFormatID() == 0) {
                std::fprintf(stderr, "lumvue-slideshow: %s: not a picture this program reads\n", file.string().c_str());
                continue;
            }
            pages = std::max(1, image.GetPageCount());
        }
        for (int page = 0; page < pages; ++page) {
            std::unique_ptr<CSlideShowItem> item;
            if (m_gl) {
                item = std::make_unique<CD3DSlideShowItem>(path);
            } else {
                item = std::make_unique<COldSlideShowItem>(path);
            }
            item->SetTransitions(transitions, -1);
            item->SetBackgroundColor(m_background);
            item->SetIsImage(video ? FALSE : TRUE);
            if (!video) item->SetPage(page);
            if (m_show->AddItem(item.get())) item.release();
        }
    }
}

bool SlideShowProgram::StartShow(const Arguments& arguments) {
    if (arguments.engine != "cpu") {
        auto gl = std::make_unique<CD3DSlideShow>();
        if (gl->IsSupported() && gl->TestDevice()) {
            m_show = std::move(gl);
            m_gl = true;
        } else if (arguments.engine == "gl") {
            std::fprintf(stderr, "lumvue-slideshow: the GL engine cannot run on this display\n");
            return false;
        }
    }
    if (!m_show) m_show = std::make_unique<COldSlideShow>(0);

    // The settings are read here and let go before the show: the GL engine writes its delay,
    // order and repeat back at its close, which a later save of this copy would undo.
    const bool saver = arguments.prefix == kScreenSaverValuePrefix;
    std::vector<std::wstring> transitions = arguments.transitions;
    int delayMs = 0, layout = 0, effect = 0, cache = 0;
    COLORREF background = 0;
    std::wstring music;
    {
        CSlideShowOptions options(CPlugInManager::kApplicationKey, arguments.prefix.c_str(),
                                  saver ? CSlideShowOptions::ScreenSaverCopy : 0);
        if (transitions.empty()) options.GetTransitions(transitions);
        delayMs = arguments.delay ? *arguments.delay * 1000 : options.GetDelayMs();
        layout = arguments.layout ? *arguments.layout : DisplayKindFromThemeText(options.GetTheme());
        effect = arguments.effect ? *arguments.effect : ColorThemeFromEffectText(options.GetEffect());
        cache = options.GetCacheCount();
        background = options.GetBGColor();
        if (!saver) music = options.GetMusicFolder();
        m_show->SetStretchImages(options.GetStretchImages());
        m_show->SetStretchVideo(options.GetStretchVideo());
        m_show->SetAutoHide(options.GetAutoHide());
        m_show->SetSequence(options.GetDirection());
        m_show->SetRepeat(options.GetRepeat());
        m_show->SetPlayItemAudio(options.GetPlayExif());
    }
    if (arguments.music) music = *arguments.music;

    m_show->SetCacheSize(cache);
    m_background = background;
    AddItems(arguments, transitions);
    if (m_show->GetItemCount() < 2) {
        std::fprintf(stderr, "lumvue-slideshow: a show needs two pictures or films at least\n");
        return false;
    }
    m_show->SetDisplayTime(delayMs);
    m_show->SetTransitionTime(kTransitionTimeMs);
    m_show->SetTheme(effect);
    m_show->SetDisplayKind(layout);
    m_show->SetManual(FALSE);
    m_show->SetShowControls(arguments.exitOnInput ? FALSE : TRUE);
    m_show->SetExitOnInput(arguments.exitOnInput ? TRUE : FALSE);
    if (!music.empty()) m_show->SetMusicFolder(music.c_str());
    // The screen saver's settings are its own: the show writes nothing back into them.
    if (!saver) m_show->SetOptionsKey(CPlugInManager::kApplicationKey);

    if (arguments.width > 0) {
        const wxRect screen = wxDisplay().GetGeometry();
        const RECT rect{screen.x + (screen.width - arguments.width) / 2,
                        screen.y + (screen.height - arguments.height) / 2, 0, 0};
        const RECT placed{rect.left, rect.top, rect.left + arguments.width, rect.top + arguments.height};
        if (!m_show->CreateInWindow(nullptr, placed, wxID_ANY, FALSE, nullptr)) return false;
        // The show's own frame, made hidden: showing it starts the show.
        for (wxWindow* window : wxTopLevelWindows) window->Show();
        return true;
    }
    return m_show->CreateFullScreen(nullptr, TRUE) && m_show->Start();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Arguments arguments;
    std::string error;
    if (!ParseArguments(args, arguments, error)) {
        std::fprintf(stderr, "lumvue-slideshow: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: lumvue-slideshow [--engine gl|cpu] [--delay s] [--layout 0-4] [--effect 0-4] "
                     "[--transition name]... [--music folder] [--window WxH] [--exit-on-input] "
                     "[--prefix SlideShow|Tindle] FILE|FOLDER...\n");
        return 2;
    }
    g_arguments = &arguments;
    // The program's one application object, which wxEntry takes over and deletes at its end.
    wxApp::SetInstance(new SlideShowProgram);
    const int code = wxEntry(argc, argv);
    return g_status != 0 ? g_status : code < 0 ? 1 : code;
}
