#pragma once

// The handle of one layer of the host document's layer table. A layer has no
// placement: its animation is the render kit's registered layer properties,
// tweened over time. Its data is entity user data on the layer record,
// reached through the layer wrapper that every handle of the layer shares. A
// layer that is not in the table gives a usable handle over a temporary layer
// record of its own.

#include <windows.h>

#include "CMarloEntity.h"
#include "Marlo2Export.h"

class CMarloLayerWrapper;
class XG_Layer;
template <class W>
class CZVKQvWrapperRef;

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloLayer : public CMarloEntity {
 public:
  // Null gets a temporary layer with the table's default settings.
  explicit CMarloLayer(const XG_Layer* layer);
  // The layer of the active document's layer table with the id.
  explicit CMarloLayer(const GUID& id);
  // Commits, then lets the binding go.
  ~CMarloLayer() override;
  CMarloLayer(const CMarloLayer&) = delete;
  CMarloLayer& operator=(const CMarloLayer&) = delete;

  void* EVF(const wchar_t* functionName, void* data) override;
  eEntityType Type() const override;
  CZVKString TypeString() const override;
  // The bound record's name.
  CZVKString Name() const override;
  // Only the table's current layer is selected.
  bool IsSelected() const override;
  // Writes the registered layer properties' values at the tick where they
  // differ from the layer's.
  void SetCurrentTick(double tick) override;
  bool ConstraintsAllowed() const override;
  IMarloProperties* Properties() override;
  IMarloKeyframes* Keyframes() override;
  IMarloConstraints* Constraints() override;
  IMarloExpressions* Expressions() override;
  IWrapperBase* Wrapper() const override;
  void DestroyActiveAnimation() override;
  // A detached handle over a copy of the committed layer record.
  CMarloEntity* NewPreModEntity() const override;

 private:
  // A detached copy: owns the wrapper and the record it is bound to.
  explicit CMarloLayer(CMarloLayerWrapper* wrapper);

  CMarloLayerWrapper* LayerWrapper() const;

  CMarloLayerWrapper* m_privateWrapper = nullptr;
  CZVKQvWrapperRef<CMarloLayerWrapper>* m_reference = nullptr;
  XG_Layer* m_temporaryLayer = nullptr;
};

}  // namespace Marlo2SDK
