// Rendering an animation to frame files: a table of render settings with the
// files in the output folder, the progress interface's calls, the sink events
// and the document given back; frames shared through lock files; refusals of
// settings that cannot safely name files; the encoder's argument vector as a
// stand-in program receives it.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <win32/Registry.h>
#include <win32/Shell.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CMarloApp.h"
#include "IMarloAppSettings.h"
#include "RenderAnimationFixture.h"
#include "ScopedTempFolder.h"
#include "ZVKRegistryKey.h"
#include "base/LocalizedStrings.h"
#include "shell/CMarloRenderAnimation.h"
#include "shared/MarloRenderChecks.h"

namespace {

using Marlo2SDK::IMarloAnimationProperties;
using marlo_render_testing::RecordingProgress;
using marlo_render_testing::RecordingSink;
using marlo_render_testing::DocumentState;
using marlo_render_testing::RenderAnimationTest;

// A renderer id no plug-in registered: the host refuses to render with it.
constexpr GUID kUnknownRenderer = {0x6B0F3E21, 0x4D7A, 0x4C2B, {0x8E, 1, 2, 3, 4, 5, 6, 7}};

// Gives the names for the numbers from..to, both ends included, and an empty list when to is below
// from. The width is a minimum: 9 to 10 at width 2 gives walk_09.PNG and walk_10.PNG. The order is
// ascending, which equals the sorted order of Files() only while the numbers have the same length.
std::vector<std::string> Numbered(const char* base, int from, int to, int width,
                                  const char* extension) {
  std::vector<std::string> names;
  for (int n = from; n <= to; ++n) {
    std::string number = std::to_string(n);
    // A number longer than the width must give 0 here: 100 at width 2 would be -1, which turns
    // into a huge count once cast to size_t.
    number.insert(0, static_cast<std::size_t>(std::max(0, width - static_cast<int>(number.size()))),
                  '0');
    names.push_back(std::string(base) + "_" + number + "." + extension);
  }
  return names;
}

// Expected lines are looked up by id in the same string table the program prints from, so the
// tests do not depend on the wording. The result is a copy and outlives the looked-up string.
std::wstring Text(int id) { return LocalizedStrings().LookupString(id).AsWide(); }

// One row of the table below. Rows are filled by position, so a field added in the middle shifts
// the values of every row.
struct RenderCase {
  const char* name;
  // Applied on top of Defaults(), so a row names only what differs from 101 frames of 64 x 36
  // written over.
  std::function<void(IMarloAnimationProperties&)> settings;
  // Files put into the output folder before the render.
  std::vector<const char*> before;
  // The IsCanceled question, counted from 1, that is answered with true; 0 for none. With 3 and
  // five frames at step 25, indices 0 and 1 are written at ticks 0 and 25, and the third question
  // ends the render.
  int cancelAtQuestion;
  bool result;
  // The whole folder afterwards, including files from before that survive, in sorted order because
  // Files() sorts.
  std::vector<std::string> files;
  // The progress interface's Start argument, and how often IsCanceled was
  // asked.
  int started;
  // The question is asked once per index, selected or not: a range of three frames out of 101
  // still gives 101.
  int canceledAsked;
  // The frames written (FrameWritten events): frame number, name, tick.
  std::vector<std::string> written;
};

// Runs each row as a complete render and compares what it left in the folder, what it told the
// progress interface and the sink, and the document's state. The ticks follow from the frame
// count: three frames over 0 to 100 have a step of 50, so they lie at 0, 50 and 100.
TEST_F(RenderAnimationTest, RendersTheFramesTheSettingsSelect) {
  const std::vector<RenderCase> cases = {
      {"one frame has a one-digit name",
       [](IMarloAnimationProperties& p) { p.SetFramesToRender(1); },
       {}, 0, true, {"walk_0.PNG"}, 1, 1, {"FrameWritten 1 walk_0.PNG 0"}},
      {"looping drops the last index but keeps the step",
       [](IMarloAnimationProperties& p) { p.SetLoopable(true); },
       {}, 0, true, Numbered("walk", 0, 99, 3, "PNG"), 100, 100, {}},
      {"no frames to render", [](IMarloAnimationProperties& p) { p.SetFramesToRender(0); },
       {}, 0, true, {}, 0, 0, {}},
      {"a range writes its indices and numbers them from 1",
       [](IMarloAnimationProperties& p) {
         // Choice 2 takes the frame range, both ends included. The file carries the index and the
         // event carries the index plus 1, so index 10 is walk_010.PNG but frame 11.
         p.SetFrameChoice(2);
         p.SetFrameRange(10, 12);
       },
       {}, 0, true, Numbered("walk", 10, 12, 3, "PNG"), 3, 101,
       {"FrameWritten 11 walk_010.PNG 10", "FrameWritten 12 walk_011.PNG 11",
        "FrameWritten 13 walk_012.PNG 12"}},
      {"an empty list selects nothing",
       [](IMarloAnimationProperties& p) {
         // Choice 3 takes the list. An empty one still walks the 101 indices and asks about a
         // cancel at each, unlike the row with 0 frames, which asks nothing.
         p.SetFrameChoice(3);
         p.SetFrameSelection(L"");
       },
       {}, 0, true, {}, 0, 101, {}},
      {"a list selects its indices",
       [](IMarloAnimationProperties& p) {
         // The list is given out of order on purpose: the frames come in index order, 3 before 7.
         p.SetFrameChoice(3);
         p.SetFrameSelection(L"7,3");
       },
       {}, 0, true, {"walk_003.PNG", "walk_007.PNG"}, 2, 101,
       {"FrameWritten 4 walk_003.PNG 3", "FrameWritten 8 walk_007.PNG 7"}},
      {"a suffix shifts the numbers and the width",
       [](IMarloAnimationProperties& p) {
         // Ten frames from 0 to 90 keep a whole step of 10. The suffix is added to the index,
         // giving 1 to 10, and the highest number sets two digits, so the first file is
         // walk_01.PNG.
         p.SetFramesToRender(10);
         p.SetStopTick(90);
         p.SetFrameSuffix(1);
       },
       {}, 0, true, Numbered("walk", 1, 10, 2, "PNG"), 10, 10, {}},
      {"an image already there is left to whoever wrote it",
       [](IMarloAnimationProperties& p) {
         // Index 1 already has its image, so no FrameWritten comes for it, but it still counts in
         // Start and in the questions asked.
         p.SetFramesToRender(3);
         p.SetOverwriteFiles(false);
       },
       {"walk_1.PNG"}, 0, true, {"walk_0.PNG", "walk_1.PNG", "walk_2.PNG"}, 3, 3,
       {"FrameWritten 1 walk_0.PNG 0", "FrameWritten 3 walk_2.PNG 100"}},
      {"another host's lock keeps the frame from this one",
       [](IMarloAnimationProperties& p) {
         // The lock alone is enough to skip index 1, and it must still be there afterwards: a
         // render that skips a frame leaves the lock it found.
         p.SetFramesToRender(3);
         p.SetOverwriteFiles(false);
       },
       {"walk_1.lck"}, 0, true, {"walk_0.PNG", "walk_1.lck", "walk_2.PNG"}, 3, 3,
       {"FrameWritten 1 walk_0.PNG 0", "FrameWritten 3 walk_2.PNG 100"}},
      {"overwriting renders over another host's lock and removes it",
       [](IMarloAnimationProperties& p) { p.SetFramesToRender(3); },
       {"walk_1.lck", "walk_1.PNG"}, 0, true, {"walk_0.PNG", "walk_1.PNG", "walk_2.PNG"}, 3, 3,
       {"FrameWritten 1 walk_0.PNG 0", "FrameWritten 2 walk_1.PNG 50",
        "FrameWritten 3 walk_2.PNG 100"}},
      {"the image type is matched without regard to case",
       [](IMarloAnimationProperties& p) {
         // The extension keeps the spelling of the setting, so the file is walk_0.png and not
         // walk_0.PNG.
         p.SetFramesToRender(1);
         p.SetImageTypeString(L"png");
       },
       {}, 0, true, {"walk_0.png"}, 1, 1, {"FrameWritten 1 walk_0.png 0"}},
      {"a cancel at the third index keeps the frames before it",
       [](IMarloAnimationProperties& p) { p.SetFramesToRender(5); },
       {}, 3, false, {"walk_0.PNG", "walk_1.PNG"}, 5, 3,
       {"FrameWritten 1 walk_0.PNG 0", "FrameWritten 2 walk_1.PNG 25"}},
      {"the host refusing to render ends the render",
       [](IMarloAnimationProperties& p) {
         // The refusal comes in the first frame: Start has announced 3, one question was asked,
         // and one frame was started but never finished.
         p.SetFramesToRender(3);
         p.SetRenderer(kUnknownRenderer);
       },
       {}, 0, false, {}, 3, 1, {}},
  };
  // The rows share one folder and one document. Emptying the folder and calling Defaults() first
  // keeps a row from inheriting files or settings, such as looping or the unknown renderer, from
  // the one before.
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
      std::filesystem::remove(entry.path());
    Defaults();
    Configure(c.settings);
    for (const char* name : c.before) Touch(name);
    // Changing the settings may mark the document, so the mark is cleared after Configure and
    // before the snapshot. A render that leaves a mark of its own then shows up as a difference.
    host.Doc().SetModifiedFlag(false);
    const DocumentState before = DocumentState::Of(host.Doc());
    host.ClearPrinted();

    RecordingProgress progress;
    progress.cancelAtQuestion = c.cancelAtQuestion;
    // The sink registers itself on construction, so it has to exist before Render. It lives for
    // one row only, and its log therefore starts empty each time.
    RecordingSink sink;
    EXPECT_EQ(c.result, Render(&progress));

    EXPECT_EQ(c.files, Files());
    // front() and back() on an empty vector are undefined, so this stops the test instead of only
    // noting a failure.
    ASSERT_FALSE(progress.log.empty());
    EXPECT_EQ("Start " + std::to_string(c.started), progress.log.front());
    EXPECT_EQ(c.result ? "RenderFinished" : "RenderCanceled", progress.log.back());
    EXPECT_EQ(c.canceledAsked, progress.canceledAsked);

    std::vector<std::string> written;
    for (const std::string& entry : sink.log) {
      if (entry.rfind("FrameWritten", 0) == 0) written.push_back(entry);
    }
    // An empty list of events means "not checked" in rows that expect files, such as the looping
    // one. In rows that expect no files it means that no frame may be reported as written.
    if (!c.written.empty() || c.files.empty()) {
      EXPECT_EQ(c.written, written);
    }
    ASSERT_FALSE(sink.log.empty());
    EXPECT_EQ("WillStart", sink.log.front());
    EXPECT_EQ(c.result ? "Finished" : "Canceled", sink.log.back());

    // Every frame started is finished, unless the render ended in it.
    int started = 0, finished = 0;
    // rfind with position 0 matches only at the start of the entry, and the comparison adds 1 or
    // 0.
    for (const std::string& entry : progress.log) {
      started += entry.rfind("FrameStarted", 0) == 0;
      finished += entry.rfind("FrameFinished", 0) == 0;
    }
    // The whole "or" is the condition. A cancel falls between two frames, so the counts are equal;
    // after the host's refusal the last frame stays open, 1 started against 0 finished.
    EXPECT_EQ(c.result || c.cancelAtQuestion != 0 ? started : started - 1, finished);

    EXPECT_EQ(before, DocumentState::Of(host.Doc()));
    // This must hold after cancelled and refused renders too, or the host would stay marked as
    // rendering for the next row.
    EXPECT_FALSE(CoreContext().IsRenderBusy());
  }
}

