#include "Data/MetadataField.h"

#include <mutex>
#include <unordered_set>

#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"

MetadataField::MetadataField(int32_t id, uint32_t presentationFlags, int32_t displayOrder,
                             int32_t editorKind, bool readOnly, bool rightAligned, int32_t nameID,
                             bool showWhenEmpty, uint64_t readMask, int32_t tagNumber)
    : m_id(id),
      m_presentationFlags(presentationFlags),
      m_displayOrder(displayOrder),
      m_readOnly(readOnly),
      m_editorKind(editorKind),
      m_rightAligned(rightAligned),
      m_nameID(nameID),
      m_showWhenEmpty(showWhenEmpty),
      m_readMask(readMask),
      m_tagNumber(tagNumber) {}

MetadataField::MetadataField(const MetadataField& other)
    : m_kind(other.m_kind),
      m_id(other.m_id),
      m_presentationFlags(other.m_presentationFlags),
      m_displayOrder(other.m_displayOrder),
      m_dbID(other.m_dbID),
      m_readOnly(other.m_readOnly),
      m_maxLength(other.m_maxLength),
      m_linkedDBID(other.m_linkedDBID),
      m_editorKind(other.m_editorKind),
      m_rightAligned(other.m_rightAligned),
      m_nameID(other.m_nameID),
      m_showWhenEmpty(other.m_showWhenEmpty),
      m_readMask(other.m_readMask),
      m_tagNumber(other.m_tagNumber) {
    std::shared_lock lock(other.m_listLock);
    m_hasList = other.m_hasList;
    m_list = other.m_list;
}

void MetadataField::SetKind(int32_t kind) {
    m_kind = kind;
    if (kind == kDateTime) m_editorKind = kEditDate;
    if (kind == kText || kind == kText2) m_maxLength = kTextMaxLength;
}

void MetadataField::SetLinkedDBID(int64_t id) {
    m_linkedDBID = id;
    if (!IsListKind()) return;
    std::unique_lock lock(m_listLock);
    m_hasList = true;
    m_list.clear();
}

bool MetadataField::HasLookupList() const {
    std::shared_lock lock(m_listLock);
    return m_hasList;
}

bool MetadataField::AddLookupItem(const CDBLookupListItemRec& item) {
    std::unique_lock lock(m_listLock);
    return AddItemLocked(item);
}

bool MetadataField::AddItemLocked(const CDBLookupListItemRec& item) {
    if ((m_kind != kOpenList && m_kind != kOpenList2) || item.ID == 0 || !m_hasList) return false;
    for (const CDBLookupListItemRec& existing : m_list)
        if (existing.ID == item.ID) return false;
    m_list.push_back(item);
    return true;
}

bool MetadataField::FindItemLocked(const std::wstring& text, CDBLookupListItemRec* out) const {
    if (!IsListKind()) return false;
    for (const CDBLookupListItemRec& item : m_list) {
        if (item.Value != text) continue;
        if (out) *out = item;
        return true;
    }
    return false;
}

std::wstring MetadataField::GetName() const { return LoadResourceString(nullptr, UINT(m_nameID)); }

bool MetadataField::FillLookupList(const std::vector<CDBLookupListItemRec>& items) {
    std::unique_lock lock(m_listLock);
    if (!m_hasList) return false;
    std::unordered_set<int64_t> known;
    for (const CDBLookupListItemRec& item : m_list) known.insert(item.ID);
    for (const CDBLookupListItemRec& item : items)
        if (item.ID != 0 && known.insert(item.ID).second) m_list.push_back(item);
    return true;
}

void MetadataField::ClearLookupList() {
    std::unique_lock lock(m_listLock);
    m_list.clear();
}

bool MetadataField::RenameLookupItem(int64_t id, const std::wstring& name) {
    std::unique_lock lock(m_listLock);
    for (CDBLookupListItemRec& item : m_list)
        if (item.ID == id) return item.Value = name, true;
    return false;
}

bool MetadataField::RemoveLookupItem(int64_t id) {
    std::unique_lock lock(m_listLock);
    return std::erase_if(m_list, [&](const CDBLookupListItemRec& item) { return item.ID == id; }) > 0;
}

template <class Match>
bool MetadataField::FindItem(Match match, CDBLookupListItemRec* out) const {
    if (IsListKind()) {
        std::shared_lock lock(m_listLock);
        for (size_t i = 0; i < m_list.size(); ++i) {
            if (!match(m_list[i])) continue;
            if (out) *out = m_list[i];
            return true;
        }
    }
    if (out) *out = CDBLookupListItemRec();
    return false;
}

bool MetadataField::FindLookupItemByName(const std::wstring& text, CDBLookupListItemRec* out) const {
    const std::string key = win::WideToUtf8(text);
    return FindItem([&](const CDBLookupListItemRec& item) { return item.Key == key; }, out);
}

bool MetadataField::FindLookupItemByWideName(const std::wstring& text, CDBLookupListItemRec* out) const {
    return FindItem([&](const CDBLookupListItemRec& item) { return item.Value == text; }, out);
}

std::vector<CDBLookupListItemRec> MetadataField::GetLookupItems() const {
    std::shared_lock lock(m_listLock);
    return m_list;
}

bool MetadataField::FindLookupItemByID(int64_t id, CDBLookupListItemRec* out) const {
    return FindItem([&](const CDBLookupListItemRec& item) { return item.ID == id; }, out);
}
