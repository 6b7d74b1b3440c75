# Resources of the UI plug-in (the form: platform/win32/tools/orvex_rc.py).
# The pictures are drawn by make_pictures.py beside this file.

# ---- The timeline window

# The client of the timeline dock bar: play, stop, the three transform modes
# with their X/Y/Z edits, IK, the ticks edit, fit and Animate below the
# timeline control, which the window makes itself. The window places every
# control; the template only gives their kinds and order.
dialog 125 0 0 457 46
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 1193 "" 0 28 15 15 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Button 1194 "" 15 28 15 15 BS_ICON | WS_TABSTOP
  control Button 1045 "" 36 28 15 15 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Button 1046 "" 51 28 15 15 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Button 1047 "" 66 28 15 15 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Static 1030 "X:" 84 30 9 12 SS_CENTER
  control Edit 1029 "" 93 30 30 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1032 "Y:" 124 30 9 12 SS_CENTER
  control Edit 1031 "" 133 30 30 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1034 "Z:" 164 30 9 12 SS_CENTER
  control Edit 1033 "" 173 30 30 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1195 "" 300 28 15 15 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Static 1036 "Ticks:" 345 30 30 12
  control Edit 1037 "" 372 30 36 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1192 "Animate" 415 0 42 46 BS_OWNERDRAW | WS_TABSTOP
  control Button 1196 "" 317 28 15 15 BS_ICON | WS_TABSTOP
end

# The splash and about box: a borderless picture window that takes the
# bitmap's size. The update label starts outside the visible part.
dialog 126 0 0 333 174
  style WS_POPUP | WS_BORDER
  font 8 "MS Shell Dlg"
  control Static 1063 "Update Marlo..." 207 1 126 15
end

# The timeline window's button icons, 16 x 16: move (the position mode),
# rotate, pause (shown while playing), play, scale, stop, IK off and on, fit.
icon 402 "move_icon.png"
icon 403 "rotate_icon.png"
icon 405 "pause_icon.png"
icon 407 "play_icon.png"
icon 409 "scale_icon.png"
icon 410 "stop_icon.png"
icon 14121 "ik_off_icon.png"
icon 14122 "ik_on_icon.png"
icon 14133 "fit_icon.png"

# The small icon of the plug-in's dialogs.
icon 14167 "dialog_icon.png"

# The splash picture, 538 x 283.
bitmap 516 "splash.png"

# The number edits' drag cursor: a vertical double arrow, hot spot at its centre.
cursor 14094 "drag_cursor.png" 15 15

# The timeline's cursors: markers dragged out to be deleted (an arrow with a
# bin, hot spot at the arrow's tip), panning (an open hand) and zooming (a
# magnifier with a left-right arrow, hot spot at the lens's centre).
cursor 14063 "delete_cursor.png" 15 9
cursor 14064 "pan_cursor.png" 17 17
cursor 14065 "zoom_cursor.png" 11 21

# ---- The curve editor

# The client of the curve editor's dock bar: Animate and the four buttons
# (tree, zoom extents, select mode, zoom mode) in a column at the right; the
# window makes the tree pane, the splitter and the graph itself and places
# every control.
dialog 102 0 0 432 72
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 1192 "Animate" 389 0 41 12 BS_OWNERDRAW | WS_TABSTOP
  control Button 14093 "" 389 14 41 12 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Button 14095 "" 389 28 41 12 BS_ICON | WS_TABSTOP
  control Button 14096 "" 389 42 41 12 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Button 14094 "" 389 56 41 12 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
end

# Its button icons, 16 x 16: zoom extents; select mode off and on; zoom
# mode off and on; the tree hidden and shown.
icon 14101 "ce_extents_icon.png"
icon 14102 "ce_select_icon.png"
icon 14103 "ce_select_on_icon.png"
icon 14104 "ce_zoom_icon.png"
icon 14105 "ce_zoom_on_icon.png"
icon 14106 "ce_tree_hidden_icon.png"
icon 14107 "ce_tree_shown_icon.png"

# The graph's zoom cursors, 32 x 32: a magnifier with a plus (zooming with
# the control key, hot spot at the lens's centre) and a magnifier with a
# frame (zoom mode's rectangle, hot spot at the frame's corner).
cursor 14066 "ce_zoom_cursor.png" 11 21
cursor 14108 "ce_zoom_rect_cursor.png" 3 3

# ---- The keyframe editor

# The keyframe editor: a sizable pop-up without controls; the window makes
# the tree, the splitter, the section stack and the keyframe strip itself.
dialog 100 0 0 314 233
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT
  caption "Marlo Keyframe Editor"
  font 8 "MS Shell Dlg"
end

# The real-number tweening section: incoming tangent on the left, outgoing
# on the right (types, then tension, bias and continuity), easing below. The
# headings are drawn as text bars; the check boxes show a third state where
# the selected keyframes differ, and the section sets them itself on a click.
# The type combos keep the sorting style: the section inserts its items at
# their indexes, which sorting does not touch.
dialog 129 0 0 205 144
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Static 1200 "Incoming" 7 3 91 10
  control Static 1201 "Outgoing" 104 3 92 10
  control Button 1196 "Match incoming" 104 13 92 10 BS_3STATE | WS_TABSTOP
  control ComboBox 1198 "" 7 27 91 100 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
  control ComboBox 1199 "" 104 27 92 100 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
  control Static 1205 "Tension" 7 44 45 8
  control Edit 1202 "" 54 42 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1209 "Tension" 104 45 45 8
  control Edit 1208 "" 152 43 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1206 "Bias" 7 58 45 8
  control Edit 1203 "" 54 56 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1211 "Bias" 104 59 45 8
  control Edit 1210 "" 152 57 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1207 "Continuity" 7 72 45 8
  control Edit 1204 "" 54 70 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1213 "Continuity" 104 73 45 8
  control Edit 1212 "" 152 71 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14141 "Easing" 7 88 189 10
  control Button 14083 "Automatic easing enabled" 7 99 189 10 BS_3STATE | WS_TABSTOP
  control Button 1197 "Ease In / Out match" 7 113 189 10 BS_3STATE | WS_TABSTOP
  control Static 1215 "Ease In" 7 129 45 8
  control Edit 1214 "" 55 127 43 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1217 "Ease Out" 104 129 45 8
  control Edit 1216 "" 152 127 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
