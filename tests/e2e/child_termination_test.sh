#!/usr/bin/env bash
# The mailer ends promptly for SIGTERM or a hang-up while a child program
# runs, even when the child does not end for the signal handed on to it:
# an interactive shell ignores SIGTERM (it is sent a hang-up next), and a
# program that ignores both is left running once it has had its time.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
sed -i 's/^User=bob/User=root/' "$INST/kovala/KOVALA.INI"
mv "$INST/mail/bob" "$INST/mail/root"
printf '#!/bin/sh\ntrap "" HUP TERM\necho sysinst-IGNORING\nexec sleep 20\n' > "$INST/bin/sysinst.exe"
chmod +x "$INST/bin/sysinst.exe"

# alive PID: the process exists and has not ended (a zombie waiting for its
# reaper has ended).
alive() { [ -r "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }

# gone_soon PID WHAT: the process ends within 2 seconds.
gone_soon() {
  local i
  for ((i = 0; i < 40; i++)); do
    alive "$1" || return 0
    sleep 0.05
  done
  kill -9 "$1"
  fail "$2: the mailer was still running 2 s later"
}

check_files() {
  [ -f "$INST/spool/kill_not" ] && fail "$1: kill_not left behind"
  tr -d '\r' < "$INST/kovala/KOVALA.INI" | grep -qx 'User=' || fail "$1: User not emptied"
  return 0
}

# SIGTERM while File > Dos Shell runs an interactive shell.
start_in_dos_shell "Mbox: K:\\mail\\root"
kill -TERM "$pid"
gone_soon "$pid" "SIGTERM under the shell"
check_files "SIGTERM under the shell"
stop_terminal

# The terminal goes away while Install runs a program that ignores the
# hang-up and SIGTERM.
sed -i -E 's/^User=(\r?)$/User=root\1/' "$INST/kovala/KOVALA.INI"
start_mailer 80 25
wait_for "Mbox: K:\\mail\\root"
pid=$(mailer_pid)
[ -n "$pid" ] || fail "no mailer process"
keys M-i
wait_for "sysinst-IGNORING"
child=$(pgrep -P "$pid" -x sleep || true)
[ -n "$child" ] || fail "the install program is not running"
tmux kill-server
gone_soon "$pid" "hang-up under a program that ignores it"
check_files "hang-up under a program that ignores it"
kill -9 "$child" 2>/dev/null || true
echo "child termination e2e passed"
