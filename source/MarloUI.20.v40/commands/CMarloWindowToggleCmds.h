#pragma once

// The commands that show and hide the product's editor windows: the
// animation manager (a page of the host's tabbed dock bar), the curve editor
// and the timeline (host dock bars) and the keyframe editor (a window of its
// own).
//
// Run from a script, each offers its window's Visible list (Yes, No, Toggle)
// until Enter (0) or cancel (1); a choice acts at once, and what was shown or
// hidden before a cancel stays so. Run otherwise, each brings its window up
// (the keyframe editor's flips it). A window that is not there fails the
// command (3) with a message naming what is missing.

#include <windows.h>

#include "commands/CMarloCommand.h"

// The family's run: the window found, then the scripted list or the
// not-scripted step.
class CMarloWindowToggleCmd : public CMarloCommand {
 public:
  result Execute(const COrvexCommandContext& context) override;

 protected:
  // The texts of the prompt, the list's name and its first entry (show;
  // hide and toggle follow it).
  CMarloWindowToggleCmd(int promptText, int listText, int showEntryText);

  // Whether the window is there; when not, prints what is missing.
  virtual bool FindWindow() = 0;
  virtual bool IsWindowShown() = 0;
  virtual void ShowWindow(bool show) = 0;
  // A run that is not scripted.
  virtual void ShowNotScripted() = 0;

  // Prints "<command>: <what> is not there." on the command line.
  void PrintMissing(const wchar_t* what);

 private:
  int m_promptText;
  int m_listText;
  int m_showEntryText;
};

// MarloAnimationManager: the animation manager's page of the tabbed dock bar.
class CMarloAnimationManagerCmd : public CMarloWindowToggleCmd {
 public:
  // The page's id in the host's tabbed dock bar.
  static const GUID kTabId;

  CMarloAnimationManagerCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloAnimationManager"; }
  int LocalNameStringId() override { return 800; }
  CZVKString HelpTopic() override { return L"animation_manager.htm"; }

 protected:
  bool FindWindow() override;
  bool IsWindowShown() override;
  // Shows the page in its bar and the bar, or hides the bar.
  void ShowWindow(bool show) override;
  void ShowNotScripted() override;
};

// MarloCurveEditor: the curve editor's dock bar.
class CMarloCurveEditorCmd : public CMarloWindowToggleCmd {
 public:
  CMarloCurveEditorCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloCurveEditor"; }
  int LocalNameStringId() override { return 1200; }
  CZVKString HelpTopic() override { return L"keyframes.htm#MarloCurveEditor_command"; }

 protected:
  // The bar, known to the host's dock-bar manager (the UI manager makes it).
  bool FindWindow() override;
  bool IsWindowShown() override;
  void ShowWindow(bool show) override;
  // Shows the bar, then marks the curve editor window wholly dirty.
  void ShowNotScripted() override;
};

// MarloKeyframeEditor: the keyframe editor window; run without a script it
// flips the window.
class CMarloKeyframeEditorCmd : public CMarloWindowToggleCmd {
 public:
  CMarloKeyframeEditorCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloKeyframeEditor"; }
  int LocalNameStringId() override { return 1500; }
  CZVKString HelpTopic() override { return L"keyframeeditor.htm"; }

 protected:
  // The UI manager's keyframe editor window.
  bool FindWindow() override;
  bool IsWindowShown() override;
  void ShowWindow(bool show) override;
  // Flips the window, then marks it wholly dirty.
  void ShowNotScripted() override;
};

// MarloTimeline: the timeline's dock bar; shown without a script, the
// timeline window is then marked wholly dirty.
class CMarloTimelineCmd : public CMarloWindowToggleCmd {
 public:
  CMarloTimelineCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloTimeline"; }
  int LocalNameStringId() override { return 4305; }
  CZVKString HelpTopic() override { return L"timeline_overview.htm"; }

 protected:
  bool FindWindow() override;
  bool IsWindowShown() override;
  void ShowWindow(bool show) override;
  void ShowNotScripted() override;
};
