#pragma once

// A property registered with the render kit for one kind of thing, with its
// value on each thing; one small class per kind (objects, lights, views, ...).
//
// Where the values live: the kit keeps the values of the properties plug-ins
// register with each document, saves them in its model file and journals
// their changes in the document's undo records. The kit's own properties
// (QvRcmInternalPropertyIds.h) are the host's state itself: their values are
// the objects' attributes, the materials of the document's material table
// and the lights of its light table, read and changed through the host.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "CQvVukObject.h"
#include "CQvVukVariant.h"

class COrvexChannelAttributes;
class COrvexDisplayAttributes;
class COrvexDisplayConduit;
class COrvexDisplayPipeline;
class COrvexDoc;
class COrvexView;
class COrvexViewport;

// What a display conduit hands a property's display-time value operation
// while a view draws: the drawing pass the value is for.
struct ORVEX_EXPORT CQvVukDisplayContext {
  COrvexDisplayConduit* conduit = nullptr;
  COrvexView* view = nullptr;
  COrvexViewport* viewport = nullptr;
  COrvexChannelAttributes* channelAttributes = nullptr;
  COrvexDisplayAttributes* displayAttributes = nullptr;
  unsigned int channel = 0;
  COrvexDisplayPipeline* pipeline = nullptr;
};

// A value shown for one drawing pass: the document, the thing's id, the
// component (-1: unset, the whole thing), the pass and the value.
using CQvVukDisplayValueCallback =
    std::function<void(const COrvexDoc& doc, const GUID& thingId, int component,
                       const CQvVukDisplayContext& context, const CQvVukVariant& value)>;

// What a property is registered with.
struct ORVEX_EXPORT CQvVukRegisteredPropertyInfo {
  GUID id = GUID();
  // One of CQvVukRegisteredProperty::Categories.
  DWORD category = 0;
  CQvVukVariant::Types valueType = CQvVukVariant::vtNull;
  // Null, or of the value type; things without a value of their own have the default.
  CQvVukVariant defaultValue;
  // Null (no limit), or of the value type; only numbers and times are limited.
  CQvVukVariant minValue;
  CQvVukVariant maxValue;
  // Shown to the user, in the user's language.
  CString name;
  // The English name the extension hook answers; the name when empty.
  CString englishName;
  // The group the property is shown in.
  CString categoryName;
  // The host's unit kind of the value (0 none).
  int unitKind = 0;
  bool animatable = true;
  bool applicable = true;
  // Whether the property applies to one thing of the document (the nil id for
  // the document itself); every existing thing when empty.
  std::function<bool(const COrvexDoc& doc, const GUID& thingId)> appliesTo;
  // The display pipeline's channels (COrvexDisplayConduit::channel bits) in
  // which the property's value changes what is drawn; 0: none.
  DWORD supportedChannels = 0;
  // Run by DisplayValue when set.
  CQvVukDisplayValueCallback displayValue;
};

class ORVEX_EXPORT CQvVukRegisteredProperty : public CQvVukObject {
 public:
  // The kinds of thing; the bits can be combined to iterate over several kinds.
  enum Categories : DWORD {
    catObject = 1,
    catDocument = 2,
    catView = 4,  // views and named views
    catLayer = 16,
    catContent = 32,
    catLight = 64,
  };

  // The name EVF answers the English name to, as a const wchar_t* that lives
  // as long as the property.
  static constexpr const wchar_t* EnglishNameFunction = L"GetEnglishPropertyName";

  ~CQvVukRegisteredProperty() override;
  CQvVukRegisteredProperty(const CQvVukRegisteredProperty&) = delete;
  CQvVukRegisteredProperty& operator=(const CQvVukRegisteredProperty&) = delete;

  const GUID& Id() const { return m_info.id; }
  DWORD Category() const { return m_info.category; }
  CQvVukVariant::Types ValueType() const { return m_info.valueType; }
  const CQvVukVariant& DefaultValue() const { return m_info.defaultValue; }
  const CQvVukVariant& MinValue() const { return m_info.minValue; }
  const CQvVukVariant& MaxValue() const { return m_info.maxValue; }
  const CString& Name() const { return m_info.name; }
  const CString& CategoryName() const { return m_info.categoryName; }
  int UnitKind() const { return m_info.unitKind; }

