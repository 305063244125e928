#!/usr/bin/env bash
# Reads the #include lines of src/ and fails, naming the file and the header,
# when a file includes a header of a layer above its own (or of another folder
# on the same layer), or a private header (*_internal.h) of another folder.
# The layers, bottom to top; folders on one line share a layer:
#   platform / kit / resources / config / support / mailbox spool /
#   send mailbox_list reader / compose jobs / shell
# logtrim is a program of its own over platform only.
set -u
src="${KV_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}/src"
declare -A rank=([platform]=0 [kit]=1 [resources]=2 [config]=3 [support]=4 [mailbox]=5 [spool]=5
                 [send]=6 [mailbox_list]=6 [reader]=6 [compose]=7 [jobs]=7 [shell]=8 [logtrim]=1)
status=0
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  folder="${rel%%/*}"
  if [ -z "${rank[$folder]+x}" ]; then
    echo "src/$rel: folder '$folder' has no layer (add it to the list)"
    status=1
    continue
  fi
  while IFS= read -r header; do
    [[ "$header" == */* ]] || continue
    target="${header%%/*}"
    if [ "$target" = "$folder" ]; then continue; fi
    if [ -z "${rank[$target]+x}" ]; then
      echo "src/$rel: includes \"$header\" of folder '$target', which has no layer"
      status=1
    elif [[ "$header" == *_internal.h ]]; then
      echo "src/$rel: includes \"$header\", a private header of $target"
      status=1
    elif [ "$folder" = logtrim ] && [ "$target" != platform ]; then
      echo "src/$rel: includes \"$header\"; logtrim uses platform only"
      status=1
    elif [ "$target" = logtrim ] || [ "${rank[$target]}" -ge "${rank[$folder]}" ]; then
      echo "src/$rel: includes \"$header\" of $target, which is not below $folder"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ "$status" -eq 0 ] && echo "every include of src/ keeps to the layers"
exit "$status"
