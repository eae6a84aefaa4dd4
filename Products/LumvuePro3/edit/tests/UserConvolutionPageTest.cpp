// The user-defined convolution page without its window: the grid's size and the kernel it gives,
// the kernel text in the settings document (a text from outside refused as a whole when it breaks
// the record), the list's name lookup and the render against CConvolve's own answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Develop/CommandListDocument.h"
#include "Edit/UserConvolutionPage.h"
#include "ImageLib/Convolve.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

namespace UserConvolutionPageTest_cpp {
namespace {
namespace {

ConvolutionGrid GridWith(std::initializer_list<std::pair<int, int>> cells) {
    ConvolutionGrid grid;
    for (auto [at, value] : cells) grid.cells[size_t(at)] = value;
    return grid;
}

ConvolutionPreset Preset(int number) {
    ConvolutionPreset preset;
    GetConvolutionPreset(&preset, unsigned(number));
    return preset;
}

std::wstring Wide(const char16_t* text) { return std::wstring(text, text + std::char_traits<char16_t>::length(text)); }

// A settings document whose "Filter" is `filter` as it stands.
std::wstring DocumentWithFilter(const std::wstring& filter) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"UserDefinedConvolution");
    doc.SetString(L"Filter", filter.c_str());
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// The "Filter" of a settings document.
std::wstring FilterOf(const std::wstring& text) {
    CEITCCXMLParser doc;
    EXPECT_TRUE(doc.Parse(text.c_str()));
    wchar_t filter[1024] = {};
    EXPECT_TRUE(doc.GetString(L"Filter", filter, 1024));
    return filter;
}

}  // namespace

TEST(UserConvolutionPage, TheGridsSizeFollowsItsFarthestNonZeroCell) {
    struct Case {
        ConvolutionGrid grid;
        int size;
    } cases[] = {
        {GridWith({}), 0},
        {GridWith({{24, 5}}), 1},              // the centre only
        {GridWith({{0, 1}}), 7},               // a corner
        {GridWith({{48, -1}}), 7},
        {GridWith({{24, 1}, {17, 2}}), 3},     // the cell above the centre
        {GridWith({{24, 1}, {22, 2}}), 5},     // two columns left of the centre
        {GridWith({{3, 1}}), 7},               // the top row's middle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvolutionGridSize(c.grid), c.size);
        ConvolutionPreset kernel;
        ReadConvolutionGrid(c.grid, kernel);
        EXPECT_EQ(kernel.size, c.size);
    }
    EXPECT_EQ(ConvolutionSizeText(1), L"1x1");
    EXPECT_EQ(ConvolutionSizeText(7), L"7x7");
}

TEST(UserConvolutionPage, TheKernelIsTheCentredPartOfTheGrid) {
    // Rows 2..4, columns 2..4: the 3 x 3 kernel row by row.
    ConvolutionGrid grid = GridWith({{16, 1}, {18, 3}, {24, 9}, {30, 7}, {32, -2}});
    grid.divisor = 0;
    grid.offset = 12;
    ConvolutionPreset kernel = Preset(20);
    ReadConvolutionGrid(grid, kernel);
    const int want[9] = {1, 0, 3, 0, 9, 0, 7, 0, -2};
    EXPECT_TRUE(std::equal(want, want + 9, kernel.kernel));
    EXPECT_TRUE(std::all_of(kernel.kernel + 9, kernel.kernel + 49, [](int v) { return v == 0; }));
    EXPECT_EQ(kernel.divisor, 0);  // handed to the filter as it is
    EXPECT_EQ(kernel.offset, 12);
    EXPECT_EQ(Wide(kernel.name), L"High Pass 3x3");  // editing keeps the name loaded last
    EXPECT_EQ(GridOfConvolution(kernel), grid);
}

TEST(UserConvolutionPage, AFiveByFiveKernelWithAZeroRingShowsAsThreeByThree) {
    ConvolutionPreset kernel;
    kernel.size = 5;
    kernel.divisor = 1;
    for (int i = 1; i < 4; ++i)
        for (int j = 1; j < 4; ++j) kernel.kernel[i * 5 + j] = i * 3 + j;
    ConvolutionPreset read = kernel;
    ReadConvolutionGrid(GridOfConvolution(kernel), read);
    EXPECT_EQ(read.size, 3);
    EXPECT_EQ(read.kernel[0], 4);
    EXPECT_EQ(read.kernel[8], 12);
    EXPECT_EQ(ConvolutionSizeText(read.size), L"3x3");
}

TEST(UserConvolutionPage, CellsHoldingNoNumberCountAsZero) {
    struct Case {
        const wchar_t* text;
        int value;
    } cases[] = {{L"12", 12}, {L"-4", -4}, {L"  7", 7}, {L"x", 0}, {L"", 0}, {L"-", 0}, {L"3x", 3},
                 {L"99999999999", 2147483647}, {L"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(ConvolutionCellNumber(c.text), c.value) << c.text;
}

TEST(UserConvolutionPage, SettingsCarryTheKernelText) {
    const std::wstring preset = DefaultUserConvolutionPreset();
    EXPECT_EQ(FilterOf(preset), L"Sobel North 3x3,3,-1,-2,-1,0,0,0,1,2,1,1,0");
    ConvolutionPreset read;
    read.index = 17;
    ASSERT_TRUE(ReadUserConvolutionSettings(preset, read));
    EXPECT_EQ(Wide(read.name), L"Sobel North 3x3");
    EXPECT_EQ(read.index, 17);  // the preset number is the page's, not the text's
    EXPECT_EQ(WriteUserConvolutionSettings(read), preset);

    // An empty name: the text starts with a comma and reads back empty.
    ConvolutionPreset nameless = read;
    nameless.name[0] = 0;
    const std::wstring text = WriteUserConvolutionSettings(nameless);
    EXPECT_EQ(FilterOf(text), L",3,-1,-2,-1,0,0,0,1,2,1,1,0");
    ConvolutionPreset back = Preset(0);
    ASSERT_TRUE(ReadUserConvolutionSettings(text, back));
    EXPECT_EQ(back.name[0], 0);
    EXPECT_EQ(back.size, 3);
}

TEST(UserConvolutionPage, AMalformedKernelTextLeavesTheKernel) {
    const std::wstring bad[] = {
        L"short,3,1,1,1", L"big,8,1,0", L"neg,-1,1,0", std::wstring(300, L'n') + L",1,1,1,0",
        L"Sobel, North,1,1,1,0", L"huge,1,99999999999,1,0", L"",
    };
    for (const std::wstring& filter : bad) {
        ConvolutionPreset kernel = Preset(27);
        const std::wstring before = WriteUserConvolutionSettings(kernel);
        EXPECT_FALSE(ReadUserConvolutionSettings(DocumentWithFilter(filter), kernel)) << filter;
        EXPECT_EQ(WriteUserConvolutionSettings(kernel), before) << filter;
    }
    ConvolutionPreset kernel = Preset(27);
    EXPECT_FALSE(ReadUserConvolutionSettings(L"no document", kernel));
    EXPECT_FALSE(ReadUserConvolutionSettings(L"<?xml version=\"1.0\"?><command><name>UserDefinedConvolution</name>"
                                             L"<parameters></parameters></command>",
                                             kernel));  // no "Filter": an empty text
}

TEST(UserConvolutionPage, TheListFindsANameIgnoringCase) {
    const auto list = ConvolutionListRecords();
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].index, kConvolutionListPresets[i]);
    EXPECT_EQ(ConvolutionListPositionOfName(list, u"sobel north 3X3"), 20);
    EXPECT_EQ(ConvolutionListPositionOfName(list, u"Blur 3X3"), 0);
    EXPECT_EQ(ConvolutionListPositionOfName(list, u"My own kernel"), -1);
    EXPECT_EQ(ConvolutionListPositionOfName(list, u""), -1);
}

TEST(UserConvolutionPage, TheRenderIsTheConvolutionsOwnAnswer) {
    const CDIBPtr source = testimg::Noise(7, 5, 24);
    ConvolutionPreset kernel;
    kernel.size = 3;
    const int weights[9] = {1, 2, 1, 0, 3, 0, 1, 2, 1};
    std::copy(weights, weights + 9, kernel.kernel);
    for (int divisor : {0, 1, 5}) {
        kernel.divisor = divisor;
        CConvolve filter;
        CConvolveParams params;
        params.kernel = kernel.kernel;
        params.kernelSize = 3;
        // A divisor of 0 or 1 divides by the weights' sum, 11.
        params.divisor = divisor == 5 ? 5 : 11;
        const CDIBPtr want = filter.Run(source, params);
        const CDIBPtr got = RenderUserConvolution(source, kernel, nullptr, nullptr);
        ASSERT_FALSE(got.IsNull());
        EXPECT_TRUE(testimg::SameBytes(got, want)) << divisor;
    }
    ConvolutionPreset empty;
    const CDIBPtr copy = RenderUserConvolution(source, empty, nullptr, nullptr);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_NE(copy.Get(), source.Get());
    EXPECT_TRUE(testimg::SameBytes(copy, source));
}

}  // namespace
}  // namespace UserConvolutionPageTest_cpp
