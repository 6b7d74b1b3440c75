/*
 * Gives callers typed access to the timeline range, and turns a run of edits into one change
 * event. A handle finds its wrapper, the wrapper finds the "properties" element in the data, and
 * the properties object reads or writes the ticks there. Elements are cached as raw pointers into
 * the tree, so whatever replaces the tree must be followed by ForgetElements. A write announces
 * itself first through AboutToChange, which climbs to the wrapper and its before-copy; the last
 * handle to go compares that copy with the current range.
 */
#include "shell/CMarloUiDocument.h"

#include <cmath>

#include "CMarloApp.h"
#include "IMarloAppSettings.h"
#include "ZVKHelpers.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiEventMachine.h"
#include "shell/CMarloUiOrvexEventWatcher.h"

namespace {

const wchar_t kUndoName[] = L"MarloUI_Document";
// The name of a wrapper over a given copy.
const wchar_t kOwnWrapperName[] = L"Temp";
// Relative to the root node, which is why the "xml" tag itself is not part of the path.
const wchar_t kPropertiesPath[] = L"marlo_ui_document_data/properties";
const wchar_t kStartTick[] = L"timeline_start_tick";
const wchar_t kStopTick[] = L"timeline_stop_tick";

// The element's value as a double; the default when the element is missing
// or its value is not a finite number.
double TickValue(const CZVK_XMLNode* properties, const wchar_t* tag, double fallback) {
  const CZVK_XMLNode* element = properties != nullptr ? properties->GetNamedChild(tag) : nullptr;
  const CZVK_XMLProperty* value = element != nullptr ? element->GetDefaultProperty() : nullptr;
  if (value == nullptr) return fallback;
  const double tick = value->AsDouble();
  return std::isfinite(tick) ? tick : fallback;
}

void SetTickValue(CZVK_XMLNode& properties, const wchar_t* tag, double tick) {
  // A default tree has neither tick element, so the first write makes the element and then its
  // value; later writes reuse both.
  CZVK_XMLNode* element = properties.GetNamedChild(tag);
  if (element == nullptr) element = properties.AttachChildNode(new CZVK_XMLNode(CZVKString(tag)));
  CZVK_XMLProperty* value = element->GetDefaultProperty();
  if (value == nullptr) value = element->AddDefaultProperty();
  value->SetValue(CZVKVariant(tick));
}

}  // namespace

// ---- location

CMarloUiDocumentDataLocation::CMarloUiDocumentDataLocation()
    : m_own(std::make_unique<CMarloUiDocUserData>()), m_data(m_own.get()) {}

CMarloUiDocumentDataLocation::~CMarloUiDocumentDataLocation() = default;

// The shared wrapper may not exist at this moment, as it lives only while some handle refers to
// it; then there are no cached pointers to drop.
void CMarloUiDocumentDataLocation::AfterUndo() {
  if (CMarloUiDocumentWrapper* shared = CMarloUiDocumentWrapperRef::SharedWrapper())
    shared->ForgetElements();
}

// ---- XML access

CMarloUiUserDataXmlImpl::~CMarloUiUserDataXmlImpl() = default;

CZVK_XMLNode* CMarloUiUserDataXmlImpl::Element() const {
  // A failed lookup is not remembered: the pointer stays null and the next call asks the owner
  // again, so an element added later is found.
  if (m_element == nullptr && m_owner != nullptr) m_element = m_owner->FindChildElement();
  return m_element;
}

void CMarloUiUserDataXmlImpl::AboutToChange() {
  if (m_owner != nullptr) m_owner->AboutToChange();
}

// ---- properties

void CMarloUiDocProperties::GetTimelineTicks(double& start, double& stop) const {
  const CZVK_XMLNode* properties = Element();
  start = TickValue(properties, kStartTick, 0.0);
  // Ticks count from 0, so a length of 100 gives the default range 0 to 99.
  const double length = Marlo2SDK::MarloApp().AppSettings()->AnimationLengthInTicks();
  stop = TickValue(properties, kStopTick, length - 1.0);
}

void CMarloUiDocProperties::SetTimelineTicks(double start, double stop) {
  const std::pair<const wchar_t*, double> values[] = {{kStartTick, start}, {kStopTick, stop}};
  for (const auto& [tag, tick] : values) {
    // Must come before Element(): the first change makes the wrapper drop its cached elements, and
    // a pointer fetched earlier could belong to a tree no longer in use.
    AboutToChange();
    CZVK_XMLNode* properties = Element();
    if (properties == nullptr) return;
    SetTickValue(*properties, tag, tick);
  }
}

// Compares the ranges as read, defaults included. With a length of 100, a tree without ticks
// equals one that stores 0 and 99, so writing the defaults out explicitly raises no event.
bool CMarloUiDocProperties::Differs(const CMarloUiDocProperties& other) const {
  if (&other == this) return false;
  double start = 0.0, stop = 0.0, otherStart = 0.0, otherStop = 0.0;
  GetTimelineTicks(start, stop);
  other.GetTimelineTicks(otherStart, otherStop);
  return !(ZVKDoubleEquals(start, otherStart, -1) && ZVKDoubleEquals(stop, otherStop, -1));
}

// ---- wrapper

CMarloUiDocumentWrapper::CMarloUiDocumentWrapper(
    CZVKQvDocumentDataLocation<CMarloUiDocUserData>& location, const wchar_t* undoName,
                                                 bool recordUndo)
    : CZVKQvDocumentDataWrapper<CMarloUiDocUserData>(location, undoName, recordUndo),
      CMarloUiUserDataXmlImpl(nullptr) {}

CMarloUiDocumentWrapper::~CMarloUiDocumentWrapper() = default;