// The table renders unmarked documents; this is the opposite case, where putting the mark back
// must not clear it. It also renders without a progress interface.
TEST_F(RenderAnimationTest, AMarkedDocumentStaysMarked) {
  Configure([](IMarloAnimationProperties& p) { p.SetFramesToRender(2); });
  // Set after Configure and before the snapshot, so that the snapshot holds the mark.
  host.Doc().SetModifiedFlag(true);
  const DocumentState before = DocumentState::Of(host.Doc());
  EXPECT_TRUE(Render(nullptr));
  EXPECT_EQ(before, DocumentState::Of(host.Doc()));
}

TEST_F(RenderAnimationTest, TheFramesFollowTheAnimation) {
  // The tick of every index, selected or not, is start + k * step, and the
  // scene is posed there when its frame is made.
  Configure([](IMarloAnimationProperties& p) {
    // Five frames from 20 to 60 give a step of 10, so indices 1 and 4 lie at ticks 30 and 60. The
    // ticks are counted over all five frames, not over the two selected.
    p.SetFramesToRender(5);
    p.SetStartTick(20);
    p.SetStopTick(60);
    p.SetFrameChoice(3);
    p.SetFrameSelection(L"1,4");
  });
  RecordingProgress progress;
  EXPECT_TRUE(Render(&progress));
  const std::vector<std::string> expected = {
      "Start 2",
      "FrameStarted 2 walk_1.PNG 30",
      "FrameFinished 2 walk_1.PNG 30",
      "FrameStarted 5 walk_4.PNG 60",
      "FrameFinished 5 walk_4.PNG 60",
      "RenderFinished",
  };
  EXPECT_EQ(expected, progress.log);
}

