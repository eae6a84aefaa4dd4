// The colour operation's tab: a container whose two sub-pages edit the one colour record. The
// colour cast page takes the light's temperature and tint (or one of the light-source presets)
// and the strength of the correction, and shows the white point's colour; the saturation page
// one saturation change. The sub-page selected when the settings are stored decides which
// correction the run applies; the other stores its values too. The value rules live in
// BatchWizard/BatchColorTabRules.h.
#pragma once

#include "BatchUI/BatchSubPageContainer.h"
#include "BatchUI/TabFilterPageEx.h"
#include "Develop/ColorTemperature.h"

class CBatchColor;
class CDialogBatchColor;
class CSafeFancySlider;
class wxChoice;
class wxPanel;
class wxScrolledWindow;
class wxStaticText;

class CDialogBatchColorCast : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 10604, kStrength = 10632, kTemperature = 10633, kTint = 10634,
                         kLightSource = 10999, kColourText = 10685, kSwatch = 10687, kReset = 10686;
    static constexpr UINT kTitle = 10630, kStrengthCaption = 10999, kTemperatureCaption = 10668,
                          kTintCaption = 10667;
    static constexpr int kHelpTopic = 1640;

    explicit CDialogBatchColorCast(CDialogBatchColor* container) : CTabFilterPageEx(kTemplate), m_container(container) {}
    int CreatePage(wxWindow* parent) override { return CreatePanel(parent) ? 1 : 0; }
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelpTopic; }
    // While the page shows, a click on the preview picks the grey the light should make white.
    void OnActivate() override;
    void OnDeactivate() override { ReleaseViewTool(); }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    // White, custom light, strength 100 at the neutral 4920 K and tint 5.
    void Reset() override;
    // The colour-select tool's update: (1, blue green red) for a clicked pixel of the preview.
    void Update(int code, void* data) override;

    // What the user does.
    void MoveSlider(int sliderId, int value);
    void ChooseLightSource(int position);
    // A pixel (blue, green, red) of the preview picked as grey: the light's temperature and tint
    // that explain its cast.
    void PickGrey(const unsigned char* bgr);

    CSafeFancySlider* GetSlider(int sliderId) const;
    wxChoice* GetLightSourceList() const { return m_lightSource; }
    wxStaticText* GetColourText() const { return m_colourText; }
    // The white point's colour (red in the low byte) and the swatch's colour shown for it.
    COLORREF GetWhitePoint() const { return m_whitePoint; }
    COLORREF GetShownColour() const;

private:
    // What a slider change does: a new temperature takes the model's colour, a new tint only
    // repaints; both make the light custom. `force` reacts as to both changed.
    void SlidersChanged(bool force = false);
    void ShowWhitePoint();
    void RefreshPreview();

    CDialogBatchColor* m_container;
    ColorTemperatureModel m_model;
    wxScrolledWindow* m_body = nullptr;
    CSafeFancySlider* m_strength = nullptr;
    CSafeFancySlider* m_temperature = nullptr;
    CSafeFancySlider* m_tint = nullptr;
    wxChoice* m_lightSource = nullptr;
    wxStaticText* m_colourText = nullptr;
    wxPanel* m_swatch = nullptr;
    COLORREF m_whitePoint = RGB(255, 255, 255);
    int m_shownTemperature = 0, m_shownTint = 0;  // the values the last change reacted to
};

class CDialogBatchSaturation : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 21275, kSaturation = 21288, kReset = 21289;
    static constexpr UINT kTitle = 21328, kSaturationCaption = 10653;
    static constexpr int kHelpTopic = 1730;

    explicit CDialogBatchSaturation(CDialogBatchColor* container) : CTabFilterPageEx(kTemplate), m_container(container) {}
    int CreatePage(wxWindow* parent) override { return CreatePanel(parent) ? 1 : 0; }
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelpTopic; }
    void OnDeactivate() override {}
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    void Reset() override;

    void MoveSlider(int value);
    CSafeFancySlider* GetSlider() const { return m_saturation; }

private:
    CDialogBatchColor* m_container;
    CSafeFancySlider* m_saturation = nullptr;
};

class CDialogBatchColor : public CBatchSubPageContainer {
public:
    static constexpr int kTemplate = 10761, kTabs = 10814;
    static constexpr UINT kTitle = 21324;
    static constexpr int kHelpTopic = 1650;

    CDialogBatchColor();
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelpTopic; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    // Passed on to the colour cast page (its grey picker), then the saturation page.
    void OnActivate() override;
    void OnDeactivate() override;

    CDialogBatchColorCast* GetColorCastPage() const { return m_cast; }
    CDialogBatchSaturation* GetSaturationPage() const { return m_saturation; }

private:
    CDialogBatchColorCast* m_cast;
    CDialogBatchSaturation* m_saturation;
};

// Registers the tab under its class name for the main page's tab map ("CDialogBatchColor").
void RegisterBatchColorTab();
