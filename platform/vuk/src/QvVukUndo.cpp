// The kit's part of undo. What the kit keeps (contents, values of registered
// properties) is not the host's, so the host's journal does not see it
// change. The kit journals its own changes as steps of one custom undo event
// per record: undo plays them back newest first and hands the host the event
// that redoes them, which in turn hands back the one that undoes them.

#include <COrvexDoc.h>
#include <COrvexUndoEventHandler.h>

#include <map>
#include <memory>
#include <vector>

#include "QvVukKit.h"

namespace {

class KitUndoEvent : public COrvexUndoEventHandler {
 public:
  explicit KitUndoEvent(bool redo) : m_redo(redo) {
    SetDescription(redo ? L"Redo render kit changes" : L"Undo render kit changes");
  }

  void Undo(COrvexDoc& doc, unsigned int) override {
    if (m_redo) {
      for (const auto& step : steps) step->Redo(doc);
    } else {
      for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)->Undo(doc);
    }
    auto next = std::make_unique<KitUndoEvent>(!m_redo);
    next->steps = std::move(steps);
    if (doc.AddCustomUndoEvent(next.get())) next.release();
  }

  std::vector<std::unique_ptr<qvvuk::UndoStep>> steps;

 private:
  bool m_redo;
};

// The event of each document's open record. The record owns it: it is used
// only while that record is the open one.
struct OpenEvent {
  unsigned int record = 0;
  KitUndoEvent* event = nullptr;
};

std::map<unsigned int, OpenEvent>& OpenEvents() {
  static auto* events = new std::map<unsigned int, OpenEvent>();
  return *events;
}

}  // namespace

namespace qvvuk {

bool Journaling(const COrvexDoc& doc) {
  return doc.CurrentUndoRecordSerialNumber() != 0 && !doc.UndoActive();
}

bool Journal(COrvexDoc& doc, std::unique_ptr<UndoStep> step) {
  if (!Journaling(doc)) return false;
  const unsigned int record = doc.CurrentUndoRecordSerialNumber();
  OpenEvent& open = OpenEvents()[doc.RuntimeSerialNumber()];
  if (open.record != record || open.event == nullptr) {
    auto event = std::make_unique<KitUndoEvent>(false);
    if (!doc.AddCustomUndoEvent(event.get())) return false;
    open = OpenEvent{record, event.release()};
  }
  open.event->steps.push_back(std::move(step));
  return true;
}

void ForgetUndo(unsigned int docSerialNumber) { OpenEvents().erase(docSerialNumber); }

}  // namespace qvvuk
