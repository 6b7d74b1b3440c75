#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <XG_BinaryMemoryArchive.h>

#include <cstring>
#include <string>
#include <vector>

#include "PyxoStreamFixture.h"
#include "base/LocalizedStrings.h"
#include "keyframes/CPyxoDocumentData.h"

namespace {

using pyxo_testing::DocumentFields;
using pyxo_testing::PyxoStreamBuilder;
using pyxo_testing::TestId;

std::vector<unsigned char> DocumentStream(int version, const DocumentFields& fields = {}) {
  PyxoStreamBuilder out(version);
  pyxo_testing::WriteDocumentBlock(out, fields);
  return out.Bytes();
}

std::wstring Text(const CZVKString& text) { return text.AsWide() ? text.AsWide() : L""; }

class PyxoDocumentData : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Doc().SetPathName(L"/models/barn/Old Barn.3dm");
    ASSERT_TRUE(OrvexApp().SetDefaultRenderApp(kRenderer));
    ASSERT_NE(OrvexApp().ActiveView(), nullptr);
    OrvexApp().ActiveView()->MainViewport().ModifiableVP().SetScreenPort(0, 640, 400, 0);
  }

  // Reads the stream through the core's entry point; null when it failed.
  CPyxoDocumentData* Read(const std::vector<unsigned char>& bytes, int version) {
    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    const bool read = ReadLegacyDocumentData(holder, in, version);
    EXPECT_EQ(read, holder != nullptr);
    position = in.CurrentPosition();
    return holder;
  }

  void TearDown() override { delete holder; }

  static constexpr GUID kRenderer = {0xAAAA0001, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  orvex::testing::OrvexHostFixture host;
  CPyxoDocumentData* holder = nullptr;
  std::uint64_t position = 0;
};

TEST_F(PyxoDocumentData, DefaultsComeFromTheActiveViewAndDocument) {
  const std::wstring frames = Text(LocalizedStrings().LookupString(2200));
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
  host.Doc().SetPathName(L"/model.3dm");
  ASSERT_TRUE(OrvexApp().SetActiveView(nullptr));
  {
    CPyxoDocumentData block;
    EXPECT_EQ(block.Width(), 1024);
    EXPECT_EQ(block.Height(), 768);
    EXPECT_EQ(block.TargetView(), GUID{});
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
  EXPECT_EQ(Text(block.OutputPath()), std::wstring(documents.GetString()) + L"/" + frames);
}

struct DocumentCase {
  int version;
  bool v6, v7, v8, v10, v11, v13, v14, v21, v22, v23, v24;
};

class PyxoDocumentDataVersions : public PyxoDocumentData,
                                 public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(PyxoDocumentDataVersions, ReadsWhatTheVersionCarries) {
  const DocumentCase& c = GetParam();
  const DocumentFields f;
  const CPyxoDocumentData d;
  const std::vector<unsigned char> bytes = DocumentStream(c.version, f);
  const CPyxoDocumentData* block = Read(bytes, c.version);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(position, bytes.size()) << "the reader takes the whole block";
  EXPECT_EQ(block->Version(), c.version);
  EXPECT_EQ(block->ViewportData().Count(), static_cast<int>(f.views.size())) << "always read";
  EXPECT_EQ(block->CurrentTick(), c.v6 ? f.current_tick : d.CurrentTick());
  EXPECT_EQ(block->AnimationMode(), c.v6 ? f.animation_mode : d.AnimationMode());
  EXPECT_EQ(block->PivotSize(), c.v6 ? f.pivot_size : d.PivotSize());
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
      return "Version" + std::to_string(info.param.version);
    });

TEST_F(PyxoDocumentData, WithoutRenderSettingsTheirFieldsAreNotInTheStream) {
  DocumentFields fields;
  fields.render_settings = false;
  const std::vector<unsigned char> bytes = DocumentStream(25, fields);
  const CPyxoDocumentData* block = Read(bytes, 25);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(position, bytes.size());
  EXPECT_FALSE(block->RenderSettingsPresent());
  EXPECT_EQ(block->CreateVideo(), 0);
  EXPECT_EQ(block->Width(), 640);
  EXPECT_EQ(Text(block->OutputPath()).substr(0, 13), L"/models/barn/");
  EXPECT_EQ(block->FramesPerSecond(), fields.frames_per_second) << "read on after them";
}

