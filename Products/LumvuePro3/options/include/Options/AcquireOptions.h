// Importing from cameras, card readers and scanners, with the rename templates:
// those the user stored (under "ImpRenameTemplates") and the built-in ones.
#pragma once

#include <map>

#include "Options/OptionsTemplate.h"

struct TRenameTemplate {
    int version = 1;
    std::wstring name;
    std::wstring templ;
    int skipVideo = 1;
};

// Keyed by the template's name, compared exactly; walked in name order.
using RenameTemplateMap = std::map<std::wstring, TRenameTemplate>;

class RegistryKey;

class CAcquireOptions : public COptionsTemplate {
public:
    explicit CAcquireOptions(std::wstring keyPath);
    ~CAcquireOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override {}

    void GetRenameTemplates(RenameTemplateMap& out) const { out = m_renameTemplates; }
    void SetRenameTemplates(const RenameTemplateMap& map) { m_renameTemplates = map; }
    void GetDefaultRenameTemplates(RenameTemplateMap& out) const { out = m_defaultTemplates; }
    static void WriteRenameTemplate(RegistryKey& key, const TRenameTemplate& t);

    int m_deviceType = 0;
    int m_msdDrive = -1;
    std::wstring m_wiaDeviceID;
    std::wstring m_twainSource;
    std::wstring m_dcName;
    int m_renameFiles = 0;
    std::wstring m_nameTemplate;
    int m_autoRotate = 1;
    int m_deleteFiles = 0;
    int m_imageEncodeFormatID = 0;
    int m_browseImages = 1;
    int m_thumbSizeWidth = 80;
    int m_thumbSizeHeight = 60;

private:
    void ReadRenameTemplates();
    void WriteRenameTemplates();

    RenameTemplateMap m_renameTemplates;
    RenameTemplateMap m_defaultTemplates;
};

// The built-in templates of string 21465: names and patterns alternating, ";"
// between them, empty pieces dropped, an odd last piece ignored.
RenameTemplateMap ParseRenameTemplates(const std::wstring& text);
