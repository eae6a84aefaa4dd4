// Real scans from SANE's "test" backend through DSM_Entry, compared with scanimage's reading of
// the same device in the same run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Twain/Containers.h"
#include "Twain/SaneLibrary.h"
#include "TwainFixture.h"

namespace SaneScanTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace twain;
using twaintest::App;

using twaintest::kTestScanner;

#if defined(LUMVUE_ADDRESS_SANITIZER)
#define SKIP_SANE_UNDER_ASAN() GTEST_SKIP() << "the SANE backends keep allocations LeakSanitizer reports"
#else
// An expression that does nothing, so the macro followed by a semicolon is still one statement.
#define SKIP_SANE_UNDER_ASAN() (void)0
#endif

using Config = twaintest::SaneConfig;

// Pixels are kept as the file's bytes, so a 16-bit sample takes two entries.
struct Pnm {
    int width = 0, height = 0, maxval = 0;
    std::vector<uint8_t> pixels;
};

std::string Token(std::istream& in) {
    std::string token;
    while (in >> token) {
        // A word starting with # opens a comment, and the rest of its line is dropped. A header of
        // "P6", a comment line and "100 80" yields P6, 100 and 80. At the end of the stream the
        // result is empty.
        if (token[0] != '#') return token;
        std::string rest;
        std::getline(in, rest);
    }
    return {};
}

bool ReadPnm(const fs::path& path, Pnm& out) {
    std::ifstream in(path, std::ios::binary);
    const std::string magic = Token(in);
    if (magic != "P5" && magic != "P6") return false;
    out.width = std::stoi(Token(in));
    out.height = std::stoi(Token(in));
    out.maxval = std::stoi(Token(in));
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would eat
    // pixels whose value happens to be that of a space or a newline.
    in.get();
    std::stringstream rest;
    rest << in.rdbuf();
    const std::string bytes = rest.str();
    out.pixels.assign(bytes.begin(), bytes.end());
    return true;
}

