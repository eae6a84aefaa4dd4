/*
 * Lets the user choose what to capture, when to start and where the picture goes, then starts the
 * capture and handles its result. Settings pass from the registry through the click handlers into
 * the controls, and OnOK copies them back to the registry and into the capture record. The dialog
 * closes while the capture may still be waiting, so the later callbacks work from the process-wide
 * ScreenCaptureState and not from dialog members. Frames minimised in OnOK are brought back by
 * those callbacks, or by OnOK itself when the start fails.
 */
#include "BrowserUI/ScreenCaptureDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstring>
#include <filesystem>

#ifdef __WXGTK__
#include <gdk/gdk.h>
#endif

#include "Browser/BitmapFile.h"
#include "Browser/ScreenCaptureRules.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/SystemQueries.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WindowMapping.h"
#include "ImageLib/DIBManager.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/SaveAs.h"
#include "LumvueApp/StartupSteps.h"
#include "Registry/Registry.h"
#include "Shell/Folders.h"
#include "Shell/StartProgram.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;
using namespace screencapture;

namespace {

// The letters are packed low byte first: 0x4A is J, 0x50 is P, 0x47 is G, and the top byte is
// zero. SaveCapture uses this format until a stored one is found.
constexpr uint32_t kJpegFormat = 0x0047504A;  // "JPG"

std::wstring Text(UINT id) { return LoadResourceStringOr(nullptr, id, L""); }

// ---- The settings key ----

class CaptureKey {
public:
    // With create set, the key is made if missing and opened for writing; otherwise it is only
    // opened for reading and a missing key leaves key_ null. The other methods use key_ unchecked,
    // so callers test the object first.
    explicit CaptureKey(bool create) {
        if (create)
            RegCreateKeyExW(HKEY_CURRENT_USER, kScreenCaptureKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        else if (RegOpenKeyExW(HKEY_CURRENT_USER, kScreenCaptureKey, 0, KEY_READ, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    // The object owns the handle and closes it here. Keep it as a local and do not copy it, since
    // a copy would close the same handle a second time.
    ~CaptureKey() {
        if (key_) RegCloseKey(key_);
    }
    explicit operator bool() const { return key_ != nullptr; }

    // A REG_BINARY value of exactly the width asked for; false (value unchanged) otherwise.
    template <class T>
    bool Read(const wchar_t* name, T& value) const {
        // The bytes land in a local first, so a missing value or one of another width leaves the
        // caller's default as it was. A 2-byte value read into a 4-byte int, for example, returns
        // false.
        T read{};
        DWORD type = 0, size = sizeof read;
        if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS ||
            size != sizeof read)
            return false;
        value = read;
        return true;
    }
    // The stored width is that of T, and Read insists on the same width. Callers therefore cast to
    // a type as wide as the variable that will be read back.
    template <class T>
    void Write(const wchar_t* name, T value) {
        RegSetValueExW(key_, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    // The value's bytes with their size checked against the store's answer; empty when missing.
    std::vector<uint8_t> Bytes(const wchar_t* name) const {
        // The first query asks only for the size, the second fetches the data. Anything above
        // 65536 bytes is treated as missing, so a damaged value cannot demand a huge buffer.
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0 ||
            size > 65536)
            return {};
        std::vector<uint8_t> bytes(size);
        // If the value grew between the two queries, this one fails and the result is empty. If it
        // shrank, the resize below drops the unused tail.
        if (RegQueryValueExW(key_, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS || size > bytes.size())
            return {};
        bytes.resize(size);
        return bytes;
    }
    void WriteBytes(const wchar_t* name, DWORD type, const std::vector<uint8_t>& bytes) {
        RegSetValueExW(key_, name, 0, type, bytes.data(), DWORD(bytes.size()));
    }
    std::wstring String(const wchar_t* name) const {
        const std::vector<uint8_t> bytes = Bytes(name);
        // Whole UTF-16 units only: 7 bytes give 3 units and the odd byte is ignored. The
        // terminating zeros are then stripped, because a registry string may be stored with or
        // without them.
        std::u16string units(bytes.size() / 2, u'\0');
        std::memcpy(units.data(), bytes.data(), units.size() * 2);
        while (!units.empty() && units.back() == 0) units.pop_back();
        return win::Utf16ToWide(units);
    }
    void WriteString(const wchar_t* name, const std::wstring& text) {
        WriteBytes(name, REG_SZ, win::WideToUtf16LE(text, true));
    }

private:
    HKEY key_ = nullptr;
};

// The desktop folder; where a system has none, our temporary folder takes the capture.
std::wstring DesktopFolder() {
    const std::wstring desktop = shell::UserFolderPath(shell::UserFolder::Desktop);
    // Passing an error code keeps is_directory from throwing on an unreadable path; such a path
    // simply counts as no desktop.
    std::error_code error;
    if (!desktop.empty() && fs::is_directory(win::PathOfWide(desktop), error)) return desktop;
    return win::Utf8ToWide(startup::UserTempFolder().string());
}

std::wstring InFolder(const std::wstring& folder, const std::wstring& name) {
    return win::Utf8ToWide((win::PathOfWide(folder) / win::PathOfWide(name)).string());
}

// Only frames that OnOK minimised are touched, so one the user had closed or hidden before is left
// alone. An entry can have become null while the capture waited, hence the test. Clearing the list
// makes a second call harmless to the frames.
void RestoreFrames() {
    ScreenCaptureState& state = GetScreenCaptureState();
    for (const auto& frame : state.minimised)
        if (frame) frame->Iconize(false);
    state.minimised.clear();
    test_events::Event("screen capture frames restored");
}

// A capture that ended without a picture says why, over the frames it brought back.
void ShowCaptureFailure(int failure) {
    test_events::Event("screen capture failed").Add("failure", failure);
    // The first frame that still exists and is shown becomes the owner of the message. With none,
    // the parent stays null and the message stands alone.
    wxWindow* parent = nullptr;
    for (const auto& frame : GetScreenCaptureState().frames)
        if (frame && frame->IsShown() && !parent) parent = frame.get();
    const UINT text = failure == screencap::kFailureHotKeyTaken ? kCaptureHotKeyTakenText : kCaptureNothingTakenText;
    MessageBoxID(nullptr, parent, text, L"Screen Capture", MB_OK | MB_ICONWARNING);
}

// The tip window while a capture waits for its trigger, at the top right corner of the screen.
wxWeakRef<wxFrame>& TipWindow() {
    // The weak reference turns null by itself when the frame is destroyed by other means, so
    // ShowCaptureTips never reaches a dead window through it.
    static wxWeakRef<wxFrame> tip;
    return tip;
}

// Any earlier tip goes first, whichever way show is set, so there is at most one tip window. The
// text is used only when show is true.
void ShowCaptureTips(bool show, const wxString& text) {
    wxWeakRef<wxFrame>& tip = TipWindow();
    if (tip) {
        // Destroy may delete the frame only later, from the event loop. Hide takes it off the
        // screen now, and the reset keeps a frame awaiting deletion from being used again.
        tip->Hide();
        tip->Destroy();
        tip = nullptr;
    }
    if (!show) {
        // The picture is taken the moment this returns: the windows the tip covered repaint first,
        // and the X server has them before the capture's own connection reads the screen.
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown()) window->Update();
#ifdef __WXGTK__
        // Waits until the X server has handled the requests sent so far. Without it the repaints
        // could still be queued and the tip would show in the picture.
        gdk_display_sync(gdk_display_get_default());
#endif
        test_events::Event("screen capture tips hidden");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Screen Capture Tips", wxDefaultPosition, wxDefaultSize,
                              wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxBORDER_SIMPLE);
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(panel, wxID_ANY, text), 0, wxALL, 10);
    panel->SetSizer(sizer);
    frame->SetClientSize(panel->GetBestSize());
    // The client area leaves out panels and task bars. On a display 1920 wide starting at 0,
    // GetRight is 1919, so a tip 300 wide is placed at 1919 - 300 - 16 = 1603.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    frame->Move(screen.GetRight() - frame->GetSize().x - 16, screen.GetTop() + 16);
    // Activating the tip would take the focus from the window the user is working in, which
    // matters when the active window is what is to be captured.
    frame->ShowWithoutActivating();
    tip = frame;
    test_events::Event("screen capture tips shown");
}

// ---- Key names for the hot-key control ----

// The keys the hot-key control leaves to the dialog.
bool PassesThrough(int key) {
    return key == WXK_TAB || key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE;
}

// Translates a toolkit key code into a Windows virtual key, where letters and digits equal their
// upper-case ASCII codes. Zero means the key cannot serve as a hot key, and OnKeyDown then ignores
// it.
WORD VirtualKeyOfWxKey(int key) {
    if (key >= 'a' && key <= 'z') return WORD(key - 'a' + 'A');
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return WORD(key);
    // VK_F12 is 0x7B, so VK_F12 - 11 is 0x70, the code of F1. F5 is 4 places on and gives 0x74,
    // which Describe turns back into F5.
    if (key >= WXK_F1 && key <= WXK_F24) return WORD(VK_F12 - 11 + (key - WXK_F1));
    return 0;
}

}  // namespace

// ---- CHotKeyCtrl ----

CHotKeyCtrl::CHotKeyCtrl(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, Describe(0, 0), wxDefaultPosition, wxSize(180, -1)) {
    // Key-down events come before character events, so the combination is recorded here and the
    // character handler below only has to swallow the typed text.
    Bind(wxEVT_KEY_DOWN, &CHotKeyCtrl::OnKeyDown, this);
    // The text shows the combination, never what was typed; Tab, Return and Escape still move on,
    // press OK and cancel.
    Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
        if (PassesThrough(event.GetKeyCode())) event.Skip();
    });
}

// Sets the stored pair and the visible text together so they cannot drift apart. ChangeValue,
// unlike SetValue, sends no text event. A zero key means no hot key.
void CHotKeyCtrl::SetHotKey(WORD virtualKey, WORD modifiers) {
    m_virtualKey = virtualKey;
    m_modifiers = modifiers;
    ChangeValue(Describe(virtualKey, modifiers));
}

void CHotKeyCtrl::GetHotKey(WORD& virtualKey, WORD& modifiers) const {
    virtualKey = m_virtualKey;
    modifiers = m_modifiers;
}

// Builds the text shown in the control and in the capture tip. P with Ctrl and Shift gives "Ctrl +
// Shift + P". Without a key the answer is "None", whatever the modifiers say.
wxString CHotKeyCtrl::Describe(WORD virtualKey, WORD modifiers) {
    if (!virtualKey) return "None";
    wxString text;
    if (modifiers & HOTKEYF_CONTROL) text += "Ctrl + ";
    if (modifiers & HOTKEYF_SHIFT) text += "Shift + ";
    if (modifiers & HOTKEYF_ALT) text += "Alt + ";
    // 0x70 to 0x87 are F1 to F24: for 0x74 the number is 0x74 - 0x70 + 1 = 5. Other keys print as
    // their own character, which works because only letters and digits get this far from the
    // keyboard.
    if (virtualKey >= 0x70 && virtualKey <= 0x87) return text + wxString::Format("F%d", virtualKey - 0x70 + 1);
    return text + wxString(wxUniChar(virtualKey));
}

void CHotKeyCtrl::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Skipping hands the key on to the toolkit. Every other key ends in this handler, so the text
    // control never edits its contents by itself.
    if (PassesThrough(key)) return event.Skip();
    // Backspace and Delete clear the combination instead of a character. OnOK then receives key 0
    // and leaves the verdict to CheckHotKey.
    if (key == WXK_BACK || key == WXK_DELETE) return SetHotKey(0, 0);
    const WORD virtualKey = VirtualKeyOfWxKey(key);
    // The combination shown so far stays, so pressing Ctrl on the way to Ctrl + P does not wipe
    // the old one.
    if (!virtualKey) return;  // a modifier alone, or a key that cannot be grabbed
    WORD modifiers = 0;
    if (event.ControlDown()) modifiers |= HOTKEYF_CONTROL;
    if (event.ShiftDown()) modifiers |= HOTKEYF_SHIFT;
    if (event.AltDown()) modifiers |= HOTKEYF_ALT;
    SetHotKey(virtualKey, modifiers);
}

