#!/usr/bin/env python3
"""The browser build's figures, one line each ("name value unit"), as bench/run prints them.

Usage: bench.py SITE_DIR NATIVE_PROGRAM
  web_first_frame_ms       navigation to the first drawn frame, empty cache, local server
  web_transfer_mb          bytes fetched (as sent, compressed where the server compresses)
                           until the first frame
  web_sim_vs_native_ratio  wall time of the level-10 headless autoplay under node over native
  web_l10_frame_ms_median  level 10 driven by the built-in driver at the phone viewport
  native_l10_frame_ms_mean the same level and picture size off-screen in the native program
"""
import json
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "web"))
import browser  # noqa: E402


def summary(lines):
    for line in reversed(lines.splitlines()):
        if line.startswith('{"event":"summary"'):
            return json.loads(line)
    raise RuntimeError("no summary line")


def native_run(program, *args):
    data = tempfile.mkdtemp()
    try:
        out = subprocess.run([program, *args, "--log-events", "--data-dir", data],
                             capture_output=True, text=True, timeout=600, check=True).stdout
    finally:
        shutil.rmtree(data)
    return summary(out)


def main():
    site, program = sys.argv[1], sys.argv[2]
    server = browser.Server(site)
    b = browser.Browser()
    try:
        page = b.page()
        page.goto(server.url + "?level=1")
        first = page.wait_for("window.switchbackFirstFrameMs", 120, "the first frame")
        sent = page.eval("performance.getEntriesByType('navigation').concat("
                         "performance.getEntriesByType('resource')).filter(e => e.responseEnd <="
                         f" {first}).reduce((n, e) => n + (e.transferSize || e.encodedBodySize"
                         " || 0), 0)")
        print(f"web_first_frame_ms {first:.0f} ms")
        print(f"web_transfer_mb {sent / 1e6:.2f} MB")
        page.close()

        page = b.page()
        page.goto(server.url + "?level=10&autoplay")
        page.wait_for("window.switchbackFirstFrameMs", 120, "the first frame")
        time.sleep(3)  # past the level's start
        frames = page.eval("new Promise(done => { const t = []; const step = (now) => {"
                           " t.push(now); if (t.length < 301) requestAnimationFrame(step);"
                           " else done(t.slice(1).map((v, i) => v - t[i])); };"
                           " requestAnimationFrame(step); })", timeout=300)
        print(f"web_l10_frame_ms_median {statistics.median(frames):.1f} ms")
        page.close()
    finally:
        b.close()
        server.close()

    wasm = summary(subprocess.run(["node", str(Path(site) / "switchback.js"), "--headless",
                                   "--autoplay", "--log-events", "--level", "10"],
                                  capture_output=True, text=True, timeout=600,
                                  check=True).stdout)
    native = native_run(program, "--headless", "--autoplay", "--level", "10")
    print(f"web_sim_vs_native_ratio {wasm['wall_time'] / native['wall_time']:.2f} x")
    shot = Path(tempfile.mkdtemp())
    try:
        off = native_run(program, "--screenshot", str(shot / "l10.png"), "--level", "10",
                         "--autoplay", "--frames", "300", "--width", str(844 * 3),
                         "--height", str(390 * 3))
    finally:
        shutil.rmtree(shot)
    print(f"native_l10_frame_ms_mean {1000 * off['wall_time'] / off['frames']:.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
