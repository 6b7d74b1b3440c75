// The video texture on the real image and video library (libpxm-6.4.0.so
// beside the test program): frames compared with what the ffmpeg program
// decodes, the frame cache, the file and frame fields, sampling and
// transparency. Videos are made small by the ffmpeg program in a folder of
// the suite's own; the frame cache lives in a folder of each case's own.

#include <COrvexUiDib.h>
#include <CQvVukContentFactories.h>
#include <CQvVukTextureCache.h>
#include <QvVukFindFile.h>
#include <ScopedTempFolder.h>
#include <XG_CRC.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ScopedEnvironment.h"
#include "UiCommandFixture.h"
#include "VideoTestSupport.h"
#include "ZVKRegistryKey.h"
#include "render/CMarloVideoTexture.h"
#include "render/CPXMWrapper.h"
#include "shell/CMarloUIVukPlugIn.h"

namespace {

namespace fs = std::filesystem;
using marloui_testing::ScopedEnvironment;
using marloui_testing::UiCommandTest;
using orvex::testing::ScopedTempFolder;

using namespace marloui_testing::test_video;
using Picture = marloui_testing::VideoPicture;

// Videos the suite's cases share, made once.
struct Videos {
  // Declared before the maker, which takes this folder's path when it is constructed. Members are
  // built in order of declaration and destroyed in reverse, so the folder also outlives the maker.
  ScopedTempFolder folder{"video-texture"};
  marloui_testing::VideoMaker maker{folder.Path()};

  // Cuts the decoded video into pictures of kFrameBytes each, so it suits the videos made at the
  // common frame size and not the 16x16 one from Long().
  std::vector<Picture> Decode(const fs::path& video) { return maker.Decode(video, kFrameBytes); }

  // Each made on first use: a case's process makes only what the case shows.
  const fs::path& Bgr() { return Once(bgr, "bgr.avi", kSource, kFrames, kUncompressed); }
  // Lossy, so cases that compare its pictures need a tolerance, unlike those of Bgr().
  const fs::path& Mpeg4() {
    return Once(mpeg4, "clip.avi", kSource, kFrames, {"-c:v", "mpeg4", "-q:v", "3"});
  }
  // Every frame a key frame: Theora leaves out frames it finds unchanged otherwise.
  const fs::path& Ogv() {
    return Once(ogv, "clip.ogv", kSource, kFrames, {"-c:v", "libtheora", "-q:v", "7", "-g", "1"});
  }
  // 120 frames give the numbers 0 to 119, which the frame range case checks. The pictures
  // themselves are not compared, so 16x16 is enough and quick to encode.
  const fs::path& Long() {
    return Once(longVideo, "long.avi", "testsrc2=size=16x16:rate=30", 120, {"-c:v", "mpeg4"});
  }
  // Other pictures than Bgr's, in the same form.
  const fs::path& Other() {
    return Once(other, "other.avi", "testsrc=size=64x48:rate=30", kFrames, kUncompressed);
  }

 private:
  // An empty path means not made yet; the returned reference is to the member and stays valid as
  // long as this object. The failure is checked on every call, so a later case that reuses a video
  // also reports that making it went wrong. EXPECT is used because gtest's ASSERT macros return
  // without a value and cannot stand in a function that returns one.
  const fs::path& Once(fs::path& made, const std::string& name, const std::string& source,
                       int frames, const std::vector<std::string>& codec) {
    if (made.empty()) made = maker.Make(name, source, frames, codec);
    EXPECT_TRUE(maker.Failure().empty()) << maker.Failure();
    return made;
  }

  fs::path bgr;
  fs::path mpeg4;
  fs::path ogv;
  fs::path longVideo;
  fs::path other;
};

// Valid from SetUpTestSuite to TearDownTestSuite. Cases reach the videos through it, so nothing
// outside a case of this suite may use it.
Videos* g_videos = nullptr;

// A still of the given size from a colour per pixel (top-down).
template <class Colour>
void WritePicture(const fs::path& path, int width, int height, Colour colour) {
  // Pixels are appended row by row from the top, three bytes each and without padding, so a 4x2
  // picture takes 24 bytes and pixel (1, 1) starts at byte 15.
  orvex::DecodedImage image;
  image.width = width;
  image.height = height;
  image.channels = 3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::array<unsigned char, 3> rgb = colour(x, y);
      image.pixels.insert(image.pixels.end(), rgb.begin(), rgb.end());
    }
  }
  // A failed ASSERT leaves this helper but not the test that called it: the test is marked as
  // failed and goes on with its next statement.
  std::string error;
  ASSERT_TRUE(orvex::WriteImageFile(path.string(), image, &error)) << error;
}

