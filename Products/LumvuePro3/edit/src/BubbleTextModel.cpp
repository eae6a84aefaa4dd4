#include "Edit/BubbleTextModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <type_traits>
#include <vector>

#include "Develop/CommandListDocument.h"
#include "Edit/BubbleTextRenderer.h"
#include "Effects/Composite.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"

FittedTextSize FitTextToRect(const RECT& rect, int textWidth, int textHeight) {
    FittedTextSize size;
    if (textWidth <= 0 || textHeight <= 0) return size;
    size.height = int(double(rect.bottom - rect.top) / textHeight * 200);
    size.width = int(double(rect.right - rect.left) / textWidth * 200);
    return size;
}

BubbleTextParams BuildBubbleTextRecord(const BubbleTextControls& c, const std::wstring& expandedText,
                                       FittedTextSize fitted) {
    BubbleTextParams p;
    const bool bubble = c.applyBubble != 0;
    p.opacity = c.opacity;
    p.blendMode = c.blendMode;
    p.rect = c.rect;
    p.text = expandedText;
    p.fitText = c.fit ? 1 : 0;
    p.applyEffect = c.applyEffect && !bubble;
    p.effect = c.effect;
    p.effectSetting1 = c.effectSetting1;
    p.effectSetting2 = c.effectSetting2;
    p.effectAngle = c.effectAngle;
    p.effectCheckbox = c.effectCheckbox;
    p.applyBevel = c.applyBevel && !bubble;
    p.bevelAngle = c.lightAngle;
    p.bevelElevation = c.bevelElevation;
    p.bevelWeight = c.bevelWeight;
    p.bevelThin = c.bevelThin;
    const POINT offset = BubbleShadowOffset(c.lightAngle, c.shadowDistance);
    p.shadowOffsetX = offset.x;
    p.shadowOffsetY = offset.y;
    p.shadowOpacity = c.shadowOpacity;
    p.shadowBlur = c.shadowBlur;
    p.applyShadow = c.applyShadow && !bubble;
    p.applyBubble = bubble;
    p.borderColor = c.borderColor;
    p.bubbleColor = c.bubbleColor;
    p.stemLength = c.stemLength;
    p.stemAngle = c.stemAngle;
    p.borderWidth = c.borderWidth;
    p.bubbleStyle = bubble ? (c.bubbleStyle == 2 ? 2 : 1) : 0;
    p.fontSizeRequest = 20;
    p.fontHeight = c.fit ? fitted.height : c.fontSize;
    p.fontWidth = c.fit ? fitted.width : c.fontSize;
    p.justification = c.justification;
    p.bold = c.bold;
    p.italic = c.italic;
    p.underline = c.underline;
    p.charset = 1;
    p.textColor = c.textColor;
    p.fontName = c.fontName;
    return p;
}

RECT DefaultBubbleRect(int W, int H, bool fit) {
    if (fit) return {W / 4, H / 4, W / 2 + W / 4, H / 2 + H / 4};
    const int w = std::min(W, 1000), h = std::min(H, 180);
    return {W / 2 - w / 2, H / 2 - h / 2, W / 2 + w / 2, H / 2 + h / 2};
}

POINT BubbleShadowOffset(int lightAngle, int distance) {
    const double theta = (lightAngle - 90) * 0.01745329;
    return {LONG(-std::sin(theta) * distance), LONG(std::cos(theta) * distance)};
}

SliderRange StemLengthRange(int bubbleStyle) { return bubbleStyle == 2 ? SliderRange{0, 5, 4} : SliderRange{0, 8, 5}; }

