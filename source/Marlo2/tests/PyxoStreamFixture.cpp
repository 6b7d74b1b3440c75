/*
 * Writes versioned binary records for tests from plain field structs, and loads corpus files for
 * the same readers. Each builder call names the version that introduced its item and writes only
 * if the builder's version carries it, so one sequence of calls yields the layout of whichever
 * version was chosen. Document blocks nest views and their keyframes, and object records nest
 * groups. Items carry no tags or padding, so the order of the calls is the format and moving one
 * shifts everything after it.
 */
#include "PyxoStreamFixture.h"

#include <XG_wString.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace pyxo_testing {

namespace {

// Leaves out the ease values of the same struct, which WriteViewKeyframe writes later under gate
// 15.
void WriteTweening(PyxoStreamBuilder& out, const Tweening& t) {
  out.Int(8, t.bias).Int(8, t.continuity).Int(8, t.smoothness);
}

void WritePosition(PyxoStreamBuilder& out, const PositionFields& f) {
  out.Double(6, f.x).Double(6, f.y).Double(6, f.z).Double(6, f.old_parameter);
  out.Int(6, f.bias).Int(6, f.continuity).Int(6, f.smoothness);
  out.Int(13, f.reserved).Int(14, f.ease_in).Int(14, f.ease_out);
  out.Int(15, static_cast<int>(f.records.size()));
  // The pairs share gate 15 with their count, so at version 14 neither appears, while at 15 two
  // records give the int 2 and then two char and double pairs.
  for (const auto& [weight, parameter] : f.records) out.Char(15, weight).Double(15, parameter);
  out.Int(18, f.weighting);
}

// Serves both rotation and scale, so a change here alters the layout of the two kinds together.
void WriteAxis(PyxoStreamBuilder& out, const AxisFields& f) {
  out.Double(6, f.x).Double(6, f.y).Double(6, f.z);
  out.Int(6, f.bias).Int(6, f.continuity).Int(6, f.smoothness);
  out.Int(14, f.ease_in).Int(14, f.ease_out);
}

void WriteGeneral(PyxoStreamBuilder& out, const GeneralFields& f) {
  out.Color(10, f.gloss_color).Color(10, f.material_color).Color(10, f.object_color);
  out.Double(10, f.gloss).Double(9, f.transparency);
  out.Int(10, f.visibility).Int(10, f.bias).Int(10, f.continuity).Int(10, f.smoothness);
  out.Int(14, f.ease_in).Int(14, f.ease_out);
}

void WriteLight(PyxoStreamBuilder& out, const LightFields& f) {
  out.Color(10, f.light_color);
  out.Double(10, f.hot_spot).Double(10, f.light_intensity).Double(10, f.shadow_intensity);
  out.Int(10, f.enabled).Int(10, f.bias).Int(10, f.continuity).Int(10, f.smoothness);
  out.Int(14, f.ease_in).Int(14, f.ease_out);
}

void WriteViewKeyframe(PyxoStreamBuilder& out, const ViewKeyframeFields& f) {
  out.Double(6, f.time).Point(6, f.direction).Point(6, f.location);
  out.Point(6, XG_3dPoint(9, 9, 9));  // reserved vector: three doubles
  out.Point(6, f.target).Double(6, f.lens).Double(6, f.r1).Double(6, f.r2);
  WriteTweening(out, f.camera);
  WriteTweening(out, f.target_tweening);
  WriteTweening(out, f.angle);
  WriteTweening(out, f.lens_tweening);
  // The eases run lens, camera, target, angle, with all the ease-ins before the ease-outs. The
  // tweening blocks above run camera, target, angle, lens, so the two orders must not be merged.
  out.Int(15, f.lens_tweening.ease_in).Int(15, f.camera.ease_in);
  out.Int(15, f.target_tweening.ease_in).Int(15, f.angle.ease_in);
  out.Int(15, f.lens_tweening.ease_out).Int(15, f.camera.ease_out);
  out.Int(15, f.target_tweening.ease_out).Int(15, f.angle.ease_out);
  out.Int(17, static_cast<int>(f.records.size()));
  for (const auto& [weight, parameter] : f.records) out.Char(17, weight).Double(17, parameter);
  out.Int(18, f.reserved1).Int(18, f.reserved2);
}

void WriteView(PyxoStreamBuilder& out, const ViewFields& f) {
  out.String(6, f.name.c_str()).Uuid(6, f.target_a).Uuid(6, f.camera_b);
  // 77 and 8.5 hold the places of items that ViewFields has no member for, as do TestId(99) and
  // the point of sevens further down.
  out.Int(6, 77).Bool(6, f.enabled).Double(6, 8.5);
  out.Int(6, static_cast<int>(f.keyframes.size()));
  for (const ViewKeyframeFields& keyframe : f.keyframes) WriteViewKeyframe(out, keyframe);
  // The b flag goes first, the reverse of the two ids at the head of the view. Swapping them would
  // keep the length but exchange their meaning.
  out.Bool(9, f.b_is_path).Bool(9, f.a_is_path);
  out.Bool(11, f.show_camera_points).Bool(11, f.show_target_points);
  out.Bool(11, f.show_camera_path).Bool(11, f.show_target_path);
  out.Uuid(13, TestId(99)).Point(13, XG_3dPoint(7, 7, 7));
  out.Bool(16, f.spherical);
  out.Int(17, static_cast<int>(f.records.size()));
  for (const auto& [kind, target, parameter] : f.records) {
    out.Char(17, kind).Uuid(17, target).Double(17, parameter);
  }
}

}  // namespace

