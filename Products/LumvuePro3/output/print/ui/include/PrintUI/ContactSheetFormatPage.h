// The contact sheet's format tab (template 13004): the details page (13007) inside frame 13166,
// scrolled vertically over its design height, editing the grid, the spacing, the thumbnail frame,
// shadow, bevel, edge fade, matte and background of the current contact-sheet record, and its
// named presets. The pages keep no copy: every accepted change goes into
// CPrintDlg::m_contactSheetSettings and recomposes; the number and scroll rules are
// Print/ContactSheetPageRules.h's. Also the overwrite question (13009) of the output job.
#pragma once

#include <functional>
#include <string>

#include <wx/colourdata.h>
#include <wx/dialog.h>
#include <wx/panel.h>

#include "Print/PrintSettings.h"

class CPrintDlg;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSlider;
class wxSpinButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CContactSheetFormatDetailDlg : public wxPanel {
public:
    static constexpr int kTemplate = 13007;
    static constexpr int kColumnsSlider = 13167, kRowsSlider = 13168, kColumnsEdit = 13169, kRowsEdit = 13171;
    static constexpr int kXSpacingEdit = 13170, kYSpacingEdit = 13172, kXSpacingSpin = 13173, kYSpacingSpin = 13174;
    static constexpr int kSpacingUnit = 13213, kFrameUnit = 13214, kFrameWidthLabel = 13215, kFrameHeightLabel = 13216;
    static constexpr int kUseFrame = 13175, kFrameWidthEdit = 13176, kFrameHeightEdit = 13177;
    static constexpr int kFrameWidthSpin = 13178, kFrameHeightSpin = 13179;
    static constexpr int kFrameColourRadio = 13180, kFrameImageRadio = 13181, kFrameColour = 13182, kFrameImage = 13184;
    static constexpr int kDropShadow = 13185, kShadowColour = 13186, kBevelEdges = 13188;
    static constexpr int kEdgeFade = 13190, kEdgeFadeColour = 13192, kColourMatte = 13194, kMatteColour = 13196;
    static constexpr int kBackgroundColourRadio = 13200, kBackgroundImageRadio = 13202, kBackgroundColour = 13204,
                         kBackgroundImage = 13207;
    static constexpr int kPresetList = 13220, kDeletePreset = 13221, kSavePreset = 13222;
    // The preset name dialog and its edit, which takes at most this many characters.
    static constexpr int kNameDialog = 13223, kNameEdit = 13224, kMaxNameChars = 499;

    // The name dialog's seam: answers the button that ended it (wxID_OK saves) and the typed name.
    using PresetNameRunner = std::function<int(wxWindow* owner, std::wstring& name)>;
    static void SetPresetNameRunner(PresetNameRunner runner);

    // Constructed without a window; Create makes it a child of the format tab, whose parent is
    // the print dialog.
    CContactSheetFormatDetailDlg() = default;
    bool Create(wxWindow* parent, CPrintDlg* printDlg);
    ~CContactSheetFormatDetailDlg() override;

    // The design height, the buddies and the colour picker, then the presets and the Default
    // settings (the print dialog calls it once its settings are read).
    void OnInitDialog();
    void UpdateControls();
    void EnableFrameControls(bool on);
    void SetColumnsControls(int minimum, int maximum, int value);
    void SetRowsControls(int minimum, int maximum, int value);
    void FillPresetList();
    void LoadDefaultPreset();
    void ApplySelectedPreset();
    void OnSavePreset();
    void SaveAllPresets();
    void OnDeletePreset();
    // A changed value: the settings no longer equal a stored preset.
    void ClearPresetSelection();
    // The selected preset's name, empty without one.
    std::wstring SelectedPresetName() const;

    // The page scrolled by one of the scroll requests of Print/ContactSheetPageRules.h.
    void ScrollPage(int request, int thumb = 0);
    int ScrollPosition() const { return m_nScrollPos; }
    int DesignHeight() const { return m_rcDesign.height; }
    // The test event of where the sliders are.
    void ReportLayout() const;

    int m_bReady = 0;

private:
    CPrintDlgSettings::ContactSheetSettingsStruct& Settings() const;
    void BuildControls();
    wxTextCtrl* Edit(int id) const;
    void Recompose();
    void OnSlider(bool columns);
    void OnLengthText(int edit);
    void OnLengthSpin(int edit, bool up);
    void OnToggle(int id);
    void OnColour(int id);
    void OnChooseImage(int id);
    void RefreshSwatches();
    void SetDecorationImages();
    void SetOutputDefaults();
    void UpdateDeleteButton();
    void OnSize(wxSizeEvent& event);
    // A wheel over the page scrolls it by its lines.
    void OnWheel(wxMouseEvent& event);
    // The controls at their design size, moved up by the scroll position.
    void LayoutPage();

    CPrintDlg* m_pPrintDlg = nullptr;
    wxRect m_rcDesign;
    int m_nScrollPos = 0;
    int m_nClientHeight = 0;
    // What the wheel turned short of a notch.
    int m_wheelRotation = 0;
    // The colour picker's 16 custom colours, kept for the page's lifetime.
    wxColourData m_colourData;
    wxSlider *m_columns = nullptr, *m_rows = nullptr;
    wxChoice* m_presets = nullptr;
    wxButton *m_save = nullptr, *m_delete = nullptr;
};

class CContactSheetFormatDlg : public wxPanel {
public:
    static constexpr int kTemplate = 13004, kFrame = 13166;
    static constexpr int kInset = 7, kTopInset = 15;

    CContactSheetFormatDlg(wxWindow* parent, CPrintDlg* printDlg);
    CContactSheetFormatDetailDlg& Details() { return *m_details; }

private:
    void LayoutDetails();

    // A child window, which the toolkit deletes with this page.
    CContactSheetFormatDetailDlg* m_details = nullptr;
    wxStaticBox* m_frame = nullptr;
};

// Asks before the output job replaces a file: Yes (6), No (7), Cancel (2) or Yes to all (13018).
class COverwriteWarning : public wxDialog {
public:
    static constexpr int kTemplate = 13009, kText = 13206, kYesToAll = 13018;

    explicit COverwriteWarning(wxWindow* owner);
    int Ask(const std::wstring& text);

private:
    wxStaticText* m_text = nullptr;
};
