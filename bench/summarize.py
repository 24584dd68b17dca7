#!/usr/bin/env python3
"""Prints the medians of Google Benchmark JSON files and the figures they show, as Markdown.

Every ratio is taken between medians of the same file, that is of one run of one binary, so
that the benchmark and its baseline saw the same machine load. Times are CPU times, as the
machine is shared and waiting for a core should not count, except where the work is shared
among the worker threads: painting and the binary readers are given in wall-clock time (with
the CPU time of every thread beside it), the speed-ups at 1, 2, 4 and 8 threads are wall-clock
ratios, and the edge walk's paired figures count the CPU time of every thread against loops
that use the same threads.
"""
import json
import re
import sys
from collections import defaultdict
from pathlib import Path


def medians(path):
    """{run name: median aggregate} for one JSON file."""
    data = json.loads(Path(path).read_text())
    found = {}
    singles = defaultdict(list)
    for b in data["benchmarks"]:
        name = clean(b["run_name"])
        if b.get("error_occurred"):
            found[name] = {"error": b.get("error_message", "error")}
        elif b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            found.setdefault(name, b)
        elif b.get("run_type") == "iteration":
            singles[name].append(b)
    for name, runs in singles.items():  # no repetitions: the one run is the median
        if name not in found and len(runs) == 1:
            found[name] = runs[0]
    return found


def to_ms(b, field="cpu_time"):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b[field] * scale


def clean(name):
    name = re.sub(r"/iterations:\d+", "", name)
    for suffix in ("/process_time", "/real_time"):
        name = name.replace(suffix, "")
    return name


def row_details(b):
    notes = []
    if "ratio" in b:
        loop = "minimal" if "minimal_ns_per_edge" in b else "plain"
        notes.append(f"camera {b['camera_ns_per_edge']:.1f} ns/edge, {loop} loop "
                     f"{b[loop + '_ns_per_edge']:.1f} ns/edge, ratio {b['ratio']:.2f}")
    elif "edges" in b and b["edges"]:
        notes.append(f"{to_ms(b) * 1e6 / b['edges']:.1f} ns/edge")
    if "bytes_per_second" in b:
        notes.append(f"{b['bytes_per_second'] / 1e6:.0f} MB/s")
    if "items_per_second" in b and "vertices" in b:
        notes.append(f"{b['items_per_second'] / 1e6:.1f} M vertices/s")
    for key, label, unit in (("peak_rss_MB", "peak", " MB"),
                             ("bytes_per_line_estimate", "estimate", " B/line"),
                             ("bytes_per_line_allocated", "allocated", " B/line"),
                             ("flush_area_share", "flush area", " of canvas"),
                             ("probes_per_corner", "probes", " per corner")):
        if key in b:
            notes.append(f"{label} {b[key]:.3g}{unit}")
    return ", ".join(notes)


def figure(rows, what, value, target, met):
    rows.append((clean(what), value, target, "met" if met else "NOT MET"))