end

# The 3-D point tweening section: the same arrangement twice, for the shape
# of the curve path and for the travel along it (whose combos also offer
# step), then the travel's easing.
dialog 14062 0 0 208 256
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Static 1240 "Curve path" 7 3 194 10
  control Static 1200 "Incoming" 7 16 91 10
  control Static 1201 "Outgoing" 104 16 97 10
  control Button 1196 "Match incoming" 104 29 97 10 BS_3STATE | WS_TABSTOP
  control ComboBox 1198 "" 7 40 91 100 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
  control ComboBox 1199 "" 104 40 97 100 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
  control Static 1205 "Tension" 7 58 45 8
  control Edit 1202 "" 54 56 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1209 "Tension" 104 58 45 8
  control Edit 1208 "" 152 56 49 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1206 "Bias" 7 72 45 8
  control Edit 1203 "" 54 70 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1211 "Bias" 104 72 45 8
  control Edit 1210 "" 152 70 49 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1207 "Continuity" 7 86 45 8
  control Edit 1204 "" 54 84 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1213 "Continuity" 104 86 45 8
  control Edit 1212 "" 152 84 49 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1241 "Travel" 7 101 194 10
  control Static 1222 "Incoming" 7 112 91 10
  control Static 1223 "Outgoing" 104 113 97 10
  control Button 1218 "Match incoming" 104 125 97 10 BS_3STATE | WS_TABSTOP
  control ComboBox 1220 "" 7 138 91 100 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
  control ComboBox 1221 "" 104 138 97 100 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
  control Static 1225 "Tension" 7 156 45 8
  control Edit 1224 "" 54 154 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1231 "Tension" 104 156 45 8
  control Edit 1230 "" 152 154 49 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1227 "Bias" 7 169 45 8
  control Edit 1226 "" 54 167 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1233 "Bias" 104 169 45 8
  control Edit 1232 "" 152 167 49 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1229 "Continuity" 7 183 45 8
  control Edit 1228 "" 54 181 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1235 "Continuity" 104 183 45 8
  control Edit 1234 "" 152 181 49 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14141 "Easing" 7 198 194 10
  control Button 14083 "Automatic easing enabled" 7 209 194 10 BS_3STATE | WS_TABSTOP
  control Button 1219 "Ease In / Out match" 7 223 194 10 BS_3STATE | WS_TABSTOP
  control Static 1237 "Ease In" 7 240 45 8
  control Edit 1236 "" 54 238 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1239 "Ease Out" 104 240 45 8
  control Edit 1238 "" 152 238 49 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
end

# The constraint keyframe section: whether the selected keyframes store the
# selected constraints' information, and its parameter and weight.
dialog 14079 0 0 227 67
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 14076 "Store constrain information" 7 7 213 12 BS_3STATE | WS_TABSTOP
  control Static 14081 "Parameter" 20 28 124 11
  control Edit 14079 "" 161 27 59 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14082 "Weight" 20 44 124 12
  control Edit 14080 "" 161 43 59 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
end

# The keyframe weight section: a label and its integer edit, which the
# section stretches over the left and the right half of its width.
dialog 14116 0 0 200 22
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Static 14082 "Weight" 7 7 90 8
  control Edit 14080 "" 103 5 90 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
end

# The expression section: whether expressions are stored, their usage, space
# and weight, the equation in a multi-line edit, and the syntax and result
# fields, read-only so that the syntax shows in its colour. Labels stretch to
# the middle, fields from it to the edge.
dialog 14099 0 0 227 153
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 14076 "Store expression information" 7 7 213 12 BS_AUTOCHECKBOX | WS_TABSTOP
  control Static 14100 "Usage" 20 24 113 8
  control ComboBox 14071 "" 140 22 80 245 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  control Static 14101 "Space" 20 38 113 8
  control ComboBox 14072 "" 140 36 80 245 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  control Static 14099 "Weight" 20 52 113 8
  control Edit 14080 "" 140 50 80 14 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14082 "Expression" 20 64 48 11
  control Edit 14083 "" 70 65 150 50 WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN
  control Static 14084 "Syntax" 19 119 45 8
  control Edit 14139 "" 69 117 151 14 WS_BORDER | ES_READONLY | ES_AUTOHSCROLL
  control Static 14116 "Result" 19 135 45 8
  control Edit 14140 "" 69 133 151 14 WS_BORDER | ES_READONLY | ES_AUTOHSCROLL
end

# The sections' header buttons, 16 x 16: help and restore defaults.
icon 14134 "help_icon.png"
icon 14154 "defaults_icon.png"

# ---- The entity trees and the animation manager

# The entity tree dialog: empty; the tree window is made at run time.
dialog 101 0 0 186 191
  style WS_CHILD | WS_SYSMENU | DS_SETFONT
  font 8 "MS Shell Dlg"
