#include "shell/CMarloTargetConstraintCache.h"

#include <OrvexSdk.h>
#include <XG_SimpleArray.h>

#include <memory>

#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"

using Marlo2SDK::CMarloEntity;

namespace {

// Named views have no handle made from an id: the walk finds none of them
// today.
constexpr int kNamedViews = 3;
// The kinds whose constraints aim at host objects, in the order they are
// walked.
constexpr int kKindsWithTargets[] = {CMarloEntity::Object, CMarloEntity::Light, CMarloEntity::View,
                                     kNamedViews};

}  // namespace

CMarloTargetConstraintCache::CMarloTargetConstraintCache() { RegisterSink(true); }

// The bases leave the machine and the window.
CMarloTargetConstraintCache::~CMarloTargetConstraintCache() = default;

void CMarloTargetConstraintCache::OnEntityConstraintsChanged(const UUID&,
                                                             const Marlo2SDK::IMarloConstraints&,
                                                             const Marlo2SDK::IMarloConstraints&,
                                                             const CMarloEntity::eEntityType&) {
  m_dirty = true;
}

void CMarloTargetConstraintCache::OnDocumentChanged(const bool&, const bool&) { m_dirty = true; }

void CMarloTargetConstraintCache::OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations&,
                                                              const Marlo2SDK::CMarloAnimations&) {
  m_dirty = true;
}

void CMarloTargetConstraintCache::OnTimer(UINT_PTR) {
  if (!m_dirty) return;
  // Cleared first: a change raised while the set is rebuilt is seen next tick.
  m_dirty = false;
  Rebuild();
}

void CMarloTargetConstraintCache::Rebuild() {
  m_targets.Empty();
  if (OrvexApp().ActiveDoc() == nullptr) return;
  const Marlo2SDK::CMarloDocument document;
  XG_SimpleArray<GUID> ids;
  for (const int kind : kKindsWithTargets) {
    ids.Empty();
    document.AnimatedEntities(static_cast<CMarloEntity::eEntityType>(kind), ids);
    for (int i = 0; i < ids.Count(); ++i) {
      const std::unique_ptr<CMarloEntity> entity(
          Marlo2SDK::Entity(ids[i], static_cast<CMarloEntity::eEntityType>(kind)));
      if (entity == nullptr) continue;
      Marlo2SDK::IMarloConstraints* constraints = entity->Constraints();
      if (constraints == nullptr || constraints->ConstraintCount() < 1) continue;
      constraints->ResetConstraintEnumerator();
      while (const Marlo2SDK::IMarloConstraint* constraint = constraints->NextConstraint()) {
        // A record without a target aims at no object.
        const GUID target = constraint->Target();
        if (target != GUID()) m_targets.AddUuid(target);
      }
    }
  }
}
