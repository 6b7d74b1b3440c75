/*
 * Pairs the English command names and text ids with maker functions and turns that table into live
 * command objects. The constructor without arguments passes the whole table to the one that takes
 * rows, which calls the makers from the first row to the last and keeps the pointers in
 * m_commands. The destructor frees them from the back, so a command built later is gone before one
 * built earlier. To add a command, include its header, add a row and raise kMarloCommandCount by
 * one; if the rows and the count disagree, the build stops.
 */
#include "commands/MarloCommandTable.h"

#include "commands/CMarloAddKeyframeCmd.h"
#include "commands/CMarloAnimationCmds.h"
#include "commands/CMarloEmailNotificationCmd.h"
#include "commands/CMarloEntityAnimationCmds.h"
#include "commands/CMarloEntityFileCmds.h"
#include "commands/CMarloHelpCommands.h"
#include "commands/CMarloHierarchyCmds.h"
#include "commands/CMarloIkCmds.h"
#include "commands/CMarloKeyframeTickCmds.h"
#include "commands/CMarloObjectConstraintCmds.h"
#include "commands/CMarloObjectFlagCmds.h"
#include "commands/CMarloObjectSettingsCmds.h"
#include "commands/CMarloPivotCmds.h"
#include "commands/CMarloRenderAnimationCmd.h"
#include "commands/CMarloRenderPeripheryCmds.h"
#include "commands/CMarloRotateScaleCmds.h"
#include "commands/CMarloSaveObjectCsvFileCmd.h"
#include "commands/CMarloTimelineCmds.h"
#include "commands/CMarloViewCmds.h"
#include "commands/CMarloWindowToggleCmds.h"

namespace {

// Gives one plain function per command class, so that its address fits the row's make pointer
// although the classes differ. The object comes from new and belongs to the caller, here the list
// that deletes it in its destructor. A class used here needs a constructor that takes no
// arguments.
template <class T>
COrvexCommand* Make() {
  return new T;
}

}  // namespace

