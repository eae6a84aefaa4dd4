// The commands that the loaded command-extension plug-ins offer, with their command ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlugIns/PlugInKinds.h"

class CPlugInManager;

// One command of one command extension.
struct CCmdExtInfo {
    ZO_DidiVa* plugIn = nullptr;
    int commandIndex = 0;
    uint32_t value = 0;   // the host value of the command record
    uint16_t commandId = 0;
    int kind = 0;         // 0 to 6, from the placement flags
    bool known = false;   // the file is one of the built-in extensions
    bool hidden = false;
    std::wstring name;    // the command's name as the host lists it
};

// A file handed to a command.
struct CCmdExtFile {
    std::wstring path;
    uint32_t flags = 0;
};

// The host's services offered to command extensions (table slots 5, 7, 8 and 13); the
// program installs them once. Every other slot answers -4.
struct CmdExtHostServices {
    CXP_FileInfoFn fileInfo = nullptr;
    CXP_ImageFn image = nullptr;
    CXP_ImageFn page = nullptr;
    CXP_FieldFn field = nullptr;
};
void SetCmdExtHostServices(const CmdExtHostServices& services);
// The 19-slot table as handed to the plug-ins.
CXP_HostCallbacks GetCmdExtHostCallbacks();

class CCmdExtList {
public:
    static constexpr uint16_t kFirstFreeId = 2548;

    // The built-in extensions: file name, menu slot, fixed command id.
    struct KnownCmdExt {
        const wchar_t* fileName;
        int menuSlot;
        uint16_t commandId;
    };
    static const KnownCmdExt kKnownCmdExtTable[8];
    // The kind of a command from its placement flags.
    static int KindFromPlacement(uint32_t placement);
    // The four-letter tag of a file by its extension (JPG, PNG, GIF, TIFF, BMP, ...).
    static uint32_t FormatTagOfPath(const std::wstring& path);

    explicit CCmdExtList(CPlugInManager* manager = nullptr) : manager_(manager) {}

    // One entry per command of every loaded command extension, in plug-in and command order.
    void Build();
    void Build(CPlugInManager* manager) {
        manager_ = manager;
        Build();
    }
    int GetCount() const { return int(items_.size()); }
    const CCmdExtInfo* GetAt(int index) const;
    const CCmdExtInfo* FindById(uint16_t commandId) const;
    bool HasCommand(const wchar_t* fileName, int commandIndex) const;
    // Runs the command of that id on the files; 0 when no entry has the id, else the call's result.
    int32_t Invoke(void* parentWindow, const std::vector<CCmdExtFile>& files, uint16_t commandId, void* browser);
    int32_t RunCommand(void* parentWindow, const std::vector<CCmdExtFile>& files, uint16_t commandId, void* browser) {
        return Invoke(parentWindow, files, commandId, browser);
    }
    // Runs the first command of the extension with that file name; 0 when none.
    int32_t InvokeByFileName(void* parentWindow, const std::vector<CCmdExtFile>& files, const wchar_t* fileName,
                             void* browser);
    // The plug-in's command record for an id, or null.
    const CXP_CommandInfo* GetCommandRecord(uint16_t commandId) const;

    // Sub-menu positions 0 to 3 (-1 when the frame has no such menu); set by the frame.
    int GetSubMenuPosition(int slot) const { return slot >= 0 && slot < 4 ? subMenus_[slot] : -1; }
    void SetSubMenuPosition(int slot, int position) {
        if (slot >= 0 && slot < 4) subMenus_[slot] = position;
    }
    // The iteration cursor the menu bar walks the list with.
    void ResetCursor() { cursor_ = 0; }
    const CCmdExtInfo* Next() { return GetAt(cursor_++); }

private:
    int32_t InvokeItem(const CCmdExtInfo& item, void* parentWindow, const std::vector<CCmdExtFile>& files);

    CPlugInManager* manager_;
    std::vector<CCmdExtInfo> items_;
    int subMenus_[4] = {-1, -1, -1, -1};
    int cursor_ = 0;
};
