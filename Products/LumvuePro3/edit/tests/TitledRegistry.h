// The registry's tests' string table: every id loads as "T<id>", except the ids it is told are
// missing and those given a text of their own; and a registry built over it.
#pragma once

#include <map>
#include <set>
#include <string>

#include "Edit/FilterRegistry.h"
#include "Foundation/ResourceModule.h"

class TitleModule : public ResourceModule {
public:
    std::set<UINT> missing;
    std::map<UINT, std::wstring> texts;

    bool LoadString(UINT id, std::wstring& text) const override {
        if (missing.count(id)) return false;
        const auto own = texts.find(id);
        text = own != texts.end() ? own->second : L"T" + std::to_wstring(id);
        return true;
    }
};

inline std::wstring T(UINT id) { return L"T" + std::to_wstring(id); }

struct TitledRegistry {
    TitleModule module;
    CFilterRegistry registry{&module};
    TitledRegistry() { registry.BuildAll(); }
    CFilterEntry& Entry(int type, int position) { return *registry.GetGroup(type)->GetEntry(position); }
};
