/*
 * Shows a wxWidgets dialog for a SANE source and carries the source's events to the application's
 * window. InstallTwainWindows has to run first, since it registers the event poster and the
 * factory that builds the dialog. The factory gives back a holder, and destroying the holder
 * detaches and destroys the dialog. A button copies the controls into the source and starts a
 * scan; the outcome arrives on the worker, crosses to the window's thread through CallAfter and
 * ends in Ended, which enables the buttons again and may keep a preview to paint. The dialog never
 * closes itself but asks the source to.
 */
#include "TwainUI/SaneSourceDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace twainui {

wxDEFINE_EVENT(EVT_TWAIN_SOURCE, wxThreadEvent);
wxDEFINE_EVENT(EVT_SANE_DIALOG_SHOWN, wxCommandEvent);
wxDEFINE_EVENT(EVT_SANE_SCAN_ENDED, wxCommandEvent);

namespace {

constexpr int kPreviewSize = 220;

// From any thread: a queued event on the window given at MSG_OPENDSM.
void PostToWindow(void* parent, uint32_t token) {
    auto* window = static_cast<wxWindow*>(parent);
    if (!window) return;
    auto* event = new wxThreadEvent(EVT_TWAIN_SOURCE);
    event->SetInt(int(token));
    // wxQueueEvent takes ownership of the event, so it is not deleted here, and it may be called
    // from a thread other than the window's.
    wxQueueEvent(window->GetEventHandler(), event);
}

// The dialog as the source holds it: destroyed the way a top-level window is.
class DialogHolder : public twain::ISourceDialog {
public:
    explicit DialogHolder(CSaneSourceDialog* dialog) : m_dialog(dialog) {}
    ~DialogHolder() override {
        // Detach comes first because Destroy() deletes a top-level window later, from the event
        // loop; until then a report from the worker could still reach it.
        m_dialog->Detach();
        m_dialog->Destroy();
    }

private:
    CSaneSourceDialog* m_dialog;
};

std::unique_ptr<twain::ISourceDialog> MakeDialog(twain::SaneSource& source, void* parent) {
    auto* dialog = new CSaneSourceDialog(source, static_cast<wxWindow*>(parent));
    dialog->Show();
    return std::make_unique<DialogHolder>(dialog);
}

// A preview's pixels as a bitmap (grey and colour, 8 or 16 bits; line art as grey).
wxBitmap PreviewBitmap(const twain::ScannedImage& image) {
    // An empty image gives an invalid bitmap, which the painting skips, and never reaches the
    // divisions by width and height below.
    if (image.width <= 0 || image.height <= 0) return {};
    wxImage out(image.width, image.height, false);
    // wxImage packs its pixels as 3 bytes each with no padding, so this pointer runs straight
    // through, while the source rows start rowBytes apart.
    unsigned char* to = out.GetData();
    const int bits = image.bitsPerSample;
    for (TW_INT32 y = 0; y < image.height; ++y) {
        const uint8_t* row = image.rows.data() + size_t(y) * image.rowBytes;
        for (TW_INT32 x = 0; x < image.width; ++x, to += 3) {
            for (int c = 0; c < 3; ++c) {
                const int sample = image.samplesPerPixel == 3 ? c : 0;
                const size_t index = size_t(x) * size_t(image.samplesPerPixel) + size_t(sample);
                // Line art has its first pixel in the high bit, and 1 means black: x = 10 reads
                // byte 1 shifted by 5.
                if (bits == 1) to[c] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
                else if (bits == 16) to[c] = row[index * 2 + 1];  // the high byte of a little-endian sample
                else to[c] = row[index];
            }
        }
    }
    // The smaller ratio keeps the whole page inside the square: 440 x 880 gives 0.25 and so 110 x
    // 220. Small images are enlarged. A 1000 x 2 strip would round down to a height of 0, so each
    // side is at least 1.
    const double scale = std::min(double(kPreviewSize) / image.width, double(kPreviewSize) / image.height);
    out.Rescale(std::max(1, int(image.width * scale)), std::max(1, int(image.height * scale)), wxIMAGE_QUALITY_BILINEAR);
    return wxBitmap(out);
}

}  // namespace

