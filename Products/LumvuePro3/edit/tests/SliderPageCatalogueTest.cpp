// The slider page catalogue against a second listing typed from the page tables: each group's
// tab order with its availability checks, and every slider page's description control by
// control (captions by id).
#include "Edit/SliderPageCatalogue.h"

#include <gtest/gtest.h>

#include <sstream>

namespace SliderPageCatalogueTest_cpp {
namespace {
namespace {

// Takes the place of a string resource lookup: each id becomes "#" and its number, so the listing
// can show which id a description asked for. Id 26843 gives "#26843".
std::wstring Caption(UINT id) { return L"#" + std::to_wstring(id); }

// Reverses Caption for the listing. An empty caption prints as "-", which is how a colour picker
// without a second caption shows up. Otherwise the first character is skipped and the digits are
// narrowed to char, which loses nothing because they are plain ASCII. A caption made by some other
// function would lose its first letter here.
std::string Id(const std::wstring& caption) {
    if (caption.empty())
        return "-";
    return std::string(caption.begin() + 1, caption.end());
}

// The description in the listing's words: effect title help flags/kind, then its controls.
std::string Listing(const SliderPageDescription& d) {
    // The parts are appended in one fixed order, and the rows of kPages are compared with the
    // result as whole strings. A change to the order, a separator or a blank here therefore has to
    // be made in the rows too.
    std::ostringstream out;
    out << d.effect << " " << d.titleId << " " << d.helpId << " " << d.tabFlags << "/" << d.tabKind;
    if (d.compact)
        out << "; compact";
    // Range and default go together: "26863 1..30 (10)" is a slider from 1 to 30 that starts at
    // 10.
    for (const SliderDescription& s : d.sliders)
        out << "; " << Id(s.caption) << " " << s.minimum << ".." << s.maximum << " (" << s.defaultValue << ")";
    if (d.hasAngle)
        out << "; angle " << Id(d.angle.caption) << ", " << d.angle.defaultAngle;
    // The default check is printed even when there is no box, so a page can read "no box (1)":
    // that value still belongs to the description. The colour's parts are cast to int because a
    // byte sent to the stream would come out as a character.
    if (d.hasColorPicker) {
        const ColorPickerDescription& c = d.colorPicker;
        out << "; colour " << Id(c.caption1) << " / " << Id(c.caption2) << ", " << (c.hasCheckBox ? "box" : "no box")
            << " (" << c.defaultCheck << "), RGB(" << int(GetRValue(c.defaultColour)) << ", "
            << int(GetGValue(c.defaultColour)) << ", " << int(GetBValue(c.defaultColour)) << ")";
    }
    // A group without a caption prints "-", decided by hasCaption and not by the caption's text.
    for (const ButtonGroupDescription& g : d.groups) {
        out << "; group " << (g.hasCaption ? Id(g.caption) : "-") << ":";
        // The buttons' defaults are collected apart, since the row names the buttons first, then
        // the style, then the defaults. Absent buttons add to neither list, so both have the same
        // length: "26784 26785; check; 1, 1".
        std::string defaults;
        for (int b = 0; b < kGroupButtons; ++b)
            if (g.present[size_t(b)]) {
                out << " " << Id(g.buttons[size_t(b)]);
                defaults += (defaults.empty() ? "" : ", ") + std::to_string(g.defaults[size_t(b)]);
            }
        // Style 1 is the radio style; another value is listed as check boxes.
        out << "; " << (g.style == 1 ? "radio" : "check") << "; " << defaults;
    }
    if (d.randomSeed)
        out << "; seed";
    if (d.pointTool) {
        // Slider indexes count from 0 and are negative when that coordinate has no slider; the
        // listing counts from 1. Indexes 0 and 1 print as "(1, 2)", 0 and -1 as "(1, -)".
        auto slider = [](int i) { return i < 0 ? std::string("-") : std::to_string(i + 1); };
        out << "; point (" << slider(d.pointXSlider) << ", " << slider(d.pointYSlider) << ")";
    }
    if (d.perspectiveTool)
        out << "; perspective";
    if (d.filterGrid)
        out << "; grid";
    if (d.selectionHint)
        out << "; selection hint";
    // The on/off features leave a word only when they are set, so a feature switched on by mistake
    // makes the string differ just as a lost one does.
    return out.str();
}

// Rows are matched by position, not by title id: they follow the groups of kGroups and the tab
// order inside each. A new slider page needs its row at the same place, or the rows after it are
// compared with the wrong pages. Pages marked "*" in kGroups have no row here.
const char* const kPages[] = {
    // DistortCorrect
    "38 26892 12550 8452/421; colour 26833 / 26834, box (0), RGB(255, 255, 255); group -: 27012; check; 0; perspective; grid",
    "27 26870 12570 8455/389; compact; 26843 0..1000 (500); 26844 0..1000 (500); 26871 0..100 (50); 26063 1..200 (100); "
    "colour 26833 / 26834, box (0), RGB(255, 255, 255); group 26872: 26873 26874 26875; radio; 1, 0, 0; "
    "group -: 27012; check; 0; point (1, 2); grid",
    // Light
    "4 26734 12919 7/261; 26735 0..1000 (200); 26736 0..1000 (800); 26737 1..100 (45); point (1, 2)",
    // Effects Color
    "2 26728 12913 7/7; 26727 2..150 (7)",
    "17 26862 12918 7/7; 26725 0..255 (200); group 26818: 26862 26817; radio; 1, 0",
    // Artistic
    "8 26781 12904 7/261; 26779 1..1000 (30); 26780 1..99 (68); angle 26782, 0; colour 26786 / -, no box (0), RGB(0, 0, 0)",
    "9 26788 12907 7/3; 26863 1..30 (10); 26828 2..30 (8); 26829 0..100 (45); colour 26787 / -, no box (0), RGB(0, 0, 0)",
    "5 26738 12925 7/7; 26740 0..90 (15); 26742 1..15 (15); angle 26739, 0",
    "13 26845 12911 7/261; 26843 0..1000 (500); 26844 0..1000 (500); 26831 1..100 (45); group 26846: 26847 26848; "
    "check; 1, 1; seed; point (1, 2)",
    "3 26730 12915 7/261; 26755 1..1000 (600); 26733 1..1000 (80); colour 26833 / -, no box (0), RGB(0, 0, 0); seed",
    "15 26856 12916 7/261; 26863 1..30 (4); 26819 2..30 (5); angle 26782, 45; colour 26857 / -, no box (0), RGB(0, 0, 0); "
    "group 26858: 26859 26860; radio; 0, 1",
    "19 26826 12921 7/3; 26863 1..30 (5); 26827 2..30 (7)",
    "30 26883 12941 7/261; 26934 1..300 (80); 26935 0..1000 (100); colour 26833 / -, no box (0), RGB(0, 0, 0)",
    "26 26881 12934 7/261; 26938 1..300 (20); seed",
    "32 26885 12928 7/5; 26831 1..1000 (500); colour 26933 / -, no box (0), RGB(0, 0, 0)",
    "28 26725 12935 6/7; 26725 1..254 (100)",
    // Edges
    "25 26880 12940 7/5; 26937 0..100 (20); 26725 1..255 (50); colour 26833 / -, no box (1), RGB(0, 0, 0)",
    // Painting
    "10 26830 12908 7/7; 26831 1..1000 (500); 26832 1..1000 (200); colour 26833 / 26834, box (1), RGB(0, 0, 0); seed",
    "11 26836 12924 7/7; 26837 0..25 (2); 26838 0..255 (20); 26839 0..10 (2)",
    // Inpainting, our page (no page table lists it)
    "40 27450 12942 7/5; compact; 27451 1..254 (128); 27452 1..100 (10); 27453 1..64 (8); 27454 0..5 (1); "
    "27455 0..20 (0); 27456 1..20 (4); 27457 1..64 (8); 27458 0..50 (0); 27459 1..20 (5); group -: 27460 27461; "
    "check; 0, 0; selection hint",
    // Nature
    "20 26878 12937 7/261; 27086 1..49 (20); 26849 1..100 (7); 26850 0..100 (5); 27085 0..100 (7); 27084 0..100 (7)",
    "21 26879 12938 7/389; 26936 0..1000 (300); 26724 0..300 (100); 26842 1..100 (25); seed",
    "22 26882 12932 7/261; 26746 0..1000 (500); 26906 0..100 (50); 26723 0..1000 (500); 27096 0..50 (10); "
    "27095 0..50 (25); 27097 0..10 (3); angle 26782, 280; colour 26933 / -, no box (0), RGB(200, 200, 200)",
    "36 26889 12929 7/7; angle 26940, 0",
    "37 26890 12930 7/7; 26941 1..254 (180)",
    // Distort
    "1 26726 12910 7/261; 26789 1..1000 (500); group 26835: 26784 26785; radio; 1, 0; point (1, -)",
    "6 26744 12905 7/389; 26735 0..1000 (500); 26736 0..1000 (500); 26724 1..1000 (200); 26746 -1000..1000 (30); "
    "colour 26833 / 26834, box (0), RGB(0, 0, 0); group 26820: 26784 26785; check; 1, 1; point (1, 2)",
    "7 26775 12903 7/261; 26774 1..20 (9); group 26783: 26785 26784; radio; 1, 0",
    "12 26840 12912 7/261; 26841 1..100 (10); 26842 1..100 (10); group -: 26656; check; 1",
    "14 26852 12914 7/261; compact; 26735 0..1000 (500); 26736 0..1000 (500); 26849 1..100 (8); 26850 1..100 (20); "
    "26851 1..100 (30); colour 26833 / 26834, box (1), RGB(0, 0, 0); group 26853: 26784 26785; check; 1, 1; point (1, 2)",
    "16 26861 12917 7/261; 26746 1..1000 (50); 26841 1..1000 (10); angle 26782, 45; colour 26833 / 26834, box (0), RGB(0, 0, 0)",
    "18 26821 12920 7/261; compact; 26735 0..1000 (500); 26736 0..1000 (500); 26724 1..1000 (600); 26746 -200..200 (100); "
    "26822 1..100 (6); colour 26833 / 26834, box (1), RGB(0, 0, 0); group 26823: 26784 26785; check; 1, 1; point (1, 2)",
    "23 26792 12939 7/5; 26850 1..20 (10); 26849 0..100 (20); angle 26782, 0; colour 26833 / 26834, box (0), RGB(0, 0, 0)",
    "24 26793 12931 7/261; compact; 26735 0..1000 (500); 26736 0..1000 (500); 26849 1..1000 (200); 26850 300..500 (400); "
    "26851 0..100 (30); colour 26833 / 26834, box (1), RGB(0, 0, 0); group 26948: 26950 26949; check; 1, 1; point (1, 2)",
    "35 26888 12933 7/389; 26723 -500..500 (200); 26932 -500..500 (0); colour 26833 / -, no box (0), RGB(0, 0, 0); "
    "group 26869: 26784 26785; radio; 1, 0",
};

// Group key, then its pages in tab order: a title, "?" when only if available, "*" for the
// dialog's own pages.
const char* const kGroups[] = {
    "DistortCorrect 26892 26870",
    "Light 26734",
    "Effects Color 26728 26862",
    "Artistic 26781? 26788? 26748?* 26738? 26766?* 26845? 26730? 26856? 26826? 26752?* 26883? 26881? 26885? 26725?",
    "Edges 26880?",
    "Painting 26830? 26836? 27450?",
    "Nature 26878 26879 26882 26889 26890",
    "Distort 26726 26744 26775 26840 26852 26861 26821 26792? 26793? 26888?",
};

TEST(SliderPageCatalogue, GroupsListTheirPagesInTabOrder) {
    const auto& groups = SliderPageCatalogue();
    // Stops the test before the loop if the counts differ, because the loop indexes kGroups by the
    // catalogue's position.
    ASSERT_EQ(groups.size(), std::size(kGroups));
    for (size_t i = 0; i < groups.size(); ++i) {
        std::string line = groups[i].key;
        // The marks are added in a fixed order, so an optional page of the dialog's own reads
        // "26748?*".
        for (const CataloguePage& page : groups[i].pages)
            line += " " + std::to_string(page.titleId) + (page.onlyIfAvailable ? "?" : "") + (page.sliderPage ? "" : "*");
        EXPECT_EQ(line, kGroups[i]);
    }
}

TEST(SliderPageCatalogue, EveryPageIsDescribedAsListed) {
    size_t listed = 0;
    for (const CatalogueGroup& group : SliderPageCatalogue())
        for (const CataloguePage& page : group.pages) {
            // A new description for each page, so that no slider or group of the page before can
            // carry over.
            SliderPageDescription d;
            const bool described = DescribeSliderPage(page.titleId, Caption, d);
            // The answer has to agree with the catalogue's own flag in both directions: a page of
            // the dialog's own must be refused, a slider page must be described.
            EXPECT_EQ(described, page.sliderPage) << page.titleId;
            if (!described)
                continue;
            // Keeps the next line from reading past the end of kPages when the catalogue has more
            // slider pages than rows.
            ASSERT_LT(listed, std::size(kPages));
            EXPECT_EQ(Listing(d), kPages[listed]);
            // Counts described pages only; the dialog's own pages were skipped above and use up no
            // row.
            ++listed;
        }
    // The check inside the loop catches too few rows; this one catches rows left over after the
    // last page.
    EXPECT_EQ(listed, std::size(kPages));
    SliderPageDescription d;
    // An id that no group lists must be refused and not answered with an empty description.
    EXPECT_FALSE(DescribeSliderPage(12345, Caption, d));
}

}  // namespace
}  // namespace
}  // namespace SliderPageCatalogueTest_cpp
