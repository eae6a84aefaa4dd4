/*
 * Keeps the table of metadata fields and field groups and ties it to the catalog. Load builds the
 * fields from the constant tables below and the embedded schemes, then binds them: a field the
 * catalog knows gets its column ID and kind, and lookup lists are read into memory. The lookups
 * and tree builders read the slots and groups filled there, so Load has to come first. Where a
 * lookup item is added, renamed or deleted, the catalog is changed before the copy in memory, so a
 * refused write leaves that copy as it was.
 */
#include "Data/MetadataHandler.h"

#include <algorithm>
#include <map>
#include <span>

#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/MetadataSchemes.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

// One built-in field. `order` -1 takes the next display order from the shared counter.
struct BuiltInField {
    // A `group` of -1 keeps a field out of the groups' lists: it can be reached by ID but has no
    // place in the field tree.
    int32_t id, group;
    uint32_t flags;
    int32_t order, editor;
    bool readOnly, rightAligned;
    int32_t nameID;
    uint64_t readMask;
    int32_t tag;
    bool text;  // the kind is set to text at once
};

struct BuiltInGroup {
    int32_t number, nameID, iconID;
};

// In build order: fields 0 to 3, then group 1, group 3 and group 2, each in its group order.
constexpr BuiltInField kLooseFields[] = {
    {0, -1, 0, 0, 0, true, false, 0, 0x2, 0, false},
    {1, -1, 0, 0, 0, true, false, 0, 0x1, 0, false},
    {2, -1, 0, 0, 0, true, false, 0, 0x10, 0, false},
    {3, -1, 0, 0, 0, true, false, 0, 0x8, 0, false},
};

// Rows with an order of 0 or more have a fixed display place and take nothing from the counter:
// here fields 4, 9 and 10 hold places 0, 1 and 3. For the others the row order matters, since it
// decides their counter value; for all rows it decides the place in the group's list.
constexpr BuiltInField kFileFields[] = {
    {4, 1, 0x21, 0, 0, false, false, 17053, 0x4, 0, false},
    {5, 1, 0, -1, 0, true, false, 17054, 0, 0, false},
    {6, 1, 0x20, -1, 0, true, false, 17055, 0, 0, true},
    {7, 1, 0, -1, 0, true, false, 17056, 0, 0, true},
    {8, 1, 0x4, -1, 0, true, true, 17057, 0x10000, 0, false},
    {9, 1, 0x21, 1, 0, true, true, 17058, 0, 0, true},
    // The file's times are named as the catalog names their columns ("Date Modified", "Date
    // Created", "Date Accessed"): texts 17059 to 17061 label the status bar's dates, whose first is
    // the date taken, and would call the modified time "Taken".
    {10, 1, 0x25, 3, 1, true, false, 22647, 0x400, 0, false},
    {11, 1, 0x4, -1, 1, true, false, 22650, 0x800, 0, false},
    {12, 1, 0x4, -1, 1, true, false, 22651, 0x1000, 0, false},
    {13, 1, 0x4, -1, 2, false, false, 17062, 0x20, 0, false},
    {14, 1, 0x4, -1, 2, false, false, 17065, 0x40, 0, false},
    {15, 1, 0x4, -1, 2, false, false, 17081, 0x80, 0, false},
    {16, 1, 0x4, -1, 2, false, false, 17082, 0x100, 0, false},
};

// The rows are not in ID order, and sorting them would change the display orders handed out: 19
// for field 44, 20 for 41, 21 for 39. Fields 43 and 46 hold the fixed places 2 and 4.
constexpr BuiltInField kImageFields[] = {
    {44, 3, 0x4, -1, 0, true, true, 17066, 0x20000, 0, false},
    {41, 3, 0x4, -1, 0, true, true, 17067, 0x40000, 0, false},
    {39, 3, 0x4, -1, 0, true, true, 17068, 0x80000, 0, false},
    {42, 3, 0x4, -1, 0, true, true, 17069, 0x100000, 0, false},
    {40, 3, 0, -1, 0, true, true, 17070, 0x200, 0, false},
    {43, 3, 0x5, 2, 2, true, false, 17071, 0x200000, 0, false},
    {45, 3, 0, -1, 0, true, true, 17072, 0, 0, true},
    {46, 3, 0x1, 4, 0, true, true, 17073, 0, 0, true},
    {47, 3, 0, -1, 0, true, true, 17083, 0, 0, true},
    {48, 3, 0x20, -1, 0, true, true, 17084, 0, 0, true},
};

