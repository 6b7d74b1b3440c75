// quellmux run as a process on frames written into a temporary folder; its
// videos are read back with libavformat and decoded whole.

#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <OpenImageIO/imageio.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using orvex::testing::ScopedTempFolder;

// What a video read back holds.
struct VideoFacts {
  std::string error;  // empty when the file was read to its end
  std::string container;
  AVCodecID codec = AV_CODEC_ID_NONE;
  int width = 0;
  int height = 0;
  AVRational rate{0, 1};
  int frames = 0;  // decoded, not as the container claims
  std::array<int, 3> first_centre{-1, -1, -1};  // RGB of the first frame's centre pixel
  std::array<int, 3> last_centre{-1, -1, -1};   // and of the last one's
};

// The RGB of a decoded picture's centre pixel.
std::array<int, 3> CentreColour(const AVFrame& frame) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
  SwsContext* sws = sws_getContext(frame.width, frame.height,
                                   static_cast<AVPixelFormat>(frame.format), frame.width,
                                   frame.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr,
                                   nullptr);
  std::uint8_t* rows[1] = {rgb.data()};
  const int strides[1] = {frame.width * 3};
  sws_scale(sws, frame.data, frame.linesize, 0, frame.height, rows, strides);
  sws_freeContext(sws);
  const std::size_t at =
      (static_cast<std::size_t>(frame.height / 2) * frame.width + frame.width / 2) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

// Demuxes and decodes the whole video.
VideoFacts ReadVideo(const fs::path& path) {
  VideoFacts facts;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    facts.error = "cannot open " + path.string();
    return facts;
  }
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const AVCodec* codec = nullptr;
  const int index = avformat_find_stream_info(format, nullptr) < 0
                        ? -1
                        : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0 || codec == nullptr) {
    facts.error = "no video stream";
  } else {
    const AVStream* stream = format->streams[index];
    facts.container = format->iformat->name;
    facts.codec = stream->codecpar->codec_id;
    facts.width = stream->codecpar->width;
    facts.height = stream->codecpar->height;
    facts.rate = stream->avg_frame_rate.num != 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    if (avcodec_open2(decoder, codec, nullptr) < 0) facts.error = "cannot decode";
    auto take_frames = [&] {
      while (avcodec_receive_frame(decoder, frame) == 0) {
        facts.last_centre = CentreColour(*frame);
        if (facts.frames++ == 0) facts.first_centre = facts.last_centre;
      }
    };
    while (facts.error.empty() && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index && avcodec_send_packet(decoder, packet) < 0) {
        facts.error = "a packet does not decode";
      }
      av_packet_unref(packet);
      take_frames();
    }
    if (facts.error.empty()) {
      avcodec_send_packet(decoder, nullptr);
      take_frames();
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return facts;
}

// One frame's pixels: channel c of pixel (x, y) of frame number n.
using Painter = std::function<std::uint8_t(int n, int x, int y, int c)>;

// A white square moving right over dark blue, so that frames differ.
std::uint8_t MovingSquare(int n, int x, int y, int c) {
  const int left = (n * 3) % 40;
  if (x >= left && x < left + 12 && y >= 16 && y < 28) return 255;
  return c == 2 ? 120 : 20;
}

void WriteImage(const fs::path& path, int n, int width, int height, int channels,
                const Painter& paint) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        pixels[(static_cast<std::size_t>(y) * width + x) * channels + c] = paint(n, x, y, c);
  auto out = OIIO::ImageOutput::create(path.string());
  ASSERT_TRUE(out) << path;
  ASSERT_TRUE(out->open(path.string(), OIIO::ImageSpec(width, height, channels, OIIO::TypeDesc::UINT8)));
  ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
  ASSERT_TRUE(out->close());
}

// Colour channels after a trip through 4:2:0 colour and a lossy codec.
constexpr int kColourTolerance = 10;

