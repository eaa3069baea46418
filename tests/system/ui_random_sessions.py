#!/usr/bin/env python3
"""Random user-interface sessions on the headless firmware, seeded and bounded.

Each session starts the firmware on a fresh copy of the shipped file system,
on one of the shipped models in turn, and drives it through `--script -` with
random keys, long presses, waits, telemetry values and touches on the objects
the screen reports (`objects`). Time runs on the manual clock, so a session is
the same every time its seed is the same. After each session:

  - the run ended by itself with exit code 0, within its time limit;
  - no sanitizer reported anything;
  - no file changed outside the data folder (filesystem/at9): the run's
    working folder, its HOME and its TMPDIR are all inside the session folder;
  - every model file the session wrote reads back without a console message
    (a fresh start on that model).

A failing session prints its seed and the command that replays it alone.

  ui_random_sessions.py --emu EMU --src SRC --work DIR [--seed N] [--sessions N]
                        [--steps N] [--jobs N] [--keep DIR]
"""

import argparse
import concurrent.futures
import hashlib
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import threading

NAV_KEYS = ["Left", "Right", "Up", "Down", "Return", "Escape"]
TRIM_KEYS = ["Shift+A", "Shift+Q", "Shift+D", "Shift+E", "Shift+S", "Shift+W", "Shift+F", "Shift+R"]
CONTROL_KEYS = list("rfqaedwsolp;tgyhxcvzbnm,")
WAITS = [20, 100, 300, 700, 1500, 4000]
# Telemetry ids and values a receiver might send (the GPS ids included).
TELEM_VALUES = [-2147483648, -32768, -1, 0, 1, 100, 5000, 32767, 2147483647]

SANITIZER = re.compile(r"runtime error|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|SUMMARY: ")
# Console lines of the configuration readers (model, layout, transmitter files).
PARSE_MESSAGE = re.compile(r"Failed to parse|Could not parse|Couldn't parse|Unknown|Only \d+ .* supported|"
                           r"No free element|Refused|Could not parse coordinates")
OBJECT = re.compile(r'^object: (\S+) (\d+) (\d+) (\d+) (\d+) (\S+) "')

SESSION_LIMIT_S = 120   # a session that takes longer hangs


def tree_digest(root):
    """Relative path -> content hash of every file under root."""
    files = {}
    for base, _dirs, names in os.walk(root):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = hashlib.sha1(f.read()).hexdigest()
    return files