end

# The animation manager page: the two mode buttons above the place of the
# entity tree dialog (a hidden static).
dialog 124 0 0 186 191
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 14140 "" 1 1 18 18 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Button 14141 "" 20 1 18 18 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Static 1182 "" 0 21 185 169
end

# The entity trees' item pictures, 16 x 16, masked with magenta: objects by
# type, views, groups, lights, the document and the animation set.
bitmap 500 "tree_surface.png"
bitmap 501 "tree_view.png"
bitmap 502 "tree_unknown.png"
bitmap 503 "tree_block.png"
bitmap 504 "tree_curve.png"
bitmap 505 "tree_group.png"
bitmap 506 "tree_view_off.png"
bitmap 507 "tree_light.png"
bitmap 508 "tree_mesh.png"
bitmap 509 "tree_polysurface.png"
bitmap 511 "tree_spare_c.png"
bitmap 512 "tree_spare_a.png"
bitmap 513 "tree_spare_b.png"
bitmap 514 "tree_point.png"
bitmap 515 "tree_point_cloud.png"
bitmap 14066 "tree_document.png"
# The layers' two, masked with black.
bitmap 14067 "tree_layer.png"
bitmap 14068 "tree_layer_off.png"
bitmap 14117 "tree_extrusion.png"
bitmap 14118 "tree_animation_set.png"

# Render contents, joints and the disabled overlay, 16 x 16.
icon 14080 "tree_material.png"
icon 14081 "tree_environment.png"
icon 14082 "tree_texture.png"
icon 14083 "tree_joint_4.png"
icon 14084 "tree_joint_goal.png"
icon 14085 "tree_joint_1.png"
icon 14086 "tree_joint_3.png"
icon 14087 "tree_joint_2.png"
icon 14089 "tree_disabled_overlay.png"

# The page's mode buttons, 24 x 24: entities and inverse-kinematic chains.
icon 14144 "am_entities_icon.png"
icon 14152 "am_chains_icon.png"

# The trees' drag icons, 32 x 32: one item and several.
icon 14161 "drag_one_icon.png"
icon 14162 "drag_many_icon.png"

# The page's tab icon, 32 x 32; loaded at 24 and 16 as well.
icon 14169 "am_page_icon.png"

# ---- The render dialogs

# The render-animation dialog: input, output, frames, file and video groups.
# The number edits are plain edits that the dialog's number edits take over.
dialog 128 0 0 487 271
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Marlo Render Animation"
  font 8 "MS Shell Dlg"
  control Button 1064 "Input" 7 7 158 82 BS_GROUPBOX
  control Static 1078 "Start tick:" 14 22 86 8
  control Edit 1080 "" 102 20 56 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1079 "Stop tick:" 14 38 86 8
  control Edit 1081 "" 102 36 56 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1100 "Make loopable" 14 52 100 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Static 1094 "Viewport to render:" 14 68 86 8
  control ComboBox 1093 "" 102 66 56 100 CBS_DROPDOWNLIST | WS_TABSTOP
  control Button 1065 "Output" 7 94 158 170 BS_GROUPBOX
  control Static 1066 "Target renderer:" 14 108 86 8
  control ComboBox 1067 "" 102 106 56 100 CBS_DROPDOWNLIST | WS_TABSTOP
  control Static 1112 "Render frame delay (s):" 14 124 86 8
  control Edit 1113 "" 102 122 56 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1068 "Resolution:" 14 140 86 8
  control ComboBox 1069 "" 102 138 56 150 CBS_DROPDOWNLIST | WS_TABSTOP
  control Static 1070 "Width:" 14 156 86 8
  control Edit 1072 "" 102 154 56 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1071 "Height:" 14 172 86 8
  control Edit 1073 "" 102 170 56 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1074 "Number of frames:" 14 192 86 8
  control Edit 1075 "" 102 190 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1095 "Length in secs.:" 14 210 86 8
  control Edit 1096 "" 102 208 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1077 "Speed (fps):" 14 228 86 8
  control ComboBox 1076 "" 102 226 44 100 CBS_DROPDOWN | CBS_SORT | WS_TABSTOP
  control Static 1097 "[" 98 192 4 46
  control Static 1098 "}" 148 192 10 46
  control Button 1107 "Frames" 172 7 146 82 BS_GROUPBOX
  control Button 14085 "Active time segment: 0 to 100" 179 22 134 10 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP
  control Button 14086 "Range" 179 38 40 10 BS_AUTORADIOBUTTON
  control Button 14087 "Frames" 179 54 40 10 BS_AUTORADIOBUTTON
  control Edit 14088 "" 222 36 36 12 WS_GROUP | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14091 "to" 262 38 10 8
  control Edit 14089 "" 274 36 36 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Edit 14090 "" 222 52 88 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1082 "File" 172 94 146 170 BS_GROUPBOX
  control Static 1092 "Output location" 179 108 100 8
  control Button 1090 "Same as KMF file" 179 120 120 10 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP
  control Button 1091 "Other" 179 134 40 10 BS_AUTORADIOBUTTON
  control Edit 1083 "" 179 148 96 12 WS_GROUP | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1084 "Browse..." 278 147 34 14 WS_TABSTOP
  control Static 1088 "Name:" 179 168 30 8
  control Edit 1087 "" 212 166 100 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control ComboBox 1085 "" 212 184 50 100 CBS_DROPDOWNLIST | WS_TABSTOP
  control Static 1106 "Initial frame suffix:" 179 204 70 8
  control Edit 1105 "" 252 202 60 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1099 "Overwrite existing files" 179 222 120 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1103 "Video output" 325 7 155 130 BS_GROUPBOX
  control Button 1086 "Create video file" 332 22 120 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1104 "Delete individual frames" 332 38 120 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Static 1102 "Video type:" 332 56 50 8
  control ComboBox 1101 "" 385 54 50 100 CBS_DROPDOWNLIST | WS_TABSTOP
  control Button 1089 "Compression options..." 332 74 100 14 WS_TABSTOP
  control Static 14095 "" 332 94 140 20
  control Button 1 "&Render Animation" 325 212 155 16 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 224 "Apply" 325 232 74 14 WS_TABSTOP
  control Button 2 "Close" 406 232 74 14 WS_TABSTOP
  control Button 9 "Help" 325 250 74 14 WS_TABSTOP