// The array is a static local, so the returned pointer stays good after the call and no caller may
// free it. The position of a row decides when its command is built. The check after the array
// compares only the number of rows; a wrong text id or a maker of another class in a row would
// still compile.
const MarloCommandRow* MarloCommandTable() {
  // clang-format off
  static const MarloCommandRow kRows[] = {
      {L"MarloAnimateEntity", 13700, &Make<CMarloAnimateEntityCmd>},
      {L"MarloCopyChain", 14200, &Make<CMarloCopyChainCmd>},
      {L"MarloRemoveAllEntityAnimation", 13800, &Make<CMarloEntityDestroyDataCmd>},
      {L"MarloPivotLock", 6706, &Make<CMarloObjectLockPivotCmd>},
      {L"MarloSelectParent", 12700, &Make<CMarloObjectSetParentCmd>},
      {L"MarloOrientPivot", 13900, &Make<CMarloOrientPivotCmd>},
      {L"MarloResetPivot", 13600, &Make<CMarloResetPivotCmd>},
      {L"MarloRotatePivot", 12500, &Make<CMarloRotatePivotCmd>},
      {L"MarloSaveObjectCSVFile", 12900, &Make<CMarloSaveObjectCsvFileCmd>},
      {L"MarloAbout", 200, &Make<CMarloAboutCmd>},
      {L"MarloAddKeyframe", 300, &Make<CMarloAddKeyframeCmd>},
      {L"MarloPlaceProxyPoint", 400, &Make<CMarloAddProxyPointCmd>},
      {L"MarloAnimate", 500, &Make<CMarloAnimateButtonCmd>},
      {L"MarloAnimationSets", 600, &Make<CMarloAnimationCmd>},
      {L"MarloAnimationLimits", 700, &Make<CMarloAnimationLimitsCmd>},
      {L"MarloAnimationManager", 800, &Make<CMarloAnimationManagerCmd>},
      {L"Marlo", 0, &Make<CMarloCmd>},
      {L"MarloCopyKeyframe", 11100, &Make<CMarloCopyKeyframeCmd>},
      {L"MarloCurveEditor", 1200, &Make<CMarloCurveEditorCmd>},
      {L"MarloDeleteKeyframe", 11000, &Make<CMarloDeleteKeyframeCmd>},
      {L"MarloEmailNotification", 11800, &Make<CMarloEmailNotificationCmd>},
      {L"MarloHelp", 1400, &Make<CMarloHelpCmd>},
      {L"MarloIkProperties", 10900, &Make<CMarloIkPropertiesCmd>},
      {L"MarloKeyframeEditor", 1500, &Make<CMarloKeyframeEditorCmd>},
      {L"MarloLinkChain", 1600, &Make<CMarloLinkChainCmd>},
      {L"MarloLoadEntityFromFile", 11700, &Make<CMarloLoadEntityFromFileCmd>},
      {L"MarloMoveKeyframe", 11200, &Make<CMarloMoveKeyframeCmd>},
      {L"MarloNamedViewsWizard", 1700, &Make<CMarloNamedViewsAnimationCmd>},
      {L"MarloLooping", 1900, &Make<CMarloObjectAnimationLimitsCmd>},
      {L"MarloChangeConstraintHeading", 2000, &Make<CMarloObjectConstraintHeadingCmd>},
      {L"MarloConstrainObjectLookAlong", 7705, &Make<CMarloObjectConstraintLookAlongCmd>},
      {L"MarloConstrainObjectLookAt", 7605, &Make<CMarloObjectConstraintLookAtCmd>},
      {L"MarloObjectConstraintsManager", 9700, &Make<CMarloObjectConstraintManagerCmd>},
      {L"MarloConstrainObjectToPath", 7402, &Make<CMarloObjectConstraintToPathCmd>},
      {L"MarloConstrainObjectToPivot", 7303, &Make<CMarloObjectConstraintToPivotCmd>},
      {L"MarloMatchAnimationProperties", 7202, &Make<CMarloObjectCopyDataCmd>},
      {L"MarloObjectEnable3dTweening", 12200, &Make<CMarloObjectEnable3dTweeningCmd>},
      {L"MarloEnableObject", 6905, &Make<CMarloObjectEnableCmd>},
      {L"MarloObjectIkProperties", 6800, &Make<CMarloObjectIKPropertiesCmd>},
      {L"MarloMovePivot", 6505, &Make<CMarloObjectMovePivotCmd>},
      {L"MarloRemoveKeyframes", 9800, &Make<CMarloObjectRemoveAnimationCmd>},
      {L"MarloObjectResetIk", 9900, &Make<CMarloObjectResetIKCmd>},
      {L"MarloChangeRotationOrder", 6009, &Make<CMarloObjectRotationOrderCmd>},
      {L"MarloSelectChildren", 5904, &Make<CMarloObjectSetChildrenCmd>},
      {L"MarloPivotDisplay", 5805, &Make<CMarloObjectShowPivotCmd>},
      {L"MarloShowPivotPath", 5707, &Make<CMarloObjectShowPivotPathCmd>},
      {L"MarloAdvancedHierarchySettings", 5511, &Make<CMarloParentChildControlsCmd>},
      {L"MarloPlayDead", 10000, &Make<CMarloPlayDeadCmd>},
      {L"MarloPreCalculateIk", 10100, &Make<CMarloPreCalculateIk>},
      {L"MarloPreviewAnimation", 5404, &Make<CMarloPreviewCmd>},
      {L"MarloRefreshScene", -1, &Make<CMarloRefreshSceneCmd>},
      {L"MarloRenderAnimation", 5329, &Make<CMarloRenderAnimationCmd>},
      {L"MarloRenderFileCollection", 12100, &Make<CMarloRenderFileCollectionCmd>},
      {L"MarloRotate", 5003, &Make<CMarloRotateCmd>},
      {L"MarloSaveEntityToFile", 11600, &Make<CMarloSaveEntityToFileCmd>},
      {L"MarloScale", 4902, &Make<CMarloScaleCmd>},
      {L"MarloScaleKeyframes", 11300, &Make<CMarloScaleKeyframeCmd>},
      {L"MarloSetCurrentTick", 4803, &Make<CMarloSetCurrentTickCmd>},
      {L"MarloTimeline", 4305, &Make<CMarloTimelineCmd>},
      {L"MarloTimelineDeleteTicks", 11500, &Make<CMarloTimelineDeleteTicksCmd>},
      {L"MarloSetTimelineDisplayRange", 4203, &Make<CMarloTimelineDisplayRangeCmd>},
      {L"MarloTimelineInsertTicks", 11400, &Make<CMarloTimelineInsertTicksCmd>},
      {L"MarloVideoEncoder", 10400, &Make<CMarloVideoEncoderCmd>},
      {L"MarloConstrainViewportLookAlong", 3501, &Make<CMarloViewConstraintCameraLookAlongCmd>},
      {L"MarloConstrainViewportCameraToPath", 3401, &Make<CMarloViewConstraintCameraToPathCmd>},
      {L"MarloConstrainViewportCameraToObjectPivot", 3301, &Make<CMarloViewConstraintCameraToPivotCmd>},
      {L"MarloViewConstraintsManager", 10600, &Make<CMarloViewConstraintsManagerCmd>},
      {L"MarloConstrainViewportTargetToPath", 3101, &Make<CMarloViewConstraintTargetToPathCmd>},
      {L"MarloConstrainViewportTargetToObjectPivot", 3001, &Make<CMarloViewConstraintTargetToPivotCmd>},
      {L"MarloEnableView", 2705, &Make<CMarloViewEnableCmd>},
      {L"MarloShowViewPath", 2308, &Make<CMarloViewShowPathCmd>},
      {L"MarloUseSphericalTweening", 2204, &Make<CMarloViewSphericalTweeningCmd>},
      {L"MarloWebPage", 2103, &Make<CMarloWebPageCmd>},
  };
  // clang-format on
  static_assert(sizeof(kRows) / sizeof(kRows[0]) == kMarloCommandCount);
  return kRows;
}