const EffectSettingsSpec& BubbleEffectSettings(int effect) {
    static const EffectSettingsSpec kTable[kBubbleEffectCount] = {
        {26831, {0, 1000, 300}, 26832, {0, 1000, 300}, false, 0},
        {26908, {1, 1000, 200}, 26909, {1, 500, 200}, false, 0},
        {26746, {1, 100, 20}, 0, {}, false, 0},
        {26905, {1, 1000, 400}, 0, {}, false, 0},
        {26832, {1, 1000, 200}, 26907, {1, 1000, 200}, true, 26880},
        {26849, {1, 25, 6}, 26850, {20, 100, 20}, false, 0},
        {26723, {1, 600, 100}, 26841, {1, 100, 40}, true, 0},
        {26746, {-150, 150, 40}, 0, {}, false, 0},
        {26841, {1, 100, 40}, 26906, {1, 99, 50}, true, 0},
        {26841, {1, 30, 10}, 26842, {1, 30, 10}, false, 26656},
        {26970, {2, 50, 27}, 26971, {2, 1000, 99}, false, 0},
    };
    return kTable[effect >= 0 && effect < kBubbleEffectCount ? effect : 0];
}

void BubbleEffectPanel::Show(BubbleTextControls& c) {
    if (m_rerange && c.effect != m_shown) {
        const EffectSettingsSpec& spec = BubbleEffectSettings(c.effect);
        c.effectSetting1 = spec.setting1.initial;
        if (spec.setting2.maximum > 0) c.effectSetting2 = spec.setting2.initial;
    }
    m_shown = c.effect;
}

namespace {

// Each int parameter in the document's order; one list serves the writer and the reader.
template <class Controls, class Visit>
void ForEachInt(Controls& c, Visit visit) {
    visit(L"ShadowDistance", c.shadowDistance);
    visit(L"ShadowOpacity", c.shadowOpacity);
    visit(L"ShadowBlur", c.shadowBlur);
    visit(L"ApplyShadow", c.applyShadow);
    visit(L"FontSize", c.fontSize);
    visit(L"Justification", c.justification);
    visit(L"Bold", c.bold);
    visit(L"Italics", c.italic);
    visit(L"Underline", c.underline);
    visit(L"TextColor", c.textColor);
    visit(L"ApplyEffect", c.applyEffect);
    visit(L"Effect", c.effect);
    visit(L"EffectSetting1", c.effectSetting1);
    visit(L"EffectSetting2", c.effectSetting2);
    visit(L"EffectAngle", c.effectAngle);
    visit(L"EffectCheckbox", c.effectCheckbox);
    visit(L"ApplyBevel", c.applyBevel);
    visit(L"BevelAngle", c.lightAngle);
    visit(L"BevelElevation", c.bevelElevation);
    visit(L"BevelWeight", c.bevelWeight);
    visit(L"BevelThin", c.bevelThin);
    visit(L"ApplyBubble", c.applyBubble);
    visit(L"BorderColor", c.borderColor);
    visit(L"BubbleColor", c.bubbleColor);
    visit(L"BubbleStemLength", c.stemLength);
    visit(L"BubbleStemAngle", c.stemAngle);
    visit(L"BubbleBorder", c.borderWidth);
    visit(L"BubbleStyle", c.bubbleStyle);
    visit(L"BlendMode", c.blendMode);
    visit(L"Opacity", c.opacity);
}

std::wstring RectText(const RECT& r) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%d,%d,%d,%d", int(r.left), int(r.top), int(r.right), int(r.bottom));
    return buffer;
}

bool ReadString(CEITCCXMLParser& doc, const wchar_t* id, size_t length, std::wstring& out) {
    std::vector<wchar_t> buffer(length + 1, L'\0');
    if (!doc.GetString(id, buffer.data(), int(buffer.size()))) return false;
    out = buffer.data();
    return true;
}

}  // namespace

std::wstring WriteBubbleTextSettings(const BubbleTextControls& controls) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"TextTool");
    doc.SetAppendOnly(true);
    ForEachInt(controls, [&](const wchar_t* id, const auto& value) { doc.SetInt(id, int(value)); });
    doc.SetString(L"FontName", controls.fontName.c_str());
    doc.SetString(L"Text", controls.text.c_str());
    doc.SetString(L"Rect", RectText(controls.rect).c_str());
    std::wstring text;
    doc.GetXML(text);
    return text;
}