end

# The render progress window: timing, a bar that shows "done/total", Pause
# and Stop. Modeless and shown at once.
dialog 112 0 0 188 124
  style WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT
  caption "Animation Rendering Process"
  font 8 "MS Shell Dlg"
  control Button 1022 "Timing" 7 7 174 44 BS_GROUPBOX
  control Static 1017 "Starting time:" 14 20 110 8
  control Static 1020 "00:00:00" 126 20 48 8 SS_RIGHT
  control Static 1018 "Estimated time to completion:" 14 34 110 8
  control Static 1021 "00:00:00" 126 34 48 8 SS_RIGHT
  control msctls_progress32 1016 "Progress1" 7 60 174 14
  control Button 202 "&Pause" 7 100 80 16 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 200 "&Stop" 101 100 80 16 BS_DEFPUSHBUTTON | WS_TABSTOP
end

# The render e-mail notice's settings: the switches and the frame group
# above, the addresses and the gateway below. The two number edits are plain
# edits that the dialog's number edits take over.
dialog 14096 0 0 283 202
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Email Notification Settings"
  font 8 "MS Shell Dlg"
  control Button 1250 "Enable email notifications" 7 7 200 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1251 "Send intermediate frame notifications" 7 21 200 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1252 "Intermediate frame notifications" 7 35 269 46 BS_GROUPBOX
  control Static 1253 "Every Xth frame" 16 50 90 8
  control Edit 1254 "" 110 48 56 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1255 "Attach image file" 16 65 150 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1258 "Email details" 7 86 269 90 BS_GROUPBOX
  control Static 1242 "To" 16 101 90 8
  control Edit 1243 "" 110 99 158 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1244 "From" 16 116 90 8
  control Edit 1245 "" 110 114 158 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1246 "Subject" 16 131 90 8
  control Edit 1247 "" 110 129 158 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1248 "Outgoing SMTP address" 16 146 90 8
  control Edit 1249 "" 110 144 158 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1256 "SMTP port number" 16 161 90 8
  control Edit 1257 "" 110 159 56 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1 "OK" 116 182 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 171 182 50 14 WS_TABSTOP
  control Button 9 "Help" 226 182 50 14 WS_TABSTOP
end

# ---- Small value dialogs

# One line of text (a name to give); the caller sets caption and prompt.
dialog 105 0 0 213 55
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Dialog"
  font 8 "MS Shell Dlg"
  control Static 1003 "Static" 7 7 199 8
  control Edit 1002 "" 7 18 199 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1 "&OK" 46 36 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "&Cancel" 101 36 50 14 WS_TABSTOP
  control Button 9 "Help" 156 36 50 14 WS_TABSTOP
end

# One integer; the caller sets caption and prompt. The edit is a plain edit
# that the dialog's number edit takes over.
dialog 108 0 0 171 53
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Dialog"
  font 8 "MS Shell Dlg"
  control Static 1049 "Static" 7 9 88 8
  control Edit 1048 "" 98 7 66 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1 "&OK" 4 32 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "&Cancel" 60 32 50 14 WS_TABSTOP
  control Button 9 "Help" 116 32 50 14 WS_TABSTOP
end

# How a parent drives a child: inherit, then the five controllers in their
# group. Every check has three states; the dialog makes a given state's check
# a two-state one.
dialog 109 0 0 172 133
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Advanced Hierarchy Settings"
  font 8 "MS Shell Dlg"
  control Button 1011 "Inherit settings from parent" 7 7 158 10 BS_AUTO3STATE | WS_TABSTOP
  control Button 1013 "Controllers" 7 22 158 86 BS_GROUPBOX
  control Button 1012 "Acts around child's pivot" 16 36 140 10 BS_AUTO3STATE | WS_TABSTOP
  control Button 1007 "Controls movement" 16 50 140 10 BS_AUTO3STATE | WS_TABSTOP
  control Button 1008 "Controls rotation" 16 64 140 10 BS_AUTO3STATE | WS_TABSTOP
  control Button 1010 "Controls scaling" 16 78 140 10 BS_AUTO3STATE | WS_TABSTOP
  control Button 1014 "Controls looping" 16 92 140 10 BS_AUTO3STATE | WS_TABSTOP
  control Button 1 "&OK" 7 114 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "&Cancel" 61 114 50 14 WS_TABSTOP
  control Button 9 "Help" 115 114 50 14 WS_TABSTOP
end

