#!/usr/bin/env bash
# A killed terminal while a message is written, with a shutdown step that
# fails and reports it (the INI cannot be rewritten at the end: LogoutExit
# clears the remembered user): nothing waits for a key that nobody can give.
# The process is gone within 2 s, its report of the step is in the trace
# file, and the next composition offers the text.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
printf '\x01\x00' > "$INST/kovala/sequence"
TRACE="$E2E_ROOT/trace.txt"
E2E_ENV="KOVALA_WRITE_FAULT=1,KOVALA.INI KOVALA_TRACE='$TRACE'"
start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Subject:"
keys "alice@wonder.example" Tab "Kept text" Enter
wait_for "[Ln    1/   1  Col    1  Ins]"
keys "Half a message"
wait_for "Half a message"
pid=$(mailer_pid)
[ -n "$pid" ] || fail "no mailer process"
tmux kill-session -t "$E2E_SESSION"
for ((i = 0; i < 40; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  state=$(ps -o stat=,pcpu= -p "$pid")
  kill -9 "$pid"
  fail "the mailer outlived its terminal by 2 s (state $state)"
fi
grep -q "KOVALA.INI" "$TRACE" || fail "the failed INI rewrite is not in the trace: $(cat "$TRACE" 2>/dev/null)"

# The lock of the checkpoint went with the process: the text is offered.
stop_terminal
rm -f "$E2E_ROOT/exit"
E2E_ENV=""
sed -i 's/^User=\r$/User=bob\r/' "$INST/kovala/KOVALA.INI"
start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
keys M-m
wait_for "Toggle Mbox"
keys s
wait_for "Unfinished Message"
wait_for "Half a message"
keys Escape
wait_gone "Unfinished Message"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "dead terminal notice e2e passed"
