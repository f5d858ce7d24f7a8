"""Prints the table of bench/run from the results folder it fills.

Each row: the figure, its limit measured in the same run, their ratio, the
goal and whether it is met. Figures without a measured limit (CPU, the
generator's time, the size) are compared with a fixed goal or only reported.
"""

import json
import math
import pathlib
import statistics
import sys

results = pathlib.Path(sys.argv[1])
rows = []


def bench(name):
    """Google Benchmark results of one run: name -> entry (the median when repeated)."""
    entries = {}
    for entry in json.loads((results / f"{name}.json").read_text())["benchmarks"]:
        if entry.get("run_type") == "aggregate":
            if entry["aggregate_name"] != "median":
                continue
            entries[entry["run_name"]] = entry
        else:
            entries[entry["name"]] = entry
    return entries


def numbers(name):
    return [float(line) for line in (results / name).read_text().split()]


def number(value):
    """Three significant digits, without exponents."""
    if value == 0 or abs(value) >= 100:
        return f"{value:.0f}"
    return f"{value:.{max(0, 2 - int(math.floor(math.log10(abs(value)))))}f}"


def row(figure, value, limit, unit, goal_ratio=None, goal_text=None, met=None):
    """One line; `goal_ratio` compares value / limit with it."""
    ratio = value / limit if limit else None
    if goal_ratio is not None and ratio is not None:
        met = ratio <= goal_ratio
        goal_text = goal_text or f"<= {goal_ratio:g}x"
    rows.append((
        figure,
        f"{number(value)} {unit}",
        f"{number(limit)} {unit}" if limit is not None else "-",
        f"{ratio:.2f}x" if ratio is not None else "-",
        goal_text or "-",
        "-" if met is None else ("met" if met else "NOT MET"),
    ))


decode = bench("decode")
row("Stage change: 3 decodes of 219x408 (vs libpng simplified API)",
    decode["BM_StageChangeDecode"]["real_time"], decode["BM_LibpngSimplified"]["real_time"],
    "us", 1.3)
decode2x = bench("decode-2x")
row("Stage change at scale 2: 3 decodes of 438x816 (vs libpng simplified API)",
    decode2x["BM_StageChangeDecode"]["real_time"], decode2x["BM_LibpngSimplified"]["real_time"],
    "us", 1.3)

for platform in ("offscreen", "xcb"):
    repaint = bench(f"repaint-{platform}")
    for arg, size in (("0", "800x410"), ("1", "1920x890")):
        copy = repaint[f"BM_PlainCopy/{arg}"]["real_time"]
        whole = repaint[f"BM_Repaint/{arg}"]["real_time"]
        row(f"Repaint of the whole paint box {size}, {platform} (vs plain copy of its pixels)",
            whole, copy, "us", 2.0)
        row(f"Repaint of one tick at {size}, {platform} (vs plain copy of the whole box)",
            repaint[f"BM_TickRepaint/{arg}"]["real_time"], copy, "us", 2.0)
        row(f"Repaint of the whole paint box {size}, {platform} (vs bare Qt window copying "
            "as many pixels)",
            whole, repaint[f"BM_BareWidgetRepaint/{arg}"]["real_time"], "us", goal_text="bound")

repaint2x = bench("repaint-offscreen-2x")
copy2x = repaint2x["BM_PlainCopy/0"]["real_time"]
row("Repaint of the whole paint box 800x410 at scale 2 (1600x820 device), offscreen (vs plain "
    "copy of its device pixels)", repaint2x["BM_Repaint/0"]["real_time"], copy2x, "us", 2.0)
row("Repaint of one tick at 800x410 at scale 2, offscreen (vs plain copy of the whole box)",
    repaint2x["BM_TickRepaint/0"]["real_time"], copy2x, "us", 2.0)
row("Repaint of the whole paint box 800x410 at scale 2, offscreen (vs bare Qt window copying "
    "as many pixels)", repaint2x["BM_Repaint/0"]["real_time"],
    repaint2x["BM_BareWidgetRepaint/0"]["real_time"], "us", goal_text="bound")

timer = bench("timer")
for period in (1, 5, 16, 50):
    ours = timer[f"BM_ProgramTicks/{period}/iterations:1"]
    bare = timer[f"BM_BareQTimer/{period}/iterations:1"]
    row(f"Timer {period} ms: p99 error (vs bare precise QTimer)",
        ours["p99_err_ms"], bare["p99_err_ms"], "ms", 1.2)
    row(f"Timer {period} ms: p99 error (vs bare QTimer repainting as much, on a plain window)",
        ours["p99_err_ms"],
        timer[f"BM_BareQTimerRepaint/{period}/iterations:1"]["p99_err_ms"], "ms",
        goal_text="bound")
    if period in (16, 50):
        off = abs(ours["mean_off_pct"])
        row(f"Timer {period} ms: mean period off by", off, None, "%",
            goal_text="<= 0.5 %", met=off <= 0.5)
    if period == 1:
        row("Timer 1 ms: achieved rate (vs bare precise QTimer)",
            1000 / ours["mean_period_ms"], 1000 / bare["mean_period_ms"], "Hz",
            goal_text="report")

