// A render with a video, through the whole frame loop and the installed
// encoder: the video holds exactly the frames the render made (all, a range,
// a list with gaps, numbers below zero), and a video that could not be made
// is a failed render, with a line on the command line that says why.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <COrvexApp.h>
#include <win32/Registry.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CZVKString.h"
#include "RenderAnimationFixture.h"
#include "ScopedTempFolder.h"
#include "ZVKRegistryKey.h"
#include "base/LocalizedStrings.h"
#include "shell/CMarloRenderAnimation.h"

namespace {

namespace fs = std::filesystem;
using Marlo2SDK::IMarloAnimationProperties;
using marlo_render_testing::RecordingSink;

// The frames of the video's stream, counted by its packets (one a frame in
// an MP4 file); -1 when the file cannot be read as a video.
int VideoFrames(const fs::path& path) {
  // Has to start as null: avformat_open_input then allocates the context itself. When opening
  // fails it leaves nothing to close, so the early return is enough.
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
  int frames = -1;
  // A file without readable stream information and one without a video stream both give a negative
  // number here, and the result stays -1. A video stream without packets gives 0.
  const int stream = avformat_find_stream_info(format, nullptr) < 0
                         ? -1
                         : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream >= 0) {
    frames = 0;
    AVPacket* packet = av_packet_alloc();
    // Ends at the end of the file and also at a read error, so a file cut short shows up as a
    // lower count.
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream) ++frames;
      // Each read hands over a new reference in the same packet. It is dropped for packets of
      // other streams too.
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&format);
  return frames;
}

// The render's own install folder in a registry of its own (other cases
// running at the same time read the shared one); the texts are the build's.
// Twelve small frames over ticks 0 to 100, an MP4 video of them.
class VideoOfRenderTest : public marlo_render_testing::RenderAnimationTest {
 protected:
  void SetUp() override {
    RenderAnimationTest::SetUp();
    // The texts are read from the shared install folder before it changes.
    (void)LocalizedStrings().LookupString(2500);
    // Comes before the write below, which would otherwise put this test's install path into the
    // shared registry.
    orvex::SetRegistryFolder(registry.Path());
    fs::create_directory(install);
    ASSERT_TRUE(ZVKRegistryKey::WriteString(
        HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Version 2.0x64\\", L"InstallPath",
        CZVKString(install.wstring().c_str())));
    Configure([&](IMarloAnimationProperties& p) {
      marlo_render_testing::SetCaptureSettings(p, out.Path(), L"walk", 32, 18, 12);
      p.SetCreateVideo(true);
      p.SetVideoType(4);
      p.SetFramesPerSecond(12);
      // The frames stay beside the video, so that a test can compare the two.
      p.SetDeleteFrames(false);
    });
  }
  void TearDown() override {
    // The shared folder is back in place before the base class cleans up.
    orvex::SetRegistryFolder(sharedRegistry);
    RenderAnimationTest::TearDown();
  }

  void InstallEncoder() const {
    fs::copy_file(MARLO_TEST_QUELLMUX_PATH, install / "quellmux",
                  fs::copy_options::overwrite_existing);
  }
  // A stand-in for the encoder: a shell script.
  void InstallScript(const char* script) const {
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // before it gets the right to be executed.
    std::ofstream(install / "quellmux", std::ios::trunc) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(install / "quellmux", fs::perms::owner_all);
  }
  // Each case compares the folder's whole content, so frames, videos and lock files of the case
  // before must go.
  void EmptyOutputFolder() const {
    for (const auto& entry : fs::directory_iterator(out.Path())) fs::remove(entry.path());
  }
  std::wstring Video() const { return (out.Path() / "walk.MP4").wstring(); }

  // Read while the fixture is constructed, which is before SetUp points the registry elsewhere.
  fs::path sharedRegistry = orvex::RegistryFolder();
  orvex::testing::ScopedTempFolder registry{"video-of-render-registry"};
  orvex::testing::ScopedTempFolder root{"video-of-render"};
  // Must stay below root: members are initialised in the order of their declaration, and this one
  // uses root's path.
  fs::path install = root.Path() / "install";
};

