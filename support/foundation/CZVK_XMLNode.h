#pragma once

// The in-memory XML tree: elements with a tag name, named properties holding
// variants (the property with the empty name is the element text) and ordered
// children. Nodes own their properties and children.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CZVKFixAlloc.h"
#include "CZVKString.h"
#include "CZVKVariant.h"
#include "CZVK_XMLName.h"
#include "ZVKFastLock.h"

class CZVK_XMLNode;
template <class Char>
class CZVK_XMLReader;

// Blocks of XML text in writing order (see CZVK_XMLNode::WriteToTextList).
typedef std::vector<std::wstring> CZVK_XMLTextList;

// Typed XML values, one switch per deliverable, off unless it turns it on. When
// on, the writer puts the value's type name and ':' in front of every
// attribute value and element text, and the reader converts such a value back
// to that type.
extern std::atomic<bool> ZVKTypedXmlValues;

// One named value of a node. Taken from the fixed-size allocator.
//
// A value read from XML text is kept as its text (in the compact form of
// CZVK_XMLName.h) with its type, and becomes a variant only when it is asked
// for: GetValue converts it then, to the very value that converting it while
// reading gives. A string given as a variant is kept the same way, as its
// compact text alone (every wide text comes back exactly), and so is any
// other value whose text form reads back to the very value (integers, flags,
// lists of numbers of at most 15 digits). A double, UUID or list of 2 to 4
// doubles given as a variant is kept as the numbers or the UUID's 16 bytes,
// its text form made when it is written or asked for. Any other value given as a variant is
// kept as that variant, with its text form beside it when it is first given;
// a value other than a string set anew over a variant keeps no text form, and
// is formatted when it is written. So the writer copies the text of a value
// as it stands where it has one.
class CZVK_XMLProperty {
 public:
  CZVK_XMLProperty();
  CZVK_XMLProperty(const CZVKString& name, const CZVKVariant& value);
  // The default property (empty name).
  explicit CZVK_XMLProperty(const CZVKVariant& value);
  // Copies name and value; the copy belongs to no node.
  CZVK_XMLProperty(const CZVK_XMLProperty& other);
  CZVK_XMLProperty& operator=(const CZVK_XMLProperty&) = delete;
  ~CZVK_XMLProperty();

  static void* operator new(std::size_t size) { return CZVKFixAlloc::Alloc(size); }
  static void operator delete(void* block) { CZVKFixAlloc::Free(block); }

  const CZVKString& GetName() const { return m_name->Wide(); }
  // Trimmed at both ends.
  void SetName(const wchar_t* name);
  // Read-only: a change goes through SetValue, so that the owner's
  // generation follows it. The variant lives as long as the property.
  // Another thread may read a value while nobody changes it; a change while
  // it is being read is not guarded against.
  const CZVKVariant& GetValue() const {
    CZVKVariant* value = m_value.load(std::memory_order_acquire);
    return value != nullptr ? *value : Materialize();
  }
  // A value the property holds already (Holds) changes nothing: the owner's
  // generations stay, so that what was computed from the tree still holds
  // after an edit that wrote every value again.
  void SetValue(const CZVKVariant& value);
  // Whether SetValue(value) would leave the property as it is: the same type
  // and bits (a string's very characters), held in the form that setting it
  // gives or beside the text that form writes, so that the text written
  // stays the same too. False where that is not sure (pending values, other
  // types, other forms).
  bool Holds(const CZVKVariant& value) const;
  // What GetValue().AsInteger(), AsDouble() and AsUuid() give, read straight
  // from the compact text without making the variant, so that reading a
  // value adds nothing to the tree. A string of pending type is settled as
  // those getters settle it, by way of its variant.
  int AsInteger() const;
  double AsDouble() const;
  UUID AsUuid() const;
  // The type GetValue() would have, where it is known without making the
  // variant; Null where only the variant can tell (it is made already, or
  // the value is a string of pending type).
  ZVKVariantType KnownType() const { return ReadType(); }
  // The value becomes a string that takes over the buffer (from ZVKMalloc)
  // without copying it; length -1 measures it.
  void SetText(wchar_t* buffer, std::int64_t length = -1);
  bool IsDefault() const { return m_name->IsEmpty(); }
  // Defined in the core-side library (zvk_foundation_core): the Crc of the
  // name XOR the Crc of the value's text.
  DWORD DataHash() const;

