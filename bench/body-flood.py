#!/usr/bin/env python3
"""The body flood's cost in memory: 300 connections that each declare a 4 MB
replay and send it slowly, without a token and then with a valid one, against
a fresh server on loopback. Prints the server's resident memory before, at
its peak while the connections are held, and after they go.

  bench/body-flood.py build/shapefall-server [CONNECTIONS]
"""
import json, os, re, socket, subprocess, sys, tempfile, time, urllib.request

server_bin = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 300


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1)) / 1024


with tempfile.TemporaryDirectory() as tmp:
    proc = subprocess.Popen([server_bin, "--port", "0", "--data", tmp + "/data", "--workers", "1",
                             "--no-rate-limits"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    try:
        port = int(re.search(r":(\d+)/", proc.stdout.readline()).group(1))
        base = f"http://127.0.0.1:{port}"
        req = urllib.request.Request(base + "/api/v1/players", data=b"", method="POST")
        token = json.load(urllib.request.urlopen(req))["token"]
        board = json.load(urllib.request.urlopen(base + "/api/v1/daily"))["board"]
        for label, auth in (("no token", ""), ("a valid token", f"Authorization: Bearer {token}\r\n")):
            before = rss_mb(proc.pid)
            head = (f"POST /api/v1/boards/{board}/runs HTTP/1.1\r\nHost: x\r\n{auth}"
                    f"X-Claimed-Score: 1\r\nContent-Length: {4 * 1024 * 1024}\r\n\r\n").encode()
            socks = []
            peak = before
            for _ in range(count):
                s = socket.create_connection(("127.0.0.1", port))
                s.sendall(head + b"r" * 65536)
                socks.append(s)
            # Hold them, sending a little more now and then, for five seconds.
            end = time.time() + 5
            while time.time() < end:
                for s in socks:
                    try:
                        s.send(b"r" * 4096)
                    except OSError:
                        pass
                peak = max(peak, rss_mb(proc.pid))
                time.sleep(0.2)
            for s in socks:
                s.close()
            time.sleep(6)
            after = rss_mb(proc.pid)
            print(f"{count} connections, {label}: {before:.1f} MB before, {peak:.1f} MB at peak "
                  f"(+{peak - before:.1f} MB), {after:.1f} MB after")
    finally:
        proc.terminate()
        proc.wait(10)
