/*
 * Loads the document-wide animation and render settings of the older keyframe engine.
 * ReadLegacyDocumentData creates a block, whose constructor takes defaults from the active view,
 * the document and the application; Read then lays the stored fields over them, so fields an older
 * version lacks keep those defaults. Failures gather in the stream reader and are answered once at
 * the end, so a failed block may be half filled and is thrown away.
 */
#include "keyframes/CPyxoDocumentData.h"

#include <OrvexSdk.h>

#include "base/LocalizedStrings.h"
#include "keyframes/CPyxoStreamReader.h"

namespace {

// The folder name of rendered frames in the core's string table.
constexpr int kFramesFolderText = 2200;

// The model's folder, else the user's documents, with the frames folder name
// appended.
CZVKString DefaultOutputPath() {
  CString folder;
  COrvexFileUtilities::ModelFolder(folder);
  if (folder.GetLength() == 0) COrvexFileUtilities::GetMyDocumentsFolder(folder);
  CZVKString path = ZVKPathWithoutTrailingBackslash(folder.GetString());
  path += L'/';
  path += LocalizedStrings().LookupString(kFramesFolderText);
  return path;
}

}  // namespace

CPyxoDocumentData::CPyxoDocumentData() {
  COrvexApp& app = OrvexApp();
  const COrvexView* view = app.ActiveView();
  const COrvexDoc* document = app.ActiveDoc();
  // A view gives its client size and id; without one the document's render size serves, and with
  // neither the header's 800 by 600 stays.
  if (view != nullptr) {
    RECT client{};
    view->GetClientRect(client);
    m_width = client.right - client.left;
    m_height = client.bottom - client.top;
    m_target_view = view->ViewId();
  } else if (document != nullptr) {
    const XG_kmfRenderSettings& settings = document->Properties().RenderSettings();
    m_width = settings.ImageWidth();
    m_height = settings.ImageHeight();
  }
  if (document != nullptr) m_file_name = ZVKGetFileTitle(document->GetPathName().GetString());
  m_renderer = app.GetDefaultRenderApp();
  m_output_path = DefaultOutputPath();
}

int CPyxoDocumentData::Read(XG_BinaryArchive& archive, int version) {
  m_version = version;
  if (version > kLastVersion) return 0;

  CPyxoStreamReader in(archive, version);
  // Reserved fields the stream holds and nothing uses.
  int reserved = 0;
  // Reserved fields are still read in their places, since leaving one out would shift the fields
  // after it.
  in.Int(6, reserved);
  in.Int(6, reserved);
  if (in.Ok() && m_viewport_data.Read(archive, version) == 0) in.Fail();
  in.Int(6, m_current_tick);
  in.Int(6, reserved);
  in.Int(6, m_animate_inside_blocks);
  in.Int(6, m_show_pivot);
  in.Int(6, reserved);
  in.Int(6, m_use_proxy);
  in.Int(6, m_loopable);
  in.Int(6, reserved);
  in.Int(6, reserved);
  in.Int(6, m_animation_length);
  in.Int(6, m_animation_mode);
  in.Int(7, reserved);
  in.Int(7, m_acts_on_childs_pivot);
  in.Int(7, m_controls_motion);
  in.Int(7, m_controls_rotation);
  in.Int(7, m_controls_scaling);
  in.Int(14, m_controls_looping);
  in.Double(6, m_pivot_size);
  in.Bool(6, m_render_settings_present);
  // When the flag is off, the size, output path and other render fields keep the constructor's
  // values.
  if (m_render_settings_present) {
    in.Int(6, m_delete_frames);
    int no_video = 0;
    const bool video_flag_read = in.Int(6, no_video);
    // The stream holds the opposite flag: 0 gives 1 and any other value gives 0. A flag that was
    // not read also gives 1, not the header's default of 0.
    m_create_video = (!video_flag_read || no_video == 0) ? 1 : 0;
    in.Long(13, m_render_start);
    in.Long(13, m_render_stop);
    in.Int(6, m_frames_to_render);
    in.Int(6, reserved);
    in.Int(6, reserved);
    in.Int(6, m_image_type);
    CZVKString output_path;
    in.String(6, output_path);
    m_output_path = output_path;
    // A version 9 block keeps the width and height the constructor found.
    in.Int(10, m_width);
    in.Int(10, m_height);
    in.Int(13, m_overwrite_files);
    in.Int(13, reserved);
  }
  in.Int(8, reserved);
  in.Int(8, m_path_marker_flag);
  in.Int(8, m_show_pivot_and_view_path);
  in.Int(8, m_path_marker_gap);
  in.Int(11, reserved);
  in.Int(11, m_show_parent_child_links);
  in.Int(12, reserved);
  in.Int(12, reserved);
  in.Int(13, m_loop_enabled);
  in.Int(13, reserved);
  in.Int(21, reserved);
  in.Uuid(21, m_renderer);
  in.Int(22, m_video_type);
  in.Int(23, m_frames_per_second);
  in.Int(24, m_show_reticle);
  return in.Ok() ? 1 : 0;
}

bool ReadLegacyDocumentData(CPyxoDocumentData*& holder, XG_BinaryArchive& archive, int version) {
  // The holder must be null or own a block made with new; the old block goes even if the new read
  // fails.
  delete holder;
  holder = new CPyxoDocumentData();
  if (holder->Read(archive, version) != 0) return true;
  delete holder;
  holder = nullptr;
  return false;
}
