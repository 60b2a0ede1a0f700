#!/usr/bin/env python3
"""How fast and how big the phone is, as ratios measured side by side in one run.

Every figure is a pair of runs of the same executable: the one being measured and its
baseline. The pairs are run in rounds; in each round every pair runs both of its sides,
in turn, alternating which side goes first, so that the noise of a shared machine falls
on both alike. A figure is the median of the round ratios, with their spread (the
middle half of the rounds, 25th to 75th percentile), and the medians of the sides.

    bench/bench.py [--build DIR] [--against DIR] [--rounds N] [--only NAME[,NAME...]] [--list]

With --against, every pair also runs on a second build (another branch's release) in the
same rounds, in turn with the first, and each figure is printed for both builds.

It prints one line a figure and exits 0; a run that fails is reported with its command
and the bench exits 1. It is not a test: nothing checks its figures.

To add a figure, add a Pair to PAIRS below.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, List, Optional

ROOT = Path(__file__).resolve().parent.parent

# The README's road of one edit, as a script.
ONE_EDIT = ("down down down down action down down 6 4 5 down action "
            "action down action down action down action down action down soft1 soft1")
CANCEL = "soft2 4"  # Menu > Cancel: the editor ends without saving
WEEK_MS = 7 * 24 * 60 * 60 * 1000


def four_weeks_of_rings():
    # Done schedules the three daily alarms of daily-alarms.reg (none is due any more on the
    # first evening); each of the 84 rings is then met at its minute and dismissed.
    words = ["soft1"]
    first = time.mktime((2026, 12, 19, 12, 0, 0, 0, 0, -1))
    for day in range(28):
        date = time.strftime("%Y-%m-%d", time.localtime(first + day * 86400))
        words += ['at:"%s %s" soft1' % (date, at) for at in ("07:00", "12:30", "19:45")]
    return Run(["--memory", "--time", "2026-12-18 20:00", "--import", str(ROOT / "bench" / "daily-alarms.reg"),
                "--keys", " ".join(words)])


def presses(n):
    return " ".join(["down", "up"] * (n // 2) + ["down"] * (n % 2))


def typing(n):
    # The first Down reaches the first alarm's description; the caret is at its end.
    return 'down text:"' + "x" * n + '" ' + CANCEL


@dataclass
class Run:
    """One process: its arguments to velun-alarms (or a program of the build), and how it ends."""
    args: List[str]
    program: str = "velun-alarms"
    window: bool = False  # a window session, ended with SIGTERM once its window is up
    files: dict = field(default_factory=dict)  # files it reads, made in its folder: name -> text

    def command(self, build: Path) -> List[str]:
        return [str(build / self.program)] + self.args


@dataclass
class Pair:
    name: str        # what the figure says
    measured: Run
    baseline: Run
    metric: str = "time"  # "time" (wall clock, ms) or "rss" (peak resident size, MB)
    note: str = ""


def registry_import(name, keys_n, values_n):
    """A run that imports keys_n keys of values_n values each, then cancels the editor."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for k in range(keys_n):
        lines.append("[HKEY_LOCAL_MACHINE\\Software\\Bench\\%d]" % k)
        lines += ['"Value%d"=dword:%08x' % (v, v) for v in range(values_n)]
        lines.append("")
    return keys(CANCEL, "--import", name, files={name: "\n".join(lines) + "\n"})


def keys(script, *extra, files=None):
    return Run(["--memory", "--time", "2026-12-18 07:00", *extra, "--keys", script], files=files or {})


PAIRS = [
    Pair("one-edit script / --version", keys(ONE_EDIT), Run(["--version"]),
         note="start-up floor"),
    Pair("1000 presses / 10 presses", keys(presses(1000) + " " + CANCEL), keys(presses(10) + " " + CANCEL)),
    Pair("typing 10000 / typing 1000", keys(typing(10000)), keys(typing(1000))),
    Pair("a week of waiting behind the editor / none", keys("wait:%d %s" % (WEEK_MS, CANCEL)), keys(CANCEL),
         note="virtual time, the home screen covered"),
    Pair("four weeks of rings / one-edit script", four_weeks_of_rings(), keys(ONE_EDIT),
         note="84 rings dismissed, fast-forwarded with at:"),
    Pair("import: 40000 values of one key / 40000 keys", registry_import("one-key.reg", 1, 40000),
         registry_import("many-keys.reg", 40000, 1), note="a value each"),
    Pair("peak RSS: window / headless", Run(["--memory"], window=True), keys(ONE_EDIT), metric="rss",
         note="headless: the one-edit script"),
]


class RunFailed(Exception):
    pass