// ---- CScreenCaptureSizeDlg ----

CScreenCaptureSizeDlg::CScreenCaptureSizeDlg(wxWindow* parent, wxSize screen)
    : wxDialog(parent, wxID_ANY, "Custom Capture Size") {
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    m_widthSpin = new wxSpinCtrl(this, kWidthEdit, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                                 screen.GetWidth(), m_width);
    m_heightSpin = new wxSpinCtrl(this, kHeightEdit, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                                  screen.GetHeight(), m_height);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Width:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_widthSpin);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Height:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_heightSpin);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 12);
    auto* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpTopic(CScreenCaptureDlg::kHelpContext, nullptr); }, wxID_HELP);
}

// The toolkit's own OK handling calls this before the dialog closes. It returns true even for odd
// numbers, as OnRegionSizeChosen does the range check and shows the message. Text that is no
// number at all falls back to the spin control's value.
bool CScreenCaptureSizeDlg::TransferDataFromWindow() {
    // The spin's text, so that a typed number outside its range reaches the caller's check.
    long value = 0;
    m_width = m_widthSpin->GetTextValue().ToLong(&value) ? int(value) : m_widthSpin->GetValue();
    m_height = m_heightSpin->GetTextValue().ToLong(&value) ? int(value) : m_heightSpin->GetValue();
    return true;
}