  // Whether the property can be animated at all, and whether it is in use now.
  virtual bool IsAnimatable() const { return m_info.animatable; }
  virtual bool IsApplicable() const { return m_info.applicable; }
  // Whether the property applies to that thing of the document: the thing
  // exists there and the registration's test (if any) agrees.
  virtual bool AppliesTo(const COrvexDoc& doc, const GUID& thingId) const;

  // The channels the value is shown in (the registration's supportedChannels).
  DWORD SupportedChannels() const { return m_info.supportedChannels; }
  // A value to show in one drawing pass instead of the stored one; nothing
  // is stored. Runs the registration's displayValue when it has one; either
  // way the call is recorded (DisplayValueCalls).
  virtual void DisplayValue(const COrvexDoc& doc, const GUID& thingId, int component,
                            const CQvVukDisplayContext& context, const CQvVukVariant& value);
  // The display-time values handed over since registration or the last
  // clear, oldest first: what a drawing pass was asked to show.
  struct DisplayValueCall {
    GUID thingId = GUID();
    int component = -1;
    unsigned int channel = 0;
    const COrvexDisplayConduit* conduit = nullptr;
    const COrvexView* view = nullptr;
    CQvVukVariant value;
  };
  const std::vector<DisplayValueCall>& DisplayValueCalls() const { return m_displayCalls; }
  void ClearDisplayValueCalls() { m_displayCalls.clear(); }

  // Answers EnglishNameFunction; null for anything else.
  void* EVF(const wchar_t* function, void* data) override;

  // Whether QvVukRegisteredPropertiesManager() holds this property.
  bool IsRegistered() const;

 protected:
  // info.category is replaced by the kind's category.
  CQvVukRegisteredProperty(const CQvVukRegisteredPropertyInfo& info, DWORD category);

  // Whether the thing exists in the document; each kind looks in its own place.
  virtual bool ThingExists(const COrvexDoc& doc, const GUID& thingId) const = 0;

  // Where a thing's value lives. By default the kit's values of the
  // document: the default when none was written.
  virtual CQvVukVariant LoadValue(const COrvexDoc& doc, const GUID& thingId, int component) const;
  // Stores a checked value that differs from the thing's; false when the
  // thing cannot take it. By default the kit keeps it with the document and
  // journals the change in the document's open undo record.
  virtual bool StoreValue(COrvexDoc& doc, const GUID& thingId, int component,
                          const CQvVukVariant& value);
  // The value as the thing keeps it (a colour the host keeps in 8-bit
  // channels, say), to compare with the thing's value before storing; by
  // default the value itself.
  virtual CQvVukVariant StoredForm(const CQvVukVariant& value) const;
  // Tells the event sinks of a change through the kind's overload.
  virtual void TellChanged(COrvexDoc& doc, const GUID& thingId, int component,
                           const CQvVukVariant& old) const = 0;

  // The value on a thing (component -1: the whole thing).
  CQvVukVariant ReadValue(const COrvexDoc& doc, const GUID& thingId, int component) const;
  // Checks and stores the value, and tells the sinks when it changed. False,
  // and nothing stored, when the property is not registered, does not apply
  // to the thing, the value is not a single value of the property's type
  // within its limits, or the thing cannot take it.
  bool WriteValue(COrvexDoc& doc, const GUID& thingId, int component, const CQvVukVariant& value);

 private:
  friend struct QvVukPropertyAccess;
  CQvVukRegisteredPropertyInfo m_info;
  std::vector<DisplayValueCall> m_displayCalls;
};

