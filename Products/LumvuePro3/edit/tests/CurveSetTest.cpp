// The curves page's state: its "Curves" text read from texts written here by hand (counts that do
// not hold together, control sizes to rescale from), the identity, and the curves rendered on tiny
// 24-bit and 48-bit images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CurvesOperation/CurveSet.h"
#include "ImageLibTesting/TestImages.h"

namespace CurveSetTest_cpp {
namespace {
namespace {

// A "Curves" text as another writer might leave it: every curve gets `nodes`, each count is
// `count` unless told, and the control size is written only when given.
struct TextSpec {
    std::vector<CurveNode> nodes = {{0, 197}, {100, 50}, {191, 0}};
    int count = -1;       // -1: the number of nodes
    int skipNode = -1;    // a node index whose X entry is left out of the red curve
    int width = -1, height = -1;  // -1: not written
};

std::wstring Param(const std::wstring& id, int value) {
    return L"<int id=\"" + id + L"\">" + std::to_wstring(value) + L"</int>";
}

std::wstring MakeText(const TextSpec& spec) {
    const int count = spec.count < 0 ? int(spec.nodes.size()) : spec.count;
    std::wstring p;
    for (const wchar_t* name : {L"NumBlueNodes", L"NumRedNodes", L"NumGreenNodes", L"NumRGBNodes"}) p += Param(name, count);
    p += Param(L"CurrentChannel", 0) + Param(L"CurrentSelection", 1) + Param(L"ShowHistogram", 1);
    if (spec.width >= 0) p += Param(L"CurveControlWidth", spec.width);
    if (spec.height >= 0) p += Param(L"CurveControlHeight", spec.height);
    for (const wchar_t* prefix : {L"BlueNodes", L"RedNodes", L"GreenNodes", L"RGBNodes"})
        for (size_t i = 0; i < spec.nodes.size(); ++i) {
            if (!(std::wstring(prefix) == L"RedNodes" && int(i) == spec.skipNode))
                p += Param(std::wstring(prefix) + L"X" + std::to_wstring(i), spec.nodes[i][0]);
            p += Param(std::wstring(prefix) + L"Y" + std::to_wstring(i), spec.nodes[i][1]);
        }
    p += Param(L"Warning", 1);
    return L"<?xml version=\"1.0\"?><command><name>Curves</name><parameters>" + p + L"</parameters></command>";
}

std::vector<CurveNode> Nodes(int count) {
    std::vector<CurveNode> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back({i * 191 / std::max(count - 1, 1), 197 - i * 197 / std::max(count - 1, 1)});
    return nodes;
}

const std::vector<CurveNode> kMoved = {{0, 197}, {90, 60}, {191, 0}};

}  // namespace

// Counts 0, 1, 257 and entries that disagree with the counts refuse the whole text; 2 and 256
// nodes, missing or zero sizes and a control twice as wide read as the table says.
TEST(CurveSetTest, SettingsTextsAreTakenWholeOrNotAtAll) {
    struct Row {
        const char* what;
        TextSpec spec;
        bool accepted;
        std::vector<CurveNode> red;  // the red curve afterwards
    } rows[] = {
        {"count 0", {{}, 0}, false, {}},
        {"count 1", {{{5, 5}}, 1}, false, {}},
        {"count 2", {{{0, 197}, {191, 0}}}, true, {{0, 197}, {191, 0}}},
        {"count 256", {Nodes(256)}, true, Nodes(256)},
        {"count 257", {Nodes(257)}, false, {}},
        {"count above the entries", {kMoved, 4}, false, {}},
        {"an entry missing", {kMoved, -1, 1}, false, {}},
        {"count below the entries reads the first ones", {kMoved, 2}, true, {{0, 197}, {90, 60}}},
        {"no control size", {kMoved}, true, kMoved},
        {"width 0", {kMoved, -1, -1, 0, 197}, true, kMoved},
        {"twice the width: every x halved, half up", {{{0, 197}, {91, 60}, {93, 30}, {382, 0}}, -1, -1, 382, 197},
         true, {{0, 197}, {46, 60}, {47, 30}, {191, 0}}},
        {"nodes out of order and outside the control", {{{300, -5}, {-9, 250}, {50, 100}}}, true,
         {{0, 197}, {50, 100}, {191, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CurveSet curves;
        curves.SetNodes(kCurveRed, {{0, 197}, {20, 20}, {191, 0}});
        const CurveSet before = curves;
        EXPECT_EQ(ReadCurvesSettings(MakeText(row.spec), 191, 197, curves), row.accepted);
        if (row.accepted) {
            EXPECT_EQ(curves.Nodes(kCurveRed), row.red);
            EXPECT_EQ(curves.Nodes(kCurveBlue), row.red);
            EXPECT_EQ(curves.channel, kCurveRed);
            EXPECT_EQ(curves.selection, 1);
            EXPECT_EQ(curves.warning, 1);
        } else {
            EXPECT_EQ(curves.Nodes(kCurveRed), before.Nodes(kCurveRed));
            EXPECT_EQ(curves.Nodes(kCurveComposite), before.Nodes(kCurveComposite));
        }
    }
}

TEST(CurveSetTest, TextsThatAreNoCommandChangeNothing) {
    for (const wchar_t* text : {L"", L"<command>", L"Curves", L"<a><b></a>"}) {
        CurveSet curves;
        curves.SetNodes(kCurveGreen, kMoved);
        EXPECT_FALSE(ReadCurvesSettings(text, 191, 197, curves)) << std::wstring(text).size();
        EXPECT_EQ(curves.Nodes(kCurveGreen), kMoved);
    }
}

// The built-in preset carries no control size: its nodes stand as they are on any control.
TEST(CurveSetTest, TheBuiltInPresetIsNotRescaled) {
    for (const auto& [width, height] : {std::pair{191, 197}, std::pair{382, 394}}) {
        CurveSet curves;
        ASSERT_TRUE(ReadCurvesSettings(DefaultCurvesPreset(), width, height, curves));
        for (int c = 0; c < CurveSet::kChannels; ++c)
            EXPECT_EQ(curves.Nodes(c), (std::vector<CurveNode>{{30, 10}, {60, 80}})) << c;
        EXPECT_EQ(curves.channel, kCurveComposite);
        EXPECT_EQ(curves.selection, 0);
        EXPECT_EQ(curves.showHistogram, 1);
        EXPECT_EQ(curves.warning, 0);
    }
}

// The text lists its parameters in the page's order, and what it holds is read back.
TEST(CurveSetTest, WrittenTextsKeepTheParameterOrder) {
    CurveSet curves;
    curves.SetNodes(kCurveComposite, kMoved);
    curves.channel = kCurveGreen, curves.selection = 2, curves.showHistogram = 0, curves.warning = 1;
    const std::wstring text = WriteCurvesSettings(curves);
    size_t at = 0;
    for (const wchar_t* id :
         {L"NumBlueNodes", L"NumRedNodes", L"NumGreenNodes", L"NumRGBNodes", L"CurrentChannel", L"CurrentSelection",
          L"ShowHistogram", L"CurveControlWidth", L"CurveControlHeight", L"BlueNodesX0", L"BlueNodesY0", L"RedNodesX0",
          L"GreenNodesX1", L"RGBNodesX2", L"RGBNodesY2", L"Warning"}) {
        const size_t next = text.find(L"\"" + std::wstring(id) + L"\"", at);
        ASSERT_NE(next, std::wstring::npos) << std::wstring(id).size();
        at = next;
    }
    CurveSet read;
    ASSERT_TRUE(ReadCurvesSettings(text, 191, 197, read));
    EXPECT_EQ(read.Nodes(kCurveComposite), kMoved);
    EXPECT_EQ(read.channel, kCurveGreen);
    EXPECT_EQ(read.selection, 2);
    EXPECT_EQ(read.showHistogram, 0);
    EXPECT_EQ(read.warning, 1);
}

TEST(CurveSetTest, RescaleTouchesOnlyAxesWhoseSizesAreBothKnown) {
    struct Row {
        int storedW, storedH, newW, newH;
        CurveNode node;  // (100, 101) afterwards
    } rows[] = {
        {191, 197, 191, 197, {100, 101}}, {382, 197, 191, 197, {50, 101}}, {191, 197, 382, 394, {200, 202}},
        {0, 197, 382, 394, {100, 202}},   {191, 197, 0, 0, {100, 101}},    {3, 3, 2, 2, {67, 67}},
    };
    for (const Row& row : rows) {
        CurveSet curves;
        curves.SetControlSize(row.storedW, row.storedH);
        curves.SetNodes(kCurveRed, {{0, 0}, {100, 101}});
        curves.Rescale(row.newW, row.newH);
        EXPECT_EQ(curves.Nodes(kCurveRed)[1], row.node) << row.storedW << " to " << row.newW;
    }
}

// HasEffect: none after a reset; moving one node of any channel is an effect.
TEST(CurveSetTest, AnyCurveOffTheIdentityHasAnEffect) {
    CurveSet curves;
    EXPECT_EQ(curves.Nodes(kCurveBlue), (std::vector<CurveNode>{{0, 197}, {191, 0}}));
    EXPECT_FALSE(curves.HasEffect());
    for (int c = 0; c < CurveSet::kChannels; ++c) {
        curves.Reset();
        curves.SetNodes(c, {{0, 197}, {191, 1}});
        EXPECT_TRUE(curves.HasEffect()) << c;
    }
    curves.Reset();
    EXPECT_FALSE(curves.HasEffect());
}

TEST(CurveSetTest, TheTableFollowsTheSourcesDepth) {
    EXPECT_EQ(CurveTableSize(PF_RGB24), 256);
    EXPECT_EQ(CurveTableSize(PF_RGB48), 65536);
    EXPECT_EQ(CurveTableSize(PF_GRAY8), 256);
}

namespace {

// A 4 × 1 image with the given channel values (red, green, blue per pixel) at either depth.
CDIBPtr Strip(int bits, const std::vector<std::array<int, 3>>& rgb) {
    CDIBPtr image = testimg::Blank(int(rgb.size()), 1, bits);
    uint8_t* row = image->GetScanLine(0);
    for (size_t x = 0; x < rgb.size(); ++x) {
        if (bits == 24) {
            row[x * 3] = uint8_t(rgb[x][2]), row[x * 3 + 1] = uint8_t(rgb[x][1]), row[x * 3 + 2] = uint8_t(rgb[x][0]);
        } else {
            auto* words = reinterpret_cast<uint16_t*>(row) + x * 4;
            words[0] = uint16_t(rgb[x][0]), words[1] = uint16_t(rgb[x][1]), words[2] = uint16_t(rgb[x][2]);
        }
    }
    return image;
}

std::array<int, 3> At(const CDIBPtr& image, int x) {
    const uint8_t* row = image->GetScanLine(0);
    if (image->GetBitCount() == 24) return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    const auto* words = reinterpret_cast<const uint16_t*>(row) + x * 4;
    return {words[0], words[1], words[2]};
}

}  // namespace

// The identity leaves both depths as they are (a 48-bit source is looked up in 65,536 entries:
// no banding); the composite curve's lift is added to each channel and clamped; the overlay
// paints what is pushed to the top red and what is pushed to 0 green.
TEST(CurveSetTest, RenderingTinyImages) {
    for (int bits : {24, 64}) {
        SCOPED_TRACE(bits);
        const int top = bits == 24 ? 255 : 65535;
        const CDIBPtr source = Strip(bits, {{0, 0, 0}, {10, 100, 200}, {top / 3, top / 2, top}, {1, 2, 3}});
        CurveSet curves;
        CurveTables tables = SampleCurveTables(curves, 256);  // a 48-bit render samples again
        CDIBPtr same = RenderCurves(source, curves, tables, nullptr, nullptr, 0);
        ASSERT_FALSE(same.IsNull());
        EXPECT_EQ(tables.size, bits == 24 ? 256 : 65536);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(same, x), At(source, x)) << x;

        // The composite lifted to a flat top: every channel clamps at the top.
        curves.SetNodes(kCurveComposite, {{0, 0}, {191, 0}});
        tables = {};
        CDIBPtr lifted = RenderCurves(source, curves, tables, nullptr, nullptr, 0);
        ASSERT_FALSE(lifted.IsNull());
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(lifted, x), (std::array<int, 3>{top, top, top})) << x;

        // Overlay: red pushed up to the top, blue pushed down to 0.
        curves.Reset();
        curves.SetNodes(kCurveRed, {{0, 0}, {191, 0}});
        curves.SetNodes(kCurveBlue, {{0, 197}, {191, 197}});
        tables = {};
        CDIBPtr marked = RenderCurves(source, curves, tables, nullptr, nullptr, 1);
        CDIBPtr plain = RenderCurves(source, curves, tables, nullptr, nullptr, 0);
        ASSERT_FALSE(marked.IsNull());
        EXPECT_EQ(At(plain, 1), (std::array<int, 3>{top, At(source, 1)[1], 0}));
        EXPECT_NE(At(marked, 1), At(plain, 1));
        const std::array<int, 3> mark = At(marked, 1);
        EXPECT_TRUE(mark == (std::array<int, 3>{top, 0, 0}) || mark == (std::array<int, 3>{0, top, 0}));
    }
}

TEST(CurveSetTest, OnlyRGBSourcesRender) {
    CurveSet curves;
    CurveTables tables;
    EXPECT_TRUE(RenderCurves(testimg::Blank(4, 1, 8), curves, tables, nullptr, nullptr, 0).IsNull());
    EXPECT_TRUE(RenderCurves(CDIBPtr(), curves, tables, nullptr, nullptr, 0).IsNull());
}

namespace {

// Binary PPM with 16-bit samples (big-endian), which ImageMagick reads and writes as it is.
void WritePpm16(const std::string& path, int width, int height, const std::vector<std::array<int, 3>>& rgb) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "P6\n%d %d\n65535\n", width, height);
    for (const auto& p : rgb)
        for (int v : p) {
            const unsigned char bytes[2] = {uint8_t(v >> 8), uint8_t(v & 0xFF)};
            std::fwrite(bytes, 1, 2, file);
        }
    std::fclose(file);
}

std::vector<std::array<int, 3>> ReadPpm16(const std::string& path, int& width, int& height) {
    std::vector<std::array<int, 3>> rgb;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return rgb;
    int maximum = 0;
    if (std::fscanf(file, "P6 %d %d %d", &width, &height, &maximum) == 3 && maximum == 65535 && std::fgetc(file) != EOF) {
        rgb.resize(size_t(width) * size_t(height));
        for (auto& p : rgb)
            for (int& v : p) {
                unsigned char bytes[2] = {0, 0};
                if (std::fread(bytes, 1, 2, file) != 2) return {};
                v = bytes[0] << 8 | bytes[1];
            }
    }
    std::fclose(file);
    return rgb;
}

}  // namespace

// Checked against ImageMagick: a 16-bit PNG made from a gradient is mapped by `convert -clut` through
// the tables the page samples (each channel's table plus the composite's offset, held to 0..65535);
// our 48-bit render differs from it by at most one 8-bit level on average.
TEST(CurveSetTest, SixteenBitRenderMatchesImageMagickClut) {
    if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is not installed";
    char folder[] = "/tmp/lumvue-curves-clut-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;

    constexpr int kWidth = 256, kHeight = 3;
    std::vector<std::array<int, 3>> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back({x * 257, (x * 131 + y * 977) % 65536, 65535 - x * 200});
    WritePpm16(dir + "/source.ppm", kWidth, kHeight, pixels);
    ASSERT_EQ(std::system(("convert " + dir + "/source.ppm -depth 16 " + dir + "/source.png").c_str()), 0);

    CurveSet curves;
    curves.SetNodes(kCurveComposite, {{0, 197}, {60, 150}, {130, 40}, {191, 0}});
    curves.SetNodes(kCurveRed, {{0, 170}, {191, 0}});
    curves.SetNodes(kCurveBlue, {{0, 197}, {100, 120}, {191, 30}});
    const CurveTables tables = SampleCurveTables(curves, 65536);
    std::vector<std::array<int, 3>> clut(65536);
    const int channels[3] = {kCurveRed, kCurveGreen, kCurveBlue};
    for (int v = 0; v < 65536; ++v)
        for (int c = 0; c < 3; ++c)
            clut[size_t(v)][size_t(c)] =
                std::clamp(tables.tables[size_t(channels[c])][size_t(v)] + tables.tables[kCurveComposite][size_t(v)] - v,
                           0, 65535);
    WritePpm16(dir + "/clut.ppm", 65536, 1, clut);
    // Debian's policy holds images to 16,384 pixels across; the table needs 65,536.
    {
        std::FILE* policy = std::fopen((dir + "/policy.xml").c_str(), "w");
        ASSERT_NE(policy, nullptr);
        std::fputs("<policymap><policy domain=\"resource\" name=\"width\" value=\"128KP\"/></policymap>\n", policy);
        std::fclose(policy);
    }
    ASSERT_EQ(std::system(("MAGICK_CONFIGURE_PATH=" + dir + " convert " + dir + "/source.png " + dir + "/clut.ppm -interpolate Integer -clut -depth 16 " +
                           dir + "/magick.ppm")
                              .c_str()),
              0);
    int w = 0, h = 0;
    const std::vector<std::array<int, 3>> magick = ReadPpm16(dir + "/magick.ppm", w, h);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);

    CDIBPtr source = testimg::Blank(kWidth, kHeight, 64);
    for (int y = 0; y < kHeight; ++y) {
        auto* words = reinterpret_cast<uint16_t*>(source->GetScanLine(kHeight - 1 - y));
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) words[x * 4 + c] = uint16_t(pixels[size_t(y * kWidth + x)][size_t(c)]);
    }
    CurveTables ours = tables;
    const CDIBPtr result = RenderCurves(source, curves, ours, nullptr, nullptr, 0);
    ASSERT_FALSE(result.IsNull());
    double difference = 0, moved = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto* words = reinterpret_cast<const uint16_t*>(result->GetScanLine(kHeight - 1 - y));
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t i = size_t(y * kWidth + x);
                difference += std::abs(int(words[x * 4 + c]) - magick[i][size_t(c)]);
                moved += std::abs(magick[i][size_t(c)] - pixels[i][size_t(c)]);
            }
    }
    const double samples = kWidth * kHeight * 3;
    EXPECT_LE(difference / samples, 65535.0 / 256.0);
    EXPECT_GT(moved / samples, 2000.0);  // the curves do change the picture
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace CurveSetTest_cpp
