#!/usr/bin/env bash
# Only the kit's terminal screen writes to the terminal: every other report
# of the mailer goes through the notice operations, so that nothing scrolls
# the screen or shows through a box. Fails, naming the file and the line,
# when code under src/ writes to standard output or standard error (printf,
# puts, putchar, perror, std::cout/cerr/clog, or a write or print to stdout,
# stderr, STDOUT_FILENO, STDERR_FILENO or descriptor 1 or 2). Comments and
# fflush are not read as writes. Passed over: src/kit/screen_terminal.cpp
# (the terminal backend), src/kit/screen_memory.cpp (the test backend, whose
# report of a used-up key script is a failing test's output) and
# src/logtrim (a command-line program of its own).
set -u
src="${KV_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}/src"
status=0
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  case "$rel" in
    kit/screen_terminal.cpp | kit/screen_memory.cpp | logtrim/*) continue ;;
  esac
  while IFS= read -r hit; do
    echo "src/$rel:$hit"
    status=1
  done < <(awk '
    {
      code = $0
      sub(/\/\/.*/, "", code)
      gsub(/"([^"\\]|\\.)*"/, "\"\"", code)
      word = "(^|[^A-Za-z0-9_])"
      if (code ~ word "(printf|puts|putchar|perror|vprintf)[ \t]*\\(" ||
          code ~ /std::(cout|cerr|clog)/ ||
          code ~ /(fputs|fprintf|fputc|putc|fwrite|vfprintf)[ \t]*\(.*(stdout|stderr)/ ||
          code ~ word "(dprintf|write)[ \t]*\\([ \t]*(1|2|STDOUT_FILENO|STDERR_FILENO)[ \t]*,")
        print NR ": writes to the terminal outside the kit (report through a notice): " $0
    }' "$file")
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ "$status" -eq 0 ] && echo "no code of src/ but the kit's terminal screen and logtrim writes to the terminal"
exit "$status"
