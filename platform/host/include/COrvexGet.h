#pragma once

// The command-line getters. A getter asks for one input of the running
// command: the next word of the script that started the command when it has
// one (a command that another command runs, by name or in a script of its
// own, reads on in the script that ran the other), else the user-input
// source (orvex::AskUserText), whose answer is one word whatever it holds:
// a file name with blanks is that name, and no part of it is a command.
// While a getter waits for that answer the thread's waiting messages are
// served, so timers due fire inside the command; a pause answer lets its
// time pass the same way and the getter asks again. Words are read as a
// person types them: "_Enter" (or an empty answer) is nothing, "!" cancels,
// "_Name" picks an option by English name ("Name" by local name), and
// "_Name=_Value" picks an option and gives its value at once. A question that
// nobody answers is cancel. An answer the getter refuses (a number below its
// lower limit, an unknown option, text that is no point) is reported on the
// command line and the getter asks again. A script's option that the getter
// refuses (a misspelled name, a value out of its limits or not among its
// values) cancels the command instead, with every command reading that
// script, and the script fails: its next words were meant for that option,
// not for the getter or an outer menu. A word written as an option ("_Name",
// "Name=value") is never taken as the answer itself: text of that form is
// quoted. The prompt shows each option with its current value, where it has
// one ("Kind=Spot").
//
// Options are numbered from 1 in the order of adding. A toggle or list option
// bound to a variable sets it as soon as it is picked; the getter then answers
// option and the caller asks again, as the host's getters do.

#include <XG_3dPoint.h>
#include <XG_Color.h>
#include <XG_Plane.h>
#include <XG_Xform.h>
#include <XG_wString.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class COrvexObject;
class COrvexView;
class COrvexViewport;
class COrvexHistoryRecord;

// An option's English name (scripts) and local name (shown, and typed without '_').
class ORVEX_EXPORT COrvexCommandOptionName {
 public:
  COrvexCommandOptionName(const wchar_t* english_name, const wchar_t* local_name = nullptr);
  const wchar_t* EnglishOptionName() const { return m_english.Array(); }
  const wchar_t* LocalOptionName() const { return m_local.Array(); }

 private:
  XG_wString m_english;
  XG_wString m_local;
};

// A value of a list or toggle option, named the same two ways.
class ORVEX_EXPORT COrvexCommandOptionValue {
 public:
  COrvexCommandOptionValue(const wchar_t* english_name, const wchar_t* local_name = nullptr);
  const wchar_t* EnglishOptionValue() const { return m_english.Array(); }
  const wchar_t* LocalOptionValue() const { return m_local.Array(); }

 private:
  XG_wString m_english;
  XG_wString m_local;
};

// A two-valued option (off, on) with its current value.
class ORVEX_EXPORT COrvexCommandOptionToggle {
 public:
  COrvexCommandOptionToggle(bool current_value, const COrvexCommandOptionValue& off_value,
                            const COrvexCommandOptionValue& on_value);
  bool CurrentValue() const { return m_value; }
  void SetCurrentValue(bool value) { m_value = value; }
  const COrvexCommandOptionValue& OffValue() const { return m_off; }
  const COrvexCommandOptionValue& OnValue() const { return m_on; }

 private:
  bool m_value;
  COrvexCommandOptionValue m_off;
  COrvexCommandOptionValue m_on;
};

class ORVEX_EXPORT COrvexGet {
 public:
  enum result : int {
    no_result = 0,
    cancel = 1,
    // Enter where nothing is accepted.
    nothing = 2,
    option = 3,
    number = 4,
    point = 5,
    object = 6,
    string = 7,
    view = 8,
    color = 9,
  };

  COrvexGet();
  virtual ~COrvexGet();
  COrvexGet(const COrvexGet&) = delete;
  COrvexGet& operator=(const COrvexGet&) = delete;