// Fields 19 and 21 hold places 5 and 6, the last of the fixed ones. Fields 32 to 38 share name
// text 17229 and are told apart by ID and read mask, bits 57 to 63.
constexpr BuiltInField kCatalogFields[] = {
    {18, 2, 0x4, -1, 1, false, false, 17074, 0x2000, 3, false},
    {19, 2, 0x5, 5, 0, false, false, 17075, 0x400000, 2, false},
    {20, 2, 0x4, -1, 0, false, false, 17076, 0x1000000, 7, false},
    {17, 2, 0x4, -1, 0, false, false, 17077, 0x800000, 4, false},
    {21, 2, 0x5, 6, 2, false, false, 17078, 0x2000000, 5, false},
    {22, 2, 0x4, -1, 3, false, false, 17079, 0, 8, false},
    {23, 2, 0, -1, 0, true, false, 17217, 0, 9, false},
    {24, 2, 0x5, -1, 0, false, false, 17212, 0x100000000, 6, false},
    {25, 2, 0x4, -1, 0, true, false, 17302, 0x400000000, 1, false},
    {29, 2, 0x4, -1, 0, true, false, 17214, 0x200000000, 0, false},
    {30, 2, 0x4, -1, 0, true, false, 17215, 0x800000000, 0, false},
    {31, 2, 0x4, -1, 0, true, false, 17216, 0x1000000000, 0, false},
    {32, 2, 0x4, -1, 0, true, false, 17229, 0x200000000000000, 0, false},
    {33, 2, 0x4, -1, 0, true, false, 17229, 0x400000000000000, 0, false},
    {34, 2, 0x4, -1, 0, true, false, 17229, 0x800000000000000, 0, false},
    {35, 2, 0x4, -1, 0, true, false, 17229, 0x1000000000000000, 0, false},
    {36, 2, 0x4, -1, 0, true, false, 17229, 0x2000000000000000, 0, false},
    {37, 2, 0x4, -1, 0, true, false, 17229, 0x4000000000000000, 0, false},
    {38, 2, 0x4, -1, 0, true, false, 17229, 0x8000000000000000, 0, false},
    {26, 2, 0x4, -1, 0, true, false, 17126, 0x2000000000, 0, false},
    {27, 2, 0x4, -1, 0, true, false, 17127, 0x8000000000, 10, false},
    {28, 2, 0x4, -1, 0, true, false, 17300, 0x10000000000, 0, false},
};

struct BuiltInGroupFields {
    BuiltInGroup group;
    std::span<const BuiltInField> fields;
};

// Groups draw from the display counter in this sequence: group 1 gets 7, group 3 gets 18 and group
// 2 gets 27.
const BuiltInGroupFields kBuiltInGroups[] = {
    {{1, 17052, 17120}, kFileFields},
    {{3, 17064, 17119}, kImageFields},
    {{2, 17063, 17121}, kCatalogFields},
};

// Places 0 to 6 are taken by the fixed rows above, so the counter starts after them; one more
// fixed place at the end would need this raised.
constexpr int32_t kFirstDisplayOrder = 7;
constexpr int32_t kRootChildren[] = {1, 2, 3, 4, 5, 21};
// The field whose catalog column is VYKDBUPOFF; older catalogs lack its client ID.
constexpr int32_t kUpdateOffField = 26;

}  // namespace

CMetadataHandler::CMetadataHandler(CDataManager* manager) : m_manager(manager) {}

CMetadataHandler::~CMetadataHandler() = default;

// The pointer is borrowed, as the slot goes on owning the field. Null means an ID out of range or
// a slot with no field, and the small getters below turn that null into their default answers.
MetadataField* CMetadataHandler::GetField(int32_t id) const {
    return InRange(id) ? m_slots[id].field.get() : nullptr;
}

std::wstring CMetadataHandler::GetFieldName(int32_t id) const {
    const MetadataField* field = GetField(id);
    return field ? field->GetName() : std::wstring();
}

int32_t CMetadataHandler::GetFieldKind(int32_t id) const {
    const MetadataField* field = GetField(id);
    return field ? field->GetKind() : -1;
}

