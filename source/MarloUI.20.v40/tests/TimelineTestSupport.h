#pragma once

// What the cases of the timeline and its window share: GDI+ for a case that
// paints, and an undo watcher that keeps every record a case opens.

#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexUndoEventHandler.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

namespace marloui_testing {

// GDI+ for the life of a case: the timeline control paints with it.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    EXPECT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
  }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(m_token); }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR m_token = 0;
};

// Keeps every undo record the document opens, also one that changes only
// run-time state (the tick, animate mode), which the host would drop as
// empty: each gets a step of its own that does nothing.
class UndoRecordKeeper : public COrvexEventWatcher {
 public:
  UndoRecordKeeper() {
    Register();
    Enable(true);
  }
  void UndoEvent(undo_event type, COrvexDoc& doc, unsigned int) override {
    if (type == begin_recording) doc.AddCustomUndoEvent(new Nothing);
  }

 private:
  class Nothing : public COrvexUndoEventHandler {
    void Undo(COrvexDoc&, unsigned int) override {}
  };
};

}  // namespace marloui_testing
