// The framework's error: the system error at the failing step and the step's fixed text. Every
// operation that raises one catches it itself, reports it and returns its failure value.
#pragma once

#include <exception>

#include "Win/WinTypes.h"

class CWinException : public std::exception {
public:
    explicit CWinException(const wchar_t* text);
    DWORD GetError() const { return error_; }
    const wchar_t* GetText() const { return text_; }
    const char* what() const noexcept override { return "CWinException"; }
    // Writes the text and the error as a debug trace line (Foundation/Trace.h); nothing is shown.
    void Report() const;

private:
    DWORD error_;
    const wchar_t* text_;
};

// The texts of the framework's failures.
namespace winfail {
inline constexpr const wchar_t* kSecondApp =
    L"Error!  An instance of CApp (or a class derrived from CApp) is already running";
inline constexpr const wchar_t* kNoTlsIndex = L"CApp::CApp  Failed to allocate TLS Index";
inline constexpr const wchar_t* kWinNoApp = L"Framework has not been successfully initialised.";
inline constexpr const wchar_t* kCreateNoApp = L"CWin::Create ... Framework hasn't been started";
inline constexpr const wchar_t* kWindowExists = L"CWin::CreateEx ... Window already exists";
inline constexpr const wchar_t* kCreateNoClass = L"CWin::CreateEx ... Unable to create window";
inline constexpr const wchar_t* kCreateFailed = L"CWin::Create ... Failed to Create Window";
inline constexpr const wchar_t* kHookFailed = L"CDialog::DoModal ... SetWindowsHookEx Failed";
inline constexpr const wchar_t* kDefaultClassFailed = L"CWin::Create ... Unable to register frame window class";
inline constexpr const wchar_t* kSetParent = L"CWin::SetParent ... Failed to set parent";
inline constexpr const wchar_t* kNoTls = L"CWin::StaticCBTProc ... Unable to get TLS";
inline constexpr const wchar_t* kMapInsert = L"CWin::StaticCBTProc ...  map insert failed";
inline constexpr const wchar_t* kClassNoApp = L"Framework has not been initialised successfully.";
inline constexpr const wchar_t* kNullClassName = L"A NULL string was provided as the classname";
inline constexpr const wchar_t* kRegisterFailed = L"Failed to register Window Class";
inline constexpr const wchar_t* kToolBarCreate = L"Failed to Create Tool Bar";
inline constexpr const wchar_t* kToolBarBitmapSize = L"CToolBar::SetButtons  .. TB_SETBITMAPSIZE failed ";
inline constexpr const wchar_t* kToolBarAddButtons = L"CToolBar::SetButtons  .. TB_ADDBUTTONS failed ";
inline constexpr const wchar_t* kStatusBarCreate = L"Failed to Create Status Bar";
inline constexpr const wchar_t* kMenuBarNoText = L"Menubar::SetMenu  GetMenuString failed";
inline constexpr const wchar_t* kMenuBarInsert = L"Menubar::SetMenu  TB_INSERTBUTTON failed";
}  // namespace winfail
