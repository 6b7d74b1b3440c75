#pragma once

// The settings of an animation set, kept in its "properties" element: one
// child element per key, its element text the value. The document, object and
// view settings add their own keys to the same element.

#include "CMarloSdkBase.h"
#include "CZVKVariant.h"
#include "IMarloProperties.h"
#include "XG_wString.h"
#include "base/CMarloUserDataXmlImpl.h"

class CMarloProperties : public Marlo2SDK::CMarloSdkBase,
                         public CMarloUserDataXmlImpl,
                         public Marlo2SDK::IMarloProperties {
 public:
  // Bound to the binding whose node holds the "properties" element (the
  // owning entity wrapper); null binds to nothing and every getter answers
  // its default.
  explicit CMarloProperties(CMarloUserDataXmlImpl* parent = nullptr);
  ~CMarloProperties() override;

  // The binding: found under the key "properties"; no child records.
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;
  // The cached values belong to the forgotten element, so they go too.
  void ForgetNodes() override;

  bool operator==(const Marlo2SDK::IMarloProperties& other) const override;
  bool operator!=(const Marlo2SDK::IMarloProperties& other) const override;
  // Replaces this set's element by a copy of the other's; false when either
  // element is missing or the other is no CMarloProperties.
  bool CopyFrom(const Marlo2SDK::IMarloProperties& other) override;
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  bool LoopingAllowed() const override;
  void SetLoopEnabled(bool enabled) override;
  bool LoopEnabled() const override;
  void SetLoopStartTick(int tick) override;
  int LoopStartTick() const override;
  void SetLoopStopTick(int tick) override;
  int LoopStopTick() const override;
  void SetLoops(int loops) override;
  int Loops() const override;
  void* EVF(const wchar_t* functionName, void* data) override;

  virtual void SetText(const XG_wString& text);
  virtual XG_wString Text() const;

  // The stored value of a key (ignoring case), or the shared null variant
  // when the element or the key is missing.
  const CZVKVariant& Value(const wchar_t* key) const;
  // Gives the modification notice, then stores the value under the key (the
  // key's element is appended when missing). Writes on every call, whatever
  // is stored; false when there is no element to write to.
  bool SetValue(const wchar_t* key, const CZVKVariant& value);

 protected:
  // Every cached value is read again on its next use.
  void InvalidateCache();
  // What "loop_enabled" reads as when it is missing (still cached).
  virtual bool DefaultLoopEnabled() const { return false; }

 private:
  struct CachedBool {
    bool value = false;
    bool toBeRead = true;
  };
  struct CachedInt {
    int value = 0;
    bool toBeRead = true;
  };

  bool ReadBool(const wchar_t* key, bool fallback, CachedBool& cache) const;
  int ReadInt(const wchar_t* key, int fallback, CachedInt& cache) const;
  // The cache takes the value only when it was stored, so that it never
  // disagrees with the element.
  void WriteBool(const wchar_t* key, bool value, CachedBool& cache);
  void WriteInt(const wchar_t* key, int value, CachedInt& cache);

  mutable CachedBool m_enabled;
  mutable CachedBool m_loopEnabled;
  mutable CachedInt m_loopStartTick;
  mutable CachedInt m_loopStopTick;
  mutable CachedInt m_loops;
};
