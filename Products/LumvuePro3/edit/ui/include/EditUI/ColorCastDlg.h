// The colour group's colour cast page: the user clicks a spot of the picture that should be
// neutral (the colour-select tool, observed while the page is active) and the whole picture is
// corrected so that this colour moves towards grey, by a strength. A swatch shows the picked
// colour above its diagonal and what the correction makes of it below. Texts, presets and the
// render live in Edit/ColourPages.h.
#pragma once

#include <string>

#include "EditUI/ColourTabPage.h"

class CColorCastDlg : public CColourTabPage {
public:
    static constexpr int kSwatch = 26390;
    static constexpr ToolInfo kToolHint{26118, 0, 26104};

    CColorCastDlg();
    ~CColorCastDlg() override;

    void OnInitDialog() override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void OnActivate() override;
    void Update(int code, void* data) override;
    // Asked by the group dialog before the page is added: 24-bit and 48-bit RGB.
    static bool SupportsFormat(int pixelFormat);

    const ColourCastState& GetState() const { return m_state; }
    wxWindow* GetSwatch() const { return m_swatch; }
    // The reset button's work: white, strength 100 and one render.
    void ResetControls() override;

private:
    void OnStrengthChanged(int strength) override;
    void PaintSwatch(wxDC& dc);
    void ShowState();

    ColourCastState m_state;
    std::wstring m_presetText;  // lives as long as the preset strip may read it
    wxWindow* m_swatch = nullptr;
};
