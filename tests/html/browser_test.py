#!/usr/bin/python3
"""The page of --format html in headless Chromium: the tree's first levels, opening a row,
search, the details' references with their source lines, [see N], the unused and run-time
lists against the text answers, deep links, and hostile names and source lines that must stay
text. No page may run a script of its own making, log an error, or make a request.

Usage: browser_test.py KALTOR SOURCE_DIR [--screenshot PNG]
Exits 77 (skipped) where Chromium, its driver or Selenium is absent."""
import json
import os
import re
import shutil
import sys
import tempfile

from page_checks import (HOSTILE, HOSTILE_ITEMS, INVENTORY, REALISTIC, SHOWN_ROWS, SKIP, check,
                         children_in_tree, copied, finish, hostile_application, kaltor, tree_lines,
                         unused_lines)

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    webdriver = None
if webdriver is None or CHROMIUM is None or DRIVER is None:
    print("SKIP: chromium, chromium-driver or python3-selenium is not installed")
    sys.exit(SKIP)

SCREENSHOT = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--screenshot" else None


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for arg in ["--headless=new", "--user-data-dir=" + profile, "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run",
                "--disable-gpu", "--window-size=1280,800"]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def shown_rows(driver):
    """The tree's rows as shown: (level, text) of every row whose parents are open."""
    return [tuple(r) for r in driver.execute_script(SHOWN_ROWS)]


def texts(driver, selector):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll(arguments[0])).map((e) => e.textContent);",
        selector)


def quiet_and_offline(driver, what):
    """No error in the console, no request made."""
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    check(not errors, what + ": console errors " + repr(errors)[:600])
    requests = driver.execute_script(
        "return performance.getEntriesByType('resource').map((e) => e.name);")
    check(requests == [], what + ": requests made " + repr(requests)[:600])


def open_page(driver, path, fragment=""):
    driver.get("file://" + path + fragment)
    driver.find_element(By.CSS_SELECTOR, "#tree .row")


def check_application(driver, folder, what):
    page = os.path.join(folder, "page.html")
    kaltor(folder, "--format", "html", "-o", page, "MAIN")
    tree = kaltor(folder, "MAIN")
    open_page(driver, page)
    check(shown_rows(driver) == tree_lines(tree, 2), what + ": the first levels " +
          repr(shown_rows(driver)[:8]))
    quiet_and_offline(driver, what)

    # Opening a row of the third level that has children shows them as the text tree does.
    closed = driver.find_elements(By.CSS_SELECTOR, "#tree .kids .kids .row:not(.open) > .toggle")
    if closed:
        row = closed[0].find_element(By.XPATH, "..")
        closed[0].click()
        kids = texts(driver, "#%s > .kids > .row > .item" % row.get_attribute("id"))
        check(kids, what + ": opening a row shows its children")
        name = row.find_element(By.CSS_SELECTOR, ".item").text
        expected = children_in_tree(tree, name)
        check(kids == expected, what + ": children of " + name + " " + repr(kids))

    # The text answers and the lists of the page hold the same lines.
    unused = unused_lines(folder)
    check(texts(driver, "#unused li") == unused, what + ": unused " + repr(texts(driver, "#unused li")))
    dynamic = kaltor(folder, "--dynamic", "MAIN").splitlines()
    check(texts(driver, "#dynamic li") == dynamic, what + ": dynamic " +
          repr(texts(driver, "#dynamic li")))
    return page, tree


def check_prices(driver, folder):
    """Search PRICES; its caller ADDITEM.PRG with the reference's file:line and source."""
    search = driver.find_element(By.ID, "search")
    driver.find_element(By.TAG_NAME, "body").send_keys("/")
    check(driver.switch_to.active_element == search, "'/' focuses the search box")
    search.send_keys("prices", Keys.ENTER)
    check(driver.find_element(By.CSS_SELECTOR, "#detail h3").text == "PRICES.PRG",
          "search opens PRICES.PRG")
    check("flash" in driver.find_element(By.CSS_SELECTOR, ".flash").get_attribute("class"),
          "the match is marked in the tree")
    xref = [line.split("  ") for line in kaltor(folder, "-x", "MAIN").splitlines()]
    place = [x[2] for x in xref if x[0] == "PRICES.PRG"][0]  # additem.prg:N
    callers = driver.find_elements(By.CSS_SELECTOR, "#detail ul.called-by > li")
    check(len(callers) == 1 and callers[0].find_element(By.CSS_SELECTOR, ".ref").text == "ADDITEM.PRG",
          "PRICES.PRG is called by ADDITEM.PRG")
    check(callers[0].find_element(By.CSS_SELECTOR, ".place").text == place,
          "the caller's place " + place)
    file, line = place.rsplit(":", 1)
    with open(os.path.join(folder, file), "rb") as source:
        lines = source.read().decode("cp437").splitlines()
    statement = lines[int(line) - 1].strip()
    check(callers[0].find_element(By.CSS_SELECTOR, ".statement").text == statement,
          "the statement's text " + statement)
    shown = callers[0].find_element(By.CSS_SELECTOR, "pre.src").get_attribute("textContent")
    for n in range(max(1, int(line) - 2), min(len(lines), int(line) + 2) + 1):
        check(lines[n - 1] in shown, "source line %d around the reference" % n)
    check(callers[0].find_element(By.CSS_SELECTOR, "pre.src .at").text.endswith(lines[int(line) - 1].rstrip()),
          "the reference's line is marked")


