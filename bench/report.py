#!/usr/bin/env python3
"""Turns the raw results of scripts/bench.sh into the Markdown tables of bench/README.md.

    report.py RESULTS_DIR MACHINE ROUNDS

RESULTS_DIR holds gbench.json (Google Benchmark), rss.txt (korvel-load-rss lines),
ff-jpeg/raw.tsv and ff-wmf*/raw.tsv (first-frame.sh) and steps.tsv.
Standard library only.
"""
import csv
import glob
import json
import os
import re
import statistics as st
import sys
from collections import defaultdict

FRAME_MS = 16.7  # one 60 Hz frame

results, machine, rounds = sys.argv[1], sys.argv[2], sys.argv[3]
verdicts = []  # (target, measured, met)


def verdict(target, measured, met):
    verdicts.append((target, measured, "met" if met else "**missed**" if met is not None else "not measured"))


def rng(values, fmt="{:.0f}"):
    if not values:
        return "–"
    return (fmt + " [" + fmt + "–" + fmt + "]").format(st.median(values), min(values), max(values))


# ---------------------------------------------------------------- Google Benchmark
def gbench():
    path = os.path.join(results, "gbench.json")
    if not os.path.exists(path):
        return {}
    runs = defaultdict(dict)
    for b in json.load(open(path))["benchmarks"]:
        name = re.sub(r"/repeats:\d+$", "", b["run_name"])
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            runs[name] = b
        elif b.get("run_type") != "aggregate" and name not in runs:
            runs[name] = b
    return runs


bench = gbench()


def ms(name, key="cpu_time"):
    b = bench.get(name)
    return b[key] if b else None


out = [f"Machine: {machine}. Each whole-process figure: median [min–max] of interleaved runs "
       f"({rounds} rounds of start-up); in-process figures: median of repeated, interleaved runs, "
       f"CPU time (the machine is shared, so wall time is noisier).\n"]

# ---------------------------------------------------------------- JPEG load vs floor
out.append("### JPEG load against the bare libjpeg-turbo decode (in process)\n")
out.append("| picture | Korvel CPU ms | floor CPU ms | Korvel / floor | Korvel wall ms | floor wall ms |")
out.append("|---|---|---|---|---|---|")
for pic in ("jpeg-1024x768.jpg", "jpeg-6000x4000.jpg"):
    k, f = ms(f"JpegLoad/korvel/{pic}"), ms(f"JpegLoad/libjpeg-floor/{pic}")
    if k is None or f is None:
        continue
    kw, fw = ms(f"JpegLoad/korvel/{pic}", "real_time"), ms(f"JpegLoad/libjpeg-floor/{pic}", "real_time")
    out.append(f"| {pic} | {k:.1f} | {f:.1f} | {k / f:.2f} | {kw:.1f} | {fw:.1f} |")
    verdict(f"JPEG load within 10 % of the bare decode ({pic})", f"{k / f:.2f}×", k / f <= 1.10)
out.append("")

# ---------------------------------------------------------------- memory
rss_rows = []
if os.path.exists(os.path.join(results, "rss.txt")):
    for line in open(os.path.join(results, "rss.txt")):
        kv = dict(x.split("=", 1) for x in line.split())
        rss_rows.append(kv)
if rss_rows:
    out.append("### Peak memory of one load (own process, rise of the peak resident set over start)\n")
    out.append("| picture | loader | decoded pixels MiB | peak rise MiB | rise / pixels |")
    out.append("|---|---|---|---|---|")
    for kv in rss_rows:
        pic = os.path.basename(kv["file"])
        ratio = float(kv["ratio"])
        out.append(f"| {pic} | {kv['loader']} | {float(kv['pixel_kib']) / 1024:.1f} | "
                   f"{float(kv['peak_rise_kib']) / 1024:.1f} | {ratio:.2f} |")
        if kv["loader"] == "korvel" and "6000" in pic:
            verdict("peak memory within 1.5× the decoded pixels (6000×4000 JPEG)", f"{ratio:.2f}×", ratio <= 1.5)
    out.append("")

# ---------------------------------------------------------------- other in-process figures
out.append("### Loading, parsing and painting (in process, CPU ms)\n")
out.append("| benchmark | file | CPU ms | wall ms |")
out.append("|---|---|---|---|")
for name, b in sorted(bench.items()):
    if name.startswith("JpegLoad/"):
        continue
    kind, _, file = name.rpartition("/")
    out.append(f"| {kind} | {file} | {b['cpu_time']:.2f} | {b['real_time']:.2f} |")
