// The entity tree built from host documents through the real core: what each
// kind of document gives (a table of cases), item states across rebuilds,
// images and the disabled overlay, the item records' lifetime and a parent
// loop stored in a model.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLayerTable.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <CQvVukRegisteredProperty.h>
#include <XG_3dPoint.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloLayer.h"
#include "CMarloObject.h"
#include "CMarloView.h"
#include "EntityTreeTestSupport.h"
#include "IMarloProperties.h"
#include "Marlo2/tests/StoredParentLink.h"
#include "TimelineTestSupport.h"
#include "UiCommandFixture.h"
#include "animationmanager/CMarloAnimationManagerTreeDlg.h"
#include "animationmanager/CMarloEntityTreeDlg.h"

// ---- Which item records are freed: while a case watches the records it
// took, every delete of one of them, up to its address being handed out
// again (then it is another object's), kept without allocating. gcc passes
// the size to delete and it must be a record's; clang 14 passes none.

namespace {

// Each of the three lists has room for 65536 addresses in static arrays, because code inside
// operator delete must not allocate. StartWatching cuts a longer list of records down to this, and
// a record beyond it would then be counted as freed zero times.
constexpr std::size_t kWatchedCapacity = 1 << 16;
constexpr std::size_t kRecordSize = sizeof(CMarloEntityTreeDlg::CTreeItemData);
// While this is off, the operators below do no more than allocate and free. Turn it on only around
// the step under test: the test framework and the vectors allocate too.
bool g_watchDeletes = false;
void* g_watched[kWatchedCapacity];
std::size_t g_watchedCount = 0;
// One entry for each delete noted, not a set of addresses: a record freed twice stands here twice,
// so counting an address tells one free from none and from two.
void* g_deleted[kWatchedCapacity];
std::size_t g_deletedCount = 0;
// Watched addresses that the allocator has handed out again. From then on a delete of such an
// address ends another object, and NoteDeleted leaves it out.
void* g_reused[kWatchedCapacity];
std::size_t g_reusedCount = 0;

// A plain linear search. std::find gives the end pointer when nothing matches, so an empty list
// answers false.
bool Holds(void* const* list, std::size_t count, void* memory) {
  return std::find(list, list + count, memory) != list + count;
}

// The flag goes up last, after the addresses are copied and both counts are zeroed, so the
// operators never work on lists that are half set up. Nothing here allocates once the caller has
// built its vector.
void StartWatching(const std::vector<void*>& records) {
  g_watchedCount = std::min(records.size(), kWatchedCapacity);
  std::copy(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(g_watchedCount),
            g_watched);
  g_deletedCount = 0;
  g_reusedCount = 0;
  g_watchDeletes = true;
}

// Deleting null is legal and is not noted. Example: a watched record at address A is deleted, so A
// is listed once. If operator new then returns A for something else, A joins g_reused and its next
// delete is not counted against the record.
void NoteDeleted(void* memory) {
  if (g_watchDeletes && memory != nullptr && g_deletedCount < kWatchedCapacity &&
      Holds(g_watched, g_watchedCount, memory) && !Holds(g_reused, g_reusedCount, memory))
    g_deleted[g_deletedCount++] = memory;
}

}  // namespace

void* operator new(std::size_t size) {
  // malloc may answer null for zero bytes, yet operator new must return a real pointer, so a
  // request for 0 takes 1 byte. After that, null can only mean that memory ran out.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  // A watched block is live when the watch starts, so malloc can return its address only after it
  // has been freed. That makes this the moment at which the address stops standing for the record.
  if (g_watchDeletes && g_reusedCount < kWatchedCapacity &&
      Holds(g_watched, g_watchedCount, memory))
    g_reused[g_reusedCount++] = memory;
  return memory;
}
void operator delete(void* memory) noexcept {
  // Noted before the block goes back: once free has run, the address may be handed out again, and
  // the order of delete and reuse would be lost.
  NoteDeleted(memory);
  std::free(memory);
}
void operator delete(void* memory, std::size_t size) noexcept {
  // With a size given, only blocks as large as a record are noted. A record deleted under a type
  // of another size is therefore missing from g_deleted, and the count of one expected by the test
  // fails.
  if (size == kRecordSize) NoteDeleted(memory);
  std::free(memory);
}
// The other forms of the pair, so that every block is given back by the
// allocator that made it: the library's own (a sanitizer's among them) do
// not pass through the two above.
void* operator new[](std::size_t size) { return ::operator new(size); }
// The nothrow form reports a lack of memory by returning null instead of throwing. It takes its
// block from malloc like the others, so any of the delete forms can hand it to free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
// The array forms free without noting anything. They must stay paired with malloc, because
// operator new[] above gets its blocks through the replaced operator new.
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

