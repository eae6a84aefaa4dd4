/*
 * Turns a declarative description of an effect's settings page into control rectangles, starting
 * values, settings text and, at the end, the parameter record for the filter. The Add and Set
 * calls fill the description, and DefaultValues derives a first set of values from it. After that
 * SetGroupButton, ReadSliderSettings and ApplyPickedPoint change the values, checking indices
 * against the description and clamping sliders. BuildEffectParams doesn't see the description: it
 * takes sliders and buttons by position, so the order in which a page adds its controls is the
 * contract between page and filter.
 */
#include "Edit/SliderPageDescription.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "Develop/CommandListDocument.h"
#include "Effects/LensCorrection.h"
#include "Effects/PerspectiveCorrection.h"
#include "ImageLib/EffectParams.h"

// The order of calls fixes a slider's index, by which the point tool and BuildEffectParams later
// find it. Where asserts are compiled out, the size test still refuses the extra slider and the
// caller learns it from the result.
bool SliderPageDescription::AddSlider(const std::wstring& caption, int minimum, int maximum, int defaultValue) {
    assert(sliders.size() < kMaxSliders && "a slider page holds ten sliders");
    if (sliders.size() >= kMaxSliders)
        return false;
    sliders.push_back({caption, minimum, maximum, defaultValue});
    return true;
}

void SliderPageDescription::SetColorPicker(const ColorPickerDescription& picker) {
    hasColorPicker = true;
    colorPicker = picker;
}

void SliderPageDescription::SetAngle(const std::wstring& caption, double defaultAngle) {
    hasAngle = true;
    angle = {caption, defaultAngle};
}

// A null button caption marks that button as absent but keeps its slot, so the others hold their
// indices: captions null, "A", null give present {false, true, false}, and "A" remains button 1.
bool SliderPageDescription::AddButtonGroup(const wchar_t* groupCaption, const wchar_t* button1,
                                           const wchar_t* button2, int style, int default1, int default2,
                                           const wchar_t* button3, int default3) {
    assert(groups.size() < kMaxButtonGroups && "a slider page holds three button groups");
    if (groups.size() >= kMaxButtonGroups)
        return false;
    ButtonGroupDescription group;
    group.hasCaption = groupCaption != nullptr;
    if (groupCaption)
        group.caption = groupCaption;
    const wchar_t* captions[kGroupButtons] = {button1, button2, button3};
    for (int b = 0; b < kGroupButtons; ++b) {
        group.present[size_t(b)] = captions[b] != nullptr;
        if (captions[b])
            group.buttons[size_t(b)] = captions[b];
    }
    group.style = style;
    group.defaults = {default1, default2, default3};
    groups.push_back(std::move(group));
    return true;
}

// The arguments are slider indices and aren't checked here; ApplyPickedPoint ignores an index that
// names no slider, so -1 switches an axis off.
void SliderPageDescription::SetPointTool(int xSlider, int ySlider) {
    pointTool = true;
    pointXSlider = xSlider;
    pointYSlider = ySlider;
}

namespace {

// A two-step rule, not a proportional one: 96 dpi gives 0, while 120 and 192 dpi both give 2.
int SmallSpacing(int dpi) { return dpi > 100 ? 2 : 0; }

int Gap(int dpi, bool compact) {
    if (compact)
        return dpi > 100 ? 8 : 7;
    return dpi > 100 ? 16 : 14;
}

constexpr int kLeft = 14;

RECT At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

}  // namespace

// The first button's row counts even if that button is absent. A captioned group with two buttons
// takes 40 + 20 = 60 at 96 dpi, and 44 + 22 = 66 at 120 dpi.
int ButtonGroupHeight(const ButtonGroupDescription& group, int dpi) {
    const int row = 20 + SmallSpacing(dpi);
    return row * (group.hasCaption ? 2 : 1) + (group.present[1] ? row : 0) + (group.present[2] ? row : 0);
}

