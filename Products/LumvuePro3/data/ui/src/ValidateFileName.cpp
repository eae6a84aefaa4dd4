/*
 * Checks a file name with IsValidFileName and, given an owner window, explains a refusal in a
 * message box whose text is picked by the kind of fault.
 */
#include "DataUI/ValidateFileName.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "Data/ItemNames.h"
#include "Foundation/ResourceModule.h"

namespace {
constexpr unsigned kInvalidFileNameText = 101;
// The warnings by fault: an empty name, a character a name cannot hold, "." or "..".
constexpr unsigned kEmptyNameText = 1118, kBadCharacterText = 1119, kReservedNameText = 604, kNameCaption = 1109;

// Expects a name already refused, so whatever is neither blank nor a dot name is put down to a bad
// character. Blanks are trimmed first: " .. " gets the reserved-name warning.
unsigned WarningFor(const std::wstring& name) {
    const size_t first = name.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return kEmptyNameText;
    const std::wstring trimmed = name.substr(first, name.find_last_not_of(L" \t") - first + 1);
    if (trimmed == L"." || trimmed == L"..") return kReservedNameText;
    return kBadCharacterText;
}
}  // namespace

bool ValidateFileName(const ResourceModule* module, wxWindow* owner, const std::wstring& name,
                      const std::wstring& caption) {
    if (IsValidFileName(name)) return true;
    // Without an owner the check is silent.
    if (!owner) return false;
    std::wstring text = LoadResourceString(module, WarningFor(name));
    // Falls back from the specific text to the general one, then to built-in English, so the box
    // is not empty.
    if (text.empty()) text = LoadResourceString(module, kInvalidFileNameText);
    if (text.empty())
        text = L"A file name cannot be empty, \".\" or \"..\", nor contain any of the characters \\ / : * ? \" < > |";
    std::wstring title = caption.empty() ? LoadResourceString(module, kNameCaption) : caption;
    if (title.empty() && wxTheApp) title = wxTheApp->GetAppDisplayName().ToStdWstring();
    wxMessageBox(text, title, wxOK | wxICON_WARNING, owner);
    return false;
}
