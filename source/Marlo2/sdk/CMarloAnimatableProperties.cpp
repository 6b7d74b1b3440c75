/*
 * Answers two questions about the properties that can be animated: which ids a kind of entity has,
 * and whether an id is known. The listing maps the kind either to a fixed set of built-in ids or
 * to a render kit category that filters the kit's property list. The look-up asks the kit first
 * and then scans a fixed table of its own. The object keeps no state between calls, and the
 * listing only appends, so callers decide when their array is emptied.
 */
#include "CMarloAnimatableProperties.h"

#include <iterator>

#include "CQvVukRegisteredPropertiesManager.h"

namespace Marlo2SDK {

namespace {

namespace Ids = MarloPropertyIds;

// The named view kind has no enumerator of its own.
constexpr int kNamedViewKind = 3;

// The render kit's category of the things of an entity kind; 0 for kinds the
// kit registers nothing for.
DWORD RenderKitCategory(CMarloEntity::eEntityType kind) {
  // Switching on the integer lets the named view's code 3 be a case although the enum has no
  // enumerator for it.
  switch (static_cast<int>(kind)) {
    case CMarloEntity::Object:
      return CQvVukRegisteredProperty::catObject;
    case CMarloEntity::View:
    case kNamedViewKind:
      return CQvVukRegisteredProperty::catView;
    case CMarloEntity::Layer:
      return CQvVukRegisteredProperty::catLayer;
    case CMarloEntity::Document:
      return CQvVukRegisteredProperty::catDocument;
    case CMarloEntity::Light:
      return CQvVukRegisteredProperty::catLight;
    case CMarloEntity::Content:
      return CQvVukRegisteredProperty::catContent;
    default:
      return 0;
  }
}

// An object or light gets 8 ids with the combined translation (geometry, one translation, six
// rotation and scale components) and 10 with the separate components. A view gets 5 ids; other
// kinds add nothing.
void AppendBuiltIn(XG_SimpleArray<GUID>& ids, CMarloEntity::eEntityType kind,
                   bool combinedTranslation) {
  switch (static_cast<int>(kind)) {
    case CMarloEntity::Object:
    case CMarloEntity::Light: {
      ids.Append(Ids::Geometry);
      if (combinedTranslation) {
        ids.Append(Ids::Translation);
      } else {
        ids.Append(Ids::TranslationX);
        ids.Append(Ids::TranslationY);
        ids.Append(Ids::TranslationZ);
      }
      const GUID rest[] = {Ids::RotationX, Ids::RotationY, Ids::RotationZ,
                           Ids::ScaleX,    Ids::ScaleY,    Ids::ScaleZ};
      ids.Append(static_cast<int>(std::size(rest)), rest);
      break;
    }
    case CMarloEntity::View:
    case kNamedViewKind: {
      const GUID view[] = {Ids::LensLength, Ids::CameraLocation, Ids::CameraAngle, Ids::Target,
                           Ids::NamedView};
      ids.Append(static_cast<int>(std::size(view)), view);
      break;
    }
    default:
      break;
  }
}

void AppendRegistered(XG_SimpleArray<GUID>& ids, CMarloEntity::eEntityType kind) {
  const DWORD category = RenderKitCategory(kind);
  if (category == 0) return;
  // By index: expressions list the properties at every evaluation, and an
  // iterator copies the list; reading the flags registers nothing.
  const CQvVukRegisteredPropertiesManager& manager = QvVukRegisteredPropertiesManager();
  for (int i = 0; i < manager.PropertyCount(); ++i) {
    const CQvVukRegisteredProperty* property = manager.PropertyAt(i);
    // The category is tested as a bit mask, so a property that carries several category bits is
    // listed for each matching kind.
    if ((property->Category() & category) != 0 && property->IsApplicable()) {
      ids.Append(property->Id());
    }
  }
}

}  // namespace

void CMarloAnimatableProperties::Properties(XG_SimpleArray<GUID>& ids,
                                            CMarloEntity::eEntityType kind,
                                            CMarloAnimatableProperty::eParamSource source,
                                            bool combinedTranslation, bool /*unused*/) const {
  // The built-in branch wins: a mask of 3 lists built-in ids only, so a caller that wants both
  // sources has to call twice.
  if ((source & CMarloAnimatableProperty::BuiltIn) != 0) {
    AppendBuiltIn(ids, kind, combinedTranslation);
  } else if ((source & CMarloAnimatableProperty::Registered) != 0) {
    AppendRegistered(ids, kind);
  }
}

bool CMarloAnimatableProperties::FindProperty(const GUID& id) const {
  if (QvVukRegisteredPropertiesManager().FindProperty(id) != nullptr) return true;
  // This table is separate from the lists in AppendBuiltIn; a new built-in id has to be considered
  // in both places.
  static const GUID* const kFound[] = {
      &Ids::Translation, &Ids::RotationX,  &Ids::RotationY,   &Ids::RotationZ,      &Ids::ScaleX,
      &Ids::ScaleY,      &Ids::ScaleZ,     &Ids::Geometry,    &Ids::CameraLocation, &Ids::Target,
      &Ids::NamedView,   &Ids::LensLength, &Ids::CameraAngle,
  };
  for (const GUID* found : kFound) {
    if (*found == id) return true;
  }
  return false;
}

}  // namespace Marlo2SDK
