/*
 * Four IK commands: edit the document's IK settings, edit the constraints of picked objects, put
 * the IK translation, rotation and scaling of animated lights and objects back to neutral, and
 * sample the IK cache afresh. The two editing commands open a host page when interactive and run
 * option menus when scripted. Each menu loop builds a new getter per turn, while locals outside
 * the loop carry the shown values from turn to turn. The object menus share one CMarloObjectList:
 * CommonValue finds what to show, and only what the user chose is written, so values that differ
 * between objects survive. Cancel in the top object menu takes back the whole run; cancel in a
 * submenu only leaves that submenu.
 */
#include "commands/CMarloIkCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <XG_SimpleArray.h>
#include <XG_UUID.h>

#include <algorithm>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "panels/MarloPanelHelpers.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

// Texts of MarloIkProperties: the prompt, the toggles' values and the four
// options.
constexpr int kDocumentPromptText = 10901;
constexpr int kIkEnabledText = 10902;
constexpr int kDocumentOnText = 10903;
constexpr int kDocumentOffText = 10904;
constexpr int kSamplesText = 10905;
constexpr int kPrecalculateText = 10906;
constexpr int kShowTagText = 10907;

// Texts of MarloObjectIkProperties.
constexpr int kObjectsPromptText = 6801;
constexpr int kTopPromptText = 6802;
// Translation, rotation, scaling: kind + this.
constexpr int kFirstKindText = 6803;
constexpr int kKindPromptText = 6806;
constexpr int kAxesText = 6807;
// The limits option and the limits menu's prompt.
constexpr int kLimitsText = 6808;
// x min, x max, y min, y max, z min, z max: index + this.
constexpr int kFirstLimitText = 6809;
constexpr int kAxisPromptText = 6815;
// x, y, z: index + this.
constexpr int kFirstAxisText = 6816;
constexpr int kObjectOnText = 6819;
constexpr int kObjectOffText = 6820;
constexpr int kPriorityText = 6821;
constexpr int kFirstPriorityText = 6822;
constexpr int kBoundsText = 6825;
constexpr int kFirstTransformTypeText = 6826;
constexpr int kTransformTypeText = 6831;
// Serves twice, as the option's name and as the prompt of the menu it opens; kGlobalConstraintText
// and kTargetText do the same.
constexpr int kJointText = 6832;
constexpr int kGlobalConstraintText = 6833;
constexpr int kTargetText = 6834;
constexpr int kTargetTypeText = 6835;
constexpr int kFirstTargetTypeText = 6836;

// Each count must fit its run of consecutive text ids: five transform types take 6826 to 6830,
// three priorities 6822 to 6824, three target types 6836 to 6838. A sixth transform type would
// show 6831, the name of the option itself.
constexpr int kTransformTypeCount = 5;
constexpr int kPriorityCount = 3;
constexpr int kTargetTypeCount = 3;
constexpr int kKindCount = 3;
// Shown when the objects' target types differ.
constexpr int kTargetTypeWhenVarying = 2;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// Null when the list has no handle at the index or the handle has no constraints. Callers pass
// over such an object, so a mixed list is edited as far as it can be.
IMarloObjectConstraints* Constraints(CMarloObjectList& list, int index) {
  CMarloSmartObject* handle = list.SmartObject(index);
  return handle != nullptr ? handle->ObjectConstraints() : nullptr;
}

IMarloObjectProperties* Settings(CMarloObjectList& list, int index) {
  CMarloSmartObject* handle = list.SmartObject(index);
  return handle != nullptr ? handle->ObjectProperties() : nullptr;
}

// Guards the index into the four kind tables below. The edit methods that take a kind test it
// before they touch a table.
bool ValidKind(int kind) { return kind >= 0 && kind < kKindCount; }

// Place i of the list shows text firstText + i, so the order of the texts fixes what a list index
// means to the callers that convert it.
std::vector<COrvexCommandOptionValue> ListValues(int firstText, int count) {
  std::vector<COrvexCommandOptionValue> values;
  for (int i = 0; i < count; ++i) values.push_back(CommandOptionValue(firstText + i));
  return values;
}

// The common value of what each object gives; false when they differ or
// none gives one.
template <class T, class Read>
bool CommonValue(CMarloObjectList& list, Read read, T& common) {
  // Objects whose read returns false do not count: 50, none, 50 gives 50 and true. With 50 and 0
  // the result is false but common already holds 50, so a caller must set its own default after a
  // false return.
  bool any = false;
  for (int i = 0; i < list.Count(); ++i) {
    T value{};
    if (!read(i, value)) continue;
    if (any && !(value == common)) return false;
    common = value;
    any = true;
  }
  return any;
}

