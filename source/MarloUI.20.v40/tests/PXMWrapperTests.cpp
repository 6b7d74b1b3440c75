// CPXMWrapper on the real image and video library (libpxm-6.4.0.so, beside
// the test program as beside orvex), with the UI's texts and a registry of the
// case's own; videos are written by the quellmux program.

#include <COrvexUiDib.h>
#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <win32/ImageFiles.h>
#include <win32/ListControls.h>
#include <win32/UserInput.h>

#include <PxmStoredOptions.h>
#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "UiCommandFixture.h"
#include "ZVKAllocator.h"
#include "ZVKRegistryKey.h"
#include "render/CPXMWrapper.h"

namespace {

namespace fs = std::filesystem;
using marloui_testing::UiCommandTest;
using orvex::testing::ScopedTempFolder;

constexpr int kNoFormat = 2147483647;
// The codec dialog's controls.
constexpr int kCodecList = 1001;
constexpr int kQuality = 1002;
constexpr int kKeyFrameRate = 1003;
constexpr int kDataRate = 1004;

CZVKString OptionsKey(const wchar_t* container) {
  return CZVKString(kPxmStoredOptionsKey) + container;
}

DWORD StoredNumber(const wchar_t* container, const wchar_t* name) {
  DWORD value = 0xDEADBEEF;
  ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, OptionsKey(container), name, value);
  return value;
}

bool HasStoredCodec(const wchar_t* container) {
  DWORD value = 0;
  return ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, OptionsKey(container), kPxmStoredCodec,
                                   value);
}

// Frames of one colour each, top-down RGB.
void WriteImage(const fs::path& path, int width, int height,
                const std::function<std::array<unsigned char, 3>(int x, int y)>& colour) {
  orvex::DecodedImage image;
  image.width = width;
  image.height = height;
  image.channels = 3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto rgb = colour(x, y);
      image.pixels.insert(image.pixels.end(), rgb.begin(), rgb.end());
    }
  }
  std::string error;
  ASSERT_TRUE(orvex::WriteImageFile(path.string(), image, &error)) << error;
}

// The folders wrappers of this process made for their placeholders.
std::set<std::string> PlaceholderFolders() {
  std::set<std::string> folders;
  const std::string prefix = "marlo-pxm-" + std::to_string(::getpid()) + "-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) folders.insert(name);
  }
  return folders;
}

class PXMWrapperTest : public UiCommandTest {
 protected:
  std::wstring Video(const std::string& name) const { return folder.Wide(name); }

  ScopedTempFolder folder{"pxm"};
};

// The name the UI loads it by finds the shared object beside the program, in
// any case, as Windows finds a library.
TEST_F(PXMWrapperTest, TheLibraryIsFoundByItsWindowsNameBesideTheProgram) {
  for (const wchar_t* name : {L"libpxm-6.4.0.dll", L"LIBPXM-6.4.0.DLL"}) {
    SCOPED_TRACE(std::string(CZVKString(name).AsNarrow()));
    HMODULE library = LoadLibraryW(name);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(GetProcAddress(library, "PxmVideoShowCodecDlg"), nullptr);
    FreeLibrary(library);
  }
  EXPECT_EQ(LoadLibraryW(L"libpxm-0.0.0.dll"), nullptr);
}

