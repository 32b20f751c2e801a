"""Headless Chromium driven over the DevTools protocol, for the browser build's tests.

Serves the built site on a loopback port of its own and starts a Chromium of its own (fresh
profile, no network but that server), then opens pages in it: a phone in landscape by default
(touch, device pixel ratio 3). Each page keeps the console's lines, so that the game's
--log-events JSON lines can be read back as events.
"""
import base64
import functools
import http.server
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

# A landscape phone: CSS pixels, and device pixels per CSS pixel.
PHONE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True,
         "screenOrientation": {"type": "landscapePrimary", "angle": 90}}


def chromium_path():
    for name in (os.environ.get("SWITCHBACK_CHROMIUM"), "chromium", "chromium-browser",
                 "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise RuntimeError("no chromium on PATH (set SWITCHBACK_CHROMIUM)")


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


class Server:
    """The site on http://127.0.0.1:PORT/, in a thread."""

    def __init__(self, site):
        handler = functools.partial(_Handler, directory=site)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    def __init__(self, timeout=60):
        self.profile = tempfile.mkdtemp(prefix="switchback-chromium-")
        args = [chromium_path(), "--headless=new", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                "--disable-quic", "--no-default-browser-check", "--mute-audio",
                "--autoplay-policy=no-user-gesture-required",
                f"--user-data-dir={self.profile}", "--remote-debugging-port=0", "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium will not start as root without it
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     stdin=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        with open(port_file) as f:
            port = int(f.read().split()[0])
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version", timeout=10) as r:
            ws_url = json.load(r)["webSocketDebuggerUrl"]
        self.ws = websocket.create_connection(ws_url, timeout=timeout, suppress_origin=True)
        self.next_id = 0
        self.lock = threading.Lock()
        self.replies = {}
        self.reply_ready = threading.Condition()
        self.sessions = {}
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                msg = json.loads(self.ws.recv())
            except Exception:
                with self.reply_ready:
                    self.replies[None] = "closed"
                    self.reply_ready.notify_all()
                return
            if "id" in msg:
                with self.reply_ready:
                    self.replies[msg["id"]] = msg
                    self.reply_ready.notify_all()
            elif msg.get("sessionId") in self.sessions:
                self.sessions[msg["sessionId"]]._event(msg["method"], msg.get("params", {}))

    def send(self, method, params=None, session=None, timeout=120):
        with self.lock:
            self.next_id += 1
            mid = self.next_id
            msg = {"id": mid, "method": method, "params": params or {}}
            if session:
                msg["sessionId"] = session
            self.ws.send(json.dumps(msg))
        deadline = time.monotonic() + timeout
        with self.reply_ready:
            while mid not in self.replies:
                left = deadline - time.monotonic()
                if left <= 0 or None in self.replies:
                    raise TimeoutError(f"no answer to {method}")
                self.reply_ready.wait(left)
            reply = self.replies.pop(mid)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def page(self, emulate=PHONE):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})
        return Page(self, target, session["sessionId"], emulate)

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, target, session, emulate):
        self.browser, self.target, self.session = browser, target, session
        self.console = []  # every console line, in order
        self.errors = []  # uncaught exceptions
        self.events = queue.Queue()
        browser.sessions[session] = self
        for domain in ("Runtime", "Page", "Network"):
            self.send(f"{domain}.enable")
        if emulate:
            self.send("Emulation.setDeviceMetricsOverride", emulate)
            self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def _event(self, method, params):
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append(text)
        elif method == "Runtime.exceptionThrown":
            self.errors.append(params["exceptionDetails"].get("exception", {}).get(
                "description", params["exceptionDetails"].get("text")))
        self.events.put((method, params))

    def send(self, method, params=None, timeout=120):
        return self.browser.send(method, params, self.session, timeout)

    def before_each_load(self, script):
        """Runs `script` in every document this page loads, before the page's own scripts
        (to stand in for a device's features)."""
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": script})

    def goto(self, url):
        self.console.clear()
        self.send("Page.navigate", {"url": url})

    def reload(self):
        self.console.clear()
        self.send("Page.reload", {"ignoreCache": False})

    def eval(self, expression, timeout=120):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True}, timeout)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, timeout=90, what=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.eval(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            time.sleep(0.1)
        raise TimeoutError(f"waited {timeout} s for {what or expression}; console:\n" +
                           "\n".join(self.console[-30:]))

    def game_events(self):
        """The game's --log-events lines seen on the console, as dictionaries."""
        out = []
        for line in list(self.console):
            if line.startswith("{\"event\""):
                try:
                    out.append(json.loads(line))
                except ValueError:
                    pass
        return out

    def wait_event(self, predicate, timeout=120, what="an event"):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for e in self.game_events():
                if predicate(e):
                    return e
            time.sleep(0.1)
        raise TimeoutError(f"waited {timeout} s for {what}; console:\n" +
                           "\n".join(self.console[-30:]))

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(id, x, y)] in CSS pixels."""
        self.send("Input.dispatchTouchEvent", {
            "type": kind,
            "touchPoints": [{"id": i, "x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1}
                            for i, x, y in points]})

    def tap(self, x, y):
        self.touch("touchStart", [(0, x, y)])
        time.sleep(0.08)
        self.touch("touchEnd", [])

    def frames(self, count=3):
        """Waits until the page has drawn `count` more frames (at most 2 s)."""
        self.eval("new Promise(done => { let n = 0; setTimeout(done, 2000);"
                  f" const f = () => (++n >= {count} ? done(n) : requestAnimationFrame(f));"
                  " requestAnimationFrame(f); })")

    def settled(self, name, timeout=45):
        """Where the object `name` is shown once it stands still over a few frames (a dialog
        coming up moves its buttons as it grows); None when it is not shown within `timeout`."""
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            at = self.locate(name)
            if at and last and abs(at[0] - last[0]) < 0.5 and abs(at[1] - last[1]) < 0.5:
                return at
            last = at
            self.frames()
            time.sleep(0.1)
        return None

    def locate(self, name):
        """Where the game shows the object `name`, in CSS pixels; None when not shown."""
        return self.eval(f"window.switchbackLocate ? window.switchbackLocate({json.dumps(name)})"
                         " : null")

    def screenshot(self):
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])

    def close(self):
        self.browser.sessions.pop(self.session, None)
        self.browser.send("Target.closeTarget", {"targetId": self.target})
