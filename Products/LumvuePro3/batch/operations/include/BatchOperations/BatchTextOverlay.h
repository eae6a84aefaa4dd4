// The text overlay operation's settings: the text with its font, margins and rotation, the box
// behind it with border, fill and placement, and an effect object (blend mode, shadow, bevel,
// artistic effect) for the text and one for the box. The profile writer emits them as the
// "TextOverlay" element; the readers fill them from one. Values are stored as given: the
// renderer makes them fit the image it draws on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BatchOperations/BatchOverlayEffects.h"
#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"
#include "Win/WinTypes.h"

// The face and Windows character set of a new font for the user's language: Japanese
// "MS Gothic" 128, simplified Chinese "Arial" 134, traditional Chinese "Arial" 136, else
// "Arial" 1. The language is the locale's (GetUserDefaultLangID) unless one is given.
struct BatchDefaultFace {
    std::wstring faceName;
    uint8_t charSet;
};
BatchDefaultFace BatchDefaultFaceForLanguage(WORD language);
BatchDefaultFace UserBatchDefaultFace();

class CBatchFont : public CBatchProOperation {
public:
    // The values of the one name table of alignments and size types.
    enum : int32_t { kAlignLeft = 5, kAlignCenter = 6, kSizeRelative = 11, kSizePixels = 12 };

    CBatchFont();
    CBatchFont(const CBatchFont& other);
    CBatchFont& operator=(const CBatchFont& other) = default;
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;

    // Any name of the table is stored; another stores 11 ("relative") and 5 ("left"), false.
    bool SetSizeTypeByName(std::wstring_view name);
    bool SetAlignmentByName(std::wstring_view name);
    bool SetFaceName(const std::wstring& name) {
        m_strFaceName = name;
        return true;
    }
    // The alignment as the renderer's anchor (row × 4 + column); -1 for a value that is none.
    int32_t GetAnchor() const;

    int32_t GetSize() const { return m_nSize; }
    void SetSize(int32_t v) { m_nSize = v; }
    int32_t GetSizeType() const { return m_nSizeType; }
    void SetSizeType(int32_t v) { m_nSizeType = v; }
    int32_t GetOpacity() const { return m_nOpacity; }
    void SetOpacity(int32_t v) { m_nOpacity = v; }
    int32_t GetBold() const { return m_bBold; }
    void SetBold(int32_t v) { m_bBold = v; }
    int32_t GetItalic() const { return m_bItalic; }
    void SetItalic(int32_t v) { m_bItalic = v; }
    int32_t GetUnderline() const { return m_bUnderline; }
    void SetUnderline(int32_t v) { m_bUnderline = v; }
    int32_t GetAlignment() const { return m_nAlignment; }
    void SetAlignment(int32_t v) { m_nAlignment = v; }
    int32_t GetRed() const { return m_nRed; }
    void SetRed(int32_t v) { m_nRed = v; }
    int32_t GetGreen() const { return m_nGreen; }
    void SetGreen(int32_t v) { m_nGreen = v; }
    int32_t GetBlue() const { return m_nBlue; }
    void SetBlue(int32_t v) { m_nBlue = v; }
    std::wstring GetFaceName() const { return m_strFaceName; }
    uint8_t GetCharSet() const { return m_nCharSet; }
    void SetCharSet(uint8_t v) { m_nCharSet = v; }

private:
    int32_t m_nSize, m_nSizeType, m_nOpacity, m_bBold, m_bItalic, m_bUnderline, m_nAlignment;
    int32_t m_nRed, m_nGreen, m_nBlue;
    std::wstring m_strFaceName;
    uint8_t m_nCharSet;
};

class CBatchTextOverlayText : public CBatchProOperation {
public:
    CBatchTextOverlayText();
    CBatchTextOverlayText(const CBatchTextOverlayText& other);
    CBatchTextOverlayText& operator=(const CBatchTextOverlayText& other) = default;
    void Dump() override;
    std::wstring GetXML(int indent) override;
    // The text from string 2227, the font's defaults, then the table's.
    void SetDefaults() override;

    bool SetText(const std::wstring& text) {
        m_strText = text;
        return true;
    }
    std::wstring GetText() const { return m_strText; }
    CBatchFont& GetFont() { return m_font; }
    const CBatchFont& GetFont() const { return m_font; }

    // Any name of the offset table is stored; another stores 1 ("automatic"), false.
    bool SetLeftOffsetTypeByName(std::wstring_view name) { return SetOffsetType(name, m_nLeftOffsetType); }
    bool SetRightOffsetTypeByName(std::wstring_view name) { return SetOffsetType(name, m_nRightOffsetType); }
    bool SetTopOffsetTypeByName(std::wstring_view name) { return SetOffsetType(name, m_nTopOffsetType); }
    bool SetBottomOffsetTypeByName(std::wstring_view name) { return SetOffsetType(name, m_nBottomOffsetType); }

