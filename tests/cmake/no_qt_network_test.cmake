# The client and its companion programs load no Qt Network: their sockets and the link between
# them are the system's own, and Qt Network would bring its library and the name, proxy and
# Kerberos libraries behind it into every start. Fails when a program needs libQt6Network itself.
# cmake -DREADELF=readelf -DPROGRAMS=bin/quilm,bin/brantle -P no_qt_network_test.cmake
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
set(faults "")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed OR NOT dynamic MATCHES "NEEDED")
    message(FATAL_ERROR "${READELF} could not read the libraries ${program} needs")
  endif()
  if(dynamic MATCHES "\\[(libQt[0-9]*Network[^]]*)\\]")
    list(APPEND faults "${program} needs ${CMAKE_MATCH_1}")
  endif()
endforeach()
if(faults)
  string(REPLACE ";" "\n" faults "${faults}")
  message(FATAL_ERROR "${faults}")
endif()
list(LENGTH PROGRAMS count)
message(STATUS "${count} programs, none needs Qt Network")
