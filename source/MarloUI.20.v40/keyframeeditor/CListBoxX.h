#pragma once

// The pop-up list of the expression edit's completion: a plain list box
// that selects the item under the mouse as it moves (hot tracking), hands
// left clicks to a handler first, and draws a one-pixel grey frame around
// its whole window over the normal border.

#include <afx.h>
#include <windows.h>

class CListBoxX : public CListBox {
 public:
  // Colour of the frame drawn around the window.
  static constexpr COLORREF kFrameColor = RGB(150, 150, 150);

  // Whoever wants the list's left clicks before the list.
  class IMessageHandler {
   public:
    virtual ~IMessageHandler() = default;
    // True consumes the click; false (the default) lets the list handle it.
    virtual bool OnLButtonDown(int listId, UINT flags, CPoint point) {
      (void)listId;
      (void)flags;
      (void)point;
      return false;
    }
  };

  CListBoxX() = default;
  ~CListBoxX() override = default;
  CListBoxX(const CListBoxX&) = delete;
  CListBoxX& operator=(const CListBoxX&) = delete;

  // The id the list's notifications carry and the handler gets; 0 until set.
  int ListId() const { return m_listId; }
  void SetListId(int id) { m_listId = id; }
  // Not owned; null (the default) for none.
  IMessageHandler* MessageHandler() const { return m_handler; }
  void SetMessageHandler(IMessageHandler* handler) { m_handler = handler; }

 protected:
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnNcPaint();
  DECLARE_MESSAGE_MAP()

 private:
  int m_listId = 0;
  IMessageHandler* m_handler = nullptr;
};
