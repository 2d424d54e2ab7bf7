# How many times longer than on a quick machine the tests may take: the build's factor (the
# sanitizers' programs run several times slower) times SELFDOC_TEST_TIME_FACTOR from the
# environment, a whole number that raises it for a slow or busy machine. CTest's timeouts
# take it when the build is configured; the tests' own waits (tests/e2e/test_time.h) read the
# environment again when they run, so set it for both.
if(SELFDOC_SANITIZE)
    set(SELFDOC_BUILD_TIME_FACTOR 4)
else()
    set(SELFDOC_BUILD_TIME_FACTOR 1)
endif()
set(selfdoc_environment_time_factor 1)
if(NOT "$ENV{SELFDOC_TEST_TIME_FACTOR}" STREQUAL "")
    set(selfdoc_environment_time_factor "$ENV{SELFDOC_TEST_TIME_FACTOR}")
    if(NOT selfdoc_environment_time_factor MATCHES "^[1-9][0-9]?[0-9]?$|^1000$")
        message(FATAL_ERROR "SELFDOC_TEST_TIME_FACTOR must be a whole number from 1 to 1000, "
                            "not \"${selfdoc_environment_time_factor}\"")
    endif()
endif()
math(EXPR SELFDOC_TEST_TIME_FACTOR
     "${SELFDOC_BUILD_TIME_FACTOR} * ${selfdoc_environment_time_factor}")
message(STATUS "Test deadlines: ${SELFDOC_TEST_TIME_FACTOR} times a quick machine's")

# Sets the variable to a timeout of that many seconds on a quick machine, scaled.
function(selfdoc_test_timeout variable seconds)
    math(EXPR scaled "${seconds} * ${SELFDOC_TEST_TIME_FACTOR}")
    set(${variable} ${scaled} PARENT_SCOPE)
endfunction()