void InstallTwainWindows() {
    twain::SetEventPoster(&PostToWindow, EVT_TWAIN_SOURCE);
    twain::SetSourceDialogFactory(&MakeDialog);
}

TW_WINMSG TwainMessageOf(const wxEvent& event) {
    TW_WINMSG message{int32_t(event.GetEventType()), 0};
    // The cast holds only for this event type; any other event keeps token 0.
    if (event.GetEventType() == EVT_TWAIN_SOURCE)
        message.token = uint32_t(static_cast<const wxThreadEvent&>(event).GetInt());
    return message;
}

CSaneSourceDialog::CSaneSourceDialog(twain::SaneSource& source, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(source.Identity().ProductName), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_source(source) {
    const twain::SaneOptions& options = source.Options();
    const twain::ScanSettings& settings = source.Settings();
    auto* controls = new wxFlexGridSizer(2, wxSize(8, 6));
    controls->AddGrowableCol(1);
    auto label = [&](const wxString& text) {
        controls->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label("&Mode:");
    m_mode = new wxChoice(this, kModeChoice);
    for (const std::string& mode : options.modes) m_mode->Append(wxString::FromUTF8(mode));
    const auto current = std::find(options.modes.begin(), options.modes.end(), settings.mode);
    m_mode->SetSelection(current != options.modes.end() ? int(current - options.modes.begin()) : 0);
    controls->Add(m_mode, 1, wxEXPAND);
    label("&Resolution (dpi):");
    // The range is kept valid: a minimum and maximum of 0 become 1 to 1.
    m_resolution = new wxSpinCtrl(this, kResolutionSpin, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, std::max(1, options.minResolution),
                                  std::max(std::max(1, options.minResolution), options.maxResolution), settings.resolution);
    controls->Add(m_resolution, 1, wxEXPAND);
    const wxString names[4] = {"&Left (mm):", "&Top (mm):", "R&ight (mm):", "&Bottom (mm):"};
    const double values[4] = {settings.left, settings.top, settings.right, settings.bottom};
    const double limits[4] = {options.maxWidth, options.maxHeight, options.maxWidth, options.maxHeight};
    for (int i = 0; i < 4; ++i) {
        label(names[i]);
        // The ids and the indexes of m_area follow the order left, top, right, bottom;
        // SettingsFromControls reads them back by the same index.
        m_area[i] = new wxSpinCtrlDouble(this, kLeftSpin + i, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                         wxSP_ARROW_KEYS, 0, std::max(1.0, limits[i]), values[i], 1);
        m_area[i]->SetDigits(0);
        controls->Add(m_area[i], 1, wxEXPAND);
    }

    m_previewPanel = new wxPanel(this, kPreviewPanel, wxDefaultPosition, wxSize(kPreviewSize, kPreviewSize),
                                 wxBORDER_THEME);
    // wxAutoBufferedPaintDC in the paint handler requires this style.
    m_previewPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_previewPanel->Bind(wxEVT_PAINT, &CSaneSourceDialog::OnPaintPreview, this);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(controls, 1, wxALL, 10);
    top->Add(m_previewPanel, 0, wxTOP | wxRIGHT | wxBOTTOM, 10);

    m_status = new wxStaticText(this, kStatusText, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_previewButton = new wxButton(this, kPreviewButton, "&Preview");
    m_scan = new wxButton(this, kScanButton, "&Scan");
    buttons->Add(m_previewButton, 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(m_scan, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CLOSE, "&Close"));
    m_scan->SetDefault();

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, 1, wxEXPAND);
    all->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    all->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(all);
    CentreOnParent();

    Bind(wxEVT_BUTTON, &CSaneSourceDialog::OnScan, this, kScanButton);
    Bind(wxEVT_BUTTON, &CSaneSourceDialog::OnPreview, this, kPreviewButton);
    Bind(wxEVT_BUTTON, &CSaneSourceDialog::OnCloseButton, this, wxID_CLOSE);
    Bind(wxEVT_CLOSE_WINDOW, &CSaneSourceDialog::OnClose, this);
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) {
            wxCommandEvent shown(EVT_SANE_DIALOG_SHOWN, GetId());
            shown.SetEventObject(this);
            // Posted, not handled at once, so code that binds to the event just after Show()
            // returns still receives it.
            wxPostEvent(this, shown);
        }
    });
    // The source reports on its worker; the report crosses to this window's thread as an event.
    m_source.SetScanListener([this](const twain::ScanOutcome& outcome) {
        // The outcome is captured by value because the call runs later, when the worker's
        // reference may be gone.
        CallAfter([this, outcome] { Ended(outcome); });
    });
}

