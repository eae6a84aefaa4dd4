// One plug-in manager per test program over the scriptable test decoder and the real codec
// plug-ins, calls made in this process; fixtures written into a scratch folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "plugin/FakeScript.h"

namespace fs = std::filesystem;

inline std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

// The process's manager: made once, kept for every test.
class DocumentEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/lumvue-document-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        manager = MakeManager(true);
        SetImagePlugInManager(manager.get());
    }
    void TearDown() override {
        SetImagePlugInManager(nullptr);
        manager.reset();
        registry::CloseHives();
        fs::remove_all(dir);
    }
    // A manager over the test decoder (and the codecs), calls run in this process.
    std::unique_ptr<CPlugInManager> MakeManager(bool codecs, const fs::path& folder = LUMVUE_DOC_PLUGINS,
                                                bool handleExceptions = false) {
        auto m = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (dir / "journal").string();
        m->Init(host, 1);
        m->SetHandleExceptions(handleExceptions);
        m->SetQuietMode();
        m->AddPlugInFolder(W(folder).c_str());
        if (codecs) m->AddPlugInFolder(W(LUMVUE_CODEC_PLUGINS).c_str());
        m->LoadPlugIns();
        return m;
    }
    fs::path dir;
    std::unique_ptr<CPlugInManager> manager;
};

DocumentEnvironment& Env();

// The bytes of a fake image.
inline std::vector<uint8_t> FakeImage(const FakeScript& script) {
    std::vector<uint8_t> bytes(sizeof script);
    std::memcpy(bytes.data(), &script, sizeof script);
    return bytes;
}

inline fs::path WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = Env().dir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Pixels counted from the top, three bytes each, whatever the orientation and depth.
inline std::vector<uint8_t> PixelsOf(const CDIBPtr& picture) {
    std::vector<uint8_t> out;
    if (picture.IsNull()) return out;
    out.resize(size_t(picture->GetWidth()) * size_t(picture->GetHeight()) * 3);
    for (int y = 0; y < picture->GetHeight(); ++y)
        for (int x = 0; x < picture->GetWidth(); ++x)
            picture->GetPixelRGB(x, y, &out[(size_t(y) * size_t(picture->GetWidth()) + size_t(x)) * 3]);
    return out;
}

// The pixels the test decoder draws, counted from the top.
inline std::vector<uint8_t> FakePixels(const FakeScript& s, int page) {
    std::vector<uint8_t> out(size_t(s.width) * size_t(s.height) * 3);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            uint8_t* p = &out[(size_t(y) * size_t(s.width) + size_t(x)) * 3];
            FakePixel(x, y, page, p);
            if (s.bits == 8) p[1] = p[2] = p[0];
        }
    return out;
}

// A progressive decode run to its end: the number of ContinueDecode calls.
inline int RunProgressive(Image& image, const ImageLoadOptions& options, int steps = 7) {
    if (!image.BeginDecode(options)) return -1;
    int calls = 0;
    while (!image.IsDecodeComplete() && image.ContinueDecode(steps, nullptr, nullptr)) ++calls;
    image.FinishDecode(0);
    return calls;
}
