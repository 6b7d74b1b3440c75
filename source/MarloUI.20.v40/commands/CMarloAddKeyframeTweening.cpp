// MarloAddKeyframe's tweening menus: after a property is keyed, the tweening
// settings of its parameters at the tick, on every picked entity. The menus
// show the entities' present settings and write each value at once.

#include <COrvexGet.h>

#include <cassert>
#include <iterator>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "CMarloSmartObject.h"
#include "CZVKSimpleTypeCollection.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "IMarloKeyframes.h"
#include "commands/CMarloAddKeyframeCmd.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using Marlo2SDK::IMarloKeyframes;
using Cmd = CMarloAddKeyframeCmd;
using Point = IMarloKeyframeParameter3DPointTweening;
using Real = IMarloKeyframeParameterRealNumberTweening;

// Texts.
constexpr int kTweeningText = 318;
constexpr int kCurvePathText = 319;
constexpr int kTravelText = 320;
constexpr int kIncomingText = 321;
constexpr int kOutgoingText = 322;
constexpr int kMatchText = 323;
constexpr int kTangentTypeText = 332;
constexpr int kTensionText = 333;
constexpr int kBiasText = 334;
constexpr int kContinuityText = 335;
constexpr int kMatchEaseText = 336;
constexpr int kEaseInText = 337;
constexpr int kEaseOutText = 338;
constexpr int kAutoThresholdText = 339;

// The tangent kinds' list entries, in list order, with their core numbers;
// the real-number list stops before step.
struct TangentEntry {
  int text;
  int kind;
};
constexpr TangentEntry kTangentEntries[] = {{329, 1}, {330, 2}, {331, 3}, {340, 5}};
constexpr int kPointTangentCount = 4;
constexpr int kRealTangentCount = 3;
constexpr int kCardinal = 2;
constexpr int kKochanekBartels = 3;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// One setting of a tweening interface: getter and setter of its kind.
template <class I>
struct Setting {
  bool (I::*getBool)() const = nullptr;
  void (I::*setBool)(bool) = nullptr;
  int (I::*getInt)() const = nullptr;
  void (I::*setInt)(int) = nullptr;
  double (I::*getReal)() const = nullptr;
  void (I::*setReal)(double) = nullptr;

  CQvVukVariant Read(const I& tweening) const {
    if (getBool != nullptr) return CQvVukVariant((tweening.*getBool)());
    if (getInt != nullptr) return CQvVukVariant((tweening.*getInt)());
    return CQvVukVariant((tweening.*getReal)());
  }
  void Write(I& tweening, const CQvVukVariant& value) const {
    if (setBool != nullptr) {
      (tweening.*setBool)(value.AsBool());
    } else if (setInt != nullptr) {
      (tweening.*setInt)(value.AsInteger());
    } else {
      (tweening.*setReal)(value.AsDouble());
    }
  }
};

template <class I>
constexpr Setting<I> Flag(bool (I::*get)() const, void (I::*set)(bool)) {
  return {get, set, nullptr, nullptr, nullptr, nullptr};
}
template <class I>
constexpr Setting<I> Kind(int (I::*get)() const, void (I::*set)(int)) {
  return {nullptr, nullptr, get, set, nullptr, nullptr};
}
template <class I>
constexpr Setting<I> Number(double (I::*get)() const, void (I::*set)(double)) {
  return {nullptr, nullptr, nullptr, nullptr, get, set};
}

