#!/usr/bin/env bash
# The terminal goes away while File > Dos Shell runs an interactive shell.
# Such a shell takes the terminal's foreground, so the hang-up reaches it
# alone; once it has gone, the mailer still ends as on a hang-up (kill_not
# removed, the remembered user emptied) instead of reading a dead terminal
# for ever.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install

start_in_dos_shell "Mbox: K:\\mail\\bob"
stop_terminal
for ((i = 0; i < 200; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "the mailer outlived its terminal"; }
[ -f "$INST/spool/kill_not" ] && fail "kill_not left behind"
tr -d '\r' < "$INST/kovala/KOVALA.INI" | grep -qx 'User=' || fail "User not emptied"
echo "hang-up in the shell e2e passed"
