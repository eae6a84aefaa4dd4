/*
 * Shows the milliseconds counted by TicksSinceTickTimer in a message box.
 */
#include "FoundationUI/ElapsedTime.h"

#include <wx/msgdlg.h>
#include <wx/string.h>

#include "Foundation/TextHelpers.h"

void ShowElapsedTime() {
    wxMessageBox(wxString::Format(L"%ld ms", long(TicksSinceTickTimer())), L"Elapsed Time");
}
