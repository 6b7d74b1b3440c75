#pragma once

// Working objects (texts, arrays, curve lists) that a call borrows for its own
// length and hands back with their capacity kept, so that a warm call takes
// nothing from the heap. Calls nest (an expression's reference poses another
// object, whose expression borrows again), so every borrower gets an object
// of its own from a stack of spare ones per thread and type.
//
// A borrowed object holds whatever its last borrower left in it: the borrower
// sets or empties what it reads. Nothing is kept for the next call's sake.
//
// Only the first borrow at each depth allocates (the object, and room on the
// spare stack for it), and objects are freed when their thread ends.

#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class CZVKScratch {
 public:
  CZVKScratch() : m_object(Take()) {}
  ~CZVKScratch() {
    // Room was reserved when the object was made: this never allocates.
    Spares().objects.push_back(std::move(m_object));
  }
  CZVKScratch(const CZVKScratch&) = delete;
  CZVKScratch& operator=(const CZVKScratch&) = delete;

  T& operator*() const { return *m_object; }
  T* operator->() const { return m_object.get(); }
  T& Get() const { return *m_object; }

  // The objects of the type this thread has made so far (for tests).
  static std::size_t MadeCount() { return Spares().made; }

 private:
  struct SpareStack {
    std::vector<std::unique_ptr<T>> objects;
    std::size_t made = 0;
  };
  static SpareStack& Spares() {
    thread_local SpareStack spares;
    return spares;
  }
  static std::unique_ptr<T> Take() {
    SpareStack& spares = Spares();
    if (spares.objects.empty()) {
      auto object = std::make_unique<T>();
      ++spares.made;
      // Every object made may come back at once.
      spares.objects.reserve(spares.made);
      return object;
    }
    std::unique_ptr<T> object = std::move(spares.objects.back());
    spares.objects.pop_back();
    return object;
  }

  std::unique_ptr<T> m_object;
};
