// The render as a person runs it: the build installed into a folder of the
// case's own (cmake --install), the example model made there by
// scripts/make-example, then orvex started as a process with the render
// command. Bad inputs are runs too: an output folder on a read-only or a small
// file system, mounted in a private mount namespace (unshare) that ends with
// the run, a missing encoder, a missing image library.

#include <ProgramRun.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>
#include <win32/ImageFiles.h>
#include <win32/Registry.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;
using marloui_testing::ScopedEnvironment;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The English text with the id in the language file, its entities read.
std::string TextOf(const char* file, int id) {
  const std::string xml = ReadAll(fs::path(ORVEX_SOURCE_LANGUAGES_DIR) / file);
  const std::regex line("<string id=\"" + std::to_string(id) + "\" localized=\"([^\"]*)\"");
  std::smatch match;
  if (!std::regex_search(xml, match, line)) return "<no text " + std::to_string(id) + ">";
  std::string text = match[1];
  for (const auto& [entity, character] :
       {std::pair{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at)
      text.replace(at, std::string(entity).size(), character);
  }
  return text;
}
std::string CoreText(int id) { return TextOf("Marlo.20.v40_1033.xml", id); }

// The person's command of the example: view capture, 640 x 360, 48 frames,
// PNG frames and an MP4 video in the model's folder.
const char kRenderCommand[] =
    "-_MarloRenderAnimation _Size _UseRenderer=_No _Width=640 _Height=360 _NumberOfFrames=48 "
    "_Enter _File _CreateVideo=_Yes _VideoType=_MP4 _ImageType=_PNG _Enter _Enter";
constexpr int kFrames = 48;

std::string FrameName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "Example_%02d.PNG", index);
  return name;
}

std::vector<std::string> FrameNames(int count) {
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) names.push_back(FrameName(k));
  return names;
}

// What libavformat reads in a video file.
struct VideoFacts {
  bool readable = false;
  std::string codec;
  int width = 0;
  int height = 0;
  int frames = 0;  // the video stream's packets, one a frame in an MP4 file
};

VideoFacts ReadVideo(const fs::path& path) {
  VideoFacts facts;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return facts;
  const int stream = avformat_find_stream_info(format, nullptr) < 0
                         ? -1
                         : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream >= 0) {
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    facts.readable = true;
    facts.codec = avcodec_get_name(parameters->codec_id);
    facts.width = parameters->width;
    facts.height = parameters->height;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) ++facts.frames;
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&format);
  return facts;
}

// The centres of the regions where two pictures of one size differ, largest
// region first; regions of fewer than minimum pixels are left out.
struct Region {
  int pixels = 0;
  double x = 0.0;
  double y = 0.0;
};
std::vector<Region> DifferingRegions(const orvex::DecodedImage& a, const orvex::DecodedImage& b,
                                     int minimum) {
  const int w = a.width, h = a.height;
  std::vector<char> differs(static_cast<std::size_t>(w) * h, 0);
  for (int i = 0; i < w * h; ++i) {
    for (int c = 0; c < 3; ++c) {
      const int pa = a.pixels[static_cast<std::size_t>(i) * a.channels + c];
      const int pb = b.pixels[static_cast<std::size_t>(i) * b.channels + c];
      if (std::abs(pa - pb) > 24) differs[i] = 1;
    }
  }
  std::vector<Region> regions;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!differs[start]) continue;
    Region region;
    differs[start] = 0;
    stack.push_back(start);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % w, y = i / w;
      ++region.pixels;
      region.x += x;
      region.y += y;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !differs[ny * w + nx]) continue;
        differs[ny * w + nx] = 0;
        stack.push_back(ny * w + nx);
      }
    }
    if (region.pixels < minimum) continue;
    region.x /= region.pixels;
    region.y /= region.pixels;
    regions.push_back(region);
  }
  std::sort(regions.begin(), regions.end(),
            [](const Region& l, const Region& r) { return l.pixels > r.pixels; });
  return regions;
}

