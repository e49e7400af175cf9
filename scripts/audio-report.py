#!/usr/bin/env python3
"""Reads a raw recording of SDL's disk audio driver (signed 16-bit, stereo,
44.1 kHz by default) and prints its peak, the number of clipped samples and
the sound events in it: an event starts where the short-time level jumps out
of quiet, and is described by its length and a pitch estimate (zero crossings
in its first 40 ms), grouped into classes.

  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=run.raw build/shapefall --frames 3600 \
      --scene 1 --seed 6 --autoplay --data-dir /tmp/fresh
  scripts/audio-report.py run.raw
"""
import argparse
import array
import math
import sys
from collections import Counter


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("--rate", type=int, default=44100)
    ap.add_argument("--channels", type=int, default=2)
    ap.add_argument("--events", action="store_true", help="list every event")
    a = ap.parse_args()

    data = array.array("h")
    with open(a.file, "rb") as f:
        data.frombytes(f.read())
    if sys.byteorder != "little":
        data.byteswap()
    mono = data[:: a.channels]  # the game's clips are mono: both sides match
    n = len(mono)
    if n == 0:
        print("empty recording")
        return 1
    peak = max(abs(min(data)), max(data))
    clipped = sum(1 for s in data if s >= 32767 or s <= -32768)
    print(f"seconds={n / a.rate:.1f} peak={peak} ({peak / 32768:.3f} of full scale, "
          f"{20 * math.log10(max(peak, 1) / 32768):.1f} dBFS) clipped_samples={clipped}")

    # Short-time level in 5 ms windows.
    win = a.rate // 200
    levels = []
    for i in range(0, n - win, win):
        chunk = mono[i:i + win]
        levels.append(math.sqrt(sum(s * s for s in chunk) / win))
    quiet = 60.0
    events = []
    prev = 0.0
    for k, lv in enumerate(levels):
        # An onset: the level at least doubles from the last window and is audible.
        if lv > quiet and lv > 2.0 * prev + quiet:
            events.append(k)
        prev = lv

    def describe(k):
        start = k * win
        seg = mono[start:start + a.rate // 25]
        crossings = sum(1 for i in range(1, len(seg)) if (seg[i - 1] < 0) != (seg[i] < 0))
        hz = crossings * a.rate / (2 * max(len(seg), 1))
        end = k
        while end < len(levels) and levels[end] > quiet:
            end += 1
        ms = (end - k) * 5
        top = max(abs(s) for s in mono[start:start + (end - k + 1) * win]) if end > k else 0
        return hz, ms, top

    classes = Counter()
    rows = []
    for k in events:
        hz, ms, top = describe(k)
        # Classes: pitch in octave bands, length in short/medium/long.
        band = f"{int(2 ** round(math.log2(max(hz, 20)))):>5d} Hz"
        length = "short(<80ms)" if ms < 80 else "medium(<250ms)" if ms < 250 else "long"
        classes[(band, length)] += 1
        rows.append((k * win / a.rate, hz, ms, top))
    print(f"events={len(events)} classes={len(classes)}")
    for (band, length), count in sorted(classes.items()):
        print(f"  {band} {length:15s} {count}")
    if a.events:
        for t, hz, ms, top in rows:
            print(f"  t={t:7.3f}s pitch~{hz:6.0f} Hz length~{ms:4d} ms peak={top}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
