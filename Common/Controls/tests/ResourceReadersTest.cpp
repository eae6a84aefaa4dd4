// The resource readers on the generated bundle (checked against icoutils' icotool) and on small
// broken inputs.
#include "Controls/AlphaBitmapHelper.h"
#include "Controls/Icon.h"
#include "Controls/ResourceReaders.h"
#include "Controls/menus/MenuTemplate.h"
#include "Controls/richtext/IconSources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "ToolOutput.h"

namespace ResourceReadersTest_cpp {
namespace {
namespace {

using Kind = ResourceModule::Kind;

// Built on the first call and shared by the tests that call it afterwards, so a failed load is
// reported in the test that happened to come first. The reference is const: a test that needs its
// own resources fills a separate module, as the sound test does.
const ResourceModule& Bundle() {
    static const ResourceModule module = [] {
        ResourceModule m;
        std::wstring error;
        // EXPECT rather than ASSERT, because ASSERT leaves with a plain return, which does not
        // compile in a lambda that returns a module.
        EXPECT_TRUE(LoadResourceFiles(CONTROLS_ARTWORK, m, error));
        return m;
    }();
    return module;
}

// Takes ints so that callers can write byte values without casts. Each is narrowed to 8 bits, so a
// value above 255 would silently wrap.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) { return std::vector<uint8_t>(values.begin(), values.end()); }

// Appends the text as 16-bit units, low byte first, then a zero unit. Empty text still adds the
// two zero bytes, which is how the separator below gets its text.
void PutText(std::vector<uint8_t>& out, const std::wstring& text) {
    for (wchar_t c : text)
        out.push_back(uint8_t(c)), out.push_back(uint8_t(c >> 8));
    out.push_back(0), out.push_back(0);
}

}  // namespace

TEST(Resources, GeneratedIconsAndCursorsAgreeWithIcotool) {
    int files = 0;
    for (const char* folder : {"icons", "cursors"})
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CONTROLS_ARTWORK) / folder)) {
            ++files;
            // The file's stem is its resource number in the bundle. std::stoul throws on a name
            // that does not start with a number, so stray files in these folders break the test.
            const UINT id = UINT(std::stoul(entry.path().stem().string()));
            const bool isCursor = entry.path().extension() == ".cur";
            std::istringstream listing(ToolOutput("icotool -l '" + entry.path().string() + "'"));
            int listed = 0;
            for (std::string line; std::getline(listing, line); ++listed) {
                int index = 0, width = 0, height = 0, depth = 0, hotX = 0, hotY = 0;
                std::vector<uint8_t> file;
                if (isCursor) {
                    // The palette size is matched but not stored (%*d), and sscanf does not count
                    // it, so a full match gives 6 and not 7.
                    ASSERT_EQ(std::sscanf(line.c_str(),
                                          "--cursor --index=%d --width=%d --height=%d --bit-depth=%d --palette-size=%*d "
                                          "--hotspot-x=%d --hotspot-y=%d",
                                          &index, &width, &height, &depth, &hotX, &hotY),
                              6)
                        << line;
                    const auto cursor = LoadCursorImage(&Bundle(), id, width, height, file);
                    ASSERT_TRUE(cursor) << line;
                    EXPECT_EQ(cursor->hotX, hotX);
                    EXPECT_EQ(cursor->hotY, hotY);
                    EXPECT_EQ(cursor->image.bitsPerPixel, depth);
                } else {
                    ASSERT_EQ(std::sscanf(line.c_str(), "--icon --index=%d --width=%d --height=%d --bit-depth=%d",
                                          &index, &width, &height, &depth),
                              4)
                        << line;
                    // The lookup takes a size but no depth. If a group lists 16 x 16 at two
                    // depths, both lines ask for the same image, which is why the check below
                    // expects 32 and not the listed depth.
                    const auto image = LoadIconGroupImage(&Bundle(), id, width, height, file);
                    ASSERT_TRUE(image) << line;  // every generated size has a 32-bit image
                    EXPECT_EQ(image->bitsPerPixel, 32);
                }
            }
            // If the tool printed nothing, the loop above would check nothing and the file would
            // pass unnoticed.
            EXPECT_GT(listed, 0) << entry.path();
        }
    // Counts the entries of both folders, so adding or removing an icon or cursor file means
    // changing this number.
    EXPECT_EQ(files, 24);  // eight icon groups, sixteen cursors
    std::vector<uint8_t> file;
    EXPECT_FALSE(LoadIconGroupImage(&Bundle(), 3600, 24, 24, file));  // a size the group lacks
    EXPECT_FALSE(LoadIconGroupImage(&Bundle(), 3600, 16, 16, file).value().mask.empty());
    EXPECT_FALSE(LoadIconGroupImage(&Bundle(), 1, 16, 16, file));
    EXPECT_FALSE(LoadCursorImage(&Bundle(), 7004, 16, 16, file));
}

