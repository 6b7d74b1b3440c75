# Resources of the framework's dialog tests.

dialog 200 0 0 220 150
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
  caption "Object Settings"
  font 8 "MS Shell Dlg"
  control Static 2000 "&Name:" 7 9 30 8
  control Edit 2001 "" 40 7 100 12 WS_TABSTOP | ES_AUTOHSCROLL exstyle WS_EX_CLIENTEDGE
  control Button 2002 "&Visible" 150 7 60 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control ComboBox 2003 "" 7 24 100 60 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  control Edit 2004 "" 120 24 50 12 WS_TABSTOP | ES_AUTOHSCROLL exstyle WS_EX_CLIENTEDGE
  control SysListView32 2005 "" 7 42 206 60 LVS_REPORT | WS_TABSTOP exstyle WS_EX_CLIENTEDGE
  control Static 2006 "" 7 106 206 2 SS_ETCHEDHORZ
  control msctls_progress32 2007 "" 7 112 206 10 WS_BORDER
  control Button 1 "OK" 106 128 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 163 128 50 14 WS_TABSTOP
end

# A strip of four pixels: green, then white.
bitmap 210 "Strip.bmp"

# Icons of the button kit's tests: 16 x 16, one colour, the top left 4 x 4
# corner transparent.
icon 220 "Red.png"
icon 221 "Blue.png"
