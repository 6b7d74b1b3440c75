# Resources of the UI plug-in (the form: platform/win32/tools/orvex_rc.py).
# The pictures are drawn by make_pictures.py beside this file.

# The splash and about box: a borderless picture window that takes the
# bitmap's size. The update label starts outside the visible part.
dialog 126 0 0 333 174
  style WS_POPUP | WS_BORDER
  font 8 "MS Shell Dlg"
  control Static 1063 "Update Marlo..." 207 1 126 15
end

# The small icon of the plug-in's dialogs.
icon 14167 "dialog_icon.png"

# The splash picture, 538 x 283.
bitmap 516 "splash.png"

# The number edits' drag cursor: a vertical double arrow, hot spot at its centre.
cursor 14094 "drag_cursor.png" 15 15
