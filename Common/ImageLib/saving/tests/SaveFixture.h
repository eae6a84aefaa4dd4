// The image documents' test environment; pictures made by the tests, files written into a
// scratch folder and read back by libraries and tools we did not write.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "PlugIns/PlugInKinds.h"

inline constexpr uint32_t kJPG = PI_FORMAT_ID('J', 'P', 'G', 0);
inline constexpr uint32_t kPNG = PI_FORMAT_ID('P', 'N', 'G', 0);
inline constexpr uint32_t kTIFF = PI_FORMAT_ID('T', 'I', 'F', 'F');

// The image documents' environment (a manager over the codec plug-ins, calls in this process),
// with the desktop's settings in a key file of our own and the wallpaper in our own data folder.
class SaveEnvironment : public DocumentEnvironment {
public:
    void SetUp() override {
        DocumentEnvironment::SetUp();
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
};

// A fresh folder for one test.
inline fs::path Folder(const std::string& name) {
    const fs::path p = Env().dir / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// While it lives, the current manager is one with the test encoders (the failing PNG encoder, the
// RAW-kind camera-record encoder) before the codecs, so the failing one is the one found for PNG.
class TestEncodersScope {
public:
    TestEncodersScope() : manager_(Env().MakeManager(true, LUMVUE_SAVE_PLUGINS)) { SetImagePlugInManager(manager_.get()); }
    ~TestEncodersScope() { SetImagePlugInManager(Env().manager.get()); }
    TestEncodersScope(const TestEncodersScope&) = delete;
    TestEncodersScope& operator=(const TestEncodersScope&) = delete;
    CPlugInManager* Manager() const { return manager_.get(); }

private:
    std::unique_ptr<CPlugInManager> manager_;
};

// Pictures of known content: 8-bit palette, 24-bit, or 16 bits per channel (bit count 64).
inline CDIBPtr TestPicture(int width, int height, int bits, int seed = 0) {
    RGBQUAD palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 7 + seed) & 255), 0};
    CDIBPtr dib = GetDIBManager()->CreateDIB(width, -height, bits, bits == 8 ? 256 : 0, bits == 8 ? palette : nullptr);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                row[x] = uint8_t((x * 5 + y * 3 + seed) & 255);
            } else if (bits == 24) {
                row[3 * x] = uint8_t(x * 4 + seed);
                row[3 * x + 1] = uint8_t(y * 5);
                row[3 * x + 2] = uint8_t(((x / 8 + y / 8) & 1) ? 220 : 30);
            } else {
                auto* p = reinterpret_cast<uint16_t*>(row) + 4 * x;
                p[0] = uint16_t(x * 1000 + seed);
                p[1] = uint16_t(y * 1200);
                p[2] = uint16_t(((x / 8 + y / 8) & 1) ? 56000 : 7000);
                p[3] = 0;
            }
        }
    }
    return dib;
}

// Output of a command (stdout), with its exit status.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    const int rc = ::pclose(p);
    if (status) *status = rc;
    return out;
}

inline std::vector<uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
