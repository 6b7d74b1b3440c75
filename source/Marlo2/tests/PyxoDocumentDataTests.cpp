/*
 * Checks how legacy document blocks of versions 5 to 25 are read, what a new block defaults to,
 * and how unsupported versions, truncated data and excessive counts are refused. Bytes come from a
 * stream builder, a hand-made buffer or a corpus file; the fixture's Read passes them to
 * ReadLegacyDocumentData and keeps the resulting block in holder and the end offset in position.
 * The parameterized suites compare each field with the value in the stream when the version
 * carries it and with the default otherwise. A block takes its defaults from the host when it is
 * constructed, so host state has to be set up before a block is made or read.
 */
#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_BinaryMemoryArchive.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PyxoStreamFixture.h"
#include "base/LocalizedStrings.h"
#include "keyframes/CPyxoDocumentData.h"

namespace {

using pyxo_testing::DocumentFields;
using pyxo_testing::PyxoStreamBuilder;
using pyxo_testing::TestId;

// The block does not hold its own version: at version 5 it is a view count and nothing else. The
// version given here must therefore be given again to the reader, or the two will disagree about
// which fields are present.
std::vector<unsigned char> DocumentStream(int version, const DocumentFields& fields = {}) {
  PyxoStreamBuilder out(version);
  pyxo_testing::WriteDocumentBlock(out, fields);
  return out.Bytes();
}

// AsWide may return null, and building a std::wstring from a null pointer is undefined, so null
// becomes an empty string. Tests therefore cannot tell a null text from an empty one through this
// helper.
std::wstring Text(const CZVKString& text) { return text.AsWide() ? text.AsWide() : L""; }

// Gives each test a host with a document, an active view and a default renderer, so that every
// host-derived default has a known value. The fixture owns the block in holder; pointers returned
// by Read refer to that same object and must not be used after a later Read.
class PyxoDocumentData : public ::testing::Test {
 protected:
  void SetUp() override {
    // This one path yields two expected defaults: the file name without its extension, "Old Barn",
    // and the output folder "/models/barn/".
    host.Doc().SetPathName(L"/models/barn/Old Barn.kmf");
    ASSERT_TRUE(OrvexApp().SetDefaultRenderApp(kRenderer));
    // A fatal failure in SetUp keeps the test body from running, so the dereference below and
    // those in the tests can rely on a view being there.
    ASSERT_NE(OrvexApp().ActiveView(), nullptr);
    // This port is the source of the 640 x 400 default size, and of the width 640 expected
    // wherever a stream carries no width.
    OrvexApp().ActiveView()->MainViewport().ModifiableVP().SetScreenPort(0, 640, 400, 0);
  }

  // Reads the stream through the core's entry point; null when it failed.
  CPyxoDocumentData* Read(const std::vector<unsigned char>& bytes, int version) {
    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    // The call changes holder itself: a block on success, null on failure. Its return value and
    // the pointer must agree, which is checked here for every read.
    const bool read = ReadLegacyDocumentData(holder, in, version);
    EXPECT_EQ(read, holder != nullptr);
    // Recorded after failed reads too, so tests can check how far a refused or truncated stream
    // was consumed.
    position = in.CurrentPosition();
    return holder;
  }

  // After a refused read holder is null, and deleting null does nothing.
  void TearDown() override { delete holder; }