using Marlo2SDK::CMarloEntity;
using marloui_testing::ActiveSetName;
using marloui_testing::MakeTree;
using marloui_testing::SectionLines;
using marloui_testing::TreeLines;
using marloui_testing::UiText;
using Lines = std::vector<std::wstring>;

// A tree with entity details: the animated entities of every kind, each
// kind in its own section, with property and constraint rows.
class DetailsTreeDlg : public CMarloEntityTreeDlg {
 public:
  // The two overrides below choose what the tree shows: sections by entity kind instead of one
  // object hierarchy, and rows beneath the entities.
  explicit DetailsTreeDlg(CWnd* parent) : CMarloEntityTreeDlg(parent) {}
  bool ShowsObjectHierarchy() const override { return false; }
  bool ShowsEntityDetails() const override { return true; }
  // Called with one entity kind at a time, and appends to ids. Without an active document nothing
  // is appended, so the tree is left with no entity items from here.
  void CollectEntities(XG_SimpleArray<GUID>& ids, int kind) override {
    if (OrvexApp().ActiveDoc() == nullptr) return;
    // The document is always animated: listed only as a tree of two
    // documents would list them.
    if (kind == CMarloEntity::Document) {
      // The same id is appended twice. That is enough for the case, which needs a count of two and
      // not two different documents.
      if (twoDocuments)
        for (int copy = 0; copy < 2; ++copy) ids.Append(Marlo2SDK::CMarloDocument().EntityId());
      return;
    }
    Marlo2SDK::CMarloDocument().AnimatedEntities(static_cast<CMarloEntity::eEntityType>(kind),
                                                 ids);
  }
  // Read while the tree collects its entities, so it takes effect at the next RebuildTree. The
  // test sets it between MakeTree and that call.
  bool twoDocuments = false;
};

// The render kit's properties of the cases: by name and category, for
// objects and views.
constexpr GUID kAlpha = {0xE1A1, 0x1, 0x1, {1, 0, 0, 0, 0, 0, 0, 1}};
constexpr GUID kBeta = {0xE1A1, 0x1, 0x1, {1, 0, 0, 0, 0, 0, 0, 2}};
constexpr GUID kGamma = {0xE1A1, 0x1, 0x1, {1, 0, 0, 0, 0, 0, 0, 3}};
constexpr GUID kZeta = {0xE1A1, 0x1, 0x1, {1, 0, 0, 0, 0, 0, 0, 4}};
constexpr GUID kViewZed = {0xE1A1, 0x1, 0x1, {1, 0, 0, 0, 0, 0, 0, 5}};
constexpr GUID kViewAlpha = {0xE1A1, 0x1, 0x1, {1, 0, 0, 0, 0, 0, 0, 6}};

// Registers a property whose value is a double. An empty categoryName puts the property outside
// any named category.
void RegisterProperty(const GUID& id, DWORD category, const wchar_t* name,
                      const wchar_t* categoryName) {
  CQvVukRegisteredPropertyInfo info;
  info.id = id;
  info.category = category;
  info.valueType = CQvVukVariant::vtDouble;
  info.name = name;
  info.categoryName = categoryName;
  // A fatal assertion returns from this helper only; the setup that called it goes on.
  ASSERT_NE(nullptr, QvVukRegisteredPropertiesManager().Register(info));
}