// In the order of CMarloAddKeyframeCmd::PointSetting.
const Setting<Point> kPointSettings[] = {
    Flag(&Point::MatchCurvePathInputOutput, &Point::SetMatchCurvePathInputOutput),
    Kind(&Point::IncomingCurvePathTangentType, &Point::SetIncomingCurvePathTangentType),
    Number(&Point::CurvePathInputTension, &Point::SetCurvePathInputTension),
    Number(&Point::CurvePathInputBias, &Point::SetCurvePathInputBias),
    Number(&Point::CurvePathInputContinuity, &Point::SetCurvePathInputContinuity),
    Kind(&Point::OutgoingCurvePathTangentType, &Point::SetOutgoingCurvePathTangentType),
    Number(&Point::CurvePathOutputTension, &Point::SetCurvePathOutputTension),
    Number(&Point::CurvePathOutputBias, &Point::SetCurvePathOutputBias),
    Number(&Point::CurvePathOutputContinuity, &Point::SetCurvePathOutputContinuity),
    Flag(&Point::MatchTravelInputOutput, &Point::SetMatchTravelInputOutput),
    Flag(&Point::MatchTravelEaseInOut, &Point::SetMatchTravelEaseInOut),
    Kind(&Point::IncomingTravelTangentType, &Point::SetIncomingTravelTangentType),
    Number(&Point::TravelInputTension, &Point::SetTravelInputTension),
    Number(&Point::TravelInputBias, &Point::SetTravelInputBias),
    Number(&Point::TravelInputContinuity, &Point::SetTravelInputContinuity),
    Number(&Point::TravelEaseIn, &Point::SetTravelEaseIn),
    Kind(&Point::OutgoingTravelTangentType, &Point::SetOutgoingTravelTangentType),
    Number(&Point::TravelOutputTension, &Point::SetTravelOutputTension),
    Number(&Point::TravelOutputBias, &Point::SetTravelOutputBias),
    Number(&Point::TravelOutputContinuity, &Point::SetTravelOutputContinuity),
    Number(&Point::TravelEaseOut, &Point::SetTravelEaseOut),
    Flag(&Point::AutoThreshold, &Point::SetAutoThreshold),
};
static_assert(std::size(kPointSettings) == Cmd::kPointSettingCount);

// In the order of CMarloAddKeyframeCmd::RealSetting.
const Setting<Real> kRealSettings[] = {
    Flag(&Real::MatchInputOutput, &Real::SetMatchInputOutput),
    Flag(&Real::MatchEaseInOut, &Real::SetMatchEaseInOut),
    Kind(&Real::IncomingTangentType, &Real::SetIncomingTangentType),
    Number(&Real::InputTension, &Real::SetInputTension),
    Number(&Real::InputBias, &Real::SetInputBias),
    Number(&Real::InputContinuity, &Real::SetInputContinuity),
    Number(&Real::EaseIn, &Real::SetEaseIn),
    Kind(&Real::OutgoingTangentType, &Real::SetOutgoingTangentType),
    Number(&Real::OutputTension, &Real::SetOutputTension),
    Number(&Real::OutputBias, &Real::SetOutputBias),
    Number(&Real::OutputContinuity, &Real::SetOutputContinuity),
    Number(&Real::EaseOut, &Real::SetEaseOut),
    Flag(&Real::AutoThreshold, &Real::SetAutoThreshold),
};
static_assert(std::size(kRealSettings) == Cmd::kRealSettingCount);

// The tweening of the kind of the parameter of the id in the keyframe; null
// when there is none of that kind.
template <class I>
I* TweeningOf(IMarloKeyframe* keyframe, const GUID& id) {
  IMarloKeyframeParameter* parameter = keyframe != nullptr ? keyframe->Parameter(id) : nullptr;
  return parameter != nullptr ? dynamic_cast<I*>(parameter->Tweening()) : nullptr;
}

// The settings of the handles' parameters, per index: the common value, else
// the default (marked as varying where markVaries).
template <class I, std::size_t N>
void CurrentSettings(const Cmd::Handles& handles, int tick, const std::vector<GUID>& ids,
                     const Setting<I> (&table)[N], const std::vector<CQvVukVariant>& defaults,
                     bool markVaries, std::vector<CQvVukVariant>& settings) {
  std::vector<CZVKSimpleTypeCollection<CQvVukVariant>> found(N);
  for (const auto& handle : handles) {
    IMarloKeyframes* keyframes = handle->Keyframes();
    IMarloKeyframe* keyframe = keyframes != nullptr ? keyframes->Keyframe(tick) : nullptr;
    for (const GUID& id : ids) {
      const I* tweening = TweeningOf<I>(keyframe, id);
      if (tweening == nullptr) continue;
      for (std::size_t i = 0; i < N; ++i) found[i].Add(table[i].Read(*tweening));
    }
  }
  settings = defaults;
  for (std::size_t i = 0; i < N; ++i) {
    if (found[i].AllSame()) {
      settings[i] = found[i].Element(0);
    } else if (!found[i].IsEmpty() && markVaries) {
      settings[i].SetVaries(true);
    }
  }
}

