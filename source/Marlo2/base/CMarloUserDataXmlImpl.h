#pragma once

// The XML binding every XML-backed object of the core rests on. Bindings form
// a tree that mirrors the XML tree: each one asks its parent for its node by a
// key, caches it, and keeps two lists of child bindings, each child recorded
// under an id. The top of a tree (the entity wrapper) answers the lookups from
// the host thing's user data.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CQvVukVariant.h"
#include "CZVKVariant.h"
#include "CZVK_XMLNode.h"

class CMarloUserDataXmlImpl {
 public:
  // Two lists of child records, numbered 0 and 1.
  static constexpr int kListCount = 2;

  // A record's id. Nearly every record is keyed on a plain integer (a key's
  // tick) or UUID (a parameter's property): those are kept as they are, in
  // 16 bytes rather than a whole variant; any other id is kept whole apart.
  // It equals a variant exactly as the variant it was made from would.
  class RecordId {
   public:
    // The last eight bytes of an id kept as an integer or as a variant apart,
    // which tell them from a UUID (one whose last eight bytes are these,
    // which no generated UUID has, is kept as a variant apart).
    static constexpr std::uint64_t kIntegerMark = 0xFFFFFFFFFFFFFFFFull;
    static constexpr std::uint64_t kOtherMark = 0xFEFFFFFFFFFFFFFFull;

    explicit RecordId(const CQvVukVariant& id);
    RecordId(RecordId&& other) noexcept;
    RecordId& operator=(RecordId&& other) noexcept;
    RecordId(const RecordId&) = delete;
    RecordId& operator=(const RecordId&) = delete;
    ~RecordId();

    bool Equals(const CQvVukVariant& id) const;
    // What the variant's getters answer.
    int AsInteger() const;
    GUID AsUuid() const;
    CQvVukVariant Variant() const;
    operator CQvVukVariant() const { return Variant(); }

    // Set for a plain integer or UUID, which an index can hold.
    bool IsInteger() const { return m_mark == kIntegerMark; }
    bool IsUuid() const;
    int Integer() const { return m_integer; }
    GUID Uuid() const;

   private:
    bool IsOther() const { return m_mark == kOtherMark; }
    // Leaves the other one an integer when it held a variant.
    void TakeFrom(RecordId& other);
    // The first eight bytes: the integer, the variant apart, or the first
    // half of the UUID; m_mark: the mark, or the UUID's second half.
    union {
      int m_integer;
      CQvVukVariant* m_other;
      std::uint64_t m_first;
    };
    std::uint64_t m_mark;
  };

  CMarloUserDataXmlImpl();
  // Deletes every child binding of both lists with its record.
  virtual ~CMarloUserDataXmlImpl();
  CMarloUserDataXmlImpl(const CMarloUserDataXmlImpl&) = delete;
  CMarloUserDataXmlImpl& operator=(const CMarloUserDataXmlImpl&) = delete;

