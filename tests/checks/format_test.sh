#!/usr/bin/env bash
# Fails, naming the files, when clang-format 14 with the repository's
# .clang-format would change a C++ file in src/, tests/ or bench/.
set -u
root="${KV_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
tool=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
    tool="$candidate"
    break
  fi
done
if [ -z "$tool" ]; then
  echo "clang-format 14 is not installed (scripts/install-deps installs it)"
  exit 1
fi
cd "$root" || exit 1
mapfile -d '' files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
status=0
# One run over every file; clang-format names each place it would change.
if ! out=$("$tool" --style=file --dry-run --Werror "${files[@]}" 2>&1); then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$out" | cut -d: -f1 | sort -u |
    while IFS= read -r f; do echo "$f: not formatted (run: $tool -i $f)"; done
  status=1
fi
[ "$status" -eq 0 ] && echo "${#files[@]} files formatted as .clang-format says"
exit "$status"
