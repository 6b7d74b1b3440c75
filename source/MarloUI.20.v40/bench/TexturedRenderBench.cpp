// The host's render (_Render) of the example at 640 x 360 with the Floor
// textured by a 640 x 480 video, against the same render untextured, in one
// run: "textured ms", "untextured ms" and "ratio" (the bar: 1.3). Each
// textured render makes its evaluator afresh, so the frame's picture is read
// from the texture cache every time, as a render of an animation does.
//
// BM_OneColourTextureRender is the same with a texture of the benchmark's own
// that answers one colour at once: what the renderer's texturing costs beside
// what the video texture's evaluator does.
//
// The example is made as scripts/make-example makes it, by MakeExample.txt's
// commands; the video by the ffmpeg program. The host is this program's own;
// with one running already the benchmark is skipped.

#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPersistentContentList.h>
#include <OrvexRenderTextures.h>
#include <ProgramRun.h>
#include <XG_kmfRenderSettings.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "commands/CMarloAddKeyframeCmd.h"
#include "render/CMarloVideoTexture.h"
#include "render/CPXMWrapper.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A texture of one colour, the cheapest a renderer can be given.
class OneColourSampler : public COrvexRenderTextureSampler {
 public:
  bool Color(double, double, float rgba[4]) override {
    rgba[0] = 0.8f;
    rgba[1] = 0.6f;
    rgba[2] = 0.2f;
    rgba[3] = 1.0f;
    return true;
  }
};
class OneColourSource : public COrvexRenderTextureSource {
 public:
  std::unique_ptr<COrvexRenderTextureSampler> NewSampler(const COrvexDoc&, const GUID&) override {
    return std::make_unique<OneColourSampler>();
  }
};

// The example with the Floor textured: the video texture's factory in the
// kit, the video made, the texture mapped onto the Floor by the kit's
// command and the render at 640 x 360.
class TexturedExampleHost : public UiBenchHost {
 public:
  TexturedExampleHost() {
    ::setenv("XDG_CACHE_HOME", (m_folder.Path() / "cache").c_str(), 1);
    MarloSetPxmLibraryName(fs::path(MARLOUI_BENCH_PXM).wstring().c_str());
    if (!StartUi()) return;
    if (!MakeExample()) {
      m_failure = "the example could not be made";
      return;
    }
    const fs::path video = m_folder.Path() / "clip.avi";
    const ProgramRun run = RunProgram(
        MARLOUI_BENCH_FFMPEG,
        {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "testsrc2=size=640x480:rate=30",
         "-frames:v", "10", "-c:v", "mpeg4", "-y", video.string()},
        m_folder.Path(), orvex::RegistryFolder().string());
    if (run.status != 0) {
      m_failure = "ffmpeg could not make the video";
      return;
    }
    // The kit gets the texture type as the UI plug-in's kit side registers it.
    if (QvVukContentFactories().FindFactory(CMarloVideoTexture::kTypeId) == nullptr)
      QvVukContentFactories().Add(new CMarloVideoTextureFactory());
    if (OrvexApp().RunScriptEx(L"-_NewRenderContent marlo-video-texture Clip Floor", 0) !=
        COrvexApp::script_success) {
      m_failure = "the texture could not be mapped onto the Floor";
      return;
    }
    auto* texture = dynamic_cast<CMarloVideoTexture*>(
        QvVukPersistentContentList(m_host.Doc(), L"material")->Content(0)->Child(0));
    if (texture == nullptr ||
        !texture->SetVideoFile(video.wstring().c_str(), CQvVukContent::ccProgram)) {
      m_failure = "the texture did not take the video";
      return;
    }
    if (texture->m_lastFrame.AsInteger() != 9) {
      m_failure = "the image and video library did not count the video's 10 frames";
      return;
    }
    if (texture->FrameImageFile().IsEmpty()) {
      m_failure = "the texture shows no frame of the video";
      return;
    }
    XG_kmfRenderSettings settings = m_host.Doc().Properties().RenderSettings();
    settings.SetCustomImageSize(true);
    settings.SetImageSize(640, 360);
    m_host.Doc().Properties().SetRenderSettings(settings);
    m_source = OrvexRenderTextureSource();
  }
  ~TexturedExampleHost() {
    OrvexSetRenderTextureSource(m_source);
    ::unsetenv("XDG_CACHE_HOME");
  }

  // The kit's textures.
  COrvexRenderTextureSource* KitSource() const { return m_source; }
  // Seconds of one _Render with the textures of the source (none for null).
  double Render(COrvexRenderTextureSource* source) {
    OrvexSetRenderTextureSource(source);
    const Clock::time_point start = Clock::now();
    const bool rendered = OrvexApp().RunScriptEx(L"_Render", 0) == COrvexApp::script_success;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return rendered ? seconds : -1.0;
  }

 private:
  CMarloAddKeyframeCmd m_keyframes;
  orvex::testing::ScopedTempFolder m_folder{"textured-render-bench"};
  COrvexRenderTextureSource* m_source = nullptr;
};

// Textured renders with the source's textures, each beside an untextured one.
void CompareRenders(benchmark::State& state, bool kit) {
  if (!NoHostRunning(state)) return;
  TexturedExampleHost host;
  if (!host.Ready(state)) return;
  OneColourSource oneColour;
  COrvexRenderTextureSource* source = kit ? host.KitSource() : &oneColour;
  // The first renders load what a process loads once (and cache the frame).
  if (host.Render(source) < 0.0 || host.Render(nullptr) < 0.0) {
    state.SkipWithError("the render failed");
    return;
  }
  double textured = 0.0, untextured = 0.0;
  for (auto _ : state) {
    const double with = host.Render(source);
    const double without = host.Render(nullptr);
    if (with < 0.0 || without < 0.0) {
      state.SkipWithError("the render failed");
      return;
    }
    textured += with;
    untextured += without;
    state.SetIterationTime(with);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["textured ms"] = textured / n * 1000.0;
  state.counters["untextured ms"] = untextured / n * 1000.0;
  state.counters["ratio"] = textured / untextured;
}

void BM_TexturedRender(benchmark::State& state) { CompareRenders(state, true); }
BENCHMARK(BM_TexturedRender)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_OneColourTextureRender(benchmark::State& state) { CompareRenders(state, false); }
BENCHMARK(BM_OneColourTextureRender)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);

}  // namespace
