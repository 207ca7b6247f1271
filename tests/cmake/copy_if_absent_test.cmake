# cmake -DSCRIPT=<copy_if_absent.cmake> -DWORK=<folder> -P copy_if_absent_test.cmake
# The default data files reach an empty program folder whole, and a file the user already has
# there is never replaced by the next build.
set(dir "${WORK}/copy_if_absent")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${dir}/default.dat" "%START%\r\nnod]:nods.|:nods at %N.\r\n")

function(copy_default)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${dir}/default.dat -DDST=${dir}/bin/Emotions.dat
                  -P ${SCRIPT} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "copy_if_absent.cmake failed: ${rc}")
  endif()
endfunction()

# Compared byte for byte (as hex: reading text would drop the CRs).
function(expect_contents expected what)
  file(READ "${dir}/bin/Emotions.dat" got HEX)
  string(HEX "${expected}" want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${what}: the program folder holds ${got}, not ${want}")
  endif()
endfunction()

copy_default()
expect_contents("%START%\r\nnod]:nods.|:nods at %N.\r\n" "an absent file is copied whole")
if(EXISTS "${dir}/bin/Emotions.dat.part")
  message(FATAL_ERROR "the temporary copy was left behind")
endif()
file(WRITE "${dir}/bin/Emotions.dat" "%START%\r\nmine]:is mine.|:is %N's.\r\n")
copy_default()
expect_contents("%START%\r\nmine]:is mine.|:is %N's.\r\n" "the user's own file stays")
