/*
 * Carries develop settings over the clipboard as an encoded block under a private format. Copying
 * turns the settings into XML text and then into the block; reading fetches the block and decodes
 * it into settings and groups. Each successful Open is paired with a Close before the function
 * returns.
 */
#include "EditUI/DevelopSettingsClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <vector>

#include "Edit/DevelopSettingsStore.h"

namespace {
wxDataFormat DevelopSettingsFormat() { return wxDataFormat(kDevelopSettingsClipboardFormat); }
}  // namespace

bool PutDevelopSettingsTextOnClipboard(const std::wstring& text) {
    // The empty text is tested before Open, so this return never leaves the clipboard open.
    if (text.empty() || !wxTheClipboard->Open()) return false;
    const std::vector<uint8_t> block = EncodeDevelopSettingsBlock(text);
    auto* data = new wxCustomDataObject(DevelopSettingsFormat());
    data->SetData(block.size(), block.data());
    const bool set = wxTheClipboard->SetData(data);  // the clipboard owns the data from here on
    wxTheClipboard->Close();
    return set;
}

bool CopyDevelopSettingsToClipboard(const CDevelopParams* settings, const DevelopGroupSelection* groups) {
    if (!settings || !groups) return false;
    std::wstring text;
    if (!WriteDevelopSettingsXml(*settings, *groups, text)) return false;
    return PutDevelopSettingsTextOnClipboard(text);
}

unsigned IsDevelopSettingsOnClipboard() {
    if (!wxTheClipboard->Open()) return 0;
    const bool offered = wxTheClipboard->IsSupported(DevelopSettingsFormat());
    wxTheClipboard->Close();
    return offered ? 1 : 0;
}

int ReadDevelopSettingsFromClipboard(CDevelopParams* settings, DevelopGroupSelection* groups) {
    if (!settings || !groups || !wxTheClipboard->Open()) return 0;
    // GetData fills this local object, which lets the clipboard be closed before the block is
    // decoded.
    wxCustomDataObject data(DevelopSettingsFormat());
    const bool got = wxTheClipboard->IsSupported(DevelopSettingsFormat()) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (!got) return 0;
    return ReadDevelopSettingsBlock(data.GetData(), data.GetSize(), settings, groups);
}

bool ClipboardSharesDevelopGroups(const DevelopGroupSelection* groups) {
    if (!groups) return false;
    CDevelopParams settings;
    DevelopGroupSelection held;  // every group set
    if (!ReadDevelopSettingsFromClipboard(&settings, &held)) return false;
    // One bit in common is enough: packed values 6 and 4 share bit 4, while 6 and 1 share none.
    return (PackDevelopGroups(*groups) & PackDevelopGroups(held)) != 0;
}
