// The host's own commands: enough to make, keep and look at a scene without a
// screen. Each is a global object of the host library, registered when the
// library loads.

#include <XG_LineCurve.h>
#include <XG_Mesh.h>
#include <XG_NurbsCurve.h>
#include <XG_Point.h>
#include <XG_UUID.h>
#include <XG_kmfView.h>
#include <afx.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>
#include <win32/Text.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "COrvexApp.h"
#include "COrvexCommand.h"
#include "COrvexCommandContext.h"
#include "COrvexDoc.h"
#include "COrvexDocProperties.h"
#include "COrvexFileOptions.h"
#include "COrvexGet.h"
#include "COrvexLayerTable.h"
#include "COrvexLightTable.h"
#include "COrvexObject.h"
#include "COrvexObjectIterator.h"
#include "COrvexPlugIn.h"
#include "COrvexPlugInManager.h"
#include "COrvexView.h"
#include "COrvexViewport.h"
#include "BuiltInCommand.h"
#include "MainFrameWindow.h"

namespace {

using namespace orvex_host;

// Asks for a file name; ".kmf" is added when it has no extension and the file
// is written. A toggle option (No/Yes) may come before the name.
bool AskFileName(const wchar_t* prompt, bool for_writing, std::wstring& path, Result& result,
                 const wchar_t* toggle_name = nullptr, bool* toggle = nullptr) {
  // A picked toggle comes back as an option answer, so the loop makes a new getter and asks again.
  // The toggle's state outlives the old getter because it sits in the caller's bool, which is read
  // afresh as the starting value on each turn.
  for (;;) {
    COrvexGetString get;
    get.SetCommandPrompt(prompt);
    if (toggle != nullptr) {
      get.AddCommandOptionToggle(COrvexCommandOptionName(toggle_name),
                                 COrvexCommandOptionValue(L"No"), COrvexCommandOptionValue(L"Yes"),
                                 *toggle, toggle);
    }
    const COrvexGet::result answer = get.GetString();
    if (answer == COrvexGet::option) continue;
    // Whatever is neither a name nor an option ends the question here, with path untouched and the
    // getter's answer turned into the command's result.
    if (answer != COrvexGet::string) {
      result = FromGetter(answer);
      return false;
    }
    path = get.String();
    break;
  }
  // The last dot counts as an extension only when it stands after the last slash of either kind.
  // For "v1.2/part" the dot is at 2 and the slash at 4, so the dot belongs to the folder and the
  // path becomes "v1.2/part.kmf". For "part.old" there is no slash, so the name stays as typed.
  const std::size_t slash = path.find_last_of(L"/\\");
  const std::size_t dot = path.find_last_of(L'.');
  if (for_writing && (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))) {
    path += L".kmf";
  }
  // When opening, an empty answer returns false without touching result. The callers therefore set
  // result to cancel before they call.
  return !path.empty();
}

// The layer is the one that is current at the moment of the call, so attributes should be made
// just before the object is added. An empty name leaves the name attribute unset.
COrvexObjectAttributes NewAttributes(COrvexDoc& doc, const std::wstring& name) {
  COrvexObjectAttributes attributes;
  if (!name.empty()) attributes.SetName(name.c_str());
  attributes.SetLayerIndex(doc.LayerTable().CurrentLayerIndex());
  return attributes;
}

// Adds the geometry as one undoable step.
Result AddGeometry(COrvexDoc& doc, XG_Geometry* geometry, const std::wstring& name,
                   const wchar_t* undo_name) {
  // The undo record has to be open before AddObject for the add to fall inside it. It is closed
  // before the null check below, so the failure path does not leave it open. A record number of 0
  // means there is nothing to close.
  const unsigned int record = doc.BeginUndoRecordEx(undo_name);
  const COrvexObjectAttributes attributes = NewAttributes(doc, name);
  const COrvexObject* object = doc.AddObject(geometry, &attributes);
  if (record != 0) doc.EndUndoRecord(record);
  // undo_name serves twice: it labels the undo step and is the noun of this message, as in "The
  // box could not be added." It should therefore read well in both places.
  if (object == nullptr) {
    Print(std::wstring(L"The ") + undo_name + L" could not be added.\n");
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

// A name typed after the option Name.
bool AskName(std::wstring& name) {
  // Every answer other than a string, Enter included, gives false and leaves name alone.
  // AskTableAction turns that into cancel for the whole command.
  COrvexGetString get;
  get.SetCommandPrompt(L"Name");
  if (get.GetString() != COrvexGet::string) return false;
  name = get.String();
  return true;
}

// The menu of a table command: its three actions and List, which prints the
// table through list and asks again. An action asks for the name: true with
// the action's index (0 to 2) and the name; false with the result to end
// with (Enter ends it done).
bool AskTableAction(const wchar_t* prompt, const wchar_t* const (&actions)[3],
                    const std::function<void()>& list, int& action, std::wstring& name,
                    Result& result) {
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(prompt);
    // Enter is how the table commands end normally. Their loops come back here after a successful
    // action, and without this there would be no way to finish with success.
    get.AcceptNothing(true);
    // The getter hands out the option indices, so they are kept and matched afterwards instead of
    // being assumed. If it gave 1, 2 and 3 to the actions and 4 to List, picking 2 would match
    // options[1] and give action 1.
    int options[3] = {};
    for (int i = 0; i < 3; ++i)
      options[i] = get.AddCommandOption(COrvexCommandOptionName(actions[i]));
    const int listOption = get.AddCommandOption(COrvexCommandOptionName(L"List"));
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::nothing) {
      result = COrvexCommand::success;
      return false;
    }
    if (answer != COrvexGet::option) {
      result = FromGetter(answer);
      return false;
    }
    const int picked = get.OptionIndex();
    // List has to be handled before the name is asked for, since it takes none. It then starts the
    // menu again with a new getter.
    if (picked == listOption) {
      list();
      continue;
    }
    // The value -1 stays only if the index matches none of the three actions. Callers compare
    // action with their own enums, whose order must follow the order of the actions array.
    action = -1;
    for (int i = 0; i < 3; ++i) {
      if (picked == options[i]) action = i;
    }
    if (!AskName(name)) {
      result = COrvexCommand::cancel;
      return false;
    }
    return true;
  }
}

// ---- Files

