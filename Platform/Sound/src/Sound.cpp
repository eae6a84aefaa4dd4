/*
 * Plays sounds through a replaceable process-wide player, by default one built on libcanberra. The
 * two free functions reject empty input, reduce the flags to one async bit and call the current
 * player. In CanberraPlayer both kinds of sound end in Play, bytes by way of a temporary file, and
 * a shared Wait record links each playback to its finish callback, which wakes a waiting caller
 * and removes that file.
 */
#include "Sound/Sound.h"

#include <canberra.h>

#include "Win/TempFolder.h"

#include <condition_variable>
#include <cstdio>
#include <string>
#include <mutex>
#include <unistd.h>

namespace {

// One libcanberra context for the process, made on first use.
class CanberraPlayer : public ISoundPlayer {
public:
    ~CanberraPlayer() override {
        if (m_context)
            ca_context_destroy(m_context);
    }

    bool PlayFile(const std::filesystem::path& file, bool async) override {
        return Play(file, async, false);
    }

    bool PlayWave(const std::vector<uint8_t>& wave, bool async) override {
        // libcanberra plays files only: the bytes go to a private temporary file in the user's
        // temporary folder, removed once the sound is over (or could not start).
        const std::filesystem::path folder = win::UserTempFolder();
        if (folder.empty())
            return false;
        // mkstemp replaces the X's in place and creates the file, so name holds the real path
        // afterwards.
        std::string name = (folder / "lumvue-sound-XXXXXX").string();
        const int fd = mkstemp(name.data());
        if (fd < 0)
            return false;
        // A short write counts as failure too: a truncated sound is deleted, not played.
        const bool written = ::write(fd, wave.data(), wave.size()) == ssize_t(wave.size());
        ::close(fd);
        if (!written) {
            std::remove(name.c_str());
            return false;
        }
        return Play(name, async, true);
    }

private:
    // State of one playback. removeFile stays empty for a caller's own file, which must not be
    // deleted.
    struct Wait {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::string removeFile;
    };

    // Takes only the record's mutex, never m_mutex: a synchronous Play still holds m_mutex while
    // it waits, so locking it here would deadlock.
    static void Finished(ca_context*, uint32_t, int, void* userdata) {
        auto* wait = static_cast<Wait*>(userdata);
        std::string remove;
        {
            std::lock_guard lock(wait->mutex);
            remove = wait->removeFile;
            wait->finished = true;
        }
        wait->done.notify_all();
        if (!remove.empty())
            std::remove(remove.c_str());
    }

    bool Play(const std::filesystem::path& file, bool async, bool temporary) {
        std::lock_guard lock(m_mutex);
        if (!m_context && ca_context_create(&m_context) != CA_SUCCESS) {
            // Back to null, so that the next call tries again and the destructor has nothing to
            // destroy.
            m_context = nullptr;
            if (temporary)
                std::remove(file.c_str());
            return false;
        }
        ca_proplist* props = nullptr;
        ca_proplist_create(&props);
        ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, file.c_str());
        // The callback may run after an asynchronous call returned, so its record is shared.
        auto wait = std::make_shared<Wait>();
        if (temporary)
            wait->removeFile = file.string();
        // The callback gets its own heap-held reference, which keeps the record alive after Play
        // returns. It is deleted exactly once: by the callback, or below when the playback could
        // not start.
        auto* held = new std::shared_ptr<Wait>(wait);
        const int result = ca_context_play_full(
            m_context, 0, props,
            [](ca_context* c, uint32_t id, int code, void* userdata) {
                auto* owner = static_cast<std::shared_ptr<Wait>*>(userdata);
                Finished(c, id, code, owner->get());
                delete owner;
            },
            held);
        ca_proplist_destroy(props);
        if (result != CA_SUCCESS) {
            delete held;
            if (temporary)
                std::remove(file.c_str());
            return false;
        }
        if (!async) {
            std::unique_lock waitLock(wait->mutex);
            // The predicate covers a callback that ran before the wait began, whose notification
            // would otherwise be missed.
            wait->done.wait(waitLock, [&] { return wait->finished; });
        }
        return true;
    }

    std::mutex m_mutex;
    ca_context* m_context = nullptr;
};

std::mutex g_mutex;
std::shared_ptr<ISoundPlayer> g_player;

}  // namespace

void SetSoundPlayer(std::shared_ptr<ISoundPlayer> player) {
    std::lock_guard lock(g_mutex);
    g_player = std::move(player);
}

// Returns a reference of the caller's own, so a player replaced during a sound lives until that
// call ends.
std::shared_ptr<ISoundPlayer> GetSoundPlayer() {
    std::lock_guard lock(g_mutex);
    if (!g_player)
        g_player = std::make_shared<CanberraPlayer>();
    return g_player;
}

bool PlaySoundFile(const std::filesystem::path& file, DWORD flags) {
    if (file.empty())
        return false;
    // SND_SYNC is zero and cannot be tested for; a missing SND_ASYNC bit means waiting. SND_ASYNC
    // | SND_NOWAIT | SND_FILENAME is 0x00022001, whose lowest bit is set, so async is true.
    return GetSoundPlayer()->PlayFile(file, (flags & SND_ASYNC) != 0);
}

bool PlaySoundWave(const std::vector<uint8_t>& wave, DWORD flags) {
    if (wave.empty())
        return false;
    return GetSoundPlayer()->PlayWave(wave, (flags & SND_ASYNC) != 0);
}