// Bytes into and out of files named in UTF-8 (the wide helpers convert through
// the process's locale).
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class QuellmuxProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frames_ = temp_.Path() / "frames with blanks \xC3\xBC";
    fs::create_directories(frames_);
    fs::create_directories(temp_.Path() / "run");
  }

  // frames_/<base><number padded to width>.<extension> for first..last.
  std::vector<fs::path> WriteFrames(const std::string& base, int width_digits, int first, int last,
                                    const std::string& extension = "png", int width = 64,
                                    int height = 48, int channels = 3,
                                    const Painter& paint = MovingSquare) {
    std::vector<fs::path> paths;
    for (int n = first; n <= last; ++n) {
      std::string number = std::to_string(n);
      if (static_cast<int>(number.size()) < width_digits) number.insert(0, width_digits - number.size(), '0');
      paths.push_back(frames_ / (base + number + "." + extension));
      WriteImage(paths.back(), n, width, height, channels, paint);
    }
    return paths;
  }

  ProgramRun Run(const std::vector<std::string>& args) {
    return RunProgram(QUELLMUX_PROGRAM_PATH, args, temp_.Path() / "run",
                      (temp_.Path() / "registry").string());
  }

  ScopedTempFolder temp_{"quellmux"};
  fs::path frames_;
};

TEST_F(QuellmuxProgramTest, WritesAnMp4OfEveryFrameAtTheRateAndSize) {
  const auto frames = WriteFrames("walk_", 2, 0, 47);
  const fs::path video = frames_ / "walk.MP4";
  const ProgramRun run = Run({frames[0].string(), video.string(), "24", "0", "47", "/xxx", "/c"});
  ASSERT_EQ(run.status, 0) << run.err;

  const VideoFacts facts = ReadVideo(video);
  ASSERT_EQ(facts.error, "");
  EXPECT_NE(facts.container.find("mp4"), std::string::npos) << facts.container;
  EXPECT_EQ(facts.codec, AV_CODEC_ID_H264);
  EXPECT_EQ(facts.frames, 48);
  EXPECT_EQ(av_cmp_q(facts.rate, AVRational{24, 1}), 0) << facts.rate.num << "/" << facts.rate.den;
  EXPECT_EQ(facts.width, 64);
  EXPECT_EQ(facts.height, 48);
  // The frames stay; nothing but them and the video is left in the folder.
  std::set<std::string> expected{"walk.MP4"};
  for (const fs::path& frame : frames) expected.insert(frame.filename());
  EXPECT_EQ(NamesIn(frames_), expected);
}

TEST_F(QuellmuxProgramTest, EachContainerWritesAReadableVideo) {
  struct Case {
    const char* name;
    const char* container;  // part of libavformat's name of what it read
    AVCodecID codec;
    int fps;
  };
  // MPEG-2 at 15 per second: not one of its standard rates.
  // Without stored options: AVI is uncompressed.
  const Case cases[] = {{"v.avi", "avi", AV_CODEC_ID_RAWVIDEO, 25},
                        {"v.MPG", "mpeg", AV_CODEC_ID_MPEG2VIDEO, 15},
                        {"v.wmv", "asf", AV_CODEC_ID_WMV2, 30},
                        {"v.Ogv", "ogg", AV_CODEC_ID_THEORA, 12},
                        {"v.mp4", "mp4", AV_CODEC_ID_H264, 60}};
  const auto frames = WriteFrames("f", 3, 1, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path video = frames_ / c.name;
    const ProgramRun run = Run({frames[0].string(), video.string(), std::to_string(c.fps), "1", "12"});
    ASSERT_EQ(run.status, 0) << run.err;
    const VideoFacts facts = ReadVideo(video);
    ASSERT_EQ(facts.error, "");
    EXPECT_NE(facts.container.find(c.container), std::string::npos) << facts.container;
    EXPECT_EQ(facts.codec, c.codec);
    EXPECT_EQ(facts.frames, 12);
    EXPECT_EQ(facts.width, 64);
    EXPECT_EQ(facts.height, 48);
    EXPECT_EQ(av_cmp_q(facts.rate, AVRational{c.fps, 1}), 0) << facts.rate.num << "/" << facts.rate.den;
  }
}

