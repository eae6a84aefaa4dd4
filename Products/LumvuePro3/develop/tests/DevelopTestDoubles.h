// The develop page's tests' doubles: an edit manager that answers develop mode's questions from
// its fields and notes the calls the page makes, a tab with one control (the exposure) and the
// groups it holds, an in-memory settings store that reads texts with the settings documents'
// reader, and dialogs that answer as told.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DevelopMode/DevelopPageCore.h"
#include "FakeFilterHost.h"

// Replaces the page's host, tabs, settings store and dialogs with plain structs: a test sets
// fields beforehand, drives the page, then reads back what was noted. The host writes most
// commands as text into one list, so their order can be checked, while its questions are answered
// from fields and leave no trace. The store holds settings as text and parses that text again at
// each read, with one shared helper for the clipboard, the presets and the last used settings. The
// dialogs note what they were offered before they answer. Two free functions build group
// selections and settings texts as input.
struct DevelopTestHost : FakeFilterHost {
    int raw = 0, greyscale = 0, bypassed = 0, rawData = 0, idle = 1, profileOpens = 1;
    double zoom = 1.0;
    CDIBPtr source, current;
    std::vector<std::wstring> calls;
    std::vector<std::wstring> messages;

    int UpdatePreview(int restart) override { return calls.push_back(L"UpdatePreview(" + std::to_wstring(restart) + L")"), 1; }
    int IsRawImage() override { return raw; }
    int IsGreyscaleImage() override { return greyscale; }
    int IsDevelopBypassed() override { return bypassed; }
    int HasRAWDecodeData() override { return rawData; }
    int IsPreviewIdle() override { return idle; }
    double GetViewScale() override { return zoom; }
    void GetDisplayImage(CDIBPtr* out, int) override { *out = source; }
    void GetSourceImage(CDIBPtr* out) override { *out = source; }
    // Falls back to the source while no current image is set, so a test that sets only source gets
    // the same image from all three getters.
    void GetCurrentSource(CDIBPtr* out) override { *out = current.IsNull() ? source : current; }
    int ApplyDevelopGeometry() override { return calls.push_back(L"ApplyDevelopGeometry"), 1; }
    void SetNotGeometryTab(int value) override { calls.push_back(L"SetNotGeometryTab(" + std::to_wstring(value) + L")"); }
    void DropExtraImages() override { calls.push_back(L"DropExtraImages"); }
    void ShowStatusMessage(const wchar_t* text, double) override { messages.emplace_back(text); }
    void HostButtonCommand() override { calls.push_back(L"HostButtonCommand"); }
    int SetViewColorProfile(const wchar_t* profile) override {
        // A null profile is noted as "none", because a std::wstring must not be built from a null
        // pointer.
        calls.push_back(std::wstring(L"SetViewColorProfile(") + (profile ? profile : L"none") + L")");
        return profileOpens;
    }
    // Compares the whole text, argument included: Count(L"UpdatePreview(1)") does not count a
    // noted "UpdatePreview(0)".
    size_t Count(const std::wstring& call) const { return size_t(std::count(calls.begin(), calls.end(), call)); }
};

// A tab whose one control is the exposure, holding the groups it is given.
struct DevelopTestTab : CDevelopTab {
    explicit DevelopTestTab(std::wstring title, std::initializer_list<int> groups = {}) : title(std::move(title)) {
        // Cleared first, so that held has exactly the listed groups whatever a new selection
        // starts with.
        held.SetAll(false);
        for (int g : groups) held.chosen[size_t(g)] = true;
    }
    std::wstring GetTitle() override { return title; }
    void GetParams(CDevelopParams& out) override {
        // Without a value the tab leaves out untouched, like a tab that has no such control.
        if (exposure) out.exposure = *exposure, out.exposureActive = 1;
    }
    void SetParams(const CDevelopParams& in, const DevelopGroupSelection*) override {
        // Counts each load, even one that changes nothing because the tab has no exposure.
        ++loads;
        // Only replaces a value that is there; loading settings never gives the control to a tab
        // created without it.
        if (exposure) exposure = in.exposure;
    }
    void GetSelection(DevelopGroupSelection& out) override { out = held; }
    // Keeps the undo half only; the redo flag and text are dropped.
    void SetUndoRedo(bool canUndo, const std::wstring& undo, bool, const std::wstring&) override {
        undoShown = canUndo, undoText = undo;
    }
    void Refresh() override { ++refreshes; }
    bool GetAsShotTemperature(int& t, int& tint) override { return t = 5200, tint = 7, true; }

    std::wstring title;
    DevelopGroupSelection held;
    std::optional<double> exposure;
    int loads = 0, refreshes = 0;
    bool undoShown = false;
    std::wstring undoText;
};

// The Detail tab as the page sees it: the region its 1:1 preview shows and the image it got.
struct DevelopRegionTab : CDevelopTab {
    RECT region{};
    CDIBPtr shown;
    std::wstring GetTitle() override { return L"Detail"; }
    void GetParams(CDevelopParams& out) override {
        // Both groups are written together or not at all; with the flag off, out stays as the
        // caller passed it.
        if (sharpenAndDenoise) {
            out.sharpenActive = 1, out.sharpenAsShot = 0, out.sharpenAmount = 150, out.sharpenRadius = 2, out.sharpenThreshold = 5;
            out.noiseActive = 1, out.noiseAsShot = 0, out.noiseLuma = 0.4, out.noiseColor = 0.3;
        }
    }
    void SetParams(const CDevelopParams&, const DevelopGroupSelection*) override {}
    void GetSelection(DevelopGroupSelection& out) override {
        // The tab claims these two groups even while sharpenAndDenoise is off and GetParams writes
        // nothing.
        out.SetAll(false);
        out.chosen[kDevelopGroupSharpening] = out.chosen[kDevelopGroupNoiseReduction] = true;
    }
    // The rectangle is written in either case, but only one with a positive width counts as shown.
    // The initial all-zero region therefore answers false until a test sets one.
    bool GetPreviewRect(RECT& rect) override { return rect = region, region.right > region.left; }
    int SetDetailPreview(const CDIBPtr& image) override { return shown = image, 1; }
    bool sharpenAndDenoise = false;
};

