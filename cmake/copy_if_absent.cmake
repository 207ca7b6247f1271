# cmake -DSRC=<file> -DDST=<file> -P copy_if_absent.cmake
# Puts a default data file into the program folder unless one is there already: the user's own
# edits (from the emotion and macro editor) live in that folder and must survive every build.
if(NOT DEFINED SRC OR NOT DEFINED DST)
  message(FATAL_ERROR "copy_if_absent.cmake needs SRC and DST")
endif()
if(NOT EXISTS "${DST}")
  get_filename_component(dir "${DST}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  # Through a temporary name, so a build cut short never leaves half a file that would then be kept.
  file(COPY_FILE "${SRC}" "${DST}.part")
  file(RENAME "${DST}.part" "${DST}")
endif()
