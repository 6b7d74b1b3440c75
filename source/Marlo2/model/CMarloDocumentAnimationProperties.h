#pragma once

// The render-animation settings of the document's current animation set, kept
// in its "animation_properties" element (one child element per key, its
// element text the value). Nothing is cached: every getter reads the element,
// so the object always shows the current set's XML.

#include "CMarloSdkBase.h"
#include "CZVKVariant.h"
#include "IMarloAnimationProperties.h"
#include "base/CMarloUserDataXmlImpl.h"

class CMarloDocumentAnimationProperties : public Marlo2SDK::CMarloSdkBase,
                                          public Marlo2SDK::IMarloAnimationProperties,
                                          public CMarloUserDataXmlImpl {
 public:
  // Bound to the binding that holds the "animation_properties" element (the
  // document wrapper); null binds to nothing and every getter answers its
  // default.
  explicit CMarloDocumentAnimationProperties(CMarloUserDataXmlImpl* parent = nullptr);
  ~CMarloDocumentAnimationProperties() override;

  // The binding: found under the key "animation_properties"; no child records.
  CQvVukVariant Key(int list) const override;
  CZVK_XMLNode* FindChildNode(const CQvVukVariant& key, int list) override;

  int StartTick() const override;
  void SetStartTick(int tick) override;
  int StopTick() const override;
  void SetStopTick(int tick) override;
  bool Loopable() const override;
  void SetLoopable(bool loopable) override;
  GUID TargetView() const override;
  void SetTargetView(const GUID& viewId) override;
  int FrameChoice() const override;
  void SetFrameChoice(int choice) override;
  XG_wString FrameSelection() const override;
  void SetFrameSelection(const XG_wString& selection) override;
  bool ParseFrameSelection(const XG_wString& selection, XG_SimpleArray<int>& frames) const override;
  void FrameRange(int& from, int& to) const override;
  void SetFrameRange(int from, int to) override;
  GUID Renderer() const override;
  void SetRenderer(const GUID& rendererId) override;
  int ResolutionType() const override;
  void SetResolutionType(int type) override;
  int Height() const override;
  void SetHeight(int height) override;
  int Width() const override;
  void SetWidth(int width) override;
  int FramesToRender() const override;
  void SetFramesToRender(int frames) override;
  int FramesPerSecond() const override;
  void SetFramesPerSecond(int frames) override;
  int LengthInSeconds() const override;
  void SetLengthInSeconds(int seconds) override;
  int CaptureDelay() const override;
  void SetCaptureDelay(int seconds) override;
  XG_wString Filename() const override;
  void SetFilename(const XG_wString& name) override;
  XG_wString OutputPath() const override;
  void SetOutputPath(const XG_wString& path) override;
  XG_wString ImageTypeString() const override;
  void SetImageTypeString(const XG_wString& type) override;
  int FrameSuffix() const override;
  void SetFrameSuffix(int suffix) override;
  bool OverwriteFiles() const override;
  void SetOverwriteFiles(bool overwrite) override;
  bool CreateVideo() const override;
  void SetCreateVideo(bool create) override;
  int VideoType() const override;
  void SetVideoType(int type) override;
  bool DeleteFrames() const override;
  void SetDeleteFrames(bool remove) override;
  void* EVF(const wchar_t* functionName, void* data) override;

  // The stored value of a key (ignoring case), or the shared null variant
  // when the element or the key is missing.
  const CZVKVariant& Value(const wchar_t* key) const;
  // Gives the modification notice, then stores the value under the key (the
  // key's element is appended when missing). False when there is no element
  // to write to.
  bool SetValue(const wchar_t* key, const CZVKVariant& value);

  // The frame choice, the frame list, the sub-range, the resolution type and
  // the capture delay do not take part: they only steer one render run.
  bool operator==(const CMarloDocumentAnimationProperties& other) const;
  bool operator!=(const CMarloDocumentAnimationProperties& other) const;

 private:
  XG_wString TextValue(const wchar_t* key) const;
};