row("Start-up to first painted window, Xvfb, median of 10 (vs minimal Qt program)",
    statistics.median(numbers("startup-program")), statistics.median(numbers("startup-minimal")),
    "ms", 1.2)

cpu50 = numbers("cpu-50ms")[0]
row("CPU at 50 ms, largest frame, 10 s, % of one core (vs minimal Qt program repainting "
    "as much)", cpu50, numbers("cpu-minimal-50ms")[0], "%", goal_text="< 1 %", met=cpu50 < 1.0)
row("CPU at 1 ms, largest frame, 10 s, % of one core (vs minimal Qt program repainting "
    "as much)", numbers("cpu-1ms")[0], numbers("cpu-minimal-1ms")[0], "%", goal_text="report")

row("Peak memory (VmHWM), running at the largest stage (vs minimal Qt program)",
    numbers("memory-program")[0] / 1024, numbers("memory-minimal")[0] / 1024, "MiB", 1.2)
row("Peak memory (VmHWM), shown and idle (vs minimal Qt program)",
    numbers("memory-program-idle")[0] / 1024, numbers("memory-minimal")[0] / 1024, "MiB",
    goal_text="report")

row("Peak memory (VmHWM) at scale 2, running at the largest stage (vs minimal Qt program at "
    "scale 2)", numbers("memory-program-2x")[0] / 1024, numbers("memory-minimal-2x")[0] / 1024,
    "MiB", goal_text="report")
row("Peak memory (VmHWM) at scale 2, shown and idle (vs minimal Qt program at scale 2)",
    numbers("memory-program-idle-2x")[0] / 1024, numbers("memory-minimal-2x")[0] / 1024, "MiB",
    goal_text="report")

for size in (16384, 32767):
    ours, bare = numbers(f"huge-program-{size}"), numbers(f"huge-bare-{size}")
    row(f"Resized to {size}x{size} while running: time to the next tick painted (vs bare Qt "
        "window of that size painting its whole area)", ours[0], bare[0], "ms", 1.2)
    row(f"Resized to {size}x{size} while running: peak memory (VmHWM) (vs bare Qt window of "
        "that size)", ours[1] / 1024, bare[1] / 1024, "MiB", 1.1)

row("Asset generator run time, median of 3", statistics.median(numbers("assetgen-ms")), None,
    "ms", goal_text="report")
row("Executable size, as built (vs minimal Qt program)", numbers("size-program")[0] / 1024,
    numbers("size-minimal")[0] / 1024, "KiB", goal_text="report")
row("Executable size, stripped", numbers("size-stripped")[0] / 1024, None, "KiB",
    goal_text="report")



def table(header, lines):
    widths = [max(len(str(r[i])) for r in lines + [header]) for i in range(len(header))]
    for line in [header, tuple("-" * w for w in widths)] + lines:
        print("| " + " | ".join(str(cell).ljust(w) for cell, w in zip(line, widths)) + " |")


table(("Figure", "Measured", "Limit, same run", "Ratio", "Goal", ""), rows)

# The figures that the screen's density changes, at scale 1 and 2 side by
# side: each as measured, its limit and their ratio.
repaint1x = bench("repaint-offscreen")
copy1x = repaint1x["BM_PlainCopy/0"]["real_time"]


def pair(value, limit, unit):
    return f"{number(value)} {unit} / {number(limit)} {unit} = {value / limit:.2f}x"


side = [
    ("Whole repaint of the 800x410 box, offscreen / plain copy",
     pair(repaint1x["BM_Repaint/0"]["real_time"], copy1x, "us"),
     pair(repaint2x["BM_Repaint/0"]["real_time"], copy2x, "us"), "<= 2x"),
    ("A tick's repaint at 800x410, offscreen / plain copy",
     pair(repaint1x["BM_TickRepaint/0"]["real_time"], copy1x, "us"),
     pair(repaint2x["BM_TickRepaint/0"]["real_time"], copy2x, "us"), "<= 2x"),
    ("Stage change, 3 decodes / libpng simplified API",
     pair(decode["BM_StageChangeDecode"]["real_time"], decode["BM_LibpngSimplified"]["real_time"],
          "us"),
     pair(decode2x["BM_StageChangeDecode"]["real_time"],
          decode2x["BM_LibpngSimplified"]["real_time"], "us"), "<= 1.3x"),
    ("Peak memory at the largest stage / minimal Qt program",
     pair(numbers("memory-program")[0] / 1024, numbers("memory-minimal")[0] / 1024, "MiB"),
     pair(numbers("memory-program-2x")[0] / 1024, numbers("memory-minimal-2x")[0] / 1024, "MiB"),
     "scale 1: no higher than before"),
    ("Peak memory shown and idle / minimal Qt program",
     pair(numbers("memory-program-idle")[0] / 1024, numbers("memory-minimal")[0] / 1024, "MiB"),
     pair(numbers("memory-program-idle-2x")[0] / 1024, numbers("memory-minimal-2x")[0] / 1024,
          "MiB"), "report"),
]
print()
table(("At screen scale 1 and 2", "Scale 1 (800x410 device)", "Scale 2 (1600x820 device)", "Goal"),
      side)
