#pragma once

// All document-wide animation data: one XML tree "marlo_document_data" that
// holds every named animation set (its id and name, the document's settings,
// its render settings, the document's keyframes, expressions and
// constraints), plus run-time values. The core keeps the live object in its
// document data location and stores it inside the core's document chunk:
//
//   int32  format, 204
//   the tree as a CZVKQv_XMLUserData chunk

#include <windows.h>

#include <memory>
#include <vector>

#include "CZVKQv_XMLUserData.h"
#include "CZVK_XMLNode.h"

class CMarloDocumentUserData : public CZVKQv_XMLUserData {
 public:
  // The inner "version" element's value; written, never consulted.
  static constexpr int kTreeVersion = 1;
  // The archive format written; every format below it is read the same way.
  static constexpr int kFormatVersion = 204;

  // The default tree (InitDefaults).
  CMarloDocumentUserData();
  CMarloDocumentUserData(const CMarloDocumentUserData& source);
  // The host fields, the tree, the user-data id, the animate mode, both name
  // counters, the current tick, the current animation id and any refused
  // data; the source of change stays.
  CMarloDocumentUserData& operator=(const CMarloDocumentUserData& source);
  ~CMarloDocumentUserData() override;

  // "xml" > "marlo_document_data" with "version" 1, "current_animation" (a
  // new id), "animations" with one set of that id named by text 400; run-time
  // values to their defaults. Anything held from an earlier read (refused or
  // unread data) is dropped: it belongs to another document.
  void InitDefaults() override;
  // The format, then the tree, which first takes both name counters (as
  // "object_name_count" and "proxy_name_count") and the current tick (as
  // "current_tick" of the current set's settings). Data refused as newer are
  // written back instead, exactly as they were read. False at the first write
  // that fails.
  bool Write(XG_BinaryArchive& archive) const override;
  // The format, then the tree; the current set, the counters and the tick
  // come from the tree where it has them (the tick also becomes the preview
  // scrubbing position), else they keep their values. Every preview ends
  // before the tree is read.
  // Data of a newer format (or a newer tree chunk) are refused with text 403
  // and answer false; the object keeps its content and, inside a chunk, also
  // the refused bytes for the next Write.
  bool Read(XG_BinaryArchive& archive) override;
  // Text 403 in the product's message box.
  void OnNewerVersion() override;
  // Text 401.
  bool GetDescription(XG_wString& description) override;

  // The "animation" node of the set; null when the path or the set is
  // missing. Tags are matched ignoring case.
  CZVK_XMLNode* FindAnimationNode(const GUID& animationId) const;
  // FindAnimationNode under the name the entity wrapper template calls.
  CZVK_XMLNode* FindAnimation(const GUID& animationId) const {
    return FindAnimationNode(animationId);
  }
  void RemoveAnimation(const GUID& animationId);
  // True at once when the set exists; false without "animations". With a
  // source, a deep copy whose "animation_id" and "animation_name" (where the
  // copy has them) are overwritten; else a new node with both attributes and
  // the default content. The entity wrapper template adds sets with the
  // empty name.
  bool AddAnimation(const GUID& animationId, const wchar_t* name = L"",
                    const CZVK_XMLNode* source = nullptr);
  // Ends every preview, then replaces the node's children by "properties", "animation_properties",
  // "keyframes", "expressions" and "constraints" (with "properties" and
  // "constraint_to").
  static void ResetAnimationNode(CZVK_XMLNode& animation);
  // Ignored for the nil id, the current id and an id without a set.
  void SetCurrentAnimation(const GUID& animationId);
  const GUID& CurrentAnimationId() const { return m_currentAnimation; }

  // Each answers the counter, then counts on.
  int NextObjectNameNumber() { return m_objectNameCount++; }
  int NextProxyNameNumber() { return m_proxyNameCount++; }
  double CurrentTick() const { return m_currentTick; }
  void SetCurrentTick(double tick) { m_currentTick = tick; }
  // Run-time only.
  bool AnimateMode() const { return m_animateMode; }
  void SetAnimateMode(bool on) { m_animateMode = on; }
  // The commit's source of change: 0 clears it, other codes are OR-ed in.
  DWORD SourceOfChange() const { return m_sourceOfChange; }
  void SetSourceOfChange(DWORD code);
  // Replaces the tree by a copy of another root.
  void CopyTreeFrom(const CZVK_XMLNode& root);

  // True while data refused as newer are held for the next Write.
  bool HoldsRefusedData() const { return m_refused != nullptr; }

 private:
  // Data of a newer format, kept so that saving does not write over them:
  // the format int and the bytes that followed it in the chunk.
  struct RefusedData {
    int format = 0;
    std::vector<unsigned char> bytes;
  };

  void Assign(const CMarloDocumentUserData& source);
  // The rest of the innermost open chunk becomes the refused data; nothing is
  // kept outside a chunk or when the chunk cannot be read to its end.
  void KeepRefused(XG_BinaryArchive& archive, int format);
  // Brings the counters and the current tick into the tree.
  void StoreRunTimeValues();

  bool m_animateMode = false;
  int m_objectNameCount = 0;
  int m_proxyNameCount = 0;
  double m_currentTick = 0.0;
  DWORD m_sourceOfChange = 0;
  GUID m_currentAnimation = GUID();
  std::unique_ptr<RefusedData> m_refused;
  // Set by OnNewerVersion: the tree chunk's reader refused it as newer.
  bool m_newerTreeChunk = false;
};
