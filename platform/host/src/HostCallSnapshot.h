#pragma once

// Calling each registered listener (event watchers, display conduits) while
// a call may register, destroy or switch listeners: the calls go by the list
// as it stood when they began, and only those still registered when their
// turn comes are called. Private to the host library.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

namespace HostCalls {

// The list as a call round found it, one per round in progress (a listener
// may start another round). The lists are kept for the next rounds, so that
// a pose's events per object allocate nothing; a deque, so that a deeper
// round does not move the list of the one it interrupts.
template <class Listener>
class Snapshot {
 public:
  explicit Snapshot(const std::vector<Listener*>& live) : m_depth(s_depth++) {
    if (s_lists.size() <= m_depth) s_lists.emplace_back();
    s_lists[m_depth].assign(live.begin(), live.end());
  }
  ~Snapshot() {
    s_lists[m_depth].clear();
    --s_depth;
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  std::size_t Count() const { return s_lists[m_depth].size(); }
  Listener* operator[](std::size_t i) const { return s_lists[m_depth][i]; }

 private:
  static inline std::deque<std::vector<Listener*>> s_lists;
  static inline std::size_t s_depth = 0;
  std::size_t m_depth;
};

// Calls `visit` with each listener of `live()` as it stands now that is
// still in `live()` when its turn comes, in list order.
template <class Listener, class Live, class Visit>
void ForEachStillRegistered(Live live, Visit visit) {
  const Snapshot<Listener> snapshot(live());
  for (std::size_t i = 0; i < snapshot.Count(); ++i) {
    Listener* listener = snapshot[i];
    const std::vector<Listener*>& now = live();
    if (std::find(now.begin(), now.end(), listener) == now.end()) continue;
    visit(*listener);
  }
}

}  // namespace HostCalls
