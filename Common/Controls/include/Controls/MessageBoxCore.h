// The suite's message box apart from its window: the parameter record, text and caption
// resolution, the button row, the countdown, the layout over measured sizes and the answers
// remembered in the registry. `ControlsUI/PPMessageBox.h` puts it on screen.
#pragma once

#include "Win/WinTypes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ResourceModule;
class wxWindow;

// A text field holds a string or, at most 0xFFFF, a string id.
inline const wchar_t* MessageBoxStringId(UINT id) { return reinterpret_cast<const wchar_t*>(uintptr_t(id)); }
inline bool IsMessageBoxStringId(const wchar_t* text) { return uintptr_t(text) <= 0xFFFF; }

// The system's button face colour, resolved by the window when it paints.
inline constexpr COLORREF kButtonFaceColor = 0xFF00000Fu;

struct MessageBoxArea {
    int separatorStyle = 0;      // 0 none, 1 etched, 2 black, 3 white
    int separatorAlignment = 0;  // 0 left, 1 right, 2 centred; others draw no text
    const wchar_t* separatorText = nullptr;
    int effect = -1;  // a draw-manager fill effect; negative: none
    COLORREF colors[3] = {kButtonFaceColor, kButtonFaceColor, kButtonFaceColor};
};

// Style flags.
inline constexpr UINT PPMB_BUTTON_MASK = 0xF;
inline constexpr UINT PPMB_ICON_MASK = 0xF0;
inline constexpr UINT PPMB_USERICON = 0x80;
inline constexpr UINT PPMB_DEFBUTTON_MASK = 0xF00;
inline constexpr UINT PPMB_HELP = 0x4000;
inline constexpr UINT PPMB_SETFOREGROUND = 0x10000;
inline constexpr UINT PPMB_TOPMOST = 0x40000;
inline constexpr UINT PPMB_RIGHT = 0x80000;
inline constexpr UINT PPMB_CHECKBOX = 0x1000000;
inline constexpr UINT PPMB_CHECKBOX_CHECKED = 0x2000000;
inline constexpr UINT PPMB_CHECKBOX_BELOW = 0x4000000;
inline constexpr UINT PPMB_YESTOALL = 0x8000000;
inline constexpr UINT PPMB_NOTOALL = 0x10000000;
inline constexpr UINT PPMB_NORESOURCE = 0x20000000;
inline constexpr UINT PPMB_NOSOUND = 0x40000000;

// Button ids and the caption entries of the text map.
enum : UINT {
    PPMB_ID_OK = 1, PPMB_ID_CANCEL = 2, PPMB_ID_ABORT = 3, PPMB_ID_RETRY = 4, PPMB_ID_IGNORE = 5,
    PPMB_ID_YES = 6, PPMB_ID_NO = 7, PPMB_ID_HELP = 9, PPMB_ID_TRYAGAIN = 10, PPMB_ID_CONTINUE = 11,
    PPMB_ID_SKIP = 14, PPMB_ID_SKIPALL = 15, PPMB_ID_IGNOREALL = 16, PPMB_ID_YESTOALL = 19,
    PPMB_ID_NOTOALL = 20, PPMB_ID_REPORT = 21, PPMB_ID_CUSTOM = 23, PPMB_ID_LESS = 30, PPMB_ID_MORE = 31,
    PPMB_ID_CHECKBOX = 0x1000000, PPMB_ID_CAPTION_COUNTDOWN = 0x80000000u,
};

struct MessageBoxParams {
    wxWindow* parent = nullptr;
    const ResourceModule* stringsInstance = nullptr;  // null: the default resource module
    const ResourceModule* iconsInstance = nullptr;
    const wchar_t* caption = nullptr;
    const wchar_t* registryValuePrefix = nullptr;
    const wchar_t* company = nullptr;
    int registryValueNumber = 0;
    int reportMessage = 0;
    MessageBoxArea messageArea;
    int headerHeight = 0;
    const wchar_t* headerText = nullptr;
    MessageBoxArea headerArea;
    const wchar_t* messageText = nullptr;
    int buttonAlignment = 2;
    UINT style = 0x30;
    MessageBoxArea controlArea;
    const wchar_t* detailsText = nullptr;
    MessageBoxArea detailsArea;
    int timeoutSeconds = 0;
    int disabledSeconds = 0;
    BOOL countdownInCaption = 0;
    int helpContext = 0;
    const wchar_t* iconName = nullptr;
    const wchar_t* customButtons = nullptr;
    const wchar_t* checkBoxText = nullptr;
    const std::map<unsigned, const wchar_t*>* textMap = nullptr;
};