  void SetCommandPrompt(const wchar_t* prompt);
  const wchar_t* CommandPrompt() const { return m_prompt.c_str(); }
  // What the prompt shows as its default, after the prompt in angle brackets
  // ("Lock pivot <On>"); empty shows none. It answers nothing by itself:
  // Enter still gives what the getter gives for Enter.
  void SetCommandPromptDefault(const wchar_t* text);
  const wchar_t* CommandPromptDefault() const { return m_prompt_default.c_str(); }
  // Whether Enter answers nothing (otherwise Enter takes the default, when
  // the getter has one, or is refused).
  void AcceptNothing(bool accept = true) { m_accept_nothing = accept; }
  // Whether a number is an answer of a getter that asks for something else.
  void AcceptNumber(bool accept = true) { m_accept_number = accept; }

  // A plain option; answers its index (from 1). "_Name=value" picks it too and
  // leaves the value in String() (empty without one), for the command that
  // would ask for it next.
  int AddCommandOption(const COrvexCommandOptionName& name);
  // An option that shows a value; picking it answers option; "_Name=value" as
  // for a plain option.
  int AddCommandOption(const COrvexCommandOptionName& name, const COrvexCommandOptionValue& value);
  // A toggle option. "_Name" flips it; "_Name=_Value" sets it; the bound toggle
  // (when given) follows at once.
  int AddCommandOptionToggle(const COrvexCommandOptionName& name,
                             const COrvexCommandOptionValue& off_value,
                             const COrvexCommandOptionValue& on_value, bool current_value,
                             bool* bound_value = nullptr);
  int AddCommandOptionToggle(const COrvexCommandOptionName& name,
                             COrvexCommandOptionToggle& toggle);
  // A list option. "_Name=_Value" sets it; "_Name" asks for the value next.
  int AddCommandOptionList(const COrvexCommandOptionName& name,
                           const std::vector<COrvexCommandOptionValue>& values, int current_index,
                           int* bound_index = nullptr);
  // A number option: "_Name=5", or "_Name" and the number next. Values outside
  // the limits are refused.
  int AddCommandOptionNumber(const COrvexCommandOptionName& name, double* value,
                             const wchar_t* prompt = nullptr, double lower_limit = -1e300,
                             double upper_limit = 1e300);
  int AddCommandOptionInteger(const COrvexCommandOptionName& name, int* value,
                              const wchar_t* prompt = nullptr, int lower_limit = -2147483647 - 1,
                              int upper_limit = 2147483647);
  // A text option: "_Name=text" (quotes allow blanks), or "_Name" and the text next.
  int AddCommandOptionString(const COrvexCommandOptionName& name, std::wstring* value,
                             const wchar_t* prompt = nullptr);
  void ClearCommandOptions();
  int OptionCount() const;

  // After an answer.
  result Result() const { return m_result; }
  // The index (from 1) of the option picked; 0 when none.
  int OptionIndex() const { return m_option_index; }
  // The English name of the option picked; empty when none.
  const wchar_t* OptionEnglishName() const;
  // For a list option: the index of the value picked.
  int OptionCurrentListIndex() const { return m_option_list_index; }
  double Number() const { return m_number; }
  const wchar_t* String() const { return m_string.c_str(); }
  XG_3dPoint Point() const { return m_point; }

 protected:
  struct Option;
  // Takes one answer: options, Enter and cancel are handled here; any other
  // word goes to Accept. False from Accept refuses the word (the message is
  // printed) and asks again, or cancels for a script's option (see above).
  result Ask(int question_kind);
  virtual bool Accept(const std::wstring& word, result& answer, std::wstring& refusal);
  // Enter where nothing is not accepted: the default, if any.
  virtual bool AcceptDefault(result& answer);
  void SetResult(result answer) { m_result = answer; }
  void SetNumberResult(double number) { m_number = number; }
  void SetStringResult(const std::wstring& text) { m_string = text; }
  void SetPointResult(const XG_3dPoint& point) { m_point = point; }

