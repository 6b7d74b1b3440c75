#pragma once

// The handle of one light of the host document's light table. Its animation
// data is entity user data on the light record, reached through the light
// wrapper that every handle of the light shares. A light that is not in the
// table gives a usable handle over a temporary light record of its own.

#include <windows.h>

#include <cstddef>

#include "CMarloSolidEntity.h"
#include "Marlo2Export.h"

class CMarloLightWrapper;
class COrvexLight;
class XG_Light;
template <class W>
class CZVKQvWrapperRef;

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloLight : public CMarloSolidEntity {
 public:
  // Null gets a temporary default light.
  explicit CMarloLight(const XG_Light* light);
  explicit CMarloLight(const COrvexLight* light);
  // The light of the active document's light table with the id.
  explicit CMarloLight(const GUID& id);
  // Commits, then lets the binding go.
  ~CMarloLight() override;
  CMarloLight(const CMarloLight&) = delete;
  CMarloLight& operator=(const CMarloLight&) = delete;

  void* EVF(const wchar_t* functionName, void* data) override;
  eEntityType Type() const override;
  CZVKString TypeString() const override;
  // Empty when the light is not in the active document's light table.
  CZVKString Name() const override;
  bool IsSelected() const override;
  bool ConstraintsAllowed() const override;
  IWrapperBase* Wrapper() const override;
  void DestroyActiveAnimation() override;
  // A detached handle over a copy of the committed light record.
  CMarloEntity* NewPreModEntity() const override;
  CAccess& Access() const override;

 private:
  // A detached copy: owns the wrapper and the record it is bound to.
  explicit CMarloLight(CMarloLightWrapper* wrapper);

  CMarloLightWrapper* LightWrapper() const;

  CMarloLightWrapper* m_privateWrapper = nullptr;
  // Points into m_referenceSpace: the reference lives in the handle, so
  // that making a handle allocates nothing.
  CZVKQvWrapperRef<CMarloLightWrapper>* m_reference = nullptr;
  static constexpr std::size_t kReferenceSpace = 128;
  alignas(std::max_align_t) unsigned char m_referenceSpace[kReferenceSpace];
  XG_Light* m_temporaryLight = nullptr;
};

}  // namespace Marlo2SDK
