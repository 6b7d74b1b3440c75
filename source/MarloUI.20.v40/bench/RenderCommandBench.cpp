// The render of the example as a person starts it, in frames per second: 48
// frames of 640 x 360 by view capture into PNG files.
//
// BM_RenderCommand runs the render command as scripted (its 100 ms timer, the
// progress dialog, the frame loop) and, paired with each of its renders, the
// core's bare frame loop on the same settings (CMarloDocument::Render without
// progress): "frames/s" is the command's figure, from the command to the last
// frame, and "over bare loop %" what the dialog and the message pumping add to
// the loop, the timer's fixed 100 ms wait taken out; "extra host cpu %" is
// what the command adds to the host thread's CPU time, as a share of the bare
// loop's time (the same cost, less disturbed by a busy machine). Once at the
// end the ffmpeg program encodes the frames with quellmux's settings
// (libx264, preset medium, crf 20, yuv420p): "ffmpeg frames/s" and
// "render/ffmpeg", the ratio of the two figures.
//
// BM_RenderStep is the UI manager's render step alone (progress dialog, frame
// loop, pumping), paired with the bare loop, without the command and its
// timer, with its "extra host cpu %" in the same way. BM_CoreFrameLoop is the
// bare loop alone, beside ffmpeg in the same way.
//
// The example is made as scripts/make-example makes it, by MakeExample.txt's
// commands. The host is this program's own; with one running already the
// benchmark is skipped.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <COrvexApp.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <win32/Messages.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CMarloDocument.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "commands/CMarloAddKeyframeCmd.h"
#include "commands/CMarloRenderAnimationCmd.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"
#include "tests/RenderExampleScene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 48;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFramesPerSecond = 24;
// The command's start timer: the render begins this long after the command.
constexpr double kStartDelaySeconds = 0.1;

// The person's command of the example.
const wchar_t kRenderCommand[] =
    L"-_MarloRenderAnimation _Size _UseRenderer=_No _Width=640 _Height=360 _NumberOfFrames=48 "
    L"_Enter _File _CreateVideo=_No _ImageType=_PNG _Enter _Enter";

