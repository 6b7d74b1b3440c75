#include "shell/CMarloViewEventWatcher.h"

#include <OrvexSdk.h>
#include <afx.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <initializer_list>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloView.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "XG_Curve.h"
#include "ZVKFiles.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "base/LocalizedStrings.h"
#include "base/MarloMotionMath.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloEntityUserData.h"
#include "model/MarloDocumentState.h"
#include "model/MarloPreviewState.h"
#include "shared/MarloHostLookups.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

// Texts of the core's string tables.
constexpr int kRemovedText = 1200;
constexpr int kReplacedRenamedText = 1201;
constexpr int kMovedOutsideAnimateModeText = 1202;
constexpr int kReplacedText = 1204;
constexpr int kExportFilterText = 1205;
constexpr int kNoPathText = 1206;
constexpr int kNoFolderText = 1207;
constexpr int kBadNameText = 1208;
constexpr int kWriteFailedText = 1209;
constexpr int kCommandRemovedText = 1210;
constexpr int kCommandReplacedRenamedText = 1211;
constexpr int kCommandTookViewText = 1212;
constexpr int kCommandReplacedText = 1213;

constexpr double kCameraTolerance = 1e-10;
constexpr double kParallelLocationTolerance = 1e-6;

CMarloViewEventWatcher* g_watcher = nullptr;
UINT_PTR g_cameraTimer = 0;
UINT_PTR g_refreshTimer = 0;
int g_switchDepth = 0;

bool SameText(const std::wstring& a, const wchar_t* b) {
  return CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

// "View" anywhere in the name, in any case.
bool IsViewCommandName(const wchar_t* name) {
  std::wstring folded = name != nullptr ? name : L"";
  for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towlower(c));
  return folded.find(L"view") != std::wstring::npos;
}

// A text of the string tables with its "%ls" (or "%s", "%S") places filled
// by the arguments in order; "%%" is a percent sign. The tables come from
// files, so their texts are never handed to a printf-style formatter.
CZVKString FormatText(int id, std::initializer_list<const wchar_t*> args) {
  const CZVKString pattern = LocalizedStrings().LookupString(id);
  const wchar_t* text = pattern.AsWide();
  std::wstring out;
  auto arg = args.begin();
  for (std::size_t i = 0; text[i] != 0; ++i) {
    if (text[i] != L'%') {
      out += text[i];
      continue;
    }
    if (text[i + 1] == L'%') {
      out += L'%';
      ++i;
      continue;
    }
    std::size_t skip = 0;
    if (text[i + 1] == L'l' && text[i + 2] == L's') {
      skip = 2;
    } else if (text[i + 1] == L's' || text[i + 1] == L'S') {
      skip = 1;
    }
    if (skip == 0) {
      out += text[i];
      continue;
    }
    if (arg != args.end()) {
      if (*arg != nullptr) out += *arg;
      ++arg;
    }
    i += skip;
  }
  return CZVKString(out.c_str());
}

void Print(const CZVKString& text) { OrvexApp().Print(text.AsWide()); }

bool SameVector(const XG_3dVector& a, const XG_3dVector& b) {
  return std::fabs(a.x - b.x) <= kCameraTolerance && std::fabs(a.y - b.y) <= kCameraTolerance &&
         std::fabs(a.z - b.z) <= kCameraTolerance;
}

CQvVukVariant PointValue(const XG_3dPoint& p) { return CQvVukVariant(XG_3dVector(p.x, p.y, p.z)); }

bool IsUnset(const XG_3dPoint& p) {
  return p.x == XG_UNSET_VALUE || p.y == XG_UNSET_VALUE || p.z == XG_UNSET_VALUE;
}

CMarloEntityUserData* EntityDataOn(const XG_Viewport& vp) {
  return CMarloEntityUserData::Cast(vp.GetUserData(CMarloEntityUserData::kUserDataId));
}

// Puts a copy of the data onto the viewport; false (nothing attached) when
// the viewport refuses it.
bool AttachCopy(XG_Viewport& vp, const CMarloEntityUserData& data) {
  auto* copy = new CMarloEntityUserData(data);
  if (vp.AttachUserData(copy)) return true;
  delete copy;
  return false;
}

}  // namespace

// ---- Watcher