CMarloUiDocUserData* CMarloUiDocumentWrapper::ModifiableUserData() {
  if (UndoName().Length() == 0) SetUndoName(kUndoName);
  return CZVKQvDocumentDataWrapper<CMarloUiDocUserData>::ModifiableUserData();
}

void CMarloUiDocumentWrapper::OnBeforeModification() {
  ForgetElements();
  CMarloUI& ui = MarloUI();
  // Compared by address: a wrapper over a given copy has another location and leaves the watcher's
  // flag alone.
  if (&Location() != ui.DocumentDataLocation()) return;
  if (CMarloUiOrvexEventWatcher* watcher = ui.UiWatcher()) watcher->SetNoData(false);
}

// Made once and kept as long as the wrapper, so a pointer to it outlives ForgetElements, which
// clears only the element cached inside.
CMarloUiDocProperties& CMarloUiDocumentWrapper::Properties() {
  if (m_properties == nullptr) m_properties = std::make_unique<CMarloUiDocProperties>(*this);
  return *m_properties;
}

CZVK_XMLNode* CMarloUiDocumentWrapper::FindChildElement() {
  CMarloUiDocUserData* data = UserData(true);
  return data != nullptr ? data->Root().NodeAtPath(kPropertiesPath, false) : nullptr;
}

void CMarloUiDocumentWrapper::ForgetElements() {
  CMarloUiUserDataXmlImpl::ForgetElements();
  if (m_properties != nullptr) m_properties->ForgetElements();
}

CMarloUiDocumentWrapperRef::CMarloUiDocumentWrapperRef()
    : CZVKQvDocumentDataWrapperRef<CMarloUiDocumentWrapper, CMarloUiDocUserData>(
          *MarloUI().DocumentDataLocation(), L"", true) {}

// ---- handle

CMarloUiDocument::CMarloUiDocument() { m_reference.emplace(); }

// The location is declared before the wrapper in the class and so is built first, as the wrapper's
// constructor needs it. m_reference stays empty, which is how Wrapper() knows to use the handle's
// own wrapper.
CMarloUiDocument::CMarloUiDocument(CMarloUiDocUserData& data)
    : m_ownLocation(std::make_unique<CMarloUiDocumentDataLocation>(data)),
      m_ownWrapper(std::make_unique<CMarloUiDocumentWrapper>(*m_ownLocation, kOwnWrapperName,
                                                             false)) {
  m_ownWrapper->AddReference();
}

CMarloUiDocument::~CMarloUiDocument() {
  // Has to run while this handle still holds its reference, because the step needs the wrapper and
  // checks that no other handle shares it.
  EndOfChange();
  // The wrapper goes before the location it reads.
  m_reference.reset();
  m_ownWrapper.reset();
}

CMarloUiDocumentWrapper& CMarloUiDocument::Wrapper() const {
  return m_reference.has_value() ? *m_reference->Wrapper() : *m_ownWrapper;
}

// With two nested handles the inner one returns early, since the outer still holds a reference;
// the outer one then reports both sets of edits together.
void CMarloUiDocument::EndOfChange() {
  CMarloUiDocumentWrapper& wrapper = Wrapper();
  if (!wrapper.IsModified() || !wrapper.IsSoleReference()) return;
  CMarloUiDocUserData* now = wrapper.UserData(true);
  if (now == nullptr) return;
  const CMarloUiDocUserData* saved = wrapper.SavedData();
  {
    // Without a before-copy the current data stand in for it, so the ranges match and no event is
    // fired.
    CMarloUiDocument before(const_cast<CMarloUiDocUserData&>(saved != nullptr ? *saved : *now));
    if (before.Properties()->Differs(*Properties()))
      MarloUI().UiEventMachine()->FireUiDocumentDataChanged(before, *this);
  }
  // Cleared only after the event, so that listeners can still read from the flags which editor
  // caused the change.
  now->AddChangeFlags(0);
}

DWORD CMarloUiDocument::ChangeFlags() const {
  const CMarloUiDocUserData* data = Wrapper().UserData(true);
  return data != nullptr ? data->ChangeFlags() : 0;
}

void CMarloUiDocument::AddChangeFlags(DWORD flags) {
  if (CMarloUiDocUserData* data = Wrapper().UserData(true)) data->AddChangeFlags(flags);
}

void CMarloUiDocument::ResetToDefaults() {
  CMarloUiDocumentWrapper& wrapper = Wrapper();
  if (CMarloUiDocUserData* data = wrapper.ModifiableUserData()) data->SetDefaults();
  // The elements cached lay in the tree just replaced.
  wrapper.ForgetElements();
}

bool CMarloUiDocument::WriteToArchive(XG_BinaryArchive& archive) const {
  const CMarloUiDocUserData* data = Wrapper().UserData(true);
  return data != nullptr && data->Write(archive);
}

bool CMarloUiDocument::ReadFromArchive(XG_BinaryArchive& archive) {
  // Reports earlier edits while their range is still in the tree; after the read it would be gone.
  EndOfChange();
  CMarloUiDocumentWrapper& wrapper = Wrapper();
  CMarloUiDocUserData* data = wrapper.ModifiableUserData();
  if (data == nullptr) return false;
  // Read can refuse the chunk or its version before touching the tree, and then these defaults are
  // what remains instead of the previous model's range.
  data->SetDefaults();
  const bool read = data->Read(archive);
  // Needed whether or not the read worked, as the tree has been rebuilt in both cases.
  wrapper.ForgetElements();
  return read;
}

// The leading :: picks the free function; without it the method would call itself without end.
int CMarloUiDocument::NextAnimationSetNumber() { return ::NextAnimationSetNumber(); }
