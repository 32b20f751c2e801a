"""The browser build played in headless Chromium as on a landscape phone (touch, pixel ratio 3).

Run by CTest with SWITCHBACK_WEB_SITE naming the built site and SWITCHBACK_PROGRAM the native
program; `test_web.py NAME` runs one group.
"""
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import urllib.request
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import browser  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
SITE = Path(os.environ.get("SWITCHBACK_WEB_SITE", ROOT / "build-web" / "site"))
PROGRAM = os.environ.get("SWITCHBACK_PROGRAM", str(ROOT / "build" / "switchback"))
STORE = "/data/switchback/progress.json"

# A gamepad of the standard layout, held as window.testPad says (buttons' values 0..1, axes
# -1..1); unplugged when testPad.connected is false.
GAMEPAD = """
window.testPad = {connected: true, buttons: new Array(17).fill(0), axes: [0, 0, 0, 0]};
Object.defineProperty(navigator, 'getGamepads', {configurable: true, value: function () {
  const p = window.testPad;
  if (!p.connected) return [null, null, null, null];
  return [{id: 'Test pad', index: 0, connected: true, mapping: 'standard',
           timestamp: performance.now(), axes: p.axes.slice(),
           buttons: p.buttons.map(v => ({pressed: v > 0.5, touched: v > 0, value: v}))},
          null, null, null];
}});
"""
# A phone's browser: sound starts held until the page resumes it, and the screen's wake lock,
# full screen and orientation lock each note their asking in window.asked ("wake", "sleep",
# "fullscreen", "lock landscape"); window.open notes the links it is given.
DEVICE = """
const RealAudioContext = window.AudioContext;
window.AudioContext = class extends RealAudioContext {
  constructor(options) {
    super(options);
    this.suspend();
  }
};
window.asked = [];
Object.defineProperty(navigator, 'wakeLock', {configurable: true, value: {request: function (t) {
  const lock = new EventTarget();
  lock.type = t;
  lock.released = false;
  lock.release = function () {
    if (!lock.released) {
      lock.released = true;
      window.asked.push('sleep');
      lock.dispatchEvent(new Event('release'));
    }
    return Promise.resolve();
  };
  window.asked.push('wake');
  return Promise.resolve(lock);
}}});
Element.prototype.requestFullscreen = function () {
  window.asked.push('fullscreen');
  return Promise.resolve();
};
if (self.ScreenOrientation) ScreenOrientation.prototype.lock = function (o) {
  window.asked.push('lock ' + o);
  return Promise.resolve();
};
window.opened = [];
window.open = function (url, target, features) {
  window.opened.push([url, target, features || '']);
  return null;
};
"""
# Whether the stubbed wake lock is held now.
AWAKE = ("window.asked.filter(a => a === 'wake').length >"
         " window.asked.filter(a => a === 'sleep').length")


def png_pixels(data):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def follow(events, want):
    """How many of `want` (dicts of fields) are found in `events` in that order."""
    k = 0
    for e in events:
        if k == len(want):
            break
        if all(e.get(field) == v for field, v in want[k].items()):
            k += 1
    return k


