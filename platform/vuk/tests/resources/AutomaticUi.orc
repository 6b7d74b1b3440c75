# Resources of the automatic UI tests.

# A section body: a label, an edit that follows the width (its right edge on
# the far band line), and a button between the middle and the third quarter.
dialog 4100 0 0 150 40
  style WS_CHILD | DS_SETFONT | DS_CONTROL
  font 8 "MS Shell Dlg"
  control Static 4101 "Name" 7 7 40 8
  control Edit 4102 "" 50 5 93 12 WS_TABSTOP | ES_AUTOHSCROLL exstyle WS_EX_CLIENTEDGE
  control Button 4103 "Apply" 75 22 30 14 WS_TABSTOP
end

# Header button icons: 16 x 16, one colour, the top left 4 x 4 corner transparent.
icon 4110 "Red.png"
icon 4111 "Blue.png"
