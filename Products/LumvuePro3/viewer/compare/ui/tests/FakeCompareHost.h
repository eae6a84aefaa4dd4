// The comparison window as its parts see it, over a list of files: it opens a document per item
// (kept until the end in multi-slot mode, handed over in single-image mode) and records what the
// parts tell it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Compare/CaptionRtf.h"
#include "Compare/ICompareHost.h"
#include "CompareUI/ImageBar.h"
#include "ImageDocument/Image.h"

// A test fills the public fields directly and later reads back what the parts reported. `bar` has
// to be set before `OpenFileIntoSlot` or `OnSlotCommand` can run, because both call straight back
// into the image bar.
class FakeCompareHost : public ICompareHost {
public:
    bool IsSingleImageMode() const override { return singleImage; }
    bool IsExplicitZoom() const override { return explicitZoom; }
    int GetZoomMode() const override { return zoomMode; }
    bool IsPanLocked() const override { return panLock; }
    bool IsZoomLocked() const override { return zoomLock; }
    bool IsPropertiesPanelShown() const override { return false; }
    int GetItemCount() const override { return int(paths.size()); }
    std::wstring GetItemPath(int item) const override {
        return item >= 0 && item < GetItemCount() ? paths[size_t(item)] : std::wstring();
    }
    bool IsItemMarked(int item) const override { return marked.count(item) > 0; }
    Image* GetItemDocument(int item) override {
        if (item < 0 || item >= GetItemCount()) return nullptr;
        // Counts each request for a valid item, so a repeat request for a kept document in
        // multi-slot mode counts too.
        ++opened;
        // The caller owns this new Image. In multi-slot mode the pointer is only lent, and
        // `documents` owns the Image for as long as the host lives.
        if (singleImage) return new Image(paths[size_t(item)].c_str());
        auto& kept = documents[item];
        if (!kept) kept = std::make_unique<Image>(paths[size_t(item)].c_str());
        return kept.get();
    }
    std::wstring GetItemCaption(int item) override {
        // A path without a slash is taken whole: `find_last_of` gives npos, and npos + 1 wraps to
        // 0. An item out of range has an empty path and so an empty name.
        const std::wstring path = GetItemPath(item);
        return CaptionDocument(path.substr(path.find_last_of(L'/') + 1));
    }
    void OnActiveItemChanged(int item) override { activeItem = item; }
    void OnSlotItemStepped(int slot, int item) override { stepped.emplace_back(slot, item); }
    void RefreshPropertiesPanel(int) override {}
    void OnSlotImageShown(int slot) override { shown.push_back(slot); }
    bool OpenFileIntoSlot(const std::wstring& path, int slot) override {
        dropped.emplace_back(path, slot);
        // The path joins the list first, because `GetItemDocument` and `GetItemCaption` look the
        // item up there. With six paths listed, a dropped file becomes item 6.
        paths.push_back(path);
        const int item = GetItemCount() - 1;
        bar->SetSlotItem(slot, item);
        bar->LoadSlot(slot, GetItemDocument(item));
        bar->GetSlotCaption(slot)->SetCaptionText(GetItemCaption(item));
        return true;
    }
    void OnSlotCommand(int command, int slot) override {
        commands.emplace_back(command, slot);
        if (command == 2238) bar->ZoomIn(zoomLock);
        if (command == 2239) bar->ZoomOut(zoomLock);
        // Toggles the mark of the slot's item. Being a key in `marked` is the mark; `IsItemMarked`
        // doesn't read the stored bool.
        if (command == 10440) marked.count(bar->GetSlotItem(slot)) ? (void)marked.erase(bar->GetSlotItem(slot))
                                                                    : (void)marked.insert({bar->GetSlotItem(slot), true});
    }
    std::vector<CompareMenuEntry> GetCategoryMenu(int) override { return categories; }
    void OnSurveyZoom(int percent) override {
        surveyZooms.push_back(percent);
        // Stays on until a test clears it.
        explicitZoom = true;
    }
    void OnSlotResized(int) override {}

    CImageBar* bar = nullptr;
    bool singleImage = false, explicitZoom = false, panLock = true, zoomLock = true;
    int zoomMode = 3;
    std::vector<std::wstring> paths;
    std::map<int, bool> marked;
    std::map<int, std::unique_ptr<Image>> documents;
    int opened = 0, activeItem = -2;
    std::vector<int> surveyZooms, shown;
    std::vector<CompareMenuEntry> categories;
    std::vector<std::pair<int, int>> stepped, commands;
    std::vector<std::pair<std::wstring, int>> dropped;
};
