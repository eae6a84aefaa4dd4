#include "DataUI/ValidateFileName.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "Data/ItemNames.h"
#include "Foundation/ResourceModule.h"

namespace {
constexpr unsigned kInvalidFileNameText = 101;
}

bool ValidateFileName(const ResourceModule* module, wxWindow* owner, const std::wstring& name,
                      const std::wstring& caption) {
    if (IsValidFileName(name)) return true;
    std::wstring text = LoadResourceString(module, kInvalidFileNameText);
    if (text.empty())
        text = L"A file name cannot be empty, \".\" or \"..\", nor contain any of the characters \\ / : * ? \" < > |";
    wxMessageBox(text, caption.empty() && wxTheApp ? wxTheApp->GetAppDisplayName().ToStdWstring() : caption, wxOK | wxICON_WARNING, owner);
    return false;
}
