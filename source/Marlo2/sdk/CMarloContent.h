#pragma once

// The handle of one render content of the render kit: a material, an
// environment or a texture. Like a layer it has no placement: its animation
// is the render kit's registered content properties, tweened over time. Its
// data travels as the kit's custom user data on the content, reached through
// the content wrapper that every handle of the content shares. An id that
// names no content gives a usable handle over a temporary basic material of
// its own.

#include <windows.h>

#include "CMarloEntity.h"
#include "Marlo2Export.h"

class CMarloContentWrapper;
class CQvVukContent;
template <class W>
class CZVKQvWrapperRef;

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloContent : public CMarloEntity {
 public:
  explicit CMarloContent(CQvVukContent& content);
  // The content of an open document with the instance id.
  explicit CMarloContent(const GUID& instanceId);
  // Commits, then lets the binding go.
  ~CMarloContent() override;
  CMarloContent(const CMarloContent&) = delete;
  CMarloContent& operator=(const CMarloContent&) = delete;

  void* EVF(const wchar_t* functionName, void* data) override;
  eEntityType Type() const override;
  CZVKString TypeString() const override;
  // The content's name; empty without a content.
  CZVKString Name() const override;
  // Selected in the kit's editor of the content's kind.
  bool IsSelected() const override;
  bool IsValid() const override;
  // Writes the registered content properties' values at the tick where they
  // differ from the content's.
  void SetCurrentTick(double tick) override;
  bool ConstraintsAllowed() const override;
  IMarloProperties* Properties() override;
  IMarloKeyframes* Keyframes() override;
  IMarloConstraints* Constraints() override;
  IMarloExpressions* Expressions() override;
  IWrapperBase* Wrapper() const override;
  void DestroyActiveAnimation() override;
  // A detached handle over the kit's copy of the content; null without a
  // content.
  CMarloEntity* NewPreModEntity() const override;

  // "material", "environment" or "texture"; empty without a content.
  virtual CZVKString Kind() const;

 private:
  // A detached copy: owns the wrapper and the content it is bound to.
  explicit CMarloContent(CMarloContentWrapper* wrapper);

  CMarloContentWrapper* ContentWrapper() const;

  CMarloContentWrapper* m_privateWrapper = nullptr;
  CZVKQvWrapperRef<CMarloContentWrapper>* m_reference = nullptr;
  CQvVukContent* m_temporaryContent = nullptr;
};

}  // namespace Marlo2SDK