    int32_t GetMarginLeft() const { return m_nMarginLeft; }
    void SetMarginLeft(int32_t v) { m_nMarginLeft = v; }
    int32_t GetMarginRight() const { return m_nMarginRight; }
    void SetMarginRight(int32_t v) { m_nMarginRight = v; }
    int32_t GetMarginTop() const { return m_nMarginTop; }
    void SetMarginTop(int32_t v) { m_nMarginTop = v; }
    int32_t GetMarginBottom() const { return m_nMarginBottom; }
    void SetMarginBottom(int32_t v) { m_nMarginBottom = v; }
    double GetAngle() const { return m_dAngle; }
    void SetAngle(double v) { m_dAngle = v; }
    int32_t GetLeftOffsetType() const { return m_nLeftOffsetType; }
    void SetLeftOffsetType(int32_t v) { m_nLeftOffsetType = v; }
    int32_t GetRightOffsetType() const { return m_nRightOffsetType; }
    void SetRightOffsetType(int32_t v) { m_nRightOffsetType = v; }
    int32_t GetTopOffsetType() const { return m_nTopOffsetType; }
    void SetTopOffsetType(int32_t v) { m_nTopOffsetType = v; }
    int32_t GetBottomOffsetType() const { return m_nBottomOffsetType; }
    void SetBottomOffsetType(int32_t v) { m_nBottomOffsetType = v; }
    int32_t GetLeftOffset() const { return m_nLeftOffset; }
    void SetLeftOffset(int32_t v) { m_nLeftOffset = v; }
    int32_t GetRightOffset() const { return m_nRightOffset; }
    void SetRightOffset(int32_t v) { m_nRightOffset = v; }
    int32_t GetTopOffset() const { return m_nTopOffset; }
    void SetTopOffset(int32_t v) { m_nTopOffset = v; }
    int32_t GetBottomOffset() const { return m_nBottomOffset; }
    void SetBottomOffset(int32_t v) { m_nBottomOffset = v; }
    int32_t GetBorder() const { return m_bBorder; }
    void SetBorder(int32_t v) { m_bBorder = v; }
    int32_t GetBorderThickness() const { return m_nBorderThickness; }
    void SetBorderThickness(int32_t v) { m_nBorderThickness = v; }
    int32_t GetBorderOpacity() const { return m_nBorderOpacity; }
    void SetBorderOpacity(int32_t v) { m_nBorderOpacity = v; }
    int32_t GetBorderRed() const { return m_nBorderRed; }
    void SetBorderRed(int32_t v) { m_nBorderRed = v; }
    int32_t GetBorderGreen() const { return m_nBorderGreen; }
    void SetBorderGreen(int32_t v) { m_nBorderGreen = v; }
    int32_t GetBorderBlue() const { return m_nBorderBlue; }
    void SetBorderBlue(int32_t v) { m_nBorderBlue = v; }
    int32_t GetFill() const { return m_bFill; }
    void SetFill(int32_t v) { m_bFill = v; }
    int32_t GetFillOpacity() const { return m_nFillOpacity; }
    void SetFillOpacity(int32_t v) { m_nFillOpacity = v; }
    int32_t GetFillRed() const { return m_nFillRed; }
    void SetFillRed(int32_t v) { m_nFillRed = v; }
    int32_t GetFillGreen() const { return m_nFillGreen; }
    void SetFillGreen(int32_t v) { m_nFillGreen = v; }
    int32_t GetFillBlue() const { return m_nFillBlue; }
    void SetFillBlue(int32_t v) { m_nFillBlue = v; }
    int32_t GetEffectMarginX() const { return m_nEffectMarginX; }
    void SetEffectMarginX(int32_t v) { m_nEffectMarginX = v; }
    int32_t GetEffectMarginY() const { return m_nEffectMarginY; }
    void SetEffectMarginY(int32_t v) { m_nEffectMarginY = v; }
    // The colours as one Windows value, red in the low byte; the setters keep the three low bytes.
    COLORREF GetBorderColor() const;
    void SetBorderColor(COLORREF colour);
    COLORREF GetFillColor() const;
    void SetFillColor(COLORREF colour);

private:
    bool SetOffsetType(std::wstring_view name, int32_t& field);

    std::wstring m_strText;
    CBatchFont m_font;
    int32_t m_nMarginLeft, m_nMarginRight, m_nMarginTop, m_nMarginBottom;
    double m_dAngle;
    int32_t m_nLeftOffsetType, m_nRightOffsetType, m_nTopOffsetType, m_nBottomOffsetType;
    int32_t m_nLeftOffset, m_nRightOffset, m_nTopOffset, m_nBottomOffset;
    int32_t m_bBorder, m_nBorderThickness, m_nBorderOpacity, m_nBorderRed, m_nBorderGreen, m_nBorderBlue;
    int32_t m_bFill, m_nFillOpacity, m_nFillRed, m_nFillGreen, m_nFillBlue;
    int32_t m_nEffectMarginX, m_nEffectMarginY;
};

