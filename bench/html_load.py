#!/usr/bin/python3
"""Loads a page of kaltor --format html in headless Chromium RUNS times and prints the median
milliseconds from the start of navigation to the tree shown, then the median of a search
(the query typed, Enter: the first match opened in the tree and its details shown).

Usage: html_load.py PAGE QUERY [RUNS]"""
import os
import shutil
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

page, query = os.path.abspath(sys.argv[1]), sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
profile = tempfile.mkdtemp(prefix="kaltor-bench-profile-")
for arg in ["--headless=new", "--user-data-dir=" + profile, "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-gpu",
            "--window-size=1280,800"]:
    options.add_argument(arg)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
loads, searches = [], []
try:
    for _ in range(runs):
        driver.get("file://" + page)
        loads.append(driver.execute_script(
            "return performance.getEntriesByName('kaltor-tree-shown')[0].startTime"))
        searches.append(driver.execute_script("""
            const box = document.getElementById('search');
            const start = performance.now();
            box.value = arguments[0];
            box.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));
            const shown = document.querySelector('#detail h3') !== null;
            return shown ? performance.now() - start : -1;""", query))
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
print("load %.0f ms  search %.0f ms" % (statistics.median(loads), statistics.median(searches)))