// The evaluator's colours at every pixel centre, as bytes.
Picture Sampled(const CMarloVideoTexture& texture, int width = kWidth, int height = kHeight) {
  // The texture hands over a new evaluator that the caller owns. Making one for each call lets the
  // picture follow the texture's present fields and file.
  std::unique_ptr<CQvVukTextureEvaluator> evaluator(texture.NewTextureEvaluator());
  Picture picture;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      CQvVukColor colour;
      // The half steps aim at the middle of a pixel, where rounding cannot slip into a neighbour:
      // with width 4, x = 1 gives u = 0.375, and 0.375 * 4 = 1.5 lies inside column 1. Here v
      // grows downwards, so the rows come out top-down like those of WritePicture.
      if (!evaluator->GetColor(XG_3dPoint((x + 0.5) / width, (y + 0.5) / height, 0), colour)) {
        // One point without a colour empties the whole result. Cases use this both ways: an empty
        // picture means that the texture shows nothing, and a size check fails if any pixel was
        // missing.
        return {};
      }
      for (double channel : {colour.Red(), colour.Green(), colour.Blue()}) {
        // Rounded, not cut off: a byte such as 10 that went through 10 / 255 as a float may come
        // back slightly below 10, and a plain cast would make it 9.
        picture.push_back(static_cast<unsigned char>(std::lround(channel * 255.0)));
      }
    }
  }
  return picture;
}

// Mean absolute difference per byte, on the scale 0 to 255. For {10, 20, 30} and {12, 20, 27} it
// is (2 + 0 + 3) / 3, about 1.67. Pictures of different sizes, or empty ones, give 1e9, so that a
// check against an upper limit fails instead of dividing by zero or reading past the end.
double MeanDifference(const Picture& a, const Picture& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / static_cast<double>(a.size());
}

// With the error code given, a folder that does not exist yields an end iterator instead of an
// exception, so a cache that was never written counts as empty.
std::set<fs::path> CacheFiles(const fs::path& cacheHome) {
  std::set<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(cacheHome / "orvex" / "textures", ec)) {
    files.insert(entry.path());
  }
  return files;
}

// Gives each case its own temporary folder and points XDG_CACHE_HOME into it, so cached frames
// cannot pass from one case to another. The made videos are shared through g_videos instead,
// because encoding them is the slow part.
class VideoTextureTest : public UiCommandTest {
 protected:
  // This creates the folder and the maker but no video yet; each video is encoded when a case
  // first asks for it.
  static void SetUpTestSuite() { g_videos = new Videos(); }
  static void TearDownTestSuite() {
    delete g_videos;
    g_videos = nullptr;
  }
  // The base fixture is set up first, also when the case is then skipped. A skip raised here keeps
  // the test body from running, so without the ffmpeg program every case of the suite is skipped,
  // also those that use still pictures alone.
  void SetUp() override {
    UiCommandTest::SetUp();
    if (!g_videos->maker.Available()) GTEST_SKIP() << "the ffmpeg program is not installed";
  }

  // A texture showing the file.
  static void Show(CMarloVideoTexture& texture, const fs::path& file, int frame) {
    // Writes the fields directly and so goes round SetVideoFile: the name is not checked and the
    // frame range is not read from the file. That lets cases show missing or refused files and
    // choose any frame number.
    texture.m_videoFile.SetValue(CQvVukVariant(file.wstring().c_str()));
    texture.m_frameNumber.SetValue(CQvVukVariant(frame));
  }

  // Must stay above cacheHome, whose initialiser reads this folder's path. On the way out the
  // environment is handled first and the folder after it.
  ScopedTempFolder folder{"video-texture-case"};
  ScopedEnvironment cacheHome{"XDG_CACHE_HOME", (folder.Path() / "cache").string()};
};

// ---- Identity

