// The test event log: when LUMVUE_TEST_EVENTS names a file, the program appends one JSON line per
// event, {"t":<monotonic ns>,"event":"<name>",<fields>}, so that a test or a benchmark outside the
// program sees what the user would see and when. Unset, an event costs one test of a flag.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace test_events {

// The log's descriptor, -1 when the variable is unset or the file cannot be opened.
inline int LogDescriptor() {
    static const int fd = [] {
        const char* path = std::getenv("LUMVUE_TEST_EVENTS");
        return path && *path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

inline bool Enabled() { return LogDescriptor() >= 0; }

// Fields of a JSON object, written in the order they are added; `Event` and `List` build on it.
class Fields {
public:
    explicit Fields(bool enabled) : enabled_(enabled) {}
    bool enabled() const { return enabled_; }
    const std::string& text() const { return text_; }

    // A text field, UTF-8.
    Fields& Add(std::string_view key, std::string_view text) {
        if (!enabled_) return *this;
        Key(key);
        Quote(text);
        return *this;
    }
    Fields& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
    Fields& Add(std::string_view key, const std::string& text) { return Add(key, std::string_view(text)); }
    Fields& Add(std::string_view key, long long number) {
        if (enabled_) Key(key), text_ += std::to_string(number);
        return *this;
    }
    Fields& Add(std::string_view key, int number) { return Add(key, static_cast<long long>(number)); }
    Fields& Add(std::string_view key, bool flag) {
        if (enabled_) Key(key), text_ += flag ? "true" : "false";
        return *this;
    }

protected:
    // A value already in JSON form (an array or an object).
    void AddJson(std::string_view key, const std::string& json) {
        if (!enabled_) return;
        Key(key);
        text_ += json;
    }

private:
    void Key(std::string_view key) {
        if (!text_.empty()) text_ += ',';
        Quote(key);
        text_ += ':';
    }
    void Quote(std::string_view text) {
        text_ += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                text_ += '\\';
                text_ += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                text_ += escaped;
            } else {
                text_ += c;
            }
        }
        text_ += '"';
    }

    bool enabled_;
    std::string text_;
};

// A JSON array of objects, one per Next(): List items; items.Next().Add("name", "a.jpg").
class List {
public:
    List() : enabled_(Enabled()) {}
    Fields& Next() {
        if (enabled_) objects_.emplace_back(true);
        return enabled_ ? objects_.back() : disabled_;
    }
    std::string Json() const {
        std::string json = "[";
        for (const Fields& object : objects_) json += (json.size() > 1 ? ",{" : "{") + object.text() + "}";
        return json + "]";
    }

private:
    bool enabled_;
    std::vector<Fields> objects_;
    Fields disabled_{false};
};

// One event, written whole when it goes out of scope: Event("selection changed").Add("count", 2).
class Event : public Fields {
public:
    explicit Event(std::string_view name) : Fields(Enabled()) {
        if (!enabled()) return;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        Add("t", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        Add("event", name);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        if (!enabled()) return;
        const std::string line = "{" + text() + "}\n";
        static std::mutex writing;  // one write per line keeps lines whole; the lock keeps their order
        const std::lock_guard lock(writing);
        [[maybe_unused]] const ssize_t written = ::write(LogDescriptor(), line.data(), line.size());
    }
    template <typename Value>
    Event& Add(std::string_view key, const Value& value) {
        Fields::Add(key, value);
        return *this;
    }
    Event& Add(std::string_view key, const char* text) {
        Fields::Add(key, text);
        return *this;
    }
    Event& Add(std::string_view key, const List& list) {
        if (enabled()) AddJson(key, list.Json());
        return *this;
    }
};

// A test holds a worker at a named point: while the file "<log>.hold-<name>" exists the calling
// thread waits there (a worker only, never the user-interface thread), so that a test sees a
// long job's windows while it still runs, whatever the machine's speed. `stop` ends the wait
// early (the job was cancelled). Without the log, or without the file, it returns at once.
inline void HoldWhileAsked(std::string_view name, bool (*stop)(void*) = nullptr, void* context = nullptr) {
    if (!Enabled()) return;
    const std::string hold = std::string(std::getenv("LUMVUE_TEST_EVENTS")) + ".hold-" + std::string(name);
    bool told = false;
    while (::access(hold.c_str(), F_OK) == 0 && !(stop && stop(context))) {
        if (!told) Event("held").Add("at", name);
        told = true;
        ::usleep(20000);
    }
}

}  // namespace test_events