// The file names in the folder, sorted.
std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The build installed into the case's folder, with its registry (the install
// facts written by the installer) and user data folder, and the example model
// made by scripts/make-example. The encoder is wrapped by a script that
// notes its start in a file outside the install folder, then runs it.
class RenderRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("marloui-render-run-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    install_ = folder_ / "install";
    registry_ = folder_ / "registry";
    fs::create_directories(folder_ / "data");
    dataHome_.emplace("XDG_DATA_HOME", (folder_ / "data").string());

    const ProgramRun installed = RunProgram(
        ORVEX_CMAKE_COMMAND, {"--install", ORVEX_BUILD_DIR, "--prefix", install_.string()},
        folder_, registry_.string());
    ASSERT_EQ(0, installed.status) << installed.out << installed.err;
    const ProgramRun facts =
        RunProgram(ORVEX_INSTALLER_PATH, {"--registry", registry_.string(), install_.string()},
                   folder_, registry_.string());
    ASSERT_EQ(0, facts.status) << facts.out << facts.err;

    const ProgramRun made = RunProgram("/bin/bash", {ORVEX_SCRIPTS_DIR "/make-example",
                                                     install_.string()},
                                       folder_, registry_.string());
    ASSERT_EQ(0, made.status) << made.out << made.err;
    ASSERT_TRUE(fs::is_regular_file(Model()));

    // The encoder under another name, started by a script in its place.
    fs::rename(Encoder(), install_ / "quellmux.real");
    WrapEncoder();
  }
  void WrapEncoder() {
    std::ofstream(Encoder(), std::ios::trunc)
        << "#!/bin/sh\ntouch '" << EncoderStarted().string()
        << "'\nexec \"$(dirname \"$0\")/quellmux.real\" \"$@\"\n";
    fs::permissions(Encoder(), fs::perms::owner_all);
  }
  void TearDown() override {
    dataHome_.reset();
    fs::remove_all(folder_);
  }

  fs::path Examples() const { return install_ / "Examples"; }
  fs::path Model() const { return Examples() / "Example.kmf"; }
  fs::path Encoder() const { return install_ / "quellmux"; }
  fs::path EncoderStarted() const { return folder_ / "encoder-started"; }

  // orvex on the model, with the answers and the commands given, as
  // scripts/run starts it.
  ProgramRun Orvex(const std::vector<std::string>& commands, const fs::path& model,
                   const std::vector<std::string>& answers = {}) {
    std::vector<std::string> args;
    for (const std::string& answer : answers) {
      args.push_back("--answer");
      args.push_back(answer);
    }
    for (const std::string& command : commands) {
      args.push_back("--run");
      args.push_back(command);
    }
    args.push_back("--");
    args.push_back(model.string());
    return RunProgram(install_ / "orvex", args, folder_, registry_.string());
  }

  // The codec the product keeps for the container in the case's registry, as
  // the codec dialog stores it.
  void StoreCodec(const wchar_t* container, const char code[4]) {
    const fs::path shared = orvex::RegistryFolder();
    orvex::SetRegistryFolder(registry_);
    const std::wstring key =
        std::wstring(L"Software\\Tarrow\\Marlo\\Version 2.0x64\\AviCompressionOptions\\") +
        container;
    HKEY opened = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &opened, nullptr));
    DWORD value = 0;
    std::memcpy(&value, code, 4);
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(opened, L"Codec", 0, REG_DWORD,
                                            reinterpret_cast<const BYTE*>(&value), 4));
    RegCloseKey(opened);
    orvex::SetRegistryFolder(shared);
  }

  // Whether this process may make a mount namespace of its own; the reason
  // when it may not.
  std::optional<std::string> NamespacesRefused() {
    const ProgramRun probe = RunProgram("/usr/bin/unshare", {"-rm", "/bin/true"}, folder_,
                                        registry_.string());
    if (probe.status == 0) return std::nullopt;
    return "mount namespaces are refused here (unshare -rm: " + probe.err + ")";
  }

  // orvex with the commands on a copy of the model in a file system of its
  // own at folder_/mounted, in a private mount namespace: a tmpfs of the
  // size, read-only when asked. The listing of the folder when orvex ended
  // is in Listing(), "name size" a line: the file system goes with the
  // namespace.
  ProgramRun OrvexOnOwnFileSystem(const std::vector<std::string>& commands,
                                  const std::string& size, bool readOnly) {
    const fs::path mounted = folder_ / "mounted";
    fs::create_directories(mounted);
    std::string orvex = "'" + (install_ / "orvex").string() + "'";
    for (const std::string& command : commands) orvex += " --run '" + command + "'";
    orvex += " -- '" + (mounted / "Example.kmf").string() + "'";
    const std::string script =
        "set -e\n"
        "mount -t tmpfs -o size=" + size + " tmpfs '" + mounted.string() + "'\n"
        "cp '" + Model().string() + "' '" + mounted.string() + "/'\n" +
        (readOnly ? "mount -o remount,ro '" + mounted.string() + "'\n" : std::string()) +
        "set +e\n" + orvex + "\nstatus=$?\n"
        "cd '" + mounted.string() + "' && for f in *; do [ -e \"$f\" ] && "
        "echo \"$f $(stat -c %s \"$f\")\"; done > '" + (folder_ / "listing").string() + "'\n"
        "exit $status\n";
    return RunProgram("/usr/bin/unshare", {"-rm", "/bin/sh", "-c", script}, folder_,
                      registry_.string());
  }
  // The names of the listing's files.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const std::string& line : Lines(ReadAll(folder_ / "listing")))
      names.push_back(line.substr(0, line.rfind(' ')));
    return names;
  }

  fs::path folder_;
  fs::path install_;
  fs::path registry_;
  std::optional<ScopedEnvironment> dataHome_;
};

