#!/usr/bin/env bash
# Runs scripts/setup.sh against stand-ins for dpkg-query, id, sudo and apt-get on a PATH of their
# own: as root, as a user with sudo, and as a user without it, with two packages missing.
set -euo pipefail
setup="$1/scripts/setup.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL ($1): $2"
  failures=$((failures + 1))
}

# make_path <uid> <with sudo: yes|no>: a PATH directory whose commands log to $scratch/calls.
make_path() {
  local bin="$scratch/bin"
  rm -rf "$bin" && mkdir -p "$bin"
  : >"$scratch/calls"
  for tool in grep env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  cat >"$bin/dpkg-query" <<STUB
#!$BASH
case "\${!#}" in clang-format|xvfb) exit 1 ;; esac
printf 'install ok installed'
STUB
  printf '#!%s\necho %s\n' "$BASH" "$1" >"$bin/id"
  printf '#!%s\necho "apt-get $*" >>"%s/calls"\n' "$BASH" "$scratch" >"$bin/apt-get"
  if [ "$2" = yes ]; then
    printf '#!%s\necho sudo >>"%s/calls"\nexec "$@"\n' "$BASH" "$scratch" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
}

run_setup() {
  set +e
  PATH="$scratch/bin" "$BASH" "$setup" >"$scratch/out" 2>&1
  status=$?
  set -e
}

install_line="apt-get install -y --no-install-recommends clang-format xvfb"

for user in root sudo-user plain-user; do
  case "$user" in
    root) make_path 0 no ;;
    sudo-user) make_path 1000 yes ;;
    plain-user) make_path 1000 no ;;
  esac
  run_setup
  calls="$(cat "$scratch/calls")"
  if [ "$user" = plain-user ]; then
    [ "$status" -ne 0 ] || fail "$user" "exit status 0 without a way to install"
    grep -qx "Missing Debian packages: clang-format xvfb" "$scratch/out" ||
      fail "$user" "the missing packages are not listed"
    grep -qF "su -c 'apt-get update && $install_line'" "$scratch/out" ||
      fail "$user" "the install command is not printed"
    [ -z "$calls" ] || fail "$user" "ran: $calls"
  else
    expected="apt-get update"$'\n'"$install_line"
    [ "$user" = sudo-user ] && expected="sudo"$'\n'"apt-get update"$'\n'"sudo"$'\n'"$install_line"
    [ "$status" -eq 0 ] || fail "$user" "exit status $status"
    [ "$calls" = "$expected" ] || fail "$user" "ran: $calls"
  fi
  if [ "$failures" -ne 0 ]; then
    echo "--- output as $user:"
    cat "$scratch/out"
    exit 1
  fi
done
echo "setup.sh: root and sudo install, a plain user is told what to run"
