#!/bin/sh
# check-imports.sh OBJDUMP PROGRAM...: every DLL each Windows program imports
# is one of the system's own.
objdump=$1
shift
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [ -z "$dlls" ]; then
    echo "$program: no imports found" >&2
    status=1
    continue
  fi
  for dll in $dlls; do
    case $(printf '%s' "$dll" | tr 'A-Z' 'a-z') in
      kernel32.dll|user32.dll|advapi32.dll|msvcrt.dll|ntdll.dll|shell32.dll|ws2_32.dll|api-ms-win-*.dll)
        ;;
      *)
        echo "$program imports $dll, which is no system DLL" >&2
        status=1
        ;;
    esac
  done
  echo "$program: $(echo $dlls)"
done
exit $status