def check_see_link(driver, tree):
    """A [see N] link jumps to row N and marks it; a deep link opens its node."""
    see = driver.find_element(By.CSS_SELECTOR, "#tree .see")
    number = int(re.search(r"\d+", see.text).group())
    see.click()
    flashed = driver.find_element(By.CSS_SELECTOR, ".flash")
    check(flashed.get_attribute("id") == "row-%d" % (number - 1), "[see N] jumps to row N")
    check(flashed.find_element(By.CSS_SELECTOR, ".item").text ==
          tree.splitlines()[number - 1].strip(), "[see N]'s row is the text tree's line N")


def with_fields_to_come(page):
    """The page with its document as later versions may make it: a node kind and an edge kind
    it does not know, and members it does not know on the document, a node and an edge; and
    the dialect and build list a FoxPro project's run adds."""
    with open(page, encoding="utf-8") as f:
        html = f.read()
    start = html.index('id="kaltor-graph">') + len('id="kaltor-graph">')
    end = html.index("</script>", start)
    document = json.loads(html[start:end])
    document["format"] = "kaltor-graph"
    document["version"] = 2
    document["summary"]["dialect"] = "FoxPro 2.6"
    document["dialect"] = {"name": "foxpro", "evidence": "APP.PJX, 2 .SCX"}
    document["summary"]["buildList"] = {"file": "APP.PJX", "programs": 8, "reached": 7,
                                        "notOnDisk": ["old.prg"]}
    document["nodes"][1]["kind"] = "screen"
    document["nodes"][1]["tables"] = ["CUSTOMER"]
    document["edges"][0]["kind"] = "handler"
    document["edges"][0]["event"] = "key"
    document["edges"][0]["unresolved_on_some_paths"] = True
    text = json.dumps(document).replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026")
    changed = page.replace(".html", ".later.html")
    with open(changed, "w", encoding="utf-8") as f:
        f.write(html[:start] + text + html[end:])
    return changed


def counted_application(folder):
    """Calls repeated in one program, which the text tree counts as one line (xN)."""
    os.makedirs(folder)
    for name, text in [("MAIN.PRG", "DO MENU\r\nDO LIB\r\nDO MENU\r\nDO MENU\r\nDO GONE\r\nDO GONE\r\n"),
                       ("MENU.PRG", "DO LIB\r\nDO LIB\r\nRETURN\r\n"),
                       ("LIB.PRG", "RETURN\r\n")]:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text.encode("ascii"))


def check_counted(driver, folder):
    """The page's rows are the text tree's lines, counts and [see N] alike."""
    counted_application(folder)
    page = os.path.join(folder, "page.html")
    kaltor(folder, "--format", "html", "-o", page, "MAIN")
    tree = kaltor(folder, "MAIN")
    check(re.search(r" x\d+$", tree, re.M), "the counted application has counted lines: " + tree)
    open_page(driver, page)
    driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
    check(shown_rows(driver) == tree_lines(tree, 99), "counted lines as the text tree " +
          repr(shown_rows(driver)))
    quiet_and_offline(driver, "counted")


