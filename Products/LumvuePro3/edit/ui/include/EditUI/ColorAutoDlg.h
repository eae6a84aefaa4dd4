// The colour group's automatic colour page: one strength, the share of pixels the automatic
// colour engine clips at each end (strength / 100 percent), measured on the host's histogram of
// the preview. Its texts and render live in Edit/ColourPages.h.
#pragma once

#include <array>
#include <string>

#include "EditUI/ColourTabPage.h"

class CColorAutoDlg : public CColourTabPage {
public:
    CColorAutoDlg();
    ~CColorAutoDlg() override;

    void OnInitDialog() override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    int HasEffect(int flag) override { return ColourAutoHasEffect(m_strengthValue) ? 1 : 0; }
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    // Asked by the group dialog before the page is added: 24-bit RGB only.
    static bool SupportsFormat(int pixelFormat);

    int GetStrength() const { return m_strengthValue; }
    // The reset button's work: strength 20 and one render.
    void ResetControls() override;

private:
    void OnStrengthChanged(int strength) override;

    int m_strengthValue = kColourAutoStrengthDefault;
    std::array<std::wstring, 2> m_presetTexts;  // live as long as the preset strip may read them
};
