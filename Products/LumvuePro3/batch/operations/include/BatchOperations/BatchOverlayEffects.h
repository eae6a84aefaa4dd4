// The effect records of the text overlay: a drop shadow, a bevel and one artistic effect chosen
// from eleven kinds, for the text and again for the box behind it. Each is a settings object of
// its own, embedded by value in its effect object, written as an element of the profile and
// filled from one by its reader. The values are kept as the user or the profile gave them; the
// hand-over to the effect filters is where they are made to fit (EffectParamsFromEffects and the
// renderer).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"

// ---- The eleven effect kinds -------------------------------------------------------------
// Every field is a plain integer (a flag is written "true" only when it holds 1). A setter stores
// the value unchanged and returns it. The kinds write no "Activated" and have no name table.

class CBatchOverlayEffectsDauber : public CBatchProOperation {
public:
    CBatchOverlayEffectsDauber() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nIntensity = 300, m_nFrequency = 300; }
    int32_t GetIntensity() const { return m_nIntensity; }
    int32_t SetIntensity(int32_t v) { return m_nIntensity = v; }
    int32_t GetFrequency() const { return m_nFrequency; }
    int32_t SetFrequency(int32_t v) { return m_nFrequency = v; }

private:
    int32_t m_nIntensity, m_nFrequency;
};

class CBatchOverlayEffectsTiles : public CBatchProOperation {
public:
    CBatchOverlayEffectsTiles() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nSize = 200, m_nScatter = 200; }
    int32_t GetSize() const { return m_nSize; }
    int32_t SetSize(int32_t v) { return m_nSize = v; }
    int32_t GetScatter() const { return m_nScatter; }
    int32_t SetScatter(int32_t v) { return m_nScatter = v; }

private:
    int32_t m_nSize, m_nScatter;
};

class CBatchOverlayEffectsBlur : public CBatchProOperation {
public:
    CBatchOverlayEffectsBlur() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nStrength = 20; }
    int32_t GetStrength() const { return m_nStrength; }
    int32_t SetStrength(int32_t v) { return m_nStrength = v; }

private:
    int32_t m_nStrength;
};

class CBatchOverlayEffectsSpread : public CBatchProOperation {
public:
    CBatchOverlayEffectsSpread() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nDistance = 400; }
    int32_t GetDistance() const { return m_nDistance; }
    int32_t SetDistance(int32_t v) { return m_nDistance = v; }

private:
    int32_t m_nDistance;
};

class CBatchOverlayEffectsFurryEdges : public CBatchProOperation {
public:
    CBatchOverlayEffectsFurryEdges() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nAngle = 315, m_nLength = 200, m_nFrequency = 200, m_bOutline = 0; }
    int32_t GetAngle() const { return m_nAngle; }
    int32_t SetAngle(int32_t v) { return m_nAngle = v; }
    int32_t GetLength() const { return m_nLength; }
    int32_t SetLength(int32_t v) { return m_nLength = v; }
    int32_t GetFrequency() const { return m_nFrequency; }
    int32_t SetFrequency(int32_t v) { return m_nFrequency = v; }
    int32_t GetOutline() const { return m_bOutline; }
    int32_t SetOutline(int32_t v) { return m_bOutline = v; }

private:
    int32_t m_nAngle, m_nLength, m_nFrequency, m_bOutline;
};

class CBatchOverlayEffectsRipple : public CBatchProOperation {
public:
    CBatchOverlayEffectsRipple() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nWavelength = 20, m_nAmplitude = 6; }
    int32_t GetWavelength() const { return m_nWavelength; }
    int32_t SetWavelength(int32_t v) { return m_nWavelength = v; }
    int32_t GetAmplitude() const { return m_nAmplitude; }
    int32_t SetAmplitude(int32_t v) { return m_nAmplitude = v; }

private:
    int32_t m_nWavelength, m_nAmplitude;
};

class CBatchOverlayEffectsShift : public CBatchProOperation {
public:
    CBatchOverlayEffectsShift() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nAngle = 315, m_nAmount = 100, m_nWidth = 40; }
    int32_t GetAngle() const { return m_nAngle; }
    int32_t SetAngle(int32_t v) { return m_nAngle = v; }
    int32_t GetAmount() const { return m_nAmount; }
    int32_t SetAmount(int32_t v) { return m_nAmount = v; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t SetWidth(int32_t v) { return m_nWidth = v; }

private:
    int32_t m_nAngle, m_nAmount, m_nWidth;
};

class CBatchOverlayEffectsSwirl : public CBatchProOperation {
public:
    CBatchOverlayEffectsSwirl() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nStrength = 40; }
    int32_t GetStrength() const { return m_nStrength; }
    int32_t SetStrength(int32_t v) { return m_nStrength = v; }

private:
    int32_t m_nStrength;
};

