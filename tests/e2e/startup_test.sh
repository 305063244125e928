#!/usr/bin/env bash
# Starts the mailer in a real terminal, opens menus with Alt hot keys, shows
# About, leaves with File > Exit and checks the files left behind.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
: > "$INST/spool/got_mail"
start_mailer 80 25

wait_for "Kovala/uucp (V1.27)"
wait_for "Mbox: "
# kill_not is made once the user is in, right after got_mail is removed.
wait_until "kill_not made while the mailer runs" test -f "$INST/spool/kill_not"
[ -f "$INST/spool/got_mail" ] && fail "got_mail was not removed"

keys M-m
wait_for "Toggle Mbox"
keys Escape
keys M-h
wait_for "About..."
keys a
wait_for "About Kovala/uucp"
wait_for "Version 1.27"
keys Enter
wait_gone "About Kovala/uucp"

keys F10  # Alt-F is Forward in the mailbox list
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
[ -f "$INST/spool/kill_not" ] && fail "kill_not left behind"
tr -d '\r' < "$INST/kovala/KOVALA.INI" | grep -qx 'User=' || fail "User not emptied: $(cat "$INST/kovala/KOVALA.INI")"
[ -f "$INST/kovala/KOVALA.BAK" ] || fail "KOVALA.BAK missing"
echo "startup e2e passed"
