#!/usr/bin/env bash
# A step of the signal shutdown that fails and reports it (here the INI
# cannot be rewritten: the configuration directory went from under the
# mailer) does not wait for an answer: the program still ends by the
# signal and removes kill_not.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
pid=$(mailer_pid)
[ -n "$pid" ] || fail "no mailer process"
rm -r "$INST/kovala"
kill -TERM "$pid"
for ((i = 0; i < 200; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "the mailer waits for an answer after SIGTERM"; }
status=$(wait_exit)
[ "$status" = "EXIT=143" ] || fail "exit status $status"
[ -f "$INST/spool/kill_not" ] && fail "kill_not left behind"
echo "signal notice e2e passed"