// The render settings the person's command leaves, into the folder.
void SetRenderSettings(const fs::path& folder) {
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloAnimationProperties& p = *document.DocumentProperties()->AnimationProperties();
  marlo_render_testing::SetCaptureSettings(p, folder, L"Example", kWidth, kHeight, kFrames);
  // The example's keys span ticks 0 to 99.
  p.SetStopTick(99);
  p.SetFramesPerSecond(kFramesPerSecond);
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Wall time and the host thread's CPU time (apart from its waits for the
// drawing threads) summed over the runs of one side of a pair.
struct Spent {
  double seconds = 0.0;
  double cpu = 0.0;

  // Runs the step, adds what it took; the step's answer.
  template <class Step>
  bool Add(Step step) {
    const Clock::time_point start = Clock::now();
    const double cpu0 = ThreadCpuSeconds();
    const bool done = step();
    seconds += Seconds(start);
    cpu += ThreadCpuSeconds() - cpu0;
    return done;
  }
};

// What one side costs beyond the bare loop's CPU, as a share of its time.
double ExtraHostCpuPercent(const Spent& side, const Spent& bare) {
  return (side.cpu - bare.cpu) / bare.seconds * 100.0;
}

bool BareRender() { return Marlo2SDK::CMarloDocument().Render(nullptr); }

// Seconds the ffmpeg program takes to encode the frames as quellmux does; a
// negative value when it failed.
double FfmpegSeconds(const fs::path& folder) {
  const std::string frames = (folder / "Example_%02d.PNG").string();
  const std::string video = (folder / "ffmpeg.mp4").string();
  const std::string rate = std::to_string(kFramesPerSecond);
  std::vector<std::string> args = {MARLOUI_BENCH_FFMPEG,
                                   "-v",
                                   "error",
                                   "-y",
                                   "-framerate",
                                   rate,
                                   "-i",
                                   frames,
                                   "-c:v",
                                   "libx264",
                                   "-preset",
                                   "medium",
                                   "-crf",
                                   "20",
                                   "-pix_fmt",
                                   "yuv420p",
                                   video};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1.0;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = Seconds(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

// The ffmpeg program on the frames in the folder, best of three, beside the
// render's own figure.
void CountFfmpegBeside(benchmark::State& state, const fs::path& folder, double renderSeconds) {
  double best = -1.0;
  for (int i = 0; i < 3; ++i) {
    const double seconds = FfmpegSeconds(folder);
    if (seconds < 0.0) {
      state.SkipWithError("the ffmpeg program failed on the frames");
      return;
    }
    if (best < 0.0 || seconds < best) best = seconds;
  }
  state.counters["ffmpeg frames/s"] = kFrames / best;
  state.counters["render/ffmpeg"] = best / renderSeconds;
}

// The host with both plug-ins' objects, the UI's manager started, the
// commands the example and the render use, and the example made. Ready()
// is false, with the reason, when any of it failed.
class BenchHost {
 public:
  BenchHost() {
    if (!MarloUI().Initialize()) {
      m_failure = "the UI plug-in's manager did not start";
      return;
    }
    m_started = true;
    if (!MakeExample()) m_failure = "the example could not be made";
  }
  ~BenchHost() {
    if (m_started) MarloUI().Shutdown();
  }
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;

  bool Ready(benchmark::State& state) const {
    if (m_failure != nullptr) state.SkipWithError(m_failure);
    return m_failure == nullptr;
  }

 private:
  BenchRegistry m_registry;
  orvex::testing::OrvexHostFixture m_host;
  CMarloUI20v40PlugIn m_plugIn;
  CMarloAddKeyframeCmd m_keyframes;
  CMarloRenderAnimationCmd m_render;
  bool m_started = false;
  const char* m_failure = nullptr;
};

void BM_CoreFrameLoop(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  BenchHost host;
  if (!host.Ready(state)) return;
  orvex::testing::ScopedTempFolder out{"render-command-bench"};
  SetRenderSettings(out.Path());
  // The first render loads what a process loads once.
  if (!BareRender()) {
    state.SkipWithError("the render failed");
    return;
  }
  Spent bare;
  for (auto _ : state) {
    if (!bare.Add(BareRender)) {
      state.SkipWithError("the render failed");
      return;
    }
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                                  benchmark::Counter::kIsRate);
  CountFfmpegBeside(state, out.Path(), bare.seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CoreFrameLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The command as scripted, then the host idle as orvex serves it between
// commands: its timer fires and the render runs with its progress dialog.
// False when the command or the render failed.
bool RunRenderCommand() {
  if (OrvexApp().RunScriptEx(kRenderCommand, 0) != COrvexApp::script_success) return false;
  orvex::ServeMessagesUntilIdle();
  return CMarloRenderAnimationCmd::PendingRenderTimer() == 0;
}

void BM_RenderCommand(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  BenchHost host;
  if (!host.Ready(state)) return;
  orvex::testing::ScopedTempFolder out{"render-command-bench"};
  SetRenderSettings(out.Path());
  // The first renders load what a process loads once.
  if (!RunRenderCommand() || !BareRender()) {
    state.SkipWithError("the render failed");
    return;
  }
  Spent command;
  Spent bare;
  for (auto _ : state) {
    if (!command.Add(RunRenderCommand)) {
      state.SkipWithError("the render command failed");
      break;
    }
    state.PauseTiming();
    const bool rendered = bare.Add(BareRender);
    state.ResumeTiming();
    if (!rendered) {
      state.SkipWithError("the bare frame loop failed");
      break;
    }
  }
  const double iterations = static_cast<double>(state.iterations());
  if (iterations > 0 && bare.seconds > 0.0) {
    state.counters["frames/s"] = kFrames * iterations / command.seconds;
    // What the timer's fixed wait leaves: the dialog's and the pumping's cost.
    const double afterTimer = command.seconds / iterations - kStartDelaySeconds;
    state.counters["over bare loop %"] = (afterTimer / (bare.seconds / iterations) - 1.0) * 100.0;
    state.counters["extra host cpu %"] = ExtraHostCpuPercent(command, bare);
    CountFfmpegBeside(state, out.Path(), command.seconds / iterations);
  }
}
BENCHMARK(BM_RenderCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// The UI manager's render step alone, as the command's timer calls it (the
// progress dialog made, the frame loop reporting to it and pumping), paired
// with the bare loop: "over bare loop %" is the dialog's and the pumping's
// cost without the command and its timer.
void BM_RenderStep(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  BenchHost host;
  if (!host.Ready(state)) return;
  orvex::testing::ScopedTempFolder out{"render-step-bench"};
  SetRenderSettings(out.Path());
  if (!MarloUI().RenderAnimation() || !BareRender()) {
    state.SkipWithError("the render failed");
    return;
  }
  Spent step;
  Spent bare;
  for (auto _ : state) {
    const bool stepped = step.Add([] { return MarloUI().RenderAnimation(); });
    state.PauseTiming();
    const bool rendered = bare.Add(BareRender);
    state.ResumeTiming();
    if (!stepped || !rendered) {
      state.SkipWithError("a render failed");
      break;
    }
  }
  if (state.iterations() > 0 && bare.seconds > 0.0) {
    state.counters["frames/s"] = kFrames * static_cast<double>(state.iterations()) / step.seconds;
    state.counters["over bare loop %"] = (step.seconds / bare.seconds - 1.0) * 100.0;
    state.counters["extra host cpu %"] = ExtraHostCpuPercent(step, bare);
  }
}
BENCHMARK(BM_RenderStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
