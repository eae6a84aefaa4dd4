// Develop mode undoes whole states: every change leaves a complete copy of the develop settings
// with a kind and a label that name it. Undo and redo move through the copies; a new state drops
// the states above the current one, and consecutive changes of one control group merge into one.
// Each copy holds whole curve and colour tables, so the history keeps the opened state and the
// newest kMaxUndoSnapshots after it: hours of editing one image stay within a few tens of MB.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImageLib/DevelopParams.h"

enum DevelopSnapshotKind : int {
    kSnapshotOpened = 0,  // the state the image was opened with: not undoable
    kSnapshotChange = 1,  // a control group's change, labelled with the group's title
    kSnapshotPreset = 2,
    kSnapshotResetAll = 3,
    kSnapshotResetToOriginal = 4,
    kSnapshotLastUsed = 5,
    kSnapshotPaste = 6,
};

// String ids of the undo and redo prefixes and of the texts of kinds 2 to 6.
inline constexpr unsigned kUndoPrefixText = 26718, kRedoPrefixText = 26719, kPresetSnapshotText = 27272,
                          kResetAllSnapshotText = 27273, kResetToOriginalSnapshotText = 27274,
                          kPasteSnapshotText = 27275, kLastUsedSnapshotText = 27276;

// The states kept after the opened one; a further state drops the oldest of them.
inline constexpr int kMaxUndoSnapshots = 500;

// A text of the bundle by id, or `fallback` when the bundle lacks it.
using DevelopTextSource = std::function<std::wstring(unsigned id, const wchar_t* fallback)>;

class CDevelopUndoManager {
public:
    struct Snapshot {
        CDevelopParams params;
        int kind = kSnapshotOpened;
        std::wstring label;
    };

    // Forgets every state and starts with `params` as the opened state.
    void Reset(const CDevelopParams& params);
    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current + 1 < int(m_states.size()); }
    // "Undo" and the current state's text; false when there is none to undo or it has no text.
    bool GetUndoText(std::wstring& out) const;
    bool GetRedoText(std::wstring& out) const;
    bool StepBack(CDevelopParams& out);
    bool StepForward(CDevelopParams& out);

    void Record(const CDevelopParams& params, int kind, const std::wstring& label);
    void RecordChange(const CDevelopParams& params, const std::wstring& label) { Record(params, kSnapshotChange, label); }
    void RecordPreset(const CDevelopParams& params, const std::wstring& name) { Record(params, kSnapshotPreset, name); }
    void RecordResetAll(const CDevelopParams& params) { Record(params, kSnapshotResetAll, {}); }
    void RecordResetToOriginal(const CDevelopParams& params) { Record(params, kSnapshotResetToOriginal, {}); }
    void RecordLastUsed(const CDevelopParams& params) { Record(params, kSnapshotLastUsed, {}); }
    void RecordPaste(const CDevelopParams& params) { Record(params, kSnapshotPaste, {}); }

    // A RAW image's as-shot white balance and camera curves, which arrive after its settings were
    // opened, go into every state that follows the camera.
    void UpdateAsShot(const CDevelopParams& params);

    int GetCount() const { return int(m_states.size()); }
    int GetCurrent() const { return m_current; }
    const Snapshot* GetAt(int index) const;
    // The text a state names (empty for kind 0 and outside the history).
    std::wstring TextOf(int index) const;
    // Where the texts come from: the bundle unless a test gives its own.
    void SetTextSource(DevelopTextSource source);

private:
    std::wstring Text(unsigned id, const wchar_t* fallback) const;

    std::vector<std::unique_ptr<Snapshot>> m_states;
    int m_current = -1;
    DevelopTextSource m_text;
};

// A text of the bundle, or `fallback` when the bundle lacks it.
std::wstring DevelopText(unsigned id, const wchar_t* fallback);
