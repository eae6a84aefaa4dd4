/*
 * Loads the task pane's states, groups and commands from a file into numbered slots and writes
 * them back. Load creates the file from the default resource when there is none, and falls back to
 * that default once when the file cannot be parsed. Fill turns the parsed XML into objects, using
 * the state and command tables to find numbers for names. Save works from the same objects and
 * runs only after a successful Load, which loaded_ records; the destructor calls it as well.
 */
#include "Chrome/TaskPaneStates.h"

#include <fstream>
#include <system_error>

#include "Chrome/TaskPaneXml.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Trace.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace {

// No task-pane file is anywhere near this; a larger one is not ours.
constexpr std::uintmax_t kLargestFile = 64u << 20;

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Tested before the buffer is sized, so an oversized file costs no memory.
    if (ec || size > kLargestFile) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.resize(size);
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)));
}

}  // namespace

std::wstring TaskCommandLabel(const std::wstring& text) {
    std::vector<std::wstring> pieces;
    // Empty pieces are skipped, so "Open a file\n\nOpen" has two pieces and gives "Open". A text
    // with a single piece gives that piece.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(L'\n', start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.size() >= 2) return pieces[1];
    return pieces.empty() ? std::wstring() : pieces[0];
}

int CTaskPaneStateGroup::GetCommandId(int index) const {
    return index >= 0 && index < GetCommandCount() ? commands_[size_t(index)].id : -1;
}

std::wstring CTaskPaneStateGroup::GetCommandLabel(int index) const {
    return index >= 0 && index < GetCommandCount() ? commands_[size_t(index)].label : std::wstring();
}

std::wstring CTaskPaneStateGroup::GetCommandName(int index) const {
    return index >= 0 && index < GetCommandCount() ? commands_[size_t(index)].name : std::wstring();
}

bool CTaskPaneStateGroup::AddCommand(int id, const std::wstring& name, const ResourceModule* module) {
    std::wstring label;
    // Id 0 stands for a name the command table does not know: it is kept with an empty label and
    // needs no module. A non-zero id without a string is refused, and so is missing from what Save
    // writes.
    if (id != 0) {
        std::wstring text;
        module = module ? module : GetDefaultResourceModule();
        if (!module || !module->LoadString(static_cast<UINT>(id), text)) {
            DebugTrace(L"CTaskPaneStateGroup::AddCommand: Unknown command ID %d\n", id);
            return false;
        }
        label = TaskCommandLabel(text);
    }
    commands_.push_back({id, name, std::move(label)});
    return true;
}

CTaskPaneStateGroup* CTaskPaneState::GetGroup(int index) const {
    return index >= 0 && index < GetGroupCount() ? groups_[size_t(index)].get() : nullptr;
}

CTaskPaneStates::CTaskPaneStates(std::filesystem::path folder, const ResourceModule* module)
    : folder_(std::move(folder)), module_(module) {}

// Changes are written here without a report, as a destructor has no result to return; call Save
// directly to learn whether it worked.
CTaskPaneStates::~CTaskPaneStates() { Save(); }

CTaskPaneState* CTaskPaneStates::GetState(int number) const {
    // The slot keeps ownership. Load resets the slots, so a pointer obtained earlier must not be
    // used after it.
    return number >= 0 && number < kTaskPaneStateSlots ? states_[size_t(number)].get() : nullptr;
}

