#!/usr/bin/python3
"""The page of --format html in headless Firefox, driven over WebDriver BiDi (Firefox speaks
it itself: no driver program is needed): the tree's first levels, opening a row, '/' and
search with real key presses, the caller's file:line, the unused and run-time lists, printing,
a narrow window, a deep link, and hostile names and source lines that must stay text. No page
may log an error or make a request.

Usage: firefox_test.py KALTOR SOURCE_DIR
Exits 77 (skipped) where Firefox or python3-websocket is absent."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

from page_checks import (HOSTILE, HOSTILE_ITEMS, INVENTORY, REALISTIC, SHOWN_ROWS, SKIP, check,
                         children_in_tree, copied, finish, hostile_application, kaltor, tree_lines,
                         unused_lines)

FIREFOX = shutil.which("firefox-esr") or shutil.which("firefox")
try:
    import websocket
except ImportError:
    websocket = None
if websocket is None or FIREFOX is None:
    print("SKIP: firefox-esr or python3-websocket is not installed")
    sys.exit(SKIP)

# The browser's own traffic kept off: it is not the page's, and CI may have no network.
PREFERENCES = """
user_pref("app.normandy.enabled", false);
user_pref("app.update.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("messaging-system.rsexperimentloader.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("services.settings.server", "data:,");
user_pref("toolkit.telemetry.enabled", false);
"""
ENTER = "\ue007"


class Firefox:
    """One headless Firefox and its one tab, over a WebDriver BiDi session."""

    def __init__(self, profile):
        os.makedirs(profile)
        with open(os.path.join(profile, "user.js"), "w") as f:
            f.write(PREFERENCES)
        self.process = subprocess.Popen(
            [FIREFOX, "--headless", "--no-remote", "--profile", profile,
             "--remote-debugging-port", "0", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # Read until Firefox says where it listens, then drain the rest so it never blocks.
        found = threading.Event()
        self.address = None

        def read_errors():
            for line in self.process.stderr:
                match = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
                if match and not found.is_set():
                    self.address = match.group(1)
                    found.set()
            found.set()

        threading.Thread(target=read_errors, daemon=True).start()
        if not found.wait(60) or self.address is None:
            self.close()
            sys.exit("Firefox did not start its WebDriver BiDi server")
        self.socket = websocket.create_connection(self.address + "/session", timeout=60,
                                                  suppress_origin=True)
        self.next_id = 0
        self.errors = []
        self.call("session.new", {"capabilities": {}})
        self.call("session.subscribe", {"events": ["log.entryAdded"]})
        self.context = self.call("browsingContext.getTree", {})["contexts"][0]["context"]
        self.viewport(1280, 800)

    def call(self, method, params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("method") == "log.entryAdded":
                entry = message["params"]
                if entry.get("level") == "error":
                    self.errors.append(entry.get("text"))
            elif message.get("id") == self.next_id:
                if message.get("type") != "success":
                    sys.exit("%s failed: %s" % (method, message))
                return message["result"]

    def open(self, path, fragment=""):
        self.call("browsingContext.navigate",
                  {"context": self.context, "url": "file://" + path + fragment, "wait": "complete"})

    def run(self, body, *args):
        """Runs a function body in the page, with `arguments`; returns what it returns."""
        function = "(...a) => JSON.stringify((function () {%s}).apply(null, a) ?? null)" % body
        result = self.call("script.callFunction", {
            "functionDeclaration": function, "awaitPromise": False,
            "target": {"context": self.context},
            "arguments": [{"type": "string", "value": str(a)} for a in args]})
        if result.get("type") != "success":
            sys.exit("a script in the page failed: %s" % result)
        return json.loads(result["result"]["value"])

    def keys(self, text):
        """Types `text` with real key presses, into whatever has the focus."""
        actions = []
        for key in text:
            actions += [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]
        self.call("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard", "actions": actions}]})

    def viewport(self, width, height):
        self.call("browsingContext.setViewport",
                  {"context": self.context, "viewport": {"width": width, "height": height}})

    def texts(self, selector):
        return self.run("return Array.from(document.querySelectorAll(arguments[0]))"
                        ".map((e) => e.textContent);", selector)

    def quiet_and_offline(self, what):
        check(not self.errors, what + ": console errors " + repr(self.errors)[:600])
        self.errors = []
        requests = self.run("return performance.getEntriesByType('resource').map((e) => e.name);")
        check(requests == [], what + ": requests made " + repr(requests)[:600])

    def close(self):
        try:
            if getattr(self, "socket", None):
                self.call("browser.close", {})
                self.socket.close()
        except (OSError, websocket.WebSocketException):
            pass
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def page_of(folder):
    page = os.path.join(folder, "page.html")
    kaltor(folder, "--format", "html", "-o", page, "MAIN")
    return page, kaltor(folder, "MAIN")


def check_inventory(firefox, folder):
    page, tree = page_of(folder)
    firefox.open(page)
    check(firefox.run(SHOWN_ROWS) == [list(r) for r in tree_lines(tree, 2)], "inventory: the first levels")
    check(firefox.texts("#unused li") == unused_lines(folder), "inventory: the unused list")
    check(firefox.texts("#dynamic li") == kaltor(folder, "--dynamic", "MAIN").splitlines(),
          "inventory: the run-time list")
    # A closed row of the third level opens on a click to the children the text tree has.
    name = firefox.run("""
        const toggle = document.querySelector('#tree .kids .kids .row:not(.open) > .toggle');
        if (!toggle) return null;
        toggle.click();
        return toggle.parentElement.querySelector(':scope > .item').textContent;""")
    if name is not None:
        kids = firefox.run("""return Array.from(document.querySelector('#tree .kids .kids .row.open')
            .querySelectorAll(':scope > .kids > .row > .item')).map((e) => e.textContent);""")
        check(kids == children_in_tree(tree, name), "inventory: children of " + name + " " + repr(kids))
    # '/' moves to the search box; Enter opens the first match, PRICES, called by ADDITEM.
    firefox.run("document.activeElement.blur();")
    firefox.keys("/")
    check(firefox.run("return document.activeElement.id;") == "search", "'/' focuses the search box")
    firefox.keys("prices" + ENTER)
    check(firefox.texts("#detail h3")[:1] == ["PRICES.PRG"], "search opens PRICES.PRG")
    xref = [line.split("  ") for line in kaltor(folder, "-x", "MAIN").splitlines()]
    place = [x[2] for x in xref if x[0] == "PRICES.PRG"][0]
    check(firefox.texts("#detail ul.called-by > li .ref") == ["ADDITEM.PRG"], "called by ADDITEM.PRG")
    check(firefox.texts("#detail ul.called-by > li .place") == [place], "the caller's place " + place)
    firefox.quiet_and_offline("inventory")


def check_realistic(firefox, folder):
    page, tree = page_of(folder)
    firefox.open(page)
    firefox.run("window.dispatchEvent(new Event('beforeprint'));")
    check(firefox.run(SHOWN_ROWS) == [list(r) for r in tree_lines(tree, 99)],
          "printing opens the whole tree")
    firefox.viewport(700, 800)
    check(firefox.run("return document.getElementById('panel').getBoundingClientRect().top >="
                      " document.getElementById('tree-pane').getBoundingClientRect().bottom;"),
          "on a narrow window the details are below the tree")
    firefox.viewport(1280, 800)
    beep = firefox.run("return JSON.parse(document.getElementById('kaltor-graph').textContent)"
                       ".nodes.find((n) => n.name === 'Beep').id;")
    firefox.open(page, "#node=%d" % beep)
    check(firefox.texts("#detail h3")[:1] == ["Beep"], "#node=ID opens it")
    firefox.quiet_and_offline("realistic")


def check_hostile(firefox, folder):
    hostile_application(folder)
    page, _ = page_of(folder)
    firefox.open(page)
    firefox.run("""
        for (const toggle of document.querySelectorAll('#tree .row:not(.open) > .toggle'))
          toggle.click();
        for (const item of document.querySelectorAll('#tree .item')) item.click();
        document.querySelectorAll('#tree .item')[1].click();""")
    firefox.run("document.getElementById('search').focus();")
    firefox.keys("img" + ENTER)
    check(firefox.run("return window.kaltorRan === undefined;"), "no hostile script ran")
    check(firefox.run("return document.querySelectorAll('img, svg, iframe').length;") == 0,
          "no hostile element was made")
    check(HOSTILE in firefox.run("return document.body.textContent;"), "the hostile name as text")
    check(firefox.texts("#tree .row > .item") == HOSTILE_ITEMS, "hostile names shown as text")
    firefox.quiet_and_offline("hostile")


def main():
    work = tempfile.mkdtemp(prefix="kaltor-firefox-")
    firefox = Firefox(os.path.join(work, "profile"))
    try:
        check_inventory(firefox, copied(work, INVENTORY))
        check_realistic(firefox, copied(work, REALISTIC))
        check_hostile(firefox, os.path.join(work, "hostile"))
    finally:
        firefox.close()
        shutil.rmtree(work, ignore_errors=True)
    return finish()


sys.exit(main())
