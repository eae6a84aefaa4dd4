// The screen-capture set-up: what to capture, the trigger (hot key or timer), the cursor and where
// the picture goes. OK stores the settings, minimises the program's frames and starts the capture
// library; its callbacks bring the frames back and save the picture or hand it to an editor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "ScreenCapture/ScreenCapture.h"
#include "Win/WinTypes.h"

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticText;

// The settings key of the capture and its save dialog's options.
inline constexpr const wchar_t* kScreenCaptureKey = L"Software\\Vyk Systems\\VykScreenCapture";

// A control that shows and takes a key combination: modifiers as HOTKEYF_ flags, the key as a
// Windows virtual-key code (letters, digits, F1 to F24).
class CHotKeyCtrl : public wxTextCtrl {
public:
    CHotKeyCtrl(wxWindow* parent, wxWindowID id);
    void SetHotKey(WORD virtualKey, WORD modifiers);
    void GetHotKey(WORD& virtualKey, WORD& modifiers) const;
    // The text for a combination, "Ctrl + Shift + P"; "None" without a key.
    static wxString Describe(WORD virtualKey, WORD modifiers);

private:
    void OnKeyDown(wxKeyEvent& event);
    WORD m_virtualKey = 0;
    WORD m_modifiers = 0;
};

// The custom capture size (template 4506).
class CScreenCaptureSizeDlg : public wxDialog {
public:
    enum { kTemplateId = 4506, kHeightEdit = 4530, kWidthEdit = 4532, kWidthSpin = 4533, kHeightSpin = 4534,
           kHelpButton = 4504 };
    CScreenCaptureSizeDlg(wxWindow* parent, wxSize screen);
    bool TransferDataFromWindow() override;

    int m_width = 100;
    int m_height = 100;

private:
    wxSpinCtrl* m_widthSpin;
    wxSpinCtrl* m_heightSpin;
};

// The capture state of the process: the callbacks run after the dialog has gone.
struct ScreenCaptureState {
    std::wstring editorPath;
    std::wstring givenFolder;
    bool useGivenFolder = false;
    std::vector<wxWeakRef<wxTopLevelWindow>> frames;
    std::vector<wxWeakRef<wxTopLevelWindow>> minimised;
    // How an editor is started (tests record it); answers 0 or the errno of a failed start.
    std::function<int(const std::wstring& program, const std::vector<std::wstring>& arguments)> startEditor;
};
ScreenCaptureState& GetScreenCaptureState();

class CScreenCaptureDlg : public wxDialog {
public:
    enum {
        kTemplateId = 4505, kHelpButton = 4504, kIncludeCursorCheck = 4507, kTimerEdit = 4524,
        kHotKeyCtrl = 4522, kRegionCombo = 4526, kDeleteSizeButton = 4535, kOpenInEditorCheck = 4531,
        kLibraryText = 4527, kFileText = 4528, kEditorText = 4529, kHelpContext = 800
    };
    // Radio ids by value.
    static constexpr int kSourceRadios[8] = {4509, 4510, 4511, 4513, 4512, 4514, 4515, 4508};
    static constexpr int kDestinationRadios[3] = {4517, 4518, 4519};
    static constexpr int kTriggerRadios[3] = {4521, 4523, 4520};
    // The strings of the region list and of the callbacks.
    static constexpr UINT kFirstSizeText = 4536, kSize1280Text = 4540, kSize1600Text = 4541, kCustomSizeText = 4542,
                          kSaveFileNameText = 4543, kSaveTitleText = 4544, kEditorFileNameText = 4545;

    explicit CScreenCaptureDlg(wxWindow* parent);

    void SetShowTips(int showTips) { m_showTips = showTips; }
    static void SetEditorPath(const std::wstring& path);
    static void SetGivenFolder(const std::wstring& folder);
    static void SetUseGivenFolder(bool use);
    void SetOwnerWindow(void* window) { m_ownerWindow = window; }
    static void SetFrameWindows(const std::vector<wxTopLevelWindow*>& frames);

    // The screen the sizes are checked against (the display's own unless a test sets one), the
    // system version that decides about F12 alone, and the question for a custom size.
    void SetScreenSize(wxSize screen) { m_screen = screen; }
    void SetSystemVersion(DWORD major, DWORD minor) { m_osMajor = major, m_osMinor = minor; }
    void SetSizeQuestion(std::function<bool(int& width, int& height)> ask) { m_askSize = std::move(ask); }

    // Reads the settings (or sets up the defaults) into the controls; ShowModal runs it first.
    void InitDialog() override;
    int ShowModal() override;
    // OK: ends the dialog with wxID_OK when the capture was started, 0 when it was refused.
    void OnOK(wxCommandEvent& event);

    void OnSourceClicked(int source);
    void OnDestinationClicked(int destination);
    void OnTriggerClicked(int trigger);
    void OnRegionSizeChosen();
    void OnDeleteSize();

    const ScreenCaptureRecord& GetRecord() const { return m_record; }
    int GetSource() const { return m_source; }
    int GetDestination() const { return m_destination; }
    int GetTrigger() const { return m_trigger; }
    std::vector<std::wstring> RegionEntries() const;
    wxComboBox* RegionCombo() const { return m_regionSizes; }
    CHotKeyCtrl* HotKey() const { return m_hotKey; }

    // The callbacks the capture library calls back on the user-interface thread.
    static int CaptureFinished();
    static int SaveCapture(HGLOBAL image, int destination);
    static int OpenCaptureInEditor(HGLOBAL image, int destination);

private:
    void BuildControls();
    bool ReadSettings();
    void SetUpDefaults();
    void StoreSettings();
    void ApplyEnableStates();
    void FillDefaultSizes();
    void ShowMessage(UINT textId);

    ScreenCaptureRecord m_record;
    CHotKeyCtrl* m_hotKey = nullptr;
    wxComboBox* m_regionSizes = nullptr;
    int m_includeCursor = 0;
    int m_timerDelay = 5;
    int m_destination = -1;
    int m_source = -1;
    int m_trigger = -1;
    int m_openInEditor = 0;
    void* m_ownerWindow = nullptr;
    int m_deleteSizeEnabled = 1, m_regionComboEnabled = 1, m_timerEditEnabled = 1, m_timerSpinEnabled = 1,
        m_hotKeyEnabled = 1, m_cursorCheckEnabled = 1;
    WORD m_hotKeyModifiers = 0;
    WORD m_virtualKey = 0;
    int m_showTips = 0;
    int m_fixedHeight = 0;
    int m_fixedWidth = 0;

    wxSize m_screen;
    DWORD m_osMajor, m_osMinor;
    std::function<bool(int&, int&)> m_askSize;
    bool m_initialised = false;
    wxCheckBox* m_cursorCheck = nullptr;
    wxCheckBox* m_openInEditorCheck = nullptr;
    wxSpinCtrl* m_timer = nullptr;
    wxButton* m_deleteSize = nullptr;
};

// What the frames need to open the dialog: whether a capture back end answers, and the run.
bool CanOpenScreenCapture();
struct ScreenCaptureContext {
    int showTips = 1;
    std::vector<wxTopLevelWindow*> frames;
    std::wstring editorPath;
    std::wstring givenFolder;
    bool useGivenFolder = false;
    void* mainWindow = nullptr;
};
int RunScreenCaptureDialog(wxWindow* parent, const ScreenCaptureContext& context);