// Stacks the controls downwards with one running top. Controls the description lacks take no room,
// so what follows moves up. At 96 dpi, without presets and not compact, sliders 30 high start at
// 10, 54 and 98: each step is 30 plus the gap of 14.
SliderPageRects SliderPageLayout(const SliderPageDescription& d, int dpi, bool hasPresets,
                                 const SliderPageMetrics& m) {
    const int gap = Gap(dpi, d.compact);
    int top = hasPresets ? 60 : 10;
    SliderPageRects rects;
    // Moves the shared top as a side effect, so the order of the calls below is the order on the
    // page.
    auto place = [&](int width, int height) {
        const RECT r = At(kLeft, top, width, height);
        top += height + gap;
        return r;
    };
    for (size_t i = 0; i < d.sliders.size(); ++i)
        rects.sliders.push_back(place(m.slider.cx, m.slider.cy));
    if (d.hasAngle)
        rects.angle = place(m.angle.cx, m.angle.cy);
    if (d.hasColorPicker)
        rects.colorPicker = place(50, d.colorPicker.hasCheckBox ? 40 + SmallSpacing(dpi) : 20);
    for (const ButtonGroupDescription& group : d.groups)
        rects.groups.push_back(place(65, ButtonGroupHeight(group, dpi)));
    // Button and edit share one row, so they can't go through place, which would put the edit
    // below the button. The taller of the two decides how far the next control moves down.
    if (d.randomSeed) {
        rects.seedButton = At(kLeft, top, m.seedButton.cx, m.seedButton.cy);
        rects.seedEdit = At(kLeft + m.seedButton.cx, top, m.seedEdit.cx, m.seedEdit.cy);
        top += std::max(m.seedButton.cy, m.seedEdit.cy) + gap;
    }
    if (d.pointTool)
        rects.pointHint = place(m.hint.cx, m.hint.cy);
    if (d.perspectiveTool)
        rects.perspectiveHint = place(m.hint.cx, m.hint.cy);
    if (d.selectionHint)
        rects.selectionHint = place(m.hint.cx, m.hint.cy);
    // Aligned to the right with the same margin the other controls have on the left: its right
    // edge lies at pageWidth - 14.
    rects.reset = At(m.pageWidth - kLeft - m.reset.cx, top, m.reset.cx, m.reset.cy);
    return rects;
}

// The bounds are sorted first because a slider may be described with its minimum above its
// maximum, and std::clamp is undefined for reversed bounds. With minimum 100 and maximum 0, a
// value of 150 gives 100.
int ClampToSlider(const SliderDescription& slider, int value) {
    return std::clamp(value, std::min(slider.minimum, slider.maximum), std::max(slider.minimum, slider.maximum));
}

SliderPageValues DefaultValues(const SliderPageDescription& d) {
    SliderPageValues v;
    for (size_t i = 0; i < d.sliders.size(); ++i)
        v.sliders[i] = ClampToSlider(d.sliders[i], d.sliders[i].defaultValue);
    // The cast drops the fraction instead of rounding: 44.9 becomes 44.
    if (d.hasAngle)
        v.angle = int(d.angle.defaultAngle);
    if (d.hasColorPicker) {
        v.colour = d.colorPicker.defaultColour;
        v.colourCheck = d.colorPicker.defaultCheck ? 1 : 0;
    }
    // Going through SetGroupButton applies the rules for absent buttons and exclusive groups. In a
    // style 1 group with defaults {1, 1, 0} the later button wins and {0, 1, 0} remains.
    for (size_t g = 0; g < d.groups.size(); ++g)
        for (int b = 0; b < kGroupButtons; ++b)
            SetGroupButton(d, v, int(g), b, d.groups[g].defaults[size_t(b)]);
    if (d.randomSeed)
        v.seed = 1;
    return v;
}

// Indices out of range and absent buttons are ignored, so callers may run over all slots of a
// group. Style 1 makes a group exclusive: checking a button clears its neighbours. Unchecking
// touches only the button itself, so an exclusive group can end up with nothing checked.
void SetGroupButton(const SliderPageDescription& d, SliderPageValues& v, int group, int button, int checked) {
    if (group < 0 || group >= int(d.groups.size()) || button < 0 || button >= kGroupButtons)
        return;
    const ButtonGroupDescription& g = d.groups[size_t(group)];
    if (!g.present[size_t(button)])
        return;
    auto& states = v.buttons[size_t(group)];
    // The clearing has to come before the store below, or it would wipe the button just checked.
    if (g.style == 1 && checked)
        states.fill(0);
    states[size_t(button)] = checked ? 1 : 0;
}

