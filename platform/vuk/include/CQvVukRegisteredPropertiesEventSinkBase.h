#pragma once

// Hears of registered properties coming and going and of each value change,
// with the old value (one overload per kind of thing); handlers default to nothing.

#include <win32/OrvexExport.h>
#include <windows.h>

#include "CQvVukRegisteredProperty.h"
#include "CQvVukVariant.h"

class COrvexDoc;

class ORVEX_EXPORT CQvVukRegisteredPropertiesEventSinkBase {
 public:
  CQvVukRegisteredPropertiesEventSinkBase() = default;
  virtual ~CQvVukRegisteredPropertiesEventSinkBase();
  CQvVukRegisteredPropertiesEventSinkBase(const CQvVukRegisteredPropertiesEventSinkBase&) = delete;
  CQvVukRegisteredPropertiesEventSinkBase& operator=(
      const CQvVukRegisteredPropertiesEventSinkBase&) = delete;

  virtual void OnPropertyRegistered(const CQvVukRegisteredProperty& property);
  // The property is still registered while this runs.
  virtual void OnPropertyUnregistering(const CQvVukRegisteredProperty& property);

  // The thing already holds the new value when these run.
  virtual void OnPropertyChanged(const CQvVukRegisteredLightProperty& property, COrvexDoc& doc,
                                 const GUID& lightId, const CQvVukVariant& oldValue);
  virtual void OnPropertyChanged(const CQvVukRegisteredContentProperty& property, COrvexDoc& doc,
                                 const GUID& contentInstanceId, const CQvVukVariant& oldValue);
  virtual void OnPropertyChanged(const CQvVukRegisteredLayerProperty& property, COrvexDoc& doc,
                                 const GUID& layerId, const CQvVukVariant& oldValue);
  virtual void OnPropertyChanged(const CQvVukRegisteredViewProperty& property, COrvexDoc& doc,
                                 const GUID& viewId, const CQvVukVariant& oldValue);
  virtual void OnPropertyChanged(const CQvVukRegisteredDocumentProperty& property, COrvexDoc& doc,
                                 const CQvVukVariant& oldValue);
  // component -1 is the whole object.
  virtual void OnPropertyChanged(const CQvVukRegisteredObjectProperty& property, COrvexDoc& doc,
                                 const GUID& objectId, int component,
                                 const CQvVukVariant& oldValue);

  // Lets later kits ask for things this interface does not name; answers null.
  virtual void* EVF(const wchar_t* function, void* data);
};