// One kind's three axis flags (x, y, z) of the objects' constraints.
struct FlagSet {
  // Pointers to the getter and setter let EditFlags serve the joint's axes and the global
  // constraint's axes with the same code.
  void (IMarloObjectConstraints::*read)(bool&, bool&, bool&) const;
  void (IMarloObjectConstraints::*write)(bool, bool, bool);
};

// Indexed by kind: 0 translation, 1 rotation, 2 scaling. The menus add their kind options in this
// order from kFirstKindText, so rows and texts must be reordered together.
constexpr FlagSet kJointAxes[kKindCount] = {
    {&IMarloObjectConstraints::JointTranslationAxis,
     &IMarloObjectConstraints::SetJointTranslationAxis},
    {&IMarloObjectConstraints::JointRotationAxis, &IMarloObjectConstraints::SetJointRotationAxis},
    {&IMarloObjectConstraints::JointScalingAxis, &IMarloObjectConstraints::SetJointScalingAxis},
};

constexpr FlagSet kGlobalConstraintAxes[kKindCount] = {
    {&IMarloObjectConstraints::GlobalConstraintTranslation,
     &IMarloObjectConstraints::SetGlobalConstraintTranslation},
    {&IMarloObjectConstraints::GlobalConstraintRotation,
     &IMarloObjectConstraints::SetGlobalConstraintRotation},
    {&IMarloObjectConstraints::GlobalConstraintScaling,
     &IMarloObjectConstraints::SetGlobalConstraintScaling},
};

// One kind's six limits (x min, x max, y min, y max, z min, z max).
struct LimitSet {
  // The six places must alternate minimum and maximum, since ShownJointLimits tells them apart by
  // even and odd index.
  void (IMarloObjectConstraints::*read)(double&, double&, double&, double&, double&, double&) const;
  void (IMarloObjectConstraints::*write)(double, double, double, double, double, double);
};

constexpr LimitSet kJointLimits[kKindCount] = {
    {&IMarloObjectConstraints::JointTranslationBounds,
     &IMarloObjectConstraints::SetJointTranslationBounds},
    {&IMarloObjectConstraints::JointRotationBounds,
     &IMarloObjectConstraints::SetJointRotationBounds},
    {&IMarloObjectConstraints::JointScalingBounds, &IMarloObjectConstraints::SetJointScalingBounds},
};

// The three flags' menu: each shown as the objects' common value, off where
// they differ; Enter writes the flags chosen at least once.
bool EditFlags(CMarloObjectList& objects, const FlagSet& set) {
  bool shown[3] = {false, false, false};
  // Each axis is compared on its own, so objects that differ in x still show their common y and z.
  for (int axis = 0; axis < 3; ++axis) {
    bool common = false;
    if (CommonValue<bool>(
            objects,
            [&](int i, bool& value) {
              IMarloObjectConstraints* constraints = Constraints(objects, i);
              if (constraints == nullptr) return false;
              bool flags[3] = {false, false, false};
              (constraints->*set.read)(flags[0], flags[1], flags[2]);
              value = flags[axis];
              return true;
            },
            common))
      shown[axis] = common;
  }
  bool chosen[3] = {false, false, false};
  // The toggles write into shown, and the next turn's getter starts from it. The objects are
  // touched only after the loop, so an answer other than Enter or an option leaves them as they
  // were.
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kAxisPromptText).AsWide());
    get.AcceptNothing(true);
    for (int axis = 0; axis < 3; ++axis) {
      get.AddCommandOptionToggle(CommandOptionName(kFirstAxisText + axis),
                                 CommandOptionValue(kObjectOffText),
                                 CommandOptionValue(kObjectOnText), shown[axis], &shown[axis]);
    }
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::nothing) break;
    if (answer != COrvexGet::option) return false;
    // Option indices start at 1 and the toggles are the only options, so index 2 is axis 1, y.
    const int picked = get.OptionIndex() - 1;
    // Stays set when a toggle is switched back. That lets a user level objects that differ: x
    // shown off, switched on and off again, is written as off to each of them.
    if (picked >= 0 && picked < 3) chosen[picked] = true;
  }
  // The setter takes all three flags, so each object's own are read first and only the chosen ones
  // replaced. With x alone chosen as on, (off, on, off) becomes (on, on, off) and (on, off, off)
  // stays as it is.
  for (int i = 0; i < objects.Count(); ++i) {
    IMarloObjectConstraints* constraints = Constraints(objects, i);
    if (constraints == nullptr) continue;
    bool flags[3] = {false, false, false};
    (constraints->*set.read)(flags[0], flags[1], flags[2]);
    for (int axis = 0; axis < 3; ++axis) {
      if (chosen[axis]) flags[axis] = shown[axis];
    }
    (constraints->*set.write)(flags[0], flags[1], flags[2]);
  }
  return true;
}

