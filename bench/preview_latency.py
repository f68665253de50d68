"""fxhost preview's speed as a user feels it: the time from a slider change to the new picture in the
page, in headless Chromium, at 960 x 540 (the test picture).

For each look, two runs on the "Blur Amount" slider:
- single changes: one step at a time, each waited for until its picture is shown;
- a drag: a step every 16 ms (a 60 Hz pointer) for a few seconds, changes coalescing as they
  outrun the frames; the pictures shown per second and each change's time to its picture.
Beside each time, the same run's fxhost side: drawing the frame (parameters, plugin, read-back) and
writing its PNG, and the ratio of the page's time to fxhost's.

    /usr/bin/python3 bench/preview_latency.py BUILD_DIR [SINGLE_CHANGES] [DRAG_SECONDS]

Prints a Markdown table. Not part of the tests.
"""

import os
import statistics
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SIZE = "960x540"
CHROMIUM_FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                  "--window-size=1400,900"]
LOOKS = {
    "defaults": [],
    'Gaussian, "Everywhere", 0.5': ["Blur Type=Gaussian", "Blur Area=Everywhere", "Blur Amount=0.5"],
}
SLIDER_STEPS = [0.001 * step for step in range(1, 50)]

# Sets the slider as a pointer would and waits for the picture of that change.
SINGLE_CHANGE = """
const [value, done] = [arguments[0], arguments[arguments.length - 1]];
const slider = document.getElementById(document.querySelector('label[title="Blur Amount"]').htmlFor);
const before = window.previewLatencies.length;
slider.value = String(value);
slider.dispatchEvent(new Event("input"));
const wait = () => window.previewLatencies.length > before && document.body.dataset.settled === "yes"
    ? done(window.previewLatencies[window.previewLatencies.length - 1]) : setTimeout(wait, 2);
wait();
"""

# Moves the slider every 16 ms for the given seconds, then waits for the last picture; answers the
# pictures shown meanwhile and each change's record.
DRAG = """
const [seconds, done] = [arguments[0], arguments[arguments.length - 1]];
const slider = document.getElementById(document.querySelector('label[title="Blur Amount"]').htmlFor);
const preview = document.getElementById("preview");
const before = window.previewLatencies.length;
let shown = 0;
const observer = new MutationObserver(() => shown++);
observer.observe(preview, {attributes: true, attributeFilter: ["src"]});
const start = performance.now();
let step = 0;
const timer = setInterval(() => {
  step++;
  slider.value = String(0.45 + 0.001 * (step % 100));
  slider.dispatchEvent(new Event("input"));
  if (performance.now() - start < seconds * 1000) return;
  clearInterval(timer);
  const elapsed = (performance.now() - start) / 1000;
  const wait = () => document.body.dataset.settled === "yes"
      ? (observer.disconnect(), done({shown, elapsed, records: window.previewLatencies.slice(before)}))
      : setTimeout(wait, 5);
  wait();
}, 16);
"""


def median(records, key):
    return statistics.median(record[key] for record in records)


def row(look, run, records, rate=""):
    page = median(records, "milliseconds")
    draw = median(records, "drawMilliseconds")
    encode = median(records, "encodeMilliseconds")
    return (f"| {look} | {run} | {len(records)} | {page:.0f} | {draw:.0f} | {encode:.0f} | "
            f"{page / (draw + encode):.2f} | {rate} |")


def main():
    build_dir = os.path.abspath(sys.argv[1])
    singles = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    drag_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in CHROMIUM_FLAGS:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(120)
    rows = []
    try:
        for look, settings in LOOKS.items():
            arguments = [os.path.join(build_dir, "fxhost"), "preview",
                         os.path.join(build_dir, "Olvanworks Veilmark4.so"), "--size", SIZE]
            for setting in settings:
                arguments += ["--set", setting]
            preview = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            try:
                driver.get(preview.stdout.readline().strip())
                while driver.execute_script("return document.body.dataset.settled") != "yes":
                    time.sleep(0.05)
                # The first frames after a change build the plugin's programs; they are not timed.
                for value in SLIDER_STEPS[:3]:
                    driver.execute_async_script(SINGLE_CHANGE, 0.45 + value)
                records = [driver.execute_async_script(SINGLE_CHANGE, 0.5 + value)
                           for value in SLIDER_STEPS[:singles]]
                rows.append(row(look, "single changes", records))
                drag = driver.execute_async_script(DRAG, drag_seconds)
                rows.append(row(look, f"drag, {drag_seconds:.0f} s", drag["records"],
                                f"{drag['shown'] / drag['elapsed']:.1f}"))
            finally:
                preview.terminate()
                preview.wait()
    finally:
        driver.quit()
    print("| look | run | changes shown | page ms | draw ms | PNG ms | page / (draw + PNG) | pictures per second |")
    print("|---|---|---|---|---|---|---|---|")
    print("\n".join(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
