// Catalog notifications: what a catalog change tells the application, and the handler
// base through which the application hears of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CNotification {
public:
    enum Kind : int { kMaintenance = 0, kUpdate = 1 };

    CNotification(int kind, std::wstring_view name) : m_kind(kind), m_name(name) {}
    CNotification(const CNotification&) = delete;
    CNotification& operator=(const CNotification&) = delete;
    virtual ~CNotification() = default;

    // Writes the subclass's values into a new payload; the base has none (0).
    virtual int Pack() { return 0; }
    // Reads the subclass's values from the payload; 0 when it cannot.
    virtual int Unpack() { return 0; }
    // Takes the other notification's news into this one; nonzero when it did, so that
    // the other can be dropped.
    virtual int Merge(const CNotification& other) { return 0; }
    // The change flags that the pending list compares; 0 for notifications without.
    virtual uint32_t GetChangeFlags() const { return 0; }

    int GetKind() const { return m_kind; }
    std::wstring GetName() const { return m_name; }
    const uint8_t* GetPayload() const { return m_payload.empty() ? nullptr : m_payload.data(); }
    int GetPayloadSize() const { return int(m_payload.size()); }
    // Copies the other's name, kind and payload.
    void Assign(const CNotification& other);

    // Names the catalog connection uses: the name is its catalog folder.
    int Serialize() { return Pack(); }
    int Deserialize() { return Unpack(); }
    std::wstring GetCatalogFolder() const { return GetName(); }

protected:
    void SetPayload(std::vector<uint8_t> payload) { m_payload = std::move(payload); }

private:
    int m_kind;
    std::wstring m_name;
    std::vector<uint8_t> m_payload;  // always owned
};

// A maintenance step's news: two values.
class CDBMaintenanceNotif : public CNotification {
public:
    explicit CDBMaintenanceNotif(std::wstring_view name) : CNotification(kMaintenance, name) {}

    // Eight bytes: the first value, then the second (little-endian).
    int Pack() override;
    int Unpack() override;

    int32_t Value1 = 0;
    int32_t Value2 = 0;
};

// The application's handlers derive from this; Handle is called on the thread of the
// request that ends, never only on the user-interface thread.
class CNotificationHandlers {
public:
    virtual ~CNotificationHandlers() = default;
    virtual int Handle(CNotification* notification) { return 1; }
};
