#!/usr/bin/env bash
# Each library declares (kv_uses_<folder> in CMakeLists.txt) exactly the
# libraries its code uses: the folders its files include headers of. Fails,
# naming the folder, when a used folder is not declared or a declared one is
# not used; the ones below come through the declared libraries' own links.
set -u
top="${KV_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
src="$top/src"
# The kv_uses lists, one "folder: libraries" line each (a list may span lines).
declared=$(awk '/^set\(kv_uses_/ { line = ""; collecting = 1 }
                collecting { line = line " " $0; if ($0 ~ /\)/) { collecting = 0; print line } }' \
             "$top/CMakeLists.txt" |
           sed -E 's/^ *set\(kv_uses_([a-z_]+)(.*)\).*/\1:\2/; s/  +/ /g')
status=0
while IFS=: read -r folder libs; do
  want=$(tr ' ' '\n' <<<"$libs" | sed '/^$/d' | sort -u)
  have=$(find "$src/$folder" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
         xargs -0 -r sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' |
         sort -u | grep -vx "$folder")
  for lib in $(comm -23 <(echo "$have") <(echo "$want")); do
    echo "src/$folder includes headers of $lib, which kv_uses_$folder does not declare"
    status=1
  done
  for lib in $(comm -13 <(echo "$have") <(echo "$want")); do
    echo "kv_uses_$folder declares $lib, which no file of src/$folder includes"
    status=1
  done
done <<<"$declared"
[ "$status" -eq 0 ] && echo "every library declares the libraries it uses, and only those"
exit "$status"