// A template keeps the document's name and modified state: it is a copy.
Result Write(COrvexDoc& doc, const std::wstring& path, bool template_file = false) {
  COrvexFileWriteOptions options;
  options.SetMode(COrvexFileWriteOptions::template_mode, template_file);
  CString error;
  // A failed write returns before the path name and the modified flag are touched. The document
  // then still counts as changed, and SaveChangesFirst will ask about it again.
  if (!doc.WriteFile(path.c_str(), options, &error)) {
    Print(std::wstring(error.GetString()) + L"\n");
    return COrvexCommand::failure;
  }
  if (template_file) return COrvexCommand::success;
  // Reached only after a normal write has succeeded. From here on RunSave writes to this path
  // without asking, and the cleared flag lets New, Open and Exit go on without a question.
  doc.SetPathName(path.c_str());
  doc.SetModifiedFlag(false);
  return COrvexCommand::success;
}

// Before a document with unsaved changes closes, asks whether to save them,
// as a desktop host asks: Yes saves (to its file, or to one asked for), No
// lets them go, and Cancel or no answer at all keeps the document open. False
// when the command must stop there, with its result.
bool SaveChangesFirst(COrvexDoc& doc, Result& result) {
  // An unmodified document passes at once and leaves result as the caller set it. Callers should
  // read result only when this function returns false.
  if (!doc.IsModified()) return true;
  const std::wstring question =
      std::wstring(L"Save changes to ") + doc.GetTitle().GetString() + L"?";
  switch (MessageBoxW(OrvexApp().MainWnd(), question.c_str(), HostMainFrame::kTitle,
                      MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDNO:
      // The modified flag stays set after No. Nothing is discarded here; the caller's next step
      // decides what happens to the document.
      return true;
    case IDYES: {
      std::wstring path = doc.GetPathName().GetString();
      // A document without a path has to be given one first. Giving up at that question returns
      // false, so the caller stops and the document stays open.
      result = COrvexCommand::cancel;
      if (path.empty() && !AskFileName(L"File to save", true, path, result)) return false;
      // A failed save also returns false. The caller then does not go on to close the document,
      // and the changes that could not be written are kept.
      result = Write(doc, path);
      return result == COrvexCommand::success;
    }
    default:
      Print(L"The document " + std::wstring(doc.GetTitle().GetString()) +
            L" stays open with its changes.\n");
      result = COrvexCommand::cancel;
      return false;
  }
}

Result RunNew(const COrvexCommandContext&) {
  COrvexApp& app = OrvexApp();
  Result result = COrvexCommand::success;
  // With no active document there is nothing to ask about or close, and only the new one is made.
  // Otherwise the question must come before CloseDocument, as that is the last moment the changes
  // can still be written.
  if (COrvexDoc* doc = app.ActiveDoc()) {
    if (!SaveChangesFirst(*doc, result)) return result;
    app.CloseDocument(doc);
  }
  return app.NewDocument() != nullptr ? COrvexCommand::success : COrvexCommand::failure;
}

Result RunOpen(const COrvexCommandContext&) {
  std::wstring path;
  Result result = COrvexCommand::cancel;
  // The file name comes before the question about unsaved changes. Someone who gives up at the
  // name is not asked to save, and the active document is left as it was.
  if (!AskFileName(L"File to open", false, path, result)) return result;
  COrvexApp& app = OrvexApp();
  // Unlike RunNew, this does not call CloseDocument itself. It only makes sure that the changes
  // were saved or given up before OpenDocument runs.
  if (COrvexDoc* doc = app.ActiveDoc(); doc != nullptr && !SaveChangesFirst(*doc, result)) {
    return result;
  }
  CString error;
  if (app.OpenDocument(path.c_str(), &error) == nullptr) {
    Print(std::wstring(error.GetString()) + L"\n");
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

Result RunSaveAs(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::wstring path;
  Result result = COrvexCommand::cancel;
  // The Template toggle starts at No on each run of the command. Write uses it both to set the
  // file mode and to decide whether the document takes over the new path.
  bool template_file = false;
  if (!AskFileName(L"File to save", true, path, result, L"Template", &template_file)) {
    return result;
  }
  return Write(*doc, path, template_file);
}

Result RunSave(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  // A document that has no path yet goes through the full SaveAs dialogue, including its Template
  // option. Otherwise the known path is written without any question.
  if (doc->GetPathName().IsEmpty()) return RunSaveAs(context);
  return Write(*doc, doc->GetPathName().GetString());
}

Result RunImport(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::wstring path;
  Result result = COrvexCommand::cancel;
  // The Reference toggle picks between the two import modes, and exactly one of them is switched
  // on. The import goes into the command's own document, whose path name is not changed here.
  bool reference = false;
  if (!AskFileName(L"File to import", false, path, result, L"Reference", &reference)) {
    return result;
  }
  COrvexFileReadOptions options;
  options.SetMode(
      reference ? COrvexFileReadOptions::import_reference_mode : COrvexFileReadOptions::import_mode,
      true);
  CString error;
  if (!doc->ImportFile(path.c_str(), options, &error)) {
    Print(std::wstring(error.GetString()) + L"\n");
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

// Every open document with unsaved changes is asked about first.
Result RunExit(const COrvexCommandContext&) {
  COrvexApp& app = OrvexApp();
  Result result = COrvexCommand::success;
  // The exit is requested only after the loop has got through all the documents. With three
  // changed documents, saving the first and cancelling at the second stops the command. The first
  // stays saved, the third is not asked about, and the host keeps running.
  for (int i = 0; i < app.DocumentCount(); ++i) {
    if (!SaveChangesFirst(*app.Document(i), result)) return result;
  }
  app.RequestExit();
  return COrvexCommand::success;
}

// ---- Undo

Result RunUndo(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  // The count is tested first, so Undo is not called when there are no records. An empty history
  // and an Undo that reports false end alike, with a message and the result nothing instead of
  // failure.
  if (doc->UndoRecordCount() == 0 || !doc->Undo()) {
    Print(L"Nothing to undo.\n");
    return COrvexCommand::nothing;
  }
  return COrvexCommand::success;
}

Result RunRedo(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  // Works as RunUndo does, but on the redo records: the count is tested before Redo is called.
  if (doc->RedoRecordCount() == 0 || !doc->Redo()) {
    Print(L"Nothing to redo.\n");
    return COrvexCommand::nothing;
  }
  return COrvexCommand::success;
}

// ---- Selection

Result RunDelete(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  COrvexGetObject get;
  get.SetCommandPrompt(L"Objects to delete");
  get.EnablePreSelect(true, true);
  const COrvexGet::result answer = get.GetObjects(1, 0);
  if (answer != COrvexGet::object) return FromGetter(answer);
  // One record spans the whole loop, so a single undo brings back all the objects deleted by this
  // command. It is opened after the selection is complete, and a cancelled question leaves no
  // empty step behind.
  const unsigned int record = doc->BeginUndoRecordEx(L"Delete");
  int deleted = 0;
  for (int i = 0; i < get.ObjectCount(); ++i) {
    // Only deletions that succeed are counted. With five objects picked and two refused, the
    // message is "3 objects deleted." A refusal does not stop the loop or make the command fail.
    if (doc->DeleteObject(get.Object(i))) ++deleted;
  }
  if (record != 0) doc->EndUndoRecord(record);
  Print(std::to_wstring(deleted) + (deleted == 1 ? L" object deleted.\n" : L" objects deleted.\n"));
  return COrvexCommand::success;
}

Result RunSelectAll(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  COrvexObjectIterator it(*doc);
  int selected = 0;
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    // Hidden objects are passed over before Select is called, and the total counts only the calls
    // that report success. It can therefore be lower than the number of visible objects.
    if (object->IsVisible() && object->Select(true)) ++selected;
  }
  Print(std::to_wstring(selected) + L" selected.\n");
  return COrvexCommand::success;
}

Result RunSelectNone(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  doc->UnselectAll();
  return COrvexCommand::success;
}

Result RunSelectByName(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  // This total runs over all the names typed until Enter. Any other ending, such as a cancel,
  // returns without printing it, and objects selected up to then are not unselected.
  int selected = 0;
  for (;;) {
    COrvexGetString get;
    get.SetCommandPrompt(L"Name of objects to select");
    get.AcceptNothing(true);
    const COrvexGet::result answer = get.GetString();
    if (answer == COrvexGet::nothing) break;
    if (answer != COrvexGet::string) return FromGetter(answer);
    const std::wstring name = get.String();
    int found = 0;
    COrvexObjectIterator it(*doc);
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      // Names are compared without regard to case, and all objects of that name are taken, not
      // just the first. Unlike RunSelectAll, there is no test for visibility here.
      if (orvex::CompareNoCase(object->Attributes().Name().Array(), name.c_str()) != 0) continue;
      // Matches are counted apart from selections. A name that exists but whose objects refuse
      // selection does not bring up the message that no object has it.
      ++found;
      if (object->Select(true)) ++selected;
    }
    if (found == 0) Print(L"No object is named " + name + L".\n");
  }
  Print(std::to_wstring(selected) + L" selected.\n");
  return COrvexCommand::success;
}

// ---- Objects

Result RunBox(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  // The sizes, the name and the corner live outside the loop because a picked option ends the
  // current getter. The options write through these pointers, so values set on one turn are still
  // there on the next.
  double width = 1.0;
  double depth = 1.0;
  double height = 1.0;
  std::wstring name;
  XG_3dPoint corner(0, 0, 0);
  for (;;) {
    COrvexGetPoint get;
    get.SetCommandPrompt(L"First corner of box");
    get.AcceptNothing(true);
    get.AddCommandOptionNumber(COrvexCommandOptionName(L"Width"), &width, L"Width", 1e-9);
    get.AddCommandOptionNumber(COrvexCommandOptionName(L"Depth"), &depth, L"Depth", 1e-9);
    get.AddCommandOptionNumber(COrvexCommandOptionName(L"Height"), &height, L"Height", 1e-9);
    get.AddCommandOptionString(COrvexCommandOptionName(L"Name"), &name);
    const COrvexGet::result answer = get.GetPoint();
    if (answer == COrvexGet::option) continue;
    // A point ends the questions and sets the corner. Enter ends them too but keeps the origin, so
    // Enter alone makes a box of 1 by 1 by 1 from (0, 0, 0).
    if (answer == COrvexGet::point)
      corner = get.Point();
    else if (answer != COrvexGet::nothing)
      return FromGetter(answer);
    break;
  }
  const XG_3dPoint max(corner.x + width, corner.y + depth, corner.z + height);
  auto* mesh = new XG_Mesh();
  // The three bits of the vertex number choose the sides: bit 0 for x, bit 1 for y and bit 2 for
  // z. Vertex 5 is binary 101 and lies at max x, low y and max z. The face lists below depend on
  // this numbering.
  for (int i = 0; i < 8; ++i) {
    mesh->AppendVertex(XG_3dPoint((i & 1) ? max.x : corner.x, (i & 2) ? max.y : corner.y,
                                  (i & 4) ? max.z : corner.z));
  }
  // Faces wound outwards.
  mesh->AppendQuad(0, 2, 3, 1);
  // The top face: 4, 5, 7, 6 runs counter-clockwise seen from above, which points its normal up.
  // The bottom face 0, 2, 3, 1 runs the other way round and points down. This holds as long as the
  // three sizes are positive.
  mesh->AppendQuad(4, 5, 7, 6);
  mesh->AppendQuad(0, 1, 5, 4);
  mesh->AppendQuad(2, 6, 7, 3);
  mesh->AppendQuad(0, 4, 6, 2);
  mesh->AppendQuad(1, 3, 7, 5);
  // The normals are worked out from the finished faces, so this has to follow the last AppendQuad.
  mesh->ComputeFaceNormals();
  return AddGeometry(*doc, mesh, name, L"box");
}

Result RunSphere(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  // As in RunBox, the values live outside the loop so that they survive a new getter, and Enter
  // keeps the center at the origin.
  double radius = 1.0;
  std::wstring name;
  XG_3dPoint center(0, 0, 0);
  for (;;) {
    COrvexGetPoint get;
    get.SetCommandPrompt(L"Center of sphere");
    get.AcceptNothing(true);
    get.AddCommandOptionNumber(COrvexCommandOptionName(L"Radius"), &radius, L"Radius", 1e-9);
    get.AddCommandOptionString(COrvexCommandOptionName(L"Name"), &name);
    const COrvexGet::result answer = get.GetPoint();
    if (answer == COrvexGet::option) continue;
    if (answer == COrvexGet::point)
      center = get.Point();
    else if (answer != COrvexGet::nothing)
      return FromGetter(answer);
    break;
  }
  // A mesh of 16 sectors and 8 rings, poles included.
  constexpr int kSectors = 16;
  // This counts bands of faces from pole to pole, so there are only 7 circles of vertices between
  // the poles. The mesh has 1 + 7 * 16 + 1 = 114 vertices, 32 triangles at the poles and 6 * 16 =
  // 96 quads.
  constexpr int kRings = 8;
  auto* mesh = new XG_Mesh();
  const double pi = std::acos(-1.0);
  // The lower pole must be the first vertex. The index formula below counts on it having number 0
  // and on the circles starting at 1.
  mesh->AppendVertex(XG_3dPoint(center.x, center.y, center.z - radius));
  for (int ring = 1; ring < kRings; ++ring) {
    // The angle above the equator, from -90 to 90 degrees without the ends. Ring 1 gives 22.5 - 90
    // = -67.5 degrees, ring 4 gives 0 and ring 7 gives 67.5.
    const double polar = pi * ring / kRings - pi / 2;
    for (int sector = 0; sector < kSectors; ++sector) {
      const double azimuth = 2 * pi * sector / kSectors;
      mesh->AppendVertex(XG_3dPoint(center.x + radius * std::cos(polar) * std::cos(azimuth),
                                    center.y + radius * std::cos(polar) * std::sin(azimuth),
                                    center.z + radius * std::sin(polar)));
    }
  }
  const int top = mesh->AppendVertex(XG_3dPoint(center.x, center.y, center.z + radius));
  // Turns a ring (from 1) and a sector into a vertex number: at(2, 3) is 1 + 16 + 3 = 20. The
  // remainder closes the seam, since at(1, 16) is 1, the same as at(1, 0). Without it, the last
  // sector would reach into the next ring.
  auto at = [](int ring, int sector) { return 1 + (ring - 1) * kSectors + sector % kSectors; };
  for (int sector = 0; sector < kSectors; ++sector) {
    // The lower triangle takes sector + 1 before sector, and the upper one takes them the other
    // way round. Both then face outwards, as the quads between them do.
    mesh->AppendTriangle(0, at(1, sector + 1), at(1, sector));
    // A quad joins a ring to the one above it, so the loop stops at ring 6. The last circle, ring
    // 7, is joined to the upper pole by the triangle after the loop.
    for (int ring = 1; ring + 1 < kRings; ++ring) {
      mesh->AppendQuad(at(ring, sector), at(ring, sector + 1), at(ring + 1, sector + 1),
                       at(ring + 1, sector));
    }
    mesh->AppendTriangle(at(kRings - 1, sector), at(kRings - 1, sector + 1), top);
  }
  mesh->ComputeFaceNormals();
  return AddGeometry(*doc, mesh, name, L"sphere");
}

// Asks for a point with a default; option Name sets name.
bool AskPoint(const wchar_t* prompt, const XG_3dPoint& fallback, XG_3dPoint& point,
              std::wstring* name, Result& result) {
  for (;;) {
    COrvexGetPoint get;
    get.SetCommandPrompt(prompt);
    get.SetDefaultPoint(fallback);
    // A null name leaves the option out, which RunLight uses for the spot's target because it has
    // asked for the name already. RunLine passes the same string to both its questions, so a name
    // given at the second replaces one given at the first.
    if (name != nullptr) get.AddCommandOptionString(COrvexCommandOptionName(L"Name"), name);
    const COrvexGet::result answer = get.GetPoint();
    if (answer == COrvexGet::option) continue;
    if (answer == COrvexGet::point) {
      point = get.Point();
      return true;
    }
    // Only a point sets the output. On every other ending point keeps its old value, and the
    // caller must return result instead.
    result = FromGetter(answer);
    return false;
  }
}

Result RunLine(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::wstring name;
  XG_3dPoint from;
  XG_3dPoint to;
  Result result = COrvexCommand::cancel;
  if (!AskPoint(L"Start of line", XG_3dPoint(0, 0, 0), from, &name, result)) return result;
  // The default end lies one unit along x from the start just given: for a start at (2, 3, 0) it
  // is (3, 3, 0). Taking both defaults therefore still gives a line with a length.
  if (!AskPoint(L"End of line", from + XG_3dVector(1, 0, 0), to, &name, result)) return result;
  // Tested before the curve is created, so a line without length leaves neither an object nor an
  // undo step.
  if (from == to) {
    Print(L"The line has no length.\n");
    return COrvexCommand::failure;
  }
  return AddGeometry(*doc, new XG_LineCurve(from, to), name, L"line");
}

// A cubic curve through the points: Catmull-Rom tangents, one Bezier span
// between each two points.
XG_NurbsCurve* CurveThrough(const std::vector<XG_3dPoint>& points) {
  // At least two points are needed. RunCurveThroughPoints sees to that by accepting Enter only
  // from the second point on.
  const int spans = static_cast<int>(points.size()) - 1;
  // Neighbouring spans share an end point, so each span adds three control points and one more
  // closes the curve. Four points make 3 spans and 10 control points.
  auto* curve = new XG_NurbsCurve(3, false, 4, 3 * spans + 1);
  // An inner point gets half the way from its left to its right neighbour; an end point gets the
  // whole way to its only neighbour. For (0, 0), (2, 0), (4, 2) the tangents are (2, 0), (2, 1)
  // and (2, 2). The clamped indices keep the ends inside the vector.
  auto tangent = [&](int i) {
    const XG_3dPoint& before = points[static_cast<std::size_t>(i > 0 ? i - 1 : 0)];
    const XG_3dPoint& after = points[static_cast<std::size_t>(i < spans ? i + 1 : spans)];
    return (after - before) * (i > 0 && i < spans ? 0.5 : 1.0);
  };
  for (int i = 0; i < spans; ++i) {
    const XG_3dPoint& a = points[static_cast<std::size_t>(i)];
    const XG_3dPoint& b = points[static_cast<std::size_t>(i + 1)];
    curve->SetCV(3 * i, a);
    // The inner control points lie a third of the tangent away from the span's ends. With the
    // points (0, 0), (2, 0), (4, 2), the first span gets (0.67, 0) and (1.33, -0.33). Both spans
    // use the same tangent at the shared point, so the curve runs through it without a corner.
    curve->SetCV(3 * i + 1, a + tangent(i) / 3.0);
    curve->SetCV(3 * i + 2, b - tangent(i + 1) / 3.0);
  }
  // The loop writes only the first three control points of each span, so the final point has to be
  // set here.
  curve->SetCV(3 * spans, points.back());
  // Integer division gives each knot value three times: 0, 0, 0, 1, 1, 1, 2, 2, 2 for two spans.
  // Triple knots in a cubic make the curve pass through the shared control points, and each span
  // takes one unit of the parameter.
  for (int i = 0; i < curve->KnotCount(); ++i) curve->SetKnot(i, static_cast<double>(i / 3));
  return curve;
}

Result RunCurveThroughPoints(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::wstring name;
  std::vector<XG_3dPoint> points;
  for (;;) {
    COrvexGetPoint get;
    get.SetCommandPrompt(points.empty() ? L"Start of curve" : L"Next point of curve");
    // Enter is accepted only once there are two points, which keeps CurveThrough from being called
    // without a span.
    get.AcceptNothing(points.size() >= 2);
    get.AddCommandOptionString(COrvexCommandOptionName(L"Name"), &name);
    const COrvexGet::result answer = get.GetPoint();
    if (answer == COrvexGet::option) continue;
    if (answer == COrvexGet::nothing) break;
    if (answer != COrvexGet::point) return FromGetter(answer);
    // Only a repeat of the point just before is turned away, as it would make a span without
    // length. Going back to an earlier point, such as the start, is allowed.
    if (!points.empty() && points.back() == get.Point()) {
      Print(L"The point is the one before.\n");
      continue;
    }
    points.push_back(get.Point());
  }
  // The document is first touched here. A cancel while the points are being given drops them all
  // and leaves no undo step.
  return AddGeometry(*doc, CurveThrough(points), name, L"curve");
}

Result RunPoint(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  std::wstring name;
  XG_3dPoint location;
  Result result = COrvexCommand::cancel;
  if (!AskPoint(L"Location of point", XG_3dPoint(0, 0, 0), location, &name, result)) {
    return result;
  }
  // The same undo steps as in AddGeometry, repeated because AddPointObject takes a location and
  // not a geometry object.
  const unsigned int record = doc->BeginUndoRecordEx(L"Point");
  const COrvexObjectAttributes attributes = NewAttributes(*doc, name);
  const COrvexObject* object = doc->AddPointObject(location, &attributes);
  if (record != 0) doc->EndUndoRecord(record);
  return object != nullptr ? COrvexCommand::success : COrvexCommand::failure;
}

Result RunLight(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  // The index into the Kind list below: 0 is Point and 1 is Spot. The tests on kind further down
  // rely on that order.
  int kind = 0;
  std::wstring name;
  XG_3dPoint location(0, 0, 0);
  for (;;) {
    COrvexGetPoint get;
    get.SetCommandPrompt(L"Location of light");
    get.AcceptNothing(true);
    get.AddCommandOptionList(
        COrvexCommandOptionName(L"Kind"),
        {COrvexCommandOptionValue(L"Point"), COrvexCommandOptionValue(L"Spot")}, kind, &kind);
    get.AddCommandOptionString(COrvexCommandOptionName(L"Name"), &name);
    const COrvexGet::result answer = get.GetPoint();
    if (answer == COrvexGet::option) continue;
    if (answer == COrvexGet::point)
      location = get.Point();
    else if (answer != COrvexGet::nothing)
      return FromGetter(answer);
    break;
  }
  XG_Light light;
  light.SetStyle(kind == 1 ? XG_SpotLight : XG_PointLight);
  light.SetLocation(location);
  if (kind == 1) {
    XG_3dPoint target;
    Result result = COrvexCommand::cancel;
    // The target defaults to one unit straight below the light: for a light at (0, 0, 5) it is (0,
    // 0, 4). A cancel here ends the command before anything has been added.
    if (!AskPoint(L"Target of spot light", location - XG_3dVector(0, 0, 1), target, nullptr,
                  result)) {
      return result;
    }
    // The direction is the target minus the location, so equal points would give a vector of zero
    // length, which points nowhere.
    if (target == location) {
      Print(L"The spot light needs a target away from it.\n");
      return COrvexCommand::failure;
    }
    light.SetDirection(target - location);
  }
  // The name goes into the light itself as well as into the attributes made below, so the two
  // agree.
  if (!name.empty()) light.SetName(name.c_str());
  // On the current layer, as every object the commands make.
  const COrvexObjectAttributes attributes = NewAttributes(*doc, name);
  // Opened only after the last question, so giving up at the location or the target leaves no undo
  // record open.
  const unsigned int record = doc->BeginUndoRecordEx(L"Light");
  const int index = doc->LightTable().AddLight(light, &attributes);
  if (record != 0) doc->EndUndoRecord(record);
  if (index < 0) {
    Print(L"The light could not be added.\n");
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

// ---- Tables

Result RunLayer(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  COrvexLayerTable& layers = doc->LayerTable();
  // These must stay in the order of the names handed to AskTableAction, New, Current and Delete,
  // because the action comes back as a plain index.
  enum { add, current, remove };
  const auto list = [&] {
    for (int i = 0; i < layers.LayerCount(); ++i) {
      // Deleted layers still take up an index and are included in LayerCount, so a loop over the
      // table has to skip them.
      if (layers.IsDeleted(i)) continue;
      Print(std::wstring(layers[i].Name().Array()) +
            (i == layers.CurrentLayerIndex() ? L" (current)\n" : L"\n"));
    }
  };
  for (;;) {
    int picked = 0;
    std::wstring name;
    Result result = COrvexCommand::success;
    if (!AskTableAction(L"Layer", {L"New", L"Current", L"Delete"}, list, picked, name, result))
      return result;
    // The lookup comes before the branches because they need opposite answers: New must not find
    // the name, while Current and Delete must.
    const int index = layers.FindLayer(name.c_str());
    if (picked == add) {
      if (index >= 0) {
        Print(L"A layer is named " + name + L" already.\n");
        return COrvexCommand::failure;
      }
      XG_Layer layer;
      // The new layer starts from the table's default properties, and only the name is then
      // replaced. The order matters, as filling in the defaults afterwards could overwrite the
      // name.
      layers.GetDefaultLayerProperties(layer);
      layer.SetName(name.c_str());
      if (layers.AddLayer(layer) < 0) {
        Print(L"The layer " + name + L" could not be added.\n");
        return COrvexCommand::failure;
      }
      continue;
    }
    if (index < 0) {
      Print(L"No layer is named " + name + L".\n");
      return COrvexCommand::failure;
    }
    const bool done = picked == current  ? layers.SetCurrentLayerIndex(index)
                      : picked == remove ? layers.DeleteLayer(index)
                                         : false;
    // A refusal by the table ends the command with failure. Changes made on earlier turns of the
    // loop are not taken back.
    if (!done) {
      Print(L"The layer " + name + L" could not be changed.\n");
      return COrvexCommand::failure;
    }
  }
}

Result RunNamedView(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  COrvexDocProperties& properties = doc->Properties();
  // In the order of the names Save, Restore and Delete passed to AskTableAction, as the action is
  // an index into them.
  enum { save, restore, remove };
  const auto list = [&] {
    for (int i = 0; i < properties.NamedViewCount(); ++i) {
      Print(std::wstring(properties.NamedView(i)->Name().Array()) + L"\n");
    }
  };
  for (;;) {
    int picked = 0;
    std::wstring name;
    Result result = COrvexCommand::success;
    if (!AskTableAction(L"Named view", {L"Save", L"Restore", L"Delete"}, list, picked, name,
                        result))
      return result;
    // Looked up again on each turn, since a save or delete on the turn before may have moved the
    // entries. The active view is fetched anew for the same reason: it may have changed while the
    // question was open.
    const int index = properties.NamedViewIndex(name.c_str());
    COrvexView* view = OrvexApp().ActiveView();
    if (picked == save) {
      // The active view may belong to another document. Saving it would put a foreign view into
      // this document's table, so it counts as no view at all.
      if (view == nullptr || view->Document() != doc) {
        Print(L"There is no view to save.\n");
        return COrvexCommand::failure;
      }
      XG_kmfView named;
      named.SetViewport(view->MainViewport().VP());
      named.Viewport().SetName(name.c_str());
      named.SetName(name.c_str());
      named.SetTarget(view->MainViewport().VP().TargetPoint());
      // Saving under a name that exists replaces that view instead of adding a second one. The
      // index is used before AddNamedView changes the table.
      if (index >= 0) properties.DeleteNamedView(index);
      if (properties.AddNamedView(named) < 0) {
        Print(L"The named view " + name + L" could not be saved.\n");
        return COrvexCommand::failure;
      }
      continue;
    }
    if (index < 0) {
      Print(L"No named view is named " + name + L".\n");
      return COrvexCommand::failure;
    }
    if (picked == remove) {
      properties.DeleteNamedView(index);
      continue;
    }
    if (picked == restore) {
      // The order of these tests matters: the view must be non-null before its document is read,
      // and it must show this document before its viewport is changed.
      if (view == nullptr || view->Document() != doc ||
          !view->MainViewport().SetVP(properties.NamedView(index)->Viewport())) {
        Print(L"The named view " + name + L" could not be restored.\n");
        return COrvexCommand::failure;
      }
    }
  }
}

// Lists the document: its objects (name, kind, id, layer), lights, layers
// and named views.
Result RunListObjects(const COrvexCommandContext& context) {
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  // The whole listing is gathered in one string and printed with a single call at the end.
  std::wstring text = L"Document " + std::wstring(doc->GetTitle().GetString()) + L"\n";
  COrvexObjectIterator it(*doc);
  // Lights have to be asked for explicitly. Without this line the light branch below would depend
  // on the iterator's default.
  it.IncludeLights(true);
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    const XG_Geometry* geometry = object->Geometry();
    const wchar_t* kind = L"object";
    // The first cast that succeeds names the kind. Geometry that fits none of them, or a cast that
    // yields null, keeps the plain word "object".
    if (XG_Mesh::Cast(geometry) != nullptr)
      kind = L"mesh";
    else if (XG_Light::Cast(geometry) != nullptr)
      kind = L"light";
    else if (XG_Point::Cast(geometry) != nullptr)
      kind = L"point";
    else if (XG_Curve::Cast(geometry) != nullptr)
      kind = L"curve";
    const int layer = object->Attributes().LayerIndex();
    text += std::wstring(L"  ") + kind + L" \"" + object->Attributes().Name().Array() + L"\" {" +
            XG_UuidToString(object->ModelObjectId()).Array() + L"} layer \"" +
            doc->LayerTable()[layer].Name().Array() + L"\"" +
            (object->IsSelected() != 0 ? L" selected\n" : L"\n");
  }
  for (int i = 0; i < doc->LayerTable().LayerCount(); ++i) {
    if (doc->LayerTable().IsDeleted(i)) continue;
    text += std::wstring(L"  layer \"") + doc->LayerTable()[i].Name().Array() + L"\"\n";
  }
  for (int i = 0; i < doc->Properties().NamedViewCount(); ++i) {
    text +=
        std::wstring(L"  named view \"") + doc->Properties().NamedView(i)->Name().Array() + L"\"\n";
  }
  Print(text);
  return COrvexCommand::success;
}

// ---- Plug-ins and menus

const wchar_t* StateText(COrvexPlugInRecord::load_state state) {
  switch (state) {
    case COrvexPlugInRecord::refused:
      return L"refused";
    case COrvexPlugInRecord::not_loaded:
      return L"not loaded (loads when needed)";
    case COrvexPlugInRecord::loaded:
      return L"loaded";
    case COrvexPlugInRecord::load_failed:
      return L"failed to load";
    case COrvexPlugInRecord::unloaded:
      return L"unloaded";
  }
  // Reached only for a value outside the enumerators above. With no default case, a compiler can
  // warn when a new state is added but not handled here.
  return L"";
}

Result RunListPlugIns(const COrvexCommandContext&) {
  COrvexPlugInManager& manager = OrvexApp().PlugInManager();
  std::wstring text;
  for (int i = 0; i < manager.RecordCount(); ++i) {
    const COrvexPlugInRecord& record = *manager.Record(i);
    // For a refused file only its name and the error are printed; the record's name, id and
    // version are left out.
    if (record.state == COrvexPlugInRecord::refused) {
      text += std::wstring(L"(refused) ") + record.file_name.GetString() + L": " +
              record.error.GetString() + L"\n";
      continue;
    }
    text += std::wstring(record.name.GetString()) + L" {" + XG_UuidToString(record.id).Array() +
            L"} version " + record.version.GetString() + L", " + StateText(record.state) + L", " +
            record.file_name.GetString() + L"\n";
  }
  for (int i = 0; i < manager.PlugInCount(); ++i) {
    COrvexPlugIn* plugin = manager.PlugIn(i);
    // The second pass covers plug-ins that have no record, and these are shown as built in. Those
    // with a record were listed by the first pass and would appear twice without this test.
    if (manager.RecordOf(plugin) != nullptr) continue;
    text += std::wstring(plugin->PlugInName()) + L" {" +
            XG_UuidToString(plugin->PlugInID()).Array() + L"} version " + plugin->PlugInVersion() +
            L", " + (plugin->IsLoaded() ? L"loaded" : L"not loaded") + L", built in\n";
  }
  if (text.empty()) text = L"No plug-ins.\n";
  Print(text);
  return COrvexCommand::success;
}

// Whether the path of texts names a sub-menu (or the menu of a title).
bool NamesSubMenu(const std::vector<std::wstring>& path) {
  COrvexApp& app = OrvexApp();
  // Reduces a menu text to what a person would type: the "&" marks are dropped and the text ends
  // at the tab before a shortcut. "&Save\tCtrl+S" becomes "Save", and a null text becomes an empty
  // string.
  auto plain = [](const wchar_t* text) {
    std::wstring result;
    for (; text != nullptr && *text != 0 && *text != L'\t'; ++text) {
      if (*text != L'&') result += *text;
    }
    return result;
  };
  CMenu* menu = nullptr;
  for (int i = 0; i < app.MenuBarCount(); ++i) {
    // The first title that matches, without regard to case, is taken. path[0] is read without a
    // test, so the path needs at least one entry; RunMenuItem adds one before it calls.
    if (orvex::CompareNoCase(plain(app.MenuBarTitle(i)), plain(path[0].c_str())) == 0) {
      menu = app.MenuBarMenu(i);
      break;
    }
  }
  for (std::size_t step = 1; menu != nullptr && step < path.size(); ++step) {
    CMenu* next = nullptr;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      CString text;
      menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      if (orvex::CompareNoCase(plain(text), plain(path[step].c_str())) == 0) {
        // GetSubMenu gives null for an ordinary item, which ends the outer loop. For File and then
        // Save, the title gives the File menu, Save has no sub-menu, and the answer is false.
        next = menu->GetSubMenu(i);
        break;
      }
    }
    menu = next;
  }
  // False covers both a final item and a text that was not found. RunMenuItem passes both to
  // PickMenuItem, which supplies the error text if it fails.
  return menu != nullptr;
}

Result RunMenuItem(const COrvexCommandContext&) {
  COrvexApp& app = OrvexApp();
  std::vector<std::wstring> path;
  for (;;) {
    COrvexGetString get;
    get.SetCommandPrompt(path.empty() ? L"Menu" : L"Menu item");
    get.AcceptNothing(true);
    const int list = get.AddCommandOption(COrvexCommandOptionName(L"List"));
    const COrvexGet::result answer = get.GetString();
    if (answer == COrvexGet::option && get.OptionIndex() == list) {
      Print(app.MenuBarText().GetString());
      // At the first question, List is all that was wanted and ends the command. Deeper in the
      // menus it prints the same text, keeps the path so far and asks for the item again.
      if (path.empty()) return COrvexCommand::success;
      continue;
    }
    if (answer == COrvexGet::nothing) return COrvexCommand::nothing;
    if (answer != COrvexGet::string) return FromGetter(answer);
    path.push_back(get.String());
    // The path keeps growing while it still names a menu. The first text that does not is treated
    // as the item to pick.
    if (NamesSubMenu(path)) continue;
    CString error;
    if (!app.PickMenuItem(path, &error)) {
      Print(std::wstring(error.GetString()) + L"\n");
      return COrvexCommand::failure;
    }
    return COrvexCommand::success;
  }
}

// Writes the picture of a window (title or class name) with its children to
// a PNG file.
Result RunWindowCapture(const COrvexCommandContext&) {
  std::wstring texts[2];
  const wchar_t* prompts[2] = {L"Window title or class", L"PNG file"};
  // Both answers are collected before the window is looked up, so nothing is searched for or
  // written if either question is cancelled.
  for (int i = 0; i < 2; ++i) {
    COrvexGetString get;
    get.SetCommandPrompt(prompts[i]);
    const COrvexGet::result answer = get.GetString();
    if (answer != COrvexGet::string) return FromGetter(answer);
    texts[i] = get.String();
  }
  HWND hwnd = orvex::FindWindowByTitleOrClass(texts[0]);
  if (hwnd == nullptr) {
    Print(L"No window is called \"" + texts[0] + L"\".\n");
    return COrvexCommand::failure;
  }
  if (!orvex::CaptureWindowToPng(hwnd, texts[1])) {
    Print(L"The picture could not be written to \"" + texts[1] + L"\".\n");
    return COrvexCommand::failure;
  }
  Print(L"Wrote the picture of \"" + texts[0] + L"\" to \"" + texts[1] + L"\".\n");
  return COrvexCommand::success;
}

// The first visible window, top-level or child, whose text is the name
// (without regard to case); null when there is none.
struct VisibleSearch {
  // Points to the caller's string without copying it, so that string must live until the
  // enumeration is over. EnumWindows and EnumChildWindows return only when they are done, so a
  // local in RunClick is enough.
  const std::wstring* text;
  HWND found = nullptr;
};

bool HasText(HWND hwnd, const std::wstring& text) {
  const int length = GetWindowTextLengthW(hwnd);
  // Comparing the lengths first spares fetching the text of most windows that cannot match: "OK"
  // has 2 characters and "Cancel" has 6. It also means that only whole texts match, not parts of
  // them.
  if (length != static_cast<int>(text.size())) return false;
  // One more than the length, for the closing null that GetWindowTextW writes.
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(hwnd, buffer.data(), length + 1);
  return orvex::CompareNoCase(buffer.data(), text.c_str()) == 0;
}

// Returning TRUE goes on to the next window and FALSE stops. EnumChildWindows visits grandchildren
// too, so no recursion is needed here.
BOOL CALLBACK MatchVisibleChild(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<VisibleSearch*>(lParam);
  if (!IsWindowVisible(hwnd) || !HasText(hwnd, *search->text)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

BOOL CALLBACK SearchVisible(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<VisibleSearch*>(lParam);
  // A hidden top-level window is skipped together with its children, which cannot be on screen
  // either.
  if (!IsWindowVisible(hwnd)) return TRUE;
  if (HasText(hwnd, *search->text)) {
    search->found = hwnd;
    return FALSE;
  }
  EnumChildWindows(hwnd, &MatchVisibleChild, lParam);
  // The child search can only stop its own enumeration. The result is therefore read from found,
  // and FALSE stops the outer one as well, so that a later window does not replace the match.
  return search->found == nullptr ? TRUE : FALSE;
}

// A part of a visible window that shows the text (orvex::input::
// TextPartMessage), asked of the top-level windows and their children in
// turn: the window and the part's client point.
struct PartSearch {
  const std::wstring* text;
  HWND found = nullptr;
  POINT point{0, 0};
};

bool AskForPart(HWND hwnd, PartSearch& search) {
  POINT point{0, 0};
  // SendMessageW returns only after the window has answered, so the address of the local point
  // stays valid for the call. The answer 0 means the window has no such part, and search is then
  // left unchanged.
  if (SendMessageW(hwnd, orvex::input::TextPartMessage(),
                   reinterpret_cast<WPARAM>(search.text->c_str()),
                   reinterpret_cast<LPARAM>(&point)) == 0)
    return false;
  search.found = hwnd;
  search.point = point;
  return true;
}

BOOL CALLBACK AskVisibleChild(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<PartSearch*>(lParam);
  if (!IsWindowVisible(hwnd)) return TRUE;
  return AskForPart(hwnd, *search) ? FALSE : TRUE;
}

BOOL CALLBACK AskVisible(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<PartSearch*>(lParam);
  if (!IsWindowVisible(hwnd)) return TRUE;
  // The window itself is asked before its children, and the first one to answer ends both
  // enumerations, as in SearchVisible.
  if (AskForPart(hwnd, *search)) return FALSE;
  EnumChildWindows(hwnd, &AskVisibleChild, lParam);
  return search->found == nullptr ? TRUE : FALSE;
}

// Clicks the middle of a window with the given text, as a person would: the
// press and release go through the input events and the messages are served.
// Without such a window, a part of a window that shows the text (an item of
// a tree) is clicked instead.
Result RunClick(const COrvexCommandContext&) {
  COrvexGetString get;
  get.SetCommandPrompt(L"Window text");
  const COrvexGet::result answer = get.GetString();
  if (answer != COrvexGet::string) return FromGetter(answer);
  const std::wstring text = get.String();
  VisibleSearch search{&text};
  // An empty text has length 0 and would match any window without a title, so neither search runs
  // for it and the command ends with the message below.
  if (!text.empty()) EnumWindows(&SearchVisible, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) {
    PartSearch part{&text};
    if (!text.empty()) EnumWindows(&AskVisible, reinterpret_cast<LPARAM>(&part));
    if (part.found == nullptr) {
      Print(L"No visible window has the text \"" + text + L"\".\n");
      return COrvexCommand::failure;
    }
    // A part is clicked at the point the window gave in its answer, not at the window's centre,
    // which may show a different item.
    orvex::input::Click(orvex::input::OnWindow(part.found, part.point.x, part.point.y));
    orvex::PumpPendingMessages();
    return COrvexCommand::success;
  }
  orvex::input::Click(orvex::input::CentreOf(search.found));
  // Input events are only queued by the click. Serving the messages here lets the window react
  // before the next command runs.
  orvex::PumpPendingMessages();
  return COrvexCommand::success;
}

// Whether an address is one _Run may hand on: http:// or https:// and
// nothing that could end the argument or start another (blanks, quotes,
// control characters).
bool IsOpenableAddress(const std::wstring& address) {
  const bool web = address.rfind(L"http://", 0) == 0 || address.rfind(L"https://", 0) == 0;
  if (!web) return false;
  for (const wchar_t c : address) {
    // Everything up to and including the space is refused, which covers tabs, line breaks and the
    // other low control characters. 0x7F is the one control character above that range tested
    // here.
    if (c <= L' ' || c == 0x7F || c == L'"' || c == L'\'' || c == L'`') return false;
  }
  return true;
}

// Opens a web address. There is no browser here: the address is printed,
// as a person would be shown it.
Result RunOpenAddress(const COrvexCommandContext&) {
  COrvexGetString get;
  get.SetCommandPrompt(L"Address");
  const COrvexGet::result answer = get.GetString();
  if (answer != COrvexGet::string) return FromGetter(answer);
  const std::wstring address = get.String();
  // The check comes before the address is printed, so a refused one is not echoed back.
  if (!IsOpenableAddress(address)) {
    Print(L"_Run opens only an http:// or https:// address without blanks, quotes or control "
          L"characters.\n");
    return COrvexCommand::failure;
  }
  Print(L"Open: " + address + L"\n");
  return COrvexCommand::success;
}

// The number becomes the last two bytes of the command's id: 1 gives 0x00 0x01. Changing a number
// changes the id, so existing commands should keep theirs even when the list is reordered.
BuiltInCommand g_new(1, L"New", RunNew);
BuiltInCommand g_open(2, L"Open", RunOpen);
BuiltInCommand g_save(3, L"Save", RunSave);
BuiltInCommand g_save_as(4, L"SaveAs", RunSaveAs);
BuiltInCommand g_import(5, L"Import", RunImport);
BuiltInCommand g_exit(6, L"Exit", RunExit);
BuiltInCommand g_undo(7, L"Undo", RunUndo);
BuiltInCommand g_redo(8, L"Redo", RunRedo);
BuiltInCommand g_delete(9, L"Delete", RunDelete);
BuiltInCommand g_select_all(10, L"SelectAll", RunSelectAll);
BuiltInCommand g_select_none(11, L"SelectNone", RunSelectNone);
BuiltInCommand g_select_by_name(12, L"SelectByName", RunSelectByName);
BuiltInCommand g_box(13, L"Box", RunBox);
BuiltInCommand g_sphere(14, L"Sphere", RunSphere);
BuiltInCommand g_line(15, L"Line", RunLine);
BuiltInCommand g_curve(16, L"CurveThroughPoints", RunCurveThroughPoints);
BuiltInCommand g_point(17, L"Point", RunPoint);
BuiltInCommand g_light(18, L"Light", RunLight);
BuiltInCommand g_layer(19, L"Layer", RunLayer);
BuiltInCommand g_named_view(20, L"NamedView", RunNamedView);
BuiltInCommand g_list_plugins(21, L"ListPlugIns", RunListPlugIns);
BuiltInCommand g_menu_item(22, L"MenuItem", RunMenuItem);
BuiltInCommand g_list_objects(23, L"ListObjects", RunListObjects);
BuiltInCommand g_window_capture(24, L"WindowCapture", RunWindowCapture);
BuiltInCommand g_run(25, L"Run", RunOpenAddress);
// 60 gives the id bytes 0x00 0x3C. The gap after 25 does not mean that 26 to 59 are free, because
// other command files draw on the same range of numbers.
BuiltInCommand g_click(60, L"Click", RunClick);

}  // namespace
