# zl4_library(<target> [PUBLIC <targets...>] [PRIVATE <targets...>])
# One library per source folder: every .cpp/.h/.qrc in the folder (not below it) belongs to it,
# so adding a file needs no edit here. A folder exists only once it holds code.
# Include paths are rooted at src/ ("core/modMain.h"). A dependency whose headers the folder's
# own headers include is PUBLIC (its users see its types); every other one is PRIVATE. The
# layering test (cmake/CheckLayers.cmake) holds each include to these lists, and the lists to
# the layer order of cmake/Layers.cmake.
function(zl4_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zl4_library(${name}): name each dependency under PUBLIC or PRIVATE")
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  set(has_cpp FALSE)
  foreach(f ${srcs})
    if(f MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} holds no .cpp file: add the folder with its code")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  zl4_record_folder(${name} LIBRARY "${ARG_PUBLIC}" "${ARG_PRIVATE}")
endfunction()

# zl4_executable(<target> PRIVATE <targets...>): the program of a folder, from all its sources.
function(zl4_executable name)
  cmake_parse_arguments(ARG "" "" "PRIVATE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zl4_executable(${name}): name the dependencies under PRIVATE")
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
  zl4_record_folder(${name} PROGRAM "" "${ARG_PRIVATE}")
endfunction()

# Notes the folder of a target of src/ and the targets it links, for zl4_write_folder_table.
function(zl4_record_folder target kind public private)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ZL4_FOLDERS ${folder})
  if(kind STREQUAL "PROGRAM")
    set_property(GLOBAL APPEND PROPERTY ZL4_PROGRAMS ${folder})
  endif()
  set_property(GLOBAL PROPERTY ZL4_FOLDER_OF_${target} ${folder})
  set_property(GLOBAL PROPERTY ZL4_PUBLIC_TARGETS_${folder} ${public})
  set_property(GLOBAL PROPERTY ZL4_PRIVATE_TARGETS_${folder} ${private})
endfunction()

# zl4_write_folder_table(<file>): once every folder of src/ is added, writes the folders and,
# per folder, the folders it links PUBLIC and PRIVATE (ZL4_FOLDERS, ZL4_PUBLIC_<folder>,
# ZL4_PRIVATE_<folder>) for the layering test, and the folders that build a program rather than
# a library (ZL4_PROGRAMS). Targets from outside src/ (Qt, SQLite) are left out.
function(zl4_write_folder_table file)
  get_property(folders GLOBAL PROPERTY ZL4_FOLDERS)
  get_property(programs GLOBAL PROPERTY ZL4_PROGRAMS)
  set(text "# Written by zl4_write_folder_table (cmake/zl4.cmake) from the folders' CMakeLists.txt.\n")
  string(APPEND text "set(ZL4_FOLDERS \"${folders}\")\n")
  string(APPEND text "set(ZL4_PROGRAMS \"${programs}\")\n")
  foreach(folder ${folders})
    foreach(kind PUBLIC PRIVATE)
      get_property(targets GLOBAL PROPERTY ZL4_${kind}_TARGETS_${folder})
      set(deps "")
      foreach(target ${targets})
        get_property(dep GLOBAL PROPERTY ZL4_FOLDER_OF_${target})
        if(dep)
          list(APPEND deps ${dep})
        elseif(target MATCHES "^zl4")
          message(FATAL_ERROR "src/${folder} links ${target}, which is no library of src/")
        endif()
      endforeach()
      string(APPEND text "set(ZL4_${kind}_${folder} \"${deps}\")\n")
    endforeach()
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()


# zl4_subdir_tests(<folder> DEPS ...): the tests of tests/<folder>.
# The folder may hold its own CMakeLists.txt instead, for extra set-up.
function(zl4_subdir_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  if(EXISTS ${dir}/CMakeLists.txt)
    add_subdirectory(${folder})
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    message(FATAL_ERROR "tests/${folder} holds no tests: add its line with its first test")
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  list(APPEND srcs ${headers})
  string(REPLACE "/" "_" name ${folder})
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock zl4_test_main)
  target_compile_definitions(test_${name} PRIVATE
    ZL4_BINARY_DIR="${PROJECT_BINARY_DIR}" ZL4_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  zl4_record_test_target(test_${name})
endfunction()

# zl4_record_test_target(<target>): notes a GoogleTest executable and the folder that holds its
# tests, for zl4_sanitizer_test_environment.
function(zl4_record_test_target target)
  set_property(GLOBAL APPEND PROPERTY ZL4_TEST_TARGETS ${target})
  set_property(GLOBAL APPEND PROPERTY ZL4_TEST_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# zl4_sanitizer_test_environment(): with ZL4_SANITIZE, every discovered test runs with the
# sanitizers' options: UndefinedBehaviorSanitizer stops at its first finding (by default it
# only prints and the test passes). The discovered tests are known only when ctest runs, so a
# script included after the discovery sets the environment on them (a list given to
# gtest_discover_tests' PROPERTIES would be split at its semicolons). Called once, after every
# test folder.
function(zl4_sanitizer_test_environment)
  if(NOT ZL4_SANITIZE)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY ZL4_TEST_TARGETS)
  get_property(dirs GLOBAL PROPERTY ZL4_TEST_DIRS)
  list(REMOVE_DUPLICATES dirs)
  set(environment
    "QT_QPA_PLATFORM=offscreen"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  set(script "${PROJECT_BINARY_DIR}/zl4_sanitizer_environment.cmake")
  set(text "# Written by zl4_sanitizer_test_environment (cmake/zl4.cmake).\n")
  foreach(target ${targets})
    string(APPEND text "if(DEFINED ${target}_TESTS)\n"
                       "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n"
                       "endif()\n")
  endforeach()
  file(WRITE ${script} "${text}")
  foreach(dir ${dirs})
    set_property(DIRECTORY ${dir} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endforeach()
endfunction()
