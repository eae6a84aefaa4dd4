// The viewer's develop settings documents with the clipboard in the "Lumvue Develop Settings"
// format.
#pragma once

#include "Viewer/DevelopSettingsDocuments.h"

class ClipboardDevelopSettingsDocuments : public DevelopSettingsDocuments {
public:
    bool ClipboardOffersSettings() override;
    bool ReadClipboard(CDevelopParams& params, DevelopGroupSelection& groups) override;
    bool WriteClipboard(const std::wstring& text) override;
};
