"""The browsers that test_web.py plays war.html in, each through its own
driver, behind one set of calls:

- open(url), script(source, *args) (a function body whose value comes back),
  type(*keys) into what has the focus, click(id), size(width, height),
  screenshot() as PNG bytes;
- before_each_page(script), where the engine can run a script before a
  page's own (preload), and a clock that the tests freeze at a second;
- requests() and console(): what the page asked for and logged since the
  last call, where the engine tells them;
- tap(id), where the engine emulates a phone's touch screen.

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

# Removes the folder named by its argument once its standard input ends,
# that is when every process that held the pipe's other end has gone,
# however they went; the browser's own processes may still be on their way
# out, and writing there, for a moment.
_GUARD = """
import pathlib, shutil, sys, time
sys.stdin.buffer.read()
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
    path holds at most 107 bytes). A guard, in a session of its own, removes
    it when the tests end, even by SIGKILL."""

    def __init__(self, engine):
        self.path = pathlib.Path(tempfile.mkdtemp(prefix=f"war-{engine}-", dir="/tmp"))
        read, self._write = os.pipe()
        subprocess.Popen([sys.executable, "-c", _GUARD, str(self.path)], stdin=read, start_new_session=True,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(read)

    def env(self):
        """An environment whose home and scratch files are in the folder."""
        return dict(os.environ, TMPDIR=str(self.path), HOME=str(self.path))

    def close(self):
        os.close(self._write)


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


ENGINES = {"chromium": Chromium}

