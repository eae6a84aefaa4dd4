// File types, asset types and field sets of the catalog.
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

namespace {

constexpr int32_t kFieldsExist = 1025;

// Whether the comma-separated list holds `item` as a whole entry, case ignored.
bool ListHolds(const std::wstring& list, const std::wstring& item) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(L',', start);
        if (end == std::wstring::npos) end = list.size();
        if (EqualNoCase(list.substr(start, end - start), item)) return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::wstring> SplitList(const std::wstring& list) {
    std::vector<std::wstring> items;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(L',', start);
        if (end == std::wstring::npos) end = list.size();
        if (end > start) items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// The pattern language of the file-type list: "*" any run, "?" one character, "\" quotes.
std::wstring EscapePattern(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'*' || c == L'?' || c == L'\\') out += L'\\';
        out += c;
    }
    return out;
}

}  // namespace

bool CFileTypeRecords::GetAssetTypeList(std::vector<CDBAssetTypeRec>& types) {
    if (!OK(m_link.catalog.GetAssetTypeList(types))) return false;
    int64_t folder = 0;
    if (FindAssetType(types, L"Folder", folder)) m_link.folderType = folder;
    return true;
}

int64_t CFileTypeRecords::AddAssetType(const std::wstring& name, const std::wstring& description) {
    CDBAssetTypeRec record;
    record.Name = name;
    record.Description = description;
    return OK(m_link.catalog.AddAssetType(record)) ? record.ID : 0;
}

bool CFileTypeRecords::FindAssetType(const std::vector<CDBAssetTypeRec>& types, const std::wstring& name, int64_t& id) {
    for (const CDBAssetTypeRec& type : types) {
        if (!EqualNoCase(type.Name, name)) continue;
        id = type.ID;
        return true;
    }
    return false;
}

int64_t CFileTypeRecords::FindFileTypeByExtension(const std::wstring& extension) {
    // An extension holding the list separator can never be a whole item.
    if (extension.empty() || extension.find(L',') != std::wstring::npos) return 0;
    std::vector<CDBFileTypeRec> types;
    if (!OK(m_link.catalog.GetFileTypeList(L"*" + EscapePattern(extension) + L"*", types))) return 0;
    for (const CDBFileTypeRec& type : types)
        if (ListHolds(type.ExtensionList, extension)) return type.ID;
    return 0;
}

int64_t CFileTypeRecords::AddFileType(const std::wstring& name, const std::wstring& extensions,
                                 const std::vector<int64_t>& fieldSets) {
    int64_t id = 0;
    if (!OK(m_link.catalog.AddFileType(name, extensions, {}, id))) return 0;
    for (int64_t set : fieldSets) AddFieldSetDefnToFileType(id, set);
    return id;
}

bool CFileTypeRecords::EditFileType(const CDBFileTypeRec& record) { return OK(m_link.catalog.EditFileType(record)); }

bool CFileTypeRecords::DeleteFileType(int64_t id) {
    m_link.catalog.RemoveAllFieldSetDefnForFileType(id);
    return OK(m_link.catalog.DeleteFileType(id));
}

int32_t CFileTypeRecords::AddFileTypeToAssetType(int64_t fileTypeID, int64_t assetTypeID) {
    return m_link.catalog.AddFileTypeToAssetType(fileTypeID, assetTypeID);
}

int32_t CFileTypeRecords::AddFieldSetDefnToFileType(int64_t fileTypeID, int64_t fieldSetID) {
    int64_t join = 0;
    return m_link.catalog.AddFieldSetDefnToFileType(fileTypeID, fieldSetID, join);
}

int64_t CFileTypeRecords::AddFieldSetDefn(int32_t clientNumber) {
    CDBFieldSetDefnRec record;
    record.Name = std::to_string(clientNumber);
    record.ClientID = clientNumber;
    return OK(m_link.catalog.AddFieldSetDefn(record)) ? record.ID : 0;
}