// The joint's kind menu: its axes and its limits, until Enter or cancel.
void EditJointKind(CMarloObjectList& objects, int kind) {
  // The two submenus write to the objects on their own Enter and their results are not used here.
  // Cancel in one comes back to this menu, and leaving this menu keeps what they wrote.
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kKindPromptText).AsWide());
    get.AcceptNothing(true);
    const int axes = get.AddCommandOption(CommandOptionName(kAxesText));
    const int limits = get.AddCommandOption(CommandOptionName(kLimitsText));
    if (get.GetOption() != COrvexGet::option) return;
    if (get.OptionIndex() == axes) CMarloObjectIKPropertiesCmd::EditJointAxes(objects, kind);
    if (get.OptionIndex() == limits) CMarloObjectIKPropertiesCmd::EditJointLimits(objects, kind);
  }
}

// Enter: the nil id for every object. An object: its id for every object
// but itself, which gets nil (no object is its own goal's target).
void PickGlobalConstraintTarget(CMarloObjectList& objects) {
  COrvexGetObject get;
  get.SetCommandPrompt(Text(kTargetText).AsWide());
  // Keeps objects that are already selected from being taken as the target without a pick.
  get.EnablePreSelect(false);
  get.AcceptNothing(true);
  const COrvexGet::result answer = get.GetObjects(1, 1);
  GUID target = XG_nil_uuid;
  // An object answer with no host object behind it falls through to the return below and changes
  // nothing, as cancel does. Only Enter goes on with the nil id.
  if (answer == COrvexGet::object && get.Object(0) != nullptr) {
    target = get.Object(0)->ModelObjectId();
  } else if (answer != COrvexGet::nothing) {
    return;
  }
  for (int i = 0; i < objects.Count(); ++i) {
    IMarloObjectConstraints* constraints = Constraints(objects, i);
    if (constraints == nullptr) continue;
    // Constraints gave a pointer through this index's handle, so the handle is not tested again.
    // If A and B are edited and B is picked, A gets B's id and B gets nil.
    const CMarloSmartObject* handle = objects.SmartObject(i);
    const bool itself = IsEqualGUID(handle->EntityId(), target);
    constraints->SetGlobalConstraintTarget(itself ? XG_nil_uuid : target);
  }
}

}  // namespace

// ---- MarloIkProperties

GUID CMarloIkPropertiesCmd::CommandGuid() {
  // {AE0346BF-B067-4592-B504-A5181AD96E9D}
  return {0xAE0346BF, 0xB067, 0x4592, {0xB5, 0x04, 0xA5, 0x18, 0x1A, 0xD9, 0x6E, 0x9D}};
}

// An interactive run leaves the editing to the host's document properties page; a scripted one
// asks for the same command's settings through options.
COrvexCommand::result CMarloIkPropertiesCmd::Execute(const COrvexCommandContext& context) {
  if (!context.IsInteractive()) return EditDocumentIkSettings();
  return OrvexApp().RunScript(L"_DocumentPropertiesPage _Marlo", 1) ? success : cancel;
}

