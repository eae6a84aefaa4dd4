// The registry of every metadata field of one catalog: 378 field slots (index = field ID)
// sorted into 22 groups that form the field tree. Loading builds the built-in fields, binds
// them to the catalog's field definitions and lookup lists, and records which metadata types
// the plug-ins can write for which image format. After loading the slots and groups are only
// read; lookup lists keep their own locks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data/MetadataField.h"
#include "Data/MetadataFieldGroup.h"
#include "Data/Tree.h"

class CDataManager;
class CAssetStore;
class CPlugInManager;
class ID_PlugIn;
struct PI_GUID;
struct PlugInFieldSets;

// A metadata type: the 16 bytes of its GUID as laid out in memory.
using MetadataTypeID = std::array<uint8_t, 16>;

// One image format of a plug-in and the metadata types it can write for it.
struct PlugInFormatMetadata {
    uint32_t format = 0;
    std::vector<MetadataTypeID> types;
};

// The formats of the loaded encoders with the metadata types each writes for them, one list per
// encoder in the plug-in manager's order: what CDataManager::SetMetadataFormats takes.
std::vector<std::vector<PlugInFormatMetadata>> EncoderMetadataFormats(CPlugInManager& plugIns);

// Whether the decoder reads metadata of `kind` from files of `format`: what can be read, which
// for a RAW file is more than any encoder writes.
bool DecoderReadsMetadata(ID_PlugIn& decoder, uint32_t format, const PI_GUID& kind);

// The scheme tables of the EXIF, IPTC and media fields; they build groups 4 to 21 and fields
// 49 to 377 (CEmbeddedSchemeTables, Data/MetadataSchemes.h).
class CMetadataSchemeTables {
public:
    virtual ~CMetadataSchemeTables() = default;
    virtual void AddSchemeFields(class CMetadataHandler&, int32_t& /*displayOrder*/) {}
    virtual void SortSchemeIndexes() {}
};

class CMetadataHandler {
public:
    static constexpr int32_t kFieldCount = 378;
    static constexpr int32_t kGroupCount = 22;
    static constexpr int32_t kImageTypeField = 43;
    static constexpr int32_t kKeywordListField = 22;
    // Whether the picture was edited or developed, and its EXIF orientation (the thumbnails' marks).
    static constexpr int32_t kEditedField = 27, kDevelopedField = 28, kOrientationField = 56;

    struct FieldSlot {
        int32_t group = -1;
        int64_t dbID = 0;
        std::unique_ptr<MetadataField> field;
    };
    using FieldGroup = MetadataFieldGroup;

    explicit CMetadataHandler(CDataManager* manager = nullptr);
    virtual ~CMetadataHandler();
    CMetadataHandler(const CMetadataHandler&) = delete;
    CMetadataHandler& operator=(const CMetadataHandler&) = delete;

    bool IsLoaded() const { return m_loaded; }
    // How often Load ran (the data manager loads its handler once).
    int GetLoadCount() const { return m_loadCount; }
    // Builds and binds the fields; `plugIns` lists, per plug-in in list order, the formats
    // and metadata types of the plug-ins that write metadata.
    void Load(const std::vector<std::vector<PlugInFormatMetadata>>& plugIns = {});

    MetadataField* GetField(int32_t id) const;
    std::wstring GetFieldName(int32_t id) const;
    int32_t GetFieldKind(int32_t id) const;
    bool IsFieldRightAligned(int32_t id) const;
    int64_t GetSlotDBID(int32_t id) const { return InRange(id) ? m_slots[id].dbID : 0; }
    int64_t GetFieldLinkedDBID(int32_t id) const;
    int64_t GetGroupDBID(int32_t group) const { return m_groups[group].dbID; }
    const std::wstring& GetGroupName(int32_t group) const { return m_groups[group].name; }
    FieldSlot* GetSlot(int32_t id) { return &m_slots[id]; }
    FieldGroup* GetGroup(int32_t group) { return &m_groups[group]; }
    const std::array<FieldSlot, kFieldCount>& GetFieldSlots() const { return m_slots; }
    const std::array<FieldGroup, kGroupCount>& GetFieldGroups() const { return m_groups; }
    CMetadataSchemeTables* GetSchemeTables() const { return m_schemeTables.get(); }

