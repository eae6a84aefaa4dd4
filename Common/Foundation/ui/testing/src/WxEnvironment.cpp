// Starts the toolkit once for a window test program (they run under Xvfb), in a setup that gives
// the same pictures on every machine: the Adwaita theme on X11 at scale 1, DejaVu fonts only with
// fixed hinting, no animations or cursor blink, settings in memory and the C locale. The screen
// itself (1280x1024x24 at 96 dpi) is the X server scripts/own-display starts for each test.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/debug.h>

namespace {

// A folder of our own for the settings files, kept until the program ends; empty when none could
// be made.
std::filesystem::path SettingsFolder() {
    char pattern[] = "/tmp/lumvue-wx-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

// The folder it made, which the program removes when it ends; empty when the setup came from the
// test process that started this one, whose folder it stays.
std::filesystem::path PrepareDeterministicDisplay() {
    // A test's child process inherits the setup and may have chosen folders of its own since.
    if (std::getenv("LUMVUE_WX_SETUP")) return {};
    const std::filesystem::path made = SettingsFolder();
    const std::filesystem::path root = made.empty() ? std::filesystem::temp_directory_path() : made;
    ::setenv("LUMVUE_WX_SETUP", root.c_str(), 1);
    std::filesystem::create_directories(root / "gtk-3.0");
    std::ofstream(root / "gtk-3.0/settings.ini") << "[Settings]\ngtk-enable-animations=false\n"
                                                    "gtk-cursor-blink=false\ngtk-theme-name=Adwaita\n";
    // DejaVu only, and the generic names bound to it, so that no other installed font is chosen.
    std::string aliases;
    for (const char* generic : {"sans-serif", "Sans", "serif", "Serif", "monospace", "Monospace"}) {
        const std::string name(generic);
        const char* family = name == "serif" || name == "Serif"         ? "DejaVu Serif"
                             : name == "monospace" || name == "Monospace" ? "DejaVu Sans Mono"
                                                                         : "DejaVu Sans";
        aliases += "  <alias binding=\"same\"><family>" + name + "</family><prefer><family>" + family +
                   "</family></prefer></alias>\n";
    }
    std::ofstream(root / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
           "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
           "  <cachedir>" << (root / "fontcache").string() << "</cachedir>\n"
        << aliases
        // A family that is not installed falls back to the sans face, as the system's rules do.
        << "  <match target=\"pattern\"><edit name=\"family\" mode=\"append_last\"><string>DejaVu Sans"
           "</string></edit></match>\n"
           "  <match target=\"font\">\n"
           "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
           "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
           "    <edit name=\"autohint\" mode=\"assign\"><bool>false</bool></edit>\n"
           "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
           "    <edit name=\"lcdfilter\" mode=\"assign\"><const>lcddefault</const></edit>\n"
           "  </match>\n"
           "</fontconfig>\n";
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    ::setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
    ::setenv("GTK_THEME", "Adwaita", 1);
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("GDK_SCALE", "1", 1);
    ::setenv("GDK_DPI_SCALE", "1", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    return made;
}

void RemoveFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static wxChar arg0[] = wxT("lumvue_window_tests");
        static wxChar* argv[] = {arg0, nullptr};
        settings_ = PrepareDeterministicDisplay();
        wxApp::SetInstance(new wxApp);
        started_ = wxEntryStart(argc, argv);
        if (!started_) {
            // No display, or the X server refused the connection: a distinct exit code, so that
            // the run retries this case only (any other failure shows as a failure).
            std::fprintf(stderr, "no display: run under xvfb-run\n");
            std::fflush(nullptr);
            RemoveFolder(settings_);
            std::_Exit(LUMVUE_NO_DISPLAY_EXIT_CODE);
        }
        wxTheApp->CallOnInit();
        // A toolkit assertion fails the test instead of waiting on a dialog.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "toolkit assertion " << cond << " in " << func << " (" << file << ":" << line
                          << "): " << msg;
        });
    }
    void TearDown() override {
        if (started_) {
            wxTheApp->OnExit();
            wxEntryCleanup();
        }
        RemoveFolder(settings_);
    }

private:
    bool started_ = false;
    std::filesystem::path settings_;
};

[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

}  // namespace
