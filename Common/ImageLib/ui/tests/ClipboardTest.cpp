#include "ImageLibUI/Clipboard.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cstring>

#include <wx/clipbrd.h>

using namespace testimg;

namespace {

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
    EXPECT_FALSE(CopyImageToClipboard(CDIBPtr()));
    wxTheClipboard->Clear();
}

}  // namespace