// A skipped item leaves no placeholder, so the next carried one follows directly. Returning the
// builder lets calls chain, and a chain runs left to right, which keeps stream order. The other
// typed writers work the same way.
PyxoStreamBuilder& PyxoStreamBuilder::Int(int since, int value) {
  if (Carries(since)) m_out.WriteInt(value);
  return *this;
}
PyxoStreamBuilder& PyxoStreamBuilder::Long(int since, ULONG value) {
  if (Carries(since)) m_out.WriteLong(value);
  return *this;
}
PyxoStreamBuilder& PyxoStreamBuilder::Bool(int since, bool value) {
  if (Carries(since)) m_out.WriteBool(value);
  return *this;
}
PyxoStreamBuilder& PyxoStreamBuilder::Char(int since, char value) {
  if (Carries(since)) m_out.WriteChar(value);
  return *this;
}
PyxoStreamBuilder& PyxoStreamBuilder::Double(int since, double value) {
  if (Carries(since)) m_out.WriteDouble(value);
  return *this;
}
PyxoStreamBuilder& PyxoStreamBuilder::Uuid(int since, const GUID& value) {
  if (Carries(since)) m_out.WriteUuid(value);
  return *this;
}
PyxoStreamBuilder& PyxoStreamBuilder::Xform(int since, const XG_Xform& value) {
  if (Carries(since)) m_out.WriteXform(value);
  return *this;
}
PyxoStreamBuilder& PyxoStreamBuilder::Color(int since, const XG_Color& value) {
  if (Carries(since)) m_out.WriteColor(value);
  return *this;
}
PyxoStreamBuilder& PyxoStreamBuilder::Point(int since, const XG_3dPoint& value) {
  if (Carries(since)) m_out.WritePoint(value);
  return *this;
}
PyxoStreamBuilder& PyxoStreamBuilder::String(int since, const wchar_t* value) {
  if (Carries(since)) m_out.WriteString(value);
  return *this;
}

// Gives all 16 cells different values, so a transposed or shifted matrix shows up. With seed 0,
// row 1 column 2 is 0 + 4 + 2 + 0.5 = 6.5.
XG_Xform TestXform(double seed) {
  XG_Xform xform;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) xform[row][column] = seed + row * 4 + column + 0.5;
  }
  return xform;
}

// The last byte keeps only the low 8 bits of the seed, but the first field holds it in full. Seed
// 300 ends in 44 and still differs from seed 44.
GUID TestId(unsigned seed) {
  return GUID{0x5EED0000u + seed, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, static_cast<BYTE>(seed)}};
}

void WriteGroup(PyxoStreamBuilder& out, const GroupFields& f) {
  // A kind whose flag the version does not carry is not in the stream either.
  const bool general = f.general.has_value() && out.Carries(10);
  // These locals drive both the flags and the bodies, so the two always agree. The version test
  // matters for the general kind, whose transparency is gated at 9 and would otherwise be written
  // at version 9 with no flag before it.
  const bool position = f.position.has_value() && out.Carries(6);
  const bool rotation = f.rotation.has_value() && out.Carries(6);
  const bool scale = f.scale.has_value() && out.Carries(6);
  const bool light = f.light.has_value() && out.Carries(10);
  out.Double(kAlways, f.slider);
  out.Bool(10, general).Bool(6, position).Bool(6, rotation).Bool(6, scale).Bool(10, light);
  if (general) WriteGeneral(out, *f.general);
  if (position) WritePosition(out, *f.position);
  if (rotation) WriteAxis(out, *f.rotation);
  if (scale) WriteAxis(out, *f.scale);
  if (light) WriteLight(out, *f.light);
}

