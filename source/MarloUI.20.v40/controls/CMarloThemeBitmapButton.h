#pragma once

// The icon button of the plug-in's dialogs: the themed bitmap button that
// never draws a focus rectangle (the editors keep the focus on their buttons
// while they rebuild, and a dotted frame on an icon only distracts).

#include "CZVKThemeBitmapButton.h"

class CMarloThemeBitmapButton : public CZVKThemeBitmapButton {
 public:
  CMarloThemeBitmapButton() = default;
  ~CMarloThemeBitmapButton() override = default;

  BOOL DrawsFocusRect() const override { return FALSE; }
};
