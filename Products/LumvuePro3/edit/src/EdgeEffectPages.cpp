/*
 * Converts the page states of three edge effects to and from preset texts, and into the parameters
 * their filters take. A reader parses into locals, brings the values into range and assigns the
 * caller's state last, so a refused text changes nothing. Wind and furry edges store their kernel
 * as a preset number, coloured edges as a list position, and each reader has to choose kernels the
 * same way its writer stored them. The render functions for wind and coloured edges build the
 * parameters and run the filter on the source image.
 */
#include "Edit/EdgeEffectPages.h"

#include <algorithm>

#include "Edit/IntSettingsText.h"
#include "Edit/PageFilterRun.h"
#include "Effects/EdgeEffects.h"
#include "Effects/StreakEffects.h"

namespace {

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }
// The remainder of a negative number is negative in C++, hence the second step: -90 becomes 270,
// and 725 becomes 5.
int Modulo360(int angle) { return ((angle % 360) + 360) % 360; }
// The preset a text names as "EdgeDetectFilter": the selected entry's, or the held kernel's.
int EdgePreset(const EdgeKernelChoice& choice) { return choice.preset; }

}  // namespace

// The names here have to match those in ReadWindSettings. Colours travel as plain ints and are
// cast back on reading, and the angle is reduced to 0..359 before it is written.
std::wstring WriteWindSettings(const WindState& s) {
    return WriteIntSettings(L"Wind", {{L"Angle", Modulo360(s.angle)},
                                      {L"Strength", s.strength},
                                      {L"Threshold", s.threshold},
                                      {L"WindColor", int(s.windColour)},
                                      {L"ChanceOfWind", s.chance},
                                      {L"UseOriginalWindColor", s.useOriginalWind},
                                      {L"UseOriginalBGColor", s.useOriginalBackground},
                                      {L"BGColor", int(s.backgroundColour)},
                                      {L"EdgeDetectFilter", EdgePreset(s.edges)},
                                      {L"RandomSeed", s.seed}});
}

bool ReadWindSettings(const std::wstring& text, WindState& state) {
    // Values that need a range check go through these locals. One that the parser leaves untouched
    // enters the clamps as 0, so strength, threshold and chance would each become 1. The two flags
    // and the seed are bound to the copied state instead and would keep the caller's value.
    int angle = 0, strength = 0, threshold = 0, chance = 0, wind = 0, background = 0, edges = 0;
    WindState read = state;
    if (!ReadPresentIntSettings(text, {{L"Angle", &angle},
                                       {L"Strength", &strength},
                                       {L"Threshold", &threshold},
                                       {L"ChanceOfWind", &chance},
                                       {L"UseOriginalWindColor", &read.useOriginalWind},
                                       {L"WindColor", &wind},
                                       {L"UseOriginalBGColor", &read.useOriginalBackground},
                                       {L"BGColor", &background},
                                       {L"EdgeDetectFilter", &edges},
                                       {L"RandomSeed", &read.seed}}))
        return false;
    // An angle of -30 is stored as 330, a strength of 0 as 1 and a threshold of 300 as 255.
    read.angle = Modulo360(angle);
    read.strength = Clamp(strength, 1, 100);
    read.threshold = Clamp(threshold, 1, 255);
    read.chance = Clamp(chance, 1, 100);
    read.windColour = COLORREF(wind);
    read.backgroundColour = COLORREF(background);
    // Any non-zero number counts as set, and storing exactly 1 makes the text written later the
    // same for all of them.
    read.useOriginalWind = read.useOriginalWind ? 1 : 0;
    read.useOriginalBackground = read.useOriginalBackground ? 1 : 0;
    // The text holds a preset number, which has to be looked up in the edge-detect list to get the
    // matching list entry.
    read.edges = ChooseKernelByPreset(kEdgeDetectListPresets, edges);
    state = read;
    return true;
}

