// What the text page keeps without its windows: the values of its controls, the text layer's
// description built from them, the default rectangle, the shadow's offset, the stem's range per
// balloon style, the effect settings' ranges and when they start again from their defaults, and
// the "TextTool" settings document that stores them all.
#pragma once

#include <string>

#include "Edit/BubbleText.h"
#include "ImageLib/DIB.h"

class BubbleTextRenderer;
#include "Win/WinTypes.h"

struct BubbleTextControls {
    int shadowDistance = 20, shadowOpacity = 80, shadowBlur = 12;
    int applyShadow = 1;
    int fontSize = 100;
    int justification = 1;
    int bold = 0, italic = 0, underline = 0;
    COLORREF textColor = RGB(145, 0, 0);
    int applyEffect = 0;
    int effect = 0;
    int effectSetting1 = 300, effectSetting2 = 300;
    int effectAngle = 0;
    int effectCheckbox = 0;
    int applyBevel = 1;
    int lightAngle = 0;  // shared by the shadow and the bevel
    int bevelElevation = 40, bevelWeight = 15, bevelThin = 10;
    int applyBubble = 0;
    COLORREF borderColor = RGB(0, 0, 0), bubbleColor = RGB(255, 255, 255);
    int stemLength = 5, stemAngle = 0, borderWidth = 5;
    int bubbleStyle = 1;  // the checked radio: 1 speech, 2 thought
    int blendMode = 0, opacity = 100;
    int fit = 0;
    std::wstring fontName;
    std::wstring text;  // as typed: placeholders not expanded
    RECT rect{0, 0, 100, 100};
};

// The text sizes of fit mode: the text measured with a 20-point font is scaled to the rectangle.
struct FittedTextSize {
    int height = 0, width = 0;  // tenths of a point
};
FittedTextSize FitTextToRect(const RECT& rect, int textWidth, int textHeight);

// The description the tool and the apply step render. `expandedText` is the text with its
// placeholders filled in; a balloon turns the effect, the shadow and the bevel off. `fitted` is
// used when the fit option is on.
BubbleTextParams BuildBubbleTextRecord(const BubbleTextControls& controls, const std::wstring& expandedText,
                                       FittedTextSize fitted = {});

// A box min(W, 1000) x min(H, 180) centred on the picture, or with the fit option its middle half.
RECT DefaultBubbleRect(int width, int height, bool fit);

// Where the shadow falls from the light angle and the distance: x = -sin t x d, y = cos t x d,
// t = (angle - 90) x 0.01745329, each truncated.
POINT BubbleShadowOffset(int lightAngle, int distance);

struct SliderRange {
    int minimum = 0, maximum = 0, initial = 0;
};
// The stem slider's range: style 1 0-8 (5), style 2 0-5 (4).
SliderRange StemLengthRange(int bubbleStyle);
inline int ClampToRange(int value, const SliderRange& r) { return value < r.minimum ? r.minimum : value > r.maximum ? r.maximum : value; }

// The ranges of an effect's two settings (the second with a maximum of 0 where the effect has
// none), and whether its angle and option show.
struct EffectSettingsSpec {
    int captionId1 = 0;
    SliderRange setting1;
    int captionId2 = 0;
    SliderRange setting2;
    bool angle = false;
    int optionCaptionId = 0;  // 0: no option box
};
inline constexpr int kBubbleEffectCount = 11;
// Effects outside 0-10 answer effect 0's.
const EffectSettingsSpec& BubbleEffectSettings(int effect);

// The effect panel: showing another effect than the last one shown moves both settings to that
// effect's defaults; showing the same again keeps them. While settings load the switch is off, so
// that loaded settings stay.
class BubbleEffectPanel {
public:
    void Show(BubbleTextControls& controls);
    void SetRerange(bool on) { m_rerange = on; }
    int GetShownEffect() const { return m_shown; }

private:
    int m_shown = 9999;
    bool m_rerange = true;
};

// The "TextTool" command with every parameter, in the page's order.
std::wstring WriteBubbleTextSettings(const BubbleTextControls& controls);
// Reads a "TextTool" document into the controls; a parameter the document lacks keeps the
// control's value. "Rect" empty (or not four numbers) gives (0, 0, 100, 100). The face name is
// cut at 259 characters and the text at 65,534. False, nothing changed, for a text that is no
// command.
bool ReadBubbleTextSettings(const std::wstring& text, BubbleTextControls& controls);

// The text that metadata filled in is outside input: control characters other than line breaks
// and tabs go, and it is cut at the text box's limit.
inline constexpr size_t kMaxBubbleTextLength = 65534;
std::wstring CleanExpandedText(std::wstring text);

// The page's built-in presets, as settings documents.
std::vector<std::wstring> BuiltInBubbleTextPresets();

// The shadow as the tool shows it: its black picture, its soft mask and where it lies.
struct BubbleShadowPictures {
    CDIBPtr colour, mask;
    POINT position{};
};
// The applied picture: a copy of the source with the shadow (when the record asks for one and it
// is given) and then the text laid on at the record's place, opacity and blend mode. 16-bit
// sources take the pictures widened. Empty, the source untouched, when the renderer gives no mask
// or no colour picture.
CDIBPtr ApplyBubbleTextLayer(const CDIBPtr& source, BubbleTextRenderer& renderer, const BubbleTextParams& record,
                             const BubbleShadowPictures* shadow);
