# Helpers shared by every library and test target.

option(ZE4_PCH "Precompile the common Qt headers" ON)
option(ZE4_UNITY_TESTS "Compile the sources of each test executable in groups, as one file per group" OFF)
option(ZE4_UNITY_LIBS "Compile the sources of each library in groups, as one file per group" OFF)
set(ZE4_UNITY_BATCH 8 CACHE STRING "The most test sources compiled as one file")
set(ZE4_UNITY_LIB_BATCH 8 CACHE STRING "The most library sources compiled as one file")

if(ZE4_UNITY_TESTS OR ZE4_UNITY_LIBS)
  if(CMAKE_VERSION VERSION_LESS 3.18)
    message(FATAL_ERROR "ZE4_UNITY_TESTS and ZE4_UNITY_LIBS need CMake 3.18 or later (unity groups)")
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

# ze4_pch_target(<target> <libs> <headers...>)
# A target of its own that only makes the precompiled header the others
# reuse: a library's or a test's flags are alike apart from definitions the
# headers do not read, so one header serves them all instead of one per
# target.
function(ze4_pch_target target libs)
  set(source ${CMAKE_BINARY_DIR}/${target}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(${target} OBJECT ${source})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${target} PRIVATE ${libs})
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

# Qt headers that nearly every file pulls in; precompiled once for the
# libraries and once, with Qt Test, for the test executables.
set(ZE4_PCH_HEADERS
  <QtCore/QString>
  <QtCore/QByteArray>
  <QtCore/QVector>
  <QtCore/QList>
  <QtCore/QMap>
  <QtCore/QVariant>
  <QtCore/QMutex>
  <QtCore/QStringList>
  <vector>
  <memory>
  <atomic>
)

# ze4_library(<target> [SUBDIRS <folders...>] [EXCLUDE <files...>] DEPS <libs...>)
# One folder, one static library; its sources are every .cpp/.h in the folder
# and in the sub-folders named, which arrange a large library by subsystem.
# EXCLUDE names files of the folder that belong to another target (the
# program entry).
function(ze4_library target)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;EXCLUDE;DEPS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(header_patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND header_patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    # A folder whose first code has not arrived yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${header_patterns})
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM headers ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${target} STATIC ${sources} ${headers})
  # As for the tests below: a new header with Q_OBJECT would otherwise never
  # get its moc in an existing build folder.
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(ZE4_PCH)
    if(NOT TARGET ze4_pch)
      ze4_pch_target(ze4_pch Qt5::Core ${ZE4_PCH_HEADERS})
    endif()
    target_precompile_headers(${target} REUSE_FROM ze4_pch)
  endif()
  if(ZE4_UNITY_LIBS)
    ze4_unity_groups(${target} LIBRARY ${sources})
  endif()
endfunction()

# ze4_test(<target> [SUBDIRS <folders...>] [WITHOUT_FILE_OVERRIDE <classes...>] DEPS <libs...>)
# One test executable per area: every test_*.cpp in the folder and in the
# sub-folders named (which mirror a library's sub-folders), run together by
# the shared test main. Each class the sources register with ZE4_TEST(Name) is
# its own CTest entry <target>.<Name>, so ctest -j spreads a large area over
# the cores; <target>.classes fails when the executable registers other
# classes than CMake read here, i.e. when a class was added without re-running
# CMake. The classes named WITHOUT_FILE_OVERRIDE show what protected files and
# folders do: run as root, they run without root's power to read and write
# every file (tests/run-without-file-override.sh).
function(ze4_test target)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPS;WITHOUT_FILE_OVERRIDE" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
  # A test file added to an existing build folder re-runs CMake through the glob,
  # but automoc would keep its old timestamp and never make the new file's .moc.
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} Qt5::Test Qt5::Widgets)
  ze4_without_coverage(${target})
  if(ZE4_PCH)
    if(NOT TARGET ze4_test_pch)
      ze4_pch_target(ze4_test_pch "Qt5::Test;Qt5::Widgets" ${ZE4_PCH_HEADERS} <QtTest/QtTest>)
      ze4_without_coverage(ze4_test_pch)
    endif()
    target_precompile_headers(${target} REUSE_FROM ze4_test_pch)
  endif()
  target_compile_definitions(${target} PRIVATE ZE4_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(ZE4_UNITY_TESTS)
    ze4_unity_groups(${target} ${sources})
  endif()
  set(classes)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^ZE4_TEST\\([A-Za-z0-9_]+\\)")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^ZE4_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" class "${line}")
      list(APPEND classes ${class})
    endforeach()
  endforeach()
  list(SORT classes)
  # The leak checker's tracking of dynamic thread-local blocks (those of the
  # Qt plugins loaded at run time) records a range that is no memory once the
  # program links enough libraries with thread-local data, and its tracer
  # then crashes at exit after every test passed. Without that tracking the
  # thread-local data of the program and its libraries is still scanned.
  set(environment
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  foreach(class IN LISTS classes)
    if(class IN_LIST ARG_WITHOUT_FILE_OVERRIDE)
      add_test(NAME ${target}.${class}
        COMMAND sh ${PROJECT_SOURCE_DIR}/tests/run-without-file-override.sh $<TARGET_FILE:${target}> -class ${class})
    else()
      add_test(NAME ${target}.${class} COMMAND ${target} -class ${class})
    endif()
    # One class takes seconds; the limit only ends a hung one, with room for
    # an unoptimised sanitizer build on a busy machine.
    set_tests_properties(${target}.${class} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
  endforeach()
  string(REPLACE ";" "," class_list "${classes}")
  add_test(NAME ${target}.classes COMMAND ${target} -expect-classes "${class_list}")
  set_tests_properties(${target}.classes PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 60)
endfunction()

# ze4_unity_groups(<target> [LIBRARY] <sources...>)
# Compiles the test or library sources in groups that scripts/unity-groups.py
# chose so that no source sees a file-scope name of another that it would
# take for its own; the shared test main stays a file of its own. Most of a
# file's compile time goes to the headers and the inline code they bring,
# which a group reads and generates once.
function(ze4_unity_groups target)
  cmake_parse_arguments(ARG "LIBRARY" "" "" ${ARGN})
  set(cpp_sources ${ARG_UNPARSED_ARGUMENTS})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  set(script ${PROJECT_SOURCE_DIR}/scripts/unity-groups.py)
  set(mode)
  set(batch ${ZE4_UNITY_BATCH})
  if(ARG_LIBRARY)
    set(mode --library)
    set(batch ${ZE4_UNITY_LIB_BATCH})
  endif()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${script} ${mode} ${PROJECT_SOURCE_DIR} ${batch} ${cpp_sources}
    OUTPUT_VARIABLE lines RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "unity-groups.py failed for ${target}")
  endif()
  # A source whose names change chooses its group afresh.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script} ${cpp_sources})
  string(REPLACE "\n" ";" lines "${lines}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+) (.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP ${target}_${CMAKE_MATCH_1})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# ze4_without_coverage(<target>)
# Coverage serves the fuzz targets, which explore the libraries; the tests
# themselves have no use for it.
function(ze4_without_coverage target)
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(options)
    list(REMOVE_ITEM options -fsanitize=fuzzer-no-link)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
endfunction()
