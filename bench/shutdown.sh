#!/usr/bin/env bash
# The time from SIGTERM (a logout or shutdown) to the app's exit, with a few
# documents open in their windows, each with typing not yet saved: the app
# saves every document, as its Quit does, then exits. The peer in the same
# run: the same windows with nothing to save. A desktop gives a program
# 2 to 3 s before it kills it.
#
#   bench/shutdown.sh [--runs N] [--documents N] [--kilobytes N]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=7
documents=4
kilobytes=1024
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --documents) documents=$2; shift 2 ;;
    --kilobytes) kilobytes=$2; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

cmake --preset default >/dev/null
cmake --build --preset default --target shutdown_bench >/dev/null || { echo "build failed" >&2; exit 1; }
bench=$PWD/build/default/bench/shutdown/shutdown_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$bench" "$work" "$runs" "$documents" "$kilobytes" <<'PY'
import os, signal, statistics, subprocess, sys, time
bench, work, runs, documents, kilobytes = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
line = "A line of *Markdown* with `code`, a [link](https://example.com) and Grüße ✓.\n"
text = (line * (kilobytes * 1024 // len(line.encode()) + 1)).encode()[:kilobytes * 1024]
text = text[:text.rfind(b"\n") + 1]

def run(untouched, round_):
    home = os.path.join(work, f"{'untouched' if untouched else 'typed'}-{round_}")
    folders = {name: os.path.join(home, name) for name in ("Documents", "data", "config", "cache", "runtime")}
    for folder in folders.values():
        os.makedirs(folder, mode=0o700)
    paths = []
    for n in range(documents):
        path = os.path.join(folders["Documents"], f"Document {n + 1}.md")
        with open(path, "wb") as file:
            file.write(text)
        paths.append(path)
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen", DIDUDUV_DOCUMENTS_DIR=folders["Documents"],
                       DIDUDUV_DATA_DIR=folders["data"], XDG_CONFIG_HOME=folders["config"],
                       XDG_CACHE_HOME=folders["cache"], XDG_DATA_HOME=folders["data"],
                       XDG_RUNTIME_DIR=folders["runtime"])
    arguments = [bench, os.path.join(folders["config"], "Diduduv.ini")] + (["--untouched"] if untouched else []) + paths
    process = subprocess.Popen(arguments, env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if process.stdout.readline().strip() != b"ready":
        sys.exit("the app did not get ready")
    time.sleep(1.0)  # the recovery copies of the typing are written meanwhile, as at a real logout
    start = time.monotonic()
    process.send_signal(signal.SIGTERM)
    status = process.wait(timeout=60)
    elapsed = time.monotonic() - start
    saved = all(open(path, "rb").read().endswith(b"Typed just before the logout.") != untouched for path in paths)
    return elapsed, status, saved

results = {False: [], True: []}
for round_ in range(runs):
    for untouched in (False, True):
        elapsed, status, saved = run(untouched, round_)
        if status != 0 or not saved:
            sys.exit(f"run {round_} ({'untouched' if untouched else 'typed'}): exit status {status}, saved {saved}")
        results[untouched].append(elapsed)
typed, untouched = statistics.median(results[False]), statistics.median(results[True])
print(f"SIGTERM to exit, {documents} windows with a {kilobytes} KiB document each, {runs} runs:")
print(f"- with typing to save: {typed * 1000:.0f} ms median, {max(results[False]) * 1000:.0f} ms at most"
      f" ({'within' if max(results[False]) < 2 else 'OVER'} 2 s)")
print(f"- peer, nothing to save: {untouched * 1000:.0f} ms median; saving costs {typed / untouched:.2f}x")
PY
