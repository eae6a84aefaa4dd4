/*
 * Flattens an element's subtree into a two-column table of dotted keys and values, then feeds the
 * values through typed reads into an operation's settings. Bind collects the keys and calls
 * ReadSettings; the read methods find values only during that call, because the keys are dropped
 * when it ends. A reader bound to the same element from inside another's reads borrows the table
 * already built. Values that do not convert and names that the setter refuses are noted in the
 * target's debug text.
 */
#include "BatchProfiles/BatchReader.h"

#include <vector>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>

#include "BatchProfiles/BatchText.h"
#include "Win/CaseFold.h"
#include "XmlDom/XmlDom.h"

using namespace xercesc;

std::wstring GetKeyPath(const DOMNode* node) {
    // Names innermost first, joined outermost first: one pass over each name.
    std::vector<std::wstring> names;
    // The loop stops at the node without a parent, so the document itself adds no name: for b
    // inside a the path is "a.b".
    for (; node && node->getParentNode(); node = node->getParentNode()) names.push_back(xmldom::ToWide(node->getNodeName()));
    std::wstring path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty()) path += L'.';
        path += *name;
    }
    return path;
}

namespace {

// An element adds a row with a null value, and its attributes add rows such as "a.b@Size" with
// their text. Both columns get one cell per row; a missed append would pair later keys with the
// wrong values.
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

namespace {

// The reader whose reads run on this thread now, so that a reader bound inside them finds the
// keys already collected.
thread_local const CBatchOperationReader* t_pReading = nullptr;

}  // namespace

// Indexes the rows by case-folded key so that Find needs no scan of the table.
void CBatchOperationReader::CollectOwnKeys(const DOMElement* element) {
    m_keys.Clear();
    m_keyRows.clear();
    CollectKeys(element, m_keys, COLLECT_ALL);
    for (int32_t row = 0; row < m_keys.GetRowCount(); ++row) {
        const CXTData* key = m_keys.GetCell(0, row);
        if (!key) continue;
        const auto [at, added] = m_keyRows.emplace(win::FoldCase(key->ToString()), row);
        // A repeated key is ambiguous and is marked -1, which Find treats as absent. If "a.b"
        // stands in rows 2 and 5, neither is read, and a third occurrence changes nothing.
        if (!added) at->second = -1;
    }
}

void CBatchOperationReader::Bind(CBatchProOperation* target, const DOMElement* element) {
    if (!target || !element) return;
    m_pTarget = target;
    m_pElement = element;
    const CBatchOperationReader* outer = t_pReading;
    if (outer && outer->m_pElement == element && outer->m_pKeys) {
        // The outer reader may itself be borrowing, so its pointer is copied, not its address; it
        // leads to the reader that collected the keys. That one is still inside its own Bind and
        // keeps them alive.
        m_pKeys = outer->m_pKeys;
    } else {
        CollectOwnKeys(element);
        m_pKeys = this;
    }
    // Runs when ReadSettings returns or throws. It makes the outer reader current again and clears
    // the tables only if this reader built them, since borrowed ones are still in use.
    struct Restore {
        CBatchOperationReader* reader;
        const CBatchOperationReader* outer;
        ~Restore() {
            t_pReading = outer;
            if (reader->m_pKeys == reader) {
                reader->m_keys.Clear();
                reader->m_keyRows.clear();
            }
            reader->m_pKeys = nullptr;
        }
    } restore{this, outer};
    t_pReading = this;
    ReadSettings();
}

// The key is filled in even when nothing is found. An unknown key, a repeated key and a call
// outside Bind all give null.
CXTData* CBatchOperationReader::Find(std::wstring_view suffix, std::wstring& key) const {
    key = m_strKeyPrefix;
    key += suffix;
    if (!m_pKeys) return nullptr;
    const auto found = m_pKeys->m_keyRows.find(win::FoldCase(key));
    if (found == m_pKeys->m_keyRows.end() || found->second < 0) return nullptr;
    return m_pKeys->m_keys.GetCell(1, found->second);
}

template <typename T>
void CBatchOperationReader::ReadConverted(std::wstring_view suffix, T (CXTData::*convert)() const,
                                          const std::function<void(T)>& set,
                                          const std::function<void(const CXTData&, const CXTException&)>& trace) {
    std::wstring key;
    CXTData* value = Find(suffix, key);
    // A missing key leaves the setting as it was and is not reported.
    if (!value) return;
    T converted;
    try {
        converted = (value->*convert)();
    } catch (const CXTException& failure) {
        // The setter is not called for a bad value, so the setting keeps what it had.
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

// Goes through the int32_t instantiation, so the setter receives the flag as a number.
void CBatchOperationReader::ReadBool(std::wstring_view suffix, const std::function<void(int32_t)>& set) {
    ReadConverted<int32_t>(suffix, &CXTData::GetBool, set, [this](const CXTData&, const CXTException& failure) {
        batch::Trace(L"[%ls 85] >> exception message = %ls", m_strSource.c_str(), failure.GetMessage().c_str());
    });
}

// The setter's false means that it does not know the text; this adds the debug line and nothing is
// thrown.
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
        // Returning false here makes ReadString record the unknown name, and the caller's setter
        // is not run.
        if (number == -1) return false;
        set(number);
        return true;
    });
}

// The suffix begins with @, so this reads an attribute of the element that the key prefix names.
// Without that attribute the enabled flag keeps its earlier value.
void CBatchOperationReader::ReadActivated() {
    ReadBool(L"@Activated", [this](int32_t flag) { m_pTarget->SetEnabled(flag); });
}
