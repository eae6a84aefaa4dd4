/*
 * Holds the table of filter groups with their pages and works out which pages a group gets for a
 * pixel format, a selector and the available filters. PlanGroup finds the group by its key and
 * lists its pages, marking those to add. GroupOffersPage runs the same plan and also requires the
 * page's class to be registered with the page factory. The table is built on first use and only
 * read afterwards.
 */
#include "Edit/FilterGroupPlan.h"

#include "Edit/FilterPageFactory.h"
#include "Foundation/RegistryKey.h"

namespace {

constexpr unsigned k40_48 = kFormat40 | kFormat48;
constexpr unsigned k40_48_72 = k40_48 | kFormat72;
constexpr unsigned k40_48_80 = k40_48 | kFormat80;
constexpr unsigned k40_48_72_80 = k40_48_72 | kFormat80;

// A slider page of a group without a selector, always added.
GroupPageDescription Slider(UINT titleId) { return {kSliderPageClass, -1, kAnyFormat, titleId}; }
// A page added only when the edit manager's registry offers its filter.
GroupPageDescription Offered(const char* className, UINT titleId) { return {className, -1, kAnyFormat, titleId, true}; }
GroupPageDescription OfferedSlider(UINT titleId) { return Offered(kSliderPageClass, titleId); }

// A page row gives the class name, selector, formats, title id, whether the page needs an
// available filter and whether it needs the switch. Trailing fields left out keep their defaults.
// The order of the rows is the order of the plan, and it need not follow the selectors: Exposure
// lists 1, 2, 0, 3.
std::vector<FilterGroupDescription> BuildDescriptions() {
    using A = GroupArgument;
    std::vector<FilterGroupDescription> descriptions = {
        {kGroupColor, L"Color", A::Selector,
         {{"CColorHSLDlg", 0, k40_48},
          {"CColorRGBDlg", 1, k40_48},
          {"CColorCastDlg", 2, k40_48},
          {"CColorAutoDlg", 3, kFormat40},
          {"CColorTemperatureDlg", 4, k40_48, 0, false, true},
          {"CChannelMixerDlg", 5, k40_48},
          {"CAdvancedHSLDlg", 6, k40_48}}},
        {kGroupSelections, L"Selections", A::Selector, {{"CSelectionToolsDlg", 0, k40_48_72}}},
        {kGroupExposure, L"Exposure", A::Selector,
         {{"CExposureBrightnessDlg", 1, k40_48_72},
          {"CExposureLevelsDlg", 2, k40_48},
          {"CExposureAutoDlg", 0, k40_48_72},
          {"CCurvesDlg", 3, k40_48}}},
        {kGroupSharpness, L"Sharpness", A::Selector,
         {{"CSharpnessSimpleDlg", 0, k40_48_80},
          {"CSharpnessUnsharpMaskDlg", 1, kAnyFormat},
          {"CSharpnessBlurDlg", 2, k40_48_72_80}}},
        {kGroupNoise, L"Noise", A::Selector,
         {{"CNoiseRemoveDlg", 0, kAnyFormat}, {"CNoiseAddDlg", 1, kAnyFormat}}},
        {kGroupEffects, L"Effects", A::Manager, {{"CEffectsBrowserDlg", -1, kAnyFormat}}},
        {kGroupRotate, L"Rotate/Flip", A::Selector,
         {{"CRotateAngleDlg", 0, kAnyFormat}, {"CFlipDlg", 1, kAnyFormat}}},
        {kGroupResize, L"Resize", A::Mode, {{"CResizeDlg", -1, kAnyFormat}}},
        {kGroupRedEye, L"Red Eye", A::None, {{"CRedeyeDlgManual", -1, k40_48}}},
        {kGroupCrop, L"Crop", A::Mode, {{"CCropDlg", -1, kAnyFormat}}},
        {kGroupBubbleText, L"Add Text", A::Selector, {{"CBubbleTextDlg", 0, k40_48}}},
        {kGroupDistort, L"Distort", A::Manager,
         {Slider(26726), Slider(26744), Slider(26775), Slider(26840), Slider(26852), Slider(26861), Slider(26821),
          OfferedSlider(26792), OfferedSlider(26793), OfferedSlider(26888)}},
        // Fourteen of the group's fifteen entries: crosshatch (26808) is applied at once and has
        // no page.
        {kGroupArtistic, L"Artistic", A::Manager,
         {OfferedSlider(26781), OfferedSlider(26788), Offered("CColoredEdgesDlg", 26748), OfferedSlider(26738),
          Offered("CFurryEdgesDlg", 26766), OfferedSlider(26845), OfferedSlider(26730), OfferedSlider(26856),
          OfferedSlider(26826), Offered("CWindDlg", 26752), OfferedSlider(26883), OfferedSlider(26881),
          OfferedSlider(26885), OfferedSlider(26725)}},
        {kGroupEdges, L"Edges", A::Manager, {OfferedSlider(26880)}},
        {kGroupUserDefined, L"UserDefined", A::None,
         {{"CUserDefinedConvolutionDlg", -1, kAnyFormat}}},
        {kGroupEffectsColor, L"Effects Color", A::Manager, {Slider(26728), Slider(26862)}},
        {kGroupLight, L"Light", A::None, {Slider(26734)}},
        {kGroupNature, L"Nature", A::None,
         {Slider(26878), Slider(26879), Slider(26882), Slider(26889), Slider(26890)}},
        // Inpainting (27450) fills a selection of a 24-bit or 48-bit picture.
        {kGroupPainting, L"Painting", A::Manager,
         {OfferedSlider(26830), OfferedSlider(26836), {kSliderPageClass, -1, k40_48, 27450, true}}},
        {kGroupHealingBrush, L"DrawingTool", A::ModeThenSelector,
         {{"CRepairToolDlg", 0, k40_48}}},
        {kGroupDistortCorrect, L"DistortCorrect", A::Selector,
         {{kSliderPageClass, 0, kAnyFormat, 26892}, {kSliderPageClass, 1, kAnyFormat, 26870}}},
        // The three pages are one filter with one registry entry: all or nothing.
        {kGroupLocalContrast, L"LCE", A::Selector,
         {{"CLCESimple2Dlg", 0, k40_48_72_80},
          {"CLCELightEQDlg", 0, k40_48_72_80},
          {"CLCELightCurveDlg", 0, k40_48_72_80}}},
        {kGroupWatermark, L"Watermark", A::Selector, {{"CWatermarkDlg", 0, k40_48}}},
        {kGroupBorders, L"Borders", A::Selector,
         {{"CBorderDlg", 0, kAnyFormat}, {"CVignetteDlg", 1, kAnyFormat}}},
        {kGroupDevelop, L"Develop", A::Selector, {{"CDevelopPage", 0, kAnyFormat}}},
    };
    return descriptions;
}

// For the other kinds PlanGroup ignores the selector, and GroupOffersPage reads its page argument
// as a position instead.
bool TakesSelector(GroupArgument argument) {
    return argument == GroupArgument::Selector || argument == GroupArgument::ModeThenSelector;
}

}  // namespace

