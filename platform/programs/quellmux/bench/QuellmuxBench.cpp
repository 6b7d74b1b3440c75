// quellmux encoding 240 frames of 640x360 into an H.264 MP4, side by side with
// the ffmpeg program of the same FFmpeg libraries on the same frames with the
// same settings (encoder, preset, rate factor, colour, threads, scaler). Each
// iteration runs both, one after the other, so a busy machine slows both
// alike; the figure is quellmux's time, the counters give both and their
// ratio.

#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <benchmark/benchmark.h>

#include <OpenImageIO/imageio.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "QuellmuxEncoder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 240;
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFps = 24;

// A rendered scene's kind of picture: a vertical gradient behind a shaded box
// that moves and grows across the frames.
void WriteFrame(const fs::path& path, int n) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
  const int left = 40 + n * 2;
  const int top = 80 + n / 3;
  const int size = 120 + n / 4;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      const bool box = x >= left && x < left + size && y >= top && y < top + size;
      if (box) {
        const int shade = 120 + 100 * (x - left) / size;
        p[0] = static_cast<std::uint8_t>(shade);
        p[1] = static_cast<std::uint8_t>(shade / 2);
        p[2] = 40;
      } else {
        p[0] = static_cast<std::uint8_t>(150 - y / 4);
        p[1] = static_cast<std::uint8_t>(170 - y / 4);
        p[2] = static_cast<std::uint8_t>(200 - y / 5);
      }
    }
  }
  auto out = OIIO::ImageOutput::create(path.string());
  if (!out || !out->open(path.string(), OIIO::ImageSpec(kWidth, kHeight, 3, OIIO::TypeDesc::UINT8)) ||
      !out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) || !out->close()) {
    std::abort();
  }
}

std::string FrameName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%03d.png", n);
  return name;
}

double SecondsOf(const fs::path& program, const std::vector<std::string>& args,
                 const fs::path& folder, benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  const ProgramRun run = RunProgram(program, args, folder, (folder / "registry").string());
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (run.status != 0) state.SkipWithError((program.filename().string() + " failed: " + run.err).c_str());
  return seconds.count();
}

void BM_QuellmuxBesideFfmpeg(benchmark::State& state) {
  const std::string ffmpeg = QUELLMUX_FFMPEG_PROGRAM;
  if (ffmpeg.empty() || ffmpeg.find("NOTFOUND") != std::string::npos) {
    state.SkipWithError("the ffmpeg program is not installed");
    return;
  }
  orvex::testing::ScopedTempFolder folder("quellmux-bench");
  for (int n = 0; n < kFrames; ++n) WriteFrame(folder.Path() / FrameName(n), n);
  const std::string fps = std::to_string(kFps);
  const std::vector<std::string> ffmpeg_args = {
      "-nostdin", "-y", "-loglevel", "error", "-framerate", fps, "-start_number", "0",
      "-i", (folder.Path() / "frame_%03d.png").string(),
      "-c:v", "libx264", "-preset", kQuellmuxH264Preset, "-crf", kQuellmuxH264Crf,
      "-pix_fmt", "yuv420p", "-threads", "0", "-sws_flags", "bicubic",
      (folder.Path() / "ffmpeg.mp4").string()};
  const std::vector<std::string> quellmux_args = {
      (folder.Path() / FrameName(0)).string(), (folder.Path() / "quellmux.mp4").string(), fps,
      "0", std::to_string(kFrames - 1), "/xxx", "/c"};

  double ffmpeg_total = 0;
  double quellmux_total = 0;
  for (auto _ : state) {
    ffmpeg_total += SecondsOf(ffmpeg, ffmpeg_args, folder.Path(), state);
    const double seconds = SecondsOf(QUELLMUX_PROGRAM_PATH, quellmux_args, folder.Path(), state);
    quellmux_total += seconds;
    state.SetIterationTime(seconds);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ffmpeg_s"] = ffmpeg_total / iterations;
  state.counters["quellmux_s"] = quellmux_total / iterations;
  state.counters["quellmux_fps"] = kFrames * iterations / quellmux_total;
  state.counters["ratio"] = quellmux_total / ffmpeg_total;
}
BENCHMARK(BM_QuellmuxBesideFfmpeg)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
