"""The browsers that test_web.py plays war.html in, each through its own
driver, behind one set of calls:

- open(url), script(source, *args) (a function body whose value comes back),
  type(*keys) into what has the focus, click(id), size(width, height),
  which gives the page's size (a window may not shrink as far), and
  screenshot() as PNG bytes;
- before_each_page(script), where the engine can run a script before a
  page's own (preload), and a clock that the tests freeze at a second;
- requests() and console(): what the page asked for and logged since the
  last call, where the engine tells them (None where it does not);
- tap(id), where the engine emulates a phone's touch screen;
- the keys that activate a focused button, where its driver's keys do.

Each browser is started by the tests, dies with them, however they end,
and keeps its profile and scratch files in a short folder of /tmp of its
own (see Scratch), so that no socket path inside it grows with the
checkout's."""

import base64
import contextlib
import json
import os
import pathlib
import subprocess
import sys
import tempfile

import harness

HERE = pathlib.Path(__file__).resolve().parent

# Removes the folder named by its argument, again while the browser's own
# processes, on their way out, may still write there for a moment.
_REMOVE = """
import pathlib, shutil, sys, time
folder = pathlib.Path(sys.argv[1])
for _ in range(300):
    shutil.rmtree(folder, ignore_errors=True)
    if not folder.exists():
        break
    time.sleep(0.1)
"""


class Scratch:
    """A folder in /tmp for a browser's profile and scratch files, short by
    design (Chromium's singleton socket is a Unix socket inside TMPDIR, whose
    path holds at most 107 bytes). The tests' watchdog removes it when they
    end, even by SIGKILL, or by a CTest timeout, which kills their children
    too."""

    def __init__(self, engine):
        self.path = pathlib.Path(tempfile.mkdtemp(prefix=f"war-{engine}-", dir="/tmp"))
        self._watchdog = harness.when_the_tests_end([sys.executable, "-c", _REMOVE, str(self.path)])

    def env(self):
        """An environment whose home and scratch files are in the folder."""
        return dict(os.environ, TMPDIR=str(self.path), HOME=str(self.path))

    def close(self):
        os.close(self._watchdog)


def frozen_clock(second):
    """A script that stops the page's clock at `second`: every Date made
    without a time, and Date.now(), give it."""
    return f"""
(() => {{
  const frozen = {second * 1000};
  const RealDate = Date;
  class FrozenDate extends RealDate {{
    constructor(...args) {{ if (args.length === 0) {{ super(frozen); }} else {{ super(...args); }} }}
    static now() {{ return frozen; }}
  }}
  globalThis.Date = FrozenDate;
}})();
"""


