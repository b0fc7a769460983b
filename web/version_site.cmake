# Makes the site out of its files (FILES_DIR) in SITE_DIR with every file
# that the page loads named after its content (name.HASH.ext), so that a
# browser or the service worker that keeps one version never mixes it with
# another: a new build gives new names, and index.html, the one name that
# stays, names the files of its own build. The service worker (sw.js, named
# by the page) gets the list of those files and a version of its own, the
# hash of the index.html that names them.
#
# cmake -DFILES_DIR=... -DSITE_DIR=... -DWORD_BANK=... -DWORD_BANK_NOTICE=... -P version_site.cmake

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
foreach(file xterm/xterm.js xterm/xterm.css rumpo.js rumpo.wasm rumpo.css rumpo-a11y.css icon.svg)
  content_name(${FILES_DIR} ${file} named)
  file(COPY_FILE ${FILES_DIR}/${file} ${SITE_DIR}/${named})
  set(name_${file} ${named})
  list(APPEND cached ${named})
endforeach()
file(COPY_FILE ${FILES_DIR}/xterm/LICENSE ${SITE_DIR}/xterm/LICENSE)

# The word bank: words-<the first 16 hex digits of its SHA-256>.txt, fetched
# by the page for practice only, and the dictionary's notice beside it.
file(SHA256 ${WORD_BANK} bank_hash)
string(SUBSTRING ${bank_hash} 0 16 bank_hash)
set(name_words words-${bank_hash}.txt)
file(COPY_FILE ${WORD_BANK} ${SITE_DIR}/${name_words})
file(COPY_FILE ${WORD_BANK_NOTICE} ${SITE_DIR}/COPYING.mecab-ipadic.txt)
list(APPEND cached ${name_words})

# The page's modules, each after the ones it imports: a module's name is
# its content's with the names of those in it, so that a change of one
# renames every module that leads to it. A module that names one still to
# come would load it under a name the site does not have.
set(modules rumpo-constants.js rumpo-a11y.js rumpo-host.js rumpo-instance.js rumpo-messages.js
            rumpo-keypad.js rumpo-layout.js rumpo-stats.js rumpo-session.js rumpo-page.js)
set(named_modules)
file(MAKE_DIRECTORY ${FILES_DIR}/named)
foreach(module IN LISTS modules)
  file(READ ${FILES_DIR}/${module} text)
  string(REPLACE "'./xterm/xterm.js'" "'./${name_xterm/xterm.js}'" text "${text}")
  foreach(before IN LISTS named_modules)
    string(REPLACE "'./${before}'" "'./${name_${before}}'" text "${text}")
  endforeach()
  string(REPLACE "'@RUMPO_WORD_BANK_FILE@'" "'${name_words}'" text "${text}")
  if(text MATCHES "from '[.]/(rumpo-[a-z0-9-]+[.]js)'")
    message(FATAL_ERROR "${module} imports ${CMAKE_MATCH_1}, which is not named before it")
  endif()
  file(WRITE ${FILES_DIR}/named/${module} "${text}")
  content_name(${FILES_DIR}/named ${module} named)
  file(COPY_FILE ${FILES_DIR}/named/${module} ${SITE_DIR}/${named})
  set(name_${module} ${named})
  list(APPEND named_modules ${module})
  list(APPEND cached ${named})
endforeach()

# The manifest names the icon; it keeps its own name, which the page gives.
file(READ ${FILES_DIR}/manifest.webmanifest text)
string(REPLACE "\"icon.svg\"" "\"${name_icon.svg}\"" text "${text}")
file(WRITE ${SITE_DIR}/manifest.webmanifest "${text}")
list(APPEND cached manifest.webmanifest)

file(READ ${FILES_DIR}/index.html text)
foreach(file xterm/xterm.js xterm/xterm.css rumpo.css rumpo-a11y.css rumpo.js rumpo.wasm icon.svg
             ${modules})
  string(REPLACE "\"${file}\"" "\"${name_${file}}\"" text "${text}")
endforeach()
file(WRITE ${SITE_DIR}/index.html "${text}")
file(SHA256 ${SITE_DIR}/index.html version)
string(SUBSTRING ${version} 0 12 version)
list(APPEND cached index.html)

list(JOIN cached "', '" list)
file(READ ${FILES_DIR}/sw.js text)
string(REPLACE "'@RUMPO_VERSION@'" "'${version}'" text "${text}")
string(REPLACE "['@RUMPO_FILES@']" "['./', '${list}']" text "${text}")
file(WRITE ${SITE_DIR}/sw.js "${text}")
