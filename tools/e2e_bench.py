#!/usr/bin/env python3
"""End-to-end load bench: the real program, flooded by panelyx-sim, measured from outside.

Runs build/panelyx offscreen in run mode on a generated project of 100 instruments on two sheets
(numeric and analog displays, bar graphs, a time chart, an in/out answering probes and a recorder
writing to a temporary file) and floods it with `panelyx-sim --max-rate`, once over loopback UDP and
once over a pseudo-terminal (serial port). Beside each run a bare receive loop
(tools/e2e_bench_reader.c) takes the same flood, to show what loopback or the pty allow.

Measured, all from outside the program:
- absorbed commands/s: UDP: commands that arrived over the time from the first one sent until the
  program's socket queue is empty; pty: the simulator writes only as fast as the reader takes the
  bytes, so commands taken after the program was ready over the time until the simulator ended;
- lost commands: UDP: the kernel's receive-buffer drops of the program's socket (/proc/net/udp,
  `drops`, in datagrams) times the commands per datagram; pty: gaps in the counting numbers that
  the recorder wrote (every value of the flood's first channel makes one line, with the other
  channels' latest values beside it, which must be the round's numbers), up to the last number sent;
- probe round trips: a second UDP port of the project (channel filter 900..999) with an in/out
  forwarding #900 to #901; a probe sender sends #900F<n>; every 20 ms and times the #901F<n>; answer
  (one still missing 5 s after the flood counts as unanswered);
- CPU (utime+stime of /proc/PID/stat over the flood, % of one core) and memory (VmRSS, VmHWM) at the
  start, the peak during the flood and at the end.

--soak SECONDS runs the program at a paced 10 000 commands/s instead (--rate 1000 value sets of ten
--counter channels) and reports memory and CPU at the start, every minute and at the end.

All traffic stays on 127.0.0.1. Run from the repository root (see tools/e2e_bench.sh).
"""
import argparse
import os
import re
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

FLOOD_FIRST = 100  # channels 100.. carry the flood, inside the flood port's filter 50..899
PROBE_IN, PROBE_OUT = 900, 901
RECORDER_COLUMNS = 10
TICK = os.sysconf("SC_CLK_TCK")


def free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


# ---- the process and its sockets, seen through /proc ----


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def memory_kib(pid):
    out = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(("VmRSS:", "VmHWM:")):
                out[line.split(":")[0]] = int(line.split()[1])
    return out.get("VmRSS", 0), out.get("VmHWM", 0)


def udp_socket(port):
    """(rx_queue bytes, drops) of the UDP socket bound to the local port, or None."""
    for name in ("/proc/net/udp", "/proc/net/udp6"):
        with open(name) as f:
            next(f)
            for line in f:
                c = line.split()
                if int(c[1].rsplit(":", 1)[1], 16) == port:
                    return int(c[4].split(":")[1], 16), int(c[-1])
    return None


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class Sampler(threading.Thread):
    """Samples CPU, memory and (optionally) one UDP socket every period seconds."""

    def __init__(self, pid, port=None, period=0.2):
        super().__init__(daemon=True)
        self.pid, self.port, self.period = pid, port, period
        self.samples = []  # (time, cpu s, rss, hwm, rx_queue, drops)
        self.stop = threading.Event()

    def take(self):
        try:
            cpu = cpu_seconds(self.pid)
            rss, hwm = memory_kib(self.pid)
        except (FileNotFoundError, ProcessLookupError, IndexError):
            return None
        sock = udp_socket(self.port) if self.port else None
        s = (time.monotonic(), cpu, rss, hwm, sock[0] if sock else 0, sock[1] if sock else 0)
        self.samples.append(s)
        return s

    def run(self):
        while not self.stop.is_set():
            self.take()
            self.stop.wait(self.period)


# ---- the project ----


def numeric(name, source, x, y):
    return (f'PXNUMERICDISP\ndenom "{name}"\nsource "{source}"\nunit ""\nposition x={x} y={y}\n'
            f"size x=180 y=40\ndecimal 0\n")


def analog(name, source, x, y):
    return (f'PXANALOGDISP\ndenom "{name}"\nsource "{source}"\nunit ""\nposition x={x} y={y}\n'
            f"size x=150 y=150\nminScale 0\nmaxScale 10000000\n")