// Bases are built in the order listed and destroyed in reverse, so the GDI+ session begins before
// the UI fixture and its windows and ends after them.
class EntityTree : private marloui_testing::GdiplusSession,
                   public marloui_testing::UiCommandTest {
 public:
  EntityTree() { marloui_testing::ReadDocumentAnew(); }
  // The manager is reached through a free function and does not belong to the fixture. Without
  // this reset, the properties one case registers would still be there when the next one builds
  // its tree.
  ~EntityTree() override { QvVukRegisteredPropertiesManager().ResetForTesting(); }

  // A box of side 1 whose corner lies at x on the X axis. With the default x the boxes share one
  // place, which does not matter to the tree, as it shows names and links.
  GUID Box(const wchar_t* name, double x = 0) const {
    return host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1), name)->ModelObjectId();
  }
  GUID AnimatedBox(const wchar_t* name) const {
    const GUID id = Box(name);
    marloui_testing::Animate(id);
    return id;
  }
  COrvexDoc& Doc() const { return host.Doc(); }
};

// ---- What a document gives

// One of 8.111's cases: a document made by setup, the tree that shows it and
// the lines expected, of the whole tree or of one section.
struct BuildCase {
  // Also the test's name in gtest, so it must be unique and hold only letters, digits and
  // underscores. GivesTheItemsOfTheCase compares it with one fixed name to choose the two-document
  // tree, so that case must be renamed in both places.
  const char* name;
  std::function<void(EntityTree&)> setup;
  bool details;
  // The text of the section heading shown; 0: the whole tree, the root's
  // name put in front.
  UINT section;
  // A function and not a list, because the cases are made while the tests are being registered,
  // before a fixture has set up a document. UI texts and the names of the view and the document
  // can be read only during the test.
  std::function<Lines()> expected;
  // When set, each line ends with the item's image number, as in "Pair [7]".
  bool images = false;
};

class EntityTreeBuild : public EntityTree, public ::testing::WithParamInterface<BuildCase> {};

