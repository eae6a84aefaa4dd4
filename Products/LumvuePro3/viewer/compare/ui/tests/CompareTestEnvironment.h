// What the comparison's window tests over real pictures start with: a folder of their own for
// the registry and the caches, the DIB manager, the image handlers, the test theme and colours,
// and the codec plug-ins that decode the pictures. Made once per suite.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <wx/image.h>
#include <wx/log.h>

#include "Chrome/UiColorScheme.h"
#include "CompareShots.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

class CompareTestEnvironment {
public:
    // `name` makes the folder's name: /tmp/lumvue-<name>-XXXXXX.
    explicit CompareTestEnvironment(const std::string& name) {
        std::string pattern = "/tmp/lumvue-" + name + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            ADD_FAILURE() << "no folder for " << name;
            return;
        }
        dir = pattern;
        std::filesystem::create_directories(dir / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        wxInitAllImageHandlers();
        UseShotTheme();
        delete wxLog::SetActiveTarget(new wxLogStderr);  // a message never waits on a dialog
        InitUiColorScheme();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (dir / "journal").string();
        manager->Init(host, 1);
        manager->SetQuietMode();
        manager->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager->LoadPlugIns();
        SetImagePlugInManager(manager.get());
    }
    ~CompareTestEnvironment() {
        SetImagePlugInManager(nullptr);
        manager.reset();
        registry::CloseHives();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // A JPEG of a left-to-right ramp in the colour, from 30 % to full strength.
    static bool SaveRamp(const std::string& path, int width, int height, unsigned char r, unsigned char g,
                         unsigned char b) {
        wxImage picture(width, height);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                const double t = 0.3 + 0.7 * x / (width - 1.0);
                picture.SetRGB(x, y, (unsigned char)(r * t), (unsigned char)(g * t), (unsigned char)(b * t));
            }
        return picture.SaveFile(path, wxBITMAP_TYPE_JPEG);
    }

    CompareTestEnvironment(const CompareTestEnvironment&) = delete;
    CompareTestEnvironment& operator=(const CompareTestEnvironment&) = delete;

    std::filesystem::path dir;
    std::unique_ptr<CPlugInManager> manager = std::make_unique<CPlugInManager>();
};
