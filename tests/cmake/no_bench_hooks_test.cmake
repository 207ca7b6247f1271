# The client has none of the benchmarks' hooks: no variable of the environment ends it at its
# first dialog or prints its transcript (private messages included) to the standard output. The
# benchmarks' own build of it (when the build has one) has both, which shows the names looked for
# are those the hooks read.
# cmake -DCLIENT=bin/quilm [-DBENCH_CLIENT=bin/quilm_bench_client] -P no_bench_hooks_test.cmake
set(hooks QUILM_EXIT_WHEN_TYPABLE QUILM_REPORT_TRANSCRIPT)
list(JOIN hooks "|" pattern)
file(STRINGS ${CLIENT} found LENGTH_MINIMUM 23 REGEX "${pattern}")
if(found)
  message(FATAL_ERROR "${CLIENT} reads the benchmarks' hooks: ${found}")
endif()
if(BENCH_CLIENT)
  file(STRINGS ${BENCH_CLIENT} found LENGTH_MINIMUM 23 REGEX "${pattern}")
  foreach(hook IN LISTS hooks)
    if(NOT found MATCHES "${hook}")
      message(FATAL_ERROR "${BENCH_CLIENT} does not read ${hook}: the test looks for the wrong names")
    endif()
  endforeach()
endif()
message(STATUS "${CLIENT} has none of the benchmarks' hooks")
