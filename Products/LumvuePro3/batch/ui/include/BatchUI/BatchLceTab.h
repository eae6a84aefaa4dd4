// The light and contrast (local contrast enhancement) operation's tab: brightening of dark areas
// and darkening of bright ones, each with a level and a compression, a colour boost, the
// exposure warning, and automatic settings that the operation's filter works out on the preview.
// The switches (automatic, brightening, darkening, warning) go into the live record at once, so
// that the next render sees them; the slider values go through the host's store.
#pragma once

#include <array>

#include "BatchUI/TabFilterPageEx.h"

class CBatchLCE;
class CSafeFancySlider;
class wxCheckBox;
class wxScrolledWindow;
class wxToggleButton;

class CDialogBatchLCE : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 21264, kBrighteningLevel = 21225, kBrighteningCompression = 21227,
                         kDarkeningLevel = 21228, kDarkeningCompression = 21226, kColorBoost = 21233,
                         kAutomatic = 10540, kBrightening = 21243, kDarkening = 21244, kWarning = 21234,
                         kReset = 21235;
    static constexpr UINT kTitle = 21239;
    static constexpr int kHelp = 1680;

    CDialogBatchLCE();
    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelp; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    // The values the filter worked out on the last completed preview (a CBatchLCE): the first is
    // kept, later ones are ignored until ResetAutoValues.
    void SetAutoValues(const void* record) override;
    void ResetAutoValues() override;

    // What the user does.
    void MoveSlider(int sliderId, int value);
    void ClickBox(int boxId);
    void ResetControls();

    CSafeFancySlider* GetSlider(int sliderId) const;
    wxCheckBox* GetBox(int boxId) const;
    wxToggleButton* GetWarningButton() const { return m_warning; }

private:
    void OnBox(int boxId);
    void UpdateEnabling();
    void ApplyAutoValues();
    void OnSliderChanged();
    void RefreshPreview();

    CBatchLCE* m_live = nullptr;  // the operation set's record, from the batch host
    const CBatchLCE* m_auto = nullptr;  // the automatic values last received; not owned
    bool m_applied = false;             // they are on the sliders
    wxScrolledWindow* m_body = nullptr;
    std::array<CSafeFancySlider*, 5> m_sliders{};  // in the order of kSliderIds
    wxCheckBox* m_automatic = nullptr;
    wxCheckBox* m_brightening = nullptr;
    wxCheckBox* m_darkening = nullptr;
    wxToggleButton* m_warning = nullptr;
};

// Registers the tab with the filter page factory ("CDialogBatchLCE").
void RegisterBatchLceTab();
