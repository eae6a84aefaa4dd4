#include "Foundation/XMLParser.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <utility>

namespace {

constexpr const wchar_t* kBlankSet = L" \r\n";

bool Equal(const std::wstring& a, const wchar_t* b) { return b && a == b; }

std::wstring Trim(const std::wstring& s, const wchar_t* set) {
    size_t end = s.find_last_not_of(set);
    if (end == std::wstring::npos) return std::wstring();
    size_t begin = s.find_first_not_of(set);
    return s.substr(begin, end - begin + 1);
}

struct Entity {
    const wchar_t* text;
    wchar_t ch;
};

// One pass, left to right; the result of a replacement is not examined again.
std::wstring Decode(std::wstring s, bool withQuote) {
    static const Entity kEntities[] = {{L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}};
    // Most texts hold no entity at all.
    if (s.find(L'&') == std::wstring::npos) return s;
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == L'&') {
            for (const Entity& e : kEntities) {
                if (e.ch == L'"' && !withQuote) continue;
                size_t n = std::wcslen(e.text);
                if (s.compare(i, n, e.text) == 0) {
                    out += e.ch;
                    i += n;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += s[i++];
    }
    return out;
}

void Escape(std::wstring& out, const std::wstring& s, bool withQuote) {
    // Most texts need no escape and go in with one append; a bit per character below 64 that needs one.
    const uint64_t special = (1ull << L'&') | (1ull << L'<') | (1ull << L'>') | (withQuote ? 1ull << L'"' : 0);
    bool plain = true;
    for (wchar_t c : s) plain &= !(uint32_t(c) < 64 && ((special >> c) & 1));
    if (plain) {
        out += s;
        return;
    }
    for (wchar_t c : s) {
        switch (c) {
            case L'&': out += L"&amp;"; break;
            case L'<': out += L"&lt;"; break;
            case L'>': out += L"&gt;"; break;
            case L'"':
                if (withQuote) {
                    out += L"&quot;";
                    break;
                }
                [[fallthrough]];
            default: out += c;
        }
    }
}

// Reads the attributes that follow the element name in a tag.
void ParseAttributes(CXMLNode& node, const std::wstring& tag, size_t pos) {
    for (;;) {
        size_t eq = tag.find(L'=', pos);
        if (eq == std::wstring::npos) return;
        std::wstring name = Trim(tag.substr(pos, eq - pos), kBlankSet);
        pos = eq + 1;
        std::wstring value;
        bool last = false;
        size_t close = pos < tag.size() && tag[pos] == L'"' ? tag.find(L'"', pos + 1) : std::wstring::npos;
        if (close != std::wstring::npos) {
            // A quoted value runs to its closing quote, blanks included.
            value = tag.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        } else {
            size_t end = tag.find_first_of(kBlankSet, pos);
            if (end == std::wstring::npos) {
                value = tag.substr(pos);
                last = true;
            } else {
                value = tag.substr(pos, end - pos);
                pos = end + 1;
            }
            value = Trim(value, L"\"");
        }
        node.AddAttribute(new CXMLAttribute(name.c_str(), Decode(value, true).c_str()));
        if (last) return;
    }
}

}  // namespace

CXMLAttribute::CXMLAttribute(const wchar_t* name, const wchar_t* value)
    : m_name(name ? name : L""), m_value(value ? value : L"") {}

CXMLNode::CXMLNode(const wchar_t* name) : m_name(name ? name : L"") {}

CXMLNode::~CXMLNode() {
    // Descendants are freed from a list of our own, each once it has handed its children on,
    // so the depth of the tree never reaches the stack.
    std::vector<std::unique_ptr<CXMLNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CXMLNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children) pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

void CXMLNode::SetText(std::wstring&& text) {
    m_hasText = true;
    m_text = std::move(text);
}

void CXMLNode::SetText(const wchar_t* text) {
    m_hasText = text != nullptr;
    m_text = text ? text : L"";
}

void CXMLNode::AddChild(CXMLNode* child) {
    if (child) m_children.emplace_back(child);
}

void CXMLNode::AddAttribute(CXMLAttribute* attribute) {
    if (attribute) m_attributes.emplace_back(attribute);
}

CXMLNode* CXMLNode::FindChild(const wchar_t* name) const {
    for (const auto& c : m_children)
        if (Equal(c->m_name, name)) return c.get();
    return nullptr;
}

CXMLNodeList& CXMLNode::FindChildren(const wchar_t* name) {
    std::vector<CXMLNode*> found;
    for (const auto& c : m_children)
        if (Equal(c->m_name, name)) found.push_back(c.get());
    m_childList.Fill(std::move(found));
    return m_childList;
}

CXMLNodeList& CXMLNode::GetChildren() {
    std::vector<CXMLNode*> all;
    for (const auto& c : m_children) all.push_back(c.get());
    m_childList.Fill(std::move(all));
    return m_childList;
}

CXMLAttribute* CXMLNode::FindAttribute(const wchar_t* name) const {
    for (const auto& a : m_attributes)
        if (name && std::wcscmp(a->GetName(), name) == 0) return a.get();
    return nullptr;
}

CXMLAttributeList& CXMLNode::FindAttributes(const wchar_t* name) {
    std::vector<CXMLAttribute*> found;
    for (const auto& a : m_attributes)
        if (name && std::wcscmp(a->GetName(), name) == 0) found.push_back(a.get());
    m_attributeList.Fill(std::move(found));
    return m_attributeList;
}

CXMLAttributeList& CXMLNode::GetAttributes() {
    std::vector<CXMLAttribute*> all;
    for (const auto& a : m_attributes) all.push_back(a.get());
    m_attributeList.Fill(std::move(all));
    return m_attributeList;
}

CXMLNode* CXMLNode::Clone() {
    auto shallow = [](const CXMLNode& from) {
        auto copy = std::make_unique<CXMLNode>(from.m_name.c_str());
        if (from.HasText()) copy->SetText(from.m_text.c_str());
        for (const auto& a : from.m_attributes) copy->AddAttribute(a->Clone());
        copy->m_declaration = from.m_declaration;
        return copy;
    };
    // Each node is copied alone, then its children are queued with the copy they belong to.
    std::unique_ptr<CXMLNode> root = shallow(*this);
    std::vector<std::pair<const CXMLNode*, CXMLNode*>> pending{{this, root.get()}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (const auto& child : from->m_children) {
            to->m_children.push_back(shallow(*child));
            pending.emplace_back(child.get(), to->m_children.back().get());
        }
    }
    return root.release();
}

CXMLParser::CXMLParser() = default;

CXMLParser::~CXMLParser() { delete m_root; }

void CXMLParser::SetRoot(CXMLNode* root) {
    if (root == m_root) return;
    delete m_root;
    m_root = root;
}

void CXMLParser::CreateDeclaration(int withEncoding) {
    auto* declaration = new CXMLNode(L"xml");
    declaration->SetDeclaration(1);
    declaration->AddAttribute(new CXMLAttribute(L"version", L"1.0"));
    if (withEncoding) declaration->AddAttribute(new CXMLAttribute(L"encoding", L"utf-8"));
    SetRoot(declaration);
}

bool CXMLParser::TranslateText(const wchar_t*, std::wstring&) { return false; }

int CXMLParser::Parse(const wchar_t* source) {
    const std::wstring text = source ? source : L"";
    // Top-level nodes of this parse: the first becomes the root, later ones
    // are parsed and dropped.
    std::vector<std::unique_ptr<CXMLNode>> topLevel;
    std::vector<CXMLNode*> open;
    size_t pos = 0;
    for (;;) {
        CXMLNode* current = open.empty() ? nullptr : open.back();
        // Text after the last tag belongs to the element still open, like any other
        // text (a declaration written with text ends in it); after a closed root it
        // is ignored.
        const size_t lt = std::min(text.find(L'<', pos), text.size());
        const bool last = lt == text.size();
        // The text before the tag without its leading and trailing blanks, copied once.
        const auto blank = [](wchar_t c) { return c == L' ' || c == L'\r' || c == L'\n'; };
        size_t first = pos, end = lt;
        while (first < end && blank(text[first])) ++first;
        while (end > first && blank(text[end - 1])) --end;
        std::wstring content = text.substr(first, end - first);
        pos = lt + 1;
        if (!content.empty() && (current || !last)) {
            if (!current) return 0;
            std::wstring decoded = Decode(std::move(content), false);
            std::wstring translated;
            if (TranslateText(decoded.c_str(), translated)) current->SetText(std::move(translated));
            else current->SetText(std::move(decoded));
        }
        if (last) break;

        size_t gt = text.find(L'>', pos);
        if (gt == std::wstring::npos || gt == pos) return 0;
        std::wstring tag = text.substr(pos, gt - pos);
        pos = gt + 1;

        const bool declaration = tag[0] == L'?';
        if (declaration) tag = Trim(tag, L"?");
        if (!tag.empty() && tag[0] == L'/') {
            if (open.empty()) return 0;
            if (m_wellFormed && (open.back()->IsDeclaration() || Trim(tag.substr(1), kBlankSet) != open.back()->GetName()))
                return 0;
            open.pop_back();
            continue;
        }
        const bool empty = !tag.empty() && tag.back() == L'/';
        if (empty) tag.pop_back();
        // The writer gives a declaration without content as <?name? />: its '?'
        // is not part of the name.
        if (empty && declaration) tag = Trim(Trim(tag, kBlankSet), L"?");

        size_t nameEnd = tag.find_first_of(kBlankSet);
        std::wstring name = tag.substr(0, nameEnd);
        // A name starting or ending in '/' (or ending in '?' in a declaration) would be
        // written back as part of the tag's markup and read as another tag: not a name.
        if (name.empty() || name.front() == L'/' || name.back() == L'/' || (declaration && name.back() == L'?'))
            return 0;

        auto node = std::make_unique<CXMLNode>(name.c_str());
        node->SetDeclaration(declaration ? 1 : 0);
        if (nameEnd != std::wstring::npos && tag.find(L'=') != std::wstring::npos)
            ParseAttributes(*node, tag, nameEnd);

        CXMLNode* raw = node.get();
        if (current) current->AddChild(node.release());
        else topLevel.push_back(std::move(node));
        // A declaration is written without a closing tag, so only one at the top holds
        // what follows it (the document); one inside an element holds nothing.
        if (!empty && !(declaration && current)) {
            if (open.size() >= kMaxXmlDepth) return 0;
            open.push_back(raw);
        }
    }
    if (m_wellFormed && std::any_of(open.begin(), open.end(), [](const CXMLNode* node) { return !node->IsDeclaration(); }))
        return 0;
    if (topLevel.empty()) {
        SetRoot(nullptr);
    } else {
        SetRoot(topLevel.front().release());
    }
    return 1;
}

void CXMLParser::WriteOpening(std::wstring& out, const CXMLNode& node) {
    const bool declaration = node.IsDeclaration();
    const bool bare = node.m_children.empty() && !node.HasText();
    out += L'<';
    if (declaration) out += L'?';
    out += node.m_name;
    for (const auto& a : node.m_attributes) {
        out += L' ';
        out += a->GetName();
        out += L"=\"";
        Escape(out, a->GetValue(), true);
        out += L'"';
    }
    if (declaration) out += L'?';
    if (bare) out += L" /";
    out += L'>';
    if (node.HasText()) Escape(out, node.m_text, false);
}

void CXMLParser::WriteClosing(std::wstring& out, const CXMLNode& node) {
    if (node.IsDeclaration() || (node.m_children.empty() && !node.HasText())) return;
    out += L"</";
    out += node.m_name;
    out += L'>';
}

void CXMLParser::GetXML(std::wstring& out, CXMLNode* node) const {
    out.clear();
    out.reserve(1024);
    if (!node) node = m_root;
    if (!node) return;
    // Depth first with a stack of our own: each node with the index of its next child.
    WriteOpening(out, *node);
    std::vector<std::pair<const CXMLNode*, size_t>> open{{node, 0}};
    while (!open.empty()) {
        auto& [current, next] = open.back();
        if (next < current->m_children.size()) {
            const CXMLNode* child = current->m_children[next++].get();
            WriteOpening(out, *child);
            open.emplace_back(child, 0);
        } else {
            WriteClosing(out, *current);
            open.pop_back();
        }
    }
}

void CXMLParser::GetXML(wchar_t* buffer, size_t size, CXMLNode* node) const {
    if (!buffer || size == 0) return;
    std::wstring text;
    GetXML(text, node);
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(buffer, n);
    buffer[n] = 0;
}
