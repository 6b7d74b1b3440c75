# The install folder, laid out as the product installs it: the host program
# orvex with the platform's shared libraries beside it (where a Windows host
# keeps its DLLs), Plug-ins/, Languages/, Support/ and Examples/. Unless a
# prefix is given, `cmake --install build` fills build/install/, the folder
# the tests already find the language files in. scripts/install then points
# the registry's install facts at it.

set(ORVEX_INSTALL_LIBRARIES orvex_win32 orvex_imagefiles orvex_mfc orvex_gdiplus orvex_geom orvex_host orvex_vuk
  orvex_net)

# Installed binaries find the libraries beside them, wherever the folder is.
set_target_properties(orvex ${ORVEX_INSTALL_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS orvex ${ORVEX_INSTALL_LIBRARIES}
  RUNTIME DESTINATION .
  LIBRARY DESTINATION .)

# The core plug-in file, which finds the platform's libraries one folder up,
# and the version switch it starts on an older host.
set_target_properties(marlo2_plugin PROPERTIES INSTALL_RPATH "$ORIGIN/..")
install(TARGETS marlo2_plugin LIBRARY DESTINATION Plug-ins)
# The UI plug-in file beside it (it sets its own run path), and its toolbar
# file, which it copies into the user's folder.
install(TARGETS marloui_plugin LIBRARY DESTINATION Plug-ins)
install(FILES ${PROJECT_SOURCE_DIR}/source/MarloUI.20.v40/Support/Marlo.20.V50.xui
  DESTINATION Support)
set_target_properties(MarloVersionSwitch PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS MarloVersionSwitch RUNTIME DESTINATION .)
# The video encoder the core starts after a render, at the install folder's root.
set_target_properties(quellmux PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS quellmux RUNTIME DESTINATION .)

# The image and video library the UI plug-in loads by name, beside the host
# program as a Windows host keeps such libraries.
set_target_properties(pxm PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS pxm LIBRARY DESTINATION .)
# The image support library for callers outside the system, and the older
# image library it links, beside it.
set_target_properties(ZVKImageSupport pxm3 PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ZVKImageSupport pxm3 LIBRARY DESTINATION .)

# The support report program beside the host program.
set_target_properties(MarloSystemReport PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS MarloSystemReport RUNTIME DESTINATION .)

# Plug-ins/ and Support/ exist even while nothing is installed into them: the
# host looks for plug-in files in the one, the plug-ins for their support
# files in the other.
install(DIRECTORY DESTINATION Plug-ins)
install(DIRECTORY DESTINATION Support)

# The language files sit at the top of languages/, beside their tests.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/languages/ DESTINATION Languages
  FILES_MATCHING PATTERN "*.xml" PATTERN "tests" EXCLUDE)
# The example's commands.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Examples/ DESTINATION Examples)

# What the install folder holds and the installer, built without the tests (scripts/run builds
# this target, then installs).
add_custom_target(orvex_install_parts)
add_dependencies(orvex_install_parts orvex orvexinstall marlo2_plugin marloui_plugin MarloVersionSwitch
  quellmux pxm ZVKImageSupport pxm3 MarloSystemReport ${ORVEX_INSTALL_LIBRARIES})
