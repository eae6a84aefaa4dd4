// An in-memory combo box list for the history tests.
#pragma once

#include <string>
#include <vector>

#include "Foundation/ComboHistory.h"

struct FakeComboList : IComboList {
    std::vector<std::wstring> items;
    std::wstring edit;
    int selection = -1;

    int GetCount() const override { return int(items.size()); }
    std::wstring GetString(int i) const override { return items.at(size_t(i)); }
    int GetSelection() const override { return selection; }
    std::wstring GetEditText() const override { return edit; }
    void Delete(int i) override { items.erase(items.begin() + i); }
    void Insert(const std::wstring& t, int i) override { items.insert(items.begin() + i, t); }
    void Select(int i) override { selection = i; }
    void Append(const std::wstring& t) override { items.push_back(t); }
};
