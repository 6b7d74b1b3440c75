#pragma once

// MarloAddKeyframe: keys entities of one kind from the command line. After the
// kind and the pick, each round asks a tick and what to key there: an empty
// keyframe, the entities' current values, or one property with a typed value,
// whose tweening settings can then be edited in nested option menus
// (CMarloAddKeyframeTweening.cpp). The rounds end with a cancel or when no
// tick is given; the handles commit their changes when the run deletes them.
//
// Helper results: 0 a value was given, 1 stop (cancel), 2 nothing (Enter),
// 3 the value was refused (a message is printed).

#include <CQvVukVariant.h>
#include <XG_SimpleArray.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "CZVKString.h"
#include "commands/CMarloEntityCommand.h"

class COrvexDoc;

namespace Marlo2SDK {
class CMarloEntity;
}

class CMarloAddKeyframeCmd : public CMarloEntityCommand {
 public:
  using Handles = CMarloEntityHandles;

  // Ids of the command's own choices; no property has them.
  static const GUID EmptyKeyframeId;
  static const GUID CurrentValuesId;

  // Component masks of a 3-D vector: bits 1 X, 2 Y, 4 Z; 0 the whole value.
  enum { kMaskX = 1, kMaskY = 2, kMaskZ = 4, kMaskAll = 7 };

  // The settings' numbers in the menus' tables (the order of reading,
  // defaults and writing).
  enum PointSetting {
    kMatchCurvePathInputOutput = 0,
    kIncomingCurvePathTangentType = 1,
    kCurvePathInputTension = 2,
    kCurvePathInputBias = 3,
    kCurvePathInputContinuity = 4,
    kOutgoingCurvePathTangentType = 5,
    kCurvePathOutputTension = 6,
    kCurvePathOutputBias = 7,
    kCurvePathOutputContinuity = 8,
    kMatchTravelInputOutput = 9,
    kMatchTravelEaseInOut = 10,
    kIncomingTravelTangentType = 11,
    kTravelInputTension = 12,
    kTravelInputBias = 13,
    kTravelInputContinuity = 14,
    kTravelEaseIn = 15,
    kOutgoingTravelTangentType = 16,
    kTravelOutputTension = 17,
    kTravelOutputBias = 18,
    kTravelOutputContinuity = 19,
    kTravelEaseOut = 20,
    kPointAutoThreshold = 21,
    kPointSettingCount = 22,
  };
  enum RealSetting {
    kMatchInputOutput = 0,
    kMatchEaseInOut = 1,
    kIncomingTangentType = 2,
    kInputTension = 3,
    kInputBias = 4,
    kInputContinuity = 5,
    kEaseIn = 6,
    kOutgoingTangentType = 7,
    kOutputTension = 8,
    kOutputBias = 9,
    kOutputContinuity = 10,
    kEaseOut = 11,
    kRealAutoThreshold = 12,
    kRealSettingCount = 13,
  };

  // ---- The command
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloAddKeyframe"; }
  // 0 (and a scene refresh) when the run wrote anything, else 1.
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 300; }
  CZVKString HelpTopic() override { return L"keyframes.htm"; }

  using CMarloCommand::Run;
  // Pick, then the tick rounds; the result as Execute's.
  result Run(const COrvexCommandContext& context, int kind);

  // ---- The steps of a round
  // Which property to key (or one of the two ids of the command's own).
  bool AskProperty(const COrvexDoc* document, const Handles& handles, int kind, GUID& id);
  // Which components of a 3-D vector; Enter gives all three (result 2).
  int AskComponents(const GUID& id, int& mask);
  // The value to key; for the command's own ids nothing is asked (0, null value).
  int AskParameterValue(const Handles& handles, int tick, const GUID& id, int mask,
                        CQvVukVariant& value);
  // One value of the default's kind. The limits apply to integers and reals;
  // an integer or a float outside its kind's range is refused and asked
  // again, never converted.
  int AskValue(const CZVKString& prompt, const CQvVukVariant& defaultValue, CQvVukVariant& value,
               bool useLimits = false, double lower = 0.0, double upper = 0.0);
  // Writes the keyframes; true when any handle was given something.
  bool SetKeyframeValues(const Handles& handles, int kind, int tick, const GUID& id, int mask,
                         const CQvVukVariant& value);
  // The value the handles' keyframes at the tick hold (reduced by the mask):
  // their common value, else the property's reduced default, marked as
  // varying when they differ.
  CQvVukVariant CurrentParameterValue(const Handles& handles, int tick, const GUID& id, int mask);
  // Drops the render-content properties that do not apply to every picked
  // content.
  void FilterContentProperties(const COrvexDoc* document, const Handles& handles,
                               XG_SimpleArray<GUID>& ids);

  // ---- Tweening menus (CMarloAddKeyframeTweening.cpp). Results 0, 2 and 3
  // go on to the next tick prompt, 1 stops. ids are the stored parameters
  // the menu edits together.
  int EditPointTweening(const Handles& handles, int tick, const std::vector<GUID>& ids);
  int EditRealTweening(const Handles& handles, int tick, const std::vector<GUID>& ids);
  void CurrentPointTweening(const Handles& handles, int tick, const std::vector<GUID>& ids,
                            std::vector<CQvVukVariant>& settings);
  void CurrentRealTweening(const Handles& handles, int tick, const std::vector<GUID>& ids,
                           std::vector<CQvVukVariant>& settings);
  static void DefaultPointTweening(std::vector<CQvVukVariant>& settings);
  static void DefaultRealTweening(std::vector<CQvVukVariant>& settings);
  // Writes one setting on every handle; true when any was written.
  bool SetPointTweening(const Handles& handles, int tick, const std::vector<GUID>& ids,
                        const CQvVukVariant& value, int index);
  bool SetRealTweening(const Handles& handles, int tick, const std::vector<GUID>& ids,
                       const CQvVukVariant& value, int index);

  // ---- Components
  static CQvVukVariant ExtractComponents(const CQvVukVariant& value, int mask);
  static void MergeComponents(const CQvVukVariant& value, CQvVukVariant& target, int mask);
  // The mask's option text ("XY"); "???" for a mask no option has.
  static CZVKString ComponentMaskText(int mask);
  // The parameters a keyed property is stored in: the chosen axes' own
  // parameters for rotation and scale (all three for mask 0), else the id.
  static std::vector<GUID> StoredParameterIds(const GUID& id, int mask);

 private:
  // Whether the run has written anything; reset at the start of each run.
  bool m_wrote = false;
};
