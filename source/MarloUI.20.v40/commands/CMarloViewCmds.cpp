/*
 * Runs the commands that constrain, configure and animate the camera of the active view. The
 * constraining commands share one path: the base class's Execute opens a CMarloView handle and
 * calls the virtual ConstrainView, whose overrides hand a ViewConstraintKind to the file-local
 * function of the same name. The flag and path commands copy settings out of IMarloViewProperties,
 * edit the copies in an asking loop and write them back at Enter. The view handle commits as it
 * goes, so its scope must close before anything that has to see the result, such as the properties
 * page.
 */
#include "commands/CMarloViewCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <XG_Object.h>
#include <XG_Viewport.h>
#include <mfc/AfxModuleState.h>

#include <vector>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloView.h"
#include "IMarloAppSettings.h"
#include "IMarloConstraint.h"
#include "IMarloViewConstraint.h"
#include "IMarloViewConstraints.h"
#include "IMarloViewProperties.h"
#include "commands/CMarloObjectConstraintCmds.h"
#include "commands/CMarloTransformGetters.h"
#include "dialogs/CMarloNamedViewAnimationDlg.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloView;
using Marlo2SDK::IMarloConstraint;
using Marlo2SDK::IMarloViewConstraint;
using Marlo2SDK::IMarloViewProperties;

// MarloShowViewPath's texts: the prompt, the path toggle (off target, on
// camera), the show-path and show-points toggles (off No, on Yes).
constexpr int kShowPathPromptText = 2303;
constexpr int kShowPathWhichText = 2304;
constexpr int kShowPathTargetText = 2305;
constexpr int kShowPathCameraText = 2309;
constexpr int kShowPathPathText = 2306;
constexpr int kShowPathPointsText = 2307;
// AddCommandOptionToggle takes the off text before the on text, so No (2301) is passed ahead of
// Yes (2300) although its id is the higher one.
constexpr int kShowPathNoText = 2301;
constexpr int kShowPathYesText = 2300;

// The view's main viewport has the view's id; the view transform type that
// lets the view's constraints drive the camera.
constexpr int kViewTransformConstrained = 2;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// What tells the five constraining commands apart.
struct ViewConstraintKind {
  // Stored with the record; it decides whether the camera or its target is bound, and to what.
  GUID type;
  int prompt;
  // The target is a curve: the timeline's last tick is keyed too.
  bool curve;
  // The record is made as a view record and keeps the look-along length.
  bool lookAlong;
};

