/*
 * Passes the viewer's check, read and write of develop settings on the clipboard to the edit
 * module, reducing the check's and the read's integer results to bool.
 */
#include "ViewerUI/ClipboardDevelopSettingsDocuments.h"

#include "EditUI/DevelopSettingsClipboard.h"

bool ClipboardDevelopSettingsDocuments::ClipboardOffersSettings() { return IsDevelopSettingsOnClipboard() != 0; }

bool ClipboardDevelopSettingsDocuments::ReadClipboard(CDevelopParams& params, DevelopGroupSelection& groups) {
    return ReadDevelopSettingsFromClipboard(&params, &groups) != 0;
}

bool ClipboardDevelopSettingsDocuments::WriteClipboard(const std::wstring& text) {
    return PutDevelopSettingsTextOnClipboard(text);
}
