// A drop target on a GTK widget that snapshots a drag's data before answering an effect. On the
// first motion of a drag it requests each offered target that the client knows, in the client's
// order, answers "no effect" until every answer has come, and keeps the snapshot for the rest of
// that drag; a drag that began in this process is not fetched at all (the client reads its live
// data object). Effects are the drop effects (copy 1, move 2, link 4); key states use the bits
// left button 1, right button 2, Shift 4, Ctrl 8, Alt 0x20. Everything runs on the toolkit's
// thread; nothing here waits for data.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dragdrop {

using Snapshot = std::map<std::string, std::vector<uint8_t>>;

struct DragState {
    uint32_t keyState = 0;      // buttons and modifiers now
    uint32_t sourceEffects = 0;  // what the source offers
    bool ownProcess = false;    // the drag began in this process
    bool ask = false;           // the source asks the user (GDK's "ask" action)
};

class IDropSiteClient {
public:
    virtual ~IDropSiteClient() = default;
    // The formats the client reads, in its order.
    virtual std::vector<std::string> Formats() = 0;
    // The data is known (snapshot empty for a drag of this process): the effect at the point.
    virtual uint32_t Enter(const Snapshot& data, const DragState& state, int x, int y) = 0;
    virtual uint32_t Over(const DragState& state, int x, int y) = 0;
    // The drop at the point with the effect last answered: the effect carried out, 0 for none.
    virtual uint32_t Drop(const DragState& state, uint32_t effect, int x, int y) = 0;
    virtual void Leave() = 0;
};

class DropSite {
public:
    // `widget` is the GtkWidget* of the window; the client must outlive the site.
    DropSite(void* widget, IDropSiteClient& client);
    ~DropSite();
    DropSite(const DropSite&) = delete;
    DropSite& operator=(const DropSite&) = delete;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// GDK's actions and modifier mask in the drop target's terms, and back.
uint32_t EffectsOfActions(unsigned actions);
unsigned ActionOfEffect(uint32_t effect);
uint32_t KeyStateOfModifiers(unsigned modifiers);

// The contents behind a URI through GIO (sftp:, smb:, mtp:, ... mounted by the desktop).
class UriStream {
public:
    static std::unique_ptr<UriStream> Open(const std::string& uri);
    ~UriStream();
    // Bytes read: 0 at the end, negative on failure.
    long Read(void* buffer, size_t size);

private:
    explicit UriStream(void* stream) : m_stream(stream) {}
    void* m_stream;
};

}  // namespace dragdrop
