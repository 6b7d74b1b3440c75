#pragma once

// The older keyframe engine's document block: the global animation and render
// settings and the animated views. Read only, from the core's document chunk.

#include <windows.h>

#include "CZVKString.h"
#include "keyframes/CPyxoViewportData.h"

class XG_BinaryArchive;

class CPyxoDocumentData {
 public:
  // The newest layout; newer versions are refused.
  static constexpr int kLastVersion = 25;

  // The defaults of a block before it is read; those that the older versions
  // do not carry come from the active view and document and from the host.
  CPyxoDocumentData();
  CPyxoDocumentData(const CPyxoDocumentData&) = delete;
  CPyxoDocumentData& operator=(const CPyxoDocumentData&) = delete;

  // Not 0 for success. The block keeps the version it was read with.
  int Read(XG_BinaryArchive& archive, int version);

  int Version() const { return m_version; }
  int CurrentTick() const { return m_current_tick; }
  int AnimateInsideBlocks() const { return m_animate_inside_blocks; }
  int ShowPivot() const { return m_show_pivot; }
  int UseProxyForObjectAnimation() const { return m_use_proxy; }
  int Loopable() const { return m_loopable; }
  int AnimationLength() const { return m_animation_length; }
  int AnimationMode() const { return m_animation_mode; }
  int ActsOnChildsPivot() const { return m_acts_on_childs_pivot; }
  int ControlsMotion() const { return m_controls_motion; }
  int ControlsRotation() const { return m_controls_rotation; }
  int ControlsScaling() const { return m_controls_scaling; }
  int ControlsLooping() const { return m_controls_looping; }
  double PivotSize() const { return m_pivot_size; }
  int ShowPivotsForAllObjects() const { return m_show_pivots_for_all; }
  bool RenderSettingsPresent() const { return m_render_settings_present; }
  int PathMarkerFlag() const { return m_path_marker_flag; }
  int PathMarkerType() const { return m_path_marker_flag == 0 ? 1 : 0; }
  int ShowPivotAndViewPath() const { return m_show_pivot_and_view_path; }
  int PathMarkerGap() const { return m_path_marker_gap; }
  int ShowParentChildLinks() const { return m_show_parent_child_links; }
  int LoopEnabled() const { return m_loop_enabled; }
  int ShowReticle() const { return m_show_reticle; }
  // Also the document's animation and loop range.
  ULONG RenderStartTick() const { return m_render_start; }
  ULONG RenderStopTick() const { return m_render_stop; }
  int FramesToRender() const { return m_frames_to_render; }
  int FramesPerSecond() const { return m_frames_per_second; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // 0 BMP, 1 JPG, 2 TIF, 3 TGA, 4 PNG.
  int ImageType() const { return m_image_type; }
  int VideoType() const { return m_video_type; }
  int FrameSuffix() const { return m_frame_suffix; }
  const GUID& Renderer() const { return m_renderer; }
  int OverwriteFiles() const { return m_overwrite_files; }
  int CreateVideo() const { return m_create_video; }
  int DeleteFrames() const { return m_delete_frames; }
  const CZVKString& OutputPath() const { return m_output_path; }
  const CZVKString& FileName() const { return m_file_name; }
  const GUID& TargetView() const { return m_target_view; }
  const CPyxoViewportData& ViewportData() const { return m_viewport_data; }

 private:
  int m_version = kLastVersion;
  int m_current_tick = 0;
  int m_animate_inside_blocks = 0;
  int m_show_pivot = 1;
  int m_use_proxy = 0;
  int m_loopable = 1;
  int m_animation_length = 10;
  int m_animation_mode = 0;
  int m_acts_on_childs_pivot = 0;
  int m_controls_motion = 1;
  int m_controls_rotation = 1;
  int m_controls_scaling = 1;
  int m_controls_looping = 1;
  double m_pivot_size = 5.0;
  int m_show_pivots_for_all = 0;
  bool m_render_settings_present = true;
  int m_path_marker_flag = 1;
  int m_show_pivot_and_view_path = 1;
  int m_path_marker_gap = 10;
  int m_show_parent_child_links = 1;
  int m_loop_enabled = 1;
  int m_show_reticle = 1;
  ULONG m_render_start = 0;
  ULONG m_render_stop = 99;
  int m_frames_to_render = 101;
  int m_frames_per_second = 15;
  int m_width = 800;
  int m_height = 600;
  int m_image_type = 0;
  int m_video_type = 0;
  int m_frame_suffix = 0;
  GUID m_renderer{};
  int m_overwrite_files = 1;
  int m_create_video = 0;
  int m_delete_frames = 0;
  CZVKString m_output_path;
  CZVKString m_file_name;
  GUID m_target_view{};
  CPyxoViewportData m_viewport_data;
};

// Replaces the block in the holder by a new one read with the chunk's version.
// On failure the new block is deleted and the holder left null.
bool ReadLegacyDocumentData(CPyxoDocumentData*& holder, XG_BinaryArchive& archive, int version);
