// A letter page at 300 dpi's size (2550 x 3300 RGB) from SANE's test backend: through DSM_Entry
// by memory transfer into one image buffer (the source's buffers laid into it), beside sane_read of the same image into one buffer.
#include <benchmark/benchmark.h>
#include <sane/sane.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "../tests/TwainFixture.h"
#include "Twain/SaneLibrary.h"

namespace {

// 762 dpi over 85 x 110 mm is 2550 x 3300 pixels.
void Config() {
    static const twaintest::SaneConfig config("mode Color\nresolution 762\nbr_x 85\nbr_y 110\ntest-picture \"Color pattern\"\n");
}

void DsmMemoryTransfer(benchmark::State& state) {
    Config();
    twaintest::App app;
    if (app.OpenManager() != TWRC_SUCCESS || app.OpenSource(twaintest::kTestScanner) != TWRC_SUCCESS) {
        state.SkipWithError("SANE's test backend is missing");
        return;
    }
    std::vector<uint8_t> image;
    for (auto _ : state) {
        if (app.Enable(false) != TWRC_SUCCESS || !twaintest::Posted::Get().Wait() || app.Pump().empty()) {
            state.SkipWithError("no scan");
            break;
        }
        TW_IMAGEINFO info{};
        TW_SETUPMEMXFER setup{};
        app.Source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
        app.Source(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup);
        // The image buffer has the DIB's rows on 4 bytes, as the source's rows are; each request
        // gives the source a buffer's worth of it in place.
        const size_t row = (size_t(info.ImageWidth) * size_t(info.BitsPerPixel) + 31) / 32 * 4;
        image.resize(row * size_t(info.ImageLength));
        TW_UINT16 rc = TWRC_SUCCESS;
        size_t at = 0;
        while (rc == TWRC_SUCCESS && at < image.size()) {
            TW_IMAGEMEMXFER xfer{};
            xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, TW_UINT32(std::min<size_t>(setup.Preferred, image.size() - at)),
                           image.data() + at};
            rc = app.Source(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
            at += xfer.BytesWritten;
        }
        TW_PENDINGXFERS pending{};
        app.Source(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        app.Disable();
        if (rc != TWRC_XFERDONE || at != image.size() || info.ImageWidth != 2550 || info.ImageLength != 3300) {
            state.SkipWithError("the transfer did not end whole");
            break;
        }
        benchmark::DoNotOptimize(image.data());
    }
    app.CloseAll();
    state.SetBytesProcessed(int64_t(state.iterations()) * 2550 * 3300 * 3);
}
BENCHMARK(DsmMemoryTransfer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the bare device read.
void SaneReadOneBuffer(benchmark::State& state) {
    Config();
    twain::SaneUse sane;
    SANE_Handle handle = nullptr;
    if (!sane.Ready() || sane_open("test:0", &handle) != SANE_STATUS_GOOD) {
        state.SkipWithError("SANE's test backend is missing");
        return;
    }
    std::vector<uint8_t> image(size_t(2550) * 3300 * 3);
    for (auto _ : state) {
        if (sane_start(handle) != SANE_STATUS_GOOD) {
            state.SkipWithError("no scan");
            break;
        }
        size_t at = 0;
        SANE_Int got = 0;
        while (at < image.size() &&
               sane_read(handle, image.data() + at, SANE_Int(std::min<size_t>(image.size() - at, 1 << 20)), &got) ==
                   SANE_STATUS_GOOD)
            at += size_t(got);
        uint8_t rest[16];
        while (sane_read(handle, rest, sizeof rest, &got) == SANE_STATUS_GOOD) {
        }
        sane_cancel(handle);
        benchmark::DoNotOptimize(image.data());
    }
    sane_close(handle);
    state.SetBytesProcessed(int64_t(state.iterations()) * 2550 * 3300 * 3);
}
BENCHMARK(SaneReadOneBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
