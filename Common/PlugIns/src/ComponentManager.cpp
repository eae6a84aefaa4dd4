#include "PlugIns/ComponentManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

std::string CComponentManager::IdText(const PI_GUID& id) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", id.data1, id.data2,
                  id.data3, id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5],
                  id.data4[6], id.data4[7]);
    return text;
}

void CComponentManager::Register(const PI_GUID& id, IComponentProvider* provider) {
    std::lock_guard<std::mutex> hold(lock_);
    if (provider) providers_[IdText(id)] = provider;
}

void CComponentManager::Unregister(const PI_GUID& id, IComponentProvider* provider) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = providers_.find(IdText(id));
    if (it != providers_.end() && (!provider || it->second == provider)) providers_.erase(it);
}

void* CComponentManager::Query(const PI_GUID& id) {
    IComponentProvider* provider = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = providers_.find(IdText(id));
        if (it != providers_.end()) provider = it->second;
    }
    // Asked without the lock: a provider may register or query in turn.
    return provider ? provider->Request(id) : nullptr;
}

void CComponentManager::AddListener(const PI_GUID& id, IComponentListener* listener) {
    if (!listener) return;
    std::lock_guard<std::mutex> hold(lock_);
    listeners_[IdText(id)].push_front(listener);
}

void CComponentManager::RemoveListener(const PI_GUID& id, IComponentListener* listener) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = listeners_.find(IdText(id));
    if (it == listeners_.end()) return;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end()) list.erase(found);
    if (list.empty()) listeners_.erase(it);
}

void CComponentManager::Notify(const PI_GUID& id, intptr_t value) {
    std::vector<IComponentListener*> copy;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = listeners_.find(IdText(id));
        if (it == listeners_.end()) return;
        copy.assign(it->second.begin(), it->second.end());
    }
    // A listener may remove itself while it is told.
    for (IComponentListener* l : copy) l->Notify(id, value);
}
