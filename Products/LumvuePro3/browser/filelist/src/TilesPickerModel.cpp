#include "FileList/TilesPickerModel.h"

#include <algorithm>

#include "Data/MetadataField.h"
#include "Data/MetadataHandler.h"

namespace {

// Fields no table may show: they hold pictures, lists or internal records.
bool IsNeverOffered(int32_t field) {
    return field == 16 || field == 23 || field == 25 || field == 29 || field == 30 || (field >= 32 && field <= 38);
}

constexpr int32_t kNestingGroup = 4;

}  // namespace

TilesPickerModel::TilesPickerModel(const CMetadataHandler& handler, int mode)
    : m_handler(handler), m_mode(std::clamp(mode, 0, 2)) {}

void TilesPickerModel::BuildGroup(int32_t group, Node* parent) {
    if (group < 0 || group >= CMetadataHandler::kGroupCount) return;
    const MetadataFieldGroup& g = m_handler.GetFieldGroups()[size_t(group)];
    Node* node = parent;
    // Group 0 and empty groups have no node: their child groups go below the parent.
    if (group != 0 && !(g.fields.empty() && g.children.empty())) {
        auto made = std::make_unique<Node>();
        made->group = group;
        made->text = g.name;
        made->parent = parent;
        node = made.get();
        parent->children.push_back(std::move(made));
        for (int32_t field : g.fields) {
            if (IsNeverOffered(field) || !m_handler.GetField(field)) continue;
            auto leaf = std::make_unique<Node>();
            leaf->group = group;
            leaf->field = field;
            leaf->text = m_handler.GetFieldName(field);
            leaf->parent = node;
            node->children.push_back(std::move(leaf));
        }
    }
    for (int32_t child : g.children) BuildGroup(child, node);
}

std::wstring TilesPickerModel::EntryText(const Node& field) const {
    std::vector<const Node*> chain;
    for (const Node* n = field.parent; n && n != &m_root; n = n->parent) chain.push_back(n);
    std::wstring text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) text += (*it)->text + L": ";
    return text + field.text;
}

void TilesPickerModel::Detach(Node* node) {
    // The node goes, and every ancestor it leaves empty, from the nearest upwards.
    while (node && node != &m_root) {
        Node* parent = node->parent;
        auto& siblings = parent->children;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                      [&](const std::unique_ptr<Node>& n) { return n.get() == node; }),
                       siblings.end());
        if (!siblings.empty()) return;
        node = parent;
    }
}

void TilesPickerModel::Load(const CTilesInfoTable& table) {
    m_root.children.clear();
    m_list.clear();
    m_selected.clear();
    BuildGroup(0, &m_root);
    // The stored fields leave the tree for the list, in the table's order with its counts.
    for (int i = 0; i < table.GetCount(); ++i) {
        const CTilesInfo* stored = table.GetAt(i);
        if (!stored) continue;
        Node* node = FindField(stored->tag);
        if (!node || node->group != stored->group) continue;  // no longer offered: dropped
        Entry entry{node->group, node->field, EntryText(*node), std::clamp(int(stored->count), 1, 9)};
        Detach(node);
        m_list.push_back(std::move(entry));
    }
}

