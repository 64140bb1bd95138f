"""Headless Chromium driven through the DevTools protocol, and a static file
server for the page, for the page's tests and benchmarks.

Each Session starts its own server on a free localhost port and its own
Chromium with a fresh profile, and stops both when it ends.
"""
import base64
import functools
import http.server
import io
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian's python3-websocket

CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-default-browser-check",
    "--disable-extensions", "--mute-audio", "--hide-scrollbars",
]


def chromium_path():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError("no Chromium found (scripts/install-deps web installs it)")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})

    def log_message(self, *args):
        pass


class Server:
    """A static file server for one folder on a free localhost port."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path="index.html"):
        return f"http://127.0.0.1:{self.port}/{path}"

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Session:
    """One Chromium with one page, driven through the DevTools protocol."""

    def __init__(self, folder, width=1100, height=800, extra_flags=()):
        self.server = Server(folder)
        self.profile = tempfile.mkdtemp(prefix="k2pal-chromium-")
        self.downloads = os.path.join(self.profile, "downloads")
        os.makedirs(self.downloads)
        flags = list(CHROMIUM_FLAGS) + list(extra_flags)
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.process = subprocess.Popen(
            [chromium_path(), *flags, f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
             f"--window-size={width},{height}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.next_id = 0
        self.events = []
        self.console = []
        try:
            self.socket = websocket.create_connection(self._page_socket_url(), timeout=30,
                                                      suppress_origin=True)
            self.call("Page.enable")
            self.call("Runtime.enable")
            self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self.downloads,
                      eventsEnabled=True)
        except BaseException:
            self.close()
            raise

    def _page_socket_url(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split()
                if lines:
                    port = int(lines[0])
                    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as answer:
                        for target in json.load(answer):
                            if target.get("type") == "page":
                                return target["webSocketDebuggerUrl"]
            if self.process.poll() is not None:
                raise RuntimeError("Chromium ended at start")
            time.sleep(0.05)
        raise RuntimeError("Chromium did not open its DevTools port")

    # ------------------------------------------------------------ protocol

    def _receive(self):
        message = json.loads(self.socket.recv())
        if "method" in message:
            self.events.append(message)
            if message["method"] == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", a.get("description", "")))
                                             for a in message["params"]["args"]))
            elif message["method"] == "Runtime.exceptionThrown":
                details = message["params"]["exceptionDetails"]
                frames = details.get("stackTrace", {}).get("callFrames", [])
                self.console.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")) + " at " + ", ".join(f["functionName"] for f in frames[:8]))
        return message

    def send(self, method, **params):
        """Sends a command without waiting for its answer (one a dialog holds up); returns its id."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        return self.next_id

    def call(self, method, **params):
        my_id = self.send(method, **params)
        while True:
            message = self._receive()
            if message.get("id") == my_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def pump(self, seconds):
        """Receives events for a while."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.socket.settimeout(max(0.01, deadline - time.monotonic()))
            try:
                self._receive()
            except websocket.WebSocketTimeoutException:
                break
        self.socket.settimeout(30)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20, what=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None  # the page, or what the expression reads, is not there yet
            if value:
                return value
            self.pump(0.05)
        raise AssertionError(f"timed out waiting for {what or expression}; console: {self.console[-10:]}")

    # ------------------------------------------------------------ the page

    def open(self, path="index.html"):
        self.call("Page.navigate", url=self.server.url(path))

    def screenshot(self):
        """The page as an RGB picture (PIL Image), at the device's pixels."""
        from PIL import Image  # Debian's python3-pil
        data = self.call("Page.captureScreenshot", format="png")["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def canvas_origin(self):
        box = self.evaluate("(() => { const b = document.getElementById('k2-canvas').getBoundingClientRect();"
                            " return [b.left, b.top]; })()")
        return box[0], box[1]

    def mouse(self, kind, x, y, button="left", buttons=0, click_count=1):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, buttons=buttons,
                  clickCount=click_count)

    def click(self, x, y, button="left"):
        mask = 1 if button == "left" else 2
        self.mouse("mouseMoved", x, y, button="none")
        self.mouse("mousePressed", x, y, button=button, buttons=mask)
        self.mouse("mouseReleased", x, y, button=button, buttons=0)

    # Keys are held for a few of the editor's timer periods, as a hand holds
    # them: it reads the keyboard on its timer.
    HOLD = 0.1

    def key(self, code, key, virtual_key, modifiers=0):
        """A key press and release: code as KeyboardEvent.code, modifiers 2 for Ctrl."""
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", code=code, key=key,
                  windowsVirtualKeyCode=virtual_key, modifiers=modifiers)
        self.pump(self.HOLD)
        self.call("Input.dispatchKeyEvent", type="keyUp", code=code, key=key,
                  windowsVirtualKeyCode=virtual_key, modifiers=modifiers)

    def ctrl_key(self, letter_code, key, virtual_key):
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", code="ControlLeft", key="Control",
                  windowsVirtualKeyCode=0x11, modifiers=2)
        self.key(letter_code, key, virtual_key, modifiers=2)
        self.pump(self.HOLD)
        self.call("Input.dispatchKeyEvent", type="keyUp", code="ControlLeft", key="Control",
                  windowsVirtualKeyCode=0x11, modifiers=0)

    def set_file_input(self, selector, path):
        document = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=document, selector=selector)["nodeId"]
        if not node:
            raise AssertionError(f"no element {selector}")
        self.call("DOM.setFileInputFiles", files=[path], nodeId=node)

    def chromium_pids(self):
        """The browser and all of its children."""
        pids = [self.process.pid]
        changed = True
        while changed:
            changed = False
            for entry in os.listdir("/proc"):
                if not entry.isdigit() or int(entry) in pids:
                    continue
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        parent = int(f.read().rsplit(")", 1)[1].split()[1])
                except (OSError, IndexError, ValueError):
                    continue
                if parent in pids:
                    pids.append(int(entry))
                    changed = True
        return pids

    def close(self):
        try:
            if getattr(self, "socket", None):
                self.socket.close()
        finally:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
            self.server.stop()
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
