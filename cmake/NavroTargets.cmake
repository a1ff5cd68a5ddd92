# Compiler settings for the project's own targets.
function(navro_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${NAVRO_WERROR}>:-Werror> -pedantic)
  target_compile_definitions(${target} PRIVATE
    QT_USE_QSTRINGBUILDER
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # Given a precompiled header at the end of configuration (cmake/NavroPch.cmake); one that does
  # not fit the target's settings is a warning, never a stop.
  target_compile_options(${target} PRIVATE $<$<BOOL:${NAVRO_PCH}>:-Wno-error=invalid-pch>)
  set_property(GLOBAL APPEND PROPERTY NAVRO_PCH_CANDIDATES ${target})
endfunction()

# One static library per folder of app/; every one is linked into the app library.
# Usage: navro_app_module(<target> SOURCES ... [LIBS ...] [PUBLIC_LIBS ...])
# LIBS are private to the module: what its sources use. PUBLIC_LIBS are the libraries whose types
# the module's own headers expose (Qt, QCoro, another module whose header a public header includes);
# users of the module get them too. Which folder may include which is checked by the include test
# (docs/architecture.md).
function(navro_app_module target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  navro_target_defaults(${target})
  # Folders pick up their sources by pattern. The code generators (moc) must run again when a
  # file is added, which CMake 3.25 does not notice by itself: the list of sources is written to a
  # file (rewritten only when it changes) that the generator step depends on.
  set(source_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  string(JOIN "\n" source_text ${ARG_SOURCES})
  file(CONFIGURE OUTPUT "${source_list}" CONTENT "${source_text}")
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS "${source_list}")
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY NAVRO_APP_MODULES ${target})
endfunction()

# A Qt Test executable registered with CTest.
# Usage: navro_test(<name> SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT ...])
function(navro_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  # A test whose source is missing is a configure error: it would otherwise silently not run.
  foreach(source IN LISTS ARG_SOURCES)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
    endif()
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "${name}: ${source} does not exist")
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  navro_target_defaults(${name})
  target_link_libraries(${name} PRIVATE Qt6::Test navro_test_support ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "NAVRO_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;NAVRO_BUILD_DIR=${CMAKE_BINARY_DIR};NAVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENVIRONMENT}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# A demo walk drives the application as a user does (keys go to the active window, the session
# is kept in the keyring), so off Windows it runs in a D-Bus session with a keyring of its own and
# on an X server of its own: the tests that run beside it can neither take the active window from
# it nor overwrite its stored sign-in. `display` is where the search for a free server number
# starts, a different one for each walk so that two walks starting at once do not race for one.
function(navro_walk_launcher out display)
  if(WIN32)
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} env -u XDG_RUNTIME_DIR dbus-run-session -- bash ${PROJECT_SOURCE_DIR}/scripts/test-session
      xvfb-run -a -n ${display} -s "-screen 0 1920x1080x24 -noreset" PARENT_SCOPE)
  endif()
endfunction()
