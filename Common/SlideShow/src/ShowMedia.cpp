/*
 * Runs the sound and video of a show through two graphs, m_item for the current item's video or
 * annotation and m_music for the background, while group sounds are played by the item that owns
 * the group. The playback calls the At... methods at its start, transitions, pauses and stops, and
 * these open, run or pause the graphs. Graph events are posted to the host, and OnGraphEvent takes
 * them and tells the playback what ended. The free functions list music files, link groups, place
 * the video and change a graph's state.
 */
#include "SlideShow/ShowMedia.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "Media/MediaGraph.h"
#include "SlideShow/ShowEvents.h"
#include "SlideShow/SlideShowItem.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Run and Pause wait this long for the state change and go on whatever it was.
constexpr int kStateWaitMs = 500;

bool IsMusicName(const fs::path& name) {
    std::string ext = name.extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 names can be. Song.MP3 counts as music.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".mp3" || ext == ".wav" || ext == ".wma";
}

// Inside `folder` (both canonical): the path starts with all of the folder's parts.
bool IsInside(const fs::path& path, const fs::path& folder) {
    // Whole parts are compared and not characters, so /music2/a.mp3 is not inside /music.
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
        if (p == path.end() || *p != *f) return false;
    return true;
}

void WaitForState(media::CMediaGraph& graph) {
    media::FilterState state;
    graph.GetState(kStateWaitMs, state);
}

}  // namespace

std::vector<std::wstring> ListMusicFolder(const std::wstring& folder) {
    std::vector<std::wstring> names;
    std::error_code error;
    const fs::path root = fs::canonical(win::WideToUtf8(folder), error);
    if (error) return names;
    // Names come in the order the directory gives them, unsorted. An error while stepping ends the
    // loop, and the names found so far are returned.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const fs::path name = it->path().filename();
        if (!IsMusicName(name)) continue;
        // Kept apart from `error`, so one entry that cannot be read is skipped without ending the
        // walk.
        std::error_code entryError;
        if (it->is_symlink(entryError)) {
            // A link counts only when it leads to a file of this folder (or below it).
            const fs::path target = fs::canonical(it->path(), entryError);
            if (entryError || !IsInside(target, root) || !fs::is_regular_file(target, entryError)) continue;
        } else if (!it->is_regular_file(entryError)) {
            continue;
        }
        names.push_back(win::Utf8ToWide(name.string()));
    }
    return names;
}

void LinkAudioGroupItems(const std::vector<CSlideShowItem*>& items, const std::vector<WORD>& indexes) {
    if (indexes.empty() || size_t(indexes[0]) >= items.size()) return;
    CSlideShowItem* first = items[indexes[0]];
    // Links hold what GetIndex returns, while `indexes` are places in `items`. If the two agree,
    // {2, 5, 7} makes 2 the owner of all three, with next links 2 to 5, 5 to 7 and 7 to itself.
    const int owner = first->GetIndex();
    first->SetGroupOwner(owner);
    if (indexes.size() == 1) {
        // A group of one is both first and last, so both links point to the item itself.
        first->SetPrevLink(owner);
        first->SetNextLink(owner);
        return;
    }
    CSlideShowItem* before = first;
    for (size_t i = 1; i < indexes.size(); ++i) {
        if (size_t(indexes[i]) >= items.size()) return;
        CSlideShowItem* item = items[indexes[i]];
        item->SetPrevLink(before->GetIndex());
        item->SetGroupOwner(owner);
        before->SetNextLink(item->GetIndex());
        before = item;
    }
    // The last item links to itself, which marks the end of the chain.
    before->SetNextLink(before->GetIndex());
}

RECT PlaceVideo(int W, int H, int w, int h, bool stretch) {
    // A video whose size is not known fills the whole area, as a stretched one does.
    if (stretch || w <= 0 || h <= 0) return RECT{0, 0, W, H};
    if (w > W || h > H) {
        // The smaller factor keeps the whole picture inside. 1600 by 900 in 800 by 600 gives 0.5,
        // so 800 by 450 with top at 75. A video that already fits is centred at its own size and
        // not enlarged.
        const float f = std::min(float(W) / float(w), float(H) / float(h));
        w = int(std::trunc(float(w) * f + 0.5f));
        h = int(std::trunc(float(h) * f + 0.5f));
    }
    const int left = (W - w) / 2, top = (H - h) / 2;
    return RECT{left, top, left + w, top + h};
}

// ---- the show's media

CShowMedia::CShowMedia(IShowMediaHost& host, CShowPlayback& playback)
    : m_host(host), m_playback(playback), m_frames(std::make_shared<media::CFrameMailbox>()) {}

