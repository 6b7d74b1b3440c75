#pragma once

// A handle whose commit a test runs on demand, while the handle lives, so that
// the handle can be looked at after its commit.

template <class Handle>
class Committing : public Handle {
 public:
  using Handle::Handle;
  void Commit() { this->CommitChanges(); }
};
