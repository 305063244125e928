#!/usr/bin/env bash
# File > Save and File > PipeItem as a user meets them: a message saved to a
# new ".ML" file under a bare name and opened again with Mail > Mailbox; a
# message piped into "sort -r", its output readable behind "Press a key..."
# until a key brings the mailer back; and another user, after Log&in, offered
# a save file of her own, her bare name in her own folder, bob's refused.
source "$(dirname "$0")/e2e_lib.sh"
install_fixture e2e_install
printf 'carol|carol1|101|101|Carol|K:/users/carol|\n' >> "$INST/kovala/password"
cp "$INST/mail/bob" "$INST/mail/carol"
export E2E_ENV="COMSPEC=/bin/sh LC_ALL=C"
start_mailer 80 25
wait_for "Mbox: K:\\mail\\bob"

keys F10
wait_for "PipeItem"
keys s
wait_for "SAVFILE.ML"
keys C-y keep Enter
wait_for "New Save File"
keys y
wait_gone "Save Mail Message"
[ "$(head -c 3 "$INST/users/bob/keep.ML")" = $'\x01\x01\x01' ] || fail "keep.ML: $(cat -A "$INST/users/bob/keep.ML" 2>&1)"
grep -qF "Hello Bob" "$INST/users/bob/keep.ML" || fail "the message is not in keep.ML"
[ ! -e "$INST/users/keep.ML" ] || fail "the save went into the shared u_dir"

# The pipe: sort's output stays on the terminal, reversed, above the prompt.
keys F10
wait_for "PipeItem"
keys p
wait_for "Pipe Program Name:"
keys "sort -r" Enter
wait_for "Press a key..."
screen=$(screen_text)
to=$(grep -nF "To: bob@test.example" <<<"$screen" | cut -d: -f1)
subject=$(grep -nF "Subject: Hello Bob" <<<"$screen" | cut -d: -f1)
[ -n "$to" ] && [ -n "$subject" ] && [ "$to" -lt "$subject" ] || fail "not sorted in reverse: $screen"
grep -qF "Mbox: K:" <<<"$screen" && fail "the mailer came back before the key: $screen"
keys Space
wait_for "Mbox: K:\\mail\\bob"
ls "$E2E_ROOT"/kovala-work.*/ 2>/dev/null | grep -qF 'PIPE' && fail "the pipe's copy is left behind"

# The saved file, by its bare name.
keys M-m
wait_for "Toggle Mbox"
keys m
wait_for "Enter New Mailbox:"
keys keep.ml Enter
wait_for "Mbox: K:\\USERS\\BOB\\KEEP.ML"
wait_for "Hello Bob"

# Another user: her own save file is offered, not bob's last one; bob's
# folder is closed to her, and her bare name goes to her own folder.
keys M-l
wait_for "Logout"
keys Enter
wait_for "Login Prompt"
keys carol Tab carol1 Enter
wait_for "Mbox: K:\\mail\\carol"
keys F10
wait_for "PipeItem"
keys s
wait_for "Save Mail Message"
screen=$(screen_text)
grep -qF "USERS\\CAROL\\SAVFILE.ML" <<<"$screen" || fail "carol is not offered her own file: $screen"
grep -qiF "users\\bob" <<<"$screen" && fail "carol is offered bob's path: $screen"
keys C-y 'K:\users\bob\keep.ML' Enter
wait_for "lies in another user's home"
keys Enter
wait_for "Save Mail Message"
keys C-y keep Enter
wait_for "New Save File"
keys n
wait_gone "Save Mail Message"
grep -qF $'>From: alice@wonder.example (Alice)\r' "$INST/users/carol/keep" || fail "carol's keep: $(cat -A "$INST/users/carol/keep" 2>&1)"
[ "$(grep -c 'Hello Bob' "$INST/users/bob/keep.ML")" = 1 ] || fail "bob's keep.ML was written to"
keys F10
wait_for "Exit"
keys x
status=$(wait_exit)
[ "$status" = "EXIT=0" ] || fail "exit status: $status"
echo "message output e2e passed"