def figures(all_runs):
    rows = []
    for runs in all_runs.values():
        ok = {k: v for k, v in runs.items() if "error" not in v}
        for name, b in sorted(ok.items()):
            if name.startswith("edge_phase_paired/"):
                r = b["ratio"]
                figure(rows, f"{name.replace('_paired', '')} / plain loop, paired",
                       f"{r:.2f}x", "<= 1.5x", r <= 1.5)
            if name.startswith("edge_phase_minimal_paired/"):
                r = b["ratio"]
                figure(rows, f"{name.replace('_minimal_paired', '')} / minimal loop, paired",
                       f"{r:.2f}x", "<= 2x", r <= 2)
            # each run alone: no baseline between two of its iterations takes the caches
            if name.startswith("edge_phase/") and "minimal/" + name in ok:
                r = to_ms(b) / to_ms(ok["minimal/" + name])
                figure(rows, f"{name} / minimal loop, separate runs", f"{r:.2f}x", "<= 2x",
                       r <= 2)
            if name.startswith("paint/") and "baseline/" + name in ok:
                # wall clock: the widget inks on every thread, the plain loop on one
                base = ok["baseline/" + name]
                r = to_ms(b, "real_time") / to_ms(base, "real_time")
                work = to_ms(b) / to_ms(base)
                figure(rows, f"{name} / plain Bresenham loop, wall clock",
                       f"{r:.2f}x (CPU of every thread {work:.2f}x)", "<= 1.5x", r <= 1.5)
                if "draw_lines/" + name in ok:
                    r = to_ms(ok["draw_lines/" + name], "real_time") / to_ms(b, "real_time")
                    figure(rows, f"one drawLines / {name}", f"{r:.2f}x", "", True)
            if name.startswith("take_pictures/step/"):
                size = name.rsplit("/", 1)[1]
                edges = ok.get(f"take_pictures/edge_phases/{size}")
                paint = ok.get(f"take_pictures/full_paint/{size}")
                if edges and paint:
                    budget = to_ms(edges) + 1.5 * to_ms(paint)
                    r = to_ms(b) / budget
                    figure(rows, f"{name} / (4 edge phases + 1.5 full paints)",
                           f"{r:.2f}x ({to_ms(b):.0f} of {budget:.0f} ms)", "<= 1", r <= 1)
            for step, edges in (("step", "1,008,600"), ("step_10m", "10,086,000")):
                if name.startswith(f"hidden_lines/{step}/hidden"):
                    plain = ok.get(name.replace(f"/{step}/hidden", f"/{step}/plain"))
                    if plain:
                        r = to_ms(b, "real_time") / to_ms(plain, "real_time")
                        work = to_ms(b) / to_ms(plain)
                        figure(rows, f"step with hidden lines / plain step, {edges} edges, "
                               "wall clock", f"{r:.2f}x (CPU of every thread {work:.2f}x)",
                               "<= 2x", r <= 2)
            # feature lines: the step against its baseline step, and the adjacency against
            # the load of the same mesh, with what it holds and takes per face corner
            for mode, base, target in (("features", "plain", "plain step"),
                                       ("hidden_features", "hidden", "hidden-lines step")):
                if name == f"feature_lines/step/{mode}" and f"feature_lines/step/{base}" in ok:
                    other = ok[f"feature_lines/step/{base}"]
                    r = to_ms(b, "real_time") / to_ms(other, "real_time")
                    work = to_ms(b) / to_ms(other)
                    figure(rows, f"step with feature lines{' and hidden lines' if base == 'hidden' else ''} / {target}, wall clock",
                           f"{r:.2f}x (CPU of both cores {work:.2f}x)", "<= 1", r <= 1)
            if name.startswith("feature_lines/adjacency/"):
                size = name.rsplit("/", 1)[1]
                for kind in ("text", "ply"):
                    load = ok.get(f"feature_lines/load_{kind}/{size}")
                    if load:
                        r = to_ms(b, "real_time") / to_ms(load, "real_time")
                        figure(rows, f"adjacency of {size} triangles / their {kind} load, wall clock",
                               f"{r:.2f}x ({to_ms(b, 'real_time'):.0f} of {to_ms(load, 'real_time'):.0f} ms)",
                               "<= 1", r <= 1)
                plain = ok.get(f"feature_lines/drawn_load/plain/{size}")
                with_mode = ok.get(f"feature_lines/drawn_load/features/{size}")
                if plain and with_mode:
                    extra = to_ms(with_mode, "real_time") - to_ms(plain, "real_time")
                    r = extra / to_ms(plain, "real_time")
                    figure(rows, f"what feature lines add to the load of {size} triangles drawn "
                           "by four cameras / that load, wall clock",
                           f"{r:.2f}x ({extra:.0f} of {to_ms(plain, 'real_time'):.0f} ms)",
                           "<= 1", r <= 1)
                v = b["adjacency_bytes_per_corner"]
                figure(rows, "feature lines' adjacency, bytes per face corner", f"{v:.2f}",
                       "<= 8", v <= 8)
                for key, what in (("held_bytes_per_corner", "with the faces' normals"),
                                  ("peak_bytes_per_corner", "at the peak while made")):
                    figure(rows, f"feature lines, bytes per face corner {what}",
                           f"{b[key]:.2f}", "", True)
            if name.startswith(("load/mesh/", "load/mesh_vtn/")) and "baseline/" + name in ok:
                r = b["bytes_per_second"] / ok["baseline/" + name]["bytes_per_second"]
                figure(rows, f"{name} throughput / tinyobjloader", f"{r:.2f}x", ">= 3x", r >= 3)
            if (name.startswith(("peak_rss/mesh/", "peak_rss/mesh_vtn/"))
                    and "baseline/" + name in ok):
                r = b["peak_rss_MB"] / ok["baseline/" + name]["peak_rss_MB"]
                figure(rows, f"{name} / tinyobjloader's", f"{r:.2f}x", "<= 0.5x", r <= 0.5)
            # the PLY and STL readers against libassimp into scene data (the target) and
            # against its import alone
            # wall clock: the readers decode on every thread, libassimp on one
            if name.startswith(("load/ply_binary/", "load/stl_binary/")):
                for other, what in (("baseline/", "into scene data"), ("import/", "import alone")):
                    if other + name in ok:
                        r = to_ms(ok[other + name], "real_time") / to_ms(b, "real_time")
                        figure(rows, f"{name} / libassimp {what}, wall clock", f"{r:.2f}x faster",
                               ">= 3x", r >= 3)
                if "one_thread/" + name in ok:
                    r = to_ms(ok["one_thread/" + name], "real_time") / to_ms(b, "real_time")
                    figure(rows, f"{name}: one thread / every thread, wall clock", f"{r:.2f}x",
                           "", True)
            # the speed-up at n threads over one, on the wall clock
            if name.startswith(("edge_phase_threads/", "paint_threads/")) and "/threads:" in name:
                head, _, n = name.rpartition("/threads:")
                one = ok.get(head + "/threads:1")
                if one and n != "1":
                    r = to_ms(one, "real_time") / to_ms(b, "real_time")
                    target = ">= 5x" if n == "8" else ""
                    figure(rows, f"{head}: speed-up at {n} threads over 1", f"{r:.2f}x", target,
                           r >= 5 or n != "8")
            if name.startswith(("focus_out_and_in/", "menu_over_canvas/")):
                size = name.rsplit("/", 1)[1]
                full = ok.get("baseline/full_repaint/" + size)
                v = to_ms(b, "real_time")
                extra = f" (one full repaint {to_ms(full, 'real_time'):.1f} ms)" if full else ""
                figure(rows, f"{name}, wall clock", f"{v:.2f} ms{extra}", "<= 20 ms", v <= 20)
            if name.startswith(("peak_rss/ply_binary/", "peak_rss/stl_binary/")):
                for other, what in (("baseline/", "into scene data"), ("import/", "import alone")):
                    if other + name in ok:
                        r = b["peak_rss_MB"] / ok[other + name]["peak_rss_MB"]
                        figure(rows, f"{name} / libassimp {what}", f"{r:.2f}x", "<= 0.5x",
                               r <= 0.5)
            if name.startswith("hidden_lines/stacked/hidden/"):
                plain = ok.get(name.replace("/hidden/", "/plain/"))
                if plain:
                    more = to_ms(b) - to_ms(plain)
                    figure(rows, f"{name}: CPU beyond the plain step",
                           f"{more:.0f} ms ({to_ms(b):.0f} against {to_ms(plain):.0f})",
                           "<= 1000 ms", more <= 1000)
            # the step, and its edge phases alone, against what the machine can do at all on
            # the same threads: stream the arrays once a camera, write the pixels it inks
            if name.startswith(("limits/step/", "limits/edge_phases/")):
                size = name.rsplit("/", 1)[1]
                for limit, what in (("stream", "streaming the vertex and face arrays"),
                                    ("ink", "writing the pixels a step inks")):
                    bound = ok.get(f"limits/{limit}/{size}")
                    if limit == "ink" and "/edge_phases/" in name:
                        continue  # the edge phases ink nothing
                    if bound:
                        v, w = to_ms(b, "real_time"), to_ms(bound, "real_time")
                        figure(rows, f"{name} / {what}, wall clock",
                               f"{v / w:.1f}x ({v:.2f} against {w:.3f} ms)", "", True)
            if name.startswith("load/stl_crafted/"):
                random = ok.get(name.replace("stl_crafted", "stl_random"))
                if random:
                    r = to_ms(b) / to_ms(random)
                    figure(rows, f"{name} / random corners", f"{r:.2f}x", "<= 2x", r <= 2)
            if name.startswith("picture_peak_rss/"):
                v = b["peak_rss_MB"]
                size = name.rsplit("/", 1)[1]
                canvas = ok.get("baseline/picture_peak_rss/canvas_only/" + size)
                extra = (f", {v - canvas['peak_rss_MB']:.0f} MB above the canvas alone"
                         if canvas else "")
                figure(rows, f"{name} peak memory", f"{v:.0f} MB{extra}", "< 1000 MB", v < 1000)
            if name.startswith("load/patches/"):
                v = b["items_per_second"] / 1e6
                figure(rows, f"{name} vertices per second", f"{v:.1f} M/s", ">= 20 M/s", v >= 20)
            if name.startswith("pipeline/"):
                # wall clock: what a person waits for at a click or between two frames
                v = to_ms(b, "real_time")
                limit = 1000 / 30 if "/play_frame/" in name else 200
                figure(rows, f"{name}, wall clock", f"{v:.1f} ms", f"<= {limit:.1f} ms",
                       v <= limit)
            if name.startswith("memory/"):
                v = b["bytes_per_line_estimate"]
                figure(rows, f"{name} bytes per line per camera", f"{v:.1f}", "<= 24", v <= 24)
            if name.startswith("create_lines/"):
                v = to_ms(b) * 1e3 / b["lines"]
                figure(rows, f"{name} pool rebuild per line", f"{v:.4f} us", "<= 0.03 us",
                       v <= 0.03)
        # the edge phase's cost per edge from the smallest scene to the largest, from the
        # camera's runs alone (CPU time of every thread it walks on)
        by_kind = defaultdict(dict)
        for name, b in ok.items():
            head, _, size = name.rpartition("/")
            if head.startswith("edge_phase/") and size.isdigit() and b.get("edges"):
                by_kind[head][int(size)] = to_ms(b) * 1e6 / b["edges"]
        for head, costs in sorted(by_kind.items()):
            if len(costs) > 1:
                small, large = costs[min(costs)], costs[max(costs)]
                r = large / small
                figure(rows, f"{head}: ns/edge at {max(costs):,} / at {min(costs):,}",
                       f"{r:.2f}x", "<= 1.5x", r <= 1.5)
    return rows


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def main(paths):
    all_runs = {p: medians(p) for p in paths}
    rows = []
    for runs in all_runs.values():
        for name, b in runs.items():
            if "error" in b:
                rows.append((clean(name), "error", "", b["error"]))
            else:
                rows.append((clean(name), f"{to_ms(b):.3f}", f"{to_ms(b, 'real_time'):.3f}",
                             row_details(b)))
    print("Medians (CPU and wall-clock milliseconds per iteration):\n")
    print(table(("benchmark", "CPU ms", "wall ms", "details"), rows))
    print("\nFigures:\n")
    print(table(("figure", "measured", "target", ""), figures(all_runs)))


if __name__ == "__main__":
    main(sys.argv[1:])
