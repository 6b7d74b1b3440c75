/*
 * Builds the rows of a keyframe editor section, one per animatable property, and stores what is
 * edited in them. BuildParameterControls reduces the values at the selected ticks to one value per
 * row and converts it for display; ApplyParameterValues reverses the conversion and writes to the
 * keyframes. The two agree on the row name, which is the property id as text, on degrees for
 * radian properties and on an index for named views. Entity handles commit when their list is
 * destroyed, so each writing method keeps that list inside its undo record. The section owns the
 * requirement objects its rows refer to.
 */
#include "keyframeeditor/CMarloEntityParamSection.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <IQvVukAutomaticUI.h>
#include <CQvVukParamBlock.h>
#include <IQvVukParamBlock.h>

#include <memory>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CZVKSimpleTypeCollection.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "keyframeeditor/CMarloEntityAutoUIExtraRequirements.h"
#include "keyframeeditor/CMarloEntityParamSectionButtonHandler.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"

using Marlo2SDK::CMarloAnimatableProperty;
using Marlo2SDK::CMarloEntity;

const GUID CMarloEntityParamSection::NamedViewPropertyId = Marlo2SDK::MarloPropertyIds::NamedView;
const GUID CMarloEntityParamSection::GeometryPropertyId = Marlo2SDK::MarloPropertyIds::Geometry;
const wchar_t CMarloEntityParamSection::kRangeFormat[] = L" (%S..%S%S)";
const wchar_t CMarloEntityParamSection::kHelpTopic[] = L"keyframes.htm#Keyframe_Editor";
// The named view row is a combo box, so it leaves out the decimal places, number tweaks and
// arithmetic that the other rows ask for.
const wchar_t CMarloEntityParamSection::kNamedViewRequirements[] = L"combo-box;enable-disable";
const wchar_t CMarloEntityParamSection::kPropertyRequirements[] =
    L"enable-disable;fixed-decimal-places;number-edit-tweaks;simple-arithmetic";

namespace {

using Values = CZVKSimpleTypeCollection<CQvVukVariant>;
using EntityList = std::vector<std::unique_ptr<CMarloEntity>>;

// Works on a copy, so marking the result does not mark the caller's value.
CQvVukVariant Varying(CQvVukVariant value) {
  value.SetVaries();
  return value;
}

// The handles of the section's entities that exist, in id order. Deleting
// them commits what was changed through them.
EntityList Handles(const XG_SimpleArray<GUID>& ids, int kind) {
  // Ids without an entity are left out, so positions in this list need not match positions in the
  // id array.
  EntityList entities;
  entities.reserve(static_cast<std::size_t>(ids.Count()));
  for (int e = 0; e < ids.Count(); ++e) {
    if (CMarloEntity* entity = Marlo2SDK::Entity(ids[e], static_cast<CMarloEntity::eEntityType>(kind)))
      entities.emplace_back(entity);
  }
  return entities;
}

// The least of differing stored values, where they are numbers; else the first.
CQvVukVariant Least(const Values& values) {
  // Needs at least one value. Returns the stored variant itself and so keeps its type: 5, 2 and 9
  // give the 2. A later value that is no number is skipped; if the first is none, it is returned
  // unchanged.
  CQvVukVariant least = values.Element(0);
  bool ok = false;
  double lowest = least.AsDouble(&ok);
  if (!ok) return least;
  for (int i = 1; i < values.Count(); ++i) {
    const CQvVukVariant value = values.Element(i);
    const double number = value.AsDouble(&ok);
    if (ok && number < lowest) {
      lowest = number;
      least = value;
    }
  }
  return least;
}

// Radians to degrees (or back) by the value's own precision; null and
// non-number values stay, and so does the varies mark.
CQvVukVariant ScaledAngle(const CQvVukVariant& value, float floatFactor, double doubleFactor) {
  // Integers and vectors pass through unscaled too. The varies mark is set again after SetValue so
  // that a mixed row stays mixed; a float of about 3.14159 becomes about 180 on the way to the
  // screen.
  CQvVukVariant scaled = value;
  if (value.Type() == CQvVukVariant::vtFloat) scaled.SetValue(value.AsFloat() * floatFactor);
  else if (value.Type() == CQvVukVariant::vtDouble) scaled.SetValue(value.AsDouble() * doubleFactor);
  scaled.SetVaries(value.Varies());
  return scaled;
}

bool IsNumberType(CQvVukVariant::Types type) {
  return type == CQvVukVariant::vtInteger || type == CQvVukVariant::vtFloat ||
         type == CQvVukVariant::vtDouble;
}

}  // namespace

