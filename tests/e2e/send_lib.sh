# Shared by the two Mail > Send runs: the fixture installation, the steps
# through the header dialog and the editor, and the expected header.

# spool_hash TEXT: the DOS name the spool gives a spool name without its kind
# letter and dot (letters and digits only).
spool_hash() {
  local text=$1 alpha='abcdefghijklmnopqrstuvwxyz0123456789' i c p j
  local -a h=(0 0 0)
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    c=${c,,}
    p=${alpha%%"$c"*}
    p=${#p}
    j=$(((i + 1) % 3))
    h[j]=$(((h[j] * 52 + p + 1) & 0xffff))
  done
  printf '%04x%04x.%02x' "${h[0]}" "${h[1]}" $((h[2] & 0xff))
}

BODY=$'Hello there.\nSecond line.\n'

# Mail > Send to a local user and a remote one routed through the domain
# file, Cc a system alias key, Bcc a neighbour's user; the text typed and
# left with File > Exit (Saves).
send_message() {
  mkdir -p "$INST/users/bob" "$INST/users/ann" "$INST/users/root"
  start_mailer
  wait_for "Mbox: K:\\mail\\bob"
  keys M-m
  wait_for "Toggle Mbox"
  keys s
  wait_for "Send Mail Header"
  keys "ann joe@far.dom" Tab Plans Tab team Tab sue@bar
  wait_for "sue@bar"
  keys Enter
  wait_for "Ln    1/   1"
  keys "Hello there." Enter "Second line."
  wait_for "Second line."
  keys M-f
  wait_for "Exit (Saves)"
  keys x
}

# wait_file FILE: waits until the file has bytes (the send writes the saved
# copy last).
wait_file() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  fail "never written: $1"
}

# header_of FILE: the header of the first record of a mailbox file (the
# lines between the separator and the empty line), ended by its line feed.
header_of() {
  awk 'NR == 1 { next } /^$/ { exit } { print }' "$1"
}

# check_header HEADER: the header the composition wrote, line by line; the
# date and the Message-ID's time and process id are checked for their form.
check_header() {
  local header=$1 date id
  date=$(sed -n 's/^Date: //p' <<<"$header")
  [[ $date =~ ^[A-Z][a-z]{2},\ [0-9]{2}\ [A-Z][a-z]{2}\ [0-9]{2}\ [0-9]{2}:[0-9]{2}\ [A-Z]+$ ]] ||
    fail "date text: $date"
  id=$(sed -n 's/^Message-ID: //p' <<<"$header")
  [[ $id =~ ^\<0101\.[0-9]{14}\.[0-9]+@test\.example\>$ ]] || fail "Message-ID: $id"
  local expected="From bob@test.example $date
To: ann,joe@far.dom
Subject: Plans
Date: $date
From: bob@test.example   (Bob Tester)
Reply-To: bob@test.example
Cc: ann,root
Organization: Test Lab
X-Mailer:  Kovala/uucp Version 1.27
Message-ID: $id"
  [ "$header" = "$expected" ] || fail "header:
$header
expected:
$expected"
}

# same_bytes FILE TEXT: the file holds exactly TEXT.
same_bytes() {
  cmp -s "$1" <(printf '%s' "$2") || fail "$1 differs:
$(cat -A "$1")
expected:
$(printf '%s' "$2" | cat -A)"
}
