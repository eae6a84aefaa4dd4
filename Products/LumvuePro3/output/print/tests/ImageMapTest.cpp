// The HTML image map beside a contact sheet's output image, byte for byte and as Python's
// html.parser reads it, and the overwrite answers of an output run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Print/PrintDlgCore.h"
#include "Print/PrintOutput.h"
#include "PrintFixtures.h"
#include "Win/LastError.h"
#include "Win/WinError.h"
#include "WinTesting/RunProgram.h"

namespace ImageMapTest_cpp {
namespace {

using namespace printtest;

// Writes image maps from hand-built dialog pages into a scratch folder and compares the files with
// expected text, then checks the overwrite decisions apart from any file. MapPages turns a list of
// rectangles into a page of a CPrintDlgCore, WriteImageMap writes the map for a page number
// counted from 1, and ReadAll fetches the result. Reading in binary mode keeps each CR LF as
// written, which the byte comparisons depend on. One test also runs the system's Python, so that
// the escaping is judged by an independent parser.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A dialog core whose first page holds `items` (path, x, y, width, height).
struct MapPages {
    CPrintDlgCore dlg;
    std::vector<std::wstring> paths;  // the items' views point here
    explicit MapPages(const std::vector<ImageMapArea>& items) {
        // The space must be reserved before the loop: if the vector grew, its strings would move,
        // and the views already stored in items could point at freed or moved characters.
        paths.reserve(items.size());
        auto* page = new CPrintDlgCore::PrintPageStruct;
        for (const ImageMapArea& area : items) {
            paths.emplace_back(area.path);
            auto* item = new CPrintDlgCore::PrintItemStruct;
            // The view is taken from the stored copy and not from the area, whose text may belong
            // to a temporary of the caller.
            item->path = paths.back();
            item->x = area.x;
            item->y = area.y;
            item->width = area.width;
            item->height = area.height;
            page->Add(item);
        }
        dlg.m_pages.Add(page);
        dlg.m_pageCount = 1;
    }
};

// The coords are left, top, right, bottom, with right = x + width and bottom = y + height: 10 +
// 150 = 160 and 20 + 100 = 120 for the first item. Both the image and the links are written as
// bare file names without their folders.
TEST(ImageMapTest, APageOfTwoItemsGivesTheFragmentByteForByte) {
    MapPages pages({{L"/photos/one.jpg", 10, 20, 150, 100}, {L"/photos/two.jpg", 170, 20, 90, 60}});
    const fs::path map = Scratch() / "map2.htm";
    ASSERT_TRUE(pages.dlg.WriteImageMap(W(map), W(Scratch() / "sheet2.jpg"), 1));
    EXPECT_EQ(ReadAll(map),
              "<img src=\"sheet2.jpg\" border=\"0\" usemap=\"#LumvueImageMap\">\r\n\r\n"
              "<map name=\"LumvueImageMap\">\r\n\r\n"
              "<area shape=\"rect\" href=\"one.jpg\" coords=\"10,20,160,120\">\r\n"
              "<area shape=\"rect\" href=\"two.jpg\" coords=\"170,20,260,80\">\r\n"
              "\r\n</map>");
}

TEST(ImageMapTest, PagesWithoutItemsLinkNothing) {
    MapPages pages({{L"/photos/one.jpg", 10, 20, 150, 100}});
    pages.dlg.m_pages.Add(new CPrintDlgCore::PrintPageStruct);
    const std::string empty =
        "<img src=\"sheet.jpg\" border=\"0\" usemap=\"#LumvueImageMap\">\r\n\r\n"
        "<map name=\"LumvueImageMap\">\r\n\r\n\r\n</map>";
    // Page 2 exists but is empty, while 0, 3 and -1 lie outside the table. Each of them still
    // succeeds and writes a complete map element without areas, over the file of the round before.
    for (const int page : {2, 0, 3, -1}) {
        SCOPED_TRACE(page);
        const fs::path map = Scratch() / "empty.htm";
        ASSERT_TRUE(pages.dlg.WriteImageMap(W(map), W(Scratch() / "sheet.jpg"), page));
        EXPECT_EQ(ReadAll(map), empty);
    }
}

// Two layers of escaping meet here. Characters with a meaning in a URL are percent-encoded, since
// a bare # would begin a fragment and a ? a query, and those with a meaning in HTML become
// entities. Letters outside ASCII stay as raw UTF-8 bytes.
TEST(ImageMapTest, NamesAreEscapedSoThatTheyStayInTheirAttribute) {
    const struct {
        std::wstring name;
        std::string written;
    } cases[] = {
        {L"a&b \"c\".jpg", "a&amp;b%20&quot;c&quot;.jpg"},
        {L"50%#1?.jpg", "50%25%231%3F.jpg"},
        {L"\u00fc b.jpg", "\xc3\xbc%20b.jpg"},
        {L"<i>'x'.jpg", "&lt;i&gt;&#39;x&#39;.jpg"},
        {L"plain-name_1.jpg", "plain-name_1.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.name));
        EXPECT_EQ(ImageMapLinkText(c.name), c.written);
    }
}

// The parser undoes the entities and unquote undoes the percent codes, so the original names come
// back only if both layers were applied correctly.
TEST(ImageMapTest, PythonsHtmlParserReadsTheNamesAndRectanglesBack) {
    const std::vector<std::wstring> names = {L"a&b \"c\".jpg", L"50%#1?.jpg", L"\u00fc b.jpg"};
    std::vector<ImageMapArea> items;
    // The items stand 200 apart, which gives the left and right edges 10 to 160, 210 to 360 and
    // 410 to 560.
    for (size_t i = 0; i < names.size(); ++i)
        items.push_back({names[i], int32_t(10 + 200 * i), 20, 150, 100});
    MapPages pages(items);
    const fs::path folder = Scratch() / "parsed.d";
    fs::create_directories(folder);
    const fs::path map = folder / "map.htm";
    // The image name is joined on as text and no such file is created; writing the map needs just
    // its name.
    ASSERT_TRUE(pages.dlg.WriteImageMap(W(map), W(folder) + L"/my \"sheet\" #2.jpg", 1));
    const fs::path script = folder / "read.py";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before Python opens it.
    std::ofstream(script) << R"(import sys, html.parser, urllib.parse
class P(html.parser.HTMLParser):
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'img': print('img', urllib.parse.unquote(a['src']))
        if tag == 'area': print('area', urllib.parse.unquote(a['href']), a['coords'])
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()
)";
    const wintest::ProgramRun run = wintest::RunProgram({"/usr/bin/python3", script.string(), map.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Python's print ends its last line with a newline, which the expected text does not have.
    std::string read = run.output;
    while (!read.empty() && read.back() == '\n') read.pop_back();
    std::ostringstream expected;
    expected << "img my \"sheet\" #2.jpg\n";
    for (size_t i = 0; i < names.size(); ++i)
        expected << "area " << win::WideToUtf8(names[i]) << " " << 10 + 200 * i << ",20," << 160 + 200 * i << ",120"
                 << (i + 1 < names.size() ? "\n" : "");
    EXPECT_EQ(read, expected.str());
}

TEST(ImageMapTest, AMapThatCannotBeWrittenLeavesTheEarlierOne) {
    MapPages pages({{L"/photos/one.jpg", 10, 20, 150, 100}});
    // The folder for the map is missing, so the write must fail and leave an error code behind for
    // the caller.
    EXPECT_FALSE(pages.dlg.WriteImageMap(W(Scratch() / "no-such.d" / "map.htm"), L"sheet.jpg", 1));
    EXPECT_NE(GetLastError(), 0u);
    // A folder under the name is not replaced.
    const fs::path folder = Scratch() / "map-folder.htm";
    fs::create_directories(folder);
    EXPECT_FALSE(pages.dlg.WriteImageMap(W(folder), L"sheet.jpg", 1));
    EXPECT_TRUE(fs::is_directory(folder));
}

// The rows run in order on one choices object, because what is tested is the answer carried from
// one to the next. Yes to all for images in the fourth row does not spare the map in the fifth a
// question, but the image in the sixth is written unasked. A code other than 0 and kExists is
// refused without a question, even with yes to all in force for both kinds.
TEST(ImageMapTest, YesToAllIsKeptForItsKindOfFileOnly) {
    using C = OutputOverwriteChoices;
    constexpr int kExists = int(ERROR_ALREADY_EXISTS);
    const OutputFileKind image = OutputFileKind::kImage, map = OutputFileKind::kMap;
    // Each step: the kind, the name test's code, the answer the question would give (0: it must
    // not be asked) and the step taken.
    const struct {
        OutputFileKind kind;
        int code;
        int answer;
        OutputStep step;
    } run[] = {
        {image, 0, 0, OutputStep::kWrite},
        {map, 0, 0, OutputStep::kWrite},
        {image, kExists, C::kNo, OutputStep::kSkip},
        {image, kExists, C::kYesToAll, OutputStep::kWrite},
        {map, kExists, C::kYes, OutputStep::kWrite},
        {image, kExists, 0, OutputStep::kWrite},
        {map, kExists, C::kYesToAll, OutputStep::kWrite},
        {map, kExists, 0, OutputStep::kWrite},
        {image, int(ERROR_ACCESS_DENIED), 0, OutputStep::kRefused},
        {map, int(ERROR_DIRECTORY), 0, OutputStep::kRefused},
    };
    C choices;
    int i = 0;
    for (const auto& s : run) {
        SCOPED_TRACE(i++);
        bool asked = false;
        // The callback records that it was called, so a row with answer 0 fails if the question is
        // put at all.
        EXPECT_EQ(choices.Decide(s.kind, s.code, [&] { asked = true; return s.answer; }), s.step);
        EXPECT_EQ(asked, s.answer != 0);
    }
    C fresh;
    // Cancel stops the run but is not remembered: the next call on the same object asks again and
    // takes the new answer.
    EXPECT_EQ(fresh.Decide(image, kExists, [] { return C::kCancel; }), OutputStep::kStop);
    EXPECT_EQ(fresh.Decide(image, kExists, [] { return C::kYes; }), OutputStep::kWrite);
}

}  // namespace
}  // namespace ImageMapTest_cpp
