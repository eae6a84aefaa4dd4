// The page as a develop group sees it, for the groups' window tests: every call it hears, in
// order, with answers the tests set (the view tool, the processed size, the levels under a point).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DevelopMode/DevelopCallback.h"
#include "Edit/Subject.h"

// The page as a group sees it: every call it hears, in order.
struct RecordingPage : IDevelopCallback {
    CSubject* viewTool = nullptr;
    bool processed = false;
    int activations = 0, deactivations = 0;  // of the view tool
    std::function<bool(double, double, int&, int&)> levels;
    std::vector<std::wstring> calls;
    bool atDefault = true;
    CDevelopParams original;
    DevelopGroupSelection lastSelection;

    void Note(const std::wstring& call) { calls.push_back(call); }
    size_t Count(const std::wstring& prefix) const {
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::wstring& c) { return c.rfind(prefix, 0) == 0; }));
    }
    void GetParams(CDevelopParams&) override {}
    void SetParams(const CDevelopParams&, const DevelopGroupSelection* selection) override {
        if (selection) lastSelection = *selection;
        Note(selection ? L"SetParams(selection)" : L"SetParams(all)");
    }
    void Apply(int mode) override { Note(L"Apply(" + std::to_wstring(mode) + L")"); }
    void ApplyWithSnapshot(const std::wstring& label, int mode) override {
        Note(L"ApplyWithSnapshot(" + label + L"," + std::to_wstring(mode) + L")");
    }
    bool IsRAW() override { return false; }
    bool IsGreyscale() override { return false; }
    void ActivateViewTool(const uint32_t[4], void*) override { ++activations; }
    void NotifyViewToolChanged() override {}
    void* GetViewTool() override { return viewTool; }
    void DeactivateViewTool() override { ++deactivations; }
    void RefreshCurrentTab() override {}
    const RAWDecodeData* GetRAWDecodeData() override { return nullptr; }
    const DevelopCurve* GetCameraToneData() override { return nullptr; }
    void SetRunStateFlag(int) override {}
    int GetAsShotWhiteBalance(void*) override { return 0; }
    bool GetAsShotMultipliers(double[4]) override { return false; }
    void GetSourceImage(CDIBPtr&) override {}
    int RenderDetailPreview(int*) override { return 0; }
    bool GetProcessedSize(int& width, int& height) override {
        width = height = processed ? 100 : 0;
        return processed;
    }
    bool SampleLevels(double x, double y, int& first, int& second) override {
        return levels && levels(x, y, first, second);
    }
    void GetOriginalParams(CDevelopParams& out) override { out = original; }
    void ShowStatusMessage(const std::wstring& text, double) override { Note(L"Status(" + text + L")"); }
    void HideStatusMessage() override {}
    void Undo() override {}
    void Redo() override {}
    void Snapshot(int kind, const std::wstring& label) override {
        Note(L"Snapshot(" + std::to_wstring(kind) + L"," + label + L")");
    }
    int MapSourceOutline(const CDevelopParams&, std::vector<POINT>&) override { return 0; }
    void GetDevelopedSize(int out[2]) override { out[0] = out[1] = 0; }
    int GetAutoCollapse() override { return 1; }
    void SetAutoCollapse(int, int) override {}
    void GetViewImage(CDIBPtr&) override {}
    void SelectTab(int) override {}
    bool IsPreviewIdle() override { return true; }
    int ConvertRawSample(const uint16_t[4], uint8_t[3]) override { return 0; }
    bool IsAtDefault(const DevelopGroupSelection*, int) override { return atDefault; }
};

