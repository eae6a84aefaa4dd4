/*
 * Describes the slider pages of the effect dialogs and lists them by group. SliderPageCatalogue
 * gives the groups with their title ids, and DescribeSliderPage turns one such id into a full
 * description: Fill finds the id's case and writes the page through Describe, which loads captions
 * and passes the controls on. The title id is the only link between the two, so a page that can be
 * opened needs both a catalogue entry and a case in Fill.
 */
#include "Edit/SliderPageCatalogue.h"

namespace {

constexpr bool kIf = true;  // the page is offered only when its title is available

// One page's description, written as the group dialogs write it.
class Describe {
public:
    // Keeps references to both arguments, so the description and the loader must outlive this
    // object.
    Describe(SliderPageDescription& d, const CaptionLoader& load) : d(d), load(load) {}
    void Page(int effect, UINT title, int help, int flags, int kind) {
        d.effect = effect, d.titleId = title, d.helpId = help, d.tabFlags = flags, d.tabKind = kind;
    }
    // Range and default are passed on as given, without a check. Every page below keeps its
    // default within its range, and a new one has to do the same.
    void Slider(UINT caption, int minimum, int maximum, int defaultValue) {
        d.AddSlider(load(caption), minimum, maximum, defaultValue);
    }
    void Angle(UINT caption, double defaultAngle) { d.SetAngle(load(caption), defaultAngle); }
    // Caption 2 of 0 is an empty caption.
    void Colour(UINT caption1, UINT caption2, int hasCheckBox, int defaultCheck, COLORREF colour) {
        d.SetColorPicker({load(caption1), caption2 ? load(caption2) : std::wstring(), hasCheckBox, defaultCheck, colour});
    }
    // A caption id of 0 is an absent caption (or button).
    void Group(UINT caption, UINT b1, UINT b2, int style, int d1, int d2, UINT b3 = 0, int d3 = 0) {
        // The strings live in this array because the group is handed raw pointers into them, which
        // must stay valid until AddButtonGroup returns.
        const std::wstring texts[4] = {Text(caption), Text(b1), Text(b2), Text(b3)};
        // The id decides, not the text: id 0 gives a null pointer, while a caption that loads as
        // an empty string still counts as present.
        auto ptr = [&](UINT id, int i) { return id ? texts[i].c_str() : nullptr; };
        // The third button and its default go last, after the defaults of the first two.
        d.AddButtonGroup(ptr(caption, 0), ptr(b1, 1), ptr(b2, 2), style, d1, d2, ptr(b3, 3), d3);
    }
    // Point(1, 2) passes on 0 and 1; Point(1, 0) passes on 0 and -1, the -1 standing for none.
    void Point(int x, int y) { d.SetPointTool(x - 1, y - 1); }  // 1-based, 0 for none