// A button that doesn't exist reads as unchecked, so callers can ask about a group without first
// testing whether the page has it.
int GetGroupCheck(const SliderPageDescription& d, const SliderPageValues& v, int group, int button) {
    if (group < 0 || group >= int(d.groups.size()) || button < 0 || button >= kGroupButtons ||
        !d.groups[size_t(group)].present[size_t(button)])
        return 0;
    return v.buttons[size_t(group)][size_t(button)] == 1 ? 1 : 0;
}

// The key comes from the caption itself: "Edge Width" is stored as "EdgeWidth". Rewording a
// caption therefore changes the key, and values saved under the former one are no longer found.
// Two captions on a page that differ only in spaces would share a key.
std::wstring SliderSettingsKey(const std::wstring& caption) {
    std::wstring key = caption;
    std::erase(key, L' ');
    return key;
}

// Buttons count from 1, and the group is named only from the second one on: group 0, button 0
// gives "Button1", and group 1, button 2 gives "Button3Group1".
std::wstring ButtonSettingsKey(int group, int button) {
    std::wstring key = L"Button" + std::to_wstring(button + 1);
    if (group > 0)
        key += L"Group" + std::to_wstring(group);
    return key;
}

// Stores only what the description has, under the keys that ReadSliderSettings looks up; a key
// changed here must change there too.
std::wstring WriteSliderSettings(const SliderPageDescription& d, const std::wstring& title,
                                 const SliderPageValues& v) {
    CEITCCXMLParser doc;
    doc.CreateCommand(title.c_str());
    for (size_t i = 0; i < d.sliders.size(); ++i)
        doc.SetInt(SliderSettingsKey(d.sliders[i].caption).c_str(), v.sliders[i]);
    if (d.hasAngle)
        doc.SetInt(L"Angle", v.angle);
    for (size_t g = 0; g < d.groups.size(); ++g)
        for (int b = 0; b < kGroupButtons; ++b)
            if (d.groups[g].present[size_t(b)])
                doc.SetInt(ButtonSettingsKey(int(g), b).c_str(), GetGroupCheck(d, v, int(g), b));
    if (d.hasColorPicker) {
        doc.SetInt(L"Color", int(v.colour));
        if (d.colorPicker.hasCheckBox)
            doc.SetInt(L"ColorButton", v.colourCheck);
    }
    if (d.randomSeed)
        doc.SetInt(L"RandomSeed", v.seed);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// Lays the stored values over v: a key the text lacks leaves the present value, so the caller
// should pass in values that are already filled, such as those from DefaultValues. On false, v is
// untouched.
bool ReadSliderSettings(const SliderPageDescription& d, const std::wstring& text, SliderPageValues& v) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand())
        return false;
    int value = 0;
    for (size_t i = 0; i < d.sliders.size(); ++i)
        if (doc.GetInt(SliderSettingsKey(d.sliders[i].caption).c_str(), value))
            v.sliders[i] = ClampToSlider(d.sliders[i], value);
    // Brings any stored angle into 0 to 359. The remainder of a negative number is negative in
    // C++, hence the added turn: -90 gives -90 + 360 = 270, and 720 gives 0.
    if (d.hasAngle && doc.GetInt(L"Angle", value))
        v.angle = ((value % 360) + 360) % 360;
    // Read in button order, so in an exclusive group a later stored 1 clears the earlier ones. A
    // stored 0 clears only its own button.
    for (size_t g = 0; g < d.groups.size(); ++g)
        for (int b = 0; b < kGroupButtons; ++b)
            if (d.groups[g].present[size_t(b)] && doc.GetInt(ButtonSettingsKey(int(g), b).c_str(), value))
                SetGroupButton(d, v, int(g), b, value);
    if (d.hasColorPicker) {
        // The mask keeps the three colour bytes and drops the high byte, which in a COLORREF is no
        // part of an RGB colour.
        if (doc.GetInt(L"Color", value))
            v.colour = COLORREF(value) & 0xFFFFFF;
        if (d.colorPicker.hasCheckBox && doc.GetInt(L"ColorButton", value))
            v.colourCheck = value ? 1 : 0;
    }
    // Unlike a slider value, a seed outside 1 to 999 isn't clamped but skipped, and the former
    // seed stays.
    if (d.randomSeed && doc.GetInt(L"RandomSeed", value) && value >= 1 && value <= 999)
        v.seed = value;
    return true;
}

