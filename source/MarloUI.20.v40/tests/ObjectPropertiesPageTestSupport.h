#pragma once

// What the object properties page's cases share: the object sections' world
// (the UI plug-in alive over the host's document and the real core, a
// virtual clock, boxes made animated or not and selected) with the host's
// Properties panel shown at the "Marlo" page, which the plug-in gave it.

#include <COrvexObjectPropertiesDialogPageEx.h>
#include <COrvexUiDockBarManager.h>

#include "ObjectSectionsTestSupport.h"
#include "panels/CMarloObjectPropertiesDLG.h"
#include "shell/CMarloUI20v40PlugIn.h"

namespace object_page_testing {

using namespace object_sections_testing;
using Page = CMarloObjectPropertiesDLG;
using Panel = COrvexObjectPropertiesDialogPageEx;

class ObjectPropertiesPageTest : public ObjectSectionsTest {
 protected:
  ~ObjectPropertiesPageTest() override { Panel::DestroyPanel(); }

  // Shows the panel at the "Marlo" page (the panel made on first need) and
  // serves what that queued; the case fails without the page.
  Page& ShowPage() {
    EXPECT_TRUE(OrvexApp().RunScript(L"-_PropertiesPage _Marlo _Enter", 0));
    Pump();
    Page* page = plugIn.ObjectPropertiesPage();
    EXPECT_NE(nullptr, page);
    EXPECT_EQ(page, Panel::CurrentPage());
    return *page;
  }

  // The selection changed as the core tells the page (its host watchers are
  // not running here), and the page re-read it 100 ms later.
  void Reread() {
    Page* page = plugIn.ObjectPropertiesPage();
    ASSERT_NE(nullptr, page);
    page->OnEntitySelectionChanged(Marlo2SDK::CMarloEntity::Object);
    Wait(Page::kRefreshMs);
  }

  // Lets the virtual clock run and serves the timers that fell due.
  static void Wait(ULONGLONG milliseconds) {
    orvex::Clock::Advance(milliseconds);
    Pump();
  }

  // The panel's window.
  static CWnd* PanelWindow() {
    const COrvexDockBar* record = OrvexDockBarManager().FindDockBar(Panel::kPanelId);
    return record != nullptr ? record->UiDockBar() : nullptr;
  }
  // Gives the panel's bar a new size; the page follows.
  static void ResizePanel(int width, int height) {
    CWnd* bar = PanelWindow();
    ASSERT_NE(nullptr, bar);
    bar->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    Pump();
  }
};

}  // namespace object_page_testing
