// The described slider page without its window: the description a group dialog writes (which
// effect, which sliders, angle, colour, button groups and tools), the layout arithmetic that
// places the controls, the control values with their settings text, and the mapping from the
// values to the effect's parameter record. CSliderTabFilterPage (EditUI) shows it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImageLib/DIB.h"
#include "ImageLib/FilterParams.h"
#include "Win/WinTypes.h"

inline constexpr int kMaxSliders = 10;
inline constexpr int kMaxButtonGroups = 3;
inline constexpr int kGroupButtons = 3;

struct SliderDescription {
    std::wstring caption;
    int minimum = 0, maximum = 0, defaultValue = 0;
};

struct AngleDescription {
    std::wstring caption;
    double defaultAngle = 0;
};

struct ColorPickerDescription {
    std::wstring caption1, caption2;
    int hasCheckBox = 0;
    int defaultCheck = 0;
    COLORREF defaultColour = 0;
};

struct ButtonGroupDescription {
    std::wstring caption;
    bool hasCaption = false;
    std::array<std::wstring, kGroupButtons> buttons;
    std::array<bool, kGroupButtons> present{};
    int style = 0;  // 1: radio buttons, 0: independent check boxes
    std::array<int, kGroupButtons> defaults{};
};

class SliderPageDescription {
public:
    // The calls of the group dialogs. The slots are fixed: an eleventh slider or a fourth group
    // is a caller's mistake, refused (an assertion in debug builds) and answered with false.
    bool AddSlider(const std::wstring& caption, int minimum, int maximum, int defaultValue);
    void SetColorPicker(const ColorPickerDescription& picker);
    void SetAngle(const std::wstring& caption, double defaultAngle);
    // Each caption may be null; a null button caption leaves that button out.
    bool AddButtonGroup(const wchar_t* groupCaption, const wchar_t* button1, const wchar_t* button2, int style,
                        int default1, int default2, const wchar_t* button3 = nullptr, int default3 = 0);
    void EnableRandomSeed() { randomSeed = true; }
    // Slider indexes (0-based) that take the picked x and y; -1 for none.
    void SetPointTool(int xSlider, int ySlider);
    void EnablePerspectiveTool() { perspectiveTool = true; }
    void EnableFilterGrid() { filterGrid = true; }
    void SetCompactSpacing(bool on) { compact = on; }

    // Bit 1 of the tab flags: room for the preset controls above the page's own.
    bool HasPresets() const { return (tabFlags & 2) != 0; }

    // Written directly by the group dialogs.
    int effect = -1;
    UINT titleId = 0;
    int helpId = 0;
    int tabFlags = 0;
    int tabKind = 0;

    std::vector<SliderDescription> sliders;
    bool hasAngle = false;
    AngleDescription angle;
    bool hasColorPicker = false;
    ColorPickerDescription colorPicker;
    std::vector<ButtonGroupDescription> groups;
    bool randomSeed = false;
    bool pointTool = false;
    int pointXSlider = -1, pointYSlider = -1;
    bool perspectiveTool = false;
    bool filterGrid = false;
    bool compact = false;
    // The page works on the user's selection and says so under its controls.
    bool selectionHint = false;
};

// Sizes of the controls that the window knows and the arithmetic does not.
struct SliderPageMetrics {
    SIZE slider{222, 30};
    SIZE angle{160, 64};
    SIZE seedButton{26, 22};
    SIZE seedEdit{40, 22};
    SIZE hint{200, 32};
    SIZE reset{64, 24};
    int pageWidth = 260;
};

// Where the controls go, in page pixels; an absent control has an empty rectangle.
struct SliderPageRects {
    std::vector<RECT> sliders;
    RECT angle{}, colorPicker{};
    std::vector<RECT> groups;
    RECT seedButton{}, seedEdit{}, pointHint{}, perspectiveHint{}, selectionHint{}, reset{};
};

// Top down from 60 (presets) or 10, left 14; after each control the top grows by its height and
// the gap (14, or 16 above 100 DPI; 7 or 8 when compact).
SliderPageRects SliderPageLayout(const SliderPageDescription& description, int dpi, bool hasPresets,
                                 const SliderPageMetrics& metrics = {});
// The height of a button group's placeholder.
int ButtonGroupHeight(const ButtonGroupDescription& group, int dpi);

// The values of a page's controls.
struct SliderPageValues {
    std::array<int, kMaxSliders> sliders{};
    int angle = 0;
    COLORREF colour = 0;
    int colourCheck = 0;
    std::array<std::array<int, kGroupButtons>, kMaxButtonGroups> buttons{};
    int seed = 0;  // 0 when the seed is off
    bool operator==(const SliderPageValues&) const = default;
};

// Every control at its default; in a radio group the last checked default wins.
SliderPageValues DefaultValues(const SliderPageDescription& description);
// Sets one button as its control does: a radio group's checked button unchecks the others.
// Indexes outside the description change nothing.
void SetGroupButton(const SliderPageDescription& description, SliderPageValues& values, int group, int button,
                    int checked);
// 1 only for a checked button that exists; 0 for any index outside the description.
int GetGroupCheck(const SliderPageDescription& description, const SliderPageValues& values, int group, int button);
// The slider's value within its range.
int ClampToSlider(const SliderDescription& slider, int value);

// Settings keys: a slider's caption without blanks; "Button1".."Button3", in groups 1 and 2
// formatted "%sGroup%d".
std::wstring SliderSettingsKey(const std::wstring& caption);
std::wstring ButtonSettingsKey(int group, int button);
// The command text named `title` with every control's value.
std::wstring WriteSliderSettings(const SliderPageDescription& description, const std::wstring& title,
                                 const SliderPageValues& values);
// Reads a settings text into `values`. Texts are outside input: a key that is missing leaves
// its control's value, sliders are held to their ranges, the angle to a turn
// and a seed outside 1..999 is not taken. False when the text is not a command.
bool ReadSliderSettings(const SliderPageDescription& description, const std::wstring& text,
                        SliderPageValues& values);

// A point picked from the view (fractions of the width and height, y up): each x 1000 truncated
// into the description's sliders; the mirror takes the picked y on its x slider while its first
// group's first button is unchecked.
void ApplyPickedPoint(const SliderPageDescription& description, SliderPageValues& values, double x, double y);

// What the render of one effect reads besides the page's values.
struct EffectInputs {
    SliderPageValues values;
    int numerator = 1, denominator = 1;  // the preview's scale
    int quality = 0;                     // the render options' quality word: 0, 1 or 2
    const int32_t* corners = nullptr;    // the perspective tool's corners (effect 38)
    RECT sourceBounds{};                 // and its source bounds
    CDIBPtr selection;                   // the user's selection over the source (effect 40)
};

// The inpainting effect: it fills the user's selection, so it renders only with one.
inline constexpr int kInpaintEffect = 40;

// The filter class that runs `effect` (for CreateFilterByName); null for a number not in use.
const char* EffectFilterName(int effect);
// The filters that keep buffers from one preview to the next while the request stays the same.
bool KeepsBuffers(const char* filterName);
// The effect's parameter record filled from the inputs; null for a number not in use.
std::unique_ptr<CFilterParams> BuildEffectParams(int effect, const EffectInputs& inputs);
// The button that shows the filter grid of effects 27 (group 2's first) and 38 (group 1's first):
// its check state, or -1 for effects without one.
int FilterGridButton(int effect, const SliderPageDescription& description, const SliderPageValues& values);