  // The key under which the parent finds this binding's node for the list.
  virtual CQvVukVariant Key(int list) const = 0;
  // The node of a child binding that asks with the key; null when there is
  // none.
  virtual CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) = 0;
  // This binding's own node for the list: the cached one, else asked of the
  // parent (and cached, so that a missed lookup is asked again next time).
  // Null without a parent, and nothing is cached then. A cached node is
  // asked for again once any node has ended since, so that it never names
  // memory that another node may have taken.
  virtual CZVK_XMLNode* ChildNode(int list) const;
  // Given before the XML is changed; climbs to the top of the tree, where the
  // entity wrapper makes its modified copy of the host thing.
  virtual void NotifyModification();
  // Drops the cached nodes of this binding and of every child binding; the
  // next use looks them up again.
  virtual void ForgetNodes();
  // After the tree this binding was read from was replaced (a host undo, a
  // removed or copied set): forgets the cached nodes and values, makes the
  // records of each list read from the tree those stored now, in stored
  // order, and has every child left read again. A record whose id is still
  // stored keeps its child (callers may hold it); the others go with theirs.
  void ReadAgain();

  CMarloUserDataXmlImpl* Parent() const { return m_parent; }

  // A number that every change of this binding or of a binding below it
  // raises: a record added or removed, a record given another child, records
  // read again, nodes forgotten. Numbers come from one process-wide clock.
  // What was read through a binding is still what it would read now while
  // the binding shows the same number and its node (reached afresh) shows
  // the same generation.
  std::uint64_t BindingGeneration() const { return m_generation; }

  // Appends a record holding a copy of the id; a given child gets this binding
  // as its parent and belongs to it from now on.
  void AddChildRecord(const CQvVukVariant& id, CMarloUserDataXmlImpl* child, int list);
  // Makes room for the list to hold that many records in all, so that records
  // read from a node in one go take no more room than they need.
  void ReserveChildRecords(std::size_t count, int list);
  // The first record with the id takes the new child (null allowed) and its old
  // child is deleted. False when no record has the id.
  bool ReplaceChildObject(const CQvVukVariant& id, CMarloUserDataXmlImpl* child, int list);
  // Deletes the first record with the id and its child; later records move up.
  bool RemoveChildRecord(const CQvVukVariant& id, int list);
  int ChildCount(int list) const;
  void ResetChildEnumerator(int list);
  // The id at the enumerator position, then the position moves on; false (and
  // the id untouched) after the last record.
  bool NextChildId(CQvVukVariant& id, int list);
  // Iterates over the children of ChildNode(list); yields nothing when that
  // node is missing.
  CZVK_XMLNode::ChildIterator FirstChildNode(int list) const;

  // Settings kept one element per key under this binding's node (list 0).
  // The key's element text, ignoring case; the shared null variant when the
  // node or the key's element is missing.
  const CZVKVariant& KeyValue(const wchar_t* key) const;
  // Gives the modification notice first (it may put a working copy in
  // place), then writes the key's element, appending it when missing. False
  // without a key or a node to write to.
  bool SetKeyValue(const wchar_t* key, const CZVKVariant& value);
  // The key's value, or the fallback when it is not stored.
  bool KeyBool(const wchar_t* key, bool fallback) const;
  int KeyInt(const wchar_t* key, int fallback) const;
  double KeyDouble(const wchar_t* key, double fallback) const;

 protected:
  struct ChildRecord {
    RecordId id;
    std::unique_ptr<CMarloUserDataXmlImpl> child;
  };
  // A binding holds one per key or parameter.
  static_assert(sizeof(ChildRecord) == 24);

  void SetParent(CMarloUserDataXmlImpl* parent) { m_parent = parent; }
  // Caches the node the parent's lookup for the list would find now, handed
  // in by whoever has just made it, so that the first use need not look.
  void CacheChildNode(int list, CZVK_XMLNode* node);
  // The ids of the children stored under this binding's node for the list,
  // in stored order. False for a list whose records are made on use rather
  // than read from the tree: ReadAgain leaves those records as they are.
  virtual bool StoredChildIds(int list, std::vector<CQvVukVariant>& ids) const;
  // The first record with the id; null when none has it. Good until the next
  // record is added to the list or taken out of it.
  const ChildRecord* FindChildRecord(const CQvVukVariant& id, int list) const;
  // The record at a position of the list; null outside it.
  const ChildRecord* ChildRecordAt(int index, int list) const;

 private:
  // Held in place: a binding holds a record per key or per parameter.
  using RecordList = std::vector<ChildRecord>;

  struct GuidHash {
    std::size_t operator()(const GUID& id) const;
  };
  // Where the first record of each plain integer or UUID id stands, for long
  // lists (a keyframe list holds a record per key); made on use, kept up to
  // date as records are appended, and made again after any other change.
  // Held apart, made only for a list that is searched when long: most
  // bindings (a key's, a parameter's) never need one.
  struct RecordIndex {
    bool valid = false;
    std::unordered_map<int, std::size_t> integers;
    std::unordered_map<GUID, std::size_t, GuidHash> uuids;
  };
  // Raises the generation of this binding and of every binding above it.
  void Touch();
  void IndexRecord(int list, std::size_t position) const;
  const RecordIndex& Index(int list) const;
  // The list's index, if it has one, is made again on next use.
  void InvalidateIndex(int list);

  // Null for a list number other than 0 and 1.
  RecordList* Records(int list);
  const RecordList* Records(int list) const;
  ChildRecord* FindRecord(const CQvVukVariant& id, int list);
  // Where FindChildRecord finds its record; -1 when none has the id.
  std::ptrdiff_t FindPosition(const CQvVukVariant& id, int list) const;

  CMarloUserDataXmlImpl* m_parent = nullptr;
  RecordList m_records[kListCount];
  // Lookup caches, refreshed by ChildNode even on a const binding, each with
  // the count of ended nodes when it was cached (ZVKXmlNodeEndCount).
  mutable CZVK_XMLNode* m_nodes[kListCount] = {nullptr, nullptr};
  mutable std::uint64_t m_nodeEnds[kListCount] = {0, 0};
  int m_positions[kListCount] = {0, 0};
  mutable std::unique_ptr<RecordIndex> m_indexes[kListCount];
  std::uint64_t m_generation;
};
