#pragma once

// A plug-in that adds tools rather than file formats or renderers.

#include "COrvexPlugIn.h"

class ORVEX_EXPORT COrvexUtilityPlugIn : public COrvexPlugIn {
 public:
  COrvexUtilityPlugIn();
  ~COrvexUtilityPlugIn() override;

  plugin_type PlugInType() const override { return utility_plugin; }
};
