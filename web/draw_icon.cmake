# Draws one of the site's PNG icons: headless Chromium's screenshot of a
# page that shows icon.svg (web/CMakeLists.txt). Chromium's own chatter on
# standard error (no session bus on a build machine) is kept out of the
# build's output unless the drawing fails.
#
# cmake -DCHROMIUM=... -DPAGE=... -DOUT=... -DSIZE=... -DGROUND=rrggbbaa -DPROFILE=... -P draw_icon.cmake
file(REMOVE ${OUT})
execute_process(
  COMMAND ${CHROMIUM} --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run
          --disable-background-networking --disable-component-update --disable-sync
          --user-data-dir=${PROFILE} --default-background-color=${GROUND} --window-size=${SIZE},${SIZE}
          --screenshot=${OUT} file://${PAGE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS ${OUT})
  message(FATAL_ERROR "Chromium did not draw ${OUT} (${result}):\n${output}")
endif()
