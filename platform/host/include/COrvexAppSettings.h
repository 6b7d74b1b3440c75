#pragma once

// The host's settings records that plug-ins read: display settings, grid
// colours, the interface language and the general settings with their flags.
// Plain records: nothing in the host acts on them.

#include <XG_SimpleArray.h>
#include <win32/OrvexExport.h>
#include <windows.h>

class ORVEX_EXPORT COrvexDisplaySettings {
 public:
  // The first value says how overlays are drawn: 0 through the viewport's
  // drawing operations, 1 directly with OpenGL.
  int m_draw_mode = 0;
  // What a view shows behind the scene.
  COLORREF m_background_color = RGB(160, 160, 160);
  // What getters draw their feedback in while the mouse moves.
  COLORREF m_tracking_color = RGB(255, 255, 255);
};

class ORVEX_EXPORT COrvexGridSettings {
 public:
  COLORREF m_thin_line_color = RGB(150, 150, 150);
  COLORREF m_thick_line_color = RGB(120, 120, 120);
  COLORREF m_x_axis_color = RGB(150, 75, 75);
  COLORREF m_y_axis_color = RGB(75, 150, 75);
  COLORREF m_z_axis_color = RGB(75, 75, 150);
};

class ORVEX_EXPORT COrvexGeneralSettings {
 public:
  // Children follow when a parent object is transformed by the host.
  bool m_transform_children = true;
  bool m_autosave = false;
  bool m_redraw_while_transforming = true;
};

// One entry of the host's list of named colours.
struct COrvexNamedColor {
  const wchar_t* m_name;
  COLORREF m_color;
};

class ORVEX_EXPORT COrvexAppSettings {
 public:
  COrvexAppSettings();

  COrvexDisplaySettings& DisplaySettings() { return m_display; }
  const COrvexDisplaySettings& DisplaySettings() const { return m_display; }
  COrvexGridSettings& GridSettings() { return m_grid; }
  const COrvexGridSettings& GridSettings() const { return m_grid; }
  COrvexGeneralSettings& GeneralSettings() { return m_general; }
  const COrvexGeneralSettings& GeneralSettings() const { return m_general; }

  // The Windows language id of the interface (1033: English, United States).
  int LanguageId() const { return m_language_id; }
  void SetLanguageId(int id) { m_language_id = id; }

  // The named colours plug-ins pick from when they need many distinct colours.
  // It starts as a fixed table of this host's own (sixteen clear colours, none
  // close to the dialog grey); it may be edited, and may be empty.
  XG_SimpleArray<COrvexNamedColor>& NamedColorList() { return m_named_colors; }
  const XG_SimpleArray<COrvexNamedColor>& NamedColorList() const { return m_named_colors; }

 private:
  COrvexDisplaySettings m_display;
  COrvexGridSettings m_grid;
  COrvexGeneralSettings m_general;
  int m_language_id = 1033;
  XG_SimpleArray<COrvexNamedColor> m_named_colors;
};
