"""Headless Chromium driven through the DevTools protocol, and a small web
server for the built pages: what the browser tests and the benchmark share.
Only Debian's python3 with python3-websockets is needed."""

import asyncio
import base64
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.request

import websockets

PORTS = range(18080, 18090)


class Server:
    """Serves a folder on 127.0.0.1, on the first free port of PORTS."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        for port in PORTS:
            try:
                self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free port in 18080-18089")
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every load of a test sees the files as built.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def free_port():
    """A port of PORTS that nothing listens on now, for the browser's
    DevTools server."""
    for port in PORTS:
        with socket.socket() as s:
            # A port that served a run a moment ago still holds connections in
            # TIME_WAIT; the browser binds past them, and so may this test.
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    raise RuntimeError("no free port in 18080-18089")


def find_chromium():
    """The browser named by TRILITH_CHROMIUM, else chromium on PATH."""
    path = os.environ.get("TRILITH_CHROMIUM") or shutil.which("chromium") \
        or shutil.which("chromium-browser")
    if not path:
        raise RuntimeError("chromium not found: install it or set TRILITH_CHROMIUM")
    return path


class ProtocolError(Exception):
    pass


class Browser:
    """One headless Chromium with a fresh profile folder, kept for its life."""

    async def start(self):
        self.folder = tempfile.mkdtemp(prefix="trilith-chromium-")
        port = free_port()
        args = [find_chromium(), "--headless", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--user-data-dir=" + self.folder, "--remote-debugging-address=127.0.0.1",
                "--remote-debugging-port=%d" % port, "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to start as root without it
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The DevTools server says where the browser's socket is.
        address = None
        deadline = time.monotonic() + 30
        while address is None:
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % port,
                                            timeout=2) as reply:
                    address = json.load(reply)["webSocketDebuggerUrl"]
            except (OSError, ValueError, KeyError):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self.process.kill()
                    self.process.wait()
                    shutil.rmtree(self.folder, ignore_errors=True)
                    raise RuntimeError("chromium did not start")
                await asyncio.sleep(0.05)
        self.socket = await websockets.connect(address, max_size=None, ping_interval=None)
        self.next_id = 0
        self.waiting = {}
        self.listeners = []  # (sessionId, callback(method, params))
        self.reader = asyncio.create_task(self.read())
        return self

    async def read(self):
        async for text in self.socket:
            message = json.loads(text)
            if "id" in message:
                future = self.waiting.pop(message["id"], None)
                if future and not future.done():
                    if "error" in message:
                        future.set_exception(ProtocolError(message["error"]))
                    else:
                        future.set_result(message.get("result", {}))
            else:
                for session, callback in list(self.listeners):
                    if session == message.get("sessionId"):
                        callback(message["method"], message.get("params", {}))

    async def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        future = asyncio.get_running_loop().create_future()
        self.waiting[self.next_id] = future
        await self.socket.send(json.dumps(message))
        return await asyncio.wait_for(future, 60)

    async def new_context(self):
        """A browser context of its own: storage that no other test sees."""
        return (await self.call("Target.createBrowserContext"))["browserContextId"]

    async def new_page(self, context=None):
        params = {"browserContextId": context} if context else {}
        target = (await self.call("Target.createTarget", url="about:blank", **params))["targetId"]
        session = (await self.call("Target.attachToTarget", targetId=target,
                                   flatten=True))["sessionId"]
        page = Page(self, target, session)
        self.listeners.append((session, page.on_event))
        for domain in ("Page", "Runtime", "Log"):
            await page.call(domain + ".enable")
        return page

    def cpu_seconds(self):
        """CPU time so far of each process of the browser, by process id."""
        times = {}
        ticks = os.sysconf("SC_CLK_TCK")
        for pid in [self.process.pid] + descendants(self.process.pid):
            try:
                fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
                times[pid] = (int(fields[11]) + int(fields[12])) / ticks
            except (OSError, IndexError, ValueError):
                pass
        return times

    async def close(self):
        try:
            await self.call("Browser.close")
        except Exception:
            pass
        self.reader.cancel()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def cpu_between(before, after):
    """CPU seconds that the browser's processes took between two samples of
    cpu_seconds, by kind of process (renderer, gpu-process, browser, ...);
    a process that ended in between is left out."""
    kinds = {}
    for pid, t in after.items():
        kind = process_kind(pid)
        kinds[kind] = kinds.get(kind, 0) + t - before.get(pid, 0)
    return kinds


def process_kind(pid):
    # Chromium rewrites the command lines of its children as one string.
    try:
        words = open("/proc/%d/cmdline" % pid).read().replace("\0", " ").split()
    except OSError:
        return "ended"
    kinds = [w[len("--type="):] for w in words if w.startswith("--type=")]
    return kinds[0] if kinds else "browser"


def descendants(pid):
    """Every process below pid, from the parents that /proc gives."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                fields = open("/proc/%s/stat" % entry).read().rsplit(")", 1)[1].split()
                parents[int(entry)] = int(fields[1])
            except (OSError, IndexError, ValueError):
                pass
    found, frontier = [], [pid]
    while frontier:
        children = [c for c, p in parents.items() if p in frontier]
        found += children
        frontier = children
    return found


