// One of the text overlay tab's two effect pages, for the box or for the text: the blend mode, the
// drop shadow, the bevel and one of eleven distortions with the settings each has. The page keeps
// every distortion's values while another is shown, and stores only the chosen one's: the other
// distortions keep what the record holds.
#pragma once

#include <array>
#include <functional>

#include <wx/panel.h>

#include "BatchOperations/BatchTextOverlay.h"
#include "BatchWizard/OverlayEffectTable.h"

class CAngleControl;
class CSafeFancySlider;
class wxCheckBox;
class wxChoice;
class wxScrolledWindow;
class wxStaticText;

class CDialogBatchProcessTextOverlayEffectBase : public wxPanel {
public:
    static constexpr int kBlend = 10801, kShadow = 10802, kShadowDistance = 10803, kShadowOpacity = 10804,
                         kShadowBlur = 10805, kShadowAngle = 10806, kBevel = 10807, kBevelSize = 10808,
                         kBevelElevation = 10809, kBevelStrength = 10810, kBevelAngle = 10811, kDistortion = 10812,
                         kEffectList = 10813, kFirstValue = 10814, kSecondValue = 10815, kEffectAngle = 10816,
                         kEffectCheck = 10817, kReset = 10818;
    static constexpr int kNoEffect = 9999;

    // `changed` runs after every change the user makes.
    CDialogBatchProcessTextOverlayEffectBase(wxWindow* parent, bool forBox, std::function<void()> changed);

    void LoadEffect(const CBatchTextOverlayEffect& effect);
    void StoreEffect(CBatchTextOverlayEffect& effect) const;
    // A record of the page's kind as made new.
    void ResetControls();

    // What the user does.
    void ChooseEffect(int index);
    void ReportAngle(int controlId, int degrees);
    int GetCurrentEffect() const { return m_current; }
    wxChoice* GetEffectList() const { return m_effectList; }
    wxChoice* GetBlendList() const { return m_blend; }
    CSafeFancySlider* GetSlider(int id) const;
    CAngleControl* GetEffectAngle() const { return m_effectAngle; }
    wxCheckBox* GetEffectCheck() const { return m_effectCheck; }
    wxCheckBox* GetEnableBox(int id) const;

private:
    void SetUpEffect(int index);
    void CacheEffect();
    void Changed();

    bool m_forBox;
    std::function<void()> m_changed;
    bool m_filling = false;
    wxScrolledWindow* m_body = nullptr;
    wxChoice* m_blend = nullptr;
    wxCheckBox* m_shadow = nullptr;
    CSafeFancySlider* m_shadowDistance = nullptr;
    CSafeFancySlider* m_shadowOpacity = nullptr;
    CSafeFancySlider* m_shadowBlur = nullptr;
    CAngleControl* m_shadowAngle = nullptr;
    wxCheckBox* m_bevel = nullptr;
    CSafeFancySlider* m_bevelSize = nullptr;
    CSafeFancySlider* m_bevelElevation = nullptr;
    CSafeFancySlider* m_bevelStrength = nullptr;
    CAngleControl* m_bevelAngle = nullptr;
    int m_bevelAngleValue = 315;
    wxCheckBox* m_distortion = nullptr;
    wxChoice* m_effectList = nullptr;
    CSafeFancySlider* m_first = nullptr;
    CSafeFancySlider* m_second = nullptr;
    wxStaticText* m_angleLabel = nullptr;
    CAngleControl* m_effectAngle = nullptr;
    wxCheckBox* m_effectCheck = nullptr;
    std::array<OverlayEffectValues, 11> m_cache{};
    int m_current = kNoEffect;
};
