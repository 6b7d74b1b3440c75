#include "COrvexCommand.h"

#include "COrvexApp.h"
#include "COrvexCommandContext.h"
#include "COrvexDoc.h"

COrvexCommand::COrvexCommand(const GUID& id, const wchar_t* english_name)
    : m_id(id), m_english_name(english_name != nullptr ? english_name : L"") {}

COrvexCommand::~COrvexCommand() = default;

COrvexCommandContext::COrvexCommandContext(const COrvexDoc* document)
    : m_doc_serial(document != nullptr ? document->RuntimeSerialNumber() : 0) {}

COrvexDoc* COrvexCommandContext::Document() const {
  return m_doc_serial != 0 ? OrvexApp().GetDocument(m_doc_serial) : nullptr;
}
