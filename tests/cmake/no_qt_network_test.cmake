# The client and its companion programs, and the modules they load (the wave player), bring no
# Qt Network: their sockets and the link between them are the system's own, and Qt Network would
# bring its library and the name, proxy and Kerberos libraries behind it into every start (the
# wave player, into every start that plays the start-up sound). Every library a file needs is
# counted, also those its libraries need in turn.
# cmake -DLDD=ldd -DFILES=bin/quilm,bin/quilm_wave_player.so -P no_qt_network_test.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(faults "")
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${LDD} ${file} OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
  if(failed OR NOT libraries MATCHES "libc\\.so")
    message(FATAL_ERROR "${LDD} could not read the libraries ${file} needs")
  endif()
  foreach(unwanted "libQt[0-9]*Network[^ ]*" "libgssapi_krb5[^ ]*" "libQt[0-9]*Multimedia[^ ]*")
    if(libraries MATCHES "(${unwanted})")
      list(APPEND faults "${file} needs ${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
if(faults)
  string(REPLACE ";" "\n" faults "${faults}")
  message(FATAL_ERROR "${faults}")
endif()
list(LENGTH FILES count)
message(STATUS "${count} programs and modules, none needs Qt Network, Qt Multimedia or Kerberos")