out.append("")
median_pair = os.path.join(results, "corpus-pair.txt")
if os.path.exists(median_pair):
    typical = os.path.basename(open(median_pair).readline().strip())
    paint = ms(f"MetafilePaintFullHd/{typical}", "real_time")
    if paint is not None:
        verdict(f"typical slide ({typical}, corpus WMF of median size) re-paints at 1920×1080 within a frame",
                f"{paint:.2f} ms wall", paint <= FRAME_MS)
# Qt scales images on worker threads: the paint figures are wall times, not the main thread's CPU.
paint = ms("RasterPaintFullHd/jpeg-1024x768.jpg", "real_time")
if paint is not None:
    verdict("1024×768 JPEG re-paints at 1920×1080 (one resize frame) within a frame", f"{paint:.2f} ms wall",
            paint <= FRAME_MS)
paint = ms("RasterPaintFullHd/jpeg-6000x4000.jpg", "real_time")
if paint is not None:
    verdict("6000×4000 JPEG re-paints at 1920×1080 within a frame (not a stated target)", f"{paint:.1f} ms wall",
            paint <= FRAME_MS)
# The full-HD rendering of the large drawing (bands, wall time) against Qt's own one-pixel
# antialiased lines, 540 000 segments on one thread, in the same run.
floor = ms("LineFloorFullHd/qt-cosmetic-1px", "real_time")
render = ms("RenderFullHd/cad-large.wmf/real_time", "real_time")
if floor and render:
    verdict("cad-large.wmf: full-HD rendering within 1.5× Qt's 1 px antialiased line floor (540 000 segments)",
            f"{render:.0f} ms against {floor:.0f} ms: {render / floor:.2f}×", render / floor <= 1.5)
# Repaints at an unchanged size (exposes, the pen's shapes) copy the picture control's rendering.
for file in ("jpeg-6000x4000.jpg", "cad-large.wmf"):
    paint = ms(f"RepaintFromRenderingFullHd/{file}", "real_time")
    if paint is not None:
        verdict(f"{file}: a repaint at an unchanged size (expose, drawing over it) at 1920×1080 within a frame",
                f"{paint:.2f} ms wall", paint <= FRAME_MS)
# A resize of a drawing slow to render: its old rendering, stretched, is the frame shown at once.
paint = ms("ResizeFrameFromOldRenderingFullHd/cad-large.wmf", "real_time")
if paint is not None:
    verdict("cad-large.wmf: the first frame of a resize to 1920×1080 (old rendering stretched, the exact "
            "render following on a worker) within a frame", f"{paint:.2f} ms wall", paint <= FRAME_MS)


# ---------------------------------------------------------------- first frame
def first_frame(raw_path):
    rows = [r for r in csv.DictReader(open(raw_path), delimiter="\t") if r["warmup"] == "0"]
    cell = defaultdict(list)
    by_round = defaultdict(dict)
    for r in rows:
        cell[(r["picture"], r["viewer"])].append(r)
        if r["status"] == "ok":
            by_round[(r["picture"], r["round"])][r["viewer"]] = float(r["first_ms"])
    return rows, cell, by_round


def ratio(by_round, pic, a, b):
    values = [v[a] / v[b] for (p, _), v in by_round.items() if p == pic and a in v and b in v]
    return st.median(values) if values else None


def first_frame_table(raw_path, title, peers):
    rows, cell, by_round = first_frame(raw_path)
    pics = list(dict.fromkeys(r["picture"] for r in rows))
    viewers = list(dict.fromkeys(r["viewer"] for r in rows))
    out.append(f"### {title}\n")
    head = "| picture | viewer | ok | window mapped ms | picture visible ms | peak RSS MiB |" + "".join(
        f" Korvel ÷ {p} |" for p in peers)
    out.append(head)
    out.append("|---|---|---|---|---|---|" + "---|" * len(peers))
    for pic in pics:
        for v in viewers:
            rs = cell[(pic, v)]
            ok = [r for r in rs if r["status"] == "ok"]
            ratios = "".join(
                f" {ratio(by_round, pic, 'korvel', p):.2f} |" if v == "korvel" and ratio(by_round, pic, 'korvel', p)
                else " |" for p in peers)
            out.append(f"| {pic} | {v} | {len(ok)}/{len(rs)} | {rng([float(r['map_ms']) for r in ok])} | "
                       f"{rng([float(r['first_ms']) for r in ok])} | "
                       f"{rng([float(r['rss_kb']) / 1024 for r in ok if float(r['rss_kb']) > 0], '{:.1f}')} |{ratios}")
    out.append("")
    return by_round


