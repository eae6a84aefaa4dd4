/*
 * Loads and saves the acquire settings together with a map of rename templates keyed by name. The
 * constructor calls Load, which reads the plain values, then the stored templates, and lays the
 * built-in ones from a string resource over them. Save writes the plain values and then rebuilds
 * the template subkeys from the whole map, so the built-in templates are stored as well. The
 * destructor hands over to SaveOnClose.
 */
#include "Options/AcquireOptions.h"

#include <vector>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "OptionsKey.h"
#include "Registry/RegistryStore.h"

namespace {

constexpr const wchar_t* kTemplatesKey = L"ImpRenameTemplates";

struct Value {
    const wchar_t* name;
    int CAcquireOptions::*member;
    int load;
};
using A = CAcquireOptions;

}  // namespace

// Splits the text at semicolons, drops empty pieces and takes the rest in pairs of name and
// template. "A;x;;B;y" gives the pieces A, x, B, y and so two templates. Because empty pieces
// vanish, a template cannot have an empty text: the pieces after it would move up by one.
RenameTemplateMap ParseRenameTemplates(const std::wstring& text) {
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(L';', start);
        std::wstring piece = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!piece.empty()) pieces.push_back(std::move(piece));
        // Tested after the piece is kept, so the last one counts even without a closing semicolon.
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    RenameTemplateMap map;
    // Writing the test as i + 1 < size avoids size() - 1, which would wrap round on an empty list.
    // A last name without a text is ignored, and a repeated name keeps its later text.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) map[pieces[i]] = TRenameTemplate{1, pieces[i], pieces[i + 1], 1};
    return map;
}

CAcquireOptions::CAcquireOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    Load();
}

// Called here and not left to the base destructor, because by then this class's members are gone
// and a virtual Save would no longer reach it.
CAcquireOptions::~CAcquireOptions() { SaveOnClose(); }

void CAcquireOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"AcquireDeviceType", m_deviceType, 0);
    key.Read(L"AcquireMSDDrive", m_msdDrive, -1);
    m_wiaDeviceID = key.String(L"AcquireWIADeviceID");
    m_twainSource = key.String(L"AcquireTWAINSource");
    m_dcName = key.String(L"AcquireDCName");
    key.Read(L"AcquireThumbSizeWidth", m_thumbSizeWidth, 80);
    key.Read(L"AcquireThumbSizeHeight", m_thumbSizeHeight, 60);
    key.Read(L"AcquireRenameFiles", m_renameFiles, 0);
    m_nameTemplate = key.String(L"AcquireNameTemplate");
    key.Read(L"AcquireAutoRotate", m_autoRotate, 1);
    key.Read(L"AcquireDeleteFiles", m_deleteFiles, 0);
    key.Read(L"AcquireImageEncodeFormatID", m_imageEncodeFormatID, 0);
    key.Read(L"AcquireBrowseImages", m_browseImages, 1);

    // Load can run again on a living object, and without clearing, templates since removed from
    // the store would stay in the map.
    m_renameTemplates.clear();
    m_defaultTemplates.clear();
    std::wstring builtIn;
    // Without a module or the string, the built-in map stays empty and the stored templates stand
    // alone.
    if (const ResourceModule* module = GetDefaultResourceModule(); module && module->LoadString(21465, builtIn))
        m_defaultTemplates = ParseRenameTemplates(builtIn);
    ReadRenameTemplates();
    // Built-in templates replace stored ones of the same name.
    for (const auto& [name, t] : m_defaultTemplates) m_renameTemplates[name] = t;
}

// The names of the subkeys serve only to open them; the template's name comes from the Name value
// inside.
void CAcquireOptions::ReadRenameTemplates() {
    RegistryKey parent;
    parent.Open(HKEY_CURRENT_USER, m_keyPath.c_str());
    RegistryKey templates;
    templates.OpenSubKey(parent, kTemplatesKey);
    StringTable names;
    names.m_owner = 1;
    templates.EnumSubKeys(names);
    for (int i = 0; i < names.GetCount(); ++i) {
        RegistryKey sub;
        sub.OpenSubKey(templates, names.GetAt(i));
        TRenameTemplate t;
        // A missing Version counts as 1, so such an entry is still read in full.
        t.version = int(sub.GetDWORD(L"Version", 1));
        if (t.version == 1) {
            sub.QueryStringValue(L"Name", t.name);
            sub.QueryStringValue(L"Template", t.templ);
            t.skipVideo = int(sub.GetDWORD(L"SkipVideo", 1));
        }
        m_renameTemplates[t.name] = t;
    }
}

void CAcquireOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"AcquireDeviceType", m_deviceType);
    key.Put(L"AcquireMSDDrive", m_msdDrive);
    key.Put(L"AcquireWIADeviceID", m_wiaDeviceID);
    key.Put(L"AcquireTWAINSource", m_twainSource);
    key.Put(L"AcquireDCName", m_dcName);
    key.Put(L"AcquireThumbSizeWidth", m_thumbSizeWidth);
    key.Put(L"AcquireThumbSizeHeight", m_thumbSizeHeight);
    key.Put(L"AcquireRenameFiles", m_renameFiles);
    key.Put(L"AcquireNameTemplate", m_nameTemplate);
    key.Put(L"AcquireAutoRotate", m_autoRotate);
    key.Put(L"AcquireDeleteFiles", m_deleteFiles);
    key.Put(L"AcquireImageEncodeFormatID", m_imageEncodeFormatID);
    key.Put(L"AcquireBrowseImages", m_browseImages);
    WriteRenameTemplates();
}

void CAcquireOptions::WriteRenameTemplate(RegistryKey& key, const TRenameTemplate& t) {
    key.SetDWORD(L"Version", DWORD(t.version));
    key.SetString(L"Name", t.name.c_str());
    key.SetString(L"Template", t.templ.c_str());
    key.SetDWORD(L"SkipVideo", DWORD(t.skipVideo));
}

// Deletes the old subkeys and writes the map afresh under 0, 1, 2 and so on. Without the deletion,
// going from three templates to two would leave subkey 2 behind, and the next Load would bring its
// template back.
void CAcquireOptions::WriteRenameTemplates() {
    const std::wstring path = m_keyPath + L"\\" + kTemplatesKey;
    {
        // The names are gathered before the first deletion, so removing keys cannot upset the
        // enumeration. The block also ends this key's lifetime before the path is opened again for
        // writing.
        RegistryKey templates;
        templates.Open(HKEY_CURRENT_USER, path.c_str());
        StringTable names;
        names.m_owner = 1;
        templates.EnumSubKeys(names);
        for (int i = 0; i < names.GetCount(); ++i) DeleteKeyTree(HKEY_CURRENT_USER, (path + L"\\" + names.GetAt(i)).c_str());
    }
    RegistryKey templates;
    templates.Open(HKEY_CURRENT_USER, path.c_str());
    int k = 0;
    for (const auto& [name, t] : m_renameTemplates) {
        RegistryKey sub;
        // A number is used because a template's name may contain a backslash, which separates keys
        // in a registry path.
        sub.OpenSubKey(templates, std::to_wstring(k++).c_str());
        WriteRenameTemplate(sub, t);
    }
}
