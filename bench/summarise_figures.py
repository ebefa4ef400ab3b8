#!/usr/bin/env python3
"""Turns the raw output of the benchmark programs into the figures that
docs/performance.md reports. Used by scripts/bench."""

import glob
import json
import re
import statistics
import sys


def callgrind(directory):
    """Instructions per device block, chain against bare player, from the
    dumps of sorvenax_bench_instructions."""
    totals = {}
    for path in glob.glob(directory + "/callgrind.out*"):
        with open(path, errors="replace") as f:
            text = f.read()
        trigger = re.search(r"^desc: Trigger: Client Request: (\w+) (\S+) (\d+)$", text, re.M)
        total = re.search(r"^totals: (\d+)$", text, re.M) or re.search(r"^summary: (\d+)$", text, re.M)
        if trigger and total:
            path_name, scenario, blocks = trigger.group(1), trigger.group(2), int(trigger.group(3))
            key = (scenario, path_name)
            totals[key] = totals.get(key, 0) + int(total.group(1)) / blocks

    scenarios = sorted({s for s, _ in totals}, key=lambda s: ("1280" in s, "voices" in s))
    print(f"{'scenario':30} {'chain instr/block':>18} {'bare instr/block':>17} {'added':>8} {'overhead':>9}")
    for s in scenarios:
        chain, bare = totals.get((s, "chain")), totals.get((s, "bare"))
        if chain is None or bare is None:
            print(f"{s:30} missing dump")
            continue
        print(f"{s:30} {chain:18,.0f} {bare:17,.0f} {chain - bare:8,.0f} {100 * (chain / bare - 1):8.3f}%")


def benchmark_json(path):
    """Medians over the repetitions of sorvenax_bench."""
    with open(path) as f:
        data = json.load(f)

    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"], []).append(b)

    def median(name, counter):
        return statistics.median(r[counter] for r in runs[name])

    print("Audio path, median time per device block (median over repetitions):")
    print(f"{'scenario':30} {'chain us':>10} {'bare us':>10} {'overhead':>9}  {'per repetition'}")
    order = lambda name: ("1280" in name, "voices" in name)
    for name in sorted(runs, key=order):
        if not name.startswith("audioPathOverhead/"):
            continue
        scenario = name.split("/")[1]
        per_rep = " ".join(f"{r['overhead_pct']:+.2f}%" for r in runs[name])
        print(f"{scenario:30} {median(name, 'chain_us'):10.2f} {median(name, 'bare_us'):10.2f} "
              f"{median(name, 'overhead_pct'):+8.3f}%  {per_rep}")

    device = [r for name, rs in runs.items() if name.startswith("deviceManagerInitialise") for r in rs]
    if device:
        wall = statistics.median(r["real_time"] for r in device)
        cpu = statistics.median(r["cpu_time"] for r in device)
        print()
        print(f"Opening the devices (AudioDeviceManager::initialise 0 in / 2 out, no JACK server, no sound card): "
              f"{wall:.1f} ms wall, {cpu:.1f} ms CPU (median over repetitions)")

    saves = _settings_saves(data)
    if saves:
        print()
        print("Running saves of the settings (median over repetitions):")
        print(f"{'benchmark':40} {'time':>12} {'file':>10}")
        for name, value, unit, file_bytes in saves:
            size = f"{file_bytes / 1024:8.0f} kB" if file_bytes else f"{'':>10}"
            print(f"{name:40} {value:9.3f} {unit:>2} {size}")

    print()
    print("Stand-in synth, all four layers on, 44.1 kHz, 512-sample blocks (median over repetitions):")
    print(f"{'voices':>6} {'us/block':>9} {'% of real time':>15} {'voices per core':>16}")
    for name in sorted((n for n in runs if n.startswith("synthVoices/")), key=lambda n: int(n.split("/")[1])):
        voices = int(name.split("/")[1])
        pct = median(name, "realtime_pct")
        us = pct / 100 * 512 / 44100 * 1e6
        vpc = f"{median(name, 'voices_per_core'):16.0f}" if voices > 0 else f"{'-':>16}"
        print(f"{voices:6d} {us:9.1f} {pct:14.2f}% {vpc}")


