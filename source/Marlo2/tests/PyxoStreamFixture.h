#pragma once

// Streams of the older keyframe-engine format for tests, written field by
// field in the order of the format's layout. Each field goes out only when the
// builder's version carries it, so one set of values gives a record of any
// version. The values are chosen to differ from every default.

#include <windows.h>

#include <XG_3dPoint.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_Color.h>
#include <XG_Xform.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pyxo_testing {

inline constexpr int kAlways = -1000;

class PyxoStreamBuilder {
 public:
  explicit PyxoStreamBuilder(int version) : m_version(version) {}

  int Version() const { return m_version; }
  bool Carries(int since) const { return m_version >= since; }
  XG_BinaryMemoryArchive& Archive() { return m_out; }
  std::vector<unsigned char> Bytes() const {
    return std::vector<unsigned char>(m_out.Buffer(), m_out.Buffer() + m_out.Size());
  }

  PyxoStreamBuilder& Int(int since, int value);
  PyxoStreamBuilder& Long(int since, ULONG value);
  PyxoStreamBuilder& Bool(int since, bool value);
  PyxoStreamBuilder& Char(int since, char value);
  PyxoStreamBuilder& Double(int since, double value);
  PyxoStreamBuilder& Uuid(int since, const GUID& value);
  PyxoStreamBuilder& Xform(int since, const XG_Xform& value);
  PyxoStreamBuilder& Color(int since, const XG_Color& value);
  PyxoStreamBuilder& Point(int since, const XG_3dPoint& value);
  PyxoStreamBuilder& String(int since, const wchar_t* value);

 private:
  int m_version;
  XG_BinaryMemoryArchive m_out;
};

// A transform whose every entry differs from the identity's, made from a seed.
XG_Xform TestXform(double seed);
// A distinct non-nil id per seed.
GUID TestId(unsigned seed);

struct GeneralFields {
  XG_Color gloss_color{10, 20, 30};
  XG_Color material_color{40, 50, 60};
  XG_Color object_color{70, 80, 90};
  double gloss = 0.75;
  double transparency = 0.5;
  int visibility = 0;
  int bias = 55;
  int continuity = 45;
  int smoothness = 35;
  int ease_in = 1;
  int ease_out = 1;
};

struct LightFields {
  XG_Color light_color{200, 100, 50};
  double hot_spot = 0.25;
  double light_intensity = 0.8;
  double shadow_intensity = 0.6;
  int enabled = 0;
  int bias = 52;
  int continuity = 48;
  int smoothness = 33;
  int ease_in = 1;
  int ease_out = 1;
};

struct PositionFields {
  double x = 1.5, y = 2.5, z = 3.5;
  double old_parameter = 0.25;
  int bias = 60;
  int continuity = 50;
  int smoothness = 30;
  int reserved = 21;
  int ease_in = 1;
  int ease_out = 1;
  // The weight bytes as stored (digit characters before version 16).
  std::vector<std::pair<char, double>> records{{'7', 0.125}, {'3', 0.375}};
  int weighting = 7;
};

// Rotation and scale.
struct AxisFields {
  double x = 10, y = 20, z = 30;
  int bias = 56;
  int continuity = 44;
  int smoothness = 25;
  int ease_in = 1;
  int ease_out = 1;
};

struct GroupFields {
  double slider = 12;
  std::optional<GeneralFields> general = GeneralFields{};
  std::optional<PositionFields> position = PositionFields{};
  std::optional<AxisFields> rotation = AxisFields{};
  std::optional<AxisFields> scale = AxisFields{2, 3, 4};
  std::optional<LightFields> light = LightFields{};
};