 private:
  bool PickOption(const std::wstring& name, const std::wstring* value, result& answer,
                  std::wstring& refusal);
  std::wstring m_prompt;
  std::wstring m_prompt_default;
  bool m_accept_nothing = false;
  bool m_accept_number = false;
  std::vector<std::unique_ptr<Option>> m_options;
  result m_result = no_result;
  int m_option_index = 0;
  int m_option_list_index = -1;
  // The word being answered was refused as an option.
  bool m_option_refused = false;
  double m_number = 0.0;
  std::wstring m_string;
  XG_3dPoint m_point;
};

// A number with optional limits.
class ORVEX_EXPORT COrvexGetNumber : public COrvexGet {
 public:
  COrvexGetNumber();
  void SetDefaultNumber(double number);
  // equal_allowed false: the limit itself is refused too.
  void SetLowerLimit(double limit, bool equal_allowed = true);
  void SetUpperLimit(double limit, bool equal_allowed = true);
  result GetNumber();

 protected:
  bool Accept(const std::wstring& word, result& answer, std::wstring& refusal) override;
  bool AcceptDefault(result& answer) override;
  bool m_integer = false;

 private:
  bool m_has_default = false;
  double m_default = 0.0;
  bool m_has_lower = false;
  double m_lower = 0.0;
  bool m_lower_equal = true;
  bool m_has_upper = false;
  double m_upper = 0.0;
  bool m_upper_equal = true;
};

// An integer: a number getter that refuses fractions.
class ORVEX_EXPORT COrvexGetInteger : public COrvexGetNumber {
 public:
  COrvexGetInteger();
  int Integer() const { return static_cast<int>(Number()); }
};

// Only options (and Enter and cancel).
class ORVEX_EXPORT COrvexGetOption : public COrvexGet {
 public:
  result GetOption();
};

// A text; double quotes let it hold blanks.
class ORVEX_EXPORT COrvexGetString : public COrvexGet {
 public:
  void SetDefaultString(const wchar_t* text);
  result GetString();

 protected:
  bool Accept(const std::wstring& word, result& answer, std::wstring& refusal) override;
  bool AcceptDefault(result& answer) override;

 private:
  bool m_has_default = false;
  std::wstring m_default;
};

// A point typed as "x,y,z" ("x,y" puts it at z 0), or picked with the mouse
// in the active view. Answers of a point question, queued or typed, stand for
// the mouse there: "<move X,Y>" moves it to client pixel (X, Y) of the active
// view (OnMouseMove runs, the view is redrawn) and asks again; "<click X,Y>"
// moves, presses (OnMouseDown) and releases there, which answers the point;
// "<capture FILE>" writes the active view, with the getter's feedback, as a
// picture and asks again. A mouse point is where the pick line through the
// pixel meets the getter's plane (Constrain, else the viewport's construction
// plane), then kept at the fixed distance from the base point when one is
// set. While the getter waits, every frame of a view calls its DynamicDraw
// last.
class ORVEX_EXPORT COrvexGetPoint : public COrvexGet {
 public:
  COrvexGetPoint();
  ~COrvexGetPoint() override;

  // The base point of distances and of the rubber-band line.
  void SetBasePoint(const XG_3dPoint& point, bool show_distance = false);
  const XG_3dPoint& BasePoint() const { return m_base; }
  bool HasBasePoint() const { return m_has_base; }
  // A rubber-band line from the point to the mouse, drawn by DynamicDraw.
  void DrawLineFromPoint(const XG_3dPoint& point, bool show = true);
  void SetDefaultPoint(const XG_3dPoint& point);

  // ---- Where mouse points land
  // A plane of the caller's; a typed point off it is still taken as typed.
  void Constrain(const XG_Plane& plane);
  // The construction plane of the view of the pick (the default).
  void ConstrainToConstructionPlane(bool = true);
  // Mouse points keep this distance from the base point; 0 or less: none.
  void ConstrainDistanceFromBasePoint(double distance);
  // Numbers answer number; accept_zero false refuses 0.
  void AcceptNumber(bool accept = true, bool accept_zero = true);
  // Shown after the prompt with "%g"; Enter gives it where nothing is not
  // accepted.
  void SetDefaultNumber(double number);
  // One of the host's stock cursors; kept, a person's screen shows it.
  enum stock_cursor { default_cursor = 0, cross_cursor = 1, rotate_cursor = 2, move_cursor = 3 };
  void SetCursor(stock_cursor cursor) { m_cursor = cursor; }
  stock_cursor Cursor() const { return m_cursor; }