// ---- The process-wide state ----

ScreenCaptureState& GetScreenCaptureState() {
    static ScreenCaptureState state;
    if (!state.startEditor)
        state.startEditor = [](const std::wstring& program, const std::vector<std::wstring>& arguments) {
            return shell::StartDetachedProgram(win::PathOfWide(program), arguments);
        };
    return state;
}

void CScreenCaptureDlg::SetEditorPath(const std::wstring& path) { GetScreenCaptureState().editorPath = path; }
void CScreenCaptureDlg::SetGivenFolder(const std::wstring& folder) { GetScreenCaptureState().givenFolder = folder; }
void CScreenCaptureDlg::SetUseGivenFolder(bool use) { GetScreenCaptureState().useGivenFolder = use; }
// Replaces the whole list. The order counts: OnOK minimises from the front and stops at the first
// frame it may not touch.
void CScreenCaptureDlg::SetFrameWindows(const std::vector<wxTopLevelWindow*>& frames) {
    ScreenCaptureState& state = GetScreenCaptureState();
    state.frames.assign(frames.begin(), frames.end());
}

// ---- CScreenCaptureDlg ----

CScreenCaptureDlg::CScreenCaptureDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Screen Capture"), m_screen(wxGetDisplaySize()),
      m_osMajor(kReportedOSMajor), m_osMinor(kReportedOSMinor) {
    // These two are process-wide, so values from an earlier dialog would otherwise carry over. For
    // the same reason a caller must set them after constructing the dialog, as
    // RunScreenCaptureDialog does.
    SetEditorPath(L"");
    SetUseGivenFolder(false);
    // The size question sits behind a function object so that it can be swapped. It must write
    // width and height only when it returns true; false means the user cancelled.
    m_askSize = [this](int& width, int& height) {
        CScreenCaptureSizeDlg dialog(this, m_screen);
        if (dialog.ShowModal() != wxID_OK) return false;
        width = dialog.m_width;
        height = dialog.m_height;
        return true;
    };
    BuildControls();
}

