// Helpers of the viewer frame's window tests: items, pictures, the codec plug-ins, waiting for
// the shown picture and taking a picture of a window.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/image.h>

#include "Chrome/UiColorScheme.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "Develop/RegisterAllFilters.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/ImageView.h"
#include "PlugIns/PlugInManager.h"
#include "ViewerUI/Viewer.h"
#include "ProgramTesting/FrameTesting.h"
#include "WindowTesting.h"

namespace {

namespace fs = std::filesystem;

DirEntryRefCountPtr Item(const wchar_t* path) {
    FindData data;
    data.name = path;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

// Small JPEGs of one colour each, named as given, in `folder`.
std::vector<std::wstring> WriteJpegs(const fs::path& folder, std::initializer_list<const char*> names) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    std::vector<std::wstring> paths;
    int shade = 0;
    for (const char* name : names) {
        wxImage picture(96, 64, false);
        const unsigned char level = (unsigned char)(60 + 60 * shade++);
        picture.SetRGB(wxRect(0, 0, 96, 64), level, (unsigned char)(255 - level), 128);
        const fs::path path = folder / name;
        EXPECT_TRUE(picture.SaveFile(path.string(), wxBITMAP_TYPE_JPEG));
        paths.push_back(path.wstring());
    }
    return paths;
}

// A plug-in manager over `folders`, as the program starts its own; faults go to `journal`.
void StartTestPlugIns(CPlugInManager& plugIns, const fs::path& journal, std::initializer_list<std::wstring> folders) {
    PlugInHostInfo host;
    host.maker = L"Vyk Systems";
    host.product = L"Lumvue Test";
    host.versionText = L"3.0";
    host.defaultFolders = false;
    host.journalFolder = journal.string();
    plugIns.Init(host, 1);
    plugIns.SetQuietMode();
    for (const std::wstring& folder : folders) plugIns.AddPlugInFolder(folder.c_str());
    plugIns.LoadPlugIns();
}

// The codec plug-ins, loaded once for the program (decodes run in their worker processes).
void LoadCodecPlugIns(const fs::path& journal) {
    static CPlugInManager* manager = [&] {
        InitDIBManager();
        RegisterAllFilters();  // as the program does at start
        auto* plugIns = new CPlugInManager;
        StartTestPlugIns(*plugIns, journal, {std::filesystem::path(LUMVUE_CODEC_PLUGINS).wstring(),
#ifdef LUMVUE_VIEW_PLUGINS
                                             std::filesystem::path(LUMVUE_VIEW_PLUGINS).wstring(),  // the test view plug-in (files starting "TVW")
#endif
                                            });
        SetImagePlugInManager(plugIns);
        return plugIns;
    }();
    (void)manager;
}

// What a viewer frame test starts from: the PNG reader (the artwork's format), the bundle's
// artwork in `bundle`, and the default colour scheme, in which the program starts.
inline void UseViewerBundle(ResourceModule& bundle) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
    FillUiColorSchemeTable();
    SetUiColorScheme(GetDefaultUiColorScheme());
}

wxImage Capture(wxWindow* window) {
    const wxPoint at = window->GetScreenPosition();
    const wxSize size = window->GetSize();
    const std::string path = (fs::temp_directory_path() / ("lumvue-viewer-" + std::to_string(::getpid()) + ".png")).string();
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + path;
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(path, wxBITMAP_TYPE_PNG);
    fs::remove(path);
    return image;
}

// Until the shown picture is decoded and painted.
void WaitForPicture(Viewer* viewer) {
    for (int i = 0; i < 400; ++i) {
        Settle(2);
        // The loader first: while it runs, the document is its own to write.
        IViewerDocument* shown = viewer->Documents().m_pImage;
        if (shown && !viewer->Windows().imageView->IsDecodeThreadRunning() && shown->IsPageDecoded()) break;
    }
    // Long enough for the refined paint that follows a zoom above 100 %.
    Settle(25);
}

// A RAW processing profile as the profile folders hold one: UTF-16 little-endian text with its
// byte order mark.
inline void WriteRawProfile(const fs::path& path, const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) bytes += c, bytes += '\0';
    std::ofstream(path, std::ios::binary) << bytes;
}

// The user's data folder (where the user's profile folder lies) is `folder` while this lives.
class ScopedDataHome {
public:
    explicit ScopedDataHome(const fs::path& folder) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        m_had = xdg != nullptr;
        if (xdg) m_saved = xdg;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~ScopedDataHome() {
        if (m_had)
            ::setenv("XDG_DATA_HOME", m_saved.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    bool m_had = false;
    std::string m_saved;
};

}  // namespace