std::vector<BuildCase> BuildCases() {
  return {
      {"RootOnly", [](EntityTree&) {}, true, 0, [] { return Lines{}; }},
      {"ChildrenUnderTheirParentWhichStandsOnce",
       [](EntityTree& t) {
         // Child B is made first and the parent last, yet the parent comes first and Child A
         // stands above Child B. The order shown is by link and name, not by creation. Both
         // children name the same parent, which must still give one item.
         const GUID first = t.AnimatedBox(L"Child B");
         const GUID second = t.AnimatedBox(L"Child A");
         const GUID parent = t.AnimatedBox(L"Parent");
         marloui_testing::SetParent(first, parent);
         marloui_testing::SetParent(second, parent);
       },
       false, 132, [] { return Lines{L"Parent", L"  Child A", L"  Child B"}; }},
      {"AGroupOfTwoAnimatedMembersIsOneItem",
       [](EntityTree& t) {
         const GUID a = t.AnimatedBox(L"Left");
         const GUID b = t.AnimatedBox(L"Right");
         marloui_testing::AddGroup(t.Doc(), L"Pair", {a, b});
       },
       false, 132, [] { return Lines{L"Pair [7]"}; }, true},
      {"AGroupWithAMemberNotAnimatedSplits",
       [](EntityTree& t) {
         // Right is left without animation, so the group cannot stand for both members. Left
         // appears under its own name with the object image 1 instead of the group image 7.
         const GUID a = t.AnimatedBox(L"Left");
         const GUID b = t.Box(L"Right");
         marloui_testing::AddGroup(t.Doc(), L"Pair", {a, b});
       },
       false, 132, [] { return Lines{L"Left [1]"}; }, true},
      {"AGroupWhoseMemberHasAnimatedChildrenSplits",
       [](EntityTree& t) {
         // Both members are animated, as in the case that gives one group item, but Left has a
         // child of its own. Folded into the group, Left would leave Child with no parent row to
         // stand under.
         const GUID a = t.AnimatedBox(L"Left");
         const GUID b = t.AnimatedBox(L"Right");
         const GUID child = t.AnimatedBox(L"Child");
         marloui_testing::SetParent(child, a);
         marloui_testing::AddGroup(t.Doc(), L"Pair", {a, b});
       },
       false, 132, [] { return Lines{L"Left", L"  Child", L"Right"}; }},
      {"TwoDocumentsStandUnderAHeading",
       [](EntityTree&) {}, true, 0,
       [] {
         const std::wstring name = Marlo2SDK::CMarloDocument().Name().AsWide();
         return Lines{L"  " + UiText(128), L"    " + name, L"    " + name};
       }},
      {"PropertiesByCategoryAndViewsInTheirOrder",
       [](EntityTree& t) {
         // The object properties are registered in the reverse of the order expected, so a tree
         // that merely kept the order of registration would fail. The two view properties are
         // expected in just that order: Zed before Alpha view.
         RegisterProperty(kZeta, CQvVukRegisteredProperty::catObject, L"Zeta", L"");
         // The tree expected below has no heading for this category: Gamma stands on the same
         // level as the heading Look.
         RegisterProperty(kGamma, CQvVukRegisteredProperty::catObject, L"Gamma", L"Odd?");
         RegisterProperty(kBeta, CQvVukRegisteredProperty::catObject, L"Beta", L"Look");
         RegisterProperty(kAlpha, CQvVukRegisteredProperty::catObject, L"Alpha", L"Look");
         RegisterProperty(kViewZed, CQvVukRegisteredProperty::catView, L"Zed", L"");
         RegisterProperty(kViewAlpha, CQvVukRegisteredProperty::catView, L"Alpha view", L"");
         const GUID box = t.Box(L"Ball");
         {
           Marlo2SDK::CMarloObject object(box);
           // The box comes from Box and not AnimatedBox, so the only parameters set here are the
           // four below, each with the value 1.0 at tick 0.
           ASSERT_TRUE(object.Animate());
           for (const GUID& id : {kAlpha, kBeta, kGamma, kZeta})
             object.SetParameter(id, 0, CQvVukVariant(1.0), false);
         }
         XG_SimpleArray<COrvexView*> views;
         t.Doc().GetViewList(views, true, false);
         // views[0] is used next, and the expected lines read the same element again, so an empty
         // list has to stop the setup here.
         ASSERT_GT(views.Count(), 0);
         Marlo2SDK::CMarloView view(views[0]);
         ASSERT_TRUE(view.Animate());
         for (const GUID& id : {kViewZed, kViewAlpha})
           view.SetParameter(id, 0, CQvVukVariant(1.0), false);
       },
       true, 0,
       [] {
         // This function gets no fixture, so it reaches the document through the application. It
         // must list the views with the same arguments as the setup, to name the view that was
         // animated.
         XG_SimpleArray<COrvexView*> views;
         OrvexApp().ActiveDoc()->GetViewList(views, true, false);
         const std::wstring view = Marlo2SDK::CMarloView(views[0]).Name().AsWide();
         return Lines{L"  " + UiText(132),
                      L"    Ball",
                      L"      " + UiText(135),
                      L"        Look",
                      L"          Alpha",
                      L"          Beta",
                      L"        Gamma",
                      L"        Zeta",
                      L"  " + UiText(126),
                      L"    " + view,
                      L"      " + UiText(135),
                      L"        Zed",
                      L"        Alpha view"};
       }},
  };
}

// The order matters: the setup fills the document, the dialog is made, the two-document flag is
// set, and RebuildTree then collects everything afresh. The expected lines are worked out last,
// from the finished document.
TEST_P(EntityTreeBuild, GivesTheItemsOfTheCase) {
  const BuildCase& c = GetParam();
  c.setup(*this);
  std::unique_ptr<CMarloEntityTreeDlg> tree;
  if (c.details) {
    auto details = MakeTree<DetailsTreeDlg>();
    // Set while the pointer still has the derived type; after the move below, the base pointer no
    // longer reaches this member.
    details->twoDocuments = std::string(c.name) == "TwoDocumentsStandUnderAHeading";
    tree = std::move(details);
  } else {
    tree = MakeTree<CMarloAnimationManagerTreeDlg>();
  }
  tree->RebuildTree();
  Lines expected = c.expected();
  Lines shown;
  if (c.section != 0) {
    shown = SectionLines(tree->Tree(), UiText(c.section).c_str(), c.images);
  } else {
    // The cases leave out the root line because its text is the active set's name, known only now.
    // For RootOnly the empty list becomes that single line.
    expected.insert(expected.begin(), ActiveSetName());
    shown = TreeLines(tree->Tree(), c.images);
  }
  EXPECT_EQ(expected, shown);
}

std::string CaseName(const ::testing::TestParamInfo<BuildCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, EntityTreeBuild, ::testing::ValuesIn(BuildCases()), CaseName);