TEST_F(RenderRunTest, ThePersonsCommandRendersTheExampleToFramesAndAVideo) {
  const ProgramRun run = Orvex({kRenderCommand}, Model());
  ASSERT_EQ(0, run.status) << run.out << run.err;
  // The render says what it made and where, and nothing of its inner
  // commands.
  EXPECT_TRUE(Has(run.out, "Frames written into " + Examples().string() + ": 48.\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "The video " + (Examples() / "Example.MP4").string() + " was made.\n"))
      << run.out;
  EXPECT_FALSE(Has(run.out, "ViewCaptureToFile")) << run.out;

  std::vector<std::string> expected = FrameNames(kFrames);
  expected.push_back("Example.MP4");
  std::vector<std::string> files = Files(Examples());
  for (const char* other : {"Example.kmf", "MakeExample.txt"})
    std::erase(files, other);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, files) << run.out;

  std::vector<orvex::DecodedImage> ends(2);
  for (int k = 0; k < kFrames; ++k) {
    SCOPED_TRACE(FrameName(k));
    orvex::DecodedImage image;
    std::string error;
    ASSERT_TRUE(orvex::ReadImageFile((Examples() / FrameName(k)).string(), image, &error))
        << error;
    EXPECT_EQ(640, image.width);
    EXPECT_EQ(360, image.height);
    ASSERT_GE(image.channels, 3);
    if (k == 0) ends[0] = std::move(image);
    if (k == kFrames - 1) ends[1] = std::move(image);
  }

  const VideoFacts video = ReadVideo(Examples() / "Example.MP4");
  EXPECT_TRUE(video.readable);
  EXPECT_EQ("h264", video.codec);
  EXPECT_EQ(640, video.width);
  EXPECT_EQ(360, video.height);
  EXPECT_EQ(kFrames, video.frames);

  // Ball left one place and arrived at another: the first and the last frame
  // differ in two regions apart, where Ball was and where it is.
  const std::vector<Region> regions = DifferingRegions(ends[0], ends[1], 40);
  ASSERT_GE(regions.size(), 2u);
  const double apart = std::hypot(regions[0].x - regions[1].x, regions[0].y - regions[1].y);
  EXPECT_GT(apart, 100.0);
}

// Bad inputs: a clear message, the frames already written kept, nothing under
// the video's name unless it is complete.
TEST_F(RenderRunTest, BadInputsGiveAMessageKeepTheFramesAndMakeNoVideo) {
  const std::string notWritten = CoreText(2502);
  const struct {
    const char* name;
    // Empty: the model in the install folder; otherwise the size of the
    // tmpfs the model is copied to.
    std::string fileSystem;
    bool readOnly;
    std::function<void()> prepare;
    std::vector<std::string> printed;  // parts of what orvex printed
    int fewestFrames;                  // frames Example_00... kept, at least
    int mostFrames;                    // and at most
    bool encoderStarted;
    const char* command = kRenderCommand;
  } cases[] = {
      // First: the rows after it leave frames beside the model.
      {"a render refused for its file name", "", false, [] {}, {CoreText(2503)}, 0, 0, false,
       "-_MarloRenderAnimation _File _File=out/side _ImageType=_PNG _Enter _Enter"},
      {"an output folder on a read-only file system", "4m", true, [] {},
       {notWritten, "Example_00.PNG", "Read-only file system"}, 0, 0, false},
      {"a disk that is full during the frames", "160k", false, [] {},
       {notWritten, "No space left on device"}, 1, kFrames - 1, false},
      {"a disk that is full during the encoding", "24m", false,
       [&] {
         // Filled while the encoder starts: all but 16 KB of what the frames
         // left.
         std::ofstream(Encoder(), std::ios::trunc)
             << "#!/bin/sh\ntouch '" << EncoderStarted().string() << "'\n"
             << "out=\"$(dirname \"$2\")\"\n"
             << "free=$(df -k --output=avail \"$out\" | tail -n 1)\n"
             << "dd if=/dev/zero of=\"$out/filler\" bs=1k count=$((free - 16)) 2>/dev/null\n"
             << "exec \"$(dirname \"$0\")/quellmux.real\" \"$@\"\n";
       },
       {"quellmux: ", "No space left on device"}, kFrames, kFrames, true},
      {"no encoder", "", false, [&] { fs::remove(Encoder()); },
       {"could not be started: " + CoreText(2511)}, kFrames, kFrames, false},
      {"an encoder that cannot run", "", false,
       [&] { fs::permissions(Encoder(), fs::perms::owner_read | fs::perms::owner_write); },
       {"could not be started: " + CoreText(2513)}, kFrames, kFrames, false},
      {"a stored codec this FFmpeg lacks", "", false, [&] { StoreCodec(L"MP4", "XVID"); },
       {"quellmux: ", "\"XVID\"", "was not made"}, kFrames, kFrames, true},
  };
  const std::optional<std::string> refused = NamespacesRefused();
  const std::string model = ReadAll(Model());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.fileSystem.empty() && refused) {
      std::printf("[  SKIPPED ] %s: %s\n", c.name, refused->c_str());
      continue;
    }
    fs::remove(EncoderStarted());
    WrapEncoder();
    c.prepare();
    std::vector<std::string> files;
    ProgramRun run;
    if (c.fileSystem.empty()) {
      run = Orvex({c.command}, Model());
      files = Files(Examples());
    } else {
      run = OrvexOnOwnFileSystem({c.command}, c.fileSystem, c.readOnly);
      files = Listing();
    }
    const std::string printed = run.out + run.err;
    for (const std::string& part : c.printed) EXPECT_TRUE(Has(printed, part)) << part << "\n" << printed;
    // The command ended well before its timer rendered; the failure still
    // reaches the exit status. The host ended by itself, though, and the
    // model is as it was.
    EXPECT_EQ(1, run.status) << printed;
    EXPECT_EQ(model, ReadAll(Model()));

    int frames = 0;
    while (std::find(files.begin(), files.end(), FrameName(frames)) != files.end()) ++frames;
    EXPECT_GE(frames, c.fewestFrames);
    EXPECT_LE(frames, c.mostFrames);
    // Nothing under the video's name, no encoder's temporary, no lock.
    for (const std::string& file : files) {
      EXPECT_FALSE(Has(file, "Example.MP4")) << file;
      EXPECT_FALSE(Has(file, ".lck")) << file;
      EXPECT_FALSE(Has(file, "quellmux")) << file;
    }
    EXPECT_EQ(c.encoderStarted, fs::exists(EncoderStarted()));
  }
}

