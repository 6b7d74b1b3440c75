// The video texture's frame picture for a frame of a 100-frame MPEG-4 AVI of
// 640 x 360 (made by the ffmpeg program): frame 50 not yet in the texture
// cache (taken out of the video and written to the cache; within 200 ms), and
// the same frame once cached (within 1 ms), so that stepping the frame number
// in the texture's section feels immediate. The image files module and the
// video libraries are loaded before the timing, as in a running session.

#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "render/CMarloVideoTexture.h"
#include "render/CPXMWrapper.h"

namespace {

namespace fs = std::filesystem;


// A host with the UI plug-in's object, the installed image and video library,
// a cache folder of the run's own and the video.
class VideoTextureBenchHost : public UiBenchHost {
 public:
  VideoTextureBenchHost() {
    ::setenv("XDG_CACHE_HOME", (m_folder.Path() / "cache").c_str(), 1);
    MarloSetPxmLibraryName(L"" MARLOUI_BENCH_PXM);
    const fs::path ffmpeg = MARLOUI_BENCH_FFMPEG;
    std::error_code ec;
    if (!fs::is_regular_file(ffmpeg, ec)) {
      m_failure = "the ffmpeg program is not installed";
      return;
    }
    m_video = m_folder.Path() / "clip.avi";
    const ProgramRun run = RunProgram(
        ffmpeg,
        {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30",
         "-frames:v", "100", "-c:v", "mpeg4", "-y", m_video.string()},
        m_folder.Path(), orvex::RegistryFolder().string());
    if (run.status != 0) {
      m_failure = "ffmpeg could not make the video";
      return;
    }
    m_texture = std::make_unique<CMarloVideoTexture>();
    m_texture->SetVideoFile(m_video.wstring().c_str(), CQvVukContent::ccProgram);
    // A session has its image files module loaded by the time a frame is
    // stepped (the first picture it shows loads it, once, in about 0.7 s):
    // frame 0 is taken out first.
    if (m_texture->FrameImageFile().IsEmpty()) m_failure = "frame 0 could not be taken out";
    m_texture->m_frameNumber.SetValue(CQvVukVariant(50));
    if (m_texture->m_lastFrame.AsInteger() != 99) m_failure = "the library did not count 100 frames";
  }
  ~VideoTextureBenchHost() { ::unsetenv("XDG_CACHE_HOME"); }

  CMarloVideoTexture& Texture() { return *m_texture; }
  // Takes the frame out of the cache again.
  void Uncache() {
    std::error_code ec;
    fs::remove_all(m_folder.Path() / "cache", ec);
  }

 private:
  BenchRegistry m_registry;
  orvex::testing::OrvexHostFixture m_host;
  orvex::testing::ScopedTempFolder m_folder{"video-texture-bench"};
  fs::path m_video;
  std::unique_ptr<CMarloVideoTexture> m_texture;
};

void BM_FrameImageFileNotCached(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  VideoTextureBenchHost host;
  if (!host.Ready(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    host.Uncache();
    state.ResumeTiming();
    const CString file = host.Texture().FrameImageFile();
    if (file.IsEmpty()) {
      state.SkipWithError("no frame picture");
      return;
    }
    benchmark::DoNotOptimize(file.GetString());
  }
}
BENCHMARK(BM_FrameImageFileNotCached)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameImageFileCached(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  VideoTextureBenchHost host;
  if (!host.Ready(state)) return;
  if (host.Texture().FrameImageFile().IsEmpty()) {
    state.SkipWithError("no frame picture");
    return;
  }
  for (auto _ : state) {
    const CString file = host.Texture().FrameImageFile();
    benchmark::DoNotOptimize(file.GetString());
  }
}
BENCHMARK(BM_FrameImageFileCached)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