// scanimage of the test device, without a shell.
int Scanimage(const std::vector<std::string>& args, const fs::path& output) {
#ifdef SCANIMAGE
    std::vector<std::string> all = {SCANIMAGE, "-d", "test:0", "--format=pnm", "-o", output.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken once the list is complete, because a later insertion could move the
    // strings. The vector must stay alive until execv has run.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit leaves out the exit handlers and buffered output the
        // child inherited from the test process, and 127 reaches the parent as a failure.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which the caller's comparison with
    // 0 rejects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
    (void)args;
    (void)output;
    return -1;
#endif
}

class SaneScan : public ::testing::Test {
protected:
    // Also runs after a failed assertion, so the next test finds the manager closed and its use of
    // SANE released.
    void TearDown() override { app.CloseAll(); }
    // Opens the test scanner; false (the test skips) when the backend is missing.
    bool Open() {
        if (app.OpenManager() != TWRC_SUCCESS) return false;
        return app.OpenSource(kTestScanner) == TWRC_SUCCESS;
    }
    TW_UINT16 Set(TW_UINT16 cap, TW_UINT32 value) {
        TW_CAPABILITY request{cap, TWON_ONEVALUE, AllocContainer(OneValue(TWTY_UINT16, value))};
        const TW_UINT16 rc = app.Source(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &request);
        // The container still belongs to the application after MSG_SET, whether or not the source
        // accepted it.
        GlobalFree(request.hContainer);
        return rc;
    }
    // Waits for XFERREADY and reads the image by memory transfer: rows top-down, tight.
    bool Transfer(TW_IMAGEINFO& info, std::vector<uint8_t>& rows) {
        std::vector<TW_UINT16> messages;
        // Pump() keeps just the events the source recognised as its own, so a posted token may
        // give no message and the wait goes on. Wait() gives up after a minute.
        while (messages.empty()) {
            if (!twaintest::Posted::Get().Wait()) return false;
            messages = app.Pump();
        }
        EXPECT_EQ(messages, std::vector<TW_UINT16>{MSG_XFERREADY});
        if (app.Source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS) return false;
        TW_SETUPMEMXFER setup{};
        if (app.Source(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS) return false;
        // BitsPerPixel covers all channels: 100 pixels of 24 bits are 300 bytes, and 13 pixels of
        // 1 bit round up to 2.
        const size_t rowBytes = (size_t(info.ImageWidth) * size_t(info.BitsPerPixel) + 7) / 8;
        std::vector<uint8_t> buffer(setup.Preferred);
        TW_UINT16 rc = TWRC_SUCCESS;
        while (rc == TWRC_SUCCESS) {
            TW_IMAGEMEMXFER xfer{};
            // The application owns the buffer and passes its address; the source fills it and
            // reports the rows and the stride it used.
            xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, TW_UINT32(buffer.size()), buffer.data()};
            rc = app.Source(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
            if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) return false;
            // Runs for TWRC_XFERDONE as well, since that reply carries the last strip. BytesPerRow
            // may include padding, so each row is cut to rowBytes.
            for (TW_UINT32 r = 0; r < xfer.Rows; ++r)
                rows.insert(rows.end(), buffer.begin() + r * xfer.BytesPerRow,
                            buffer.begin() + r * xfer.BytesPerRow + rowBytes);
        }
        TW_PENDINGXFERS pending{};
        EXPECT_EQ(app.Source(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
        // No further image is pending, so the transfer ends here. Val() copies the packed field,
        // which the macro could not bind by reference.
        EXPECT_EQ(twaintest::Val(pending.Count), 0);
        return true;
    }
    App app;
};

// Each scan's pixels equal scanimage's of the same device and settings.
TEST_F(SaneScan, PixelsMatchScanimage) {
    SKIP_SANE_UNDER_ASAN();
#ifndef SCANIMAGE
    GTEST_SKIP() << "scanimage is missing";
#endif
    struct Case {
        const char* what;
        std::string conf;
        TW_UINT16 pixelType;
        TW_UINT16 depth;
        std::vector<std::string> scanimage;
    };
    // Each row states the same settings twice, as capabilities and backend configuration for the
    // source and as options for scanimage. The two halves have to be changed together.
    const Case cases[] = {
        {"colour, 8 bits", "test-picture \"Color pattern\"\nresolution 50\n", TWPT_RGB, 8, {"--mode", "Color", "--depth", "8"}},
        {"grey, 16 bits", "test-picture \"Color pattern\"\nresolution 50\n", TWPT_GRAY, 16,
         {"--mode", "Gray", "--depth", "16"}},
        {"colour in three passes", "test-picture \"Color pattern\"\nresolution 40\nthree-pass true\n", TWPT_RGB, 8,
         {"--mode", "Color", "--depth", "8", "--three-pass=yes"}},
        {"hand scanner, height unknown", "test-picture \"Grid\"\nresolution 30\nhand-scanner true\n", TWPT_GRAY, 8,
         {"--mode", "Gray", "--depth", "8", "--hand-scanner=yes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must be written before Open(), whose listing starts SANE. CloseAll() at the end of the
        // transfer releases SANE, so the next case can start with its own configuration.
        Config config(c.conf);
        if (!Open()) {
            app.CloseAll();
            GTEST_SKIP() << "SANE's test backend is missing";
        }
        // The pixel type goes first because the bit depth applies to the current pixel type.
        ASSERT_EQ(Set(ICAP_PIXELTYPE, c.pixelType), TWRC_SUCCESS);
        ASSERT_EQ(Set(ICAP_BITDEPTH, c.depth), TWRC_SUCCESS);
        ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
        TW_IMAGEINFO info{};
        std::vector<uint8_t> rows;
        ASSERT_TRUE(Transfer(info, rows));
        app.CloseAll();

        Pnm pnm;
        // The child inherits SANE_CONFIG_DIR from this process, so scanimage reads the same device
        // configuration.
        ASSERT_EQ(Scanimage(c.scanimage, config.path / "peer.pnm"), 0);
        ASSERT_TRUE(ReadPnm(config.path / "peer.pnm", pnm));
        EXPECT_EQ(twaintest::Val(info.ImageWidth), pnm.width);
        EXPECT_EQ(twaintest::Val(info.ImageLength), pnm.height);
        EXPECT_EQ(twaintest::Val(info.PixelType), c.pixelType);
        EXPECT_EQ(twaintest::Val(info.BitsPerSample[0]), c.depth);
        // Two empty images would compare equal, so an empty scan has to fail here.
        EXPECT_GT(pnm.height, 0);
        // scanimage writes 16-bit samples big-endian; the transfer keeps the machine's order.
        if (c.depth == 16)
            for (size_t i = 0; i + 1 < pnm.pixels.size(); i += 2) std::swap(pnm.pixels[i], pnm.pixels[i + 1]);
        // Compares inside EXPECT_TRUE so that a mismatch prints the two sizes and not every byte.
        EXPECT_TRUE(rows == pnm.pixels) << rows.size() << " bytes against " << pnm.pixels.size();
    }
}

// A scan stopped by DISABLEDS while the worker reads delivers nothing afterwards, on every
// schedule: either the image came before the stop and is dropped, or the read is cancelled.
TEST_F(SaneScan, DisableWhileReadingDropsTheScan) {
    SKIP_SANE_UNDER_ASAN();
    // The read delay slows the worker, which makes it likely that the stop below arrives in the
    // middle of the scan.
    Config config("test-picture \"Color pattern\"\nresolution 100\nread-delay true\nread-delay-duration 2000\n");
    if (!Open()) GTEST_SKIP() << "SANE's test backend is missing";
    ASSERT_EQ(Set(ICAP_PIXELTYPE, TWPT_RGB), TWRC_SUCCESS);
    ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
    EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
    // A token posted before the stop may still be waiting. The source must not turn it into
    // MSG_XFERREADY, and Pump() then drops it.
    EXPECT_TRUE(app.Pump().empty());
    TW_IMAGEINFO info{};
    // No image may be left over from the stopped scan.
    EXPECT_EQ(app.Source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);
    // The source scans again after the stop.
    ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
    std::vector<uint8_t> rows;
    ASSERT_TRUE(Transfer(info, rows));
    // Three bytes for each pixel and the full height show that the second scan is whole, with
    // nothing from the first mixed in.
    EXPECT_EQ(rows.size(), size_t(info.ImageWidth) * 3 * size_t(info.ImageLength));
    EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
    // The manager refuses to close a source above state 4, so success shows that Disable() brought
    // it back down.
    EXPECT_EQ(app.Manager(DAT_IDENTITY, MSG_CLOSEDS, &app.source), TWRC_SUCCESS);
}

// The SANE initialisation is shared and ends with its last user.
TEST(SaneUsers, CountedInitialisation) {
    SKIP_SANE_UNDER_ASAN();
    Config config("");
    // Relies on the earlier tests having released their use, which CloseAll() does through
    // ResetManager().
    EXPECT_EQ(SaneUsers(), 0);
    // With no user the listing is empty; it does not start SANE by itself.
    EXPECT_TRUE(ListSaneDevices().empty());
    {
        SaneUse first;
        {
            SaneUse second;
            EXPECT_EQ(SaneUsers(), 2);
        }
        // The inner use has ended but the outer one still holds SANE, so the listing below must
        // work.
        EXPECT_EQ(SaneUsers(), 1);
        if (!first.Ready()) GTEST_SKIP() << "SANE does not start";
        const std::vector<SaneDeviceInfo> devices = ListSaneDevices();
        if (devices.empty()) GTEST_SKIP() << "SANE's test backend is missing";
        ASSERT_EQ(devices.size(), 1u);
        // A search limited to position 0 gives 0 only when the name begins with "test:".
        EXPECT_EQ(devices[0].name.rfind("test:", 0), 0u);
        // The manager joins vendor and model in the same way for the product name, which is what
        // Open() searches for.
        EXPECT_EQ(devices[0].vendor + " " + devices[0].model, kTestScanner);
    }
    EXPECT_EQ(SaneUsers(), 0);
    EXPECT_TRUE(ListSaneDevices().empty());
}

}  // namespace
}  // namespace SaneScanTest_cpp

#undef SKIP_SANE_UNDER_ASAN