  // history: kept for the host's construction history (none here);
  // on_mouse_up: kept, without effect.
  result GetPoint(COrvexHistoryRecord* history = nullptr, bool on_mouse_up = false);
  // The view of the last mouse point; null for a typed point.
  COrvexView* View() const { return m_view; }

  // ---- What a subclass hears
  // The plane mouse points land on for the viewport.
  virtual XG_Plane GetCS(const COrvexViewport& viewport) const;
  // A mouse move; the flags form (MK_ bits) calls the short form, which does
  // nothing by default.
  virtual void OnMouseMove(COrvexViewport& viewport, const XG_3dPoint& point,
                           const POINT* window_point);
  virtual void OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                           const POINT* window_point);
  virtual void OnMouseDown(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                           const POINT* window_point);
  // The getter's feedback in a frame of the viewport (dc is null: frames
  // draw with the viewport's operations); by default the rubber-band line
  // and the point in the tracking colour.
  virtual void DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point);
  // The last mouse point and whether there is one.
  bool HasMousePoint() const { return m_has_mouse; }
  const XG_3dPoint& MousePoint() const { return m_mouse; }

 protected:
  bool Accept(const std::wstring& word, result& answer, std::wstring& refusal) override;
  bool AcceptDefault(result& answer) override;

 private:
  friend class OrvexGetPointDrawing;
  friend class OrvexGetPointMouse;
  enum class MouseAnswer { none, moved, clicked, captured };
  // The mouse over a view window, as the input events bring it.
  void ViewMouse(COrvexView& view, UINT message, int x, int y, UINT flags);
  MouseAnswer Mouse(const std::wstring& word, std::wstring& refusal);
  bool PickPoint(COrvexView& view, int x, int y, XG_3dPoint& point, std::wstring& refusal) const;
  bool m_has_default = false;
  XG_3dPoint m_default;
  XG_3dPoint m_base;
  bool m_has_base = false;
  bool m_line_from = false;
  XG_3dPoint m_line_start;
  bool m_has_plane = false;
  XG_Plane m_plane;
  double m_distance = 0.0;
  bool m_accept_zero = true;
  bool m_has_default_number = false;
  double m_default_number = 0.0;
  stock_cursor m_cursor = default_cursor;
  COrvexView* m_view = nullptr;
  bool m_has_mouse = false;
  XG_3dPoint m_mouse;
  int m_view_events = 0;
  bool m_released = false;
  XG_3dPoint m_release_point;
};

// A point getter that shows a transform of a list of objects: the subclass
// computes the transform for each mouse point (ComputeXform), and the objects
// are drawn under it.
class ORVEX_EXPORT COrvexGetXform : public COrvexGetPoint {
 public:
  COrvexGetXform();
  ~COrvexGetXform() override;

  // The objects shown under the transform; not owned.
  void AppendObjects(const std::vector<const COrvexObject*>& objects);
  void AppendObject(const COrvexObject* object);
  const std::vector<const COrvexObject*>& TransformObjects() const { return m_objects; }

  // The transform for the point in the viewport; false when there is none.
  virtual bool ComputeXform(COrvexViewport& viewport, const XG_3dPoint& point,
                            XG_Xform& xform) = 0;
  result GetXform(COrvexHistoryRecord* history = nullptr);

  // Keeps the transform of the point (identity when ComputeXform fails).
  void OnMouseMove(COrvexViewport& viewport, UINT flags, const XG_3dPoint& point,
                   const POINT* window_point) override;
  // The objects under the transform, then the point getter's feedback.
  void DynamicDraw(HDC dc, COrvexViewport& viewport, const XG_3dPoint& point) override;

  bool HaveTransform() const { return m_have_xform; }
  const XG_Xform& Transform() const { return m_xform; }

 protected:
  XG_Xform m_xform;
  bool m_have_xform = false;