  // The next property of the owner's list; null after the last.
  CZVK_XMLProperty* GetNext() const;
  CZVK_XMLNode* GetOwner() const { return m_owner; }

 private:
  friend class CZVK_XMLNode;
  template <class Char>
  friend class CZVK_XMLReader;
  friend struct CZVK_XMLWriting;

  enum Flags : std::uint8_t {
    kPending = 1,       // text read without a type: a string of pending type
    kCanonical = 2,     // the text is the value's text form (AsString) as it stands
    kClean = 4,         // the text is UTF-8 as a file stores it
    kOwnsText = 8,      // the text is a block of its own, not behind the object
    kChecked = 16,      // whether kCanonical holds is known (it is worked out when first needed)
    kInlineValue = 32,  // the variant lies behind the object, in its block
    // The text stands for the value: it is the value while there is no
    // variant, and the variant's text form while the variant keeps the
    // compact type (a getter can change the type only by settling a pending
    // string, whose text then stays as it was).
    kTextForm = 64,
  };

  // The empty default property of a node that nobody has asked for it as an
  // object: one shared property, never changed, that stands at the end of
  // such a node's list. Whoever hands the default property out (GetNext,
  // GetNamedProperty, the iterator) first puts a property of the node's own
  // in its place, so no caller ever sees it; reading the list as it stands
  // (writing, hashing, counting) finds the very name and value the node's
  // own would have. Most nodes of a keyed object have no element text and
  // are never asked for it.
  static CZVK_XMLProperty* Implicit();
  bool IsImplicit() const { return this == Implicit(); }

  // A property with a compact value whose text lies behind the object; takes
  // over the reference to the name.
  // Blocks come from the batch when one is given.
  static CZVK_XMLProperty* MakeCompact(const CZVK_XMLName* name, const char* text,
                                       std::size_t length, ZVKVariantType type, std::uint8_t flags,
                                       CZVKFixAlloc::Batch* batch = nullptr);
  // A copy in one block (the text behind the object).
  static CZVK_XMLProperty* MakeCopy(const CZVK_XMLProperty& other,
                                    CZVKFixAlloc::Batch* batch = nullptr);
  // The default property: the empty name, an empty string.
  static CZVK_XMLProperty* MakeDefault(CZVKFixAlloc::Batch& batch);
  CZVK_XMLProperty(const CZVK_XMLName* name, const char* text, std::size_t length,
                   ZVKVariantType type, std::uint8_t flags);

  const CZVKVariant& Materialize() const;
  // The value of a property that has no variant yet: as its compact text
  // where that gives the value back exactly, else as a variant with its text
  // form.
  void TakeValue(const CZVKVariant& value);
  // The text form of the property's own variant, kept as the compact text.
  void KeepTextForm(const CZVKVariant& value);
  // A copy of the bytes as the property's own text.
  void KeepText(const char* bytes, std::size_t length);
  // The same in a property whose compact value has no block of its own:
  // short texts in the object, longer ones at `behind` (room for them), or
  // in a block of their own without it.
  void PlaceText(const char* bytes, std::size_t length, char* behind);
  // No text beside the variant: the variant alone is the value.
  void DropText();
  // The string value's UTF-8 as the property's own text; false when the
  // string holds characters that UTF-8 cannot carry as they are.
  bool KeepStringText(const CZVKVariant& value);
  // The property's variant is a string that its text stands for.
  bool StringStands(const CZVKVariant& value) const;
  // The flags of a copy of such a string as its compact text alone.
  static std::uint8_t CompactStringFlags(const CZVK_XMLProperty& other, const CZVKVariant& value);
  // The variant the compact value stands for, built afresh.
  void BuildValue(CZVKVariant& value) const;
  // The type the compact value has as a variant (BuildValue): its own type,
  // or a string for the codes that keep the text. Null when the value must be
  // asked of the variant: it has one, or it is a string of pending type.
  ZVKVariantType ReadType() const;
  // The text form of the value, as CZVKVariant::AsString gives it (and with
  // its effect of settling a pending string when `settle`).
  CZVKString TextForm(bool settle) const;
  // The compact text is the text form of its value (CZVKVariant::AsString).
  bool IsCanonicalText() const;
  // The name or string value when it holds LF or CR, else null.
  const CZVKString* TextWithLineBreak(CZVKString& scratch) const;