COrvexCommand::result CMarloIkPropertiesCmd::EditDocumentIkSettings() {
  CMarloDocument document;
  IMarloDocumentProperties* settings = document.DocumentProperties();
  if (settings == nullptr) return failure;
  // The options work on these copies, and the document is written only after Enter. Cancel or a
  // failed answer therefore leaves nothing to take back.
  bool enabled = settings->IkEnabled();
  bool precalculate = settings->PrecalculateIk();
  int samples = settings->IkPrecalcSamples();
  bool showTag = settings->ShowIkTag();
  // A named string outlives the getter that receives its pointer; the pointer of a temporary would
  // end with the statement that adds the option, before GetOption runs.
  const CZVKString samplesPrompt = Text(kSamplesText);
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kDocumentPromptText).AsWide());
    get.AcceptNothing(true);
    get.AddCommandOptionToggle(CommandOptionName(kIkEnabledText),
                               CommandOptionValue(kDocumentOffText),
                               CommandOptionValue(kDocumentOnText), enabled, &enabled);
    get.AddCommandOptionToggle(CommandOptionName(kPrecalculateText),
                               CommandOptionValue(kDocumentOffText),
                               CommandOptionValue(kDocumentOnText), precalculate, &precalculate);
    // The last argument keeps the sample count at 1 or more.
    get.AddCommandOptionInteger(CommandOptionName(kSamplesText), &samples, samplesPrompt.AsWide(),
                                1);
    get.AddCommandOptionToggle(CommandOptionName(kShowTagText),
                               CommandOptionValue(kDocumentOffText),
                               CommandOptionValue(kDocumentOnText), showTag, &showTag);
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::cancel) return cancel;
    if (answer == COrvexGet::option) continue;
    if (answer != COrvexGet::nothing) return failure;
    break;
  }
  // The cached solutions were sampled under the old settings.
  if (precalculate != settings->PrecalculateIk() || samples != settings->IkPrecalcSamples())
    document.ResetIkChache();
  // The setters must follow the comparison above, which reads the old values from the document.
  // Going from 10 to 20 samples drops the cache, while a change of only the enabled or tag setting
  // keeps it.
  settings->SetPrecalculateIk(precalculate);
  settings->SetIkEnabled(enabled);
  settings->SetIkPrecalcSamples(samples);
  settings->SetShowIkTag(showTag);
  document.RefreshScene();
  return success;
}

// ---- MarloObjectIkProperties

GUID CMarloObjectIKPropertiesCmd::CommandGuid() {
  // {CDD37C63-11E9-459A-BE35-69C9BF662BA6}
  return {0xCDD37C63, 0x11E9, 0x459A, {0xBE, 0x35, 0x69, 0xC9, 0xBF, 0x66, 0x2B, 0xA6}};
}

COrvexCommand::result CMarloObjectIKPropertiesCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetObject get;
  get.SetCommandPrompt(Text(kObjectsPromptText).AsWide());
  if (get.GetObjects(1, 0) != COrvexGet::object) return cancel;
  if (context.IsInteractive())
    return OrvexApp().RunScript(L"-_PropertiesPage _Marlo", 1) ? success : cancel;
  return EditObjects(get) ? success : cancel;
}

// Runs the top menu until Enter or cancel. A transform type is written as soon as it is chosen,
// and the joint and global constraint entries open their own menus on the same list.
bool CMarloObjectIKPropertiesCmd::EditObjects(const COrvexGetObject& get) {
  // The list lives until this method returns and its handles commit as they are released. That is
  // why a cancel at this menu can still undo edits made in submenus that were ended with Enter.
  CMarloObjectList objects(get);
  int index = ShownTransformTypeIndex(objects);
  for (;;) {
    COrvexGetOption menu;
    menu.SetCommandPrompt(Text(kTopPromptText).AsWide());
    menu.AcceptNothing(true);
    const int typeList = menu.AddCommandOptionList(
        CommandOptionName(kTransformTypeText),
        ListValues(kFirstTransformTypeText, kTransformTypeCount), index, &index);
    const int joint = menu.AddCommandOption(CommandOptionName(kJointText));
    const int globalConstraint = menu.AddCommandOption(CommandOptionName(kGlobalConstraintText));
    const COrvexGet::result answer = menu.GetOption();
    if (answer == COrvexGet::nothing) {
      SetRefreshScene(true);
      return true;
    }
    if (answer != COrvexGet::option) {
      // The handles have not committed yet: the whole run goes.
      ObjectListUndoModification(objects);
      return false;
    }
    if (menu.OptionIndex() == typeList) {
      // The list index is not the stored type: OptionIndexToTransformType converts it here, and
      // TransformTypeToOptionIndex converts the other way for the entry first shown.
      const int type = OptionIndexToTransformType(index);
      for (int i = 0; i < objects.Count(); ++i) {
        if (IMarloObjectProperties* settings = Settings(objects, i))
          settings->SetTransformType(type);
      }
    } else if (menu.OptionIndex() == joint) {
      // The result is not used: cancelling the submenu returns to this menu without undoing
      // anything.
      EditJoint(objects);
    } else if (menu.OptionIndex() == globalConstraint) {
      EditGlobalConstraint(objects);
    } else {
      return false;
    }
  }
}

