// What the viewer panes' window tests share: the codec plug-ins and a scratch folder for the
// process, a tool runner, and TIFF pages written with libtiff.
#pragma once

#include <gtest/gtest.h>

#include <tiffio.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

// The process's codecs and a scratch folder, made once.
class PanesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/lumvue-panes-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(dir / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        // Comes after the variable is set, so that no hive opened under an earlier setting stays
        // open.
        registry::CloseHives();
        InitDIBManager();
        manager = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (dir / "journal").string();
        manager->Init(host, 1);
        manager->SetQuietMode();
        manager->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager->AddPlugInFolder(win::Utf8ToWide(LUMVUE_VIEW_PLUGINS).c_str());
        // Both folders must be added before this call, which loads from them.
        manager->LoadPlugIns();
        SetImagePlugInManager(manager.get());
    }
    void TearDown() override {
        // The shared pointer is cleared before the manager it points to is freed. The folder goes
        // last, since the hives and the journal are placed in it.
        SetImagePlugInManager(nullptr);
        manager.reset();
        registry::CloseHives();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<CPlugInManager> manager;
};
// The test framework owns and deletes the environment. As an inline variable it is one object for
// the whole program, so it is registered once. Its dir and manager are filled in when the tests
// start, not during static initialisation.
inline PanesEnvironment* const kEnv = static_cast<PanesEnvironment*>(::testing::AddGlobalTestEnvironment(new PanesEnvironment));

inline std::string RunTool(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 512> buffer;
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
        // A non-zero exit fails the test without stopping it, and the output read so far is still
        // returned.
        EXPECT_EQ(::pclose(pipe), 0) << command;
    }
    return out;
}

// One RGB page of a flat colour.
inline void WritePage(const fs::path& path, int width, int height, uint8_t shade) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    // A failed assertion leaves this function but not the test that called it.
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        // Red is the shade, while green and blue hold x and y and wrap at 256: with shade 9, the
        // pixel at (300, 5) is 9, 44, 5.
        for (int x = 0; x < width; ++x) row[size_t(x) * 3] = shade, row[size_t(x) * 3 + 1] = uint8_t(x), row[size_t(x) * 3 + 2] = uint8_t(y);
        TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tif);
}

