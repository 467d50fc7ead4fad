#!/usr/bin/env bash
# Runs the simulator on one end-to-end case in a scratch folder and compares its
# whole console output (standard output and standard error) with the expected
# text, and the files it wrote with those of "expected_files/" when the case has it.
set -u
program=$1 case=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch"
[ -d "$case/files" ] && cp -r "$case/files/." "$scratch/"
args=(-nokmt)
if [ -f "$case/args" ]; then
  mapfile -t args < "$case/args"
fi
input=/dev/null
[ -f "$case/input" ] && input=$case/input
# Optional "env": NAME=VALUE lines, set for the run.
environment=()
[ -f "$case/env" ] && mapfile -t environment < "$case/env"
( cd "$scratch" && env LC_ALL=C "${environment[@]}" timeout 60 "$program" "${args[@]}" < "$input" > "$scratch/.actual" 2>&1 )
status=$?
if [ -f "$case/status" ]; then expected_status=$(cat "$case/status"); else expected_status=0; fi
if ! cmp -s "$case/expected" "$scratch/.actual"; then
  echo "console output differs from $case/expected:"
  diff -u "$case/expected" "$scratch/.actual" | head -n 80
  exit 1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  exit 1
fi
# Optional "expected_files/": files the run must have written in the scratch folder.
if [ -d "$case/expected_files" ]; then
  for expected_file in "$case/expected_files"/*; do
    written=$scratch/$(basename "$expected_file")
    if ! cmp -s "$expected_file" "$written"; then
      echo "file $(basename "$expected_file") differs from $expected_file:"
      diff -u "$expected_file" "$written" | head -n 40
      exit 1
    fi
  done
fi
