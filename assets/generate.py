#!/usr/bin/python3
"""Generates every picture and sound of the game into the program folder, the resource library,
the cursor, the window icon and a contact sheet of the tiles. Deterministic: the same sources give
the same files."""
import argparse
import multiprocessing
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from mjgen import avatars, resources, screens, sounds, table, tiles  # noqa: E402
from mjgen.common import disk_path, out_path, save_bmp, save_jpeg, save_png, UKAI, SANS_BOLD  # noqa: E402

JOBS = None
OUT = None


def all_jobs():
    # the slow ones first, so that the pool stays busy to the end
    return avatars.jobs() + screens.jobs() + sounds.jobs() + tiles.jobs() + table.jobs() + resources.jobs()


def _init(out):
    global JOBS, OUT
    JOBS = all_jobs()
    OUT = out


def _run(i):
    game_path, make = JOBS[i]
    path = out_path(OUT, game_path)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    try:
        if isinstance(make, tuple) and make[0] == "sound":
            make[1](*make[2], path)
            return game_path, None
        result = make()
        if isinstance(result, (bytes, bytearray)):
            with open(path, "wb") as f:
                f.write(result)
        elif path.lower().endswith(".bmp"):
            save_bmp(result, path)
        elif path.lower().endswith(".jpg"):
            save_jpeg(result, path)
        elif path.lower().endswith(".png"):
            save_png(result, path)
        else:
            raise RuntimeError("no writer for " + game_path)
    except Exception as e:  # report which file failed, then fail the build
        return game_path, "%s: %r" % (type(e).__name__, e)
    return game_path, None


def check_tools():
    missing = [t for t in ("sox", "espeak-ng") if shutil.which(t) is None]
    for f in (UKAI, SANS_BOLD):
        if not os.path.exists(f):
            missing.append(f)
    if missing:
        sys.exit("assets: missing %s (run scripts/setup)" % ", ".join(missing))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True, help="the program folder")
    ap.add_argument("--generated", help="folder for MAINICON.bmp")
    ap.add_argument("--contact", help="path of the contact sheet PNG")
    ap.add_argument("--stamp", help="file touched when everything is written")
    ap.add_argument("--jobs", type=int, default=0)
    a = ap.parse_args()
    check_tools()
    t0 = time.time()
    jobs = all_jobs()
    seen, folders = {}, {}
    for game_path, _ in jobs:
        d = disk_path(game_path).rsplit("\\", 1)[0] if "\\" in game_path else ""
        if folders.setdefault(d.lower(), d) != d:
            sys.exit("assets: folder %s also spelt %s" % (d, folders[d.lower()]))
        k = game_path.lower()
        if k in seen:
            sys.exit("assets: %s written twice (as %s)" % (game_path, seen[k]))
        seen[k] = game_path
    n = a.jobs or os.cpu_count() or 2
    errors = []
    with multiprocessing.Pool(n, initializer=_init, initargs=(a.out,)) as pool:
        for game_path, err in pool.imap_unordered(_run, range(len(jobs)), chunksize=1):
            if err:
                errors.append("%s: %s" % (game_path, err))
    if errors:
        sys.exit("assets: failed:\n  " + "\n  ".join(errors))
    if a.generated:
        os.makedirs(a.generated, exist_ok=True)
        save_bmp(resources.main_icon(), os.path.join(a.generated, "MAINICON.bmp"))
    if a.contact:
        from mjgen import contact
        contact.build(a.out, a.contact)
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write("%d files\n" % len(jobs))
    print("assets: %d files in %.1f s" % (len(jobs), time.time() - t0))


if __name__ == "__main__":
    main()
