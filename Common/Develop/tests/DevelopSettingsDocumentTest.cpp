// The develop settings documents: the writer against literal texts, the reader on documents with
// known content (new and older form, damaged counts, wrong types), the byte-exact round trip over
// seeded records, xmllint as the independent reader, and the plain-text reader of single tags.
#include "Develop/DevelopSettingsDocument.h"

#include "Foundation/DevelopSettingsText.h"
#include "Win/TextCodec.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace DevelopSettingsDocumentTest_cpp {
namespace {
namespace {

// The frame is spelled out here by hand rather than taken from the writer, so a change in the
// declaration, the command name or the lack of line breaks shows up as a failed comparison.
const std::wstring kHead = L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters>";
const std::wstring kTail = L"</parameters></command>";

// A default selection has its groups chosen (MasksKeepTheirBits shows its mask), so it is cleared
// first. Without SetAll(false) the listed groups would make no difference. An empty list gives a
// selection for which Any() is false.
DevelopGroupSelection Only(std::initializer_list<int> groups) {
    DevelopGroupSelection s;
    s.SetAll(false);
    for (int g : groups) s.chosen[size_t(g)] = true;
    return s;
}

// The piece is repeated with its own trailing blank, which is how array texts are written:
// Repeat(L"1 ", 3) gives "1 1 1 ". A count of zero or less gives an empty text.
std::wstring Repeat(const std::wstring& piece, int times) {
    std::wstring out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a function
// that returns one. After a failed write the caller still gets whatever text there is, and its own
// comparison goes on.
std::wstring Write(const CDevelopParams& p, const DevelopGroupSelection& s) {
    std::wstring text;
    EXPECT_TRUE(WriteDevelopSettingsXml(p, s, text));
    return text;
}

// The parameters go in as raw markup without escaping, so a case can hold wrong types, entities or
// broken elements. With an empty argument this gives an opened and closed element, not the short
// form "<parameters />" that the writer uses when no group is chosen.
std::wstring Document(const std::wstring& parameters) { return kHead + parameters + kTail; }

// Returns what the command prints on standard output. Error output has to be joined by the caller
// with 2>&1, and the exit status from pclose is dropped, so a caller that needs it lets the shell
// echo it. If the pipe cannot be opened the result is empty.
std::string Shell(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    // The buffer size does not limit a line: fgets hands over at most 4095 characters at a time
    // and the loop joins the pieces.
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
}

// Owns a folder on disk for the length of one test. It has to outlive the shell commands that read
// its files, because the destructor removes the folder with all it holds.
class TempFolder {
public:
    TempFolder() {
        // A writable array, not a pointer to a literal: mkdtemp replaces the six X characters in
        // place and returns the same buffer, which is copied into path_ before the array goes out
        // of scope.
        char name[] = "/tmp/devxml-XXXXXX";
        path_ = mkdtemp(name);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // Writes the text as UTF-8 in binary mode, so no line ending is translated. The stream is a
    // temporary that is closed at the end of its statement, so the file is complete before its
    // path is handed to another program.
    std::string Put(const std::string& name, const std::wstring& text) const {
        const std::string file = path_ + "/" + name;
        std::ofstream(file, std::ios::binary) << win::WideToUtf8(text);
        return file;
    }

private:
    std::string path_;
};

// ---- Writer ----

struct WriterCase {
    // One row of the writer test: set changes a default record, groups picks what is written, and
    // expected is the entire text, so the order of elements and the defaults of untouched fields
    // are checked as well.
    const char* name;
    std::function<void(CDevelopParams&)> set;
    DevelopGroupSelection groups;
    std::wstring expected;
};

TEST(DevelopSettingsWriter, WritesTheLiteralTexts) {
    // The part shared by the two lighting cases, up to where the curves would follow. Single
    // floats have six decimals, while array values take a short form, so 0.00001 appears as 1e-05.
    // An array starts with its count, and each value is followed by a blank, the last one too.
    const std::wstring lightingHead =
        L"<int id=\"Lighting.Active\">1</int><int id=\"Lighting.Mode\">2</int>"
        L"<float id=\"Lighting.Simple.Shadows\">0.250000</float><float id=\"Lighting.Simple.Midtones\">0.000000</float>"
        L"<float id=\"Lighting.Simple.Highlights\">0.000000</float>"
        L"<float id=\"Lighting.LightEQ.Brightening\">0.000000</float><float id=\"Lighting.LightEQ.Darkening\">0.000000</float>"
        L"<int id=\"Lighting.LightEQ.NumEQPoints\">2</int>"
        L"<float-array id=\"Lighting.LightEQ.BrighteningEQPoints\">2 0.5 1e-05 </float-array>"
        L"<float-array id=\"Lighting.LightEQ.DarkeningEQPoints\">2 0 0 </float-array>"
        L"<int id=\"Lighting.LightEQ.IsAutoBrightenCurve\">1</int><int id=\"Lighting.LightEQ.IsAutoDarkenCurve\">1</int>"
        L"<int id=\"Lighting.Advanced.IsAutoBrightenCurve\">1</int><int id=\"Lighting.Advanced.IsAutoDarkenCurve\">1</int>"
        L"<float id=\"Lighting.Advanced.BrighteningComp\">0.000000</float><float id=\"Lighting.Advanced.DarkeningComp\">0.000000</float>"
        L"<float id=\"Lighting.Advanced.BrighteningAmp\">1.000000</float><float id=\"Lighting.Advanced.DarkeningAmp\">1.000000</float>";
    // Builds the setter for both lighting cases. The inner lambda takes present by value, because
    // it is called long after this call has returned.
    const auto lighting = [](int present) {
        return [present](CDevelopParams& p) {
            p.lightingActive = 1;
            p.lightingMode = 2;
            p.shadows = 0.25;
            // The count decides how much of the equaliser arrays is written: with 2 the text holds
            // two values per array, although there is room for 16.
            p.numEQPoints = 2;
            p.brighteningEQPoints[0] = 0.5;
            p.brighteningEQPoints[1] = 0.00001;
            // This flag alone separates the two lighting cases. With 1 both curves are written
            // after the head; with 0 neither is, even though the darkening curve was changed
            // below.
            p.storedCurves = present;
            // The last entry is the one that differs, so the expected text of 255 ones and then
            // 0.125 shows that the array is written to its end and in order.
            p.darkeningCurve[255] = 0.125;
        };
    };
    // Exposure.Active appears both with the exposure group and with the contrast group, because
    // the two share that flag. The contrast case therefore expects it with its default 0 although
    // the exposure amount itself is absent.
    const WriterCase cases[] = {
        {"only the exposure",
         [](CDevelopParams& p) {
             p.exposureActive = 1;
             p.exposure = 0.5;
         },
         Only({kDevelopGroupExposure}),
         L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters><int id=\"Exposure.Active\">1</int>"
         L"<float id=\"Exposure.Exposure\">0.500000</float></parameters></command>"},
        {"only the contrast", [](CDevelopParams& p) { p.contrast = -25; }, Only({kDevelopGroupContrast}),
         Document(L"<int id=\"Exposure.Active\">0</int><int id=\"Exposure.Contrast\">-25</int>"
                  L"<int id=\"Exposure.ContrastAsShot\">1</int>")},
        {"no group", [](CDevelopParams&) {}, Only({}),
         L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters /></command>"},
        {"lighting with its curves", lighting(1), Only({kDevelopGroupLighting}),
         Document(lightingHead + L"<float-array id=\"Lighting.BrighteningCurve\">256 " + Repeat(L"1 ", 256) +
                  L"</float-array><float-array id=\"Lighting.DarkeningCurve\">256 " + Repeat(L"1 ", 255) +
                  L"0.125 </float-array>")},
        {"lighting without its curves", lighting(0), Only({kDevelopGroupLighting}), Document(lightingHead)},
        {"a profile name with markup",
         [](CDevelopParams& p) {
             p.useColorProfile = 1;
             // In element text the characters &, < and > become entities, while the double quote
             // stays as it is, since it would need escaping only within an attribute.
             p.profileName = L"a&b<c>d\"e.icc";
         },
         Only({kDevelopGroupColorProfile}),
         Document(L"<int id=\"ColorProfile.Active\">0</int><int id=\"ColorProfile.UseColorProfile\">1</int>"
                  L"<string id=\"ColorProfile.ProfileName\">a&amp;b&lt;c&gt;d\"e.icc</string>")},
        {"an empty profile name", [](CDevelopParams&) {}, Only({kDevelopGroupColorProfile}),
         Document(L"<int id=\"ColorProfile.Active\">0</int><int id=\"ColorProfile.UseColorProfile\">0</int>"
                  L"<string id=\"ColorProfile.ProfileName\" />")},
        {"rotation and crop",
         [](CDevelopParams& p) {
             p.rotate90 = -1;
             // Six decimals round -2.0000004 to -2.000000, so the sign and the trailing zeros are
             // kept while the excess digits are lost.
             p.straightenAngle = -2.0000004;
             // Only the right edge is moved. The other three come out with their defaults, 0, 0
             // and 1, which together stand for the uncropped image.
             p.cropRight = 0.75;
         },
         Only({kDevelopGroupRotation, kDevelopGroupCrop}),
         Document(L"<int id=\"Rotation.Active\">0</int><int id=\"Rotation.Rotate90\">-1</int>"
                  L"<float id=\"Rotation.StraightenAngle\">-2.000000</float>"
                  L"<int id=\"Crop.Active\">0</int><int id=\"Crop.Automatic\">1</int>"
                  L"<float id=\"Crop.Left\">0.000000</float><float id=\"Crop.Top\">0.000000</float>"
                  L"<float id=\"Crop.Right\">0.750000</float><float id=\"Crop.Bottom\">1.000000</float>"
                  L"<int id=\"Crop.ProportionConstrained\">1</int><int id=\"Crop.ProportionConstrainedOriginal\">1</int>"
                  L"<int id=\"Crop.ProportionNum\">0</int><int id=\"Crop.ProportionDen\">0</int>")},
    };
    for (const WriterCase& c : cases) {
        // Each case starts from a new record, so a setting made by one row cannot reach the next.
        CDevelopParams p;
        c.set(p);
        EXPECT_EQ(Write(p, c.groups), c.expected) << c.name;
    }
}

// German number format uses a decimal comma. A writer that followed the process locale would
// produce 0,500000, and a reader that followed it would stop at the point and get 0 from 0.500000.
// Both directions run while that locale is set.
TEST(DevelopSettingsWriter, WritesInTheCLocaleWhateverTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The pointer from setlocale may be overwritten by the next call, so the name is copied before
    // the locale is changed.
    const std::string saved = old ? old : "C";
    // The same kind of locale goes by different names on different systems, so two are tried. A
    // failed setlocale changes nothing, so the skip needs no restoring.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_AT.utf8"))
        GTEST_SKIP() << "no German locale on this machine";
    CDevelopParams p;
    p.exposure = 0.5;
    // A fraction inside an array as well, since single floats and array values are formatted
    // differently.
    p.toneCurves[0].nodesX[1] = 0.25;
    const std::wstring text = Write(p, Only({kDevelopGroupExposure, kDevelopGroupToneCurves}));
    CDevelopParams back;
    // A start value that is neither the default nor the expected 0.5, so a reading that leaves the
    // field alone is told apart from one that takes it.
    back.exposure = 9;
    ASSERT_TRUE(ReadDevelopSettingsXmlAll(text.c_str(), back));
    // Writing and reading are both done by now, and the checks below look only at their results,
    // so they can run in the restored locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(text.find(L">0.500000<"), std::wstring::npos) << win::WideToUtf8(text);
    // The default tone curve has two nodes, so the array reads: count 2, then x values 0 and 0.25.
    EXPECT_NE(text.find(L">2 0 0.25 <"), std::wstring::npos);
    EXPECT_EQ(back.exposure, 0.5);
    EXPECT_EQ(back.toneCurves[0].nodesX[1], 0.25);
}

// The limit holds on both sides: 300 characters are cut to 259 when written, and 400 are cut to
// 259 when read.
TEST(DevelopSettingsWriter, CutsAProfileNameAt259Characters) {
    CDevelopParams p;
    p.profileName = std::wstring(300, L'x');
    const std::wstring text = Write(p, Only({kDevelopGroupColorProfile}));
    // The search text includes the closing bracket before the name and the end tag after it, so it
    // matches only when exactly 259 characters lie between them.
    EXPECT_NE(text.find(L">" + std::wstring(259, L'x') + L"</string>"), std::wstring::npos);
    CDevelopParams back;
    // This document is made by hand because the writer would already have shortened the name, and
    // the cut in the reader would go untested.
    ASSERT_TRUE(ReadDevelopSettingsXmlAll(Document(L"<string id=\"ColorProfile.ProfileName\">" +
                                                   std::wstring(400, L'y') + L"</string>")
                                              .c_str(),
                                          back));
    EXPECT_EQ(back.profileName, std::wstring(259, L'y'));

    // Element text loses its blanks at either end when read, so they are not written: a name cut
    // to end in a blank, or given with blanks, reads back as it was written.
    for (const std::wstring& name : {std::wstring(258, L'z') + L"  tail", std::wstring(L"  spaced name.icc \r\n")}) {
        // In the first name the cut at 259 keeps the 258 letters and one of the two blanks, so a
        // blank ends the name only after the cut. In the second the blanks and line end are at the
        // outside, and the blank between the words has to stay.
        p.profileName = name;
        const std::wstring first = Write(p, Only({kDevelopGroupColorProfile}));
        CDevelopParams read;
        ASSERT_TRUE(ReadDevelopSettingsXmlAll(first.c_str(), read));
        // The texts are compared and not the names, because the name that comes back is the
        // shortened one and differs from the one that was set.
        EXPECT_EQ(Write(read, Only({kDevelopGroupColorProfile})), first);
    }
}

// ---- Reader ----

struct ReaderCase {
    // One row of the reader test: result is the expected return value, and check then looks at the
    // record and the selection. It is called after a failed reading too, to show that both were
    // left alone.
    const char* name;
    std::wstring text;
    bool result;
    std::function<void(const CDevelopParams&, const DevelopGroupSelection&)> check;
};

// A value of 2 picks the first tone curve of a default record and any other value the first camera
// curve.
DevelopCurve DefaultCurve(int nodes) {
    CDevelopParams defaults;
    return nodes == 2 ? defaults.toneCurves[0] : defaults.cameraCurves[0];
}

TEST(DevelopSettingsReader, ReadsTheDocumentsAsTheyAre) {
    const CDevelopParams defaults;
    // This id is what marks a document as the older form, so the older cases below put it in
    // front. Its amount of 0 keeps the exposure out of the way of the setting under test.
    const std::wstring older = L"<int id=\"ExposureCompensationAmount\">0</int>";
    const ReaderCase cases[] = {
        {"twenty equaliser points are sixteen",
         Document(L"<int id=\"Lighting.LightEQ.NumEQPoints\">20</int>"
                  L"<float-array id=\"Lighting.LightEQ.BrighteningEQPoints\">20 " + Repeat(L"0.5 ", 20) +
                  L"</float-array>"),
         true,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // The stored count is limited to the 16 places of the arrays instead of being
             // refused.
             EXPECT_EQ(p.numEQPoints, 16);
             // Twenty values do not fit sixteen places: the array is not taken.
             EXPECT_EQ(p.brighteningEQPoints[0], 0.0);
             // The document holds no darkening array, so the default stays.
             EXPECT_EQ(p.darkeningEQPoints[0], 0.0);
             // The count on its own is enough for the lighting group to be reported. The crop
             // group that was set before the call is gone, so the selection is replaced and not
             // added to.
             EXPECT_EQ(s, Only({kDevelopGroupLighting}));
         }},
        {"equaliser points of the stored count",
         Document(L"<int id=\"Lighting.LightEQ.NumEQPoints\">3</int>"
                  L"<float-array id=\"Lighting.LightEQ.BrighteningEQPoints\">3 0.1 0.2 0.3 </float-array>"
                  L"<float-array id=\"Lighting.LightEQ.DarkeningEQPoints\">3 0.4 0.5 0.6 </float-array>"),
         true,
         [](const CDevelopParams& p, const DevelopGroupSelection&) {
             EXPECT_EQ(p.numEQPoints, 3);
             EXPECT_EQ(p.brighteningEQPoints[2], 0.3);
             EXPECT_EQ(p.darkeningEQPoints[0], 0.4);
         }},
        {"the older exposure, new ids ignored",
         Document(L"<int id=\"ExposureCompensationAmount\">150</int><float id=\"Exposure.Exposure\">0.250000</float>"
                  L"<int id=\"Sharpening.Amount\">40</int>"),
         true,
         [](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // The older amount is in hundredths: 150 gives 1.5. The newer Exposure.Exposure of
             // 0.25 in the same document is not used, and neither is the sharpening amount checked
             // below.
             EXPECT_EQ(p.exposure, 1.5);
             EXPECT_EQ(p.exposureActive, 1);
             EXPECT_EQ(p.sharpenAmount, 0);
             EXPECT_EQ(p.contrastAsShot, 0);
             EXPECT_EQ(s, Only({kDevelopGroupCrop})) << "the older form leaves the selection";
         }},
        {"older rotation 270", Document(older + L"<int id=\"Rotation\">270</int>"), true,
         [](const CDevelopParams& p, const DevelopGroupSelection&) {
             // Quarter turns are kept as a small signed number, so 270 degrees becomes one turn
             // the other way, -1, and not 3.
             EXPECT_EQ(p.rotate90, -1);
             EXPECT_EQ(p.rotationActive, 1);
         }},
        {"older rotation 45", Document(older + L"<int id=\"Rotation\">45</int>"), true,
         [](const CDevelopParams& p, const DevelopGroupSelection&) {
             // 45 degrees is no whole quarter turn. It is dropped without being rounded, and the
             // rotation is not switched on, while the reading itself still succeeds.
             EXPECT_EQ(p.rotate90, 0);
             EXPECT_EQ(p.rotationActive, 0);
         }},
        {"older noise reduction 50/80/50",
         Document(older + L"<int id=\"NRAmount\">50</int><int id=\"NRRadius\">80</int><int id=\"NRColor\">50</int>"),
         true,
         [](const CDevelopParams& p, const DevelopGroupSelection&) {
             // The strengths are computed from the three older numbers, so they are compared with
             // a tolerance for floating point rounding.
             EXPECT_NEAR(p.noiseLuma, 0.3, 1e-12);
             EXPECT_NEAR(p.noiseColor, 0.3, 1e-12);
             EXPECT_EQ(p.noiseActive, 1);
             EXPECT_EQ(p.noiseAsShot, 0);
         }},
        {"older noise reduction with a negative radius",
         Document(older + L"<int id=\"NRAmount\">50</int><int id=\"NRRadius\">-4</int><int id=\"NRColor\">50</int>"),
         true,
         [](const CDevelopParams& p, const DevelopGroupSelection&) {
             // A radius below zero must not lead to a negative strength; both values end at zero.
             EXPECT_EQ(p.noiseLuma, 0.0);
             EXPECT_EQ(p.noiseColor, 0.0);
         }},
        {"older upright crop",
         Document(older + L"<int id=\"IsCropAreaDefined\">1</int>"
                          L"<float id=\"Point0_X\">0.1</float><float id=\"Point0_Y\">0.2</float>"
                          L"<float id=\"Point2_X\">0.1</float><float id=\"Point2_Y\">0.8</float>"
                          L"<float id=\"Point4_X\">0.7</float><float id=\"Point4_Y\">0.8</float>"
                          L"<float id=\"Point6_X\">0.7</float><float id=\"Point6_Y\">0.2</float>"
                          L"<float id=\"CroppingProportion\">1.5</float>"),
         true,
         [](const CDevelopParams& p, const DevelopGroupSelection&) {
             // The points go around the rectangle, so the sides between them are upright and the
             // angle has to be exactly zero. The edges are the extremes of the points: x from 0.1
             // to 0.7, y from 0.2 to 0.8.
             EXPECT_EQ(p.straightenAngle, 0.0);
             EXPECT_DOUBLE_EQ(p.cropLeft, 0.1);
             EXPECT_DOUBLE_EQ(p.cropRight, 0.7);
             EXPECT_DOUBLE_EQ(p.cropTop, 0.2);
             EXPECT_DOUBLE_EQ(p.cropBottom, 0.8);
             EXPECT_EQ(p.cropActive, 1);
             EXPECT_EQ(p.cropAutomatic, 0);
             // The single proportion 1.5 is turned into the whole numbers 3 and 2.
             EXPECT_EQ(p.proportionNum, 3);
             EXPECT_EQ(p.proportionDen, 2);
         }},
        {"older degenerate crop is upright",
         Document(older + L"<int id=\"IsCropAreaDefined\">1</int>"
                          L"<float id=\"Point0_X\">0.2</float><float id=\"Point0_Y\">0.2</float>"
                          L"<float id=\"Point2_X\">0.4</float><float id=\"Point2_Y\">0.4</float>"
                          L"<float id=\"Point4_X\">0.6</float><float id=\"Point4_Y\">0.6</float>"
                          L"<float id=\"Point6_X\">0.8</float><float id=\"Point6_Y\">0.8</float>"),
         true,
         [](const CDevelopParams& p, const DevelopGroupSelection&) {
             // All four corners lie on one diagonal line, so they enclose no area and give no
             // usable angle. The crop falls back to angle zero and the box around the points, 0.2
             // to 0.8 in both directions.
             EXPECT_EQ(p.straightenAngle, 0.0);
             EXPECT_DOUBLE_EQ(p.cropLeft, 0.2);
             EXPECT_DOUBLE_EQ(p.cropRight, 0.8);
             EXPECT_DOUBLE_EQ(p.cropTop, 0.2);
             EXPECT_DOUBLE_EQ(p.cropBottom, 0.8);
         }},
        {"older curves without a control width keep their defaults",
         Document(older + L"<int id=\"CurveMode\">1</int><int id=\"CurveControlWidth\">0</int>"
                          L"<int id=\"CurveControlHeight\">100</int><int id=\"NumRGBNodes\">3</int>"
                          L"<int id=\"RGBNodesX0\">10</int><int id=\"RGBNodesY0\">10</int>"),
         true,
         [&](const CDevelopParams& p, const DevelopGroupSelection&) {
             // Node positions are divided by the size of the control, and a width of 0 would give
             // infinite or undefined numbers. The curves are left at their defaults, and the
             // active flag stays off even though CurveMode is 1.
             EXPECT_EQ(p.toneCurves[0], DefaultCurve(2));
             EXPECT_EQ(p.toneCurvesActive, 0);
             for (const DevelopCurve& c : p.toneCurves)
                 for (double v : c.nodesX) ASSERT_TRUE(std::isfinite(v));
         }},
        {"older curves in control pixels",
         Document(older + L"<int id=\"CurveMode\">1</int><int id=\"CurveControlWidth\">200</int>"
                          L"<int id=\"CurveControlHeight\">100</int><int id=\"NumRGBNodes\">2</int>"
                          L"<int id=\"RGBNodesX0\">50</int><int id=\"RGBNodesY0\">100</int>"
                          L"<int id=\"RGBNodesX1\">200</int><int id=\"RGBNodesY1\">25</int>"
                          L"<int id=\"NumRedNodes\">2</int><int id=\"NumGreenNodes\">2</int>"
                          L"<int id=\"NumBlueNodes\">2</int>"),
         true,
         [&](const CDevelopParams& p, const DevelopGroupSelection&) {
             // Pixels become fractions of the 200 by 100 control, with y counted from the top: x
             // is 50/200 = 0.25, the first y is 1 - 100/100 = 0, and the second y is 1 - 25/100 =
             // 0.75.
             EXPECT_EQ(p.toneCurves[0].nodesX[0], 0.25);
             EXPECT_EQ(p.toneCurves[0].nodesY[0], 0.0);
             EXPECT_EQ(p.toneCurves[0].nodesY[1], 0.75);
             // CurveMode 1 switches on the tone curves and leaves the camera curves off.
             EXPECT_EQ(p.toneCurvesActive, 1);
             EXPECT_EQ(p.cameraCurvesActive, 0);
         }},
        {"an int where a float is asked", Document(L"<int id=\"Exposure.Exposure\">2</int>"), true,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // The element type belongs to the lookup. An int element is not converted for a float
             // setting, so the default stays and the group is not reported.
             EXPECT_EQ(p.exposure, 0.0);
             EXPECT_FALSE(s.Any());
         }},
        {"an id in other case", Document(L"<int id=\"exposure.contrast\">5</int>"), true,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // Ids are compared with regard to case, so this one counts as unknown and is passed
             // over without an error.
             EXPECT_EQ(p.contrast, 0);
             EXPECT_FALSE(s.Any());
         }},
        {"no parameters element",
         L"<?xml version=\"1.0\"?><command><name>Develop</name><int id=\"Exposure.Contrast\">5</int></command>", true,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // A document without both lighting curves clears their flag, as any document does.
             CDevelopParams expected;
             expected.storedCurves = 0;
             // The contrast of 5 stands directly under the command and not inside a parameters
             // element, so it is not found. The text is well formed, though, and the reading still
             // returns true.
             EXPECT_TRUE(p.IsSame(expected));
             EXPECT_FALSE(s.Any());
         }},
        {"a command without the declaration",
         L"<command><name>Develop</name><parameters><int id=\"Exposure.Contrast\">5</int></parameters></command>",
         true, [&](const CDevelopParams& p, const DevelopGroupSelection&) { EXPECT_EQ(p.contrast, 5); }},
        {"a short array", Document(L"<float-array id=\"ToneCurves.RGBNodesX\">3 0.1 0.2 </float-array>"), true,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // The array announces three values and holds two. It is refused as a whole, so the
             // first node keeps 0 and does not become 0.1.
             EXPECT_EQ(p.toneCurves[0], defaults.toneCurves[0]);
             EXPECT_EQ(p.toneCurves[0].nodesX[0], 0.0);
             EXPECT_FALSE(s.Any());
         }},
        {"counts 257 and -1",
         Document(L"<int id=\"ToneCurves.RGBNodeCount\">257</int><int id=\"ToneCurves.RNodeCount\">-1</int>"
                  L"<float-array id=\"ToneCurves.GNodesX\">257 " + Repeat(L"0.5 ", 257) + L"</float-array>"
                  L"<float-array id=\"ToneCurves.BNodesY\">-1 0.5 </float-array>"
                  L"<int-array id=\"AdvancedHSL.HueSliders\">9 1 2 3 4 5 6 7 8 9 </int-array>"),
         true,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // Node counts outside 0 to 256 are refused and the default count stays, unlike the
             // equaliser count, which is lowered to its limit. Arrays that announce such counts
             // are refused too, even when, as with 257, all the values are there.
             for (int c = 0; c < 4; ++c) EXPECT_EQ(p.toneCurves[c], defaults.toneCurves[c]) << c;
             EXPECT_EQ(p.toneCurves[2].nodesX[2], 0.0);
             // Nine values do not fit the eight sliders. None of them is taken, and the check of
             // the next field would notice a ninth value written past the end.
             EXPECT_EQ(p.hslHueSliders[0], 0);
             EXPECT_EQ(p.hslNumSaturationNodes, 2) << "the field after the sliders";
             EXPECT_FALSE(s.Any());
         }},
        {"X and Y arrays of 5 and 3 values",
         Document(L"<int id=\"ToneCurves.RGBNodeCount\">5</int>"
                  L"<float-array id=\"ToneCurves.RGBNodesX\">5 0 0.25 0.5 0.75 1 </float-array>"
                  L"<float-array id=\"ToneCurves.RGBNodesY\">3 0 0.5 1 </float-array>"),
         true,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // The count of 5 is lowered to 3, the length of the shorter array, so that no node
             // has an x without a y. The nodes left are (0, 0), (0.25, 0.5) and (0.5, 1).
             EXPECT_EQ(p.toneCurves[0].nodeCount, 3);
             EXPECT_EQ(p.toneCurves[0].nodesX[1], 0.25);
             EXPECT_EQ(p.toneCurves[0].nodesY[1], 0.5);
             EXPECT_EQ(s, Only({kDevelopGroupToneCurves}));
         }},
        {"values that are not finite",
         Document(L"<float id=\"Exposure.Exposure\">nan</float><float id=\"Crop.Left\">1e999</float>"
                  L"<float id=\"Crop.Top\">-inf</float><float-array id=\"ToneCurves.RGBNodesX\">2 0 nan </float-array>"),
         true,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // All three single values are refused: nan, the infinity that 1e999 overflows to, and
             // -inf. The fields keep their defaults and none of the groups is reported.
             EXPECT_EQ(p.exposure, 0.0);
             EXPECT_EQ(p.cropLeft, 0.0);
             EXPECT_EQ(p.cropTop, 0.0);
             // One bad value spoils the whole array, so the second node keeps its default x of 1.
             EXPECT_EQ(p.toneCurves[0].nodesX[1], 1.0);
             EXPECT_FALSE(s.Any());
         }},
        {"only one lighting curve",
         Document(L"<float-array id=\"Lighting.BrighteningCurve\">256 " + Repeat(L"0.5 ", 256) + L"</float-array>"),
         true,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // The curves count only as a pair. With the darkening curve absent the flag is
             // cleared, and the lighting group is not reported either.
             EXPECT_EQ(p.storedCurves, 0);
             EXPECT_FALSE(s.Any());
         }},
        {"text that is not a document", L"<command><name>Develop<", false,
         [&](const CDevelopParams& p, const DevelopGroupSelection& s) {
             // 77 and the crop group are the values set before the call. Finding them again shows
             // that a failed reading touches neither the record nor the selection.
             EXPECT_EQ(p.contrast, 77);
             EXPECT_EQ(s, Only({kDevelopGroupCrop}));
         }},
        {"an empty text", L"", false,
         [&](const CDevelopParams& p, const DevelopGroupSelection&) { EXPECT_EQ(p.contrast, 77); }},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDevelopParams p;
        // The marker 77 is set only where the reading is to fail. In the other cases it would
        // upset the checks that compare the record with the defaults.
        p.contrast = c.result ? 0 : 77;
        // A selection that is not empty beforehand tells three outcomes apart: replaced by the
        // groups found, emptied when none is found, and left alone by the older form or a failed
        // reading.
        DevelopGroupSelection s = Only({kDevelopGroupCrop});
        EXPECT_EQ(ReadDevelopSettingsXml(c.text.c_str(), p, s), c.result);
        c.check(p, s);
    }
}