  // Where the compact value lies. Short texts, doubles and UUIDs are most of
  // a keyed object's values: held in the object, or as 16 bytes rather than
  // 36 characters, they need no block or text of their own. A point (a key's
  // vector) held as its doubles needs no variant, whose text would not give
  // its values back at 15 digits.
  enum Form : std::uint8_t {
    kTextBytes,  // the compact text at m_text
    kShortText,  // the compact text in m_chars (at most kShortTextBytes bytes)
    kNumber,     // a double in m_number; its text form is made when asked for
    kUuidBytes,  // a UUID at m_text, shared by every property holding the same value;
                 // its text form is made when asked for
    kPoints,     // m_length (2 to 4) doubles at m_text; the text form is made when asked for
  };
  static constexpr std::size_t kShortTextBytes = 8;

  bool HoldsText() const { return m_form == kTextBytes || m_form == kShortText; }
  // The compact text of the text forms.
  const char* TextBytes() const { return m_form == kShortText ? m_chars : m_text; }
  // The compact text of any form: a number's, UUID's or point's text form is
  // written to `scratch` (CZVKVariant::kTextRoom characters).
  std::size_t CompactText(char* scratch, const char*& bytes) const;
  const UUID& HeldUuid() const { return *reinterpret_cast<const UUID*>(m_text); }
  const double* HeldPoints() const { return reinterpret_cast<const double*>(m_text); }
  // The number of doubles of a list of 2 to 4 (its type); 0 for any other type.
  static std::size_t PointCount(ZVKVariantType type);
  // Room behind the object for the exact form of the value (IsExactForm).
  static std::size_t ExactRoom(const CZVKVariant& value);
  // A non-pending double, UUID or list of 2 to 4 doubles, which the number,
  // UUID and point forms hold exactly.
  static bool IsExactForm(const CZVKVariant& value);
  // The compact value of the copy of a property: its text form, or a
  // number, UUID or point, held in the property, shared, or at `behind`
  // (room for its text or doubles, or null for a block of its own).
  void CopyCompact(const CZVK_XMLProperty& other, char* behind);
  // Room a property needs behind it for the compact value of another.
  static std::size_t CompactRoom(const CZVK_XMLProperty& other);
  // The value as a number, UUID or point (IsExactForm) alone, with its text
  // form; a point's doubles at `behind` (ExactRoom), or in a block of their
  // own without it.
  void TakeExact(const CZVKVariant& value, char* behind = nullptr);
  // Gives back the compact value's own block, if any.
  void FreeCompact();

  const CZVK_XMLName* m_name;
  CZVK_XMLProperty* m_next = nullptr;
  CZVK_XMLNode* m_owner = nullptr;
  mutable std::atomic<CZVKVariant*> m_value{nullptr};
  union {
    const char* m_text = "";
    char m_chars[kShortTextBytes];
    double m_number;
  };
  std::uint32_t m_length = 0;
  // The type of the compact value, a ZVKVariantType code (a byte, so that the
  // object takes 48 bytes).
  std::uint8_t m_typeCode = static_cast<std::uint8_t>(ZVKVariantType::String);
  mutable std::uint8_t m_flags = kCanonical | kChecked | kClean | kTextForm;
  Form m_form = kTextBytes;
  ZVKVariantType CompactType() const { return static_cast<ZVKVariantType>(m_typeCode); }
};

