#pragma once

// Hears selection changes: every select, unselect or unselect-all of a
// document reports the objects whose state changed.

#include <XG_SimpleArray.h>

#include "COrvexEventWatcherEx.h"

class COrvexDoc;
class COrvexObject;

class ORVEX_EXPORT COrvexOnChangeObjectSelectState : public COrvexEventWatcherEx {
 public:
  explicit COrvexOnChangeObjectSelectState(const GUID& plugin_id);
  ~COrvexOnChangeObjectSelectState() override;

  virtual void OnChange(COrvexDoc& doc, const XG_SimpleArray<const COrvexObject*>& selected,
                        const XG_SimpleArray<const COrvexObject*>& unselected) = 0;
};
