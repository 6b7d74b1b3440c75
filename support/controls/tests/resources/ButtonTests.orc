# Resources of the button and dock-bar dialog tests.

# Icons: 16 x 16, one colour (red 200, 0, 0 and blue 0, 0, 200), the top left
# 4 x 4 corner transparent. On a 40 x 30 button an icon sits at (12, 7).
icon 220 "Red.png"
icon 221 "Blue.png"

# A dock-bar dialog with one child window in its middle.
dialog 300 0 0 100 60
  style WS_CHILD | WS_VISIBLE
  font 8 "MS Shell Dlg"
  control Static 3001 "" 30 20 40 20 SS_BLACKRECT
end
