#pragma once

// What an expression says beyond plain arithmetic in "t", resolved before the
// evaluator sees it, on the text in place:
//
//  - frame segments: "[1-10]t[11-20]2*t" is cut down to the expression of the
//    first segment whose frame list holds the frame (the tick rounded half
//    up, truncated toward zero);
//  - references: every "#object.parameter#" is replaced by that parameter of
//    that animated object at the tick, as a number the evaluator reads back
//    exactly.
//
// Failures are expression error codes 13 to 28 (21 for a value that cannot be
// had) with the index, in the text as it stood then, of the "[" or "#" that
// opened the failing segment or reference.
//
// A reference poses other objects, whose own expressions may refer back. A
// pre-processor entered for an owner that is already being processed further
// up fails at its first reference with 21 at once: a cycle of references ends
// there, silently, instead of nesting evaluators until they are refused.
//
// Host main thread only, like the transform evaluator it drives.

#include <windows.h>

#include <XG_3dPoint.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>

#include "CZVKString.h"

class COrvexObject;

class CMarloExpressionPreProcess {
 public:
  // Expression error codes the pre-processor sets.
  enum eError {
    kNoError = 0,
    kUnclosedReference = 13,
    kNoDotInReference = 14,
    kNoDotBeforeTarget = 15,
    kEmptyTargetName = 16,
    kNoConstraintWithTarget = 17,
    kEmptyReference = 18,
    kNoSuchObject = 19,
    kNoSuchParameter = 20,
    kValueNotComputable = 21,
    kUnclosedFrameList = 22,
    kFrameInNoSegment = 23,
    kFrameListBadCharacter = 24,
    kFrameListNoRangeStart = 25,
    kFrameListNoRangeEnd = 26,
    kFrameListRangeReversed = 27,
    kFrameListUnreadable = 28,
  };

  // The ids of the built-in parameters, which only references name.
  static const GUID kWorldX, kWorldY, kWorldZ, kTravelDistance;
  static const GUID kWorldAngleX, kWorldAngleY, kWorldAngleZ;
  static const GUID kObjectAngleX, kObjectAngleY, kObjectAngleZ;
  static const GUID kConstraintParameter;

  // The owner is the entity whose expression is processed (nil for none): a
  // reference to its own object poses it without its expressions.
  explicit CMarloExpressionPreProcess(const GUID& ownerEntityId);
  virtual ~CMarloExpressionPreProcess();
  CMarloExpressionPreProcess(const CMarloExpressionPreProcess&) = delete;
  CMarloExpressionPreProcess& operator=(const CMarloExpressionPreProcess&) = delete;

  // Trims the text, selects its frame segment at the tick and replaces its
  // references by their values. In check mode (a syntax check, at no tick of
  // its own) references are read at tick 1, and a text none of whose
  // segments holds the frame fails with code 0 and position -1, which the
  // check takes for success. On failure the text stays as it stood then.
  bool Process(CZVKString& text, double tick, int* errorPosition, bool checkMode = false);
  // The code of the last failure; 0 after a success.
  int ErrorCode() const { return m_errorCode; }

  // Appends the ids of the objects the text refers to, each once, in the
  // order first named. Segments are not selected; the scan stops without a
  // message at an unclosed "#", an empty reference, one without ".", and at
  // the first reference to an object that cannot be found.
  void ReferencedObjects(const CZVKString& text, XG_SimpleArray<GUID>& ids) const;
  // The same list under the name the motion solver's dependency order asks
  // for.
  void ReferencedObjectIds(const CZVKString& text, XG_SimpleArray<GUID>& ids) const {
    ReferencedObjects(text, ids);
  }

  // ---- Steps, public for their tests ---------------------------------------

  // Cuts a segmented text down to the expression of the segment that holds
  // the frame; a text that does not start with "[" is left alone.
  bool SelectFrameSegment(CZVKString& text, double tick, int* errorPosition, bool checkMode);
  // The first animated object of the active document (in the entity cache's
  // order) whose name equals the name ignoring case; null when none.
  static const COrvexObject* FindObjectByName(const CZVKString& name);
  // The id a parameter name stands for on the object: its animatable
  // properties by English name, then the built-in parameters, compared
  // without spaces and ignoring case; the constraint parameter only with the
  // exact prefix "ConstraintParameter". Nil for none.
  static GUID ParameterIdByName(const COrvexObject& object, const CZVKString& parameterName);
  static bool IsBuiltInParameter(const GUID& id);
  // The parameter's value at the tick; false when it cannot be had.
  bool ParameterValue(const COrvexObject& object, double tick, const GUID& id, double& value);
  // "ConstraintParameter.<target name>": the tweened parameter of the
  // object's first constraint whose target bears that name. Sets the error
  // code on failure.
  bool ConstraintParameterValue(const CZVKString& parameterName, const COrvexObject& object,
                                double tick, double& value);
  // xform <- T * A^-1 * O, T the object's transform at the tick (posed
  // without expressions for the owner's own object), A^-1 its inverse
  // animation transform with the bottom row 0 0 0 1, O its pivot frame.
  // Left as it was when the transform cannot be evaluated.
  void ObjectWorldXform(const COrvexObject& object, double tick, XG_Xform& xform) const;
  // An animated object's pivot at the tick; the centre of the tight bounding
  // box of any other.
  XG_3dPoint ObjectPosition(const COrvexObject& object, double tick) const;
  // How far the object's pivot has travelled along its path through the
  // render range's whole ticks by the tick: 0 before, the whole length after.
  // Of a range longer than a limit no real file reaches, the path follows the
  // first ticks (the command line is told once).
  double TravelDistance(const COrvexObject& object, double tick) const;

  // angle - base in degrees, brought once into [-180, 180]: the difference
  // of two decomposed angles lies within (-360, 360).
  static double AngleDifference(double angle, double base);

  // The text a value is written into an expression as: "%.16f" where that
  // reads back exactly, else the shortest text that does; a negative value
  // in parentheses, so that "^" and a sign take it whole. False for a value
  // that is not finite.
  static bool FormatValue(double value, CZVKString& text);

 private:
  bool Fail(int code, int position, int* errorPosition);

  int m_errorCode = 0;
  GUID m_ownerEntityId;
};