// Bounds and priority wait in locals until Enter and are then written if chosen. Axes and limits
// are written by the kind menus on their own Enter, so cancelling here drops the first two but not
// the latter.
bool CMarloObjectIKPropertiesCmd::EditJoint(CMarloObjectList& objects) {
  bool bounds = false;
  // With differing objects CommonValue can leave the first one's value in bounds, so the false
  // result must set it to off again.
  if (!CommonValue<bool>(
          objects,
          [&](int i, bool& value) {
            const IMarloObjectConstraints* constraints = Constraints(objects, i);
            if (constraints == nullptr) return false;
            value = constraints->JointBoundsEnabled();
            return true;
          },
          bounds))
    bounds = false;
  int entry = ShownPriorityEntry(objects);
  bool boundsChosen = false;
  bool priorityChosen = false;
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kJointText).AsWide());
    get.AcceptNothing(true);
    for (int kind = 0; kind < kKindCount; ++kind)
      get.AddCommandOption(CommandOptionName(kFirstKindText + kind));
    const int boundsOption = get.AddCommandOptionToggle(
        CommandOptionName(kBoundsText), CommandOptionValue(kObjectOffText),
        CommandOptionValue(kObjectOnText), bounds, &bounds);
    const int priorityOption =
        get.AddCommandOptionList(CommandOptionName(kPriorityText),
                                 ListValues(kFirstPriorityText, kPriorityCount), entry, &entry);
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::nothing) break;
    if (answer != COrvexGet::option) return false;
    const int picked = get.OptionIndex();
    // The kinds are added before the other options, so they hold indices 1 to 3 and index 2 is
    // kind 1, rotation.
    if (picked >= 1 && picked <= kKindCount) EditJointKind(objects, picked - 1);
    if (picked == boundsOption) boundsChosen = true;
    if (picked == priorityOption) priorityChosen = true;
  }
  for (int i = 0; i < objects.Count(); ++i) {
    IMarloObjectConstraints* constraints = Constraints(objects, i);
    if (constraints == nullptr) continue;
    if (boundsChosen) constraints->SetJointBoundsEnabled(bounds);
    // Entries 0, 1 and 2 become 0, 50 and 100. Writing only after a choice matters because the
    // shown entry is rounded: a priority of 30 shows as entry 1 and would otherwise turn into 50.
    if (priorityChosen) constraints->SetJointPriority(entry * 50);
  }
  return true;
}

// Nothing is held back in this menu: each choice goes to the objects at once or through its
// submenu. Enter and cancel therefore differ only in the result.
bool CMarloObjectIKPropertiesCmd::EditGlobalConstraint(CMarloObjectList& objects) {
  // Type 0 (none) is no entry of the list.
  int index = ShownTargetType(objects) - 1;
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kGlobalConstraintText).AsWide());
    get.AcceptNothing(true);
    const int typeList =
        get.AddCommandOptionList(CommandOptionName(kTargetTypeText),
                                 ListValues(kFirstTargetTypeText, kTargetTypeCount), index, &index);
    const int target = get.AddCommandOption(CommandOptionName(kTargetText));
    // Taken after the type list and the target were added, so the kinds hold indices 3 to 5 and a
    // pick of 4 gives kind 1, rotation. An option added above this line shifts them without
    // further change.
    const int firstKind = get.OptionCount() + 1;
    for (int kind = 0; kind < kKindCount; ++kind)
      get.AddCommandOption(CommandOptionName(kFirstKindText + kind));
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::nothing) return true;
    if (answer != COrvexGet::option) return false;
    const int picked = get.OptionIndex();
    if (picked == typeList) {
      for (int i = 0; i < objects.Count(); ++i) {
        // Undoes the offset of the list: entries 0 to 2 are stored as types 1 to 3.
        if (IMarloObjectConstraints* constraints = Constraints(objects, i))
          constraints->SetGlobalConstraintTargetType(index + 1);
      }
    } else if (picked == target) {
      PickGlobalConstraintTarget(objects);
    } else if (picked >= firstKind && picked < firstKind + kKindCount) {
      EditGlobalConstraintAxes(objects, picked - firstKind);
    }
  }
}