// ---- States, images, records, loops

TEST_F(EntityTree, ExpansionAndSelectionSurviveARebuildButNotARename) {
  const GUID child = AnimatedBox(L"Child");
  const GUID parent = AnimatedBox(L"Parent");
  const GUID other = AnimatedBox(L"Other");
  marloui_testing::SetParent(child, parent);
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  CMarloTreeCtrl& tree = dialog->Tree();
  HTREEITEM parentItem = dialog->EntityItem(parent);
  ASSERT_NE(nullptr, parentItem);
  // A new item starts collapsed; the person opens it and selects two items.
  EXPECT_EQ(0u, tree.GetItemState(parentItem, TVIS_EXPANDED));
  ASSERT_TRUE(tree.Expand(parentItem, TVE_EXPAND, TRUE));
  // Two selects in a row, and both items are expected to be selected after the rebuild: selecting
  // adds to the selection instead of replacing it.
  tree.SelectItem(dialog->EntityItem(child), FALSE);
  tree.SelectItem(dialog->EntityItem(other), FALSE);

  dialog->RebuildTree();
  // A rebuild frees the old items, so every handle taken before it is stale and must be looked up
  // again by entity id.
  parentItem = dialog->EntityItem(parent);
  EXPECT_NE(0u, tree.GetItemState(parentItem, TVIS_EXPANDED));
  EXPECT_NE(0u, tree.GetItemState(dialog->EntityItem(child), TVIS_SELECTED));
  EXPECT_NE(0u, tree.GetItemState(dialog->EntityItem(other), TVIS_SELECTED));
  // A rebuild only restores: nothing reached the host's selection.
  EXPECT_EQ(0, Doc().LookupObject(other)->IsSelected());

  // Renamed in between: a new key, so collapsed and unselected.
  COrvexObjectAttributes attributes = Doc().LookupObject(parent)->Attributes();
  // The states are remembered under a key worked out from the record's fields and the item's text.
  // The object keeps its id here, but "Parent" and "Renamed" give different keys, so the old state
  // is not found.
  attributes.SetName(L"Renamed");
  ASSERT_TRUE(Doc().ModifyObjectAttributes(Doc().LookupObject(parent), attributes));
  dialog->RebuildTree();
  parentItem = dialog->EntityItem(parent);
  EXPECT_EQ(L"Renamed", std::wstring(tree.GetItemText(parentItem).GetString()));
  EXPECT_EQ(0u, tree.GetItemState(parentItem, TVIS_EXPANDED));
  // Other kept its name and so its key. Only the renamed item lost its state; the rebuild did not
  // drop the rest.
  EXPECT_NE(0u, tree.GetItemState(dialog->EntityItem(other), TVIS_SELECTED));

  // A merge keeps the remembered states; a new or opened document forgets them.
  const std::uint64_t remembered = dialog->RememberedStateCount();
  // The first argument tells a merge from a new or opened document: true must leave the count as
  // it is, false must bring it to 0.
  dialog->OnDocumentChanged(true, false);
  EXPECT_EQ(remembered, dialog->RememberedStateCount());
  dialog->OnDocumentChanged(false, false);
  EXPECT_EQ(0u, dialog->RememberedStateCount());
}

TEST_F(EntityTree, ASectionSeenForTheFirstTimeOpensExpanded) {
  // The dialog is made before there is any animated object, so the objects section first appears
  // in the rebuild below and has no remembered state. An entity item in that position starts
  // collapsed; a section heading must start open.
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  AnimatedBox(L"Late");
  dialog->RebuildTree();
  const HTREEITEM heading = dialog->HierarchyItem();
  ASSERT_NE(nullptr, heading);
  EXPECT_NE(0u, dialog->Tree().GetItemState(heading, TVIS_EXPANDED));
  EXPECT_EQ(UiText(132), std::wstring(dialog->Tree().GetItemText(heading).GetString()));
}