// Picks one object, stores a constraint record for it and keys that record. The steps run in the
// order pick, curve travel, record, keys, so a cancelled pick or a curve that gives no travel
// returns with no record added. The caller owns the view handle and lets it commit.
COrvexCommand::result ConstrainView(CMarloCommand& command, CMarloView& view,
                                    const ViewConstraintKind& kind) {
  COrvexGetObject get;
  get.SetCommandPrompt(Text(kind.prompt).AsWide());
  get.AcceptNothing(true);
  get.EnablePreSelect(false);
  // Only curve kinds narrow the pick. Sub-objects are off there because the record stores the id
  // of a whole model object, which an edge of a larger object could not supply.
  if (kind.curve) {
    get.SetGeometryFilter(XG_CurveObject);
    get.EnableSubObjectSelect(false);
  }
  // AcceptNothing makes Enter a legal answer, but it is not an object, so it ends here as a
  // cancel, just as Escape does.
  if (get.GetObjects(1, 1) != COrvexGet::object || get.Object(0) == nullptr)
    return COrvexCommand::cancel;
  const COrvexObject* target = get.Object(0);

  // The first tick's param: the end of the curve nearer the pick is where
  // the camera or target starts. Everything is checked before anything is
  // written.
  double startParam = 0.0;
  // Filled in together with startParam for curve kinds. Pivot kinds skip the call and key tick 0
  // alone, with param 0.
  int lastTick = 0;
  if (kind.curve && !CurveTravelFromPick(command, get, startParam, lastTick))
    return COrvexCommand::failure;

  Marlo2SDK::IMarloViewConstraints* constraints = view.ViewConstraints();
  if (constraints == nullptr) return COrvexCommand::failure;
  const GUID targetId = target->ModelObjectId();
  IMarloConstraint* record = nullptr;
  // The look-along length is set through IMarloViewConstraint, so this kind needs
  // AddViewConstraint; the others need just the base interface that AddConstraint gives.
  if (kind.lookAlong) {
    IMarloViewConstraint* viewRecord = constraints->AddViewConstraint(targetId, kind.type);
    const XG_Viewport* viewport = view.Viewport();
    if (viewRecord != nullptr && viewport != nullptr) {
      // Measured once, now, from the camera as it stands. In a viewport without a valid target the
      // second point lies one direction vector ahead, so a unit direction gives a length of 1.
      // With no viewport the record is kept and its length is not set here.
      viewRecord->SetLookAlongLength(
          viewport->CameraLocation().DistanceTo(ViewportTargetOrCameraAhead(*viewport)));
    }
    record = viewRecord;
  } else {
    record = constraints->AddConstraint(targetId, kind.type);
  }
  // Covers both branches: either call may give null, and the id read next needs a record.
  if (record == nullptr) return COrvexCommand::failure;

  const GUID recordId = record->Id();
  const int weight = Marlo2SDK::MarloApp().AppSettings()->CameraDefaultWeight();
  // The first key sits at tick 0. If startParam is 1, a curve gets param 1 here and 1.0 - 1 = 0 at
  // lastTick, so the travel runs backwards along the curve's own direction; with 0 it runs from 0
  // to 1.
  KeyConstraint(view.Keyframes(), 0, recordId, startParam, weight);
  if (kind.curve) KeyConstraint(view.Keyframes(), lastTick, recordId, 1.0 - startParam, weight);
  // Reached only when the record and its keys are in place. The tag has to be on the handle before
  // Execute's inner block ends, since that is when the handle commits.
  view.SetSourceOfChange(kMarloTransformSourceOfChange);
  return COrvexCommand::success;
}

}  // namespace

// Gives the look-along length a usable second point even when the viewport's target is unset. A
// camera at (0,0,10) looking along (0,0,-1) with no valid target gives (0,0,9).
XG_3dPoint ViewportTargetOrCameraAhead(const XG_Viewport& vp) {
  if (vp.TargetPoint().IsValid()) return vp.TargetPoint();
  return vp.CameraLocation() + vp.CameraDirection();
}

// ---- The constraining commands

COrvexCommand::result CMarloViewConstraintCmd::Execute(const COrvexCommandContext& context) {
  // Without a view there is nothing to open a handle on, so the run ends before the pick and
  // before the refresh flag is touched.
  COrvexView* active = OrvexApp().ActiveView();
  if (active == nullptr) return failure;
  result answer = failure;
  {
    // The handle commits as it goes, before the run wrapper refreshes.
    CMarloView view(active);
    // This is the virtual member, so the derived command chooses the constraint kind. Its answer
    // is kept in a variable outside the block so that the handle is gone before the command
    // returns.
    answer = ConstrainView(context, view);
  }
  SetRefreshScene(true);
  return answer;
}

GUID CMarloViewConstraintCameraLookAlongCmd::CommandGuid() {
  // {2BF73C4B-4BD2-492A-B68F-84068A3CB1F7}
  return {0x2BF73C4B, 0x4BD2, 0x492A, {0xB6, 0x8F, 0x84, 0x06, 0x8A, 0x3C, 0xB1, 0xF7}};
}

COrvexCommand::result CMarloViewConstraintCameraLookAlongCmd::ConstrainView(
    const COrvexCommandContext&, CMarloView& view) {
  // The leading :: is needed: inside the class the plain name finds the member, which takes other
  // arguments, and hides the file-local function. The braces fill type, prompt id, curve and
  // lookAlong in that order.
  return ::ConstrainView(*this, view, {kMarloViewLookAlongPath, 3500, true, true});
}