TEST_F(VideoTextureTest, IdentityFieldsAndRegistration) {
  CMarloUIVukPlugIn plugin;
  CQvVukContentFactories factories;
  plugin.RegisterContent(factories);
  EXPECT_EQ(plugin.PlugInId(), CMarloUI20v40PlugIn::kPlugInId);
  int version[3] = {};
  plugin.VersionTriple(version[0], version[1], version[2]);
  EXPECT_EQ(std::vector<int>(version, version + 3), (std::vector<int>{4, 50, 1}));
  // The factory returns a plain pointer that the test takes over. Creating the texture by its type
  // id shows that RegisterContent added a factory for it; the cast below then checks the class
  // without taking ownership.
  std::unique_ptr<CQvVukContent> made(
      factories.NewContentFromType({0x42AFFE8F, 0x2762, 0x477A, {0x80, 0x1C, 0x89, 0x1C, 0xCF, 0xA5, 0xCC, 0x95}}));
  auto* texture = dynamic_cast<CMarloVideoTexture*>(made.get());
  ASSERT_NE(texture, nullptr);
  EXPECT_STREQ(texture->Kind(), L"texture");
  EXPECT_STREQ(texture->InternalName(), L"marlo-video-texture");
  EXPECT_STREQ(texture->TypeName(), MarloUI().LocalizedString(3601).AsWide());
  EXPECT_STREQ(texture->TypeDescription(), MarloUI().LocalizedString(3602).AsWide());
  // The comparisons above would also hold if both texts were empty, as with a string missing from
  // the table, so that is ruled out separately.
  EXPECT_FALSE(texture->TypeName().IsEmpty());
  EXPECT_FALSE(texture->TypeDescription().IsEmpty());
  EXPECT_STREQ(texture->Category(), L"image-based");
  EXPECT_EQ(texture->RenderEngineId(), uuidUniversalRenderEngine);
  EXPECT_EQ(texture->PlugInId(), CMarloUI20v40PlugIn::kPlugInId);
  // The base flags with bit 0 cleared and bits 7 and 9 set. Building the value from BaseBitFlags
  // keeps the check right if the other base bits change.
  EXPECT_EQ(texture->BitFlags(), (CQvVukTexture::BaseBitFlags & ~0x1u) | 0x80u | 0x200u);
  EXPECT_TRUE(texture->LocalMappingTransform().IsIdentity());

  struct Row {
    const wchar_t* internal;
    const wchar_t* english;
    CQvVukVariant value;
  };
  // Row i is compared with DeclaredField(i), so the table fixes the order in which the fields are
  // declared as well as their names and defaults. The two names may differ: "frame-number" against
  // "frame number", but "first-frame" against "first_frame".
  const Row rows[] = {
      {L"video-filename", L"video-filename", CQvVukVariant(L"")},
      {L"frame-number", L"frame number", CQvVukVariant(0)},
      {L"transparent-color", L"transparent color", CQvVukVariant(CQvVukColor(0, 0, 0, 1))},
      {L"transparent-color-sensitivity", L"transparent color sensitivity", CQvVukVariant(0.01)},
      {L"has-transparent-color", L"transparent color on", CQvVukVariant(false)},
      {L"first-frame", L"first_frame", CQvVukVariant(0)},
      {L"last-frame", L"last_frame", CQvVukVariant(0)},
  };
  // An ASSERT, since the loop below asks for fields 0 to 6 and uses each pointer without checking
  // it.
  ASSERT_EQ(texture->DeclaredFieldCount(), 7);
  for (int i = 0; i < 7; ++i) {
    const CQvVukContentField* field = texture->DeclaredField(i);
    SCOPED_TRACE(i);
    EXPECT_STREQ(field->InternalName(), rows[i].internal);
    EXPECT_STREQ(field->EnglishName(), rows[i].english);
    EXPECT_EQ(field->Value(), rows[i].value);
    EXPECT_EQ(field->Option(0), 255);
    EXPECT_EQ(field->Option(1), 255);
    EXPECT_EQ(field->Option(2), 0);
  }
  // The file name is the text as typed.
  texture->m_videoFile.SetValue(CQvVukVariant(L"Clips/A.avi"));
  EXPECT_STREQ(texture->Filename(), L"Clips/A.avi");
}

// ---- Frames against the ffmpeg program

TEST_F(VideoTextureTest, UncompressedFramesEqualFfmpegsAtEveryPixelCentre) {
  const std::vector<Picture> expected = g_videos->Decode(g_videos->Bgr());
  // Stops the case if the reference decode came out short, because the loop indexes it with frame
  // numbers up to 29.
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kFrames));
  CMarloVideoTexture texture;
  for (int frame : {0, 1, 17, 29}) {
    SCOPED_TRACE(frame);
    Show(texture, g_videos->Bgr(), frame);
    const Picture sampled = Sampled(texture);
    // Checked first, so that a texture without a picture fails here, and not as a confusing
    // difference in colours.
    ASSERT_EQ(sampled.size(), kFrameBytes);
    // Row 0 of the picture at v = 0 is the video's top row.
    EXPECT_TRUE(sampled == expected[static_cast<std::size_t>(frame)])
        << "mean difference " << MeanDifference(sampled, expected[static_cast<std::size_t>(frame)]);
  }
  // The frames differ from each other, so the right one was compared.
  EXPECT_GT(MeanDifference(expected[0], expected[29]), 1.0);
}

// Lossy formats may be rounded a little differently by two decoders, so the mean over all bytes
// may reach 2 of 255 levels. Single pixels may differ by more. A missing picture still fails, as
// its difference counts as 1e9.
TEST_F(VideoTextureTest, CompressedFramesAgreeWithFfmpegsWithinTwoLevels) {
  for (const fs::path& video : {g_videos->Mpeg4(), g_videos->Ogv()}) {
    SCOPED_TRACE(video.filename().string());
    const std::vector<Picture> expected = g_videos->Decode(video);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kFrames));
    CMarloVideoTexture texture;
    for (int frame : {0, 1, 17, 29}) {
      SCOPED_TRACE(frame);
      Show(texture, video, frame);
      EXPECT_LE(MeanDifference(Sampled(texture), expected[static_cast<std::size_t>(frame)]), 2.0);
    }
  }
}

TEST_F(VideoTextureTest, EachFrameIsTakenOutOnceThenServedFromTheCache) {
  const fs::path cache = folder.Path() / "cache";
  CMarloVideoTexture texture;
  std::set<fs::path> seen;
  // Frames 3, 4 and 29 are new when first asked for, the second 3 and the second 4 are repeats, so
  // the number of cached files should go 1, 2, 2, 3, 3.
  for (int frame : {3, 4, 3, 29, 4}) {
    SCOPED_TRACE(frame);
    Show(texture, g_videos->Bgr(), frame);
    // Asking for the file is what takes the frame out and stores it; no evaluator is needed. The
    // file count is therefore checked after this call.
    const fs::path file = texture.FrameImageFile().GetString();
    const bool first = seen.insert(file).second;
    EXPECT_EQ(file.parent_path(), cache / "orvex" / "textures");
    EXPECT_EQ(CacheFiles(cache).size(), seen.size());
    if (first) {
      // Marked, so that a second extraction would show.
      WritePicture(file, 2, 2, [](int, int) { return std::array<unsigned char, 3>{255, 0, 255}; });
    } else {
      // A repeat must find the 2x2 marker written over the cached picture at its first use. A
      // second extraction would have replaced it with a picture of the video's own size.
      orvex::DecodedImage image;
      ASSERT_TRUE(orvex::ReadImageFile(file.string(), image, nullptr));
      EXPECT_EQ(image.width, 2) << "frame taken out again";
    }
  }
  EXPECT_EQ(seen.size(), 3u);
}