bool CTaskPaneStates::WriteDefault(std::wstring& error) {
    const ResourceModule* module = module_ ? module_ : GetDefaultResourceModule();
    std::vector<uint8_t> bytes;
    if (!module || !module->LoadData(kTaskPaneDefaultResource, bytes)) {
        error = L"the default task pane (raw data 10519) is missing";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (!WriteFileAtomically(FilePath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ec)) {
        error = L"cannot write the default: " + win::Utf8ToWide(ec.message());
        return false;
    }
    return true;
}

bool CTaskPaneStates::Fill(const std::vector<uint8_t>& bytes, std::wstring& error) {
    XMLTaskPane pane;
    // The whole document is parsed before a slot is touched, so a failure here leaves states_ as
    // it was.
    if (!ReadTaskPaneXml(bytes.data(), bytes.size(), pane, error)) return false;
    const auto& stateTable = TaskPaneStateTable();
    const auto& commandTable = TaskPaneCommandTable();
    for (const auto& element : pane.states) {
        const auto found = stateTable.find(element.name);
        // A state whose name is not in the table gets no slot and is therefore not written back by
        // Save.
        if (found == stateTable.end()) continue;
        auto& slot = states_[size_t(found->second)];
        if (!slot) slot = std::make_unique<CTaskPaneState>();
        // A later state of the same name replaces the earlier one's groups.
        slot->number_ = found->second;
        slot->name_ = element.name;
        slot->groups_.clear();
        for (const auto& groupElement : element.groups) {
            auto group = std::make_unique<CTaskPaneStateGroup>(groupElement.name, groupElement.collapsed);
            for (const auto& command : groupElement.commands) {
                const auto id = commandTable.find(command.name);
                group->AddCommand(id == commandTable.end() ? 0 : id->second, command.name, module_);
            }
            slot->groups_.push_back(std::move(group));
        }
    }
    return true;
}

bool CTaskPaneStates::Load() {
    for (auto& slot : states_) slot.reset();
    // Cleared first, so that each early return below leaves Save disabled and a file that could
    // not be read is not overwritten with empty slots.
    loaded_ = false;
    std::wstring error;
    std::error_code ec;
    const auto path = FilePath();
    // WriteDefault runs only when the file is absent; when it succeeds, the code below reads the
    // new file like any other.
    if (!std::filesystem::exists(path, ec) && !WriteDefault(error)) {
        DebugTrace(L"CTaskPaneStates::Load: %ls\n", error.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        DebugTrace(L"CTaskPaneStates::Load: cannot read %s\n", path.string().c_str());
        return false;
    }
    if (!Fill(bytes, error)) {
        // Keep the broken file for a look, and start again from the default.
        for (auto& slot : states_) slot.reset();
        DebugTrace(L"CTaskPaneStates::Load: %s is broken (%ls); the default replaces it\n", path.string().c_str(),
                   error.c_str());
        auto bad = path;
        bad += ".bad";
        // The rename has to come before WriteDefault, which writes to the same path. If it fails,
        // ec stops the chain and the broken file stays in place.
        std::filesystem::rename(path, bad, ec);
        // One retry only: should the default fail to parse as well, the slots are emptied and Load
        // gives up.
        if (ec || !WriteDefault(error) || !ReadWholeFile(path, bytes) || !Fill(bytes, error)) {
            for (auto& slot : states_) slot.reset();
            return false;
        }
    }
    loaded_ = true;
    return true;
}

bool CTaskPaneStates::Save() {
    if (!loaded_) return false;
    XMLTaskPane pane;
    for (const auto& slot : states_) {
        if (!slot) continue;
        // States are written in slot order, which may differ from their order in the file that was
        // read.
        auto& state = pane.states.emplace_back();
        state.name = slot->name_;
        for (const auto& group : slot->groups_) {
            auto& element = state.groups.emplace_back();
            element.name = group->GetCaption();
            element.collapsed = group->GetCollapsed() != 0;
            // Commands are saved by name rather than id, so those held with id 0 survive a load
            // and a save.
            for (int i = 0; i < group->GetCommandCount(); ++i) element.commands.push_back({group->GetCommandName(i)});
        }
    }
    const auto bytes = WriteTaskPaneXml(pane);
    // Nothing left to write: the file the next load reads stays as it is.
    if (bytes.empty()) return false;
    std::error_code ec;
    return WriteFileAtomically(FilePath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ec);
}