// The point comes as fractions of the picture and the sliders take thousandths: 0.5 becomes 500.
// ClampToSlider then holds points outside the picture at the slider's end, so 1.2 gives 1200 and
// ends at 1000 on a slider from 0 to 1000.
void ApplyPickedPoint(const SliderPageDescription& d, SliderPageValues& v, double x, double y) {
    auto put = [&](int slider, double fraction) {
        if (slider < 0 || slider >= int(d.sliders.size()))
            return;
        v.sliders[size_t(slider)] = ClampToSlider(d.sliders[size_t(slider)], int(std::trunc(fraction * 1000)));
    };
    // Effect 1 reads a single slider, which serves either axis. With the first button unchecked it
    // takes the point's y; otherwise the calls below give it x.
    if (d.effect == 1 && GetGroupCheck(d, v, 0, 0) == 0) {
        put(d.pointXSlider, y);
        return;
    }
    put(d.pointXSlider, x);
    put(d.pointYSlider, y);
}

namespace {

struct EffectRow {
    int effect;
    const char* filter;
};
// The numbers have gaps, such as 29 and 31, so EffectFilterName searches the rows instead of
// indexing them. Effects 9 and 19 share CContours and differ only in the parameters
// BuildEffectParams gives them. A new row also needs a case there, or its effect gets a null
// record.
constexpr EffectRow kEffects[] = {
    {1, "CMirror"},          {2, "CPosterize"},          {3, "CScatteredTiles"}, {4, "CSunspot"},
    {5, "CEmboss"},          {6, "CBulge"},              {7, "CBathroomWindow"}, {8, "CBlinds"},
    {9, "CContours"},        {10, "CDauber"},            {11, "COilPaint"},      {12, "CPixelate"},
    {13, "CPixelExplosion"}, {14, "CRipple"},            {15, "CSheetMetal"},    {16, "CShift"},
    {17, "CSolarize"},       {18, "CSwirl"},             {19, "CContours"},      {20, "CWater"},
    {21, "CWaterDrops"},     {22, "CRain"},              {23, "CWaves"},         {24, "CRadialWaves"},
    {25, "COutline"},        {26, "CStainedGlass"},      {27, "CDistortionCorrection"},
    {28, "CThreshold"},      {30, "CWeave"},             {32, "CGlowingEdges"},  {35, "CShear"},
    {36, "CGranite"},        {37, "COld"},               {38, "CPerspectiveCorrection"},
    {kInpaintEffect, "CInpaint"},
};

// Compared by text with the names in kEffects, so a name changed in one table has to change in the
// other.
constexpr const char* kBufferKeepers[] = {"CContours", "CGlowingEdges", "COld",  "CGranite",
                                          "COutline",  "CRadialWaves",  "CWaves", "CClouds",
                                          "CShear",    "CBulge",        "CWaterDrops", "CRain"};

// Fills a record whose own fields are 32-bit values following the base, in declaration order.
template <class Record>
std::unique_ptr<CFilterParams> Fill(std::initializer_list<int32_t> fields) {
    static_assert(sizeof(Record) >= sizeof(CFilterParams));
    auto record = std::make_unique<Record>();
    // Guards only against writing past the record's end. A list shorter than the record passes,
    // and the remaining members keep what make_unique gave them. Nor is the order checked: a
    // value's place in the braces is its only link to a member, so two swapped values compile and
    // reach the filter in the wrong fields.
    assert(sizeof(Record) - sizeof(CFilterParams) >= fields.size() * sizeof(int32_t));
    std::memcpy(reinterpret_cast<char*>(record.get()) + sizeof(CFilterParams), fields.begin(),
                fields.size() * sizeof(int32_t));
    return record;
}

// The inpainting record from the page's sliders: edge threshold, edge length, edge patch size,
// edge passes, smoothing, texture spacing, texture patch size, texture reach, texture refresh;
// group 1 "Add texture" and "Show rim". Lengths in pixels follow the preview's scale (at least a
// pixel where the filter needs one), so that a reduced preview fills as the picture will.
std::unique_ptr<CFilterParams> InpaintParams(const EffectInputs& in) {
    const auto& s = in.values.sliders;
    // A ratio without positive terms counts as full size, and an enlarged preview is held at 1 so
    // that lengths never exceed the slider's.
    const double scale = in.denominator > 0 && in.numerator > 0 ? std::min(1.0, double(in.numerator) / in.denominator) : 1.0;
    // At a quarter scale a length of 10 becomes lround(2.5) = 3, while a length of 1 rounds to 0
    // and is lifted to least.
    const auto scaled = [&](int value, int least) { return std::max(least, int(std::lround(value * scale))); };
    auto p = std::make_unique<CInpaintParams>();
    p->fillPasses = 10000;  // the whole hole: fewer passes would leave its middle as it was
    p->edgeThreshold = s[0];
    p->structureDistance = scaled(s[1], 1);
    p->structurePatchSize = scaled(s[2], 1);
    p->structurePasses = s[3];
    p->smoothingRadius = scaled(s[4], 0);
    p->textureStep = in.values.buttons[0][0] ? s[5] : 99;
    p->texturePatchSize = scaled(s[6], 1);
    p->textureReach = scaled(s[7], 0);
    p->texturePeriod = s[8];
    p->showRim = in.values.buttons[0][1];
    p->mask = in.selection;
    return p;
}

}  // namespace