# The six Euler rotation orders, one radio each, in the order of their values.
dialog 115 0 0 168 120
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Rotation Order"
  font 8 "MS Shell Dlg"
  control Button 1050 "Rotation order" 7 7 154 86 BS_GROUPBOX
  control Button 1051 "X,Y then Z" 16 20 120 10 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP
  control Button 1052 "X, Z then Y" 16 32 120 10 BS_AUTORADIOBUTTON
  control Button 1053 "Y, X then Z" 16 44 120 10 BS_AUTORADIOBUTTON
  control Button 1054 "Y, Z then X" 16 56 120 10 BS_AUTORADIOBUTTON
  control Button 1055 "Z, X then Y" 16 68 120 10 BS_AUTORADIOBUTTON
  control Button 1056 "Z, Y then X" 16 80 120 10 BS_AUTORADIOBUTTON
  control Button 1 "&OK" 7 99 48 14 BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP
  control Button 2 "&Cancel" 60 99 48 14 WS_TABSTOP
  control Button 9 "Help" 113 99 48 14 WS_TABSTOP
end

# A range of ticks, repeats and a switch; the callers set the caption and may
# replace the group's label, hide the repeats and the switch. The edits are
# plain edits that the dialog's number edits take over.
dialog 116 0 0 173 110
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Object Looping"
  font 8 "MS Shell Dlg"
  control Button 1043 "Object looping settings" 7 7 159 76 BS_GROUPBOX
  control Static 1017 "Start position:" 16 22 72 8
  control Edit 1038 "" 92 20 66 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1039 "Stop position:" 16 38 72 8
  control Edit 1040 "" 92 36 66 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1041 "Number of repeats:" 16 54 72 8
  control Edit 1042 "" 92 52 66 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 1044 "Enable" 16 68 72 10 BS_AUTO3STATE | WS_TABSTOP
  control Button 1 "&OK" 7 90 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "&Cancel" 61 90 50 14 WS_TABSTOP
  control Button 9 "Help" 116 90 50 14 WS_TABSTOP
end

# ---- Timeline playback

# The play pop-up: lies over the timeline's play button while the animation
# plays, with a play (pause) and a stop button of its own.
dialog 14095 0 0 32 15
  style WS_POPUP | WS_SYSMENU | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 1193 "" 0 0 15 15 BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_ICON | WS_TABSTOP
  control Button 1194 "" 16 0 16 15 WS_TABSTOP
end

# ---- Batch rendering

# "Files To Render": the list's button bar takes the place of the push button
# above the list; the list is edited in place.
dialog 14097 0 0 253 95
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Files To Render"
  font 8 "MS Shell Dlg"
  control Button 1260 "Model files:" 7 7 239 14 WS_TABSTOP
  control ListBox 1261 "" 7 23 239 46 LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP
  control Button 1 "Render" 86 75 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 141 75 50 14 WS_TABSTOP
  control Button 9 "Help" 196 75 50 14 WS_TABSTOP
end

# ---- Entity picking

# The layer picker: a resizable list of the document's layers.
dialog 14155 0 0 178 119
  style WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_SETFONT
  caption "Select Layer"
  font 8 "MS Shell Dlg"
  control Static 14156 "Available layers" 7 7 164 8
  control SysListView32 1107 "" 7 20 164 80 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_ALIGNLEFT | LVS_NOSORTHEADER
  control Button 1 "OK" 66 104 50 14 BS_DEFPUSHBUTTON
  control Button 2 "Cancel" 122 104 50 14
end

# ---- The object properties sections

# The object monitor: the space above three rows of read-only values
# (position, rotation, scale), each an icon and three labelled edits. The
# section's layout managers spread the rows over the width.
dialog 14129 0 0 163 74
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Static 14101 "Space" 7 5 26 12 SS_CENTERIMAGE
  control ComboBox 14072 "" 36 5 120 60 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  control Static 14117 "" 2 21 16 15
  control Static 14118 "X:" 20 22 10 12 SS_CENTERIMAGE
  control Edit 14120 "" 31 22 32 12 ES_READONLY | WS_BORDER
  control Static 14121 "Y:" 64 22 10 12 SS_CENTERIMAGE
  control Edit 14122 "" 75 22 32 12 ES_READONLY | WS_BORDER
  control Static 14123 "Z:" 108 22 10 12 SS_CENTERIMAGE
  control Edit 14124 "" 119 22 32 12 ES_READONLY | WS_BORDER
  control Static 1152 "" 2 38 16 15
  control Static 14119 "X:" 20 39 10 12 SS_CENTERIMAGE
  control Edit 1036 "" 31 39 32 12 ES_READONLY | WS_BORDER
  control Static 1037 "Y:" 64 39 10 12 SS_CENTERIMAGE
  control Edit 1038 "" 75 39 32 12 ES_READONLY | WS_BORDER
  control Static 1039 "Z:" 108 39 10 12 SS_CENTERIMAGE
  control Edit 1040 "" 119 39 32 12 ES_READONLY | WS_BORDER
  control Static 1172 "" 2 55 16 15
  control Static 1035 "X:" 20 56 10 12 SS_CENTERIMAGE
  control Edit 1042 "" 31 56 32 12 ES_READONLY | WS_BORDER
  control Static 1043 "Y:" 64 56 10 12 SS_CENTERIMAGE
  control Edit 1044 "" 75 56 32 12 ES_READONLY | WS_BORDER
  control Static 1045 "Z:" 108 56 10 12 SS_CENTERIMAGE
  control Edit 1046 "" 119 56 32 12 ES_READONLY | WS_BORDER
end