  // Not nil, so a renderer taken from the host can be told apart from an id that was never set.
  static constexpr GUID kRenderer = {0xAAAA0001, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  orvex::testing::OrvexHostFixture host;
  CPyxoDocumentData* holder = nullptr;
  std::uint64_t position = 0;
};

// Takes the sources of the defaults away one at a time: first the view, then the document. Each
// stage constructs a new block after changing the host, because an existing block would still show
// the earlier values.
TEST_F(PyxoDocumentData, DefaultsComeFromTheActiveViewAndDocument) {
  const std::wstring frames = Text(LocalizedStrings().LookupString(2200));
  // With an empty folder name the output path checks below would pass even if the name were never
  // appended.
  ASSERT_FALSE(frames.empty());
  {
    CPyxoDocumentData block;
    EXPECT_EQ(block.Width(), 640);
    EXPECT_EQ(block.Height(), 400);
    EXPECT_EQ(block.TargetView(), OrvexApp().ActiveView()->ViewId());
    EXPECT_EQ(block.Renderer(), kRenderer);
    EXPECT_EQ(Text(block.FileName()), L"Old Barn");
    EXPECT_EQ(Text(block.OutputPath()), L"/models/barn/" + frames);
    EXPECT_EQ(block.Version(), 25);
    EXPECT_EQ(block.FramesToRender(), 101);
    EXPECT_EQ(block.PathMarkerType(), 0);
  }
  // Without a view: the render settings' image size.
  XG_kmfRenderSettings settings;
  ASSERT_TRUE(settings.SetImageSize(1024, 768));
  host.Doc().Properties().SetRenderSettings(settings);
  host.Doc().SetPathName(L"/model.kmf");
  ASSERT_TRUE(OrvexApp().SetActiveView(nullptr));
  {
    CPyxoDocumentData block;
    EXPECT_EQ(block.Width(), 1024);
    EXPECT_EQ(block.Height(), 768);
    EXPECT_EQ(block.TargetView(), GUID{});
    // The file now sits in the root, whose folder is "/" alone. Dropping the separator and joining
    // again has to give one slash before the frames folder, not two and not none.
    EXPECT_EQ(Text(block.FileName()), L"model");
    EXPECT_EQ(Text(block.OutputPath()), L"/" + frames) << "one trailing separator dropped";
  }
  // Without a document: 800 x 600 and the documents folder.
  ASSERT_TRUE(OrvexApp().CloseDocument(&host.Doc()));
  ASSERT_EQ(OrvexApp().ActiveDoc(), nullptr);
  CString documents;
  ASSERT_TRUE(COrvexFileUtilities::GetMyDocumentsFolder(documents));
  CPyxoDocumentData block;
  EXPECT_EQ(block.Width(), 800);
  EXPECT_EQ(block.Height(), 600);
  EXPECT_TRUE(Text(block.FileName()).empty());
  // The separator is added here because the documents folder is expected to come without a
  // trailing one.
  EXPECT_EQ(Text(block.OutputPath()), std::wstring(documents.GetString()) + L"/" + frames);
}

// One row of the version table. A flag vN is true when the version is at least N: version 13 sets
// v6 to v13 and leaves v14 and later false.
struct DocumentCase {
  int version;
  bool v6, v7, v8, v10, v11, v13, v14, v21, v22, v23, v24;
};

// Rows print as the versions whose fields they read, not as the bytes of the struct.
void PrintTo(const DocumentCase& c, std::ostream* os) {
  *os << "version " << c.version << " reads the fields of versions:";
  // Pairs each flag with its number in print order. Version 13 prints "reads the fields of
  // versions: 6 7 8 10 11 13", and version 5, with no flag set, ends in "none".
  const std::pair<bool, int> since[] = {{c.v6, 6},   {c.v7, 7},   {c.v8, 8},   {c.v10, 10},
                                        {c.v11, 11}, {c.v13, 13}, {c.v14, 14}, {c.v21, 21},
                                        {c.v22, 22}, {c.v23, 23}, {c.v24, 24}};
  bool any = false;
  for (const auto& [read, from] : since) {
    if (!read) continue;
    *os << ' ' << from;
    any = true;
  }
  if (!any) *os << " none";
}

// Adds the table row to the fixture, so the parameterized test has the same host setup and Read as
// the plain ones.
class PyxoDocumentDataVersions : public PyxoDocumentData,
                                 public ::testing::WithParamInterface<DocumentCase> {};

// Each expectation picks its value by a flag: the field written to the stream when the version
// carries it, otherwise the value of a default block. A field can only reveal a mistake if its
// written value differs from its default.
TEST_P(PyxoDocumentDataVersions, ReadsWhatTheVersionCarries) {
  const DocumentCase& c = GetParam();
  const DocumentFields f;
  // Made under the same host state as the block to be read, so host-derived values such as the
  // width and the renderer are the same in both.
  const CPyxoDocumentData d;
  const std::vector<unsigned char> bytes = DocumentStream(c.version, f);
  const CPyxoDocumentData* block = Read(bytes, c.version);
  ASSERT_NE(block, nullptr);
  // A field read for the wrong version shifts everything after it. Comparing the end offset
  // catches this even when the shifted values happen to look right.
  EXPECT_EQ(position, bytes.size()) << "the reader takes the whole block";
  EXPECT_EQ(block->Version(), c.version);
  EXPECT_EQ(block->ViewportData().Count(), static_cast<int>(f.views.size())) << "always read";
  EXPECT_EQ(block->CurrentTick(), c.v6 ? f.current_tick : d.CurrentTick());
  EXPECT_EQ(block->AnimationMode(), c.v6 ? f.animation_mode : d.AnimationMode());
  EXPECT_EQ(block->PivotSize(), c.v6 ? f.pivot_size : d.PivotSize());
  // Scaling and looping are neighbours here but arrive at different versions, 7 and 14, so version
  // 13 reads the first and keeps the default of the second.
  EXPECT_EQ(block->ControlsScaling(), c.v7 ? f.scaling : d.ControlsScaling());
  EXPECT_EQ(block->ControlsLooping(), c.v14 ? f.looping : d.ControlsLooping());
  EXPECT_EQ(block->DeleteFrames(), c.v6 ? f.delete_frames : d.DeleteFrames());
  // The no-video flag: create video when it is 0 or was not read.
  EXPECT_EQ(block->CreateVideo(), c.v6 ? 0 : 1);
  EXPECT_EQ(block->RenderStopTick(), c.v13 ? f.render_stop : d.RenderStopTick());
  EXPECT_EQ(block->FramesToRender(), c.v6 ? f.frames_to_render : d.FramesToRender());
  EXPECT_EQ(block->ImageType(), c.v6 ? f.image_type : d.ImageType());
  EXPECT_EQ(Text(block->OutputPath()), c.v6 ? f.output_path : std::wstring())
      << "present render settings take the path read, empty when none was read";
  EXPECT_EQ(block->Width(), c.v10 ? f.width : d.Width());
  EXPECT_EQ(block->OverwriteFiles(), c.v13 ? f.overwrite : d.OverwriteFiles());
  EXPECT_EQ(block->PathMarkerFlag(), c.v8 ? f.path_marker_flag : d.PathMarkerFlag());
  EXPECT_EQ(block->PathMarkerType(), c.v8 ? 1 : 0);
  EXPECT_EQ(block->PathMarkerGap(), c.v8 ? f.path_marker_gap : d.PathMarkerGap());
  EXPECT_EQ(block->ShowParentChildLinks(),
            c.v11 ? f.show_parent_child_links : d.ShowParentChildLinks());
  EXPECT_EQ(block->LoopEnabled(), c.v13 ? f.loop_enabled : d.LoopEnabled());
  EXPECT_EQ(block->Renderer(), c.v21 ? f.renderer : d.Renderer());
  EXPECT_EQ(block->VideoType(), c.v22 ? f.video_type : d.VideoType());
  EXPECT_EQ(block->FramesPerSecond(), c.v23 ? f.frames_per_second : d.FramesPerSecond());
  EXPECT_EQ(block->ShowReticle(), c.v24 ? f.show_reticle : d.ShowReticle());
  EXPECT_EQ(Text(block->FileName()), L"Old Barn") << "never in the stream";
}

// Versions 5 and 13 lie on either side of the flags v6 to v13. From 21 to 24 each row adds one
// flag to the row before, so a field tied to the wrong one of these versions fails in a single
// row. Version 25 adds none.
INSTANTIATE_TEST_SUITE_P(
    Versions, PyxoDocumentDataVersions,
    ::testing::Values(
        //           v   6      7      8      10     11     13     14     21     22     23     24
        DocumentCase{5, false, false, false, false, false, false, false, false, false, false,
                     false},
        DocumentCase{13, true, true, true, true, true, true, false, false, false, false, false},
        DocumentCase{21, true, true, true, true, true, true, true, true, false, false, false},
        DocumentCase{22, true, true, true, true, true, true, true, true, true, false, false},
        DocumentCase{23, true, true, true, true, true, true, true, true, true, true, false},
        DocumentCase{24, true, true, true, true, true, true, true, true, true, true, true},
        DocumentCase{25, true, true, true, true, true, true, true, true, true, true, true}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) {
      // Test names must be unique within the suite, so two rows may not have the same version.
      return "Version" + std::to_string(info.param.version);
    });

// With the render settings marked absent, their fields have to keep the defaults while the fields
// before and after them are still read from the right offsets.
TEST_F(PyxoDocumentData, WithoutRenderSettingsTheirFieldsAreNotInTheStream) {
  DocumentFields fields;
  fields.render_settings = false;
  const std::vector<unsigned char> bytes = DocumentStream(25, fields);
  const CPyxoDocumentData* block = Read(bytes, 25);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(position, bytes.size());
  EXPECT_FALSE(block->RenderSettingsPresent());
  // Zero shows that the no-video flag was still read, since an unread flag would give 1. It does
  // not depend on the render settings.
  EXPECT_EQ(block->CreateVideo(), 0);
  EXPECT_EQ(block->Width(), 640);
  // The first 13 characters are exactly "/models/barn/", so this checks that the default folder
  // survived. With render settings present but no path read, the path would be empty instead.
  EXPECT_EQ(Text(block->OutputPath()).substr(0, 13), L"/models/barn/");
  EXPECT_EQ(block->FramesPerSecond(), fields.frames_per_second) << "read on after them";
}

TEST_F(PyxoDocumentData, Version26IsRefusedAndTheHolderEmptied) {
  // Starting with a block in holder makes the null result meaningful; holder would otherwise be
  // null before the call.
  holder = new CPyxoDocumentData;
  // A full block is supplied, so the refusal comes from the version number and not from a lack of
  // data.
  const std::vector<unsigned char> bytes = DocumentStream(26);
  EXPECT_EQ(Read(bytes, 26), nullptr);
  EXPECT_EQ(position, 0u) << "nothing is read";

  // Calls the block's own Read, because the entry point leaves no object to inspect after a
  // failure. Here 0 means failure.
  CPyxoDocumentData block;
  XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
  EXPECT_EQ(block.Read(in, 26), 0);
  EXPECT_EQ(block.Version(), 26) << "the block keeps the version it was read with";
  EXPECT_EQ(block.ViewportData().Count(), 0);
}

// Version 5 carries no current tick, so the second read would still show 7 if values of the first
// block were carried over. Getting 0 shows that it starts from defaults.
TEST_F(PyxoDocumentData, ReadingReplacesTheHeldBlock) {
  const std::vector<unsigned char> bytes = DocumentStream(25);
  ASSERT_NE(Read(bytes, 25), nullptr);
  EXPECT_EQ(holder->CurrentTick(), 7);
  ASSERT_NE(Read(DocumentStream(5), 5), nullptr);
  EXPECT_EQ(holder->Version(), 5);
  EXPECT_EQ(holder->CurrentTick(), 0);
}

TEST_F(PyxoDocumentData, ViewsBeforeVersion6AreBoundedByAFixedLimit) {
  // Such views take nothing of the stream: a block of version 5 is its view
  // count alone, and the count can only be bounded by a limit.
  const int most = CPyxoViewportData::kMaxViewsWithoutFields;
  struct Case {
    int count;
    int views;  // -1: refused
  };
  // Covers an ordinary count, the limit itself, which is still accepted, the first value above it,
  // and the largest int.
  const Case cases[] = {{3, 3}, {most, most}, {most + 1, -1}, {0x7FFFFFFF, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Four bytes are the whole stream: the count in the machine's own byte order, with nothing
    // after it.
    std::vector<unsigned char> bytes(4);
    std::memcpy(bytes.data(), &c.count, 4);
    const CPyxoDocumentData* block = Read(bytes, 5);
    // The count is consumed before it is judged, so the offset is 4 for refused counts as well.
    EXPECT_EQ(position, 4u);
    if (c.views < 0) {
      EXPECT_EQ(block, nullptr);
      // The refused block is gone, so the view list is read directly to show that it stays empty.
      CPyxoViewportData views;
      XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
      EXPECT_EQ(views.Read(in, 5), 0);
      EXPECT_EQ(views.Count(), 0) << "no view is made for a refused count";
      continue;
    }
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->ViewportData().Count(), c.views);
    // Checking the last index shows that the list is filled to its end, for example index 2 for a
    // count of 3.
    const CPyxoViewportUserData* last = block->ViewportData().View(c.views - 1);
    EXPECT_TRUE(Text(last->ViewName()).empty());
    EXPECT_EQ(last->KeyframeCount(), 0);
  }
}

// ---------------------------------------------------------------------------
// Views

struct ViewCase {
  // Each flag holds from the version in its comment onwards. Version 16 thus has flags, spherical,
  // tweening and ease, but still derives its records and has no reserved ints.
  int version;
  bool flags;           // >= 11
  bool spherical;       // >= 16
  bool stored_records;  // >= 17; else derived from the two ids
  // Rows that derive their records set this to 0, and the test does not look at it there.
  char stored_kind;     // the kind of the first stored record ('3' or 3)
  bool tweening;        // >= 8
  bool ease;            // >= 15
  bool reserved_ints;   // >= 18
};

void PrintTo(const ViewCase& c, std::ostream* os) {
  *os << "version " << c.version << " reads:";
  const std::pair<bool, const char*> parts[] = {
      {c.flags, "flags"},       {c.spherical, "spherical"}, {c.stored_records, "stored records"},
      {c.tweening, "tweening"}, {c.ease, "ease"},           {c.reserved_ints, "reserved ints"}};
  // The separator also records whether a part was printed: it is a single space until the first
  // part and a comma and space afterwards. Version 12 gives "flags, tweening"; version 6 leaves it
  // unchanged and gets "no optional part".
  const char* separator = " ";
  for (const auto& [read, what] : parts) {
    if (!read) continue;
    *os << separator << what;
    separator = ", ";
  }
  if (*separator == ' ') *os << " no optional part";
  if (!c.stored_records) return;
  // The kind byte is a digit character from version 20, a plain number before.
  *os << "; first kind ";
  // The number 3 streamed as a char would be an unprintable control character, so plain numbers
  // are cast to int. Version 17 prints 3 and version 20 prints '3' in quotes.
  if (c.stored_kind >= '0' && c.stored_kind <= '9') {
    *os << '\'' << c.stored_kind << '\'';
  } else {
    *os << static_cast<int>(c.stored_kind);
  }
}

class PyxoViewportVersions : public PyxoDocumentData,
                             public ::testing::WithParamInterface<ViewCase> {};

TEST_P(PyxoViewportVersions, ReadsWhatTheVersionCarries) {
  const ViewCase& c = GetParam();
  const DocumentFields fields;
  // These references point into fields, which must outlive every comparison below.
  const pyxo_testing::ViewFields& vf = fields.views[0];
  const pyxo_testing::ViewKeyframeFields& kf = vf.keyframes[0];
  const CPyxoDocumentData* block = Read(DocumentStream(c.version, fields), c.version);
  ASSERT_NE(block, nullptr);
  const CPyxoViewportUserData* view = block->ViewportData().View(0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Text(view->ViewName()), vf.name);
  EXPECT_EQ(view->Enabled(), vf.enabled);
  // The written flags are expected to be true and the defaults false, so the row's own flag is the
  // expected value. Spherical is the other way round and defaults to true.
  EXPECT_EQ(view->ShowCameraPath(), c.flags);
  EXPECT_EQ(view->ShowTargetPathPoints(), c.flags);
  EXPECT_EQ(view->Spherical(), c.spherical ? vf.spherical : true);

  ASSERT_EQ(view->KeyframeCount(), 1);
  const CPyxoViewportKeyframe* keyframe = view->Keyframe(0);
  EXPECT_EQ(keyframe->Time(), kf.time);
  EXPECT_EQ(keyframe->CameraLocation(), kf.location);
  EXPECT_EQ(keyframe->Target(), kf.target);
  EXPECT_EQ(keyframe->LensLength(), kf.lens);
  // The stream holds a camera direction, and the keyframe's angle is its y component.
  EXPECT_EQ(keyframe->Angle(), kf.direction.y);
  // Without stored tweening the smoothness is 20 and the bias 0; ease, which arrives later, at
  // version 15, falls back to 0 separately.
  EXPECT_EQ(keyframe->AngleTweening().smoothness, c.tweening ? kf.angle.smoothness : 20);
  EXPECT_EQ(keyframe->TargetTweening().bias, c.tweening ? kf.target_tweening.bias : 0)
      << "no shift for views";
  EXPECT_EQ(keyframe->LensTweening().ease_out, c.ease ? 1 : 0);
  EXPECT_EQ(keyframe->ReservedInt(2), c.reserved_ints ? kf.reserved2 : 20);

  const std::vector<CONSTRAINT_DATA>& records = view->ConstraintRecords();
  // Both start at values that differ from the expected ones, so a ConstraintRecord call that
  // returns true without filling them is noticed.
  char weight = -1;
  double parameter = 0;
  if (c.stored_records) {
    ASSERT_EQ(records.size(), 1u);
    // The kind is held as the number 3 at version 17 but as the character '3', value 51, at
    // version 20. The weight below follows the same rule with 9 and '9'. Code that compares kinds
    // has to allow for both forms.
    EXPECT_EQ(records[0].kind, c.stored_kind);
    EXPECT_EQ(records[0].target, TestId(22));
    EXPECT_EQ(records[0].parameter, 2.5);
    ASSERT_EQ(keyframe->ConstraintRecords().size(), 1u);
    ASSERT_TRUE(keyframe->ConstraintRecord(0, weight, parameter));
    EXPECT_EQ(weight, c.stored_kind == 3 ? 9 : '9');
    EXPECT_EQ(parameter, 1.5);
  } else {
    // Camera target B (not a path: kind 1), then target A (a path: kind 4);
    // before version 9 both count as paths.
    ASSERT_EQ(records.size(), 2u);
    // Record order matters, because keyframe records are matched to view records by index: r1
    // belongs to the camera target and r2 to the target. Version 6 gives the first record kind 3,
    // while versions 12 and 16 give it kind 1.
    EXPECT_EQ(records[0],
              (CONSTRAINT_DATA{vf.camera_b, static_cast<char>(c.version < 9 ? 3 : 1), 0.0}));
    EXPECT_EQ(records[1], (CONSTRAINT_DATA{vf.target_a, 4, 0.0}));
    ASSERT_EQ(keyframe->ConstraintRecords().size(), 2u);
    EXPECT_EQ(keyframe->ConstraintRecords()[0], (CONSTRAINT_KF{100, kf.r1}));
    EXPECT_EQ(keyframe->ConstraintRecords()[1], (CONSTRAINT_KF{100, kf.r2}));
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, PyxoViewportVersions,
                         ::testing::Values(
                             //       v   flags  spher  stored kind tween  ease   res
                             ViewCase{6, false, false, false, 0, false, false, false},
                             ViewCase{12, true, false, false, 0, true, false, false},
                             ViewCase{16, true, true, false, 0, true, true, false},
                             ViewCase{17, true, true, true, 3, true, true, false},
                             ViewCase{20, true, true, true, '3', true, true, true}),
                         [](const ::testing::TestParamInfo<ViewCase>& info) {
                           return "Version" + std::to_string(info.param.version);
                         });

// Version 12 is late enough for the path flag to be honoured and early enough for records to be
// derived. Marking B as a path turns its kind from 1 into 3, and a nil target A produces no record
// at all, leaving one instead of two.
TEST_F(PyxoDocumentData, ViewsWithoutPathsAndWithoutTargetsDeriveFewerRecords) {
  DocumentFields fields;
  fields.views[0].b_is_path = true;
  fields.views[0].target_a = GUID{};
  const CPyxoDocumentData* block = Read(DocumentStream(12, fields), 12);
  ASSERT_NE(block, nullptr);
  const std::vector<CONSTRAINT_DATA>& records = block->ViewportData().View(0)->ConstraintRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (CONSTRAINT_DATA{fields.views[0].camera_b, 3, 0.0}));
}

// ---------------------------------------------------------------------------
// Blocks of the fuzz corpus. The known answers come from each file's bytes
// read against the format's layout by hand, not from this reader, so a
// misreading that the stream builder shares with the reader still shows.

// The ids the corpus blocks carry: 5eed00NN-1234-5678-0102-0304050607NN.
constexpr GUID CorpusId(unsigned char n) {
  // The number goes into the low byte of the first field and into the last byte. CorpusId(21)
  // therefore starts with 5eed0015 and ends in 15, both hexadecimal.
  return GUID{0x5EED0000u + n, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, n}};
}

struct BlockAnswers {
  int views;
  int current_tick;
  // 99 in rows whose version is below 13, where the stop tick is not stored and the default
  // remains.
  ULONG render_stop;
  int create_video;
  const wchar_t* output_path;
  int width;  // 640: the active view's, not in the stream
  int path_marker_type;
  int frames_per_second;
  int show_reticle;
  GUID renderer;  // nil: the host's default, not in the stream
};

// The first view and its one keyframe.
struct ViewAnswers {
  // Rows below version 6 fill this struct with placeholders, because the test returns before it
  // looks at them.
  bool spherical;
  bool show_camera_path;
  int camera_bias;
  int lens_ease_in;
  std::size_t records;
  char first_kind;
  GUID first_target;
  double first_parameter;
  std::size_t keyframe_records;
  char first_weight;
  double first_keyframe_parameter;
};

struct DocumentCorpusCase {
  const char* file;
  // Must match the version recorded with the corpus file; the test stops if the two differ.
  int version;
  BlockAnswers block;
  ViewAnswers view;
};

// The file names the row; its answers are in the table beside it.
void PrintTo(const DocumentCorpusCase& c, std::ostream* os) {
  *os << c.file << " (version " << c.version << ")";
}

class PyxoDocumentDataCorpus : public PyxoDocumentData,
                               public ::testing::WithParamInterface<DocumentCorpusCase> {};

TEST_P(PyxoDocumentDataCorpus, ReadsTheKnownAnswers) {
  const DocumentCorpusCase& c = GetParam();
  const BlockAnswers& b = c.block;
  const ViewAnswers& v = c.view;
  const pyxo_testing::CorpusFile file = pyxo_testing::ReadCorpusFile(c.file);
  // These two checks tie the row to its file, so a file meant for another reader or version fails
  // here and not as a series of wrong field values.
  ASSERT_EQ(file.reader, pyxo_testing::CorpusFile::kDocumentBlock);
  ASSERT_EQ(file.version, c.version);
  const CPyxoDocumentData* block = Read(file.stream, file.version);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(position, file.stream.size()) << "the block takes the whole file";
  EXPECT_EQ(block->Version(), c.version);
  EXPECT_EQ(block->CurrentTick(), b.current_tick);
  EXPECT_EQ(block->RenderStopTick(), b.render_stop);
  EXPECT_EQ(block->CreateVideo(), b.create_video);
  EXPECT_EQ(Text(block->OutputPath()), b.output_path);
  EXPECT_EQ(block->Width(), b.width);
  EXPECT_EQ(block->PathMarkerType(), b.path_marker_type);
  EXPECT_EQ(block->FramesPerSecond(), b.frames_per_second);
  EXPECT_EQ(block->ShowReticle(), b.show_reticle);
  EXPECT_EQ(block->Renderer(), b.renderer == GUID{} ? kRenderer : b.renderer);

  ASSERT_EQ(block->ViewportData().Count(), b.views);
  if (c.version < 6) {
    // Views of these versions carry nothing: each keeps every default.
    for (int i = 0; i < b.views; ++i) {
      const CPyxoViewportUserData* view = block->ViewportData().View(i);
      EXPECT_TRUE(Text(view->ViewName()).empty());
      EXPECT_TRUE(view->Spherical());
      EXPECT_EQ(view->KeyframeCount(), 0);
      EXPECT_TRUE(view->ConstraintRecords().empty());
    }
    // The checks below use view 0 and its keyframe, which do not exist here: one of these files
    // has no views and the views of the other have no keyframes.
    return;
  }
  const CPyxoViewportUserData* view = block->ViewportData().View(0);
  // Values written as literals from here on are the same in every file with view data, so only
  // those that vary by version are in the table.
  EXPECT_EQ(Text(view->ViewName()), L"Perspective");
  EXPECT_TRUE(view->Enabled());
  EXPECT_EQ(view->Spherical(), v.spherical);
  EXPECT_EQ(view->ShowCameraPath(), v.show_camera_path);
  // The size check has to be fatal, since the next line takes element 0. Every row that gets this
  // far expects at least one record.
  ASSERT_EQ(view->ConstraintRecords().size(), v.records);
  const CONSTRAINT_DATA& record = view->ConstraintRecords()[0];
  EXPECT_EQ(record.kind, v.first_kind);
  EXPECT_EQ(record.target, v.first_target);
  EXPECT_EQ(record.parameter, v.first_parameter);

  ASSERT_EQ(view->KeyframeCount(), 1);
  const CPyxoViewportKeyframe* keyframe = view->Keyframe(0);
  EXPECT_EQ(keyframe->Time(), 30);
  EXPECT_EQ(keyframe->Angle(), 0.25) << "the camera direction's second component";
  EXPECT_EQ(keyframe->LensLength(), 50);
  EXPECT_EQ(keyframe->Target(), XG_3dPoint(4, 5, 6));
  EXPECT_EQ(keyframe->CameraLocationTweening().bias, v.camera_bias);
  // Ease is stored from version 15, so this is 0 for the version 8 and 13 files and 1 from 17 on,
  // while the camera bias is already 1 at version 8.
  EXPECT_EQ(keyframe->LensTweening().ease_in, v.lens_ease_in);
  ASSERT_EQ(keyframe->ConstraintRecords().size(), v.keyframe_records);
  EXPECT_EQ(keyframe->ConstraintRecords()[0].weight, v.first_weight);
  EXPECT_EQ(keyframe->ConstraintRecords()[0].parameter, v.first_keyframe_parameter);
}

// Below version 17 a view derives its records from its two ids: the camera's
// (5eed0015) first, a path (kind 3) before version 9 and, as stored from 9 on,
// not a path (kind 1); its keyframe has (100, R1 = 0.5) and (100, R2). From 17
// the stored kind and weight bytes '3' and '9' are digits, from 20 the values.
INSTANTIATE_TEST_SUITE_P(
    Files, PyxoDocumentDataCorpus,
    ::testing::Values(
        // file, version,
        // {views, tick, render stop, create video, output path, width, marker type, fps,
        //  reticle, renderer},
        // {spherical, camera path, camera bias, lens ease in, records, first kind, target
        //  and parameter, keyframe records, first weight and parameter}
        DocumentCorpusCase{"document-v5",
                           5,
                           {0, 0, 99, 1, L"", 640, 0, 15, 1, GUID{}},
                           {true, false, 0, 0, 0, 0, GUID{}, 0.0, 0, 0, 0.0}},
        DocumentCorpusCase{"document-v5-views",
                           5,
                           {3, 0, 99, 1, L"", 640, 0, 15, 1, GUID{}},
                           {true, false, 0, 0, 0, 0, GUID{}, 0.0, 0, 0, 0.0}},
        DocumentCorpusCase{"document-v8",
                           8,
                           {1, 7, 99, 0, L"/renders/out", 640, 1, 15, 1, GUID{}},
                           {true, false, 1, 0, 2, 3, CorpusId(21), 0.0, 2, 100, 0.5}},
        DocumentCorpusCase{"document-v13",
                           13,
                           {1, 7, 33, 0, L"/renders/out", 320, 1, 15, 1, GUID{}},
                           {true, true, 1, 0, 2, 1, CorpusId(21), 0.0, 2, 100, 0.5}},
        DocumentCorpusCase{"document-v17",
                           17,
                           {1, 7, 33, 0, L"/renders/out", 320, 1, 15, 1, GUID{}},
                           {false, true, 1, 1, 1, 3, CorpusId(22), 2.5, 1, 9, 1.5}},
        DocumentCorpusCase{"document-v20",
                           20,
                           {1, 7, 33, 0, L"/renders/out", 320, 1, 15, 1, GUID{}},
                           {false, true, 1, 1, 1, '3', CorpusId(22), 2.5, 1, '9', 1.5}},
        DocumentCorpusCase{"document-v25",
                           25,
                           {1, 7, 33, 0, L"/renders/out", 320, 1, 25, 0, CorpusId(30)},
                           {false, true, 1, 1, 1, '3', CorpusId(22), 2.5, 1, '9', 1.5}}),
    [](const ::testing::TestParamInfo<DocumentCorpusCase>& info) {
      std::string name = info.param.file;
      // Test names may not contain hyphens, so "document-v5-views" becomes "documentv5views". File
      // names that differ in nothing but hyphens would collide.
      name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
      return name;
    });

// ---------------------------------------------------------------------------
// Damaged blocks

TEST_F(PyxoDocumentData, TruncatedBlocksFailCleanly) {
  DocumentFields fields;
  // A second view makes the block longer, so the cuts can fall in more than one view's data.
  fields.views.push_back(fields.views[0]);
  const std::vector<unsigned char> bytes = DocumentStream(25, fields);
  // The cuts leave nothing, end inside the second reserved int, end 20 bytes into the first view
  // (8 bytes of reserved ints and 4 of count come before it), halve the block, and remove the last
  // 40 bytes and the last byte.
  for (std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{8 + 4 + 20},
                             bytes.size() / 2, bytes.size() - 40, bytes.size() - 1}) {
    SCOPED_TRACE(length);
    const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + length);
    // A new block is needed in every pass, because the failed read before it left holder null.
    holder = new CPyxoDocumentData;
    EXPECT_EQ(Read(cut, 25), nullptr);
    // A failed read may stop early but must not report an offset beyond the data it was given.
    EXPECT_LE(position, length);

