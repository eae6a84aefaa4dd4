// The warning that a file name holds characters the older plug-ins cannot pass on; the callers
// decide when it shows.
#pragma once

#include <string>

#include <wx/dialog.h>

class CUnicodeErrDlg : public wxDialog {
public:
    enum { kDetailLabel = 21677, kDetail = 21678, kHelp = 21580, kIcon = 21581 };
    static constexpr unsigned kHelpContext = 115000;

    // `detail`, when not empty, is the file name concerned (shown with the middle elided).
    CUnicodeErrDlg(wxWindow* parent, const std::wstring& detail);
};
