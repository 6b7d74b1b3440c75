#pragma once

// Exceptions of the support library. Only reading XML text and copying a
// variant throw them; callers that must not fail catch them and answer false.

#include "CZVKString.h"

class CZVKException {
 public:
  explicit CZVKException(const wchar_t* message);
  CZVKException(const CZVKException& other);
  CZVKException& operator=(const CZVKException& other);
  virtual ~CZVKException();

  // Tells the user about the failure.
  virtual void Report() = 0;

  const CZVKString& Message() const { return m_message; }

 protected:
  CZVKString m_message;
};

class CZVKRunTimeException : public CZVKException {
 public:
  explicit CZVKRunTimeException(const wchar_t* message);

  // A message box without owner window, caption "Error", error icon.
  void Report() override;
};

// Error codes of XML reading and of the variant copy.
enum ZVKXmlErrorType : int {
  ZVKXmlOK = 0,
  ZVKXmlMalformedTag = 1,
  ZVKXmlTagNotFound = 2,
  ZVKXmlEndTagNotFound = 3,
  ZVKXmlBadFile = 4,
  ZVKXmlFileNotFound = 5,
  ZVKXmlBadType = 6,
  ZVKXmlNoValidXml = 7,
  ZVKXmlBadTagName = 8,
  ZVKXmlBadCharacters = 9,
};

class CZVK_XMLException : public CZVKRunTimeException {
 public:
  // The message reads "Type: <text of the code>, Context: <context>".
  CZVK_XMLException(ZVKXmlErrorType code, const CZVKString& context);
  CZVK_XMLException(const CZVK_XMLException& other);
  CZVK_XMLException& operator=(const CZVK_XMLException& other);

  ZVKXmlErrorType ErrorType() const { return m_code; }
  const CZVKString& Context() const { return m_context; }

  // "Unknown error" for codes outside the enumeration.
  static const wchar_t* TypeText(int code);

 private:
  ZVKXmlErrorType m_code;
  CZVKString m_context;
};
