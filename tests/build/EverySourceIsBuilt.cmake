cmake_minimum_required(VERSION 3.25)
# Fails on a C or C++ source file of the tree that no target of the build lists: since the source lists are
# written by hand, a file added to a folder but not to its CMakeLists.txt would otherwise go unbuilt without a
# word (a registering object, a test file). Run with -DSOURCE_DIR=<tree> -DBUILT=<BuiltSources.txt>.
file(STRINGS ${BUILT} built)
set(folders app audio bench board compat content engine game graphics io layouts platform runtime screens services
            tests text tools uikit)
set(missing "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.c)
  foreach(file IN LISTS found)
    if(NOT file IN_LIST built)
      string(APPEND missing "  ${file}\n")
    endif()
  endforeach()
endforeach()
if(missing)
  message(FATAL_ERROR "source files that no target lists (add them to their folder's SOURCES):\n${missing}")
endif()
