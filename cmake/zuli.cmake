# Shared helpers: one static library per source folder, our warnings.

# Warnings stop the development and CI builds (scripts/build turns this on); a user's build with
# another compiler should not fail on a warning it adds.
option(ZULI_WERROR "Treat warnings as errors" OFF)
set(ZULI_WARNINGS -Wall -Wextra -Wpedantic)
if(ZULI_WERROR)
  list(APPEND ZULI_WARNINGS -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 at -O3 reports -Wrestrict inside std::string's own inlined code (a known false
  # positive), which would fail the Release build.
  list(APPEND ZULI_WARNINGS -Wno-restrict)
endif()

function(zuli_warnings target)
  target_compile_options(${target} PRIVATE ${ZULI_WARNINGS})
endfunction()

# Every name a target: a misspelt or missing library stops the configure instead of leaving
# its tests out.
function(zuli_require_targets)
  foreach(dep IN LISTS ARGN)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "no target ${dep}")
    endif()
  endforeach()
endfunction()

# A static library of the given sources from `dir`; a folder that is missing or has no .cpp is a
# mistake in the listing, not a library to leave out.
function(zuli_add_static name dir sources)
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
    message(FATAL_ERROR "${name}: source folder ${dir} does not exist")
  endif()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    message(FATAL_ERROR "${name}: source folder ${dir} has no .cpp file")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARGN})
  zuli_warnings(${name})
endfunction()

# zuli_library(name folder deps...): every .cpp directly in the folder.
function(zuli_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  zuli_add_static(${name} ${dir} "${sources}" ${ARGN})
endfunction()

# zuli_qt_library(name folder deps...): the same with moc and resources, main.cpp left out.
function(zuli_qt_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h
                                      ${PROJECT_SOURCE_DIR}/${dir}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  zuli_add_static(${name} ${dir} "${sources}" ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()
