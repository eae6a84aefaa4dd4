// The print dialog's one settings tab when a contact sheet is written to image files (template
// 13008): the output picture's size and margins in pixels, the image format among the encoder
// plug-ins' formats with the encoder's own settings, and the two target names (the image and
// the optional HTML image map) with their histories. The values live in the print dialog.
#pragma once

#include <cstdint>
#include <string>

#include <wx/panel.h>

class CPrintDlg;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxTextCtrl;

class CContactSheetOutputDlg : public wxPanel {
public:
    static constexpr int kTemplate = 13008;
    static constexpr int kWidthEdit = 13193, kWidthSpin = 13197, kHeightEdit = 13195, kHeightSpin = 13198;
    static constexpr int kTopEdit = 13132, kTopSpin = 13136, kLeftEdit = 13134, kLeftSpin = 13139;
    static constexpr int kFormatList = 13189, kEncoderSettings = 13191;
    static constexpr int kImageName = 13199, kImageBrowse = 13201, kImageMapCheck = 13203, kMapName = 13205,
                         kMapBrowse = 13208;
    static constexpr int kMinSide = 1, kMaxSide = 3000;
    static constexpr unsigned kHistoryBytes = 1024;

    CContactSheetOutputDlg(wxWindow* parent, CPrintDlg* owner);

    // Takes the output size as the dialog's page and fills every control from the settings.
    void FillControls();
    // Stores both names at the top of their histories.
    void SaveFileNameHistories();
    // Shows `path` as the image name (its extension corrected by the job) and stores the histories.
    void SetImageFileName(const std::wstring& path);
    // The format list's chosen format changed: the name takes the format's extension.
    void OnFormatChanged();
    // Tells the program's tests where the controls are, in the print dialog's client area, and
    // what the name fields and their histories hold.
    void ReportLayout() const;

    int m_bReady = 0;

private:
    std::wstring HistoryKey() const;
    void SetDefaultFileNames();
    void FillHistory(wxComboBox* combo, const wchar_t* value, const std::wstring& last, std::wstring& path, bool& read);
    void OnEncoderSettings();
    void OnSideSpin(int edit, int delta);
    void OnMarginSpin(int edit, int delta);
    void OnSideText(int edit);
    void OnMarginText(int edit);
    void OnNameChanged();
    void OnImageMapCheck();
    void ChooseImageFile();
    void ChooseMapFile();
    void SetEditNumber(int edit, long value);
    wxTextCtrl* Edit(int id) const;

    CPrintDlg* m_pPrintDlg;
    wxChoice* m_formats = nullptr;
    wxButton* m_encoderButton = nullptr;
    wxComboBox *m_imageName = nullptr, *m_mapName = nullptr;
    wxCheckBox* m_imageMap = nullptr;
    wxButton* m_mapBrowse = nullptr;
    bool m_filling = false;  // set while the page writes its own controls
};
