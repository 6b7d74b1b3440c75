#pragma once

// Videos for the video texture's cases: made by the ffmpeg program (the one
// found when the build was configured, MARLOUI_TEST_FFMPEG) in a folder of
// the case's or suite's own, and their frames as the program decodes them.

#include <ProgramRun.h>
#include <win32/Registry.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace marloui_testing {

// The small video most cases use: 64 x 48, 30 frames at 30 a second of the
// lavfi source, uncompressed BGR24 in an AVI file.
namespace test_video {
inline constexpr int kWidth = 64;
inline constexpr int kHeight = 48;
inline constexpr int kFrames = 30;
inline constexpr std::size_t kFrameBytes = kWidth * kHeight * 3;
inline constexpr const char kSource[] = "testsrc2=size=64x48:rate=30";
inline const std::vector<std::string> kUncompressed = {"-c:v", "rawvideo", "-pix_fmt", "bgr24"};
}  // namespace test_video

// Top-down RGB rows, one picture.
using VideoPicture = std::vector<unsigned char>;

// Makes videos in its folder and decodes them, with the ffmpeg program.
class VideoMaker {
 public:
  explicit VideoMaker(std::filesystem::path folder) : m_folder(std::move(folder)) {
    const std::filesystem::path program = MARLOUI_TEST_FFMPEG;
    std::error_code ec;
    if (std::filesystem::is_regular_file(program, ec)) m_ffmpeg = program;
  }

  // False when the build found no ffmpeg program (cases skip then).
  bool Available() const { return !m_ffmpeg.empty(); }
  // What failed runs printed; empty while every run succeeded.
  const std::string& Failure() const { return m_failure; }

  // Runs the program quietly in the folder.
  bool Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-v", "error", "-nostdin"};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramRun run = RunProgram(m_ffmpeg, all, m_folder, orvex::RegistryFolder().string());
    if (run.status != 0) m_failure += "ffmpeg failed: " + run.err + "\n";
    return run.status == 0;
  }

  // The video of that name in the folder, of the first frames of the lavfi
  // source in the codec; empty when it could not be made.
  std::filesystem::path Make(const std::string& name, const std::string& source, int frames,
                             const std::vector<std::string>& codec) {
    const std::string count = std::to_string(frames);
    std::vector<std::string> args = {"-f", "lavfi", "-i", source, "-frames:v", count};
    args.insert(args.end(), codec.begin(), codec.end());
    const std::filesystem::path video = m_folder / name;
    args.push_back("-y");
    args.push_back(video.string());
    return Run(args) ? video : std::filesystem::path();
  }

  // Every frame of the video as the program decodes it, one picture of
  // frameBytes per decoded frame (none repeated or dropped for the frame
  // rate); empty when it could not be decoded.
  std::vector<VideoPicture> Decode(const std::filesystem::path& video, std::size_t frameBytes) {
    const std::filesystem::path raw = video.string() + ".rgb";
    std::vector<VideoPicture> frames;
    if (!Run({"-i", video.string(), "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt",
              "rgb24", "-y", raw.string()})) {
      return frames;
    }
    const std::string bytes = ReadAll(raw);
    for (std::size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
      frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
    }
    return frames;
  }

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_ffmpeg;
  std::string m_failure;
};

}  // namespace marloui_testing