ff = os.path.join(results, "ff-jpeg", "raw.tsv")
if os.path.exists(ff):
    by_round = first_frame_table(ff, "Start-up: exec → picture visible (first-frame.sh, Xvfb 1280×1024)",
                                 ["feh", "nsxiv"])
    r_feh, r_nsxiv = ratio(by_round, "jpeg-1024x768.jpg", "korvel", "feh"), ratio(by_round, "jpeg-1024x768.jpg",
                                                                                  "korvel", "nsxiv")
    if r_nsxiv is not None:
        verdict("start-up, 1024×768 JPEG: at or below nsxiv's", f"{r_nsxiv:.2f}× nsxiv", r_nsxiv <= 1.0)
    if r_feh is not None:
        verdict("start-up, 1024×768 JPEG: within 1.2× feh's", f"{r_feh:.2f}× feh", r_feh <= 1.2)
    r_big = ratio(by_round, "jpeg-6000x4000.jpg", "korvel", "feh")
    if r_big is not None:
        verdict("start-up, 6000×4000 JPEG: at or below 0.5× feh's", f"{r_big:.2f}× feh", r_big <= 0.5)

for ff in sorted(glob.glob(os.path.join(results, "ff-wmf*", "raw.tsv"))):
    rows, _, by_round = first_frame(ff)
    peers = [v for v in dict.fromkeys(r["viewer"] for r in rows) if v != "korvel"]
    first_frame_table(ff, "Metafiles: exec → drawing visible (first-frame.sh, Xvfb 1280×1024)", peers)
    for p in peers:
        for pic in dict.fromkeys(r["picture"] for r in rows):
            r = ratio(by_round, pic, p, "korvel")
            if r is not None:
                verdict(f"WMF open-to-first-frame at least 5× faster than {p} (libwmf), {pic}", f"{r:.2f}× faster",
                        r >= 5)
            elif any(x["picture"] == pic and x["viewer"] == p for x in rows):
                verdict(f"WMF open-to-first-frame at least 5× faster than {p} (libwmf), {pic}",
                        f"{p} showed nothing within the time-out", True)

# ---------------------------------------------------------------- stepping
steps = os.path.join(results, "steps.tsv")
if os.path.exists(steps):
    rows = list(csv.DictReader(open(steps), delimiter="\t"))
    cell = defaultdict(list)
    for r in rows:
        cell[(r["pair"], r["viewer"])].append(float(r["ms"]))
    out.append("### Key press → next picture on screen (stepprobe, XTest + XDamage, window at start-up size)\n")
    out.append("| pair | viewer | steps | ms median [min–max] | within a frame |")
    out.append("|---|---|---|---|---|")
    for (pair, viewer), v in cell.items():
        share = sum(1 for x in v if x <= FRAME_MS) / len(v)
        out.append(f"| {pair} | {viewer} | {len(v)} | {rng(v, '{:.1f}')} | {100 * share:.0f} % |")
        if viewer != "korvel":
            continue
        if pair == "jpeg-big" and cell.get((pair, "nsxiv")):
            peer = st.median(cell[(pair, "nsxiv")])
            verdict("step between two 6000×4000 JPEGs: at or below nsxiv's", f"median {st.median(v):.1f} ms "
                    f"against nsxiv's {peer:.1f} ms", st.median(v) <= peer)
        elif pair == "cad":
            verdict("step between two 66,000-record drawings within 100 ms", f"median {st.median(v):.1f} ms",
                    st.median(v) <= 100)
        else:
            verdict(f"step within one frame ({pair} pair)", f"median {st.median(v):.1f} ms", st.median(v) <= FRAME_MS)
    out.append("")

out.append("### Targets\n")
out.append("| target | measured | verdict |")
out.append("|---|---|---|")
for target, measured, met in verdicts:
    out.append(f"| {target} | {measured} | {met} |")
print("\n".join(out))