TEST(Resources, BitmapFiles) {
    struct Case {
        UINT id;
        int width, height, bits;
    };
    for (const Case& c : {Case{3602, 170, 24, 32}, Case{3604, 11, 24, 32}, Case{7012, 15, 12, 24}}) {
        const CDIBPtr image = LoadBitmapResource(&Bundle(), c.id);
        ASSERT_FALSE(image.IsNull()) << c.id;
        EXPECT_EQ(image->GetWidth(), c.width);
        EXPECT_EQ(image->GetHeight(), c.height);
        EXPECT_EQ(image->GetBitCount(), c.bits);
    }
    // The TrueType mark stands on white: its top-left corner is white, a stem pixel is not.
    const CDIBPtr mark = LoadBitmapResource(&Bundle(), 7012);
    uint8_t bgr[3];
    mark->GetPixelRGB(0, 11, bgr);
    // The sum reaches 765 only when all three channels are 255, so one comparison proves white.
    EXPECT_EQ(bgr[0] + bgr[1] + bgr[2], 3 * 255);
    mark->GetPixelRGB(4, 5, bgr);
    EXPECT_EQ(bgr[2], 128);

    std::vector<uint8_t> file;
    ASSERT_TRUE(Bundle().LoadResource(Kind::Bitmap, 7012, file));
    // Steps of 7 share no factor with the 2-byte and 4-byte header fields, so the cuts fall inside
    // fields as well as between them. The whole file is never among the prefixes.
    for (size_t cut = 0; cut < file.size(); cut += 7)
        EXPECT_TRUE(ReadBitmapFile(std::span(file).first(cut)).IsNull()) << cut;
    auto compressed = file;
    // The compression field starts 16 bytes into the info header, which follows the 14-byte file
    // header: 14 + 16 = 30.
    compressed[30] = 1;  // run-length compression is not read
    EXPECT_TRUE(ReadBitmapFile(compressed).IsNull());
    auto farPixels = file;
    // The offset is stored low byte first in bytes 10 to 13. Setting the outer two makes it at
    // least 0x7F0000FF, still positive as a signed 32-bit number, so a check for negative offsets
    // alone would not catch it.
    farPixels[10] = 0xFF, farPixels[13] = 0x7F;  // pixel offset past the end
    EXPECT_TRUE(ReadBitmapFile(farPixels).IsNull());
    auto wide = file;
    // This is the top byte of the width, so 15 becomes 0x7F00000F. At 3 bytes a pixel a row no
    // longer fits in 32 bits, so a size check done in 32-bit arithmetic could wrap and accept the
    // file.
    wide[18 + 3] = 0x7F;  // width too large for the file
    EXPECT_TRUE(ReadBitmapFile(wide).IsNull());
}

TEST(Resources, ToolBars) {
    // Four 16-bit words come first, low byte first: version 1, image width, image height and the
    // number of entries. The entries follow; the last, 0x10 0x27, is 0x2710 = 10000. A zero entry
    // keeps its place in the list.
    const auto four = ParseToolBarResource(Bytes({1, 0, 16, 0, 15, 0, 4, 0, 100, 0, 101, 0, 0, 0, 0x10, 0x27}));
    ASSERT_TRUE(four);
    EXPECT_EQ(four->imageWidth, 16);
    EXPECT_EQ(four->imageHeight, 15);
    EXPECT_EQ(four->commands, (std::vector<UINT>{100, 101, 0, 10000}));
    EXPECT_FALSE(ParseToolBarResource(Bytes({2, 0, 16, 0, 15, 0, 0, 0})));       // another version
    // The count promises two entries and only one follows. The whole resource is refused rather
    // than returned with a shorter list.
    EXPECT_FALSE(ParseToolBarResource(Bytes({1, 0, 16, 0, 15, 0, 2, 0, 1, 0})));  // one word short
    EXPECT_FALSE(ParseToolBarResource(Bytes({1, 0, 0, 0, 15, 0, 0, 0})));        // no image width
}