CShowMedia::~CShowMedia() {
    // The graphs are closed here, while the mailbox and the other members they work with still
    // exist.
    CloseItemMedia();
    CloseMusic();
}

std::unique_ptr<media::CMediaGraph> CShowMedia::NewGraph(const std::wstring& file, bool video) {
    if (file.empty()) return nullptr;
    auto graph = std::make_unique<media::CMediaGraph>();
    // The notify holds the host and not this object, so the host must outlive each graph made
    // here.
    IShowMediaHost* host = &m_host;
    graph->SetNotify([host](long) { host->PostGraphEvent(); });
    // The mailbox is handed over before the file is rendered, so the graph has it when it is
    // built.
    if (video) graph->SetFrameMailbox(m_frames);
    if (FAILED(graph->RenderFile(win::WideToUtf8(file), video))) return nullptr;
    // Mute belongs to the show: a graph made while it is on starts silent.
    if (m_mute) graph->SetVolume(media::kVolumeSilence);
    return graph;
}

BOOL CShowMedia::SetMusic(int mode, const std::wstring& file) {
    m_audioMode = mode;
    m_musicFile = file;
    // Only tells the playback whether there is music and in which mode; the file is opened later,
    // by AtPlay or OpenMusic.
    m_playback.SetMusic(!file.empty(), mode);
    return 1;
}

std::wstring CShowMedia::FolderEntry(const std::wstring& name) const {
    // A folder that already ends in a slash gets no second one.
    if (!m_musicFolder.empty() && m_musicFolder.back() == L'/') return m_musicFolder + name;
    return m_musicFolder + L'/' + name;
}

void CShowMedia::SetMusicFolder(const std::wstring& folder) {
    m_musicFolder = folder;
    m_musicFiles = ListMusicFolder(folder);
    m_musicIndex = 0;
    // A folder without music leaves the file and mode set earlier as they were.
    if (!m_musicFiles.empty()) SetMusic(1, FolderEntry(m_musicFiles[0]));
}

void CShowMedia::SetMute(bool on) {
    m_mute = on;
    const long volume = on ? media::kVolumeSilence : PercentToVolume(double(unsigned(m_musicVolume)) / 100.0);
    // Reaches only the graphs open now; NewGraph looks at m_mute for those made later.
    for (media::CMediaGraph* graph : {m_item.get(), m_music.get()})
        if (graph) graph->SetVolume(volume);
}

// ---- the primitives

bool CShowMedia::OpenAnnotation(int item) {
    CloseItemMedia();
    CSlideShowItem* slide = m_host.MediaItem(item);
    if (!slide) return false;
    m_item = NewGraph(slide->GetAnnotationFile(), false);
    if (m_item) LogShowSoundOpened(false, slide->GetAnnotationFile());
    return m_item != nullptr;
}

bool CShowMedia::OpenVideo(int item) {
    CloseItemMedia();
    CSlideShowItem* slide = m_host.MediaItem(item);
    // An image has no video to open, but the item media before it is closed by then all the same.
    if (!slide || slide->IsImage()) return false;
    m_item = NewGraph(slide->GetPath(), true);
    if (!m_item) return false;
    // Set only after the graph was made, because AtPause and AtPlay take it to mean that m_item is
    // a video.
    m_videoOnScreen = true;
    return true;
}

bool CShowMedia::OpenMusic(const std::wstring& file) {
    CloseMusic();
    m_music = NewGraph(file, false);
    if (m_music) m_musicOpened = file;
    if (m_music) LogShowSoundOpened(true, file);
    return m_music != nullptr;
}

void CShowMedia::CloseItemMedia() {
    m_videoOnScreen = false;
    // The graph goes before the mailbox is cleared, so it cannot put another frame there
    // afterwards.
    m_item.reset();
    m_frames->Clear();
}

void CShowMedia::CloseMusic() {
    m_music.reset();
    m_musicOpened.clear();
}

namespace {

HRESULT Change(media::CMediaGraph* graph, HRESULT (media::CMediaGraph::*change)()) {
    // Callers may pass a null graph and need no check of their own. The result is that of the
    // change itself, not of the wait after it.
    if (!graph) return E_FAIL;
    const HRESULT hr = (graph->*change)();
    WaitForState(*graph);
    return hr;
}

}  // namespace

HRESULT RunGraph(media::CMediaGraph* graph) { return Change(graph, &media::CMediaGraph::Run); }
HRESULT PauseGraph(media::CMediaGraph* graph) { return Change(graph, &media::CMediaGraph::Pause); }

void StopAndRewindGraph(media::CMediaGraph* graph) {
    if (!graph) return;
    // Ends in pause and not in stop, so the graph stands ready at its beginning for the next run.
    graph->Stop();
    graph->SetPositions(0);
    graph->Pause();
}

