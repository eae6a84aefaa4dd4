// The crop, resize, rotate and vignette elements: each default element line by line, a set with
// every member changed written and read back, xmllint's reading of them, and the copies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AdjustmentsFixture.h"

namespace BatchGeometryElementsTest_cpp {
namespace {

using namespace adjusttest;

namespace {

// One row per element. The tests work on the rows through the base class, so a test body needs no
// knowledge of the concrete type.
struct Operation {
    const wchar_t* name;
    // Builds a new object on each call, so a test that changes one leaves the next test its
    // defaults.
    std::function<std::unique_ptr<CBatchProOperation>()> make;
    std::function<void(CBatchProOperation&)> change;  // every member away from its default
    std::wstring defaults;                            // the element at indentation 12, enabled
};

// Wraps a setter for one concrete class so that it fits the table's base class signature. The cast
// is unchecked: a row whose make builds another class than T would be undefined behaviour.
template <typename T>
std::function<void(CBatchProOperation&)> Changer(std::function<void(T&)> change) {
    return [change](CBatchProOperation& o) { change(static_cast<T&>(o)); };
}

// The order matters: the copy test picks crop, resize and rotate as rows 0, 1 and 2, so a new row
// belongs at the end.
const Operation kOperations[] = {
    {L"Crop", [] { return std::make_unique<CBatchCrop>(); }, Changer<CBatchCrop>([](CBatchCrop& c) {
         c.SetProportionId(9);
         c.SetOrientation(CBatchCrop::kPortrait);
         // The custom parts are written even though proportion 9 is not the custom one. The
         // xmllint test relies on this when it looks for -3 and 70000.
         c.SetCustomWidth(-3);
         // Too large for 16 bits: a narrowed member would give 4464 instead.
         c.SetCustomHeight(70000);
     }),
     L"            <Crop Activated=\"true\">\n"
     L"                <ConstrainCroppingProportion Proportion=\"1x1\" Orientation=\"automatic\">\n"
     L"                    <CustomProportion Num=\"1\" Den=\"1\"/>\n"
     L"                </ConstrainCroppingProportion>\n"
     L"            </Crop>\n"},
    {L"Resize", [] { return std::make_unique<CBatchProResize>(); }, Changer<CBatchProResize>([](CBatchProResize& r) {
         // One type is chosen, yet the setters below fill the sizes of the other types too,
         // because the element carries all of its five children whatever the type.
         r.SetType(CBatchProResize::kPrintDimensions);
         r.SetMegapixels(2.5);
         r.SetPixelWidth(1920);
         r.SetPixelHeight(-1);
         // Six decimals are what the element's text holds. A value with more digits could not come
         // back equal.
         r.SetPercentWidth(33.333333);
         r.SetPercentHeight(250.5);
         r.SetPrintWidth(150.25);
         r.SetPrintHeight(0.125);
         r.SetPrintResolution(300);
         r.SetPrintUnit(CBatchProResize::kMillimetres);
         r.SetFit(CBatchProResize::kFitHeight);
         r.SetReduceEnlarge(CBatchProResize::kEnlargeOnly);
         r.SetAspectHandling(CBatchProResize::kStretch);
         r.SetResampling(CBatchProResize::kBSpline);
         // 33023 is 128 * 256 + 255, with red in the low byte: red 255, green 128, blue 0. Three
         // different channels show up a swapped pair.
         r.SetBarColor(33023);
     }),
     L"            <Resize activated=\"true\" type=\"megapixels\" resampling=\"lanczos\" "
     L"reduce-enlarge=\"reduce or enlarge\" aspect-handling=\"original\" fit=\"width and height\">\n"
     L"                <BarColor red=\"255\" green=\"255\" blue=\"255\"/>\n"
     L"                <MegaPixels megapixels=\"1.000000\"/>\n"
     L"                <Percent width=\"100.000000\" height=\"100.000000\"/>\n"
     L"                <PixelDimensions width=\"800\" height=\"600\"/>\n"
     L"                <PrintDimensions width=\"6.000000\" height=\"4.000000\" unit=\"inches\" dpi=\"100\"/>\n"
     L"            </Resize>\n"},
    {L"Rotate", [] { return std::make_unique<CBatchProRotate>(); }, Changer<CBatchProRotate>([](CBatchProRotate& r) {
         r.SetBackgroundRed(1);
         r.SetBackgroundGreen(2);
         r.SetBackgroundBlue(3);
         r.SetAngle(-12.75);
         r.SetOption(CBatchProRotate::kCustomAngle);
         r.SetAutomaticCropping(0);
     }),
     L"            <Rotate Activated=\"true\" Angle=\"0.000000\" AutomaticCropping=\"true\" Option=\"No rotation\">\n"
     L"                <BackgroundColor red=\"255\" green=\"255\" blue=\"255\"/>\n"
     L"            </Rotate>\n"},
    {L"Vignette", [] { return std::make_unique<CBatchVignette>(); }, Changer<CBatchVignette>([](CBatchVignette& v) {
         v.SetHorizontal(250);
         v.SetVertical(-5);
         v.SetClear(400);
         v.SetTransition(99);
         v.SetRound(0);
         v.SetOperation(CBatchVignette::kZoomBlur);
         v.SetFilterRed(255);
         // The filter channels are plain integers here: 300 and -1 are written and read back as
         // they are, neither limited to 0..255 nor cut to a byte.
         v.SetFilterGreen(300);
         v.SetFilterBlue(-1);
         v.SetShowOutline(1);
         v.SetSetting(7);
     }),
     L"            <Vignette Activated=\"true\" Horizontal=\"500\" Vertical=\"500\" Clear=\"216\" Transition=\"200\" "
     L"Round=\"true\" Operation=\"color\" ShowOutline=\"false\" Setting=\"200\">\n"
     L"                <Filter red=\"0\" green=\"0\" blue=\"0\"/>\n"
     L"            </Vignette>\n"},
};

}  // namespace

// Compares whole strings, so attribute order, spacing and line ends count as well as the values.
TEST(BatchGeometryElements, DefaultElementsAreTheProfilesLines) {
    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(win::WideToUtf8(operation.name));
        const auto settings = operation.make();
        // The expected strings say "true", so the flag is set explicitly before comparing.
        settings->SetEnabled(1);
        EXPECT_EQ(settings->GetXML(12), operation.defaults);
        // The argument of GetXML moves every line of the element: 2 instead of 12 must equal the
        // same text with 10 leading spaces taken off.
        EXPECT_EQ(settings->GetXML(2), Outdent(operation.defaults, 10));
        // Just the value 1 counts as enabled in the text; 2 is written as "false".
        settings->SetEnabled(2);
        // The search starts at the second letter because Resize spells the attribute "activated"
        // and the other elements "Activated".
        EXPECT_NE(settings->GetXML(12).find(L"ctivated=\"false\""), std::wstring::npos);
    }
}

// The round trip runs from a changed object through its text into a second object that starts with
// the defaults.
TEST(BatchGeometryElements, EveryMemberWrittenReadsBackEqual) {
    for (const Operation& operation : kOperations) {
        SCOPED_TRACE(win::WideToUtf8(operation.name));
        const auto changed = operation.make();
        changed->SetEnabled(1);
        operation.change(*changed);
        // Guards the test itself: if the change did nothing, reading back equal would prove
        // nothing.
        EXPECT_NE(changed->GetXML(12), operation.defaults);
        const auto read = operation.make();
        ExpectReadsBackEqual(*changed, operation.name, *read);
        // SetDefaults brings the default element back, the enabled flag apart.
        read->SetDefaults();
        // The expected text says "true", and SetDefaults leaves the flag alone, so this also needs
        // the flag to have been read back as 1.
        EXPECT_EQ(read->GetXML(12), operation.defaults);
    }
}

// An independent reader takes the four elements as one profile and finds the values written.
TEST(BatchGeometryElements, XmllintReadsTheElements) {
    std::wstring elements;
    for (const Operation& operation : kOperations) {
        const auto settings = operation.make();
        settings->SetEnabled(1);
        operation.change(*settings);
        elements += settings->GetXML(12);
    }
    // Each pair is an XPath expression and its expected text. Names are case sensitive there,
    // hence "@activated" for Resize and "@Activated" for Crop; a misspelt attribute would give an
    // empty string.
    ExpectXmllintReads(elements, {
        {"string(//Crop/@Activated)", "true"},
        {"string(//Crop/ConstrainCroppingProportion/@Proportion)", "wallet(2.5x3.5)"},
        {"string(//Crop/ConstrainCroppingProportion/@Orientation)", "portrait"},
        {"string(//Crop/ConstrainCroppingProportion/CustomProportion/@Num)", "-3"},
        {"string(//Crop/ConstrainCroppingProportion/CustomProportion/@Den)", "70000"},
        {"string(//Resize/@activated)", "true"},
        {"string(//Resize/@type)", "print dimensions"},
        {"string(//Resize/@resampling)", "b-spline"},
        {"string(//Resize/@reduce-enlarge)", "enlarge"},
        {"string(//Resize/@aspect-handling)", "stretch"},
        {"string(//Resize/@fit)", "height"},
        {"string(//Resize/BarColor/@red)", "255"},
        {"string(//Resize/BarColor/@green)", "128"},
        {"string(//Resize/BarColor/@blue)", "0"},
        {"string(//Resize/MegaPixels/@megapixels)", "2.500000"},
        {"string(//Resize/Percent/@width)", "33.333333"},
        {"string(//Resize/PixelDimensions/@height)", "-1"},
        {"string(//Resize/PrintDimensions/@height)", "0.125000"},
        {"string(//Resize/PrintDimensions/@unit)", "mm"},
        {"string(//Resize/PrintDimensions/@dpi)", "300"},
        {"count(//Resize/*)", "5"},
        {"string(//Rotate/@Angle)", "-12.750000"},
        {"string(//Rotate/@Option)", "Custom angle"},
        {"string(//Rotate/@AutomaticCropping)", "false"},
        {"string(//Rotate/BackgroundColor/@blue)", "3"},
        {"string(//Vignette/@Operation)", "zoom blue"},
        {"string(//Vignette/@Round)", "false"},
        {"string(//Vignette/@ShowOutline)", "true"},
        {"string(//Vignette/@Vertical)", "-5"},
        {"string(//Vignette/Filter/@green)", "300"},
        {"string(//Vignette/Filter/@blue)", "-1"},
    });
}

// Clone, assignment, copy construction and CopyFrom are expected to agree on what they carry over.
TEST(BatchGeometryElements, CopiesTakeEveryMemberButThePageFlag) {
    CBatchCrop crop;
    kOperations[0].change(crop);
    CBatchProResize resize;
    kOperations[1].change(resize);
    CBatchProRotate rotate;
    kOperations[2].change(rotate);
    // Differs from the default of 1, so a copy that left the value out would be noticed.
    rotate.SetReserved(9);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce one.
    for (CBatchProOperation* source : {static_cast<CBatchProOperation*>(&crop), static_cast<CBatchProOperation*>(&resize),
                                       static_cast<CBatchProOperation*>(&rotate)}) {
        source->SetEnabled(1);
        source->SetPageFlag(1);
        source->AddDebugInfo(L"noted");
    }
    // The text covers the written members. Debug text, names and page flag are not part of it and
    // are compared one by one; the flag must be 0 in the copy although the source has 1.
    const auto check = [](CBatchProOperation& copy, CBatchProOperation& source) {
        EXPECT_EQ(copy.GetXML(0), source.GetXML(0));
        EXPECT_EQ(copy.GetDebugInfo(), L"noted\n");
        EXPECT_EQ(copy.GetNames(), source.GetNames());
        EXPECT_EQ(copy.GetPageFlag(), 0);
    };
    check(*crop.Clone(), crop);
    check(*resize.Clone(), resize);
    check(*rotate.Clone(), rotate);
    // The reserved value has no place in the element's text, so the check above cannot see it.
    EXPECT_EQ(rotate.Clone()->GetReserved(), 9);

    CBatchCrop assigned;
    assigned = crop;
    check(assigned, crop);
    // Copying an object onto itself must change nothing; resetting the target before reading the
    // source would lose the values here.
    assigned.CopyFrom(&assigned);
    check(assigned, crop);
    CBatchProResize constructed(resize);
    check(constructed, resize);
    CBatchProRotate copied;
    copied.CopyFrom(&rotate);
    check(copied, rotate);
    EXPECT_EQ(copied.GetReserved(), 9);
    // A null source is accepted and leaves the target as it was, which the repeated check shows.
    copied.CopyFrom(nullptr);
    check(copied, rotate);
    // SetDefaults puts the reserved value back as well.
    copied.SetDefaults();
    EXPECT_EQ(copied.GetReserved(), 1);
}

}  // namespace
}  // namespace BatchGeometryElementsTest_cpp
