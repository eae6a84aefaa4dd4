// The strict check of a kernel text from outside beside the lenient reader: what the writer gives
// passes, and each way a text can break the record's limits is refused.
#include <gtest/gtest.h>

#include <string>

#include "ImageLib/ConvolutionPreset.h"

namespace ConvolutionTextTest_cpp {
namespace {
namespace {

std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

TEST(ConvolutionText, EveryPresetsWrittenTextIsWellFormed) {
    for (unsigned i = 0; i < unsigned(kConvolutionPresetCount); ++i) {
        ConvolutionPreset preset;
        ASSERT_EQ(GetConvolutionPreset(&preset, i), 1);
        char16_t text[1024];
        ASSERT_EQ(FormatConvolutionPreset(text, preset), 1);
        EXPECT_TRUE(IsWellFormedConvolutionText(text)) << i;
    }
}

TEST(ConvolutionText, TheCheckRefusesWhatBreaksTheRecord) {
    const std::string longName(300, 'n');
    struct Case {
        std::string text;
        bool wellFormed;
    } cases[] = {
        {"Sobel North 3x3,3,-1,-2,-1,0,0,0,1,2,1,1,0", true},
        {",1,5,1,0", true},                       // an empty name
        {"none,0,0,0", true},                     // size 0: name, size, divisor, offset
        {std::string(259, 'n') + ",1,1,1,0", true},
        {"short,3,1,1,1,1,1,1,1,1,1,0", false},   // one weight short
        {"long,1,1,1,0,7", false},                // a field too many
        {"big,8,1,0", false},
        {"neg,-1,1,0", false},
        {longName + ",1,1,1,0", false},
        {std::string(260, 'n') + ",1,1,1,0", false},
        {"Sobel, North,1,1,1,0", false},          // a comma in the name shifts every field
        {"huge,1,99999999999,1,0", false},
        {"huge,1,2147483648,1,0", false},
        {"edge,1,-2147483648,1,0", true},
        {"blank,1, 1,1,0", false},
        {"empty,1,,1,0", false},
        {"word,1,x,1,0", false},
        {"", false},
        {"only a name", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWellFormedConvolutionText(U16(c.text).c_str()), c.wellFormed) << c.text;
    EXPECT_FALSE(IsWellFormedConvolutionText(nullptr));
}

// The lenient reader stays as its other callers know it: a size above 7 is read as 7.
TEST(ConvolutionText, TheReaderStaysLenient) {
    ConvolutionPreset preset;
    ASSERT_EQ(ParseConvolutionPreset(u"big,8,1", &preset), 1);
    EXPECT_EQ(preset.size, 7);
    EXPECT_EQ(preset.kernel[0], 1);
    EXPECT_EQ(preset.kernel[1], 0);
}

}  // namespace
}  // namespace ConvolutionTextTest_cpp