def bar(name, source, x, y):
    return (f'PXBarGraph\ndenom "{name}"\ninSource "{source}"\nunit ""\nposition x={x} y={y}\n'
            f"size x=60 y=200\nminScale 0\nmaxScale 10000000\n")


def project_text(flood_port, args, probe):
    """flood_port: the PXUDPPORT or PXCOMPORT section of the flood; probe: (local, peer) ports."""
    ch = [FLOOD_FIRST + i for i in range(args.channels)]
    parts = ["PXGENERAL\nshowCompileState false\n", flood_port,
             f'PXUDPPORT\nip "127.0.0.1"\nport "{probe[0]}"\nclientIp "127.0.0.1"\nclientPort "{probe[1]}"\n'
             "filterActive true\nfilterBounds x=900 y=999\n",
             'PXSHEET\nname "Last 1"\n']
    count = 0
    for i in range(40):  # plain and computed numbers
        c = ch[i % len(ch)]
        parts.append(numeric(f"N{i}", f"#{c}" if i % 2 == 0 else f"#{c}*2+1", 10 + (i % 8) * 190,
                             10 + (i // 8) * 50))
        count += 1
    for i in range(20):
        parts.append(analog(f"A{i}", f"#{ch[i % len(ch)]}", 10 + (i % 10) * 160, 270 + (i // 10) * 160))
        count += 1
    curves = min(4, len(ch))
    chart = (f'PXTIMECHART\ndenom "Verlauf"\ncurveQty {curves}\n' +
             "".join(f'source{k + 1} "#{ch[k]}"\n' for k in range(curves)) +
             "position x=10 y=600\nsize x=800 y=300\n")
    parts.append(chart)
    # One line per value of the first flood channel, with every flood channel's latest value beside
    # it (the recorder has ten columns at most).
    columns = ch[:RECORDER_COLUMNS]
    parts.append(f'PXFILEREC\ndenom "Rec"\nchannelQty {len(columns)}\nsource "#{columns[0]}"\n' +
                 "".join(f'source{k + 1} "#{c}"\n' for k, c in enumerate(columns) if k > 0) +
                 f'position x=850 y=600\nsize x=120 y=40\nfile "{args.record_file}"\n'
                 "ordinal false\ntimestamp false\ncsvfile true\n")
    parts.append(f'PXINOUT\ndenom "Probe"\ninSource "#{PROBE_IN}"\noutSource "#{PROBE_OUT}"\n'
                 "position x=1000 y=600\nsize x=120 y=40\n")
    count += 3
    parts.append('PXSHEET\nname "Last 2"\n')
    for i in range(30):
        parts.append(bar(f"B{i}", f"#{ch[i % len(ch)]}", 10 + (i % 15) * 70, 10 + (i // 15) * 220))
        count += 1
    while count < 100:
        i = count
        parts.append(numeric(f"M{i}", f"#{ch[i % len(ch)]}-1", 10 + (i % 8) * 190, 500))
        count += 1
    return "".join(parts)


# ---- probes ----


class Prober(threading.Thread):
    """Sends #900F<n>; to the probe port every period and times the #901F<n>; answers."""

    ANSWER = re.compile(rb"#901F(-?\d+);")

    def __init__(self, local, peer, period=0.02):
        super().__init__(daemon=True)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", local))
        self.sock.connect(("127.0.0.1", peer))
        self.sock.settimeout(0.005)
        self.period = period
        self.sent = {}  # n -> send time
        self.rtts = []
        self.n = 0
        self.stop = threading.Event()
        self.measuring = False

    def send_one(self):
        self.n += 1
        self.sent[self.n] = time.monotonic()
        try:
            self.sock.send(b"#900F%d;" % self.n)
        except OSError:
            pass  # the program's socket is not there yet

    def collect(self):
        got = False
        while True:
            try:
                data = self.sock.recv(2048)
            except (socket.timeout, BlockingIOError, ConnectionRefusedError):
                return got
            now = time.monotonic()
            for m in self.ANSWER.finditer(data):
                t = self.sent.pop(int(m.group(1)), None)
                if t is not None:
                    got = True
                    if self.measuring:
                        self.rtts.append(now - t)

    def wait_answered(self, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.send_one()
            deadline = time.monotonic() + 0.1
            while time.monotonic() < deadline:
                if self.collect():
                    # Probes sent before the program listened are not counted.
                    self.sent.clear()
                    return True
        return False

    def measure_idle(self, seconds):
        """Round trips without a flood: the floor of the program and of this prober on the
        machine as loaded at the moment."""
        self.measuring = True
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.send_one()
            due = time.monotonic() + self.period
            while time.monotonic() < due:
                self.collect()
        deadline = time.monotonic() + 1.0
        while self.sent and time.monotonic() < deadline:
            self.collect()
        stats = rtt_stats(self.rtts, len(self.sent))
        self.rtts, self.sent, self.measuring = [], {}, False
        return stats

    def run(self):
        while not self.stop.is_set():
            self.send_one()
            due = time.monotonic() + self.period
            while time.monotonic() < due:
                self.collect()

    def finish(self, patience=5.0):
        """Stops probing; answers still on their way count with their full round trip, those
        not there after patience seconds as unanswered."""
        self.stop.set()
        self.join()
        end = time.monotonic() + patience
        while time.monotonic() < end and self.sent:
            self.collect()
        self.measuring = False
        return self.rtts, len(self.sent)


def rtt_stats(rtts, unanswered):
    if not rtts:
        return {"probes": 0, "unanswered": unanswered}
    ms = sorted(r * 1000 for r in rtts)
    return {"probes": len(ms), "unanswered": unanswered, "median": statistics.median(ms),
            "p99": ms[min(len(ms) - 1, int(len(ms) * 0.99))], "max": ms[-1]}


# ---- processes ----


def start_program(args, project, config_dir):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=config_dir)
    env.pop("QT_LOGGING_RULES", None)  # the trace would cost more than what it measures
    # Into a file, not a pipe: nobody reads a pipe during the run, and a full one would stall it.
    errors = open(os.path.join(config_dir, "stderr.txt"), "w+b")
    return subprocess.Popen([os.path.join(args.build, "panelyx"), project, "-runmode", "-connect"],
                            env=env, stdout=subprocess.DEVNULL, stderr=errors)


def program_errors(config_dir):
    with open(os.path.join(config_dir, "stderr.txt"), errors="replace") as f:
        return f.read()[-2000:]


def stop_program(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    return proc.returncode


def sim_command(args, extra):
    return [os.path.join(args.build, "panelyx-sim"), "--exit-with-parent"] + extra


def flood_args(args):
    channels = ",".join(str(FLOOD_FIRST + i) for i in range(args.channels))
    return ["--max-rate", "--duration", str(args.duration), "--channels", channels]


def parse_sim(text):
    m = re.search(r"panelyx-sim: sent (\d+) commands", text)
    sent = int(m.group(1)) if m else 0
    m = re.search(r"Maximum rate: \d+ commands in ([\d.]+) s = (\d+) commands/s(?: in (\d+) datagrams)?", text)
    flood_s = float(m.group(1)) if m else 0.0
    datagrams = int(m.group(3)) if m and m.group(3) else 0
    m = re.search(r"\((\d+) not taken by the link\)", text)
    not_taken = int(m.group(1)) if m else 0
    return sent, flood_s, datagrams, not_taken


def start_pty_sim(args, extra):
    sim = subprocess.Popen(sim_command(args, ["--pty"] + extra), stdout=subprocess.PIPE, text=True)
    line = sim.stdout.readline()
    m = re.search(r"Serial device: (\S+)", line)
    if not m:
        raise RuntimeError("panelyx-sim did not name its pty: " + line)
    return sim, m.group(1)


def recorded_values(path, channels=None):
    """The first column of the recorder's csv lines, as integers. With channels (the flood's channel
    count) also the number of stale cells: the flood counts across its channels, so a line made by
    value v of the first channel must show v - channels + k in column k + 1; an older value there
    means that channel's command of the round before was lost."""
    values, stale = [], 0
    try:
        with open(path) as f:
            for line in f:
                fields = line.strip().split(";")
                if not fields[0].isdigit():
                    continue
                v = int(fields[0])
                values.append(v)
                if channels and v > channels:
                    stale += sum(1 for k, x in enumerate(fields[1:], 1)
                                 if x.isdigit() and int(x) != v - channels + k)
    except FileNotFoundError:
        pass
    return (values, stale) if channels else values


def last_recorded(path):
    """The first column of the recorder's last complete line, read from the file's tail only
    (parsing the whole file while probing would starve the probe thread)."""
    try:
        with open(path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - 4096))
            lines = f.read().split(b"\n")
    except FileNotFoundError:
        return None
    for line in reversed(lines[:-1]):
        field = line.split(b";", 1)[0].strip()
        if field.isdigit():
            return int(field)
    return None


def gaps(values, step):
    return sum((b - a) // step - 1 for a, b in zip(values, values[1:]) if b - a != step)


# ---- runs ----


def program_run(args, kind, work):
    """One flood of the program over 'udp' or 'pty'; returns a result dict."""
    probe_local, probe_peer = free_port(), free_port()
    flood_port, sim_port = free_port(), free_port()
    args.record_file = os.path.join(work, f"record-{kind}.csv")
    sim = None
    if kind == "udp":
        port = (f'PXUDPPORT\nip "127.0.0.1"\nport "{flood_port}"\nclientIp "127.0.0.1"\n'
                f'clientPort "{sim_port}"\nfilterActive true\nfilterBounds x=50 y=899\n')
    else:
        sim_launch = time.monotonic()
        sim, device = start_pty_sim(args, flood_args(args))
        port = (f'PXCOMPORT\nport "{device}"\nbaudrate 115200\ndatabit 8\nparity "N"\nstopbit 1\n'
                "filterActive true\nfilterBounds x=50 y=899\n")
    project = os.path.join(work, f"load-{kind}.pnlx")
    with open(project, "w") as f:
        f.write(project_text(port, args, (probe_peer, probe_local)))
    config = tempfile.mkdtemp(dir=work)
    prog = start_program(args, project, config)
    prober = Prober(probe_local, probe_peer)
    if not prober.wait_answered(60):
        stop_program(prog)
        raise RuntimeError("the program never answered a probe: " + program_errors(config))
    ready = time.monotonic()
    # The pty simulator floods from its start, so only a UDP run has a quiet program to probe.
    idle_probe = prober.measure_idle(2.0) if kind == "udp" else time.sleep(1.0)
    sampler = Sampler(prog.pid, flood_port if kind == "udp" else None)
    start = sampler.take()
    sampler.start()
    prober.measuring = True
    prober.start()
    flood_start = time.monotonic()
    if kind == "udp":
        sim = subprocess.Popen(sim_command(args, ["--local", f"127.0.0.1:{sim_port}", "--peer",
                                                  f"127.0.0.1:{flood_port}", "--batch", str(args.batch)]
                                           + flood_args(args)), stdout=subprocess.PIPE, text=True)
    else:
        # The pty simulator has been flooding into the terminal buffer since before the program
        # opened it, waiting for the reader; count from the moment the program was ready.
        flood_start = ready
        # When the simulator ends, the pty hangs up and the program disconnects all its ports:
        # probing stops shortly before.
        time.sleep(max(0.0, sim_launch + args.duration - 0.5 - time.monotonic()))
        rtts, unanswered = prober.finish()
    sim_out = sim.communicate()[0]
    sim_end = time.monotonic()
    sent, flood_s, datagrams, not_taken = parse_sim(sim_out)
    # Until the program has taken everything: the socket queue empty / the last number recorded.
    step = args.channels
    expected_last = sent - (sent - 1) % step if sent else 0  # last number on the first flood channel
    deadline = sim_end + 60
    done = sim_end
    while time.monotonic() < deadline:
        if kind == "udp":
            sock = udp_socket(flood_port)
            if sock and sock[0] == 0:
                done = time.monotonic()
                break
            time.sleep(0.005)
        else:
            last = last_recorded(args.record_file)
            if last is not None and last >= expected_last:
                done = time.monotonic()
                break
            time.sleep(0.05)
    if kind == "udp":
        rtts, unanswered = prober.finish()
    time.sleep(0.5)
    sampler.stop.set()
    sampler.join()
    end = sampler.take() or sampler.samples[-1]
    code = stop_program(prog)
    flood = [s for s in sampler.samples if flood_start <= s[0] <= done]
    values, stale = recorded_values(args.record_file, args.channels)
    r = {"kind": kind, "who": "panelyx", "sent": sent, "not_taken": not_taken, "exit": code,
         "stale": stale, "load": load_average(),
         "rss_start": start[2], "rss_peak": max(s[2] for s in flood) if flood else 0,
         "rss_end": end[2], "hwm": end[3], "probe": rtt_stats(rtts, unanswered), "idle_probe": idle_probe,
         "recorded": len(values), "record_gaps": gaps(values, step) if values else None,
         "record_first": values[0] if values else None, "record_last": values[-1] if values else None,
         "expected_last": expected_last}
    busy = done - flood_start
    cpu = (flood[-1][1] - start[1]) if flood else 0
    r["cpu_pct"] = 100 * cpu / (flood[-1][0] - start[0]) if flood else 0
    if kind == "udp":
        drops = end[5] - start[5]
        per_datagram = sent / datagrams if datagrams else args.batch
        r.update(drops_datagrams=drops, lost=round(drops * per_datagram), busy_s=busy, flood_s=flood_s,
                 send_rate=sent / flood_s if flood_s else 0)
        r["rate"] = (sent - r["lost"]) / busy if busy > 0 else 0
    else:
        # Commands taken after the program was ready: from the recorder's numbers.
        first = values[0] if values else 0
        taken = (values[-1] - first + 1) if values else 0
        # A gap between recorded numbers, or numbers missing after the last one recorded.
        missing_tail = max(0, expected_last - values[-1]) if values else 0
        r.update(lost=r["record_gaps"] * step + missing_tail + stale if values else None,
                 busy_s=busy, flood_s=flood_s,
                 send_rate=sent / flood_s if flood_s else 0, taken_after_ready=taken)
        # The simulator writes only as fast as the reader takes the bytes, so its end (a few
        # kilobytes of terminal buffer later) is when the program has taken the flood; the
        # recorder's catching up afterwards is the refresh period, not the receiving.
        taken_s = sim_end - flood_start
        r["rate"] = (sent - first + 1) / taken_s if taken_s > 0 and values else 0
    return r


def baseline_run(args, kind, work, reader):
    """The same flood into the bare reader."""
    sim = None
    if kind == "udp":
        port, sim_port = free_port(), free_port()
        rd = subprocess.Popen([reader, "udp", str(port), "1.0"], stdout=subprocess.PIPE, text=True)
    else:
        sim, device = start_pty_sim(args, flood_args(args))
        rd = subprocess.Popen([reader, "pty", device, "1.0"], stdout=subprocess.PIPE, text=True)
    rd.stdout.readline()  # ready
    sampler = Sampler(rd.pid, port if kind == "udp" else None, 0.05)
    start = sampler.take()
    sampler.start()
    if kind == "udp":
        sim = subprocess.Popen(sim_command(args, ["--local", f"127.0.0.1:{sim_port}", "--peer",
                                                  f"127.0.0.1:{port}", "--batch", str(args.batch)]
                                           + flood_args(args)), stdout=subprocess.PIPE, text=True)
    sim_out = sim.communicate()[0]
    line = rd.communicate()[0].strip().splitlines()[-1]
    sampler.stop.set()
    sampler.join()
    got = dict(kv.split("=") for kv in line.split())
    sent, flood_s, datagrams, not_taken = parse_sim(sim_out)
    commands = int(got["commands"])
    busy = float(got["last_at"]) - float(got["first_at"])
    # CPU over the reading, not the quiet second the reader waits before it ends.
    flood = [x for x in sampler.samples if x[0] <= float(got["last_at"]) + 0.05] or sampler.samples
    r = {"kind": kind, "who": "bare reader", "sent": sent, "not_taken": not_taken, "flood_s": flood_s,
         "send_rate": sent / flood_s if flood_s else 0, "received": commands, "busy_s": busy,
         "rate": commands / busy if busy > 0 else 0,
         "cpu_pct": 100 * (flood[-1][1] - start[1]) / (flood[-1][0] - start[0]) if len(flood) > 1 else 0,
         "rss_start": start[2], "rss_peak": max(s[2] for s in flood), "rss_end": flood[-1][2],
         "hwm": flood[-1][3]}
    if kind == "udp":
        r["drops_datagrams"] = flood[-1][5] - start[5]
        r["lost"] = sent - commands
    else:
        r["lost"] = sent - commands  # the simulator holds the pty open: nothing is lost before the reader
    return r


def soak_run(args, work):
    probe_local, probe_peer = free_port(), free_port()
    flood_port, sim_port = free_port(), free_port()
    args.record_file = os.path.join(work, "record-soak.csv")
    port = (f'PXUDPPORT\nip "127.0.0.1"\nport "{flood_port}"\nclientIp "127.0.0.1"\n'
            f'clientPort "{sim_port}"\nfilterActive true\nfilterBounds x=50 y=899\n')
    project = os.path.join(work, "load-soak.pnlx")
    with open(project, "w") as f:
        f.write(project_text(port, args, (probe_peer, probe_local)))
    config = tempfile.mkdtemp(dir=work)
    prog = start_program(args, project, config)
    prober = Prober(probe_local, probe_peer, period=0.1)
    if not prober.wait_answered(60):
        stop_program(prog)
        raise RuntimeError("the program never answered a probe: " + program_errors(config))
    time.sleep(1.0)
    sampler = Sampler(prog.pid, flood_port, period=1.0)
    first = sampler.take()
    sampler.start()
    prober.measuring = True
    prober.start()
    rate = args.soak_rate // args.channels
    gens = []
    for i in range(args.channels):
        gens += ["--counter", str(FLOOD_FIRST + i)]
    sim = subprocess.Popen(sim_command(args, ["--local", f"127.0.0.1:{sim_port}", "--peer",
                                              f"127.0.0.1:{flood_port}", "--rate", str(rate), "--duration",
                                              str(args.soak)] + gens), stdout=subprocess.PIPE, text=True)
    print(f"soak: {args.soak} s at {rate} value sets/s of {args.channels} channels", flush=True)
    marks = []
    t0 = time.monotonic()
    next_mark = t0 + 60
    previous = first
    while sim.poll() is None:
        time.sleep(1)
        if time.monotonic() >= next_mark and sampler.samples:
            s = sampler.samples[-1]
            cpu = 100 * (s[1] - previous[1]) / (s[0] - previous[0])
            marks.append((s[0] - t0, s, cpu))
            print(f"  {s[0] - t0:6.0f} s  VmRSS {s[2] / 1024:.1f} MiB  CPU {cpu:.1f} % of a core in the last "
                  f"{s[0] - previous[0]:.0f} s  dropped datagrams {s[5] - first[5]}  load {load_average()}",
                  flush=True)
            previous = s
            next_mark += 60
    sim_out = sim.stdout.read()
    time.sleep(1.0)
    rtts, unanswered = prober.finish()
    sampler.stop.set()
    sampler.join()
    end = sampler.take() or sampler.samples[-1]
    code = stop_program(prog)
    sent = parse_sim(sim_out)[0]
    elapsed = end[0] - first[0]
    values = recorded_values(args.record_file)
    return {"seconds": args.soak, "sent": sent, "rate": sent / args.soak, "exit": code,
            "drops_datagrams": end[5] - first[5], "probe": rtt_stats(rtts, unanswered),
            "cpu_pct": 100 * (end[1] - first[1]) / elapsed if elapsed > 0 else 0,
            "rss_start": first[2], "rss_end": end[2], "hwm": end[3], "marks": marks,
            "recorded": len(values), "record_gaps": gaps(values, 1) if values else None}


# ---- report ----


def mib(kib):
    return f"{kib / 1024:.1f}"


def table(results, args):
    head = ("| link | receiver | sent | send rate /s | absorbed /s | lost | CPU % core | "
            "VmRSS start/peak/end MiB | VmHWM MiB | probe ms median/p99/max (n) |")
    lines = [head, "|---" * (head.count("|") - 1) + "|"]
    for r in results:
        if r["kind"] == "udp":
            lost = f'{r["lost"]} ({r["drops_datagrams"]} datagrams dropped)'
            if r.get("not_taken"):
                lost += f', {r["not_taken"]} not sent'
        else:
            lost = "n/a" if r["lost"] is None else str(r["lost"])
            if r.get("record_first"):
                lost += (f' (recorded {r["record_first"]}..{r["record_last"]}, '
                         f'{r["stale"]} stale columns)')
        p = r.get("probe")
        probe = "-"
        if p and p.get("probes"):
            probe = f'{p["median"]:.1f} / {p["p99"]:.1f} / {p["max"]:.1f} ({p["probes"]}'
            probe += f', {p["unanswered"]} unanswered)' if p["unanswered"] else ")"
        lines.append(f'| {r["kind"]} | {r["who"]} | {r["sent"]} | {r["send_rate"]:.0f} | {r["rate"]:.0f} | '
                     f'{lost} | {r["cpu_pct"]:.0f} | {mib(r["rss_start"])} / {mib(r["rss_peak"])} / '
                     f'{mib(r["rss_end"])} | {mib(r["hwm"])} | {probe} |')
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--duration", type=float, default=10, help="seconds of each flood (default 10)")
    ap.add_argument("--batch", type=int, default=32, help="commands per UDP datagram (default 32)")
    ap.add_argument("--channels", type=int, default=10, help="flood channels from 100 on (default 10)")
    ap.add_argument("--links", default="udp,pty", help="udp, pty or both (default udp,pty)")
    ap.add_argument("--no-baseline", action="store_true", help="skip the bare receive loops")
    ap.add_argument("--soak", type=float, default=0, help="soak for SECONDS at --soak-rate instead")
    ap.add_argument("--soak-rate", type=int, default=10000, help="commands/s of the soak (default 10000)")
    ap.add_argument("--build", default="build", help="build directory with panelyx and panelyx-sim")
    args = ap.parse_args()
    for exe in ("panelyx", "panelyx-sim"):
        if not os.access(os.path.join(args.build, exe), os.X_OK):
            sys.exit(f"{args.build}/{exe} is missing: cmake --build {args.build} --target {exe}")
    print(f"load average at start: {load_average()} ({os.cpu_count()} cores)", flush=True)
    with tempfile.TemporaryDirectory(prefix="panelyx-e2e-") as work:
        if args.soak > 0:
            r = soak_run(args, work)
            p = r["probe"]
            print(f"\nsoak {r['seconds']:.0f} s: sent {r['sent']} ({r['rate']:.0f}/s), dropped datagrams "
                  f"{r['drops_datagrams']}, recorder lines {r['recorded']} with {r['record_gaps']} gaps, "
                  f"CPU {r['cpu_pct']:.1f} % of a core")
            print(f"VmRSS start {mib(r['rss_start'])} MiB, end {mib(r['rss_end'])} MiB, VmHWM "
                  f"{mib(r['hwm'])} MiB; CPU first minute "
                  f"{r['marks'][0][2] if r['marks'] else 0:.1f} %, last minute "
                  f"{r['marks'][-1][2] if r['marks'] else 0:.1f} %; probe ms median/p99/max "
                  f"{p.get('median', 0):.1f}/{p.get('p99', 0):.1f}/{p.get('max', 0):.1f} "
                  f"({p['probes']} probes, {p['unanswered']} unanswered); exit code {r['exit']}")
            print(f"load average at end: {load_average()}")
            return
        reader = os.path.join(work, "reader")
        src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2e_bench_reader.c")
        subprocess.run(["cc", "-O2", "-o", reader, src], check=True)
        results = []
        for kind in args.links.split(","):
            if not args.no_baseline:
                print(f"{kind}: bare reader ...", flush=True)
                results.append(baseline_run(args, kind, work, reader))
            print(f"{kind}: panelyx ...", flush=True)
            r = program_run(args, kind, work)
            results.append(r)
            print(f"  exit code {r['exit']}, recorder lines {r['recorded']}, gaps {r['record_gaps']}, "
              f"stale columns {r['stale']}, "
                  f"last {r['record_last']} (expected {r['expected_last']}), busy {r['busy_s']:.2f} s",
                  flush=True)
        print()
        print(table(results, args))
        for r in results:
            p = r.get("idle_probe")
            if p and p.get("probes"):
                print(f'{r["kind"]}: probe ms before the flood (same program): median/p99/max '
                      f'{p["median"]:.1f} / {p["p99"]:.1f} / {p["max"]:.1f} ({p["probes"]}, '
                      f'{p["unanswered"]} unanswered)')
        print(f"\nload average at end: {load_average()}")


if __name__ == "__main__":
    main()
