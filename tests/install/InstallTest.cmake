# cmake -D BUILD_DIR=... -D PREFIX=... -D EXPECTED=a|b|... -D HEADER=... -P InstallTest.cmake
# Installs BUILD_DIR into a fresh PREFIX; the files there must be exactly EXPECTED (relative to
# PREFIX), the programs executable and the header the source's own.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
string(REPLACE "|" ";" expected "${EXPECTED}")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed files:\n  ${installed}\nexpected:\n  ${expected}")
endif()

foreach(file IN LISTS expected)
  if(file MATCHES "^bin/")
    execute_process(COMMAND test -x "${PREFIX}/${file}" RESULT_VARIABLE executable)
    if(NOT executable EQUAL 0)
      message(FATAL_ERROR "${file} is not executable")
    endif()
  elseif(file MATCHES "/kettar\\.h$")
    file(SHA256 "${PREFIX}/${file}" installedHash)
    file(SHA256 "${HEADER}" sourceHash)
    if(NOT installedHash STREQUAL sourceHash)
      message(FATAL_ERROR "${file} differs from ${HEADER}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed: ${installed}")
