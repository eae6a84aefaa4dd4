// The colour group's channel mixer page: the picture made grey from a weighted sum of its red,
// green and blue plus a brightness offset; the strips show every hue before and after. While the
// pointer rests on a weight slider, the preview frame shows the picture as that channel alone
// makes it, until another weight slider is hovered. Values, texts, the preset and the preview's
// geometry live in Edit/ChannelMixerPage.h.
#pragma once

#include <array>
#include <string>

#include "Edit/ChannelMixerPage.h"
#include "EditUI/HueStripPage.h"

class wxStaticBox;

class CChannelMixerDlg : public CHueStripPage {
public:
    static constexpr int kRed = 26308, kGreen = 26309, kBlue = 26310, kBrightness = 26311;
    static constexpr int kPreviewFrame = 27191;
    static constexpr UINT kRedText = 27211, kGreenText = 27212, kBlueText = 27213, kBrightnessText = 27214;
    static constexpr int kPreviewFrameHeight = 120;

    CChannelMixerDlg();
    ~CChannelMixerDlg() override;

    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    int HasEffect(int) override { return 1; }
    void OnImageChanged() override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    // The first values and one render.
    void Reset() override;
    // Asked by the group dialog before the page is added: 24-bit and 48-bit RGB.
    static bool SupportsFormat(int pixelFormat);

    const ChannelMixerValues& GetValues() const { return m_values; }
    int GetShownChannel() const { return m_shown; }
    wxStaticBox* GetPreviewFrame() const { return m_frame; }
    wxWindow* GetPreviewWindow() const { return m_previewWindow; }
    // The preview of one channel (a hover code), empty before the first render.
    const CDIBPtr& GetChannelPreview(int hoverCode) const;
    // The reset button's work: the first values, each slider that changes reporting its change.
    void ResetControls() override;

private:
    int MakePageControls(int top) override;
    CDIBPtr AdjustStrip(const CDIBPtr& spectrum) override;
    void TakeSliderValues(const std::vector<int>& values) override;
    std::vector<int> StateInSliderOrder() const override;
    void BuildChannelPreviews(const CDIBPtr& source);
    void ShowChannel(int hoverCode);

    ChannelMixerValues m_values;
    wxStaticBox* m_frame = nullptr;
    wxWindow* m_previewWindow = nullptr;        // where the shown channel is drawn
    std::array<CDIBPtr, 3> m_channelPreviews;  // red, green, blue alone
    int m_shown = kMixerHoverNone;
    std::wstring m_presetText;  // lives as long as the preset strip may read it
};