// A number without a row, such as 29, gives null. KeepsBuffers accepts null, so the result can be
// passed on unchecked.
const char* EffectFilterName(int effect) {
    for (const EffectRow& row : kEffects)
        if (row.effect == effect)
            return row.filter;
    return nullptr;
}

bool KeepsBuffers(const char* filterName) {
    return filterName && std::any_of(std::begin(kBufferKeepers), std::end(kBufferKeepers),
                                     [&](const char* name) { return std::strcmp(name, filterName) == 0; });
}

// Returns the state of the grid button as 0 or 1, and -1 for effects that have none. Effect 27
// keeps it in the second group because its first group chooses the distortion type.
int FilterGridButton(int effect, const SliderPageDescription& d, const SliderPageValues& v) {
    if (effect == 27)
        return GetGroupCheck(d, v, 1, 0);
    if (effect == 38)
        return GetGroupCheck(d, v, 0, 0);
    return -1;
}

// Maps the page's values by position to the filter's record, which the caller then owns; an
// unknown effect gives null. The button states are read directly, without GetGroupCheck, and go
// into the record as they are, so they have to be the 0 or 1 that SetGroupButton stores.
std::unique_ptr<CFilterParams> BuildEffectParams(int effect, const EffectInputs& in) {
    const auto& s = in.values.sliders;
    const int S1 = s[0], S2 = s[1], S3 = s[2], S4 = s[3], S5 = s[4], S6 = s[5];
    const int A = in.values.angle, CK = in.values.colourCheck, R = in.values.seed, M = in.quality;
    const int C = int(in.values.colour);
    const int G1B1 = in.values.buttons[0][0], G1B2 = in.values.buttons[0][1], G1B3 = in.values.buttons[0][2];
    switch (effect) {
    case 1: return Fill<CMirrorParams>({S1, G1B1});
    case 2: return Fill<CPosterizeParams>({S1});
    case 3: return Fill<CScatteredTilesParams>({S1, 1, 1, S2, C, R});
    case 4: return Fill<CSunspotParams>({S1, S2, S3});
    // Shifts the page's angle from 0 to 359 into -180 to 179: 270 becomes 90.
    case 5: return Fill<CEmbossParams>({A - 180, S1, S2, 1});
    case 6: return Fill<CBulgeParams>({S1, S2, S3, S4, G1B1, G1B2, CK, C, M});
    case 7: return Fill<CBathroomWindowParams>({S1, G1B2});
    case 8: return Fill<CBlindsParams>({A, S1, S2, C});
    case 9: return Fill<CContoursParams>({S1, S2, 0, S3, C});
    case 10: return Fill<CDauberParams>({S1, S2, CK, C, R});
    case 11: {
        // The radius follows the preview's scale, so that a reduced preview looks like the result.
        const double scale = in.denominator ? double(in.numerator) / in.denominator : 1.0;
        // A radius of 6 at half scale gives 3. The ratio isn't capped at 1 as in InpaintParams, so
        // an enlarged preview gets a larger radius.
        return Fill<COilPaintParams>({int(std::lround(S1 * scale)), S2, S3});
    }
    case 12: return Fill<CPixelateParams>({S1, S2, G1B1});
    case 13: return Fill<CPixelExplosionParams>({S1, S2, S3, G1B1, G1B2, R});
    case 14: return Fill<CRippleParams>({S1, S2, S3, S4, S5, G1B1, G1B2, CK, C});
    case 15: return Fill<CSheetMetalParams>({S1, S2, A, G1B1, C});
    case 16: return Fill<CShiftParams>({A, S1, S2, CK, C, 10});
    case 17: return Fill<CSolarizeParams>({S1, G1B1});
    case 18: return Fill<CSwirlParams>({S1, S2, S3, S4, S5, G1B1, G1B2, CK, C});
    // The same record as effect 9, with the third field 1 instead of 0 and a fixed 0 in place of
    // the page's colour.
    case 19: return Fill<CContoursParams>({S1, S2, 1, S3, 0});
    case 20: return Fill<CWaterParams>({S1, 5, 7, 5, S2, S3, S4, S5});
    case 21: {
        auto p = std::make_unique<CWaterDropsParams>();
        p->dropCount = S1, p->dropSize = S2, p->depth = S3, p->seed = R, p->quality = M == 0 ? 1 : M;
        return p;
    }
    case 22: return Fill<CRainParams>({A, S1, S2, S3, S4, S5, S6, C});
    case 23: {
        auto p = std::make_unique<CWavesParams>();
        p->waveAngle = A, p->wavelength = S1, p->amplitude = S2, p->keepOwnColour = CK, p->fillColour = COLORREF(C);
        return p;
    }
    case 24: return Fill<CRadialWavesParams>({S1, S2, S3, S4, S5, G1B1, G1B2, CK, C});
    case 25: return Fill<COutlineParams>({S1, S2, 1, 255, 0, C});
    case 26: return Fill<CStainedGlassParams>({S1, R});
    case 27: {
        // Type 0 stands both for the first button and for no button checked; the second button
        // wins over the third.
        const int type = G1B2 ? 1 : G1B3 ? 2 : 0;
        return Fill<CDistortionCorrectionParams>({S1, S2, S3, type, CK, C, M, S4});
    }
    case 28: return Fill<CThresholdParams>({S1});
    case 30: return Fill<CWeaveParams>({S1, S2, C});
    case 32: return Fill<CGlowingEdgesParams>({S1, C});
    // The button enters inverted: checked gives 0, unchecked gives 1.
    case 35: return Fill<CShearParams>({S1, S2, G1B1 ? 0 : 1, M, C});
    case 36: return Fill<CGraniteParams>({A, 1, 0});
    case 37: return Fill<COldParams>({S1});
    // The geometry comes from the corners and source bounds in the inputs; of the page's values
    // only the check box and the colour are used.
    case 38: {
        auto p = std::make_unique<CPerspectiveCorrectionParams>();
        p->corners = in.corners;
        p->keepEdges = CK;
        p->background = COLORREF(C);
        p->interpolation = M;
        p->reference = in.sourceBounds;
        return p;
    }
    case kInpaintEffect: return InpaintParams(in);
    default: return nullptr;
    }
}