class ORVEX_EXPORT CQvVukRegisteredObjectProperty : public CQvVukRegisteredProperty {
 public:
  explicit CQvVukRegisteredObjectProperty(const CQvVukRegisteredPropertyInfo& info);
  // component -1 is the whole object.
  CQvVukVariant GetValue(const COrvexDoc& doc, const GUID& objectId, int component = -1) const;
  // A change tells the event sinks with the value before.
  bool SetValue(COrvexDoc& doc, const GUID& objectId, const CQvVukVariant& value,
                int component = -1);

 protected:
  bool ThingExists(const COrvexDoc& doc, const GUID& objectId) const override;
  void TellChanged(COrvexDoc& doc, const GUID& objectId, int component,
                   const CQvVukVariant& old) const override;
};

class ORVEX_EXPORT CQvVukRegisteredLightProperty : public CQvVukRegisteredProperty {
 public:
  explicit CQvVukRegisteredLightProperty(const CQvVukRegisteredPropertyInfo& info);
  CQvVukVariant GetValue(const COrvexDoc& doc, const GUID& lightId) const;
  bool SetValue(COrvexDoc& doc, const GUID& lightId, const CQvVukVariant& value);

 protected:
  bool ThingExists(const COrvexDoc& doc, const GUID& lightId) const override;
  void TellChanged(COrvexDoc& doc, const GUID& lightId, int component,
                   const CQvVukVariant& old) const override;
};

// Views are found by view id or viewport id, named views by their viewport id.
class ORVEX_EXPORT CQvVukRegisteredViewProperty : public CQvVukRegisteredProperty {
 public:
  explicit CQvVukRegisteredViewProperty(const CQvVukRegisteredPropertyInfo& info);
  CQvVukVariant GetValue(const COrvexDoc& doc, const GUID& viewId) const;
  bool SetValue(COrvexDoc& doc, const GUID& viewId, const CQvVukVariant& value);

 protected:
  bool ThingExists(const COrvexDoc& doc, const GUID& viewId) const override;
  void TellChanged(COrvexDoc& doc, const GUID& viewId, int component,
                   const CQvVukVariant& old) const override;
};

class ORVEX_EXPORT CQvVukRegisteredLayerProperty : public CQvVukRegisteredProperty {
 public:
  explicit CQvVukRegisteredLayerProperty(const CQvVukRegisteredPropertyInfo& info);
  CQvVukVariant GetValue(const COrvexDoc& doc, const GUID& layerId) const;
  bool SetValue(COrvexDoc& doc, const GUID& layerId, const CQvVukVariant& value);

 protected:
  bool ThingExists(const COrvexDoc& doc, const GUID& layerId) const override;
  void TellChanged(COrvexDoc& doc, const GUID& layerId, int component,
                   const CQvVukVariant& old) const override;
};

// Contents are found by instance id among the document's contents.
class ORVEX_EXPORT CQvVukRegisteredContentProperty : public CQvVukRegisteredProperty {
 public:
  explicit CQvVukRegisteredContentProperty(const CQvVukRegisteredPropertyInfo& info);
  CQvVukVariant GetValue(const COrvexDoc& doc, const GUID& contentInstanceId) const;
  bool SetValue(COrvexDoc& doc, const GUID& contentInstanceId, const CQvVukVariant& value);

 protected:
  bool ThingExists(const COrvexDoc& doc, const GUID& contentInstanceId) const override;
  void TellChanged(COrvexDoc& doc, const GUID& contentInstanceId, int component,
                   const CQvVukVariant& old) const override;
};

// The document itself is the thing; its id is the nil id.
class ORVEX_EXPORT CQvVukRegisteredDocumentProperty : public CQvVukRegisteredProperty {
 public:
  explicit CQvVukRegisteredDocumentProperty(const CQvVukRegisteredPropertyInfo& info);
  CQvVukVariant GetValue(const COrvexDoc& doc) const;
  bool SetValue(COrvexDoc& doc, const CQvVukVariant& value);

 protected:
  bool ThingExists(const COrvexDoc& doc, const GUID& thingId) const override;
  void TellChanged(COrvexDoc& doc, const GUID& thingId, int component,
                   const CQvVukVariant& old) const override;
};
