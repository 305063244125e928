#!/usr/bin/env bash
# A user queues a file send and a poll through the Xfer menu, opens
# Mail > Status, deletes one request line and one whole command file, and
# the spool tree holds exactly what is left.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
printf '# neighbours\nbar Any COM1\nfoo Evening COM1\ntesthost local\n' > "$INST/kovala/systems"
printf '\000\000' > "$INST/kovala/sequence"
mkdir -p "$INST/files" "$INST/spool/foo/C"
echo first > "$INST/files/a.txt"
echo second > "$INST/files/b.txt"
start_mailer 80 25
wait_for "Mbox:"

# Xfer > Send: list K:\files, mark both files, Add, Ok.
keys M-x
wait_for "Execute"
keys s
wait_for "Transfer - Send"
keys BSpace BSpace BSpace 'K:\files\*.*' Enter
wait_for 'K:\files\b.txt'
keys Tab Tab Tab Space Down Space M-a
tagged_twice() { [ "$(screen_text | grep -o 'K:\\files\\b.txt' | wc -l)" -eq 2 ]; }
wait_until "both files tagged" tagged_twice
keys M-o
wait_gone "Transfer - Send"

# Xfer > Poll of foo.
keys M-x
wait_for "Execute"
keys p
wait_for "Poll Kovala TSR"
keys Down Enter
wait_gone "Poll Kovala TSR"

# Mail > Status lists both jobs.
keys M-m
wait_for "Undelete"
keys t
wait_for "MailBox Status Display"
wait_for "S K:/files/b.txt ~ bob - D.0 0666 bob"
wait_for "C. File:  C.0"
wait_for "P /dev/null ~ cron - /dev/null 666"

# The second send line (fourth row): dropped without a question.
keys Down Down Down M-d
wait_gone "K:/files/b.txt"
# The bar stays on the fourth row (now foo's System row); the poll file's
# row is the next one.
keys Down M-d
wait_for "delete the Entire C. File"
keys y
wait_gone "C. File:  C.0"
wait_for "S K:/files/a.txt ~ bob - D.0 0666 bob"
keys M-c
wait_gone "MailBox Status Display"
keys F10
wait_for "Quit (Update)"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"

# What is left: the send job with its one line, rewritten with CR LF.
files=$(cd "$INST/spool" && find . -type f ! -name got_mail ! -name kill_not | sort)
[ "$(echo "$files" | wc -l)" -eq 1 ] || fail "spool tree holds: $files"
case "$files" in ./bar/C/*) ;; *) fail "the send job is not in bar/C: $files" ;; esac
printf 'S K:/files/a.txt ~ bob - D.0 0666 bob\r\n' > "$E2E_ROOT/want"
cmp -s "$INST/spool/$files" "$E2E_ROOT/want" || { od -c "$INST/spool/$files"; fail "send job"; }
[ -z "$(ls -A "$INST/spool/foo/C")" ] || fail "poll file left in foo/C"
[ "$(cat "$INST/files/b.txt")" = second ] || fail "the local file was touched"
echo "jobs e2e passed"
