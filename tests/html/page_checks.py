"""What the browser tests of the --format html page share: running kaltor, the text tree as
rows, the script that reads the rows the page shows, and the hostile application whose names
and source lines must stay text.

The tests are run as `TEST KALTOR SOURCE_DIR [...]`."""
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
KALTOR = os.path.abspath(sys.argv[1])
SOURCE = os.path.abspath(sys.argv[2])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


def finish():
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("ok")
    return 0


def kaltor(folder, *args):
    run = subprocess.run([KALTOR, *args], cwd=folder, capture_output=True, timeout=120)
    if run.returncode not in (0, 3):
        sys.exit("kaltor %s failed (%d): %s" % (args, run.returncode, run.stderr))
    return run.stdout.decode("utf-8", "replace")


def copied(work, application):
    """A copy in `work` of an application of the source tree, named by its last folder."""
    folder = os.path.join(work, os.path.basename(application))
    shutil.copytree(os.path.join(SOURCE, application), folder)
    return folder


INVENTORY = "examples/inventory"
REALISTIC = "tests/analysis/realistic/app"  # copied as `app`


def tree_lines(text, deepest):
    """The text tree's lines down to `deepest` level, as (level, text)."""
    lines = []
    for line in text.splitlines():
        stripped = line.lstrip(" ")
        level = (len(line) - len(stripped)) // 5
        if level <= deepest:
            lines.append((level, stripped))
    return lines


def children_in_tree(tree, name):
    """The text tree's lines below the first third-level line `name`, as a row's children are
    shown (without their [see N] or (recursive))."""
    full = tree_lines(tree, 99)
    at = [i for i, (level, text) in enumerate(full) if level == 2 and text == name][0]
    children = []
    for level, text in full[at + 1:]:
        if level <= 2:
            break
        if level == 3:
            children.append(re.sub(r" (\[see \d+\]|\(recursive\))$", "", text))
    return children


def unused_lines(folder):
    return [line for line in kaltor(folder, "--unused", "MAIN").splitlines()
            if "dynamic references: a file listed here" not in line]


# A function body returning the tree's rows as shown: [level, text] of every row whose parents
# are open.
SHOWN_ROWS = """
    const rows = [];
    const walk = (container, level) => {
      for (const row of container.children) {
        if (!row.classList.contains('row')) continue;
        rows.push([level, row.querySelector(':scope > .item').textContent +
          Array.from(row.querySelectorAll(':scope > .see, :scope > .recursive, :scope > .count'))
            .map((e) => ' ' + e.textContent).join('')]);
        const kids = row.querySelector(':scope > .kids');
        if (kids && !kids.hidden) walk(kids, level + 1);
      }
    };
    walk(document.getElementById('tree'), 0);
    return rows;"""

HOSTILE = "<img src=x onerror=window.kaltorRan=1>"
# The hostile application's tree items, as text.
HOSTILE_ITEMS = [
    "MAIN.PRG", "LIB.PRG", "<svg/onload=window.kaltorRan=1> (file not found)", "<i>X.PRG",
    'DO (dynamic: &("<img)', '"<img.PRG (file not found)']


def hostile_application(folder):
    os.makedirs(folder)
    with open(os.path.join(folder, "MAIN.PRG"), "wb") as f:
        f.write(("* </script><script>window.kaltorRan=1</script>\r\n"
                 "DO LIB\r\n"
                 "DO &(\"%s\")\r\n"
                 "* <!-- \u00e9 -->\r\n"
                 "DO \"%s\"\r\n" % (HOSTILE, HOSTILE)).encode("cp437"))
    with open(os.path.join(folder, "LIB.PRG"), "wb") as f:
        f.write(b"* caf\x82 </style><script>window.kaltorRan=1</script>\n"
                b"DO <svg/onload=window.kaltorRan=1>\n"
                b"DO <i>X\n")
    with open(os.path.join(folder, "<i>X.PRG"), "wb") as f:
        f.write(b"RETURN\n")