class WebCase(unittest.TestCase):
    """A served site and a browser of its own for each group."""

    @classmethod
    def setUpClass(cls):
        if not (SITE / "switchback.wasm").exists():
            message = f"no browser build at {SITE} (tools/web/build.sh)"
            if "SWITCHBACK_WEB_SITE" in os.environ:  # asked for by the test run: a failure
                raise RuntimeError(message)
            raise unittest.SkipTest(message)
        cls.server = browser.Server(str(SITE))
        cls.browser = browser.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def open(self, query="", emulate=browser.PHONE, fresh=True, before=None):
        """A page on `query`; `before` runs in it ahead of the page's own scripts."""
        page = self.browser.page(emulate)
        self.addCleanup(page.close)
        if before:
            page.before_each_load(before)
        if fresh:  # each test starts with nothing kept from the one before
            page.send("Storage.clearDataForOrigin", {"origin": self.server.url.rstrip("/"),
                                                     "storageTypes": "all"})
        page.goto(self.server.url + query)
        return page

    def started(self, page, timeout=180):
        page.wait_for("window.switchbackFirstFrameMs", timeout, "the first frame")
        self.assertEqual(page.errors, [])

    def stored(self, page):
        """The progress file as the page's program sees it, or None."""
        return page.eval(f"(() => {{ try {{ return FS.readFile('{STORE}', {{encoding: 'utf8'}});"
                         " } catch (e) { return null; } })()")

    def values(self, page):
        text = self.stored(page)
        self.assertIsNotNone(text, "no progress file")
        return json.loads(text)["ints"]

    def confirm_objective(self, page):
        """Taps the objective's OK until its dialog has gone: on a loaded machine a tap can come
        while the dialog is still coming up and be lost."""
        ok = page.wait_for("window.switchbackLocate('OkButton')", 120, "the objective dialog")
        deadline = time.monotonic() + 120
        while ok and time.monotonic() < deadline:
            page.tap(*ok)
            time.sleep(1.5)
            ok = page.locate("OkButton")
        self.assertIsNone(ok, "the objective's OK did not take")

    def reload_offline(self, page):
        """Cuts the page off the network and reloads it: it must start from its own cache."""
        page.send("Network.emulateNetworkConditions", {"offline": True, "latency": 0,
                                                       "downloadThroughput": -1,
                                                       "uploadThroughput": -1})
        page.reload()
        page.wait_for("!window.switchbackFirstFrameMs", 60, "the reload")
        self.started(page)

    def headless_run(self, page):
        """Waits for a headless run in the page to end; its events."""
        page.wait_for("window.switchbackExitCode !== undefined", 120, "the run's end")
        return page.game_events()