GUID CMarloViewConstraintCameraToPathCmd::CommandGuid() {
  // {73317DC3-454B-41BF-A8AD-FDE9318CAEBC}
  return {0x73317DC3, 0x454B, 0x41BF, {0xA8, 0xAD, 0xFD, 0xE9, 0x31, 0x8C, 0xAE, 0xBC}};
}

COrvexCommand::result CMarloViewConstraintCameraToPathCmd::ConstrainView(
    const COrvexCommandContext&, CMarloView& view) {
  return ::ConstrainView(*this, view, {kMarloViewCameraToPath, 3400, true, false});
}

GUID CMarloViewConstraintCameraToPivotCmd::CommandGuid() {
  // {273A8F12-87A8-4778-ACAB-1DFD27D70BD9}
  return {0x273A8F12, 0x87A8, 0x4778, {0xAC, 0xAB, 0x1D, 0xFD, 0x27, 0xD7, 0x0B, 0xD9}};
}

COrvexCommand::result CMarloViewConstraintCameraToPivotCmd::ConstrainView(
    const COrvexCommandContext&, CMarloView& view) {
  // Both flags are off for a pivot: no curve filter, no key at the last tick and no look-along
  // length.
  return ::ConstrainView(*this, view, {kMarloViewCameraToPivot, 3300, false, false});
}

GUID CMarloViewConstraintTargetToPathCmd::CommandGuid() {
  // {8E73790C-9677-44C9-9029-372BEF329FDF}
  return {0x8E73790C, 0x9677, 0x44C9, {0x90, 0x29, 0x37, 0x2B, 0xEF, 0x32, 0x9F, 0xDF}};
}

COrvexCommand::result CMarloViewConstraintTargetToPathCmd::ConstrainView(
    const COrvexCommandContext&, CMarloView& view) {
  return ::ConstrainView(*this, view, {kMarloViewTargetToPath, 3100, true, false});
}

GUID CMarloViewConstraintTargetToPivotCmd::CommandGuid() {
  // {D6072AD6-4591-41FB-BBDA-6D9962A69BCF}
  return {0xD6072AD6, 0x4591, 0x41FB, {0xBB, 0xDA, 0x6D, 0x99, 0x62, 0xA6, 0x9B, 0xCF}};
}

COrvexCommand::result CMarloViewConstraintTargetToPivotCmd::ConstrainView(
    const COrvexCommandContext&, CMarloView& view) {
  return ::ConstrainView(*this, view, {kMarloViewTargetToPivot, 3000, false, false});
}

// ---- MarloViewConstraintsManager

GUID CMarloViewConstraintsManagerCmd::CommandGuid() {
  // {67719EF5-46A6-42CE-B742-E5F09106099C}
  return {0x67719EF5, 0x46A6, 0x42CE, {0xB7, 0x42, 0xE5, 0xF0, 0x91, 0x06, 0x09, 0x9C}};
}

// Prepares the view first and then opens the page by script. A view without a properties object is
// still animated and the page still opens, because the missing object skips only the transform
// type.
COrvexCommand::result CMarloViewConstraintsManagerCmd::Execute(const COrvexCommandContext&) {
  COrvexView* active = OrvexApp().ActiveView();
  if (active == nullptr) return failure;
  {
    CMarloView view(active);
    view.Animate();
    if (IMarloViewProperties* properties = view.ViewProperties())
      properties->SetTransformType(kViewTransformConstrained);
  }
  // The page shows what the handle committed; its own answer is the page's.
  const wchar_t* script = L"_Properties";
  // The choice falls through three cases. Version 4 or lower takes the dock bar; a later host
  // takes the page command if the lookup finds it; otherwise the _Properties script set above
  // stays.
  if (OrvexApp().ExeVersion() <= 4) {
    script = L"-_ViewDockBar _Visible=_YES _Enter";
  } else if (OrvexApp().CommandManager().LookupEnglishCommandName(L"ViewPropertiesPage") !=
             nullptr) {
    script = L"-_ViewPropertiesPage _MarloViewConstraints";
  }
  (void)OrvexApp().RunMenuScript(script);
  return success;
}

