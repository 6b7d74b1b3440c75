# Resources of the tree drag-and-drop tests: the drag icons, 32 x 48, for
# one item (a green sheet) and for several (two blue sheets).
icon 14161 "DragOne.png"
icon 14162 "DragMany.png"
