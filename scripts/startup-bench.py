#!/usr/bin/env python3
"""Time to the first frame on screen: the game beside a minimal SDL2 + SDL2_ttf
program (bench/MinimalSdlStart), each started RUNS times in turn, as the median
and spread of the milliseconds from just before the start of the process to the
present of its first frame (both print the steady clock at that moment).

    xvfb-run -a scripts/startup-bench.py [BUILD_DIR] [RUNS]

Needs a display (DISPLAY or WAYLAND_DISPLAY); the game runs the start menu with
a fresh save folder and no ads.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
pattern = re.compile(r"first frame presented at steady clock (\d+) ns")


def first_frame_ms(cmd):
    start = time.monotonic_ns()  # the same clock as C++'s steady_clock on Linux
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=60).stdout
    m = pattern.search(out)
    if not m:
        raise SystemExit("no first-frame line from " + " ".join(cmd) + ":\n" + out)
    return (int(m.group(1)) - start) / 1e6


programs = {
    "minimal SDL2 + SDL2_ttf": [os.path.join(build, "MinimalSdlStart")],
    "shapefall": [os.path.join(build, "shapefall"), "--frames", "1", "--stats", "--ads", "none"],
}
times = {name: [] for name in programs}
with tempfile.TemporaryDirectory() as data:
    for _ in range(runs):
        for name, cmd in programs.items():
            extra = ["--data-dir", data] if name == "shapefall" else []
            times[name].append(first_frame_ms(cmd + extra))
for name, t in times.items():
    print(f"{name}: median {statistics.median(t):.1f} ms, min {min(t):.1f}, max {max(t):.1f} ({runs} runs)")
base = statistics.median(times["minimal SDL2 + SDL2_ttf"])
print(f"ratio: {statistics.median(times['shapefall']) / base:.2f}")