// The settings of a new parameter of the id on a scratch object.
template <class I, std::size_t N>
void DefaultSettings(const GUID& id, const Setting<I> (&table)[N],
                     std::vector<CQvVukVariant>& settings) {
  settings.assign(N, CQvVukVariant());
  Marlo2SDK::CMarloSmartObject scratch{GUID{}};
  IMarloKeyframes* keyframes = scratch.Keyframes();
  IMarloKeyframe* keyframe = keyframes != nullptr ? keyframes->AddKeyframe(0) : nullptr;
  IMarloKeyframeParameter* parameter = keyframe != nullptr ? keyframe->AddParameter(id) : nullptr;
  const I* tweening = parameter != nullptr ? dynamic_cast<I*>(parameter->Tweening()) : nullptr;
  assert(tweening != nullptr && "a new parameter has tweening settings of its property's kind");
  if (tweening != nullptr) {
    for (std::size_t i = 0; i < N; ++i) settings[i] = table[i].Read(*tweening);
  }
  scratch.UndoModification();
}

// Writes the setting on every handle's parameters at the tick, making the
// keyframe and the parameter (with the property's default value) where absent.
template <class I, std::size_t N>
bool WriteSetting(const Cmd::Handles& handles, int tick, const std::vector<GUID>& ids,
                  const Setting<I> (&table)[N], const CQvVukVariant& value, int index) {
  if (index < 0 || index >= static_cast<int>(N)) return false;
  bool wrote = false;
  for (const auto& handle : handles) {
    IMarloKeyframes* keyframes = handle->Keyframes();
    IMarloKeyframe* keyframe = keyframes != nullptr ? keyframes->AddKeyframe(tick) : nullptr;
    if (keyframe == nullptr) continue;
    for (const GUID& id : ids) {
      IMarloKeyframeParameter* parameter = keyframe->Parameter(id);
      if (parameter == nullptr) {
        parameter = keyframe->AddParameter(id);
        if (parameter == nullptr) continue;
        parameter->SetValue(CMarloAnimatableProperty(id).DefaultValue());
      }
      I* tweening = dynamic_cast<I*>(parameter->Tweening());
      if (tweening == nullptr) continue;
      table[static_cast<std::size_t>(index)].Write(*tweening, value);
      wrote = true;
    }
  }
  return wrote;
}

// A tangent-kind list: the list option named 332 with its entries, the
// present kind current (-1 when it is none of them). true with the chosen
// kind.
bool AskTangentKind(const CZVKString& prompt, int entries, int present, int& kind) {
  std::vector<COrvexCommandOptionValue> values;
  int current = -1;
  for (int i = 0; i < entries; ++i) {
    values.push_back(CommandOptionValue(kTangentEntries[i].text));
    if (kTangentEntries[i].kind == present) current = i;
  }
  COrvexGetOption get;
  get.SetCommandPrompt(prompt.AsWide());
  get.AcceptNothing(false);
  int chosen = current;
  get.AddCommandOptionList(CommandOptionName(kTangentTypeText), values, current, &chosen);
  if (get.GetOption() != COrvexGet::option) return false;
  chosen = get.OptionCurrentListIndex();
  if (chosen < 0 || chosen >= entries) return false;
  kind = kTangentEntries[chosen].kind;
  return true;
}

// The tangent menu's shape options for a tangent kind: tension for a
// cardinal spline, tension, bias and continuity for Kochanek-Bartels.
struct ShapeOptions {
  int tension = -1;
  int bias = -1;
  int continuity = -1;
};