// The types are compared after conversion to list indices, so the objects agree when they show the
// same entry. Differing objects, or none with settings, show the keyframed entry.
int CMarloObjectIKPropertiesCmd::ShownTransformTypeIndex(CMarloObjectList& objects) {
  int common = 0;
  if (CommonValue<int>(
          objects,
          [&](int i, int& value) {
            const IMarloObjectProperties* settings = Settings(objects, i);
            if (settings == nullptr) return false;
            value = TransformTypeToOptionIndex(settings->TransformType());
            return true;
          },
          common))
    return common;
  return TransformTypeToOptionIndex(IMarloObjectProperties::TransformKeyframed);
}

// The raw priorities are compared, not their entries: 40 and 60 both stand for entry 1, yet they
// differ, so the shown entry is 0. No object with constraints also gives 0.
int CMarloObjectIKPropertiesCmd::ShownPriorityEntry(CMarloObjectList& objects) {
  int priority = 0;
  if (!CommonValue<int>(
          objects,
          [&](int i, int& value) {
            const IMarloObjectConstraints* constraints = Constraints(objects, i);
            if (constraints == nullptr) return false;
            value = constraints->JointPriority();
            return true;
          },
          priority))
    priority = 0;
  // The entries stand for the priorities 0, 50 and 100.
  return priority < 26 ? 0 : priority < 76 ? 1 : 2;
}

// Modes are normalized before they are compared, so stored values that normalize alike count as
// equal. For differing objects the 2 returned here becomes list index 1 in EditGlobalConstraint.
int CMarloObjectIKPropertiesCmd::ShownTargetType(CMarloObjectList& objects) {
  int common = 0;
  if (CommonValue<int>(
          objects,
          [&](int i, int& value) {
            const IMarloObjectConstraints* constraints = Constraints(objects, i);
            if (constraints == nullptr) return false;
            value = NormalizeConstraintMode(constraints->GlobalConstraintTargetType());
            return true;
          },
          common))
    return common;
  return kTargetTypeWhenVarying;
}

void CMarloObjectIKPropertiesCmd::ShownJointLimits(CMarloObjectList& objects, int kind,
                                                   double limits[6]) {
  // Six zeros are the result for an invalid kind and for a list in which no object has
  // constraints.
  for (int k = 0; k < 6; ++k) limits[k] = 0.0;
  if (!ValidKind(kind)) return;
  const LimitSet& set = kJointLimits[kind];
  // Even places are minima, odd places maxima. Where the objects differ the
  // largest minimum and the smallest maximum give the range every object
  // allows; where they agree that is their common value.
  bool any = false;
  for (int i = 0; i < objects.Count(); ++i) {
    const IMarloObjectConstraints* constraints = Constraints(objects, i);
    if (constraints == nullptr) continue;
    double own[6];
    (constraints->*set.read)(own[0], own[1], own[2], own[3], own[4], own[5]);
    // The first object's limits are copied rather than merged with the zeros, which would turn a
    // minimum of -5 into 0. Then x ranges of -10 to 10 and -5 to 20 give -5 to 10.
    for (int k = 0; k < 6; ++k) {
      if (!any)
        limits[k] = own[k];
      else
        limits[k] = k % 2 == 0 ? std::max(limits[k], own[k]) : std::min(limits[k], own[k]);
    }
    any = true;
  }
}

bool CMarloObjectIKPropertiesCmd::EditJointAxes(CMarloObjectList& objects, int kind) {
  if (!ValidKind(kind)) return false;
  return EditFlags(objects, kJointAxes[kind]);
}

bool CMarloObjectIKPropertiesCmd::EditGlobalConstraintAxes(CMarloObjectList& objects, int kind) {
  if (!ValidKind(kind)) return false;
  return EditFlags(objects, kGlobalConstraintAxes[kind]);
}