def main():
    work = tempfile.mkdtemp(prefix="kaltor-html-")
    driver = browser(os.path.join(work, "profile"))
    try:
        inventory = copied(work, INVENTORY)
        page, tree = check_application(driver, inventory, "inventory")
        if SCREENSHOT:
            driver.find_element(By.ID, "search").send_keys("prices", Keys.ENTER)
            driver.execute_script("window.scrollTo(0, 0)")
            driver.save_screenshot(SCREENSHOT)
            return 0
        check_prices(driver, inventory)

        realistic = copied(work, REALISTIC)
        page, tree = check_application(driver, realistic, "realistic")
        check_see_link(driver, tree)
        # Printed, the whole tree is open; on a narrow window the details go below the tree.
        driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        check(shown_rows(driver) == tree_lines(tree, 99), "printing opens the whole tree")
        driver.set_window_size(700, 800)
        below = driver.execute_script(
            "return document.getElementById('panel').getBoundingClientRect().top >="
            " document.getElementById('tree-pane').getBoundingClientRect().bottom")
        check(below, "on a narrow window the details are below the tree")
        driver.set_window_size(1280, 800)
        ids = driver.execute_script(
            "return JSON.parse(document.getElementById('kaltor-graph').textContent).nodes"
            ".filter((n) => n.name === 'Beep').map((n) => n.id);")
        open_page(driver, page, "#node=%d" % ids[0])
        check(driver.find_element(By.CSS_SELECTOR, "#detail h3").text == "Beep", "#node=ID opens it")
        # Rows are numbered as the text tree's lines, from 0: Beep's first line is its place.
        first = next(i for i, line in enumerate(tree.splitlines())
                     if line.strip().startswith("Beep (PROC)") and "[see" not in line)
        check(driver.find_element(By.CSS_SELECTOR, "#row-%d" % first).get_attribute("class").find("flash") >= 0,
              "#node=ID marks its first row")
        quiet_and_offline(driver, "realistic, deep link")

        open_page(driver, with_fields_to_come(page), "#node=1")
        detail = driver.find_element(By.ID, "detail").text
        check("screen" in detail and "CUSTOMER" in detail, "an unknown kind and member are shown")
        open_page(driver, with_fields_to_come(page), "#node=0")
        detail = driver.find_element(By.ID, "detail").text
        check("handler" in detail and "event: key" in detail and "unresolved_on_some_paths: true" in detail,
              "an unknown edge kind and members are shown " + detail[:300])
        made = driver.find_element(By.ID, "made").text
        check("format: kaltor-graph" in made, "document members shown")
        check("dialect: foxpro (APP.PJX, 2 .SCX)" in made, "the dialect and what chose it " + made)
        counts = driver.find_element(By.ID, "counts").text
        check("FoxPro 2.6" in counts, "summary members shown")
        check("build list APP.PJX 7 of 8 programs reached; not on disk: old.prg" in counts,
              "the build list as --summary says it " + counts)
        check("buildList" not in counts, "no raw build list row " + counts)
        quiet_and_offline(driver, "fields to come")

        check_counted(driver, os.path.join(work, "counted"))

        evil = os.path.join(work, "hostile")
        hostile_application(evil)
        page = os.path.join(evil, "page.html")
        kaltor(evil, "--format", "html", "-o", page, "MAIN")
        open_page(driver, page)
        for row in driver.find_elements(By.CSS_SELECTOR, "#tree .toggle"):
            if row.is_displayed() and "open" not in row.find_element(By.XPATH, "..").get_attribute("class"):
                row.click()
        for ref in driver.find_elements(By.CSS_SELECTOR, "#tree .item"):
            ref.click()
        driver.find_element(By.ID, "search").send_keys("img", Keys.ENTER)
        check(driver.execute_script("return window.kaltorRan") is None, "no hostile script ran")
        check(driver.execute_script("return document.querySelectorAll('img, svg, iframe').length") == 0,
              "no hostile element was made")
        body = driver.execute_script("return document.body.textContent")
        check(HOSTILE in body, "the hostile name is shown as text")
        check(texts(driver, "#tree .row > .item") == HOSTILE_ITEMS, "hostile names shown as text " +
            repr(texts(driver, "#tree .row > .item")))
        driver.find_elements(By.CSS_SELECTOR, "#tree .item")[0].click()
        shown = driver.execute_script("return document.getElementById('detail').textContent")
        check("</script><script>window.kaltorRan=1</script>" in shown, "a source line is shown as text")
        driver.find_elements(By.CSS_SELECTOR, "#tree .item")[1].click()
        shown = driver.execute_script("return document.getElementById('detail').textContent")
        check("* caf\u00e9 </style><script>" in shown, "bytes from 0x80 up as code page 437")
        quiet_and_offline(driver, "hostile")
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)
    return finish()


sys.exit(main())