class CBatchOverlayEffectsStripes : public CBatchProOperation {
public:
    CBatchOverlayEffectsStripes() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nWidth = 40, m_nAngle = 315, m_nOpacity = 50; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t SetWidth(int32_t v) { return m_nWidth = v; }
    int32_t GetAngle() const { return m_nAngle; }
    int32_t SetAngle(int32_t v) { return m_nAngle = v; }
    int32_t GetOpacity() const { return m_nOpacity; }
    int32_t SetOpacity(int32_t v) { return m_nOpacity = v; }

private:
    int32_t m_nWidth, m_nAngle, m_nOpacity;
};

class CBatchOverlayEffectsPixelate : public CBatchProOperation {
public:
    CBatchOverlayEffectsPixelate() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nWidth = 10, m_nHeight = 10, m_bSquare = 0; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t SetWidth(int32_t v) { return m_nWidth = v; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t SetHeight(int32_t v) { return m_nHeight = v; }
    int32_t GetSquare() const { return m_bSquare; }
    int32_t SetSquare(int32_t v) { return m_bSquare = v; }

private:
    int32_t m_nWidth, m_nHeight, m_bSquare;
};

class CBatchOverlayEffectsWeave : public CBatchProOperation {
public:
    CBatchOverlayEffectsWeave() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_nStrip = 27, m_nGap = 99; }
    int32_t GetStrip() const { return m_nStrip; }
    int32_t SetStrip(int32_t v) { return m_nStrip = v; }
    int32_t GetGap() const { return m_nGap; }
    int32_t SetGap(int32_t v) { return m_nGap = v; }

private:
    int32_t m_nStrip, m_nGap;
};

// ---- Shadow, bevel and the effect selector -----------------------------------------------
// Each record has its own switch (XML "enabled"), apart from the base's enabled flag, which
// these records neither write nor read.

class CBatchOverlayShadow : public CBatchProOperation {
public:
    CBatchOverlayShadow() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_bApply = 0, m_nDistance = 6, m_nOpacity = 100, m_nBlur = 10, m_nAngle = 315; }
    int32_t GetApply() const { return m_bApply; }
    void SetApply(int32_t v) { m_bApply = v; }
    int32_t GetDistance() const { return m_nDistance; }
    void SetDistance(int32_t v) { m_nDistance = v; }
    int32_t GetOpacity() const { return m_nOpacity; }
    void SetOpacity(int32_t v) { m_nOpacity = v; }
    int32_t GetBlur() const { return m_nBlur; }
    void SetBlur(int32_t v) { m_nBlur = v; }
    int32_t GetAngle() const { return m_nAngle; }
    void SetAngle(int32_t v) { m_nAngle = v; }

private:
    int32_t m_bApply, m_nDistance, m_nOpacity, m_nBlur, m_nAngle;
};

class CBatchOverlayBevel : public CBatchProOperation {
public:
    CBatchOverlayBevel() { SetDefaults(); }
    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override { m_bApply = 0, m_nBevel = 5, m_nElevation = 20, m_nStrength = 10, m_nAngle = 315; }
    int32_t GetApply() const { return m_bApply; }
    void SetApply(int32_t v) { m_bApply = v; }
    int32_t GetBevel() const { return m_nBevel; }
    void SetBevel(int32_t v) { m_nBevel = v; }
    int32_t GetElevation() const { return m_nElevation; }
    void SetElevation(int32_t v) { m_nElevation = v; }
    int32_t GetStrength() const { return m_nStrength; }
    void SetStrength(int32_t v) { m_nStrength = v; }
    int32_t GetAngle() const { return m_nAngle; }
    void SetAngle(int32_t v) { m_nAngle = v; }

private:
    int32_t m_bApply, m_nBevel, m_nElevation, m_nStrength, m_nAngle;
};

// One artistic effect chosen by name ("dauber" 1 to "weave" 11). It holds the values of all
// eleven kinds, so switching the choice keeps the others'.
class CBatchOverlayEffects : public CBatchProOperation {
public:
    CBatchOverlayEffects();
    void Dump() override;
    std::wstring GetXML(int indent) override;
    // The choice and the switch only: the kinds keep the values the user gave them.
    void SetDefaults() override { m_nEffect = 1, m_bApply = 0; }

    // A name of the table (ignoring case) is stored; any other stores 1 ("dauber"), false.
    bool SetEffectByName(std::wstring_view name);
    int32_t GetEffect() const { return m_nEffect; }
    void SetEffect(int32_t v) { m_nEffect = v; }
    int32_t GetApply() const { return m_bApply; }
    void SetApply(int32_t v) { m_bApply = v; }