struct DevelopTestStorage : IDevelopSettingsStorage {
    std::wstring clipboard;
    bool clipboardShown = false;
    std::vector<std::pair<std::wstring, std::wstring>> presets;  // name, text in the registry's order
    std::optional<std::wstring> lastUsed;
    // Makes WritePreset and WriteLastUsed answer false and store nothing; the clipboard and the
    // auto-collapse value do not depend on it.
    bool writesFail = false;
    int autoCollapse = 1;

    bool HasClipboardSettings() override { return clipboardShown; }
    bool CopyToClipboard(const CDevelopParams& p, const DevelopGroupSelection& g) override {
        // Emptied first, so that nothing of an earlier copy remains in the text.
        clipboard.clear();
        // The assignment runs only after a successful write, so a failed one leaves clipboardShown
        // as it was.
        return WriteDevelopSettingsXml(p, g, clipboard) && (clipboardShown = true);
    }
    // Does not look at clipboardShown: a test may put a text in clipboard directly, and an empty
    // one makes Read answer false.
    bool ReadClipboard(CDevelopParams& p, DevelopGroupSelection& g) override { return Read(clipboard, p, g); }
    std::vector<std::wstring> PresetNames() override {
        std::vector<std::wstring> names;
        for (auto& [name, text] : presets) names.push_back(name);
        return names;
    }
    bool ReadPreset(const std::wstring& name, CDevelopParams& p, DevelopGroupSelection& g) override {
        // The first entry with exactly this name decides the answer, even if its text cannot be
        // read.
        for (auto& [n, text] : presets)
            if (n == name) return Read(text, p, g);
        return false;
    }
    bool WritePreset(const std::wstring& name, const std::wstring& text) override {
        if (writesFail) return false;
        presets.emplace_back(name, text);
        return true;
    }
    bool IsPresetCurrent(const std::wstring& name, const CDevelopParams& current) override {
        CDevelopParams p;
        DevelopGroupSelection g;
        if (!ReadPreset(name, p, g)) return false;
        // Lays the preset's groups over a copy of the current settings; the preset is current if
        // that changes nothing. A preset holding only an exposure of 0.5 matches any settings with
        // that exposure, whatever their other groups hold.
        CDevelopParams applied(current);
        CopyDevelopGroups(p, applied, g);
        return applied.IsSame(current);
    }
    bool HasLastUsed() override { return lastUsed.has_value(); }
    bool ReadLastUsed(CDevelopParams& p, DevelopGroupSelection& g) override { return lastUsed && Read(*lastUsed, p, g); }
    // On failure the previous text stays, because the assignment is not reached.
    bool WriteLastUsed(const std::wstring& text) override { return !writesFail && (lastUsed = text, true); }
    int ReadAutoCollapse() override { return autoCollapse; }
    void WriteAutoCollapse(int value) override { autoCollapse = value; }

    static bool Read(const std::wstring& text, CDevelopParams& p, DevelopGroupSelection& g) {
        // Parses into locals and hands them over only on success, so a failed read leaves the
        // caller's p and g alone. The reader starts from the caller's selection, not from an empty
        // one.
        CDevelopParams read;
        DevelopGroupSelection held = g;
        if (text.empty() || !ReadDevelopSettingsXml(text.c_str(), read, held)) return false;
        return p = read, g = held, true;
    }
};

struct DevelopTestDialogs : IDevelopCommandDialogs {
    // False plays a cancelled dialog: the seen fields are still filled, but the caller's name and
    // groups stay unchanged.
    bool ok = true;
    DevelopGroupSelection answer;
    std::wstring name = L"Sunny";
    DevelopGroupSelection seenGroups;
    std::wstring seenName;
    std::vector<std::wstring> errors, managed;

    bool ChooseCopyGroups(DevelopGroupSelection& groups) override {
        // Noted before the answer overwrites groups, otherwise a test would see its own answer
        // instead of the page's proposal.
        seenGroups = groups;
        return ok && (groups = answer, true);
    }
    bool ChoosePreset(std::wstring& n, DevelopGroupSelection& groups) override {
        seenName = n, seenGroups = groups;
        return ok && (n = name, groups = answer, true);
    }
    bool ChooseOwnPreset(const std::wstring&, const std::wstring&, std::wstring& n) override {
        seenName = n;
        return ok && (n = name, true);
    }
    void ManagePresets(const std::wstring& key) override { managed.push_back(key); }
    void ShowError(const std::wstring& text) override { errors.push_back(text); }
};

// Each number is used directly as an index into chosen, so it must be one of the group constants.
inline DevelopGroupSelection OnlyGroups(std::initializer_list<int> groups) {
    DevelopGroupSelection s;
    s.SetAll(false);
    for (int g : groups) s.chosen[size_t(g)] = true;
    return s;
}

// Gives the text form that DevelopTestStorage::Read parses, so a test can put it straight into
// clipboard, presets or lastUsed.
inline std::wstring SettingsText(const CDevelopParams& p, const DevelopGroupSelection& groups = {}) {
    std::wstring text;
    WriteDevelopSettingsXml(p, groups, text);
    return text;
}
