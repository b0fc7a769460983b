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
foreach(file xterm/xterm.js xterm/xterm.css rumpo.js rumpo.wasm rumpo.css rumpo-a11y.css rumpo-a11y.js
             icon.svg)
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

# The page's script names the widget's module and its accessibility
# module.
file(READ ${FILES_DIR}/rumpo-page.js text)
string(REPLACE "'./xterm/xterm.js'" "'./${name_xterm/xterm.js}'" text "${text}")
string(REPLACE "'./rumpo-a11y.js'" "'./${name_rumpo-a11y.js}'" text "${text}")
string(REPLACE "'@RUMPO_WORD_BANK_FILE@'" "'${name_words}'" text "${text}")
file(WRITE ${FILES_DIR}/rumpo-page.named.js "${text}")
content_name(${FILES_DIR} rumpo-page.named.js named)
string(REPLACE ".named." "." named ${named})
file(COPY_FILE ${FILES_DIR}/rumpo-page.named.js ${SITE_DIR}/${named})
set(name_rumpo-page.js ${named})
list(APPEND cached ${named})

# The manifest names the icon; it keeps its own name, which the page gives.
file(READ ${FILES_DIR}/manifest.webmanifest text)
string(REPLACE "\"icon.svg\"" "\"${name_icon.svg}\"" text "${text}")
file(WRITE ${SITE_DIR}/manifest.webmanifest "${text}")
list(APPEND cached manifest.webmanifest)

file(READ ${FILES_DIR}/index.html text)
foreach(file xterm/xterm.js xterm/xterm.css rumpo.css rumpo-a11y.css rumpo-a11y.js rumpo.js rumpo.wasm
             rumpo-page.js icon.svg)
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
