#pragma once

// The object flag commands: each switches one yes/no setting of the picked
// objects' animation settings (pivot lock, 3-D tweening, animation enabled,
// pivot display, pivot path display). One family: pick objects (the selection
// answers), show the common state of the animated ones as the prompt's
// default, then
//   On, Off: written to every picked object, animated or not;
//   Toggle:  each picked object gets the negation of its own value;
//   Enter:   the default is written to every picked object, unless the
//            animated ones disagree (the default "varies"): then nothing;
//   cancel:  nothing, result 1.
// An explicit option is applied whether or not the states vary. With no
// animated object picked the default is on. Results: 0 or 1. No command
// opens an undo record or asks for a refresh: each object's handle commits
// its own change when the command's object list goes, and the core's event
// sinks redraw what depends on the setting.

#include <windows.h>

#include "commands/CMarloCommand.h"

class CMarloObjectList;
namespace Marlo2SDK {
class IMarloObjectProperties;
}

// One setting of the family and its texts (ids of the UI text table).
struct MarloObjectFlag {
  bool (Marlo2SDK::IMarloObjectProperties::*get)() const;
  void (Marlo2SDK::IMarloObjectProperties::*set)(bool);
  // The prompt's default: no animated object, they differ, all on, all off.
  int noneAnimatedText;
  int variesText;
  int allOnText;
  int allOffText;
  int promptText;
  // The option names.
  int onText;
  int offText;
  int toggleText;
};

class CMarloObjectFlagCommand : public CMarloCommand {
 public:
  result Execute(const COrvexCommandContext& context) override;

  // What the question answered.
  enum eChoice { Cancelled, Nothing, On, Off, Toggle, Extra };
  // Asks the flag for the list's objects and applies the answer (Extra
  // applies nothing). extraOptionText, when not 0, adds a fourth option.
  static eChoice AskAndApply(CMarloObjectList& list, const MarloObjectFlag& flag,
                             int extraOptionText = 0);

 protected:
  explicit CMarloObjectFlagCommand(const MarloObjectFlag& flag) : m_flag(flag) {}
  // The fourth option's text; 0 for none.
  virtual int ExtraOptionText() const { return 0; }
  // Runs when the fourth option was chosen.
  virtual void OnExtraOption(CMarloObjectList&) {}

 private:
  const MarloObjectFlag& m_flag;
};

// MarloPivotLock: "locked_to_pivot".
class CMarloObjectLockPivotCmd : public CMarloObjectFlagCommand {
 public:
  CMarloObjectLockPivotCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloPivotLock"; }
  int LocalNameStringId() override { return 6706; }
  CZVKString HelpTopic() override { return L"IDH_MarloPivotLock_command.htm"; }
};

// MarloObjectEnable3dTweening: "tweening_3d_enabled".
class CMarloObjectEnable3dTweeningCmd : public CMarloObjectFlagCommand {
 public:
  CMarloObjectEnable3dTweeningCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloObjectEnable3dTweening"; }
  int LocalNameStringId() override { return 12200; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloObjectEnable3DTweening_command";
  }
};

// MarloEnableObject: "enabled".
class CMarloObjectEnableCmd : public CMarloObjectFlagCommand {
 public:
  CMarloObjectEnableCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloEnableObject"; }
  int LocalNameStringId() override { return 6905; }
  CZVKString HelpTopic() override { return L"object_properties.htm#MarloEnableObject_command"; }
};

// MarloPivotDisplay: "show_pivot".
class CMarloObjectShowPivotCmd : public CMarloObjectFlagCommand {
 public:
  CMarloObjectShowPivotCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloPivotDisplay"; }
  int LocalNameStringId() override { return 5805; }
  CZVKString HelpTopic() override { return L"document_properties.htm#MarloPivotDisplay_command"; }
};

// MarloShowPivotPath: "show_pivot_path", with a fourth option, Points, that
// asks instead, once for all picked objects, whether the path shows its
// points ("show_pivot_path_points"); the path setting then stays.
class CMarloObjectShowPivotPathCmd : public CMarloObjectFlagCommand {
 public:
  CMarloObjectShowPivotPathCmd();
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloShowPivotPath"; }
  int LocalNameStringId() override { return 5707; }
  CZVKString HelpTopic() override { return L"object_properties.htm#MarloShowPivotPath_command"; }

  // The points question and its answer applied to the list.
  static void PathPointsPass(CMarloObjectList& list);

 protected:
  int ExtraOptionText() const override;
  void OnExtraOption(CMarloObjectList& list) override { PathPointsPass(list); }
};
