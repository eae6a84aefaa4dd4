#include "BatchProfiles/BatchReader.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include "BatchProfiles/BatchText.h"
#include "XmlDom/XmlDom.h"

using namespace xercesc;

std::wstring GetKeyPath(const DOMNode* node) {
    std::wstring path;
    for (; node && node->getParentNode(); node = node->getParentNode())
        path = xmldom::ToWide(node->getNodeName()) + L"." + path;
    if (!path.empty()) path.pop_back();
    return path;
}

namespace {

void CollectOne(const DOMNode* node, CXTable& table, int32_t flags) {
    if (node->getNodeType() != DOMNode::ELEMENT_NODE) return;
    const std::wstring path = GetKeyPath(node);
    if (flags & (COLLECT_ALL | COLLECT_ELEMENTS)) {
        table.AppendStringToColumn(0, path);
        table.AppendToColumn(1, std::make_unique<CXTNull>());
    }
    const DOMNamedNodeMap* attributes = node->getAttributes();
    if (!attributes || !(flags & (COLLECT_ALL | COLLECT_ATTRIBUTES))) return;
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
        const DOMNode* attribute = attributes->item(i);
        table.AppendStringToColumn(0, path + L"@" + xmldom::ToWide(attribute->getNodeName()));
        table.AppendStringToColumn(1, xmldom::ToWide(attribute->getNodeValue()));
    }
}

}  // namespace

void CollectKeys(const DOMNode* node, CXTable& table, int32_t flags) {
    if (!node) return;
    // Pre-order through first child and next sibling, climbing by parent: no recursion.
    const DOMNode* root = node;
    for (const DOMNode* at = root; at;) {
        CollectOne(at, table, flags);
        if (const DOMNode* child = at->getFirstChild()) {
            at = child;
            continue;
        }
        while (at != root && !at->getNextSibling()) at = at->getParentNode();
        at = at == root ? nullptr : at->getNextSibling();
    }
}

CBatchOperationReader::CBatchOperationReader(std::wstring source, std::wstring keyPrefix)
    : m_strSource(std::move(source)), m_strKeyPrefix(std::move(keyPrefix)) {}

void CBatchOperationReader::Bind(CBatchProOperation* target, const DOMElement* element) {
    if (!target || !element) return;
    m_pTarget = target;
    m_pElement = element;
    m_keys.Clear();
    CollectKeys(element, m_keys, COLLECT_ALL);
    ReadSettings();
    m_keys.Clear();
}

CXTData* CBatchOperationReader::Find(std::wstring_view suffix, std::wstring& key) const {
    key = m_strKeyPrefix;
    key += suffix;
    return m_keys.FindValue(key);
}

template <typename T>
void CBatchOperationReader::ReadConverted(std::wstring_view suffix, T (CXTData::*convert)() const,
                                          const std::function<void(T)>& set,
                                          const std::function<void(const CXTData&, const CXTException&)>& trace) {
    std::wstring key;
    CXTData* value = Find(suffix, key);
    if (!value) return;
    T converted;
    try {
        converted = (value->*convert)();
    } catch (const CXTException& failure) {
        m_pTarget->AddDebugInfo(L"invalid value : " + key + L" = " + value->ToString());
        trace(*value, failure);
        return;
    }
    set(converted);
}

// The traces name the reader and the line of its read, as the developers' logs have them.
void CBatchOperationReader::ReadInt(std::wstring_view suffix, const std::function<void(int32_t)>& set) {
    ReadConverted<int32_t>(suffix, &CXTData::GetInt, set, [this](const CXTData&, const CXTException& failure) {
        batch::Trace(L"[%ls 32] >> exception message = %ls", m_strSource.c_str(), failure.GetMessage().c_str());
    });
}

void CBatchOperationReader::ReadDouble(std::wstring_view suffix, const std::function<void(double)>& set) {
    ReadConverted<double>(suffix, &CXTData::GetDouble, set, [this](const CXTData& value, const CXTException& failure) {
        batch::Trace(L"[%ls 67] >> key = %ls", m_strSource.c_str(), value.ToString().c_str());
        batch::Trace(L"[%ls 68] >> exception message = %ls", m_strSource.c_str(), failure.GetMessage().c_str());
    });
}

void CBatchOperationReader::ReadBool(std::wstring_view suffix, const std::function<void(int32_t)>& set) {
    ReadConverted<int32_t>(suffix, &CXTData::GetBool, set, [this](const CXTData&, const CXTException& failure) {
        batch::Trace(L"[%ls 85] >> exception message = %ls", m_strSource.c_str(), failure.GetMessage().c_str());
    });
}

void CBatchOperationReader::ReadString(std::wstring_view suffix, const std::function<bool(const std::wstring&)>& set) {
    std::wstring key;
    CXTData* value = Find(suffix, key);
    if (!value) return;
    const std::wstring text = value->ToString();
    if (!set(text)) m_pTarget->AddDebugInfo(L"unknown name : " + key + L" = " + text);
}

void CBatchOperationReader::ReadName(std::wstring_view suffix, const std::function<void(int32_t)>& set) {
    ReadString(suffix, [&](const std::wstring& name) {
        const int32_t number = m_pTarget->LookupName(name);
        if (number == -1) return false;
        set(number);
        return true;
    });
}

void CBatchOperationReader::ReadActivated() {
    ReadBool(L"@Activated", [this](int32_t flag) { m_pTarget->SetEnabled(flag); });
}
