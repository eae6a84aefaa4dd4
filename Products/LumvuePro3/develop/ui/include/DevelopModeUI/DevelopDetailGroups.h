// The Detail tab's two slider groups: noise reduction (luminance and colour strength) and
// sharpening (amount, radius, threshold). Each owns one block of the develop settings with its
// on/off and as-shot flags: a user's move of any slider clears the as-shot flag, switches a group
// that is off on and becomes one undo step named by the group; settings loaded from code are
// written back exactly as loaded until their slider is moved.
#pragma once

#include <vector>

#include "DevelopMode/DetailSliders.h"
#include "DevelopModeUI/DevelopGroup.h"

class CControlEvent;
class CFancySlider;

class CDevelopDetailSliderGroup : public CDevelopGroup {
public:
    static constexpr int kSliderLook = 33;

    explicit CDevelopDetailSliderGroup(const DetailSliderBlock& block);
    bool Create(wxWindow* parent);

    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void OnBecameCurrent() override {}
    void GetSelection(DevelopGroupSelection& out) override;
    void Reset() override;

    CFancySlider* GetSlider(int controlId) const;
    int IsAsShot() const { return m_asShot; }

protected:
    virtual void OnInitDialog() {}
    void OnControl(CControlEvent& event);

    const DetailSliderBlock& m_block;
    std::vector<CFancySlider*> m_sliders;
    DetailSliderValues m_values;
    int m_asShot = 1;
};

class CDevelopNoiseReductionGroup : public CDevelopDetailSliderGroup {
public:
    static constexpr int kTemplate = 27309, kLuma = 27310, kColor = 27313;
    CDevelopNoiseReductionGroup() : CDevelopDetailSliderGroup(NoiseReductionSliders()) {}
    void OnImageReady() override;

protected:
    void OnInitDialog() override;
};

class CDevelopSharpeningGroup : public CDevelopDetailSliderGroup {
public:
    static constexpr int kTemplate = 27308, kAmount = 26363, kRadius = 26364, kThreshold = 26365;
    CDevelopSharpeningGroup() : CDevelopDetailSliderGroup(SharpeningSliders()) {}
};
