// Running commands by English name, selecting again what a getter picked, the
// scope that holds off the IK pre-calculation and the static with a tooltip.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <afx.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "shared/CMarloSuspendIkPrecalculation.h"
#include "shared/CMarloTooltipStatic.h"
#include "shared/MarloCommandHelpers.h"

namespace {

// A command that answers the result it is given and keeps the context it ran
// with.
class ContextProbe : public COrvexCommand {
 public:
  GUID CommandGuid() override { return {0x7E57C0DE, 0x0003, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 3}}; }
  const wchar_t* EnglishCommandName() override { return L"SharedProbe"; }
  result Run(const COrvexCommandContext& context) override {
    // The count tells a command that was found and run from a name that led nowhere, where it
    // stays 0.
    ++runs;
    interactive = context.IsInteractive();
    document = context.Document();
    return answer;
  }
  result answer = success;
  int runs = 0;
  bool interactive = false;
  COrvexDoc* document = nullptr;
};

class SharedCommandHelpers : public ::testing::Test {
 protected:
  // Answers queued by an earlier test must not reach the next getter, so the input state is
  // cleared before each test.
  void SetUp() override { orvex::ResetUserInput(); }
  orvex::testing::OrvexHostFixture m_host;
};

TEST_F(SharedCommandHelpers, RunCommandByEnglishNameRunsWithTheCallersContext) {
  ContextProbe probe;
  struct Case {
    const wchar_t* name;
    COrvexCommand::result answer;
    bool interactive;
    COrvexCommand::result expected;
    int runs;
  };
  const Case cases[] = {
      {L"SharedProbe", COrvexCommand::success, true, COrvexCommand::success, 1},
      {L"SharedProbe", COrvexCommand::cancel, false, COrvexCommand::cancel, 1},
      // The host matches names without regard to case.
      {L"sharedprobe", COrvexCommand::nothing, false, COrvexCommand::nothing, 1},
      {L"SharedProbeNot", COrvexCommand::success, true, COrvexCommand::failure, 0},
      {nullptr, COrvexCommand::success, true, COrvexCommand::failure, 0},
  };
  // One probe serves all cases, so its fields are set afresh at the top of each round.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : L"(null)");
    probe.answer = c.answer;
    probe.runs = 0;
    // The flag starts as the opposite of the expected value, so the check below passes only if Run
    // wrote it.
    probe.interactive = !c.interactive;
    probe.document = nullptr;
    const COrvexCommandContext context(
        &m_host.Doc(), c.interactive ? COrvexCommandContext::interactive : COrvexCommandContext::script);
    // A command that runs hands its own result through, cancel and nothing included; an unknown or
    // null name gives failure.
    EXPECT_EQ(c.expected, RunCommandByEnglishName(c.name, context));
    EXPECT_EQ(c.runs, probe.runs);
    // Without a run the probe still holds the opposite flag and a null document, so these checks
    // would fail for the wrong reason.
    if (c.runs > 0) {
      EXPECT_EQ(c.interactive, probe.interactive);
      EXPECT_EQ(&m_host.Doc(), probe.document);
    }
  }
}

TEST_F(SharedCommandHelpers, ReselectGotObjectsSelectsThePickedObjectsAgainAndRedraws) {
  const COrvexObject* a = m_host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"A");
  const COrvexObject* b = m_host.AddBox(XG_3dPoint(2, 0, 0), XG_3dPoint(3, 1, 1), L"B");
  const COrvexObject* c = m_host.AddBox(XG_3dPoint(4, 0, 0), XG_3dPoint(5, 1, 1), L"C");
  COrvexGetObject get;
  orvex::QueueUserTextAnswer(L"A");
  orvex::QueueUserTextAnswer(L"C");
  orvex::QueueUserTextAnswer(L"_Enter");
  // The getter takes the answers queued above, so they must come first: two names, then Enter to
  // end the pick.
  ASSERT_EQ(COrvexGet::object, get.GetObjects(1, 0));
  m_host.Doc().UnselectAll(true);
  // B was not picked. It is selected here to show that reselecting A and C adds to the selection
  // and does not replace it.
  b->Select(true);
  // Taken after the selection changes, so that a redraw they cause is not counted below.
  const int redraws = m_host.Doc().RedrawCount();
  ReselectGotObjects(get);
  EXPECT_NE(0, a->IsSelected());
  EXPECT_NE(0, b->IsSelected());
  EXPECT_NE(0, c->IsSelected());
  // Two objects were picked but the count rises by one: the redraw comes once per call, not once
  // per object.
  EXPECT_EQ(redraws + 1, m_host.Doc().RedrawCount());
}

TEST_F(SharedCommandHelpers, SuspendIkPrecalculationRestoresOnlyWhatWasOn) {
  // With false the scope has nothing to hold off, and its end must not switch the setting on.
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
    ASSERT_NE(nullptr, settings);
    settings->SetPrecalculateIk(on);
    {
      // The inner block ends the scope object's life, so its destructor has run before the setting
      // is read again below.
      const CMarloSuspendIkPrecalculation suspended(document);
      EXPECT_FALSE(settings->PrecalculateIk());
    }
    EXPECT_EQ(on, settings->PrecalculateIk());
  }
}

std::wstring ToolText(CToolTipCtrl& tooltip, CWnd* owner) {
  wchar_t buffer[80] = {};
  TOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.lpszText = buffer;
  // The tool is looked up by its owner window and the id 1. If it is missing, the marker text
  // makes the comparison fail with a readable message.
  if (!tooltip.GetToolInfo(info, owner, 1)) return L"(no tool)";
  return buffer;
}

TEST_F(SharedCommandHelpers, TooltipStaticHearsTheMouseAndKeepsOneToolWithTheLastText) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, L"Static", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                              nullptr, 0));
  CMarloTooltipStatic label;
  ASSERT_TRUE(label.Create(L"Label", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &parent, 1000));
  // Create was not given SS_NOTIFY, so the class must add it. Without that style a static control
  // lets mouse messages pass through, and the tooltip would not see them.
  EXPECT_NE(0u, label.GetStyle() & SS_NOTIFY);

  label.SetTooltipText(nullptr, true);
  // A null text before the first tip must not create the tooltip window.
  EXPECT_EQ(nullptr, label.Tooltip().GetSafeHwnd());

  label.SetTooltipText(L"First tip", true);
  ASSERT_NE(nullptr, label.Tooltip().GetSafeHwnd());
  EXPECT_EQ(1, label.Tooltip().GetToolCount());
  EXPECT_EQ(L"First tip", ToolText(label.Tooltip(), &label));
  EXPECT_NE(0, GetWindowLongPtrW(label.Tooltip().GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);

  label.SetTooltipText(L"Second tip", false);
  // The second text replaces the first in the same tool; adding a tool per call would make the
  // count 2.
  EXPECT_EQ(1, label.Tooltip().GetToolCount());
  EXPECT_EQ(L"Second tip", ToolText(label.Tooltip(), &label));
  // Destroying the parent takes the label's window with it, while both C++ objects are still
  // alive.
  parent.DestroyWindow();
}

}  // namespace