CMarloViewEventWatcher::CMarloViewEventWatcher() : COrvexDisplayConduit(kConduitChannels) {
  g_watcher = this;
}

CMarloViewEventWatcher::~CMarloViewEventWatcher() {
  if (g_cameraTimer != 0) KillTimer(nullptr, g_cameraTimer);
  if (g_refreshTimer != 0) KillTimer(nullptr, g_refreshTimer);
  g_cameraTimer = 0;
  g_refreshTimer = 0;
  if (g_watcher == this) g_watcher = nullptr;
}

void CMarloViewEventWatcher::SetEnabled(bool on) {
  if (on == m_enabled) return;
  m_enabled = on;
  COrvexEventWatcher::Enable(on);
  if (on) {
    COrvexDisplayConduit::Enable();
  } else {
    COrvexDisplayConduit::Disable();
  }
}

void CMarloViewEventWatcher::OnEnableEventWatcher(bool on) {
  if (!on) return;
  SnapshotViews(OrvexApp().ActiveDoc());
  // Product code that moved cameras meanwhile ran inside the commands the
  // watcher knows of: a "View" command that refreshed the scene must still
  // offer what it took away.
  if (m_restoringAfterSwitch) return;
  m_viewCommandDepth = 0;
  m_commandSnapshots.clear();
  TrimRunningCommands(OrvexApp().InCommand());
}

// New, opened and closed documents need nothing of the watcher: the copies
// are taken again when it is next switched on or sees a change.
void CMarloViewEventWatcher::OnCloseDocument(COrvexDoc&) {}
void CMarloViewEventWatcher::OnNewDocument(COrvexDoc&) {}
void CMarloViewEventWatcher::OnEndOpenDocument(COrvexDoc&, const wchar_t*, bool, bool) {}
void CMarloViewEventWatcher::OnDocumentPropertiesChanged(COrvexDoc&) {}

void CMarloViewEventWatcher::OnSetActiveView(COrvexView* view) {
  if (view != nullptr && view->Document() != nullptr) view->Document()->DeferredRedraw();
}

void CMarloViewEventWatcher::NotifyConduit(notification code, COrvexDisplayPipeline&) {
  if (code == camera_changed) StartCameraTimer();
}

void CMarloViewEventWatcher::StartCameraTimer() {
  if (g_cameraTimer != 0) return;
  g_cameraTimer = SetTimer(nullptr, kCameraTimerId, kTimerPeriod, ViewWatcherTimerProc);
}

void CMarloViewEventWatcher::StartRefreshTimer() {
  if (g_refreshTimer != 0) return;
  g_refreshTimer = SetTimer(nullptr, kRefreshTimerId, kTimerPeriod, ViewWatcherTimerProc);
}

UINT_PTR CMarloViewEventWatcher::CameraTimer() { return g_cameraTimer; }
UINT_PTR CMarloViewEventWatcher::RefreshTimer() { return g_refreshTimer; }

void CALLBACK CMarloViewEventWatcher::ViewWatcherTimerProc(HWND, UINT, UINT_PTR timerId, DWORD) {
  if (g_watcher == nullptr) {
    KillTimer(nullptr, timerId);
    if (timerId == g_cameraTimer) g_cameraTimer = 0;
    if (timerId == g_refreshTimer) g_refreshTimer = 0;
    return;
  }
  // A question of the watcher pumps messages: its checks must not run again
  // underneath it.
  if (g_watcher->m_questionOpen) return;
  if (timerId != 0 && timerId == g_cameraTimer) {
    g_watcher->OnCameraTimer();
  } else if (timerId != 0 && timerId == g_refreshTimer) {
    g_watcher->OnRefreshTimer();
  }
}

void CMarloViewEventWatcher::OnCameraTimer() {
  // Switched off since the change (asleep, or product code moving cameras):
  // the copies are taken again when it is switched on.
  if (!m_enabled) {
    KillTimer(nullptr, g_cameraTimer);
    g_cameraTimer = 0;
    return;
  }
  // Still orbiting, panning or walking: one set of keys once it is over.
  for (int key : kMoveKeys) {
    if ((GetAsyncKeyState(key) & 0x8000) != 0) return;
  }
  KillTimer(nullptr, g_cameraTimer);
  // The id stays until the check is over, so that camera changes the check
  // itself makes start no new timer.
  CheckViews(false);
  g_cameraTimer = 0;
}

