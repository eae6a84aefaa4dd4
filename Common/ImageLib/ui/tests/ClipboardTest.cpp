/*
 * Tests that pictures survive the clipboard, first within this process and then in exchange with
 * xclip and convert, which must be installed. While this process owns the clipboard it must handle
 * events to answer a reader, so commands that read from it go through OutputWhileServing. Noise
 * pictures are compared pixel by pixel, and each test clears the clipboard at its end.
 */
#include "ImageLibUI/Clipboard.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <wx/clipbrd.h>
#include <wx/evtloop.h>

namespace ClipboardTest_cpp {
namespace {

using namespace testimg;

namespace {

// Appends by length, so zero bytes in image data survive. The exit status is dropped and a failed
// start gives an empty string; callers judge by the output.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Runs an outside tool while this process keeps answering the clipboard requests it makes.
std::string OutputWhileServing(const std::string& command) {
    // The command blocks on a second thread. Waiting for it here without dispatching would hang,
    // as xclip waits for data that this thread has to deliver.
    auto output = std::async(std::launch::async, [&] { return Output(command); });
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    while (output.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        loop.DispatchTimeout(10);
    return output.get();
}

// Expects packed RGB, top row first, with width * height * 3 bytes; the picture holds BGR, hence
// the swapped indexes. A failed ASSERT leaves only this function, not the calling test.
void ExpectSamePixels(const CDIBPtr& picture, const uint8_t* rgb) {
    for (int y = 0; y < picture->GetHeight(); ++y)
        for (int x = 0; x < picture->GetWidth(); ++x, rgb += 3) {
            const uint8_t* bgr = P24(picture, x, y);
            ASSERT_TRUE(rgb[0] == bgr[2] && rgb[1] == bgr[1] && rgb[2] == bgr[0]) << x << "," << y;
        }
}

TEST(Clipboard, ACopiedPictureComesBackPixelForPixel) {
    InitDIBManager();
    const CDIBPtr picture = Noise(13, 7, 24);
    ASSERT_TRUE(CopyImageToClipboard(picture));
    ASSERT_TRUE(IsClipboardImageAvailable());
    const CDIBPtr back = ImportClipboardDIB();
    ASSERT_FALSE(back.IsNull());
    ASSERT_EQ(back->GetWidth(), 13);
    ASSERT_EQ(back->GetHeight(), 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(std::memcmp(P24(back, x, y), P24(picture, x, y), 3), 0) << x << "," << y;
    // A null picture must be refused.
    EXPECT_FALSE(CopyImageToClipboard(CDIBPtr()));
    wxTheClipboard->Clear();
}

// xclip, another program, reads what we copy and copies what we import.
TEST(Clipboard, XclipReadsOurPictureAndFileAndWeReadItsPicture) {
    InitDIBManager();
    const CDIBPtr picture = Noise(13, 7, 24);
    ASSERT_TRUE(CopyImageToClipboard(picture, L"/tmp/two words/photo.jpg"));
    const std::string rgb =
        OutputWhileServing("xclip -selection clipboard -t image/png -o | convert png:- -depth 8 rgb:-");
    // 13 * 7 * 3 = 273 bytes; checked first because the comparison reads the buffer without a
    // bound.
    ASSERT_EQ(rgb.size(), 13u * 7 * 3);
    ExpectSamePixels(picture, reinterpret_cast<const uint8_t*>(rgb.data()));
    const std::string uri = "file:///tmp/two%20words/photo.jpg";
    // Only the start is compared, so a line ending after the address does no harm. The space in
    // the path must arrive as %20.
    EXPECT_EQ(OutputWhileServing("xclip -selection clipboard -t text/uri-list -o").substr(0, uri.size()), uri);

    // Emptied first, so that the wait below can end only on xclip's picture.
    wxTheClipboard->Clear();
    ASSERT_FALSE(IsClipboardImageAvailable());
    const CDIBPtr theirs = Noise(9, 5, 24);
    // The process id keeps test runs going on at the same time from sharing a file.
    const auto ppm = std::filesystem::temp_directory_path() / ("clipboard-" + std::to_string(getpid()) + ".ppm");
    {
        std::ofstream out(ppm, std::ios::binary);
        // A binary PPM header for 9 by 5 pixels; RGB triples follow, so the BGR bytes are written
        // in the order 2, 1, 0.
        out << "P6\n9 5\n255\n";
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                out.put(char(P24(theirs, x, y)[2])).put(char(P24(theirs, x, y)[1])).put(char(P24(theirs, x, y)[0]));
    }
    // No event loop is needed here, as this process no longer owns the clipboard. The status
    // tested is that of xclip, the last command in the pipe.
    ASSERT_EQ(std::system(("convert " + ppm.string() + " png:- | xclip -selection clipboard -t image/png -i").c_str()), 0);
    std::filesystem::remove(ppm);
    // xclip takes the clipboard in its background copy: wait until it answers.
    for (int i = 0; i < 200 && !IsClipboardImageAvailable(); ++i)
        wxMilliSleep(10);
    const CDIBPtr imported = ImportClipboardDIB();
    ASSERT_FALSE(imported.IsNull());
    ASSERT_EQ(imported->GetWidth(), 9);
    ASSERT_EQ(imported->GetHeight(), 5);
    // The imported picture may be top-down: read it by picture rows.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            uint8_t bgr[3];
            imported->GetPixelRGB(x, y, bgr);
            ASSERT_EQ(std::memcmp(bgr, P24(theirs, x, y), 3), 0) << x << "," << y;
        }
    // Taking the clipboard back ends xclip's copy.
    CopyImageToClipboard(theirs);
    wxTheClipboard->Clear();
}

}  // namespace
}  // namespace
}  // namespace ClipboardTest_cpp