# The object settings: eight check boxes, then the rotation order's list in
# its group box.
dialog 14137 0 0 163 128
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 1147 "Animation enabled" 7 4 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1148 "Show pivot" 7 16 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1149 "Locked to pivot" 7 28 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1150 "Show pivot path" 7 40 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1151 "Draw points on pivot path" 7 52 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1152 "Enable looping" 7 64 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1153 "Rotate in world space" 7 76 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1159 "3D tweening" 7 88 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control ComboBox 1154 "" 14 111 135 80 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  control Button 1155 "Rotation order" 7 101 149 26 BS_GROUPBOX
end

# The object pivot: the role of the pivots, plain radio buttons that the
# section checks itself; the three chain roles sit under their heading.
dialog 14160 0 0 163 78
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 14160 "None" 7 4 149 10 BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP
  control Button 14161 "Simple constraints" 7 16 149 10 BS_RADIOBUTTON
  control Button 14162 "Part of an IK chain" 7 28 149 10 BS_RADIOBUTTON
  control Button 14163 "Joint" 19 40 137 10 BS_RADIOBUTTON
  control Button 14164 "Constraint" 19 52 137 10 BS_RADIOBUTTON
  control Button 14165 "Joint and constraint" 19 64 137 10 BS_RADIOBUTTON
end

# ---- The object properties page

# The page: an empty frame that the section stack fills.
dialog 122 0 0 166 4
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
end

# The general section: a row of nine icon buttons; the section hides those
# that do not fit its width.
dialog 120 0 0 175 22
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 1156 "" 1 2 19 18 BS_ICON | WS_TABSTOP
  control Button 1157 "" 20 2 19 18 BS_ICON | WS_TABSTOP
  control Button 1158 "" 39 2 19 18 BS_ICON | WS_TABSTOP
  control Button 1159 "" 58 2 19 18 BS_ICON | WS_TABSTOP
  control Button 1160 "" 77 2 19 18 BS_ICON | WS_TABSTOP
  control Button 1164 "" 96 2 19 18 BS_ICON | WS_TABSTOP
  control Button 1161 "" 115 2 19 18 BS_ICON | WS_TABSTOP
  control Button 1162 "" 134 2 19 18 BS_ICON | WS_TABSTOP
  control Button 1163 "" 153 2 19 18 BS_ICON | WS_TABSTOP
end

# The video texture section of the kit's content editor: the preview (the
# hidden placeholder gives its place), the picture and file information, the
# file with its chooser button, the frame number, and the transparent colour
# with its tolerance under it. The section takes dropped files.
dialog 14070 0 0 209 158
  style WS_CHILD | DS_SETFONT
  exstyle WS_EX_ACCEPTFILES
  font 8 "MS Shell Dlg"
  control Static 14071 "Static" 7 4 195 56 ~WS_VISIBLE
  control Edit 14072 "" 7 63 195 24 ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL
  control Static 14073 "Filename" 7 90 195 9
  control Edit 14074 "" 7 101 195 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14079 "Frame number:" 7 118 50 8
  control Edit 14080 "" 60 116 44 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 14075 "..." 150 116 52 12 WS_TABSTOP
  control Static -1 "Transparent color" 7 133 62 8
  control Button 14076 "" 72 132 10 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 14077 "" 86 131 116 12 BS_OWNERDRAW | WS_TABSTOP
  control Edit 14078 "" 86 145 116 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
end

# The constraint section: add and remove above the list of the constraints
# (target, kind); the third button stays hidden. The list stretches with the
# section.
dialog 14077 0 0 163 92
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 1108 "" 7 3 16 14 BS_ICON | WS_TABSTOP
  control Button 1109 "" 25 3 16 14 BS_ICON | WS_TABSTOP
  control Button 1110 "" 43 3 16 14 BS_ICON
  control SysListView32 1107 "" 7 20 149 68 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_ALIGNLEFT | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP
end

# The view properties bar's general section: animate (or remove the
# animation) and delete keyframes above the view's animation switches. The
# boxes stretch with the section.
dialog 14078 0 0 163 106
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 1156 "" 7 3 16 14 BS_ICON | WS_TABSTOP
  control Button 1158 "" 25 3 16 14 BS_ICON | WS_TABSTOP
  control Button 1152 "Animation enabled" 7 20 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1147 "Show camera path" 7 32 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1148 "Draw points on camera path" 7 44 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1149 "Show target path" 7 56 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1150 "Draw points on target path" 7 68 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1151 "Use spherical tweening" 7 80 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 14083 "Enable simple constraints" 7 92 149 10 BS_AUTOCHECKBOX | WS_TABSTOP
end

# The view constraint section's icon (its template is 14077).
icon 14091 "view_constraints_icon.png"

# The page's buttons, 16 x 16: remove animation, delete keyframes, match,
# move and rotate the pivot, select parent and children, the hierarchy
# settings, the constraint heading; the constraint section's add and remove.
icon 14168 "remove_animation_icon.png"
icon 420 "delete_keyframes_icon.png"
icon 14146 "match_icon.png"
icon 14151 "move_pivot_icon.png"
icon 14148 "rotate_pivot_icon.png"
icon 14150 "select_parent_icon.png"
icon 14149 "select_children_icon.png"
icon 14143 "hierarchy_icon.png"
icon 14145 "heading_icon.png"
icon 421 "add_icon.png"
icon 422 "remove_icon.png"

# ---- The IK sections of the object properties page