    CBatchOverlayEffectsBlur& GetBlur() { return m_blur; }
    CBatchOverlayEffectsTiles& GetTiles() { return m_tiles; }
    CBatchOverlayEffectsWeave& GetWeave() { return m_weave; }
    CBatchOverlayEffectsShift& GetShift() { return m_shift; }
    CBatchOverlayEffectsSwirl& GetSwirl() { return m_swirl; }
    CBatchOverlayEffectsDauber& GetDauber() { return m_dauber; }
    CBatchOverlayEffectsSpread& GetSpread() { return m_spread; }
    CBatchOverlayEffectsRipple& GetRipple() { return m_ripple; }
    CBatchOverlayEffectsStripes& GetStripes() { return m_stripes; }
    CBatchOverlayEffectsPixelate& GetPixelate() { return m_pixelate; }
    CBatchOverlayEffectsFurryEdges& GetFurryEdges() { return m_furryEdges; }
    const CBatchOverlayEffectsBlur& GetBlur() const { return m_blur; }
    const CBatchOverlayEffectsTiles& GetTiles() const { return m_tiles; }
    const CBatchOverlayEffectsWeave& GetWeave() const { return m_weave; }
    const CBatchOverlayEffectsShift& GetShift() const { return m_shift; }
    const CBatchOverlayEffectsSwirl& GetSwirl() const { return m_swirl; }
    const CBatchOverlayEffectsDauber& GetDauber() const { return m_dauber; }
    const CBatchOverlayEffectsSpread& GetSpread() const { return m_spread; }
    const CBatchOverlayEffectsRipple& GetRipple() const { return m_ripple; }
    const CBatchOverlayEffectsStripes& GetStripes() const { return m_stripes; }
    const CBatchOverlayEffectsPixelate& GetPixelate() const { return m_pixelate; }
    const CBatchOverlayEffectsFurryEdges& GetFurryEdges() const { return m_furryEdges; }

private:
    // The kinds in member order, the order they are written and dumped in.
    std::array<CBatchProOperation*, 11> Kinds();

    int32_t m_nEffect = 1;
    int32_t m_bApply = 0;
    CBatchOverlayEffectsBlur m_blur;
    CBatchOverlayEffectsTiles m_tiles;
    CBatchOverlayEffectsWeave m_weave;
    CBatchOverlayEffectsShift m_shift;
    CBatchOverlayEffectsSwirl m_swirl;
    CBatchOverlayEffectsDauber m_dauber;
    CBatchOverlayEffectsSpread m_spread;
    CBatchOverlayEffectsRipple m_ripple;
    CBatchOverlayEffectsStripes m_stripes;
    CBatchOverlayEffectsPixelate m_pixelate;
    CBatchOverlayEffectsFurryEdges m_furryEdges;
};

// ---- Readers -------------------------------------------------------------------------------
// Each is bound with its record and the TextOverlay element; the key prefix comes from the
// reader that holds it: the effect object's prefix and ".Shadow", ".Bevel" or ".Effects", and for
// a kind the selector's prefix and the kind's element name.

#define LUMVUE_OVERLAY_EFFECT_READER(Name)                                                                  \
    class Name : public CBatchOperationReader {                                                             \
    public:                                                                                                 \
        explicit Name(std::wstring keyPrefix)                                                               \
            : CBatchOperationReader(std::wstring(L"" #Name), std::move(keyPrefix)) {}                         \
                                                                                                            \
    protected:                                                                                              \
        void ReadSettings() override;                                                                       \
    };

LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsDauberImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsTilesImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsBlurImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsSpreadImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsFurryEdgesImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsRippleImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsShiftImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsSwirlImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsStripesImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsPixelateImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayEffectsWeaveImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayShadowImpl)
LUMVUE_OVERLAY_EFFECT_READER(BatchOverlayBevelImpl)
#undef LUMVUE_OVERLAY_EFFECT_READER

// The selector's reader: "@enabled" and "@option", then the eleven kinds, whichever is chosen.
class BatchOverlayEffectsImpl : public CBatchOperationReader {
public:
    explicit BatchOverlayEffectsImpl(std::wstring keyPrefix);

protected:
    void ReadSettings() override;

private:
    BatchOverlayEffectsBlurImpl m_blur;
    BatchOverlayEffectsTilesImpl m_tiles;
    BatchOverlayEffectsWeaveImpl m_weave;
    BatchOverlayEffectsShiftImpl m_shift;
    BatchOverlayEffectsSwirlImpl m_swirl;
    BatchOverlayEffectsDauberImpl m_dauber;
    BatchOverlayEffectsSpreadImpl m_spread;
    BatchOverlayEffectsRippleImpl m_ripple;
    BatchOverlayEffectsStripesImpl m_stripes;
    BatchOverlayEffectsPixelateImpl m_pixelate;
    BatchOverlayEffectsFurryEdgesImpl m_furryEdges;
};