    // Public so that Fill can also reach the settings that have no wrapper here, such as the
    // random seed or the compact spacing.
    SliderPageDescription& d;

private:
    std::wstring Text(UINT id) { return id ? load(id) : std::wstring(); }
    const CaptionLoader& load;
};

// In the kRadio groups below exactly one default is 1, while kCheck buttons each have their own
// and may all be on or all off.
constexpr int kRadio = 1, kCheck = 0;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Each case passes its own label to Page as the title id, so the two must be changed together. For
// an unknown title it returns false before touching the description or loading a caption.
bool Fill(UINT title, Describe& p) {
    SliderPageDescription& d = p.d;
    switch (title) {
    // DistortCorrect
    case 26892:
        p.Page(38, 26892, 12550, 8452, 421);
        p.Colour(26833, 26834, 1, 0, kWhite);
        // A single check box: the group caption and second button are 0 and therefore absent, and
        // the box starts off.
        p.Group(0, 27012, 0, kCheck, 0, 0);
        d.EnablePerspectiveTool();
        d.EnableFilterGrid();
        return true;
    case 26870:
        p.Page(27, 26870, 12570, 8455, 389);
        d.SetCompactSpacing(true);
        p.Slider(26843, 0, 1000, 500);
        p.Slider(26844, 0, 1000, 500);
        p.Slider(26871, 0, 100, 50);
        p.Slider(26063, 1, 200, 100);
        // Three buttons: the defaults 1 and 0 belong to the first two, and the third follows with
        // its own 0, so 26873 starts selected.
        p.Group(26872, 26873, 26874, kRadio, 1, 0, 26875, 0);
        // The colour picker has a check box here, which starts off; the colour is white.
        p.Colour(26833, 26834, 1, 0, kWhite);
        p.Point(1, 2);
        p.Group(0, 27012, 0, kCheck, 0, 0);
        d.EnableFilterGrid();
        return true;
    // Light
    case 26734:
        p.Page(4, 26734, 12919, 7, 261);
        p.Slider(26735, 0, 1000, 200);
        p.Slider(26736, 0, 1000, 800);
        p.Slider(26737, 1, 100, 45);
        p.Point(1, 2);
        return true;
    // Effects Color
    case 26728:
        p.Page(2, 26728, 12913, 7, 7);
        p.Slider(26727, 2, 150, 7);
        return true;
    case 26862:
        p.Page(17, 26862, 12918, 7, 7);
        p.Slider(26725, 0, 255, 200);
        // The page title's id serves again as the caption of the first button, the one selected at
        // the start.
        p.Group(26818, 26862, 26817, kRadio, 1, 0);
        return true;
    // Artistic
    case 26781:
        p.Page(8, 26781, 12904, 7, 261);
        p.Slider(26779, 1, 1000, 30);
        p.Slider(26780, 1, 99, 68);
        p.Angle(26782, 0);
        // With a second caption of 0 the loader is not asked and the picker gets an empty string;
        // there is no check box.
        p.Colour(26786, 0, 0, 0, 0);
        return true;
    case 26788:
        p.Page(9, 26788, 12907, 7, 3);
        p.Slider(26863, 1, 30, 10);
        p.Slider(26828, 2, 30, 8);
        p.Slider(26829, 0, 100, 45);
        p.Colour(26787, 0, 0, 0, 0);
        return true;
    case 26738:
        p.Page(5, 26738, 12925, 7, 7);
        p.Slider(26740, 0, 90, 15);
        p.Slider(26742, 1, 15, 15);
        p.Angle(26739, 0);
        return true;
    case 26845:
        p.Page(13, 26845, 12911, 7, 261);
        p.Slider(26843, 0, 1000, 500);
        p.Slider(26844, 0, 1000, 500);
        p.Slider(26831, 1, 100, 45);
        // Both check boxes start on, which only a kCheck group may do.
        p.Group(26846, 26847, 26848, kCheck, 1, 1);
        d.EnableRandomSeed();
        p.Point(1, 2);
        return true;
    case 26730:
        p.Page(3, 26730, 12915, 7, 261);
        p.Slider(26755, 1, 1000, 600);
        p.Slider(26733, 1, 1000, 80);
        p.Colour(26833, 0, 0, 0, 0);
        d.EnableRandomSeed();
        return true;
    case 26856:
        p.Page(15, 26856, 12916, 7, 261);
        p.Slider(26863, 1, 30, 4);
        p.Slider(26819, 2, 30, 5);
        p.Angle(26782, 45);
        p.Colour(26857, 0, 0, 0, 0);
        // The second button is the selected one here, unlike in the other radio groups.
        p.Group(26858, 26859, 26860, kRadio, 0, 1);
        return true;
    case 26826:
        p.Page(19, 26826, 12921, 7, 3);
        p.Slider(26863, 1, 30, 5);
        p.Slider(26827, 2, 30, 7);
        return true;
    case 26883:
        p.Page(30, 26883, 12941, 7, 261);
        p.Slider(26934, 1, 300, 80);
        p.Slider(26935, 0, 1000, 100);
        p.Colour(26833, 0, 0, 0, 0);
        return true;
    case 26881:
        p.Page(26, 26881, 12934, 7, 261);
        p.Slider(26938, 1, 300, 20);
        d.EnableRandomSeed();
        return true;
    case 26885:
        p.Page(32, 26885, 12928, 7, 5);
        p.Slider(26831, 1, 1000, 500);
        p.Colour(26933, 0, 0, 0, 0);
        return true;
    case 26725:
        p.Page(28, 26725, 12935, 6, 7);
        // The caption is the page's own title. The same caption id has other ranges elsewhere, 0
        // to 255 on page 26862 and 1 to 255 on page 26880, so a range belongs to the page and not
        // to the caption.
        p.Slider(26725, 1, 254, 100);
        return true;
    // Edges
    case 26880:
        p.Page(25, 26880, 12940, 7, 5);
        p.Slider(26937, 0, 100, 20);
        p.Slider(26725, 1, 255, 50);
        p.Colour(26833, 0, 0, 1, 0);
        return true;
    // Painting
    case 26830:
        p.Page(10, 26830, 12908, 7, 7);
        p.Slider(26831, 1, 1000, 500);
        p.Slider(26832, 1, 1000, 200);
        // Here the picker's check box starts on.
        p.Colour(26833, 26834, 1, 1, 0);
        d.EnableRandomSeed();
        return true;
    case 26836:
        p.Page(11, 26836, 12924, 7, 7);
        p.Slider(26837, 0, 25, 2);
        p.Slider(26838, 0, 255, 20);
        p.Slider(26839, 0, 10, 2);
        return true;
    case 27450:
        // Inpainting (our page): the picture's own size for a whole render, reduced copies for
        // previews; it renders only over a selection.
        p.Page(kInpaintEffect, 27450, 12942, 7, 5);
        d.SetCompactSpacing(true);
        p.Slider(27451, 1, 254, 128);
        p.Slider(27452, 1, 100, 10);
        p.Slider(27453, 1, 64, 8);
        p.Slider(27454, 0, 5, 1);
        p.Slider(27455, 0, 20, 0);
        p.Slider(27456, 1, 20, 4);
        p.Slider(27457, 1, 64, 8);
        p.Slider(27458, 0, 50, 0);
        p.Slider(27459, 1, 20, 5);
        // Two check boxes without a group caption, both off at the start.
        p.Group(0, 27460, 27461, kCheck, 0, 0);
        // Set directly on the description; no other page sets it.
        d.selectionHint = true;
        return true;
    // Nature
    case 26878:
        p.Page(20, 26878, 12937, 7, 261);
        p.Slider(27086, 1, 49, 20);
        p.Slider(26849, 1, 100, 7);
        p.Slider(26850, 0, 100, 5);
        p.Slider(27085, 0, 100, 7);
        p.Slider(27084, 0, 100, 7);
        return true;
    case 26879:
        p.Page(21, 26879, 12938, 7, 389);
        p.Slider(26936, 0, 1000, 300);
        p.Slider(26724, 0, 300, 100);
        p.Slider(26842, 1, 100, 25);
        d.EnableRandomSeed();
        return true;
    case 26882:
        p.Page(22, 26882, 12932, 7, 261);
        p.Slider(26746, 0, 1000, 500);
        p.Slider(26906, 0, 100, 50);
        p.Slider(26723, 0, 1000, 500);
        p.Slider(27096, 0, 50, 10);
        p.Slider(27095, 0, 50, 25);
        p.Slider(27097, 0, 10, 3);
        // The one default colour that is neither black nor white, a light grey.
        p.Colour(26933, 0, 0, 0, RGB(200, 200, 200));
        p.Angle(26782, 280);
        return true;
    case 26889:
        p.Page(36, 26889, 12929, 7, 7);
        // The angle is this page's only control; it has no slider.
        p.Angle(26940, 0);
        return true;
    case 26890:
        p.Page(37, 26890, 12930, 7, 7);
        p.Slider(26941, 1, 254, 180);
        return true;
    // Distort
    case 26726:
        p.Page(1, 26726, 12910, 7, 261);
        p.Slider(26789, 1, 1000, 500);
        p.Group(26835, 26784, 26785, kRadio, 1, 0);
        // Only a first number is given, so the point tool receives 0 and -1.
        p.Point(1, 0);
        return true;
    case 26744:
        p.Page(6, 26744, 12905, 7, 389);
        p.Slider(26735, 0, 1000, 500);
        p.Slider(26736, 0, 1000, 500);
        p.Slider(26724, 1, 1000, 200);
        // A range may cross zero: this slider runs from -1000 to 1000 and starts at 30.
        p.Slider(26746, -1000, 1000, 30);
        p.Group(26820, 26784, 26785, kCheck, 1, 1);
        p.Colour(26833, 26834, 1, 0, 0);
        p.Point(1, 2);
        return true;
    case 26775:
        p.Page(7, 26775, 12903, 7, 261);
        p.Slider(26774, 1, 20, 9);
        // The same two captions as on page 26726 in the opposite order. Defaults go by position,
        // so 26785 starts selected here and 26784 there.
        p.Group(26783, 26785, 26784, kRadio, 1, 0);
        return true;
    case 26840:
        p.Page(12, 26840, 12912, 7, 261);
        p.Slider(26841, 1, 100, 10);
        p.Slider(26842, 1, 100, 10);
        // A single check box that starts on. The final 0 belongs to the absent second button.
        p.Group(0, 26656, 0, kCheck, 1, 0);
        return true;
    case 26852:
        p.Page(14, 26852, 12914, 7, 261);
        d.SetCompactSpacing(true);
        p.Slider(26735, 0, 1000, 500);
        p.Slider(26736, 0, 1000, 500);
        p.Slider(26849, 1, 100, 8);
        p.Slider(26850, 1, 100, 20);
        p.Slider(26851, 1, 100, 30);
        p.Colour(26833, 26834, 1, 1, 0);
        p.Group(26853, 26784, 26785, kCheck, 1, 1);
        p.Point(1, 2);
        return true;
    case 26861:
        p.Page(16, 26861, 12917, 7, 261);
        p.Slider(26746, 1, 1000, 50);
        p.Slider(26841, 1, 1000, 10);
        p.Angle(26782, 45);
        p.Colour(26833, 26834, 1, 0, 0);
        return true;
    case 26821:
        p.Page(18, 26821, 12920, 7, 261);
        d.SetCompactSpacing(true);
        p.Slider(26735, 0, 1000, 500);
        p.Slider(26736, 0, 1000, 500);
        p.Slider(26724, 1, 1000, 600);
        p.Slider(26746, -200, 200, 100);
        p.Slider(26822, 1, 100, 6);
        p.Colour(26833, 26834, 1, 1, 0);
        p.Group(26823, 26784, 26785, kCheck, 1, 1);
        p.Point(1, 2);
        return true;
    case 26792:
        p.Page(23, 26792, 12939, 7, 5);
        p.Slider(26850, 1, 20, 10);
        p.Slider(26849, 0, 100, 20);
        p.Colour(26833, 26834, 1, 0, 0);
        p.Angle(26782, 0);
        return true;
    case 26793:
        p.Page(24, 26793, 12931, 7, 261);
        d.SetCompactSpacing(true);
        p.Slider(26735, 0, 1000, 500);
        p.Slider(26736, 0, 1000, 500);
        p.Slider(26849, 1, 1000, 200);
        // The range need not start near zero: it runs from 300 to 500 and starts in the middle.
        p.Slider(26850, 300, 500, 400);
        p.Slider(26851, 0, 100, 30);
        p.Colour(26833, 26834, 1, 1, 0);
        p.Group(26948, 26950, 26949, kCheck, 1, 1);
        p.Point(1, 2);
        return true;
    case 26888:
        p.Page(35, 26888, 12933, 7, 389);
        p.Slider(26723, -500, 500, 200);
        p.Slider(26932, -500, 500, 0);
        p.Group(26869, 26784, 26785, kRadio, 1, 0);
        p.Colour(26833, 0, 0, 0, 0);
        return true;
    // Reached also for 26748, 26766 and 26752, which the catalogue lists but no case describes.
    default: return false;
    }
}

}  // namespace