// Creates the controls and binds their events but selects nothing; InitDialog does that through
// the click handlers, which find the radio buttons by the ids given here.
void CScreenCaptureDlg::BuildControls() {
    const wxString sourceLabels[8] = {"&Whole desktop", "&Active window", "&Picked window (click on it)",
                                      "Fi&xed-size region (click its corner)", "&Rectangle drawn with the mouse",
                                      "&Monitor under the pointer", "Acti&ve window's contents",
                                      "Window &under the pointer"};
    // Shown in the order of the list, not of the values.
    const int sourceOrder[8] = {0, 5, 1, 6, 7, 2, 3, 4};
    auto* sources = new wxStaticBoxSizer(wxVERTICAL, this, "Capture");
    for (int i = 0; i < 8; ++i) {
        const int source = sourceOrder[i];
        // Only the first button carries wxRB_GROUP, which starts a group that the following ones
        // join. It must be the first created, or the choices would not exclude each other.
        auto* radio = new wxRadioButton(sources->GetStaticBox(), kSourceRadios[source], sourceLabels[source],
                                        wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this, source](wxCommandEvent&) { OnSourceClicked(source); });
        sources->Add(radio, 0, wxALL, 3);
        // Not every back end can do every source: the others are not offered.
        radio->Show(screencap::SupportsSource(source));
    }
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new wxStaticText(sources->GetStaticBox(), wxID_ANY, "Region &size:"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_regionSizes = new wxComboBox(sources->GetStaticBox(), kRegionCombo, "", wxDefaultPosition, wxSize(150, -1), 0,
                                   nullptr, wxCB_READONLY);
    m_regionSizes->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnRegionSizeChosen(); });
    sizeRow->Add(m_regionSizes, 1, wxRIGHT, 6);
    m_deleteSize = new wxButton(sources->GetStaticBox(), kDeleteSizeButton, "De&lete");
    m_deleteSize->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteSize(); });
    sizeRow->Add(m_deleteSize);
    sources->Add(sizeRow, 0, wxEXPAND | wxALL, 3);
    m_cursorCheck = new wxCheckBox(sources->GetStaticBox(), kIncludeCursorCheck, "&Include the mouse cursor");
    sources->Add(m_cursorCheck, 0, wxALL, 3);

    auto* triggers = new wxStaticBoxSizer(wxVERTICAL, this, "Start the capture");
    // No mnemonic of the dialog's may be that of the toolkit's OK (O) or Cancel (C): a key shared
    // only moves the focus between its owners, or presses OK in the user's stead.
    const wxString triggerLabels[3] = {"With the &hot key:", "After a &delay (seconds):", "At o&nce"};
    auto* triggerGrid = new wxFlexGridSizer(2, 6, 6);
    for (int trigger = 0; trigger < 3; ++trigger) {
        auto* radio = new wxRadioButton(triggers->GetStaticBox(), kTriggerRadios[trigger], triggerLabels[trigger],
                                        wxDefaultPosition, wxDefaultSize, trigger == 0 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this, trigger](wxCommandEvent&) { OnTriggerClicked(trigger); });
        triggerGrid->Add(radio, 0, wxALIGN_CENTER_VERTICAL);
        if (trigger == 0) {
            m_hotKey = new CHotKeyCtrl(triggers->GetStaticBox(), kHotKeyCtrl);
            triggerGrid->Add(m_hotKey);
            // Where no global hot key exists (the desktop portal) the timer takes its place.
            radio->Enable(screencap::SupportsHotKey());
        } else if (trigger == 1) {
            m_timer = new wxSpinCtrl(triggers->GetStaticBox(), kTimerEdit, "", wxDefaultPosition, wxDefaultSize,
                                     wxSP_ARROW_KEYS, 0, 60, 5);
            triggerGrid->Add(m_timer);
        } else {
            // An empty cell keeps the two-column grid filled, since this trigger has no control
            // beside it.
            triggerGrid->AddSpacer(0);
        }
    }
    triggers->Add(triggerGrid, 0, wxALL, 3);

    auto* destinations = new wxStaticBoxSizer(wxVERTICAL, this, "Send the picture to");
    const wxString destinationLabels[3] = {"The clip&board", "A &file", "An image &editor"};
    for (int destination = 0; destination < 3; ++destination) {
        auto* radio = new wxRadioButton(destinations->GetStaticBox(), kDestinationRadios[destination],
                                        destinationLabels[destination], wxDefaultPosition, wxDefaultSize,
                                        destination == 0 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this, destination](wxCommandEvent&) { OnDestinationClicked(destination); });
        destinations->Add(radio, 0, wxALL, 3);
    }
    const wxString explanations[3] = {"The picture is put on the clipboard.",
                                      "You choose the file and its format after the capture.",
                                      "The picture opens in your image editor."};
    // All three texts are created, and OnDestinationClicked shows the one that fits the chosen
    // destination.
    const int explanationIds[3] = {kLibraryText, kFileText, kEditorText};
    for (int i = 0; i < 3; ++i)
        destinations->Add(new wxStaticText(destinations->GetStaticBox(), explanationIds[i], explanations[i]), 0,
                          wxALL, 3);
    m_openInEditorCheck = new wxCheckBox(destinations->GetStaticBox(), kOpenInEditorCheck, "Open the saved file in the edi&tor");
    destinations->Add(m_openInEditorCheck, 0, wxALL, 3);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(sources, 0, wxEXPAND | wxRIGHT, 10);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(triggers, 0, wxEXPAND | wxBOTTOM, 10);
    right->Add(destinations, 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(columns, 1, wxEXPAND | wxALL, 12);
    // Help keeps its own id, so it sits apart from the toolkit's OK and Cancel.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kHelpButton, "Help"));
    buttons->AddStretchSpacer();
    auto* standard = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    standard->AddButton(ok);
    standard->AddButton(new wxButton(this, wxID_CANCEL));
    standard->Realize();
    buttons->Add(standard);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    // Being bound on the dialog and never skipped, OnOK takes the place of the toolkit's OK
    // handling. Closing is therefore its own job, through EndModal on every path.
    Bind(wxEVT_BUTTON, &CScreenCaptureDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, kHelpButton);
}

// Settings are loaded before the window appears. The toolkit also calls InitDialog when it shows a
// dialog, and the flag there makes that second call do nothing.
int CScreenCaptureDlg::ShowModal() {
    InitDialog();
    return wxDialog::ShowModal();
}

void CScreenCaptureDlg::InitDialog() {
    if (m_initialised) return;
    m_initialised = true;
    if (!ReadSettings()) SetUpDefaults();
    // The clipboard takes the picture itself: there is no file to open in the editor.
    if (m_destination == kDestinationLibrary) m_openInEditorCheck->Disable();
    test_events::Event("screen capture dialog shown");
}

