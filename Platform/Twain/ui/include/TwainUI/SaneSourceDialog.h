// The SANE source's dialog: mode, resolution, scan area and a preview, with Scan and Close. Scan
// hands the settings to the source's worker, which posts XFERREADY when the image is ready;
// Close asks the application to close the source (CLOSEDSREQ), which destroys the dialog when it
// disables the source.
#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/event.h>

#include "Twain/SaneSource.h"
#include "Twain/TwainTypes.h"

class wxChoice;
class wxSpinCtrl;
class wxSpinCtrlDouble;
class wxStaticText;
class wxButton;
class wxPanel;

namespace twainui {

// The event a source queues on the application's window; its int is the token.
wxDECLARE_EVENT(EVT_TWAIN_SOURCE, wxThreadEvent);
// The dialog's own events, for its tests: shown, a scan or preview ended.
wxDECLARE_EVENT(EVT_SANE_DIALOG_SHOWN, wxCommandEvent);
wxDECLARE_EVENT(EVT_SANE_SCAN_ENDED, wxCommandEvent);

// Installs the event poster and the dialog factory; the program calls it once at start.
void InstallTwainWindows();
// The window message to hand to MSG_PROCESSEVENT for any event the application's window gets.
TW_WINMSG TwainMessageOf(const wxEvent& event);

class CSaneSourceDialog : public wxDialog {
public:
    enum {
        kModeChoice = 2001,
        kResolutionSpin,
        kLeftSpin,
        kTopSpin,
        kRightSpin,
        kBottomSpin,
        kPreviewButton,
        kScanButton,
        kPreviewPanel,
        kStatusText,
    };

    CSaneSourceDialog(twain::SaneSource& source, wxWindow* parent);
    ~CSaneSourceDialog() override;

    // The settings the controls hold now.
    twain::ScanSettings SettingsFromControls() const;
    bool HasPreview() const { return m_preview.IsOk(); }
    // Stops the source's reports to this window (before it is destroyed).
    void Detach();

private:
    void OnScan(wxCommandEvent& event);
    void OnPreview(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnPaintPreview(wxPaintEvent& event);
    void Start(twain::ScanKind kind);
    void Ended(const twain::ScanOutcome& outcome);

    twain::SaneSource& m_source;
    wxChoice* m_mode = nullptr;
    wxSpinCtrl* m_resolution = nullptr;
    wxSpinCtrlDouble* m_area[4] = {};
    wxPanel* m_previewPanel = nullptr;
    wxStaticText* m_status = nullptr;
    wxButton* m_scan = nullptr;
    wxButton* m_previewButton = nullptr;
    wxBitmap m_preview;
};

}  // namespace twainui