// ---- Fields from the file

TEST_F(VideoTextureTest, SettingAVideoSetsItsFrameRange) {
  struct Row {
    int frameBefore;
    int frameAfter;
  };
  // The video has frames 0 to 119. A number past the end is pulled back to the last frame, 500 to
  // 119, while one inside the range stays. Negative numbers are kept too: -3 is not raised to 0.
  for (const Row& row : {Row{500, 119}, Row{119, 119}, Row{50, 50}, Row{-3, -3}}) {
    SCOPED_TRACE(row.frameBefore);
    CMarloVideoTexture texture;
    texture.m_frameNumber.SetValue(CQvVukVariant(row.frameBefore));
    // Any value but 0 will do: the field's default is 0, so without this the check for 0 below
    // could not tell a written field from an untouched one.
    texture.m_firstFrame.SetValue(CQvVukVariant(7));
    const std::wstring typed = g_videos->Long().wstring();
    ASSERT_TRUE(texture.SetVideoFile(typed.c_str(), CQvVukContent::ccUI));
    EXPECT_EQ(texture.m_firstFrame.AsInteger(), 0);
    EXPECT_EQ(texture.m_lastFrame.AsInteger(), 119);
    EXPECT_EQ(texture.m_frameNumber.AsInteger(), row.frameAfter);
    EXPECT_STREQ(texture.m_videoFile.AsString(), typed.c_str());
  }
}

TEST_F(VideoTextureTest, AMissingFileChangesNothing) {
  CMarloVideoTexture texture;
  Show(texture, g_videos->Bgr(), 5);
  // Show leaves the range alone, so the last frame is set by hand to a value other than its
  // default 0. A refused file that reset the fields would then be noticed.
  texture.m_lastFrame.SetValue(CQvVukVariant(29));
  EXPECT_FALSE(texture.SetVideoFile(folder.Wide("missing.avi").c_str(), CQvVukContent::ccUI));
  EXPECT_FALSE(texture.SetVideoFile(L"", CQvVukContent::ccUI));
  EXPECT_STREQ(texture.m_videoFile.AsString(), g_videos->Bgr().wstring().c_str());
  EXPECT_EQ(texture.m_frameNumber.AsInteger(), 5);
  EXPECT_EQ(texture.m_lastFrame.AsInteger(), 29);
}

TEST_F(VideoTextureTest, VideoExtensionsAreFiveInAnyCase) {
  // These files do not exist: the answer comes from the name alone. What counts is the text after
  // the last dot, so "clip.avi.txt" is no video, nor is "avi", which has no dot.
  const std::pair<const wchar_t*, bool> rows[] = {
      {L"clip.MPEG", true}, {L"clip.mpeg", true}, {L"a/b.AVI", true}, {L"clip.Mpg", true},
      {L"clip.wmv", true},  {L"clip.ogv", true},  {L"clip.mp4", false}, {L"clip.avi.txt", false},
      {L"clip", false},     {L"avi", false},      {L"clip.", false},  {L"clip.png", false},
  };
  for (const auto& [path, video] : rows) {
    EXPECT_EQ(CMarloVideoTexture::IsVideoFile(path), video) << CZVKString(path).AsNarrow();
  }
  // A real video in another container shows nothing.
  const fs::path mp4 = folder.Path() / "clip.mp4";
  // The bytes are those of clip.avi, which the texture does decode under its own name, so the
  // refusal can come from nothing but the extension.
  fs::copy_file(g_videos->Mpeg4(), mp4);
  CMarloVideoTexture texture;
  Show(texture, mp4, 0);
  EXPECT_TRUE(texture.FrameImageFile().IsEmpty());
  EXPECT_TRUE(Sampled(texture).empty());
}

