// The category fragment of a file's embedded catalog data:
//   <Categories><Category Assigned="0">People<Category Assigned="1">Anna</Category></Category></Categories>
// It travels inside image files, so it is read as outside input: bounded size and nesting, no
// document type, no entity of any kind resolved, nothing fetched. The whole fragment is read and
// every category it names found or made before the file's assignment is touched; the assignment
// is then replaced, and put back as it was when the catalog refuses a step.
#include <algorithm>
#include <cassert>
#include <cwctype>
#include <cstring>
#include <set>

#include <xercesc/dom/DOM.hpp>

#include "BrowserTrees/CategoryTree.h"
#include "Data/DirEntry.h"
#include "Data/MetadataValue.h"
#include "XmlDom/XmlDom.h"

using namespace xercesc;

// One "Category" element as read: its name (empty when it has none), whether the file belongs
// to it, and its sub-categories.
struct FragmentCategory {
    std::wstring name;
    bool assigned = false;
    std::vector<FragmentCategory> children;
};

class CategoryFragment {
public:
    // False when the text is no fragment we take: too long, not UTF-8 text, a document type,
    // a parse error, no "Categories" element, or nesting deeper than the limit.
    static bool Read(const std::string& text, std::vector<FragmentCategory>& out);
    // Finds or makes each named category below `parent` and collects the assigned ones; false
    // when the catalog refused to make one.
    static bool Resolve(CCategoryTree& tree, CCategoryTree::CCategoryTreeNode* parent,
                        const std::vector<FragmentCategory>& elements, std::vector<int64_t>& assigned);
};

namespace {

bool NamedNoCase(const DOMNode* node, const char16_t* name) {
    const auto* own = reinterpret_cast<const char16_t*>(node->getNodeName());
    for (; *own && *name; ++own, ++name)
        if (std::towlower(wint_t(*own)) != std::towlower(wint_t(*name))) return false;
    return *own == 0 && *name == 0;
}

bool IsCategory(const DOMNode* node) { return node->getNodeType() == DOMNode::ELEMENT_NODE && NamedNoCase(node, u"Category"); }

bool HasDocumentType(const std::string& text) {
    static const char kMark[] = "<!doctype";
    const auto found = std::search(text.begin(), text.end(), kMark, kMark + sizeof kMark - 1,
                                   [](char a, char b) { return std::tolower(uint8_t(a)) == b; });
    return found != text.end() || text.find("<!ENTITY") != std::string::npos;
}

bool Collect(const DOMElement* element, int depth, FragmentCategory& out) {
    if (depth > CCategoryTree::kMaxFragmentDepth) return false;
    static const std::u16string kAssigned = u"Assigned";
    out.assigned = xmldom::ToWide(element->getAttribute(reinterpret_cast<const XMLCh*>(kAssigned.c_str()))) == L"1";
    bool named = false;
    for (const DOMNode* child = element->getFirstChild(); child; child = child->getNextSibling()) {
        if (IsCategory(child)) {
            out.children.emplace_back();
            if (!Collect(static_cast<const DOMElement*>(child), depth + 1, out.children.back())) return false;
        } else if (!named) {
            // The first other node names the category through its character data; an element
            // there has none, and the category stays unnamed.
            named = true;
            const DOMNode::NodeType type = child->getNodeType();
            if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE) out.name = xmldom::ToWide(child->getNodeValue());
        }
    }
    return true;
}

const DOMElement* FindCategories(const DOMNode* node, int depth) {
    if (depth > CCategoryTree::kMaxFragmentDepth + 1) return nullptr;
    for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        if (child->getNodeType() != DOMNode::ELEMENT_NODE) continue;
        if (NamedNoCase(child, u"Categories")) return static_cast<const DOMElement*>(child);
        if (const DOMElement* found = FindCategories(child, depth + 1)) return found;
    }
    return nullptr;
}

}  // namespace

bool CategoryFragment::Read(const std::string& text, std::vector<FragmentCategory>& out) {
    out.clear();
    // A NUL means another encoding than UTF-8, which the checks below could not see through.
    if (text.empty() || text.size() > CCategoryTree::kMaxFragmentBytes || text.find('\0') != std::string::npos ||
        HasDocumentType(text))
        return false;
    try {
        xmldom::UntrustedOptions options;
        options.maxBytes = CCategoryTree::kMaxFragmentBytes;
        const xmldom::ParsedDocument parsed = xmldom::ParseUntrusted(text, "fragment", nullptr, options);
        const DOMDocument* document = parsed.document.get();
        if (parsed.errors != 0 || !document || document->getDoctype()) return false;
        const DOMElement* categories = FindCategories(document, 0);
        if (!categories) return false;
        for (const DOMNode* child = categories->getFirstChild(); child; child = child->getNextSibling()) {
            if (!IsCategory(child)) continue;
            out.emplace_back();
            if (!Collect(static_cast<const DOMElement*>(child), 1, out.back())) return false;
        }
        return true;
    } catch (...) {
        // Xerces reports out-of-memory and broken input by throwing.
        return false;
    }
}

bool CategoryFragment::Resolve(CCategoryTree& tree, CCategoryTree::CCategoryTreeNode* parent,
                               const std::vector<FragmentCategory>& elements, std::vector<int64_t>& assigned) {
    for (const FragmentCategory& element : elements) {
        // No name: no category, and nothing below it.
        if (element.name.empty()) continue;
        CCategoryTree::CCategoryTreeNode* node = tree.FindChildByName(parent, element.name);
        if (!node) {
            const CCategory* above = parent ? parent->GetCategory() : nullptr;
            node = tree.AddCategory(parent, element.name, above ? above->GetTreeValue() : CCategoryTree::kDefaultIcon);
            if (!node) return false;
        }
        const int64_t id = node->GetCategory()->GetID();
        if (element.assigned && std::find(assigned.begin(), assigned.end(), id) == assigned.end()) assigned.push_back(id);
        if (!Resolve(tree, node, element.children, assigned)) return false;
    }
    return true;
}

int32_t CCategoryTree::ApplyCategoriesXml(const DirEntryRefCountPtr& item, const std::string& text) {
    assert(OnOwnThread());
    if (!item || item->IsExcluded() || item->GetAssetID(true) <= 0) return 0;
    std::vector<FragmentCategory> elements;
    if (!CategoryFragment::Read(text, elements)) return 0;
    std::vector<int64_t> assigned;
    if (!CategoryFragment::Resolve(*this, nullptr, elements, assigned)) return 0;

    return m_model->ReplaceCategories(item, assigned);
}
