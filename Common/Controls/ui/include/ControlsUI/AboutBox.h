// The common About box (dialog 6501): product name, logo, icon, version line, a further line,
// links and a caller's window shown inside it; a code word typed after double-clicking a text
// opens the credits window (dialog 6502). Modal, or modeless with a close callback.
#pragma once

#include "Win/WinTypes.h"

#include <functional>

class ResourceModule;
class wxDialog;
class wxWindow;

struct AboutBoxParams {
    int size = sizeof(AboutBoxParams);
    wxWindow* parent = nullptr;
    void* moduleInstance = nullptr;  // whose product version is shown (a dlopen handle; null: the program)
    BOOL versionMissing = 0;          // the version's module is not there: no version line
    const ResourceModule* resourceInstance = nullptr;  // strings, bitmap and icon; null: the default module
    BOOL modeless = 0;
    std::function<void()> onClose;  // after a modeless box is destroyed
    int yearNumber = 0;
    const wchar_t* productName = nullptr;
    UINT bitmapId = 0;
    UINT iconId = 0;
    const wchar_t* webLink = nullptr;  // button 6610 (a link, or a document's path); none: hidden
    BOOL showCredits = 0;
    const wchar_t* codeWord = nullptr;
    // Font face, names separated by ",", the first, second and third text.
    const wchar_t* creditsTexts[5] = {};
    const wchar_t* extraText = nullptr;  // control 6616; none: hidden
    wxWindow* embeddedWindow = nullptr;  // placed on 6616's rectangle
    COLORREF creditsBackground = RGB(255, 255, 255);  // the credits' text colour
    COLORREF creditsColors[3] = {RGB(4, 138, 84), RGB(6, 206, 126), RGB(160, 252, 216)};
    int creditsSizes[5] = {20, 40, 40, 40, 20};
    BOOL showLink2 = 0;
    const wchar_t* link2Text = nullptr;
    const wchar_t* link2Target = nullptr;
};

// Item and string numbers.
enum : int {
    IDD_ABOUTBOX = 6501, IDD_CREDITS = 6502, IDS_ABOUT_YEAR = 6500, IDS_CREDITS_TITLE = 6505,
    IDS_ABOUT_VERSION_WORD = 6507, IDC_ABOUT_BITMAP = 6600, IDC_ABOUT_ICON = 6601, IDC_ABOUT_PRODUCT = 6602,
    IDC_ABOUT_VERSION = 6603, IDC_ABOUT_YEAR = 6604, IDC_ABOUT_WEB = 6610, IDC_ABOUT_EXTRA = 6616,
    IDC_ABOUT_LINK2 = 6617,
};

// Modeless: the box's window at once; modal: runs it and returns null.
wxDialog* ShowAboutBox(const AboutBoxParams& params);
// Boxes open now (the link font is freed when the last closes).
int OpenAboutBoxCount();
// Runs the credits window modally over `parent`.
void RunCreditsDialog(wxWindow* parent, const AboutBoxParams& params);

// Item `id` of `dialog` takes its own text as a format for the module's version line
// "%d.%d (<word> %d)".
void SetVersionItemText(void* module, wxWindow* dialog, int id, const wchar_t* word);
// Item `id` of `dialog` takes its own text as a format for the module's whole product version
// "%d.%d.%d.%.4d".
void SetVersionText(void* module, wxWindow* dialog, int id);