void CShowMedia::RunItemMedia() { RunGraph(m_item.get()); }
void CShowMedia::PauseItemMedia() { PauseGraph(m_item.get()); }
void CShowMedia::RunMusic() { RunGraph(m_music.get()); }
void CShowMedia::PauseMusic() { PauseGraph(m_music.get()); }

void CShowMedia::StopAndRewindItemMedia() { StopAndRewindGraph(m_item.get()); }

void CShowMedia::StopMusic() {
    // The graph stays open, so RunMusic can start it again; CloseMusic is what lets go of the
    // file.
    if (m_music) m_music->Stop();
}

// ---- the playback's moments

void CShowMedia::AtStart(int current, const ShowMediaState& state) {
    CSlideShowItem* item = m_host.MediaItem(current);
    if (!item) return;
    if (!item->IsImage()) {
        // The video is opened and held in pause for now; AtTransitionEnd opens it anew and runs
        // it.
        if (OpenVideo(current)) PauseItemMedia();
        return;
    }
    // The annotation is opened before the state is looked at, so when the show is not running it
    // stays open and a later AtPlay can start it.
    if (m_playItemAudio && OpenAnnotation(current) && ((state.playing && state.manual) || state.autoAdvance)) {
        if (item->GetAnnotationFile().size() > 1) PauseMusic();
        RunItemMedia();
    }
}

bool CShowMedia::AtTransitionEnd(int current, const ShowMediaState& state) {
    CSlideShowItem* item = m_host.MediaItem(current);
    if (!item) return false;
    bool waits = false;
    if (!item->IsImage()) {
        // True is returned only when the video did open, since OnGraphEvent later reports its end
        // through ItemMediaEnded. A video that fails gives false, so nobody waits for an end that
        // cannot come.
        if (OpenVideo(current)) {
            PauseMusic();
            RunItemMedia();
            waits = true;
        }
    } else {
        // Takes away a video left from the item before; an image would otherwise be shown with
        // m_videoOnScreen still set.
        if (m_videoOnScreen) CloseItemMedia();
        if (m_playItemAudio) AtStart(current, state);
    }
    PlayGroup(current, state);
    return waits;
}

void CShowMedia::AtJump(int current, int groupRule) {
    if (m_videoOnScreen) {
        if (m_item) m_item->Stop();
        CloseItemMedia();
    }
    // A jump has no transition of its own, so the group rule is applied here.
    AtTransitionStart(current, groupRule);
}

void CShowMedia::AtTransitionStart(int current, int groupRule) {
    CSlideShowItem* item = m_host.MediaItem(current);
    if (!item || !item->IsInGroup()) return;
    // kGroupStopAlways and 2 stop the group's sound at each item, 0 only when leaving the group's
    // last item, and 1 only at its first.
    if (groupRule == kGroupStopAlways || groupRule == 2 || (groupRule == 0 && item->IsGroupLast()) ||
        (groupRule == 1 && item->IsGroupFirst()))
        StopGroup(current);
}

void CShowMedia::AtPause(int current, bool pauseAudio, int audioMode) {
    if (pauseAudio) PauseGroup(current);
    if (m_videoOnScreen || m_playItemAudio) PauseItemMedia();
    // In modes 2 and 3 the music pauses with the show even if the caller did not ask for the audio
    // to pause.
    if (pauseAudio || audioMode == 2 || audioMode == 3) PauseMusic();
}

void CShowMedia::AtPlay(int current, const ShowMediaState& state) {
    // A video plays alone: the music stays paused until OnGraphEvent sees the video end and runs
    // it again.
    if (m_videoOnScreen) {
        RunItemMedia();
        return;
    }
    if (m_playItemAudio) RunItemMedia();
    PlayGroup(current, state);
    if (HasMusic()) {
        // Music is opened on the first play that needs it, and not in a manual show. If there is
        // still no graph, RunMusic does nothing.
        if (!m_music && !state.manual) OpenMusic(m_musicFile);
        RunMusic();
    }
}

void CShowMedia::AtStop() {
    if (HasMusic()) StopMusic();
}

void CShowMedia::MusicAtDisplay(bool restart) {
    // Without `restart` the music goes on from where it was.
    if (m_music && restart) {
        m_music->Stop();
        m_music->SetPositions(0);
    }
    RunMusic();
}

void CShowMedia::SeekToPosition(int position) {
    if (m_item && position >= 0) m_item->SetPositions(MusicSeekMs(position));
}

CSlideShowItem* CShowMedia::GroupOwnerOf(int current) {
    CSlideShowItem* item = m_host.MediaItem(current);
    // Null covers an item outside a group, a missing owner and an owner without sound, so the
    // group methods simply do nothing in these cases.
    if (!item || !item->IsInGroup()) return nullptr;
    CSlideShowItem* owner = m_host.MediaItem(item->GetGroupOwner());
    return owner && owner->HasGroupSound() ? owner : nullptr;
}

