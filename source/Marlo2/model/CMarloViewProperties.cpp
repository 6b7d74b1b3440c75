/*
 * Adds the view's own keys to the common settings: the transform type, the spherical flag and the
 * display flags for the camera and target paths. Each getter supplies the default for a missing
 * key, and the view setters write through SetValue, so the modification notice is given.
 * Comparison covers the view keys first and then the common ones, while copying relies on both
 * kinds sharing one element. The loop methods pass straight to the base class.
 */
#include "model/CMarloViewProperties.h"
#include "base/MarloStoredNames.h"

using namespace MarloStoredNames;

namespace {

// These names are the stored form. Renaming one leaves values already saved under the old name
// unread, and the getter falls back to its default.
const wchar_t kSpherical[] = L"spherical";
const wchar_t kShowCameraPath[] = L"show_camera_path";
const wchar_t kShowCameraPathPoints[] = L"show_camera_path_points";
const wchar_t kShowTargetPath[] = L"show_target_path";
const wchar_t kShowTargetPathPoints[] = L"show_target_path_points";

constexpr int kDefaultTransformType = 2;

// Only 1 and 2 mean something to view evaluation; anything else is 0.
int KnownTransformType(int type) { return type == 1 || type == 2 ? type : 0; }

}  // namespace

CMarloViewProperties::CMarloViewProperties(CMarloUserDataXmlImpl* parent)
    : CMarloProperties(parent) {}

CMarloViewProperties::~CMarloViewProperties() = default;

bool CMarloViewProperties::operator==(const Marlo2SDK::IMarloProperties& other) const {
  const auto* that = dynamic_cast<const CMarloViewProperties*>(&other);
  if (that == nullptr) return false;
  if (that == this) return true;
  // Compared through the getters, so defaults count: a missing "spherical" matches a stored true,
  // and a missing transform type matches a stored 2. Two unknown types, such as 5 and 7, both read
  // as 0 and match as well.
  if (Spherical() != that->Spherical() || ShowCameraPath() != that->ShowCameraPath() ||
      ShowCameraPathPoints() != that->ShowCameraPathPoints() ||
      ShowTargetPath() != that->ShowTargetPath() ||
      ShowTargetPathPoints() != that->ShowTargetPathPoints() ||
      TransformType() != that->TransformType()) {
    return false;
  }
  return CMarloProperties::operator==(other);
}

bool CMarloViewProperties::operator!=(const Marlo2SDK::IMarloProperties& other) const {
  // Goes through the virtual operator==, so a derived class that overrides equality gets a
  // matching inequality.
  return !(*this == other);
}

bool CMarloViewProperties::CopyFrom(const Marlo2SDK::IMarloProperties& other) {
  // Checked before the common copy, which would replace the element by one
  // without the view's keys and still answer false.
  const auto* source = dynamic_cast<const CMarloViewProperties*>(&other);
  if (source == nullptr) return false;
  // The common copy takes the whole element, the view keys with it.
  return CMarloProperties::CopyFrom(other);
}

// Reads the key with its own fallback of false instead of asking the base getter, although
// SetEnabled writes through the base.
bool CMarloViewProperties::Enabled() const { return KeyBool(kEnabled, false); }

void CMarloViewProperties::SetEnabled(bool enabled) { CMarloProperties::SetEnabled(enabled); }

// Constant for views, whatever is stored. The loop setters below still hand their values to the
// base class.
bool CMarloViewProperties::LoopingAllowed() const { return false; }

void CMarloViewProperties::SetLoopEnabled(bool enabled) {
  CMarloProperties::SetLoopEnabled(enabled);
}

bool CMarloViewProperties::LoopEnabled() const { return CMarloProperties::LoopEnabled(); }

void CMarloViewProperties::SetLoopStartTick(int tick) { CMarloProperties::SetLoopStartTick(tick); }

int CMarloViewProperties::LoopStartTick() const { return CMarloProperties::LoopStartTick(); }

void CMarloViewProperties::SetLoopStopTick(int tick) { CMarloProperties::SetLoopStopTick(tick); }

int CMarloViewProperties::LoopStopTick() const { return CMarloProperties::LoopStopTick(); }

void CMarloViewProperties::SetLoops(int loops) { CMarloProperties::SetLoops(loops); }

int CMarloViewProperties::Loops() const { return CMarloProperties::Loops(); }

void* CMarloViewProperties::EVF(const wchar_t* functionName, void* data) {
  return CMarloProperties::EVF(functionName, data);
}

int CMarloViewProperties::TransformType() const {
  const CZVKVariant& value = Value(kTransformType);
  // Separates a missing key from a stored 0: missing reads as 2, a stored 0 as 0, and a stored 5
  // also as 0.
  if (value.IsNull()) return kDefaultTransformType;
  return KnownTransformType(value.AsInteger());
}

void CMarloViewProperties::SetTransformType(int type) {
  // Filtered on writing too, so passing 5 stores 0, which then reads as 0 and not as the default
  // 2. The result of SetValue is dropped: with no element to write to, nothing is stored and the
  // getter goes on answering 2.
  SetValue(kTransformType, CZVKVariant(KnownTransformType(type)));
}

// The one view flag that counts as true when its key is missing; the path flags below and Enabled
// fall back to false.
bool CMarloViewProperties::Spherical() const { return KeyBool(kSpherical, true); }

void CMarloViewProperties::SetSpherical(bool spherical) {
  SetValue(kSpherical, CZVKVariant(spherical));
}

bool CMarloViewProperties::ShowCameraPath() const { return KeyBool(kShowCameraPath, false); }

void CMarloViewProperties::SetShowCameraPath(bool show) {
  SetValue(kShowCameraPath, CZVKVariant(show));
}

bool CMarloViewProperties::ShowCameraPathPoints() const {
  return KeyBool(kShowCameraPathPoints, false);
}

void CMarloViewProperties::SetShowCameraPathPoints(bool show) {
  SetValue(kShowCameraPathPoints, CZVKVariant(show));
}

bool CMarloViewProperties::ShowTargetPath() const { return KeyBool(kShowTargetPath, false); }

void CMarloViewProperties::SetShowTargetPath(bool show) {
  SetValue(kShowTargetPath, CZVKVariant(show));
}

bool CMarloViewProperties::ShowTargetPathPoints() const {
  // Read from its own key, independently of ShowTargetPath, so the points can be on while the path
  // is off.
  return KeyBool(kShowTargetPathPoints, false);
}

void CMarloViewProperties::SetShowTargetPathPoints(bool show) {
  SetValue(kShowTargetPathPoints, CZVKVariant(show));
}