TilesPickerModel::Node* TilesPickerModel::FindField(int32_t field) {
    std::vector<Node*> stack{&m_root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->field == field && n != &m_root) return n;
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

TilesPickerModel::Node* TilesPickerModel::FindGroup(int32_t group) {
    std::vector<Node*> stack{&m_root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n != &m_root && n->field < 0 && n->group == group) return n;
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

bool TilesPickerModel::Tick(Node* node, bool on) {
    if (!node || node == &m_root) return false;
    node->ticked = on;
    return true;
}

int TilesPickerModel::TickedCount(const Node& node) const {
    int count = node.ticked ? 1 : 0;
    for (const auto& child : node.children) count += TickedCount(*child);
    return count;
}

void TilesPickerModel::CollectTicked(Node& node, std::vector<Node*>& out) {
    for (const auto& child : node.children) {
        if (child->ticked) {
            out.push_back(child.get());
            continue;  // a ticked group takes its fields along
        }
        CollectTicked(*child, out);
    }
}

void TilesPickerModel::MoveToList(Node* node, size_t at, std::vector<int>& added) {
    if (node->field >= 0) {
        Entry entry{node->group, node->field, EntryText(*node), 1};
        Detach(node);
        m_list.insert(m_list.begin() + std::ptrdiff_t(std::min(at, m_list.size())), std::move(entry));
        added.push_back(int(std::min(at, m_list.size() - 1)));
        return;
    }
    // A group: its fields and sub-groups one after another at the same place, until it is gone.
    size_t place = at;
    while (!node->children.empty()) {
        Node* child = node->children.front().get();
        const bool last = node->children.size() == 1;
        MoveToList(child, place, added);
        place = size_t(added.back()) + 1;
        if (last) break;  // the group node went with its last child
    }
}

void TilesPickerModel::Add() {
    size_t at = m_selected.size() == 1 ? size_t(*m_selected.begin()) + 1 : m_list.size();
    m_selected.clear();
    std::vector<Node*> ticked;
    CollectTicked(m_root, ticked);
    std::vector<int> added;
    for (Node* node : ticked) {
        const size_t before = added.size();
        MoveToList(node, at, added);
        if (added.size() > before) at = size_t(added.back()) + 1;
    }
    m_selected.insert(added.begin(), added.end());
}

void TilesPickerModel::PutBack(const Entry& entry) {
    Node* group = FindGroup(entry.group);
    if (!group) {
        Node* parent = &m_root;
        if (entry.group != kNestingGroup && CMetadataHandler::IsNestedUnderGroup4(entry.group)) {
            parent = FindGroup(kNestingGroup);
            if (!parent) {
                auto made = std::make_unique<Node>();
                made->group = kNestingGroup;
                made->text = m_handler.GetGroupName(kNestingGroup);
                made->parent = &m_root;
                parent = made.get();
                m_root.children.push_back(std::move(made));
            }
        }
        auto made = std::make_unique<Node>();
        made->group = entry.group;
        made->text = m_handler.GetGroupName(entry.group);
        made->parent = parent;
        group = made.get();
        parent->children.push_back(std::move(made));
    }
    auto leaf = std::make_unique<Node>();
    leaf->group = entry.group;
    leaf->field = entry.field;
    leaf->text = m_handler.GetFieldName(entry.field);
    leaf->parent = group;
    group->children.push_back(std::move(leaf));
}

void TilesPickerModel::AddAll() {
    const uint32_t flag = kModeFlags[m_mode];
    auto allowed = [&](int32_t field) {
        const MetadataField* f = m_handler.GetField(field);
        return f && (f->GetPresentationFlags() & flag) != 0;
    };
    std::vector<Node*> fields;
    std::vector<Node*> stack{&m_root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->field >= 0 && allowed(n->field)) fields.push_back(n);
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
    }
    std::vector<int> added;
    for (Node* node : fields) MoveToList(node, m_list.size(), added);
    std::vector<Entry> kept;
    for (Entry& entry : m_list) {
        if (allowed(entry.field)) {
            entry.count = 1;
            kept.push_back(std::move(entry));
        } else {
            PutBack(entry);
        }
    }
    auto order = [&](const Entry& e) { return m_handler.GetField(e.field)->GetDisplayOrder(); };
    std::stable_sort(kept.begin(), kept.end(), [&](const Entry& a, const Entry& b) { return order(a) < order(b); });
    m_list = std::move(kept);
    m_selected.clear();
}

void TilesPickerModel::Remove() {
    if (m_list.empty() || m_selected.empty()) return;
    int removed = 0, last = 0;
    for (int row : m_selected) {
        const int at = row - removed;
        if (at < 0 || at >= int(m_list.size())) continue;
        PutBack(m_list[size_t(at)]);
        m_list.erase(m_list.begin() + at);
        last = at;
        ++removed;
    }
    m_selected.clear();
    if (m_list.empty()) return;
    m_selected.insert(std::min(last, int(m_list.size()) - 1));
}

void TilesPickerModel::MoveUp() {
    if (m_selected.size() != 1) return;
    const int row = *m_selected.begin();
    if (row <= 0 || row >= int(m_list.size())) return;
    std::swap(m_list[size_t(row)], m_list[size_t(row - 1)]);
    m_selected = {row - 1};
}

void TilesPickerModel::MoveDown() {
    if (m_selected.size() != 1) return;
    const int row = *m_selected.begin();
    if (row < 0 || row + 1 >= int(m_list.size())) return;
    std::swap(m_list[size_t(row)], m_list[size_t(row + 1)]);
    m_selected = {row + 1};
}

TilesPickerModel::Buttons TilesPickerModel::GetButtons() const {
    Buttons b;
    const int rows = int(m_list.size());
    b.remove = rows > 0 && !m_selected.empty();
    if (m_selected.size() == 1) {
        const int row = *m_selected.begin();
        b.up = row > 0 && row < rows;
        b.down = row >= 0 && row < rows - 1;
    }
    b.add = TickedCount(m_root) > 0;
    return b;
}

bool TilesPickerModel::SetLineCount(int row, const std::wstring& text) {
    if (!HasCountColumn() || row < 0 || row >= int(m_list.size())) return false;
    // One digit only, 1 to 9; anything else leaves the count as it was.
    if (text.size() != 1 || text[0] < L'1' || text[0] > L'9') return false;
    m_list[size_t(row)].count = text[0] - L'0';
    return true;
}

void TilesPickerModel::Result(CTilesInfoTable& out) const {
    for (const Entry& entry : m_list) out.Add(new CTilesInfo{entry.field, entry.group, entry.count});
}

void TilesPickerModel::Store(CFileListOptions& options) const {
    CTilesInfoTable table;
    Result(table);
    switch (m_mode) {
        case kThumbnails: options.SetThumbs(table); break;
        case kTiles: options.SetTiles(table); break;
        default: options.SetInfoTips(table); break;
    }
}
