/*
 * Delivers content events to the registered sinks. A sink joins the shared list when it is
 * constructed and leaves it when destroyed, and the Fire functions reach it through Tell. The
 * handlers here do nothing, so a derived sink overrides just those it needs.
 */
#include "CQvVukEventSink.h"

#include <algorithm>

#include "QvVukKit.h"

CQvVukEventSink::CQvVukEventSink() { qvvuk::EventSinks().push_back(this); }

CQvVukEventSink::~CQvVukEventSink() { std::erase(qvvuk::EventSinks(), this); }

void CQvVukEventSink::OnContentAdded(const CQvVukContent*) {}
void CQvVukEventSink::OnContentRenamed(const CQvVukContent*) {}
void CQvVukEventSink::OnContentSelected(const CQvVukContent*, const GUID&) {}
void CQvVukEventSink::OnContentDeleting(const CQvVukContent*) {}
void CQvVukEventSink::OnContentChanged(const CQvVukContent*, CQvVukContent::eChangeContext) {}

namespace qvvuk {

std::vector<CQvVukEventSink*>& EventSinks() {
  // The list is never freed, so a sink destroyed during static destruction can still take itself
  // off it.
  static std::vector<CQvVukEventSink*>* sinks = new std::vector<CQvVukEventSink*>();
  return *sinks;
}

namespace {

// A sink may go away, or make another, while it is told: each one is asked
// for only while it is still registered.
template <class Call>
void Tell(Call&& call) {
  // The loop runs over a copy because a call may change the live list. A sink made during a call
  // is first told of the next event.
  const std::vector<CQvVukEventSink*> sinks = EventSinks();
  for (CQvVukEventSink* sink : sinks) {
    const auto& now = EventSinks();
    if (std::find(now.begin(), now.end(), sink) != now.end()) call(*sink);
  }
}

}  // namespace

// Goes down the whole subtree, each item announced before its children.
void FireAdded(const CQvVukContent& content) {
  Tell([&](CQvVukEventSink& sink) { sink.OnContentAdded(&content); });
  for (int i = 0; i < content.ChildCount(); ++i) FireAdded(*content.Child(i));
}

void FireDeleting(const CQvVukContent& content) {
  Tell([&](CQvVukEventSink& sink) { sink.OnContentDeleting(&content); });
  for (int i = 0; i < content.ChildCount(); ++i) FireDeleting(*content.Child(i));
}

void FireRenamed(const CQvVukContent& content) {
  Tell([&](CQvVukEventSink& sink) { sink.OnContentRenamed(&content); });
}

void FireSelected(const CQvVukContent* content, const GUID& editorId) {
  Tell([&](CQvVukEventSink& sink) { sink.OnContentSelected(content, editorId); });
}

void FireChanged(const CQvVukContent& content, CQvVukContent::eChangeContext context) {
  Tell([&](CQvVukEventSink& sink) { sink.OnContentChanged(&content, context); });
}

}  // namespace qvvuk
