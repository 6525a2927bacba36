# The app is built floor by floor. A floor is one library made of every .cpp/.h/.qrc file below
# src/<floor>/ (adding a class never means editing a list); it links only the floors below it, and
# its headers are reached only as "<floor>/…" through an include root of its own that holds nothing
# but that floor. So a file sees its own floor and the ones below, and an include of a higher floor
# fails to build.
#   molan_add_floor(<floor> [BELOW <floor below>] [EXCLUDE <files of the folder kept out>])
function(molan_add_floor floor)
  cmake_parse_arguments(F "" "BELOW" "EXCLUDE" ${ARGN})
  set(_folder "${CMAKE_CURRENT_SOURCE_DIR}/${floor}")
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS "${_folder}/*.cpp" "${_folder}/*.h" "${_folder}/*.qrc")
  foreach(_excluded IN LISTS F_EXCLUDE)
    list(REMOVE_ITEM _sources "${_folder}/${_excluded}")
  endforeach()
  add_library(${floor} ${MOLAN_LIBRARY_TYPE} ${_sources})
  set(_root "${CMAKE_BINARY_DIR}/floors/${floor}")
  file(MAKE_DIRECTORY "${_root}")
  file(REMOVE "${_root}/${floor}")
  file(CREATE_LINK "${_folder}" "${_root}/${floor}" SYMBOLIC)
  target_include_directories(${floor} PUBLIC "${_root}")
  if(F_BELOW)
    target_link_libraries(${floor} PUBLIC ${F_BELOW})
  endif()
endfunction()
