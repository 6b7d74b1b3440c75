/*
 * Sets keys at a tick on the picked entities, one property per round, and then lets their tweening
 * be edited. Execute settles the kind of entity, and Run picks the entities and repeats the
 * questions for tick, property, components and value before SetKeyframeValues writes. A component
 * mask (bit 0 for X, bit 1 for Y, bit 2 for Z, 0 for no choice made) travels from AskComponents
 * through prompt, value and write. Rotation and scale are asked as one vector but stored as three
 * per-axis parameters, so code touching them goes through AxesOf. The handles live across the
 * rounds and must be released before the scene refresh is requested.
 */
#include "commands/CMarloAddKeyframeCmd.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <limits>
#include <string>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "CQvVukRegisteredProperty.h"
#include "CZVKSimpleTypeCollection.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "ZVKCLocale.h"
#include "ZVKTimeStamp.h"
#include "shared/MarloXformUtilities.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloAnimatableProperties;
using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframeParameterTweening;
using Marlo2SDK::IMarloKeyframes;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Texts (the command's name is 300).
constexpr int kMaskXText = 302;
constexpr int kMaskYText = 303;
constexpr int kMaskZText = 304;
constexpr int kMaskXYText = 305;
constexpr int kMaskXZText = 306;
constexpr int kMaskYZText = 307;
constexpr int kMaskXYZText = 308;
constexpr int kTrueText = 309;
constexpr int kFalseText = 310;
constexpr int kWhatToKeyText = 311;
constexpr int kEmptyKeyframeText = 312;
constexpr int kCurrentValuesText = 313;
constexpr int kPropertyText = 314;
constexpr int kRenderPropertyText = 315;
constexpr int kWhichPropertyText = 316;
constexpr int kBoolValueText = 324;
constexpr int kBadFormText = 325;
constexpr int kNoValueText = 326;
constexpr int kUnknownKindText = 327;
constexpr int kValuesDifferText = 328;
constexpr int kComponentsText = 341;
constexpr int kRotationComponentsText = 342;
constexpr int kScaleComponentsText = 343;
constexpr int kTranslationPromptText = 344;
constexpr int kRotationPromptText = 345;
constexpr int kScalePromptText = 346;
constexpr int kComponentsOfText = 347;
constexpr int kNextTickText = 348;
// The entity command base's tick prompt.
constexpr int kTickText = 1308;

// The component options in the order offered, with their masks.
struct MaskOption {
  // Names the option in AskComponents and, through ComponentMaskText, the same components in the
  // value prompt.
  int text;
  // Bit 0 is X, bit 1 is Y and bit 2 is Z, so 5 (1 + 4) means X and Z. The writing code tests the
  // same bits as 1 << axis.
  int mask;
};
// AskComponents turns the picked option's number back into a row of this table, so the options
// have to be added in exactly this order.
constexpr MaskOption kMaskOptions[] = {
    {kMaskXYZText, 7}, {kMaskXYText, 3}, {kMaskXZText, 5}, {kMaskYZText, 6},
    {kMaskXText, 1},   {kMaskYText, 2},  {kMaskZText, 4},
};

// The position is the axis number (0 X, 1 Y, 2 Z), shared with the mask bits and with Component
// and SetComponent. Reordering would key a value on the wrong axis.
const GUID* const kRotationAxes[] = {&Ids::RotationX, &Ids::RotationY, &Ids::RotationZ};
const GUID* const kScaleAxes[] = {&Ids::ScaleX, &Ids::ScaleY, &Ids::ScaleZ};

// The per-axis parameters that rotation and scale are keyed in; null for
// any other property.
const GUID* const* AxesOf(const GUID& id) {
  if (id == Ids::Rotation) return kRotationAxes;
  if (id == Ids::Scale) return kScaleAxes;
  // Callers take null to mean that the property is stored whole under its own id.
  return nullptr;
}

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

void PrintLine(int textId) { OrvexApp().Print((Text(textId) + L"\n").AsWide()); }

// Takes the text by value, so the caller's copy keeps its blanks. A name of two words comes back
// as one.
CZVKString WithoutBlanks(CZVKString text) {
  text.RemoveAnsi(' ');
  return text;
}

// The first n comma-separated fields of the text as numbers (the caller has
// checked them with IsNumberList); fields missing give 0.
std::vector<double> LeadingNumbers(const wchar_t* text, int n) {
  // For n = 2 the text "1,2.5" gives 1 and 2.5; for n = 4 the text "1,2" gives 1, 2, 0, 0. The
  // result has n entries in each case, so callers can index it without a check.
  std::vector<double> numbers;
  const wchar_t* field = text;
  for (int i = 0; i < n; ++i) {
    wchar_t* end = nullptr;
    // The locale is passed explicitly so that the reading does not depend on the process locale,
    // where a comma could be the decimal sign and swallow the field separator.
    numbers.push_back(field != nullptr ? wcstod_l(field, &end, ZVKCLocale()) : 0.0);
    // Moves on by searching for the next comma rather than from where the number ended, so blanks
    // after a number do no harm. Once no comma is left, field stays null and the remaining entries
    // become 0.
    field = field != nullptr ? std::wcschr(field, L',') : nullptr;
    if (field != nullptr) ++field;
  }
  return numbers;
}

// An axis other than 0 or 1 reads z; there is no range check, so callers keep to 0 to 2.
double Component(const XG_3dVector& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// The conditional yields the member itself, not a copy, so the assignment changes v.
void SetComponent(XG_3dVector& v, int axis, double value) {
  (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
}

// The kind is carried as a plain int between the questions and cast here without a check.
Marlo2SDK::CMarloEntity::eEntityType Kind(int kind) {
  return static_cast<Marlo2SDK::CMarloEntity::eEntityType>(kind);
}

}  // namespace

// {5C7E82B5-503A-421C-9BEA-160CB0E7A794}
const GUID CMarloAddKeyframeCmd::EmptyKeyframeId = {
    0x5C7E82B5, 0x503A, 0x421C, {0x9B, 0xEA, 0x16, 0x0C, 0xB0, 0xE7, 0xA7, 0x94}};
// {226AB69B-CE4B-47CE-A255-5208745D095A}
const GUID CMarloAddKeyframeCmd::CurrentValuesId = {
    0x226AB69B, 0xCE4B, 0x47CE, {0xA2, 0x55, 0x52, 0x08, 0x74, 0x5D, 0x09, 0x5A}};

GUID CMarloAddKeyframeCmd::CommandGuid() {
  // {10450DB6-3911-47CC-8DF1-DF70FDE273DA}
  return {0x10450DB6, 0x3911, 0x47CC, {0x8D, 0xF1, 0xDF, 0x70, 0xFD, 0xE2, 0x73, 0xDA}};
}

// Asks just for the kind and leaves the rest to Run, which can therefore also be started with a
// kind that is already known.
COrvexCommand::result CMarloAddKeyframeCmd::Execute(const COrvexCommandContext& context) {
  int kind = 0;
  if (!AskEntityKind(kind, false)) return cancel;
  return Run(context, kind);
}

// Leaving the loop does not undo earlier rounds: with a key written at tick 10 and the next tick
// question cancelled, m_wrote is still true and the run ends in success.
COrvexCommand::result CMarloAddKeyframeCmd::Run(const COrvexCommandContext& context, int kind) {
  // A member outlives the run, so without this reset an earlier success would be reported again.
  m_wrote = false;
  XG_SimpleArray<GUID> ids;
  if (!PickEntities(context, kind, ids, true)) return cancel;
  Handles handles = EntityHandles(ids, kind);

  int tick = 0;
  bool another = AskTick(kTickText, tick);
  while (another) {
    GUID id{};
    if (!AskProperty(context.Document(), handles, kind, id)) break;
    int mask = 0;
    const CMarloAnimatableProperty property(id);
    // A registered vector property skips this question and keeps mask 0, which the later steps
    // read as the whole value.
    if (property.ParamSource() == CMarloAnimatableProperty::BuiltIn &&
        property.ValueType() == CQvVukVariant::vtVector3d) {
      // Result 2 (Enter) may go on, because AskComponents has then set the mask to all components.
      if (AskComponents(id, mask) == 1) break;
    }
    CQvVukVariant value;
    const int asked = AskParameterValue(handles, tick, id, mask, value);
    // 0 is a value to write and 2 is Enter without one; any other answer ends the rounds. After
    // Enter nothing is written, yet the tweening menus below still open for the tick.
    if (asked != 0 && asked != 2) break;
    if (asked == 0 && SetKeyframeValues(handles, kind, tick, id, mask, value)) m_wrote = true;

    // The menus edit the parameters the value went into; the command's own
    // ids have none and end the rounds.
    const std::vector<GUID> stored = StoredParameterIds(id, mask);
    if (stored.empty()) break;
    // The first id can stand for the rest because several ids occur just for the axes of one
    // rotation or scale.
    const auto tweening = CMarloAnimatableProperty(stored.front()).TweeningType();
    // A property whose tweening is neither of the two kinds below keeps this 1, and the rounds end
    // after its value is written.
    int menu = 1;
    if (tweening == IMarloKeyframeParameterTweening::Point3d) {
      menu = EditPointTweening(handles, tick, stored);
    } else if (tweening == IMarloKeyframeParameterTweening::RealNumber) {
      menu = EditRealTweening(handles, tick, stored);
    }
    if (menu == 1) break;
    another = AskTick(kNextTickText, tick);
  }
  // Each handle commits its entity's changes as it goes.
  handles.clear();
  if (!m_wrote) return cancel;
  // Requested after the handles are cleared, since their changes are committed on release and a
  // refresh before that could show the old state.
  SetRefreshScene(true);
  return success;
}

// ---- Property

void CMarloAddKeyframeCmd::FilterContentProperties(const COrvexDoc* document,
                                                   const Handles& handles,
                                                   XG_SimpleArray<GUID>& ids) {
  // With no document or no entities there is nothing to test against, and the list stays as it is.
  if (document == nullptr || handles.empty()) return;
  // Runs from the end so that removing an entry does not shift the ones still to be looked at.
  for (int i = ids.Count() - 1; i >= 0; --i) {
    const CQvVukRegisteredProperty* property =
        QvVukRegisteredPropertiesManager().FindProperty(ids[i]);
    // Ids that are not found, or whose property is of another category, stay in the list; the test
    // below is for content properties alone.
    if (property == nullptr || property->Category() != CQvVukRegisteredProperty::catContent) {
      continue;
    }
    for (const auto& handle : handles) {
      // A property stays only if it applies to each picked entity; one that it does not fit is
      // enough to drop it. The break is needed because a second Remove(i) would take out a
      // neighbouring id.
      if (!property->AppliesTo(*document, handle->EntityId())) {
        ids.Remove(i);
        break;
      }
    }
  }
}

// Both lists are built before the first question, because an option for a list is offered only
// when that list has entries. A second question then picks the property, and id is set only when
// true is returned.
bool CMarloAddKeyframeCmd::AskProperty(const COrvexDoc* document, const Handles& handles, int kind,
                                       GUID& id) {
  const CMarloAnimatableProperties properties;
  XG_SimpleArray<GUID> registered;
  properties.Properties(registered, Kind(kind), CMarloAnimatableProperty::Registered, true, true);
  if (kind == CMarloEntity::Content) FilterContentProperties(document, handles, registered);
  XG_SimpleArray<GUID> builtIn;
  // Objects and lights are offered rotation and scale as whole properties; StoredParameterIds and
  // SetKeyframeValues split them into axes later.
  if (kind == CMarloEntity::Object || kind == CMarloEntity::Light) {
    builtIn.Append(Ids::Translation);
    builtIn.Append(Ids::Rotation);
    builtIn.Append(Ids::Scale);
  } else {
    properties.Properties(builtIn, Kind(kind), CMarloAnimatableProperty::BuiltIn, true, true);
  }

  COrvexGetOption what;
  what.SetCommandPrompt(Text(kWhatToKeyText).AsWide());
  const int empty = what.AddCommandOption(CommandOptionName(kEmptyKeyframeText));
  const int current = what.AddCommandOption(CommandOptionName(kCurrentValuesText));
  // Option numbers start at 1, so -1 for an option not offered cannot match the chosen one.
  const int builtInOption =
      builtIn.Count() > 0 ? what.AddCommandOption(CommandOptionName(kPropertyText)) : -1;
  const int registeredOption =
      registered.Count() > 0 ? what.AddCommandOption(CommandOptionName(kRenderPropertyText)) : -1;
  if (what.GetOption() != COrvexGet::option) return false;
  const int chosen = what.OptionIndex();
  if (chosen == empty) {
    id = EmptyKeyframeId;
    return true;
  }
  if (chosen == current) {
    id = CurrentValuesId;
    return true;
  }
  const XG_SimpleArray<GUID>& list = chosen == builtInOption ? builtIn : registered;
  // The line above falls back to the registered list for anything that is not the built-in option,
  // so a choice that is neither must leave here, before that list is used.
  if (chosen != builtInOption && chosen != registeredOption) return false;

  COrvexGetOption which;
  which.SetCommandPrompt(Text(kWhichPropertyText).AsWide());
  for (int i = 0; i < list.Count(); ++i) {
    const CMarloAnimatableProperty property(list[i]);
    const CZVKString english = WithoutBlanks(property.Name(true));
    const CZVKString local = WithoutBlanks(property.Name(false));
    which.AddCommandOption(COrvexCommandOptionName(english.AsWide(), local.AsWide()));
  }
  if (which.GetOption() != COrvexGet::option) return false;
  // Options were added in list order and count from 1, so option 3 is list[2].
  const int index = which.OptionIndex() - 1;
  if (index < 0 || index >= list.Count()) return false;
  id = list[index];
  return true;
}

// ---- Components

int CMarloAddKeyframeCmd::AskComponents(const GUID& id, int& mask) {
  // Returns 0 for a chosen set, 1 to end the command and 2 for Enter, which selects all
  // components. The mask is left alone on 1.
  COrvexGetOption get;
  const int prompt = id == Ids::Rotation ? kRotationComponentsText
                     : id == Ids::Scale  ? kScaleComponentsText
                                         : kComponentsText;
  get.SetCommandPrompt(Text(prompt).AsWide());
  get.AcceptNothing(true);
  for (const MaskOption& option : kMaskOptions)
    get.AddCommandOption(CommandOptionName(option.text));
  switch (get.GetOption()) {
    case COrvexGet::option: {
      // Picking the second option gives index 1 and so mask 3, X and Y.
      const int index = get.OptionIndex() - 1;
      if (index < 0 || index >= static_cast<int>(std::size(kMaskOptions))) return 1;
      mask = kMaskOptions[index].mask;
      return 0;
    }
    case COrvexGet::nothing:
      mask = kMaskAll;
      return 2;
    default:
      return 1;
  }
}

// Goes from mask back to option text, so 5 gives the text of the XZ option. A mask found in no
// row, such as 0, gives question marks.
CZVKString CMarloAddKeyframeCmd::ComponentMaskText(int mask) {
  for (const MaskOption& option : kMaskOptions) {
    if (option.mask == mask) return Text(option.text);
  }
  return L"???";
}

// Reduces a vector to the part being asked for: (1, 2, 3) gives the number 1 for mask 1 and the
// pair (1, 3) for mask 5. The type of the result matters, as AskValue chooses its getter by it.
CQvVukVariant CMarloAddKeyframeCmd::ExtractComponents(const CQvVukVariant& value, int mask) {
  if (value.Type() != CQvVukVariant::vtVector3d) return value;
  const XG_3dVector v = value.AsVector3d();
  switch (mask) {
    case 1:
      return CQvVukVariant(v.x);
    case 2:
      return CQvVukVariant(v.y);
    case 4:
      return CQvVukVariant(v.z);
    case 3:
      return CQvVukVariant(XG_2dVector(v.x, v.y));
    case 5:
      return CQvVukVariant(XG_2dVector(v.x, v.z));
    case 6:
      return CQvVukVariant(XG_2dVector(v.y, v.z));
    // Mask 0 and the full set keep the whole vector.
    default:
      return value;
  }
}

// The reverse of ExtractComponents: the pair (1, 3) merged into (0, 0, 0) with mask 5 gives (1, 0,
// 3).
void CMarloAddKeyframeCmd::MergeComponents(const CQvVukVariant& value, CQvVukVariant& target,
                                           int mask) {
  // With no component choice, or a target that is not a vector, there is nothing to keep and the
  // value replaces the target entirely.
  if (mask == 0 || target.Type() != CQvVukVariant::vtVector3d) {
    target = value;
    return;
  }
  XG_3dVector t = target.AsVector3d();
  if (value.Type() == CQvVukVariant::vtDouble) {
    const double d = value.AsDouble();
    if (mask == 1) t.x = d;
    if (mask == 2) t.y = d;
    if (mask == 4) t.z = d;
  } else if (value.Type() == CQvVukVariant::vtVector2d) {
    const XG_2dVector p = value.AsVector2d();
    if (mask == 3) t = XG_3dVector(p.x, p.y, t.z);
    if (mask == 5) t = XG_3dVector(p.x, t.y, p.y);
    if (mask == 6) t = XG_3dVector(t.x, p.x, p.y);
  } else {
    // A value that is neither a number nor a pair is taken as a whole vector, as entered when all
    // components were chosen.
    t = value.AsVector3d();
  }
  target.SetValue(t);
}

std::vector<GUID> CMarloAddKeyframeCmd::StoredParameterIds(const GUID& id, int mask) {
  const GUID* const* axes = AxesOf(id);
  // A property without axis parameters is stored under its own id whatever the mask, even if just
  // X was chosen.
  if (axes == nullptr) return {id};
  std::vector<GUID> ids;
  for (int axis = 0; axis < 3; ++axis) {
    // Mask 5 on rotation gives RotationX and RotationZ; mask 0 gives all three.
    if (mask == 0 || (mask & (1 << axis)) != 0) ids.push_back(*axes[axis]);
  }
  return ids;
}

// ---- Values

CQvVukVariant CMarloAddKeyframeCmd::CurrentParameterValue(const Handles& handles, int tick,
                                                          const GUID& id, int mask) {
  const CQvVukVariant defaultValue = CMarloAnimatableProperty(id).DefaultValue();
  CZVKSimpleTypeCollection<CQvVukVariant> found;
  for (const auto& handle : handles) {
    IMarloKeyframes* keyframes = handle->Keyframes();
    IMarloKeyframe* keyframe = keyframes != nullptr ? keyframes->Keyframe(tick) : nullptr;
    // An entity without a keyframe here is left out instead of counting as the default: with one
    // entity keyed at 5 and another not keyed, 5 is still shown.
    if (keyframe == nullptr) continue;
    const GUID* const* axes = AxesOf(id);
    if (axes == nullptr) {
      if (IMarloKeyframeParameter* parameter = keyframe->Parameter(id)) {
        found.Add(ExtractComponents(parameter->Value(), mask));
      }
      continue;
    }
    // Rotation and scale are keyed per axis: the axes keyed there, the
    // default for the others.
    XG_3dVector v = defaultValue.AsVector3d();
    // A keyframe may hold other parameters and none of these axes. Without this flag the bare
    // default would then be counted as a key and could make the values seem to differ.
    bool keyed = false;
    for (int axis = 0; axis < 3; ++axis) {
      if (IMarloKeyframeParameter* parameter = keyframe->Parameter(*axes[axis])) {
        SetComponent(v, axis, parameter->Value().AsDouble());
        keyed = true;
      }
    }
    if (keyed) found.Add(ExtractComponents(CQvVukVariant(v), mask));
  }
  // The default is cut to the same components, so the prompt gets the same kind of value whether
  // or not a key was found.
  CQvVukVariant value = ExtractComponents(defaultValue, mask);
  if (found.AllSame()) {
    const bool taken = found.First(value);
    (void)taken;
  } else if (!found.IsEmpty()) {
    // Differing keys leave the default in place with a mark on it, which AskParameterValue reads
    // to add a note to the prompt.
    value.SetVaries(true);
  }
  return value;
}

int CMarloAddKeyframeCmd::AskParameterValue(const Handles& handles, int tick, const GUID& id,
                                            int mask, CQvVukVariant& value) {
  // These two choices have no value to type. Null together with 0 lets Run go straight on to
  // SetKeyframeValues, which tells them apart by id.
  if (id == EmptyKeyframeId || id == CurrentValuesId) {
    value.SetNull();
    return 0;
  }
  const CQvVukVariant current = CurrentParameterValue(handles, tick, id, mask);
  const CMarloAnimatableProperty property(id);
  CZVKString prompt = id == Ids::Translation ? Text(kTranslationPromptText)
                      : id == Ids::Rotation  ? Text(kRotationPromptText)
                      : id == Ids::Scale     ? Text(kScalePromptText)
                                             : WithoutBlanks(property.Name(false));
  if (mask != 0) {
    CZVKString components;
    components.Format(Text(kComponentsOfText).AsWide(), ComponentMaskText(mask).AsWide());
    CZVKString both;
    both.Format(L"%S %S", prompt.AsWide(), components.AsWide());
    prompt = both;
  }
  if (current.Varies()) prompt += L" " + Text(kValuesDifferText);

  CQvVukVariant entered;
  const int asked = AskValue(prompt, current, entered);
  if (asked == 2) return 2;
  // A refused form (3) is folded into 1 here, so it ends the rounds just as a cancel does.
  if (asked != 0) return 1;
  // Builds a full vector even if one component was typed: 7 for mask 1 gives 7 and the default's Y
  // and Z. SetKeyframeValues takes just the masked components from it, so the filler does not
  // reach the entities.
  value = property.DefaultValue();
  MergeComponents(entered, value, mask);
  return 0;
}

// Returns 0 with value set, 1 for cancel, 2 when nothing was entered and 3 after printing why the
// entry was refused; value is untouched unless 0 is returned. The type of defaultValue decides
// which getter asks and which type comes back.
int CMarloAddKeyframeCmd::AskValue(const CZVKString& prompt, const CQvVukVariant& defaultValue,
                                   CQvVukVariant& value, bool useLimits, double lower,
                                   double upper) {
  CQvVukVariant given;
  COrvexGet::result answer = COrvexGet::no_result;
  // A form that was typed but is not the kind's: 325.
  auto refuse = [](int textId) {
    PrintLine(textId);
    return 3;
  };
  switch (defaultValue.Type()) {
    case CQvVukVariant::vtBool: {
      COrvexGetOption get;
      get.SetCommandPrompt(prompt.AsWide());
      get.AcceptNothing(true);
      bool flag = defaultValue.AsBool();
      get.AddCommandOptionToggle(CommandOptionName(kBoolValueText), CommandOptionValue(kFalseText),
                                 CommandOptionValue(kTrueText), flag, &flag);
      answer = get.GetOption();
      // Picking the toggle flips flag through the pointer and is itself the answer. Enter leaves
      // given null and so counts as no value.
      if (answer == COrvexGet::option) given.SetValue(flag);
      break;
    }
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble: {
      const bool integer = defaultValue.Type() == CQvVukVariant::vtInteger;
      COrvexGetNumber number;
      COrvexGetInteger whole;
      // A reference to one of the two getters, so that the set-up and the call below are shared
      // without copying either.
      COrvexGetNumber& get = integer ? whole : number;
      get.SetCommandPrompt(prompt.AsWide());
      get.AcceptNothing(true);
      get.SetDefaultNumber(defaultValue.AsDouble());
      const bool single = defaultValue.Type() == CQvVukVariant::vtFloat;
      // An infinite bound stands for no limit and is not passed to the getter further down.
      double lowest = useLimits ? lower : -HUGE_VAL;
      double highest = useLimits ? upper : HUGE_VAL;
      // An integer or a float holds less than a typed number may be: the
      // getter refuses (and asks again for) a number outside the kind's
      // range, so the conversion below never leaves it.
      if (integer || single) {
        const double kindHighest = integer ? static_cast<double>(std::numeric_limits<int>::max())
                                           : static_cast<double>(std::numeric_limits<float>::max());
        const double kindLowest =
            integer ? static_cast<double>(std::numeric_limits<int>::min()) : -kindHighest;
        // Keeps the narrower of the caller's bound and the kind's: a lower limit of 0 on an
        // integer stays 0.
        lowest = std::max(lowest, kindLowest);
        highest = std::min(highest, kindHighest);
      }
      if (lowest > -HUGE_VAL) get.SetLowerLimit(lowest);
      if (highest < HUGE_VAL) get.SetUpperLimit(highest);
      answer = get.GetNumber();
      if (answer == COrvexGet::number) {
        if (integer) {
          given.SetValue(static_cast<int>(get.Number()));
        } else if (single) {
          given.SetValue(static_cast<float>(get.Number()));
        } else {
          given.SetValue(get.Number());
        }
      }
      break;
    }
    case CQvVukVariant::vtColor: {
      COrvexGetColor get;
      get.SetCommandPrompt(prompt.AsWide());
      get.AcceptNothing(true);
      const CQvVukColor shown = defaultValue.AsVukColor();
      get.SetDefaultColor(shown.ToXGColor());
      answer = get.GetColor();
      if (answer == COrvexGet::color) {
        CQvVukColor color(get.Color());
        // The chosen colour takes over the alpha of the value shown, so changing the colour does
        // not change its transparency.
        color.SetAlpha(shown.FAlpha());
        given.SetValue(color);
      }
      break;
    }
    case CQvVukVariant::vtVector3d: {
      COrvexGetPoint get;
      get.SetCommandPrompt(prompt.AsWide());
      get.AcceptNothing(true);
      const XG_3dVector shown = defaultValue.AsVector3d();
      get.SetDefaultPoint(XG_3dPoint(shown.x, shown.y, shown.z));
      answer = get.GetPoint();
      if (answer == COrvexGet::point) {
        const XG_3dPoint p = get.Point();
        given.SetValue(XG_3dVector(p.x, p.y, p.z));
      }
      break;
    }
    case CQvVukVariant::vtString:
    case CQvVukVariant::vtVector2d:
    case CQvVukVariant::vtUuid:
    case CQvVukVariant::vtMatrix:
    case CQvVukVariant::vtTime:
    case CQvVukVariant::vtPoint4d: {
      // These kinds have no getter of their own and are typed as text, then checked and converted
      // by kind below.
      COrvexGetString get;
      get.SetCommandPrompt(prompt.AsWide());
      get.AcceptNothing(true);
      // A time shows as the stamp it is typed as.
      const CZVKString shown = defaultValue.Type() == CQvVukVariant::vtTime
                                   ? ZVKTimeToString(defaultValue.AsTime())
                                   : CZVKString(defaultValue.AsString().GetString());
      get.SetDefaultString(shown.AsWide());
      answer = get.GetString();
      if (answer != COrvexGet::string) break;
      const CZVKString text(get.String());
      switch (defaultValue.Type()) {
        case CQvVukVariant::vtString:
          given.SetValue(text.AsWide());
          break;
        case CQvVukVariant::vtVector2d: {
          // The form is checked first because LeadingNumbers reports no error and would turn a bad
          // field into 0.
          if (!text.IsNumberList2()) return refuse(kBadFormText);
          const std::vector<double> n = LeadingNumbers(text.AsWide(), 2);
          given.SetValue(XG_2dVector(n[0], n[1]));
          break;
        }
        case CQvVukVariant::vtUuid: {
          bool read = false;
          const GUID id = CQvVukVariant(text.AsWide()).AsUuid(&read);
          // Text that is no UUID would key the nil id.
          if (text.Length() == 0 || !read) return refuse(kBadFormText);
          given.SetValue(id);
          break;
        }
        case CQvVukVariant::vtMatrix:
          if (!text.IsNumberList16()) return refuse(kBadFormText);
          given.SetValue(XformFromText(text.AsWide()));
          break;
        case CQvVukVariant::vtTime:
          if (!text.IsTimeStamp()) return refuse(kBadFormText);
          given.SetTime(ZVKTimeFromString(text.AsWide()));
          break;
        default: {
          if (!text.IsNumberList(4)) return refuse(kBadFormText);
          const std::vector<double> n = LeadingNumbers(text.AsWide(), 4);
          given.SetValue(XG_4dPoint(n[0], n[1], n[2], n[3]));
          break;
        }
      }
      break;
    }
    default:
      return refuse(kUnknownKindText);
  }
  // Tested before the null check, since given is null after a cancel too and would otherwise pass
  // for Enter.
  if (answer == COrvexGet::cancel) return 1;
  // Enter, or a getter that produced no value.
  if (given.IsNull()) return 2;
  if (given.Varies()) return refuse(kNoValueText);
  value = given;
  return 0;
}

// ---- Writing

bool CMarloAddKeyframeCmd::SetKeyframeValues(const Handles& handles, int kind, int tick,
                                             const GUID& id, int mask, const CQvVukVariant& value) {
  if (handles.empty()) return false;
  auto addEmpty = [tick](CMarloEntity& handle) {
    // An entity that has no keyframes collection is passed over.
    if (IMarloKeyframes* keyframes = handle.Keyframes()) keyframes->AddKeyframe(tick);
  };
  if (id == EmptyKeyframeId) {
    for (const auto& handle : handles) addEmpty(*handle);
    return true;
  }

  if (id == CurrentValuesId) {
    const CMarloAnimatableProperties properties;
    XG_SimpleArray<GUID> keyable;
    properties.Properties(keyable, Kind(kind), CMarloAnimatableProperty::Registered, true, true);
    properties.Properties(keyable, Kind(kind), CMarloAnimatableProperty::BuiltIn, true, true);
    for (const auto& handle : handles) {
      IMarloKeyframes* keyframes = handle->Keyframes();
      if (keyframes == nullptr) continue;
      for (int i = 0; i < keyable.Count(); ++i) {
        const GUID& p = keyable[i];
        // Keys just the properties that already have a key on this entity, so the choice does not
        // start animating others.
        if (keyframes->KeyframeCount(p) <= 0) continue;
        // Read before the keyframe and its parameter are added, so it is the value given by the
        // keys already there.
        CQvVukVariant v = handle->TweenedValue(static_cast<double>(tick), p);
        if (v.IsNull()) {
          v = CMarloAnimatableProperty(p).CurrentUnAnimatedValue(handle->EntityId(), Kind(kind));
        }
        IMarloKeyframe* keyframe = keyframes->AddKeyframe(tick);
        IMarloKeyframeParameter* parameter =
            keyframe != nullptr ? keyframe->AddParameter(p) : nullptr;
        if (parameter != nullptr) parameter->SetValue(v);
      }
      // An entity with nothing keyed still gets its keyframe at the tick, and
      // the entities after it get their values as well.
      if (keyframes->Keyframe(tick) == nullptr) addEmpty(*handle);
    }
    return true;
  }

  const CQvVukVariant defaultValue = CMarloAnimatableProperty(id).DefaultValue();
  const GUID* const* axes = AxesOf(id);
  for (const auto& handle : handles) {
    // Each entity gets its own copy, because a partial mask mixes the entry with the entity's own
    // values: X = 7 on translations (1, 2, 3) and (4, 5, 6) writes (7, 2, 3) and (7, 5, 6).
    CQvVukVariant w = value;
    if (mask != 0 && mask != kMaskAll) {
      // The components not chosen keep what the entity has at the tick, its
      // key there first, else its tweened value; the default only where it
      // has neither.
      CQvVukVariant base;
      // For rotation and scale no base is looked up: the axes not chosen are not written at all,
      // so the default can fill them.
      if (axes == nullptr && !handle->Parameter(id, tick, base)) {
        base = handle->TweenedValue(static_cast<double>(tick), id);
      }
      if (base.Type() != CQvVukVariant::vtVector3d) base = defaultValue;
      XG_3dVector r = base.AsVector3d();
      const XG_3dVector entered = value.AsVector3d();
      for (int axis = 0; axis < 3; ++axis) {
        if ((mask & (1 << axis)) != 0) SetComponent(r, axis, Component(entered, axis));
      }
      w.SetValue(r);
    } else if (mask == kMaskAll) {
      w.SetValue(value.AsVector3d());
    }
    if (axes != nullptr) {
      const XG_3dVector r = w.AsVector3d();
      for (int axis = 0; axis < 3; ++axis) {
        // An axis that was not chosen gets no key, not even one with its present value. Mask 0
        // writes all three.
        if (mask != 0 && (mask & (1 << axis)) == 0) continue;
        handle->SetParameter(*axes[axis], tick, CQvVukVariant(Component(r, axis)), true);
      }
    } else {
      // Stored whole under one id, which is why the components not chosen had to be filled in
      // above.
      handle->SetParameter(id, tick, w, true);
    }
  }
  return true;
}