# The joint section: type, the three axis rows (an icon, a label, X, Y, Z;
# the section gives each row radio buttons or three-state boxes), the
# limits switch and the friction. Layout managers place the rows; a row
# takes the height of its icon, and its label is centred in it.
dialog 119 0 0 166 149
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 14007 "Joint details" 7 4 152 86 BS_GROUPBOX
  control Static 1137 "Type:" 14 17 30 8 SS_CENTERIMAGE
  control ComboBox 1138 "" 46 15 106 80 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  control Static 14142 "" 14 32 16 16 SS_ICON | SS_CENTERIMAGE
  control Static 1147 "Position:" 32 36 40 8 SS_CENTERIMAGE
  control Button 1139 "X" 74 35 24 10 BS_RADIOBUTTON | WS_TABSTOP
  control Button 1140 "Y" 100 35 24 10 BS_RADIOBUTTON | WS_TABSTOP
  control Button 1141 "Z" 126 35 24 10 BS_RADIOBUTTON | WS_TABSTOP
  control Static 1156 "" 14 50 16 16 SS_ICON | SS_CENTERIMAGE
  control Static 1152 "Rotation:" 32 54 40 8 SS_CENTERIMAGE
  control Button 1149 "X" 74 53 24 10 BS_RADIOBUTTON | WS_TABSTOP
  control Button 1150 "Y" 100 53 24 10 BS_RADIOBUTTON | WS_TABSTOP
  control Button 1151 "Z" 126 53 24 10 BS_RADIOBUTTON | WS_TABSTOP
  control Static 1262 "" 14 68 16 16 SS_ICON | SS_CENTERIMAGE
  control Static 1172 "Scaling:" 32 72 40 8 SS_CENTERIMAGE
  control Button 1153 "X" 74 71 24 10 BS_RADIOBUTTON | WS_TABSTOP
  control Button 1154 "Y" 100 71 24 10 BS_RADIOBUTTON | WS_TABSTOP
  control Button 1155 "Z" 126 71 24 10 BS_RADIOBUTTON | WS_TABSTOP
  control Button 14004 "Limits" 7 93 152 25 BS_GROUPBOX
  control Button 1146 "Enable" 14 104 138 10 BS_AUTO3STATE | WS_TABSTOP
  control Button 14005 "Friction/Stiffness" 7 121 152 26 BS_GROUPBOX
  control ComboBox 1181 "" 14 132 138 80 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
end

# The global-constraint section: what the goal keeps (three radio buttons,
# the target and its pick button), the relaxed axes (an icon, a label, X, Y,
# Z per row) and the goal errors (an icon, a label and an edit per row).
dialog 121 0 0 152 199
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Button 14006 "Keep pivot location, orientation and scaling" 7 4 138 10 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP
  control Button 14008 "Keep pivot location the same" 7 17 138 10 BS_AUTORADIOBUTTON
  control Button 14007 "Constrain to object" 7 30 138 10 BS_AUTORADIOBUTTON
  control Edit 1169 "" 19 43 104 12 WS_DISABLED | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY
  control Button 1168 "Pick <" 127 42 18 14 WS_TABSTOP
  control Button 14005 "Relax constraints" 7 60 138 62 BS_GROUPBOX
  control Static 14142 "" 10 71 16 16 SS_ICON | SS_CENTERIMAGE
  control Static 1159 "Position:" 28 75 40 8 SS_CENTERIMAGE
  control Button 1161 "X" 70 74 22 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1162 "Y" 94 74 22 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1163 "Z" 118 74 22 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Static 1156 "" 10 87 16 16 SS_ICON | SS_CENTERIMAGE
  control Static 1160 "Rotation:" 28 91 40 8 SS_CENTERIMAGE
  control Button 1164 "X" 70 90 22 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1165 "Y" 94 90 22 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1166 "Z" 118 90 22 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Static 1262 "" 10 103 16 16 SS_ICON | SS_CENTERIMAGE
  control Static 1172 "Scaling:" 28 107 40 8 SS_CENTERIMAGE
  control Button 1173 "X" 70 106 22 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1174 "Y" 94 106 22 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1175 "Z" 118 106 22 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 14143 "Goal errors" 7 126 138 68 BS_GROUPBOX
  control Button 14076 "Use document settings" 15 138 120 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Static 14145 "" 15 149 16 16 SS_ICON | SS_CENTERIMAGE
  control Static 1167 "Position:" 33 153 40 8 SS_CENTERIMAGE
  control Edit 14144 "" 93 151 42 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1157 "" 15 164 16 16 SS_ICON | SS_CENTERIMAGE
  control Static 1170 "Rotation:" 33 168 40 8 SS_CENTERIMAGE
  control Edit 14146 "" 93 166 42 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1263 "" 15 178 16 16 SS_ICON | SS_CENTERIMAGE
  control Static 1176 "Scaling:" 33 182 40 8 SS_CENTERIMAGE
  control Edit 14147 "" 93 180 42 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
end