// The id and tick arrays are kept by address and handed on to the requirement objects, so they
// must outlive the section.
CMarloEntityParamSection::CMarloEntityParamSection(IQvVukAutomaticUI* sectionUi,
                                                   const XG_SimpleArray<GUID>& entityIds,
                                                   int entityKind,
                                                   const XG_SimpleArray<GUID>& parameterIds,
                                                   const XG_SimpleArray<int>& ticks,
                                                   const CZVKString& caption, bool registered)
    : m_entityKind(entityKind),
      m_entityIds(&entityIds),
      m_parameterIds(&parameterIds),
      m_ticks(&ticks),
      m_caption(caption),
      m_registered(registered),
      m_sectionUi(sectionUi) {}

// The rows were given these objects as plain pointers, so the parameter block must be done with
// them before the section goes.
CMarloEntityParamSection::~CMarloEntityParamSection() {
  for (int i = 0; i < m_requirements.Count(); ++i) delete m_requirements[i];
  m_requirements.Empty();
}

CString CMarloEntityParamSection::Caption() { return m_caption.AsWide(); }

CMarloEntityAutoUIExtraRequirements* CMarloEntityParamSection::RequirementsFor(int index) {
  // Fills the list up to the index and then reuses it, so rebuilding the rows hands the same
  // object to the same row number instead of allocating again.
  while (m_requirements.Count() <= index) {
    m_requirements.Append(
        new CMarloEntityAutoUIExtraRequirements(m_sectionUi, *m_entityIds, m_entityKind, *m_ticks));
  }
  return m_requirements[index];
}

// Works on copies of the limits, so the caller's stay as stored. A percent property with
// floating-point limits 0 and 1 reads 0..100 followed by the unit text. Radian limits are expected
// in degrees already, which BuildParameterControls sees to; a missing limit gives no text at all.
CString CMarloEntityParamSection::RangeText(const CQvVukVariant& minimum,
                                            const CQvVukVariant& maximum, int units) {
  if (minimum.IsNull() || maximum.IsNull()) return CString();
  CQvVukVariant low = minimum;
  CQvVukVariant high = maximum;
  UINT unitText = 0;
  if (units == CMarloAnimatableProperty::Percent) {
    unitText = kPercentRangeText;
    // The label shows percent; the kit keeps the stored limits.
    for (CQvVukVariant* limit : {&low, &high}) {
      if (limit->Type() == CQvVukVariant::vtFloat) limit->SetValue(limit->AsFloat() * 100.0f);
      else if (limit->Type() == CQvVukVariant::vtDouble) limit->SetValue(limit->AsDouble() * 100.0);
    }
  } else if (units == CMarloAnimatableProperty::Radians || units == CMarloAnimatableProperty::Degrees) {
    unitText = kDegreeRangeText;
  }
  const CZVKString unit = unitText != 0 ? MarloUI().LocalizedString(unitText) : CZVKString();
  CZVKString text;
  text.Format(kRangeFormat, low.AsString().GetString(), high.AsString().GetString(), unit.AsWide());
  return text.AsWide();
}

