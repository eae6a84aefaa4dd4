// A viewer that records what a browser frame hands it, and refuses the items where a test asks.
#pragma once

#include <string>
#include <vector>

#include "AppInterface/ILumvueApp.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"

struct RecordingViewer : IViewerWindow {
    void PrepareShow(bool developMode) override { prepared.push_back(developMode); }
    bool OpenItems(const CDirRefTable& items, int at, bool edit, bool develop) override {
        ++opened;
        names.clear();
        for (int i = 0; i < items.GetCount(); ++i) names.push_back(items.GetAt(i)->GetName());
        position = at;
        editMode = edit;
        developMode = develop;
        return !refuse;
    }
    void ShowViewer() override { ++shown; }

    bool refuse = false;
    int opened = 0, shown = 0, position = -1;
    bool editMode = false, developMode = false;
    std::vector<bool> prepared;
    std::vector<std::wstring> names;
};