ShapeOptions AddShapeOptions(COrvexGetOption& get, int kind) {
  ShapeOptions options;
  if (kind == kCardinal || kind == kKochanekBartels) {
    options.tension = get.AddCommandOption(CommandOptionName(kTensionText));
  }
  if (kind == kKochanekBartels) {
    options.bias = get.AddCommandOption(CommandOptionName(kBiasText));
    options.continuity = get.AddCommandOption(CommandOptionName(kContinuityText));
  }
  return options;
}

// Where a tweening table keeps its ease settings.
struct EaseSettings {
  int autoThreshold;
  int match;
  int in;
  int out;
};

// A tweening menu's ease options: the auto threshold always; while it is
// off, match and ease in, and ease out while in and out are not matched.
// -1 for an option not offered.
struct EaseOptions {
  int autoThreshold = -1;
  int match = -1;
  int in = -1;
  int out = -1;
};

EaseOptions AddEaseOptions(COrvexGetOption& menu, const std::vector<CQvVukVariant>& settings,
                           const EaseSettings& at) {
  EaseOptions options;
  options.autoThreshold = menu.AddCommandOption(CommandOptionName(kAutoThresholdText));
  if (!settings[static_cast<std::size_t>(at.autoThreshold)].AsBool()) {
    options.match = menu.AddCommandOption(CommandOptionName(kMatchEaseText));
    options.in = menu.AddCommandOption(CommandOptionName(kEaseInText));
    if (!settings[static_cast<std::size_t>(at.match)].AsBool()) {
      options.out = menu.AddCommandOption(CommandOptionName(kEaseOutText));
    }
  }
  return options;
}

// Asks the ease setting of the chosen option through edit: what edit
// returned, or -1 when the option is none of them.
template <class Edit>
int EditEase(int chosen, const EaseOptions& options, const EaseSettings& at, Edit& edit) {
  if (chosen == options.autoThreshold) return edit(at.autoThreshold, kAutoThresholdText);
  if (chosen == options.match) return edit(at.match, kMatchEaseText);
  if (chosen == options.in) return edit(at.in, kEaseInText, true, 0.0, 1.0);
  if (chosen == options.out) return edit(at.out, kEaseOutText, true, 0.0, 1.0);
  return -1;
}

// What the tangent menu of one end ends with, besides 0 (a shape value
// asked) and the code that ends the command (above 0).
constexpr int kTangentEnter = -1;
constexpr int kTangentKindSet = -2;

// The tangent menu of one end: its kind (from the first entries of the
// kinds' list) and the shape values the present kind has, which follow the
// kind's setting t in the table. Values are asked through edit; a new kind
// is written through write(t).
template <class Edit, class Write>
int EditTangent(const CZVKString& endName, int entries, std::vector<CQvVukVariant>& settings, int t,
                Edit& edit, Write& write) {
  const int kind = settings[static_cast<std::size_t>(t)].AsInteger();
  COrvexGetOption tangent;
  tangent.SetCommandPrompt(endName.AsWide());
  tangent.AcceptNothing(true);
  const int type = tangent.AddCommandOption(CommandOptionName(kTangentTypeText));
  const ShapeOptions shape = AddShapeOptions(tangent, kind);
  const COrvexGet::result answer = tangent.GetOption();
  if (answer == COrvexGet::nothing) return kTangentEnter;
  if (answer != COrvexGet::option) return 1;
  const int chosen = tangent.OptionIndex();
  int asked = -1;
  if (chosen == shape.tension) asked = edit(t + 1, kTensionText, true, -1.0, 1.0);
  if (chosen == shape.bias) asked = edit(t + 2, kBiasText, true, -1.0, 1.0);
  if (chosen == shape.continuity) asked = edit(t + 3, kContinuityText, true, -1.0, 1.0);
  if (asked >= 0) return asked;
  if (chosen != type) return 1;
  int chosenKind = 0;
  if (!AskTangentKind(endName, entries, kind, chosenKind)) return 1;
  settings[static_cast<std::size_t>(t)] = CQvVukVariant(chosenKind);
  write(t);
  return kTangentKindSet;
}

}  // namespace