// The blend mode ("normal" 4 to "luminosity" 18) and the three effect records of the text or of
// the box; the element name tells the two apart in the profile.
class CBatchTextOverlayEffect : public CBatchProOperation {
public:
    CBatchTextOverlayEffect();
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    virtual std::wstring GetElementName() const = 0;

    // Any name of the table is stored; another stores 4 ("normal"), false.
    bool SetBlendModeByName(std::wstring_view name);
    int32_t GetBlendMode() const { return m_nBlendMode; }
    void SetBlendMode(int32_t v) { m_nBlendMode = v; }
    CBatchOverlayBevel& GetBevel() { return m_bevel; }
    CBatchOverlayShadow& GetShadow() { return m_shadow; }
    CBatchOverlayEffects& GetEffects() { return m_effects; }
    const CBatchOverlayBevel& GetBevel() const { return m_bevel; }
    const CBatchOverlayShadow& GetShadow() const { return m_shadow; }
    const CBatchOverlayEffects& GetEffects() const { return m_effects; }

private:
    int32_t m_nBlendMode = 4;
    CBatchOverlayBevel m_bevel;
    CBatchOverlayShadow m_shadow;
    CBatchOverlayEffects m_effects;
};

// The text's effects: its shadow is on by default.
class CBatchTextOverlayTextEffect : public CBatchTextOverlayEffect {
public:
    CBatchTextOverlayTextEffect() { SetDefaults(); }
    void SetDefaults() override;
    std::wstring GetElementName() const override { return L"TextEffects"; }
};

class CBatchTextOverlayBoxEffect : public CBatchTextOverlayEffect {
public:
    std::wstring GetElementName() const override { return L"BoxEffects"; }
};

class CBatchTextOverlay : public CBatchProOperation {
public:
    CBatchTextOverlay();
    void Dump() override;
    std::wstring GetXML(int indent) override;
    // The enabled flag keeps its value.
    void SetDefaults() override;

    // Any name of the tab table is stored; another stores 1 ("text"), false.
    bool SetTabByName(std::wstring_view name);
    int32_t GetCurrentTab() const { return m_nCurrentTab; }
    void SetCurrentTab(int32_t v) { m_nCurrentTab = v; }
    CBatchTextOverlayText& GetText() { return m_text; }
    CBatchTextOverlayTextEffect& GetTextEffects() { return m_textEffects; }
    CBatchTextOverlayBoxEffect& GetBoxEffects() { return m_boxEffects; }
    const CBatchTextOverlayText& GetText() const { return m_text; }
    const CBatchTextOverlayTextEffect& GetTextEffects() const { return m_textEffects; }
    const CBatchTextOverlayBoxEffect& GetBoxEffects() const { return m_boxEffects; }

private:
    int32_t m_nCurrentTab = 1;
    CBatchTextOverlayText m_text;
    CBatchTextOverlayTextEffect m_textEffects;
    CBatchTextOverlayBoxEffect m_boxEffects;
};

// ---- Readers: each is bound with its object and the TextOverlay element itself ------------

class BatchFontImpl : public CBatchOperationReader {
public:
    BatchFontImpl();

protected:
    void ReadSettings() override;
};

class BatchTextOverlayTextImpl : public CBatchOperationReader {
public:
    BatchTextOverlayTextImpl();

protected:
    void ReadSettings() override;

private:
    BatchFontImpl m_font;
};

// The prefix is the TextOverlay's and ".TextEffects" or ".BoxEffects", so the two effect objects
// never read each other's values.
class BatchTextOverlayEffectImpl : public CBatchOperationReader {
public:
    explicit BatchTextOverlayEffectImpl(std::wstring keyPrefix);

protected:
    void ReadSettings() override;

private:
    BatchOverlayBevelImpl m_bevel;
    BatchOverlayShadowImpl m_shadow;
    BatchOverlayEffectsImpl m_effects;
};

class BatchTextOverlayImpl : public CBatchOperationReader {
public:
    BatchTextOverlayImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchTextOverlayImpl>(); }

protected:
    void ReadSettings() override;

private:
    BatchTextOverlayTextImpl m_text;
    BatchTextOverlayEffectImpl m_textEffects;
    BatchTextOverlayEffectImpl m_boxEffects;
};

// Registers the reader for the profile walker ("TextOverlay").
bool RegisterBatchTextOverlayReader();

// The text value of a profile: "&", the double quote, "<", ">", carriage return, line feed and
// tab as XML escapes, then EncodeEqualsUtf8. The XML parser resolves the escapes;
// DecodeEqualsUtf8 undoes the rest.
std::wstring EncodeOverlayText(std::wstring_view text);