// Starts from the merged limits, lets the user change single ones and writes those to every object
// with constraints. Cancel ends it before any write.
bool CMarloObjectIKPropertiesCmd::EditJointLimits(CMarloObjectList& objects, int kind) {
  if (!ValidKind(kind)) return false;
  const LimitSet& set = kJointLimits[kind];
  double shown[6];
  ShownJointLimits(objects, kind, shown);
  bool chosen[6] = {false, false, false, false, false, false};
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kLimitsText).AsWide());
    get.AcceptNothing(true);
    for (int axis = 0; axis < 3; ++axis) {
      // Places 0 to 5 run x min, x max, y min and so on. They index the texts, the values and the
      // chosen marks alike, so y max is place 3 with text 6812.
      const int min = 2 * axis;
      const int max = min + 1;
      // Each number is bounded by its partner as shown when the getter is built, so a minimum
      // cannot pass its maximum. Once a maximum is set from 10 to 5, the next turn stops its
      // minimum at 5. The outer ends of 1e300 leave the other side practically open.
      get.AddCommandOptionNumber(CommandOptionName(kFirstLimitText + min), &shown[min], nullptr,
                                 -1e300, shown[max]);
      get.AddCommandOptionNumber(CommandOptionName(kFirstLimitText + max), &shown[max], nullptr,
                                 shown[min], 1e300);
    }
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::cancel) return false;
    if (answer == COrvexGet::nothing) break;
    if (answer != COrvexGet::option) continue;
    const int picked = get.OptionIndex() - 1;
    if (picked >= 0 && picked < 6) chosen[picked] = true;
  }
  for (int i = 0; i < objects.Count(); ++i) {
    IMarloObjectConstraints* constraints = Constraints(objects, i);
    if (constraints == nullptr) continue;
    double limits[6];
    (constraints->*set.read)(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]);
    // Limits not chosen keep each object's own value, not the merged one shown. For x ranges -10
    // to 10 and -5 to 20, choosing only a maximum of 15 gives -10 to 15 and -5 to 15.
    for (int k = 0; k < 6; ++k) {
      if (chosen[k]) limits[k] = shown[k];
    }
    (constraints->*set.write)(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]);
  }
  return true;
}

// ---- MarloObjectResetIk

GUID CMarloObjectResetIKCmd::CommandGuid() {
  // {CEF612CF-070D-4F20-BC8D-133EFA98DA93}
  return {0xCEF612CF, 0x070D, 0x4F20, {0xBC, 0x8D, 0x13, 0x3E, 0xFA, 0x98, 0xDA, 0x93}};
}

COrvexCommand::result CMarloObjectResetIKCmd::Execute(const COrvexCommandContext&) {
  XG_SimpleArray<GUID> ids;
  {
    // The inner block releases this document handle before the objects' own handles are opened.
    CMarloDocument document;
    document.AnimatedEntities(Marlo2SDK::CMarloEntity::Light, ids);
    document.AnimatedEntities(Marlo2SDK::CMarloEntity::Object, ids);
  }
  for (int i = 0; i < ids.Count(); ++i) {
    // The handle lasts one turn of the loop, so each object's change commits before the cache is
    // reset below.
    CMarloSmartObject object(ids[i]);
    IMarloObjectConstraints* constraints = object.ObjectConstraints();
    if (constraints == nullptr) continue;
    constraints->SetIkTranslation(XG_3dPoint(0, 0, 0));
    constraints->SetIkRotation(XG_3dPoint(0, 0, 0));
    // Scaling is a factor, so its neutral value is 1 where the translation and rotation take 0.
    constraints->SetIkScaling(XG_3dPoint(1, 1, 1));
  }
  CMarloDocument().ResetIkChache();
  SetRefreshScene(true);
  return success;
}

// ---- MarloPreCalculateIk

GUID CMarloPreCalculateIk::CommandGuid() {
  // {69C1BA13-682E-489E-BAF3-B4CDA0B69671}
  return {0x69C1BA13, 0x682E, 0x489E, {0xBA, 0xF3, 0xB4, 0xCD, 0xA0, 0xB6, 0x96, 0x71}};
}

// Switches precalculation on for one refresh if it was off, so that the emptied cache is filled,
// then puts the setting back.
COrvexCommand::result CMarloPreCalculateIk::Execute(const COrvexCommandContext&) {
  // The refresh below is the one the command is for.
  SetRefreshScene(false);
  CMarloDocument document;
  IMarloDocumentProperties* settings = document.DocumentProperties();
  // Without settings wasOn is false, but both setters also test the pointer; the cache reset and
  // the refresh still run.
  const bool wasOn = settings != nullptr && settings->PrecalculateIk();
  if (settings != nullptr && !wasOn) settings->SetPrecalculateIk(true);
  document.ResetIkChache();
  document.RefreshScene();
  // Must come after the refresh, which needs the setting on. A document that already had it on is
  // left alone.
  if (settings != nullptr && !wasOn) settings->SetPrecalculateIk(false);
  return success;
}
