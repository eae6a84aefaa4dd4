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

// One event, written whole when it goes out of scope: Event("selection changed").Add("count", 2).
class Event {
public:
    explicit Event(std::string_view name) : enabled_(Enabled()) {
        if (!enabled_) return;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        line_ = "{\"t\":" + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
        Add("event", name);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        if (!enabled_) return;
        line_ += "}\n";
        static std::mutex writing;  // one write per line keeps lines whole; the lock keeps their order
        const std::lock_guard lock(writing);
        [[maybe_unused]] const ssize_t written = ::write(LogDescriptor(), line_.data(), line_.size());
    }
    // A text field, UTF-8.
    Event& Add(std::string_view key, std::string_view text) {
        if (!enabled_) return *this;
        Key(key);
        Quote(text);
        return *this;
    }
    Event& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
    Event& Add(std::string_view key, long long number) {
        if (enabled_) Key(key), line_ += std::to_string(number);
        return *this;
    }
    Event& Add(std::string_view key, int number) { return Add(key, static_cast<long long>(number)); }
    Event& Add(std::string_view key, bool flag) {
        if (enabled_) Key(key), line_ += flag ? "true" : "false";
        return *this;
    }

private:
    void Key(std::string_view key) {
        line_ += ',';
        Quote(key);
        line_ += ':';
    }
    void Quote(std::string_view text) {
        line_ += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                line_ += '\\';
                line_ += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                line_ += escaped;
            } else {
                line_ += c;
            }
        }
        line_ += '"';
    }

    bool enabled_;
    std::string line_;
};

}  // namespace test_events
