// The develop settings documents the viewer's develop commands work through: the "Develop"
// document's reader, writer and group copy, and the "Lumvue Develop Settings" clipboard.
#pragma once

#include "Viewer/DevelopSettingsCommands.h"

class DevelopSettingsDocuments : public IDevelopSettingsDocuments {
public:
    bool ReadAll(const std::wstring& text, CDevelopParams& params) override;
    bool Read(const std::wstring& text, CDevelopParams& params, DevelopGroupSelection& groups) override;
    void CopyGroups(const CDevelopParams& from, CDevelopParams& to, const DevelopGroupSelection& groups) override;
    // Empty when nothing is chosen: such a text would clear the item's settings.
    std::wstring Write(const CDevelopParams& params, const DevelopGroupSelection& groups) override;
    // Settings count as present when they differ from the defaults.
    bool HasSettings(const CDevelopParams& params) override;
    // The record carries no preset name: always empty.
    std::wstring PresetName(const CDevelopParams& params) override;
    bool ClipboardOffersSettings() override;
    bool ReadClipboard(CDevelopParams& params, DevelopGroupSelection& groups) override;
    bool WriteClipboard(const std::wstring& text) override;
};
