// The entity holder: shared ownership of one handle, deleted with the last
// holder, whatever the order of copies, assignments and self-assignments.

#include <gtest/gtest.h>

#include <memory>

#include "AnimationXmlFixture.h"
#include "CMarloEntityHolder.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloEntityHolder;

// A handle of no host thing that counts its destructions.
class CountedEntity : public CMarloEntity {
 public:
  // The counter is held by reference, so it must outlive the entity. The tests declare their
  // counters before any holder for that reason, as the destructor still writes to them.
  explicit CountedEntity(int& deletions) : m_deletions(deletions) {}
  ~CountedEntity() override { ++m_deletions; }

  // These fixed answers carry no meaning for the tests, which compare pointers and read the
  // counter.
  eEntityType Type() const override { return Object; }
  CZVKString TypeString() const override { return CZVKString(L"counted"); }
  CZVKString Name() const override { return CZVKString(); }
  bool IsSelected() const override { return false; }
  void SetCurrentTick(double) override {}
  Marlo2SDK::IMarloProperties* Properties() override { return nullptr; }
  Marlo2SDK::IMarloKeyframes* Keyframes() override { return nullptr; }
  Marlo2SDK::IMarloConstraints* Constraints() override { return nullptr; }
  Marlo2SDK::IMarloExpressions* Expressions() override { return nullptr; }
  IWrapperBase* Wrapper() const override { return nullptr; }
  void DestroyActiveAnimation() override {}
  CMarloEntity* NewPreModEntity() const override { return nullptr; }

 private:
  int& m_deletions;
};

TEST(CMarloEntityHolder, TheLastOfTheCopiesDeletesTheEntity) {
  int deletions = 0;
  auto* entity = new CountedEntity(deletions);
  // Keeping each holder in a unique_ptr lets the test end its life at a chosen point with reset(),
  // in an order that scopes alone would not give.
  auto first = std::make_unique<CMarloEntityHolder>(entity);
  auto second = std::make_unique<CMarloEntityHolder>(*first);
  auto third = std::make_unique<CMarloEntityHolder>(*second);
  EXPECT_EQ(entity, second->Pointee());
  EXPECT_EQ(entity, static_cast<CMarloEntity*>(*third));
  EXPECT_EQ(entity, &**third);
  EXPECT_FALSE(!*third);

  // The original and the last copy go first, so the middle one is left as the sole owner and must
  // still keep the entity alive.
  first.reset();
  third.reset();
  EXPECT_EQ(0, deletions);
  EXPECT_EQ(entity, second->operator->());
  second.reset();
  EXPECT_EQ(1, deletions);
}

TEST(CMarloEntityHolder, AssignmentLetsTheOldEntityGoAndSharesTheNewOne) {
  int oldDeletions = 0;
  int newDeletions = 0;
  auto* newEntity = new CountedEntity(newDeletions);
  auto source = std::make_unique<CMarloEntityHolder>(newEntity);
  {
    CMarloEntityHolder target(new CountedEntity(oldDeletions));
    // The target is the only owner of its old entity, so the count must reach 1 during the
    // assignment itself and not at the end of the scope.
    target = *source;
    EXPECT_EQ(1, oldDeletions);
    EXPECT_EQ(newEntity, target.Pointee());
    source.reset();
    EXPECT_EQ(0, newDeletions);
  }
  EXPECT_EQ(1, newDeletions);

  // An empty holder assigned over a held entity lets it go too.
  int deletions = 0;
  CMarloEntityHolder holder(new CountedEntity(deletions));
  holder = CMarloEntityHolder();
  EXPECT_EQ(1, deletions);
  EXPECT_TRUE(!holder);
}

TEST(CMarloEntityHolder, AssigningWhatIsHeldAlreadyKeepsTheEntity) {
  int deletions = 0;
  auto* entity = new CountedEntity(deletions);
  auto holder = std::make_unique<CMarloEntityHolder>(entity);

  // Both names refer to one holder that is the sole owner here. An assignment that released its
  // entity before taking the new share would delete it and raise the counter to 1.
  CMarloEntityHolder& self = *holder;
  *holder = self;
  EXPECT_EQ(0, deletions);
  EXPECT_EQ(entity, holder->Pointee());

  // A holder sharing the block, and the entity pointer itself.
  auto sharing = std::make_unique<CMarloEntityHolder>(*holder);
  *holder = *sharing;
  *sharing = *holder;
  *holder = entity;
  *sharing = entity;
  EXPECT_EQ(0, deletions);
  EXPECT_EQ(entity, holder->Pointee());
  EXPECT_EQ(entity, sharing->Pointee());

  // The count stayed balanced: two holders, one deletion, with the last.
  holder.reset();
  // A share dropped too often would show as 1 here; a share added too often would leave 0 after
  // the last reset.
  EXPECT_EQ(0, deletions);
  sharing.reset();
  EXPECT_EQ(1, deletions);
}

TEST(CMarloEntityHolder, AssigningAnEntityPointerOwnsIt) {
  int firstDeletions = 0;
  int secondDeletions = 0;
  auto* second = new CountedEntity(secondDeletions);
  {
    CMarloEntityHolder holder(new CountedEntity(firstDeletions));
    // This second share is what keeps the first entity alive when the holder moves on to another
    // pointer.
    const CMarloEntityHolder copy(holder);
    holder = second;
    // The copy still holds the first one.
    EXPECT_EQ(0, firstDeletions);
    EXPECT_EQ(second, holder.Pointee());
    EXPECT_NE(second, copy.Pointee());
  }
  // At the end of the scope each holder is the sole owner of a different entity, so both counters
  // go to 1.
  EXPECT_EQ(1, firstDeletions);
  EXPECT_EQ(1, secondDeletions);

  CMarloEntityHolder holder;
  EXPECT_TRUE(!holder);
  // The cast gives the null the entity pointer type, so this goes through the same pointer
  // assignment as above, with a holder that is already empty.
  holder = static_cast<CMarloEntity*>(nullptr);
  EXPECT_EQ(nullptr, holder.Pointee());
}

TEST(CMarloEntityHolder, KindsTheFactoryDoesNotMakeGiveAnEmptyHolder) {
  const GUID id = marlo_testing::Uuid(L"12345678-0000-0000-0000-000000000001");
  // The id stays the same in each round and only the kind changes, so a failure message prints the
  // kind.
  for (int kind : {0, 3, 5, 9}) {
    const CMarloEntityHolder holder(id, static_cast<CMarloEntity::eEntityType>(kind));
    EXPECT_TRUE(!holder) << kind;
    EXPECT_EQ(nullptr, holder.Pointee()) << kind;
  }
}

}  // namespace