 private:
  std::vector<const COrvexObject*> m_objects;
};

// Objects of the active document, lights included, by name (the first with
// that name), by id
// ("{...}" or bare), or the current selection (Enter, when pre-selection is
// on and something is selected). With more than one object allowed, words
// are taken until Enter. Without pre-selection a completed pick leaves the
// picked objects selected and every other object not.
//
// A word may end in "@x,y,z" (or "@x,y"), the point where the object was
// picked: the whole word is tried as a name first, then the text before the
// last '@'; text after it that is no point is refused and asked again. On a
// curve the pick point is the curve point closest to the typed point, with
// its curve parameter; a curve picked without a point is picked at its
// start.
class ORVEX_EXPORT COrvexGetObject : public COrvexGet {
 public:
  // The object kinds the getter takes; see COrvexObject's kinds. All at start.
  void SetGeometryFilter(unsigned int filter) { m_filter = filter; }
  // enable: the selection answers the getter; ignore_unacceptable: selected
  // objects the filter refuses are left out rather than refusing them all.
  void EnablePreSelect(bool enable = true, bool ignore_unacceptable = true);
  // Group selection: a picked member of a group brings every live member of
  // its top group (COrvexGroupTable::TopGroupIndex), in the group's order,
  // members picked already left out; they count towards the maximum. Off at
  // start.
  void EnableGroupSelect(bool enable = true) { m_group_select = enable; }
  // Parts of objects (faces, edges) cannot be picked in this host: off is
  // the only state; asking for on stops the process, naming the call.
  void EnableSubObjectSelect(bool enable = true);
  // maximum 0: no upper bound.
  result GetObjects(int minimum = 1, int maximum = 1);
  int ObjectCount() const { return static_cast<int>(m_objects.size()); }
  const COrvexObject* Object(int index) const;
  // Where the object at the index was picked; false, point untouched, when
  // the pick gave no point (a name without "@", the selection, a group
  // member brought along) and the object is no curve.
  bool PickPoint(int index, XG_3dPoint& point) const;
  // The curve parameter of the pick point; false, parameter untouched, when
  // the object at the index is no curve.
  bool CurveParameter(int index, double& parameter) const;

 protected:
  bool Accept(const std::wstring& word, result& answer, std::wstring& refusal) override;
  bool AcceptDefault(result& answer) override;

 private:
  // The selection after a completed pick (see above).
  void SelectPicked();

  // What a pick gave beside the object.
  struct Picked {
    bool has_point = false;
    XG_3dPoint point;
    bool on_curve = false;
    double parameter = 0.0;
  };
  // Appends the object with what its pick gave (curves get their point).
  void AddPicked(const COrvexObject* object, const XG_3dPoint* point);

  unsigned int m_filter = 0xFFFFFFFFu;
  bool m_preselect = false;
  bool m_ignore_unacceptable = true;
  bool m_group_select = false;
  int m_minimum = 1;
  int m_maximum = 1;
  std::vector<const COrvexObject*> m_objects;
  std::vector<Picked> m_picked;
};

// A view of the active document: by the name of its main viewport, or the
// active view (Enter).
class ORVEX_EXPORT COrvexGetView : public COrvexGet {
 public:
  result GetView();
  COrvexView* View() const { return m_view; }

 protected:
  bool Accept(const std::wstring& word, result& answer, std::wstring& refusal) override;
  bool AcceptDefault(result& answer) override;

 private:
  COrvexView* m_view = nullptr;
};

// A colour typed as "R,G,B": three whole numbers from 0 to 255, opaque.
class ORVEX_EXPORT COrvexGetColor : public COrvexGet {
 public:
  // What Enter gives where nothing is not accepted.
  void SetDefaultColor(const XG_Color& color);
  result GetColor();
  XG_Color Color() const { return m_color; }

 protected:
  bool Accept(const std::wstring& word, result& answer, std::wstring& refusal) override;
  bool AcceptDefault(result& answer) override;

 private:
  bool m_has_default = false;
  XG_Color m_default;
  XG_Color m_color;
};