// ---- MarloEnableView and MarloUseSphericalTweening

COrvexCommand::result CMarloViewFlagCmd::Execute(const COrvexCommandContext&) {
  // Serves both flag commands; the derived class supplies only the text ids and the way to read
  // and write its flag. The view is not written until Enter, so several picks in a row cost one
  // write.
  COrvexView* active = OrvexApp().ActiveView();
  if (active == nullptr) return failure;
  CMarloView view(active);
  const Texts texts = FlagTexts();
  bool working = Flag(view);
  for (;;) {
    COrvexGetOption get;
    get.AcceptNothing(true);
    get.SetCommandPrompt(Text(texts.prompt).AsWide());
    // The three entries have consecutive ids. For MarloEnableView, firstEntry 2700 gives 2700,
    // 2701 and 2702, which the switch below reads as list indexes 0, 1 and 2; the order of the
    // texts must therefore match the cases.
    const std::vector<COrvexCommandOptionValue> entries = {
        CommandOptionValue(texts.firstEntry), CommandOptionValue(texts.firstEntry + 1),
        CommandOptionValue(texts.firstEntry + 2)};
    // The preselected entry tells the current state, so it is 0 for on or 1 for off; Toggle, index
    // 2, is an action and is not shown as a state.
    const int list = get.AddCommandOptionList(CommandOptionName(texts.list), entries,
                                              working ? 0 : 1);
    switch (get.GetOption()) {
      case COrvexGet::nothing:
        SetFlag(view, working);
        return success;
      case COrvexGet::cancel:
        return cancel;
      case COrvexGet::option:
        if (get.OptionIndex() != list) return failure;
        switch (get.OptionCurrentListIndex()) {
          case 0:
            working = true;
            break;
          case 1:
            working = false;
            break;
          case 2:
            // Flips the working value, not the stored one: from off, Toggle twice and Enter writes
            // off again.
            working = !working;
            break;
          default:
            return failure;
        }
        break;
      default:
        return failure;
    }
  }
}

GUID CMarloViewEnableCmd::CommandGuid() {
  // {83C6BBB7-6FD1-47E9-AE27-F4FC90414BDB}
  return {0x83C6BBB7, 0x6FD1, 0x47E9, {0xAE, 0x27, 0xF4, 0xFC, 0x90, 0x41, 0x4B, 0xDB}};
}

// A view without properties reads as off, and SetFlag then does nothing, so such a run still ends
// in success at Enter.
bool CMarloViewEnableCmd::Flag(CMarloView& view) const {
  const IMarloViewProperties* properties = view.ViewProperties();
  return properties != nullptr && properties->Enabled();
}

void CMarloViewEnableCmd::SetFlag(CMarloView& view, bool on) const {
  if (IMarloViewProperties* properties = view.ViewProperties()) properties->SetEnabled(on);
}

GUID CMarloViewSphericalTweeningCmd::CommandGuid() {
  // {5F6FB8E5-741F-4275-ADB0-52A58014591A}
  return {0x5F6FB8E5, 0x741F, 0x4275, {0xAD, 0xB0, 0x52, 0xA5, 0x80, 0x14, 0x59, 0x1A}};
}

bool CMarloViewSphericalTweeningCmd::Flag(CMarloView& view) const {
  const IMarloViewProperties* properties = view.ViewProperties();
  return properties != nullptr && properties->Spherical();
}

void CMarloViewSphericalTweeningCmd::SetFlag(CMarloView& view, bool on) const {
  if (IMarloViewProperties* properties = view.ViewProperties()) properties->SetSpherical(on);
}

// ---- MarloShowViewPath

GUID CMarloViewShowPathCmd::CommandGuid() {
  // {54C7323D-49AD-4BDA-A156-CC6768549CED}
  return {0x54C7323D, 0x49AD, 0x4BDA, {0xA1, 0x56, 0xCC, 0x67, 0x68, 0x54, 0x9C, 0xED}};
}

