// The colour, channel mixer, sepia, local contrast, sharpness and noise removal elements: their
// names, fallbacks and debug lines, the cast colour that comes back, and bindings by key.
#include <gtest/gtest.h>

#include <functional>

#include "AdjustmentsFixture.h"

namespace BatchColorDetailTest_cpp {
namespace {

using namespace adjusttest;

namespace {

// Runs one settings element at a time through the reader and compares both the value that comes
// back and the whole debug text. The two ReaderRows tests hold tables of Row, and Check builds the
// settings object with Make, loads the element into it and calls the row's getter. The other tests
// go the opposite way: they set values, write the XML and either search the text or load it into a
// second object. The prefix here starts each expected debug line that names an attribute.
const std::wstring kPath = L"VykSystems.Lumvue.BatchProcess.";

// One reader case. An empty debug text is an expectation too: the element has to load without any
// message.
struct Row {
    const wchar_t* operation;
    const wchar_t* element;
    std::function<int32_t(const CBatchProOperation&)> read;
    int32_t expected;
    std::wstring debug;
};

// Wraps a getter of one settings class so that getters of different classes fit the same Row
// field. The cast down to T is unchecked, so a row must pair the getter with the operation for
// which Make builds that same class.
template <typename T>
std::function<int32_t(const CBatchProOperation&)> Get(int32_t (T::*getter)() const) {
    return [getter](const CBatchProOperation& o) { return (static_cast<const T&>(o).*getter)(); };
}

// Noise removal is the fall-through, so a new operation needs its own line here; without one its
// rows would run on a CBatchNoiseRemoval and break the cast in Get.
std::unique_ptr<CBatchProOperation> Make(const std::wstring& operation) {
    if (operation == L"Color") return std::make_unique<CBatchColor>();
    if (operation == L"ChannelMixer") return std::make_unique<CBatchChannelMixer>();
    if (operation == L"Sepia") return std::make_unique<CBatchSepia>();
    if (operation == L"LCE") return std::make_unique<CBatchLCE>();
    if (operation == L"Sharpness") return std::make_unique<CBatchSharpness>();
    return std::make_unique<CBatchNoiseRemoval>();
}

void Check(const Row& row) {
    SCOPED_TRACE(win::WideToUtf8(row.element));
    // A new object for each row keeps the messages of one element out of the text expected for the
    // next.
    const auto settings = Make(row.operation);
    Load(row.element, row.operation, *settings);
    EXPECT_EQ(row.read(*settings), row.expected);
    EXPECT_EQ(settings->GetDebugInfo(), row.debug);
}

}  // namespace

TEST(BatchColor, ReaderRows) {
    const auto tab = Get(&CBatchColor::GetCurrentTab);
    const auto white = Get(&CBatchColor::GetWhitePoint);
    // Names match in any letter case but are not trimmed: "Saturation " with its trailing space is
    // unknown. An unknown tab reads as 7, the number of Color Cast, and an unknown white point as
    // 0, the number of Custom, so only the debug text tells a fallback from a real match. Numbers
    // are kept as written, even -500.
    const Row rows[] = {
        {L"Color", L"<Color CurrentTab=\"saturation\"/>", tab, 8, L""},
        {L"Color", L"<Color CurrentTab=\"SATURATION\"/>", tab, 8, L""},
        {L"Color", L"<Color CurrentTab=\"Color Cast\"/>", tab, 7, L""},
        {L"Color", L"<Color CurrentTab=\"Saturation \"/>", tab, 7,
         L"unknown name : " + kPath + L"Color@CurrentTab = Saturation \n"},
        {L"Color", L"<Color CurrentTab=\"Sunny\"/>", tab, 7, L"unknown name : " + kPath + L"Color@CurrentTab = Sunny\n"},
        {L"Color", L"<Color><ColorCast WhitePoint=\"Custom\"/></Color>", white, 0, L""},
        {L"Color", L"<Color><ColorCast WhitePoint=\"Flash\"/></Color>", white, 6, L""},
        {L"Color", L"<Color><ColorCast WhitePoint=\"fluorescent\"/></Color>", white, 5, L""},
        {L"Color", L"<Color><ColorCast WhitePoint=\"Daylight\"/></Color>", white, 0,
         L"unknown name : " + kPath + L"Color.ColorCast@WhitePoint = Daylight\n"},
        {L"Color", L"<Color><Channels red=\"12\" green=\"34\" blue=\"56\"/></Color>", Get(&CBatchColor::GetCastGreen), 34,
         L""},
        {L"Color", L"<Color><ColorCast Strength=\"-20\"/></Color>", Get(&CBatchColor::GetStrength), -20, L""},
        {L"ChannelMixer", L"<ChannelMixer Red=\"250\" Brightness=\"-500\" />", Get(&CBatchChannelMixer::GetBrightness),
         -500, L""},
        {L"ChannelMixer", L"<ChannelMixer Green=\"x\" />", Get(&CBatchChannelMixer::GetGreen), 59,
         L"invalid value : " + kPath + L"ChannelMixer@Green = x\n"},
    };
    for (const Row& row : rows) Check(row);
}

TEST(BatchColor, NamesOutsideTheTableWriteEmptyValues) {
    CBatchColor color;
    // The table ends at 8, so neither 9 nor 99 has a name. The attribute is still written, with an
    // empty value.
    color.SetWhitePoint(9);
    color.SetCurrentTab(99);
    const std::wstring xml = color.GetXML(0);
    EXPECT_NE(xml.find(L"WhitePoint=\"\"/>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<Color Activated=\"false\" CurrentTab=\"\">"), std::wstring::npos);
    color.SetWhitePoint(3);
    EXPECT_NE(color.GetXML(0).find(L"WhitePoint=\"Shade\"/>"), std::wstring::npos);
}

// Three different values make a swap of two channels show up, which equal values would hide.
TEST(BatchColor, TheCastColourWrittenComesBack) {
    CBatchColor written;
    written.SetCastRed(1);
    written.SetCastGreen(2);
    written.SetCastBlue(3);
    CBatchColor read;
    Load(written.GetXML(12), L"Color", read);
    EXPECT_EQ(read.GetCastRed(), 1);
    EXPECT_EQ(read.GetCastGreen(), 2);
    EXPECT_EQ(read.GetCastBlue(), 3);
}

TEST(BatchColor, NameTableInTheProfilesOrder) {
    CBatchColor color;
    // The extra parentheses keep the macro from splitting the braced list at its commas. Names and
    // values are parallel lists: index 8 pairs "Tab@Saturation" with 8, while the file holds only
    // the part after the @.
    EXPECT_EQ(color.GetNames(), (std::vector<std::wstring>{L"Custom", L"Sunny", L"Cloudy", L"Shade", L"Tungsten",
                                                           L"Fluorescent", L"Flash", L"Tab@Color Cast",
                                                           L"Tab@Saturation"}));
    EXPECT_EQ(color.GetNameValues(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(CBatchChannelMixer().GetNames().empty());
    EXPECT_TRUE(CBatchSepia().GetNames().empty());
}

TEST(BatchDetail, ReaderRows) {
    const auto option = Get(&CBatchNoiseRemoval::GetOption);
    // "x" is the real name of option 0 and reads without a message, whereas "Median" gives the
    // same 0 with two lines. SoftenThreshold="1" is reported as invalid although the getter
    // returns 1, since the flag is spelled true or false.
    const Row rows[] = {
        {L"NoiseRemoval", L"<NoiseRemoval Option=\"despeckle\"/>", option, 4, L""},
        {L"NoiseRemoval", L"<NoiseRemoval Option=\"PLUS\"/>", option, 1, L""},
        {L"NoiseRemoval", L"<NoiseRemoval Option=\"x\"/>", option, 0, L""},
        {L"NoiseRemoval", L"<NoiseRemoval Option=\"Median\"/>", option, 0,
         L"unknown option: Median\nunknown name : " + kPath + L"NoiseRemoval@Option = Median\n"},
        {L"NoiseRemoval", L"<NoiseRemoval Radius=\"-3\"/>", Get(&CBatchNoiseRemoval::GetRadius), -3, L""},
        {L"LCE", L"<LCE BrighteningEnable=\"false\" />", Get(&CBatchLCE::GetBrighteningEnable), 0, L""},
        {L"LCE", L"<LCE DarkeningEnable=\"FALSE\" />", Get(&CBatchLCE::GetDarkeningEnable), 0, L""},
        {L"LCE", L"<LCE BrighteningLevel=\"201\" />", Get(&CBatchLCE::GetBrighteningLevel), 201, L""},
        {L"Sharpness", L"<Sharpness SoftenThreshold=\"1\"/>", Get(&CBatchSharpness::GetSoftenThreshold), 1,
         L"invalid value : " + kPath + L"Sharpness@SoftenThreshold = 1\n"},
    };
    for (const Row& row : rows) Check(row);
}

TEST(BatchDetail, AnEnableSwitchedOffReadsBackOff) {
    // All four combinations are needed: with one flag on and the other off, a reader or writer
    // that mixes up the two attributes fails.
    for (int32_t brightening : {0, 1})
        for (int32_t darkening : {0, 1}) {
            CBatchLCE written;
            written.SetBrighteningEnable(brightening);
            written.SetDarkeningEnable(darkening);
            CBatchLCE read;
            Load(written.GetXML(12), L"LCE", read);
            EXPECT_EQ(read.GetBrighteningEnable(), brightening);
            EXPECT_EQ(read.GetDarkeningEnable(), darkening);
        }
}

TEST(BatchDetail, OptionNames) {
    // Options 5, 7 and -1 lie outside the names and give an empty text, which differs from option
    // 0, whose name is the letter X.
    const struct {
        int32_t option;
        const wchar_t* name;
    } cases[] = {{0, L"X"}, {1, L"Plus"}, {2, L"Hybrid"}, {3, L"Square"}, {4, L"Despeckle"}, {5, L""}, {7, L""}, {-1, L""}};
    for (const auto& c : cases) {
        EXPECT_EQ(CBatchNoiseRemoval::GetOptionName(c.option), c.name);
        CBatchNoiseRemoval noise;
        noise.SetOption(c.option);
        // The text searched for ends in "/>", so Option also has to be the last attribute of its
        // element.
        EXPECT_NE(noise.GetXML(0).find(std::wstring(L"Option=\"") + c.name + L"\"/>"), std::wstring::npos) << c.option;
    }
}

TEST(BatchDetail, SharpnessBindsByKeyNotByPosition) {
    // The amounts 7, 8 and 9 differ, so binding by position would put the shuffled element's
    // leading 9 into the wrong field.
    CBatchSharpness inOrder, shuffled;
    Load(L"<Sharpness Activated=\"true\" Amount=\"7\" Radius=\"8\" SoftenThreshold=\"false\" Threshold=\"9\"/>",
         L"Sharpness", inOrder);
    Load(L"<Sharpness Threshold=\"9\" SoftenThreshold=\"false\" Radius=\"8\" Activated=\"true\" Amount=\"7\"/>",
         L"Sharpness", shuffled);
    // Equal XML carries the checks below over to the shuffled object, so the values are spelled
    // out for one object only.
    EXPECT_EQ(shuffled.GetXML(0), inOrder.GetXML(0));
    EXPECT_EQ(inOrder.GetAmount(), 7);
    EXPECT_EQ(inOrder.GetRadius(), 8);
    EXPECT_EQ(inOrder.GetThreshold(), 9);
    EXPECT_EQ(inOrder.GetSoftenThreshold(), 0);
    EXPECT_EQ(inOrder.IsEnabled(), 1);
}

}  // namespace
}  // namespace BatchColorDetailTest_cpp
