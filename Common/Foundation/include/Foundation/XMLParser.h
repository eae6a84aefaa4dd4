// The suite's own small XML reader and writer over wide text. It cuts the text
// at '<' and '>' and understands what the suite's small settings and project
// files need: elements, ordered attributes, one text per element and <?...?>
// declarations. No comments, CDATA or document types.
//
// Attribute values and element text are escaped on writing and decoded on
// reading, so values holding '"', '<', '>', '&' or blanks survive a round trip.
//
// At most kMaxXmlDepth elements may be open at once while parsing (a declaration
// that holds the document counts as one): deeper text is malformed. Trees are
// freed, copied and written without recursion, so a deep tree built in code
// cannot exhaust the stack either.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

inline constexpr size_t kMaxXmlDepth = 1000;

class CXMLAttribute {
public:
    CXMLAttribute(const wchar_t* name, const wchar_t* value);

    const wchar_t* GetName() const { return m_name.c_str(); }
    const wchar_t* GetValue() const { return m_value.c_str(); }
    void SetName(const wchar_t* name) { m_name = name ? name : L""; }
    void SetValue(const wchar_t* value) { m_value = value ? value : L""; }
    CXMLAttribute* Clone() const { return new CXMLAttribute(m_name.c_str(), m_value.c_str()); }

private:
    std::wstring m_name;
    std::wstring m_value;
};

// A cursor over entries a node query found; valid until the next query on the
// same node.
template <class T>
class CXMLList {
public:
    T* First() {
        m_cursor = 0;
        return m_items.empty() ? nullptr : m_items[0];
    }
    T* Next() {
        if (m_cursor < m_items.size()) ++m_cursor;
        return m_cursor < m_items.size() ? m_items[m_cursor] : nullptr;
    }
    size_t GetCount() const { return m_items.size(); }

private:
    friend class CXMLNode;
    void Fill(std::vector<T*> items) {
        m_items = std::move(items);
        m_cursor = 0;
    }
    size_t m_cursor = 0;
    std::vector<T*> m_items;
};

class CXMLNode;
using CXMLNodeList = CXMLList<CXMLNode>;
using CXMLAttributeList = CXMLList<CXMLAttribute>;

class CXMLNode {
public:
    explicit CXMLNode(const wchar_t* name);
    ~CXMLNode();
    CXMLNode(const CXMLNode&) = delete;
    CXMLNode& operator=(const CXMLNode&) = delete;

    const wchar_t* GetName() const { return m_name.c_str(); }
    // Null when the element has no text.
    const wchar_t* GetText() const { return m_hasText ? m_text.c_str() : nullptr; }
    void SetText(const wchar_t* text);
    void SetText(std::wstring&& text);
    bool HasText() const { return m_hasText && !m_text.empty(); }
    bool IsDeclaration() const { return m_declaration != 0; }
    void SetDeclaration(int declaration) { m_declaration = declaration ? 1 : 0; }

    // Both take ownership.
    void AddChild(CXMLNode* child);
    void AddAttribute(CXMLAttribute* attribute);

    CXMLNode* FindChild(const wchar_t* name) const;
    CXMLNodeList& FindChildren(const wchar_t* name);
    CXMLNodeList& ChildrenByTag(const wchar_t* name) { return FindChildren(name); }
    CXMLNodeList& GetChildren();
    CXMLAttribute* FindAttribute(const wchar_t* name) const;
    CXMLAttributeList& FindAttributes(const wchar_t* name);
    CXMLAttributeList& AttributesByName(const wchar_t* name) { return FindAttributes(name); }
    CXMLAttributeList& GetAttributes();

    // Deep copy owned by the caller.
    CXMLNode* Clone();

    size_t GetChildCount() const { return m_children.size(); }
    // The child at that position, or null past the end; no list is filled.
    CXMLNode* GetChild(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    size_t GetAttributeCount() const { return m_attributes.size(); }

private:
    friend class CXMLParser;
    std::vector<std::unique_ptr<CXMLAttribute>> m_attributes;
    std::vector<std::unique_ptr<CXMLNode>> m_children;
    std::wstring m_name;
    std::wstring m_text;
    bool m_hasText = false;
    int m_declaration = 0;
    CXMLAttributeList m_attributeList;
    CXMLNodeList m_childList;
};

class CXMLParser {
public:
    CXMLParser();
    virtual ~CXMLParser();
    CXMLParser(const CXMLParser&) = delete;
    CXMLParser& operator=(const CXMLParser&) = delete;

    // 1 on success (the first node becomes the root, replacing an earlier
    // tree); 0 on malformed text, leaving the root as it was.
    int Parse(const wchar_t* text);
    CXMLNode* GetRoot() const { return m_root; }
    // Takes ownership; the earlier root is released.
    void SetRoot(CXMLNode* root);
    // A new root: <?xml version="1.0"?>, with encoding="utf-8" when asked.
    void CreateDeclaration(int withEncoding);
    void NewDocument(int withEncoding) { CreateDeclaration(withEncoding); }

    // The node (by default the root) and its subtree as compact XML text.
    void GetXML(std::wstring& out, CXMLNode* node = nullptr) const;
    // The same, cut so that it fits the buffer with its terminator.
    void GetXML(wchar_t* buffer, size_t size, CXMLNode* node = nullptr) const;

    // Hook for element text while parsing: true replaces the text with `out`.
    virtual bool TranslateText(const wchar_t* text, std::wstring& out);

protected:
    // Documents of a kind only the program writes: Parse also fails on a closing tag that names
    // another element than the open one and on an element left open at the end.
    void RequireWellFormed() { m_wellFormed = true; }

private:
    static void WriteOpening(std::wstring& out, const CXMLNode& node);
    static void WriteClosing(std::wstring& out, const CXMLNode& node);

    CXMLNode* m_root = nullptr;
    bool m_wellFormed = false;
};
