#!/usr/bin/env python3
"""Draws frame time over the demo as an SVG, from `zentavox --timedemo --json`.

    zentavox --timedemo --json > timedemo.json
    python3 scripts/plot_timedemo.py timedemo.json docs/frame-times.svg [--fps 60]
"""
import argparse
import json

WIDTH, HEIGHT, LEFT, BOTTOM, TOP, RIGHT = 900, 320, 56, 36, 16, 16


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("report", help="the JSON the timedemo printed")
    parser.add_argument("svg", help="the picture to write")
    parser.add_argument("--fps", type=float, default=60.0, help="the frame rate the timedemo ran at (default 60)")
    args = parser.parse_args()
    with open(args.report, encoding="utf-8") as f:
        report = json.load(f)
    times = report.get("frameMs") or []
    if not times:
        raise SystemExit("plot_timedemo: the report has no frameMs list (run --timedemo --json)")
    budget = report["budgetMs"]
    top = max(max(times), budget) * 1.1
    seconds = len(times) / args.fps
    plot_w, plot_h = WIDTH - LEFT - RIGHT, HEIGHT - TOP - BOTTOM

    def x(second):
        return LEFT + plot_w * second / seconds

    def y(ms):
        return TOP + plot_h * (1.0 - ms / top)

    points = " ".join(f"{x(i / args.fps):.1f},{y(ms):.1f}" for i, ms in enumerate(times))
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" font-family="sans-serif" font-size="11">',
           f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>',
           f'<line x1="{LEFT}" y1="{y(budget):.1f}" x2="{WIDTH - RIGHT}" y2="{y(budget):.1f}" stroke="#d33" stroke-dasharray="4 3"/>',
           f'<text x="{WIDTH - RIGHT}" y="{y(budget) - 4:.1f}" text-anchor="end" fill="#d33">budget {budget:g} ms</text>',
           f'<polyline points="{points}" fill="none" stroke="#246" stroke-width="1"/>',
           f'<line x1="{LEFT}" y1="{TOP + plot_h}" x2="{WIDTH - RIGHT}" y2="{TOP + plot_h}" stroke="black"/>',
           f'<line x1="{LEFT}" y1="{TOP}" x2="{LEFT}" y2="{TOP + plot_h}" stroke="black"/>']
    step = 5 if seconds > 20 else 1
    for s in range(0, int(seconds) + 1, step):
        out.append(f'<text x="{x(s):.1f}" y="{HEIGHT - 18}" text-anchor="middle">{s} s</text>')
    for ms in range(0, int(top) + 1, 5 if top > 20 else 2):
        out.append(f'<text x="{LEFT - 6}" y="{y(ms) + 4:.1f}" text-anchor="end">{ms} ms</text>')
    out.append(f'<text x="{LEFT + 4}" y="{TOP + 12}">frame time (p50 {report["p50Ms"]:.1f} ms, '
               f'p99 {report["p99Ms"]:.1f} ms, worst {report["worstMs"]:.1f} ms at {report["worstAtSeconds"]:.2f} s)</text>')
    out.append("</svg>")
    with open(args.svg, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
