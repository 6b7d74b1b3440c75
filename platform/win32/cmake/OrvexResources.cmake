# orvex_add_resources(<target> <resource file>)
# Compiles the module's resource file (text form: platform/win32/tools/orvex_rc.py)
# into a C++ source added to the target; the module registers its resources
# when it is loaded, so FindResourceW(module handle, id, type) finds them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORVEX_RC_TOOL ${CMAKE_CURRENT_LIST_DIR}/../tools/orvex_rc.py CACHE INTERNAL "")
set(ORVEX_RC_HEADERS ${CMAKE_CURRENT_LIST_DIR}/../include CACHE INTERNAL "")

function(orvex_add_resources target file)
  get_filename_component(source ${file} ABSOLUTE)
  get_filename_component(name ${file} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_resources.cpp)
  file(GLOB headers ${ORVEX_RC_HEADERS}/win32/*.h)
  # The images a resource file names are dependencies too.
  file(STRINGS ${source} image_lines REGEX "^[ \t]*(icon|cursor|bitmap)[ \t]")
  set(images)
  get_filename_component(folder ${source} DIRECTORY)
  foreach(line IN LISTS image_lines)
    if(line MATCHES "\"([^\"]+)\"")
      list(APPEND images ${folder}/${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  add_custom_command(
    OUTPUT ${output}
    COMMAND Python3::Interpreter ${ORVEX_RC_TOOL} ${source} ${output} ${ORVEX_RC_HEADERS}
    DEPENDS ${source} ${ORVEX_RC_TOOL} ${headers} ${images}
    COMMENT "Compiling resources ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