TEST_F(VideoTextureTest, NumberedPicturesChooseTheMemberOfTheFrameNumber) {
  const fs::path shots = folder.Path() / "shots";
  fs::create_directories(shots);
  // Each picture is one pixel whose grey equals its number, so a sampled colour tells which file
  // was read. 100 still fits in a byte.
  for (int n = 1; n <= 100; ++n) {
    char name[32];
    std::snprintf(name, sizeof(name), "shot_%04d.png", n);
    const auto grey = static_cast<unsigned char>(n);
    WritePicture(shots / name, 1, 1, [grey](int, int) { return std::array<unsigned char, 3>{grey, grey, grey}; });
  }
  const fs::path lone = folder.Path() / "lone.png";
  WritePicture(lone, 1, 1, [](int, int) { return std::array<unsigned char, 3>{1, 2, 3}; });

  CMarloVideoTexture texture;
  // Choosing one member of the sequence sets the frame number to that member's own number, 42, and
  // the range to the lowest and highest numbers found, 1 and 100.
  ASSERT_TRUE(texture.SetVideoFile((shots / "shot_0042.png").wstring().c_str(), CQvVukContent::ccUI));
  EXPECT_EQ(texture.m_frameNumber.AsInteger(), 42);
  EXPECT_EQ(texture.m_firstFrame.AsInteger(), 1);
  EXPECT_EQ(texture.m_lastFrame.AsInteger(), 100);
  struct Row {
    int frame;
    fs::path file;
  };
  // Numbers 7 and 100 have files of their own. For 0 and 101 there is none, and the texture falls
  // back to the file named in the field, shot_0042.png.
  for (const Row& row : {Row{7, shots / "shot_0007.png"}, Row{100, shots / "shot_0100.png"},
                         Row{0, shots / "shot_0042.png"}, Row{101, shots / "shot_0042.png"}}) {
    SCOPED_TRACE(row.frame);
    texture.m_frameNumber.SetValue(CQvVukVariant(row.frame));
    EXPECT_EQ(fs::path(texture.FrameImageFile().GetString()), row.file);
  }
  texture.m_frameNumber.SetValue(CQvVukVariant(7));
  const Picture seven = Sampled(texture, 1, 1);
  EXPECT_EQ(seven, (Picture{7, 7, 7}));

  // A picture that is no sequence keeps the frame fields and shows itself,
  // also one whose name ends in a number when no neighbouring number exists.
  const fs::path numberedAlone = folder.Path() / "take_0042.png";
  WritePicture(numberedAlone, 1, 1, [](int, int) { return std::array<unsigned char, 3>{4, 5, 6}; });
  // The values 7, 1 and 100 expected below are left over from the sequence above. They show that a
  // single picture does not write the frame fields.
  for (const fs::path& picture : {lone, numberedAlone}) {
    SCOPED_TRACE(picture.filename().string());
    EXPECT_FALSE(CMarloVideoTexture::IsNumberedSequence(picture.wstring().c_str()));
    ASSERT_TRUE(texture.SetVideoFile(picture.wstring().c_str(), CQvVukContent::ccUI));
    EXPECT_EQ(texture.m_frameNumber.AsInteger(), 7);
    EXPECT_EQ(texture.m_firstFrame.AsInteger(), 1);
    EXPECT_EQ(texture.m_lastFrame.AsInteger(), 100);
    EXPECT_EQ(fs::path(texture.FrameImageFile().GetString()), picture);
  }
  // Two neighbours are a sequence.
  WritePicture(folder.Path() / "take_0043.png", 1, 1,
               [](int, int) { return std::array<unsigned char, 3>{7, 8, 9}; });
  // The same name was refused a moment ago. Adding take_0043.png is the whole difference, so the
  // folder is looked at again on each call and not remembered. The results 42 and 43 are the
  // numbers in the names.
  int first = 0;
  int last = 0;
  EXPECT_TRUE(CMarloVideoTexture::IsNumberedSequence(numberedAlone.wstring().c_str(), &first, &last));
  EXPECT_EQ(first, 42);
  EXPECT_EQ(last, 43);
}

// ---- Sampling

TEST_F(VideoTextureTest, CoordinatesRepeatAndStayInsideThePicture) {
  // Four columns of 10, 20, 30, 40 red; two rows, the top one green 1, the bottom one green 2.
  const fs::path strip = folder.Path() / "strip.png";
  // Red tells the column and green the row, so each answer shows exactly which pixel was read. No
  // column has red 0, which leaves 0 free to mean no colour in the table below.
  WritePicture(strip, 4, 2, [](int x, int y) {
    return std::array<unsigned char, 3>{static_cast<unsigned char>(10 * (x + 1)),
                                        static_cast<unsigned char>(y + 1), 0};
  });
  CMarloVideoTexture texture;
  Show(texture, strip, 0);
  std::unique_ptr<CQvVukTextureEvaluator> evaluator(texture.NewTextureEvaluator());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double u;
    double v;
    int red;    // 0: no colour
    int green;
  };
  // The whole part of a coordinate is dropped downwards and the rest scaled by the size. For u =
  // -0.25 the rest is 0.75, and 0.75 * 4 = 3 is the last column, red 40; -999.9 leaves 0.1 and
  // column 0. u = 0.9999999999 must stay in column 3: rounded to float it would be 1 and give
  // column 4, outside the picture. NaN and infinity have no place in the picture and get no
  // colour.
  const Row rows[] = {
      {0.125, 0.25, 10, 1},  {0.875, 0.75, 40, 2},  {-0.25, 0.25, 40, 1}, {0.75, -0.25, 40, 2},
      {1.25, 1.25, 20, 1},   {-999.9, 0.25, 10, 1}, {1.0, 0.0, 10, 1},    {0.9999999999, 0.25, 40, 1},
      // Far below zero the picture still repeats.
      {-1500.25, 0.25, 40, 1}, {0.25, -5000.5, 20, 2},
      {nan, 0.25, 0, 0},     {0.25, nan, 0, 0},     {inf, 0.25, 0, 0},    {0.25, -inf, 0, 0},
  };
  // Each point asked alone, and all of them at once as renderers ask.
  const CQvVukColor untouched(0.5f, 0.5f, 0.5f, 0.5f);
  std::vector<XG_3dPoint> points;
  for (const Row& row : rows) points.emplace_back(row.u, row.v, 0);
  std::vector<CQvVukColor> together(points.size(), untouched);
  // An array of bool and not a vector, because std::vector<bool> packs its values into bits and
  // has no bool pointer to give. Its values start out unset, so GetColors has to write the flag of
  // every point, also where there is no colour.
  std::unique_ptr<bool[]> hasTogether(new bool[points.size()]);
  evaluator->GetColors(static_cast<int>(points.size()), points.data(), together.data(),
                       hasTogether.get());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(std::to_string(row.u) + ", " + std::to_string(row.v));
    CQvVukColor alone = untouched;
    const bool hasAlone = evaluator->GetColor(points[i], alone);
    const std::pair<bool, CQvVukColor> answers[] = {{hasAlone, alone},
                                                    {hasTogether[i], together[i]}};
    // The single and the joint answer pass the same checks. Where there is no colour, the caller's
    // value must be left as it was, here 0.5 in all four channels.
    for (const auto& [has, colour] : answers) {
      EXPECT_EQ(has, row.red != 0);
      if (!has) {
        EXPECT_EQ(colour, untouched);
        continue;
      }
      EXPECT_EQ(std::lround(colour.Red() * 255), row.red);
      EXPECT_EQ(std::lround(colour.Green() * 255), row.green);
      EXPECT_EQ(colour.Alpha(), 1.0);
    }
  }
}

