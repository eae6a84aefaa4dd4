/*
 * Builds a tree of categories from single category IDs and writes it out as XML text. Adding a
 * category reads its record and those of its ancestors from the asset store, up to a node already
 * in the tree or a top category, then creates the missing nodes from the top down. m_root owns the
 * nodes through their child lists, while m_nodes only points into them for lookup by ID. Writing
 * copies the finished tree into a Xerces document and serializes that, without going back to the
 * store.
 */
#include "Data/CategoryTreeXml.h"

#include <unordered_set>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLString.hpp>

#include "Data/DataManager.h"
#include "Data/MetadataValue.h"
#include "Win/TextCodec.h"
#include "XmlDom/XmlDom.h"

using namespace xercesc;

namespace {

// XMLCh is UTF-16.
std::u16string X(const std::wstring& text) { return win::Utf8ToUtf16(win::WideToUtf8(text)); }
// The pointer is borrowed from the string and dies with it. A literal passed to P makes a
// temporary string that lasts until the end of the full statement, which is long enough for the
// calls here.
const XMLCh* P(const std::u16string& text) { return reinterpret_cast<const XMLCh*>(text.c_str()); }

// Writes the children of node, not node itself, so the nameless m_root leaves no element. An
// unassigned A holding an assigned B becomes a Category with Assigned 0 and the text A, and inside
// it, after that text, a Category with Assigned 1 and the text B.
bool AppendNodes(DOMDocument& document, DOMElement& parent, const CategoryNode& node) {
    static const std::u16string kCategory = u"Category", kAssigned = u"Assigned", kOne = u"1", kZero = u"0";
    for (const auto& child : node.children) {
        DOMElement* element = document.createElement(P(kCategory));
        if (!element) return false;
        element->setAttribute(P(kAssigned), P(child->assigned ? kOne : kZero));
        const std::u16string name = X(child->name);
        DOMText* text = document.createTextNode(P(name));
        if (!text) return false;
        element->appendChild(text);
        parent.appendChild(element);
        if (!AppendNodes(document, *element, *child)) return false;
    }
    return true;
}

}  // namespace

// Stops at the first category that cannot be added; the entries before it stay in the tree.
int32_t CategoryTreeXml::AddCategories(const CategoryEntry* entries, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (!AddCategory(entries[i].id, 1)) return 0;
    return 1;
}

CategoryNode* CategoryTreeXml::AddCategory(int64_t id, int32_t assigned) {
    if (auto it = m_nodes.find(id); it != m_nodes.end()) {
        // Adding again can only switch the mark on. A category first made as an ancestor becomes
        // assigned when it is added itself, and a later call with 0 does not undo that.
        if (assigned) it->second->assigned = 1;
        return it->second;
    }
    CAssetStore* store = m_manager ? m_manager->GetAssetStore() : nullptr;
    if (!store) return nullptr;

    // Walk up to a known node or a top category, then make the missing nodes downwards.
    std::vector<CDBCategoryRec> chain;
    std::unordered_set<int64_t> seen;
    CategoryNode* parent = nullptr;
    for (int64_t next = id;;) {
        // A parent loop such as 5 under 7 under 5 ends here when 5 comes round again. No node is
        // made until the whole chain has been read, so a failed walk leaves the tree as it was.
        if (!seen.insert(next).second || int(chain.size()) >= kMaxDepth) return nullptr;  // damaged parents
        CDBCategoryRec record;
        if (!store->GetCategoryInfo(next, record)) return nullptr;
        chain.push_back(record);
        if (record.ParentID == 0) {
            if (!m_root) m_root = std::make_unique<CategoryNode>();
            parent = m_root.get();
            break;
        }
        if (auto it = m_nodes.find(record.ParentID); it != m_nodes.end()) {
            parent = it->second;
            break;
        }
        next = record.ParentID;
    }
    // The chain runs from the wanted category upwards, hence the reverse walk. With 1 known and 9
    // under 4 under 1, the chain is 9, 4: node 4 is made first with assigned 0, then 9 with the
    // caller's value.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto node = std::make_unique<CategoryNode>();
        node->name = it->Name;
        node->assigned = it + 1 == chain.rend() ? assigned : 0;
        CategoryNode* made = node.get();
        parent->children.push_back(std::move(node));
        // The raw pointer stays good when the child list grows, because the list moves its
        // unique_ptrs and not the nodes.
        m_nodes[it->ID] = made;
        parent = made;
    }
    return parent;
}

int32_t CategoryTreeXml::WriteXml(std::wstring& text) const {
    // Cleared first and filled last, so text is empty after any failure. An empty tree also gives
    // empty text, but returns 1.
    text.clear();
    if (!m_root) return 1;
    xmldom::StartXerces();
    try {
        DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(P(u"Core"));
        if (!implementation) return 0;
        // Xerces DOM objects are given back with release, not delete. The document is declared
        // before the serializer and the output, so it goes after them.
        std::unique_ptr<DOMDocument, void (*)(DOMDocument*)> document(
            implementation->createDocument(nullptr, P(u"Categories"), nullptr), [](DOMDocument* d) { d->release(); });
        if (!document) return 0;
        DOMElement* root = document->getDocumentElement();
        if (!root || !AppendNodes(*document, *root, *m_root)) return 0;

        std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer*)> serializer(
            static_cast<DOMImplementationLS*>(implementation)->createLSSerializer(),
            [](DOMLSSerializer* s) { s->release(); });
        std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput*)> output(
            static_cast<DOMImplementationLS*>(implementation)->createLSOutput(), [](DOMLSOutput* o) { o->release(); });
        MemBufFormatTarget target;
        output->setEncoding(P(u"UTF-8"));
        output->setByteStream(&target);
        serializer->setNewLine(P(u"\r\n"));
        // Writing the element rather than the document leaves out the XML declaration: the text
        // starts at the Categories element.
        if (!serializer->write(root, output.get())) return 0;
        text = win::Utf8ToWide(
            std::string_view(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()));
        return 1;
    } catch (const DOMException&) {
        return 0;
    } catch (const XMLException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