# Keys as Input.dispatchKeyEvent takes them: key, code, Windows virtual key, text.
KEYS = {
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Space": (" ", "Space", 32, " "),
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, ""),
    "Tab": ("Tab", "Tab", 9, ""),
    "Backspace": ("Backspace", "Backspace", 8, ""),
    "Home": ("Home", "Home", 36, ""),
    "End": ("End", "End", 35, ""),
    "PageUp": ("PageUp", "PageUp", 33, ""),
    "PageDown": ("PageDown", "PageDown", 34, ""),
    "F10": ("F10", "F10", 121, ""),
}


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.errors = []
        self.loaded = asyncio.Event()

    def on_event(self, method, params):
        if method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            self.errors.append(" ".join(str(a.get("value", a.get("description", "")))
                                        for a in params.get("args", [])))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.errors.append(details.get("exception", {}).get("description")
                               or details.get("text", "exception"))
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            self.errors.append(params["entry"].get("text", ""))
        elif method == "Page.loadEventFired":
            self.loaded.set()

    async def call(self, method, **params):
        return await self.browser.call(method, session=self.session, **params)

    async def navigate(self, url):
        self.loaded.clear()
        await self.call("Page.navigate", url=url)
        await asyncio.wait_for(self.loaded.wait(), 30)

    async def reload(self):
        self.loaded.clear()
        await self.call("Page.reload", ignoreCache=True)
        await asyncio.wait_for(self.loaded.wait(), 30)

    async def evaluate(self, expression):
        result = await self.call("Runtime.evaluate", expression=expression,
                                 returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise ProtocolError(result["exceptionDetails"])
        return result["result"].get("value")

    async def wait_for(self, expression, timeout=10, what=None):
        """Polls a JavaScript condition until it holds; its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = await self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for " + (what or expression))
            await asyncio.sleep(0.02)

    async def key(self, name, modifiers=0):
        if name in KEYS:
            key, code, vk, text = KEYS[name]
        else:  # a character key
            key, code, vk, text = name, "Key" + name.upper(), ord(name.upper()), name
            if name.isdigit():
                code = "Digit" + name
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": vk, "modifiers": modifiers}
        if text:
            down["text"] = text
        await self.call("Input.dispatchKeyEvent", **down)
        await self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                        windowsVirtualKeyCode=vk, modifiers=modifiers)

    async def type(self, text):
        for c in text:
            await self.key(c, 8 if c.isupper() else 0)

    async def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            await self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                            clickCount=0 if kind == "mouseMoved" else 1)

    async def screenshot(self, path):
        data = (await self.call("Page.captureScreenshot", format="png"))["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    async def close(self):
        self.browser.listeners = [l for l in self.browser.listeners if l[0] != self.session]
        await self.browser.call("Target.closeTarget", targetId=self.target)


# JavaScript helpers for the pages' windows, evaluated in the page.
HELPERS = r"""
window.trilithTest = {
    windows() {
        return [...document.querySelectorAll('.window')].filter((w) => w.offsetParent).map((w) => {
            const c = w.querySelector('canvas.content'), box = c.getBoundingClientRect();
            const title = w.querySelector('.title .text');
            // width and height in the program's pixels; left, top and scale
            // (CSS pixels a pixel) as the page shows them. The size is the one
            // laid out: the canvas itself takes its size only when the
            // browser has shown its first picture, a while after.
            const width = parseFloat(c.style.width), height = parseFloat(c.style.height);
            return {id: +w.dataset.window, decorated: w.classList.contains('decorated'),
                    title: title ? title.textContent : null, width, height,
                    left: box.left, top: box.top, scale: box.width / Math.max(width, 1),
                    z: +w.style.zIndex};
        }).sort((a, b) => a.z - b.z);
    },
    // What a window's canvas shows, readable: the page draws it through an
    // offscreen canvas, whose own context the page keeps.
    shown(c) {
        // Until its first picture arrives the canvas has no size: nothing shown.
        const copy = document.createElement('canvas');
        copy.width = Math.max(c.width, 1);
        copy.height = Math.max(c.height, 1);
        const context = copy.getContext('2d', {willReadFrequently: true});
        if (c.width > 0 && c.height > 0) {
            context.drawImage(c, 0, 0);
        }
        return context;
    },
    // 0xRRGGBB of a canvas pixel, x and y from the top left of the content.
    pixel(id, x, y) {
        const c = document.querySelector(`.window[data-window="${id}"] canvas.content`);
        const d = trilithTest.shown(c).getImageData(x, y, 1, 1).data;
        return (d[0] << 16) | (d[1] << 8) | d[2];
    },
    // A short digest of every pixel of a window, to tell pictures apart.
    digest(id) {
        const c = document.querySelector(`.window[data-window="${id}"] canvas.content`);
        const d = trilithTest.shown(c).getImageData(0, 0, c.width, c.height).data;
        let h = 2166136261;
        for (let i = 0; i < d.length; ++i) {
            h = Math.imul(h ^ d[i], 16777619);
        }
        return (h >>> 0).toString(16);
    },
};
"""


def at(w, x, y):
    """The CSS point of the middle of pixel (x, y) of a window's content."""
    return w["left"] + (x + 0.5) * w["scale"], w["top"] + (y + 0.5) * w["scale"]


async def install_helpers(page):
    await page.evaluate(HELPERS)