// The module strings come from: the record's, else the default one.
const ResourceModule* MessageBoxStrings(const MessageBoxParams& params);
// A text field: empty for null; a string id is loaded (empty with PPMB_NORESOURCE or no module).
std::wstring ResolveMessageBoxText(const MessageBoxParams& params, const wchar_t* text);
// The built-in caption of a button id (empty for an unknown one).
std::wstring BuiltInButtonCaption(UINT id);
// The caption of a button: text map, else its string, else `fallback` (empty: the built-in one).
std::wstring MessageBoxButtonCaption(const MessageBoxParams& params, UINT id, const std::wstring& fallback = {});
// The window title: the resolved caption, else the parent's title, else "Error".
std::wstring MessageBoxCaption(const MessageBoxParams& params, const std::wstring& parentTitle);
// `format` with its first "%s" and "%d" filled in order; "%%" is a percent sign. Other
// conversions stay as written, so a format from a resource can never read past its arguments.
std::wstring FillCountdownFormat(const std::wstring& format, const std::wstring& text, int number);

// The buttons of the row, left to right.
struct MessageBoxRow {
    std::vector<UINT> ids;
    std::vector<std::wstring> customCaptions;  // of ids 23..26, in order
    bool closeAllowed = false;
    int defaultIndex = 0;
};
MessageBoxRow BuildMessageBoxRow(const MessageBoxParams& params);

// The countdown of a box, stepped once a second.
class CMessageBoxCountdown {
public:
    enum class Step { None, Refresh, Enable, Press };

    CMessageBoxCountdown(int timeoutSeconds, int disabledSeconds, bool inCaption);
    int Remaining() const { return m_count; }
    bool Running() const { return m_running; }
    // The countdown runs in the caption (buttons disabled) rather than on the default button.
    bool InCaption() const { return m_disabled > 0 && m_inCaption; }
    // Refresh: show the seconds left; Enable: restore the captions and enable the buttons;
    // Press: restore the default's caption and press it.
    Step Tick();

private:
    int m_timeout, m_disabled;
    bool m_inCaption;
    int m_count = 0;
    bool m_running = false;
};

// How a button starts: caption, default look and whether it is enabled.
struct MessageBoxButtonState {
    std::wstring caption;
    bool isDefault = false;
    bool enabled = true;
};
MessageBoxButtonState InitialButtonState(UINT id, bool isDefaultButton, const std::wstring& plainCaption,
                                         const CMessageBoxCountdown& countdown, int disabledSeconds,
                                         int timeoutSeconds);
// Whether the close box (and Escape) start enabled.
bool InitialCloseEnabled(const MessageBoxRow& row, const CMessageBoxCountdown& countdown, int disabledSeconds);

// Layout constants.
inline constexpr int kMbSeparatorGap = 5, kMbMargin = 14, kMbCheckBoxLeft = 10, kMbCheckBoxSize = 13,
                     kMbButtonGap = 11, kMbAreaGap = 11;

struct MessageBoxMeasures {
    int headerMinHeight = 0;  // 0: no header
    SIZE header{}, message{}, details{};
    int headerSeparatorText = 0;   // width of the header separator text, 0 without
    bool controlAreaFramed = false;
    int controlSeparatorText = 0;
    bool checkBox = false;
    bool checkBoxBelow = false;
    SIZE checkBoxText{};
    std::vector<SIZE> buttonTexts;  // every caption a button may show
    int buttonCount = 0;
    int alignment = 2;
};

struct MessageBoxLayout {
    int headerHeight = 0, messageHeight = 0, buttonAreaHeight = 0, detailsHeight = 0;
    SIZE button{};
    SIZE client{};  // without the details
    std::vector<POINT> buttons;
    RECT checkBox{};
    POINT label{};
};
MessageBoxLayout LayOutMessageBox(const MessageBoxMeasures& m);

// The program's file name ("LumvuePro3").
std::wstring ProgramFileName();
// "Software\<company>\<program>\PPMessageBox", or without the company when it is empty.
std::wstring MessageBoxAnswerKey(const wchar_t* company);
std::wstring MessageBoxAnswerValue(const wchar_t* prefix, int number);
// A stored non-zero answer, when the box asks for one and one can be read.
std::optional<int> ReadStoredAnswer(const MessageBoxParams& params);
// The answer of a box whose check box ends checked; a write failure is ignored.
int StoreAnswer(const MessageBoxParams& params, int result);
