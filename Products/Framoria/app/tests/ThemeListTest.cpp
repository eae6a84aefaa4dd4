/*
 * Checks how CThemeList turns folders of INI files and PNG textures into an ordered list of frame
 * themes, and which damaged themes it leaves out. The themes are written on the spot: Gradient
 * makes the pixels, WritePng stores them, WriteIni has Python write the INI file, and WriteTheme
 * joins these after a ThemeFixture. One decoder serves the whole suite, while each test gets an
 * empty folder, a new list and its own traces. Decoded textures are held against libpng's reading
 * of the same file. The tests need python3 on the path, and pngcheck for the shipped themes.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FramoriaApp/ThemeList.h"
#include "ImageLib/PixelFormat.h"
#include "ThemeDecoding.h"
#include "Win/TextCodec.h"

namespace ThemeListTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace framoria;

namespace {

// Straight-alpha RGBA pixels, top row first.
struct Picture {
    int width = 0, height = 0;
    // Four bytes a pixel with no padding between rows. ReadPngAsBgra fills it in the order blue,
    // green, red, alpha instead.
    std::vector<uint8_t> rgba;
};

// The factors differ by channel and direction, so swapped rows, columns or colours change the
// bytes. Pixel x = 1, y = 2 becomes 47, 85, 25 with alpha 135.
Picture Gradient(int width, int height, bool partialAlpha) {
    Picture p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* q = &p.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            // The cast wraps at 256: x = 10, y = 0 gives 370, stored as 114.
            q[0] = uint8_t(x * 37 + y * 5);
            q[1] = uint8_t(y * 41 + 3);
            q[2] = uint8_t(x * y * 7 + 11);
            // The first pixel gets alpha 0 but the colour 0, 3, 11. A decoder that multiplied
            // colour by alpha would turn it into black and be noticed.
            q[3] = partialAlpha ? uint8_t((x * 29 + y * 53) % 256) : 255;
        }
    return p;
}

// Written by libpng itself: RGBA, or RGB when `alpha` is false.
void WritePng(const fs::path& path, const Picture& picture, bool alpha) {
    png_image image{};
    // libpng's simplified interface wants a zeroed structure with its version filled in before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGBA;
    if (alpha) {
        // The row stride of 0 tells libpng that the rows lie packed one after the other.
        // ASSERT_TRUE leaves only this helper on failure, which is why it returns void.
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr)) << path;
        return;
    }
    std::vector<uint8_t> rgb;
    // Takes bytes i to i + 2 of each pixel; the end pointer at i + 3 is excluded, so alpha is
    // dropped.
    for (size_t i = 0; i < picture.rgba.size(); i += 4) rgb.insert(rgb.end(), &picture.rgba[i], &picture.rgba[i + 3]);
    image.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) << path;
}

// libpng's own reading of a file as straight-alpha BGRA, top row first.
Picture ReadPngAsBgra(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    // A file that cannot be read gives a picture of width 0, which the caller has to check.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    // Set between the two calls: the first fills in the file's own format, the second converts to
    // the one requested here. A file without alpha comes out with alpha 255.
    image.format = PNG_FORMAT_BGRA;
    p.width = int(image.width);
    p.height = int(image.height);
    // The size follows from the format, so it is taken only after the format is set.
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    // A read that breaks off yields an empty picture rather than half-filled pixels.
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) p = Picture();
    return p;
}

// A section of an INI file: key, value.
using Section = std::vector<std::pair<std::string, std::string>>;
using IniContent = std::vector<std::pair<std::string, Section>>;

// Makes a Python string literal: a'b becomes 'a\'b'. Backslashes are escaped too; line breaks are
// not, so the text must have none.
std::string PythonText(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\\' || c == '\'') quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// The INI file is written by Python's configparser, which lower-cases the keys and puts blanks
// around '=': the reader meets a file it did not write.
void WriteIni(const fs::path& path, const IniContent& content) {
    // The script is written beside the INI file, so that folder must already exist.
    const fs::path script = path.parent_path() / "write-ini.py";
    std::ofstream out(script);
    // RawConfigParser takes a percent sign in a value literally, where the standard parser would
    // try to expand it.
    out << "import configparser\nc = configparser.RawConfigParser()\n";
    for (const auto& [name, keys] : content) {
        out << "c.add_section(" << PythonText(name) << ")\n";
        for (const auto& [key, value] : keys)
            out << "c.set(" << PythonText(name) << ", " << PythonText(key) << ", " << PythonText(value) << ")\n";
    }
    out << "with open(" << PythonText(path.string()) << ", 'w') as f:\n    c.write(f)\n";
    // Closing flushes the script to disk before Python is started on it.
    out.close();
    // A section named twice makes add_section raise, so Python exits with an error and the check
    // fails.
    ASSERT_EQ(std::system(("python3 '" + script.string() + "'").c_str()), 0);
    fs::remove(script);
}

// File, section and key names are all built from these two lists: section Play, key Hover, file
// PlayHover.png.
const char* const kButtonNames[] = {"Previous", "Pause", "Play", "Next", "Close"};
const char* const kStateNames[] = {"Normal", "Down", "Hover"};

struct ThemeFixture {
    std::string folder;
    std::string styleName;  // empty: no "styleName"
    // Sets ButtonsInclude only. The button pictures and sections are written either way, so a
    // theme without buttons can still carry a broken one.
    bool buttons = true;
    std::string brokenFile;  // this file of the theme is written as text
    bool withIni = true;
    // Names the BkTexture value, not the file written: bk.png is made even when this is empty.
    std::string background = "bk.png";
};
// Gives the defaults, so that a case spells out only what sets it apart.
ThemeFixture Fixture(std::string folder, std::string styleName, bool buttons = true, std::string brokenFile = "",
               bool withIni = true, std::string background = "bk.png") {
    return {std::move(folder), std::move(styleName), buttons, std::move(brokenFile), withIni, std::move(background)};
}

// A theme whose pictures are small PNGs of distinct sizes: corner tl 6x5, tr 7x6, bl 8x7, br 9x8,
// borders 2x3, background 4x4, buttons 10x10.
void WriteTheme(const fs::path& root, const ThemeFixture& fixture) {
    const fs::path dir = root / fixture.folder;
    fs::create_directories(dir);
    // Nine frame pictures here and five times three buttons below make 24 files. The four corners
    // differ in size so that a test can tell which file ended up in which place.
    std::map<std::string, std::pair<int, int>> files = {
        {"tl.png", {6, 5}}, {"tr.png", {7, 6}}, {"bl.png", {8, 7}}, {"br.png", {9, 8}}, {"l.png", {2, 3}},
        {"t.png", {2, 3}},  {"r.png", {2, 3}},  {"b.png", {2, 3}},  {"bk.png", {4, 4}}};
    for (const char* button : kButtonNames)
        for (const char* state : kStateNames) files[std::string(button) + state + ".png"] = {10, 10};
    for (const auto& [name, size] : files) {
        // The broken picture exists but holds text, so it fails in decoding and not in opening. An
        // empty brokenFile matches no name and leaves all pictures whole.
        if (name == fixture.brokenFile) std::ofstream(dir / name) << "not a picture\n";
        else WritePng(dir / name, Gradient(size.first, size.second, true), true);
    }
    if (!fixture.withIni) return;
    Section info = {{"ShadowshiftX", "3"}, {"ShadowshiftY", "-2"}, {"ButtonsInclude", fixture.buttons ? "1" : "0"},
                    {"BkTexture", fixture.background}};
    // The key is left out altogether when there is no name. LoadsEveryWholeThemeInNameOrder
    // expects such a theme to be called "0".
    if (!fixture.styleName.empty()) info.insert(info.begin(), {"styleName", fixture.styleName});
    IniContent ini = {
        {"Info", info},
        {"FrameCorner", {{"Topleft", "1, 2, tl.png"}, {"Topright", "5, 7, tr.png"}, {"Bottomleft", "bl.png"},
                         {"Bottomright", " 4 ,br.png"}}},
        {"FrameBorder", {{"left", "l.png"}, {"top", "t.png"}, {"right", "r.png"}, {"bottom", "b.png"}}}};
    for (const char* button : kButtonNames) {
        Section keys;
        for (const char* state : kStateNames) keys.push_back({state, std::string(button) + state + ".png"});
        ini.push_back({button, keys});
    }
    // The INI file bears its folder's name, as in Alpha/Alpha.ini.
    WriteIni(dir / (fixture.folder + ".ini"), ini);
}

std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

class ThemeListTest : public ::testing::Test {
protected:
    // The decoder is started once for all tests. Start wipes the root and puts the registry into
    // it, so it has to run before the tests make their own folders there.
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("framoria-themes-" + std::to_string(::getpid()));
        ASSERT_TRUE(decoding_.Start(root_));
    }
    static void TearDownTestSuite() { decoding_.Stop(); }
    void SetUp() override {
        // Each test works in a folder named after itself, which keeps its themes apart from the
        // registry folder beside it.
        dir_ = root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Trace lines go to a member of this same test object. The second argument is the text
        // each line begins with.
        themes_.SetTrace([this](const std::wstring& line) { traces_.push_back(line); }, L"Theme texture failed:");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static inline fs::path root_;
    static inline framoria::testing::ThemeDecoding decoding_;
    fs::path dir_;
    CThemeList themes_;
    std::vector<std::wstring> traces_;
};

// The file name follows the last comma, and the first comma parts the two numbers before it. In
// "1,2,3,c.png" the rest "1,2,3" gives 1 and "2,3", which reads as 2. With one number only, it
// counts as y: " 4 ,br.png" gives x 0 and y 4.
TEST_F(ThemeListTest, TextureEntriesSplitAtTheLastAndFirstComma) {
    struct Case {
        const char* entry;
        const wchar_t* file;
        int x, y;
    };
    const Case cases[] = {
        {"tl.png", L"tl.png", 0, 0},
        {" 4 ,br.png", L"br.png", 0, 4},
        {"5, 7, tr.png", L"tr.png", 5, 7},
        {"-3,x,y.png", L"y.png", -3, 0},       // the numbers read as the C runtime reads them
        {"  +12px ,\t-8 , a b.png", L"a b.png", 12, -8},
        {"1,2,3,c.png", L"c.png", 1, 2},       // the second number stops at its comma
        {",", L"", 0, 0},
        {"", L"", 0, 0},
    };
    Section keys;
    for (size_t i = 0; i < std::size(cases); ++i) keys.push_back({"Entry" + std::to_string(i), cases[i].entry});
    const fs::path ini = dir_ / "entries.ini";
    WriteIni(ini, {{"FrameCorner", keys}});
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Start values that no case expects, so an output left untouched would show, also for the
        // empty entry.
        std::wstring file = L"unset";
        int x = 99, y = 99;
        // Python wrote the key as "entry0" and the test asks for "ENTRY0": key names must be found
        // whatever their case.
        CThemeList::ReadTextureEntry(Wide(ini), L"FrameCorner", (L"ENTRY" + std::to_wstring(i)).c_str(), file, x, y);
        EXPECT_EQ(file, cases[i].file) << cases[i].entry;
        EXPECT_EQ(x, cases[i].x) << cases[i].entry;
        EXPECT_EQ(y, cases[i].y) << cases[i].entry;
    }
}

TEST_F(ThemeListTest, LoadsEveryWholeThemeInNameOrder) {
    // Written in reverse name order: the list follows the names, not the folder's listing.
    const ThemeFixture fixtures[] = {
        Fixture("Zeta", "Zeta"),
        Fixture("NoIni", "NoIni", true, "", false),
        Fixture("Nameless", ""),
        Fixture("BrokenCorner", "BrokenCorner", true, "tr.png"),
        Fixture("BrokenButtonNoButtons", "BrokenButtonNoButtons", false, "PauseHover.png"),
        Fixture("BrokenButton", "BrokenButton", true, "NextDown.png"),
        Fixture("BrokenBackground", "BrokenBackground", true, "bk.png"),
        Fixture("BrokenBorder", "BrokenBorder", true, "b.png"),
        Fixture("Beta", "Twin", false),
        Fixture("Alpha", "Twin"),
        Fixture("EmptyName", "Empty", true, "", true, ""),
    };
    for (const ThemeFixture& fixture : fixtures) WriteTheme(dir_, fixture);
    // An INI file lying directly in the themes folder is no theme. Its name sorts first, so taking
    // it would shift every index below.
    std::ofstream(dir_ / "Aaa.ini") << "[Info]\nstyleName=plain file\n";

    ASSERT_TRUE(themes_.LoadThemes(dir_));
    std::vector<std::wstring> names;
    for (int i = 0; i < themes_.GetThemeCount(); ++i) names.push_back(themes_.GetTheme(i)->styleName);
    // Of eleven fixtures seven stay; NoIni, BrokenCorner, BrokenButton and BrokenBorder drop out.
    // The order follows the folders and not the style names: Alpha and Beta are both "Twin", and
    // Nameless, shown as "0", comes after EmptyName.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Twin", L"Twin", L"BrokenBackground", L"BrokenButtonNoButtons",
                                                L"Empty", L"0", L"Zeta"}));
    EXPECT_EQ(themes_.GetDefaultTheme(), themes_.GetTheme(0));
    EXPECT_EQ(themes_.GetTheme(-1), nullptr);
    EXPECT_EQ(themes_.GetTheme(themes_.GetThemeCount()), nullptr);
    // Two themes of one name: the look-ups find the first; names compare exactly.
    EXPECT_EQ(themes_.FindThemeIndex(L"Twin"), 0);
    EXPECT_EQ(themes_.FindThemeIndex(L"twin"), -1);
    STYLERES* found = nullptr;
    EXPECT_TRUE(themes_.FindTheme(L"Zeta", found));
    EXPECT_EQ(found, themes_.GetTheme(6));
    // The pointer still holds Zeta from the look-up before, so this shows that a failed search
    // resets it to null.
    EXPECT_FALSE(themes_.FindTheme(L"Missing", found));
    EXPECT_EQ(found, nullptr);

    const STYLERES& alpha = *themes_.GetTheme(0);
    EXPECT_EQ(alpha.hasButtons, 1);
    EXPECT_EQ(themes_.GetTheme(1)->hasButtons, 0);
    EXPECT_EQ(themes_.GetTheme(3)->hasButtons, 0);  // its broken button is never read
    // Offsets: top-left and bottom-right keep theirs, the other corners read theirs and drop them.
    EXPECT_EQ(std::make_pair(alpha.topLeftX, alpha.topLeftY), std::make_pair(1, 2));
    EXPECT_EQ(std::make_pair(alpha.bottomRightX, alpha.bottomRightY), std::make_pair(0, 4));
    EXPECT_EQ(std::make_pair(alpha.topRightX, alpha.topRightY), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(alpha.bottomLeftX, alpha.bottomLeftY), std::make_pair(0, 0));
    EXPECT_EQ(std::make_pair(alpha.shadowShiftX, alpha.shadowShiftY), std::make_pair(3, -2));
    // Each picture is the file its key names (told apart by size), at 32 bits.
    auto size = [](const CDIBPtr& image) { return image.IsNull() ? std::make_pair(0, 0) : std::make_pair(image->GetWidth(), image->GetHeight()); };
    EXPECT_EQ(size(alpha.topLeft), std::make_pair(6, 5));
    EXPECT_EQ(size(alpha.topRight), std::make_pair(7, 6));
    EXPECT_EQ(size(alpha.bottomLeft), std::make_pair(8, 7));
    EXPECT_EQ(size(alpha.bottomRight), std::make_pair(9, 8));
    for (const CDIBPtr* border : {&alpha.left, &alpha.top, &alpha.right, &alpha.bottom})
        EXPECT_EQ(size(*border), std::make_pair(2, 3));
    EXPECT_EQ(size(alpha.background), std::make_pair(4, 4));
    for (int button = 0; button < kButtonTripleCount; ++button)
        for (int state = 0; state < kButtonStateCount; ++state) {
            const CDIBPtr& image = alpha.buttons[button][state];
            // The list has room for more buttons than a frame uses; the places beyond
            // kFrameButtonCount must stay empty.
            EXPECT_EQ(size(image), button < kFrameButtonCount ? std::make_pair(10, 10) : std::make_pair(0, 0));
            if (!image.IsNull()) {
                EXPECT_EQ(image->GetPixelFormat(), PF_RGBA32);
            }
        }
    // A broken or missing background keeps the theme without one.
    EXPECT_TRUE(themes_.GetTheme(2)->background.IsNull());
    EXPECT_TRUE(themes_.GetTheme(4)->background.IsNull());
    EXPECT_FALSE(themes_.GetTheme(2)->topLeft.IsNull());

    // Each failure is traced with the file it met.
    const std::wstring prefix = L"Theme texture failed: ";
    // Builds the expected line from label, an optional word, full path and line break. Only
    // background failures carry the word "Texture ". An empty file name leaves the folder's path
    // with a closing slash.
    auto traced = [&](const std::string& folder, const std::string& file, const wchar_t* what = L"") {
        return prefix + what + Wide(dir_ / folder / file) + L"\n";
    };
    // The lines come in folder order. NoIni has no file name for any picture and yet gives one
    // line, so loading stops at the first failure. BrokenButtonNoButtons gives none, as its
    // buttons are not read. The whole list is compared, so an extra line fails as well.
    const std::vector<std::wstring> expected = {
        traced("BrokenBackground", "bk.png", L"Texture "), traced("BrokenBorder", "b.png"),
        traced("BrokenButton", "NextDown.png"), traced("BrokenCorner", "tr.png"),
        traced("EmptyName", "", L"Texture "), traced("NoIni", "")};
    EXPECT_EQ(traces_, expected);

    // The reference and pointers taken from the list above must not be used after this call.
    themes_.FreeThemes();
    EXPECT_EQ(themes_.GetThemeCount(), 0);
    EXPECT_EQ(themes_.GetDefaultTheme(), nullptr);
}

// Plain would load by itself, as Beta does in the test above, and Broken falls to its unreadable
// button. With no theme with buttons left, LoadThemes reports failure and keeps not even Plain.
TEST_F(ThemeListTest, WithoutAThemeWithButtonsNothingStays) {
    WriteTheme(dir_, Fixture("Plain", "Plain", false));
    WriteTheme(dir_, Fixture("Broken", "Broken", true, "PlayNormal.png"));
    EXPECT_FALSE(themes_.LoadThemes(dir_));
    EXPECT_EQ(themes_.GetThemeCount(), 0);
    EXPECT_EQ(themes_.GetDefaultTheme(), nullptr);
    EXPECT_FALSE(themes_.LoadThemes(dir_ / "missing"));
}

TEST_F(ThemeListTest, CornerEntriesWithoutAUsableFileSkipTheTheme) {
    // An entry naming no file, and a file name longer than the system takes, fail as pictures
    // that do not decode.
    WriteTheme(dir_, Fixture("Bad", "Bad"));
    // The second text has two numbers but only a blank for a name. The third name is 304
    // characters long, beyond the 255 that Linux file systems commonly allow.
    for (const std::string& topLeft : {std::string(","), std::string("1,2, "), std::string(300, 'a') + ".png"}) {
        traces_.clear();
        // Replaces only the INI file; the whole pictures from WriteTheme stay, so the top-left
        // entry alone decides. Buttons are switched off to keep them out of it.
        WriteIni(dir_ / "Bad" / "Bad.ini",
                 {{"Info", {{"ButtonsInclude", "0"}}},
                  {"FrameCorner", {{"Topleft", topLeft}, {"Topright", "tr.png"}, {"Bottomleft", "bl.png"},
                                   {"Bottomright", "br.png"}}},
                  {"FrameBorder", {{"left", "l.png"}, {"top", "t.png"}, {"right", "r.png"}, {"bottom", "b.png"}}}});
        EXPECT_FALSE(themes_.LoadTheme(Wide(dir_ / "Bad" / "Bad.ini"))) << topLeft;
        // The traces are cleared in each round, so a single line means that loading ended at the
        // bad corner.
        EXPECT_EQ(traces_.size(), 1u) << topLeft;
    }
    EXPECT_EQ(themes_.GetThemeCount(), 0);
}

TEST_F(ThemeListTest, TexturesKeepTheFilesStraightAlpha) {
    // A texture with every level of alpha and one without alpha, beside libpng's own reading.
    const Picture partial = Gradient(23, 17, true);
    WritePng(dir_ / "partial.png", partial, true);
    WritePng(dir_ / "opaque.png", Gradient(19, 11, false), false);
    const std::wstring ini = Wide(dir_ / "theme.ini");
    for (const char* name : {"partial.png", "opaque.png"}) {
        const Picture expected = ReadPngAsBgra(dir_ / name);
        // Width 0 means that libpng could not read the file. Without this stop the loops below
        // would compare nothing and pass.
        ASSERT_GT(expected.width, 0);
        const CDIBPtr texture = CThemeList::DecodeTexture(ini, win::Utf8ToWide(name));
        ASSERT_FALSE(texture.IsNull()) << name;
        // The byte comparison counts four bytes a pixel, so the format must be settled first. The
        // file without alpha must come out at 32 bits too.
        ASSERT_EQ(texture->GetPixelFormat(), PF_RGBA32) << name;
        ASSERT_EQ(texture->GetWidth(), expected.width);
        ASSERT_EQ(texture->GetHeight(), expected.height);
        int differing = 0;
        for (int y = 0; y < expected.height; ++y) {
            // The image's rows need not lie top first in memory, so MemoryRowOf turns a row
            // counted from the top into its place there. libpng's rows are already in that order.
            const uint8_t* row = texture->GetScanLine(texture->MemoryRowOf(y));
            const uint8_t* want = &expected.rgba[size_t(y) * size_t(expected.width) * 4];
            // Stops after width * 4 bytes and so leaves out any padding at the row's end.
            // Differences are counted, as a check on each byte could print up to 23 * 17 * 4 =
            // 1564 failures.
            for (int i = 0; i < expected.width * 4; ++i) differing += row[i] != want[i];
        }
        EXPECT_EQ(differing, 0) << name;
    }
}

// The indexes follow the folder order, so a theme added to the shipped set changes the count and
// perhaps the positions checked here.
TEST_F(ThemeListTest, ShippedThemesLoadAndPassPngcheck) {
    ASSERT_TRUE(themes_.LoadThemes(FRAMORIA_THEMES));
    ASSERT_EQ(themes_.GetThemeCount(), 3);
    EXPECT_EQ(themes_.GetTheme(0)->styleName, L"Ebony");
    EXPECT_EQ(themes_.GetDefaultTheme(), themes_.GetTheme(0));
    EXPECT_EQ(themes_.FindThemeIndex(L"Paper"), 1);
    EXPECT_EQ(themes_.FindThemeIndex(L"Silver"), 2);
    EXPECT_EQ(themes_.GetTheme(1)->hasButtons, 0);
    EXPECT_EQ(themes_.GetTheme(2)->hasButtons, 1);
    EXPECT_FALSE(themes_.GetTheme(2)->background.IsNull());
    for (const auto& entry : fs::recursive_directory_iterator(FRAMORIA_THEMES)) {
        if (entry.path().extension() != ".png") continue;
        // Only the exit status matters. A machine without pngcheck gives a status other than 0 and
        // fails here as well.
        EXPECT_EQ(std::system(("pngcheck -q '" + entry.path().string() + "' > /dev/null").c_str()), 0) << entry.path();
    }
}

}  // namespace
}  // namespace
}  // namespace ThemeListTest_cpp
