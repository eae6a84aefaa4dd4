/*
 * Keeps general settings, the colour scheme choice and the rows of the property pane in the
 * registry. The pane is a flat table in which heading rows are followed by their field rows; Load
 * reads it from numbered values or builds a default. The colour scheme in use lives outside this
 * class: Load only fetches the stored one, SelectStoredColorScheme makes it active, and Save
 * writes the active one.
 */
#include "Options/GenericOptions.h"

#include "Chrome/UiColorScheme.h"
#include "Foundation/ResourceModule.h"
#include "OptionsKey.h"
#include "Registry/RegistryStore.h"
#include "Options/AppHooks.h"
#include "TakeItems.h"

CGenericOptions::CGenericOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    // Set before Load, which fills the table with rows created by new.
    m_paneInfo.m_owner = 1;
    Load();
}

CGenericOptions::~CGenericOptions() { SaveOnClose(); }

void CGenericOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"LockContext", m_lockContext, 1);
    key.Read(L"StretchWallpaper", m_stretchWallpaper, 1);
    key.Read(L"ShowShellContextAsDefault", m_showShellContextAsDefault, 0);
    key.Read(L"AutoRotateBrowserWarning", m_autoRotateBrowserWarning, 1);
    key.Read(L"AutoRotateViewerWarning", m_autoRotateViewerWarning, 1);
    key.Read(L"ColorScheme", m_colorScheme, GetDefaultUiColorScheme());
    key.Read(L"ShowCustomPropertyPane", m_showCustomPropertyPane, 1);
    // -1 means that no layout was stored. It fails the range test below, as 0 does, and leads to
    // the default layout.
    key.Read(L"PropertyPaneInfoCount", m_paneInfoCount, -1);
    m_paneInfo.RemoveAll();
    // A count above the limit counts as none stored: the default layout.
    if (m_paneInfoCount > 0 && m_paneInfoCount <= kMaxStoredCount) {
        m_paneTitle = key.String(L"PropertyPaneTitle");
        for (int i = 0; i < m_paneInfoCount; ++i) {
            // Each row is five values named by its index, such as Property03Group and
            // Property03Tag.
            int group = key.Int(IndexedName(L"Property%02dGroup", i).c_str(), 0);
            int isTitle = key.Int(IndexedName(L"Property%02dIsTitle", i).c_str(), 0);
            int isCollapsed = key.Int(IndexedName(L"Property%02dIsCollapsed", i).c_str(), 0);
            std::wstring title = key.String(IndexedName(L"Property%02dTitle", i).c_str());
            int tag = key.Int(IndexedName(L"Property%02dTag", i).c_str(), 0);
            m_paneInfo.Add(new CCustomPropertyData(tag, group, isTitle, std::move(title), isCollapsed));
        }
    } else {
        BuildDefaultLayout();
    }
}

void CGenericOptions::BuildDefaultLayout() {
    m_paneTitle = LoadResourceString(nullptr, 789);
    GetDefaultPropertyPaneInfo(m_paneInfo);
    // Replaces the missing or rejected count with the real one, so that Save writes the default
    // rows too.
    m_paneInfoCount = m_paneInfo.GetCount();
}

// Replaces the contents of out with four sections: 4 headings and 27 fields, 31 rows in all. A
// section may draw on two field groups, as the third does with 7 and then 8, under one heading.
void CGenericOptions::GetDefaultPropertyPaneInfo(CPropertyPaneInfoTable& out) {
    const struct {
        UINT heading;
        int32_t group;
        std::initializer_list<int32_t> fields;
        int32_t group2;
        std::initializer_list<int32_t> fields2;
    } sections[] = {
        {17063, 2, {19, 21, 22}, 0, {}},
        {17052, 1, {4, 7, 11, 10, 9, 48, 39}, 0, {}},
        // The date taken leads the capture fields, as in the file tab's summary: the file's own
        // times above it are not when the picture was taken.
        {17204, 7, {55, 61}, 8, {76, 80, 81, 73, 83, 86, 88, 89, 115}},
        {17206, 21, {376, 377, 372, 358, 375, 364}, 0, {}},
    };
    out.RemoveAll();
    for (const auto& s : sections) {
        // A heading carries a title and -1 for field and group; field rows have real numbers and
        // an empty title.
        out.Add(new CCustomPropertyData(-1, -1, 1, LoadResourceString(nullptr, s.heading), 0));
        for (int32_t f : s.fields) out.Add(new CCustomPropertyData(f, s.group, 0, L"", 0));
        for (int32_t f : s.fields2) out.Add(new CCustomPropertyData(f, s.group2, 0, L"", 0));
    }
}

void CGenericOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"LockContext", m_lockContext);
    key.Put(L"StretchWallpaper", m_stretchWallpaper);
    key.Put(L"ShowShellContextAsDefault", m_showShellContextAsDefault);
    key.Put(L"AutoRotateBrowserWarning", m_autoRotateBrowserWarning);
    key.Put(L"AutoRotateViewerWarning", m_autoRotateViewerWarning);
    // Writes the active scheme, not m_colorScheme. SelectStoredColorScheme therefore has to run
    // before the first Save, or the stored choice is replaced by whatever scheme is active.
    key.Put(L"ColorScheme", GetUiColorScheme());
    key.Put(L"ShowCustomPropertyPane", m_showCustomPropertyPane);
    key.Put(L"PropertyPaneInfoCount", m_paneInfoCount);
    key.Put(L"PropertyPaneTitle", m_paneTitle);
    // With an empty pane only the count is stored, without rows, and the next Load builds the
    // default layout from it.
    if (m_paneInfoCount <= 0) return;
    for (int i = 0; i < m_paneInfo.GetCount(); ++i) {
        const CCustomPropertyData* e = m_paneInfo.GetAt(i);
        key.Put(IndexedName(L"Property%02dIsTitle", i).c_str(), e->isTitle);
        key.Put(IndexedName(L"Property%02dTitle", i).c_str(), e->title);
        key.Put(IndexedName(L"Property%02dIsCollapsed", i).c_str(), e->isCollapsed);
        key.Put(IndexedName(L"Property%02dTag", i).c_str(), e->fieldId);
        key.Put(IndexedName(L"Property%02dGroup", i).c_str(), e->group);
    }
}

// Resets these four members only; the colour scheme, the context lock and the pane keep their
// values, and nothing is written here.
void CGenericOptions::SetDefaults() {
    m_stretchWallpaper = 1;
    m_showShellContextAsDefault = 0;
    m_autoRotateBrowserWarning = m_autoRotateViewerWarning = 1;
}

int CGenericOptions::GetColorScheme() const { return GetUiColorScheme(); }

void CGenericOptions::SelectStoredColorScheme() const { SetUiColorScheme(m_colorScheme); }

// Reads the one value without building a CGenericOptions, whose constructor would load the whole
// group and whose destructor would call SaveOnClose.
int CGenericOptions::ReadStoredColorScheme(const std::wstring& keyPath) {
    return OptionsKey(keyPath).Int(L"ColorScheme", GetDefaultUiColorScheme());
}

void CGenericOptions::SetPropertyPaneInfo(const CPropertyPaneInfoTable& table) {
    TakeItems(m_paneInfo, table);
    // Save stores this count and uses it to decide whether to write rows, so it must follow every
    // change of the table.
    m_paneInfoCount = m_paneInfo.GetCount();
}
