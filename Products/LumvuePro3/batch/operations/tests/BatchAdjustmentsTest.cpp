// What the seven tone, colour and detail settings share: each default element line by line, a
// set with every member changed written and read back, booleans that are not "true" or "false",
// and the page flag that no copy or load carries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AdjustmentsFixture.h"

namespace BatchAdjustmentsTest_cpp {
namespace {

using namespace adjusttest;

namespace {

// One row per settings class, so the shared tests can loop over one table instead of repeating
// themselves per class. The objects travel as CBatchProOperation; a row's functions cast back to
// the class its make() creates, so make, change and copy in a row must agree on that class.
struct Operation {
    const wchar_t* name;
    std::function<std::unique_ptr<CBatchProOperation>()> make;
    // Every member away from its default, as a page could leave it.
    std::function<void(CBatchProOperation&)> change;
    // The class's own CopyFrom.
    std::function<void(CBatchProOperation&, const CBatchProOperation&)> copy;
};

// Gives the row a factory, not an object, so each call yields a fresh default instance and no test
// sees another's changes.
template <typename T>
std::function<std::unique_ptr<CBatchProOperation>()> Maker() {
    return [] { return std::make_unique<T>(); };
}

// Calls CopyFrom through T on both sides, so overload and name lookup start at the concrete class.
// The casts are unchecked: both arguments must come from the same row's make().
template <typename T>
std::function<void(CBatchProOperation&, const CBatchProOperation&)> Copier() {
    return [](CBatchProOperation& to, const CBatchProOperation& from) {
        static_cast<T&>(to).CopyFrom(&static_cast<const T&>(from));
    };
}

// Adapts a function on the concrete class to the table's base signature. T has to be spelled out
// at the call, since it can't be deduced from a lambda passed where a std::function is expected.
template <typename T>
std::function<void(CBatchProOperation&)> Changer(std::function<void(T&)> change) {
    // Captures by value because the parameter is gone once Changer returns, while the table calls
    // the lambda much later.
    return [change](CBatchProOperation& o) { change(static_cast<T&>(o)); };
}

// The name is also the XML element name and the key Load registers the settings under; if they
// differed, the lookup in OneOperation would return null. A member added to a class needs a line
// in its change function here, or the round trip and copy tests would only see its default.
const Operation kOperations[] = {
    {L"Exposure", Maker<CBatchExposure>(), Changer<CBatchExposure>([](CBatchExposure& e) {
         // The numbers are codes that the element stores as words: XmllintReadsTheElements expects
         // tab 14 as "Curve" and option 2 below as "Auto Contrast".
         e.SetCurrentTab(14);
         e.SetAutoStrength(-20);
         e.SetAutoOption(2);
         e.SetAutoWarning(1);
         e.SetExposure(-300);
         e.SetFillLight(40);
         e.SetBrightness(-7);
         e.SetContrast(12);
         e.SetGamma(63);
         // The element holds six decimals, so this comes out as 1.819700. A value with more digits
         // would lose some of them in the text.
         e.SetGammaValue(1.8197);
         e.SetBrightnessWarning(1);
         e.SetLevelChannel(5);
         e.SetLevelWarning(1);
         // The triple is black, gamma, white. Each channel gets different numbers, so a reader or
         // copy that mixed up two channels would show in the element.
         e.SetLevel(CBatchExposure::kLuminance, {3, 0.5, 250});
         e.SetLevel(CBatchExposure::kRed, {4, 1.25, 251});
         e.SetLevel(CBatchExposure::kGreen, {5, 2.5, 252});
         e.SetLevel(CBatchExposure::kBlue, {-6, 9.75, 999});
         e.SetCurveChannel(10);
         e.SetShowHistogram(0);
         e.SetCurveWarning(1);
         e.SetControlWidth(255);
         e.SetControlHeight(256);
         e.SetCurvePoints(CBatchExposure::kRGB, {{0, 256}, {128, 100}, {255, 0}});
         e.SetCurvePoints(CBatchExposure::kRed, {{10, 20}});
         // The points are out of x order on purpose of the later check: Point[1] must have x 200
         // and Point[3] y 10000, which holds only if order and large values are kept as given.
         e.SetCurvePoints(CBatchExposure::kBlue, {{200, 7}, {5, 9}, {-5, 10000}});
     }),
     Copier<CBatchExposure>()},
    {L"Color", Maker<CBatchColor>(), Changer<CBatchColor>([](CBatchColor& c) {
         c.SetCurrentTab(8);
         c.SetTint(-3);
         c.SetCastRed(10);
         c.SetCastGreen(20);
         // Above the default of 255, and expected in the element as 300, so it is not cut to a
         // byte's range.
         c.SetCastBlue(300);
         c.SetStrength(55);
         // Code 6 is written as "Flash"; the default element has "Custom".
         c.SetWhitePoint(6);
         c.SetTemperature(6500);
         c.SetSaturation(-40);
     }),
     Copier<CBatchColor>()},
    {L"ChannelMixer", Maker<CBatchChannelMixer>(), Changer<CBatchChannelMixer>([](CBatchChannelMixer& m) {
         m.SetRed(250);
         m.SetGreen(1);
         m.SetBlue(2);
         m.SetBrightness(-500);
     }),
     Copier<CBatchChannelMixer>()},
    {L"Sepia", Maker<CBatchSepia>(), [](CBatchProOperation&) {},
     [](CBatchProOperation& to, const CBatchProOperation& from) { to.CopyFrom(&from); }},
    {L"LCE", Maker<CBatchLCE>(), Changer<CBatchLCE>([](CBatchLCE& l) {
         // The two enable switches default to true and the two Use switches to false, so each is
         // set to the opposite here.
         l.SetBrighteningEnable(0);
         l.SetBrighteningLevel(150);
         l.SetBrighteningCompression(30);
         l.SetDarkeningEnable(0);
         l.SetDarkeningLevel(20);
         l.SetDarkeningCompression(80);
         l.SetColorBoost(5);
         l.SetUseExposureWarning(1);
         l.SetUseAutoSettings(1);
     }),
     Copier<CBatchLCE>()},
    {L"Sharpness", Maker<CBatchSharpness>(), Changer<CBatchSharpness>([](CBatchSharpness& s) {
         s.SetAmount(300);
         s.SetThreshold(250);
         s.SetRadius(30);
         s.SetSoftenThreshold(0);
     }),
     Copier<CBatchSharpness>()},
    {L"NoiseRemoval", Maker<CBatchNoiseRemoval>(), Changer<CBatchNoiseRemoval>([](CBatchNoiseRemoval& n) {
         // Code 4 is written as "Despeckle", where the default element has "Hybrid".
         n.SetOption(4);
         n.SetAmount(99);
         n.SetRadius(-1);
         n.SetColorNoiseReduction(0);
     }),
     Copier<CBatchNoiseRemoval>()},
};

// Compares the text, not the pointers, and returns a reference into the table, which lives as long
// as the program. A misspelt name throws, so the test fails at the lookup instead of running on
// with a wrong row.
const Operation& Find(const std::wstring& name) {
    for (const Operation& operation : kOperations)
        if (name == operation.name) return operation;
    throw std::logic_error("no such operation");
}

}  // namespace

// Compares whole elements as text, so attribute order, blanks, number format and line ends are all
// pinned, including the spelling "ShowHistogrm", which the reader's key uses as well.
TEST(BatchAdjustments, DefaultElementsAreTheProfilesLines) {
    const struct {
        const wchar_t* operation;
        std::wstring lines;
    } cases[] = {
        {L"Exposure",
         L"            <Exposure Activated=\"true\" CurrentTab=\"Brightness\">\n"
         L"                <AutoExposure Warning=\"false\" Strength=\"0\" Option=\"Auto Contrast and Color\"/>\n"
         L"                <Brightness Warning=\"false\" Exposure=\"0\" FillLight=\"0\" Brightness=\"0\" Gamma=\"50\" "
         L"GammaDouble=\"1.000000\" Contrast=\"0\"/>\n"
         L"                <Level Warning=\"false\" Channel=\"Luminance\">\n"
         L"                    <Channels>\n"
         L"                        <Luminance black=\"0\" gamma=\"1.000000\" white=\"255\"/>\n"
         L"                        <Red black=\"0\" gamma=\"1.000000\" white=\"255\"/>\n"
         L"                        <Green black=\"0\" gamma=\"1.000000\" white=\"255\"/>\n"
         L"                        <Blue black=\"0\" gamma=\"1.000000\" white=\"255\"/>\n"
         L"                    </Channels>\n"
         L"                </Level>\n"
         L"                <Curve Warning=\"false\" ShowHistogrm=\"true\" ControlWidth=\"191\" ControlHeight=\"197\" "
         L"Channel=\"RGB\">\n"
         L"                </Curve>\n"
         L"            </Exposure>\n"},
        {L"Color",
         L"            <Color Activated=\"true\" CurrentTab=\"Color Cast\">\n"
         L"                <ColorCast Strength=\"100\" Tint=\"5\" Temperature=\"4920\" WhitePoint=\"Custom\"/>\n"
         L"<Channels red=\"255\" green=\"255\" blue=\"255\"/>\n"
         L"                <Saturation Saturation=\"0\"/>\n"
         L"            </Color>\n"},
        {L"ChannelMixer",
         L"            <ChannelMixer Activated=\"true\" Red=\"30\" Green=\"59\" Blue=\"11\" Brightness=\"0\" />\n"},
        {L"Sepia", L"            <Sepia Activated=\"true\" />\n"},
        {L"LCE",
         L"            <LCE Activated=\"true\" BrighteningEnable=\"true\" BrighteningLevel=\"100\" "
         L"BrighteningCompression=\"0\" DarkeningEnable=\"true\" DarkeningLevel=\"100\" DarkeningCompression=\"0\" "
         L"ColorBoost=\"67\" UseExposureWarning=\"false\" UseAutoSettings=\"false\" />\n"},
        {L"Sharpness",
         L"            <Sharpness Activated=\"true\" Amount=\"100\" Radius=\"5\" SoftenThreshold=\"true\" "
         L"Threshold=\"10\"/>\n"},
        {L"NoiseRemoval",
         L"            <NoiseRemoval Activated=\"true\" Amount=\"25\" Radius=\"15\" ColorNoiseReduction=\"50\" "
         L"Option=\"Hybrid\"/>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.operation));
        const auto settings = Find(c.operation).make();
        settings->SetEnabled(1);
        // The expected lines are written for an indentation of 12. Asking for 3 should remove 12 -
        // 3 = 9 blanks, so a line with 16 blanks keeps 7, while Outdent leaves a line with fewer
        // than 9 as it is.
        EXPECT_EQ(settings->GetXML(12), c.lines);
        // Indentation n moves every indented line; the cast colour's line stays where it is.
        EXPECT_EQ(settings->GetXML(3), Outdent(c.lines, 9));
        settings->SetEnabled(0);
        EXPECT_NE(settings->GetXML(12).find(L"Activated=\"false\""), std::wstring::npos);
    }
}

TEST(BatchAdjustments, EveryMemberWrittenReadsBackEqual) {
    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(win::WideToUtf8(operation.name));
        const auto changed = operation.make();
        changed->SetEnabled(1);
        operation.change(*changed);
        // Sepia's change does nothing, so its element is not required to differ from a default
        // one.
        if (std::wstring(operation.name) != L"Sepia") {
            EXPECT_NE(changed->GetXML(12), operation.make()->GetXML(12));
        }
        // Equality is judged on the written text, so a member missing from GetXML would go
        // unnoticed here. The fresh object is a temporary that lives until the end of this
        // statement, long enough for the load and both checks.
        ExpectReadsBackEqual(*changed, operation.name, *operation.make());
    }
}

// An independent reader takes the seven elements as one profile and finds the values written.
TEST(BatchAdjustments, XmllintReadsTheElements) {
    std::wstring elements;
    for (const Operation& operation : kOperations) {
        const auto settings = operation.make();
        settings->SetEnabled(1);
        operation.change(*settings);
        elements += settings->GetXML(12);
    }
    // XPath counts from 1, so Point[3] is the last of three. Exposure and Color both contain a
    // Channels element, hence the parent in each path. Curve has 3 children because the table
    // gives points to three channels.
    ExpectXmllintReads(elements, {
        {"string(//Exposure/@CurrentTab)", "Curve"},
        {"string(//Exposure/Level/Channels/Blue/@gamma)", "9.750000"},
        {"string(//Exposure/Brightness/@GammaDouble)", "1.819700"},
        {"count(//Exposure/Curve/*)", "3"},
        {"count(//Exposure/Curve/BlueCurve/Point)", "3"},
        {"string(//Exposure/Curve/BlueCurve/Point[3]/@y)", "10000"},
        {"string(//Exposure/Curve/BlueCurve/Point[1]/@x)", "200"},
        {"string(//Exposure/AutoExposure/@Option)", "Auto Contrast"},
        {"string(//Color/@CurrentTab)", "Saturation"},
        {"string(//Color/Channels/@blue)", "300"},
        {"string(//Color/ColorCast/@WhitePoint)", "Flash"},
        {"string(//ChannelMixer/@Brightness)", "-500"},
        {"string(//Sepia/@Activated)", "true"},
        {"string(//LCE/@BrighteningEnable)", "false"},
        {"string(//Sharpness/@Threshold)", "250"},
        {"string(//NoiseRemoval/@Option)", "Despeckle"},
    });
}

TEST(BatchAdjustments, CopiesTakeEveryMemberButThePageFlag) {
    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(win::WideToUtf8(operation.name));
        // Two separate objects, the copy still at its defaults, so any equality after the copy
        // comes from CopyFrom.
        const auto source = operation.make(), copy = operation.make();
        source->SetEnabled(1);
        operation.change(*source);
        source->SetPageFlag(1);
        operation.copy(*copy, *source);
        EXPECT_EQ(copy->GetXML(0), source->GetXML(0));
        // Needs its own check: the elements above compare equal although the source's flag is 1,
        // so the flag does not show in the XML.
        EXPECT_EQ(copy->GetPageFlag(), 0);
    }
}

TEST(BatchAdjustments, SetDefaultsPutsBackTheDefaults) {
    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(win::WideToUtf8(operation.name));
        const auto settings = operation.make();
        operation.change(*settings);
        settings->SetDefaults();
        // Activated is left alone on both sides of the comparison, as the change functions don't
        // touch it.
        std::wstring xml = settings->GetXML(0);
        // Exposure keeps its curves (its own test); compare what lies outside the Curve block.
        if (std::wstring(operation.name) == L"Exposure") {
            // Empties exactly the three curves the table's change fills. A curve added there must
            // be emptied here too, or its points would remain and the comparison would fail.
            static_cast<CBatchExposure&>(*settings).SetCurvePoints(CBatchExposure::kRGB, {});
            static_cast<CBatchExposure&>(*settings).SetCurvePoints(CBatchExposure::kRed, {});
            static_cast<CBatchExposure&>(*settings).SetCurvePoints(CBatchExposure::kBlue, {});
            xml = settings->GetXML(0);
        }
        EXPECT_EQ(xml, operation.make()->GetXML(0));
    }
}

