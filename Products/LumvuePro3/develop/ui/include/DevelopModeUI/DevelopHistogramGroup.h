// The Tune tab's histogram of the developed image with the shares of pixels clipped to black and
// to white. The page's renders hand it the histogram and the two shares; it holds no settings.
#pragma once

#include "DevelopModeUI/DevelopGroup.h"

class CHistogramSet;
class HistogramDisplay;
class wxStaticBitmap;
class wxStaticText;

class CDevelopHistogramGroup : public CDevelopGroup {
public:
    static constexpr int kDisplay = 123, kBlackText = 27351, kWhiteText = 27352, kBlackIcon = 27354, kWhiteIcon = 27355;
    static constexpr unsigned kTitleText = 27234, kBlackIconArt = 27357, kWhiteIconArt = 27356;

    CDevelopHistogramGroup();
    ~CDevelopHistogramGroup() override;
    bool Create(wxWindow* parent);

    void WriteParams(CDevelopParams&) override {}
    void ReadParams(const CDevelopParams&, const DevelopGroupSelection*) override {}
    bool HasOnOffButton() override { return false; }
    bool HasPresetsButton() override { return false; }
    void OnImageReady() override;

    // A copy of the pipeline's histogram; null changes nothing.
    void SetHistogramData(const CHistogramSet* histogram);
    // Shares 0..1 of the pixels clipped to black and to white.
    void ShowClipping(double black, double white);

    HistogramDisplay* GetDisplay() const { return m_display; }
    wxStaticText* GetClippingText(bool white) const { return white ? m_whiteText : m_blackText; }
    wxStaticBitmap* GetClippingIcon(bool white) const { return white ? m_whiteIcon : m_blackIcon; }

private:
    void ShowChannels();

    HistogramDisplay* m_display = nullptr;
    wxStaticText *m_blackText = nullptr, *m_whiteText = nullptr;
    wxStaticBitmap *m_blackIcon = nullptr, *m_whiteIcon = nullptr;
};
