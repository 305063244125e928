#!/usr/bin/env bash
# SIGTERM and a hang-up end the mailer as File > Exit does: the mailbox is
# not saved, kill_not is gone, LogoutExit clears the remembered user, and
# the terminal gets its modes, its screen and its mouse back.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
cp "$INST/mail/bob" "$E2E_ROOT/bob.before"

check_files() {
  [ -f "$INST/spool/kill_not" ] && fail "$1: kill_not left behind"
  tr -d '\r' < "$INST/kovala/KOVALA.INI" | grep -qx 'User=' || fail "$1: User not emptied"
  cmp -s "$INST/mail/bob" "$E2E_ROOT/bob.before" || fail "$1: the mailbox was rewritten"
  [ -f "$INST/mail/bob.bak" ] && fail "$1: the mailbox was saved"
  return 0
}

# SIGTERM with a message window open and a message marked deleted.
start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
keys M-m
wait_for "Undelete"
keys d
wait_for "∙D∙∙"
keys M-r
wait_for "Msg: 01/"
[ "$(pane_flag mouse_any_flag)" = 1 ] || fail "mouse reporting was never on"
pid=$(mailer_pid)
[ -n "$pid" ] || fail "no mailer process"
kill -TERM "$pid"
status=$(wait_exit)
[ "$status" = "EXIT=143" ] || fail "SIGTERM: exit status $status"
check_files SIGTERM
grep -qE '(^| )icanon( |$)' "$E2E_ROOT/stty" && grep -qE '(^| )echo( |$)' "$E2E_ROOT/stty" \
  || fail "terminal modes not restored: $(cat "$E2E_ROOT/stty")"
[ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"
[ "$(pane_flag mouse_any_flag)" = 0 ] || fail "mouse reporting left on"
stop_terminal
rm -f "$E2E_ROOT/exit"

# A hang-up: the terminal goes away under the running mailer.
sed -i -E 's/^User=(\r?)$/User=bob\1/' "$INST/kovala/KOVALA.INI"
start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"
pid=$(mailer_pid)
[ -n "$pid" ] || fail "no mailer process"
stop_terminal
for ((i = 0; i < 200; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "the mailer outlived its terminal"
check_files SIGHUP
echo "signal e2e passed"
