/*
 * Checks which font a dialog ends up with: the face and size passed in, or the GUI font, here Sans
 * 10. In the cases tried, only a missing font or MS Shell Dlg on a double-byte system is replaced.
 */
#include "FoundationUI/DialogFont.h"

#include <gtest/gtest.h>

namespace DialogFontTest_cpp {
namespace {
namespace {

TEST(DialogFont, ChoosesTheGuiFontOnlyWhereItShould) {
    const DialogFontChoice gui{L"Sans", 10};
    struct Case {
        bool hasFont;
        const wchar_t* face;
        int size;
        bool dbcs;
        const wchar_t* wantFace;
        int wantSize;
    };
    // Size 8 gives way to the GUI font's 10, while 9 is kept under the new face.
    const Case cases[] = {
        {false, L"", 0, false, L"Sans", 10},
        {true, L"MS Shell Dlg", 8, false, L"MS Shell Dlg", 8},  // not a double-byte system
        {true, L"MS Shell Dlg", 8, true, L"Sans", 10},
        {true, L"MS Shell Dlg", 9, true, L"Sans", 9},
        {true, L"Tahoma", 8, true, L"Tahoma", 8},
    };
    for (const auto& c : cases) {
        DialogFontChoice got = ChooseDialogFont(c.hasFont, c.face, c.size, c.dbcs, gui);
        EXPECT_EQ(got.face, c.wantFace);
        EXPECT_EQ(got.pointSize, c.wantSize);
    }
    DialogFontChoice real = GetGuiFont();
    EXPECT_GT(real.pointSize, 0);
}

}  // namespace
}  // namespace
}  // namespace DialogFontTest_cpp