TEST_F(PyxoDocumentData, Version26IsRefusedAndTheHolderEmptied) {
  holder = new CPyxoDocumentData;
  const std::vector<unsigned char> bytes = DocumentStream(26);
  EXPECT_EQ(Read(bytes, 26), nullptr);
  EXPECT_EQ(position, 0u) << "nothing is read";

  CPyxoDocumentData block;
  XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
  EXPECT_EQ(block.Read(in, 26), 0);
  EXPECT_EQ(block.Version(), 26) << "the block keeps the version it was read with";
  EXPECT_EQ(block.ViewportData().Count(), 0);
}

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
  const Case cases[] = {{3, 3}, {most, most}, {most + 1, -1}, {0x7FFFFFFF, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<unsigned char> bytes(4);
    std::memcpy(bytes.data(), &c.count, 4);
    const CPyxoDocumentData* block = Read(bytes, 5);
    EXPECT_EQ(position, 4u);
    if (c.views < 0) {
      EXPECT_EQ(block, nullptr);
      CPyxoViewportData views;
      XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
      EXPECT_EQ(views.Read(in, 5), 0);
      EXPECT_EQ(views.Count(), 0) << "no view is made for a refused count";
      continue;
    }
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->ViewportData().Count(), c.views);
    const CPyxoViewportUserData* last = block->ViewportData().View(c.views - 1);
    EXPECT_TRUE(Text(last->ViewName()).empty());
    EXPECT_EQ(last->KeyframeCount(), 0);
  }
}

// ---------------------------------------------------------------------------
// Views

struct ViewCase {
  int version;
  bool flags;           // >= 11
  bool spherical;       // >= 16
  bool stored_records;  // >= 17; else derived from the two ids
  char stored_kind;     // the kind of the first stored record ('3' or 3)
  bool tweening;        // >= 8
  bool ease;            // >= 15
  bool reserved_ints;   // >= 18
};

class PyxoViewportVersions : public PyxoDocumentData,
                             public ::testing::WithParamInterface<ViewCase> {};

TEST_P(PyxoViewportVersions, ReadsWhatTheVersionCarries) {
  const ViewCase& c = GetParam();
  const DocumentFields fields;
  const pyxo_testing::ViewFields& vf = fields.views[0];
  const pyxo_testing::ViewKeyframeFields& kf = vf.keyframes[0];
  const CPyxoDocumentData* block = Read(DocumentStream(c.version, fields), c.version);
  ASSERT_NE(block, nullptr);
  const CPyxoViewportUserData* view = block->ViewportData().View(0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Text(view->ViewName()), vf.name);
  EXPECT_EQ(view->Enabled(), vf.enabled);
  EXPECT_EQ(view->ShowCameraPath(), c.flags);
  EXPECT_EQ(view->ShowTargetPathPoints(), c.flags);
  EXPECT_EQ(view->Spherical(), c.spherical ? vf.spherical : true);

  ASSERT_EQ(view->KeyframeCount(), 1);
  const CPyxoViewportKeyframe* keyframe = view->Keyframe(0);
  EXPECT_EQ(keyframe->Time(), kf.time);
  EXPECT_EQ(keyframe->CameraLocation(), kf.location);
  EXPECT_EQ(keyframe->Target(), kf.target);
  EXPECT_EQ(keyframe->LensLength(), kf.lens);
  EXPECT_EQ(keyframe->Angle(), kf.direction.y);
  EXPECT_EQ(keyframe->AngleTweening().smoothness, c.tweening ? kf.angle.smoothness : 20);
  EXPECT_EQ(keyframe->TargetTweening().bias, c.tweening ? kf.target_tweening.bias : 0)
      << "no shift for views";
  EXPECT_EQ(keyframe->LensTweening().ease_out, c.ease ? 1 : 0);
  EXPECT_EQ(keyframe->ReservedInt(2), c.reserved_ints ? kf.reserved2 : 20);

  const std::vector<CONSTRAINT_DATA>& records = view->ConstraintRecords();
  char weight = -1;
  double parameter = 0;
  if (c.stored_records) {
    ASSERT_EQ(records.size(), 1u);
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
// Damaged blocks

TEST_F(PyxoDocumentData, TruncatedBlocksFailCleanly) {
  DocumentFields fields;
  fields.views.push_back(fields.views[0]);
  const std::vector<unsigned char> bytes = DocumentStream(25, fields);
  for (std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{8 + 4 + 20},
                             bytes.size() / 2, bytes.size() - 40, bytes.size() - 1}) {
    SCOPED_TRACE(length);
    const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + length);
    holder = new CPyxoDocumentData;
    EXPECT_EQ(Read(cut, 25), nullptr);
    EXPECT_LE(position, length);

    CPyxoDocumentData block;
    XG_BinaryMemoryArchive in(cut.data(), cut.size());
    EXPECT_EQ(block.Read(in, 25), 0);
    EXPECT_EQ(block.ShowReticle(), 1) << "the last field keeps its default";
  }
}

TEST_F(PyxoDocumentData, OversizedCountsFailWithoutMakingRecords) {
  struct Case {
    const char* what;
    int count;
    bool read;
  };
  const Case cases[] = {{"huge", 0x7FFFFFFF, false}, {"negative means none", -3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentFields fields;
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
  out.Int(25, 0).Int(25, 0).Int(25, 1).String(25, L"Top").Uuid(25, GUID{}).Uuid(25, GUID{});
  out.Int(25, 0).Bool(25, true).Double(25, 0).Int(25, 0x7FFFFFFF);
  std::vector<unsigned char> bytes = out.Bytes();
  bytes.insert(bytes.end(), 20, 0);
  const CPyxoDocumentData* block = Read(bytes, 25);
  EXPECT_EQ(block, nullptr) << "the block's own fields run out";
}

}  // namespace