TEST(Resources, MenuTemplatesNestAndEnd) {
    std::vector<uint8_t> t = {0, 0, 0, 0};
    // Appends one item: flags, command, text. A popup has no command word in the template, so -1
    // leaves it out; writing one would shift the text that follows. Flags and commands must fit in
    // one byte here.
    const auto item = [&](int flags, int command, const std::wstring& text) {
        t.push_back(uint8_t(flags)), t.push_back(0);
        if (command >= 0)
            t.push_back(uint8_t(command)), t.push_back(0);
        PutText(t, text);
    };
    // MF_END marks the last item of its own level. "one.jpg" closes Recent and returns to level 1,
    // "E&xit" closes File and returns to level 0, and "&Help" is the last item there, so the
    // template is complete once "&About" closes Help.
    item(MF_POPUP, -1, L"&File");
    item(0, 100, L"&Open");
    item(0, 0, L"");  // a separator
    item(MF_POPUP, -1, L"&Recent");
    item(MF_END, 103, L"one.jpg");
    item(MF_END, 101, L"E&xit");
    item(MF_POPUP | MF_END, -1, L"&Help");
    item(MF_END, 102, L"&About");
    // Taken before the stray byte is added, so the truncation loop below stops short of the
    // complete template.
    const size_t end = t.size();
    t.push_back(0xEE);  // bytes after the template are not read
    const auto items = ParseMenuTemplate(t);
    ASSERT_TRUE(items);
    struct Expect {
        UINT flags, command;
        const wchar_t* text;
        int level;
        bool ends;
    };
    // MF_END does not appear in the expected flags: the parser reports it through endsLevel
    // instead. Popups, which have no command word, report command 0.
    const Expect expected[] = {{MF_POPUP, 0, L"&File", 0, false}, {0, 100, L"&Open", 1, false}, {0, 0, L"", 1, false},
                               {MF_POPUP, 0, L"&Recent", 1, false}, {0, 103, L"one.jpg", 2, true},
                               {0, 101, L"E&xit", 1, true}, {MF_POPUP, 0, L"&Help", 0, true},
                               {0, 102, L"&About", 1, true}};
    ASSERT_EQ(items->size(), std::size(expected));
    for (size_t i = 0; i < items->size(); ++i) {
        const auto& got = (*items)[i];
        EXPECT_EQ(got.flags, expected[i].flags) << i;
        EXPECT_EQ(got.command, expected[i].command) << i;
        EXPECT_EQ(got.text, expected[i].text) << i;
        EXPECT_EQ(got.level, expected[i].level) << i;
        EXPECT_EQ(got.endsLevel, expected[i].ends) << i;
    }
    // The last bytes of the template are the terminator of the last text, so even a cut of one
    // byte leaves an item unfinished.
    for (size_t cut = 0; cut < end; ++cut)
        EXPECT_FALSE(ParseMenuTemplate(std::span(t).first(cut))) << cut;
    // A pop-up menu shows the first popup's own items: not "Recent" and what lies below it, nor Help's.
    std::vector<std::wstring> popup;
    for (const MenuTemplateItem& own : FirstPopupItems(*items)) popup.push_back(own.text);
    EXPECT_EQ(popup, (std::vector<std::wstring>{L"&Open", L"", L"E&xit"}));

    // Popups nested past the depth limit count as broken.
    std::vector<uint8_t> deep = {0, 0, 0, 0};
    for (int i = 0; i < kMaxMenuDepth + 1; ++i) {
        deep.push_back(MF_POPUP | MF_END), deep.push_back(0);
        PutText(deep, L"p");
    }
    EXPECT_FALSE(ParseMenuTemplate(deep));
    EXPECT_FALSE(ParseMenuTemplate(Bytes({1, 0, 0, 0, 0x80, 0, 1, 0, 0, 0})));  // another version
}

