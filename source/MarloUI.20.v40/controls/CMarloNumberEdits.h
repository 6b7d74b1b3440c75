#pragma once

// The plug-in's number edits. Every real-number edit shows the number of
// decimals of the UI settings (EditBoxDigits) and follows its changes for as
// long as it exists, open or hidden; it steps by 1, drags by 0.1 a unit and
// takes a tenth of a step with Ctrl. An integer edit also posts message 1324
// to its parent on Enter, after the commit's changed message. Both show the
// plug-in's own drag cursor.

#include "CZVKIntegerNumberEdit.h"
#include "CZVKRealNumberEdit.h"

// Posted (no arguments) to an integer edit's parent on Enter.
inline constexpr UINT kMarloIntegerEditEnterMessage = 1324;

class CMarloRealNumberEdit : public CZVKRealNumberEdit {
 public:
  CMarloRealNumberEdit();
  ~CMarloRealNumberEdit() override;
  CMarloRealNumberEdit(const CMarloRealNumberEdit&) = delete;
  CMarloRealNumberEdit& operator=(const CMarloRealNumberEdit&) = delete;

  void SetDragCursor() override;
};

class CMarloIntegerNumberEdit : public CZVKIntegerNumberEdit {
 public:
  CMarloIntegerNumberEdit() = default;

  void SetDragCursor() override;
  bool OnInnerChar(UINT ch, UINT repeat, UINT flags) override;
};

// Gives every live real-number edit of the plug-in this number of decimals.
void ApplyDecimalsToRealNumberEdits(int count);