def run_once(run: Run, build: Path, tmp: Path):
    """Runs one process; returns (wall ms, peak RSS in MB)."""
    cmd = run.command(build)
    for name, text in run.files.items():
        if not (tmp / name).exists():
            (tmp / name).write_text(text)
    env = dict(os.environ)
    log = None
    if run.window:
        log = tmp / "window.jsonl"
        if log.exists():
            log.unlink()
        cmd = cmd + ["--log", str(log)]
    start = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, cwd=tmp)
    if run.window:
        # The window is up once the phone logs it; a moment later the session is switched off.
        deadline = start + 30
        while time.perf_counter() < deadline and p.poll() is None:
            if log.exists() and '"event":"window"' in log.read_text(errors="replace"):
                break
            time.sleep(0.02)
        time.sleep(0.5)
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
    try:
        _, status, usage = os.wait4(p.pid, 0)
    except ChildProcessError:
        raise RunFailed("%s: could not be waited for" % " ".join(cmd[:3]))
    wall = (time.perf_counter() - start) * 1000
    p.returncode = os.waitstatus_to_exitcode(status)
    err = p.stderr.read().decode(errors="replace").strip()
    p.stderr.close()
    if p.returncode != 0 and not (run.window and p.returncode in (0, 3)):
        shown = " ".join(c if len(c) < 60 else c[:57] + "..." for c in cmd)
        raise RunFailed("%s: exit %d: %s" % (shown, p.returncode, err.splitlines()[-1] if err else ""))
    if run.window and log is not None and '"event":"window"' not in log.read_text(errors="replace"):
        raise RunFailed("the window did not open: %s" % (err.splitlines()[-1] if err else "no reason given"))
    return wall, usage.ru_maxrss / 1024.0


def quartiles(xs):
    xs = sorted(xs)
    if len(xs) < 2:
        return xs[0], xs[0]
    q = statistics.quantiles(xs, n=4, method="inclusive")
    return q[0], q[2]


def key_to_frame(build: Path, presses_n=200):
    """The median press-to-frame time of key-latency-bench, in ms, or None."""
    exe = build / "key-latency-bench"
    if not exe.exists() or not (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")):
        return None
    out = subprocess.run([str(exe), "--presses", str(presses_n)], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        if line.startswith("press to frame"):
            return line.split(":", 1)[1].strip()
    return None


def main():
    ap = argparse.ArgumentParser(description="Speed and memory of the phone, as side-by-side ratios.")
    ap.add_argument("--build", default=str(ROOT / "build" / "release"), help="the build folder (release)")
    ap.add_argument("--against", default="", help="a second build folder measured in the same rounds")
    ap.add_argument("--rounds", type=int, default=11, help="rounds of every pair (default 11)")
    ap.add_argument("--only", default="", help="comma-separated words: run the pairs whose names contain one")
    ap.add_argument("--list", action="store_true", help="list the pairs and stop")
    a = ap.parse_args()
    # The runs start in a folder of their own: a build folder is taken from where the bench starts.
    builds = [Path(a.build).resolve()] + ([Path(a.against).resolve()] if a.against else [])
    pairs = PAIRS
    if a.only:
        words = [w.strip() for w in a.only.split(",") if w.strip()]
        pairs = [p for p in PAIRS if any(w in p.name for w in words)]
    if a.list:
        for p in pairs:
            print(p.name)
        return 0
    for build in builds:
        if not (build / "velun-alarms").exists():
            print("bench: no velun-alarms in %s (build it with scripts/setup.sh release)" % build, file=sys.stderr)
            return 1
    has_display = bool(os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"))
    if not has_display:
        pairs = [p for p in pairs if not (p.measured.window or p.baseline.window)]
        print("bench: no display, the window's figures are left out (bench/run.sh starts Xvfb)", file=sys.stderr)

    results = {(b, p.name): ([], []) for b in builds for p in pairs}
    with tempfile.TemporaryDirectory(prefix="velun-bench-") as tmpdir:
        tmp = Path(tmpdir)
        try:
            for r in range(max(1, a.rounds)):
                for p in pairs:
                    # Both builds run in turn, each pair's sides alternating which goes first.
                    turns = [(b, i, run) for b in builds for i, run in ((0, p.measured), (1, p.baseline))]
                    if r % 2:
                        turns.reverse()
                    for build, index, run in turns:
                        wall, rss = run_once(run, build, tmp)
                        results[(build, p.name)][index].append(wall if p.metric == "time" else rss)
        except RunFailed as e:
            print("bench: %s" % e, file=sys.stderr)
            return 1

    unit = {"time": "ms", "rss": "MB"}
    width = max(len(p.name) for p in pairs)
    for build in builds:
        if len(builds) > 1:
            print("%s:" % build)
        for p in pairs:
            measured, baseline = results[(build, p.name)]
            ratios = [m / b for m, b in zip(measured, baseline)]
            lo, hi = quartiles(ratios)
            u = unit[p.metric]
            line = "%-*s  %6.2f  (%.2f-%.2f)   %8.1f %s vs %.1f %s" % (
                width, p.name, statistics.median(ratios), lo, hi,
                statistics.median(measured), u, statistics.median(baseline), u)
            if p.note:
                line += "   [%s]" % p.note
            print(line, flush=True)
        latency = key_to_frame(build)
        if latency:
            print("%-*s  %s   [key-latency-bench, 200 presses]" % (width, "key to frame (ms)", latency))
    print("(%d rounds, alternating; ratio: median (25th-75th percentile) of the rounds' ratios)" % a.rounds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