void CMarloViewEventWatcher::OnRefreshTimer() {
  KillTimer(nullptr, g_refreshTimer);
  {
    Marlo2SDK::CMarloDocument document;
    document.RefreshScene();
  }
  g_refreshTimer = 0;
}

// ---- Copies of the views

XG_kmfView CMarloViewEventWatcher::SnapshotOf(const COrvexView& view) {
  const XG_Viewport& vp = view.MainViewport().VP();
  XG_kmfView record;
  // The copy takes the viewport's animation data with it.
  record.SetViewport(vp);
  record.SetName(vp.Name());
  record.SetTarget(vp.TargetPoint());
  return record;
}

void CMarloViewEventWatcher::SnapshotViews(const COrvexDoc* doc) {
  m_viewSnapshots.clear();
  if (doc == nullptr) return;
  XG_SimpleArray<COrvexView*> views;
  doc->GetViewList(views, true, true);
  m_viewSnapshots.reserve(static_cast<std::size_t>(views.Count()));
  for (int i = 0; i < views.Count(); ++i) m_viewSnapshots.push_back(SnapshotOf(*views[i]));
}

bool CMarloViewEventWatcher::CheckViews(bool checkUserData) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  // The slots ask questions and refresh the scene, which may take new copies
  // underneath: the check works on its own.
  const std::vector<XG_kmfView> snapshots = m_viewSnapshots;
  bool changed = false;
  if (doc != nullptr) {
    XG_SimpleArray<COrvexView*> list;
    doc->GetViewList(list, true, true);
    std::vector<GUID> ids;
    for (int i = 0; i < list.Count(); ++i) ids.push_back(list[i]->MainViewport().ViewportId());
    for (const GUID& id : ids) {
      // A slot may have closed it.
      COrvexView* view = OrvexApp().LookupView(id);
      if (view == nullptr) continue;
      const auto snapshot =
          std::find_if(snapshots.begin(), snapshots.end(),
                       [&](const XG_kmfView& s) { return s.Viewport().ViewportId() == id; });
      if (snapshot == snapshots.end()) {
        OnViewAdded(*view);
        changed = true;
        continue;
      }
      // A change of the animation data counts too: a copy that kept the old
      // data would ask about it again at the next check.
      if (checkUserData && CheckUserData(*view, *snapshot)) changed = true;
      view = OrvexApp().LookupView(id);
      if (view == nullptr) continue;
      if (!SameCamera(snapshot->Viewport(), view->MainViewport().VP())) {
        OnViewportChanged(*snapshot, *view);
        changed = true;
      }
    }
  }
  for (const XG_kmfView& snapshot : snapshots) {
    if (OrvexApp().LookupView(snapshot.Viewport().ViewportId()) == nullptr) {
      OnViewRemoved(snapshot);
      changed = true;
    }
  }
  if (changed) SnapshotViews(OrvexApp().ActiveDoc());
  return changed;
}

bool CMarloViewEventWatcher::SameCamera(const XG_Viewport& a, const XG_Viewport& b) {
  if (a.Projection() != b.Projection()) return false;
  if (!a.IsParallelProjection()) {
    double lensA = 0.0;
    double lensB = 0.0;
    const bool hasA = a.GetCamera35mmLensLength(lensA);
    const bool hasB = b.GetCamera35mmLensLength(lensB);
    if (hasA != hasB || (hasA && std::fabs(lensA - lensB) > kCameraTolerance)) return false;
  }
  if (!SameCameraLocation(a, b)) return false;
  return SameVector(a.CameraDirection(), b.CameraDirection()) &&
         SameVector(a.CameraUp(), b.CameraUp()) && SameVector(a.CameraX(), b.CameraX()) &&
         SameVector(a.CameraY(), b.CameraY()) && SameVector(a.CameraZ(), b.CameraZ());
}