void WriteObjectRecord(PyxoStreamBuilder& out, const ObjectFields& f) {
  // The record states its own version first, ungated, and it is the same number that decides every
  // gate below.
  out.Int(kAlways, out.Version());
  out.Xform(6, f.animation).Xform(6, f.t2).Xform(6, f.t3).Xform(6, f.t4).Xform(6, f.t5);
  out.Xform(6, f.object).Xform(6, f.t7);
  out.Uuid(6, f.parent).Uuid(6, f.u2).Uuid(6, f.u3).Uuid(6, f.u4);
  out.Bool(6, f.enabled).Bool(6, f.scale_stored).Bool(6, f.rotate_stored).Bool(6, f.show_pivot);
  out.Bool(6, f.reserved_flag1).Bool(6, f.locked_to_pivot).Bool(6, f.reserved_flag2);
  out.Int(6, f.loop_enabled);
  out.Int(7, f.inherited).Int(7, f.acts_on_child).Int(7, f.motion).Int(7, f.rotation);
  out.Int(7, f.scaling).Int(11, f.looping).Int(12, f.reserved1);
  out.Int(12, f.reserved2).Int(12, f.reserved3).Int(12, f.reserved4);
  out.Int(6, static_cast<int>(f.groups.size()));
  // WriteGroup writes its slider at every version, so without this test a version below 6 would
  // get slider values with no group count ahead of them.
  if (out.Carries(6)) {
    for (const GroupFields& group : f.groups) WriteGroup(out, group);
  }
  out.Bool(8, f.reserved_flag3).Bool(9, f.show_path).Bool(9, f.show_path_points);
  out.Long(9, f.loop_start).Long(9, f.loop_stop).Long(9, f.loops);
  out.Int(15, static_cast<int>(f.records.size()));
  for (const auto& [kind, target] : f.records) out.Char(15, kind).Uuid(15, target);
  out.Xform(15, f.constraint).Char(17, f.rotation_order);
}

void WriteDocumentBlock(PyxoStreamBuilder& out, const DocumentFields& f) {
  // Each literal from 101 to 146 is 100 plus its place in the full block, counting the view list
  // as one item: 105 comes fifth, after two ints, the views and current_tick. A misaligned read
  // therefore tells where it landed.
  out.Int(6, 101).Int(6, 102);
  // This count is ungated, but everything in WriteView is gated at 6 or later, so below 6 the
  // count stands alone.
  out.Int(kAlways, static_cast<int>(f.views.size()));
  for (const ViewFields& view : f.views) WriteView(out, view);
  out.Int(6, f.current_tick).Int(6, 105).Int(6, f.animate_inside_blocks).Int(6, f.show_pivot);
  out.Int(6, 108).Int(6, f.use_proxy).Int(6, f.loopable).Int(6, 111).Int(6, 112);
  out.Int(6, f.animation_length).Int(6, f.animation_mode);
  out.Int(7, 115).Int(7, f.acts_on_child).Int(7, f.motion).Int(7, f.rotation).Int(7, f.scaling);
  out.Int(14, f.looping).Double(6, f.pivot_size).Bool(6, f.render_settings);
  // Nothing inside is gated below 6, the gate of the flag itself, so the settings never appear
  // without their flag.
  if (f.render_settings) {
    out.Int(6, f.delete_frames).Int(6, f.no_video);
    out.Long(13, f.render_start).Long(13, f.render_stop);
    out.Int(6, f.frames_to_render).Int(6, 128).Int(6, 129).Int(6, f.image_type);
    out.String(6, f.output_path.c_str()).Int(10, f.width).Int(10, f.height);
    out.Int(13, f.overwrite).Int(13, 135);
  }
  out.Int(8, 136).Int(8, f.path_marker_flag).Int(8, f.show_pivot_and_view_path);
  out.Int(8, f.path_marker_gap).Int(11, 140).Int(11, f.show_parent_child_links);
  out.Int(12, 142).Int(12, 143).Int(13, f.loop_enabled).Int(13, 145).Int(21, 146);
  out.Uuid(21, f.renderer).Int(22, f.video_type).Int(23, f.frames_per_second);
  out.Int(24, f.show_reticle);
}

CorpusFile ReadCorpusFile(const std::string& name) {
  const std::string path = std::string(PYXO_CORPUS_DIR) + "/" + name;
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << path;
  // Storing the bytes as unsigned keeps the remainders below from going negative.
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
  CorpusFile corpus;
  // The open check above does not stop the function, so a file that failed to open arrives here
  // empty and is reported a second time.
  if (bytes.size() < 2) {
    ADD_FAILURE() << path << " has no header";
    return corpus;
  }
  // As the fuzz target takes them apart.
  corpus.reader = static_cast<CorpusFile::Reader>(bytes[0] % 3);
  // Yields versions from -2 to 29, so out-of-range ones occur too: byte 0 gives -2, and byte 40
  // gives 8 - 2 = 6.
  corpus.version = bytes[1] % 32 - 2;
  // A file of exactly two bytes is accepted and leaves an empty stream.
  corpus.stream.assign(bytes.begin() + 2, bytes.end());
  return corpus;
}

}  // namespace pyxo_testing