bool ReadBubbleTextSettings(const std::wstring& text, BubbleTextControls& controls) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return false;
    ForEachInt(controls, [&](const wchar_t* id, auto& value) {
        int v = 0;
        if (doc.GetInt(id, v)) value = static_cast<std::remove_reference_t<decltype(value)>>(v);
    });
    ReadString(doc, L"FontName", 259, controls.fontName);
    ReadString(doc, L"Text", kMaxBubbleTextLength, controls.text);
    std::wstring rect;
    if (ReadString(doc, L"Rect", 259, rect)) {
        int l = 0, t = 0, r = 0, b = 0;
        controls.rect = std::swscanf(rect.c_str(), L"%d,%d,%d,%d", &l, &t, &r, &b) == 4 ? RECT{l, t, r, b}
                                                                                          : RECT{0, 0, 100, 100};
    }
    return true;
}

std::wstring CleanExpandedText(std::wstring text) {
    std::erase_if(text, [](wchar_t c) { return (c < 0x20 && c != L'\n' && c != L'\r' && c != L'\t') || c == 0x7F; });
    if (text.size() > kMaxBubbleTextLength) text.resize(kMaxBubbleTextLength);
    return text;
}

std::vector<std::wstring> BuiltInBubbleTextPresets() {
    BubbleTextControls speech;
    speech.applyBubble = 1, speech.bubbleStyle = 1, speech.stemAngle = 300, speech.textColor = RGB(0, 0, 0);
    speech.text = L"Hello";
    BubbleTextControls thought = speech;
    thought.bubbleStyle = 2, thought.stemLength = 4, thought.stemAngle = 330;
    BubbleTextControls embossed;
    embossed.applyBevel = 1, embossed.bevelThin = 6, embossed.lightAngle = 45, embossed.textColor = RGB(230, 200, 40);
    embossed.text = L"Caption";
    BubbleTextControls furry = embossed;
    furry.applyEffect = 1, furry.effect = 4, furry.effectSetting1 = 200, furry.effectSetting2 = 200;
    furry.applyBevel = 0;
    std::vector<std::wstring> presets;
    for (const BubbleTextControls* c : {&speech, &thought, &embossed, &furry}) presets.push_back(WriteBubbleTextSettings(*c));
    return presets;
}

namespace {

constexpr int kRgb48 = 48, kGrey16 = 80;

bool Lay(const CDIBPtr& result, CDIBPtr colour, CDIBPtr mask, POINT at, int mode, int opacity) {
    if (result->Is16BitPerChannel()) {
        colour = ConvertDIBFormat(colour, kRgb48);
        mask = ConvertDIBFormat(mask, kGrey16);
        if (colour.IsNull() || mask.IsNull()) return false;
    }
    CompositeParams blend;
    blend.x = at.x;
    blend.y = at.y;
    blend.mode = mode;
    blend.opacity = std::clamp(opacity, 0, 100);
    return CompositeDIB(result, CDIBPtr(), colour, mask, blend) != 0;
}

}  // namespace

CDIBPtr ApplyBubbleTextLayer(const CDIBPtr& source, BubbleTextRenderer& renderer, const BubbleTextParams& record,
                             const BubbleShadowPictures* shadow) {
    if (source.IsNull()) return {};
    const CDIBPtr mask = renderer.Render(record, 1, 0);
    const CDIBPtr colour = mask.IsNull() ? CDIBPtr() : renderer.Render(record, 0, 0);
    if (mask.IsNull() || colour.IsNull()) return {};
    CDIBPtr result = GetDIBManager()->CopyDIB(source);
    if (result.IsNull()) return {};
    if (record.applyShadow && shadow && !shadow->colour.IsNull() && !shadow->mask.IsNull())
        Lay(result, shadow->colour, shadow->mask, shadow->position, 0, record.shadowOpacity);
    if (!Lay(result, colour, mask, {record.rect.left, record.rect.top}, record.blendMode, record.opacity)) return {};
    return result;
}
