#pragma once

// The keyframes of one animation set: the handle of its "keyframes" element.
// The owning entity wrapper makes it for its active animation set and owns it;
// it owns one record per keyframe (list 0, by tick), whose keyframe handle is
// made on first access. Looks over the keys that need no handle read the
// elements instead, so that posing leaves no handle per key behind.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CMarloSdkBase.h"
#include "IMarloKeyframes.h"
#include "base/CMarloUserDataXmlImpl.h"

class CMarloKeyframe;
class CMarloKeyframeParameter;
class CMarloTweenCache;
struct CMarloKeysRead;

class CMarloKeyframes : public Marlo2SDK::CMarloSdkBase,
                        public Marlo2SDK::IMarloKeyframes,
                        public CMarloUserDataXmlImpl {
 public:
  // Reads the "keyframes" element through the parent: a record for each
  // child with a "tick", in document order. ReadAgain reads it again.
  explicit CMarloKeyframes(CMarloUserDataXmlImpl* parent);
  ~CMarloKeyframes() override;

  // The binding: found under "keyframes"; a keyframe asks with its tick.
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;

  bool operator==(Marlo2SDK::IMarloKeyframes& other) override;
  bool operator!=(Marlo2SDK::IMarloKeyframes& other) override;
  bool CopyFrom(Marlo2SDK::IMarloKeyframes& other) override;
  Marlo2SDK::IMarloKeyframe* AddKeyframe(int tick) override;
  bool DeleteKeyframe(int tick) override;
  Marlo2SDK::IMarloKeyframe* Keyframe(int tick) override;
  void ResetKeyframeEnumerator() override;
  Marlo2SDK::IMarloKeyframe* NextKeyframe() override;
  bool MoveKeyframe(int fromTick, int toTick) override;
  bool CopyKeyframe(int fromTick, int toTick) override;
  bool MergeKeyframe(int fromTick, int intoTick) override;
  int KeyframeCount(const GUID& id) override;
  // Every id that KeyframeCount counts at least one keyframe for (the
  // properties and constraint records the keyframes hold), once each, in
  // the order met. True: the keyframes are all of this list's own kind.
  bool HeldIds(std::vector<GUID>& ids);
  int KeyframeTicks(const GUID& id, XG_SimpleArray<int>& ticks, bool sort) override;
  // A key KeyframeList(id, ..., true) lists, read for compiling its curves:
  // its tick and, where it holds a parameter of the property, that
  // parameter (the kept handle's, else one bound to the element for reading
  // alone and held in `scratch`); null where it holds only a constraint
  // parameter.
  struct KeyToRead {
    int tick;
    CMarloKeyframeParameter* parameter;
    std::unique_ptr<CMarloKeyframeParameter> scratch;
  };
  // The keys KeyframeList(propertyId, ..., true) lists, in its order, with
  // no keyframe handle made for any of them.
  void KeysToRead(const GUID& propertyId, std::vector<KeyToRead>& keys);
  // The same keys with no parameter handle made either: its tick, and the
  // kept keyframe handle that answers for it, else the element of its
  // parameter of the property (null where it holds only a constraint
  // parameter of the id) with its "tweening" child (null where it has
  // none) and whether that holds no setting (no child, or none at all).
  // Good while the keyframes stay as they are. With them, the value
  // of each element's parameter (what the parameter's Value answers; the
  // null variant for the other keys). Values and tweening children are kept
  // with the read of the keys, so that keys read again unchanged are not
  // looked over again.
  struct ElementToRead {
    int tick;
    CMarloKeyframe* kept;
    CZVK_XMLNode* element;
    CZVK_XMLNode* tweening;
    bool bare;
  };
  void ElementsToRead(const GUID& propertyId, std::vector<ElementToRead>& keys,
                      std::vector<CQvVukVariant>& values);
  int KeyframeList(const GUID& id, XG_SimpleArray<Marlo2SDK::IMarloKeyframe*>& keyframes,
                   bool sort) override;
  bool TweenedValueAndWeighting(double tick, const GUID& propertyId, CQvVukVariant& value,
                                double& weighting) override;
  CQvVukVariant TweenedValue(double tick, const GUID& propertyId) override;
  // Asks the memory ahead for what the answers for these properties read
  // (CMarloTweenCache::FetchAhead): an evaluation about to ask for several
  // properties has their curves fetched side by side.
  void FetchTweensAhead(const GUID* propertyIds, int count);
  // The same answer from curves built for this request alone, the kept ones
  // left aside.
  bool FreshTweenedValueAndWeighting(double tick, const GUID& propertyId, CQvVukVariant& value,
                                     double& weighting);
  void* EVF(const wchar_t* functionName, void* data) override;

 protected:
  // The ticks of the children of "keyframes" that have one (list 0).
  bool StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const override;

 private:
  // Whether the tick has both its record and its element: looked up, without a
  // modification notice, before moving or copying from it, so that a call that
  // finds nothing to take leaves no working copy and no empty undo step.
  bool HasStoredKeyframe(int tick);

  // Every key's ids read in one walk over the keys, kept for the few lists
  // read last and shared by the looks over the keys that make no handle
  // (which key holds what, the keys each curve is compiled from): an object's
  // curves and checks read its keys once between them. A read from the
  // elements alone also serves another list over the same unchanged element
  // (ReadsAsElements).
  const CMarloKeysRead& KeysRead();
  // Reads every key's ids anew into `read`, from the records and the
  // "keyframes" element as they are now.
  void ReadKeys(CMarloKeysRead& read, const CZVK_XMLNode* keyframes, std::uint64_t generation);
  // Whether a read from the elements alone is what this list would read over
  // the same element: its records the same ticks in the same order, none
  // kept.
  bool ReadsAsElements(const CMarloKeysRead& read) const;
  // The ids HeldIds answers, kept from the last walk over the keys with
  // what they were read from (compared, never read through), so that the
  // checks of which key holds what made after the curves were compiled walk
  // nothing: a few ids an object.
  struct HeldKept {
    bool kept = false;
    const CZVK_XMLNode* node = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t binding = 0;
    std::vector<GUID> ids;
  };
  // The kept ids, walked for afresh when what they were read from changed.
  const std::vector<GUID>& HeldIdsKept();
  HeldKept m_held;

  // The first "keyframe" element of each tick under "keyframes", good while
  // that element (reached afresh) shows the child generation it was read at:
  // a change inside a keyframe (its parameters, their values and settings)
  // leaves it good. The first lookup in an element walks it as before; later
  // ones index it, and the index follows a change of the children by
  // walking the elements without reading them: an element at the same place
  // showing the generation it had keeps the tick read then. A key added or
  // deleted through this list is entered or taken out at once, so a run of
  // adds never walks the list.
  struct TickIndex {
    struct Element {
      CZVK_XMLNode* element;  // compared with the element found there first
      std::uint64_t generation;
      bool hasTick;
      int tick;
    };
    const CZVK_XMLNode* node = nullptr;  // compared, never read through
    std::uint64_t childGeneration = 0;
    bool built = false;
    std::vector<Element> order;  // the children in document order
    std::unordered_map<int, CZVK_XMLNode*> elements;
  };
  // Brings the index up to the children of "keyframes" as they are now.
  void RefreshTickIndex(CZVK_XMLNode& keyframes);
  // Whether the index holds the children of "keyframes" as they are now.
  bool IsTickIndexCurrent(const CZVK_XMLNode& keyframes) const;
  // Each follows the one change named, made to "keyframes" right after the
  // index was found current: the element appended at the end, or the
  // element (compared, never read through) taken out.
  void IndexAppended(const CZVK_XMLNode& keyframes, CZVK_XMLNode& element, int tick);
  void IndexRemoved(const CZVK_XMLNode& keyframes, const CZVK_XMLNode* element);
  TickIndex m_tickIndex;
  // The curves of the properties asked for, made on the first request.
  std::unique_ptr<CMarloTweenCache> m_tweenCache;
};
