# zl4_library(<target> [PUBLIC <targets...>] [PRIVATE <targets...>])
# One library per source folder: every .cpp/.h/.qrc in the folder (not below it) belongs to it,
# so adding a file needs no edit here. A folder exists only once it holds code.
# Include paths are rooted at src/ ("core/modMain.h"). A dependency whose headers the folder's
# own headers include is PUBLIC (its users see its types); every other one is PRIVATE.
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
endfunction()
