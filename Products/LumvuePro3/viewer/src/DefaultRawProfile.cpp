/*
 * Finds the name of the default RAW profile in the develop defaults XML and loads the settings
 * file of that name. The text passes a strict balance check before the parser sees it, and the
 * tree is then searched for the first string element whose id is DefaultRPP. An empty result
 * stands for bad text as well as for a missing entry, and then no file is looked for.
 */
#include "Viewer/DefaultRawProfile.h"

#include <cstring>
#include <vector>

#include "Foundation/DevelopSettingsText.h"
#include "Foundation/XMLParser.h"

namespace {

// The settings parser forgives elements left open or closed under another name; text that comes
// from a picture must have each element closed by its own name, at most kMaxXmlDepth deep.
bool ElementsBalanced(const std::wstring& text) {
    std::vector<std::wstring> open;
    // Each pass handles one tag and resumes behind its closing bracket. For <a><b/></a> the stack
    // goes a, stays a for the self-closed b, then empties, so the text passes.
    for (size_t at = text.find(L'<'); at != std::wstring::npos; at = text.find(L'<', at + 1)) {
        const size_t end = text.find(L'>', at);
        if (end == std::wstring::npos) return false;
        const std::wstring tag = text.substr(at + 1, end - at - 1);
        at = end;
        if (tag.empty()) return false;
        if (tag.front() == L'?') continue;  // a declaration
        const bool closing = tag.front() == L'/';
        const bool empty = !closing && tag.back() == L'/';
        const size_t from = closing ? 1 : 0;
        // With no delimiter after the name, npos minus from still reaches past the end of the tag,
        // so substr takes all that is left.
        const std::wstring name = tag.substr(from, tag.find_first_of(L" \t\r\n/", from) - from);
        if (name.empty()) return false;
        if (closing) {
            if (open.empty() || open.back() != name) return false;
            open.pop_back();
        } else if (!empty) {
            if (open.size() >= kMaxXmlDepth) return false;
            open.push_back(name);
        }
    }
    return open.empty();
}

}  // namespace

std::wstring DefaultRawProfileName(const std::wstring& developDefaults) {
    CXMLParser parser;
    if (developDefaults.empty() || !ElementsBalanced(developDefaults) || !parser.Parse(developDefaults.c_str()) ||
        !parser.GetRoot())
        return {};
    // Walked without recursion: the parser's depth limit keeps the stack small either way.
    std::vector<CXMLNode*> pending{parser.GetRoot()};
    while (!pending.empty()) {
        CXMLNode* node = pending.back();
        pending.pop_back();
        const CXMLAttribute* id = node->FindAttribute(L"id");
        if (std::wcscmp(node->GetName(), L"string") == 0 && id && std::wcscmp(id->GetValue(), L"DefaultRPP") == 0)
            return node->GetText() ? node->GetText() : L"";
        CXMLNodeList& children = node->GetChildren();
        std::vector<CXMLNode*> row;
        for (CXMLNode* child = children.First(); child; child = children.Next()) row.push_back(child);
        // The back of pending is visited next, so children go in reversed: for A, B the stack ends
        // in B, A and A comes out first.
        pending.insert(pending.end(), row.rbegin(), row.rend());  // document order
    }
    return {};
}

std::wstring LoadDefaultRawProfile(const std::wstring& developDefaults, const std::wstring& plugInFolder,
                                   const std::wstring& userFolder) {
    const std::wstring name = DefaultRawProfileName(developDefaults);
    if (name.empty()) return {};
    CDevelopSettingsText text;
    return text.LoadDefaultsFile(name.c_str(), plugInFolder.c_str(), userFolder.empty() ? nullptr : userFolder.c_str());
}
