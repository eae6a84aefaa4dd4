// Plays the sound annotation of an item in a hidden media control of its own (the toolkit's
// GStreamer player) and tells its owner when playing starts, ends and is stopped. The browser
// frame and the viewer each keep one, and compare the remembered item to decide whether a second
// request for the same item stops it. It runs on the user-interface thread, where the media
// events arrive.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class wxFrame;
class wxMediaCtrl;
class wxMediaEvent;

class SoundAnnotationPlayer {
public:
    // The event codes the callback gets.
    enum Event { kStarted = 1, kEnded = 2, kStopped = 3 };
    // Message 606: playing could not start (formatted with the player's reason).
    static constexpr unsigned kCannotPlayText = 606;
    // How long Play waits for a sound to start playing.
    static constexpr int kStartWaitMs = 3000;
    using Callback = std::function<void(intptr_t user, int event)>;

    SoundAnnotationPlayer() = default;
    // A sound still playing is stopped (without a report) and its media freed first.
    ~SoundAnnotationPlayer();
    SoundAnnotationPlayer(const SoundAnnotationPlayer&) = delete;
    SoundAnnotationPlayer& operator=(const SoundAnnotationPlayer&) = delete;

    // Closes a sound still playing (no end report for it), then plays `file`. 1 when playing
    // started (the item is remembered and the callback gets kStarted); 0 for a file the player
    // cannot play (silently) or a start that failed (message 606).
    int Play(const std::wstring& file, const wchar_t* itemText, int itemValue, Callback callback, intptr_t user);
    // Forgets the item; when a sound is open closes it, reports kStopped and returns 1. The
    // callback is forgotten in every case.
    int Stop();
    bool IsPlaying() const;
    // The remembered item: null and 0 when nothing plays.
    const wchar_t* GetItemText() const { return m_itemText ? m_itemText->c_str() : nullptr; }
    int GetItemValue() const { return m_itemValue; }
    // The length of the open sound in milliseconds, as the player reports it; 0 when none.
    long GetLengthMs() const;

private:
    void CloseMedia();
    void OnFinished(wxMediaEvent& event);

    wxFrame* m_hidden = nullptr;
    wxMediaCtrl* m_media = nullptr;
    bool m_starting = false;            // Play waits for the sound to start
    bool m_endedWhileStarting = false;  // and it ended meanwhile
    Callback m_callback;
    intptr_t m_user = 0;
    std::wstring m_file;
    std::optional<std::wstring> m_itemText;
    int m_itemValue = 0;
};
