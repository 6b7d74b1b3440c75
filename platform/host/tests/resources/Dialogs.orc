# Resources of the host dialog tests.

dialog 300 0 0 160 60
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
  caption "Host Dialog"
  font 8 "MS Shell Dlg"
  control Edit 3001 "" 7 7 100 12 WS_TABSTOP | ES_AUTOHSCROLL exstyle WS_EX_CLIENTEDGE
  control Button 1 "OK" 40 40 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 100 40 50 14 WS_TABSTOP
end

# A resizable dialog with a label, a list view, OK and Cancel.
dialog 301 0 0 178 119
  style WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT
  caption "Resizable"
  font 8 "MS Shell Dlg"
  control Static 3011 "Items" 7 7 164 8
  control SysListView32 3012 "" 7 20 164 80 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP
  control Button 1 "OK" 66 104 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 122 104 50 14 WS_TABSTOP
end

# The content of a dock bar: a label on a child dialog.
dialog 302 0 0 200 30
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Static 3021 "Dock content" 7 7 100 8
end

# An options page: a child page whose whole area is a placeholder for a list.
dialog 303 0 0 261 274
  style WS_CHILD | DS_SETFONT | DS_CONTROL
  font 8 "MS Shell Dlg"
  control Static 3031 "" 7 7 247 260
end

# A window for an options list: its place is the placeholder's.
dialog 304 0 0 200 180
  style WS_POPUP | WS_CAPTION | DS_SETFONT
  caption "Options List"
  font 8 "MS Shell Dlg"
  control Static 3041 "" 7 7 186 166 ~WS_VISIBLE
end
