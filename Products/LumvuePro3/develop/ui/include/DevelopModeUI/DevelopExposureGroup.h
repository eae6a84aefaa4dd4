// The Tune tab's exposure group: exposure compensation, highlight recovery, fill light, contrast
// and vibrance on five sliders. The camera's as-shot contrast and vibrance hold until the user
// moves those sliders; the saturation is carried through without a control.
#pragma once

#include <array>

#include "DevelopMode/SliderSetting.h"
#include "DevelopModeUI/DevelopGroup.h"

class CFancySlider;
class CSafeFancySlider;
class wxEvent;

class CDevelopExposureGroup : public CDevelopGroup {
public:
    static constexpr int kExposure = 27288, kHighlightRecovery = 27293, kContrast = 27289, kFillLight = 27303,
                         kVibrance = 27382;
    static constexpr unsigned kTitleText = 27230, kPositiveCaption = 27441, kOtherCaption = 27442;
    // 0.10 EV per page step.
    static constexpr int kExposurePageStep = 10;

    CDevelopExposureGroup();
    ~CDevelopExposureGroup() override;
    bool Create(wxWindow* parent);

    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void OnImageReady() override;
    void GetSelection(DevelopGroupSelection& out) override;
    void Reset() override;

    CSafeFancySlider* GetSlider(int id) const;
    bool IsContrastAsShot() const { return m_contrastAsShot != 0; }
    bool IsVibranceAsShot() const { return m_vibranceAsShot != 0; }
    // The exposure slider's caption for a position (0.01 EV each).
    static std::wstring ExposureCaption(int position);

private:
    struct Slider {
        int id;
        double scale;  // setting x scale = position
        int minimum, maximum;
        CSafeFancySlider* control = nullptr;
        SliderSetting setting;
    };
    Slider* Find(const wxObject* control);
    void OnSliderChanged(wxEvent& event);
    void LoadSlider(Slider& slider, double value);
    void RefreshCaption();

    std::array<Slider, 5> m_sliders;
    int m_saturation = 0;
    int m_vibranceAsShot = 1;
    int m_contrastAsShot = 1;
};
