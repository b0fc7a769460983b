# Makes the site out of its files (FILES_DIR) in SITE_DIR with every file
# that the page loads named after its content (name.HASH.ext), so that a
# browser or the service worker that keeps one version never mixes it with
# another: a new build gives new names, and index.html, the one name that
# stays, names the files of its own build. The service worker (sw.js, named
# by the page) gets the list of those files and a version of its own, the
# hash of the index.html that names them.
#
# cmake -DFILES_DIR=... -DSITE_DIR=... -DWORD_BANK=... -DWORD_BANK_NOTICES=...;... -P version_site.cmake

# In script mode: the policies of the project's own (IN_LIST, for one).
cmake_minimum_required(VERSION 3.16)

function(content_name dir file out)
  file(SHA256 ${dir}/${file} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  string(REGEX REPLACE "^(.*)(\\.[^./]+)$" "\\1.${hash}\\2" named ${file})
  set(${out} ${named} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SITE_DIR})
file(MAKE_DIRECTORY ${SITE_DIR}/xterm)
set(cached)

# The files that name no other: copied under their content's name.
set(icons icon.svg icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
foreach(file xterm/xterm.js xterm/xterm.css rumpo.js rumpo.wasm rumpo.css rumpo-a11y.css rumpo-flick.css ${icons})
  content_name(${FILES_DIR} ${file} named)
  file(COPY_FILE ${FILES_DIR}/${file} ${SITE_DIR}/${named})
  set(name_${file} ${named})
  list(APPEND cached ${named})
endforeach()
file(COPY_FILE ${FILES_DIR}/xterm/LICENSE ${SITE_DIR}/xterm/LICENSE)

# The word bank: words-<the first 16 hex digits of its SHA-256>.txt, fetched
# by the page for practice only, and its dictionaries' notices beside it
# (COPYING.ipadic.txt, COPYING.juman.txt).
file(SHA256 ${WORD_BANK} bank_hash)
string(SUBSTRING ${bank_hash} 0 16 bank_hash)
set(name_words words-${bank_hash}.txt)
file(COPY_FILE ${WORD_BANK} ${SITE_DIR}/${name_words})
foreach(notice IN LISTS WORD_BANK_NOTICES)
  get_filename_component(notice_name ${notice} NAME)
  file(COPY_FILE ${notice} ${SITE_DIR}/${notice_name}.txt)
endforeach()
list(APPEND cached ${name_words})

# The page's modules, each after the ones it imports. The site serves them
# as one script, rumpo-page.js (the page's own module joined with all it
# imports), so that the title waits for one request of the page's and not
# one a module: in the benchmark each module of its own cost the title
# time, the accessibility module's too. One in `separate` would stay a
# module of its own, which the script imports. The modules are joined in
# this order into one scope: their imports of one another dropped, their
# imports of a separate module or of the widget gathered at the top, their
# exports kept, so that the script exports all that its modules do (the
# browser tests take composeKana and the constants from it). That takes
# modules written so: imports by name without "as", exports on
# declarations, and no top-level name declared in two of them (checked
# here, since the joined script would not run).
#
# A separate module's name is its content's with the names of those in it,
# so that a change of one renames every module that leads to it; a module
# that names one still to come would load it under a name the site does
# not have.
set(modules rumpo-constants.js rumpo-a11y.js rumpo-flick.js rumpo-host.js rumpo-instance.js rumpo-messages.js
            rumpo-keypad.js rumpo-layout.js rumpo-stats.js rumpo-session.js rumpo-page.js)
set(separate)
set(joined_into rumpo-page.js)

# text with the names of the widget, the word bank and the separate modules
# named so far.
function(name_imports text_var)
  set(text "${${text_var}}")
  string(REPLACE "'./xterm/xterm.js'" "'./${name_xterm/xterm.js}'" text "${text}")
  foreach(before IN LISTS named_modules)
    string(REPLACE "'./${before}'" "'./${name_${before}}'" text "${text}")
  endforeach()
  string(REPLACE "'@RUMPO_WORD_BANK_FILE@'" "'${name_words}'" text "${text}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

set(named_modules)
set(joined "")
set(joined_modules)
set(joined_sources)
file(MAKE_DIRECTORY ${FILES_DIR}/named)
foreach(module IN LISTS modules)
  file(READ ${FILES_DIR}/${module} text)
  if(module IN_LIST separate)
    name_imports(text)
    if(text MATCHES "from '[.]/(rumpo-[a-z0-9-]+[.]js)'")
      message(FATAL_ERROR "${module} imports ${CMAKE_MATCH_1}, which is not a module of its own before it")
    endif()
    file(WRITE ${FILES_DIR}/named/${module} "${text}")
    content_name(${FILES_DIR}/named ${module} named)
    file(COPY_FILE ${FILES_DIR}/named/${module} ${SITE_DIR}/${named})
    set(name_${module} ${named})
    list(APPEND named_modules ${module})
    list(APPEND cached ${named})
    continue()
  endif()

  # Its imports, one at a time: of a module joined before it, dropped; of
  # another, its names kept for the script's own import of that module.
  set(text "\n${text}")
  while(text MATCHES "\nimport[ \t\r\n]*[{]([^}]*)[}][ \t\r\n]*from[ \t\r\n]*'[.]/([^']+)';")
    set(statement "${CMAKE_MATCH_0}")
    set(source "${CMAKE_MATCH_2}")
    string(REPLACE "," ";" names "${CMAKE_MATCH_1}")
    list(TRANSFORM names STRIP)
    list(REMOVE_ITEM names "")
    foreach(name IN LISTS names)
      if(NOT name MATCHES "^[A-Za-z_$][A-Za-z0-9_$]*$")
        message(FATAL_ERROR "${module} imports '${name}' from ${source}: the site's one script takes imports by their own names only")
      endif()
    endforeach()
    if(source IN_LIST joined_modules)
      # Joined before it: the names are that module's declarations.
    elseif(source IN_LIST named_modules OR source STREQUAL "xterm/xterm.js")
      if(NOT source IN_LIST joined_sources)
        list(APPEND joined_sources ${source})
        set(imports_${source})
      endif()
      foreach(name IN LISTS names)
        if(NOT name IN_LIST imports_${source})
          if(DEFINED declared_${name})
            message(FATAL_ERROR "${module} imports ${name} from ${source}, which ${declared_${name}} declares: the site's one script would have two")
          endif()
          set(declared_${name} "an import of ${source}")
          list(APPEND imports_${source} ${name})
        endif()
      endforeach()
    else()
      message(FATAL_ERROR "${module} imports ${source}, which is not a module before it")
    endif()
    string(REPLACE "${statement}" "\n" text "${text}")
  endwhile()
  if(text MATCHES "\n(import[^\n]*)")
    message(FATAL_ERROR "${module}: the site's one script takes no import of this form: ${CMAKE_MATCH_1}")
  endif()
  if(text MATCHES "\n(export[ \t]*([{*]|default)[^\n]*)")
    message(FATAL_ERROR "${module}: the site's one script takes exports on declarations only: ${CMAKE_MATCH_1}")
  endif()

  # Its top-level names (the modules are formatted: a top-level declaration
  # starts its line), each declared in one module only.
  string(REGEX MATCHALL "\n(export )?(async )?(function[*]?|const|let|var|class)[ \t]+[A-Za-z_$][A-Za-z0-9_$]*"
         declarations "${text}")
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE ".*[ \t]" "" name "${declaration}")
    if(DEFINED declared_${name})
      message(FATAL_ERROR "${module} and ${declared_${name}} both declare ${name} at the top level: in the site's one script they share a scope")
    endif()
    set(declared_${name} ${module})
  endforeach()
  if(text MATCHES "\n(export )?(const|let|var)[ \t]*[[{]")
    message(FATAL_ERROR "${module}: a top-level destructuring declaration, whose names are not checked against the other modules'")
  endif()

  name_imports(text)
  # The comments are for web/'s reader, not the player's download: whole
  # lines of them go (a '//' inside a line of code stays where it is).
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "${text}")
  string(APPEND joined "\n// ${module}${text}")
  list(APPEND joined_modules ${module})