// Calls the older reader directly on a parsed document, without the choice of form that the other
// tests go through.
TEST(DevelopSettingsReader, OlderFormWithoutItsExposureLeavesTheRecord) {
    CEITCCXMLParser doc;
    ASSERT_TRUE(doc.Parse(Document(L"<int id=\"Rotation\">90</int>").c_str()));
    CDevelopParams p;
    p.contrast = 12;
    // Without ExposureCompensationAmount the document is not taken for the older form, so the
    // rotation of 90 must not get into the record, although its id is one the older reader knows.
    EXPECT_FALSE(ReadOlderDevelopSettingsXml(p, doc));
    EXPECT_EQ(p.contrast, 12);
    EXPECT_EQ(p.rotate90, 0);
}

// Text that is not well formed is no settings document: the record and the groups stay as they
// were, even where the lenient reading would have found whole parameters.
TEST(DevelopSettingsReader, TextThatIsNotWellFormedLeavesTheRecord) {
    // A whole and valid parameter with a value different from the 0.25 in the record, so that
    // taking it from a broken document would be noticed.
    const std::wstring exposure = L"<float id=\"Exposure.Exposure\">1.000000</float>";
    const std::wstring cases[] = {
        L"<a></b>",
        Document(exposure).substr(0, Document(exposure).size() - std::wstring(L"</command>").size()),  // command unclosed
        Document(L"<float id=\"Exposure.Exposure\">1.000000</int>"),                                    // closed by another name
        kHead + exposure + L"</command></parameters>",                                                   // crossed closings
        Document(exposure) + L"</command>",                                                              // one closing too many
    };
    for (const std::wstring& text : cases) {
        SCOPED_TRACE(win::WideToUtf8(text));
        CDevelopParams p;
        p.exposure = 0.25;
        // A full copy of the record, so the comparison covers every field that IsSame looks at and
        // not just the exposure.
        const CDevelopParams before(p);
        DevelopGroupSelection groups = Only({kDevelopGroupCrop});
        EXPECT_FALSE(ReadDevelopSettingsXml(text.c_str(), p, groups));
        EXPECT_TRUE(p.IsSame(before));
        EXPECT_EQ(PackDevelopGroups(groups), PackDevelopGroups(Only({kDevelopGroupCrop})));
    }
    // The same text well formed is read.
    CDevelopParams p;
    // Starts with the default selection; the point here is that the same parameter is taken once
    // the elements around it are closed correctly.
    DevelopGroupSelection groups;
    ASSERT_TRUE(ReadDevelopSettingsXml(Document(exposure).c_str(), p, groups));
    EXPECT_DOUBLE_EQ(p.exposure, 1.0);
}

