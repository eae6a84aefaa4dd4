// Context-menu and wallpaper behaviour, the auto-rotate warnings, the user
// interface's colour scheme and the layout of the custom properties pane.
#pragma once

#include <cstdint>

#include "Foundation/Table.h"
#include "Options/OptionsTemplate.h"

// One entry of the custom properties pane: a section heading or a field.
struct CCustomPropertyData {
    CCustomPropertyData(int32_t fieldId, int32_t group, int32_t isTitle, std::wstring title, int32_t isCollapsed)
        : isTitle(isTitle), isCollapsed(isCollapsed), title(std::move(title)), fieldId(fieldId), group(group) {}

    int32_t isTitle;
    int32_t isCollapsed;
    std::wstring title;
    int32_t fieldId;
    int32_t group;
};

class CPropertyPaneInfoTable : public Table<CCustomPropertyData, CCustomPropertyData*> {
public:
    CPropertyPaneInfoTable() : Table(Delete) {}
    static void Delete(CCustomPropertyData* item) { delete item; }
};

class CGenericOptions : public COptionsTemplate {
public:
    explicit CGenericOptions(std::wstring keyPath);
    ~CGenericOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    // The scheme in force in the user interface, not the member.
    int GetColorScheme() const;
    // Makes the stored "ColorScheme" the one in force. The application calls it at start-up and
    // at each catalog open, so that Save writes back the user's choice and not a fixed scheme.
    void SelectStoredColorScheme() const;
    // The stored "ColorScheme" under `keyPath` (default 2), read without loading the group.
    static int ReadStoredColorScheme(const std::wstring& keyPath);
    // Copies the layout into `out`, which shares the entries without owning them.
    void GetPropertyPaneInfo(CPropertyPaneInfoTable& out) const { out = m_paneInfo; }
    // Takes over the entries of `table` (which must not own them).
    void SetPropertyPaneInfo(const CPropertyPaneInfoTable& table);
    // Replaces the entries of `out` by new ones of the default layout: four headings, each
    // followed by its fields; nothing collapsed.
    static void GetDefaultPropertyPaneInfo(CPropertyPaneInfoTable& out);

    int m_lockContext = 1;
    int m_stretchWallpaper = 1;
    int m_showShellContextAsDefault = 0;
    int m_autoRotateBrowserWarning = 1;
    int m_autoRotateViewerWarning = 1;
    int m_colorScheme = 2;
    int m_paneInfoCount = -1;
    int m_showCustomPropertyPane = 1;
    std::wstring m_paneTitle;

private:
    void BuildDefaultLayout();

    CPropertyPaneInfoTable m_paneInfo;
};
