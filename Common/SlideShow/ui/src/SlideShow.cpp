/*
 * Default bodies for the slide show interface that ChooseSlideShowEngine hands out. No body here
 * reads an argument or touches a member, so each can be called in any order and in any state. The
 * answer 0 matters to callers: it reads as "not supported", "failed" or "none", depending on the
 * operation.
 */
#include "SlideShowUI/SlideShow.h"

// Every operation but the two creations: nothing happens and the answer is 0.
BOOL CSlideShow::IsSupported() { return 0; }
// ChooseSlideShowEngine asks this of the engine made by its gl factory. An engine that answers 0
// here is dropped for the cpu one, and one that answers 0 to IsSupported is refused altogether.
BOOL CSlideShow::TestDevice() { return 0; }
BOOL CSlideShow::GetTransitionNames(std::vector<std::wstring>&) { return 0; }
BOOL CSlideShow::AddItem(CSlideShowItem*) { return 0; }
int CSlideShow::GetItemCount() { return 0; }
BOOL CSlideShow::SetSequence(int) { return 0; }
void CSlideShow::SetDisplayTime(int) {}
void CSlideShow::SetTransitionTime(int) {}
BOOL CSlideShow::SetSpeed(int) { return 0; }
BOOL CSlideShow::SetRepeat(BOOL) { return 0; }
void CSlideShow::SetMonitor(MonitorRef) {}
void CSlideShow::SetGamma(double) {}
void CSlideShow::SetAutoHideDelay(int) {}
void CSlideShow::SetManual(BOOL) {}
void CSlideShow::SetShowSlider(BOOL) {}
BOOL CSlideShow::SetCacheSize(int) { return 0; }
int CSlideShow::GetMaxCacheSize() { return 0; }
void CSlideShow::SetOptionsKey(const wchar_t*) {}
void CSlideShow::SetExitOnInput(BOOL) {}
BOOL CSlideShow::SetShowControls(BOOL) { return 0; }
void CSlideShow::SetAutoHide(BOOL) {}
void CSlideShow::SetStretchImages(BOOL) {}
void CSlideShow::SetStretchVideo(BOOL) {}
void CSlideShow::SetPlayItemAudio(BOOL) {}
BOOL CSlideShow::GetPlayList(StringTable&) { return 0; }
BOOL CSlideShow::SetMusic(int, const std::wstring&) { return 0; }
BOOL CSlideShow::HasMusic() { return 0; }
int CSlideShow::GetTheme() { return 0; }
void CSlideShow::SetTheme(int) {}
int CSlideShow::GetDisplayKind() { return 0; }
void CSlideShow::SetDisplayKind(int) {}
BOOL CSlideShow::Start() { return 0; }
BOOL CSlideShow::Next() { return 0; }
BOOL CSlideShow::GoTo(int) { return 0; }
BOOL CSlideShow::Previous() { return 0; }
BOOL CSlideShow::Stop(BOOL) { return 0; }
BOOL CSlideShow::Play(BOOL) { return 0; }
BOOL CSlideShow::Pause(BOOL) { return 0; }
BOOL CSlideShow::IsPlaying() { return 0; }
void CSlideShow::Close() {}
// The reason is dropped and the work left to Close, so closing for a reason and plain closing come
// to the same thing here.
void CSlideShow::CloseFor(ShowCloseReason) { Close(); }
void CSlideShow::SetMusicVolume(int) {}
void CSlideShow::SetItemAudioVolume(int) {}
void CSlideShow::OnEndReached() {}
void CSlideShow::LinkAudioGroup(const std::vector<WORD>&) {}
void CSlideShow::SetMusicFolder(const wchar_t*) {}