// Common sizes are listed on any screen, the two largest only where they fit: a 1920 by 1080
// screen gets the 1280 by 1024 entry but not the 1600 by 1200 one. The custom entry must come
// last, because the other methods recognise it by its position.
void CScreenCaptureDlg::FillDefaultSizes() {
    m_regionSizes->Clear();
    for (UINT id = kFirstSizeText; id < kSize1280Text; ++id) m_regionSizes->Append(Text(id));
    if (m_screen.GetWidth() >= 1280 && m_screen.GetHeight() >= 1024) m_regionSizes->Append(Text(kSize1280Text));
    if (m_screen.GetWidth() >= 1600 && m_screen.GetHeight() >= 1200) m_regionSizes->Append(Text(kSize1600Text));
    m_regionSizes->Append(Text(kCustomSizeText));
}

// Used when there is no settings key yet. The click handlers set the enable flags as they select,
// so they run before anything relies on those flags. The default combination is filled in even
// where the timer is the trigger.
void CScreenCaptureDlg::SetUpDefaults() {
    m_deleteSizeEnabled = m_regionComboEnabled = m_timerEditEnabled = 0;
    m_timerDelay = 5;
    m_timer->SetValue(5);
    OnSourceClicked(kCaptureDesktop);
    OnDestinationClicked(kDestinationFile);
    OnTriggerClicked(screencap::SupportsHotKey() ? kTriggerHotKey : kTriggerTimer);
    m_hotKeyModifiers = HOTKEYF_CONTROL | HOTKEYF_SHIFT;
    m_virtualKey = 'P';
    m_hotKey->SetHotKey(m_virtualKey, m_hotKeyModifiers);
    FillDefaultSizes();
    m_regionSizes->SetSelection(0);
}

// Returns false only when the key does not exist. A single missing or wrongly sized value keeps
// what its variable held before, so a partly written key still loads.
bool CScreenCaptureDlg::ReadSettings() {
    const CaptureKey key(false);
    if (!key) return false;
    int source = 0, destination = 1, trigger = 0;
    key.Read(L"Source", source);
    key.Read(L"Destination", destination);
    key.Read(L"InitCapture", trigger);
    key.Read(L"IncMouseCursor", m_includeCursor);
    key.Read(L"TimerDelay", m_timerDelay);
    key.Read(L"FixedCaptureWidth", m_fixedWidth);
    key.Read(L"FixedCaptureHeight", m_fixedHeight);
    key.Read(L"HotkeyModifiers", m_hotKeyModifiers);
    key.Read(L"VirtualKeyCode", m_virtualKey);
    key.Read(L"OpenInEditor", m_openInEditor);
    // Stored values are outside data: what is out of range falls back to the default.
    if (source < 0 || source >= kCaptureSourceCount || !screencap::SupportsSource(source)) source = kCaptureDesktop;
    if (destination < 0 || destination > 2) destination = kDestinationFile;
    // A stored hot-key trigger turns into the timer where no global hot key exists, in line with
    // the disabled radio button.
    if (trigger < 0 || trigger > 2 || (trigger == kTriggerHotKey && !screencap::SupportsHotKey())) trigger = kTriggerTimer;
    if (m_timerDelay < 0 || m_timerDelay > 60) m_timerDelay = 5;
    OnSourceClicked(source);
    OnDestinationClicked(destination);
    OnTriggerClicked(trigger);
    // The click handlers above have just set these flags from the selection. Reading them
    // afterwards lets the stored states win, and a missing value leaves the handler's result in
    // place. Moving these lines up would lose them.
    key.Read(L"HotkeyEnWin", m_hotKeyEnabled);
    key.Read(L"IncMouseCursorEnWin", m_cursorCheckEnabled);
    key.Read(L"BTNDelEnWin", m_deleteSizeEnabled);
    key.Read(L"CBRegionSizeEnWin", m_regionComboEnabled);
    key.Read(L"EDITTimerEnWin", m_timerEditEnabled);
    key.Read(L"UDEnWin", m_timerSpinEnabled);
    m_cursorCheck->SetValue(m_includeCursor != 0);
    m_openInEditorCheck->SetValue(m_openInEditor != 0);
    ApplyEnableStates();
    m_hotKey->SetHotKey(m_virtualKey, m_hotKeyModifiers);
    m_timer->SetValue(m_timerDelay);
    m_regionSizes->Clear();
    for (const std::wstring& entry : ReadRegionList(key.Bytes(L"CBRegionSize"), m_screen.GetWidth(), m_screen.GetHeight()))
        m_regionSizes->Append(entry);
    m_regionSizes->Append(Text(kCustomSizeText));
    m_regionSizes->SetSelection(0);
    return true;
}

// The flags are the source of truth and are stored with the settings. Handlers change the flags
// first and then call this, so no control is enabled or disabled behind their back.
void CScreenCaptureDlg::ApplyEnableStates() {
    m_deleteSize->Enable(m_deleteSizeEnabled != 0);
    m_regionSizes->Enable(m_regionComboEnabled != 0);
    // Two stored flags, one for the edit field and one for its arrows, drive a single spin control
    // here, so both must be set.
    m_timer->Enable(m_timerEditEnabled != 0 && m_timerSpinEnabled != 0);
    m_hotKey->Enable(m_hotKeyEnabled != 0);
    m_cursorCheck->Enable(m_cursorCheckEnabled != 0);
}