bool CMetadataHandler::IsFieldRightAligned(int32_t id) const {
    const MetadataField* field = GetField(id);
    return field && field->IsRightAligned();
}

int64_t CMetadataHandler::GetFieldLinkedDBID(int32_t id) const {
    const MetadataField* field = GetField(id);
    return field ? field->GetLinkedDBID() : 0;
}

// Takes ownership of a field that must not be null. With an ID out of range the field is destroyed
// on return. The group's list keeps the sequence of the calls; an ID added twice replaces the
// field but is listed twice.
void CMetadataHandler::AddField(int32_t group, std::unique_ptr<MetadataField> field) {
    const int32_t id = field->GetID();
    if (!InRange(id)) return;
    m_slots[id].group = group;
    m_slots[id].field = std::move(field);
    if (group >= 0 && group < kGroupCount) m_groups[group].fields.push_back(id);
}

// Fills slots and groups without touching the catalog. One counter runs through groups and fields
// alike, so a group gets its order just before its own fields: 7 for group 1, 8 for field 5, 9 for
// field 6. Moving a loop or a row shifts the orders after it.
void CMetadataHandler::BuildFields() {
    m_groups[0].parent = -1;
    m_groups[0].children.assign(std::begin(kRootChildren), std::end(kRootChildren));
    int32_t counter = kFirstDisplayOrder;
    const auto add = [&](const BuiltInField& f) {
        const int32_t order = f.order >= 0 ? f.order : counter++;
        auto field = std::make_unique<MetadataField>(f.id, f.flags, order, f.editor, f.readOnly, f.rightAligned,
                                                     f.nameID, true, f.readMask, f.tag);
        // Other built-in fields get their kind from the catalog's column in BindToCatalog; these
        // have one even where no column is bound to them.
        if (f.text) field->SetKind(MetadataField::kText);
        AddField(f.group, std::move(field));
    };
    for (const BuiltInField& f : kLooseFields) add(f);
    for (const BuiltInGroupFields& g : kBuiltInGroups) {
        FieldGroup& group = m_groups[g.group.number];
        group.displayOrder = counter++;
        group.SetInfo(g.group.number, g.group.nameID, g.group.iconID);
        group.parent = 0;
        for (const BuiltInField& f : g.fields) add(f);
    }
    m_schemeTables = std::make_unique<CEmbeddedSchemeTables>();
    // The built-in tables have moved the counter from 7 to 48 by now, and the scheme fields get it
    // to go on from there.
    m_schemeTables->AddSchemeFields(*this, counter);
    m_schemeTables->SortSchemeIndexes();
}

// Without an asset store the fields stay as built, with no catalog IDs. The order of the steps
// matters: the plug-in sync needs the group IDs and the image type list's ID set before it, and
// the last read picks up what the sync added.
void CMetadataHandler::BindToCatalog() {
    if (!m_assetStore) return;
    ICatalog& catalog = m_assetStore->GetCatalog();

    std::map<int32_t, int64_t> groupIDs;
    catalog.GetFieldSetDefnIDsOrderByClientID(groupIDs);
    // Group 0, the root, is not looked up. A group the catalog does not know gets 0, and
    // PlugInSets passes that 0 on.
    for (int32_t g = 1; g < kGroupCount; ++g) {
        auto it = groupIDs.find(g);
        m_groups[g].dbID = it == groupIDs.end() ? 0 : it->second;
    }

    ClientID2DBFSFMap bindings;
    vClientID2LookupListID lookupLists;
    catalog.GetFieldSetFieldIDsOrderByClientID(bindings, lookupLists);
    for (int32_t id = 0; id < kFieldCount; ++id) {
        MetadataField* field = m_slots[id].field.get();
        if (!field) continue;
        if (auto it = bindings.find(id); it != bindings.end()) {
            m_slots[id].dbID = it->second.dbID;
            field->SetDBID(it->second.dbID);
            field->SetKind(it->second.kind);
        } else if (id == kUpdateOffField) {
            // A catalog made before this field had its client ID: find its column by name and
            // give it the ID, so the next load binds it directly.
            std::vector<CDBFieldSetFieldRec> all;
            catalog.GetFieldSetFieldList(all);
            // Searching from the end lets the last matching column win if several bear the name.
            auto found = std::find_if(all.rbegin(), all.rend(), [](const CDBFieldSetFieldRec& r) {
                return win::EqualsNoCase(win::Utf8ToWide(r.ColumnName), L"VYKDBUPOFF");
            });
            if (found != all.rend()) {
                catalog.UpdateClientID(found->ID, kUpdateOffField);
                m_slots[id].dbID = found->ID;
                field->SetDBID(found->ID);
                field->SetKind(found->DataType);
            }
        }
    }

    for (const ClientIDLookupListIDPair& pair : lookupLists) {
        MetadataField* field = GetField(pair.clientID);  // pairs naming no built field are skipped
        if (!field) continue;
        // Set even for a field that holds no list in memory, because methods such as
        // FindCatalogLookupItem query the catalog by this ID.
        field->SetLinkedDBID(pair.lookupListID);
        if (!field->HasLookupList()) continue;
        std::vector<CDBLookupListItemRec> items;
        if (catalog.GetLookupListItems(pair.lookupListID, items) == kCatalogCreated) field->FillLookupList(items);
    }

    // The plug-ins' formats become file types and image-type items before that list is read.
    if (CPlugInManager* plugIns = GetImagePlugInManager())
        m_assetStore->SyncFileTypesWithPlugIns(*plugIns, PlugInSets());

    // This list may have been filled in the loop above, before the sync added the plug-ins' image
    // types, so it is emptied and read again.
    if (MetadataField* types = GetField(kImageTypeField); types && types->HasLookupList()) {
        types->ClearLookupList();
        std::vector<CDBLookupListItemRec> items;
        if (catalog.GetLookupListItems(types->GetLinkedDBID(), items) == kCatalogCreated) types->FillLookupList(items);
    }
}