class CZVK_XMLNode : public CZVKFixAlloc {
 public:
  class ChildIterator {
   public:
    explicit ChildIterator(CZVK_XMLNode* first) : m_current(first) {}
    // The current child, then moves on to its next sibling; null at the end.
    CZVK_XMLNode* GetNextChild();

   private:
    CZVK_XMLNode* m_current;
  };

  class PropertyIterator {
   public:
    PropertyIterator(const CZVK_XMLNode* node, bool sorted);
    PropertyIterator(PropertyIterator&& other) noexcept;
    PropertyIterator(const PropertyIterator&) = delete;
    PropertyIterator& operator=(const PropertyIterator&) = delete;
    ~PropertyIterator();

    // List order (head first), or by name when sorted: the default property
    // first, then names ignoring case. Sorted iteration hands out copies made
    // at the first call, which live as long as the iterator. (m_index counts
    // the copies handed out, or the properties in list order.)
    CZVK_XMLProperty* GetNextProperty();

   private:
    const CZVK_XMLNode* m_node;
    bool m_sorted;
    bool m_started = false;
    CZVK_XMLProperty* m_current = nullptr;
    std::vector<CZVK_XMLProperty*> m_copies;
    std::size_t m_index = 0;
  };

  // Counts a checked read of XML text while it lasts; meanwhile AddProperty
  // rejects names and texts that hold LF or CR.
  class CheckedReadScope {
   public:
    CheckedReadScope();
    ~CheckedReadScope();
    CheckedReadScope(const CheckedReadScope&) = delete;
    CheckedReadScope& operator=(const CheckedReadScope&) = delete;
  };
  static bool IsCheckedReadActive();

  // Tag name trimmed at both ends; holds the default property.
  explicit CZVK_XMLNode(const CZVKString& tagName = CZVKString());
  // Deep copies (see CopyFrom).
  CZVK_XMLNode(const CZVK_XMLNode& other);
  CZVK_XMLNode& operator=(const CZVK_XMLNode& other);
  virtual ~CZVK_XMLNode();

  // Called on the top node of a tree after the reader built `node`.
  virtual void OnNodeRead(CZVK_XMLNode* node);

  // XML text. The writers return the number of characters the whole piece
  // needs (terminator not counted) and copy at most `room` of them; a null
  // buffer or room 0 only measures. A terminator follows when room is left.
  // Pretty printing puts each tag on a line of its own (CR LF), indented by
  // one TAB for each ancestor, counted from the real root.
  std::size_t WriteToStream(wchar_t* buffer, std::size_t room, bool pretty = true,
                            bool keepEndTag = false, bool sorted = false) const;
  CZVKString WriteToString(bool pretty = true, bool keepEndTag = false, bool sorted = false) const;
  // The text of WriteToString in UTF-8. A character without a UTF-8 form is
  // written as U+FFFD, a surrogate pair as the character it stands for; false
  // (the text then incomplete) for a pair that stands for a character without
  // one (U+10FFFE, U+10FFFF).
  bool WriteToUtf8(std::string& text, bool pretty = true, bool keepEndTag = false,
                   bool sorted = false) const;
  // The same text (keep end tag off) in UTF-8 or UTF-16LE, handed to `out` in
  // blocks of `block` bytes as the writer fills them; false as WriteToUtf8.
  bool WriteToBytes(const std::function<void(const char*, std::size_t)>& out, bool utf16,
                    bool pretty, bool sorted, std::size_t block) const;
  // The start tag with the attributes and the element text; left open (no '>')
  // for a node that the footer closes as an empty-element tag.
  std::size_t WriteHeader(wchar_t* buffer, std::size_t room, bool pretty = true,
                          bool keepEndTag = false, bool sorted = false) const;
  std::size_t WriteChildren(wchar_t* buffer, std::size_t room, bool pretty = true,
                            bool keepEndTag = false, bool sorted = false) const;
  std::size_t WriteFooter(wchar_t* buffer, std::size_t room, bool pretty = true,
                          bool keepEndTag = false, bool sorted = false) const;

