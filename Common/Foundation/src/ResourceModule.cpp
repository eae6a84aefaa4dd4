#include "Foundation/ResourceModule.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<const ResourceModule*> g_defaultModule{nullptr};

const ResourceModule* Resolve(const ResourceModule* module) {
    return module ? module : g_defaultModule.load(std::memory_order_acquire);
}
}  // namespace

bool ResourceModule::LoadString(UINT id, std::wstring& text) const {
    auto it = strings_.find(id);
    if (it == strings_.end()) return false;
    text = it->second;
    return true;
}

void ResourceModule::SetString(UINT id, std::wstring text) { strings_[id] = std::move(text); }

bool ResourceModule::LoadData(UINT id, std::vector<uint8_t>& bytes) const {
    auto it = data_.find(id);
    if (it == data_.end()) return false;
    bytes = it->second;
    return true;
}

void ResourceModule::SetData(UINT id, std::vector<uint8_t> bytes) { data_[id] = std::move(bytes); }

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
