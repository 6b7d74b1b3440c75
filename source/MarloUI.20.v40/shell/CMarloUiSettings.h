#pragma once

// The user interface's own per-user preferences (tree selection and marker
// colours, splash screen, edit-box decimals, frame numbers, smooth tracking,
// render-content selection). The object made by the UI manager loads itself
// from the registry when it is made and writes all eight values back when it
// is destroyed (at UI shutdown), the frame-number flag as the registry holds
// it then; a setter only tells the UI's listeners, with a copy of the
// settings as they were before.
//
// Registry, HKEY_CURRENT_USER, every value a REG_DWORD:
//   "Software\Tarrow\Marlo\Version 2.0x64\"          the flags and the digits
//   "Software\Tarrow\Marlo\Version 2.0x64\Colors\"   the three colours, each
//                                                    as 0xAABBGGRR

#include <windows.h>

#include "CQvVukColor.h"

class CMarloUiSettings {
 public:
  static const wchar_t kMainKey[];
  static const wchar_t kColorsKey[];
  // The decimals of the real-number boxes that the options page offers; a
  // stored "EditBoxDigits" outside them is read as the nearer bound.
  static constexpr int kMinEditBoxDigits = 1;
  static constexpr int kMaxEditBoxDigits = 7;

  // The defaults, then what the registry holds.
  CMarloUiSettings();
  // A copy for listeners: it is never loaded nor saved.
  CMarloUiSettings(const CMarloUiSettings& other);
  CMarloUiSettings& operator=(const CMarloUiSettings&) = delete;
  // Saves, unless this is a copy.
  ~CMarloUiSettings();

  // Reads the eight values; each one that cannot be read keeps its value.
  void Load();
  // Writes the eight values, creating the keys; failures are ignored.
  // "ShowFrameNumbers" is read again first: the timeline writes the user's
  // menu choice into the same value at once, and the copy read at start-up
  // must not overwrite it.
  void Save();

  const CQvVukColor& TreeSelectionColor() const { return m_treeSelectionColor; }
  const CQvVukColor& AnimationLimitMarkerColor() const { return m_animationLimitMarkerColor; }
  bool ShowSplashScreen() const { return m_showSplashScreen != 0; }
  bool SmoothTracking() const { return m_smoothTracking != 0; }
  bool ShowFrameNumbers() const { return m_showFrameNumbers != 0; }
  bool RenderContentSelection() const { return m_renderContentSelection != 0; }
  int EditBoxDigits() const { return m_editBoxDigits; }

  static CQvVukColor DefaultTreeSelectionColor();
  static CQvVukColor DefaultAnimationLimitMarkerColor();

  // Each does nothing for an equal value; otherwise it takes the new value
  // and fires the UI settings-changed event with the settings as they were.
  void SetTreeSelectionColor(const CQvVukColor& color);
  void SetAnimationLimitMarkerColor(const CQvVukColor& color);
  void SetShowSplashScreen(bool show);
  void SetSmoothTracking(bool smooth);
  void SetEditBoxDigits(int digits);
  void SetRenderContentSelection(bool on);

 private:
  // Assigns the value with the settings as they were kept aside, then tells
  // the listeners.
  template <class T>
  void Change(T& member, const T& value);

  CQvVukColor m_treeSelectionColor;
  CQvVukColor m_animationLimitMarkerColor;
  CQvVukColor m_sliderPositionIndicatorColor;
  BYTE m_showSplashScreen = 1;
  BYTE m_smoothTracking = 1;
  BYTE m_showFrameNumbers = 1;
  BYTE m_renderContentSelection = 0;
  int m_editBoxDigits = 3;
  // Only the object that loaded itself writes the registry.
  bool m_savesAtEnd = true;
};