// Builds the texts through WriteWindSettings, so the defaults have the same form as saved presets
// and can be read back by ReadWindSettings.
std::array<std::wstring, 8> DefaultWindPresets() {
    // The rows below are filled by position, so a changed field order would silently move numbers
    // to other settings. The first row reads as angle 20, strength 50, threshold 45, white wind,
    // chance 50, own wind colour, original background and edge preset 5.
    struct Row {
        int angle, strength, threshold;
        COLORREF wind;
        int chance, originalWind, originalBackground;
        COLORREF background;
        int edges;
    };
    static constexpr Row kRows[8] = {
        {20, 50, 45, 16777215, 50, 0, 1, 0, 5},        {108, 80, 40, 2255585, 90, 0, 0, 0, 8},
        {130, 50, 50, 3764449, 80, 1, 0, 16777215, 3}, {20, 70, 45, 3764449, 86, 1, 1, 16777215, 10},
        {20, 70, 45, 16777215, 86, 0, 0, 0, 12},       {20, 70, 45, 0, 86, 0, 0, 16777215, 12},
        {20, 50, 34, 0, 86, 1, 0, 0, 27},              {20, 14, 84, 0, 86, 1, 0, 0, 28},
    };
    std::array<std::wstring, 8> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        const Row& r = kRows[i];
        WindState s;
        s.angle = r.angle, s.strength = r.strength, s.threshold = r.threshold, s.windColour = r.wind;
        s.chance = r.chance, s.useOriginalWind = r.originalWind, s.useOriginalBackground = r.originalBackground;
        s.backgroundColour = r.background, s.edges = ChooseKernelByPreset(kEdgeDetectListPresets, r.edges);
        // Setting the seed here keeps the texts independent of the default that a new WindState
        // carries.
        s.seed = 1;
        texts[i] = WriteWindSettings(s);
    }
    return texts;
}

// The filter's angle lies a quarter turn behind the control's: 0 becomes 270, 90 becomes 0, and
// -30 is first reduced to 330 and then gives 240.
int FurryEdgesFilterAngle(int controlAngle) { return Modulo360(Modulo360(controlAngle) - 90); }

// Stores the control's angle, not the filter's. The quarter turn is applied only in
// FurryEdgesParams; applying it here as well would turn the fur further with each save and load.
std::wstring WriteFurryEdgesSettings(const FurryEdgesState& s) {
    return WriteIntSettings(L"FurryEdges", {{L"Frequency", s.frequency},
                                            {L"Threshold", s.threshold},
                                            {L"FurryEdgesColor", int(s.furColour)},
                                            {L"FurLength", s.furLength},
                                            {L"Variance", s.variance},
                                            {L"Angle", Modulo360(s.angle)},
                                            {L"UseOriginalFurryEdgesColor", s.useOriginalFur},
                                            {L"UseOriginalBGColor", s.useOriginalBackground},
                                            {L"BGColor", int(s.backgroundColour)},
                                            {L"EdgeDetectFilter", EdgePreset(s.edges)},
                                            {L"RandomSeed", s.seed}});
}

// Follows the same steps as ReadWindSettings: locals for ranged values, direct binding for flags
// and seed, and assignment at the end.
bool ReadFurryEdgesSettings(const std::wstring& text, FurryEdgesState& state) {
    int frequency = 0, threshold = 0, length = 0, variance = 0, angle = 0, fur = 0, background = 0, edges = 0;
    FurryEdgesState read = state;
    if (!ReadPresentIntSettings(text, {{L"Frequency", &frequency},
                                       {L"Threshold", &threshold},
                                       {L"FurLength", &length},
                                       {L"Variance", &variance},
                                       {L"Angle", &angle},
                                       {L"UseOriginalFurryEdgesColor", &read.useOriginalFur},
                                       {L"FurryEdgesColor", &fur},
                                       {L"UseOriginalBGColor", &read.useOriginalBackground},
                                       {L"BGColor", &background},
                                       {L"EdgeDetectFilter", &edges},
                                       {L"RandomSeed", &read.seed}}))
        return false;
    read.frequency = Clamp(frequency, 1, 1000);
    read.threshold = Clamp(threshold, 1, 255);
    read.furLength = Clamp(length, 1, 1000);
    // The variance stops at 359 and is clamped, whereas the angle wraps: 360 becomes 359 here but
    // 0 for the angle.
    read.variance = Clamp(variance, 1, 359);
    read.angle = Modulo360(angle);
    read.furColour = COLORREF(fur);
    read.backgroundColour = COLORREF(background);
    read.useOriginalFur = read.useOriginalFur ? 1 : 0;
    read.useOriginalBackground = read.useOriginalBackground ? 1 : 0;
    read.edges = ChooseKernelByPreset(kEdgeDetectListPresets, edges);
    state = read;
    return true;
}

std::wstring DefaultFurryEdgesPreset() {
    FurryEdgesState s;
    s.frequency = 345, s.threshold = 38, s.furColour = 0, s.furLength = 302, s.variance = 100, s.angle = 0;
    s.useOriginalFur = 0, s.useOriginalBackground = 1, s.backgroundColour = 0;
    s.edges = ChooseKernelByPreset(kEdgeDetectListPresets, 8);
    s.seed = 1;
    return WriteFurryEdgesSettings(s);
}

// Both kernels are written as positions in their lists, so reordering either list would change
// what saved texts mean.
std::wstring WriteColouredEdgesSettings(const ColouredEdgesState& s) {
    return WriteIntSettings(L"ColoredEdges", {{L"Intensity", s.intensity},
                                              {L"Color", int(s.colour)},
                                              {L"Use_Blur", s.useBlur},
                                              {L"Blur_Filters", s.blur.position},
                                              {L"Edge_Filters", s.edges.position}});
}

