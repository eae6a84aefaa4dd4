#include "PlugIns/CmdExtList.h"

#include <cwctype>
#include <mutex>

#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

std::mutex g_servicesLock;
CmdExtHostServices g_services;

int32_t NotSupported(void*, void*, void*) { return PI_E_NOT_SUPPORTED; }
int32_t NoFileInfo(const char*, CXP_ImageFileInfo*) { return PI_E_NOT_SUPPORTED; }
int32_t NoImage(const char*, CXP_ImageRequest*) { return PI_E_NOT_SUPPORTED; }
int32_t NoField(const char*, int32_t, CXP_FieldRequest*) { return PI_E_NOT_SUPPORTED; }

}  // namespace

void SetCmdExtHostServices(const CmdExtHostServices& services) {
    std::lock_guard<std::mutex> hold(g_servicesLock);
    g_services = services;
}

CXP_HostCallbacks GetCmdExtHostCallbacks() {
    CmdExtHostServices s;
    {
        std::lock_guard<std::mutex> hold(g_servicesLock);
        s = g_services;
    }
    CXP_HostCallbacks t;
    t.slot0 = t.slot1 = t.slot2 = t.slot3 = t.slot4 = t.slot6 = NotSupported;
    t.slot9 = t.slot10 = t.slot11 = t.slot12 = NotSupported;
    t.slot14 = t.slot15 = t.slot16 = t.slot17 = t.slot18 = NotSupported;
    t.fileInfo = s.fileInfo ? s.fileInfo : NoFileInfo;
    t.image = s.image ? s.image : NoImage;
    t.page = s.page ? s.page : NoImage;
    t.field = s.field ? s.field : NoField;
    return t;
}

const CCmdExtList::KnownCmdExt CCmdExtList::kKnownCmdExtTable[8] = {
    {L"CX_Obrindel.apl", 1, 2070},     {L"CX_Doverel.apl", 2, 2073},      {L"CX_Pirrolet.apl", 0, 2071},
    {L"CX_Tavrel.apl", 1, 2072},       {L"Ferrovane.apl", 0, 21803},      {L"CX_TavrelMobile.apl", 1, 2066},
    {L"CX_Brillotte.apl", 1, 2074},    {L"CX_Hobbrin.apl", 0, 2397},
};

int CCmdExtList::KindFromPlacement(uint32_t p) {
    if (p & 0x40) return 6;
    if ((p & 0x10) || p == 0) return 1;
    if (p & 0x3) return 5;
    if (p & 0x4) return 2;
    if (p & 0x8) return 4;
    if (p & 0x20) return 1;
    return 0;
}

uint32_t CCmdExtList::FormatTagOfPath(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return 0;
    std::string ext;
    for (wchar_t c : path.substr(dot + 1)) ext += char(std::towupper(wint_t(c)) & 0x7F);
    if (ext == "JPEG" || ext == "JPE") ext = "JPG";
    if (ext == "TIF") ext = "TIFF";
    if (ext.size() > 4) return 0;
    uint32_t tag = 0;
    for (size_t i = 0; i < ext.size(); ++i) tag |= uint32_t(uint8_t(ext[i])) << (8 * i);
    return tag;
}

void CCmdExtList::Build() {
    items_.clear();
    cursor_ = 0;
    if (!manager_) return;
    for (int i = 0; i < manager_->GetCommandExtensionCount(); ++i) {
        ZO_DidiVa* p = manager_->GetCommandExtension(i);
        if (!p || !p->IsLoaded()) continue;
        const auto& commands = p->GetCommands();
        for (size_t c = 0; c < commands.size(); ++c) {
            CCmdExtInfo item;
            item.plugIn = p;
            item.commandIndex = int(c);
            item.value = commands[c].hostValue;
            item.kind = KindFromPlacement(commands[c].placement);
            item.name = win::Utf8ToWide(commands[c].name);
            item.hidden = !p->IsEnabled();
            uint16_t id = 0;
            for (const auto& row : kKnownCmdExtTable) {
                if (!FileNameEquals(p->GetFileName(), row.fileName)) continue;
                item.known = true;
                if (c == 0) id = row.commandId;  // the fixed id is the extension's first command
            }
            item.commandId = id ? id : uint16_t(kFirstFreeId + items_.size());
            items_.push_back(std::move(item));
        }
    }
}

const CCmdExtInfo* CCmdExtList::GetAt(int index) const {
    return index >= 0 && size_t(index) < items_.size() ? &items_[size_t(index)] : nullptr;
}

const CCmdExtInfo* CCmdExtList::FindById(uint16_t commandId) const {
    for (const auto& item : items_)
        if (item.commandId == commandId) return &item;
    return nullptr;
}

bool CCmdExtList::HasCommand(const wchar_t* fileName, int commandIndex) const {
    if (!fileName) return false;
    for (const auto& item : items_)
        if (item.commandIndex == commandIndex && FileNameEquals(item.plugIn->GetFileName(), fileName)) return true;
    return false;
}

int32_t CCmdExtList::InvokeItem(const CCmdExtInfo& item, void* parentWindow, const std::vector<CCmdExtFile>& files) {
    // The paths live as long as the call; the plug-in must not keep them.
    std::vector<std::string> paths;
    paths.reserve(files.size());
    std::vector<CXP_FileInfo> records(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        paths.push_back(win::WideToUtf8(files[i].path));
        records[i] = CXP_FileInfo{files[i].flags, paths.back().c_str(), FormatTagOfPath(files[i].path), 0, 0};
    }
    CXP_InvokeInfo invoke{};
    invoke.magic = CXP_INVOKE_MAGIC;
    invoke.command = item.commandIndex;
    invoke.fileCount = int32_t(records.size());
    invoke.files = records.empty() ? nullptr : records.data();
    invoke.parent = parentWindow;
    invoke.callbacks = GetCmdExtHostCallbacks();
    int32_t word = 0;
    return item.plugIn->InvokeCommand(&invoke, &word);
}

int32_t CCmdExtList::Invoke(void* parentWindow, const std::vector<CCmdExtFile>& files, uint16_t commandId, void*) {
    const CCmdExtInfo* item = FindById(commandId);
    return item ? InvokeItem(*item, parentWindow, files) : 0;
}

int32_t CCmdExtList::InvokeByFileName(void* parentWindow, const std::vector<CCmdExtFile>& files,
                                      const wchar_t* fileName, void*) {
    if (!fileName) return 0;
    for (const auto& item : items_)
        if (FileNameEquals(item.plugIn->GetFileName(), fileName)) return InvokeItem(item, parentWindow, files);
    return 0;
}

const CXP_CommandInfo* CCmdExtList::GetCommandRecord(uint16_t commandId) const {
    const CCmdExtInfo* item = FindById(commandId);
    if (!item) return nullptr;
    const auto& commands = item->plugIn->GetCommands();
    return size_t(item->commandIndex) < commands.size() ? &commands[size_t(item->commandIndex)] : nullptr;
}