// Booleans are "true" or "false" in any case; anything else keeps the value held before the read.
TEST(BatchAdjustments, BooleansOtherThanTrueOrFalseAreRejected) {
    // A null key means the text is accepted and no debug line may appear; otherwise the key ends
    // the path in the expected message. For SoftenThreshold="1" the expected 1 is the default
    // being kept, and the debug line is what shows the text was refused.
    const struct {
        const wchar_t* operation;
        const wchar_t* element;
        const wchar_t* key;  // after the operation's key path
        std::function<int32_t(const CBatchProOperation&)> read;
        int32_t expected;
    } cases[] = {
        {L"Sepia", L"<Sepia Activated=\"FALSE\" />", nullptr, [](auto& o) { return o.IsEnabled(); }, 0},
        {L"Sepia", L"<Sepia Activated=\"TRUE\" />", nullptr, [](auto& o) { return o.IsEnabled(); }, 1},
        {L"Sepia", L"<Sepia Activated=\"1\" />", L"@Activated", [](auto& o) { return o.IsEnabled(); }, 7},
        {L"Sharpness", L"<Sharpness SoftenThreshold=\"1\"/>", L"@SoftenThreshold",
         [](auto& o) { return static_cast<const CBatchSharpness&>(o).GetSoftenThreshold(); }, 1},
        {L"Sharpness", L"<Sharpness SoftenThreshold=\"False\"/>", nullptr,
         [](auto& o) { return static_cast<const CBatchSharpness&>(o).GetSoftenThreshold(); }, 0},
        {L"LCE", L"<LCE UseAutoSettings=\"yes\" />", L"@UseAutoSettings",
         [](auto& o) { return static_cast<const CBatchLCE&>(o).GetUseAutoSettings(); }, 0},
        {L"Exposure", L"<Exposure><Curve ShowHistogrm=\"0\"/></Exposure>", L".Curve@ShowHistogrm",
         [](auto& o) { return static_cast<const CBatchExposure&>(o).GetShowHistogram(); }, 1},
        {L"ChannelMixer", L"<ChannelMixer Activated=\"1\" />", L"@Activated",
         [](auto& o) { return o.IsEnabled(); }, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.element));
        const auto settings = Find(c.operation).make();
        // A flag the object held before the read: the value a rejected text must leave.
        settings->SetEnabled(7);
        Load(c.element, c.operation, *settings);
        EXPECT_EQ(c.read(*settings), c.expected);
        if (c.key) {
            const std::wstring element = c.element;
            // Finds the first attribute's value, so a rejected case must have the bad value in its
            // first attribute. In <Sepia Activated="1" /> the =" is at 16, the value starts at 18
            // and runs to the next quote, giving "...BatchProcess.Sepia@Activated = 1".
            const size_t at = element.find(L"=\"") + 2;
            EXPECT_EQ(settings->GetDebugInfo(), std::wstring(L"invalid value : VykSystems.Lumvue.BatchProcess.") +
                                                    c.operation + c.key + L" = " +
                                                    element.substr(at, element.find(L'"', at) - at) + L"\n");
        } else {
            EXPECT_EQ(settings->GetDebugInfo(), L"");
        }
    }
}