bool ReadColouredEdgesSettings(const std::wstring& text, ColouredEdgesState& state) {
    int intensity = 0, colour = 0, edges = 0, blur = 0;
    ColouredEdgesState read = state;
    // Two spellings of each name, with an underscore and with a space, share one target, so a text
    // in either form fills the same setting. The writer uses the underscores.
    if (!ReadPresentIntSettings(text, {{L"Intensity", &intensity},
                                       {L"Color", &colour},
                                       {L"Use_Blur", &read.useBlur},
                                       {L"Use Blur", &read.useBlur},
                                       {L"Edge_Filters", &edges},
                                       {L"Edge Filters", &edges},
                                       {L"Blur_Filters", &blur},
                                       {L"Blur Filters", &blur}}))
        return false;
    read.intensity = Clamp(intensity, 1, 100);
    read.colour = COLORREF(colour);
    read.useBlur = read.useBlur ? 1 : 0;
    // The caller's state is still unchanged at this point, so both lookups receive the kernels
    // that were held before the read.
    read.edges = ChooseKernelByPosition(kEdgeDetectListPresets, edges, state.edges);
    read.blur = ChooseKernelByPosition(kEdgeBlurListPresets, blur, state.blur);
    state = read;
    return true;
}

std::wstring DefaultColouredEdgesPreset() {
    ColouredEdgesState s;
    s.intensity = 20, s.colour = 0, s.useBlur = 1;
    // The blur is picked by list position and the edge kernel by preset number; the writer then
    // stores the position of each.
    s.blur = ChooseKernelByPosition(kEdgeBlurListPresets, 0, s.blur);
    s.edges = ChooseKernelByPreset(kEdgeDetectListPresets, 8);
    return WriteColouredEdgesSettings(s);
}

namespace {

// Only the preset number decides the coefficients, so the list position has no effect on
// rendering.
ConvolutionPreset KernelOf(const EdgeKernelChoice& choice) {
    ConvolutionPreset kernel;
    GetConvolutionPreset(&kernel, unsigned(choice.preset));
    return kernel;
}

}  // namespace

// The angle is reduced again because a state that did not come from ReadWindSettings may hold any
// angle. The other values are passed on as they are, so their ranges are the caller's duty.
CWindParams WindParams(const WindState& s) {
    CWindParams p;
    p.value1 = Modulo360(s.angle);
    p.value2 = s.strength;
    p.value3 = s.threshold;
    p.value4 = s.windColour;
    p.value5 = s.chance;
    p.value6 = s.useOriginalWind;
    p.value7 = s.useOriginalBackground;
    p.value8 = s.backgroundColour;
    p.value9 = KernelOf(s.edges);
    p.value10 = s.seed;
    return p;
}

// The numbered fields follow this filter's own order, which differs from the wind filter's: the
// kernel is value4 here and value9 there. The angle is the turned one from FurryEdgesFilterAngle.
CFurryEdgesParams FurryEdgesParams(const FurryEdgesState& s) {
    CFurryEdgesParams p;
    p.value1 = s.frequency;
    p.value2 = s.threshold;
    p.value3 = s.furLength;
    p.value4 = KernelOf(s.edges);
    p.value5 = s.useOriginalFur;
    p.value6 = int32_t(s.furColour);
    p.value7 = s.useOriginalBackground;
    p.value8 = s.backgroundColour;
    p.value9 = FurryEdgesFilterAngle(s.angle);
    p.value10 = s.variance;
    p.value11 = s.seed;
    return p;
}

// The edge kernel goes before the blur kernel. The blur kernel is filled in even when useBlur is
// 0, and the flag is passed on separately.
CColoredEdgesParams ColouredEdgesParams(const ColouredEdgesState& s) {
    CColoredEdgesParams p;
    p.value1 = s.intensity;
    p.value2 = int32_t(s.colour);
    p.value3 = KernelOf(s.edges);
    p.value4 = KernelOf(s.blur);
    p.value5 = s.useBlur;
    return p;
}

// A null source gives a null result before any filter is built. The progress function and its
// context are only handed on.
CDIBPtr RenderWind(const CDIBPtr& source, const WindState& state, FilterProgressFunc progress, void* context) {
    if (source.IsNull()) return {};
    CWind filter;
    CWindParams params = WindParams(state);
    return RunPageFilter(filter, source, params, progress, context);
}

CDIBPtr RenderColouredEdges(const CDIBPtr& source, const ColouredEdgesState& state, FilterProgressFunc progress,
                            void* context) {
    if (source.IsNull()) return {};
    CColoredEdges filter;
    CColoredEdgesParams params = ColouredEdgesParams(state);
    return RunPageFilter(filter, source, params, progress, context);
}
