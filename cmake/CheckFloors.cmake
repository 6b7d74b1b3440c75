# Checks that the core's folders keep their floors: a file includes only
# headers of its own floor or of floors below it, internal headers are named
# with their folder, and sdk/ headers (the public face) reach no internal
# header. Run as a test: cmake -DSOURCE_DIR=<repo>/source -P CheckFloors.cmake
#
# Floors of the core, lowest first. sdk/ sources implement the handles over
# everything below, so they stand on top; sdk/ headers may be included from
# any floor.
set(floors base keyframes model motion shell sdk)
set(core_dir ${SOURCE_DIR}/Marlo2)

# Every internal header by base name, to catch one included without its folder.
set(internal_names "")
foreach(floor IN LISTS floors)
  if(floor STREQUAL "sdk")
    continue()
  endif()
  file(GLOB headers RELATIVE ${core_dir}/${floor} ${core_dir}/${floor}/*.h)
  list(APPEND internal_names ${headers})
endforeach()

set(faults "")

function(check_file file own_rank public_header)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    if(header MATCHES "^([A-Za-z]+)/")
      set(folder ${CMAKE_MATCH_1})
      list(FIND floors ${folder} rank)
      if(folder STREQUAL "shared")
        if(public_header)
          list(APPEND faults "${file}: public header includes ${header}")
        endif()
      elseif(rank GREATER_EQUAL 0)
        if(public_header OR own_rank LESS 0 OR rank GREATER own_rank)
          list(APPEND faults "${file}: reaches up to ${header}")
        endif()
      endif()
    else()
      list(FIND internal_names ${header} internal)
      if(internal GREATER_EQUAL 0)
        list(APPEND faults "${file}: includes ${header} without its folder")
      endif()
    endif()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

foreach(floor IN LISTS floors)
  list(FIND floors ${floor} rank)
  file(GLOB files ${core_dir}/${floor}/*.h ${core_dir}/${floor}/*.cpp)
  foreach(file IN LISTS files)
    set(public_header OFF)
    if(floor STREQUAL "sdk" AND file MATCHES "\\.h$")
      set(public_header ON)
    endif()
    check_file(${file} ${rank} ${public_header})
  endforeach()
endforeach()

# The code both plug-ins compile in stands below both: it reaches the core
# only through sdk/.
file(GLOB shared_files ${SOURCE_DIR}/shared/*.h ${SOURCE_DIR}/shared/*.cpp)
foreach(file IN LISTS shared_files)
  check_file(${file} -1 OFF)
endforeach()

if(faults)
  list(JOIN faults "\n" message)
  message(FATAL_ERROR "Floors broken:\n${message}")
endif()
message(STATUS "Floors kept")