  // Replaces the node's content by the element at the first tag of the text
  // and returns the number of characters read up to the end of its last tag;
  // 0 for a null text. Throws CZVK_XMLException on malformed text (the node is
  // then left partly built): code 1 for a bad tag, text ending inside the
  // element or nesting deeper than kMaxReadDepth, 2 when no tag is left, 3 when
  // the text ends inside a tag, comment or processing instruction. `checking`
  // counts as a checked read (see CheckedReadScope); `repair` rebuilds a bad
  // start tag from what can be made out of it.
  std::int64_t ReadFromStream(const wchar_t* text, bool checking = false, bool repair = true);
  // The same, but -1 instead of an exception, and for a null or empty text.
  std::int64_t ReadFromStreamSafe(const wchar_t* text, bool checking = false, bool repair = true);
  // The same from UTF-8 bytes, up to `count` or the first null byte: bytes
  // that are UTF-8 throughout are read straight into the tree, any others are
  // decoded as CZVK_UTF::SetUtf8 decodes them (text that does not decode is
  // empty). The result counts characters, as ReadFromStream's.
  std::int64_t ReadFromUtf8(const char* bytes, std::size_t count, bool checking = false,
                            bool repair = true);
  std::int64_t ReadFromUtf8Safe(const char* bytes, std::size_t count, bool checking = false,
                                bool repair = true);
  // True while any XML text is being read in the process.
  static bool IsReading();
  // The tag ("</name>") ends this node: its name equals the tag name ignoring case.
  bool IsEndTagOf(const CZVKString& tag) const;

  // Elements nested deeper than this below the one being read are refused, so
  // that no text can exhaust the stack.
  static constexpr int kMaxReadDepth = 256;

  // Replaces tag name, properties and children by copies of the source's.
  // The copied property list runs in the opposite order of the source's.
  void CopyFrom(const CZVK_XMLNode& source);
  void Assign(const CZVK_XMLNode& source) { CopyFrom(source); }

  // Empty tag name, the default property alone, no children.
  void Clear();

  const CZVKString& GetTagName() const { return m_tagName->Wide(); }
  void SetTagName(const wchar_t* tagName);

  // Appends the node as last child and becomes its parent; null is ignored.
  CZVK_XMLNode* AttachChildNode(CZVK_XMLNode* child);
  void RemoveAllChildren();
  // First child whose tag name equals the text ignoring case.
  CZVK_XMLNode* GetNamedChild(const wchar_t* tagName) const;
  // found[i] = what GetNamedChild gives for queries[i], for all of them in
  // one walk over the children: names made into queries once are compared
  // by their folded hashes first.
  void GetNamedChildren(const ZVKXmlNameQuery* const* queries, int count,
                        CZVK_XMLNode** found) const;
  // The node reached through tag names separated by '/', ignoring case;
  // missing nodes are appended when asked to create, else the result is null.
  // Empty steps (doubled, leading, trailing slashes) are skipped.
  CZVK_XMLNode* NodeAtPath(const wchar_t* path, bool create);

  int ChildCount() const;
  // The default property included.
  int PropertyCount() const;
  // Number of ancestors.
  int Depth() const;
  CZVK_XMLNode* GetRoot();
  CZVK_XMLNode* GetParent() const { return m_parent; }
  // A number that every change of this node or of anything below it raises:
  // its tag, properties (names and values) and children, whether they are
  // added, removed, copied over or read in. Numbers come from one
  // process-wide clock, so a node made later, also at the address of a freed
  // one, never shows a number an earlier node showed. What was computed from
  // a node is still good while the same node (reached afresh) shows the same
  // number.
  std::uint64_t Generation() const { return m_generation.load(std::memory_order_relaxed); }
  // A number that only a change of this node's direct children raises: a
  // child added, removed, copied over or read in, or a child's own tag or
  // properties changed. A change further below (a child's children) or of
  // this node's own tag and properties leaves it as it is, so a list node
  // tells whether its entries changed without a walk over them. From the
  // same clock as Generation, with the same promise for a node made later.
  std::uint64_t ChildGeneration() const {
    return m_childGeneration.load(std::memory_order_relaxed);
  }
  CZVK_XMLNode* GetNextSibling() const { return m_nextSibling; }
  CZVK_XMLNode* GetFirstChild() const { return m_firstChild; }

