/*
 * Builds the library's exceptions, whose readable message is composed once, at construction, and
 * kept in the base class. An XML exception also keeps its code and context, so a handler can test
 * the code or just call Report to show the message.
 */
#include "CZVKException.h"

#include <windows.h>

CZVKException::CZVKException(const wchar_t* message) : m_message(message) {}

CZVKException::CZVKException(const CZVKException& other) : m_message(other.m_message) {}

CZVKException& CZVKException::operator=(const CZVKException& other) {
  if (this != &other) m_message = other.m_message;
  return *this;
}

CZVKException::~CZVKException() = default;

CZVKRunTimeException::CZVKRunTimeException(const wchar_t* message) : CZVKException(message) {}

void CZVKRunTimeException::Report() {
  // Blocks the calling thread until the user closes the box.
  MessageBoxW(nullptr, m_message.AsWide(), L"Error", MB_OK | MB_ICONERROR);
}

namespace {

// Code 2 with the context "Item" gives "Type: Tag not found, Context: Item". It runs before the
// exception's base exists, which works because TypeText is static.
CZVKString XmlMessage(ZVKXmlErrorType code, const CZVKString& context) {
  CZVKString message(L"Type: ");
  message += CZVK_XMLException::TypeText(code);
  message += L", Context: ";
  message += context;
  return message;
}

}  // namespace

CZVK_XMLException::CZVK_XMLException(ZVKXmlErrorType code, const CZVKString& context)
    : CZVKRunTimeException(XmlMessage(code, context).AsWide()), m_code(code), m_context(context) {}

// The base copy carries the finished message over, so it is not composed again.
CZVK_XMLException::CZVK_XMLException(const CZVK_XMLException& other)
    : CZVKRunTimeException(other), m_code(other.m_code), m_context(other.m_context) {}

CZVK_XMLException& CZVK_XMLException::operator=(const CZVK_XMLException& other) {
  if (this != &other) {
    // Without this call the old message would stay beside the new code and context.
    CZVKRunTimeException::operator=(other);
    m_code = other.m_code;
    m_context = other.m_context;
  }
  return *this;
}

// Returns string literals, which callers must not free.
const wchar_t* CZVK_XMLException::TypeText(int code) {
  switch (code) {
    case ZVKXmlOK:
      return L"OK";
    case ZVKXmlMalformedTag:
      return L"Malformed tag on read";
    case ZVKXmlTagNotFound:
      return L"Tag not found";
    case ZVKXmlEndTagNotFound:
      return L"End tag not found";
    case ZVKXmlBadFile:
      return L"Bad File";
    case ZVKXmlFileNotFound:
      return L"File Not Found";
    case ZVKXmlBadType:
      return L"Bad Type";
    case ZVKXmlNoValidXml:
      return L"No Valid XML";
    case ZVKXmlBadTagName:
      return L"Bad Tag Name";
    case ZVKXmlBadCharacters:
      return L"Bad Characters in String";
    default:
      return L"Unknown error";
  }
}
