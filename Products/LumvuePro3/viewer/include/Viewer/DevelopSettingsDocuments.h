// The develop settings documents the viewer's develop commands work through: the "Develop"
// document's reader, writer and group copy. The clipboard belongs to the windows: here there is
// none, and ClipboardDevelopSettingsDocuments (ViewerUI) adds the "Lumvue Develop Settings" one.
#pragma once

#include "Viewer/DevelopSettingsCommands.h"

class DevelopSettingsDocuments : public IDevelopSettingsDocuments {
public:
    // A text that does not read leaves the record (and the selection) as it was; so does one that
    // holds no setting, read with every group.
    bool ReadAll(const std::wstring& text, CDevelopParams& params) override;
    bool Read(const std::wstring& text, CDevelopParams& params, DevelopGroupSelection& groups) override;
    void CopyGroups(const CDevelopParams& from, CDevelopParams& to, const DevelopGroupSelection& groups) override;
    // Empty when nothing is chosen: such a text would clear the item's settings.
    std::wstring Write(const CDevelopParams& params, const DevelopGroupSelection& groups) override;
    // Settings count as present when they differ from the defaults.
    bool HasSettings(const CDevelopParams& params) override;
    // The record carries no preset name: always empty.
    std::wstring PresetName(const CDevelopParams& params) override;
    bool ClipboardOffersSettings() override { return false; }
    bool ReadClipboard(CDevelopParams&, DevelopGroupSelection&) override { return false; }
    bool WriteClipboard(const std::wstring&) override { return false; }
};