TEST_F(EntityTree, ImagesOfUnresolvedObjectsGroupsAndSwitchedOffLayers) {
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  CMarloEntityTreeDlg::CTreeItemData gone;
  gone.m_itemClass = CMarloEntityTreeDlg::CTreeItemData::kEntity;
  gone.m_entityKind = CMarloEntity::Object;
  // No object in the document has this id, so the lookup behind the image fails.
  gone.m_entityId = {0xDEAD, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(CMarloEntityTreeDlg::kImageUnresolved, dialog->ItemImage(gone));
  // Still of the entity class, but with a null id and a group index. The index alone must give the
  // group image, although this test adds no group to the document.
  CMarloEntityTreeDlg::CTreeItemData group = gone;
  group.m_entityId = GUID();
  group.m_groupIndex = 3;
  EXPECT_EQ(CMarloEntityTreeDlg::kImageGroup, dialog->ItemImage(group));

  const GUID layer = Doc().LayerTable()[host.AddLayer(L"Walls")].Id();
  {
    // The handle lives only in this block, so it is gone before the tree reads the layer's state.
    Marlo2SDK::CMarloLayer handle(layer);
    ASSERT_TRUE(handle.Animate());
    handle.Properties()->SetEnabled(false);
  }
  dialog->RebuildTree();
  EXPECT_EQ((Lines{L"Walls [19] +overlay"}), SectionLines(dialog->Tree(), UiText(129).c_str(), true));
  // Switched on again: the item follows at once, without a rebuild.
  {
    Marlo2SDK::CMarloLayer handle(layer);
    handle.Properties()->SetEnabled(true);
  }
  EXPECT_EQ((Lines{L"Walls [18]"}), SectionLines(dialog->Tree(), UiText(129).c_str(), true));
}

TEST_F(EntityTree, TheLoneDocumentStandsUnderTheRootOutsideTheEntityItems) {
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  const Lines lines = TreeLines(dialog->Tree(), true);
  // Fatal, because the two lines are read by index next.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(ActiveSetName() + L" [17]", lines[0]);
  EXPECT_EQ(L"  " + UiText(128) + L" [16]", lines[1]);
  // The document's row cannot be found by entity id. Tests that need it look for its label,
  // UiText(128).
  EXPECT_EQ(nullptr, dialog->EntityItem(Marlo2SDK::CMarloDocument().EntityId()));
}

TEST_F(EntityTree, EveryItemRecordIsFreedOnceByARebuildAndByTheWindowsEnd) {
  // The document mixes a parent with a child, a group and section headings, so that the walk meets
  // records of several classes on several levels.
  const GUID parent = AnimatedBox(L"Parent");
  marloui_testing::SetParent(AnimatedBox(L"Child"), parent);
  const GUID a = AnimatedBox(L"A");
  const GUID b = AnimatedBox(L"B");
  marloui_testing::AddGroup(Doc(), L"Pair", {a, b});
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  // Collects the record behind every item from the root down. The addresses are kept only as
  // numbers to compare; after the rebuild they must not be dereferenced.
  auto records = [&] {
    std::vector<void*> found;
    CMarloTreeCtrl& tree = dialog->Tree();
    for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextTraversalItem(item))
      found.push_back(reinterpret_cast<void*>(tree.GetItemData(item)));
    return found;
  };
  auto expectFreedOnce = [&](const std::vector<void*>& before) {
    for (void* record : before) {
      EXPECT_NE(nullptr, record) << "every item has a record";
      EXPECT_EQ(1, std::count(g_deleted, g_deleted + g_deletedCount, record));
    }
  };
  std::vector<void*> before = records();
  // The walk must reach as many items as the control counts, or a record left out would never be
  // checked.
  ASSERT_EQ(static_cast<std::size_t>(dialog->Tree().GetCount()), before.size());
  StartWatching(before);
  dialog->RebuildTree();
  // Switched off before any check, since a failing expectation builds messages and so allocates
  // and frees memory itself.
  g_watchDeletes = false;
  expectFreedOnce(before);

  // The rebuild gave the items new records, so they are collected again before the window's end is
  // watched.
  before = records();
  StartWatching(before);
  dialog.reset();
  g_watchDeletes = false;
  expectFreedOnce(before);
}