    CPyxoDocumentData block;
    XG_BinaryMemoryArchive in(cut.data(), cut.size());
    EXPECT_EQ(block.Read(in, 25), 0);
    // This holds for the cut of a single byte too: a last field that is only partly present must
    // not be stored.
    EXPECT_EQ(block.ShowReticle(), 1) << "the last field keeps its default";
  }
}

TEST_F(PyxoDocumentData, OversizedCountsFailWithoutMakingRecords) {
  struct Case {
    const char* what;
    int count;
    bool read;
  };
  // A negative count is accepted as zero views, whereas a huge one has to fail before any view is
  // made for it.
  const Case cases[] = {{"huge", 0x7FFFFFFF, false}, {"negative means none", -3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentFields fields;
    // With no views written, the block's remaining fields follow the count directly. Replacing 0
    // by -3 leaves them in place, so the last one, the reticle flag, can still be read correctly.
    fields.views.clear();
    std::vector<unsigned char> bytes = DocumentStream(25, fields);
    std::memcpy(bytes.data() + 8, &c.count, 4);  // after two reserved ints
    const CPyxoDocumentData* block = Read(bytes, 25);
    EXPECT_EQ(block != nullptr, c.read);
    if (block != nullptr) {
      EXPECT_EQ(block->ViewportData().Count(), 0);
      EXPECT_EQ(block->ShowReticle(), fields.show_reticle);
    }
  }
  // A view with 0x7fffffff keyframes in a short stream.
  PyxoStreamBuilder out(25);
  // Writes the start of a block by hand: two reserved ints, a count of one view, then that view's
  // name and two ids. The next line continues the view up to its keyframe count.
  out.Int(25, 0).Int(25, 0).Int(25, 1).String(25, L"Top").Uuid(25, GUID{}).Uuid(25, GUID{});
  out.Int(25, 0).Bool(25, true).Double(25, 0).Int(25, 0x7FFFFFFF);
  std::vector<unsigned char> bytes = out.Bytes();
  // Twenty bytes could not hold 0x7FFFFFFF keyframes even at one byte each, so the count can be
  // refused by comparing it with what is left of the stream.
  bytes.insert(bytes.end(), 20, 0);
  const CPyxoDocumentData* block = Read(bytes, 25);
  EXPECT_EQ(block, nullptr) << "the block's own fields run out";
}

}  // namespace