TEST_F(VideoTextureTest, TheTransparentColourWithinItsToleranceGetsAlphaZero) {
  const std::array<unsigned char, 3> pixels[] = {{0, 0, 0}, {200, 10, 10}, {2, 2, 2}, {3, 3, 3}};
  const fs::path picture = folder.Path() / "four.png";
  WritePicture(picture, 4, 1, [&](int x, int) { return pixels[x]; });
  CMarloVideoTexture texture;
  Show(texture, picture, 0);
  struct Row {
    bool on;
    CQvVukColor transparent;
    double tolerance;
    std::array<double, 4> alphas;
  };
  // The tolerance is a share of the full channel range and applies to each channel: 0.01 * 255 =
  // 2.55, so (2, 2, 2) becomes transparent and (3, 3, 3) does not. All three channels must be
  // within it: at 0.5, or 127.5 levels, (200, 10, 10) stays opaque because of its red alone. With
  // tolerance 0 an exact match still counts.
  const Row rows[] = {
      {true, CQvVukColor(0, 0, 0, 1), 0.01, {0, 1, 0, 1}},
      {false, CQvVukColor(0, 0, 0, 1), 0.01, {1, 1, 1, 1}},
      {true, CQvVukColor(200 / 255.0f, 10 / 255.0f, 10 / 255.0f, 1), 0.0, {1, 0, 1, 1}},
      {true, CQvVukColor(0, 0, 0, 1), 0.5, {0, 1, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.on) + " " + std::to_string(row.tolerance));
    texture.m_hasTransparentColor.SetValue(CQvVukVariant(row.on));
    texture.m_transparentColor.SetValue(CQvVukVariant(row.transparent));
    texture.m_transparentColorSensitivity.SetValue(CQvVukVariant(row.tolerance));
    std::unique_ptr<CQvVukTextureEvaluator> evaluator(texture.NewTextureEvaluator());
    // Asked one at a time and all four at once.
    XG_3dPoint points[4];
    for (int x = 0; x < 4; ++x) points[x] = XG_3dPoint((x + 0.5) / 4, 0.5, 0);
    CQvVukColor together[4];
    bool hasTogether[4] = {};
    evaluator->GetColors(4, points, together, hasTogether);
    for (int x = 0; x < 4; ++x) {
      CQvVukColor alone;
      ASSERT_TRUE(evaluator->GetColor(points[x], alone));
      ASSERT_TRUE(hasTogether[x]);
      for (const CQvVukColor& colour : {alone, together[x]}) {
        EXPECT_EQ(colour.Alpha(), row.alphas[static_cast<std::size_t>(x)]) << "pixel " << x;
        // A transparent pixel keeps its own colour; only its alpha changes.
        EXPECT_EQ(std::lround(colour.Red() * 255), pixels[x][0]);
      }
    }
  }
}

TEST_F(VideoTextureTest, APictureNamedWithoutItsFolderIsReadWhereItIsFound) {
  const fs::path elsewhere = folder.Path() / "search";
  fs::create_directories(elsewhere);
  WritePicture(elsewhere / "lone.png", 2, 1,
               [](int, int) { return std::array<unsigned char, 3>{90, 0, 0}; });
  CMarloVideoTexture texture;
  Show(texture, "lone.png", 0);
  // Makes a new evaluator at each call, so each call looks for the file afresh. -1 stands for no
  // colour and cannot be mistaken for a red value of 0 to 255.
  const auto red = [&texture]() -> long {
    std::unique_ptr<CQvVukTextureEvaluator> evaluator(texture.NewTextureEvaluator());
    CQvVukColor colour;
    if (!evaluator->GetColor(XG_3dPoint(0.25, 0.5, 0), colour)) return -1;
    return std::lround(colour.Red() * 255);
  };
  // Before the search path is set the bare name leads nowhere. The failure must not stick to the
  // texture, since the same object is asked again below.
  EXPECT_EQ(red(), -1);
  ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, kQvVukSearchPathsKey,
                                          kQvVukSearchPathsValue,
                                          CZVKString(elsewhere.wstring().c_str())));
  EXPECT_EQ(red(), 90);
}