// The codec dialog's choice, stored per container, chooses the codec; a stored
// codec quellmux cannot write fails naming it, and leaves no video behind.
TEST_F(QuellmuxProgramTest, TheStoredCodecOfTheContainerIsTheVideosCodec) {
  struct Case {
    const char* name;
    const wchar_t* container;
    const char* code;
    AVCodecID codec;  // none: quellmux fails
  };
  const Case cases[] = {{"s.avi", L"AVI", "FMP4", AV_CODEC_ID_MPEG4},
                        {"t.avi", L"AVI", "H264", AV_CODEC_ID_H264},
                        {"s.mpg", L"MPG", "mpg1", AV_CODEC_ID_MPEG1VIDEO},
                        {"s.mp4", L"MP4", "mp4v", AV_CODEC_ID_MPEG4},
                        {"s.wmv", L"WMV", "WMV1", AV_CODEC_ID_WMV1},
                        {"u.avi", L"AVI", "XVID", AV_CODEC_ID_NONE},
                        {"u.mp4", L"MP4", "DIB ", AV_CODEC_ID_NONE}};
  const auto frames = WriteFrames("c_", 2, 0, 5);
  const fs::path registry = temp_.Path() / "registry";
  fs::create_directories(registry);
  const fs::path shared = orvex::RegistryFolder();
  orvex::SetRegistryFolder(registry);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring key =
        std::wstring(L"Software\\Tarrow\\Marlo\\Version 2.0x64\\AviCompressionOptions\\") +
        c.container;
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    DWORD code = 0;
    std::memcpy(&code, c.code, 4);
    RegSetValueExW(opened, L"Codec", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&code), 4);
    RegCloseKey(opened);
    const fs::path video = frames_ / c.name;
    const ProgramRun run = Run({frames[0].string(), video.string(), "24", "0", "5"});
    if (c.codec == AV_CODEC_ID_NONE) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(std::string("\"") + c.code + "\""), std::string::npos) << run.err;
      EXPECT_FALSE(fs::exists(video));
      EXPECT_EQ(NamesIn(frames_).size(), frames.size() + 5) << "no temporary left";
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    const VideoFacts facts = ReadVideo(video);
    ASSERT_EQ(facts.error, "");
    EXPECT_EQ(facts.codec, c.codec);
    EXPECT_EQ(facts.frames, 6);
  }
  orvex::SetRegistryFolder(shared);
}

