// The task pane's store: for each of the states the manage-mode frame hands the pane, the groups
// of one-click tasks it shows. It lives in the file "ProTaskPaneStates.xml" (TaskPaneXml.h) in the
// user's data folder; the first load writes the bundle's default there (raw data 10519), and a
// file that cannot be read is moved aside as "ProTaskPaneStates.xml.bad" and replaced by the
// default, so that a broken file never empties the pane for good.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Win/WidePath.h"

class ResourceModule;

inline constexpr int kTaskPaneStateSlots = 61;
inline constexpr unsigned kTaskPaneDefaultResource = 10519;
inline constexpr const wchar_t* kTaskPaneFileName = L"ProTaskPaneStates.xml";

struct CTaskPaneStateCommand {
    int id = 0;  // 0 for a name the command table does not know
    std::wstring name;
    std::wstring label;
};

class CTaskPaneStateGroup {
public:
    CTaskPaneStateGroup(std::wstring caption, bool collapsed) : caption_(std::move(caption)), collapsed_(collapsed) {}

    const std::wstring& GetCaption() const { return caption_; }
    int GetCollapsed() const { return collapsed_; }
    void SetCollapsed(int collapsed) { collapsed_ = collapsed ? 1 : 0; }
    int GetPaneIndex() const { return paneIndex_; }
    void SetPaneIndex(int index) { paneIndex_ = index; }

    int GetCommandCount() const { return static_cast<int>(commands_.size()); }
    int GetCommandId(int index) const;  // -1 outside the range
    std::wstring GetCommandLabel(int index) const;
    std::wstring GetCommandName(int index) const;

    // Appends a command. A non-zero id without a string in `module` (null: the default module) is
    // dropped and false returned; id 0 gets an empty label and keeps its name for the next save.
    bool AddCommand(int id, const std::wstring& name, const ResourceModule* module);

private:
    std::wstring caption_;
    int collapsed_ = 0;
    int paneIndex_ = -1;
    std::vector<CTaskPaneStateCommand> commands_;
};

class CTaskPaneState {
public:
    int GetNumber() const { return number_; }
    const std::wstring& GetName() const { return name_; }
    int GetGroupCount() const { return static_cast<int>(groups_.size()); }
    CTaskPaneStateGroup* GetGroup(int index) const;

private:
    friend class CTaskPaneStates;
    int number_ = 0;
    std::wstring name_;
    std::vector<std::unique_ptr<CTaskPaneStateGroup>> groups_;
};

// The label a command's string shows: of its pieces between line feeds (empty ones skipped) the
// second, else the first.
std::wstring TaskCommandLabel(const std::wstring& text);

// The state names and numbers, and the command names and ids.
const std::map<std::wstring, int>& TaskPaneStateTable();
const std::map<std::wstring, int>& TaskPaneCommandTable();

class CTaskPaneStates {
public:
    // `folder` is where the file lives; `module` (null: the default) gives the labels and the
    // default file.
    CTaskPaneStates(std::filesystem::path folder, const ResourceModule* module = nullptr);
    // Saves, unless the load failed.
    ~CTaskPaneStates();
    CTaskPaneStates(const CTaskPaneStates&) = delete;
    CTaskPaneStates& operator=(const CTaskPaneStates&) = delete;

    bool Load();
    // Writes the store through a temporary file renamed into place; never after a failed load.
    bool Save();
    // Null for an empty slot or a number outside 0 to 60.
    CTaskPaneState* GetState(int number) const;

    std::filesystem::path FilePath() const { return folder_ / win::PathOfWide(kTaskPaneFileName); }

private:
    bool Fill(const std::vector<uint8_t>& bytes, std::wstring& error);
    bool WriteDefault(std::wstring& error);

    std::filesystem::path folder_;
    const ResourceModule* module_;
    bool loaded_ = false;
    std::array<std::unique_ptr<CTaskPaneState>, kTaskPaneStateSlots> states_;
};
