#include "Foundation/ResourceModule.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<const ResourceModule*> g_defaultModule{nullptr};

const ResourceModule* Resolve(const ResourceModule* module) {
    return module ? module : g_defaultModule.load(std::memory_order_acquire);
}

bool CopyBlock(const std::map<UINT, std::vector<uint8_t>>& blocks, UINT id, std::vector<uint8_t>& bytes) {
    auto it = blocks.find(id);
    if (it == blocks.end()) return false;
    bytes = it->second;
    return true;
}
}  // namespace

bool ResourceModule::LoadString(UINT id, std::wstring& text) const {
    auto it = strings_.find(id);
    if (it == strings_.end()) return false;
    text = it->second;
    return true;
}

void ResourceModule::SetString(UINT id, std::wstring text) { strings_[id] = std::move(text); }

bool ResourceModule::LoadData(UINT id, std::vector<uint8_t>& bytes) const { return CopyBlock(data_, id, bytes); }

void ResourceModule::SetData(UINT id, std::vector<uint8_t> bytes) { data_[id] = std::move(bytes); }

bool ResourceModule::LoadDialogLayout(UINT id, std::vector<uint8_t>& bytes) const {
    return CopyBlock(layouts_, id, bytes);
}

void ResourceModule::SetDialogLayout(UINT id, std::vector<uint8_t> bytes) { layouts_[id] = std::move(bytes); }

HGLOBAL LoadDialogTemplate(const ResourceModule* module, UINT id) {
    std::vector<uint8_t> bytes;
    module = Resolve(module);
    if (!module || !module->LoadDialogLayout(id, bytes)) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block || bytes.empty()) return block;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(p));
    GlobalUnlock(block);
    return block;
}

std::wstring LoadResourceString(const ResourceModule* module, UINT id) {
    std::wstring text;
    module = Resolve(module);
    if (!module || !module->LoadString(id, text)) return {};
    return text;
}

int LoadResourceString(const ResourceModule* module, UINT id, wchar_t* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = L'\0';
    std::wstring text = LoadResourceString(module, id);
    size_t n = std::min(text.size(), size_t(size - 1));
    text.copy(buffer, n);
    buffer[n] = L'\0';
    return int(n);
}

void SetDefaultResourceModule(const ResourceModule* module) {
    g_defaultModule.store(module, std::memory_order_release);
}

const ResourceModule* GetDefaultResourceModule() { return g_defaultModule.load(std::memory_order_acquire); }
