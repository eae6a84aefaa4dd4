// Component interfaces by id: a consumer (a frame) registers providers and listeners.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "PlugInABI/PlugInCommon.h"

// A provider answers requests for the interfaces it was registered for.
class IComponentProvider {
public:
    virtual ~IComponentProvider() = default;
    virtual void* Request(const PI_GUID& id) = 0;
};

// A listener is told of a value for an interface id.
class IComponentListener {
public:
    virtual ~IComponentListener() = default;
    virtual void Notify(const PI_GUID& id, intptr_t value) = 0;
};

// The registrations of one consumer.
class CComponentManager {
public:
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", the key of the maps.
    static std::string IdText(const PI_GUID& id);

    // Replaces an earlier provider of the id.
    void Register(const PI_GUID& id, IComponentProvider* provider);
    // Removes the id's provider when it is this one.
    void Unregister(const PI_GUID& id, IComponentProvider* provider);
    // The provider's answer; null when none is registered.
    void* Query(const PI_GUID& id);
    // Listeners are added at the front: the latest is told first.
    void AddListener(const PI_GUID& id, IComponentListener* listener);
    void RemoveListener(const PI_GUID& id, IComponentListener* listener);
    void Notify(const PI_GUID& id, intptr_t value);

private:
    std::mutex lock_;
    std::map<std::string, IComponentProvider*> providers_;
    std::map<std::string, std::list<IComponentListener*>> listeners_;
};

// A consumer of component interfaces (the frames). Each has its own manager.
class IComponentConsumer {
public:
    virtual ~IComponentConsumer() = default;
    virtual void RegisterInterface(const PI_GUID& id, IComponentProvider* provider) {
        components_.Register(id, provider);
    }
    virtual void UnregisterInterface(const PI_GUID& id, IComponentProvider* provider) {
        components_.Unregister(id, provider);
    }
    virtual void* QueryInterface(const PI_GUID& id) { return components_.Query(id); }
    virtual void AddInterfaceListener(const PI_GUID& id, IComponentListener* listener) {
        components_.AddListener(id, listener);
    }
    virtual void RemoveInterfaceListener(const PI_GUID& id, IComponentListener* listener) {
        components_.RemoveListener(id, listener);
    }
    virtual void NotifyInterfaceListeners(const PI_GUID& id, intptr_t value) { components_.Notify(id, value); }
    CComponentManager& Components() { return components_; }

private:
    CComponentManager components_;
};