CSaneSourceDialog::~CSaneSourceDialog() { Detach(); }

void CSaneSourceDialog::Detach() { m_source.SetScanListener(nullptr); }

twain::ScanSettings CSaneSourceDialog::SettingsFromControls() const {
    // Starting from the source's own settings keeps any field that has no control here, and the
    // mode when nothing is selected.
    twain::ScanSettings settings = m_source.Settings();
    const int mode = m_mode->GetSelection();
    if (mode >= 0 && size_t(mode) < m_source.Options().modes.size()) settings.mode = m_source.Options().modes[size_t(mode)];
    settings.resolution = m_resolution->GetValue();
    settings.left = m_area[0]->GetValue();
    settings.top = m_area[1]->GetValue();
    settings.right = m_area[2]->GetValue();
    settings.bottom = m_area[3]->GetValue();
    return settings;
}

void CSaneSourceDialog::Start(twain::ScanKind kind) {
    m_source.SetSettings(SettingsFromControls());
    // A refused scan leaves the buttons as they are, though the settings are already stored. Ended
    // is queued to this thread, so it cannot run before the buttons below are disabled.
    if (!m_source.Scan(kind)) return;
    m_scan->Disable();
    m_previewButton->Disable();
    m_status->SetLabel(kind == twain::ScanKind::Preview ? "Making the preview..." : "Scanning...");
}

void CSaneSourceDialog::OnScan(wxCommandEvent&) { Start(twain::ScanKind::Image); }
void CSaneSourceDialog::OnPreview(wxCommandEvent&) { Start(twain::ScanKind::Preview); }
void CSaneSourceDialog::OnCloseButton(wxCommandEvent&) { m_source.RequestClose(); }

// The application closes the source, which destroys this window.
void CSaneSourceDialog::OnClose(wxCloseEvent& event) {
    // The veto keeps the window until the source is disabled; wx allows it only when CanVeto()
    // says so.
    if (event.CanVeto()) event.Veto();
    m_source.RequestClose();
}

void CSaneSourceDialog::Ended(const twain::ScanOutcome& outcome) {
    m_scan->Enable();
    m_previewButton->Enable();
    if (!outcome.ok) m_status->SetLabel(outcome.cancelled ? wxString("The scan was stopped.")
                                                          : "The scan failed: " + wxString::FromUTF8(outcome.error));
    else if (outcome.kind == twain::ScanKind::Preview) m_status->SetLabel(wxEmptyString);
    else m_status->SetLabel("The page is scanned.");
    // After a failure or a full scan the earlier preview stays.
    if (outcome.ok && outcome.kind == twain::ScanKind::Preview && outcome.image) {
        m_preview = PreviewBitmap(*outcome.image);
        m_previewPanel->Refresh();
    }
    wxCommandEvent ended(EVT_SANE_SCAN_ENDED, GetId());
    ended.SetInt(outcome.ok ? 1 : 0);
    ended.SetExtraLong(long(outcome.kind));
    ended.SetEventObject(this);
    wxPostEvent(this, ended);
}

void CSaneSourceDialog::OnPaintPreview(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(m_previewPanel);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc.Clear();
    if (!m_preview.IsOk()) return;
    const wxSize size = m_previewPanel->GetClientSize();
    // Centres the bitmap. If the border leaves a client width of 216 for a bitmap of 220, the
    // offset is -2 and both sides lose the same.
    dc.DrawBitmap(m_preview, (size.x - m_preview.GetWidth()) / 2, (size.y - m_preview.GetHeight()) / 2);
}

}  // namespace twainui
