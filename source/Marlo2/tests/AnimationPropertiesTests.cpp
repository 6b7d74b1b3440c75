// The render-animation settings over an "animation" element: the defaults of
// a new set (several follow the host), the derived resolution type, the
// choice rules, the frame list, the comparison, and writes that follow the
// modification notice.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <OrvexHostFixture.h>
#include <XG_kmfRenderSettings.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "ScopedTempFolder.h"
#include "base/LocalizedStrings.h"
#include "base/MarloMotionMath.h"
#include "model/CMarloDocumentAnimationProperties.h"

namespace {

using Marlo2SDK::IMarloAnimationProperties;
using marlo_testing::AnimationXmlBinding;
using marlo_testing::TextHolds;
using marlo_testing::Uuid;

// The properties element is present but has no children, so getters have nothing stored to answer
// from while setters still have an element to write into.
const wchar_t kNewSet[] = L"<animation><animation_properties/></animation>";

// Binds one settings object to an XML tree of its own, so that a test can feed stored text in,
// call the interface and look at the text that comes out. The skeleton is built without a
// properties record because the constructor adds the record under test itself.
struct BoundRenderSettings {
  explicit BoundRenderSettings(const wchar_t* xml = kNewSet)
      : top(AnimationXmlBinding::Skeleton::WithoutProperties),
        settings(new CMarloDocumentAnimationProperties(&top)) {
    // Hands the settings to the tree as its child record, which is why nothing here deletes them.
    // The XML is loaded only once the record is in place.
    top.AddChildRecord(CQvVukVariant(L"animation_properties"), settings, 0);
    top.Load(xml);
  }
  IMarloAnimationProperties& Render() const { return *settings; }
  AnimationXmlBinding top;
  CMarloDocumentAnimationProperties* settings;  // owned by top
};

std::wstring Text(const XG_wString& text) { return text.Array(); }

class AnimationPropertiesTest : public ::testing::Test {
 protected:
  // Works on a copy of the document's render settings and writes it back; without the last call
  // the document would keep its old size. A failed assertion leaves this helper only, and the
  // calling test goes on.
  void SetRenderSize(int width, int height) const {
    XG_kmfRenderSettings render = m_host.Doc().Properties().RenderSettings();
    ASSERT_TRUE(render.SetImageSize(width, height));
    m_host.Doc().Properties().SetRenderSettings(render);
  }