    // Appends the fields a computed field is made from; false (nothing appended) for others.
    static bool GetSourceFields(int32_t id, std::vector<int32_t>& sources);
    static bool IsComputedField(int32_t id);
    static bool IsFileSystemValueField(int32_t id);
    static bool IsFileSystemTextField(int32_t id);
    static bool IsFileInfoField(int32_t id);
    static bool IsCatalogField(int32_t id);
    static bool IsExifField(int32_t id);
    static bool IsIptcField(int32_t id);

    // The field (in ID order) with this display name in the group of this name; -1 for none.
    int32_t FindFieldByNames(const std::wstring& groupName, const std::wstring& fieldName);

    // Items of field 43's list, the image types, named by their number in decimal.
    bool FindImageTypeItem(int32_t imageType, CDBLookupListItemRec* item) const;
    bool FindImageTypeItemByID(int64_t id, CDBLookupListItemRec* item) const;
    // Adds an item named `name` to the field's catalog lookup list, then to the field's own.
    bool AddLookupItem(int32_t id, const std::wstring& name, CDBLookupListItemRec* item);
    // Rename (the wide name only) and delete a lookup-list item in the catalog, and in the
    // cached list of field `id` when it is one of its items; false when the catalog refuses.
    bool RenameLookupListItem(int32_t id, int64_t itemID, const std::wstring& name);
    bool DeleteLookupListItem(int32_t id, int64_t itemID);
    // The field's item named `name`, added to the catalog and the field when missing, under
    // the field's list lock.
    bool FindOrAddLookupItem(int32_t id, const std::wstring& name, CDBLookupListItemRec* item);
    bool GetField22LookupItems(std::vector<CDBLookupListItemRec>& items);
    bool AddField22LookupItem(const std::wstring& name, int64_t* itemID);
    // The first catalog item of the field's lookup list whose wide name is `text`, exactly.
    bool FindCatalogLookupItem(int32_t id, const std::wstring& text, CDBLookupListItemRec* item);

    bool GetSupportedMetadataTypes(uint32_t format, std::vector<MetadataTypeID>& types) const;
    bool IsMetadataTypeSupported(uint32_t format, const MetadataTypeID& type) const;

    // The tree of the field groups under group 0, each group with a table of copies of its
    // fields (none for a group without fields or subgroups).
    std::unique_ptr<MetadataFieldTree> BuildFieldTree() const;
    // The same below `parent`, from the child groups of `firstGroup`, each table keeping only
    // the fields whose presentation flags share a bit with `mask` (every field for 0).
    void BuildFieldTree(MetadataFieldTree& tree, uint32_t mask, int32_t firstGroup, CTree::Node* parent) const;
    // Groups shown below group 4 in the pickers' trees: 4 itself and 6 to 20.
    static bool IsNestedUnderGroup4(int32_t group) { return group == 4 || (group >= 6 && group <= 20); }

    // For the scheme tables: puts a new field into a slot and a group.
    void AddField(int32_t group, std::unique_ptr<MetadataField> field);

private:
    static bool InRange(int32_t id) { return id >= 0 && id < kFieldCount; }
    void BuildFields();
    void BindToCatalog();
    // The catalog field sets of the groups, as the file-type synchronisation attaches them.
    PlugInFieldSets PlugInSets() const;
    void AddGroupNodes(MetadataFieldTree& tree, CTree::Node* parent, int32_t group, uint32_t mask,
                       std::vector<bool>& seen) const;

    CDataManager* m_manager;
    CAssetStore* m_assetStore = nullptr;
    bool m_loaded = false;
    int m_loadCount = 0;
    std::unique_ptr<CMetadataSchemeTables> m_schemeTables;
    std::array<FieldSlot, kFieldCount> m_slots;
    std::array<FieldGroup, kGroupCount> m_groups;
    std::unordered_map<uint32_t, std::vector<MetadataTypeID>> m_supportedTypes;

    struct NameEntry {
        int32_t id;
        std::wstring field;
        std::wstring group;
    };
    std::once_flag m_namesBuilt;
    std::vector<NameEntry> m_names;  // built once, on the first search by names
};