// Serves both user clicks and code. Setting the radio button from code sends no event, so the
// handler does not call itself.
void CScreenCaptureDlg::OnDestinationClicked(int destination) {
    m_destination = destination;
    static_cast<wxRadioButton*>(FindWindow(kDestinationRadios[destination]))->SetValue(true);
    FindWindow(kLibraryText)->Show(destination == kDestinationLibrary);
    FindWindow(kFileText)->Show(destination == kDestinationFile);
    FindWindow(kEditorText)->Show(destination == kDestinationEditor);
    // The editor destination leaves the check box as it was: still disabled when coming from the
    // clipboard, still enabled when coming from the file.
    if (destination == kDestinationLibrary) m_openInEditorCheck->Disable();
    if (destination == kDestinationFile) m_openInEditorCheck->Enable();
    // Showing and hiding the texts changes the space they need, so the rest has to be arranged
    // again.
    Layout();
}

void CScreenCaptureDlg::OnTriggerClicked(int trigger) {
    m_trigger = trigger;
    static_cast<wxRadioButton*>(FindWindow(kTriggerRadios[trigger]))->SetValue(true);
    if (trigger == kTriggerHotKey) {
        m_hotKeyEnabled = 1, m_timerEditEnabled = 0, m_timerSpinEnabled = 0;
        ApplyEnableStates();
        // The focus moves only after ApplyEnableStates, since a disabled control cannot take it.
        m_hotKey->SetFocus();
    } else if (trigger == kTriggerTimer) {
        m_hotKeyEnabled = 0, m_timerEditEnabled = 1, m_timerSpinEnabled = 1;
        ApplyEnableStates();
        m_timer->SetRange(0, 60);
        m_timer->SetFocus();
    } else {
        // At once: neither the key nor the delay applies.
        m_hotKeyEnabled = 0, m_timerEditEnabled = 0, m_timerSpinEnabled = 0;
        ApplyEnableStates();
    }
}

void CScreenCaptureDlg::OnSourceClicked(int source) {
    m_source = source;
    static_cast<wxRadioButton*>(FindWindow(kSourceRadios[source]))->SetValue(true);
    // Both region sources switch the cursor option off and clear its mark. Going back to another
    // source enables the box again but does not bring the mark back.
    if (source == kCaptureFixedRegion) {
        m_regionComboEnabled = 1, m_deleteSizeEnabled = 1, m_cursorCheckEnabled = 0;
        m_cursorCheck->SetValue(false);
    } else if (source == kCaptureDrawnRegion) {
        m_regionComboEnabled = 0, m_deleteSizeEnabled = 0, m_cursorCheckEnabled = 0;
        m_cursorCheck->SetValue(false);
    } else {
        m_regionComboEnabled = 0, m_deleteSizeEnabled = 0, m_cursorCheckEnabled = 1;
    }
    ApplyEnableStates();
}

// Returns every line of the list, the custom entry at the end included.
std::vector<std::wstring> CScreenCaptureDlg::RegionEntries() const {
    std::vector<std::wstring> entries;
    for (unsigned i = 0; i < m_regionSizes->GetCount(); ++i) entries.push_back(m_regionSizes->GetString(i).ToStdWstring());
    return entries;
}

void CScreenCaptureDlg::OnRegionSizeChosen() {
    const int last = int(m_regionSizes->GetCount()) - 1;
    // Only the last entry asks for a size; any other choice needs no work now, as OnOK reads the
    // selection later.
    if (m_regionSizes->GetSelection() != last) return;
    int width = 100, height = 100;
    if (!m_askSize(width, height)) {
        // Each way out selects entry 0, so the custom entry does not stay selected and choosing it
        // again raises a new event.
        m_regionSizes->SetSelection(0);
        return;
    }
    if (!RegionFitsScreen(width, height, m_screen.GetWidth(), m_screen.GetHeight())) {
        ShowMessage(kCaptureSizeInvalidText);
        m_regionSizes->SetSelection(0);
        return;
    }
    const std::wstring entry = FormatRegionEntry(width, height);
    bool listed = false;
    // A prefix match is used because a listed size may carry more text after its numbers.
    for (const std::wstring& existing : RegionEntries()) listed = listed || existing.starts_with(entry);
    if (listed)
        ShowMessage(kCaptureSizeExistsText);
    else
        m_regionSizes->Insert(entry, 0);
    // This is the new size when one was inserted, otherwise simply the first in the list.
    m_regionSizes->SetSelection(0);
}

void CScreenCaptureDlg::OnDeleteSize() {
    const int selected = m_regionSizes->GetSelection();
    // The count includes the custom entry: 3 means two sizes, so nothing is deleted, while 4 may
    // go down to 3. A selection of -1 means nothing is selected.
    const int count = int(m_regionSizes->GetCount());
    // The custom-size entry stays, and so do at least two sizes.
    if (selected < 0 || selected == count - 1 || count <= 3) return;
    m_regionSizes->Delete(unsigned(selected));
    m_regionSizes->SetSelection(0);
}

void CScreenCaptureDlg::ShowMessage(UINT textId) {
    MessageBoxID(nullptr, this, textId, L"Screen Capture", MB_OK | MB_ICONWARNING);
}