void CShowMedia::PlayGroup(int current, const ShowMediaState& state) {
    CSlideShowItem* owner = GroupOwnerOf(current);
    if (!owner || !owner->PrepareGroupSound()) return;
    owner->SetGroupSoundVolume(100 - m_itemAudioVolume);
    // The sound is prepared and its volume set even when the state does not let it start.
    if ((state.playing && state.manual) || state.autoAdvance) owner->PlayGroupSound();
}

void CShowMedia::PauseGroup(int current) {
    if (CSlideShowItem* owner = GroupOwnerOf(current)) owner->PauseGroupSound();
}

void CShowMedia::StopGroup(int current) {
    if (CSlideShowItem* owner = GroupOwnerOf(current)) owner->StopGroupSound();
}

void CShowMedia::SetItemAudioVolume(int current, int volume) {
    m_itemAudioVolume = volume;
    if (CSlideShowItem* owner = GroupOwnerOf(current)) owner->SetGroupSoundVolume(volume);
}

void CShowMedia::LinkAudioGroup(const std::vector<WORD>& indexes) {
    std::vector<CSlideShowItem*> items;
    // One entry for each item, in order, so that the group's indexes can be used as places in this
    // list.
    for (int i = 0, n = m_host.MediaItemCount(); i < n; ++i) items.push_back(m_host.MediaItem(i));
    LinkAudioGroupItems(items, indexes);
}

RECT CShowMedia::VideoRect(int W, int H, int w, int h, bool resized) const {
    // A video that was resized keeps its proportions even when stretching is on.
    return PlaceVideo(W, H, w, h, m_stretchVideo && !resized);
}

// ---- the graphs' events

void CShowMedia::NextAfterMusic() {
    // The phase timers go first, so that none of them moves the show on as well. Without repeat
    // the show stays where it is.
    m_playback.DeletePhaseTimers();
    if (m_playback.GetRepeat()) m_playback.Next();
}

int CShowMedia::OnGraphEvent() {
    long code = 0;
    // Takes at most one event from each graph per call, the item's before the music's.
    if (m_item && m_item->GetEvent(code) == S_OK) {
        // A stream that broke off ends its item as its end would: the show never waits on it.
        if (code == media::EC_COMPLETE || code == media::EC_ERRORABORT) {
            if (m_playItemAudio) StopAndRewindItemMedia();
            // Closed before the playback hears of the end, so that media opened in answer to it is
            // not closed here.
            CloseItemMedia();
            RunMusic();
            m_playback.ItemMediaEnded();
        }
    }
    if (m_music && m_music->GetEvent(code) == S_OK) {
        if (code == media::EC_ERRORABORT) {
            // Music that cannot go on falls silent; the show goes on by its timers.
            CloseMusic();
        } else if (code == media::EC_COMPLETE) {
            // Both are read before the calls below, which can change the playback's state.
            const bool endReached = m_playback.EndReached();
            const bool endPending = m_playback.EndPending();
            switch (m_audioMode) {
            case 1:
                StopMusic();
                if (!endReached && !endPending) {
                    if (!m_musicFiles.empty()) {
                        // Steps through the folder and wraps round: with three files 0, 1, 2 is
                        // followed by 0. Without a folder list, the graph just stopped is run
                        // again.
                        m_musicIndex = size_t(m_musicIndex + 1) >= m_musicFiles.size() ? 0 : m_musicIndex + 1;
                        OpenMusic(FolderEntry(m_musicFiles[size_t(m_musicIndex)]));
                    }
                    m_playback.SetMusicEnded(true);
                    RunMusic();
                } else {
                    NextAfterMusic();
                }
                break;
            case 2:
                // Mode 2 moves on when the end is reached or pending, mode 3 only when it is
                // reached. Otherwise the music's end is just noted for the playback.
                if (endReached || endPending) NextAfterMusic();
                else m_playback.SetMusicEnded(true);
                break;
            case 3:
                if (endReached) NextAfterMusic();
                else m_playback.SetMusicEnded(true);
                break;
            case 4:
                if (!endReached && !endPending) {
                    m_playback.SetMusicEnded(true);
                } else {
                    m_playback.DeletePhaseTimers();
                    if (m_playback.GetRepeat()) {
                        // The end mark is cleared before going to item 0, so the new round does
                        // not begin as one already finished.
                        m_playback.ClearEndForMusicRestart();
                        m_playback.GoTo(0);
                    }
                }
                break;
            default: break;
            }
        }
    }
    return 1;
}