PlugInFieldSets CMetadataHandler::PlugInSets() const {
    // File, catalog and image fields; the EXIF group and its subgroups; media; IPTC.
    PlugInFieldSets sets;
    for (int32_t g : {1, 2, 3}) sets.base.push_back(m_groups[g].dbID);
    // `exif` gets 16 entries, group 4 and then 6 to 20. Groups 5 and 21 are left out of that run,
    // as they have members of their own.
    sets.exif.push_back(m_groups[4].dbID);
    for (int32_t g = 6; g <= 20; ++g) sets.exif.push_back(m_groups[g].dbID);
    sets.media = m_groups[5].dbID;
    sets.iptc = m_groups[21].dbID;
    sets.imageTypeList = GetFieldLinkedDBID(kImageTypeField);
    return sets;
}

// Calls are counted, but the first one does the work; later ones return before looking at
// `plugIns`. BuildFields must precede BindToCatalog, which skips empty slots. Without a manager
// the fields are built and left unbound.
void CMetadataHandler::Load(const std::vector<std::vector<PlugInFormatMetadata>>& plugIns) {
    ++m_loadCount;
    if (m_loaded) return;
    m_assetStore = m_manager ? m_manager->GetAssetStore() : nullptr;
    // The first plug-in that names a format wins.
    for (const auto& plugIn : plugIns)
        for (const PlugInFormatMetadata& format : plugIn) m_supportedTypes.try_emplace(format.format, format.types);
    BuildFields();
    BindToCatalog();
    m_loaded = true;
}

// Appends the fields that a computed field is drawn from and keeps what `sources` already held.
// For 46 it appends 41, 44, 39 and 42; 48 shares the pair 41 and 44 with 47. Other IDs return
// false and leave the vector alone.
bool CMetadataHandler::GetSourceFields(int32_t id, std::vector<int32_t>& sources) {
    static const std::vector<int32_t> k9{8}, k45{41, 44, 39}, k46{41, 44, 39, 42}, k47{41, 44},
        k350{195, 208, 224, 247, 262, 318}, k351{196, 237, 291};
    const std::vector<int32_t>* list = id == 9 ? &k9 : id == 45 ? &k45 : id == 46 ? &k46
                                     : id == 47 || id == 48 ? &k47 : id == 350 ? &k350 : id == 351 ? &k351 : nullptr;
    if (!list) return false;
    sources.insert(sources.end(), list->begin(), list->end());
    return true;
}