TEST_F(VideoTextureTest, APictureRewrittenInPlaceShowsItsNewColoursInTheNextEvaluator) {
  const fs::path picture = folder.Path() / "rewritten.png";
  const auto fill = [&](unsigned char red) {
    WritePicture(picture, 2, 1, [red](int, int) { return std::array<unsigned char, 3>{red, 0, 0}; });
  };
  // u = 0.25 is the middle of the left of the two columns. The evaluator is passed in, so that an
  // older one can be asked again after the file has changed.
  const auto red = [](CQvVukTextureEvaluator& evaluator) {
    CQvVukColor colour;
    EXPECT_TRUE(evaluator.GetColor(XG_3dPoint(0.25, 0.5, 0), colour));
    return std::lround(colour.Red() * 255);
  };
  fill(10);
  CMarloVideoTexture texture;
  Show(texture, picture, 0);
  std::unique_ptr<CQvVukTextureEvaluator> before(texture.NewTextureEvaluator());
  EXPECT_EQ(red(*before), 10);
  // A second evaluator for the unchanged file must give the same colour, whether or not the
  // picture is read again.
  std::unique_ptr<CQvVukTextureEvaluator> again(texture.NewTextureEvaluator());
  EXPECT_EQ(red(*again), 10);
  // Same name and size, a later write time.
  const fs::file_time_type written = fs::last_write_time(picture);
  fill(200);
  // The time is set by hand because two writes in quick succession can get the same time stamp on
  // a file system with coarse times. The new picture would then differ from the old one in neither
  // name, size nor time.
  fs::last_write_time(picture, written + std::chrono::seconds(2));
  std::unique_ptr<CQvVukTextureEvaluator> after(texture.NewTextureEvaluator());
  EXPECT_EQ(red(*after), 200);
  // An evaluator of the render before keeps the picture it read.
  EXPECT_EQ(red(*before), 10);
}

TEST_F(VideoTextureTest, RenderThreadsAskingAtOnceSeeTheSameFrame) {
  CMarloVideoTexture texture;
  Show(texture, g_videos->Bgr(), 17);
  // Sampled on one thread, with an evaluator of its own. This also takes the frame out into the
  // cache, so the threads below meet in loading the picture and not in extracting it.
  const Picture expected = Sampled(texture);
  ASSERT_EQ(expected.size(), kFrameBytes);
  // One fresh evaluator, asked by four threads before it has loaded.
  std::unique_ptr<CQvVukTextureEvaluator> evaluator(texture.NewTextureEvaluator());
  // Sized before the threads start and not changed afterwards, so the references they hold stay
  // valid. Each thread fills its own picture; what they share is the evaluator.
  std::vector<Picture> pictures(4);
  std::vector<std::thread> threads;
  for (Picture& picture : pictures) {
    threads.emplace_back([&evaluator, &picture] {
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          CQvVukColor colour;
          evaluator->GetColor(XG_3dPoint((x + 0.5) / kWidth, (y + 0.5) / kHeight, 0), colour);
          for (double channel : {colour.Red(), colour.Green(), colour.Blue()}) {
            picture.push_back(static_cast<unsigned char>(std::lround(channel * 255.0)));
          }
        }
      }
    });
  }
  // All threads must have ended before the pictures are read, and before the evaluator they use is
  // destroyed.
  for (std::thread& thread : threads) thread.join();
  for (const Picture& picture : pictures) EXPECT_TRUE(picture == expected);
}

// ---- Checksum and cache key

TEST_F(VideoTextureTest, TouchingTheFileChangesTheChecksumAndTheKey) {
  // A copy in the case's own folder, as changing the time of the shared video would affect other
  // cases that use it.
  const fs::path video = folder.Path() / "touched.avi";
  fs::copy_file(g_videos->Bgr(), video);
  CMarloVideoTexture texture;
  Show(texture, video, 3);
  const DWORD hash = texture.FileTimeHash();
  const DWORD checksum = texture.RenderCRC();
  const DWORD key = texture.FrameCacheKey();
  EXPECT_NE(hash, 0u);
  // The render checksum is the base class's checksum combined with the file time hash by exclusive
  // or. The qualified call skips the override. No field changes when a file is touched, so the
  // hash is what makes the checksum change.
  EXPECT_EQ(checksum, hash ^ texture.CQvVukTexture::RenderCRC());
  fs::last_write_time(video, fs::last_write_time(video) + std::chrono::seconds(10));
  EXPECT_NE(texture.FileTimeHash(), hash);
  EXPECT_NE(texture.RenderCRC(), checksum);
  EXPECT_NE(texture.FrameCacheKey(), key);
  // Without a file there is no hash.
  CMarloVideoTexture none;
  // 0 is kept for "no file", both for an empty name and for a file that does not exist, which is
  // why the hash of a real file was checked against 0 above.
  EXPECT_EQ(none.FileTimeHash(), 0u);
  Show(none, folder.Path() / "missing.avi", 0);
  EXPECT_EQ(none.FileTimeHash(), 0u);
}

