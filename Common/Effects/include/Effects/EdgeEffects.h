// Effects driven by where a picture changes: outline (pixels that stand out from their blurred
// surroundings keep or take a colour).
#pragma once

#include "Effects/EditorEffect.h"
#include "ImageLib/EffectParams.h"

// value1 blur radius (1..500, at most the smaller side), value2 threshold (0..255), value3 keep the edges' own colour,
// value4 edge colour, value5 keep the other pixels' colour, value6 their colour. The grey copy
// and its blur stay with the object while keep-state is on, so a change of threshold or colour
// does not blur again.
class COutline : public CEditorEffectOf<COutlineParams> {
public:
    void SetKeepState(int on) override {
        if (!on)
            m_grey.Release();
        CEditorEffectOf::SetKeepState(on);
    }

protected:
    bool Pass(const RawImage& out, const RawImage& in, const COutlineParams& params) override;

private:
    CDIBPtr m_grey;  // grey copy of the held source, the key of the base's blur
};

// value1 strength (1..100), value2 edge colour, value3 the kernel convolved with the source,
// value4 the kernel convolved with that result when value5 is nonzero. Where the edge image's
// channels add up high, the pixel is pulled towards the colour (all the way on a strong edge).
class CColoredEdges : public CEditorEffectOf<CColoredEdgesParams> {
public:
    int GetTypeId() const override { return 15; }
    std::wstring GetDisplayName() const override { return L"Colored edges"; }
    int GetBandOverlap(int, const CFilterParams&) const override { return 4; }

protected:
    bool Pass(const RawImage& out, const RawImage& in, const CColoredEdgesParams& params) override;
};

// value1 blur radius, value2 posterize levels (2..255), value3 draw plain edges (`CEdgeDetect`),
// else value4 line strength and value5 line colour of coloured edges over the flat regions. The
// blur stays in the base while keep-state is on.
class CContours : public CEditorEffectOf<CContoursParams> {
protected:
    CDIBPtr Build(const CDIBPtr& source, const CContoursParams& params) override;
};
