// The filter pages' two small dialogs: the custom aspect ratio of the crop and resize pages, and
// the levels page's tolerance. Both clamp what is typed; OK takes the fields as they stand, so a
// value confirmed with Enter is never lost and a ratio is never 0.
#pragma once

#include <wx/dialog.h>
#include <wx/spinbutt.h>

#include "EditUI/FilterControls.h"

class CResizeCustomRatioDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 26009, kWidthEdit = 26317, kHeightEdit = 26321, kWidthSpin = 26333,
                         kHeightSpin = 26337;

    CResizeCustomRatioDlg() = default;
    bool Create(wxWindow* parent);
    void SetRatio(int width, int height) { m_width = width, m_height = height; }
    void GetRatio(int* width, int* height) const;
    // Reads both fields (clamped, an empty one is the minimum) and ends with OK.
    void OnOK();
    CNumEdit* WidthEdit() const { return m_widthEdit; }
    CNumEdit* HeightEdit() const { return m_heightEdit; }
    CSafeSpinButtonCtrl* WidthSpin() const { return m_widthSpin; }

private:
    void OnText(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);

    int32_t m_width = 0, m_height = 0;
    int32_t m_minimum = 1, m_maximum = 10000;
    CNumEdit* m_widthEdit = nullptr;
    CNumEdit* m_heightEdit = nullptr;
    CSafeSpinButtonCtrl* m_widthSpin = nullptr;
    CSafeSpinButtonCtrl* m_heightSpin = nullptr;
};

// Asks for a ratio starting from width x height; false, and both unchanged, on Cancel.
bool AskCustomRatio(wxWindow* parent, int& width, int& height);


class CExposureLevelsToleranceDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 26007, kToleranceEdit = 26315, kToleranceSpin = 26331;

    CExposureLevelsToleranceDlg() : m_edit(3) {}
    bool Create(wxWindow* parent);
    void SetTolerance(double tolerance);
    double GetTolerance() const { return m_tolerance; }
    void SetMaximum(int maximum) { m_maximum = maximum; }
    // The field's value as the focus leaving it would take it, then OK.
    void OnOK();
    CNumEdit* Edit() { return &m_edit; }
    wxSpinButton* Spin() const { return m_spin; }
    // The field losing the focus: its number, clamped into 0 to the maximum, is the tolerance.
    void CommitEdit();

private:
    void OnSpin(wxSpinEvent& event);
    void ShowValue(double value);

    CNumEdit m_edit;
    int32_t m_maximum = 10;
    double m_tolerance = 0.5;
    wxSpinButton* m_spin = nullptr;
};