// "orvex Example.kmf" in the model's folder: the frames go beside the model,
// as for a model named with its folder, and not into a folder of the home.
TEST_F(RenderRunTest, AModelOpenedByItsBareNameRendersIntoItsFolder) {
  const ScopedEnvironment home("HOME", (folder_ / "home").string());
  fs::create_directories(folder_ / "home");
  const std::string command =
      "cd '" + Examples().string() + "' && exec '" + (install_ / "orvex").string() +
      "' --run '-_MarloRenderAnimation _Size _UseRenderer=_No _Width=64 _Height=36 "
      "_NumberOfFrames=3 _Enter _File _ImageType=_PNG _Enter _Enter' -- Example.kmf";
  const ProgramRun run = RunProgram("/bin/sh", {"-c", command}, folder_, registry_.string());
  ASSERT_EQ(0, run.status) << run.out << run.err;
  for (const char* frame : {"Example_0.PNG", "Example_1.PNG", "Example_2.PNG"})
    EXPECT_TRUE(fs::is_regular_file(Examples() / frame)) << frame << "\n" << run.out;
  EXPECT_TRUE(fs::is_empty(folder_ / "home"));
}

// The video library is loaded when first needed: without it the render makes
// its frames and its video, which the encoder writes alone.
TEST_F(RenderRunTest, WithoutTheVideoLibraryTheRenderWorks) {
  ASSERT_TRUE(fs::remove(install_ / "libpxm-6.4.0.so"));
  const ProgramRun run = Orvex({kRenderCommand}, Model());
  ASSERT_EQ(0, run.status) << run.out << run.err;
  EXPECT_FALSE(Has(run.out + run.err, "was not made")) << run.out << run.err;
  for (int k = 0; k < kFrames; ++k) EXPECT_TRUE(fs::exists(Examples() / FrameName(k))) << k;
  const VideoFacts video = ReadVideo(Examples() / "Example.MP4");
  EXPECT_EQ("h264", video.codec);
  EXPECT_EQ(kFrames, video.frames);
}

}  // namespace