// OnOK calls this after reading the controls into the members and before the capture starts. The
// casts fix the stored widths, 4 bytes for the numbers and 2 for the hot-key pair, to match what
// Read demands.
void CScreenCaptureDlg::StoreSettings() {
    CaptureKey key(true);
    if (!key) return;  // settings that cannot be written are skipped
    key.Write(L"Source", int32_t(m_source));
    key.Write(L"Destination", int32_t(m_destination));
    key.Write(L"InitCapture", int32_t(m_trigger));
    key.Write(L"IncMouseCursor", int32_t(m_includeCursor));
    key.Write(L"TimerDelay", int32_t(m_timerDelay));
    key.Write(L"FixedCaptureWidth", int32_t(m_fixedWidth));
    key.Write(L"FixedCaptureHeight", int32_t(m_fixedHeight));
    key.Write(L"HotkeyModifiers", WORD(m_hotKeyModifiers));
    key.Write(L"VirtualKeyCode", WORD(m_virtualKey));
    key.Write(L"HotkeyEnWin", int32_t(m_hotKeyEnabled));
    key.Write(L"IncMouseCursorEnWin", int32_t(m_cursorCheckEnabled));
    key.Write(L"BTNDelEnWin", int32_t(m_deleteSizeEnabled));
    key.Write(L"CBRegionSizeEnWin", int32_t(m_regionComboEnabled));
    key.Write(L"EDITTimerEnWin", int32_t(m_timerEditEnabled));
    key.Write(L"UDEnWin", int32_t(m_timerSpinEnabled));
    key.Write(L"OpenInEditor", int32_t(m_openInEditor));
    const std::vector<std::wstring> stored = RegionListToStore(RegionEntries(), m_regionSizes->GetSelection());
    key.WriteBytes(L"CBRegionSize", REG_MULTI_SZ, RegionListBytes(stored));
}

void CScreenCaptureDlg::OnOK(wxCommandEvent&) {
    m_includeCursor = m_cursorCheck->GetValue() ? 1 : 0;
    m_openInEditor = m_openInEditorCheck->GetValue() ? 1 : 0;
    m_timerDelay = m_timer->GetValue();
    if (m_trigger == kTriggerHotKey) {
        m_hotKey->GetHotKey(m_virtualKey, m_hotKeyModifiers);
        // CheckHotKey answers 0 for an acceptable combination, otherwise the id of the message to
        // show. A refusal closes the dialog with 0 before anything is stored or any frame is
        // minimised.
        if (const UINT refusal = CheckHotKey(m_hotKeyModifiers, m_virtualKey, m_osMajor, m_osMinor)) {
            ShowMessage(refusal);
            EndModal(0);
            return;
        }
    } else if (m_trigger == kTriggerTimer && (m_timerDelay < 0 || m_timerDelay > 60)) {
        EndModal(0);
        return;
    }
    // A selection that does not read as a size leaves 0 by 0, so no size from an earlier run slips
    // through.
    if (!ParseRegionEntry(m_regionSizes->GetStringSelection().ToStdWstring(), m_fixedWidth, m_fixedHeight))
        m_fixedWidth = m_fixedHeight = 0;
    StoreSettings();

    // Starts from an empty record, so that no callback or value of a previous choice remains when
    // only some fields are set below.
    m_record = ScreenCaptureRecord{};
    m_record.source = m_source;
    m_record.trigger = m_trigger;
    m_record.destination = m_destination;
    m_record.includeCursor = m_includeCursor;
    m_record.showTips = m_showTips;
    m_record.timerDelay = m_timerDelay;
    m_record.fixedWidth = m_fixedWidth;
    m_record.fixedHeight = m_fixedHeight;
    // The record gets converted modifier flags, while the settings and the control keep the
    // HOTKEYF form. Do not mix the two.
    m_record.hotKeyModifiers = ModifierFlagsOfHotKey(m_hotKeyModifiers);
    m_record.hotKeyCode = m_virtualKey;
    m_record.mainWindow = m_ownerWindow;

    // The frames go out of the picture in order; a disabled or hidden one ends the run (it stands
    // for a modal loop or a frame being closed).
    ScreenCaptureState& state = GetScreenCaptureState();
    // Drops leftovers of an earlier run. With three frames of which the second is disabled, only
    // the first is minimised and listed, and so only the first is restored later.
    state.minimised.clear();
    for (const auto& frame : state.frames) {
        if (!frame || !frame->IsEnabled() || !frame->IsShown()) break;
        frame->Iconize(true);
        state.minimised.push_back(frame);
    }
    // The clipboard needs only word that the capture has ended. The other two destinations receive
    // the picture itself and must deal with it.
    if (m_destination == kDestinationLibrary) m_record.finishedCallback = &CScreenCaptureDlg::CaptureFinished;
    else if (m_destination == kDestinationFile) m_record.imageCallback = &CScreenCaptureDlg::SaveCapture;
    else m_record.imageCallback = &CScreenCaptureDlg::OpenCaptureInEditor;
    // The library calls back on the user-interface thread; destination 0 ends on the clipboard.
    screencap::SetDispatcher([](std::function<void()> call) {
        if (wxTheApp) wxTheApp->CallAfter(std::move(call));
    });
    screencap::SetFailureHandler(&ShowCaptureFailure);
    // The cross-hair is the user's cue for a pick; the event is the tests'.
    screencap::SetPickHandler([] { test_events::Event("screen capture pick ready"); });
    // Both resource texts serve as format strings: the hot-key one takes a string, the timer one
    // an integer. A changed text must keep its placeholder of the same kind.
    const wxString tip = m_trigger == kTriggerHotKey
                             ? wxString::Format(wxString(Text(kCaptureHotKeyTipText)), CHotKeyCtrl::Describe(m_virtualKey, m_hotKeyModifiers))
                             : wxString::Format(wxString(Text(kCaptureTimerTipText)), m_timerDelay);
    // The text is captured by value because the handler can run after the dialog and its controls
    // are gone.
    screencap::SetTipsHandler([tip](bool show) { ShowCaptureTips(show, tip); });
    // At once, the picture is taken as the capture starts: the set-up leaves the screen first, and
    // what it covered is drawn again.
    if (m_trigger == kTriggerAtOnce) HideFromScreen(*this, std::chrono::seconds(2));
    // Comes after the record, the handlers and the hiding are all in place, since the capture may
    // begin right here.
    const int started = StartScreenCapture(&m_record);
    test_events::Event("screen capture started").Add("source", m_source).Add("trigger", m_trigger).Add("result", started);
    // No callback can be counted on after a failed start, so the frames come back now. The dialog
    // still ends with wxID_OK, and the event above carries the actual result.
    if (started != kCaptureStarted) RestoreFrames();
    EndModal(wxID_OK);
}