  ChildIterator GetChildIterator() const;
  PropertyIterator GetPropertyIterator(bool sorted) const;

  // Adds a copy at the head of the list, replacing the property of the same
  // name (ignoring case). Under a checked read, a name or text holding LF or
  // CR throws CZVK_XMLException (bad characters) and leaves the node as it was.
  CZVK_XMLProperty* AddProperty(const CZVK_XMLProperty& property);
  CZVK_XMLProperty* AddPropertyObject(const CZVK_XMLProperty* property);
  // Takes ownership of a property built by the caller.
  CZVK_XMLProperty* AttachProperty(CZVK_XMLProperty* property);
  // At the head without looking for the same name.
  CZVK_XMLProperty* AddPropertyCopy(const CZVK_XMLProperty& property);
  CZVK_XMLProperty* GetNamedProperty(const wchar_t* name) const;
  // The same for a name made into a query once, for names looked up often.
  CZVK_XMLProperty* GetNamedProperty(const ZVKXmlNameQuery& query) const;
  // What GetNamedProperty(L"") gives, without making and hashing a query.
  CZVK_XMLProperty* GetDefaultProperty() const;
  bool RemoveNamedProperty(const wchar_t* name);
  void RemoveAllProperties();
  // Every property goes; the default property comes back.
  void ClearProperties();
  // The empty name with an empty string value.
  CZVK_XMLProperty* AddDefaultProperty();

  // Defined in the core-side library (zvk_foundation_core), which only the
  // core plug-in links.
  // Unlinks a child of this node and hands it to the caller, who owns it from
  // then on; null when the node is not a child of this one. The child keeps
  // its next-sibling link, so a walk over the children can go on from it, but
  // no longer names a parent.
  CZVK_XMLNode* DetachChild(CZVK_XMLNode* child);
  // Detaches the child and deletes it with its subtree; false for null or a
  // node that is not a child of this one.
  bool DeleteChild(CZVK_XMLNode* child);
  // A checksum of the node and its subtree that does not depend on the order
  // of the properties or of the children.
  DWORD DataHash() const;
  // The node's text (as WriteToStream writes it) appended to the list in
  // blocks: the start tag, the blocks of each child, the end tag.
  void WriteToTextList(CZVK_XMLTextList& list, bool pretty = true, bool keepEndTag = false,
                       bool sorted = false) const;
  void WriteChildrenToTextList(CZVK_XMLTextList& list, bool pretty = true, bool keepEndTag = false,
                               bool sorted = false) const;
  // Writes the node and its subtree to a new or truncated Unicode text file:
  // UTF-8 with its mark, else UTF-16LE with its mark. A character without a
  // UTF-8 form (an unpaired surrogate) goes into a UTF-8 file as U+FFFD. False
  // when the file cannot be created or written.
  bool WriteToFile(const wchar_t* path, bool pretty, bool utf8, bool sorted) const;

 protected:
  const CZVK_XMLName* m_tagName;
  CZVK_XMLNode* m_nextSibling = nullptr;
  CZVK_XMLNode* m_parent = nullptr;
  CZVK_XMLNode* m_firstChild = nullptr;
  CZVK_XMLProperty* m_firstProperty = nullptr;
  // Guards this node's own fields; re-entrant.
  mutable ZVKRecursiveLock m_lock;

  // Every change raises the generation of the changed node and of its
  // ancestors, and the child generation of the node whose direct children
  // changed: a change of this node's tag or properties its parent's
  // (TouchOwn), a change of its children its own (TouchChildren), a change
  // of both (cleared, copied over, read in) both (Touch).
  void Touch() { Raise(true, true); }
  void TouchOwn() { Raise(true, false); }
  void TouchChildren() { Raise(false, true); }
  // ReadFromUtf8 of bytes that are UTF-8 throughout (not checked again); the
  // result counts bytes.
  std::int64_t ReadCleanUtf8(const char* bytes, std::size_t count, bool checking, bool repair);