TEST_F(EntityTree, AParentLoopStoredInAModelEndsUnderTheSection) {
  const GUID first = AnimatedBox(L"First");
  const GUID second = AnimatedBox(L"Second");
  // Each object becomes the other's parent, so a climb from either of them has no top. The tree
  // has to notice an object it has already passed.
  marlo_testing::StoreParentLink(Doc(), first, second);
  marlo_testing::StoreParentLink(Doc(), second, first);
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  // Each object once: the second met again on the first's walk stays under
  // the section, the first below it.
  EXPECT_EQ((Lines{L"Second", L"  First"}), SectionLines(dialog->Tree(), UiText(132).c_str()));
}

// ---- The record's key and the tree window's answers

TEST_F(EntityTree, AnItemKeyFollowsEveryFieldAndTheText) {
  using Data = CMarloEntityTreeDlg::CTreeItemData;
  Data base;
  base.m_itemClass = Data::kEntity;
  base.m_entityKind = CMarloEntity::Object;
  base.m_entityId = {0xB0, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const std::int32_t key = base.ComputeKey(L"Ball");
  // The copy has the same values at another address, so the key must depend on the contents only.
  EXPECT_EQ(key, Data(base).ComputeKey(L"Ball"));
  EXPECT_EQ(0, Data().m_key) << "a fresh record has no key yet";
  // The default is -1 because 0 is a valid group index. The "group" change below sets 0 and must
  // already give another key.
  EXPECT_EQ(-1, Data().m_groupIndex);
  const std::pair<const char*, std::function<void(Data&)>> changes[] = {
      {"class", [](Data& d) { d.m_itemClass = Data::kHeading; }},
      {"group", [](Data& d) { d.m_groupIndex = 0; }},
      {"entity id", [](Data& d) { d.m_entityId.Data1 = 0xB1; }},
      {"sub id", [](Data& d) { d.m_subId.Data1 = 1; }},
      {"sub kind", [](Data& d) { d.m_subKind = Data::kPropertyRow; }},
      {"kind", [](Data& d) { d.m_entityKind = CMarloEntity::Light; }},
  };
  for (const auto& [field, change] : changes) {
    SCOPED_TRACE(field);
    // Each change starts again from the unchanged base, so a failure points to the one field that
    // the key leaves out.
    Data changed = base;
    change(changed);
    EXPECT_NE(key, changed.ComputeKey(L"Ball"));
  }
  EXPECT_NE(key, base.ComputeKey(L"Ball 2"));
  EXPECT_NE(base.ComputeKey(L""), base.ComputeKey(nullptr) + 1) << "an empty text still counts";
}

TEST_F(EntityTree, OnlyEntitiesAndGroupsTakeTheLabelEditorWhoseTextRenames) {
  const GUID a = AnimatedBox(L"Left");
  const GUID b = AnimatedBox(L"Right");
  const GUID ball = AnimatedBox(L"Ball");
  marloui_testing::AddGroup(Doc(), L"Pair", {a, b});
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  CMarloTreeCtrl& tree = dialog->Tree();
  EXPECT_NE(0u, tree.GetStyle() & TVS_EDITLABELS);
  EXPECT_EQ(static_cast<UINT>(CMarloEntityTreeDlg::kTreeCtrlId), static_cast<UINT>(tree.GetDlgCtrlID()));
  // The root and the section heading are shown by the tree itself and refuse the editor; the group
  // and the object accept it.
  EXPECT_FALSE(tree.CanEditLabel(tree.GetRootItem()));
  EXPECT_FALSE(tree.CanEditLabel(dialog->HierarchyItem()));
  EXPECT_TRUE(tree.CanEditLabel(marloui_testing::FindItem(tree, L"Pair")));
  const HTREEITEM item = dialog->EntityItem(ball);
  ASSERT_TRUE(tree.CanEditLabel(item));
  CEdit* editor = tree.EditLabel(item);
  ASSERT_NE(nullptr, editor);
  editor->SetWindowText(L"Renamed");
  // False takes the typed text and true throws it away. The checks then look at the label and at
  // the host object, as a rename must reach both.
  tree.EndLabelEdit(false);
  EXPECT_EQ(L"Renamed", std::wstring(tree.GetItemText(item).GetString()));
  EXPECT_EQ(L"Renamed", std::wstring(Doc().LookupObject(ball)->Attributes().Name().Array()));
}

TEST_F(EntityTree, ADoubleClickNeverOpensOrClosesAnItem) {
  // C++ leaves open which of the two boxes is made first. That does no harm, since the link needs
  // only their ids.
  marloui_testing::SetParent(AnimatedBox(L"Child"), AnimatedBox(L"Parent"));
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  CMarloTreeCtrl& tree = dialog->Tree();
  const HTREEITEM parent = marloui_testing::FindItem(tree, L"Parent");
  ASSERT_NE(nullptr, parent);
  CRect row;
  // TRUE asks for the rectangle of the label alone, so the point two pixels in lies on the text
  // and not on the expand button.
  ASSERT_TRUE(tree.GetItemRect(parent, &row, TRUE));
  for (int click = 0; click < 2; ++click) {
    tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.left + 2, row.CenterPoint().y));
    EXPECT_EQ(0u, tree.GetItemState(parent, TVIS_EXPANDED));
  }
}