void CMarloEntityParamSection::BuildParameterControls(IQvVukParamBlock& block) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  // One index p runs through m_parameterIds, properties, categoryOf, stored and enabled, so each
  // of them must hold exactly one entry per property id, in the same order.
  const int count = m_parameterIds->Count();
  std::vector<CMarloAnimatableProperty> properties;
  properties.reserve(static_cast<std::size_t>(count));
  for (int p = 0; p < count; ++p) properties.emplace_back((*m_parameterIds)[p]);

  // Categories in order of first appearance, without regard to case.
  std::vector<CString> categories;
  std::vector<CString> categoryOf;
  categoryOf.reserve(properties.size());
  for (const CMarloAnimatableProperty& property : properties) {
    categoryOf.emplace_back(property.Category().AsWide());
    bool known = false;
    // The first spelling met is the one shown: "Camera" followed by "camera" yields a single
    // category named "Camera".
    for (const CString& category : categories) known = known || category.CompareNoCase(categoryOf.back()) == 0;
    if (!known) categories.push_back(categoryOf.back());
  }

  // The values the keyframes at the selected ticks hold, per property, and
  // whether they enable it (the rows' enable boxes ask next).
  const EntityList entities = Handles(*m_entityIds, m_entityKind);
  std::vector<Values> stored(static_cast<std::size_t>(count));
  std::vector<CMarloEntityAutoUIExtraRequirements::CEnabledTally> enabled(
      static_cast<std::size_t>(count));
  for (const auto& entity : entities) {
    Marlo2SDK::IMarloKeyframes* keyframes = entity->Keyframes();
    if (keyframes == nullptr) continue;
    for (int t = 0; t < m_ticks->Count(); ++t) {
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe((*m_ticks)[t]);
      if (keyframe == nullptr) continue;
      for (int p = 0; p < count; ++p) {
        const Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter((*m_parameterIds)[p]);
        // A keyframe that lacks the parameter counts as not enabled, while a tick without a
        // keyframe does not count. A disabled parameter still contributes its value below, so a
        // row can show one common value while its enable box is mixed.
        enabled[static_cast<std::size_t>(p)].Add(parameter != nullptr && parameter->Enabled());
        if (parameter == nullptr) continue;
        CQvVukVariant value = parameter->Value();
        // Null values are kept out so that a parameter without a value cannot make the row look
        // mixed.
        if (!value.IsNull()) stored[static_cast<std::size_t>(p)].Add(value);
      }
    }
  }

  const COrvexDocProperties& documentProperties = doc->Properties();
  int row = 0;
  for (const CString& category : categories) {
    // The category's own row has no requirement object and does not advance the row number, so
    // that number counts property rows only.
    if (m_registered)
      block.AddParameter(category, L"", category, CQvVukVariant(), CQvVukVariant(), CQvVukVariant(),
                         nullptr, nullptr);
    // Going through the properties once per category groups the rows even when the ids are
    // interleaved: categories A, B, A give the rows 0, 2, 1.
    for (int p = 0; p < count; ++p) {
      if (categoryOf[static_cast<std::size_t>(p)].CompareNoCase(category) != 0) continue;
      const GUID& id = (*m_parameterIds)[p];
      const CMarloAnimatableProperty& property = properties[static_cast<std::size_t>(p)];
      const Values& values = stored[static_cast<std::size_t>(p)];

      CQvVukVariant value;
      if (values.IsEmpty()) {
        // Nothing keyed here: what the entities show at those ticks.
        Values shown;
        for (const auto& entity : entities) {
          for (int t = 0; t < m_ticks->Count(); ++t) {
            // Each entity and tick contributes its interpolated value or, where there is none, the
            // property's current value on that entity. If these differ, the row shows the default
            // marked as varying.
            CQvVukVariant tweened = entity->TweenedValue((*m_ticks)[t], id);
            if (tweened.IsNull())
              tweened = property.CurrentUnAnimatedValue(
                  entity->EntityId(), static_cast<CMarloEntity::eEntityType>(m_entityKind));
            if (!tweened.IsNull()) shown.Add(tweened);
          }
        }
        value = shown.AllSame() ? shown.Element(0) : Varying(property.DefaultValue());
      } else if (values.AllSame()) {
        value = values.Element(0);
      } else {
        // Differing values need some value to carry the varies mark. That is the default where the
        // property has one, else the least: 5 and 2 without a default show as a varying 2.
        const CQvVukVariant byDefault = property.DefaultValue();
        value = Varying(byDefault.IsNull() ? Least(values) : byDefault);
      }

      // Alpha is forced to 1 for display; nothing is written to the keyframes here. The varies
      // mark is read before SetValue and put back afterwards so that it is not lost.
      if (value.Type() == CQvVukVariant::vtColor) {
        CQvVukColor opaque = value.AsVukColor();
        opaque.SetAlpha(1.0f);
        const bool varies = value.Varies();
        value.SetValue(opaque);
        value.SetVaries(varies);
      }

      const bool namedView = id == NamedViewPropertyId;
      if (namedView) {
        // The keyframe stores a view's name, but the combo box needs its index. A varying value or
        // a name the document no longer has becomes index 0 marked as varying, which
        // ApplyParameterValues skips until a view is picked.
        const int index = value.Varies() ? -1 : documentProperties.NamedViewIndex(value.AsString());
        value = index >= 0 ? CQvVukVariant(index) : Varying(CQvVukVariant(0));
      }

      CQvVukVariant minimum = property.MinValue();
      CQvVukVariant maximum = property.MaxValue();
      const int units = property.ParamUnits();
      // The limits are converted along with the value so that all three reach the row in degrees.
      // This comes after the stored values were compared, so the comparison works on unconverted
      // numbers.
      if (units == CMarloAnimatableProperty::Radians) {
        value = ScaledAngle(value, kFloatToDegrees, kDoubleToDegrees);
        minimum = ScaledAngle(minimum, kFloatToDegrees, kDoubleToDegrees);
        maximum = ScaledAngle(maximum, kFloatToDegrees, kDoubleToDegrees);
      }

      CString displayName = property.Name().AsWide();
      if (IsNumberType(property.ValueType())) displayName += RangeText(minimum, maximum, units);

      // ApplyParameterValues turns this text back into the property id, so the name must stay the
      // plain id; anything meant for the reader belongs in the display name.
      const CString name = CQvVukVariant(id).AsString();
      CMarloEntityAutoUIExtraRequirements* requirements = RequirementsFor(row++);
      // Handed over before the row is added, so the row's first question about its enable box is
      // answered from the tally instead of another pass over the keyframes.
      requirements->SetGatheredEnabledState(id, enabled[static_cast<std::size_t>(p)].Answer());
      block.AddParameter(name, L"", displayName, value, minimum, maximum,
                         namedView ? kNamedViewRequirements : kPropertyRequirements, requirements);
    }
  }
  if (!m_registered && m_entityKind != CMarloEntity::View) block.EndParameters(1);
}

