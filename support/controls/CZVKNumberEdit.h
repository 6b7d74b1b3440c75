#pragma once

// The numeric entry box: a window that paints its sunken frame, its number
// text and a pair of spin buttons at its right edge. While it has the focus a
// borderless inner edit (CTQWEdit, child id 100) lies over the text area and
// takes the typing. The value changes by typing a number or an operation
// ("+=2", "-=2", "*=2", "/=2"), by the arrow and page keys, by a click on a
// spin button (repeating while held), by dragging vertically on the spin
// buttons, by the wheel, and by a right-click that jumps to a limit. A typed
// number that is not finite ("1e999"), or an operation whose result is not
// (0 "*=1e999"), is refused: the value stays, nothing is reported, and the
// box flashes.
//
// The owner (the parent window) hears of committed changes through the
// registered message ChangedMessage(), sent with wParam = the address of the
// pending operation (ZVKNumberEditOperation) and lParam = the edit's window,
// and through WM_COMMAND with EN_SETFOCUS, EN_CHANGE and EN_KILLFOCUS. With no
// operation pending (code 0) the owner reads GetValue. With one pending it
// applies it to what the edit stands for and answers nonzero; an answer of 0
// flashes the box. A value set by the program is never reported.
//
// The class is abstract: formatting, parsing, the step, the type's bounds and
// the drag rules come from CZVKRealNumberEdit and CZVKIntegerNumberEdit.
// A dialog binds one to its edit control with DDX_Control; the attach takes
// the edit's window over and stops its standard behaviour.

#include <afx.h>

#include "CZVKString.h"
#include "win32/CThemeHelperST.h"

class CZVKNumberEdit;

// What the changed message points at: the pending operation of a typed
// "+=", "-=", "*=" or "/=" (code 1 to 4) with its operand; code 0 when none.
struct ZVKNumberEditOperation {
  int code;
  double operand;
};

// The inner edit: a borderless multi-line edit over the number edit's text
// area that passes keys, characters and the wheel to its owner.
class CTQWEdit : public CEdit {
 public:
  explicit CTQWEdit(CZVKNumberEdit* owner) : m_owner(owner) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CZVKNumberEdit* m_owner;  // not owned
};

class CZVKNumberEdit : public CWnd {
 public:
  // Operation codes of ZVKNumberEditOperation.
  enum { kNoOperation = 0, kAdd = 1, kSubtract = 2, kMultiply = 3, kDivide = 4 };
  // The inner edit's control id, the posted "inner edit lost the focus"
  // message, and the timers of the auto-repeat and of the wheel's end.
  static constexpr int kInnerEditId = 100;
  static constexpr UINT kInnerEditGoneMessage = 1101;
  static constexpr UINT kInnerEditQueryMessage = 1702;
  static constexpr UINT_PTR kRepeatTimer = 259;
  static constexpr UINT_PTR kWheelTimer = 260;

  CZVKNumberEdit();
  ~CZVKNumberEdit() override;

  // The registered number of "ZVK number edit changed message".
  static UINT ChangedMessage();
  // The window class the first construction registers.
  static constexpr const wchar_t* kWindowClass = L"TQWZVKNumberEdit";

  // ---- Value and limits

  // Sets the value (clamped to the limits) without telling the owner; false
  // when it was outside the limits.
  BOOL SetValue(double value, bool clearUndefined = true);
  BOOL SetValue(int value, bool clearUndefined = true);
  double GetValue() const { return m_value; }
  // The value rounded half away from zero.
  int GetIntegerValue() const;
  void SetMinimum(double minimum);
  void SetMaximum(double maximum);
  void SetLimits(double minimum, double maximum);
  double GetMinimum() const { return m_minimum; }
  double GetMaximum() const { return m_maximum; }
  // Undefined shows no value (the things it stands for disagree).
  void SetUndefined(bool undefined);
  bool IsUndefined() const { return m_undefined; }

  // ---- Behaviour

  void SetStep(double increment) { m_increment = increment; }
  double GetStep() const { return m_increment; }
  // Value change per unit of drag or wheel distance; 0 drags by factors.
  void SetDragStep(double step) { m_dragStep = step; }
  double GetDragStep() const { return m_dragStep; }
  // Multiplies a step while Ctrl is held.
  void SetFineFactor(double factor) { m_fineFactor = factor; }
  double GetFineFactor() const { return m_fineFactor; }
  // Whether drag, wheel and auto-repeat tell the owner at every step.
  void SetLiveNotify(bool live) { m_liveNotify = live; }
  // Lets "+", "*", "/" and "=" through the character filter (ES_NUMBER).
  void SetAllowExpressions(bool allow) { m_allowExpressions = allow; }
  bool GetAllowEditWhenUndefined() const { return m_allowEditWhenUndefined; }
  void ShowSpinButtons(bool show);
  bool SpinButtonsShown() const { return m_spinShown; }
  // Selects in the inner edit (made when missing) without moving the focus.
  void SetSel(int start, int end, bool noScroll = false);