void CMarloAddKeyframeCmd::DefaultPointTweening(std::vector<CQvVukVariant>& settings) {
  DefaultSettings(Marlo2SDK::MarloPropertyIds::Translation, kPointSettings, settings);
}

void CMarloAddKeyframeCmd::DefaultRealTweening(std::vector<CQvVukVariant>& settings) {
  DefaultSettings(Marlo2SDK::MarloPropertyIds::RotationX, kRealSettings, settings);
}

void CMarloAddKeyframeCmd::CurrentPointTweening(const Handles& handles, int tick,
                                                const std::vector<GUID>& ids,
                                                std::vector<CQvVukVariant>& settings) {
  std::vector<CQvVukVariant> defaults;
  DefaultPointTweening(defaults);
  // Path settings that differ show the default without a mark.
  CurrentSettings(handles, tick, ids, kPointSettings, defaults, false, settings);
}

void CMarloAddKeyframeCmd::CurrentRealTweening(const Handles& handles, int tick,
                                               const std::vector<GUID>& ids,
                                               std::vector<CQvVukVariant>& settings) {
  std::vector<CQvVukVariant> defaults;
  DefaultRealTweening(defaults);
  CurrentSettings(handles, tick, ids, kRealSettings, defaults, true, settings);
}

bool CMarloAddKeyframeCmd::SetPointTweening(const Handles& handles, int tick,
                                            const std::vector<GUID>& ids,
                                            const CQvVukVariant& value, int index) {
  const bool wrote = WriteSetting(handles, tick, ids, kPointSettings, value, index);
  m_wrote = m_wrote || wrote;
  return wrote;
}

bool CMarloAddKeyframeCmd::SetRealTweening(const Handles& handles, int tick,
                                           const std::vector<GUID>& ids, const CQvVukVariant& value,
                                           int index) {
  const bool wrote = WriteSetting(handles, tick, ids, kRealSettings, value, index);
  m_wrote = m_wrote || wrote;
  return wrote;
}

int CMarloAddKeyframeCmd::EditPointTweening(const Handles& handles, int tick,
                                            const std::vector<GUID>& ids) {
  std::vector<CQvVukVariant> s;
  CurrentPointTweening(handles, tick, ids, s);
  // Asks the setting at the index and writes it; 0 when a value was taken.
  auto edit = [&](int index, int promptText, bool limits = false, double lower = 0.0,
                  double upper = 0.0) {
    CQvVukVariant value;
    const int asked =
        AskValue(Text(promptText), s[static_cast<std::size_t>(index)], value, limits, lower, upper);
    if (asked != 0) return asked;
    s[static_cast<std::size_t>(index)] = value;
    SetPointTweening(handles, tick, ids, value, index);
    return 0;
  };
  auto write = [&](int index) {
    SetPointTweening(handles, tick, ids, s[static_cast<std::size_t>(index)], index);
  };
  const EaseSettings ease = {kPointAutoThreshold, kMatchTravelEaseInOut, kTravelEaseIn,
                             kTravelEaseOut};

  for (;;) {
    COrvexGetOption menu;
    menu.SetCommandPrompt(Text(kTweeningText).AsWide());
    menu.AcceptNothing(true);
    const int curvePath = menu.AddCommandOption(CommandOptionName(kCurvePathText));
    const int travel = menu.AddCommandOption(CommandOptionName(kTravelText));
    const EaseOptions easeOptions = AddEaseOptions(menu, s, ease);
    const COrvexGet::result answer = menu.GetOption();
    if (answer == COrvexGet::nothing) return 2;
    if (answer != COrvexGet::option) return 1;
    const int chosen = menu.OptionIndex();
    const int edited = EditEase(chosen, easeOptions, ease, edit);
    if (edited > 0) return edited;
    if (edited == 0) continue;
    if (chosen != curvePath && chosen != travel) return 1;

    // The side menu of the curve path or the travel.
    const bool isCurvePath = chosen == curvePath;
    const CZVKString sideName = Text(isCurvePath ? kCurvePathText : kTravelText);
    const int match = isCurvePath ? kMatchCurvePathInputOutput : kMatchTravelInputOutput;
    bool toMainMenu = false;
    while (!toMainMenu) {
      COrvexGetOption side;
      side.SetCommandPrompt(sideName.AsWide());
      side.AcceptNothing(true);
      const int matchOption = side.AddCommandOption(CommandOptionName(kMatchText));
      const int incoming = side.AddCommandOption(CommandOptionName(kIncomingText));
      const int outgoing = !s[static_cast<std::size_t>(match)].AsBool()
                               ? side.AddCommandOption(CommandOptionName(kOutgoingText))
                               : -1;
      if (side.GetOption() != COrvexGet::option) break;
      const int sideChoice = side.OptionIndex();
      if (sideChoice == matchOption) {
        const int asked = edit(match, kAutoThresholdText);
        if (asked != 0) return asked;
        continue;
      }
      if (sideChoice != incoming && sideChoice != outgoing) return 1;

      // The tangent menu of that end of that side.
      const bool isIncoming = sideChoice == incoming;
      const int t =
          isCurvePath ? (isIncoming ? kIncomingCurvePathTangentType : kOutgoingCurvePathTangentType)
                      : (isIncoming ? kIncomingTravelTangentType : kOutgoingTravelTangentType);
      const CZVKString endName = Text(isIncoming ? kIncomingText : kOutgoingText);
      const int asked = EditTangent(endName, kPointTangentCount, s, t, edit, write);
      if (asked == kTangentEnter) break;
      if (asked > 0) return asked;
      // A new kind goes back to the main menu; a shape value to this side's.
      toMainMenu = asked == kTangentKindSet;
    }
  }
}