// Delegates to the other constructor, so a shorter table passed in by a caller is built by exactly
// the same steps as the full one.
CMarloCommands::CMarloCommands() : CMarloCommands(MarloCommandTable(), kMarloCommandCount) {}

// Reads exactly count rows, so rows must point to at least that many; with a count of 0 it is not
// read and the list stays empty.
CMarloCommands::CMarloCommands(const MarloCommandRow* rows, int count) {
  for (int i = 0; i < count; ++i) {
    // A row without a maker leaves no gap, so an index into the list is not always a row number.
    // With three rows whose middle one has a null maker, Count() gives 2 and Command(1) is the
    // command of the third row.
    if (rows[i].make != nullptr) m_commands.push_back(rows[i].make());
  }
}

CMarloCommands::~CMarloCommands() {
  // A vector promises no such order for its own elements and would not delete what the pointers
  // refer to, so both are done by hand. The pointer is taken off only after its object is deleted,
  // which means that Count() still includes a command while its destructor runs.
  while (!m_commands.empty()) {
    delete m_commands.back();
    m_commands.pop_back();
  }
}

// The eight bytes in the inner braces are the last two groups of the written form, B7B5 and
// 2454DEF58003, in reading order.
GUID CMarloCmd::CommandGuid() {
  // {2A4F0C6D-0A66-4C02-B7B5-2454DEF58003}
  return {0x2A4F0C6D, 0x0A66, 0x4C02, {0xB7, 0xB5, 0x24, 0x54, 0xDE, 0xF5, 0x80, 0x03}};
}

// Replaces the base class's run entirely and ignores the context, so a scripted and an interactive
// run end the same way.
COrvexCommand::result CMarloCmd::Execute(const COrvexCommandContext&) { return success; }