bool CMarloViewEventWatcher::SameCameraLocation(const XG_Viewport& a, const XG_Viewport& b) {
  const XG_3dPoint& from = a.CameraLocation();
  const XG_3dPoint& to = b.CameraLocation();
  if (!b.IsParallelProjection()) {
    return std::fabs(from.x - to.x) <= kCameraTolerance &&
           std::fabs(from.y - to.y) <= kCameraTolerance &&
           std::fabs(from.z - to.z) <= kCameraTolerance;
  }
  if (from == to) return true;
  const XG_3dVector moved = to - from;
  if (moved.Length() <= kParallelLocationTolerance) return true;
  // A parallel view shows the same picture from anywhere on its viewing axis.
  const double across = XG_DotProduct(moved, b.CameraX());
  const double up = XG_DotProduct(moved, b.CameraY());
  return std::sqrt(across * across + up * up) <= kParallelLocationTolerance;
}

// ---- Camera changes

void CMarloViewEventWatcher::OnViewAdded(COrvexView&) {}
void CMarloViewEventWatcher::OnViewRemoved(const XG_kmfView&) {}

void CMarloViewEventWatcher::OnViewportChanged(const XG_kmfView& snapshot, COrvexView& view) {
  {
    Marlo2SDK::CMarloDocument document;
    if (document.IsRefreshingScene()) return;
  }
  if (PreviewState().count > 0) return;
  const RunningCommand* command = CurrentCommand();
  if (command != nullptr && !SameText(command->englishName, L"NamedView")) return;
  // A command the watcher did not see begin is some other command.
  if (command == nullptr && OrvexApp().InCommand() > 0) return;

  Marlo2SDK::CMarloView handle(&view);
  if (!handle.IsAnimated()) return;
  Marlo2SDK::IMarloProperties* properties = handle.Properties();
  if (properties == nullptr || !properties->Enabled()) return;
  Marlo2SDK::IMarloKeyframes* keyframes = handle.Keyframes();
  if (keyframes == nullptr) return;

  if (!MarloAnimateMode()) {
    if (keyframes->KeyframeCount(GUID()) == 0) return;
    if (AskQuestion(LocalizedStrings().LookupString(kMovedOutsideAnimateModeText))) {
      properties->SetEnabled(false);
    } else {
      Marlo2SDK::CMarloDocument document;
      document.RefreshScene();
    }
    return;
  }

  int tick = 0;
  {
    Marlo2SDK::CMarloDocument document;
    if (Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties()) {
      tick = settings->CurrentTick();
    }
  }
  const XG_Viewport& before = snapshot.Viewport();
  if (tick != 0) {
    // The first move away from tick 0 keeps where the camera was at 0.
    struct Value {
      const GUID* id;
      int kind;
    };
    const Value values[] = {{&Ids::CameraDirection, 0},
                            {&Ids::Target, 1},
                            {&Ids::CameraLocation, 2},
                            {&Ids::LensLength, 3},
                            {&Ids::CameraAngle, 4}};
    for (const Value& value : values) {
      CQvVukVariant existing;
      if (handle.Parameter(*value.id, 0, existing)) continue;
      if (keyframes->KeyframeCount(*value.id) > 1) continue;
      CQvVukVariant old;
      switch (value.kind) {
        case 0:
          old = CQvVukVariant(before.CameraDirection());
          break;
        case 1:
          old = PointValue(ViewportTargetPoint(before));
          break;
        case 2:
          old = PointValue(before.CameraLocation());
          break;
        case 3:
          old = CQvVukVariant(ViewportLensLength(before));
          break;
        default:
          old = CQvVukVariant(ViewDirectionAngle(handle, before, before.CameraUp(), 0.0));
          break;
      }
      handle.SetParameter(*value.id, 0, old, false);
    }
  }
  const XG_Viewport& now = view.MainViewport().VP();
  StoreCameraKeyframe(handle, now, tick);

  // Constraints that hold the camera or the target on a curve follow the
  // move: they are keyed at the curve point closest to where it went.
  bool constraintKeyed = false;
  if (Marlo2SDK::IMarloConstraints* constraints = handle.Constraints()) {
    const XG_3dPoint target = IsUnset(now.TargetPoint())
                                  ? now.CameraLocation() + now.CameraDirection()
                                  : now.TargetPoint();
    constraints->ResetConstraintEnumerator();
    while (Marlo2SDK::IMarloConstraint* constraint = constraints->NextConstraint()) {
      const GUID type = constraint->Type();
      XG_3dPoint point;
      if (type == kMarloViewCameraToPath || type == kMarloViewLookAlongPath) {
        point = now.CameraLocation();
      } else if (type == kMarloViewTargetToPath) {
        point = target;
      } else {
        continue;
      }
      const COrvexObject* object = LookupObjectById(constraint->Target());
      if (object == nullptr || XG_Curve::Cast(object->Geometry()) == nullptr) continue;
      Marlo2SDK::IMarloKeyframe* keyframe = keyframes->AddKeyframe(tick);
      if (keyframe == nullptr) continue;
      int weight = 100;
      double param = 0.0;
      handle.TweenedConstraint(tick, constraint->Id(), weight, param);
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
          keyframe->AddConstraintParameter(constraint->Id());
      if (parameter == nullptr) continue;
      parameter->SetParam(CurveLengthFractionAtPoint(object, point, false));
      parameter->SetWeight(weight);
      constraintKeyed = true;
    }
  }
  if (constraintKeyed) StartRefreshTimer();
  // The handle commits as it goes, which also empties the camera cache.
}