int CMarloAddKeyframeCmd::EditRealTweening(const Handles& handles, int tick,
                                           const std::vector<GUID>& ids) {
  std::vector<CQvVukVariant> s;
  CurrentRealTweening(handles, tick, ids, s);
  auto edit = [&](int index, int promptText, bool limits = false, double lower = 0.0,
                  double upper = 0.0) {
    CQvVukVariant value;
    const int asked =
        AskValue(Text(promptText), s[static_cast<std::size_t>(index)], value, limits, lower, upper);
    if (asked != 0) return asked;
    s[static_cast<std::size_t>(index)] = value;
    SetRealTweening(handles, tick, ids, value, index);
    return 0;
  };
  auto write = [&](int index) {
    SetRealTweening(handles, tick, ids, s[static_cast<std::size_t>(index)], index);
  };
  const EaseSettings ease = {kRealAutoThreshold, kMatchEaseInOut, kEaseIn, kEaseOut};

  for (;;) {
    COrvexGetOption menu;
    menu.SetCommandPrompt(Text(kTweeningText).AsWide());
    menu.AcceptNothing(true);
    const int match = menu.AddCommandOption(CommandOptionName(kMatchText));
    const int incoming = menu.AddCommandOption(CommandOptionName(kIncomingText));
    const int outgoing = !s[kMatchInputOutput].AsBool()
                             ? menu.AddCommandOption(CommandOptionName(kOutgoingText))
                             : -1;
    const EaseOptions easeOptions = AddEaseOptions(menu, s, ease);
    const COrvexGet::result answer = menu.GetOption();
    if (answer == COrvexGet::nothing) return 2;
    if (answer != COrvexGet::option) return 1;
    const int chosen = menu.OptionIndex();
    const int edited = chosen == match ? edit(kMatchInputOutput, kAutoThresholdText)
                                       : EditEase(chosen, easeOptions, ease, edit);
    if (edited > 0) return edited;
    if (edited == 0) continue;
    if (chosen != incoming && chosen != outgoing) return 1;

    // The tangent menu of that end.
    const bool isIncoming = chosen == incoming;
    const int t = isIncoming ? kIncomingTangentType : kOutgoingTangentType;
    const CZVKString endName = Text(isIncoming ? kIncomingText : kOutgoingText);
    const int asked = EditTangent(endName, kRealTangentCount, s, t, edit, write);
    // Enter here goes on with the next tick, unlike the point menus.
    if (asked == kTangentEnter) return 0;
    if (asked > 0) return asked;
  }
}