TEST_F(QuellmuxProgramTest, ReadsEachStillFormatAndChannelLayoutAndScalesOddSizesToEven) {
  struct Case {
    const char* base;
    const char* extension;
    int width, height, channels;
    std::array<int, 3> colour;  // what the picture shows, alpha left out
  };
  // Each row decodes into a pixel layout of its own (RGB or BGR order, grey,
  // with alpha, a JPEG's full-range YUV); the colours tell red from blue. The
  // frames are alike: each is read as a picture of its own, not added to the
  // one before.
  const Case cases[] = {{"rgb_", "png", 63, 47, 3, {200, 60, 30}},
                        {"grey_", "png", 64, 48, 1, {128, 128, 128}},
                        {"greyalpha_", "png", 64, 47, 2, {90, 90, 90}},
                        {"rgba_", "png", 65, 48, 4, {40, 180, 90}},
                        {"bmp_", "bmp", 63, 48, 3, {200, 60, 30}},
                        {"bmpa_", "BMP", 64, 48, 4, {40, 180, 90}},
                        {"jpg_", "jpg", 65, 47, 3, {200, 60, 30}},
                        {"jpggrey_", "JPG", 64, 48, 1, {128, 128, 128}},
                        {"tif_", "tif", 63, 48, 3, {200, 60, 30}},
                        {"tifa_", "tif", 64, 47, 4, {40, 180, 90}},
                        {"tga_", "tga", 64, 47, 3, {200, 60, 30}},
                        {"tgaa_", "tga", 65, 48, 4, {40, 180, 90}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + c.extension);
    const auto paint = [&c](int, int, int, int channel) -> std::uint8_t {
      if (channel == c.channels - 1 && (c.channels == 2 || c.channels == 4)) return 255;
      return static_cast<std::uint8_t>(c.colour[channel]);
    };
    const auto frames =
        WriteFrames(c.base, 1, 0, 2, c.extension, c.width, c.height, c.channels, paint);
    const fs::path video = frames_ / (std::string(c.base) + ".mp4");
    const ProgramRun run = Run({frames[0].string(), video.string(), "24", "0", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const VideoFacts facts = ReadVideo(video);
    ASSERT_EQ(facts.error, "");
    EXPECT_EQ(facts.width, c.width + c.width % 2);
    EXPECT_EQ(facts.height, c.height + c.height % 2);
    EXPECT_EQ(facts.frames, 3);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(facts.first_centre[channel], c.colour[channel], kColourTolerance) << channel;
      EXPECT_NEAR(facts.last_centre[channel], c.colour[channel], kColourTolerance) << channel;
    }
  }
}

TEST_F(QuellmuxProgramTest, TakesTheNumbersWidthFromTheFirstImage) {
  struct Case {
    const char* base;
    int digits, first, last;
    const char* extension;
  };
  const Case cases[] = {{"walk_", 4, 3, 5, "png"},
                        // A one-digit name runs on into two digits.
                        {"a b_", 1, 8, 11, "png"},
                        {"single", 2, 9, 9, "PNG"},
                        {"still_", 2, 0, 1, "bmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    const auto frames = WriteFrames(c.base, c.digits, c.first, c.last, c.extension);
    const fs::path video = frames_ / (std::string(c.base) + ".avi");
    const ProgramRun run = Run({frames[0].string(), video.string(), "10",
                                std::to_string(c.first), std::to_string(c.last)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadVideo(video).frames, c.last - c.first + 1);
  }
}

TEST_F(QuellmuxProgramTest, DeletesTheFramesOnlyAfterTheVideoWasWritten) {
  const auto frames = WriteFrames("d_", 2, 0, 5);
  const fs::path video = frames_ / "d.mp4";
  const ProgramRun run = Run({frames[0].string(), video.string(), "24", "0", "5", "/D", "/C"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadVideo(video).frames, 6);
  EXPECT_EQ(NamesIn(frames_), std::set<std::string>{"d.mp4"});
}

TEST_F(QuellmuxProgramTest, AMissingFrameFailsWithItsNameAndLeavesNothing) {
  auto frames = WriteFrames("m_", 2, 0, 9);
  fs::remove(frames[6]);
  const fs::path video = frames_ / "m.mp4";
  const ProgramRun run = Run({frames[0].string(), video.string(), "24", "0", "9", "/d"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(frames[6].string()), std::string::npos) << run.err;
  // No video, no temporary file, every frame kept.
  EXPECT_EQ(NamesIn(frames_).size(), 9u);
  EXPECT_FALSE(fs::exists(video));
}

// A picture of one grey, telling the frame's number from its neighbours'
// after a lossy codec: n = -5 is 20, each number 12 brighter.
std::uint8_t Grey(int n, int, int, int) { return static_cast<std::uint8_t>(20 + (n + 5) * 12); }

// The render names its frames' numbers as the core does; a negative one is
// the width's zeros, a minus sign and its digits.
std::string CoreNumber(int n, int width) {
  if (n < 0) return std::string(static_cast<std::size_t>(width), '0') + std::to_string(n);
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// A render of part of an animation, or of a list of its frames, passes the
// numbers of what it rendered: the video holds exactly those frames, in
// order, and /d deletes only them.
TEST_F(QuellmuxProgramTest, EncodesExactlyTheFramesItIsGiven) {
  struct Case {
    const char* base;
    int width;
    std::vector<int> present;    // frames in the folder
    std::vector<std::string> numbers;  // the first and last number, then the switches
    std::vector<int> encoded;    // the video's frames, in order; empty for a failure
    int missing;                 // the frame the failure names
  };
  const Case cases[] = {
      {"range_", 3, {9, 10, 11, 12, 13}, {"10", "12", "/d"}, {10, 11, 12}, 0},
      {"gaps_", 2, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {"1", "8", "/d", "/f:1,3..4,8"}, {1, 3, 4, 8}, 0},
      {"negative_", 1, {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}, {"-5", "4", "/d"},
       {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}, 0},
      {"negativelist_", 2, {-3, -2, -1, 0, 1, 2}, {"-3", "2", "/d", "/f:-3,-1..0,2"},
       {-3, -1, 0, 2}, 0},
      {"listmissing_", 2, {1, 3, 8}, {"1", "8", "/d", "/f:1,3..4,8"}, {}, 4},
      {"rangemissing_", 3, {10, 12}, {"10", "12", "/d"}, {}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    std::vector<fs::path> frames;
    for (int n : c.present) {
      frames.push_back(frames_ / (c.base + CoreNumber(n, c.width) + ".png"));
      WriteImage(frames.back(), n, 64, 48, 3, Grey);
    }
    const int first = std::stoi(c.numbers[0]);
    const fs::path firstImage = frames_ / (c.base + CoreNumber(first, c.width) + ".png");
    const fs::path video = frames_ / (std::string(c.base) + ".mp4");
    std::vector<std::string> args = {firstImage.string(), video.string(), "24"};
    args.insert(args.end(), c.numbers.begin(), c.numbers.end());
    const ProgramRun run = Run(args);
    if (c.encoded.empty()) {
      EXPECT_EQ(run.status, 1);
      const std::string missing =
          (frames_ / (c.base + CoreNumber(c.missing, c.width) + ".png")).string();
      EXPECT_NE(run.err.find("frame " + std::to_string(c.missing) + " is missing: " + missing),
                std::string::npos)
          << run.err;
      EXPECT_FALSE(fs::exists(video));
      for (const fs::path& frame : frames) EXPECT_TRUE(fs::exists(frame)) << frame;
      continue;
    }
    ASSERT_EQ(run.status, 0) << run.err;
    const VideoFacts facts = ReadVideo(video);
    ASSERT_EQ(facts.error, "");
    EXPECT_EQ(facts.frames, static_cast<int>(c.encoded.size()));
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(facts.first_centre[channel], Grey(c.encoded.front(), 0, 0, 0), kColourTolerance);
      EXPECT_NEAR(facts.last_centre[channel], Grey(c.encoded.back(), 0, 0, 0), kColourTolerance);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const bool encoded = std::find(c.encoded.begin(), c.encoded.end(), c.present[i]) !=
                           c.encoded.end();
      EXPECT_EQ(fs::exists(frames[i]), !encoded) << frames[i];
    }
  }
}

// A file as a write stopped by a full disk leaves it: its last quarter missing.
std::string CutOff(const std::string& good) { return good.substr(0, good.size() * 3 / 4); }

TEST_F(QuellmuxProgramTest, AFrameThatFailsLateLeavesTheOldVideoAndTheFrames) {
  struct Case {
    const char* base;
    const char* extension;
    std::function<std::string(const std::string& good)> damage;  // frame 7's bytes
  };
  const Case cases[] = {
      {"garbage_", "png", [](const std::string&) { return std::string("not a picture"); }},
      {"empty_", "png", [](const std::string&) { return std::string(); }},
      {"cutpng_", "png", CutOff},
      {"cutjpg_", "jpg", CutOff},
      {"cutbmp_", "bmp", CutOff},
      {"cuttif_", "tif", CutOff},
      {"cuttga_", "tga", CutOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    auto frames = WriteFrames(c.base, 2, 0, 9, c.extension);
    WriteBytes(frames[7], c.damage(ReadBytes(frames[7])));
    const fs::path video = frames_ / (std::string(c.base) + ".mp4");
    WriteBytes(video, "the previous video");
    const ProgramRun run = Run({frames[0].string(), video.string(), "24", "0", "9", "/d"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read " + frames[7].string()), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(video), "the previous video");
    for (const fs::path& frame : frames) EXPECT_TRUE(fs::exists(frame)) << frame;
  }
  // Nothing else was left beside them: no temporary file.
  EXPECT_EQ(NamesIn(frames_).size(), std::size(cases) * 11);
}

// A PNG whose header claims width x height grey pixels, with none of them.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  const auto big_endian = [](std::uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 8), static_cast<char>(value)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string covered = type + data;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : covered) {
      crc ^= static_cast<unsigned char>(byte);
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return big_endian(static_cast<std::uint32_t>(data.size())) + covered + big_endian(~crc);
  };
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         chunk("IHDR", big_endian(width) + big_endian(height) + std::string("\x08\0\0\0\0", 5)) +
         chunk("IDAT", std::string("\x78\x01", 2)) + chunk("IEND", "");
}

// A frame that is no file is refused without being opened (a FIFO is not
// waited on until something writes to it), and one whose header claims more
// pixels than a picture may have is refused before its pixels are
// allocated: the run fails naming the frame, and the old video and the
// frames stay.
TEST_F(QuellmuxProgramTest, AFrameThatIsNoFileOrTooLargeIsRefused) {
  struct Case {
    const char* base;
    std::function<void(const fs::path& frame)> make;  // frame 7 in its place
    std::string said;                                 // before frame 7's path
    std::string why;                                  // after it
  };
  const Case cases[] = {
      {"fifo_", [](const fs::path& frame) { ASSERT_EQ(0, ::mkfifo(frame.c_str(), 0600)); },
       "frame 7 is missing: ", ""},
      {"folder_", [](const fs::path& frame) { fs::create_directory(frame); },
       "frame 7 is missing: ", ""},
      // 12000 x 12000 RGB would be 432 MB once decoded; above about 16256 a
      // side the decoder's own check refuses a picture.
      {"huge_", [](const fs::path& frame) { WriteBytes(frame, PngClaiming(12000, 12000)); },
       "cannot read ",
       ": the picture is 12000 x 12000 pixels, more than the 134217728 a picture may have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    auto frames = WriteFrames(c.base, 2, 0, 9);
    fs::remove(frames[7]);
    c.make(frames[7]);
    const fs::path video = frames_ / (std::string(c.base) + ".mp4");
    WriteBytes(video, "the previous video");
    const ProgramRun run = Run({frames[0].string(), video.string(), "24", "0", "9", "/d"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.said + frames[7].string() + c.why), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(video), "the previous video");
    for (const fs::path& frame : frames) EXPECT_TRUE(fs::exists(fs::symlink_status(frame))) << frame;
  }
  EXPECT_EQ(NamesIn(frames_).size(), std::size(cases) * 11);
}

TEST_F(QuellmuxProgramTest, AnUnwritableFolderFailsNamingTheVideo) {
  const auto frames = WriteFrames("u_", 1, 0, 1);
  const fs::path video = temp_.Path() / "no such folder" / "u.mp4";
  const ProgramRun run = Run({frames[0].string(), video.string(), "24", "0", "1", "/d"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(video.string()), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(frames[0]));
}

TEST_F(QuellmuxProgramTest, BadArgumentsGiveTheUsageAndStatus2) {
  const auto frames = WriteFrames("b_", 1, 0, 1);
  const std::string image = frames[0].string();
  const std::string video = (frames_ / "b.mp4").string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {image, video, "24", "0"},
      {image, video, "0", "0", "1"},
      {image, video, "24fps", "0", "1"},
      {image, video, "24", "1x", "1"},
      {image, video, "24", "1", "0"},
      {image, video, "24", "0", "9999999999999999999"},
      {image, video, "24", "0", "1", "/f:2"},
      {image, video, "24", "-1", "1"},
      {image, video, "24", "0", "1", "/q"},
      {image, video, "24", "0", "1", "/d", "/xxx"},
      {image, (frames_ / "b.mkv").string(), "24", "0", "1"},
      {image, (frames_ / "b").string(), "24", "0", "1"},
      {(frames_ / "nonumber.png").string(), video, "24", "0", "1"},
      {(frames_ / "b_0.gif").string(), video, "24", "0", "1"},
      {(frames_ / "b_0").string(), video, "24", "0", "1"},
      {"", video, "24", "0", "1"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Usage: quellmux"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(video));
  EXPECT_EQ(NamesIn(frames_).size(), 2u);
}

// Started by the render, quellmux writes into the host's output: away from a
// terminal it prints nothing at all when it succeeds (no progress, no notes,
// none of the libraries' messages), and its error when it fails.
TEST_F(QuellmuxProgramTest, AwayFromATerminalItIsSilentUnlessItFails) {
  // An odd size, which the video rounds up.
  const auto frames = WriteFrames("q_", 2, 0, 29, "png", 65, 47);
  for (const char* name : {"q.mpg", "q.mp4", "q.avi", "q.wmv", "q.ogv"}) {
    SCOPED_TRACE(name);
    const ProgramRun run =
        Run({frames[0].string(), (frames_ / name).string(), "25", "0", "29", "/xxx", "/c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
  // Pictures of noise at 15 per second into MPEG-2 in a program stream: its
  // muxer reports a buffer underflow, which it gets over, as an error.
  const auto noise = WriteFrames("n_", 2, 0, 19, "png", 320, 240, 3,
                                 [](int n, int x, int y, int c) {
                                   unsigned h = static_cast<unsigned>(n * 7919 + x * 104729 +
                                                                      y * 1299709 + c * 15485863);
                                   h ^= h >> 13;
                                   h *= 0x5bd1e995u;
                                   return static_cast<std::uint8_t>(h >> 24);
                                 });
  const ProgramRun mpeg =
      Run({noise[0].string(), (frames_ / "n.mpg").string(), "15", "0", "19", "/xxx", "/c"});
  EXPECT_EQ(mpeg.status, 0);
  EXPECT_EQ(mpeg.out, "");
  EXPECT_EQ(mpeg.err, "");
  WriteBytes(frames[7], CutOff(ReadBytes(frames[7])));
  const ProgramRun run =
      Run({frames[0].string(), (frames_ / "q.mpg").string(), "25", "0", "29", "/xxx", "/c"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const std::string error = "quellmux: cannot read " + frames[7].string();
  ASSERT_NE(run.err.find(error), std::string::npos) << run.err;
  // The error ends what was printed, on a line of its own.
  EXPECT_EQ(run.err.back(), '\n');
  EXPECT_EQ(run.err.find('\n', run.err.find(error)), run.err.size() - 1) << run.err;
}

// What a run with its standard streams on a terminal printed there, and its
// exit status.
struct TerminalRun {
  int status = -1;
  std::string screen;
};

TerminalRun RunAtATerminal(const std::vector<std::string>& args, const fs::path& folder) {
  TerminalRun run;
  std::vector<char*> argv{const_cast<char*>(QUELLMUX_PROGRAM_PATH)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    if (::chdir(folder.c_str()) == 0) ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got > 0) {
      run.screen.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the program's end closes the terminal (EIO)
    }
  }
  ::close(terminal);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// At a terminal, the progress is one line written over in place, and the
// end says what was written.
TEST_F(QuellmuxProgramTest, AtATerminalTheProgressIsOneLineUpdatedInPlace) {
  const auto frames = WriteFrames("t_", 2, 0, 11);
  const TerminalRun run =
      RunAtATerminal({frames[0].string(), (frames_ / "t.mp4").string(), "24", "0", "11"},
                     temp_.Path() / "run");
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_EQ(run.screen.find("\rquellmux: frame 1 of 12\rquellmux: frame 2 of 12"), 0u)
      << run.screen;
  EXPECT_NE(run.screen.find("\rquellmux: frame 12 of 12"), std::string::npos) << run.screen;
  // The terminal shows a line end as CR LF: one line of progress, one that
  // tells of the video.
  EXPECT_EQ(run.screen.find("\n"), run.screen.find("\nquellmux: wrote ")) << run.screen;
  EXPECT_EQ(run.screen.rfind("\n"), run.screen.size() - 1) << run.screen;
}

TEST_F(QuellmuxProgramTest, HelpSaysItAlwaysExitsWhenDone) {
  const ProgramRun run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: quellmux"), std::string::npos);
  EXPECT_NE(run.out.find("always exits when done"), std::string::npos) << run.out;
}

}  // namespace