// Edits four display flags held in two arrays, of which the menu shows one column at a time.
// Unlike the flag commands, it fails at once when the view has no properties object.
COrvexCommand::result CMarloViewShowPathCmd::Execute(const COrvexCommandContext&) {
  COrvexView* active = OrvexApp().ActiveView();
  if (active == nullptr) return failure;
  CMarloView view(active);
  IMarloViewProperties* properties = view.ViewProperties();
  if (properties == nullptr) return failure;
  // [0] camera, [1] target: the path, then its points.
  bool path[2] = {properties->ShowCameraPath(), properties->ShowTargetPath()};
  bool points[2] = {properties->ShowCameraPathPoints(), properties->ShowTargetPathPoints()};
  bool camera = true;
  for (;;) {
    // Worked out anew in each pass, because the camera toggle may have changed in the last one. It
    // selects which elements the two toggles below are bound to; the other column keeps its edits.
    const int shown = camera ? 0 : 1;
    COrvexGetOption get;
    get.AcceptNothing(true);
    get.SetCommandPrompt(Text(kShowPathPromptText).AsWide());
    const int which = get.AddCommandOptionToggle(CommandOptionName(kShowPathWhichText),
                                                 CommandOptionValue(kShowPathTargetText),
                                                 CommandOptionValue(kShowPathCameraText), camera,
                                                 &camera);
    const int pathOption = get.AddCommandOptionToggle(
        CommandOptionName(kShowPathPathText), CommandOptionValue(kShowPathNoText),
        CommandOptionValue(kShowPathYesText), path[shown], &path[shown]);
    const int pointsOption = get.AddCommandOptionToggle(
        CommandOptionName(kShowPathPointsText), CommandOptionValue(kShowPathNoText),
        CommandOptionValue(kShowPathYesText), points[shown], &points[shown]);
    switch (get.GetOption()) {
      case COrvexGet::nothing:
        // Writes both columns, whichever one is showing. Setting the camera path to Yes, switching
        // to the target and setting its points to Yes stores both changes with a single Enter.
        properties->SetShowCameraPath(path[0]);
        properties->SetShowCameraPathPoints(points[0]);
        properties->SetShowTargetPath(path[1]);
        properties->SetShowTargetPathPoints(points[1]);
        return success;
      case COrvexGet::cancel:
        return cancel;
      case COrvexGet::option: {
        // The bound flags took the answer; the menu is built anew.
        const int picked = get.OptionIndex();
        // An index that belongs to none of the three options in this pass ends the run with
        // nothing written.
        if (picked != which && picked != pathOption && picked != pointsOption) return failure;
        break;
      }
      default:
        return failure;
    }
  }
}

// ---- MarloNamedViewsWizard

GUID CMarloNamedViewsAnimationCmd::CommandGuid() {
  // {E0FC2175-7EE7-48B5-8E19-73F8ACB5A2A2}
  return {0xE0FC2175, 0x7EE7, 0x48B5, {0x8E, 0x19, 0x73, 0xF8, 0xAC, 0xB5, 0xA2, 0xA2}};
}

COrvexCommand::result CMarloNamedViewsAnimationCmd::Execute(const COrvexCommandContext& context) {
  if (OrvexApp().ActiveView() == nullptr) return failure;
  // The context's document goes first; the active one stands in only when the context has none.
  COrvexDoc* document = context.Document() != nullptr ? context.Document() : OrvexApp().ActiveDoc();
  INT_PTR answer = IDCANCEL;
  {
    // Makes this module's MFC state current so that the dialog's resources are looked up here and
    // not in the host. The block ends the switch right after DoModal, and the answer is held
    // outside it.
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    CMarloNamedViewAnimationDlg dialog(document, CWnd::FromHandle(OrvexApp().MainWnd()));
    answer = dialog.DoModal();
  }
  // Closing the dialog by any way but OK skips the scene refresh.
  if (answer != IDOK) return cancel;
  Marlo2SDK::CMarloDocument active;
  active.RefreshScene();
  return success;
}