TEST_F(RenderAnimationTest, CancelAndRefusalTellTheCommandLine) {
  Configure([](IMarloAnimationProperties& p) { p.SetFramesToRender(3); });
  RecordingProgress progress;
  // The first frame is made and the second question cancels, so the message comes from a render
  // that had already begun.
  progress.cancelAtQuestion = 2;
  host.ClearPrinted();
  EXPECT_FALSE(Render(&progress));
  EXPECT_NE(std::wstring::npos, host.Printed().find(Text(2501) + L"\n"));

  // Only the renderer changes here; the three frames set above still apply.
  Configure([](IMarloAnimationProperties& p) { p.SetRenderer(kUnknownRenderer); });
  host.ClearPrinted();
  EXPECT_FALSE(Render(nullptr));
  // The host says why it did not render, then the frame is missing; the
  // render's own commands are not shown.
  EXPECT_EQ(1, Occurrences(host.Printed(), L"is not available; nothing was rendered."));
  EXPECT_EQ(0, Occurrences(host.Printed(), L"_CloseRenderWindow"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(Text(2502)));
}

TEST_F(RenderAnimationTest, ARenderSaysWhatItWroteWhereAndNothingOfItsInnerCommands) {
  // Both ways of making a picture must print the same single line, although they run different
  // commands inside.
  for (const bool renderer : {false, true}) {
    SCOPED_TRACE(renderer ? "the host's renderer" : "view capture");
    for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
      std::filesystem::remove(entry.path());
    Defaults();
    Configure([&](IMarloAnimationProperties& p) {
      p.SetFramesToRender(3);
      // The nil id selects view capture; the built-in id selects the host's own renderer.
      p.SetRenderer(renderer ? ORVEX_BUILTIN_RENDERER_ID : GUID{});
    });
    host.ClearPrinted();
    EXPECT_TRUE(Render(nullptr));
    EXPECT_EQ(Numbered("walk", 0, 2, 1, "PNG"), Files());
    CZVKString line;
    line.Format(Text(2519).c_str(), out.Path().wstring().c_str(), 3);
    // Equality rather than a search, so any further output, such as an echoed inner command, fails
    // the test.
    EXPECT_EQ(std::wstring(line.AsWide()) + L"\n", host.Printed());
  }
}

TEST_F(RenderAnimationTest, TwoRendersIntoOneFolderShareTheFrames) {
  Configure([](IMarloAnimationProperties& p) {
    p.SetFramesToRender(4);
    // With overwriting on, the second render would make the frames again; off, the files of the
    // first render keep it from them.
    p.SetOverwriteFiles(false);
  });
  RecordingSink first;
  EXPECT_TRUE(Render(nullptr));
  EXPECT_EQ(Numbered("walk", 0, 3, 1, "PNG"), Files());
  // Kept in the sorted order of Files(), so that index i means the same file when the times are
  // compared below.
  std::vector<std::filesystem::file_time_type> times;
  for (const std::string& name : Files())
    times.push_back(std::filesystem::last_write_time(out.Path() / name));

  // Registered after the first render, so its log holds the second render's events only.
  RecordingSink second;
  RecordingProgress progress;
  EXPECT_TRUE(Render(&progress));
  // Every frame is skipped, reported as finished, and nothing is written.
  EXPECT_EQ((std::vector<std::string>{"WillStart", "Finished"}), second.log);
  EXPECT_EQ(Numbered("walk", 0, 3, 1, "PNG"), Files());
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_EQ(times[i], std::filesystem::last_write_time(out.Path() / Files()[i]));
  EXPECT_EQ(10u, progress.log.size());  // Start, 4 x (started, finished), end
}

// Each row spoils one setting and expects the render to stop before Start, with the folder, the
// document and the files in it untouched and a printed line that names the setting.
TEST_F(RenderAnimationTest, SettingsThatCannotNameFilesSafelyAreRefusedBeforeAnyFile) {
  // The line that names the setting refused.
  const std::wstring kFileName = Text(2503), kFolder = Text(2504), kImageType = Text(2505),
                     kRelativeFolder = Text(2517);
  // Builds the expected line from the size as set and the largest side allowed. Rows that change
  // one side still show the other from Defaults(), hence 64 and 36 below.
  const auto frameSize = [](int width, int height) {
    CZVKString line;
    line.Format(Text(2518).c_str(), width, height, kMarloLargestFrameSide);
    return std::wstring(line.AsWide());
  };
  const struct {
    const char* name;
    std::function<void(IMarloAnimationProperties&)> settings;
    std::wstring line;
  } cases[] = {
      {"a quote in the file name",
       [](IMarloAnimationProperties& p) { p.SetFilename(L"walk\" _Exit \""); }, kFileName},
      {"a quote in the folder",
       [&](IMarloAnimationProperties& p) { p.SetOutputPath((Wide(out.Path()) + L"\"").c_str()); },
       kFolder},
      {"a line break in the folder",
       [&](IMarloAnimationProperties& p) { p.SetOutputPath((Wide(out.Path()) + L"\n").c_str()); },
       kFolder},
      {"a tab in the file name", [](IMarloAnimationProperties& p) { p.SetFilename(L"wa\tlk"); },
       kFileName},
      {"a wildcard in the file name", [](IMarloAnimationProperties& p) { p.SetFilename(L"*"); },
       kFileName},
      // The name would lead out of the folder: the frames and locks made and
      // deleted would be another folder's files.
      {"a slash in the file name", [](IMarloAnimationProperties& p) { p.SetFilename(L"../walk"); },
       kFileName},
      {"a backslash in the file name",
       [](IMarloAnimationProperties& p) { p.SetFilename(L"..\\walk"); }, kFileName},
      {"a quote in the image type",
       [](IMarloAnimationProperties& p) { p.SetImageTypeString(L"PNG\""); }, kImageType},
      {"an image type that is not an image",
       [](IMarloAnimationProperties& p) { p.SetImageTypeString(L"cpp"); }, kImageType},
      {"an empty image type", [](IMarloAnimationProperties& p) { p.SetImageTypeString(L""); },
       kImageType},
      // A folder that is not a full path would be taken from wherever the
      // host runs.
      {"a relative folder", [](IMarloAnimationProperties& p) { p.SetOutputPath(L"frames"); },
       kRelativeFolder},
      {"a folder of another system",
       [](IMarloAnimationProperties& p) { p.SetOutputPath(L"D:\\renders"); }, kRelativeFolder},
      {"an empty folder", [](IMarloAnimationProperties& p) { p.SetOutputPath(L""); },
       kRelativeFolder},
      // A frame size from a model file beyond any the render makes.
      {"a frame too wide",
       [](IMarloAnimationProperties& p) {
         p.SetWidth(100000);
         p.SetHeight(100000);
       },
       frameSize(100000, 100000)},
      {"a frame too tall", [](IMarloAnimationProperties& p) { p.SetHeight(10001); },
       frameSize(64, 10001)},
      {"a frame of no pixels", [](IMarloAnimationProperties& p) { p.SetWidth(0); },
       frameSize(0, 36)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Defaults();
    Configure([](IMarloAnimationProperties& p) { p.SetFramesToRender(2); });
    // Applied last, so the row's value replaces the one that Defaults() has just set.
    Configure(c.settings);
    // What a crafted model would have the render delete.
    Touch("walk_0.cpp", "source");
    // With two frames the numbers have one digit, so this is the name of the first frame, and
    // walk_0.cpp would be its name with the image type "cpp". Defaults() allows overwriting, so
    // only the refusal keeps these files.
    Touch("walk_0.PNG", "keep");
    const std::vector<std::string> files = Files();
    const DocumentState before = DocumentState::Of(host.Doc());
    host.ClearPrinted();

    RecordingProgress progress;
    RecordingSink sink;
    EXPECT_FALSE(Render(&progress));

    EXPECT_EQ(files, Files());
    // The listing shows only that the file exists; its content shows that it was not written over.
    std::ifstream kept(out.Path() / "walk_0.cpp");
    std::string content;
    kept >> content;
    EXPECT_EQ("source", content);
    // No Start and no WillStart come before the cancel, unlike a refusal by the host, which is met
    // only once the first frame has begun.
    EXPECT_EQ((std::vector<std::string>{"RenderCanceled"}), progress.log);
    EXPECT_EQ((std::vector<std::string>{"Canceled"}), sink.log);
    EXPECT_NE(std::wstring::npos, host.Printed().find(c.line + L"\n"))
        << CZVKString(host.Printed().c_str()).AsNarrow();
    // The first row puts _Exit behind a quote in the file name. It must not turn up in the command
    // line's output, neither as a command nor as part of a message.
    EXPECT_EQ(0, Occurrences(host.Printed(), L"_Exit"));
    EXPECT_EQ(before, DocumentState::Of(host.Doc()));
  }
}

// Types 0 to 4 have their own entry; 5 and -1, on either side of them, give AVI like type 0.
TEST(VideoExtension, UpperCaseByVideoType) {
  const struct {
    int type;
    const wchar_t* extension;
  } cases[] = {{0, L"AVI"}, {1, L"MPG"}, {2, L"WMV"}, {3, L"OGV"},
               {4, L"MP4"}, {5, L"AVI"}, {-1, L"AVI"}};
  for (const auto& c : cases) EXPECT_STREQ(c.extension, VideoExtension(c.type)) << c.type;
}

// An install folder of its own, with a blank in its name, in a registry of
// its own (other cases running at the same time read the shared one); the
// language files are the build's.
class EncoderStartTest : public RenderAnimationTest {
 protected:
  // Moves the test to a registry of its own and then writes the install path, in that order, so
  // that the shared registry is not changed. The settings that follow are the starting point for
  // the rows below.
  void SetUp() override {
    RenderAnimationTest::SetUp();
    // The texts are read from the shared install folder before it changes.
    (void)LocalizedStrings().LookupString(2500);
    orvex::SetRegistryFolder(registry.Path());
    std::filesystem::create_directory(install);
    InstallPath(Wide(install) + L"/");
    std::filesystem::create_directory(output);
    Configure([&](IMarloAnimationProperties& p) {
      p.SetOutputPath(Wide(output).c_str());
      p.SetFramesToRender(101);
      p.SetFramesPerSecond(25);
      p.SetFrameSuffix(0);
      p.SetImageTypeString(L"BMP");
      p.SetVideoType(2);
      p.SetDeleteFrames(false);
    });
  }
  // The shared registry comes back before the base class tears down, so that its cleanup and later
  // tests no longer see the temporary one.
  void TearDown() override {
    orvex::SetRegistryFolder(sharedRegistry);
    RenderAnimationTest::TearDown();
  }

  // A failed ASSERT returns from this function only, not from its caller, and needs a function
  // that returns void.
  static void InstallPath(const std::wstring& path) {
    ASSERT_TRUE(ZVKRegistryKey::WriteString(
        HKEY_LOCAL_MACHINE, L"Software\\Tarrow\\Marlo\\Version 2.0x64\\", L"InstallPath",
        CZVKString(path.c_str())));
  }
  // Overwriting lets a test call this again in the same folder without an exception from
  // copy_file.
  void InstallEncoder() const {
    std::filesystem::copy_file(MARLO_TEST_RECORD_ARGS_PATH, install / "quellmux",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The arguments the stand-in encoder was started with, its own path
  // first; empty when it did not run.
  std::vector<std::string> EncoderArguments() const {
    // The program runs on its own, so its argument file is read only after it has ended.
    orvex::WaitForStartedPrograms();
    std::vector<std::string> arguments;
    std::ifstream in(install / "args.txt");
    // One argument per line, so a path with a blank shows up as one entry if it was passed whole
    // and as two if it was split.
    for (std::string line; std::getline(in, line);) arguments.push_back(line);
    // Removed so that a later call cannot read the arguments of an earlier start. Removing a file
    // that is not there is no error.
    std::filesystem::remove(install / "args.txt");
    return arguments;
  }
  std::string Out(const char* name) const { return (output / name).string(); }

  // Taken when the fixture is constructed, before SetUp changes the folder, so TearDown has the
  // right one to return to.
  std::filesystem::path sharedRegistry = orvex::RegistryFolder();
  orvex::testing::ScopedTempFolder registry{"encoder-registry"};
  orvex::testing::ScopedTempFolder root{"encoder"};
  // Needs root to be declared above it, since members are initialised in order of declaration.
  // Both folder names contain a blank, which would split an unquoted path.
  std::filesystem::path install = root.Path() / "install folder";
  std::filesystem::path output = root.Path() / "out put";
};

// Expects the first frame's file, the video's file, the frame rate, the first and last frame
// numbers, then the switches. Deleting the frames gives /d in place of /xxx, /c appears when the
// encoder is to close, and /f only for a list with gaps.
TEST_F(EncoderStartTest, TheEncoderGetsEachPathAsOneArgument) {
  InstallEncoder();
  const struct {
    const char* name;
    // Whether the install path in the registry ends in a slash; the program must be found either
    // way.
    bool trailingSeparator;
    std::function<void(IMarloAnimationProperties&)> settings;
    bool closeEncoder;
    std::vector<std::string> arguments;
  } cases[] = {
      {"all frames, kept, encoder closing", true,
       [](IMarloAnimationProperties& p) { p.SetLoopable(false); }, true,
       {Out("walk_000.BMP"), Out("walk.WMV"), "25", "0", "100", "/xxx", "/c"}},
      {"looping, install path without its separator", false,
       [](IMarloAnimationProperties& p) { p.SetLoopable(true); }, true,
       {Out("walk_000.BMP"), Out("walk.WMV"), "25", "0", "99", "/xxx", "/c"}},
      {"a range gives its own numbers; frames deleted, encoder left open", true,
       [](IMarloAnimationProperties& p) {
         // The suffix shifts the indices 10 to 12 to the numbers 15 to 17, in the file name as
         // well as in the two number arguments.
         p.SetLoopable(false);
         p.SetFrameChoice(2);
         p.SetFrameRange(10, 12);
         p.SetDeleteFrames(true);
         p.SetFrameSuffix(5);
         p.SetVideoType(4);
       },
       false, {Out("walk_015.BMP"), Out("walk.MP4"), "25", "15", "17", "/d"}},
      {"a range reaching past the animation ends with it", true,
       [](IMarloAnimationProperties& p) {
         // Settings carry over from row to row, so choice 2 still applies and the other values are
         // put back here. The end, 400, is cut to the last index, 100.
         p.SetFrameRange(95, 400);
         p.SetDeleteFrames(false);
         p.SetFrameSuffix(0);
         p.SetVideoType(2);
       },
       true, {Out("walk_095.BMP"), Out("walk.WMV"), "25", "95", "100", "/xxx", "/c"}},
      {"a list with gaps names its frames", true,
       [](IMarloAnimationProperties& p) {
         // The list is sorted, 400 is dropped as past the end, and neighbours are joined: 3, 4, 7,
         // 40 becomes 3..4,7,40.
         p.SetFrameChoice(3);
         p.SetFrameSelection(L"40,7,3,4,400");
       },
       true,
       {Out("walk_003.BMP"), Out("walk.WMV"), "25", "3", "40", "/xxx", "/c", "/f:3..4,7,40"}},
      {"a negative suffix", true,
       [](IMarloAnimationProperties& p) {
         // Ten frames at suffix -5 carry the numbers -5 to 4. The zero padding goes in front of
         // the minus sign, hence walk_0-5.
         p.SetFrameChoice(1);
         p.SetFramesToRender(10);
         p.SetFrameSuffix(-5);
       },
       true, {Out("walk_0-5.BMP"), Out("walk.WMV"), "25", "-5", "4", "/xxx", "/c"}},
      {"a list below zero", true,
       [](IMarloAnimationProperties& p) {
         // The ten frames and the suffix of the row above still apply, so indices 0, 2, 3 and 9
         // become -5, -3, -2 and 4. The two dots keep a range apart from the minus signs.
         p.SetFrameChoice(3);
         p.SetFrameSelection(L"0,2,3,9");
       },
       true,
       {Out("walk_0-5.BMP"), Out("walk.WMV"), "25", "-5", "4", "/xxx", "/c", "/f:-5,-3..-2,4"}},
  };
  Marlo2SDK::IMarloAppSettings& appSettings = *Marlo2SDK::MarloApp().AppSettings();
  // This setting belongs to the application and not to the document, so its value is kept and
  // written back after the last row.
  const bool closeEncoder = appSettings.CloseEncoder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstallPath(Wide(install) + (c.trailingSeparator ? L"/" : L""));
    Configure(c.settings);
    appSettings.SetCloseEncoder(c.closeEncoder);

    // The encoder is started directly, without rendering, so the arguments come from the settings
    // alone and no frame files are needed.
    CMarloRenderAnimation render;
    EXPECT_TRUE(render.StartVideoEncoder());
    EXPECT_TRUE(CMarloRenderAnimation::LastVideoWasMade());
    std::vector<std::string> arguments = EncoderArguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ((install / "quellmux").string(), arguments.front());
    // The program's own path has just been checked; the rows list only what follows it.
    arguments.erase(arguments.begin());
    EXPECT_EQ(c.arguments, arguments);
  }
  appSettings.SetCloseEncoder(closeEncoder);
}

TEST_F(EncoderStartTest, EncodingFinishedTellsWhetherTheVideoWasMade) {
  Configure([](IMarloAnimationProperties& p) {
    p.SetFramesToRender(2);
    p.SetCreateVideo(true);
  });
  // The run without an encoder has to come first, since InstallEncoder puts the program into the
  // folder and nothing takes it out again.
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "encoder installed" : "no encoder");
    if (installed) InstallEncoder();
    RecordingSink sink;
    // Empty until the event arrives, which tells "never told" apart from "told that no video was
    // made".
    std::optional<bool> startedWhenTold;
    // Runs inside the event, so the answer must already be set when the sinks are called, not only
    // after Render returns.
    sink.onEncodingFinished = [&] {
      startedWhenTold = CMarloRenderAnimation::LastVideoWasMade();
    };
    // Without an encoder Render gives false, although the frames were made and Finished was sent.
    EXPECT_EQ(installed, Render(nullptr));
    // The frames' own events come earlier in the log; only the order at its end matters here.
    const std::vector<std::string> tail(sink.log.end() - 3, sink.log.end());
    EXPECT_EQ((std::vector<std::string>{"Finished", "EncodingWillStart",
                                        "EncodingFinished walk.WMV"}),
              tail);
    EXPECT_EQ(Out("walk.WMV"), std::filesystem::path(sink.videoPath).string());
    ASSERT_TRUE(startedWhenTold.has_value());
    EXPECT_EQ(installed, *startedWhenTold);
    // Eight lines: the program's path, the two files, the rate, the first and last numbers, and
    // two switches.
    EXPECT_EQ(installed ? 8u : 0u, EncoderArguments().size());
  }
}

}  // namespace