def _settings_saves(data):
    """One save and the comparison when nothing changed: the median aggregate
    where the benchmark reports only aggregates, else the median of its runs."""
    rows = {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if not name.startswith(("BM_RunningSave", "BM_PeriodicComparison")):
            continue
        entry = rows.setdefault(name, {"runs": [], "median": None, "unit": b.get("time_unit", "ns")})
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            entry["median"] = b
        elif b.get("run_type") == "iteration":
            entry["runs"].append(b)
    result = []
    for name, entry in rows.items():
        chosen = [entry["median"]] if entry["median"] else entry["runs"]
        if not chosen:
            continue
        value = statistics.median(r["real_time"] for r in chosen)
        file_bytes = statistics.median(r.get("fileBytes", 0) for r in chosen)
        result.append((name[3:], value, entry["unit"], file_bytes))
    return result


def _values(path, key):
    values = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[1] == key:
                values.append((parts[0], float(parts[2])))
    return values


def _by_label(path):
    """Lines "<label> <key> <value>": {label: {key: [values]}}, labels in order of appearance."""
    table = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                try:
                    value = float(parts[2])
                except ValueError:
                    continue
                table.setdefault(parts[0], {}).setdefault(parts[1], []).append(value)
    return table


def startup(path):
    """Lines "<program> shown_ms <ms>" and "<program> painted_ms <ms>" from alternating runs."""
    table = _by_label(path)
    app, bare = table.get("app", {}), table.get("bare", {})
    if not app.get("shown_ms") or not bare.get("shown_ms"):
        print("no start-up figures")
        return
    for key, what in (("shown_ms", "window mapped"), ("painted_ms", "editor content painted")):
        a, b = app.get(key, []), bare.get(key, [])
        if not a or not b:
            print(f"{what}: no figures")
            continue
        ma, mb = statistics.median(a), statistics.median(b)
        print(f"to {what}:")
        print(f"  app  : median {ma:6.1f} ms  runs {' '.join(f'{v:.0f}' for v in a)}")
        print(f"  bare : median {mb:6.1f} ms  runs {' '.join(f'{v:.0f}' for v in b)}")
        print(f"  ratio app/bare: {ma / mb:.3f}" + ("  (goal <= 1.2)" if key == "painted_ms" else ""))


def idle(path, reference_label=None):
    """Rounds of sorvenax_window_watch, one block of lines per program and round:
    "<label> idle_cpu_pct <pct>" and the like. One row per label: the mean over
    the rounds, with every round's CPU share."""
    table = _by_label(path)
    if not table:
        print("no idle figures")
        return

    def mean(values):
        return statistics.mean(values) if values else float("nan")

    print(f"{'program':28} {'CPU (utime+stime)':>18} {'run time':>9} {'wake-ups/s':>11} {'RSS MiB':>8} "
          f"{'X server':>9} {'load':>5}  rounds (CPU %)")
    for label, keys in table.items():
        cpu = keys.get("idle_cpu_pct", [])
        print(f"{label:28} {mean(cpu):17.3f}% {mean(keys.get('idle_run_pct', [])):8.3f}% "
              f"{mean(keys.get('idle_wakeups_per_s', [])):11.1f} {mean(keys.get('idle_rss_kb', [])) / 1024:8.1f} "
              f"{mean(keys.get('also_idle_cpu_pct', [])):8.3f}% {mean(keys.get('loadavg', [])):5.1f}  "
              + " ".join(f"{v:.3f}" for v in cpu))
    if reference_label and reference_label in table:
        reference = mean(table[reference_label].get("idle_cpu_pct", []))
        # Only like with like: runs with a JACK server are compared among themselves.
        with_jack = lambda label: label.startswith("jack-")
        if reference > 0:
            for label, keys in table.items():
                if label != reference_label and with_jack(label) == with_jack(reference_label):
                    print(f"  {label} / {reference_label}: {mean(keys.get('idle_cpu_pct', [])) / reference:.2f} x")


def ratio(path, label, reference_label, goal):
    """Mean run time (the scheduler's nanoseconds, finer than utime+stime)
    of one label over another's; a goal of "-" shows the ratio only."""
    table = _by_label(path)
    a = table.get(label, {}).get("idle_run_pct", [])
    b = table.get(reference_label, {}).get("idle_run_pct", [])
    if not a or not b or statistics.mean(b) <= 0:
        print(f"{label} / {reference_label}: no figures")
        return
    wanted = "" if goal == "-" else f"  (goal <= {goal} x)"
    print(f"{label} / {reference_label}: {statistics.mean(a) / statistics.mean(b):.2f} x{wanted}")


def press(path):
    """The press reactions of sorvenax_window_watch, one per program."""
    for label, keys in _by_label(path).items():
        for value in keys.get("press_reaction_ms", []):
            print(f"  {label:26} {value:7.1f} ms")


def share(path, label, goal):
    """Mean CPU share of one label against a goal in percent of one core."""
    values = _by_label(path).get(label, {}).get("idle_cpu_pct", [])
    if not values:
        print(f"{label}: no figures")
        return
    print(f"{label}: {statistics.mean(values):.3f} % of one core  (goal <= {goal} %)")


def syscalls(path):
    """The summary of strace -c: calls per second of the busiest system calls."""
    label = re.sub(r"^syscalls-|\.txt$", "", path.rsplit("/", 1)[-1])
    rows = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 5 and parts[0][0].isdigit() and not parts[-1].startswith("total"):
                calls = int(parts[3])
                rows.append((calls, parts[-1]))
    total = sum(c for c, _ in rows)
    rows.sort(reverse=True)
    busiest = ", ".join(f"{name} {calls / 10:.0f}" for calls, name in rows[:5])
    print(f"  {label:26} {total / 10:7.0f}/s  ({busiest})")


def phases(strace_path, program_name, shown_ms):
    """Where the start-up time goes, from an strace -f -ttt of the watcher
    running the program: times relative to the program's exec."""
    lines = open(strace_path, errors="replace").read().splitlines()
    t0 = None
    program_pid = None
    marks = []
    gsettings = {}

    def mark(label, t):
        if label not in [m[0] for m in marks]:
            marks.append((label, t))

    for line in lines:
        m = re.match(r"^(\d+)\s+(\d+\.\d+) (.*)$", line)
        if not m:
            continue
        pid, t, call = m.group(1), float(m.group(2)), m.group(3)
        if t0 is None and call.startswith("execve(") and program_name in call.split(",")[0]:
            t0, program_pid = t, pid
            continue
        if t0 is None:
            continue
        ms = (t - t0) * 1000
        if call.startswith("execve(\"/usr/bin/gsettings\""):
            gsettings[pid] = [ms, None]
        elif pid in gsettings and "+++ exited" in call:
            gsettings[pid][1] = ms
        if "/tmp/.X11-unix/" in call and pid == program_pid:
            mark("X display connected", ms)
        elif "SorvenaX.so\"" in call and "openat" in call:
            mark("synth file opened (scan starts)", ms)
        elif "SorvenaX.settings" in call:
            mark("settings file read", ms)
        elif "alsa.conf" in call:
            mark("audio devices: ALSA probed", ms)
        elif "jack" in call.lower() and "openat" in call:
            mark("audio devices: JACK client tried", ms)
        elif "/etc/fonts/fonts.conf" in call:
            mark("font folders scanned (first text)", ms)

    print(f"{program_name}: ms after exec")
    for label, ms in sorted(marks, key=lambda m: m[1]):
        print(f"  {ms:7.1f}  {label}")
    for start, end in sorted(gsettings.values()):
        print(f"  {start:7.1f}  gsettings child process (JUCE's desktop theme/scale query)"
              + (f", ended at {end:.1f}" if end is not None else ""))
    print(f"  {shown_ms:7.1f}  editor window mapped (watcher)")


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    if command == "callgrind":
        callgrind(*args)
    elif command == "benchmark":
        benchmark_json(*args)
    elif command == "startup":
        startup(*args)
    elif command == "idle":
        idle(*args)
    elif command == "ratio":
        ratio(args[0], args[1], args[2], args[3])
    elif command == "share":
        share(args[0], args[1], args[2])
    elif command == "press":
        press(*args)
    elif command == "syscalls":
        syscalls(*args)
    elif command == "phases":
        phases(args[0], args[1], float(args[2]))
    else:
        sys.exit(f"unknown command {command}")
