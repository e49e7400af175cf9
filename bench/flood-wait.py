#!/usr/bin/env python3
"""An honest run's wait for its verdict while one address floods the queue
with the costliest replays the limits let it send: 20 players (the address's
daily cap) each sending 10 different runs of 432 000 frames of 1 ms (the
longest a board takes), and then honest players from addresses of their own
sending one bot run each, a second apart. Prints the honest verdicts' waits
(median, p99, max). The server runs on 4 cores with the workers 4 cores get
by default (2), behind a proxy it trusts, so addresses are told apart.

  bench/flood-wait.py build [HONEST_RUNS]
"""
import json, os, re, statistics, subprocess, sys, tempfile, time, urllib.request
from concurrent.futures import ThreadPoolExecutor

build = sys.argv[1]
honest_count = int(sys.argv[2]) if len(sys.argv) > 2 else 30
today = time.strftime("%Y-%m-%d", time.gmtime())


def record(tmp, dt, frames):
    out = f"{tmp}/run-{dt}.sfr"
    summary = subprocess.run([f"{build}/shapefall", "--headless", "--daily", today, "--autoplay",
                              "--ads", "none", "--frames", str(frames), "--dt", dt, "--data-dir",
                              f"{tmp}/data-{dt}", "--record", out], capture_output=True,
                             text=True).stdout
    return open(out, "rb").read(), int(re.search(r" score=(\d+)", summary).group(1))


def call(base, path, body=None, headers=None, method=None):
    req = urllib.request.Request(base + path, data=body, headers=headers or {}, method=method)
    try:
        with urllib.request.urlopen(req) as r:
            return r.status, json.load(r)
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"{}")


with tempfile.TemporaryDirectory() as tmp:
    with ThreadPoolExecutor(8) as pool:
        costly = list(pool.map(lambda i: record(tmp, f"0.00{100 + i}", 432000), range(10)))
        honest = record(tmp, "0.0166667", 40000)
    proc = subprocess.Popen(["taskset", "-c", "0-3", f"{build}/shapefall-server", "--port", "0",
                             "--data", tmp + "/db", "--workers", "2", "--trust-proxy", "127.0.0.1"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        base = "http://127.0.0.1:%s" % re.search(r":(\d+)/", proc.stdout.readline()).group(1)
        board = call(base, "/api/v1/daily")[1]["board"]

        def player(address):
            return call(base, "/api/v1/players", b"", {"X-Forwarded-For": address})[1]

        def submit(p, address, run):
            return call(base, f"/api/v1/boards/{board}/runs", run[0],
                        {"Authorization": "Bearer " + p["token"], "X-Claimed-Score": str(run[1]),
                         "X-Forwarded-For": address})

        sent = refused = 0
        for i in range(20):
            p = player("10.9.9.9")
            if "token" not in p:
                break
            for run in costly:
                status, _ = submit(p, "10.9.9.9", run)
                sent += status == 202
                refused += status != 202
        print(f"flood: {sent} costly runs queued, {refused} refused")
        waits = []

        def one(i):
            address = f"10.1.{i // 250}.{i % 250}"
            started = time.time()
            status, body = submit(player(address), address, honest)
            while True:
                j = call(base, f"/api/v1/runs/{body['run']}")[1]
                if j["status"] != "queued":
                    return time.time() - started, j["status"]
                time.sleep(0.05)

        with ThreadPoolExecutor(honest_count) as pool:
            futures = []
            for i in range(honest_count):
                futures.append(pool.submit(one, i))
                time.sleep(1)
            results = [f.result() for f in futures]
        waits = sorted(w for w, _ in results)
        p99 = waits[min(len(waits) - 1, int(len(waits) * 0.99))]
        print(f"honest: {len(waits)} runs, {sum(s == 'verified' for _, s in results)} verified; "
              f"wait median {statistics.median(waits):.2f} s, p99 {p99:.2f} s, max {waits[-1]:.2f} s")
    finally:
        proc.terminate()
        proc.wait(20)