TEST_F(PXMWrapperTest, ContainersByExtensionAndByTheLibrarysAnswer) {
  struct Case {
    const char* file;
    int format;
    const wchar_t* name;      // the library's own answer only
    const wchar_t* codec;     // the codec line with nothing stored
  };
  // MPEG is no name the library knows: the wrapper takes MPG's number from the
  // extension and its defaults, but has no container name.
  const Case cases[] = {{"v.avi", 6, L"AVI", L"Uncompressed (DIB)"},
                        {"v.MPG", 11, L"MPG", L"MPEG-2"},
                        {"v.mpeg", 11, L"", L"MPEG-2"},
                        {"v.Mp4", 22, L"MP4", L"H.264"},
                        {"v.wmv", 25, L"WMV", L"WMV version 2"},
                        {"v.ogv", 27, L"OGV", L"Theora"},
                        {"v.mov", kNoFormat, L"", L"Unknown Codec"},
                        {"video", kNoFormat, L"", L"Unknown Codec"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CPXMWrapper wrapper(Video(c.file).c_str(), 25, 64, 48);
    EXPECT_EQ(wrapper.ContainerFormat(), c.format);
    EXPECT_EQ(std::wstring(wrapper.ContainerName().AsWide()), c.name);
    EXPECT_EQ(wrapper.LoadOptions(), c.format != kNoFormat);
    EXPECT_EQ(std::wstring(wrapper.CodecName().AsWide()), c.codec);
    EXPECT_EQ(wrapper.IsCodecListed(), c.format != kNoFormat);
  }
}

TEST_F(PXMWrapperTest, AnMpegFileChoosesInTheDialogButStoresNothing) {
  CPXMWrapper wrapper(Video("v.mpeg").c_str(), 25, 64, 48);
  orvex::QueueUserTextAnswer(L"OK");
  EXPECT_FALSE(wrapper.EditOptions(true));
  // The dialog was shown and answered.
  ASSERT_EQ(orvex::UserInputLog().size(), 1u);
  EXPECT_EQ(orvex::UserInputLog()[0].question.kind, orvex::UserQuestionKind::Dialog);
  for (const wchar_t* container : {L"MPG", L"MPEG", L""}) {
    EXPECT_FALSE(HasStoredCodec(container)) << container;
  }
}

// What a person sets in the codec dialog.
struct Choice {
  int codecIndex;
  int quality;
  int keyFrameRate;
  int dataRateKbits;
};

void QueueChoice(const Choice& choice) {
  orvex::QueueUserDialogActions([choice](HWND dialog) {
    SendDlgItemMessageW(dialog, kCodecList, CB_SETCURSEL, static_cast<WPARAM>(choice.codecIndex),
                        0);
    SetDlgItemInt(dialog, kQuality, static_cast<UINT>(choice.quality), FALSE);
    SetDlgItemInt(dialog, kKeyFrameRate, static_cast<UINT>(choice.keyFrameRate), FALSE);
    SetDlgItemInt(dialog, kDataRate, static_cast<UINT>(choice.dataRateKbits), FALSE);
    return std::wstring(L"OK");
  });
}

TEST_F(PXMWrapperTest, OptionsAreStoredAndReadBackPerContainer) {
  struct Case {
    const char* file;
    const wchar_t* container;
    Choice choice;
    unsigned int codec;       // the stored code
    const wchar_t* codecName; // the codec line afterwards
  };
  const Case cases[] = {
      {"a.avi", L"AVI", {1, 80, 10, 0}, 0x34504D46u /* FMP4 */, L"MPEG-4 part 2"},
      {"a.mpg", L"MPG", {1, 50, 15, 4000}, 0x3167706Du /* mpg1 */, L"MPEG-1"},
      {"a.mp4", L"MP4", {0, 80, 12, 0}, 0x31637661u /* avc1 */, L"H.264"},
      {"a.wmv", L"WMV", {1, 40, 0, 0}, 0x31564D57u /* WMV1 */, L"WMV version 1"},
      {"a.ogv", L"OGV", {0, 90, 30, 0}, 0x6F656874u /* theo */, L"Theora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    {
      CPXMWrapper wrapper(Video(c.file).c_str(), 30, 64, 48);
      QueueChoice(c.choice);
      EXPECT_TRUE(wrapper.EditOptions(true));
    }
    EXPECT_EQ(StoredNumber(c.container, kPxmStoredCodec), c.codec);
    EXPECT_EQ(StoredNumber(c.container, kPxmStoredQuality), static_cast<DWORD>(c.choice.quality));
    EXPECT_EQ(StoredNumber(c.container, kPxmStoredKeyframeRate),
              static_cast<DWORD>(c.choice.keyFrameRate));
    EXPECT_EQ(StoredNumber(c.container, kPxmStoredBitRate),
              static_cast<DWORD>(c.choice.dataRateKbits * 1000));
    CZVKString frameRate;
    EXPECT_TRUE(ZVKRegistryKey::ReadString(HKEY_CURRENT_USER, OptionsKey(c.container),
                                           kPxmStoredFrameRate, frameRate));
    EXPECT_EQ(std::wstring(frameRate.AsWide()), L"30.000000");
    // A new wrapper over the same container reads them back; the dialog
    // shows them as stored.
    CPXMWrapper again(Video(c.file).c_str(), 30, 64, 48);
    EXPECT_EQ(std::wstring(again.CodecName().AsWide()), c.codecName);
    int shownQuality = -1;
    int shownKeyFrames = -1;
    LRESULT shownCodec = -1;
    orvex::QueueUserDialogActions([&](HWND dialog) {
      shownCodec = SendDlgItemMessageW(dialog, kCodecList, CB_GETCURSEL, 0, 0);
      shownQuality = static_cast<int>(GetDlgItemInt(dialog, kQuality, nullptr, FALSE));
      shownKeyFrames = static_cast<int>(GetDlgItemInt(dialog, kKeyFrameRate, nullptr, FALSE));
      return std::wstring(L"Cancel");
    });
    EXPECT_FALSE(again.EditOptions(true));
    EXPECT_EQ(shownCodec, c.choice.codecIndex);
    EXPECT_EQ(shownQuality, c.choice.quality);
    EXPECT_EQ(shownKeyFrames, c.choice.keyFrameRate);
  }
  // Each container kept its own.
  EXPECT_EQ(StoredNumber(L"AVI", kPxmStoredQuality), 80u);
  EXPECT_EQ(StoredNumber(L"WMV", kPxmStoredQuality), 40u);
}

TEST_F(PXMWrapperTest, ACancelledDialogStoresNothing) {
  CPXMWrapper wrapper(Video("c.mp4").c_str(), 25, 64, 48);
  orvex::QueueUserTextAnswer(L"Cancel");
  EXPECT_FALSE(wrapper.EditOptions(true));
  EXPECT_FALSE(HasStoredCodec(L"MP4"));
}

TEST_F(PXMWrapperTest, ReadsAnImageTopRowIntoTheBitmapsTopRow) {
  // Paths reach the library as UTF-8, as they are.
  const fs::path image = folder.Path() / "red top \u00fc.png";
  const CZVKString file(image.string().c_str());
  // One pixel wide, two high: red above blue.
  WriteImage(image, 1, 2, [](int, int y) {
    return y == 0 ? std::array<unsigned char, 3>{255, 0, 0}
                  : std::array<unsigned char, 3>{0, 0, 255};
  });
  CPXMWrapper wrapper;
  COrvexUiDib bitmap;
  ASSERT_TRUE(wrapper.ReadImage(file.AsWide(), 0, bitmap));
  EXPECT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.ColorDepth(), 24);
  EXPECT_EQ(bitmap.GetPixel(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(0, 0, 255));
  // A still has one frame; a missing file none.
  EXPECT_FALSE(wrapper.ReadImage(file.AsWide(), 1, bitmap));
  EXPECT_FALSE(wrapper.ReadImage(folder.Wide("missing.png").c_str(), 0, bitmap));
  EXPECT_EQ(wrapper.VideoFrameCount(file.AsWide()), 1);
  EXPECT_EQ(wrapper.VideoFrameCount(folder.Wide("missing.mp4").c_str()), 0);
}

// Frames 0..count-1 of 64 x 48, frame n grey n * 40, encoded by quellmux.
fs::path EncodeWithQuellmux(const ScopedTempFolder& folder, const std::string& video, int count) {
  for (int n = 0; n < count; ++n) {
    const auto grey = static_cast<unsigned char>(n * 40);
    WriteImage(folder.Path() / ("f" + std::to_string(n) + ".png"), 64, 48,
               [grey](int, int) { return std::array<unsigned char, 3>{grey, grey, grey}; });
  }
  const fs::path path = folder.Path() / video;
  const ProgramRun run = RunProgram(
      QUELLMUX_PROGRAM_PATH,
      {(folder.Path() / "f0.png").string(), path.string(), "24", "0", std::to_string(count - 1)},
      folder.Path(), orvex::RegistryFolder().string());
  EXPECT_EQ(run.status, 0) << run.err;
  return path;
}

TEST_F(PXMWrapperTest, CountsAndReadsTheFramesOfAQuellmuxVideo) {
  // Quellmux writes AVI uncompressed and MP4 as H.264 without stored options.
  for (const char* name : {"grey.mp4", "grey.avi"}) {
    SCOPED_TRACE(name);
    const fs::path video = EncodeWithQuellmux(folder, name, 5);
    CPXMWrapper wrapper;
    EXPECT_EQ(wrapper.VideoFrameCount(video.wstring().c_str()), 5);
    COrvexUiDib bitmap;
    ASSERT_TRUE(wrapper.ReadImage(video.wstring().c_str(), 4, bitmap));
    EXPECT_EQ(bitmap.Width(), 64);
    EXPECT_EQ(bitmap.Height(), 48);
    EXPECT_NEAR(GetRValue(bitmap.GetPixel(32, 24)), 160, 6);
    EXPECT_FALSE(wrapper.ReadImage(video.wstring().c_str(), 5, bitmap));
  }
}

// An AVI whose one stream claims MJPEG pictures of width x height, with one
// packet of bytes that are no picture: the container's word only.
void WriteVideoClaiming(const fs::path& path, int width, int height) {
  AVFormatContext* format = nullptr;
  ASSERT_GE(avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str()), 0);
  AVStream* stream = avformat_new_stream(format, nullptr);
  ASSERT_NE(stream, nullptr);
  stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  stream->codecpar->codec_id = AV_CODEC_ID_MJPEG;
  stream->codecpar->width = width;
  stream->codecpar->height = height;
  stream->time_base = AVRational{1, 24};
  ASSERT_GE(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
  ASSERT_GE(avformat_write_header(format, nullptr), 0);
  AVPacket* packet = av_packet_alloc();
  ASSERT_GE(av_new_packet(packet, 64), 0);
  std::memset(packet->data, 0, 64);
  packet->stream_index = 0;
  packet->pts = packet->dts = 0;
  packet->flags = AV_PKT_FLAG_KEY;
  EXPECT_GE(av_interleaved_write_frame(format, packet), 0);
  av_packet_free(&packet);
  EXPECT_GE(av_write_trailer(format), 0);
  avio_closep(&format->pb);
  avformat_free_context(format);
}

// A video whose pictures claim more pixels than a picture may have is
// refused from its container's word, before a picture of it is allocated;
// a FIFO named as a video is refused at once, never waited on.
TEST_F(PXMWrapperTest, VideosOverThePixelLimitAndWhatIsNoFileAreRefused) {
  WriteVideoClaiming(folder.Path() / "small.avi", 64, 48);
  WriteVideoClaiming(folder.Path() / "huge.avi", 12000, 12000);
  ASSERT_EQ(0, ::mkfifo((folder.Path() / "fifo.avi").c_str(), 0600));
  const struct {
    const char* name;
    int frames;  // as the container counts them, without decoding
  } cases[] = {
      {"small.avi", 1},
      {"huge.avi", 0},
      {"fifo.avi", 0},
  };
  CPXMWrapper wrapper;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrapper.VideoFrameCount(folder.Wide(c.name).c_str()), c.frames);
    COrvexUiDib bitmap;
    EXPECT_FALSE(wrapper.ReadImage(folder.Wide(c.name).c_str(), 0, bitmap));
  }
}

