# Helpers shared by every library and test target.

option(ZE4_PCH "Precompile the common Qt headers" ON)

# Qt headers that nearly every file pulls in; precompiled once per target.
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
    target_precompile_headers(${target} PRIVATE ${ZE4_PCH_HEADERS})
  endif()
endfunction()

# ze4_test(<target> [SUBDIRS <folders...>] DEPS <libs...>)
# One test executable per area: every test_*.cpp in the folder and in the
# sub-folders named (which mirror a library's sub-folders), run together by
# the shared test main. Each class the sources register with ZE4_TEST(Name) is
# its own CTest entry <target>.<Name>, so ctest -j spreads a large area over
# the cores; <target>.classes fails when the executable registers other
# classes than CMake read here, i.e. when a class was added without re-running
# CMake.
function(ze4_test target)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPS" ${ARGN})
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
  if(ZE4_PCH)
    target_precompile_headers(${target} PRIVATE ${ZE4_PCH_HEADERS} <QtTest/QtTest>)
  endif()
  target_compile_definitions(${target} PRIVATE ZE4_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set(classes)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^ZE4_TEST\\([A-Za-z0-9_]+\\)")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^ZE4_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" class "${line}")
      list(APPEND classes ${class})
    endforeach()
  endforeach()
  list(SORT classes)
  set(environment
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  foreach(class IN LISTS classes)
    add_test(NAME ${target}.${class} COMMAND ${target} -class ${class})
    # One class takes seconds; the limit only ends a hung one, with room for
    # an unoptimised sanitizer build on a busy machine.
    set_tests_properties(${target}.${class} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
  endforeach()
  string(REPLACE ";" "," class_list "${classes}")
  add_test(NAME ${target}.classes COMMAND ${target} -expect-classes "${class_list}")
  set_tests_properties(${target}.classes PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 60)
endfunction()
