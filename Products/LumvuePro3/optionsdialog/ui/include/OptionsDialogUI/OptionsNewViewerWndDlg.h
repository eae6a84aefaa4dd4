// The viewer window page of the options dialog: the zoom mode, automatic shrinking and zooming,
// sticky zoom and the window's background (the default, a colour or a picture).
#pragma once

#include <string>

#include "OptionsDialog/ViewerPageValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class CColorBtn;
class wxChoice;

class COptionsNewViewerWndDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 128;
    static constexpr UINT kNameId = 1023;
    static constexpr UINT kImageTitleId = 1024;
    enum : int {
        kZoomMode = 3180,
        kAutoFit = 3181,
        kAutoFitLabel = 3188,
        kStickyZoom = 3393,
        kStyleDefault = 3182,
        kStyleColour = 3183,
        kColour = 3184,
        kStyleImage = 3185,
        kChooseImage = 3186,
    };

    explicit COptionsNewViewerWndDlg(COptions* options);
    ~COptionsNewViewerWndDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    void AddChangeFlags(int* flags) override;
    bool UpdateData(bool save) override;

    // The handlers, as the controls run them.
    void OnZoomMode();
    void OnAutoFit();
    void OnColour();
    void OnChooseImage();

    CViewerWndPageValues& Values() { return m_values; }

protected:
    void CreateControls() override;
    // The picture chooser: the chosen path, or nothing when it is cancelled.
    virtual bool ChooseImageFile(std::wstring& path);

private:
    void EnableAutoFit();
    void CheckStyle(int style);
    int StyleFromButtons() const;

    CViewerWndPageValues m_values;
    wxChoice* m_zoomMode = nullptr;
    wxChoice* m_autoFit = nullptr;
    CColorBtn* m_colour = nullptr;
};