class FirstFrame(WebCase):
    def test_level_one_draws_the_scene_and_the_hud_at_the_phone_s_pixel_ratio(self):
        page = self.open("?level=1&log-events")
        self.started(page)
        self.assertEqual(page.eval("[Module.canvas.width, Module.canvas.height]"),
                         [844 * 3, 390 * 3])
        # The HUD's buttons are laid out on the canvas, inside the phone's screen.
        for name in ("PauseButton", "OkButton"):
            at = page.wait_for(f"window.switchbackLocate({json.dumps(name)})", 90, name)
            self.assertTrue(0 <= at[0] <= 844 and 0 <= at[1] <= 390, (name, at))
        time.sleep(1)
        width, height, rows = png_pixels(page.screenshot())
        self.assertEqual((width, height), (844 * 3, 390 * 3))
        colours = {rows[y][x] for y in range(0, height, 23) for x in range(0, width, 29)}
        self.assertGreater(len(colours), 200, "a blank or flat picture")
        # The objective dialog's green OK button is drawn where the game says it is.
        ok = page.eval("window.switchbackLocate('OkButton')")
        r, g, b = rows[int(ok[1] * 3)][int(ok[0] * 3) - 60]
        self.assertTrue(g > 120 and g > r + 40 and g > b + 40, (r, g, b))


    def test_under_a_notch_the_world_fills_the_screen_and_the_hud_keeps_clear_of_it(self):
        page = self.open("?level=1")
        self.started(page)
        self.confirm_objective(page)
        names = ("AcceleratorPedal", "PauseButton", "SpeedDial")
        for name in names:
            page.wait_for(f"window.switchbackLocate({json.dumps(name)})", 90, name)
        before = {name: page.locate(name) for name in names}
        # A phone in landscape: the notch on the left, a rounded corner's share on the right.
        page.eval("const r = document.documentElement.style; r.setProperty('--safe-left', '48px');"
                  " r.setProperty('--safe-right', '32px'); 1")
        page.frames(5)
        time.sleep(0.5)
        after = {name: page.locate(name) for name in names}
        for name, dx in (("AcceleratorPedal", -32), ("PauseButton", -32), ("SpeedDial", 8)):
            self.assertAlmostEqual(after[name][0] - before[name][0], dx, delta=1.0, msg=name)
            self.assertAlmostEqual(after[name][1], before[name][1], delta=1.0, msg=name)
        # The canvas still covers the whole screen, the strip under the notch too.
        self.assertEqual(page.eval("(() => { const b = Module.canvas.getBoundingClientRect();"
                                   " return [b.left, b.top, b.width, b.height]; })()"),
                         [0, 0, 844, 390])
        self.assertEqual(page.eval("[Module.canvas.width, Module.canvas.height]"),
                         [844 * 3, 390 * 3])
        width, height, rows = png_pixels(page.screenshot())
        strip = {rows[y][x] for y in range(0, height, 13) for x in range(0, 48 * 3, 7)}
        self.assertGreater(len(strip), 40, "the strip under the notch is not drawn")
        self.assertLess(sum(1 for c in strip if max(c) < 8), len(strip) // 4, "a black strip")


class Replay(WebCase):
    def test_the_career_replay_played_by_touch_buys_a_bus_and_completes_level_one(self):
        rich = (ROOT / "tests/replays/rich_player/progress.json").read_text()
        page = self.open("?headless&frames=1")
        self.headless_run(page)
        page.eval(f"FS.writeFile('{STORE}', {json.dumps(rich)}); Module.persistStore()")
        page.goto(self.server.url + "?log-events&autoplay")
        self.started(page)
        start = time.monotonic()
        taps = [json.loads(line) for line in (ROOT / "tests/replays/career.jsonl").read_text()
                .splitlines() if line.strip()]
        for step in taps:
            if any(e["event"] == "level_complete" for e in page.game_events()):
                break
            # Each tap no sooner than the replay has it, and once its button is shown: a slow
            # machine draws fewer frames, not a different game. One never shown is skipped.
            time.sleep(max(0.0, step["at"] - (time.monotonic() - start)))
            # Tapped where it stands still: a dialog coming up moves its buttons as it grows,
            # and on a slow frame a tap at where it was a frame ago misses.
            at = page.settled(step["tap"], 45)
            if at is None:
                continue
            page.tap(*at)
        page.wait_event(lambda e: e["event"] == "level_complete", 600, "level 1's completion")
        want = [
            {"event": "scene_loaded", "scene": "MainMenu"},
            {"event": "scene_loaded", "scene": "BusSelection"},
            {"event": "purchase", "bus": 2, "price": 3000},
            {"event": "scene_loaded", "scene": "LevelSelection"},
            {"event": "scene_loaded", "scene": "Gameplay"},
            {"event": "level_started", "level": 1, "bus": 2, "mode": "career"},
            {"event": "level_complete", "level": 1},
        ]
        events = page.game_events()
        self.assertEqual(follow(events, want), len(want), json.dumps(events, indent=0))


class Driving(WebCase):
    def drive(self, page, fingers, seconds=3.0, beta=None):
        """Holds `fingers` (object names) down together, the phone turned by `beta` degrees
        about its own x axis if given; the bus's pose before and after."""
        page.wait_for("window.switchbackPose('Player')", 120, "the bus")
        self.confirm_objective(page)
        # START takes a tap once the dialog has gone; then the engine turns over.
        page.wait_for("window.switchbackLocate('StartEngineButton')", 90, "START")
        deadline = time.monotonic() + 90
        while (start := page.locate("StartEngineButton")) and time.monotonic() < deadline:
            time.sleep(1.0)
            page.tap(*start)
        self.assertIsNone(page.locate("StartEngineButton"), "the engine did not start")
        if beta is not None:
            # A phone reports its orientation as it changes: the game hears this one now.
            for b in (beta + 1, beta):
                page.send("DeviceOrientation.setDeviceOrientationOverride",
                          {"alpha": 0, "beta": b, "gamma": 0})
                time.sleep(0.2)
        time.sleep(2.0)
        before = page.eval("window.switchbackPose('Player')")
        points = [(i, *page.locate(name)) for i, name in enumerate(fingers)]
        page.touch("touchStart", points)
        # Held for `seconds`, and on a slow machine (fewer frames, less game time) until the
        # bus has gone a few metres, within a minute.
        start = time.monotonic()
        while time.monotonic() - start < 60:  # held fingers keep reporting where they are
            time.sleep(0.2)
            page.touch("touchMove", points)
            moved = math.dist(before["position"],
                              page.eval("window.switchbackPose('Player')")["position"])
            if time.monotonic() - start >= seconds and moved >= 4.0:
                break
        page.touch("touchEnd", [])
        return before, page.eval("window.switchbackPose('Player')")

    @staticmethod
    def heading(pose):
        return math.degrees(math.atan2(pose["forward"][0], pose["forward"][2]))

    def turned(self, before, after):
        return (self.heading(after) - self.heading(before) + 540) % 360 - 180

    def store_controls(self, page, scheme):
        """Stores a control scheme (1 buttons, 3 tilt) as the settings screen would."""
        page.goto(self.server.url + "?headless&frames=1")
        self.headless_run(page)
        page.eval(f"FS.writeFile('{STORE}', JSON.stringify({{version: 1, ints: "
                  f"{{Controls: {scheme}, tiltEnabled: {int(scheme == 3)}}}, floats: {{}}}}));"
                  " Module.persistStore()")

    def test_two_thumbs_hold_the_throttle_and_steer_at_once(self):
        page = self.open()
        self.store_controls(page, 1)
        page.goto(self.server.url + "?level=1")
        self.started(page)
        before, after = self.drive(page, ["AcceleratorPedal", "SteerRight"])
        moved = math.dist(before["position"], after["position"])
        self.assertGreater(moved, 1.0, "the throttle did not move the bus")
        self.assertGreater(abs(self.turned(before, after)), 3.0, "the bus did not turn")

    def test_a_level_in_play_is_paused_when_the_page_comes_back_from_hiding(self):
        page = self.open("?level=1")
        self.started(page)
        self.confirm_objective(page)
        page.wait_for("window.switchbackLocate('PauseButton')", 90, "the HUD")
        time.sleep(1.0)
        self.assertFalse(any("PauseButtonClicked" in line for line in page.console))
        # The page is hidden (the player switched apps) and shown again.
        for hidden in ("true", "false"):
            page.eval("Object.defineProperty(document, 'hidden', {configurable: true, get: () =>"
                      f" {hidden}}}); document.dispatchEvent(new Event('visibilitychange')); 1")
            time.sleep(0.5)
        page.wait_for("window.switchbackLocate('ResumeButton')", 90, "the pause dialog")
        self.assertTrue(any("PauseButtonClicked" in line for line in page.console))

    def test_escape_on_a_keyboard_opens_and_closes_the_pause_dialog(self):
        page = self.open("?level=1", emulate=None)
        self.started(page)
        self.confirm_objective(page)
        page.wait_for("window.switchbackLocate('PauseButton')", 90, "the HUD")
        time.sleep(1.0)
        for shown in (True, False):
            # On a loaded machine a press can land while the last dialog is still leaving (the
            # game then leaves it alone): press again until the dialog is as asked, or 60 s.
            deadline = time.monotonic() + 60
            while True:
                for kind in ("keyDown", "keyUp"):
                    page.send("Input.dispatchKeyEvent", {"type": kind, "code": "Escape",
                                                         "key": "Escape",
                                                         "windowsVirtualKeyCode": 27})
                    time.sleep(0.2)
                try:
                    page.wait_for(f"!!window.switchbackLocate('ResumeButton') === "
                                  f"{json.dumps(shown)}", 6,
                                  "the pause dialog " + ("shown" if shown else "gone"))
                    break
                except TimeoutError:
                    if time.monotonic() > deadline:
                        raise
            time.sleep(1.0)

    def test_tilting_the_phone_steers_when_the_tilt_scheme_is_stored(self):
        page = self.open()
        self.store_controls(page, 3)
        turns = []
        # In landscape, lowering the screen's right side turns the phone about its own x axis.
        for beta in (0, 25):
            page.goto(self.server.url + "?level=1")
            self.started(page)
            before, after = self.drive(page, ["AcceleratorPedal"], beta=beta)
            self.assertGreater(math.dist(before["position"], after["position"]), 1.0)
            turns.append(self.turned(before, after))
        self.assertLess(abs(turns[0]), 2.0, "held level, the bus should go straight")
        self.assertGreater(abs(turns[1]), 3.0, "tilted, the bus should turn")


    def test_a_gamepad_starts_the_engine_drives_and_steers_and_lets_go_when_unplugged(self):
        page = self.open("?level=1", emulate=None, before=GAMEPAD)
        self.started(page)

        def press(button, until_gone):
            deadline = time.monotonic() + 120
            while page.locate(until_gone) and time.monotonic() < deadline:
                page.eval(f"window.testPad.buttons[{button}] = 1")
                time.sleep(0.4)
                page.eval(f"window.testPad.buttons[{button}] = 0")
                time.sleep(1.2)
            self.assertIsNone(page.locate(until_gone), until_gone)

        page.wait_for("window.switchbackPose('Player')", 120, "the bus")
        page.wait_for("window.switchbackLocate('OkButton')", 120, "the objective dialog")
        # A: OK, then START (a press as the dialog goes can start the engine already: then
        # START is not shown, and the bus moving below shows the engine runs).
        press(0, "OkButton")
        if page.settled("StartEngineButton", 20):
            press(0, "StartEngineButton")
        time.sleep(2.0)
        # The right trigger held and the stick to the right, until the bus has gone a few metres.
        before = page.eval("window.switchbackPose('Player')")
        page.eval("window.testPad.buttons[7] = 1; window.testPad.axes[0] = 1")
        start = time.monotonic()
        while time.monotonic() - start < 60:
            time.sleep(0.2)
            now = page.eval("window.switchbackPose('Player')")
            if time.monotonic() - start >= 3 and math.dist(before["position"],
                                                           now["position"]) >= 4:
                break
        self.assertGreater(math.dist(before["position"], now["position"]), 1.0,
                           "the trigger did not move the bus")
        self.assertGreater(abs(self.turned(before, now)), 3.0, "the stick did not turn the bus")
        held = abs(self.turned(before, now)) / (time.monotonic() - start)  # degrees a second
        # Unplugged with both still held: the wheels come back straight and the throttle shuts,
        # so the bus turns far slower than under the stick, if it rolls on at all.
        page.eval("window.testPad.connected = false")
        time.sleep(2.0)
        a = page.eval("window.switchbackPose('Player')")
        time.sleep(3.0)
        b = page.eval("window.switchbackPose('Player')")
        self.assertLess(abs(self.turned(a, b)) / 3.0, held / 3, "the unplugged pad still steers")


class Progress(WebCase):
    def test_a_completed_level_is_still_there_after_a_reload(self):
        page = self.open("?level=1&autoplay&log-events&headless")
        events = self.headless_run(page)
        self.assertEqual(follow(events, [{"event": "level_complete", "level": 1}]), 1)
        cash = events[-1]["cash"]
        self.assertGreater(cash, 0)
        # The tab opened again on the title screen: the cash, the stars and the unlocked level
        # come back from the browser's storage.
        page.goto(self.server.url + "?headless&frames=2&log-events")
        self.assertEqual(self.headless_run(page)[-1]["cash"], cash)
        stored = self.values(page)
        self.assertEqual((stored["UserCash"], stored["level1stars"], stored["totalLevels"]),
                         (cash, 3, 2), stored)

    def test_a_damaged_progress_file_is_set_aside_and_the_backup_used(self):
        page = self.open("?level=1&autoplay&headless")
        self.headless_run(page)
        page.eval(f"FS.writeFile('{STORE}', '{{\"version\": 1, \"ints\": {{'); "
                  "Module.persistStore()")
        page.goto(self.server.url + "?headless&frames=2&log-events")
        events = self.headless_run(page)
        self.assertTrue(any("damaged" in line or "backup" in line for line in page.console),
                        "\n".join(page.console))
        self.assertGreater(events[-1]["cash"], 0, "the backup's progress was not used")
        names = page.eval("FS.readdir('/data/switchback')")
        self.assertTrue(any(n.startswith("progress.json") and n not in
                            ("progress.json", "progress.json.bak", "progress.json.lock")
                            for n in names), names)

    def test_a_second_tab_plays_without_saving_and_says_so(self):
        first = self.open("?level=1")
        self.started(first)
        second = self.open("?level=1", fresh=False)
        self.started(second)
        second.wait_for("document.getElementById('notice').style.display === 'block'", 30,
                        "the notice")
        self.assertIn("without saving", second.eval("document.getElementById('notice').textContent"))
        self.assertFalse(second.eval("Module.persistStore()"))
        self.assertEqual(first.eval("getComputedStyle(document.getElementById('notice')).display"),
                         "none")


class Page(WebCase):
    def test_exit_saves_and_goes_back_to_the_title_screen_as_a_tab_cannot_close(self):
        page = self.open("?log-events")
        self.started(page)
        for name in ("TapToStart", "ExitButton", "YesButton"):
            at = page.settled(name, 90)
            self.assertIsNotNone(at, name + " never shown")
            page.tap(*at)
            time.sleep(0.8)
        page.wait_for("location.search === '' && window.switchbackFirstFrameMs", 60,
                      "the title screen again")
        page.wait_for("window.switchbackLocate('TapToStart')", 90, "the title overlay")

    def test_a_lost_screen_holds_the_game_and_a_reload_brings_it_back(self):
        page = self.open("?level=1&autoplay")
        self.started(page)
        start = page.wait_for("window.switchbackPose('Player')", 120, "the bus")["position"]
        deadline = time.monotonic() + 120
        while page.eval("window.switchbackPose('Player')")["position"] == start:
            self.assertLess(time.monotonic(), deadline, "the bus never moved")
            time.sleep(0.5)
        page.eval("window.lose = Module.canvas.getContext('webgl2')"
                  ".getExtension('WEBGL_lose_context'); window.lose.loseContext(); true")
        page.wait_for("document.getElementById('notice').style.display === 'block'", 30,
                      "the notice")
        held = page.eval("window.switchbackPose('Player')")["position"]
        time.sleep(2)
        self.assertEqual(page.eval("window.switchbackPose('Player')")["position"], held,
                         "the game played on without a screen")
        page.eval("window.lose.restoreContext(); true")
        page.wait_for("window.lose === undefined && window.switchbackFirstFrameMs", 120,
                      "the page loaded again")
        page.wait_for("window.switchbackPose('Player')", 120, "the bus after the reload")
        self.assertEqual(page.errors, [])

    def test_a_replay_served_beside_the_page_is_played_from_the_address(self):
        page = self.open("?headless&log-events&seconds=12&input=replays/free_drive.jsonl")
        events = self.headless_run(page)
        want = [{"event": "scene_loaded", "scene": "MainMenu"},
                {"event": "scene_loaded", "scene": "BusSelection"},
                {"event": "scene_loaded", "scene": "FreeMode"},
                {"event": "level_started", "bus": 1, "mode": "free"}]
        self.assertEqual(follow(events, want), len(want), json.dumps(events, indent=0))


class PhoneManners(WebCase):
    """What a phone's browser allows a page only after a touch, and what a game page asks of it."""

    def test_the_title_asks_a_phone_for_a_tap_and_a_desktop_for_a_click(self):
        for emulate, hint in ((browser.PHONE, "TAP TO START"), (None, "CLICK OR PRESS ENTER")):
            with self.subTest(hint=hint):
                page = self.open("", emulate=emulate)
                self.started(page)
                self.assertEqual(page.wait_for("window.switchbackText('Hint')", 60, "the hint"),
                                 hint)

    def test_a_phone_held_upright_is_asked_to_turn_and_one_held_sideways_is_not(self):
        upright = dict(browser.PHONE, width=390, height=844,
                       screenOrientation={"type": "portraitPrimary", "angle": 0})
        for emulate, shown in ((upright, True), (browser.PHONE, False), (None, False)):
            with self.subTest(emulate=emulate and emulate["screenOrientation"]["type"]):
                page = self.open("", emulate=emulate)
                self.started(page)
                self.assertEqual(page.eval("getComputedStyle(document.getElementById('turn'))"
                                           ".display !== 'none'"), shown)

    def test_the_first_tap_asks_for_full_screen_then_landscape_and_starts_the_sound(self):
        page = self.open("", before=DEVICE)
        self.started(page)
        page.wait_for("Module.audioContext && Module.audioContext.state === 'suspended'", 30,
                      "the sound, held")
        time.sleep(1.0)
        self.assertEqual(page.eval("Module.audioContext.state"), "suspended")
        self.assertEqual(page.eval("window.asked"), [])
        page.tap(*page.settled("TapToStart", 90))
        page.wait_for("Module.audioContext.state === 'running'", 30, "the sound to start")
        page.wait_for("window.asked.includes('lock landscape')", 30, "the landscape lock")
        self.assertEqual(page.eval("window.asked.filter(a => a !== 'wake' && a !== 'sleep')"),
                         ["fullscreen", "lock landscape"])
        # Asked once: later taps leave the player's choice alone.
        page.tap(*page.settled("PlayButton", 90))
        time.sleep(1.0)
        self.assertEqual(page.eval("window.asked.filter(a => a !== 'wake' && a !== 'sleep')"),
                         ["fullscreen", "lock landscape"])

    def test_sound_the_phone_interrupted_starts_again_on_the_next_tap(self):
        page = self.open("", before=DEVICE)
        self.started(page)
        page.tap(*page.settled("TapToStart", 90))
        page.wait_for("Module.audioContext.state === 'running'", 30, "the sound to start")
        # A call takes the sound: the context says "interrupted" until it is resumed.
        page.eval("(() => { const c = Module.audioContext; window.resumed = 0;"
                  " Object.defineProperty(c, 'state', {configurable: true,"
                  " get: () => 'interrupted'}); const resume = c.resume.bind(c);"
                  " c.resume = () => { window.resumed++; delete c.state; return resume(); };"
                  " return true; })()")
        page.tap(*page.settled("PlayButton", 90))
        page.wait_for("window.resumed > 0", 30, "the sound to be started again")
        self.assertEqual(page.eval("Module.audioContext.state"), "running")

    def test_the_screen_is_kept_awake_while_driving_and_let_sleep_in_the_menus(self):
        page = self.open("", before=DEVICE)
        self.started(page)
        page.tap(*page.settled("TapToStart", 90))
        page.settled("PlayButton", 90)
        time.sleep(1.0)
        self.assertFalse(page.eval(AWAKE), "kept awake in the main menu")
        page.goto(self.server.url + "?level=1")
        self.started(page)
        self.confirm_objective(page)
        page.wait_for(AWAKE, 60, "the wake lock while driving")
        # The pause dialog is a menu: the screen may sleep; back to the road it is kept on.
        paused = "!!window.switchbackLocate('ResumeButton')"
        for button, awake in (("PauseButton", False), ("ResumeButton", True)):
            deadline = time.monotonic() + 90
            while page.eval(paused) == awake and time.monotonic() < deadline:
                at = page.settled(button, 30)
                if at:
                    page.tap(*at)
                time.sleep(1.5)
            self.assertNotEqual(page.eval(paused), awake, button + " did not take")
            page.wait_for(AWAKE if awake else "!(" + AWAKE + ")", 30,
                          f"the wake lock {'held' if awake else 'let go'} after {button}")

    def test_store_links_open_the_store_s_web_page_in_a_new_tab(self):
        page = self.open("", before=DEVICE)
        self.started(page)
        page.tap(*page.settled("TapToStart", 90))
        page.tap(*page.settled("MoreAppsButton", 90))
        page.wait_for("window.opened.length", 30, "a link opened")
        url, target, features = page.eval("window.opened[0]")
        self.assertTrue(url.startswith("https://"), url)
        self.assertEqual(target, "_blank")
        self.assertIn("noopener", features)

    def test_the_manifest_installs_a_full_screen_landscape_app_with_its_icons(self):
        page = self.open()
        self.started(page)
        got = page.send("Page.getAppManifest")
        self.assertEqual(got.get("errors"), [], got.get("errors"))
        manifest = json.loads(got["data"])
        self.assertEqual((manifest["name"], manifest["display"], manifest["orientation"]),
                         ("Switchback", "fullscreen", "landscape"))
        sizes = set()
        for icon in manifest["icons"]:
            with urllib.request.urlopen(urllib.parse.urljoin(got["url"], icon["src"])) as r:
                width, height, _ = png_pixels(r.read())
            self.assertEqual(f"{width}x{height}", icon["sizes"], icon["src"])
            sizes.add(width)
        # What an installed app's launcher and splash screen ask for.
        self.assertTrue({192, 512} <= sizes, sizes)


class Offline(WebCase):
    def test_after_one_visit_the_game_starts_with_the_server_gone(self):
        page = self.open("?level=1")
        self.started(page)
        page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", 120, "the worker")
        page.wait_for("navigator.serviceWorker.controller !== null || (location.reload(), false)",
                      60, "the page under the worker")
        self.started(page)
        self.server.close()
        self.reload_offline(page)

    def test_a_new_build_served_is_taken_up_by_a_page_that_has_the_old_one(self):
        site = Path(tempfile.mkdtemp()) / "site"
        self.addCleanup(shutil.rmtree, site.parent)
        shutil.copytree(SITE, site)
        server = browser.Server(str(site))
        self.addCleanup(server.close)
        page = self.browser.page()
        self.addCleanup(page.close)
        page.goto(server.url + "?level=1")
        self.started(page)
        page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", 120, "the worker")
        page.wait_for("navigator.serviceWorker.controller !== null || (location.reload(), false)",
                      60, "the page under the worker")
        self.started(page)
        self.assertIsNone(page.eval("window.builtAs || null"))
        # Build B served: another page script, and a worker stamped with another build.
        with open(site / "page.js", "a") as f:
            f.write("\nwindow.builtAs = 'B';\n")
        worker = (site / "sw.js").read_text()
        stamped = re.sub(r"switchback-[0-9a-f]+", "switchback-b0000000000000b", worker)
        self.assertNotEqual(stamped, worker)
        (site / "sw.js").write_text(stamped)
        page.reload()
        page.wait_for("!window.switchbackFirstFrameMs", 60, "the reload")
        self.started(page)
        if page.eval("window.builtAs || null") != "B":
            # Served from the old cache while the new build was fetched: the page says so, and
            # the next load is the new build.
            page.wait_for("document.getElementById('notice').style.display === 'block'", 120,
                          "the update notice")
            self.assertIn("new version", page.eval(
                "document.getElementById('notice').textContent"))
            page.reload()
            page.wait_for("!window.switchbackFirstFrameMs", 60, "the reload")
            self.started(page)
        self.assertEqual(page.eval("window.builtAs || null"), "B")
        # And it is what is kept for offline play now.
        server.close()
        self.reload_offline(page)
        self.assertEqual(page.eval("window.builtAs || null"), "B")


class Autoplay(WebCase):
    """The same level under the built-in driver, natively and in WebAssembly."""

    def native(self, level):
        data = tempfile.mkdtemp()
        try:
            out = subprocess.run([PROGRAM, "--headless", "--autoplay", "--log-events", "--level",
                                  str(level), "--data-dir", data], capture_output=True,
                                 text=True, timeout=300, check=True).stdout
        finally:
            shutil.rmtree(data)
        return [json.loads(line) for line in out.splitlines() if line.startswith("{")]

    def outcome(self, events):
        return [(e["event"], e.get("level"), e.get("stars"), e.get("stop"))
                for e in events if e["event"] in
                ("level_started", "stop_parked", "level_complete", "level_failed")]

    def test_levels_end_as_they_do_natively_under_node_and_in_the_browser(self):
        if not Path(PROGRAM).exists():
            self.skipTest(f"no native program at {PROGRAM}")
        for level in (1, 4, 10):
            with self.subTest(level=level):
                native = self.native(level)
                out = subprocess.run(["node", str(SITE / "switchback.js"), "--headless",
                                      "--autoplay", "--log-events", "--level", str(level)],
                                     capture_output=True, text=True, timeout=300, check=True)
                wasm = [json.loads(line) for line in out.stdout.splitlines()
                        if line.startswith("{")]
                self.assertEqual(self.outcome(wasm), self.outcome(native))
                self.assertEqual(wasm[-1]["event"], "summary")
        page = self.open("?headless&autoplay&log-events&level=1", emulate=None)
        self.assertEqual(self.outcome(self.headless_run(page)), self.outcome(self.native(1)))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[1:]])
