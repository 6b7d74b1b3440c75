# Resources of the host dialog tests.

dialog 300 0 0 160 60
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
  caption "Host Dialog"
  font 8 "MS Shell Dlg"
  control Edit 3001 "" 7 7 100 12 WS_TABSTOP | ES_AUTOHSCROLL exstyle WS_EX_CLIENTEDGE
  control Button 1 "OK" 40 40 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 100 40 50 14 WS_TABSTOP
end