TEST_F(VideoTextureTest, TheKeyChainsSeedPathTimeHashAndFrame) {
  CMarloVideoTexture texture;
  Show(texture, g_videos->Bgr(), 17);
  const std::string path = g_videos->Bgr().string();
  const DWORD hash = texture.FileTimeHash();
  const std::int32_t frame = 17;
  // Three links, each taking the previous result as its seed: 0x1234 with the bytes of the path,
  // then the 4 bytes of the time hash, then the 4 bytes of the frame number. Another order, a
  // wider integer or a wide-character path would give different keys.
  std::uint32_t expected = XG_CRC32(0x1234, path.size(), path.data());
  expected = XG_CRC32(expected, 4, &hash);
  expected = XG_CRC32(expected, 4, &frame);
  EXPECT_EQ(texture.FrameCacheKey(), expected);
}

TEST_F(VideoTextureTest, VideosCopiedTogetherKeepTheirOwnFrames) {
  // Two different videos with the same last-write time.
  const fs::path a = folder.Path() / "a.avi";
  const fs::path b = folder.Path() / "b.avi";
  fs::copy_file(g_videos->Bgr(), a);
  fs::copy_file(g_videos->Other(), b);
  // Equal times make the two hashes equal, and the frame number is the same, so the path is the
  // one part left that can keep the keys apart.
  fs::last_write_time(b, fs::last_write_time(a));
  CMarloVideoTexture first;
  CMarloVideoTexture second;
  Show(first, a, 5);
  Show(second, b, 5);
  EXPECT_EQ(first.FileTimeHash(), second.FileTimeHash());
  EXPECT_NE(first.FrameCacheKey(), second.FrameCacheKey());
  EXPECT_NE(first.FrameImageFile(), second.FrameImageFile());
  EXPECT_GT(MeanDifference(Sampled(first), Sampled(second)), 1.0);
}

// ---- Failures

TEST_F(VideoTextureTest, TruncatedAndMissingVideosShowNothing) {
  const fs::path truncated = folder.Path() / "truncated.avi";
  const std::string bytes = orvex::testing::ReadFileBytes(g_videos->Bgr().wstring());
  // The first 4096 bytes keep the start of a real AVI file, so this case gets further than the
  // empty file before it fails.
  orvex::testing::WriteFileBytes(truncated.wstring(), bytes.substr(0, 4096));
  const fs::path empty = folder.Path() / "empty.avi";
  orvex::testing::WriteFileBytes(empty.wstring(), "");
  for (const fs::path& video : {truncated, empty, folder.Path() / "missing.avi", fs::path()}) {
    SCOPED_TRACE(video.string());
    CMarloVideoTexture texture;
    // The result is ignored on purpose: the truncated and empty files exist, the other two do not.
    // Show then puts the name in the field in any case, so that all four are tried as the
    // texture's file.
    texture.SetVideoFile(video.wstring().c_str(), CQvVukContent::ccUI);
    Show(texture, video, 0);
    EXPECT_TRUE(texture.FrameImageFile().IsEmpty());
    std::unique_ptr<CQvVukTextureEvaluator> evaluator(texture.NewTextureEvaluator());
    CQvVukColor colour;
    EXPECT_FALSE(evaluator->GetColor(XG_3dPoint(0.5, 0.5, 0), colour));
    // Asked a second time at another point, so that an evaluator which failed to load once goes on
    // answering that it has no colour.
    EXPECT_FALSE(evaluator->GetColor(XG_3dPoint(0.1, 0.9, 0), colour));
  }
  // A failed extraction must leave no file behind, or a later request could take it for a finished
  // frame.
  EXPECT_TRUE(CacheFiles(folder.Path() / "cache").empty());
}

// Without the library a video has no frames. Binding is tried once per
// process, so this runs in a process of its own that names a missing library.
TEST_F(VideoTextureTest, WithoutTheLibraryTheRangeEndsAtMinusOne) {
  // In this style gtest starts the test program again for the child and runs just this case there,
  // so no earlier case can have bound the real library in that process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::wstring video = g_videos->Bgr().wstring();
  EXPECT_EXIT(
      {
        MarloSetPxmLibraryName(L"libpxm-missing-9.9.dll");
        std::vector<std::string> wrong;
        for (int before : {0, 12, -1, -5}) {
          // Without the library the video counts 0 frames, so the last frame is 0 - 1 = -1.
          // Starting numbers 0 and 12 lie past it and become -1; -1 and -5 are not past it and
          // stay.
          CMarloVideoTexture texture;
          texture.m_frameNumber.SetValue(CQvVukVariant(before));
          // Setting the file must still succeed, as the file itself exists. Problems are gathered
          // as text because gtest failures recorded in the child do not reach the parent; the exit
          // code and the lines on stderr do.
          if (!texture.SetVideoFile(video.c_str(), CQvVukContent::ccUI)) wrong.push_back("set");
          if (texture.m_firstFrame.AsInteger() != 0) wrong.push_back("first");
          if (texture.m_lastFrame.AsInteger() != -1) wrong.push_back("last");
          if (texture.m_frameNumber.AsInteger() != (before >= 0 ? -1 : before)) wrong.push_back("frame");
          if (!texture.FrameImageFile().IsEmpty()) wrong.push_back("frame file");
        }
        for (const std::string& what : wrong) std::fprintf(stderr, "wrong: %s\n", what.c_str());
        std::exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
