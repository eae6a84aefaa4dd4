/*
 * Keeps the undo history as one list of full parameter snapshots with m_current marking the state
 * in effect. Reset starts the list with the opened state at index 0, Record cuts off what lies
 * beyond m_current and appends, and the two step methods move the mark and copy the params out.
 * Menu texts are built on request from a snapshot's kind and label.
 */
#include "DevelopMode/DevelopUndoManager.h"

#include "Foundation/ResourceModule.h"

namespace {

// The prefix and the text joined by one blank (the bundle's prefixes may end in one already).
std::wstring Joined(std::wstring prefix, const std::wstring& text) {
    while (!prefix.empty() && prefix.back() == L' ') prefix.pop_back();
    return prefix + L" " + text;
}

}  // namespace

std::wstring DevelopText(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

void CDevelopUndoManager::SetTextSource(DevelopTextSource source) { m_text = std::move(source); }

std::wstring CDevelopUndoManager::Text(unsigned id, const wchar_t* fallback) const {
    return m_text ? m_text(id, fallback) : DevelopText(id, fallback);
}

void CDevelopUndoManager::Reset(const CDevelopParams& params) {
    m_states.clear();
    m_states.push_back(std::make_unique<Snapshot>(Snapshot{params, kSnapshotOpened, {}}));
    m_current = 0;
}

const CDevelopUndoManager::Snapshot* CDevelopUndoManager::GetAt(int index) const {
    // Null for an index outside the list lets TextOf answer with an empty text, which is how
    // GetRedoText finds that nothing follows.
    return index >= 0 && index < int(m_states.size()) ? m_states[size_t(index)].get() : nullptr;
}

std::wstring CDevelopUndoManager::TextOf(int index) const {
    const Snapshot* state = GetAt(index);
    if (!state) return {};
    switch (state->kind) {
        case kSnapshotChange: return state->label;
        case kSnapshotPreset: {
            const std::wstring format = Text(kPresetSnapshotText, L"Preset: %s");
            const size_t at = format.find(L"%s");
            // The label is spliced in by hand, so percent signs in it stay literal: "Preset: %s"
            // with the label "50%" gives "Preset: 50%".
            return at == std::wstring::npos ? format : format.substr(0, at) + state->label + format.substr(at + 2);
        }
        case kSnapshotResetAll: return Text(kResetAllSnapshotText, L"Reset All");
        case kSnapshotResetToOriginal: return Text(kResetToOriginalSnapshotText, L"Reset to Original");
        case kSnapshotLastUsed: return Text(kLastUsedSnapshotText, L"Last Used Settings");
        case kSnapshotPaste: return Text(kPasteSnapshotText, L"Paste Settings");
        // The opened state ends up here, as it has no text of its own.
        default: return {};
    }
}

bool CDevelopUndoManager::GetUndoText(std::wstring& out) const {
    // Undo is named after the current state and redo after the next one: with opened, A, B and
    // m_current at 1, the texts name A and B.
    const std::wstring text = m_current >= 1 ? TextOf(m_current) : std::wstring();
    if (text.empty()) return false;
    out = Joined(Text(kUndoPrefixText, L"Undo"), text);
    return true;
}

bool CDevelopUndoManager::GetRedoText(std::wstring& out) const {
    const std::wstring text = TextOf(m_current + 1);
    if (text.empty()) return false;
    out = Joined(Text(kRedoPrefixText, L"Redo"), text);
    return true;
}

bool CDevelopUndoManager::StepBack(CDevelopParams& out) {
    if (m_current < 1) return false;
    out = m_states[size_t(--m_current)]->params;
    return true;
}

bool CDevelopUndoManager::StepForward(CDevelopParams& out) {
    if (!CanRedo()) return false;
    out = m_states[size_t(++m_current)]->params;
    return true;
}

void CDevelopUndoManager::Record(const CDevelopParams& params, int kind, const std::wstring& label) {
    // The redo states go before the comparison below, so recording unchanged params also drops
    // them.
    m_states.resize(size_t(m_current + 1));
    if (!m_states.empty()) {
        Snapshot& top = *m_states.back();
        if (top.params.IsSame(params)) return;  // the state is already there
        if (kind == kSnapshotChange && top.kind == kSnapshotChange && top.label == label) {
            top.params = params;  // one undo step for the moves of one control group
            return;
        }
    }
    // The check runs before the append, so the list peaks at the opened state plus
    // kMaxUndoSnapshots others; beyond that the oldest recorded step is lost.
    if (int(m_states.size()) > kMaxUndoSnapshots) m_states.erase(m_states.begin() + 1);  // the opened state stays
    m_states.push_back(std::make_unique<Snapshot>(Snapshot{params, kind, label}));
    m_current = int(m_states.size()) - 1;
}

// Rewrites the as-shot values inside every snapshot without adding a step. Otherwise, stepping to
// a state that follows the shot would bring back outdated white balance or camera curves; states
// with their own values keep them.
void CDevelopUndoManager::UpdateAsShot(const CDevelopParams& params) {
    for (auto& state : m_states) {
        CDevelopParams& p = state->params;
        if (p.wbAsShot) p.wbAbsTemperature = params.wbAbsTemperature, p.wbAbsTint = params.wbAbsTint;
        if (!p.cameraCurvesActive)
            for (int c = 0; c < 4; ++c) p.cameraCurves[c] = params.cameraCurves[c];
    }
}
