# Resources of the platform's own tests.

dialog 100 0 0 200 100
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
  caption "Test Settings"
  font 8 "MS Shell Dlg"
  control Static 1000 "&Name:" 7 9 40 8
  control Edit 1001 "start" 50 7 100 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1002 "&Loop" 7 25 80 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1010 "Rotation" 7 38 120 40 BS_GROUPBOX
  control Button 1011 "&X" 14 50 30 10 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP
  control Button 1012 "&Y" 50 50 30 10 BS_AUTORADIOBUTTON
  control Button 1013 "&Z" 86 50 30 10 BS_AUTORADIOBUTTON
  control Static 1005 "" 7 82 186 1 SS_ETCHEDHORZ
  control Edit 1006 "" 130 25 40 12 ES_NUMBER | WS_BORDER | WS_TABSTOP | ~WS_VISIBLE
  control Button 1 "OK" 90 84 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP
  control Button 2 "Cancel" 143 84 50 14 WS_TABSTOP
end

dialog 101 0 0 100 40
  style WS_CHILD | DS_CONTROL
  font 9 "Segoe UI" 700 1
  control Static 1 "Bold" 0 0 100 10 SS_CENTER | SS_NOPREFIX
end

strings
  1 "First"
  17 "Seventeen\twith tab"
  6200 "Flügel \"quoted\""
end

icon 300 "Mark.png"
cursor 301 "Mark.png" 3 5
bitmap 302 "Strip.bmp"
# One icon in two sizes: 16 x 16 and 4 x 2.
icon 303 "Strip.bmp" "Mark.png"
