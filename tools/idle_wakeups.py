#!/usr/bin/env python3
"""Wake-ups of the whole program while nothing arrives: starts build/panelyx offscreen on a panel of
ten numeric displays, connected over one UDP port on loopback (nothing is sent to it), and counts
the voluntary context switches of all its threads from /proc over a few seconds; beside it the
same program with the same panel and no port, connected. Prints one line per case.

    python3 tools/idle_wakeups.py [--binary build/panelyx] [--seconds 5]
"""
import argparse
import os
import pathlib
import subprocess
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent

PANEL = "PXSHEET\nname \"Idle\"\n" + "".join(
    f"PXNUMERICDISP\ndenom \"D{i}\"\nsource \"#{i + 1}\"\nposition x={20 + 120 * (i % 5)} y={20 + 80 * (i // 5)}\n"
    "size x=110 y=60\n" for i in range(10))
UDP = ("PXUDPPORT\nip \"127.0.0.1\"\nport \"0\"\nclientIp \"127.0.0.1\"\nclientPort \"9\"\n")


def switches(pid):
    total = 0
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            for line in (task / "status").read_text().splitlines():
                if line.startswith("voluntary_ctxt_switches"):
                    total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended
    return total


def cpu_seconds(pid):
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(binary, project, seconds):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as config:
        env["XDG_CONFIG_HOME"] = config
        p = subprocess.Popen([binary, str(project), "-runmode", "-connect"], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(3)  # started, connected, settled
            s0, c0, t0 = switches(p.pid), cpu_seconds(p.pid), time.monotonic()
            time.sleep(seconds)
            s1, c1, t1 = switches(p.pid), cpu_seconds(p.pid), time.monotonic()
        finally:
            p.terminate()
            p.wait(10)
    return (s1 - s0) / (t1 - t0), (c1 - c0) / (t1 - t0) * 100


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=str(ROOT / "build" / "panelyx"))
    ap.add_argument("--seconds", type=float, default=5.0)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as d:
        for name, text in (("no port", PANEL), ("one UDP port", UDP + PANEL)):
            project = pathlib.Path(d) / "idle.pnlx"
            project.write_text(text)
            wakeups, cpu = measure(args.binary, project, args.seconds)
            print(f"{name:14s} {wakeups:7.1f} wake-ups/s  {cpu:5.2f} % of a core")


if __name__ == "__main__":
    main()