class Chromium:
    """Headless Chromium under chromedriver, through Debian's selenium; the
    DevTools protocol freezes the clock, preloads scripts, emulates a phone
    and taps it."""

    name = "chromium"
    preloads = True
    taps = True
    presses_buttons = True

    def __init__(self):
        # Imported here: only this engine's test needs selenium.
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.scratch = Scratch(self.name)
        self.clock = None
        options = webdriver.ChromeOptions()
        harness.program("WAR_CHROMIUM", "Chromium")
        options.binary_location = str(HERE / "dies_with_its_parent.py")
        for argument in ["--headless=new", "--no-sandbox", f"--user-data-dir={self.scratch.path / 'profile'}",
                         "--no-first-run", "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--hide-scrollbars"]:
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        service = Service(harness.program("WAR_CHROMEDRIVER", "chromedriver"), env=self.scratch.env(),
                          popen_kw={"preexec_fn": harness.dies_with_the_tests(), "start_new_session": True})
        try:
            self.driver = webdriver.Chrome(service=service, options=options)
        except BaseException:
            self.scratch.close()
            raise
        self.driver.set_script_timeout(harness.RUN_TIMEOUT)
        # What the browser did before the first page is not the page's.
        self.driver.get("about:blank")
        self.requests()
        self.console()

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.scratch.close()

    def _cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def freeze_clock(self, second):
        """Freezes the clock of every page opened from now on at `second`."""
        if self.clock is not None:
            self._cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=self.clock)
        self.clock = self._cdp("Page.addScriptToEvaluateOnNewDocument", source=frozen_clock(second))["identifier"]

    @contextlib.contextmanager
    def before_each_page(self, script):
        """Runs `script` in every page that loads meanwhile, before the page's own."""
        added = self._cdp("Page.addScriptToEvaluateOnNewDocument", source=script)
        try:
            yield
        finally:
            self._cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=added["identifier"])

    def open(self, url):
        self.driver.get(url)

    def script(self, source, *args):
        return self.driver.execute_script(source, *args)

    def type(self, *keys):
        self.driver.switch_to.active_element.send_keys(*keys)

    def click(self, element_id):
        from selenium.webdriver.common.by import By

        self.driver.find_element(By.ID, element_id).click()

    def size(self, width, height):
        self._cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=width < 600)
        self._cdp("Emulation.setTouchEmulationEnabled", enabled=width < 600, maxTouchPoints=1)
        return width, height

    def tap(self, element_id):
        """A finger's tap at the middle of the element, as a phone gives it."""
        x, y = self.script("""
            const box = document.getElementById(arguments[0]).getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];""", element_id)
        for kind, points in [("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])]:
            self._cdp("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def screenshot(self):
        return base64.b64decode(self._cdp("Page.captureScreenshot", format="png")["data"])

    def requests(self):
        """The addresses that the browser asked for since the last call."""
        messages = [json.loads(entry["message"])["message"] for entry in self.driver.get_log("performance")]
        return [message["params"]["request"]["url"] for message in messages
                if message["method"] == "Network.requestWillBeSent"]

    def console(self):
        """What the page logged in its console since the last call."""
        return [entry["message"] for entry in self.driver.get_log("browser")]


def _value(remote):
    """A value of the page, from WebDriver BiDi's serialization of it."""
    kind, value = remote["type"], remote.get("value")
    if kind in ("array", "set"):
        return [_value(item) for item in value]
    if kind == "object":
        return {key if isinstance(key, str) else _value(key): _value(item) for key, item in value}
    if kind == "number" and isinstance(value, str):
        return float(value)  # NaN, -0 and the infinities
    if kind in ("string", "number", "boolean"):
        return value
    if kind in ("null", "undefined"):
        return None
    return remote  # a node, a function: the reference itself


class Firefox:
    """Headless Firefox ESR, driven through its own WebDriver BiDi over a
    WebSocket (Debian's python3-websockets): BiDi preloads scripts and
    reports each request and each console message."""

    name = "firefox"
    preloads = True
    taps = False
    # Its key events reach a focused button, but Enter and Space press none.
    presses_buttons = False

    def __init__(self):
        import asyncio
        import re
        import threading

        import websockets

        self.scratch = Scratch(self.name)
        self.clock = None
        self.events = []
        self._pending = {}
        self._next = 0
        self._asyncio = asyncio
        self._closed = websockets.ConnectionClosed
        binary = harness.program("WAR_FIREFOX", "Firefox")
        self.process = subprocess.Popen(
            [binary, "--headless", "--no-remote", "--remote-debugging-port=0", "--profile",
             str(self.scratch.path / "profile")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
            env=self.scratch.env(), start_new_session=True, preexec_fn=harness.dies_with_the_tests())
        (self.scratch.path / "profile").mkdir(exist_ok=True)
        try:
            address = None
            for line in self.process.stderr:
                found = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
                if found:
                    address = found.group(1)
                    break
            if address is None:
                raise RuntimeError("Firefox ended before it listened for WebDriver BiDi")
            # The rest of what Firefox says is read, and dropped, so that it never waits on a full pipe.
            threading.Thread(target=self.process.stderr.read, daemon=True).start()
            self.loop = asyncio.new_event_loop()
            threading.Thread(target=self.loop.run_forever, daemon=True).start()
            async def connect():
                return await websockets.connect(address + "/session", max_size=None, ping_interval=None)

            self.socket = self._run(connect())
            self._run(self._start_reading())
            self.command("session.new", capabilities={})
            self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]
            self.command("session.subscribe", events=["network.beforeRequestSent", "log.entryAdded"])
        except BaseException:
            self.close()
            raise

    def _run(self, coroutine):
        return self._asyncio.run_coroutine_threadsafe(coroutine, self.loop).result(harness.RUN_TIMEOUT * 4)

    async def _start_reading(self):
        async def read():
            try:
                async for message in self.socket:
                    message = json.loads(message)
                    if "id" in message:
                        self._pending.pop(message["id"]).set_result(message)
                    else:
                        self.events.append(message)
            except self._closed:
                pass  # the browser has gone
        self._asyncio.ensure_future(read())

    async def _send(self, message):
        answer = self.loop.create_future()
        self._pending[message["id"]] = answer
        await self.socket.send(json.dumps(message))
        return await answer

    def command(self, method, **params):
        self._next += 1
        answer = self._run(self._send({"id": self._next, "method": method, "params": params}))
        if answer.get("type") == "error":
            raise RuntimeError(f"{method}: {answer['error']}: {answer.get('message')}")
        return answer["result"]

    def close(self):
        try:
            if getattr(self, "socket", None) is not None:
                try:
                    self.command("browser.close")
                except Exception:
                    pass
            self.process.terminate()
            try:
                self.process.wait(timeout=harness.RUN_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            if getattr(self, "loop", None) is not None:
                self.loop.call_soon_threadsafe(self.loop.stop)
        finally:
            self.scratch.close()

    def _preload(self, script):
        return self.command("script.addPreloadScript", functionDeclaration=f"() => {{ {script} }}")["script"]

    def freeze_clock(self, second):
        if self.clock is not None:
            self.command("script.removePreloadScript", script=self.clock)
        self.clock = self._preload(frozen_clock(second))

    @contextlib.contextmanager
    def before_each_page(self, script):
        added = self._preload(script)
        try:
            yield
        finally:
            self.command("script.removePreloadScript", script=added)

    def open(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def _call(self, source, *args):
        result = self.command("script.callFunction", functionDeclaration=f"function() {{ {source} }}",
                              arguments=[{"type": "string", "value": arg} if isinstance(arg, str) else arg
                                         for arg in args],
                              target={"context": self.context}, awaitPromise=True)
        if result["type"] == "exception":
            raise RuntimeError(f"the script failed: {result['exceptionDetails']['text']}")
        return result["result"]

    def script(self, source, *args):
        return _value(self._call(source, *args))

    def type(self, *keys):
        actions = [{"type": kind, "value": key} for key in "".join(keys) for kind in ("keyDown", "keyUp")]
        self.command("input.performActions", context=self.context,
                     actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def click(self, element_id):
        element = self._call("return document.getElementById(arguments[0]);", element_id)
        self.command("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": 0, "y": 0,
                         "origin": {"type": "element", "element": {"sharedId": element["sharedId"]}}},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])

    def size(self, width, height):
        self.command("browsingContext.setViewport", context=self.context,
                     viewport={"width": width, "height": height}, devicePixelRatio=1)
        return width, height

    def screenshot(self):
        return base64.b64decode(self.command("browsingContext.captureScreenshot", context=self.context)["data"])

    def _events(self, method):
        taken = [event["params"] for event in self.events if event["method"] == method]
        self.events[:] = [event for event in self.events if event["method"] != method]
        return taken

    def requests(self):
        # Firefox reports the page's data: icon too, which carries itself.
        return [params["request"]["url"] for params in self._events("network.beforeRequestSent")
                if not params["request"]["url"].startswith("data:")]

    def console(self):
        return [f"{params.get('level')}: {params.get('text')}" for params in self._events("log.entryAdded")]


def _parent_death(sig):
    """A preexec_fn: `sig` when the process that started it dies."""
    import ctypes

    return lambda: ctypes.CDLL(None).prctl(1, sig)  # PR_SET_PDEATHSIG


class WebKit:
    """WebKitGTK's MiniBrowser under WebKitWebDriver, spoken to in classic
    WebDriver's HTTP (Selenium 4.8's legacy capabilities are refused), on a
    display of its own, an Xvfb. Classic WebDriver runs no script before a
    page's own: libfaketime, preloaded in the driver and so in the browser,
    freezes the clock, reading the frozen date from a file that the tests
    rewrite, at most once a second."""

    name = "webkit"
    preloads = False
    taps = False
    presses_buttons = True
    _ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

    def __init__(self):
        import signal
        import socket
        import time

        self.scratch = Scratch(self.name)
        self.processes = []
        self.session = None
        self.clock_file = self.scratch.path / "faketime"
        self.freeze_clock(harness.FROZEN_SECOND)
        try:
            # Xvfb, on a display number it finds free, told to end (and
            # remove its socket and lock) when the tests end.
            read, write = os.pipe()
            xvfb = subprocess.Popen([harness.program("WAR_XVFB", "Xvfb"), "-displayfd", str(write), "-nolisten", "tcp",
                                     "-screen", "0", "1600x1200x24"], pass_fds=[write], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
                                    preexec_fn=_parent_death(signal.SIGTERM))
            self.processes.append(xvfb)
            os.close(write)
            with os.fdopen(read) as display:
                number = display.readline().strip()
            if not number:
                raise RuntimeError("Xvfb gave no display")
            with socket.socket() as free:
                free.bind(("127.0.0.1", 0))
                self.port = free.getsockname()[1]
            env = dict(self.scratch.env(), DISPLAY=f":{number}",
                       LD_PRELOAD=harness.program("WAR_LIBFAKETIME", "libfaketime"),
                       FAKETIME_TIMESTAMP_FILE=str(self.clock_file), FAKETIME_CACHE_DURATION="1",
                       FAKETIME_DONT_FAKE_MONOTONIC="1")
            # One shared pair for every process, which the driver's killed
            # browsers would otherwise each leave in /dev/shm.
            if harness.faketime_shared():
                env["FAKETIME_SHARED"] = harness.faketime_shared()
            self.processes.append(subprocess.Popen(
                [harness.program("WAR_WEBKITWEBDRIVER", "WebKitWebDriver"), f"--port={self.port}"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                start_new_session=True, preexec_fn=harness.dies_with_the_tests()))
            harness.wait_until(self._listening, "WebKitWebDriver to listen")
            self.session = self._request("POST", "/session", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {
                    "binary": harness.program("WAR_MINIBROWSER", "WebKit's MiniBrowser"), "args": ["--automation"]}}}},
                in_session=False)["sessionId"]
        except BaseException:
            self.close()
            raise
        self._time = time

    def _listening(self):
        try:
            self._request("GET", "/status", in_session=False)
            return True
        except OSError:
            return False

    def _request(self, method, path, body=None, in_session=True):
        import urllib.error
        import urllib.request

        address = f"http://127.0.0.1:{self.port}" + (f"/session/{self.session}" if in_session else "") + path
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(address, data=data, method=method,
                                         headers={"Content-Type": "application/json; charset=utf-8"})
        try:
            with urllib.request.urlopen(request, timeout=harness.RUN_TIMEOUT * 4) as answer:
                return json.loads(answer.read())["value"]
        except urllib.error.HTTPError as error:
            raise RuntimeError(f"{method} {path}: {error.read().decode()}") from None

    def close(self):
        try:
            if self.session is not None:
                try:
                    self._request("DELETE", "")
                except (OSError, RuntimeError):
                    pass
            for process in reversed(self.processes):
                process.terminate()
                try:
                    process.wait(timeout=harness.RUN_TIMEOUT)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        finally:
            self.scratch.close()

    def freeze_clock(self, second):
        import datetime
        import time

        date = datetime.datetime.fromtimestamp(second, datetime.timezone.utc)
        # An absolute date, without "@": the clock stands still there.
        text = date.strftime("%Y-%m-%d %H:%M:%S")
        if self.clock_file.exists() and self.clock_file.read_text() == text:
            return
        self.clock_file.write_text(text)
        # libfaketime reads the file again once its cache is more than a
        # second old, counted in whole seconds (reading it at every call of
        # the clock would slow the browser down).
        time.sleep(2.1)

    def open(self, url):
        self._request("POST", "/url", {"url": url})

    def script(self, source, *args):
        return self._request("POST", "/execute/sync", {"script": source, "args": list(args)})

    def type(self, *keys):
        # A few hundred keys a request: WebKit takes a millisecond or more
        # for each, and many more on a machine of two cores.
        text = "".join(keys)
        for start in range(0, len(text), 256):
            actions = [{"type": kind, "value": key} for key in text[start:start + 256] for kind in ("keyDown", "keyUp")]
            self._request("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
        self._request("DELETE", "/actions")

    def click(self, element_id):
        element = self._request("POST", "/element", {"using": "css selector", "value": f"#{element_id}"})
        self._request("POST", f"/element/{element[self._ELEMENT]}/click", {})

    def size(self, width, height):
        """Sizes the window so that the page gets `width` by `height`, as
        near as the window may be; returns what the page got."""
        for _ in range(3):
            inner = self.script("return [innerWidth, innerHeight];")
            rect = self._request("GET", "/window/rect")
            self._request("POST", "/window/rect", {"width": rect["width"] + width - inner[0],
                                                   "height": rect["height"] + height - inner[1]})
            got = self.script("return [innerWidth, innerHeight];")
            if got == [width, height]:
                break
        return tuple(got)

    def screenshot(self):
        return base64.b64decode(self._request("GET", "/screenshot"))

    def requests(self):
        return None  # classic WebDriver tells no requests

    def console(self):
        return None  # nor what the page logs


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}

