#!/usr/bin/env python3
"""Compares the race results of two builds of the game over seeded races.

    bench/compare_races.py OLD_BINARY NEW_BINARY [--races 20] [--laps 3]

Each build rides the same 8-racer headless circuit races (seeds 1..N, every bike
ridden by the computer driver). Reports, per build, the mean best lap and total
time of the computer riders and the respawns summed over all races, and fails
(exit status 1) when the new build's mean lap time differs by more than 1 % or
its respawns rise. Identical standings are reported as such.
"""
import argparse
import json
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def race(binary, seed, laps):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run(
            [binary, "--track", "HarbourRing", "--race-type", "Circuit", "--laps", str(laps),
             "--opponents", "7", "--difficulty", "Hard", "--seed", str(seed), "--json",
             "--data-dir", data],
            check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def summary(results):
    laps, totals, respawns = [], [], 0
    for r in results:
        for row in r["racers"]:
            respawns += row.get("respawns", 0)
            if row["bestLap"] is not None:
                laps.append(row["bestLap"])
            if row["totalTime"] is not None:
                totals.append(row["totalTime"])
    mean = lambda v: sum(v) / len(v) if v else float("nan")
    return {"best_lap_s": mean(laps), "total_s": mean(totals), "finishers": len(totals),
            "respawns": respawns}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("old")
    p.add_argument("new")
    p.add_argument("--races", type=int, default=20)
    p.add_argument("--laps", type=int, default=3)
    p.add_argument("--jobs", type=int, default=4)
    a = p.parse_args()
    seeds = range(1, a.races + 1)
    with ThreadPoolExecutor(a.jobs) as pool:
        old = list(pool.map(lambda s: race(a.old, s, a.laps), seeds))
        new = list(pool.map(lambda s: race(a.new, s, a.laps), seeds))
    so, sn = summary(old), summary(new)
    for name, s in (("old", so), ("new", sn)):
        print(f"{name}: mean best lap {s['best_lap_s']:.3f} s, mean total {s['total_s']:.3f} s, "
              f"{s['finishers']} finishers, {s['respawns']} respawns")
    identical = [o["racers"] == n["racers"] for o, n in zip(old, new)]
    print(f"identical standings in {sum(identical)} of {len(identical)} races")
    lap_change = sn["best_lap_s"] / so["best_lap_s"] - 1.0
    total_change = sn["total_s"] / so["total_s"] - 1.0
    print(f"best lap {100 * lap_change:+.2f} %, total {100 * total_change:+.2f} %, "
          f"respawns {sn['respawns'] - so['respawns']:+d}")
    ok = abs(lap_change) <= 0.01 and abs(total_change) <= 0.01 and sn["respawns"] <= so["respawns"]
    print("within limits" if ok else "OUT OF LIMITS")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
