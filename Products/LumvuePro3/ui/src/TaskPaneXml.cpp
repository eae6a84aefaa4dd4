/*
 * Converts the task pane between its XML form, a line-based text table and the XMLTaskPane
 * structure. ReadTaskPaneXml lets XmlBind build an element tree and then has Checker walk it from
 * Pane down through State and Group to Command, filling the structure as it goes. The check is
 * strict about order, attributes and tag spelling, and the first mismatch ends it.
 * WriteTaskPaneXml leaves out what that check would refuse as empty. Both readers hand back an
 * empty pane on failure.
 */
#include "Chrome/TaskPaneXml.h"

#include <cwctype>
#include <sstream>

#include "Win/TextCodec.h"
#include "XmlBind/XmlBind.h"

namespace {

using XmlBind::Element;

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring Trimmed(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Each check stores its message through the caller's string and returns false, which the callers
// pass straight up, so the message of the first failure is the one reported. Structures may be
// half filled by then; ReadTaskPaneXml clears them.
struct Checker {
    std::wstring& error;

    bool Fail(const std::wstring& why) {
        error = why;
        return false;
    }

    // An element holding only elements: no attributes, nothing but white space between them.
    bool Container(const Element& e, const wchar_t* name) {
        if (e.name != name) return Fail(std::wstring(L"expected <") + name + L">, found <" + e.name + L">");
        if (!e.attributes.empty()) return Fail(e.name + L" takes no attributes");
        if (!e.TextIsSpace()) return Fail(e.name + L" holds text");
        return true;
    }

    // A text element: its start tag exactly "<Name>", no children; the text as it stands.
    bool Text(const Element& e, const wchar_t* name, std::wstring& text) {
        if (e.name != name) return Fail(std::wstring(L"expected <") + name + L">, found <" + e.name + L">");
        // Comparing the start tag as text refuses attributes and also a blank inside the tag, as
        // in "<Collapsed >".
        if (e.startTag != L"<" + e.name + L">") return Fail(L"start tag " + e.startTag + L" is not plain");
        if (!e.children.empty()) return Fail(e.name + L" holds elements");
        text = e.text;
        return true;
    }

    // Looser than Text: the start tag is not compared, only attributes and child elements are
    // refused.
    bool Command(const Element& e, XMLTaskCommand& command) {
        if (e.name != L"XMLTaskCommand") return Fail(L"expected <XMLTaskCommand>, found <" + e.name + L">");
        if (!e.attributes.empty()) return Fail(L"XMLTaskCommand takes no attributes");
        if (!e.children.empty()) return Fail(L"XMLTaskCommand holds elements");
        command.name = e.text;
        return true;
    }

    bool Group(const Element& e, XMLTaskGroup& group) {
        if (!Container(e, L"XMLTaskGroup")) return false;
        // The three children are taken by position, so their order matters as much as their
        // number.
        if (e.children.size() != 3) return Fail(L"XMLTaskGroup needs a name, Collapsed and XMLTaskCommands");
        std::wstring collapsed;
        if (!Text(*e.children[0], L"XMLTaskGroupName", group.name) || !Text(*e.children[1], L"Collapsed", collapsed))
            return false;
        // Blanks around the value are allowed here, unlike in the names, which are kept as they
        // stand.
        if (!XmlBind::ParseBool(Trimmed(collapsed), group.collapsed)) return Fail(L"Collapsed is not TRUE or FALSE");
        const Element& commands = *e.children[2];
        if (!Container(commands, L"XMLTaskCommands")) return false;
        // Container has already refused attributes, so this catches a blank within the tag.
        if (commands.startTag != L"<XMLTaskCommands>") return Fail(L"start tag " + commands.startTag + L" is not plain");
        if (commands.children.empty()) return Fail(L"XMLTaskCommands is empty");
        for (const auto& child : commands.children)
            if (!Command(*child, group.commands.emplace_back())) return false;
        return true;
    }

    bool State(const Element& e, XMLTaskPaneState& state) {
        if (!Container(e, L"XMLTaskPaneState")) return false;
        // The first child is the name and each one after it must be a group, hence at least two.
        if (e.children.size() < 2) return Fail(L"XMLTaskPaneState needs a name and a group");
        if (!Text(*e.children[0], L"XMLStateName", state.name)) return false;
        for (size_t i = 1; i < e.children.size(); ++i)
            if (!Group(*e.children[i], state.groups.emplace_back())) return false;
        return true;
    }

    bool Pane(const Element& e, XMLTaskPane& pane) {
        if (e.name != L"XMLTaskPane") return Fail(L"the root is <" + e.name + L">");
        if (e.attributes.size() != 1 || e.attributes[0].first != L"Version")
            return Fail(L"XMLTaskPane takes exactly one attribute, Version");
        // Stricter than XML: nothing between the name and "=".
        if (e.startTag.find(L"Version=") == std::wstring::npos) return Fail(L"blank before = in Version");
        if (!XmlBind::ParseDouble(e.attributes[0].second, pane.version)) return Fail(L"Version is not a number");
        if (!e.TextIsSpace()) return Fail(L"XMLTaskPane holds text");
        if (e.children.empty()) return Fail(L"XMLTaskPane has no state");
        for (const auto& child : e.children)
            if (!State(*child, pane.states.emplace_back())) return false;
        return true;
    }
};

}  // namespace

bool ReadTaskPaneXml(const uint8_t* bytes, size_t size, XMLTaskPane& pane, std::wstring& error) {
    pane = {};
    std::unique_ptr<Element> root;
    // The pane was emptied above, so a document that is not readable XML leaves nothing from an
    // earlier call.
    if (XmlBind::Read(bytes, size, root, error) != XmlBind::ReadError::None) return false;
    if (Checker{error}.Pane(*root, pane)) return true;
    pane = {};
    return false;
}

std::vector<uint8_t> WriteTaskPaneXml(const XMLTaskPane& pane) {
    XmlBind::Utf16Output out;
    bool any = false;
    for (const auto& state : pane.states) {
        bool started = false;
        for (const auto& group : state.groups) {
            // Group refuses an empty XMLTaskCommands, so a group without commands is not written.
            // Its state starts only at the first group that is, and the document at the first such
            // state.
            if (group.commands.empty()) continue;
            if (!any) {
                out.Bom();
                out << L"<XMLTaskPane" << L" Version=\"" << XmlBind::DoubleText(pane.version) << L"\">\r";
                any = true;
            }
            if (!started) {
                // The \r stands only between elements, where the reader accepts white space;
                // inside a name it would become part of the text.
                out << L"<XMLTaskPaneState>\r<XMLStateName>" << XmlBind::Escape(state.name) << L"</XMLStateName>\r";
                started = true;
            }
            out << L"<XMLTaskGroup>\r<XMLTaskGroupName>" << XmlBind::Escape(group.name) << L"</XMLTaskGroupName>\r"
                << L"<Collapsed>" << XmlBind::BoolText(group.collapsed) << L"</Collapsed>\r<XMLTaskCommands>\r";
            for (const auto& command : group.commands)
                out << L"<XMLTaskCommand>" << XmlBind::Escape(command.name) << L"</XMLTaskCommand>";
            out << L"</XMLTaskCommands>\r</XMLTaskGroup>";
        }
        if (started) out << L"</XMLTaskPaneState>";
    }
    // An empty result means there was nothing to write; Save relies on it to leave the existing
    // file alone.
    if (!any) return {};
    out << L"</XMLTaskPane>";
    return out.Bytes();
}

// A table has "state X", "group Y" or "group- Y" starting in the first column, and under a group
// its commands, one to an indented line. The hyphen marks a collapsed group.
bool ParseTaskPaneTable(const std::string& text, XMLTaskPane& pane, std::wstring& error) {
    pane = {};
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline strips only the \n, so a file with CRLF line ends leaves a \r here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::wstring wide = win::Utf8ToWide(line);
        const std::wstring trimmed = Trimmed(wide);
        if (trimmed.empty() || trimmed[0] == L'#') continue;
        auto fail = [&](const wchar_t* why) {
            error = L"line " + std::to_wstring(number) + L": " + why;
            pane = {};
            return false;
        };
        // wide[0] exists because trimmed is not empty. Indentation decides before any keyword
        // does, so an indented "state X" is read as a command.
        if (IsSpace(wide[0])) {
            // A new state has no groups yet, so a command directly below it is refused even if an
            // earlier state had some.
            if (pane.states.empty() || pane.states.back().groups.empty()) return fail(L"a command outside a group");
            pane.states.back().groups.back().commands.push_back({trimmed});
        } else if (trimmed.rfind(L"state ", 0) == 0) {
            pane.states.push_back({Trimmed(trimmed.substr(6)), {}});
        } else if (trimmed.rfind(L"group ", 0) == 0 || trimmed.rfind(L"group- ", 0) == 0) {
            if (pane.states.empty()) return fail(L"a group outside a state");
            const bool collapsed = trimmed[5] == L'-';
            // "group " is 6 characters and "group- " is 7: "group- View" gives "View", collapsed.
            pane.states.back().groups.push_back({Trimmed(trimmed.substr(collapsed ? 7 : 6)), collapsed, {}});
        } else {
            // A bare "state" or "group" ends up here too, because trimming removed the blank that
            // the keyword tests need.
            return fail(L"neither state, group nor command");
        }
    }
    return true;
}
