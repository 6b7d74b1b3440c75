/*
 * Keeps one process-wide list of draw records: Add appends to it only while recording is on, and
 * stopping hands the whole list to the caller.
 */
#include "OrvexDrawLog.h"

#include <utility>

#include "HostDrawLog.h"

namespace {

struct Log {
  bool recording = false;
  std::vector<orvex::OrvexDrawRecord> records;
};

Log& TheLog() {
  static Log log;
  return log;
}

}  // namespace

namespace orvex {

void StartDrawLog() {
  TheLog().records.clear();
  TheLog().recording = true;
}

std::vector<OrvexDrawRecord> StopDrawLog() {
  TheLog().recording = false;
  // The exchange leaves an empty list behind, so a second stop returns no records.
  return std::exchange(TheLog().records, {});
}

const std::vector<OrvexDrawRecord>& DrawLog() { return TheLog().records; }

}  // namespace orvex

namespace HostDrawLog {

bool Recording() { return TheLog().recording; }

void Add(orvex::OrvexDrawRecord&& record) {
  if (TheLog().recording) TheLog().records.push_back(std::move(record));
}

}  // namespace HostDrawLog