# The universal joint's limits: under each heading the rows x, y, z of a
# minimum and a maximum; the kit stretches the four columns over quarters.
dialog 14130 0 0 151 165
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Static 1157 "Position:" 7 3 137 8
  control Static 1143 "Min X:" 7 15 25 8
  control Edit 1142 "" 34 13 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1159 "Max X:" 77 15 30 8
  control Edit 1158 "" 109 13 35 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1161 "Min Y:" 7 30 25 8
  control Edit 1160 "" 34 28 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1163 "Max Y:" 77 30 30 8
  control Edit 1162 "" 109 28 35 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1165 "Min Z:" 7 45 25 8
  control Edit 1164 "" 34 43 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1167 "Max Z:" 77 45 30 8
  control Edit 1166 "" 109 43 35 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1170 "Rotation:" 7 57 137 8
  control Static 1169 "Min X:" 7 69 25 8
  control Edit 1168 "" 34 67 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1173 "Max X:" 77 69 30 8
  control Edit 1171 "" 109 67 35 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1175 "Min Y:" 7 84 25 8
  control Edit 1174 "" 34 82 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1177 "Max Y:" 77 84 30 8
  control Edit 1176 "" 109 82 35 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1179 "Min Z:" 7 99 25 8
  control Edit 1178 "" 34 97 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1182 "Max Z:" 77 99 30 8
  control Edit 1180 "" 109 97 35 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1198 "Scaling:" 7 111 137 8
  control Static 1197 "Min X:" 7 123 25 8
  control Edit 1196 "" 34 121 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1200 "Max X:" 77 123 30 8
  control Edit 1199 "" 109 121 35 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1202 "Min Y:" 7 138 25 8
  control Edit 1201 "" 34 136 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1204 "Max Y:" 77 138 30 8
  control Edit 1203 "" 109 136 35 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1206 "Min Z:" 7 153 25 8
  control Edit 1205 "" 34 151 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 1208 "Max Z:" 77 153 30 8
  control Edit 1207 "" 109 151 35 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
end

# The limits of one kind of joint: the heading (set at run time), then the
# rows x, y, z of a minimum and a maximum over the four quarters.
dialog 14131 0 0 148 65
  style WS_CHILD | DS_SETFONT
  font 8 "MS Shell Dlg"
  control Static 14125 "$Transformation" 7 4 134 8
  control Static 14126 "Min X:" 7 18 24 8
  control Edit 14127 "" 33 16 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14128 "Max X:" 76 18 29 8
  control Edit 14129 "" 107 16 34 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14130 "Min Y:" 7 33 24 8
  control Edit 14132 "" 33 31 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14134 "Max Y:" 76 33 29 8
  control Edit 14136 "" 107 31 34 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14131 "Min Z:" 7 48 24 8
  control Edit 14133 "" 33 46 39 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Static 14135 "Max Z:" 76 48 29 8
  control Edit 14137 "" 107 46 34 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
end

# The global-constraint section's pick button, 16 x 16: an arrow pointing at
# an object.
icon 14139 "pick_icon.png"

# ---- The named-view animation dialogs

# The animated view, the sequence of named views with their hold ticks and
# the buttons that add, remove and move its rows, the ticks between
# keyframes and where the keyframes go.
dialog 14071 0 0 218 218
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Named View Animation"
  font 8 "MS Shell Dlg"
  control Static 65535 "Animated view" 7 9 60 8
  control ComboBox 14071 "" 70 7 141 120 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP
  control SysListView32 1107 "" 7 25 180 112 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP
  control Button 3 "" 193 25 18 16 BS_ICON | WS_TABSTOP
  control Button 6 "" 193 44 18 16 BS_ICON | WS_TABSTOP
  control Button 8 "" 193 63 18 16 BS_ICON | WS_TABSTOP
  control Button 7 "" 193 82 18 16 BS_ICON | WS_TABSTOP
  control Static 1036 "Number of ticks between keyframes:" 7 146 130 8
  control Edit 1037 "" 140 144 47 12 WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL
  control Button 14074 "Create new animation set" 7 162 180 10 BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP
  control Button 14075 "Add to current animation set" 7 175 180 10 BS_RADIOBUTTON
  control Button 14076 "Remove previous view keyframes" 19 188 168 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1 "OK" 51 200 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 106 200 50 14 WS_TABSTOP
  control Button 9 "Help" 161 200 50 14 WS_TABSTOP
end

# The named views to add, each with a check box (the dialog adds them).
dialog 14082 0 0 165 178
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Choose Named Views"
  font 8 "MS Shell Dlg"
  control SysListView32 14081 "" 7 7 151 128 LVS_LIST | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP
  control Button 14076 "Select all" 7 141 151 10 BS_AUTOCHECKBOX | WS_TABSTOP
  control Button 1 "OK" 7 158 46 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 59 158 46 14 WS_TABSTOP
  control Button 9 "Help" 112 158 46 14 WS_TABSTOP
end

# The sequence's up and down buttons, 16 x 16: an arrow over and under a row.
icon 14072 "move_down_icon.png"
icon 14074 "move_up_icon.png"

# ---- The animation sets dialog

# The sets of the document in a list (the active one marked by a state
# image), the five buttons above it: new, duplicate, delete, rename, set
# active.
dialog 104 0 0 271 191
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
  caption "Marlo Animation Sets"
  font 8 "MS Shell Dlg"
  control Button 1006 "" 7 7 18 16 BS_ICON | WS_TABSTOP
  control Button 1002 "" 27 7 18 16 BS_ICON | WS_TABSTOP
  control Button 1001 "" 47 7 18 16 BS_ICON | WS_TABSTOP
  control Button 1000 "" 67 7 18 16 BS_ICON | WS_TABSTOP
  control Button 1003 "" 87 7 18 16 BS_ICON | WS_TABSTOP
  control SysListView32 14077 "" 7 27 257 138 LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS | WS_BORDER | WS_TABSTOP
  control Button 1 "OK" 104 170 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 159 170 50 14 WS_TABSTOP
  control Button 9 "Help" 214 170 50 14 WS_TABSTOP
end

# Its buttons' icons, 16 x 16 (new and delete are the constraint section's
# add and remove, 421 and 422): rename, duplicate, set active; and the
# active set's marker.
icon 423 "rename_icon.png"
icon 424 "duplicate_icon.png"
icon 14124 "set_active_icon.png"
icon 14125 "active_set_marker.png"
