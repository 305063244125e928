#!/usr/bin/env bash
# scripts/run-demo: a fresh copy of the demo with its jobs aged as the demo
# describes them, and --again, which starts on the copy that is there.
set -euo pipefail
src="${KV_SOURCE_DIR:?}"
scratch="$(mktemp -d /tmp/run_demo_test.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

# The script works below its own directory's parent: a tree of its own here.
mkdir -p "$scratch/top/scripts" "$scratch/build"
cp "$src/scripts/run-demo" "$scratch/top/scripts/"
cp -R "$src/demo" "$scratch/top/demo"
# A stand-in mailer that tells where it runs and leaves a file there.
cat >"$scratch/build/mailer" <<'MAILER'
#!/usr/bin/env bash
echo "$PWD $KOVALA $KOVALA_DRIVE_K" >"$PWD/started"
echo "work of a session" >>"$PWD/session-file"
MAILER
chmod +x "$scratch/build/mailer"

fail() { echo "FAIL: $*" >&2; exit 1; }
run="$scratch/top/demo-run"

"$scratch/top/scripts/run-demo" "$scratch/build"
[ "$(cat "$run/started")" = "$run K:\\kovala $run" ] || fail "environment: $(cat "$run/started")"

# Ages, in seconds, with a margin for a slow machine.
now=$(date +%s)
age_of() { echo $((now - $(stat -c %Y "$run/spool/$1"))); }
check_age() {
  local age
  age=$(age_of "$1")
  [ "$age" -ge "$2" ] && [ "$age" -le $(($2 + 120)) ] || fail "$1 is $age s old, not $2"
}
check_age nordhub/C/c27f3446.df $((5 * 3600 + 2 * 60))
check_age nordhub/D/e8b2a9ee.fb $((5 * 3600 + 2 * 60))
check_age nordhub/C/c27f3446.e0 $((27 * 3600))
check_age oakbox/C/792f4979.b7 $((100 * 60))
check_age oakbox/D/e8b3a9e9.fb $((100 * 60))
check_age oakbox/C/C.0 $((25 * 60))

# --again keeps the copy and what the first session left in it.
"$scratch/top/scripts/run-demo" --again "$scratch/build"
[ "$(wc -l <"$run/session-file")" -eq 2 ] || fail "--again did not keep the copy"
check_age oakbox/C/C.0 $((25 * 60))

# Without it the copy is made anew.
"$scratch/top/scripts/run-demo" "$scratch/build"
[ "$(wc -l <"$run/session-file")" -eq 1 ] || fail "a plain run kept the old copy"
echo "run-demo: ok"
