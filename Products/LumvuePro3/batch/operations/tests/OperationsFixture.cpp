#include "OperationsFixture.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "Metadata/MetadataStrings.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

class OperationsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char folder[] = "/tmp/lumvue-batch-operations-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        scratch = folder;
        fs::create_directories(scratch / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (scratch / "hives").c_str(), 1);
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", texts, error)) << error;
        AddMetadataStrings(texts);
        SetDefaultResourceModule(&texts);
        InitDIBManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (scratch / "journal").string();
        manager.Init(host, 1);
        manager.SetQuietMode();
        manager.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager.LoadPlugIns();
        SetImagePlugInManager(&manager);
    }
    void TearDown() override {
        SetImagePlugInManager(nullptr);
        manager.Shutdown();
        SetDefaultResourceModule(nullptr);
        registry::CloseHives();
        fs::remove_all(scratch);
    }

    fs::path scratch;
    ResourceModule texts;
    CPlugInManager manager;
};

OperationsEnvironment* const g_environment =
    static_cast<OperationsEnvironment*>(::testing::AddGlobalTestEnvironment(new OperationsEnvironment));

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

namespace batchtest {

CPlugInManager& PlugIns() { return g_environment->manager; }
const fs::path& Scratch() { return g_environment->scratch; }

void WriteJpeg(const fs::path& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = 32, c.image_height = 24, c.input_components = 3, c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(32 * 3);
    for (int y = 0; y < 24; ++y) {
        for (size_t x = 0; x < row.size(); ++x) row[x] = JSAMPLE((x * 3 + size_t(y) * 5) & 255);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(file);
}

bool Exiftool(const std::string& arguments, const fs::path& path) {
    return std::system(("exiftool -q -q -overwrite_original " + arguments + " " + Quote(path)).c_str()) == 0;
}

std::string ExiftoolRead(const fs::path& path, const std::string& tag) {
    std::string text;
    if (FILE* pipe = ::popen(("exiftool -s3 -" + tag + " " + Quote(path)).c_str(), "r")) {
        char line[256] = {};
        while (std::fgets(line, sizeof line, pipe)) text += line;
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace batchtest