int64_t CFileTypeRecords::FindFieldSetDefn(int32_t clientNumber) {
    std::vector<CDBFieldSetDefnRec> sets;
    if (!OK(m_link.catalog.GetFieldSetDefnList(sets))) return 0;
    const std::string name = std::to_string(clientNumber);
    for (const CDBFieldSetDefnRec& set : sets)
        if (set.Name == name) return set.ID;
    return 0;
}

int32_t CFileTypeRecords::GetFieldSetFieldList(int64_t defnID, std::vector<CDBFieldSetFieldRec>& fields) {
    const int32_t status = m_link.catalog.GetFieldSetFieldsOf(defnID, fields);
    if (!OK(status)) fields.clear();
    return status;
}

int32_t CFileTypeRecords::GetOrCreateFieldSet(int32_t clientNumber, std::vector<CDBFieldSetFieldRec>& fields,
                                         int64_t& defnID) {
    if (defnID != 0) return GetFieldSetFieldList(defnID, fields);
    defnID = AddFieldSetDefn(clientNumber);
    if (defnID == 0) return 0;
    int32_t status = m_link.catalog.AddFieldSetFields(defnID, fields);
    if (status == kFieldsExist) status = GetFieldSetFieldList(defnID, fields);
    for (const CDBFieldSetFieldRec& field : fields) status = m_link.catalog.AddFieldToFieldDefn(field.ID, defnID);
    return status;
}

int32_t CFileTypeRecords::GetFieldSetDefnListForFileType(int64_t fileTypeID, std::vector<CDBFieldSetDefnRec>& sets) {
    return m_link.catalog.GetFieldSetDefnListForFileType(fileTypeID, sets);
}

int32_t CFileTypeRecords::GetFieldSetFieldInfo(int64_t fieldID, CDBFieldSetFieldRec& field) {
    return m_link.catalog.GetFieldSetFieldInfo(fieldID, field);
}
int32_t CFileTypeRecords::GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>& ids) {
    return m_link.catalog.GetFieldSetDefnIDsOrderByClientID(ids);
}
int32_t CFileTypeRecords::UpdateClientID(int64_t fieldID, int32_t clientID) {
    return m_link.catalog.UpdateClientID(fieldID, clientID);
}

void CFileTypeRecords::AttachBaseFieldSets(const std::vector<int64_t>& fieldSets) {
    for (int64_t fileType : {1, 2}) {
        std::vector<CDBFieldSetDefnRec> has;
        GetFieldSetDefnListForFileType(fileType, has);
        for (int64_t set : fieldSets) {
            bool attached = false;
            for (const CDBFieldSetDefnRec& h : has) attached = attached || h.ID == set;
            if (!attached) AddFieldSetDefnToFileType(fileType, set);
        }
    }
}

int32_t CFileTypeRecords::MergeFileType(const std::wstring& name, const std::wstring& extensions, FileTypeMerge& merge) {
    if (!merge.loaded) {
        merge.loaded = true;
        m_link.catalog.GetFileTypeList(L"", merge.types);
        merge.visited.assign(merge.types.size(), false);
        for (size_t i = 0; i < merge.types.size(); ++i) merge.names.emplace(merge.types[i].Name, i);
    }
    if (merge.names.count(name)) return 1;

    int32_t result = 0;
    const std::vector<std::wstring> wanted = SplitList(extensions);
    for (size_t i = 0; i < merge.types.size(); ++i) {
        CDBFileTypeRec& type = merge.types[i];
        if (merge.visited[i] || type.ExtensionList.empty()) continue;
        // Older catalogs named a type after its own extension list.
        if (type.Name != type.ExtensionList + L" Files") continue;
        bool matches = false;
        for (const std::wstring& extension : wanted) matches = matches || ListHolds(type.ExtensionList, extension);
        if (!matches) continue;
        merge.visited[i] = true;
        merge.changed.push_back(type.ID);
        if (result == 2) {
            merge.duplicates.push_back(type.ID);
            continue;
        }
        merge.names.erase(type.Name);
        type.Name = name;
        type.ExtensionList = extensions;
        merge.names.emplace(name, i);
        m_link.catalog.EditFileType(type);
        result = 2;
    }
    return result;
}