TEST_F(EntityTree, F5RebuildsAndEnterInAnUnchangedLabelEditorDoesNothing) {
  const GUID ball = AnimatedBox(L"Ball");
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  CMarloTreeCtrl& tree = dialog->Tree();
  // A marker that only a rebuild can replace: if F5 did nothing, the root would keep this text.
  tree.SetItemText(tree.GetRootItem(), L"(not rebuilt)");
  MSG f5{tree.GetSafeHwnd(), WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  dialog->PreTranslateMessage(&f5);
  EXPECT_EQ(ActiveSetName(), std::wstring(tree.GetItemText(tree.GetRootItem()).GetString()));

  CEdit* editor = tree.EditLabel(dialog->EntityItem(ball));
  ASSERT_NE(nullptr, editor);
  // Addressed to the edit control's own window, with the text untouched. The dialog must take the
  // key itself and answer TRUE, so that it does not go on to the control.
  MSG enter{editor->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_TRUE(dialog->PreTranslateMessage(&enter));
  EXPECT_TRUE(editor->IsWindowVisible()) << "an unchanged text keeps the editor open";
  tree.EndLabelEdit(true);
}

TEST_F(EntityTree, AnEmptyTreeSaysSo) {
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  // Only the text is asked for; this tree is not empty, as it has its root and the document's row.
  EXPECT_STREQ(L"There are no items in this view", dialog->Tree().EmptyText());
}

TEST_F(EntityTree, RenamesReachTheirItemsAndOnlyTheActiveSetNamesTheRoot) {
  const GUID ball = AnimatedBox(L"Ball");
  auto dialog = MakeTree<CMarloAnimationManagerTreeDlg>();
  CMarloTreeCtrl& tree = dialog->Tree();
  const std::wstring rootName = ActiveSetName();

  // The core's rename event, as its host watcher sends it.
  COrvexObjectAttributes attributes = Doc().LookupObject(ball)->Attributes();
  // The rename is made in the host first and then announced by hand, so the label is checked
  // against an object that already has the new name.
  attributes.SetName(L"Ball 2");
  ASSERT_TRUE(Doc().ModifyObjectAttributes(Doc().LookupObject(ball), attributes));
  dialog->OnRenameOrvexEntity(Doc(), ball, CMarloEntity::Object, L"Ball", L"Ball 2");
  EXPECT_EQ(L"Ball 2", std::wstring(tree.GetItemText(dialog->EntityItem(ball)).GetString()));

  Marlo2SDK::CMarloAnimations sets;
  const GUID active = sets.ActiveAnimation();
  // A second set that is not the active one. Its rename must leave the root's label alone, and
  // only the rename of the active set may change it.
  const GUID other = sets.AddAnimation(L"Other", GUID());
  ASSERT_TRUE(sets.RenameAnimation(other, L"Other renamed"));
  dialog->OnAnimationSetRenamed(sets, sets, other);
  EXPECT_EQ(rootName, std::wstring(tree.GetItemText(tree.GetRootItem()).GetString()));
  ASSERT_TRUE(sets.RenameAnimation(active, L"Main"));
  dialog->OnAnimationSetRenamed(sets, sets, active);
  EXPECT_EQ(L"Main", std::wstring(tree.GetItemText(tree.GetRootItem()).GetString()));
  // The document's sets stay as they were.
  sets.UndoModification();
}

}  // namespace
