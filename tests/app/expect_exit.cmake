# Runs the app as a player would and checks its exact exit status, which
# add_test alone cannot tell apart from any other failure.
# -DAPP=<executable> -DEXPECT=<status> -DARGS=<arguments separated by |>
# [-DFRESH=<folder emptied first, for a run that starts a new city>]
# [-DMAKE=<program and its arguments separated by |, run after FRESH to make
#  the city the run opens>]
# What the run meets, set up first (lists separated by |):
# [-DFOLDERS=<folders made>] [-DLINKS=<target>name,...> symbolic links made]
# [-DWRITE=<file> -DTEXT=<its lines, apart by \n> [-DREPEAT=<times they are written>]]
# [-DFSIZE=<largest file the app may write, in 512-byte blocks>]
# What it must leave:
# [-DMESSAGE=<regular expression its stderr must match>]
# [-DABSENT=<files that must not be there>] [-DKEPT_LINKS=<links still there>]
if(FRESH)
  file(REMOVE_RECURSE "${FRESH}")
endif()
if(MAKE)
  string(REPLACE "|" ";" make "${MAKE}")
  execute_process(COMMAND ${make} RESULT_VARIABLE made OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "the city could not be made (${made})\n${out}${err}")
  endif()
endif()
string(REPLACE "|" ";" folders "${FOLDERS}")
foreach(folder IN LISTS folders)
  file(MAKE_DIRECTORY "${folder}")
endforeach()
string(REPLACE "|" ";" links "${LINKS}")
foreach(link IN LISTS links)
  string(REPLACE ">" ";" pair "${link}")
  list(GET pair 0 target)
  list(GET pair 1 name)
  file(REMOVE "${name}")
  file(CREATE_LINK "${target}" "${name}" SYMBOLIC)
endforeach()
if(WRITE)
  if(NOT REPEAT)
    set(REPEAT 1)
  endif()
  string(REPLACE "\\n" "\n" text "${TEXT}") # lines written \n in TEXT
  string(REPEAT "${text}\n" ${REPEAT} contents)
  file(WRITE "${WRITE}" "${contents}")
endif()
string(REPLACE "|" ";" args "${ARGS}")
if(FSIZE)
  # A full disk, as far as the app can tell: writes past the limit fail
  # (the signal that would end the process is ignored, as it is inherited).
  set(command sh -c "trap '' XFSZ && ulimit -f ${FSIZE} && exec \"$0\" \"$@\"" ${APP} ${args})
else()
  set(command ${APP} ${args})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${status}" STREQUAL "${EXPECT}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT}\n${out}${err}")
endif()
if(err MATCHES "AddressSanitizer|runtime error")
  message(FATAL_ERROR "sanitizer report:\n${err}")
endif()
if(DEFINED MESSAGE AND NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "stderr does not match \"${MESSAGE}\":\n${err}")
endif()
string(REPLACE "|" ";" absent "${ABSENT}")
foreach(file IN LISTS absent)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(FATAL_ERROR "${file} was left behind")
  endif()
endforeach()
string(REPLACE "|" ";" kept "${KEPT_LINKS}")
foreach(link IN LISTS kept)
  if(NOT IS_SYMLINK "${link}")
    message(FATAL_ERROR "${link} is no longer the link it was")
  endif()
endforeach()
