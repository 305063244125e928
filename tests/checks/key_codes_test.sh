#!/usr/bin/env bash
# Key codes are named once, in src/kit/keys.h, and used by name. Fails,
# naming the file and the line, when code under src/ spells a key as a raw
# four-digit code ({0x1519, ...} for Ctrl-Y) or names a key code
# (uint16_t kKey...) anywhere but in kit/keys.h. Comments are not read.
# Four-digit codes that are no keys are passed over: src/kit/cp437.cpp (a
# table of Unicode code points), a constant that names something else
# (kCmdClose = 0xF060), and 0xFFFF (every bit: a mask or an end mark).
set -u
src="${KV_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}/src"
status=0
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  case "$rel" in
    kit/keys.h | kit/cp437.cpp) continue ;;
  esac
  while IFS= read -r hit; do
    echo "src/$rel:$hit"
    status=1
  done < <(awk '
    {
      code = $0
      sub(/\/\/.*/, "", code)
      if (code ~ /uint16_t[ \t]+kKey[A-Za-z0-9_]*[ \t]*=/ ||
          code ~ /(^|[^A-Za-z0-9_])kKey[A-Za-z0-9_]*[ \t]*=[ \t]*0[xX]/) {
        print NR ": a key code named outside kit/keys.h: " $0
        next
      }
      if (code ~ /(^|[^A-Za-z0-9_])k[A-Z][A-Za-z0-9_]*[ \t]*=[ \t]*0[xX]/) next
      hex = "0[xX][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]"
      rest = code
      while (match(rest, hex)) {
        literal = toupper(substr(rest, RSTART + 2, 4))
        after = substr(rest, RSTART + RLENGTH, 1)
        rest = substr(rest, RSTART + RLENGTH)
        if (after ~ /[0-9A-Fa-f]/ || literal == "FFFF") continue
        print NR ": a raw key code (name it in kit/keys.h): " $0
        break
      }
    }' "$file")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ "$status" -eq 0 ] && echo "every key code in src/ is used by its name from kit/keys.h"
exit "$status"
