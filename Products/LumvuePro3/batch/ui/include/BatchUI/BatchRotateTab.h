// The rotate operation's tab: a quick choice (none, left 90, 180, right 90, custom), a free
// angle typed, turned on a dial or taken from a line drawn on the preview with the straighten
// tool, the background colour of the corners a free turn uncovers, and automatic cropping.
#pragma once

#include <array>

#include "BatchUI/TabFilterPageEx.h"

class CAngleControl;
class CAMSEditWindow;
class CColorPicker;
class CRotateAngleTool;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxScrolledWindow;
class wxSpinButton;
class wxToggleButton;

class CDialogBatchRotate : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 10663;
    // No rotation, left 90, 180, right 90, custom: the choices 0 to 4.
    static constexpr std::array<int, 5> kChoiceIds{10694, 10688, 10689, 10690, 10691};
    static constexpr int kAngleEdit = 10696, kAngleSpin = 10698, kDial = 10692, kBackground = 10693,
                         kAutoCrop = 10702, kStraightenA = 10699, kStraightenB = 10700, kReset = 10695;
    static constexpr UINT kTitle = 10627;
    static constexpr int kHelp = 1550;

    CDialogBatchRotate();

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelp; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    void OnActivate() override;
    // The straighten tool's line (kind 6 with the line's angle in degrees).
    void Update(int code, void* data) override;
    using wxWindow::Update;

    // What the user does.
    void Choose(int choice);
    void TypeAngle(const wxString& text);
    void TurnDial(double position);
    void StartStraighten(int button);  // kStraightenA or kStraightenB
    void ResetControls();

    int GetChoice() const { return m_choice; }
    double GetAngle() const { return m_angle; }
    COLORREF GetBackground() const { return m_background; }
    wxString GetAngleText() const;
    CAMSEditWindow* GetAngleEdit() const { return m_edit; }
    CAngleControl* GetDial() const { return m_dial; }
    CColorPicker* GetBackgroundPicker() const { return m_picker; }
    wxCheckBox* GetAutoCropBox() const { return m_autoCrop; }
    wxRadioButton* GetChoiceButton(int choice) const { return m_choices[size_t(choice)]; }
    wxToggleButton* GetStraightenButton(int button) const;

private:
    void QuickOptionUpdate();
    void OnAngleText();
    void ShowAngle(const wxString& text);
    void ShowAngle();
    void SetDial();
    void TurnToolOff();
    void CheckChoice();
    void SelectCustom(bool focus);
    void RefreshPreview();
    CRotateAngleTool* RotateTool() const;
    void EnableStraighten();

    wxScrolledWindow* m_body = nullptr;  // the controls, scrolled when the tab area is lower
    std::array<wxRadioButton*, 5> m_choices{};
    CAMSEditWindow* m_edit = nullptr;
    wxSpinButton* m_spin = nullptr;
    CAngleControl* m_dial = nullptr;
    CColorPicker* m_picker = nullptr;
    wxCheckBox* m_autoCrop = nullptr;
    wxToggleButton* m_straightenA = nullptr;
    wxToggleButton* m_straightenB = nullptr;

    int m_choice = 0;
    double m_angle = 0;
    COLORREF m_background = 0x00FFFFFF;
    bool m_straightening = false;  // a straighten button is being started
    int m_direction = 1;           // 1 after button A, 0 after button B
    bool m_echo = false;           // the tab writes the edit itself
};