// ---- Animation data of the views

bool CMarloViewEventWatcher::CheckUserData(COrvexView& view, const XG_kmfView& snapshot) {
  CMarloEntityUserData* oldData = EntityDataOn(snapshot.Viewport());
  CMarloEntityUserData* newData = EntityDataOn(view.MainViewport().VP());
  if (oldData == nullptr && newData == nullptr) return false;
  if (oldData == nullptr) {
    OnViewUserDataAdded(snapshot, view, *newData);
    return true;
  }
  if (newData == nullptr) {
    OnViewUserDataRemoved(snapshot, view, *oldData);
    return true;
  }
  if (!oldData->Differs(*newData)) return false;
  OnViewUserDataReplaced(snapshot, view, *oldData, *newData);
  return true;
}

bool CMarloViewEventWatcher::KeepForNamedView(COrvexViewport& viewport,
                                              const CMarloEntityUserData& oldData) {
  const RunningCommand* command = CurrentCommand();
  if (command == nullptr || !SameText(command->englishName, L"NamedView")) return false;
  // What the restored record brought gives way to the viewport's own
  // animation. Data that is gone altogether is asked about instead.
  CMarloEntityUserData* current = EntityDataOn(viewport.VP());
  if (current == nullptr) return false;
  XG_Viewport& vp = viewport.ModifiableVP();
  if (!vp.DetachUserData(current)) return false;
  delete current;
  return AttachCopy(vp, oldData);
}

void CMarloViewEventWatcher::OnViewUserDataRemoved(const XG_kmfView& snapshot, COrvexView& view,
                                                   const CMarloEntityUserData& oldData) {
  const RunningCommand* command = CurrentCommand();
  if (command != nullptr && KeepForNamedView(view.MainViewport(), oldData)) return;
  const CZVKString name(snapshot.Name().Array());
  const CZVKString text =
      command != nullptr
          ? FormatText(kCommandRemovedText, {command->localName.c_str(), name.AsWide()})
          : FormatText(kRemovedText, {name.AsWide()});
  if (!AskQuestion(text)) {
    AttachCopy(view.MainViewport().ModifiableVP(), oldData);
  } else {
    CoreContext().EventMachine().OnEntitySelectionChanged(Marlo2SDK::CMarloEntity::View);
  }
}

void CMarloViewEventWatcher::OnViewUserDataAdded(const XG_kmfView&, COrvexView&,
                                                 const CMarloEntityUserData&) {}

void CMarloViewEventWatcher::OnViewUserDataReplaced(const XG_kmfView& snapshot, COrvexView& view,
                                                    const CMarloEntityUserData& oldData,
                                                    CMarloEntityUserData& newData) {
  const RunningCommand* command = CurrentCommand();
  if (command != nullptr && KeepForNamedView(view.MainViewport(), oldData)) return;
  const CZVKString oldName(snapshot.Name().Array());
  const CZVKString newName(view.MainViewport().Name().Array());
  CZVKString text;
  if (std::wstring(oldName.AsWide()) != newName.AsWide()) {
    text = command != nullptr
               ? FormatText(kCommandReplacedRenamedText,
                            {command->localName.c_str(), oldName.AsWide(), newName.AsWide()})
               : FormatText(kReplacedRenamedText, {oldName.AsWide(), newName.AsWide()});
  } else {
    text = command != nullptr
               ? FormatText(kCommandReplacedText,
                            {command->localName.c_str(), oldName.AsWide(), newName.AsWide()})
               : FormatText(kReplacedText, {oldName.AsWide()});
  }
  if (!AskQuestion(text)) {
    XG_Viewport& vp = view.MainViewport().ModifiableVP();
    if (vp.DetachUserData(&newData)) {
      delete &newData;
      AttachCopy(vp, oldData);
    }
  } else {
    CoreContext().EventMachine().OnEntitySelectionChanged(Marlo2SDK::CMarloEntity::View);
  }
}