TEST_F(VideoOfRenderTest, TheVideoHoldsExactlyTheFramesTheRenderMade) {
  InstallEncoder();
  const struct {
    const char* name;
    std::function<void(IMarloAnimationProperties&)> settings;
    std::vector<std::string> frames;  // left in the folder beside the video
    int encoded;
  } cases[] = {
      {"every frame", [](IMarloAnimationProperties&) {},
       {"walk_00.PNG", "walk_01.PNG", "walk_02.PNG", "walk_03.PNG", "walk_04.PNG", "walk_05.PNG",
        "walk_06.PNG", "walk_07.PNG", "walk_08.PNG", "walk_09.PNG", "walk_10.PNG", "walk_11.PNG"},
       12},
      {"a range",
       [](IMarloAnimationProperties& p) {
         p.SetFrameChoice(2);
         // Both ends belong to the range: 3 to 7 is five frames.
         p.SetFrameRange(3, 7);
       },
       {"walk_03.PNG", "walk_04.PNG", "walk_05.PNG", "walk_06.PNG", "walk_07.PNG"}, 5},
      {"a list with gaps",
       [](IMarloAnimationProperties& p) {
         p.SetFrameChoice(3);
         // Given out of order, with a range inside: frames 1, 4, 5 and 9.
         p.SetFrameSelection(L"9,1,4-5");
       },
       {"walk_01.PNG", "walk_04.PNG", "walk_05.PNG", "walk_09.PNG"}, 4},
      {"numbers below zero",
       [](IMarloAnimationProperties& p) {
         p.SetFramesToRender(6);
         // Six frames counted from -3 are -3, -2, -1, 0, 1 and 2. The expected names are in text
         // order, where '-' comes before '.', so -1 leads and 0 follows the negative ones.
         p.SetFrameSuffix(-3);
       },
       {"walk_0-1.PNG", "walk_0-2.PNG", "walk_0-3.PNG", "walk_0.PNG", "walk_1.PNG", "walk_2.PNG"},
       6},
      {"a list of numbers below zero",
       [](IMarloAnimationProperties& p) {
         p.SetFrameChoice(3);
         // The selection counts from zero whatever the suffix: 0, 2 and 5 become the numbers -3,
         // -1 and 2.
         p.SetFrameSelection(L"0,2,5");
         p.SetFrameSuffix(-3);
       },
       {"walk_0-1.PNG", "walk_0-3.PNG", "walk_2.PNG"}, 3},
      {"a range whose frames go with the video",
       [](IMarloAnimationProperties& p) {
         p.SetFrameChoice(2);
         p.SetFrameRange(2, 4);
         p.SetDeleteFrames(true);
       },
       {}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyOutputFolder();
    // Settings last from one case to the next. These go back to a full render first, and the case
    // then changes what it needs.
    Configure([](IMarloAnimationProperties& p) {
      p.SetFrameChoice(1);
      p.SetFramesToRender(12);
      p.SetFrameSuffix(0);
      p.SetDeleteFrames(false);
    });
    Configure(c.settings);
    host.ClearPrinted();

    RecordingSink sink;
    // Empty until the sink is told, which keeps "never told" apart from "told, but not made".
    std::optional<bool> madeWhenTold;
    // Asked inside the callback, because the answer must already be right when listeners hear that
    // encoding has finished.
    sink.onEncodingFinished = [&] { madeWhenTold = CMarloRenderAnimation::LastVideoWasMade(); };
    ASSERT_TRUE(Render(nullptr)) << testing::PrintToString(host.Printed());

    EXPECT_EQ(c.encoded, VideoFrames(Video()));
    std::vector<std::string> frames = Files();
    // The video was checked by its packets; what is left must be just the frames.
    std::erase(frames, "walk.MP4");
    EXPECT_EQ(c.frames, frames);
    ASSERT_TRUE(madeWhenTold.has_value());
    EXPECT_TRUE(*madeWhenTold);
    EXPECT_EQ(std::wstring::npos, host.Printed().find(L"was not made"));
  }
}

TEST_F(VideoOfRenderTest, AVideoThatCannotBeMadeFailsTheRenderSayingWhy) {
  // The message shows the program in quotes and with .exe, while the file the tests install is
  // plain quellmux.
  const std::wstring program = L"\"" + install.wstring() + L"/quellmux.exe\"";
  // The line of an encoder that did not start: the program and the reason.
  const auto notStarted = [&](int reason) {
    // The reason is captured by value: it is a parameter of the outer lambda and is gone once that
    // returns. The program string lives as long as the test.
    return [&, reason](const std::wstring& text) {
      CZVKString line;
      line.Format(text.c_str(), Video().c_str(), program.c_str(),
                  LocalizedStrings().LookupString(reason).AsWide());
      return std::wstring(line.AsWide());
    };
  };
  const struct {
    const char* name;
    std::function<void()> install;
    std::function<void(IMarloAnimationProperties&)> settings;
    // Null for messages that take only the video's path; the loop then formats the text itself.
    std::function<std::wstring(const std::wstring& text)> line;  // from the text's format
    int text;
  } cases[] = {
      {"no encoder installed", [] {}, [](IMarloAnimationProperties&) {}, notStarted(2511), 2507},
      {"an install folder that is gone", [&] { fs::remove_all(install); },
       [](IMarloAnimationProperties&) {}, notStarted(2512), 2507},
      {"an install folder that is a file", [&] {
         // The folder has to go first, as a file cannot be opened for writing under the name of a
         // directory.
         fs::remove_all(install);
         std::ofstream(install) << "not a folder";
       },
       [](IMarloAnimationProperties&) {}, notStarted(2512), 2507},
      {"an encoder that fails", [&] { InstallScript("exit 1"); },
       [](IMarloAnimationProperties&) {}, nullptr, 2508},
      {"an encoder that refuses its command line", [&] { InstallScript("exit 2"); },
       [](IMarloAnimationProperties&) {}, nullptr, 2509},
      {"an encoder stopped by a signal", [&] { InstallScript("kill -KILL $$"); },
       [](IMarloAnimationProperties&) {},
       [&](const std::wstring& text) {
         CZVKString line;
         // 137 is 128 plus 9, the number of the KILL signal the script sends itself.
         line.Format(text.c_str(), Video().c_str(), 137ul);
         return std::wstring(line.AsWide());
       },
       2510},
      {"a frame another host has not written yet", [&] { InstallEncoder(); },
       [&](IMarloAnimationProperties& p) {
         p.SetOverwriteFiles(false);
         // With overwriting off, the lock file marks frame 5 as taken by another host. It is
         // created here, after the output folder was emptied, or it would be lost.
         Touch("walk_05.lck");
       },
       nullptr, 2508},
      {"no frame selected", [&] { InstallScript("touch \"$(dirname \"$0\")/started\""); },
       [](IMarloAnimationProperties& p) {
         p.SetFrameChoice(3);
         p.SetFrameSelection(L"");
       },
       nullptr, 2506},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyOutputFolder();
    // Earlier cases leave a script, a file or nothing in this place. remove_all copes with each,
    // and the folder starts empty again.
    fs::remove_all(install);
    fs::create_directory(install);
    Configure([](IMarloAnimationProperties& p) {
      p.SetFrameChoice(1);
      p.SetOverwriteFiles(true);
    });
    c.install();
    Configure(c.settings);
    host.ClearPrinted();

    RecordingSink sink;
    std::optional<bool> madeWhenTold;
    sink.onEncodingFinished = [&] { madeWhenTold = CMarloRenderAnimation::LastVideoWasMade(); };
    EXPECT_FALSE(Render(nullptr));

    const std::wstring text = LocalizedStrings().LookupString(c.text).AsWide();
    std::wstring line;
    if (c.line) {
      line = c.line(text);
    } else {
      CZVKString formatted;
      formatted.Format(text.c_str(), Video().c_str());
      line = formatted.AsWide();
    }
    // The line break is part of the search, so nothing may follow the expected text on its line.
    EXPECT_NE(std::wstring::npos, host.Printed().find(line + L"\n")) << host.Printed();
    // The frames were made; the video was not.
    ASSERT_GE(sink.log.size(), 3u);
    // The size check above makes sure that there are three entries to step back over.
    const std::vector<std::string> tail(sink.log.end() - 3, sink.log.end());
    EXPECT_EQ((std::vector<std::string>{"Finished", "EncodingWillStart",
                                        "EncodingFinished walk.MP4"}),
              tail);
    ASSERT_TRUE(madeWhenTold.has_value());
    EXPECT_FALSE(*madeWhenTold);
    EXPECT_FALSE(fs::exists(Video()));
    // Only the script of the last case writes this file, next to itself. Its absence shows that no
    // encoder is started when there are no frames.
    EXPECT_FALSE(fs::exists(install / "started"));
  }
}

}  // namespace