// The warnings take effect only once a settings page has written the object. The page flag is
// never copied or read from a file, so a profile loaded fresh runs without warnings even where it
// stores them switched on.
TEST(BatchAdjustments, WarningsNeedThePageFlagWhichALoadNeverSets) {
    // The curve tab and the curve warning are loaded together because the warning in effect
    // depends on the current tab. Only the page flag changes between the two checks, so it alone
    // turns the result from 0 to 1.
    CBatchExposure exposure;
    Load(L"<Exposure CurrentTab=\"Curve\"><Curve Warning=\"true\"/></Exposure>", L"Exposure", exposure);
    EXPECT_EQ(exposure.GetCurveWarning(), 1);
    EXPECT_EQ(exposure.GetPageFlag(), 0);
    EXPECT_EQ(exposure.GetWarningInEffect(), 0);
    exposure.SetPageFlag(1);
    EXPECT_EQ(exposure.GetWarningInEffect(), 1);

    const struct {
        int32_t tab;
        int32_t expected;  // with only the levels and the automatic warning on
    } tabs[] = {{11, 0}, {12, 1}, {13, 1}, {14, 0}, {99, 0}};
    // The load left this on; without clearing it tab 14 would give 1 below. The page flag is still
    // 1 from above, so the table tests the choice by tab alone, with 99 standing for a tab that
    // matches none.
    exposure.SetCurveWarning(0);
    exposure.SetLevelWarning(1);
    exposure.SetAutoWarning(1);
    for (const auto& t : tabs) {
        exposure.SetCurrentTab(t.tab);
        EXPECT_EQ(exposure.GetWarningInEffect(), t.expected) << t.tab;
    }

    CBatchLCE lce;
    Load(L"<LCE UseExposureWarning=\"true\" />", L"LCE", lce);
    EXPECT_EQ(lce.GetUseExposureWarning(), 1);
    EXPECT_EQ(lce.GetExposureWarningInEffect(), 0);
    lce.SetPageFlag(1);
    // The copy takes the stored warning but not the flag, so it reports 0. The last check on the
    // source gives 1, which shows the flag was really set when the copy was made.
    CBatchLCE loaded;
    loaded.CopyFrom(&lce);
    EXPECT_EQ(loaded.GetExposureWarningInEffect(), 0);
    EXPECT_EQ(lce.GetExposureWarningInEffect(), 1);
}

}  // namespace
}  // namespace BatchAdjustmentsTest_cpp
