#pragma once

// The animation of one render content, attached to it as the kit's custom
// user data: the same "marlo_data" tree as the entity user data, carried as
// XML text in a string value. Besides the tree it holds the commit's
// source-of-change mask, a run-time value that is never stored.
//
// Tree: "xml" > "marlo_data" > "version" 2 and "animations", with one
// "animation" per animation set (property "animation_id"), each holding the
// entity user data's set content ("properties", "keyframes", "expressions",
// "constraints").

#include <CQvVukContent.h>
#include <windows.h>

#include "CZVKQvVukContent_XMLUserData.h"
#include "CZVK_XMLNode.h"

class CMarloContentUserData : public CZVKQvVukContent_XMLUserData {
 public:
  // The id under which the data is attached to a content.
  static const GUID kDataId;
  // The value of the inner "version" element.
  static constexpr int kTreeVersion = 2;

  // No tree: InitDefaults or a read gives it one.
  CMarloContentUserData() = default;
  ~CMarloContentUserData() override;

  // The core plug-in's id.
  GUID PlugInId() const override;
  GUID DataId() const override;

  // "xml" > "marlo_data" > "version" 2, "animations" with one set for the
  // document's active animation set, with the default children.
  void InitDefaults() override;
  // Text 1400 in the product's message box.
  void OnNewerVersion() override;

  // The first set node whose "animation_id" is the id; null when none.
  CZVK_XMLNode* FindAnimation(const GUID& animationId) const;
  // The set node of the id, added when missing: without a source a new node
  // with the default children, with one a deep copy of it whose
  // "animation_id" becomes the id. Null when the tree has no "animations".
  CZVK_XMLNode* AddAnimation(const GUID& animationId, const CZVK_XMLNode* source = nullptr);
  void RemoveAnimation(const GUID& animationId);
  // Replaces the tree by a deep copy of the node.
  void CopyTreeFrom(const CZVK_XMLNode& node);

  // The commit's source of change: 0 clears it, other codes are OR-ed in.
  DWORD SourceOfChange() const { return m_sourceOfChange; }
  void SetSourceOfChange(DWORD code);

 private:
  CZVK_XMLNode* AnimationsNode() const;

  DWORD m_sourceOfChange = 0;
};

// Makes the content user data when the kit reads a model or copies a content.
class CMarloContentUserDataFactory : public CQvVukContent::CCustomUserDataFactory {
 public:
  GUID PlugInId() const override;
  GUID DataId() const override;
  CQvVukContent::ICustomUserData* NewCustomUserData() const override;
};