struct ObjectFields {
  XG_Xform animation = TestXform(1), t2 = TestXform(2), t3 = TestXform(3), t4 = TestXform(4),
           t5 = TestXform(5), object = TestXform(6), t7 = TestXform(7);
  GUID parent = TestId(1), u2 = TestId(2), u3 = TestId(3), u4 = TestId(4);
  bool enabled = false;
  bool scale_stored = true;    // stored negated: scale in world co-ordinates off
  bool rotate_stored = false;  // stored negated: rotate in world co-ordinates on
  bool show_pivot = false, reserved_flag1 = false, locked_to_pivot = false;
  bool reserved_flag2 = true;
  int loop_enabled = 3, inherited = 4, acts_on_child = 5, motion = 6, rotation = 7, scaling = 8,
      looping = 9, reserved1 = 10, reserved2 = 11, reserved3 = 12, reserved4 = 13;
  std::vector<GroupFields> groups{GroupFields{}, GroupFields{24}};
  bool reserved_flag3 = true, show_path = true, show_path_points = true;
  ULONG loop_start = 5, loop_stop = 50, loops = 3;
  // The kind bytes as stored (digit characters before version 16).
  std::vector<std::pair<char, GUID>> records{{'5', TestId(8)}, {'2', TestId(9)}};
  XG_Xform constraint = TestXform(8);
  char rotation_order = 4;
};

// The object record: its version first, then every field the version carries.
void WriteObjectRecord(PyxoStreamBuilder& out, const ObjectFields& fields);
void WriteGroup(PyxoStreamBuilder& out, const GroupFields& fields);

struct Tweening {
  int bias, continuity, smoothness, ease_in, ease_out;
};

struct ViewKeyframeFields {
  double time = 30;
  XG_3dPoint direction{0.5, 0.25, 0.125};
  XG_3dPoint location{1, 2, 3};
  XG_3dPoint target{4, 5, 6};
  double lens = 50;
  double r1 = 0.5, r2 = 0.75;
  Tweening camera{1, 2, 3, 1, 1}, target_tweening{4, 5, 6, 1, 1}, angle{7, 8, 9, 1, 1},
      lens_tweening{10, 11, 12, 1, 1};
  std::vector<std::pair<char, double>> records{{'9', 1.5}};
  int reserved1 = 30, reserved2 = 31;
};

struct ViewFields {
  std::wstring name = L"Perspective";
  GUID target_a = TestId(20), camera_b = TestId(21);
  bool enabled = true;
  std::vector<ViewKeyframeFields> keyframes{ViewKeyframeFields{}};
  bool b_is_path = false, a_is_path = true;
  bool show_camera_points = true, show_target_points = true, show_camera_path = true,
       show_target_path = true;
  bool spherical = false;
  // Kind bytes as stored (digit characters before version 20).
  std::vector<std::tuple<char, GUID, double>> records{{'3', TestId(22), 2.5}};
};

struct DocumentFields {
  std::vector<ViewFields> views{ViewFields{}};
  int current_tick = 7, animate_inside_blocks = 1, show_pivot = 0, use_proxy = 1, loopable = 0,
      animation_length = 40, animation_mode = 2, acts_on_child = 1, motion = 0, rotation = 0,
      scaling = 0, looping = 0;
  double pivot_size = 2.5;
  bool render_settings = true;
  int delete_frames = 1, no_video = 1;
  ULONG render_start = 3, render_stop = 33;
  int frames_to_render = 31, image_type = 4;
  std::wstring output_path = L"/renders/out";
  int width = 320, height = 240, overwrite = 0;
  int path_marker_flag = 0, show_pivot_and_view_path = 0, path_marker_gap = 4,
      show_parent_child_links = 0, loop_enabled = 0;
  GUID renderer = TestId(30);
  int video_type = 2, frames_per_second = 25, show_reticle = 0;
};

// The document block as the core's chunk holds it (no version of its own).
void WriteDocumentBlock(PyxoStreamBuilder& out, const DocumentFields& fields);

// A file of the fuzz target's corpus (fuzz/corpus): a byte that picks the
// reader, a byte that gives the document block's version, then the stream.
struct CorpusFile {
  enum Reader { kObjectRecord = 0, kDocumentBlock = 1, kObjectWithUserData = 2 };
  Reader reader = kObjectRecord;
  int version = 0;  // for the document block
  std::vector<unsigned char> stream;
};
// Fails the calling test when the file is missing or shorter than its header.
CorpusFile ReadCorpusFile(const std::string& name);

}  // namespace pyxo_testing
