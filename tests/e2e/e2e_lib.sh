# Helpers for the end-to-end tests: a copy of a fixture installation with
# drive K: mapped onto it, and a tmux session running the real mailer.
set -euo pipefail
: "${KV_SOURCE_DIR:?}" "${KV_BINARY_DIR:?}"
command -v tmux >/dev/null || { echo "tmux missing: run scripts/install-deps"; exit 1; }

E2E_ROOT=$(mktemp -d /tmp/kve2e.XXXXXX)
E2E_SESSION="kv$$_$RANDOM"
export TMUX_TMPDIR="$E2E_ROOT/tmux"
mkdir -p "$TMUX_TMPDIR"
cleanup() {
  tmux kill-server 2>/dev/null || true
  # A private print server (tests/fixtures/print_server) started by the test.
  if declare -F print_server_stop >/dev/null; then print_server_stop; fi
  rm -rf "$E2E_ROOT"
}
trap cleanup EXIT

# install_fixture NAME: copies tests/fixtures/NAME to $E2E_ROOT/inst
install_fixture() {
  INST="$E2E_ROOT/inst"
  cp -R "$KV_SOURCE_DIR/tests/fixtures/$1" "$INST"
  # git keeps no empty directories: make the installation's own.
  mkdir -p "$INST/spool" "$INST/users" "$INST/pub" "$INST/bin" "$INST/mail"
}

# start_mailer [COLS ROWS]: runs build/mailer in a detached tmux session; when
# it ends, its exit status goes to $E2E_ROOT/exit and the terminal's modes to
# $E2E_ROOT/stty. E2E_BEFORE, when set, is a line printed on the terminal
# before the mailer starts; $E2E_ENV adds environment assignments
# ("NAME=value ...").
start_mailer() {
  local cols=${1:-80} rows=${2:-25}
  tmux new-session -d -s "$E2E_SESSION" -x "$cols" -y "$rows" \
    "cd '$INST' && ${E2E_BEFORE:+echo '$E2E_BEFORE' &&} env TERM=xterm-256color TMPDIR='$E2E_ROOT' KOVALA_DRIVE_K='$INST' KOVALA='K:\\kovala' ${E2E_ENV:-} '$KV_BINARY_DIR/mailer'; s=\$?; stty -a > '$E2E_ROOT/stty' 2>&1; echo EXIT=\$s > '$E2E_ROOT/exit'; sleep 30"
}

screen_text() { tmux capture-pane -p -t "$E2E_SESSION"; }

# wait_for TEXT [SECONDS]: waits until the screen shows TEXT
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if screen_text | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: screen never showed: $text"
  screen_text
  exit 1
}

# wait_gone TEXT [SECONDS]: waits until the screen no longer shows TEXT
wait_gone() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! screen_text | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: screen kept showing: $text"
  screen_text
  exit 1
}

# wait_until WHAT COMMAND...: waits until COMMAND succeeds (it reads the
# screen itself); WHAT names the condition in the failure report.
wait_until() {
  local what=$1 i
  shift
  for ((i = 0; i < 200; i++)); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  echo "FAIL: never true: $what"
  screen_text
  exit 1
}

# screen_row N: row N (1-based) of the screen
screen_row() { screen_text | sed -n "${1}p"; }

# stop_terminal: ends the tmux server and waits until it is gone, so that
# the next start_mailer gets a server of its own (a new session sent to a
# server still shutting down is lost with it).
stop_terminal() {
  local i
  tmux kill-server 2>/dev/null || true
  for ((i = 0; i < 200; i++)); do
    case "$(tmux ls 2>&1)" in
      *"no server running"* | *"error connecting"*) return 0 ;;
    esac
    sleep 0.05
  done
  fail "the tmux server did not end"
}

# mailer_pid: the process id of the running mailer (the pane's shell runs it)
mailer_pid() { pgrep -P "$(tmux display -p -t "$E2E_SESSION" '#{pane_pid}')" -x mailer; }

# start_in_dos_shell LISTED: starts the mailer with bash as its shell, waits
# for the list to show LISTED, opens File > Dos Shell and waits for the
# shell's prompt (the shell then has the terminal's foreground); sets pid to
# the mailer's process id.
start_in_dos_shell() {
  tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    "cd '$INST' && env -u COMSPEC TERM=xterm-256color SHELL=/bin/bash KOVALA_DRIVE_K='$INST' KOVALA='K:\\kovala' '$KV_BINARY_DIR/mailer'; sleep 30"
  wait_for "$1"
  pid=$(mailer_pid)
  [ -n "$pid" ] || fail "no mailer process"
  keys F10
  wait_for "Dos Shell"
  keys d
  wait_for "type exit to return to the mailer"
  wait_until "the shell's prompt" bash -c "tmux capture-pane -p -t '$E2E_SESSION' | grep -q '[#$] *$'"
}

# pane_flag NAME: a tmux format flag of the pane (alternate_on, mouse_any_flag)
pane_flag() { tmux display -p -t "$E2E_SESSION" "#{$1}"; }

keys() { tmux send-keys -t "$E2E_SESSION" "$@"; }

wait_exit() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -f "$E2E_ROOT/exit" ] && { cat "$E2E_ROOT/exit"; return 0; }
    sleep 0.05
  done
  echo "FAIL: mailer did not exit"
  screen_text
  exit 1
}

fail() { echo "FAIL: $*"; exit 1; }

# terminate_without_configuration WHERE: takes the configuration directory
# away from under the running mailer and sends it SIGTERM; the shutdown step
# that rewrites the INI then fails and reports it, and the program must still
# end by the signal (status 143) within 10 s and remove kill_not. WHERE names
# the state in the failure report.
terminate_without_configuration() {
  local pid i status
  pid=$(mailer_pid)
  [ -n "$pid" ] || fail "no mailer process"
  rm -r "$INST/kovala"
  kill -TERM "$pid"
  for ((i = 0; i < 200; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; fail "the mailer waits for an answer after SIGTERM $1"; }
  status=$(wait_exit)
  [ "$status" = "EXIT=143" ] || fail "exit status $status"
  [ -f "$INST/spool/kill_not" ] && fail "kill_not left behind"
  return 0
}