// The options a person chose reach the video: x264 writes its settings into it.
TEST_F(PXMWrapperTest, OptionsChosenInTheDialogReachQuellmuxsVideo) {
  {
    CPXMWrapper wrapper(Video("x.mp4").c_str(), 24, 64, 48);
    // Quality 80 is rate factor 10.
    QueueChoice({0, 80, 7, 0});
    ASSERT_TRUE(wrapper.EditOptions(true));
  }
  // H.264's own settings are stored with the codec.
  EXPECT_EQ(StoredNumber(L"MP4", kPxmStoredPrivateDataSize), 13u);
  BYTE* data = nullptr;
  DWORD count = 0;
  ASSERT_TRUE(ZVKRegistryKey::ReadBinary(HKEY_CURRENT_USER, OptionsKey(L"MP4"),
                                         kPxmStoredPrivateData, data, count));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), count), "preset=medium");
  ZVKFree(data);
  const fs::path video = EncodeWithQuellmux(folder, "x.mp4", 3);
  const std::string bytes = orvex::testing::ReadFileBytes(video.wstring());
  EXPECT_NE(bytes.find("crf=10.0"), std::string::npos);
  EXPECT_NE(bytes.find("keyint=7 "), std::string::npos);
  // Without them, the container's defaults: rate factor 20.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, OptionsKey(L"MP4").AsWide()), ERROR_SUCCESS);
  const fs::path again = EncodeWithQuellmux(folder, "y.mp4", 3);
  EXPECT_NE(orvex::testing::ReadFileBytes(again.wstring()).find("crf=20.0"), std::string::npos);
}

