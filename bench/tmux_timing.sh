#!/usr/bin/env bash
# Times the real program in a real terminal: tmux 80x25, a mailbox of the
# benchmarks' generator (200 000 messages, about 1 GB), from the start of
# the mailer to the list on the screen, and File > Quit (Update) (the whole
# mailbox rewritten, its old file kept as the backup) to the end of the
# program, beside `wc -l` and `cp` + an fsync of the copy (`sync FILE`) of
# the same file. Not part of make bench: it needs a terminal multiplexer
# and takes about a minute.
#   bench/tmux_timing.sh MAILER MAILBOX
# MAILER is build-bench/mailer (a release build), MAILBOX the generated file
# (KV_BENCH_DIR/generated-200000 once program_bench or mailbox_bench ran).
set -euo pipefail
mailer=$(readlink -f "$1")
source=$(readlink -f "$2")
root=$(mktemp -d /tmp/kvtiming.XXXXXX)
export TMUX_TMPDIR="$root/tmux"
mkdir -p "$TMUX_TMPDIR" "$root/inst/kovala" "$root/inst/mail" "$root/inst/spool" \
  "$root/inst/users/bench"
session="kvtiming$$"
cleanup() { tmux kill-server 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT
printf '[Paths]\r\nKovalaPath=K:/kovala\r\nMail=K:/mail\r\nu_dir=K:/users\r\nSpool=K:/spool\r\n\r\n[Config]\r\nUser=bench\r\nLoginAlways=0\r\nLogoutExit=0\r\n' \
  > "$root/inst/kovala/KOVALA.INI"
printf 'bench|bench|500|500|Bench|K:/users/bench|\r\n' > "$root/inst/kovala/password"
cp "$source" "$root/inst/mail/bench"
sync
cat "$root/inst/mail/bench" > /dev/null
count=$(grep -c $'^\x01\x01\x01' "$root/inst/mail/bench" || true)

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }
wc_start=$(now); wc -l "$root/inst/mail/bench" > /dev/null; wc_end=$(now)
sync
cp_start=$(now); cp "$root/inst/mail/bench" "$root/copy" && sync "$root/copy"; cp_end=$(now)
rm -f "$root/copy"; sync

start=$(now)
tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$root/inst' && env TERM=xterm-256color KOVALA_DRIVE_K='$root/inst' KOVALA='K:\\kovala' '$mailer'; echo \$? > '$root/exit'; sleep 30"
# The list is on the screen when the status line shows the message count.
until tmux capture-pane -p -t "$session" 2>/dev/null | grep -qF "/$count"; do sleep 0.01; done
listed=$(now)
tmux send-keys -t "$session" F10
until tmux capture-pane -p -t "$session" | grep -qF "Quit (Update)"; do sleep 0.01; done
tmux send-keys -t "$session" q
saving=$(now)
until [ -s "$root/exit" ]; do sleep 0.01; done
ended=$(now)
echo "messages: $count, $(stat -c %s "$root/inst/mail/bench.bak") bytes"
echo "open in tmux: $(elapsed "$start" "$listed") s; wc -l: $(elapsed "$wc_start" "$wc_end") s"
echo "Quit (Update) in tmux: $(elapsed "$saving" "$ended") s; cp + fsync of the copy: $(elapsed "$cp_start" "$cp_end") s"
