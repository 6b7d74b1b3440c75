#pragma once

// Host user data whose payload is an XML tree. TZVKQv_XMLUserData holds the
// tree over any host user-data base; CZVKQv_XMLUserData is its form on the
// geometry toolkit's XG_UserData, stored in a binary archive as one chunk:
//
//   int32  version, 2
//   int32  length n
//   n bytes: the tree as pretty XML text (end tags not kept, properties
//          unsorted) in UTF-8, without terminator or byte-order mark
//
// Version 1, still read: the version 1, then one archive wide string holding
// the XML text. Versions 0 and below read as version 2.

#include <memory>
#include <vector>

#include "CZVK_XMLNode.h"
#include "XG_BinaryArchive.h"
#include "XG_UserData.h"

// The host base, giving the template a CopyFrom name to bring into scope
// whether or not the base has one, so that the template's own CopyFrom hides
// no base overload (the render kit's custom user data declares one).
template <class TBase>
class TZVKQv_XMLUserDataBase : public TBase {
 public:
  using TBase::TBase;

 protected:
  struct NoBaseCopyFrom {};
  void CopyFrom(NoBaseCopyFrom) = delete;
};
template <class TBase>
requires requires(TBase& data, const TBase& source) { data.CopyFrom(source); }
class TZVKQv_XMLUserDataBase<TBase> : public TBase {
 public:
  using TBase::CopyFrom;
  using TBase::TBase;
};

template <class TBase, class TArchive>
class TZVKQv_XMLUserData : public TZVKQv_XMLUserDataBase<TBase> {
 public:
  using TZVKQv_XMLUserDataBase<TBase>::CopyFrom;

  ~TZVKQv_XMLUserData() override = default;

  // The base's assignment, then a deep copy of the source's tree.
  virtual bool CopyFrom(const TZVKQv_XMLUserData& source) {
    if (&source == this) return true;
    TBase::operator=(source);
    m_root->CopyFrom(*source.m_root);
    return true;
  }
  TZVKQv_XMLUserData& operator=(const TZVKQv_XMLUserData& source) {
    CopyFrom(source);
    return *this;
  }

  // Gives the tree the concrete kind's default content; owners call it before
  // reading, so that a chunk without a tree leaves sensible data behind.
  virtual void InitDefaults() = 0;
  // Tells the user that the stored data comes from a newer version.
  virtual void OnNewerVersion() = 0;

  CZVK_XMLRootNode& Root() { return *m_root; }
  const CZVK_XMLRootNode& Root() const { return *m_root; }

 protected:
  TZVKQv_XMLUserData() : m_root(new CZVK_XMLRootNode()) {}
  // The base part of the source with an empty tree: the content is copied by
  // CopyFrom, not here.
  TZVKQv_XMLUserData(const TZVKQv_XMLUserData& source)
      : TZVKQv_XMLUserDataBase<TBase>(source), m_root(new CZVK_XMLRootNode()) {}

 private:
  // Nodes come from the fixed-size allocator; the node's own delete returns them.
  std::unique_ptr<CZVK_XMLRootNode> m_root;
};

class CZVKQv_XMLUserData : public TZVKQv_XMLUserData<XG_UserData, XG_BinaryArchive> {
 public:
  using Base = TZVKQv_XMLUserData<XG_UserData, XG_BinaryArchive>;

  // Empty tree, nil application id, copy count 1.
  CZVKQv_XMLUserData();
  // Empty tree; only the application id and the copy count come from the source.
  explicit CZVKQv_XMLUserData(const XG_UserData& source);
  CZVKQv_XMLUserData(const CZVKQv_XMLUserData& source);
  CZVKQv_XMLUserData& operator=(const CZVKQv_XMLUserData& source);
  ~CZVKQv_XMLUserData() override;

  // The chunk above. While unread text is held, that chunk is written instead
  // of the tree. A character without a UTF-8 form (an unpaired surrogate) is
  // written as U+FFFD, so the length always counts the bytes that follow.
  // False at the first write that fails.
  bool Write(XG_BinaryArchive& archive) const override;
  // Replaces the tree by the chunk's. False when a read fails or a length does
  // not fit the bytes left (nothing is allocated for it), and for a newer
  // version, which is reported through OnNewerVersion and leaves everything
  // as it was. A text that does not parse still answers true (a false would
  // make the host drop the data): the tree is then left cleared and the
  // chunk is held as unread text.
  bool Read(XG_BinaryArchive& archive) override;
  // Written with its owner.
  bool Archive() const override;

  // The host fields (application id included), the tree and any unread text.
  bool CopyFrom(const Base& source) override;

  // Unread text: the bytes of a chunk whose text did not parse, kept exactly
  // as read so that saving does not lose data this build cannot read. It is
  // written back unchanged, and the tree is ignored by Write, until it is
  // dropped: by DropUnreadText, by the next Read that gets past the version,
  // or by CopyFrom from data that holds none. An owner that decides to store
  // its own tree instead calls DropUnreadText before writing.
  bool HoldsUnreadText() const { return m_unread != nullptr; }
  void DropUnreadText();

 private:
  // A chunk as read: version, the length or character count, and the bytes.
  struct UnreadChunk {
    int version = 0;
    int count = 0;
    std::vector<unsigned char> bytes;
  };

  std::unique_ptr<UnreadChunk> m_unread;
};