class Run:
    """The firmware headless on a pipe: lines in, console lines collected by a reader thread."""

    def __init__(self, emu, folder, model, env):
        self.proc = subprocess.Popen(
            [emu, "--headless", "--manual-clock", "--data", folder, "--model", str(model), "--script", "-"],
            cwd=folder, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.lines = []
        self.pages = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.lines.append(line)
            if line.startswith("page: "):
                self.pages.put(len(self.lines))
        self.pages.put(None)

    def send(self, text):
        try:
            self.proc.stdin.write(text.encode())
            self.proc.stdin.flush()
            return True
        except (BrokenPipeError, OSError):
            return False

    def objects(self):
        """The objects on the screen now, or None when the run has ended."""
        if not self.send("objects\npage\n"):
            return None
        try:
            end = self.pages.get(timeout=SESSION_LIMIT_S)
        except queue.Empty:
            return None
        if end is None:
            return None
        found = []
        for line in reversed(self.lines[:end - 1]):
            if line.startswith("page: "):
                break
            m = OBJECT.match(line)
            if m:
                found.append((m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4)), int(m.group(5))))
        return found

    def finish(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            rc = self.proc.wait(timeout=SESSION_LIMIT_S)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            rc = "timeout"
        self.reader.join(timeout=10)
        return rc


def session_steps(rng, run, steps, script):
    """Drives one session; every line sent is also kept in script."""
    def send(text):
        script.append(text)
        return run.send(text)

    send("wait %d\n" % rng.choice([500, 4000]))   # on the splash page, or past it
    for _ in range(steps):
        r = rng.random()
        if r < 0.40:
            ok = send("key %s\n" % rng.choice(NAV_KEYS))
        elif r < 0.52:
            ok = send("key %s\n" % rng.choice(TRIM_KEYS + CONTROL_KEYS))
        elif r < 0.60:
            key = rng.choice(NAV_KEYS + TRIM_KEYS)
            ok = send("down %s\nwait %d\nup %s\n" % (key, rng.choice([600, 1200, 2500]), key))
        elif r < 0.86:
            script.append("objects\npage\n")
            objs = [o for o in (run.objects() or []) if o[3] > 0 and o[4] > 0]
            if not objs:
                ok = run.proc.poll() is None
                continue
            kind, x, y, w, h = rng.choice(objs)
            px, py = min(x + rng.randrange(w), 319), min(y + rng.randrange(h), 239)
            if rng.random() < 0.2:
                ok = send("touch-down %d %d\nwait %d\ntouch-up\n" % (px, py, rng.choice([700, 1500])))
            else:
                ok = send("touch %d %d\n" % (px, py))
        elif r < 0.95:
            ok = send("wait %d\n" % rng.choice(WAITS))
        else:
            ok = send("telemetry %d %d\n" % (rng.randint(1, 65), rng.choice(TELEM_VALUES)))
        if not ok:
            break
    send("power-off\n")


def read_back(emu, folder, model, env):
    """Console of a fresh start on model (a model file read back)."""
    p = subprocess.run([emu, "--headless", "--manual-clock", "--data", folder, "--model", str(model),
                        "--script", "-"], cwd=folder, env=env, input=b"wait 200\n", stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, timeout=SESSION_LIMIT_S)
    return p.returncode, p.stdout.decode("utf-8", "replace")


def run_session(args, seed, models):
    """One session; returns (seed, model, [fault, ...], console, script)."""
    rng = random.Random(seed)
    model = models[seed % len(models)]
    root = os.path.join(args.work, "s%d" % seed)
    shutil.rmtree(root, ignore_errors=True)
    data = os.path.join(root, "data")
    fs = os.path.join(data, "filesystem", "at9")
    for d in ("home", "tmp"):
        os.makedirs(os.path.join(root, d))
    shutil.copytree(os.path.join(args.src, "filesystem", "at9"), fs)
    env = dict(os.environ, HOME=os.path.join(root, "home"), TMPDIR=os.path.join(root, "tmp"))
    before = tree_digest(root)

    run = Run(args.emu, data, model, env)
    script = []
    session_steps(rng, run, args.steps, script)
    rc = run.finish()
    console = "\n".join(run.lines)

    faults = []
    if rc != 0:
        faults.append("exit code %s" % rc)
    if SANITIZER.search(console):
        faults.append("sanitizer report")
    after = tree_digest(root)
    for path in sorted(set(before) | set(after)):
        if before.get(path) != after.get(path) and not path.startswith(os.path.join("data", "filesystem", "at9", "")):
            faults.append("file outside the data folder changed: %s" % path)
    models_dir = os.path.join("data", "filesystem", "at9", "models", "")
    for path in sorted(after):
        m = re.fullmatch(r"model(\d+)\.ini", path[len(models_dir):]) if path.startswith(models_dir) else None
        if not m or before.get(path) == after[path]:
            continue
        back_rc, back = read_back(args.emu, data, int(m.group(1)), env)
        bad = [line for line in back.splitlines() if PARSE_MESSAGE.search(line) or SANITIZER.search(line)]
        if back_rc != 0 or bad:
            faults.append("%s does not read back cleanly (exit %s): %s" % (path, back_rc, "; ".join(bad[:3])))
    if faults and args.keep:
        kept = os.path.join(args.keep, "s%d" % seed)
        shutil.rmtree(kept, ignore_errors=True)
        shutil.copytree(root, kept)
        with open(os.path.join(kept, "script.txt"), "w") as f:
            f.write("".join(script))
        with open(os.path.join(kept, "out.txt"), "w") as f:
            f.write(console)
    shutil.rmtree(root, ignore_errors=True)
    return seed, model, faults, console, script


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--emu", required=True)
    ap.add_argument("--src", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--seed", type=int, default=1, help="seed of the first session (default 1)")
    ap.add_argument("--sessions", type=int, default=200)
    ap.add_argument("--steps", type=int, default=300)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--keep", help="copy the folder, script and console of a failing session here")
    args = ap.parse_args()
    args.emu = os.path.abspath(args.emu)
    models_dir = os.path.join(args.src, "filesystem", "at9", "models")
    models = sorted(int(m.group(1)) for m in (re.fullmatch(r"model(\d+)\.ini", n) for n in os.listdir(models_dir)) if m)
    shipped_before = tree_digest(os.path.join(args.src, "filesystem", "at9"))

    failed = 0
    pages = set()
    seeds = range(args.seed, args.seed + args.sessions)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for seed, model, faults, console, _script in pool.map(lambda s: run_session(args, s, models), seeds):
            pages.update(re.findall(r'^page: \d+ "([^"]*)"', console, re.M))
            if not faults:
                continue
            failed += 1
            print("FAIL: session seed %d (model %d): %s" % (seed, model, "; ".join(faults)))
            print("  replay: python3 %s --emu %s --src %s --work /tmp/replay --seed %d --sessions 1 --steps %d"
                  " --keep /tmp/replay-kept" % (sys.argv[0], args.emu, args.src, seed, args.steps))
            for line in console.splitlines()[-15:]:
                print("  | " + line)
    if tree_digest(os.path.join(args.src, "filesystem", "at9")) != shipped_before:
        print("FAIL: the shipped file system changed")
        failed += 1
    # Sessions that never leave the first pages test nothing: the keys or the touches no longer work.
    if args.sessions * args.steps >= 10000 and len(pages) < 15:
        print("FAIL: the sessions reached only %d pages" % len(pages))
        failed += 1
    print("%d sessions of %d steps (seeds %d..%d, models %s): %d pages reached, %d failed"
          % (args.sessions, args.steps, args.seed, args.seed + args.sessions - 1,
             ",".join(map(str, models)), len(pages), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
