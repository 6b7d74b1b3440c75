// Stands in for the timeline window's playback until it is built: the build
// leaves this file out as soon as CMarloTimelinePlayback.cpp exists. Every
// operation stops the process naming what is missing.

#include <cstdio>
#include <cstdlib>

#include "timeline/CMarloTimelineDlg.h"

namespace {

[[noreturn]] void PlaybackMissing(const char* operation) {
  std::fprintf(stderr, "MarloUI: %s: the timeline's playback is not built yet\n", operation);
  std::abort();
}

}  // namespace

void CMarloTimelineDlg::OnStopButton() { PlaybackMissing("CMarloTimelineDlg::OnStopButton"); }
void CMarloTimelineDlg::CheckPlayButton() { PlaybackMissing("CMarloTimelineDlg::CheckPlayButton"); }
void CMarloTimelineDlg::UncheckPlayButton() {
  PlaybackMissing("CMarloTimelineDlg::UncheckPlayButton");
}
bool CMarloTimelineDlg::PlayStep(CMarloPlayState&) { PlaybackMissing("CMarloTimelineDlg::PlayStep"); }
void CMarloTimelineDlg::StartPlayback() { PlaybackMissing("CMarloTimelineDlg::StartPlayback"); }
void CMarloTimelineDlg::PausePlayback() { PlaybackMissing("CMarloTimelineDlg::PausePlayback"); }
void CMarloTimelineDlg::StopPlayback() { PlaybackMissing("CMarloTimelineDlg::StopPlayback"); }
void CMarloTimelineDlg::OnControl1193Clicked() {
  PlaybackMissing("CMarloTimelineDlg::OnControl1193Clicked");
}
LRESULT CMarloTimelineDlg::OnMessage900(WPARAM, LPARAM) {
  PlaybackMissing("CMarloTimelineDlg::OnMessage900");
}
void CMarloTimelineDlg::ExtendDisplayRangeToLimits() {
  PlaybackMissing("CMarloTimelineDlg::ExtendDisplayRangeToLimits");
}
void CMarloTimelineDlg::EnablePlaybackLockedButtons(bool) {
  PlaybackMissing("CMarloTimelineDlg::EnablePlaybackLockedButtons");
}