// The list is built on the first call and kept until the program ends, so callers may hold on to
// the reference.
const std::vector<CatalogueGroup>& SliderPageCatalogue() {
    // An entry is a title id, then optionally kIf, then a flag that is false for exactly the three
    // titles without a case in Fill. Giving one of them a page means adding the case and dropping
    // its false.
    static const std::vector<CatalogueGroup> groups = {
        {"DistortCorrect", {{26892}, {26870}}},
        {"Light", {{26734}}},
        {"Effects Color", {{26728}, {26862}}},
        {"Artistic",
         {{26781, kIf}, {26788, kIf}, {26748, kIf, false}, {26738, kIf}, {26766, kIf, false}, {26845, kIf},
          {26730, kIf}, {26856, kIf}, {26826, kIf}, {26752, kIf, false}, {26883, kIf}, {26881, kIf}, {26885, kIf},
          {26725, kIf}}},
        {"Edges", {{26880, kIf}}},
        {"Painting", {{26830, kIf}, {26836, kIf}, {27450, kIf}}},
        {"Nature", {{26878}, {26879}, {26882}, {26889}, {26890}}},
        {"Distort",
         {{26726}, {26744}, {26775}, {26840}, {26852}, {26861}, {26821}, {26792, kIf}, {26793, kIf}, {26888, kIf}}},
    };
    return groups;
}

// Returns false for a title without a page. The description is built in a local object and moved
// out only when complete, so `out` keeps its old contents on failure and no setting from an
// earlier page mixes into the new one.
bool DescribeSliderPage(UINT titleId, const CaptionLoader& load, SliderPageDescription& out) {
    SliderPageDescription d;
    Describe page(d, load);
    if (!Fill(titleId, page))
        return false;
    out = std::move(d);
    return true;
}
