/*
 * Keeps the timeline range as a small XML tree and moves it in and out of a model file. A new
 * object starts from SetDefaults, which builds the tree skeleton; Write wraps a version number and
 * the base class's body in one chunk, and Read checks that version before it lets the base class
 * touch the tree.
 */
#include "shell/CMarloUiDocUserData.h"

#include <XG_wString.h>

#include "CZVKString.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloMaker.h"

namespace {

// The first UI data version this build refuses.
constexpr int kFirstNewerVersion = 2;

const wchar_t kNewerVersionText[] =
    L"This model was created with a more recent version of Marlo UI.\n"
    L"Please upgrade your version of Marlo UI at " MARLO_WEB_SITE L".";

CZVK_XMLNode* AppendElement(CZVK_XMLNode& parent, const wchar_t* tag) {
  return parent.AttachChildNode(new CZVK_XMLNode(CZVKString(tag)));
}

}  // namespace

CMarloUiDocUserData::CMarloUiDocUserData() { SetDefaults(); }

// The assignment in the body also brings over the change flags, which the base copy knows nothing
// of.
CMarloUiDocUserData::CMarloUiDocUserData(const CMarloUiDocUserData& source)
    : CZVKQv_XMLUserData(source) {
  *this = source;
}

CMarloUiDocUserData& CMarloUiDocUserData::operator=(const CMarloUiDocUserData& source) {
  if (&source == this) return *this;
  CZVKQv_XMLUserData::CopyFrom(source);
  m_changeFlags = source.m_changeFlags;
  return *this;
}

CMarloUiDocUserData::~CMarloUiDocUserData() = default;

void CMarloUiDocUserData::SetDefaults() {
  m_changeFlags = 0;
  DropUnreadText();
  CZVK_XMLRootNode& root = Root();
  root.Clear();
  root.SetTagName(L"xml");
  CZVK_XMLNode* data = AppendElement(root, L"marlo_ui_document_data");
  AppendElement(*data, L"version")->AddProperty(CZVK_XMLProperty(CZVKVariant(kDataVersion)));
  // Left empty but needed: the tick setter of the document handle writes nothing when this element
  // is missing.
  AppendElement(*data, L"properties");
}

void CMarloUiDocUserData::ShowNewerVersionMessage() {
  MarloMessageBox(kNewerVersionText, MB_ICONINFORMATION);
}

bool CMarloUiDocUserData::GetDescription(XG_wString& description) {
  CZVKString text;
  text.Format(L"Marlo UI %d document user data", kDataVersion);
  description = text.AsWide();
  return true;
}

// Once begun, the chunk is ended on both the failing and the normal path. EndWriteChunk stands
// left of the && so that it runs even when the body failed.
bool CMarloUiDocUserData::Write(XG_BinaryArchive& archive) const {
  if (!archive.BeginWriteChunk(kChunkTypeCode, 1, 0)) return false;
  if (!archive.WriteInt(kDataVersion)) {
    archive.EndWriteChunk();
    return false;
  }
  const bool body = CZVKQv_XMLUserData::Write(archive);
  return archive.EndWriteChunk() && body;
}

bool CMarloUiDocUserData::Read(XG_BinaryArchive& archive) {
  int major = 0;
  int minor = 0;
  if (!archive.BeginReadChunk(kChunkTypeCode, major, minor)) return false;
  int version = 0;
  if (!archive.ReadInt(version)) {
    archive.EndReadChunk();
    return false;
  }
  // Version 1 passes and 2 is refused. The refusal comes before the body is read, so the tree
  // stays as the caller left it.
  if (version >= kFirstNewerVersion) {
    ShowNewerVersionMessage();
    archive.EndReadChunk();
    return false;
  }
  // The body refuses a byte count that runs past the chunk before it
  // allocates anything, but it has cleared the tree by then: a failed read
  // puts the defaults back, so the model opens with the default range.
  const bool read = CZVKQv_XMLUserData::Read(archive);
  const bool ended = archive.EndReadChunk();
  if (read && ended) return true;
  SetDefaults();
  return false;
}
