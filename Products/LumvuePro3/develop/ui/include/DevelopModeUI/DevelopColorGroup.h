// The Tune tab's white-balance group: a list of balances (as shot, auto, the camera presets for
// RAW images, custom), temperature, tint and strength sliders, a swatch of the balance, and a
// picker on the image whose click on a neutral spot sets temperature and tint. RAW images carry
// absolute settings (kelvin and tint); other images settings relative to their as-shot balance.
#pragma once

#include <string>
#include <vector>

#include "DevelopMode/SliderSetting.h"
#include "DevelopMode/TuneGroupValues.h"
#include "DevelopModeUI/DevelopGroup.h"
#include "Win/WinTypes.h"

class CFlatComboBox;
class CSafeFancySlider;
class wxEvent;

class CDevelopColorGroup : public CDevelopGroup {
public:
    static constexpr int kPresetList = 27296, kTemperature = 27292, kTint = 27294, kStrength = 27295, kSwatch = 27318;
    static constexpr unsigned kTitleText = 27231, kTemperatureText = 26998, kTintText = 27294,
                              kStrengthText = 27295, kRedText = 26965, kGreenText = 26969, kBlueText = 26968;

    CDevelopColorGroup();
    ~CDevelopColorGroup() override;
    bool Create(wxWindow* parent);

    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void OnNewImage() override;
    void OnImageReady() override;
    void* ActivateTool(bool on) override;
    void GetSelection(DevelopGroupSelection& out) override;
    // The colour-select tool's samples: hovering shows them, a click balances on them.
    void Update(int code, void* data) override;

    // A choice in the list, by position, as the user makes it.
    void ChoosePosition(int position);
    CFlatComboBox* GetPresetList() const { return m_list; }
    CSafeFancySlider* GetSlider(int id) const;
    wxWindow* GetSwatch() const { return m_swatch; }
    int GetPresetRow() const { return m_presetIndex; }
    const std::vector<int>& GetListRows() const { return m_rows; }
    TemperatureTint AsShot() const { return {m_asShotTemperature, m_asShotTint}; }
    bool IsPicked() const { return m_picked != 0; }
    COLORREF GetPickedColor() const { return m_pickedColor; }
    // The swatch's colour and the neutralised colour of its lower triangle.
    COLORREF SwatchColor() const;
    COLORREF NeutralizedSwatchColor() const;
    const std::wstring& GetSwatchTip() const { return m_tip; }

private:
    int Kelvin() const;
    int TintPosition() const;
    void SetBalance(TemperatureTint balance);
    void SelectRow(int row);
    void ReportBalanceChange(int pickedFlag);
    void RebuildList();
    void RefreshCaption();
    void RefreshSwatch();
    bool ComputeAutoBalance();
    void OnSliderChanged(wxEvent& event);
    void Pick(TemperatureTint balance);

    CFlatComboBox* m_list = nullptr;
    CSafeFancySlider *m_temperature = nullptr, *m_tint = nullptr, *m_strength = nullptr;
    wxWindow* m_swatch = nullptr;
    SliderSetting m_kelvinSetting, m_tintSetting, m_strengthSetting;
    bool m_kelvinInEdit = false;  // the temperature's edit shows and takes Kelvin (a RAW picture)
    std::vector<int> m_rows;  // the list's rows by position
    std::wstring m_tip;
    COLORREF m_pickedColor = RGB(127, 127, 127);
    int m_picked = 0;
    int m_asShotTemperature = 4990, m_asShotTint = 0;
    int m_autoTemperature = -1, m_autoTint = -1;
    int m_customTemperature = 4990, m_customTint = 0;
    int m_customPicked = 0;
    COLORREF m_customColor = 0;
    int m_presetIndex = kCustomRow;
};