// Wider than GetSourceFields: 4 to 7 count as computed but have no source list there, so true does
// not promise sources.
bool CMetadataHandler::IsComputedField(int32_t id) {
    return (id >= 4 && id <= 7) || id == 9 || (id >= 45 && id <= 48) || id == 350 || id == 351;
}
bool CMetadataHandler::IsFileSystemValueField(int32_t id) { return id == 4 || id == 8 || (id >= 10 && id <= 14); }
bool CMetadataHandler::IsFileSystemTextField(int32_t id) { return id == 7 || id == 9; }
// The range runs past the file group's last ID, 16, so 17 to 20 satisfy IsCatalogField as well.
// Where a caller takes one branch per field, the order of the two tests matters.
bool CMetadataHandler::IsFileInfoField(int32_t id) { return id == 4 || (id >= 6 && id <= 20); }
bool CMetadataHandler::IsCatalogField(int32_t id) { return id >= 17 && id <= 38; }
bool CMetadataHandler::IsExifField(int32_t id) { return (id >= 49 && id <= 156) || (id >= 181 && id <= 351); }
bool CMetadataHandler::IsIptcField(int32_t id) { return id >= 352 && id <= 377; }

// Compares exactly, case included, and returns the lowest matching ID or -1. The name list is made
// once, from the fields present at the first call, so that call must come after Load, and names
// changed later are not picked up.
int32_t CMetadataHandler::FindFieldByNames(const std::wstring& groupName, const std::wstring& fieldName) {
    std::call_once(m_namesBuilt, [&] {
        for (int32_t id = 4; id < kFieldCount; ++id) {
            const int32_t group = m_slots[id].group;
            if (!m_slots[id].field) continue;
            m_names.push_back({id, m_slots[id].field->GetName(), group >= 0 ? m_groups[group].name : std::wstring()});
        }
    });
    for (const NameEntry& entry : m_names)
        if (entry.field == fieldName && entry.group == groupName) return entry.id;
    return -1;
}

bool CMetadataHandler::FindImageTypeItem(int32_t imageType, CDBLookupListItemRec* item) const {
    const MetadataField* field = GetField(kImageTypeField);
    return field && field->FindLookupItemByName(std::to_wstring(imageType), item);
}

bool CMetadataHandler::FindImageTypeItemByID(int64_t id, CDBLookupListItemRec* item) const {
    const MetadataField* field = GetField(kImageTypeField);
    return field && field->FindLookupItemByID(id, item);
}

// Does not look for an existing item of that name. `item` is overwritten with list ID, key and
// value, goes to the catalog, and then, as it came back, to the field's list in memory.
bool CMetadataHandler::AddLookupItem(int32_t id, const std::wstring& name, CDBLookupListItemRec* item) {
    MetadataField* field = GetField(id);
    if (!item || !field || !m_assetStore) return false;
    item->ListID = field->GetLinkedDBID();
    item->Key = win::WideToUtf8(name);
    item->Value = name;
    if (m_assetStore->GetCatalog().AddLookupListItem(*item) != kCatalogCreated) return false;
    return field->AddLookupItem(*item);
}

// Reads the record first so that the edit changes Value and leaves the other members, Key among
// them, as stored. An ID that names no field still returns true, because the catalog has been
// changed.
bool CMetadataHandler::RenameLookupListItem(int32_t id, int64_t itemID, const std::wstring& name) {
    CDBLookupListItemRec item;
    if (!m_assetStore || m_assetStore->GetLookupListItemInfo(itemID, item) != kCatalogCreated) return false;
    item.Value = name;
    if (!m_assetStore->EditLookupListItem(item)) return false;
    if (MetadataField* field = GetField(id)) field->RenameLookupItem(itemID, name);
    return true;
}

bool CMetadataHandler::DeleteLookupListItem(int32_t id, int64_t itemID) {
    if (!m_assetStore || !m_assetStore->DeleteLookupListItem(itemID)) return false;
    if (MetadataField* field = GetField(id)) field->RemoveLookupItem(itemID);
    return true;
}

// The field gets the name and a callback that writes a new row to the catalog and reports whether
// that worked. The callback captures locals by reference, so it must not outlive this call.
bool CMetadataHandler::FindOrAddLookupItem(int32_t id, const std::wstring& name, CDBLookupListItemRec* item) {
    MetadataField* field = GetField(id);
    if (!field) return false;
    return field->FindOrAddLookupItem(
        name,
        [&](CDBLookupListItemRec& added) {
            added.ListID = field->GetLinkedDBID();
            added.Key = win::WideToUtf8(name);
            added.Value = name;
            return m_assetStore && m_assetStore->GetCatalog().AddLookupListItem(added) == kCatalogCreated;
        },
        item);
}