TEST_F(PXMWrapperTest, ThePlaceholderIsMadeAnewAtTheFrameSizeInAFolderOfItsOwn) {
  // A stale or planted file where the placeholder used to be decides nothing
  // and stays another's.
  const fs::path planted = fs::temp_directory_path() / "zvktemp00.bmp";
  const bool existed = fs::exists(planted);
  if (!existed) {
    WriteImage(planted, 8, 8, [](int, int) { return std::array<unsigned char, 3>{1, 2, 3}; });
  }
  const auto before = PlaceholderFolders();
  {
    // One thread may hold two wrappers; each has its own placeholder.
    CPXMWrapper first(Video("p.mp4").c_str(), 25, 64, 48);
    CPXMWrapper second(Video("q.mp4").c_str(), 25, 320, 200);
    int width = 0;
    int height = 0;
    int bits = 0;
    ASSERT_TRUE(first.ImageInfo(width, height, &bits));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    EXPECT_EQ(bits, 24);
    ASSERT_TRUE(second.ImageInfo(width, height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(PlaceholderFolders().size(), before.size() + 2);
    CPXMWrapper reading;
  }
  // Gone with their wrappers, and nothing else touched.
  EXPECT_EQ(PlaceholderFolders(), before);
  EXPECT_TRUE(fs::exists(planted));
  if (!existed) fs::remove(planted);
}

TEST_F(PXMWrapperTest, ThePlaceholderShowsAFrameAndBothDiagonals) {
  CPXMWrapper wrapper(Video("p.avi").c_str(), 25, 9, 5);
  const auto folders = PlaceholderFolders();
  ASSERT_EQ(folders.size(), 1u);
  const fs::path placeholder = fs::temp_directory_path() / *folders.begin() / "zvktemp00.bmp";
  COrvexUiDib bitmap;
  // Read through a second wrapper on the same thread.
  CPXMWrapper reader;
  ASSERT_TRUE(reader.ReadImage(placeholder.wstring().c_str(), 0, bitmap));
  ASSERT_EQ(bitmap.Width(), 9);
  ASSERT_EQ(bitmap.Height(), 5);
  const COLORREF black = RGB(0, 0, 0);
  const COLORREF white = RGB(255, 255, 255);
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(bitmap.GetPixel(x, 0), black) << x;
    EXPECT_EQ(bitmap.GetPixel(x, 4), black) << x;
  }
  EXPECT_EQ(bitmap.GetPixel(4, 2), black);  // where the diagonals cross
  EXPECT_EQ(bitmap.GetPixel(2, 2), white);
  EXPECT_EQ(bitmap.GetPixel(6, 2), white);
}

// The placeholder has the frame's shape at most 64 pixels a side, whatever
// the frame size (a codec line for a huge stored size allocated the whole
// frame); the frame size itself is the wrapper's.
TEST_F(PXMWrapperTest, AnyFrameSizeCostsASmallPlaceholderOfTheFramesShape) {
  struct Case {
    int width;
    int height;
    int placeholderWidth;
    int placeholderHeight;
  };
  // Small first: a wrong placeholder shows before a large frame is tried.
  const Case cases[] = {{9, 5, 9, 5},          {64, 64, 64, 64},      {320, 200, 64, 40},
                        {1920, 1080, 64, 36},  {10000, 1, 64, 1},     {1, 10000, 1, 64},
                        {100000, 50000, 64, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const auto before = PlaceholderFolders();
    CPXMWrapper wrapper(Video("f.mp4").c_str(), 25, c.width, c.height);
    std::vector<std::string> made;
    for (const std::string& folder : PlaceholderFolders())
      if (before.count(folder) == 0) made.push_back(folder);
    ASSERT_EQ(made.size(), 1u);
    COrvexUiDib bitmap;
    CPXMWrapper reader;
    const fs::path placeholder = fs::temp_directory_path() / made[0] / "zvktemp00.bmp";
    ASSERT_TRUE(reader.ReadImage(placeholder.wstring().c_str(), 0, bitmap));
    ASSERT_EQ(bitmap.Width(), c.placeholderWidth);
    ASSERT_EQ(bitmap.Height(), c.placeholderHeight);
    int width = 0;
    int height = 0;
    int bits = 0;
    ASSERT_TRUE(wrapper.ImageInfo(width, height, &bits));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(std::wstring(wrapper.CodecName().AsWide()), L"H.264");
  }
}

// Without the library every call answers nothing. Binding is tried once per
// process, so this runs in a process of its own that names a missing library.
TEST_F(PXMWrapperTest, WithoutTheLibraryEverythingAnswersZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::wstring video = Video("v.mp4");
  const std::wstring noLibraryText = MarloUI().LocalizedString(13063).AsWide();
  ASSERT_FALSE(noLibraryText.empty());
  EXPECT_EXIT(
      {
        MarloSetPxmLibraryName(L"libpxm-missing-9.9.dll");
        CPXMWrapper encoder(video.c_str(), 25, 64, 48);
        CPXMWrapper reader;
        COrvexUiDib bitmap;
        int width = -1;
        int height = -1;
        std::vector<std::string> wrong;
        if (reader.ReadImage(video.c_str(), 0, bitmap)) wrong.push_back("ReadImage");
        if (reader.VideoFrameCount(video.c_str()) != 0) wrong.push_back("VideoFrameCount");
        if (encoder.ImageInfo(width, height)) wrong.push_back("ImageInfo");
        if (encoder.LoadOptions()) wrong.push_back("LoadOptions");
        if (encoder.EditOptions(true)) wrong.push_back("EditOptions");
        if (encoder.IsCodecListed()) wrong.push_back("IsCodecListed");
        if (encoder.ContainerName().Length() != 0) wrong.push_back("ContainerName");
        if (std::wstring(encoder.CodecName().AsWide()) != noLibraryText) wrong.push_back("CodecName");
        if (!PlaceholderFolders().empty()) wrong.push_back("placeholder");
        for (const std::string& call : wrong) std::fprintf(stderr, "wrong: %s\n", call.c_str());
        std::exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
