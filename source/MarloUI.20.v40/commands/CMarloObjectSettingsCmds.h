#pragma once

// The object settings commands: the loop of the picked objects
// (MarloLooping), the whole animation copied from one object onto others
// (MarloMatchAnimationProperties) and the Euler rotation order
// (MarloChangeRotationOrder). Looping and the rotation order open their
// dialog when run interactively and ask command-line options when run from a
// script. A value the picked animated objects disagree on is shown as varying
// and is written only when the person gives a new one. None opens an undo
// record of its own: the objects' handles commit their changes as they go.

#include <windows.h>

#include "commands/CMarloCommand.h"

class CMarloObjectList;
class COrvexGetObject;
class CQvVukVariant;

// MarloLooping: loop on or off, start and stop tick and repeats. Dialog:
// start from 0 to stop - 1, stop from start + 1 to the document's animation
// stop tick, repeats from 0 to 500; OK writes every field not left varying.
// Script: options Looping (Off/On), Start (0 to stop - 1), Stop (start + 1 to
// 2147483647) and Repeats (0 to 500), asked again after each; Enter writes
// every value that did not vary or that the person set. Every picked object
// is written, animated or not. 0 or 1; always asks for a refresh.
class CMarloObjectAnimationLimitsCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloLooping"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 1900; }
  CZVKString HelpTopic() override { return L"object_properties.htm#MarloLooping_command"; }

  // The loop values of the getter's animated objects. Each variant becomes
  // the common value, or is marked varying where they differ (the start then
  // takes the largest start, the stop the smallest stop; the others keep the
  // caller's value). Without an animated object all four keep the caller's.
  static void GatherLoopValues(const COrvexGetObject& get, CQvVukVariant& enabled,
                               CQvVukVariant& start, CQvVukVariant& stop, CQvVukVariant& repeats);
};

// MarloMatchAnimationProperties: objects to change, then the object whose
// animation they take (keyframes, constraints and settings; each keeps its
// own pivot and place). A source without animation copies nothing. The
// changed objects are selected again; the scene is refreshed after a copy.
// 0, or 1 when a pick is cancelled.
class CMarloObjectCopyDataCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloMatchAnimationProperties"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 7202; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloMatchAnimationProperties_command";
  }
};

// MarloChangeRotationOrder: 0 XYZ, 1 XZY, 2 YXZ, 3 YZX, 4 ZXY, 5 ZYX. Dialog:
// OK writes the checked order, nothing when none is checked. Script: the
// prompt shows the current order ("Varies" while the animated objects
// differ); option Order picks one and asks again; Enter writes it, or nothing
// while it varies. Every picked object is written. 0, 1 on cancel, 3 for any
// other answer; no refresh.
class CMarloObjectRotationOrderCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloChangeRotationOrder"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 6009; }
  CZVKString HelpTopic() override {
    return L"object_properties.htm#MarloChangeRotationOrder_command";
  }

  // The order the list's animated objects share; 0 when none is animated,
  // -1 when they differ.
  static int CommonRotationOrder(CMarloObjectList& list);
};
