"""The table of bench/compare-anchor: reads the runs it kept in a folder
(ours-r*: Google Benchmark's JSON, peak memory, exit status; anchor-r*: the
JSON lines of bench/anchor_scene.py) and prints, per row of the comparison,
the median over the rounds of ours and of the anchor, and their ratio.

    python3 bench/compare_anchor_table.py FOLDER cpu|wall

Exits 1 when a run failed (a crash, an error of the anchor's script, a
benchmark that skipped itself), after printing the table and why.
"""

import glob
import json
import os
import statistics
import sys

TO_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0, "MB": 1.0}


def read(path, default=None):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return default


def runs(folder, side):
    """{key: [(round, base path)]} for one side's runs."""
    found = {}
    for key_path in glob.glob(os.path.join(folder, side + "-r*.key")):
        base = key_path[: -len(".key")]
        round_number = int(os.path.basename(base).split("-")[1][1:])
        found.setdefault(read(key_path).strip(), []).append((round_number, base))
    return found


class Failures:
    def __init__(self):
        self.lines = []

    def add(self, line):
        if line not in self.lines:
            self.lines.append(line)


def our_value(base, quantity, unit, clock, failures):
    """The value of one of our runs, or a text saying why there is none."""
    rc = int((read(base + ".rc", "1") or "1").strip())
    report = read(base + ".json")
    entries = []
    if report:
        try:
            entries = json.loads(report).get("benchmarks", [])
        except ValueError:
            failures.add("%s.json: not JSON" % base)
            return "failed"
    entries = [e for e in entries if e.get("run_type", "iteration") == "iteration"]
    names = sorted({e["name"] for e in entries})
    if not names:
        stderr = read(base + ".err", "") or ""
        if rc == 0 and "Failed to match any benchmarks" in stderr:
            return "no benchmark"
        failures.add("%s: exit %d, no result (see %s.err)" % (base, rc, base))
        return "failed"
    if len(names) > 1:
        failures.add("%s: the filter matches %s; make it match one" % (base, ", ".join(names)))
        return "ambiguous"
    entry = entries[0]
    if entry.get("error_occurred"):
        failures.add("%s: %s skipped: %s" % (base, names[0], entry.get("error_message", "")))
        return "skipped"
    if rc != 0:
        failures.add("%s: exit %d (see %s.err)" % (base, rc, base))
        return "failed"
    if quantity == "peak_rss":
        return int(read(base + ".rss").strip()) / 1024.0
    seconds = entry["cpu_time" if clock == "cpu" else "real_time"] * TO_SECONDS[entry["time_unit"]]
    return seconds / TO_SECONDS[unit]


def anchor_lines(base, failures):
    """The anchor's JSON lines by measure; with "failed" set when the run failed."""
    lines = {}
    for line in (read(base + ".out", "") or "").splitlines():
        if line.startswith('{"anchor":'):
            record = json.loads(line)
            lines[record["anchor"]] = record
    rc = int((read(base + ".rc", "1") or "1").strip())
    if "error" in lines:
        failures.add("%s: the anchor's script failed: %s" % (base, lines["error"]["message"]))
        lines["failed"] = True
    elif rc != 0:
        failures.add("%s: the anchor exited %d (see %s.out, %s.err)" % (base, rc, base, base))
        lines["failed"] = True
    return lines


def anchor_value(base, measure, unit, clock, failures):
    lines = anchor_lines(base, failures)
    if "failed" in lines:
        return "failed"
    prefix = "cpu_" if clock == "cpu" else ""
    name = measure.split("@")[0]
    if name == "peak_rss":
        record, field, scale = lines.get("memory"), "peak_rss_mb", 1.0
    elif name == "ik_solve":
        record, field, scale = lines.get("ik"), prefix + "us_solve", 1e-6
    elif name in ("frame_set", "evaluate"):
        record, field, scale = lines.get(name), prefix + "ms_per_frame", 1e-3
    else:
        failures.add("unknown anchor measure %r in the comparison's rows" % measure)
        return "unknown"
    if record is None or field not in record:
        failures.add("%s: no %s in the anchor's output" % (base, measure))
        return "failed"
    return record[field] * scale / TO_SECONDS[unit]


def anchor_key(measure):
    return "ik" if measure.startswith("ik_") else "objects:" + measure.split("@")[1]


def median_of(values):
    numbers = [v for v in values if not isinstance(v, str)]
    if not values:
        return "not run"
    if len(numbers) < len(values):
        # A failure shows over a missing benchmark, which shows over a value.
        texts = [v for v in values if isinstance(v, str)]
        failed = [t for t in texts if t != "no benchmark"]
        return failed[0] if failed else texts[0]
    return statistics.median(numbers)


def shown(value, unit):
    if isinstance(value, str):
        return value
    if value >= 100:
        return "%.0f %s" % (value, unit)
    if value >= 10:
        return "%.1f %s" % (value, unit)
    return "%.3g %s" % (value, unit)


def main():
    folder, clock = sys.argv[1], sys.argv[2]
    rows = [line.split("|") for line in read(os.path.join(folder, "rows")).splitlines() if line]
    ours = runs(folder, "ours")
    anchor = runs(folder, "anchor")
    failures = Failures()
    table = []
    spread = []
    for work, program, filter_, quantity, measure, unit in rows:
        our_values = [our_value(base, quantity, unit, clock, failures)
                      for _, base in sorted(ours.get(program + "|" + filter_, []))]
        anchor_values = [anchor_value(base, measure, unit, clock, failures)
                         for _, base in sorted(anchor.get(anchor_key(measure), []))]
        mine, theirs = median_of(our_values), median_of(anchor_values)
        ratio = "-"
        if not isinstance(mine, str) and not isinstance(theirs, str) and theirs > 0:
            ratio = shown(mine / theirs, "x").replace(" ", "")
        table.append((work, shown(mine, unit), shown(theirs, unit), ratio))
        spread.append((work, [shown(v, unit) for v in our_values],
                       [shown(v, unit) for v in anchor_values]))

    rounds = max([len(v) for v in ours.values()] + [0])
    header = ("work", "ours (median)", "anchor (median)", "ours/anchor")
    widths = [max(len(row[i]) for row in table + [header]) for i in range(4)]
    print()
    print("Ours against the anchor, %s time, median of %d rounds, one pinned core"
          % ("CPU" if clock == "cpu" else "wall", rounds))
    print()
    for i, row in enumerate([header] + table):
        print("| " + " | ".join(cell.ljust(widths[c]) for c, cell in enumerate(row)) + " |")
        if i == 0:
            print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    print()
    print("Each round (ours; anchor):")
    for work, mine, theirs in spread:
        print("  %s: %s; %s" % (work, ", ".join(mine) or "-", ", ".join(theirs) or "-"))
    versions = {r["version"]["version"] for key in anchor for _, base in anchor[key]
                for r in [anchor_lines(base, Failures())] if "version" in r}
    print()
    print("anchor: Blender %s; runs kept in %s" % (", ".join(sorted(versions)) or "?", folder))
    print('"no benchmark": no benchmark of ours matches the row\'s filter yet '
          "(see the rows at the top of bench/compare-anchor)")
    if failures.lines:
        print()
        print("FAILED runs:")
        for line in failures.lines:
            print("  " + line)
        sys.exit(1)


main()
