// What the tiles picker edits, without its windows: the tree of metadata fields not yet chosen
// (built from the field registry's groups) and the list of chosen ones in display order with
// their line counts, for one of the three tables of the file-list options (thumbnail lines,
// tile lines, info-tip lines).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Options/FileListOptions.h"

class CMetadataHandler;

class TilesPickerModel {
public:
    // The modes: which table, and which field flag add-all takes.
    enum Mode { kThumbnails = 0, kTiles = 1, kInfoTips = 2 };
    static constexpr uint32_t kModeFlags[3] = {16, 8, 32};

    struct Node {
        int32_t group = -1;
        int32_t field = -1;  // -1: a group's node
        std::wstring text;
        bool ticked = false;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };
    struct Entry {
        int32_t group = -1;
        int32_t field = -1;
        std::wstring text;  // "group: ... : field"
        int count = 1;
    };
    struct Buttons {
        bool add = false, remove = false, addAll = true, up = false, down = false;
    };

    TilesPickerModel(const CMetadataHandler& handler, int mode);

    // The tree from group 0; the fields standing in `table` become the list, in its order, with
    // its counts. A stored entry the tree never offers is dropped.
    void Load(const CTilesInfoTable& table);

    const Node& Tree() const { return m_root; }
    Node* FindField(int32_t field);
    Node* FindGroup(int32_t group);
    const std::vector<Entry>& List() const { return m_list; }
    const std::set<int>& Selection() const { return m_selected; }
    void Select(std::set<int> rows) { m_selected = std::move(rows); }
    bool HasCountColumn() const { return m_mode != kInfoTips; }

    // Only fields take ticks.
    bool Tick(Node* node, bool on);
    // Moves the ticked fields (and the fields of ticked groups) after the one selected entry, or
    // to the end; emptied group nodes and ancestors go.
    void Add();
    // Every field with the mode's flag to the list, the others back to the tree; counts reset to
    // 1; sorted by display order.
    void AddAll();
    // The selected entries back into the tree; the entry now at the last removed place (or the
    // one before it) is selected.
    void Remove();
    void MoveUp();
    void MoveDown();
    Buttons GetButtons() const;
    // A typed line count: kept when it is 1 to 9; false when ignored (and in the info-tip mode,
    // which has no count column).
    bool SetLineCount(int row, const std::wstring& text);
    // The list as the options store it, appended to `out` (new entries).
    void Result(CTilesInfoTable& out) const;
    // OK: the list becomes the mode's table of `options`.
    void Store(CFileListOptions& options) const;

private:
    void BuildGroup(int32_t group, Node* parent);
    std::wstring EntryText(const Node& field) const;
    void MoveToList(Node* node, size_t at, std::vector<int>& added);
    void PutBack(const Entry& entry);
    void Detach(Node* node);
    int TickedCount(const Node& node) const;
    void CollectTicked(Node& node, std::vector<Node*>& out);

    const CMetadataHandler& m_handler;
    int m_mode;
    Node m_root;
    std::vector<Entry> m_list;
    std::set<int> m_selected;
};