endforeach()
list(GET modules -1 last)
if(NOT last STREQUAL joined_into)
  message(FATAL_ERROR "the page's script, ${joined_into}, is the last module")
endif()

set(head "// The page's modules (web/) joined by version_site.cmake: ${joined_modules}\n")
string(REPLACE ";" ", " head "${head}")
foreach(source IN LISTS joined_sources)
  list(JOIN imports_${source} ", " names)
  set(statement "import { ${names} } from './${source}';\n")
  name_imports(statement)
  string(APPEND head "${statement}")
endforeach()
file(WRITE ${FILES_DIR}/named/${joined_into} "${head}${joined}")
content_name(${FILES_DIR}/named ${joined_into} named)
file(COPY_FILE ${FILES_DIR}/named/${joined_into} ${SITE_DIR}/${named})
set(name_${joined_into} ${named})
list(APPEND cached ${named})

# The manifest names the icons; it keeps its own name, which the page gives.
file(READ ${FILES_DIR}/manifest.webmanifest text)
foreach(file IN LISTS icons)
  string(REPLACE "\"${file}\"" "\"${name_${file}}\"" text "${text}")
endforeach()
file(WRITE ${SITE_DIR}/manifest.webmanifest "${text}")
list(APPEND cached manifest.webmanifest)

file(READ ${FILES_DIR}/index.html text)
# The modules joined into the page's script are not on the site: no
# preload of them.
foreach(module IN LISTS joined_modules)
  if(NOT module STREQUAL joined_into)
    string(REPLACE "<link rel=\"modulepreload\" href=\"${module}\">\n" "" text "${text}")
  endif()
endforeach()
foreach(file xterm/xterm.js xterm/xterm.css rumpo.css rumpo-a11y.css rumpo-flick.css rumpo.js rumpo.wasm ${icons}
             ${named_modules} ${joined_into})
  string(REPLACE "\"${file}\"" "\"${name_${file}}\"" text "${text}")
endforeach()
if(text MATCHES "\"(rumpo-[a-z0-9-]+[.]js)\"")
  message(FATAL_ERROR "index.html names ${CMAKE_MATCH_1}, which the site does not have")
endif()
file(WRITE ${SITE_DIR}/index.html "${text}")
file(SHA256 ${SITE_DIR}/index.html version)
string(SUBSTRING ${version} 0 12 version)
list(APPEND cached index.html)

list(JOIN cached "', '" list)
file(READ ${FILES_DIR}/sw.js text)
string(REPLACE "'@RUMPO_VERSION@'" "'${version}'" text "${text}")
string(REPLACE "['@RUMPO_FILES@']" "['./', '${list}']" text "${text}")
file(WRITE ${SITE_DIR}/sw.js "${text}")