bool CMetadataHandler::GetField22LookupItems(std::vector<CDBLookupListItemRec>& items) {
    return m_assetStore && m_assetStore->GetCatalog().GetLookupListItems(GetFieldLinkedDBID(kKeywordListField),
                                                                         items) == kCatalogCreated;
}

// Writes to the catalog alone, setting no Key and leaving the field's list in memory untouched;
// GetField22LookupItems sees the new item because it reads the catalog directly. `itemID` may be
// null.
bool CMetadataHandler::AddField22LookupItem(const std::wstring& name, int64_t* itemID) {
    if (!m_assetStore) return false;
    CDBLookupListItemRec item;
    item.ListID = GetFieldLinkedDBID(kKeywordListField);
    item.Value = name;
    if (m_assetStore->GetCatalog().AddLookupListItem(item) != kCatalogCreated) return false;
    if (itemID) *itemID = item.ID;
    return true;
}

// Reads the whole list from the catalog on each call; the first exact match wins. Three members
// are copied, so the rest of `*item` stays as the caller left it.
bool CMetadataHandler::FindCatalogLookupItem(int32_t id, const std::wstring& text, CDBLookupListItemRec* item) {
    std::vector<CDBLookupListItemRec> items;
    if (!m_assetStore || !item ||
        m_assetStore->GetCatalog().GetLookupListItems(GetFieldLinkedDBID(id), items) != kCatalogCreated)
        return false;
    for (const CDBLookupListItemRec& candidate : items) {
        if (candidate.Value != text) continue;
        item->ID = candidate.ID;
        item->Key = candidate.Key;
        item->Value = candidate.Value;
        return true;
    }
    return false;
}

bool CMetadataHandler::GetSupportedMetadataTypes(uint32_t format, std::vector<MetadataTypeID>& types) const {
    auto it = m_supportedTypes.find(format);
    if (it == m_supportedTypes.end()) return false;
    types = it->second;
    return true;
}

bool CMetadataHandler::IsMetadataTypeSupported(uint32_t format, const MetadataTypeID& type) const {
    auto it = m_supportedTypes.find(format);
    return it != m_supportedTypes.end() && std::find(it->second.begin(), it->second.end(), type) != it->second.end();
}

// Adds one node per child group, depth first. `seen` is shared by the whole walk: a group listed
// under two parents appears once, and groups that refer to each other in a circle cannot recurse
// forever.
void CMetadataHandler::AddGroupNodes(MetadataFieldTree& tree, CTree::Node* parent, int32_t group, uint32_t mask,
                                     std::vector<bool>& seen) const {
    for (int32_t child : m_groups[group].children) {
        if (child <= 0 || child >= kGroupCount || seen[child]) continue;  // each group once
        seen[child] = true;
        const FieldGroup& g = m_groups[child];
        std::unique_ptr<MetadataFieldTable> table;
        // A group with neither fields nor children still gets a node, with a null table, which
        // readers of the tree must expect.
        if (!g.fields.empty() || !g.children.empty()) {
            table = std::make_unique<MetadataFieldTable>(g, child, *this, mask);
        }
        auto* node = new MetadataFieldTree::MetadataFieldTreeNode(std::move(table));
        tree.AppendChild(parent, node);
        AddGroupNodes(tree, node, child, mask, seen);
    }
}

std::unique_ptr<MetadataFieldTree> CMetadataHandler::BuildFieldTree() const {
    auto tree = std::make_unique<MetadataFieldTree>();
    std::vector<bool> seen(kGroupCount, false);
    AddGroupNodes(*tree, tree->GetRoot(), 0, 0, seen);
    return tree;
}

// Adds the groups below `firstGroup` to an existing tree, under `parent` or else the tree's root.
// `firstGroup` itself gets no node, and marking it seen keeps it from turning up beneath itself.
void CMetadataHandler::BuildFieldTree(MetadataFieldTree& tree, uint32_t mask, int32_t firstGroup,
                                      CTree::Node* parent) const {
    if (firstGroup < 0 || firstGroup >= kGroupCount) return;
    std::vector<bool> seen(kGroupCount, false);
    seen[firstGroup] = true;
    AddGroupNodes(tree, parent ? parent : tree.GetRoot(), firstGroup, mask, seen);
}