  // Older names kept for the windows that use them.
  void SetUnitSuffix(const wchar_t* text) { SetSuffix(text); }
  void SetOptionByte(bool on) { SetUserFlag(on); }
  bool OptionByte() const { return GetUserFlag(); }

  const CZVKString& GetSuffix() const { return m_suffix; }
  // The inner edit while the text is being edited, else null.
  CTQWEdit* InnerEdit() const { return m_innerEdit; }
  bool IsFlashing() const { return m_flashing; }

  // ---- Geometry (client coordinates)

  enum HitPart { kHitNone = 0, kHitText = 1, kHitUpper = 2, kHitMiddle = 3, kHitLower = 4 };
  CRect SpinRect() const;
  CRect UpperRect() const;
  CRect LowerRect() const;
  CRect MiddleRect() const;
  CRect TextRect() const;
  // The part under the client point.
  int HitTest(CPoint point) const;

  // ---- What the subclasses fill in, in slot order

  virtual bool IsPercentMode() const = 0;
  virtual void SetSuffix(const wchar_t* text);
  virtual void FormatValue(double value, CZVKString& text) const = 0;
  virtual double ParseValue(const wchar_t* text) const = 0;
  virtual void NotifyChange();
  virtual double MaxMagnitude() const = 0;
  virtual void SendChangedMessage();
  virtual void OnValueChanged();
  virtual void OnBeginContinuousChange();
  virtual void OnEndContinuousChange();
  virtual void OnOutOfRange(const wchar_t* text);
  virtual bool IsValidChar(UINT ch);
  virtual void SetDragCursor();
  virtual bool UseThemedSpin() const;
  virtual bool OnInnerChar(UINT ch, UINT repeat, UINT flags);
  virtual void SetUserFlag(bool on);
  virtual bool GetUserFlag() const;
  virtual int OnAfterNotify();
  virtual bool IsInRange() const;
  virtual void StepByDelta(int distance) = 0;
  virtual double GetIncrement() const = 0;
  virtual bool OnLetterKey(UINT ch);
  virtual void OnButtonRelease();
  virtual void NormalizeLimits() = 0;

  // ---- Used by the inner edit and the subclasses

  // Formats the value into the window (and the inner edit).
  void Reformat();
  // Sets the value as the user's action does: the owner hears of it at the
  // next NotifyChange.
  bool SetValueInternal(double value, bool clearUndefined);
  // Steps by `count` increments, modifiers applied.
  void StepBy(double count);
  // The amount scaled by the held Shift, Ctrl and right button.
  double ApplyModifiers(double amount) const;
  // Whether the key or button is held at the event being handled.
  static bool IsHeld(int key);
  void CommitTypedText();
  // A typed number or operation result that is not finite: the value stays.
  void RefuseTypedText();
  void FocusInnerEdit();
  void Flash();
  // Key and wheel handling of the inner edit; true when handled.
  bool OnInnerKeyDown(UINT key);
  void OnInnerWheel(short delta);
  void CreateInnerEdit();
  void DestroyInnerEdit();
  // The font every number edit draws and edits in.
  static CFont* NumberEditFont();

 protected:
  void PreSubclassWindow() override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnInnerEditGone(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  // Paints the whole control into the context (the off-screen one).
  void PaintInto(CDC& dc);
  void OnPressSpin(CPoint point);
  void ApplyLimits();
  // The spin column's width, the classic look's 2 extra pixels included.
  int SpinWidth() const;

  CTQWEdit* m_innerEdit = nullptr;
  CPoint m_lastPoint{0, 0};
  CPoint m_pressPoint{0, 0};
  double m_arrowMultiple = 1.0;
  double m_pageMultiple = 10.0;
  double m_fineFactor = 0.2;
  double m_coarseFactor = 5.0;
  double m_shownValue = 0.0;
  double m_lastNotifiedValue = 0.0;
  double m_changeThreshold = 1e-6;
  double m_dragStep = 0.0;
  CThemeHelperST m_theme;
  ZVKNumberEditOperation m_operation{0, 0.0};
  int m_spinWidth = 15;
  int m_initialRepeatInterval = 200;
  int m_repeatInterval = 200;
  int m_firstRepeatDelay = 500;
  bool m_spinShown = true;
  bool m_upPressed = false;
  bool m_downPressed = false;
  bool m_middlePressed = false;
  bool m_dragStarted = false;
  bool m_repeated = false;
  bool m_dragCursor = false;
  bool m_liveNotify = true;
  bool m_notifying = false;
  bool m_focusingInnerEdit = false;
  bool m_flashing = false;
  bool m_allowEditWhenUndefined = false;
  bool m_allowExpressions = false;
  bool m_userFlag = false;
  bool m_continuousChangeBegun = false;
  bool m_modified = false;
  CZVKString m_suffix;
  double m_value = 0.0;
  double m_minimum = 0.0;
  double m_maximum = 0.0;
  double m_increment = 0.1;
  bool m_undefined = false;

 private:
  // The edit control's own procedure when the box took one over: it still
  // hears WM_NCDESTROY so that it frees what it keeps for the window.
  WNDPROC m_takenProcedure = nullptr;
};
