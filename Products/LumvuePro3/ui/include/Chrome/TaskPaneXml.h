// The element classes of the task-pane file "ProTaskPaneStates.xml" and their reader and writer.
//
// The file is UTF-16LE with a byte-order mark, one CR after each start-level tag, no line feeds
// and no XML declaration. The reader is strict: a missing or extra attribute, an empty list, a
// blank inside a text element's start tag or an unknown element fails the whole document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XMLTaskCommand {
    static constexpr int kKind = 7804;
    std::wstring name;
};

struct XMLTaskGroup {
    static constexpr int kKind = 7803;
    std::wstring name;
    bool collapsed = false;
    std::vector<XMLTaskCommand> commands;  // at least one
};

struct XMLTaskPaneState {
    static constexpr int kKind = 7802;
    std::wstring name;
    std::vector<XMLTaskGroup> groups;  // at least one
};

struct XMLTaskPane {
    static constexpr int kKind = 7801;
    double version = 1.0;
    std::vector<XMLTaskPaneState> states;  // at least one
};

// Parses a whole document; on failure `pane` is left empty and `error` says why.
bool ReadTaskPaneXml(const uint8_t* bytes, size_t size, XMLTaskPane& pane, std::wstring& error);
// The document's bytes in the file's layout. Groups without commands, states without groups are
// left out, since the reader rejects them; empty when nothing is left (the caller writes nothing).
std::vector<uint8_t> WriteTaskPaneXml(const XMLTaskPane& pane);

// The readable table the default file is made from: one line a state ("state <name>"), group
// ("group <caption>" or "group- <caption>" for a collapsed one) or command ("  <command name>",
// indented); "#" lines and blank lines are skipped. False with `error` on a line out of order.
bool ParseTaskPaneTable(const std::string& text, XMLTaskPane& pane, std::wstring& error);
