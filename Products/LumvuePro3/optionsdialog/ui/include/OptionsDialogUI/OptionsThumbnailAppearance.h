// The thumbnail appearance page of the options dialog: the cell's aspect (two fixed ratios and a
// slider for any other) with its width:height label, the style, the spacing, the drawing switches
// and high-quality scaling, and a painted preview of the cell's shape.
#pragma once

#include <memory>

#include "OptionsDialog/ThumbnailAspect.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class CDropShadow;
class wxDC;
class wxSlider;

// The page's whole client area through a buffer, in the button-face colour, with the cell of
// `aspect` over `placeholder`: a 4-pixel shadow and a frame around it, the cell in the window
// colour framed again.
void PaintAppearancePreview(wxDC& target, const wxRect& client, const wxRect& placeholder, float aspect,
                            CDropShadow& shadow);

class COptionsThumbnailAppearance : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 176;
    static constexpr UINT kNameId = 1434;
    enum : int {
        kAspectSlider = 3468,
        kSpacingSlider = 3298,
        kPreview = 3472,
        kRatioLabel = 3477,
        kOtherRatio = 3475,
        kPortrait = 3476,
        kLandscape = 3474,
        kStyle0 = 12265,
        kStyle1 = 12266,
        kShadow = 3461,
        kBorder = 3484,
        kBackground = 3934,
        kOuterBorder = 3917,
        kHighQuality = 3241,
    };

    explicit COptionsThumbnailAppearance(COptions* options);
    ~COptionsThumbnailAppearance() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;
    // Members and controls are exchanged by hand: several handlers show the members at once.
    bool UpdateData(bool save) override;

    // The handlers, as the controls run them.
    void OnSlider();
    void OnFixedRatio(float aspect);
    void OnStyle0();
    void OnStyle1();

    const CThumbnailAppearanceValues& Values() const { return m_values; }
    int GetRatioChoice() const { return m_ratioChoice; }
    // The area the preview repaints: the placeholder's rectangle with 10 pixels around it.
    wxRect PreviewArea() const;
    int GetPaintCount() const { return m_paintCount; }
    const wxRect& GetLastPaintedBox() const { return m_lastPainted; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    void OnPaint();
    void ShowRatio();
    void RefreshPreview();
    void SetUpSpacingSlider();
    void Enable(int id, bool on);

    CThumbnailAppearanceValues m_values;
    int m_ratioChoice = 2;
    std::unique_ptr<CDropShadow> m_shadow;
    wxSlider* m_aspectSlider = nullptr;
    wxSlider* m_spacingSlider = nullptr;
    int m_paintCount = 0;
    wxRect m_lastPainted;
};