// Reading every group tells the caller nothing of what was found, so a text without a single
// setting is no settings at all: the record stays, the lighting curves' flag too (reading a
// document clears it when the document lacks the curves).
TEST(DevelopSettingsReader, AllGroupsFromATextWithoutSettingsLeavesTheRecord) {
    // The rows marked false include well formed commands. What counts is whether at least one
    // known id with the right type is present: the last row passes with a single flag.
    const struct {
        const char* name;
        std::wstring text;
        bool result;
    } cases[] = {
        {"the bare declaration", L"<?xml version=\"1.0\"?>", false},
        {"another element", L"<a>x</a>", false},
        {"the command with an unknown id", Document(L"<int id=\"Exposure.Brilliance\">5</int>"), false},
        {"the command with a known id of another type", Document(L"<float id=\"Exposure.Contrast\">5</float>"), false},
        {"the command with nothing chosen", Write(CDevelopParams(), Only({})), false},
        {"a document", Document(L"<int id=\"Exposure.Contrast\">5</int>"), true},
        {"the exposure flag alone", Document(L"<int id=\"Exposure.Active\">1</int>"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDevelopParams p;
        // Differs from the default of 0, so a reader that reset the record before filling it would
        // be caught.
        p.exposure = 0.25;
        const CDevelopParams before(p);
        EXPECT_EQ(ReadDevelopSettingsXmlAll(c.text.c_str(), p), c.result);
        if (!c.result) {
            EXPECT_TRUE(p.IsSame(before));
            continue;
        }
        // Reading merges into the record that was passed in, so what the document leaves out keeps
        // its earlier value.
        EXPECT_EQ(p.exposure, 0.25) << "a field the document does not hold";
        EXPECT_FALSE(p.IsSame(before));
    }
}

TEST(DevelopGroupSelection, MasksKeepTheirBits) {
    // The mask has fixed bit positions, and crop and advanced HSL take the two highest. Moving a
    // bit would change the meaning of masks packed before.
    EXPECT_EQ(PackDevelopGroups(Only({kDevelopGroupCrop, kDevelopGroupAdvancedHSL})), (1u << 19) | (1u << 20));
    // 0x30 is bits 4 and 5, which belong to no group, so unpacking ignores them.
    EXPECT_FALSE(UnpackDevelopGroups(0x30).Any());
    // The default selection holds all groups. In 0x1FF7CF the bits 4, 5 and 11 are clear and the
    // other 18 bits up to bit 20 are set.
    EXPECT_EQ(PackDevelopGroups(DevelopGroupSelection()), 0x1FF7CFu);
    // Bits without a group are dropped, so a mask of all ones equals the full selection.
    EXPECT_EQ(UnpackDevelopGroups(0xFFFFFFFFu), DevelopGroupSelection());
    DevelopGroupSelection s;
    s.SetAll(false);
    EXPECT_EQ(PackDevelopGroups(s), 0u);
}

// ---- Corner crop ----

TEST(DevelopCornerCrop, RecoversATurnedRectangle) {
    // A 0.6 x 0.4 rectangle about the centre of an image 1.5 wide and 1 high, turned 10 degrees
    // anticlockwise (y up), given as fractions of the image.
    const double c = 1.5, a = 10.0 * M_PI / 180.0;
    // Offsets from the centre in units of the image height, with y upward: lower left, upper left,
    // upper right, lower right. This is the order in which ConvertCornerCrop gets the corners.
    const double local[4][2] = {{-0.3, -0.2}, {-0.3, 0.2}, {0.3, 0.2}, {0.3, -0.2}};
    DevelopCropPoint corners[4];
    for (int i = 0; i < 4; ++i) {
        // Turns the offset and moves it to the centre at (0.75, 0.5). The first corner lands at
        // about (0.489, 0.251). The height is 1, so y is already a fraction, while x still has to
        // be divided by the width, giving about 0.326.
        const double x = local[i][0] * std::cos(a) - local[i][1] * std::sin(a) + c / 2;
        const double y = local[i][0] * std::sin(a) + local[i][1] * std::cos(a) + 0.5;
        corners[i] = {x / c, y};
    }
    double angle = 0;
    DevelopCropPoint leftTop, rightBottom;
    // Returns the angle in degrees, and the crop as fractions of the box around the turned image,
    // not of the image itself.
    ConvertCornerCrop(corners, angle, leftTop, rightBottom);
    EXPECT_NEAR(angle, 10.0, 1e-9);
    // The turned image's box: W = c cos a + sin a, H = c sin a + cos a.
    const double W = c * std::cos(a) + std::sin(a), H = c * std::sin(a) + std::cos(a);
    // W is about 1.651, so the left edge is (0.825 - 0.3) / 1.651, about 0.318. The rectangle lies
    // in the centre, so the right edge is as far from 1 as the left is from 0.
    EXPECT_NEAR(leftTop.x, (W / 2 - 0.3) / W, 1e-9);
    EXPECT_NEAR(rightBottom.x, (W / 2 + 0.3) / W, 1e-9);
    // The results count y from the top, while the corners count it from the bottom, hence the 1
    // minus. H is about 1.245 and the top comes to about 0.339.
    EXPECT_NEAR(leftTop.y, 1 - (H / 2 + 0.2) / H, 1e-9);
    EXPECT_NEAR(rightBottom.y, 1 - (H / 2 - 0.2) / H, 1e-9);
}

TEST(DevelopCornerCrop, RotatedExtentsFoldTheAngle) {
    // The sizes are the expected results for a start of 2 wide and 1 high. The zeros in the 120
    // degree row are not compared, since that row is computed in the loop.
    struct {
        double angle, width, height;
    } const cases[] = {{0, 2, 1}, {90, 1, 2}, {-90, 1, 2}, {180, 2, 1}, {270, 1, 2}, {120, 0, 0}};
    for (const auto& c : cases) {
        double h = 1, w = 2;
        // The height is the first argument and the width the second. Both are replaced by the size
        // of the box around the turned rectangle, so they are set anew for each angle.
        RotatedExtents(h, w, c.angle);
        // At 60 degrees the width is 2 * 0.5 + 0.866, about 1.866, and the height is 2 * 0.866 +
        // 0.5, about 2.232.
        if (c.angle == 120) {
            // 180 - 120 = 60 degrees.
            EXPECT_NEAR(w, std::fabs(2 * 0.5 + std::sqrt(3.0) / 2), 1e-12);
            EXPECT_NEAR(h, std::fabs(2 * std::sqrt(3.0) / 2 + 0.5), 1e-12);
            continue;
        }
        EXPECT_NEAR(w, c.width, 1e-12) << c.angle;
        EXPECT_NEAR(h, c.height, 1e-12) << c.angle;
    }
}

// ---- Copying groups ----

TEST(DevelopCopyGroups, CopiesTheChosenBlocks) {
    CDevelopParams from, to;
    from.exposureActive = 1;
    from.exposure = 1.25;
    from.contrast = 30;
    from.cropActive = 1;
    from.cropLeft = 0.2;
    from.sharpenAmount = 80;
    to.exposureActive = 0;
    // A second value next to the exposure that belongs to neither chosen group. It has to survive
    // the copy, although the active flag beside it may change.
    to.fillLight = 0.5;
    CopyDevelopGroups(from, to, Only({kDevelopGroupContrast, kDevelopGroupCrop}));
    EXPECT_EQ(to.contrast, 30);
    EXPECT_EQ(to.exposure, 0.0) << "the exposure amount was not chosen";
    // The exposure and contrast groups share this flag. It was 0 in the target and 1 in the
    // source, and copying the contrast alone is enough to carry it over.
    EXPECT_EQ(to.exposureActive, 1) << "the flag is the OR of both";
    EXPECT_EQ(to.fillLight, 0.5);
    EXPECT_EQ(to.cropActive, 1);
    EXPECT_EQ(to.cropLeft, 0.2);
    EXPECT_EQ(to.sharpenAmount, 0);

    // With the full selection nothing of the source may be left behind, so the copy has to match
    // as a whole.
    CDevelopParams all;
    CopyDevelopGroups(from, all, DevelopGroupSelection());
    EXPECT_TRUE(all.IsSame(from));
}

// ---- Round trip ----

CDevelopParams RandomRecord(std::mt19937& rng) {
    // The ranges are chosen so that the values survive being written as text. Reals are whole
    // thousandths, which six decimals hold without loss; arbitrary doubles would come back
    // slightly changed and fail the comparison of whole records.
    std::uniform_int_distribution<int> small(-200, 200), flag(0, 1), count(0, 256), eq(0, 16);
    std::uniform_int_distribution<int> thousandths(-5000, 5000), unit(0, 1000);
    const auto real = [&] { return thousandths(rng) / 1000.0; };
    const auto node = [&] { return unit(rng) / 1000.0; };
    CDevelopParams p;
    // The comma expressions below are evaluated from left to right, so the draws come in a fixed
    // order and a seed gives the same record again. A draw added in the middle shifts all the
    // values after it.
    p.exposureActive = flag(rng);
    p.exposure = real(), p.highlightRecovery = real(), p.fillLight = real();
    p.contrast = small(rng), p.contrastAsShot = flag(rng), p.saturation = small(rng), p.vibrance = small(rng);
    p.vibranceAsShot = flag(rng);
    p.wbActive = flag(rng), p.wbAsShot = flag(rng), p.wbRelTemperature = small(rng), p.wbRelTint = small(rng);
    p.wbAbsolute = flag(rng), p.wbAbsTemperature = 2000 + unit(rng) * 10, p.wbAbsTint = small(rng);
    p.wbStrength = unit(rng) / 10;
    // Goes through both blocks of four curves by pointer, so tone and camera curves get the same
    // treatment.
    for (DevelopCurve* block : {p.toneCurves, p.cameraCurves})
        for (int c = 0; c < 4; ++c) {
            DevelopCurve& curve = block[c];
            // From 0 to 19 nodes, so empty curves occur as well. Only nodes below the count are
            // filled, because the arrays are written with that many values and later ones would
            // not come back.
            curve.nodeCount = count(rng) % 20;
            for (int i = 0; i < curve.nodeCount; ++i) curve.nodesX[i] = node(), curve.nodesY[i] = node();
            curve.gamma = (100 + unit(rng)) / 1000.0;
            curve.blackPoint = unit(rng) % 256, curve.whitePoint = unit(rng) % 256;
        }
    p.toneCurvesActive = flag(rng), p.cameraCurvesActive = flag(rng);
    p.profileActive = flag(rng), p.useColorProfile = flag(rng);
    // Contains the markup characters, both kinds of quote, a blank and letters outside ASCII, so
    // that escaping and encoding are part of the round trip.
    const std::wstring letters = L"abcXYZ09 &<>\"'-_.é€";
    const int length = unit(rng) % 40;
    p.profileName.clear();
    for (int i = 0; i < length; ++i) p.profileName += letters[size_t(unit(rng)) % letters.size()];
    // The leading p and the ending keep blanks away from both ends, where they would be lost. The
    // longest name is 1 + 39 + 4 = 44 characters, far below the cut at 259. An empty name stays
    // empty, so that form is covered too.
    if (!p.profileName.empty()) p.profileName = L"p" + p.profileName + L".icc";
    p.hslActive = flag(rng);
    for (int32_t* a : {p.hslSaturationCurve, p.hslBrightnessCurve, p.hslHueCurve})
        for (int i = 0; i < 256; ++i) a[i] = small(rng);
    for (int32_t* a : {p.hslSaturationSliders, p.hslBrightnessSliders, p.hslHueSliders})
        for (int i = 0; i < 8; ++i) a[i] = small(rng);
    // The saturation count covers the full range from 0 to 256, brightness stays below 10, and hue
    // is fixed at 2.
    p.hslNumSaturationNodes = count(rng), p.hslNumBrightnessNodes = count(rng) % 10, p.hslNumHueNodes = 2;
    for (int i = 0; i < 256; ++i) {
        p.hslSaturationNodesX[i] = node(), p.hslSaturationNodesY[i] = node();
        p.hslBrightnessNodesX[i] = node(), p.hslBrightnessNodesY[i] = node();
        p.hslHueNodesX[i] = node(), p.hslHueNodesY[i] = node();
    }
    p.hslVerticalSaturation = small(rng), p.hslVerticalBrightness = small(rng), p.hslVerticalHue = small(rng);
    // The mode runs from -1 to 2. The curve flag is random, so some lighting blocks are written
    // without their curves.
    p.lightingActive = flag(rng), p.lightingMode = unit(rng) % 4 - 1, p.storedCurves = flag(rng);
    // Brightening factors lie between 1 and 2 and darkening factors between 0.5 and 1, in steps
    // that a short decimal text holds exactly enough to read back the same.
    for (int i = 0; i < 256; ++i) p.brighteningCurve[i] = (1000 + unit(rng)) / 1000.0, p.darkeningCurve[i] = (2000 - unit(rng)) / 2000.0;
    p.shadows = real(), p.midtones = real(), p.highlights = real(), p.eqBrightening = real(), p.eqDarkening = real();
    // The count may be anything from 0 to 16, while all 16 places are filled below.
    p.numEQPoints = eq(rng);
    for (int i = 0; i < 16; ++i) p.brighteningEQPoints[i] = node(), p.darkeningEQPoints[i] = node();
    p.eqAutoBrighten = flag(rng), p.eqAutoDarken = flag(rng), p.advancedAutoBrighten = flag(rng);
    p.advancedAutoDarken = flag(rng);
    p.brighteningComp = real(), p.darkeningComp = real(), p.brighteningAmp = real(), p.darkeningAmp = real();
    p.sharpenActive = flag(rng), p.sharpenAsShot = flag(rng), p.sharpenAmount = unit(rng) % 500;
    p.sharpenRadius = unit(rng) % 50, p.sharpenThreshold = unit(rng) % 255;
    p.noiseActive = flag(rng), p.noiseAsShot = flag(rng), p.noiseLuma = node(), p.noiseColor = node();
    p.caActive = flag(rng), p.caRedCyan = small(rng), p.caBlueYellow = small(rng);
    p.lensActive = flag(rng), p.lensCorrection = small(rng);
    p.rotationActive = flag(rng), p.rotate90 = unit(rng) % 4 - 1, p.straightenAngle = real();
    p.perspectiveActive = flag(rng), p.perspectiveVertical = small(rng), p.perspectiveHorizontal = small(rng);
    p.trapezoidH = small(rng), p.trapezoidV = small(rng);
    // The edges are drawn independently, so left may lie beyond right. The document carries the
    // four numbers as they are, and the round trip asks only that they return.
    p.cropActive = flag(rng), p.cropAutomatic = flag(rng), p.cropLeft = node(), p.cropTop = node();
    p.cropRight = node(), p.cropBottom = node(), p.proportionConstrained = flag(rng);
    p.proportionConstrainedOriginal = flag(rng), p.proportionNum = unit(rng), p.proportionDen = unit(rng);
    return p;
}

DevelopGroupSelection RandomSelection(std::mt19937& rng) {
    DevelopGroupSelection s;
    // One random bit per group. The auto&& binds to plain elements as well as to the proxy objects
    // of packed containers.
    for (auto&& on : s.chosen) on = (rng() & 1) != 0;
    return s;
}

TEST(DevelopSettingsRoundTrip, WritingWhatWasReadGivesTheSameBytes) {
    // A fixed seed, so the record number in a failure message leads to the same record in the next
    // run.
    std::mt19937 rng(20261229);
    for (int i = 0; i < 500; ++i) {
        const CDevelopParams record = RandomRecord(rng);
        // Every fifth record is written with all groups, 100 of the 500; the others get a random
        // choice. Record and selection are drawn in separate statements, which fixes the order of
        // the draws.
        const DevelopGroupSelection groups = i % 5 == 0 ? DevelopGroupSelection() : RandomSelection(rng);
        const std::wstring first = Write(record, groups);
        CDevelopParams back;
        DevelopGroupSelection found;
        ASSERT_TRUE(ReadDevelopSettingsXml(first.c_str(), back, found)) << i;
        // Written again with the groups that were asked for, not with those found, so a fault in
        // finding groups does not hide a fault in the values.
        ASSERT_EQ(Write(back, groups), first) << "record " << i;
        // The groups read are those written (lighting counts only with its curves or other ids).
        for (int g = 0; g < DevelopGroupSelection::kGroups; ++g) EXPECT_EQ(found.chosen[size_t(g)], groups.chosen[size_t(g)]);
        // Only with all groups written can the whole record be expected back; otherwise the fields
        // of the groups left out have their defaults.
        if (groups == DevelopGroupSelection()) {
            EXPECT_TRUE(back.IsSame(record)) << "record " << i;
        }
    }
}

// ---- The independent reader ----

TEST(DevelopSettingsXmllint, EveryWrittenDocumentIsWellFormed) {
    TempFolder folder;
    std::mt19937 rng(7);
    std::string files;
    for (int i = 0; i < 20; ++i) {
        // The first document has all groups, the others a random choice. The two arguments may
        // draw from the generator in either order, so the documents can differ between compilers,
        // but the check has to hold for them all.
        const std::wstring text = Write(RandomRecord(rng), i == 0 ? DevelopGroupSelection() : RandomSelection(rng));
        files += " " + folder.Put("doc" + std::to_string(i) + ".xml", text);
    }
    // The output has to be exactly the status line. Messages of xmllint are joined in by 2>&1, so
    // a mere warning fails the test too, and so does a machine without the program.
    EXPECT_EQ(Shell("xmllint --noout" + files + " 2>&1; echo rc=$?"), "rc=0\n");
}

TEST(DevelopSettingsXmllint, ReadsTheValuesWeWrote) {
    TempFolder folder;
    CDevelopParams p;
    p.exposure = 0.5;
    p.profileName = L"a&b<c>\"d.icc";
    p.toneCurves[1].nodeCount = 3;
    // The count is raised to 3 and the third node set, so the array expected below is the count,
    // the default nodes 0 and 1, and then 0.125.
    p.toneCurves[1].nodesX[2] = 0.125;
    std::wstring text;
    WriteDevelopSettingsXmlAll(p, text);
    const std::string file = folder.Put("all.xml", text);
    // The query stands in single quotes for the shell, so it can use double quotes but no single
    // ones. Error output is joined in, so a failed query shows its message in the comparison.
    const auto xpath = [&](const std::string& query) {
        return Shell("xmllint --xpath '" + query + "' " + file + " 2>&1");
    };
    EXPECT_EQ(xpath("string(/command/name)"), "Develop\n");
    EXPECT_EQ(xpath("string(//float[@id=\"Exposure.Exposure\"])"), "0.500000\n");
    // Another parser turns the entities back into the original characters, which shows that the
    // escaping is ordinary XML and not just something our own reader understands.
    EXPECT_EQ(xpath("string(//string[@id=\"ColorProfile.ProfileName\"])"), "a&b<c>\"d.icc\n");
    EXPECT_EQ(xpath("string(//float-array[@id=\"ToneCurves.RNodesX\"])"), "3 0 1 0.125 \n");
    // The number of settings written with all groups, both lighting curves included. It changes
    // when a setting is added to the writer or taken out, and has to be adjusted then.
    EXPECT_EQ(xpath("count(/command/parameters/*)"), "141\n");
    EXPECT_EQ(xpath("count(/command/parameters/*[not(@id)])"), "0\n");
}

// ---- The plain-text reader of single tags ----

TEST(DevelopSettingsText, FindsTheCropAndTheCroppedSizeInWrittenDocuments) {
    CDevelopParams p;
    p.cropActive = 1;
    p.proportionNum = 3;
    p.proportionDen = 2;
    std::wstring text;
    WriteDevelopSettingsXmlAll(p, text);
    // This reader works on the text and does not build a record from it.
    CDevelopSettingsText single(text.c_str());
    // The key is the complete opening tag, so it depends on the writer's exact spelling, including
    // the type, the quotes and the single blank.
    EXPECT_EQ(single.GetInt(L"<int id=\"Crop.Active\">"), 1);
    EXPECT_EQ(single.GetInt(L"<int id=\"Crop.ProportionNum\">"), 3);
    EXPECT_EQ(single.GetInt(L"<int id=\"Crop.ProportionDen\">"), 2);
    // Puts the size into the text it holds, so the text returned further down is longer than the
    // one it was given.
    single.SetCroppedRotatedSize(640, 480);
    int width = 0, height = 0;
    EXPECT_TRUE(single.GetCroppedRotatedSize(width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // Our reader takes the document with the inserted size as it is.
    CDevelopParams back;
    // Goes back through the full reader to show that the added size does not break the document.
    ASSERT_TRUE(ReadDevelopSettingsXmlAll(single.GetSettingsText().c_str(), back));
    // The size is not part of the record, so the record read back still equals the one that was
    // written.
    EXPECT_TRUE(back.IsSame(p));
}

}  // namespace
}  // namespace
}  // namespace DevelopSettingsDocumentTest_cpp