void CMarloEntityParamSection::ApplyParameterValues(IQvVukParamBlock& block) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  CMarloUndoRecordScope undo(kUndoRecordText);
  const COrvexDocProperties& documentProperties = doc->Properties();
  // The enumeration is released after the loop, so an edit that cannot be used has to be skipped
  // with continue; a return from inside would leak it.
  CQvVukParamEnumeration* walk = block.BeginEditedValues();
  CString name;
  CQvVukVariant value;
  while (block.NextEditedValue(walk, name, value)) {
    const GUID id = CQvVukVariant(name).AsUuid();
    if (id == NamedViewPropertyId && !value.IsNull() && !value.Varies()) {
      // The combo's index stands for the view's name.
      const XG_kmfView* view = documentProperties.NamedView(value.AsInteger());
      // An index without a view, or a view without a name, leaves nothing to store, so the edit is
      // dropped.
      if (view == nullptr || view->Name().IsEmpty()) continue;
      value = CQvVukVariant(view->Name().Array());
    }
    // A null or varying value stands for no single choice; writing it would overwrite the
    // differing values in the keyframes.
    if (value.IsNull() || value.Varies() || m_entityIds->Count() == 0) continue;

    const CMarloAnimatableProperty property(id);
    const bool geometry = id == GeometryPropertyId;
    CQvVukVariant edited = value;
    // Reverses the display conversion, so a typed 180 is stored as about 3.14159. Other units are
    // written as they were entered.
    if (property.ParamUnits() == CMarloAnimatableProperty::Radians)
      edited = ScaledAngle(value, kFloatToRadians, kDoubleToRadians);

    // The list lives until this loop ends, so one property's changes are committed before the next
    // edited value opens fresh handles.
    for (const auto& entity : Handles(*m_entityIds, m_entityKind)) {
      Marlo2SDK::IMarloKeyframes* keyframes = entity->Keyframes();
      for (int t = 0; keyframes != nullptr && t < m_ticks->Count(); ++t) {
        const int tick = (*m_ticks)[t];
        Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe(tick);
        Marlo2SDK::IMarloKeyframeParameter* parameter =
            keyframe != nullptr ? keyframe->Parameter(id) : nullptr;
        // Editing a value changes only parameters that exist. Creating them is left to the row's
        // enable box.
        if (parameter == nullptr) continue;
        if (geometry) {
          // Geometry keys take the shape the entity has there, never a typed value.
          CQvVukVariant shape = entity->TweenedValue(tick, id);
          if (shape.IsNull())
            shape = property.CurrentUnAnimatedValue(entity->EntityId(),
                                                    static_cast<CMarloEntity::eEntityType>(m_entityKind));
          if (!shape.IsNull()) parameter->SetValue(shape);
        } else if (value.Type() == CQvVukVariant::vtVector3d) {
          // Components not edited keep what each keyframe holds.
          const XG_3dVector typed = value.AsVector3d();
          XG_3dVector vector = parameter->Value().AsVector3d();
          if (typed.x != CQvVukParamBlock::UnchangedComponent) vector.x = typed.x;
          if (typed.y != CQvVukParamBlock::UnchangedComponent) vector.y = typed.y;
          if (typed.z != CQvVukParamBlock::UnchangedComponent) vector.z = typed.z;
          parameter->SetValue(CQvVukVariant(vector));
        } else {
          parameter->SetValue(edited);
        }
      }
      // Has to be set while the handle is still alive, because the commit that carries it happens
      // when the list is destroyed.
      entity->SetSourceOfChange(CMarloKeyframeEditorDlg::kKeyframeEditorSourceOfChange);
    }
  }
  block.DeleteEnumeration(walk);
  Marlo2SDK::CMarloDocument().RefreshScene();
  // Ended explicitly so that redisplaying the rows happens after the undo record is closed.
  undo.End();
  // The rows show what was stored: a value the core refused gives way to the
  // stored one, and a mixed row that was set shows its one value.
  if (m_sectionUi != nullptr) m_sectionUi->EVF(L"DisplayData", nullptr);
}