TEST(Resources, WaveSounds) {
    // The smallest accepted case: 44 bytes with an empty data chunk. The size after RIFF leaves
    // out the first 8 bytes, hence 36.
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                1,   0,   1,   0,   0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
                                'd', 'a', 't', 'a', 0, 0, 0, 0};
    EXPECT_TRUE(IsWaveSound(wav));
    auto past = wav;
    // Byte 40 is the low byte of the data chunk's length. It now claims 8 bytes, but the file ends
    // at byte 44, right after the length.
    past[40] = 8;  // the data chunk runs past the file
    EXPECT_FALSE(IsWaveSound(past));
    auto noData = wav;
    noData[36] = 'x';
    EXPECT_FALSE(IsWaveSound(noData));
    // The WAVE tag takes bytes 8 to 11, so 11 bytes end one short of it.
    EXPECT_FALSE(IsWaveSound(std::span(wav).first(11)));
    ResourceModule module;
    module.SetResource(Kind::Sound, 9, wav);
    module.SetResource(Kind::Sound, 10, noData);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(LoadSoundResource(&module, 9, bytes));
    // Number 10 was stored just like number 9, so it is refused for its content and not because it
    // is absent.
    EXPECT_FALSE(LoadSoundResource(&module, 10, bytes));
}

TEST(Resources, AlphaIconsAndIconHandles) {
    HBITMAP mask = nullptr;
    HBITMAP colour = LoadAlphaIconWithMask(&Bundle(), 3600, 16, 16, &mask);
    ASSERT_TRUE(colour && mask);
    DIBSECTION ds;
    // GetObject fills a whole DIBSECTION only for a DIB section; for another bitmap it returns a
    // smaller size. The check therefore also guards the use of bmBits below.
    ASSERT_EQ(GetObject(colour, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBmih.biBitCount, 32);
    EXPECT_GT(ds.dsBmih.biHeight, 0);  // bottom-up
    // The disc's corner is transparent: alpha 0 in colour, set in the mask.
    const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    // Pixels are blue, green, red, alpha, so byte 3 is the first pixel's alpha. With bottom-up
    // rows that pixel is the bottom-left corner.
    EXPECT_EQ(bits[3], 0);
    // Row 8 of 64 bytes (16 pixels of 4), column 8, alpha byte: 512 + 32 + 3 = 547.
    EXPECT_EQ(bits[8 * 64 + 8 * 4 + 3], 255);  // the centre is opaque
    DIBSECTION ms;
    ASSERT_EQ(GetObject(mask, sizeof ms, &ms), int(sizeof ms));
    EXPECT_EQ(ms.dsBmih.biBitCount, 1);
    // In a 1-bit row the leftmost pixel is the highest bit of the first byte.
    EXPECT_EQ(static_cast<const uint8_t*>(ms.dsBm.bmBits)[0] & 0x80, 0x80);
    // A failed load must also clear the mask handle, so that a caller cannot take an old value for
    // a result.
    EXPECT_FALSE(LoadAlphaIconWithMask(&Bundle(), 3600, 24, 24, &mask));
    EXPECT_EQ(mask, nullptr);

    const ICONINFO info{TRUE, 3, 4, nullptr, colour};
    EXPECT_EQ(CreateIconIndirect(&info), nullptr);  // no mask
    HBITMAP mask16 = nullptr;
    HBITMAP colour16 = LoadAlphaIconWithMask(&Bundle(), 3601, 16, 16, &mask16);
    HBITMAP colour32 = LoadAlphaIconWithMask(&Bundle(), 3601, 32, 32, nullptr);
    const ICONINFO mixed{TRUE, 0, 0, mask16, colour32};
    EXPECT_EQ(CreateIconIndirect(&mixed), nullptr);  // sizes differ
    // FALSE makes this a cursor, for which the hot spot 3, 4 has to be kept and read back below.
    const ICONINFO good{FALSE, 3, 4, mask16, colour16};
    HICON icon = CreateIconIndirect(&good);
    ASSERT_NE(icon, nullptr);
    // Deleted before the icon is read back, so an icon that had only remembered the caller's
    // handle would fail the checks that follow.
    DeleteObject(colour16);  // the icon keeps its own copies
    ICONINFO back;
    ASSERT_TRUE(GetIconInfo(icon, &back));
    EXPECT_EQ(back.fIcon, FALSE);
    EXPECT_EQ(back.xHotspot, 3u);
    EXPECT_EQ(back.yHotspot, 4u);
    EXPECT_NE(back.hbmColor, colour16);
    DIBSECTION copy;
    ASSERT_EQ(GetObject(back.hbmColor, sizeof copy, &copy), int(sizeof copy));
    EXPECT_EQ(copy.dsBmih.biWidth, 16);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(GetIconInfo(icon, &back));
    // GetIconInfo hands out bitmaps that belong to the caller, so destroying the icon does not
    // free them.
    for (HBITMAP b : {colour, mask, mask16, colour32, back.hbmColor, back.hbmMask})
        DeleteObject(b);
}

TEST(Resources, RichTextIconSources) {
    // Takes over the icon and destroys it after a successful check. A failing ASSERT leaves only
    // this lambda, so the later checks of the test still run.
    const auto check = [](HICON icon, int size) {
        ASSERT_NE(icon, nullptr);
        ICONINFO info;
        ASSERT_TRUE(GetIconInfo(icon, &info));
        DIBSECTION ds;
        ASSERT_EQ(GetObject(info.hbmColor, sizeof ds, &ds), int(sizeof ds));
        EXPECT_EQ(ds.dsBmih.biWidth, size);
        EXPECT_EQ(ds.dsBmih.biBitCount, 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    };
    check(LoadIconFromResource(&Bundle(), 3621, 32, 32), 32);
    check(LoadIconFromFile(std::filesystem::path(CONTROLS_ARTWORK) / "icons" / "3600.ico", 16, 16), 16);
    // A size the group lacks gives no icon; the nearest one is not scaled to fit.
    EXPECT_EQ(LoadIconFromResource(&Bundle(), 3621, 48, 48), nullptr);
    EXPECT_EQ(LoadIconFromFile(std::filesystem::path(CONTROLS_ARTWORK) / "icons" / "none.ico", 16, 16), nullptr);
    EXPECT_EQ(LoadIconFromFile(std::filesystem::path(CONTROLS_ARTWORK) / "bitmaps" / "7012.bmp", 16, 16), nullptr);
}

TEST(Resources, HelperLoadsIconBitmapsPremultipliedOrNot) {
    CAlphaBitmapHelper helper;
    HBITMAP plain = helper.LoadIconBitmap(&Bundle(), 3620, 16, 16, false);
    HBITMAP premultiplied = helper.LoadIconBitmap(&Bundle(), 3620, 16, 16, true);
    ASSERT_TRUE(plain && premultiplied);
    DIBSECTION a, b;
    ASSERT_EQ(GetObject(plain, sizeof a, &a), int(sizeof a));
    ASSERT_EQ(GetObject(premultiplied, sizeof b, &b), int(sizeof b));
    const auto* p = static_cast<const uint8_t*>(a.dsBm.bmBits);
    const auto* q = static_cast<const uint8_t*>(b.dsBm.bmBits);
    for (size_t i = 0; i < 16 * 16 * 4; i += 4) {
        ASSERT_EQ(q[i + 3], p[i + 3]);
        // The division drops the remainder: a channel of 200 at alpha 128 gives 25600 / 255 = 100.
        // Rounding to nearest would fail here for some pixel values. Alpha 0 turns the colour to
        // 0, and alpha 255 leaves it unchanged.
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(q[i + size_t(c)], p[i + size_t(c)] * p[i + 3] / 255) << i;
    }
    EXPECT_EQ(helper.LoadIconBitmap(&Bundle(), 3620, 9, 16, true), nullptr);
    DeleteObject(plain);
    DeleteObject(premultiplied);
}

}  // namespace
}  // namespace ResourceReadersTest_cpp
