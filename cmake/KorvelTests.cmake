# Every test runs with a home folder of its own in the build tree (test-home/<test>), so that
# nothing a test writes, nor Qt for it (the file dialog's history and last folder, caches),
# lands in the home of the person running the tests.
function(korvel_private_home)
  foreach(test IN LISTS ARGN)
    set(home ${PROJECT_BINARY_DIR}/test-home/${test})
    file(MAKE_DIRECTORY ${home})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_DATA_HOME=${home}/.local/share
      XDG_STATE_HOME=${home}/.local/state XDG_CACHE_HOME=${home}/.cache)
  endforeach()
endfunction()

# Every tst_*.cpp in a test folder is one Qt Test executable and one CTest case,
# so adding a test is adding a file.
function(korvel_add_qtests)
  cmake_parse_arguments(ARG "" "LABEL;PLATFORM" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_compile_definitions(${name} PRIVATE
      KORVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      KORVEL_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
    add_test(NAME ${name} COMMAND ${name})
    set(env "QT_QPA_PLATFORM=${ARG_PLATFORM}")
    if(NOT ARG_PLATFORM)
      set(env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "${env}")
    korvel_private_home(${name})
  endforeach()
endfunction()