 private:
  friend class CZVK_XMLProperty;
  friend class CZVK_XMLChildIndex;
  template <class Char>
  friend class CZVK_XMLReader;
  friend struct CZVK_XMLWriting;
  using LockScope = ZVKLockScope<ZVKRecursiveLock>;

  // A node that no other thread sees yet, with a tag name (whose reference it
  // takes over), no properties, and a generation that its builder took for
  // all such nodes; the builder gives it its own (Seal, or Touch with its
  // ancestors) once it is complete.
  struct Unlinked {};
  CZVK_XMLNode(Unlinked, const CZVK_XMLName* tagName, std::uint64_t generation);
  static CZVK_XMLNode* MakeUnlinked(CZVKFixAlloc::Batch& batch, const CZVK_XMLName* tagName,
                                    std::uint64_t generation);
  void Seal();
  void Raise(bool own, bool children);
  // A node that is complete, made by a builder that no other thread sees:
  // its own generations.
  void SetGenerations(std::uint64_t generation) {
    m_generation.store(generation, std::memory_order_relaxed);
    m_childGeneration.store(generation, std::memory_order_relaxed);
  }
  static std::uint64_t NextGeneration();
  // The first of `count` numbers taken from the clock at once.
  static std::uint64_t NextGenerations(std::uint64_t count);
  // The node is a CZVK_XMLNode or CZVK_XMLRootNode itself: its OnNodeRead
  // does nothing, and its blocks are the fixed-size allocator's.
  static bool IsOwnClass(const CZVK_XMLNode& node);
  // Frees the properties and the subtree below, their blocks into the batch.
  void DestroyBelow(CZVKFixAlloc::Batch& batch);
  // The same for lists taken from a node: each node before what lay below it.
  static void DestroyLists(CZVK_XMLProperty* properties, CZVK_XMLNode* children,
                           CZVKFixAlloc::Batch& batch);

  std::atomic<std::uint64_t> m_generation;
  std::atomic<std::uint64_t> m_childGeneration;
  // The last child, and in the low bit (free in a node's address) whether
  // the implicit default property heads the property list, in front of
  // m_firstProperty: where a copy in the opposite order puts the default of
  // a node that never made its own. Both change under the node's lock.
  std::uintptr_t m_lastChildAndDefault = 0;
  CZVK_XMLNode* LastChild() const {
    return reinterpret_cast<CZVK_XMLNode*>(m_lastChildAndDefault & ~std::uintptr_t{1});
  }
  void SetLastChild(CZVK_XMLNode* child) {
    m_lastChildAndDefault = reinterpret_cast<std::uintptr_t>(child) | (m_lastChildAndDefault & 1);
  }
  bool DefaultAhead() const { return (m_lastChildAndDefault & 1) != 0; }
  void SetDefaultAhead(bool ahead) {
    m_lastChildAndDefault = (m_lastChildAndDefault & ~std::uintptr_t{1}) | (ahead ? 1 : 0);
  }
  // Puts a default property of the node's own at the head of the list in
  // place of the implicit one ahead (DefaultAhead), and returns it.
  CZVK_XMLProperty* RealHead() const;
  void CopyContent(const CZVK_XMLNode& source, bool reverseProperties);
  // Copies the source's properties and children into this node, which no
  // other thread sees and which has neither yet.
  void CopyBelow(const CZVK_XMLNode& source, bool reverseProperties, CZVKFixAlloc::Batch& batch,
                 std::uint64_t generation);
  // Unlinks every property named like `name` (ignoring case) and frees it;
  // the number removed.
  int RemoveProperties(const CZVK_XMLName* name);
  void LinkAtHead(CZVK_XMLProperty* property);
  // Puts a default property of the node's own where the list holds the
  // implicit one (`link` points at it), under the node's lock, and returns it.
  CZVK_XMLProperty* RealDefault(CZVK_XMLProperty** link) const;
  // The property after `previous` (the first for null), the node's own in
  // place of the implicit one.
  CZVK_XMLProperty* RealAfter(const CZVK_XMLProperty* previous) const;
  // The same for the implicit one at the end of the list; when another
  // thread put the node's own in place meanwhile, that one (null when none
  // is left).
  CZVK_XMLProperty* RealizeImplicit() const;
  // The first property, the node's own default in place of the one ahead.
  CZVK_XMLProperty* RealHeadOrFirst() const;
  // Frees a property unlinked from the list (the implicit one is shared).
  static void DropProperty(CZVK_XMLProperty* property);
  bool IsInSubtreeOf(const CZVK_XMLNode* node) const;
  // Reads from compact text or wide text (see ReadFromStream); the result
  // counts the units of the text.
  template <class Char>
  std::int64_t ReadText(const Char* text, const Char* end, bool checking, bool repair);
};

