# Writes the page's module of the numbers it shares with the game
# (rumpo-constants.js), read out of the C++ that defines them, so that the
# two sides cannot drift apart: the notices' kinds, screens and store
# faults and the notice's fields (console/notice.h), and the results of the
# page's waits, the status of an interrupted game and the form of a
# gesture in the input queue (console/web/web_platform.cpp). A name that is not found stops the build.
#
# cmake -DNOTICE_H=... -DWEB_PLATFORM=... -DOUT=... -P web-constants.cmake

file(READ ${NOTICE_H} notice_h)
file(READ ${WEB_PLATFORM} web_platform)

# One JS line per enumerator of enum name, numbered as C++ numbers them
# (from 0, one up each, "= N" taken as it is), with strip taken off the
# front of each name.
function(enum_exports name strip out)
  string(REGEX MATCH "enum ${name}[ \t\r\n]*[{][^}]*[}]" body "${notice_h}")
  if(body STREQUAL "")
    message(FATAL_ERROR "enum ${name} is not in ${NOTICE_H}")
  endif()
  string(REGEX REPLACE "//[^\n]*" "" body "${body}")
  string(REGEX REPLACE "^enum ${name}[ \t\r\n]*[{]" "" body "${body}")
  string(REGEX MATCHALL "[A-Z][A-Z0-9_]*([ \t]*=[ \t]*[0-9]+)?" items "${body}")
  if(items STREQUAL "")
    message(FATAL_ERROR "enum ${name} in ${NOTICE_H} has no enumerators")
  endif()
  set(next 0)
  set(lines "")
  foreach(item IN LISTS items)
    if(item MATCHES "^([A-Z0-9_]+)[ \t]*=[ \t]*([0-9]+)$")
      set(id ${CMAKE_MATCH_1})
      set(next ${CMAKE_MATCH_2})
    else()
      set(id ${item})
    endif()
    set(js ${id})
    if(NOT strip STREQUAL "")
      string(REGEX REPLACE "^${strip}" "" js ${id})
    endif()
    string(APPEND lines "export const ${js} = ${next};\n")
    math(EXPR next "${next} + 1")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The value of "constexpr int cname = EXPR;" in the web backend, worked out.
function(backend_constant cname js out)
  if(NOT web_platform MATCHES "constexpr int ${cname} = ([-+ 0-9]+);")
    message(FATAL_ERROR "constexpr int ${cname} is not in ${WEB_PLATFORM}")
  endif()
  math(EXPR value "${CMAKE_MATCH_1}")
  set(${out} "export const ${js} = ${value};\n" PARENT_SCOPE)
endfunction()

# The notice's fields as the page gets them: Console_Notice's members with
# their type's prefix taken off (liKind is kind), each with its comment.
string(REGEX MATCH "struct Console_Notice[ \t\r\n]*[{][^}]*[}]" notice_struct "${notice_h}")
# (A CMake list is split at semicolons: each member's ends in a mark.)
string(REPLACE ";" "<end>" notice_struct "${notice_struct}")
string(REGEX MATCHALL "[^\n]*[ \t]l[a-z][A-Z][A-Za-z]*[^\n<]*<end>[^\n]*" members "${notice_struct}")
if(members STREQUAL "")
  message(FATAL_ERROR "struct Console_Notice is not in ${NOTICE_H}")
endif()
set(fields "")
foreach(member IN LISTS members)
  string(REGEX MATCH "[ \t]l[a-z]([A-Z][A-Za-z]*)" _ "${member}")
  set(field ${CMAKE_MATCH_1})
  string(SUBSTRING ${field} 0 1 first)
  string(TOLOWER ${first} first)
  string(SUBSTRING ${field} 1 -1 rest)
  set(field ${first}${rest})
  if(member MATCHES "const char[*]")
    set(type "string|null")
  else()
    set(type "number")
  endif()
  set(said "")
  if(member MATCHES "//[ \t]*(.*)$")
    string(REPLACE "<end>" ";" said " ${CMAKE_MATCH_1}")
  endif()
  string(APPEND fields " * @property {${type}} ${field}${said}\n")
endforeach()

enum_exports(Notice_Kind "" kinds)
enum_exports(Notice_Storage "NOTICE_" faults)
enum_exports(Notice_Screen "NOTICE_" screens)
backend_constant(kWaitTimedOut WAIT_TIMED_OUT timed_out)
backend_constant(kWaitInput WAIT_INPUT input)
backend_constant(kWaitInterrupted WAIT_INTERRUPTED interrupted)
backend_constant(kInterruptedStatus STATUS_INTERRUPTED status)
backend_constant(kWebGesture WEB_GESTURE web_gesture)

file(WRITE ${OUT}.new "// Made by tools/web-constants.cmake from console/notice.h and
// console/web/web_platform.cpp at build time: change them, not this.

/**
 * A notice of the game (console/notice.h), as the host's notice gets it.
 * @typedef {object} Notice
${fields} */

// The notices' kinds.
${kinds}
// The faults of a store that NOTICE_STORAGE tells (its value).
${faults}
// The screens that NOTICE_SCREEN tells (its value).
${screens}
// What the host's waits resolve to.
${timed_out}${input}${interrupted}
// The exit status of a game ended by Ctrl+C.
${status}
// A gesture of the keypad in the host's input queue: this + 256 × the
// gesture (1 tap, 2 left, 3 up, 4 right, 5 down) + its key's code.
${web_gesture}")
# Rewritten only when it changes, so that what depends on it is not made
# again for nothing.
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