bool CMarloViewEventWatcher::AskQuestion(const CZVKString& text) {
  m_questionOpen = true;
  const int answer = MarloMessageBox(text.AsWide(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  m_questionOpen = false;
  return answer != IDNO;
}

// ---- Commands

const CMarloViewEventWatcher::RunningCommand* CMarloViewEventWatcher::CurrentCommand() const {
  return m_running.empty() ? nullptr : &m_running.back();
}

CMarloViewEventWatcher::RunningCommand CMarloViewEventWatcher::RunningCommandOf(
    const COrvexCommand& command) {
  RunningCommand running;
  running.command = &command;
  running.englishName =
      command.EnglishCommandName() != nullptr ? command.EnglishCommandName() : L"";
  const wchar_t* local = const_cast<COrvexCommand&>(command).LocalCommandName();
  running.localName = local != nullptr ? local : running.englishName;
  return running;
}

void CMarloViewEventWatcher::TrimRunningCommands(int hostDepth) {
  const std::size_t keep = static_cast<std::size_t>(std::max(0, hostDepth + m_endsBeingHandled));
  if (m_running.size() > keep) m_running.resize(keep);
}

void CMarloViewEventWatcher::OnBeginCommand(const COrvexCommand& command,
                                            const COrvexCommandContext& context) {
  // The host already counts this command.
  TrimRunningCommands(OrvexApp().InCommand() - 1);
  m_running.push_back(RunningCommandOf(command));

  if (!IsViewCommandName(command.EnglishCommandName())) return;
  if (m_viewCommandDepth++ != 0) return;
  // The outermost "View" command: what its views' animation looked like.
  m_commandSnapshots.clear();
  const COrvexDoc* doc = context.Document();
  if (doc == nullptr) return;
  XG_SimpleArray<COrvexView*> views;
  doc->GetViewList(views, true, true);
  for (int i = 0; i < views.Count(); ++i) {
    Marlo2SDK::CMarloView handle(views[i]);
    if (handle.IsAnimated()) m_commandSnapshots.push_back(SnapshotOf(*views[i]));
  }
}

void CMarloViewEventWatcher::OnEndCommand(const COrvexCommand& command, const COrvexCommandContext&,
                                          int result) {
  // The ending command counts as running while its end is handled. Commands
  // above it ended while the watcher was off.
  auto it = std::find_if(m_running.rbegin(), m_running.rend(),
                         [&](const RunningCommand& r) { return r.command == &command; });
  if (it == m_running.rend()) {
    m_running.push_back(RunningCommandOf(command));
  } else {
    m_running.erase(it.base(), m_running.end());
  }
  ++m_endsBeingHandled;
  HandleEndOfCommand(command, result);
  --m_endsBeingHandled;
  auto done = std::find_if(m_running.rbegin(), m_running.rend(),
                           [&](const RunningCommand& r) { return r.command == &command; });
  if (done != m_running.rend()) m_running.erase(std::next(done).base());
}

void CMarloViewEventWatcher::HandleEndOfCommand(const COrvexCommand& command, int result) {
  const wchar_t* name = command.EnglishCommandName();
  if (!IsViewCommandName(name)) return;
  // Never below 0: an end whose begin came while the watcher was off would
  // otherwise keep the next outermost command from taking its copies.
  if (m_viewCommandDepth > 0) --m_viewCommandDepth;
  if (result != COrvexCommand::success) {
    if (m_viewCommandDepth == 0) m_commandSnapshots.clear();
    return;
  }
  const std::wstring english = name != nullptr ? name : L"";
  if (SameText(english, L"NamedView")) {
    if (CheckViews(true)) CoreContext().MarkEntityCacheDirty();
    return;
  }
  if (!SameText(english, L"ViewCaptureToFile")) CoreContext().MarkEntityCacheDirty();
  if (m_viewCommandDepth > 0) return;

  // Views the command closed, or whose animation it took away, may still be
  // saved to a file.
  const std::vector<XG_kmfView> snapshots = std::move(m_commandSnapshots);
  m_commandSnapshots.clear();
  for (const XG_kmfView& snapshot : snapshots) {
    const COrvexView* view = OrvexApp().LookupView(snapshot.Viewport().ViewportId());
    if (view != nullptr) {
      Marlo2SDK::CMarloView handle(view);
      if (handle.IsAnimated()) continue;
    }
    const CZVKString viewName(snapshot.Name().Array());
    if (AskQuestion(FormatText(kCommandTookViewText, {english.c_str(), viewName.AsWide()}))) {
      ExportViewAnimation(snapshot);
    }
  }
}

// ---- Export

bool CMarloViewEventWatcher::ExportViewAnimation(const XG_kmfView& record) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const CZVKString filter = LocalizedStrings().LookupString(kExportFilterText);
  CFileDialog dialog(FALSE, L"xml", L"", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.AsWide());
  if (dialog.DoModal() != IDOK) return false;
  return ExportViewAnimationTo(record, CZVKString(dialog.GetPathName().GetString()));
}

bool CMarloViewEventWatcher::ExportViewAnimationTo(const XG_kmfView& record,
                                                   const CZVKString& chosen) {
  std::wstring path = chosen.AsWide();
  if (path.empty()) {
    Print(LocalizedStrings().LookupString(kNoPathText));
    return false;
  }
  const CString folder = ZVKGetFolderPart(path.c_str());
  if (!folder.IsEmpty() && !ZVKIsExistingFolder(folder.GetString())) {
    Print(FormatText(kNoFolderText, {folder.GetString()}));
    return false;
  }
  std::wstring title = ZVKFileNamePartOfPath(path.c_str()).GetString();
  const std::size_t dot = title.rfind(L'.');
  if (dot != std::wstring::npos) title.erase(dot);
  if (!ZVKIsValidFileName(title.c_str())) {
    Print(FormatText(kBadNameText, {title.c_str()}));
    return false;
  }
  const CString extension = ZVKGetFileExtension(path.c_str());
  if (CompareStringOrdinal(extension.GetString(), -1, L"xml", -1, TRUE) != CSTR_EQUAL) {
    path += L".xml";
  }
  // The handle is bound to the kept record, which outlives it.
  Marlo2SDK::CMarloView handle(&record);
  // The record was kept because it was animated; without animation there is
  // nothing to write, which is a failure, not an export.
  if (!handle.IsAnimated() || !handle.WriteToFile(XG_wString(path.c_str()))) {
    Print(LocalizedStrings().LookupString(kWriteFailedText));
    return false;
  }
  return true;
}

// ---- Temporary switch

CMarloViewEventWatcherTempOffSwitch::CMarloViewEventWatcherTempOffSwitch() {
  if (++g_switchDepth != 1) return;
  CMarloCoreContext* context = ExistingCoreContext();
  CMarloViewEventWatcher* watcher = context != nullptr ? context->ViewEventWatcher() : nullptr;
  if (watcher == nullptr) return;
  m_wasOn = watcher->IsWatching();
  if (m_wasOn) watcher->SetEnabled(false);
}

CMarloViewEventWatcherTempOffSwitch::~CMarloViewEventWatcherTempOffSwitch() {
  if (--g_switchDepth != 0 || !m_wasOn) return;
  CMarloCoreContext* context = ExistingCoreContext();
  CMarloViewEventWatcher* watcher = context != nullptr ? context->ViewEventWatcher() : nullptr;
  // A core that fell asleep meanwhile keeps its watcher off.
  if (watcher == nullptr || context->IsSleeping()) return;
  watcher->m_restoringAfterSwitch = true;
  watcher->SetEnabled(true);
  watcher->m_restoringAfterSwitch = false;
}

int CMarloViewEventWatcherTempOffSwitch::Depth() { return g_switchDepth; }