  // The fixture is destroyed after the locals of a test body, so the host outlives each
  // BoundRenderSettings a test makes.
  orvex::testing::OrvexHostFixture m_host;
};

// The renderer and the size are given to the host before the settings are built, so the expected
// values hold whether a default is taken at construction or at the first read.
TEST_F(AnimationPropertiesTest, NewSetAnswersTheRenderDefaults) {
  const GUID renderer = Uuid(L"5A1C0D2E-3F40-4B51-8C62-7D8E9FA0B1C2");
  ASSERT_TRUE(OrvexApp().SetDefaultRenderApp(renderer));
  SetRenderSize(1000, 700);
  BoundRenderSettings bound;
  const IMarloAnimationProperties& render = bound.Render();

  // The getters that answer a bool share the table with the numbers: std::function turns false
  // into 0 and true into 1. The frame count is a default of its own and does not come from the
  // ticks, as 0 to 99 would make 100 frames and not 101.
  const struct {
    const char* name;
    std::function<int(const IMarloAnimationProperties&)> get;
    int expected;
  } numbers[] = {
      {"start_tick", &IMarloAnimationProperties::StartTick, 0},
      {"stop_tick", &IMarloAnimationProperties::StopTick, 99},
      {"loopable", &IMarloAnimationProperties::Loopable, false},
      {"frame_choice", &IMarloAnimationProperties::FrameChoice, 1},
      {"frames_to_render", &IMarloAnimationProperties::FramesToRender, 101},
      {"frames_per_second", &IMarloAnimationProperties::FramesPerSecond, 15},
      {"length_in_seconds", &IMarloAnimationProperties::LengthInSeconds, 6},
      {"capture_delay", &IMarloAnimationProperties::CaptureDelay, 0},
      {"frame_suffix", &IMarloAnimationProperties::FrameSuffix, 0},
      {"overwrite_files", &IMarloAnimationProperties::OverwriteFiles, true},
      {"create_video", &IMarloAnimationProperties::CreateVideo, false},
      {"video_type (WMV)", &IMarloAnimationProperties::VideoType, 2},
      {"delete_frames", &IMarloAnimationProperties::DeleteFrames, false},
      // From the active document's render settings; no standard size and
      // no target view.
      {"width", &IMarloAnimationProperties::Width, 1000},
      {"height", &IMarloAnimationProperties::Height, 700},
      {"resolution_type", &IMarloAnimationProperties::ResolutionType, 2},
  };
  for (const auto& number : numbers) EXPECT_EQ(number.expected, number.get(render)) << number.name;

  // Both start at -1, so a range that was never filled in cannot pass for one that starts at 0.
  // The end is inclusive: 101 frames from 0 end at 100.
  int from = -1;
  int to = -1;
  render.FrameRange(from, to);
  EXPECT_EQ(0, from);
  EXPECT_EQ(100, to);
  EXPECT_TRUE(render.TargetView() == GUID());
  EXPECT_TRUE(render.Renderer() == renderer);
  EXPECT_EQ(L"", Text(render.FrameSelection()));
  EXPECT_EQ(L"BMP", Text(render.ImageTypeString()));
  // Reading stores nothing.
  EXPECT_EQ(0, bound.top.Node(L"animation_properties")->ChildCount());
}

// A size such as 720 by 576 gives 3 with or without a target view, a size equal to the target
// view's gives 1, and the rest gives 2. A view id that is not in the document counts as no match
// even at 700 by 500, and so does a width that is off by one pixel.
TEST_F(AnimationPropertiesTest, ResolutionTypeIsDerivedFromTheSizeAndTheTargetView) {
  COrvexView* view = m_host.Doc().NewView();
  ASSERT_NE(nullptr, view);
  // Makes the view's main viewport 700 by 500 pixels, the size the cases are measured against.
  view->MainViewport().ModifiableVP().SetScreenPort(0, 700, 500, 0);
  const struct {
    int width;
    int height;
    std::optional<GUID> target;
    int expected;
  } cases[] = {
      {720, 576, std::nullopt, 3},
      {1600, 1200, view->ViewId(), 3},
      {700, 500, view->ViewId(), 1},
      {700, 500, std::nullopt, 2},
      {700, 500, Uuid(L"0F0F0F0F-0000-4000-8000-000000000001"), 2},
      {701, 500, view->ViewId(), 2},
  };
  for (const auto& c : cases) {
    BoundRenderSettings bound;
    IMarloAnimationProperties& render = bound.Render();
    render.SetWidth(c.width);
    render.SetHeight(c.height);
    // A case without a target writes nothing at all, which is not the same as writing the nil id.
    if (c.target) render.SetTargetView(*c.target);
    EXPECT_EQ(c.expected, render.ResolutionType()) << c.width << "x" << c.height;
  }
}

// Member pointers run both choices through the same checks. The range is enforced twice: the
// setter stores 0 for a value outside it, and the getter answers 0 for such a value found in the
// data. For the frame choice that 0 cannot be mistaken for the default, which is 1.
TEST_F(AnimationPropertiesTest, ChoicesOutsideOneToThreeAreZero) {
  using Setter = void (IMarloAnimationProperties::*)(int);
  using Getter = int (IMarloAnimationProperties::*)() const;
  const struct {
    const wchar_t* key;
    Setter set;
    Getter get;
  } choices[] = {
      {L"frame_choice", &IMarloAnimationProperties::SetFrameChoice,
       &IMarloAnimationProperties::FrameChoice},
      {L"resolution_type", &IMarloAnimationProperties::SetResolutionType,
       &IMarloAnimationProperties::ResolutionType},
  };
  const struct {
    int given;
    const wchar_t* stored;
    int read;
  } values[] = {{4, L"int:0", 0}, {0, L"int:0", 0}, {-2, L"int:0", 0}, {3, L"int:3", 3}};
  for (const auto& choice : choices) {
    for (const auto& value : values) {
      BoundRenderSettings bound;
      (bound.Render().*choice.set)(value.given);
      // For 4 given to the frame choice this looks for <frame_choice>int:0, which shows that the
      // setter itself dropped the value and not just the getter.
      const std::wstring fragment = std::wstring(L"<") + choice.key + L">" + value.stored;
      EXPECT_TRUE(TextHolds(bound.top.Text(), fragment.c_str()));
      EXPECT_EQ(value.read, (bound.Render().*choice.get)()) << value.given;
    }
    // Stored by someone else.
    const std::wstring xml = std::wstring(L"<animation><animation_properties><") + choice.key +
                             L">int:7</" + choice.key + L"></animation_properties></animation>";
    // No setter has run on this data, so the getter alone has to turn 7 into 0.
    BoundRenderSettings bound(xml.c_str());
    EXPECT_EQ(0, (bound.Render().*choice.get)());
  }
}

// While no range is stored, its end is the frame count less one: 50 frames give 0 to 49. Once 5 to
// 20 is stored, a count of 80 leaves it as it is.
TEST_F(AnimationPropertiesTest, TheRangeEndFollowsTheFramesToRender) {
  BoundRenderSettings bound;
  IMarloAnimationProperties& render = bound.Render();
  render.SetFramesToRender(50);
  int from = -1;
  int to = -1;
  render.FrameRange(from, to);
  EXPECT_EQ(0, from);
  EXPECT_EQ(49, to);

  render.SetFrameRange(5, 20);
  // Taken after the range is stored, so that the difference below is the one notice of the next
  // setter.
  const int notices = bound.top.Notices();
  render.SetFramesToRender(80);
  render.FrameRange(from, to);
  EXPECT_EQ(5, from);
  EXPECT_EQ(20, to);
  EXPECT_EQ(notices + 1, bound.top.Notices());

  // A damaged count: the end of the range stays within the int range.
  BoundRenderSettings damaged(
      L"<animation><animation_properties><frames_to_render>int:-2147483648</frames_to_render>"
      L"</animation_properties></animation>");
  // One less than the smallest int would overflow, so the end has to stop at that smallest value.
  damaged.Render().FrameRange(from, to);
  EXPECT_EQ(std::numeric_limits<int>::min(), to);
}

// The user's home (where the documents folder is found) for one test.
class ScopedHome {
 public:
  // The old value is copied into a string before setenv runs, because the pointer getenv returned
  // may not survive the change. An unset HOME leaves the optional empty, and the destructor then
  // unsets the variable instead of storing an empty text.
  explicit ScopedHome(const std::string& home) {
    if (const char* old = std::getenv("HOME")) m_old = old;
    setenv("HOME", home.c_str(), 1);
  }
  ~ScopedHome() {
    if (m_old) {
      setenv("HOME", m_old->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }
  // A copy would restore the variable a second time, perhaps over a value set in between.
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::optional<std::string> m_old;
};

TEST_F(AnimationPropertiesTest, FileNameAndFolderDefaultsFollowTheModel) {
  // Declared before the scoped HOME, so the variable is put back before the folder it points to is
  // removed.
  orvex::testing::ScopedTempFolder home("render-home");
  // With a trailing separator and no Documents folder: one separator goes.
  const ScopedHome scopedHome(home.Path().string() + "/");
  const std::wstring homeFolder = home.Wide();
  // The expected words come from the string table, so the test does not depend on the language.
  // They must not be empty, or an empty file name would match.
  const std::wstring word = LocalizedStrings().LookupString(1500).AsWide();
  const std::wstring folderWord = LocalizedStrings().LookupString(1501).AsWide();
  ASSERT_FALSE(word.empty());
  ASSERT_FALSE(folderWord.empty());
  const std::wstring current = std::filesystem::current_path().wstring();

  const struct {
    const char* name;
    const wchar_t* modelPath;
    const wchar_t* storedXml;
    std::wstring filename;
    std::wstring outputPath;
  } cases[] = {
      {"a model without a file", L"", kNewSet, word, homeFolder + L"/" + folderWord},
      {"a saved model", L"/models/ship/Harbour Scene.kmf", kNewSet, L"Harbour Scene",
       L"/models/ship"},
      // Opened by a bare or a relative name: the folder the host runs in.
      {"a model named without its folder", L"Harbour Scene.kmf", kNewSet, L"Harbour Scene",
       current},
      {"a model named with a relative folder", L"ship/Harbour Scene.kmf", kNewSet,
       L"Harbour Scene", current + L"/ship"},
      {"stored values as stored", L"/models/ship/Harbour Scene.kmf",
       L"<animation><animation_properties><filename>string:take</filename>"
       L"<output_path>string:C:\\frames\\</output_path></animation_properties></animation>",
       L"take", L"C:\\frames\\"},
  };
  for (const auto& c : cases) {
    // The defaults follow the model's path, so it is set anew for each case and replaces the one
    // of the case before. The stored output path in the last case keeps its closing separator.
    m_host.Doc().SetPathName(c.modelPath);
    BoundRenderSettings bound(c.storedXml);
    EXPECT_EQ(c.filename, Text(bound.Render().Filename())) << c.name;
    EXPECT_EQ(c.outputPath, Text(bound.Render().OutputPath())) << c.name;
  }
}

// Ranges include both ends and a blank after a comma is accepted, so the first list gives nine
// frames. A descending or open range, a foreign separator and an empty list make the whole parse
// fail.
TEST_F(AnimationPropertiesTest, FrameListsParseOrFail) {
  BoundRenderSettings bound;
  const struct {
    const wchar_t* list;
    bool parsed;
    std::vector<int> frames;
  } cases[] = {
      {L"1-5,8, 10-12", true, {1, 2, 3, 4, 5, 8, 10, 11, 12}},
      {L"7", true, {7}},
      {L"5-3", false, {}},
      {L"-4", false, {}},
      {L"4-", false, {}},
      {L"1;2", false, {}},
      {L"", false, {}},
  };
  for (const auto& c : cases) {
    XG_SimpleArray<int> frames;
    // The frames are compared only after a successful parse; what a failed one leaves in the array
    // is not fixed for the short lists.
    EXPECT_EQ(c.parsed, bound.Render().ParseFrameSelection(c.list, frames)) << c.list;
    std::vector<int> got(frames.Array(), frames.Array() + frames.Count());
    if (c.parsed) {
      EXPECT_EQ(c.frames, got) << c.list;
    }
  }

  // A stored list cannot make the parser allocate without bound.
  bound.Render().SetFrameSelection(L"0-2000000000");
  XG_SimpleArray<int> frames;
  EXPECT_FALSE(bound.Render().ParseFrameSelection(bound.Render().FrameSelection(), frames));
  // The limit holds for a refused list as well: two billion frames must not be collected first and
  // rejected afterwards.
  EXPECT_LE(frames.Count(), kMaxFrameListFrames);
}

// Both sets start from the same XML and one value is changed in the second. Each new value has to
// differ from its default, such as 30 against 15 frames per second, or the case would show
// nothing.
TEST_F(AnimationPropertiesTest, ComparisonLeavesOutTheRunSteeringValues) {
  const struct {
    const char* name;
    std::function<void(IMarloAnimationProperties&)> change;
    bool equal;
  } cases[] = {
      {"capture delay", [](IMarloAnimationProperties& r) { r.SetCaptureDelay(3); }, true},
      {"frame list", [](IMarloAnimationProperties& r) { r.SetFrameSelection(L"1-4"); }, true},
      {"frame choice", [](IMarloAnimationProperties& r) { r.SetFrameChoice(3); }, true},
      {"frame range", [](IMarloAnimationProperties& r) { r.SetFrameRange(2, 9); }, true},
      {"resolution type", [](IMarloAnimationProperties& r) { r.SetResolutionType(1); }, true},
      {"frames per second", [](IMarloAnimationProperties& r) { r.SetFramesPerSecond(30); }, false},
      {"image type case", [](IMarloAnimationProperties& r) { r.SetImageTypeString(L"bmp"); },
       false},
      {"delete frames", [](IMarloAnimationProperties& r) { r.SetDeleteFrames(true); }, false},
  };
  for (const auto& c : cases) {
    BoundRenderSettings first;
    BoundRenderSettings second;
    c.change(second.Render());
    EXPECT_EQ(c.equal, *first.settings == *second.settings) << c.name;
    // Checked apart from the equality, so that the two operators cannot drift into giving the same
    // answer.
    EXPECT_EQ(!c.equal, *first.settings != *second.settings) << c.name;
  }
}

TEST_F(AnimationPropertiesTest, WritesLandInTheDataTheNoticeHandsOver) {
  BoundRenderSettings bound;
  EXPECT_EQ(101, bound.Render().FramesToRender());  // the node is looked up
  // The notice of the next write swaps the data for a copy. A setter that went on using the node
  // found by the read above would write into the old data, and the tree's text would lack the 40.
  bound.top.CopyOnNextNotice();
  bound.Render().SetFramesToRender(40);
  EXPECT_EQ(40, bound.Render().FramesToRender());
  EXPECT_TRUE(TextHolds(bound.top.Text(), L"<frames_to_render>int:40"));

  // Without the element: the notice is still given, nothing is written.
  BoundRenderSettings bare(L"<animation/>");
  // With no element to hold the 4, the getter goes on answering the default 2.
  bare.Render().SetVideoType(4);
  EXPECT_EQ(1, bare.top.Notices());
  EXPECT_EQ(2, bare.Render().VideoType());
}

}  // namespace
