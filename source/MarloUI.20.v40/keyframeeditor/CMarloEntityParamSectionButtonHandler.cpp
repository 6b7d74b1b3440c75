/*
 * Supplies a section's header buttons by passing their description, placement and click dispatch
 * to the static helpers of CMarloExpandingSection, each call carrying ButtonCount(). A click goes
 * from OnButtonClicked through ClickHeaderButton back into this object's defaults or help slot,
 * which sends a command string to the transport. The object ends its own life through EVF, so it
 * must be made with new and have no other owner.
 */
#include "keyframeeditor/CMarloEntityParamSectionButtonHandler.h"

#include <IQvVukParamTransport.h>

#include "panels/CMarloExpandingSection.h"

const wchar_t CMarloEntityParamSectionButtonHandler::kDefaultsCommand[] = L"MarloDefaultsButton";
const wchar_t CMarloEntityParamSectionButtonHandler::kHelpCommand[] = L"MarloHelpButton";
const wchar_t CMarloEntityParamSectionButtonHandler::kDeleteThis[] = L"DeleteThis";

CMarloEntityParamSectionButtonHandler::CMarloEntityParamSectionButtonHandler(
    IQvVukParamTransport* transport)
    : m_transport(transport) {}

CMarloEntityParamSectionButtonHandler::~CMarloEntityParamSectionButtonHandler() = default;

// The same buttons, in the same places, as every section of the plug-in.
bool CMarloEntityParamSectionButtonHandler::GetButtonInfo(int index, HICON& icon,
                                                          CString& tooltip) {
  return CMarloExpandingSection::DescribeHeaderButton(ButtonCount(), index, icon, tooltip);
}

bool CMarloEntityParamSectionButtonHandler::OnButtonClicked(int index) {
  return CMarloExpandingSection::ClickHeaderButton(*this, ButtonCount(), index);
}

void CMarloEntityParamSectionButtonHandler::GetButtonRect(int index, const RECT& header,
                                                          RECT& button) {
  CMarloExpandingSection::PlaceHeaderButton(ButtonCount(), index, header, button);
}

void* CMarloEntityParamSectionButtonHandler::EVF(const wchar_t* name, void* data) {
  (void)data;
  // After the delete no member may be touched; the return below uses none.
  if (name != nullptr && CString(name).CompareNoCase(kDeleteThis) == 0) delete this;
  return nullptr;
}

void CMarloEntityParamSectionButtonHandler::OnDefaultsButton() {
  // With a null transport the click does nothing, here and for help.
  if (m_transport != nullptr) m_transport->Command(kDefaultsCommand, nullptr);
}

void CMarloEntityParamSectionButtonHandler::OnHelpButton() {
  if (m_transport != nullptr) m_transport->Command(kHelpCommand, nullptr);
}
