/*
 * Checks which files the viewer shows itself and which belong to the RAW decoder, using real
 * plug-ins and real files. The suite setup makes the pictures once in a folder of its own, loads
 * the plug-ins and hands the manager to the image code. The test then asks about each file twice,
 * first with extensions trusted and then with extensions ignored. The manager is shared by the
 * whole suite, so its mode is put back after each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GlimvexApp/FileKinds.h"
#include "GlimvexApp/StartSteps.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"

namespace FileKindsTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace glimvex;

namespace {

// The viewer's plug-ins (the standard and the RAW decoder from beside the test) and files the test
// makes with independent tools.
class FileKinds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("glimvex-kinds-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "reg");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir_ / "reg").c_str(), 1);
        // Hives that are already open would still belong to the earlier folder. Closing them makes
        // the next access use the directory set just above.
        registry::CloseHives();
        auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
        const std::string d = dir_.string();
        run("convert -size 40x30 xc:'#3060a0' " + d + "/base.ppm");
        run("cjpeg -quality 90 " + d + "/base.ppm > " + d + "/photo.jpg");
        run("convert " + d + "/base.ppm " + d + "/photo.png");
        run("convert " + d + "/base.ppm -compress none " + d + "/plain.tif");
        run("tiffcp " + d + "/plain.tif " + d + "/photo.tif");
        // A real JPEG body under another name, so that a refusal of photo.PDF can only come from
        // its extension and noextension can only be recognised by its content.
        fs::copy_file(dir_ / "photo.jpg", dir_ / "photo.PDF");
        fs::copy_file(dir_ / "photo.jpg", dir_ / "noextension");
        fs::copy_file(fs::path(LUMVUE_RAW_FIXTURES) / "preview.dng",
                      dir_ / "camera.dng");
        // The same camera file with a TIFF extension, to show that the RAW decoder's answer does
        // not hang on the name.
        fs::copy_file(dir_ / "camera.dng", dir_ / "camera.tif");
        std::ofstream(dir_ / "notes.jpg") << "not a picture at all\n";
        std::ofstream(dir_ / "notes") << "not a picture at all\n";
        manager_ = new CPlugInManager;
        ASSERT_EQ(LoadStandardPlugIns(*manager_, nullptr, ViewerTexts{L"Vyk Systems", L"Glimvex", L"Glimvex", L"3.0"}),
                  0);
        SetImagePlugInManager(manager_);
    }
    static void TearDownTestSuite() {
        // The image code must let go of the manager before it is deleted, or it would be left with
        // a dangling pointer.
        SetImagePlugInManager(nullptr);
        manager_->Shutdown();
        delete manager_;
        registry::CloseHives();
        fs::remove_all(dir_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    void TearDown() override { manager_->SetIgnoreFileExtension(false); }
    // Widens byte by byte, which is correct only for ASCII paths.
    static std::wstring Path(const char* name) {
        const std::string p = (dir_ / name).string();
        return std::wstring(p.begin(), p.end());
    }
    static fs::path dir_;
    static CPlugInManager* manager_;
};
fs::path FileKinds::dir_;
CPlugInManager* FileKinds::manager_ = nullptr;

TEST_F(FileKinds, WhatTheViewerShows) {
    struct Case {
        const char* name;
        bool byExtension;      // the manager trusts extensions
        bool ignoringExtension;
        int raw;
    };
    const Case cases[] = {
        {"photo.jpg", true, true, 0},
        {"photo.png", true, true, 0},
        {"photo.tif", true, true, 0},
        {"photo.PDF", false, false, 0},   // never, whatever it holds
        {"camera.dng", false, false, 1},  // the main program's
        {"camera.tif", false, false, 1},  // a TIFF that the RAW decoder opens: handed over too
        {"noextension", false, true, 0},  // only when the body decides and decodes
        {"notes", false, false, 0},
        {"notes.jpg", true, false, 0},    // the extension is trusted; the view then fails to open it
    };
    for (const Case& c : cases) {
        manager_->SetIgnoreFileExtension(false);
        EXPECT_EQ(IsViewableFile(Path(c.name).c_str()), c.byExtension) << c.name;
        // Asked while extensions are still trusted; the raw column holds for that mode.
        EXPECT_EQ(IsRawDecoderFile(Path(c.name).c_str()), c.raw) << c.name;
        manager_->SetIgnoreFileExtension(true);
        EXPECT_EQ(IsViewableFile(Path(c.name).c_str()), c.ignoringExtension) << c.name << " (ignoring extensions)";
    }
    // The loop has left the manager ignoring extensions, so this image is judged by its text
    // content and cannot be opened.
    Image notes(Path("notes.jpg").c_str());
    EXPECT_FALSE(notes.CanOpen());
    EXPECT_FALSE(IsViewableFile(nullptr));
    EXPECT_FALSE(IsViewableFile(L""));
}

}  // namespace
}  // namespace
}  // namespace FileKindsTest_cpp