// Finds a node's children by tag name without a walk over them for each
// look-up: a node read setting by setting (a record with dozens of settings)
// costs one walk instead of one per setting. The index is made at the third
// look-up that finds the children as they were at the first (so a node that
// is written between reads, or read once or twice, is walked as before) and
// holds while the node's ChildGeneration stays the same; any other node, or
// the same one changed, starts again. Not shared between threads: each user
// keeps its own.
class CZVK_XMLChildIndex {
 public:
  CZVK_XMLChildIndex() = default;
  CZVK_XMLChildIndex(const CZVK_XMLChildIndex&) = delete;
  CZVK_XMLChildIndex& operator=(const CZVK_XMLChildIndex&) = delete;

  // What node.GetNamedChild(tagName) gives: the first child whose tag name
  // equals the text ignoring case, or null.
  CZVK_XMLNode* Find(const CZVK_XMLNode& node, const wchar_t* tagName);
  // For a caller that has changed nothing but the properties of children of
  // the node since it read `before` from ChildGeneration (and found the
  // children through the index then): the children and their names are as
  // they were, so the index holds for the node as it is now.
  void Keep(const CZVK_XMLNode& node, std::uint64_t before);

 private:
  struct Entry {
    std::uint32_t folded;
    std::uint32_t order;   // position among the children
    std::uint32_t offset;  // of the name's bytes in m_bytes
    std::uint32_t length;
    CZVK_XMLNode* child;
  };
  // Takes the children as they stand; the caller holds the node's lock.
  void Build(const CZVK_XMLNode& node);

  const CZVK_XMLNode* m_node = nullptr;
  std::uint64_t m_generation = 0;
  int m_walks = 0;  // look-ups that walked the children as they are; -1 once indexed
  std::vector<Entry> m_entries;  // by folded hash, then order
  std::string m_bytes;           // the names, copied so that no look-up reads a child
};

// The top of a tree, tag name "xml".
class CZVK_XMLRootNode : public CZVK_XMLNode {
 public:
  CZVK_XMLRootNode();

  // Defined in the core-side library (zvk_foundation_core), which only the
  // core plug-in links.
  // Deep copies of the other tree.
  CZVK_XMLRootNode(const CZVK_XMLRootNode& other);
  explicit CZVK_XMLRootNode(const CZVK_XMLNode& node);
  CZVK_XMLRootNode& operator=(const CZVK_XMLRootNode& other) = default;
  // Replaces the tree by the XML of a Unicode text file (UTF-8 read straight
  // into the tree; the text is not kept). Throws CZVK_XMLException: code 5
  // for a missing file, 4 for a file that cannot be read or is not Unicode
  // text, 7 when the file holds no element, and the reader's own errors.
  // `checking` and `repair` are the reader's options; `checking` also counts
  // the whole load as a checked read.
  void LoadFromFile(const wchar_t* path, bool checking = false, bool repair = true);
  // LoadFromFile, under the name that pairs with WriteToFile.
  void ReadFromFile(const wchar_t* path, bool checking = false, bool repair = true) {
    LoadFromFile(path, checking, repair);
  }
};
