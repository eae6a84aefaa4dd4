// The peers the trees' benchmarks measure beside: the bare native tree (a wxDataViewCtrl over
// the least model answering names), a repaint to the screen, and one page further per step.
#pragma once

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/dataview.h>

inline void Painted(wxWindow* window) {
    window->Refresh();
    window->Update();
    wxTheApp->Yield(true);
}

// The peer's model: a node per name, the names kept beside it.
class BareModel : public wxDataViewModel {
public:
    struct Node {
        Node* parent = nullptr;
        std::vector<Node*> children;
        wxString name;
    };
    Node root;
    std::vector<std::unique_ptr<Node>> nodes;
    Node* Add(Node* parent, const wxString& name) {
        nodes.push_back(std::make_unique<Node>());
        Node* n = nodes.back().get();
        n->parent = parent;
        n->name = name;
        parent->children.push_back(n);
        return n;
    }
    unsigned GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned) const override {
        value = static_cast<Node*>(item.GetID())->name;
    }
    bool SetValue(const wxVariant&, const wxDataViewItem&, unsigned) override { return false; }
    wxDataViewItem GetParent(const wxDataViewItem& item) const override {
        Node* p = static_cast<Node*>(item.GetID())->parent;
        return wxDataViewItem(p == &root ? nullptr : p);
    }
    bool IsContainer(const wxDataViewItem& item) const override {
        return !item.IsOk() || !static_cast<Node*>(item.GetID())->children.empty();
    }
    unsigned GetChildren(const wxDataViewItem& item, wxDataViewItemArray& out) const override {
        const Node* n = item.IsOk() ? static_cast<Node*>(item.GetID()) : &root;
        for (Node* c : n->children) out.push_back(wxDataViewItem(c));
        return unsigned(n->children.size());
    }
};

// Scrolls one page down per step (back to the top at the end), each step painted.
inline void PageDown(benchmark::State& state, wxWindow* window, GtkWidget* treeView) {
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(treeView));
    Painted(window);
    for (auto _ : state) {
        double next = gtk_adjustment_get_value(adjustment) + gtk_adjustment_get_page_size(adjustment);
        if (next >= gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment)) next = 0;
        gtk_adjustment_set_value(adjustment, next);
        Painted(window);
    }
}