// The static vector is filled once and never changed, so group pointers returned by
// FindFilterGroup stay valid while the program runs.
const std::vector<FilterGroupDescription>& FilterGroupDescriptions() {
    static const std::vector<FilterGroupDescription> descriptions = BuildDescriptions();
    return descriptions;
}

// The key is turned into a type first; a type that the table does not list gives null, which
// callers must test.
const FilterGroupDescription* FindFilterGroup(std::wstring_view key) {
    const int type = KeyToType(key);
    for (const FilterGroupDescription& group : FilterGroupDescriptions())
        if (group.type == type) return &group;
    return nullptr;
}

// kAnyFormat accepts every code, even one outside the four below. Any other mask refuses such a
// code, so a page with k40_48 takes 48 but neither 72 nor 24.
bool PageAcceptsFormat(unsigned formats, int pixelFormat) {
    if (formats == kAnyFormat) return true;
    switch (pixelFormat) {
        case 40: return formats & kFormat40;
        case 48: return formats & kFormat48;
        case 72: return formats & kFormat72;
        case 80: return formats & kFormat80;
        default: return false;
    }
}

// An unknown key gives an empty plan. A refused page stays in the plan with added set to false,
// but a page that fails the switch test is left out altogether. For Color with selector 0, the
// temperature page is dropped and the other six are listed, of which only the first can be added.
GroupPagePlan PlanGroup(std::wstring_view key, int pixelFormat, int selector, const FilterAvailability& isAvailable,
                        bool switchExists) {
    GroupPagePlan plan;
    const FilterGroupDescription* group = FindFilterGroup(key);
    if (!group) return plan;
    const bool bySelector = TakesSelector(group->argument);
    for (const GroupPageDescription& page : group->pages) {
        // A selector of -1 takes all pages. Pages may share a selector: the three of LCE all have
        // 0, so 0 selects them together and 1 selects none of them.
        const bool selected = !bySelector || selector == -1 || selector == page.selector;
        // The colour temperature page exists only when asked for and switched on.
        if (page.needsSwitch && !(selected && switchExists)) continue;
        // The registry is asked last, and only about pages that passed the other tests.
        const bool added = selected && PageAcceptsFormat(page.formats, pixelFormat) &&
                           (!page.onlyWhenAvailable || (isAvailable && isAvailable(page.titleId)));
        plan.push_back({page.className, page.selector, page.titleId, added});
    }
    return plan;
}

// In a group with a selector, `page` is that selector and one registered page is enough. In the
// others it is a position counted from 0 among the added pages, and a negative value asks whether
// there is any registered page at all.
bool GroupOffersPage(std::wstring_view key, int pixelFormat, int page, const FilterAvailability& isAvailable,
                     bool switchExists) {
    const FilterGroupDescription* group = FindFilterGroup(key);
    if (!group) return false;
    const bool bySelector = TakesSelector(group->argument);
    int tab = 0;
    for (const PlannedPage& planned : PlanGroup(key, pixelFormat, bySelector ? page : -1, isAvailable, switchExists)) {
        if (!planned.added) continue;
        const bool registered = IsFilterPageRegistered(planned.className);
        if (bySelector || page < 0) {
            if (registered) return true;
            continue;
        }
        // An unregistered page ends the search, so positions behind it are not offered. If the
        // second of three added pages is unregistered, position 0 gives true and position 2 gives
        // false.
        if (!registered) return false;
        if (tab++ == page) return true;
    }
    return false;
}

bool ColorTemperatureSwitchExists() {
    RegistryKey key;
    // Only the presence of the value counts: the query passes no data buffer, so a stored 0
    // switches the page on as well.
    if (key.OpenReadKey(HKEY_CURRENT_USER, kColorTemperatureSwitchKey) != 0) return false;
    DWORD type = 0, size = 0;
    return key.QueryValue(kColorTemperatureSwitchValue, &type, nullptr, &size) == 0;
}