// ---- Callbacks ----

int CScreenCaptureDlg::CaptureFinished() {
    RestoreFrames();
    return 1;
}

// Runs once the picture exists and asks where to save it. The folder is the given one if in use,
// else the last one saved to, else the desktop. A null image only brings the frames back. Returns
// nonzero only when the picture was saved.
int CScreenCaptureDlg::SaveCapture(HGLOBAL image, int) {
    ScreenCaptureState& state = GetScreenCaptureState();
    const CaptureKey key(false);
    std::wstring folder = state.useGivenFolder ? state.givenFolder : std::wstring();
    if (folder.empty() && key) folder = key.String(L"SCLastFolder");
    if (folder.empty()) folder = DesktopFolder();
    if (!image) {
        RestoreFrames();
        return 0;
    }
    // The name has no extension yet (the save dialog adds the format's): it is taken while any
    // file name begins with it.
    const std::wstring fileName = MakeUniqueFileName(InFolder(folder, Text(kSaveFileNameText)), 0, true);
    CDIBPtr picture = GetDIBManager()->CreateDIBFromGlobal(image);
    // When no picture could be made, the memory block is still ours to release. On success it is
    // left alone, because the picture was built from it.
    if (picture.IsNull()) GlobalFree(image);
    // Done before the save dialog opens, so the user has the program's windows back while choosing
    // a file.
    RestoreFrames();
    if (picture.IsNull()) return 0;

    uint32_t format = kJpegFormat;
    // A missing value, or one that is not 4 bytes wide, leaves the JPG default.
    if (key) key.Read(L"SCPrevFormat", format);
    const std::wstring title = Text(kSaveTitleText);
    CSaveAsRequest request;
    request.resources = GetDefaultResourceModule();
    request.owner = nullptr;
    request.picture = picture;
    request.registryKey = kScreenCaptureKey;
    request.dialogName = L"CapImgSaveOs";
    // The request holds bare pointers into folder and title, so both strings must stay unchanged
    // until SaveImageAs returns.
    request.initialFolder = folder.c_str();
    request.title = title.c_str();
    request.path = fileName;
    request.settings.formatId = format;
    request.silent = 0;
    const int saved = SaveImageAs(request);
    test_events::Event("screen capture saved").Add("path", win::WideToUtf8(request.path)).Add("result", saved);
    if (saved) {
        // The first key was opened for reading only and may not have existed, so a second one is
        // opened for writing.
        CaptureKey store(true);
        if (store) {
            store.Write(L"SCPrevFormat", uint32_t(request.FormatId()));
            // A folder imposed from outside is not remembered as the user's own last choice. The
            // folder comes from request.path after the save: a file in /home/pictures/shots stores
            // exactly that directory.
            if (!state.useGivenFolder)
                store.WriteString(L"SCLastFolder", win::Utf8ToWide(win::PathOfWide(request.path).parent_path().string()));
        }
    }
    return saved;
}

// Writes the picture to a bitmap file and starts the editor on it. The editor kind decides between
// the temporary folder and the desktop, and an empty temporary path also leads to the desktop.
int CScreenCaptureDlg::OpenCaptureInEditor(HGLOBAL image, int) {
    ScreenCaptureState& state = GetScreenCaptureState();
    const EditorKind kind = EditorKindOf(state.editorPath);
    std::wstring folder;
    if (EditorUsesTemporaryFolder(kind)) folder = win::Utf8ToWide(startup::UserTempFolder().string());
    if (folder.empty()) folder = DesktopFolder();
    const std::wstring fileName = MakeUniqueFileName(InFolder(folder, Text(kEditorFileNameText)), 0, false);
    const int written = SaveDIBToBitmapFile(image, fileName.c_str());
    // The frames return whether or not the file was written, and before the editor starts, so that
    // they do not come up after it.
    RestoreFrames();
    // Without an editor path the file is still written but nothing is started. A failed write
    // starts nothing either, as there would be no complete file to open.
    if (state.editorPath.empty() || written != kBitmapSaved) return 0;
    state.startEditor(state.editorPath, EditorArguments(kind, fileName));
    return 0;
}

// ---- Opening the dialog from the frames ----

bool CanOpenScreenCapture() { return screencap::IsAvailable(); }

// The setters must follow the constructor, which resets the editor path and the given-folder
// switch. The result is that of the dialog, not of the capture: wxID_OK can come back while the
// capture still waits for its trigger.
int RunScreenCaptureDialog(wxWindow* parent, const ScreenCaptureContext& context) {
    CScreenCaptureDlg dialog(parent);
    dialog.SetShowTips(context.showTips);
    CScreenCaptureDlg::SetFrameWindows(context.frames);
    CScreenCaptureDlg::SetEditorPath(context.editorPath);
    CScreenCaptureDlg::SetGivenFolder(context.givenFolder);
    CScreenCaptureDlg::SetUseGivenFolder(context.useGivenFolder);
    dialog.SetOwnerWindow(context.mainWindow);
    return dialog.ShowModal();
}