void* CMarloEntityParamSection::Command(const wchar_t* command, void* data) {
  (void)data;
  // Commands are matched without regard to case, an unknown one is ignored, and the result is null
  // in every case.
  if (command == nullptr) return nullptr;
  const CString name(command);
  if (name.CompareNoCase(CMarloEntityParamSectionButtonHandler::kHelpCommand) == 0) {
    Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
  } else if (name.CompareNoCase(CMarloEntityParamSectionButtonHandler::kDefaultsCommand) == 0) {
    RestoreDefaults();
    // RestoreDefaults has closed its undo record by now, so the rows are redisplayed from
    // committed values.
    if (m_sectionUi != nullptr) m_sectionUi->EVF(L"DisplayData", nullptr);
  }
  return nullptr;
}

void CMarloEntityParamSection::RestoreDefaults() {
  if (OrvexApp().ActiveDoc() == nullptr) return;
  // One click, one undo step, however many entities it changes.
  CMarloUndoRecordScope undo(kUndoRecordText);
  // Looked up once per property and then reused for every entity and tick; position p matches
  // m_parameterIds. The defaults go into the keyframes in stored units, so no angle conversion is
  // needed.
  std::vector<CQvVukVariant> defaults;
  defaults.reserve(static_cast<std::size_t>(m_parameterIds->Count()));
  for (int p = 0; p < m_parameterIds->Count(); ++p)
    defaults.push_back(CMarloAnimatableProperty((*m_parameterIds)[p]).DefaultValue());
  for (const auto& entity : Handles(*m_entityIds, m_entityKind)) {
    Marlo2SDK::IMarloKeyframes* keyframes = entity->Keyframes();
    for (int t = 0; keyframes != nullptr && t < m_ticks->Count(); ++t) {
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->Keyframe((*m_ticks)[t]);
      for (int p = 0; keyframe != nullptr && p < m_parameterIds->Count(); ++p) {
        // Only parameters already present are reset. No keyframe or parameter is created, and the
        // enabled flags are not touched.
        if (Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter((*m_parameterIds)[p]))
          parameter->SetValue(defaults[static_cast<std::size_t>(p)]);
      }
    }
    entity->SetSourceOfChange(CMarloKeyframeEditorDlg::kKeyframeEditorSourceOfChange);
  }
  Marlo2SDK::CMarloDocument().RefreshScene();
}
