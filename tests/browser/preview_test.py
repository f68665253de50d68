"""fxhost preview in real headless Chromium, driven by Selenium as a user would drive the page.

Opens the page of a running `fxhost preview`, checks that its controls are the plugin's parameters
(names, groups, order, ranges, options, against `fxhost info`), changes "Blur Type", "Blur Area" and
"Blur Amount" through the controls and compares the picture shown with `fxhost render` of the same
settings, byte for byte and pixel for pixel; runs the page's "Copy command" line; saves a preset and
compares it with `fxhost preset`; loads a preset with a mistake and finds fxhost's message; loads
one with the keyboard alone; shows the input as it is; shows a value typed past its range as the
plugin clamped it; reaches every control with Tab; lays the page out at phone width (the picture
above the controls, nothing off the edge) and with sliders that can be aimed at 1280 px; plays and
scrubs a clip; shows a chain of two as a part per plugin, whose changes and presets reach the plugin
they are made in; and checks that requests without the token, with a foreign Host or with a foreign
Origin are refused. Takes a screenshot of the page at the end.

One line per check, then "preview: N passed, M failed".

    /usr/bin/python3 tests/browser/preview_test.py BUILD_DIR SCREENSHOT.png
"""

import base64
import http.client
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

PLUGIN_NAME = "Olvanworks Veilmark4.so"
SIZE = "960x540"
WINDOW = (1400, 860)
PHONE = (390, 844)
WIDE = (1280, 800)
WIDE_SLIDER = 150  # px: wide enough to aim a value with the pointer
TAB_LIMIT = 400
SETTLE_SECONDS = 60
START_SECONDS = 120
CHROMIUM_FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                  f"--window-size={WINDOW[0]},{WINDOW[1]}"]
# The shape of the screenshot: the demo's circle with lens bokeh outside it.
SCREENSHOT_SETTINGS = {"Top.Crop": "0.1", "Bot.Crop": "0.9", "Left.Crop": "0.2", "Right.Crop": "0.8",
                       "Shape Feather": "0.1", "Blur Amount": "0.5"}
SCREENSHOT_OPTIONS = {"Shape": "Circle", "Shape Fit": "Keep Ratio", "Outside": "Keep",
                      "Blur Area": "Outside Crop", "Blur Type": "Lens Bokeh"}
# One line of `fxhost info`'s parameter list: index, name, kind, default and maybe a range.
INFO_PARAM = re.compile(r"^ +(\d+)  (.+?) {2,}(\w+) +default (.+?)(?: +range (\S+) to (\S+))?$")
INFO_OPTION = re.compile(r"(\d+) (.+?)(?:,|$)")


class Checks:
    """Counted checks: each prints one line; a failure prints why and the run goes on."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def run(self, what, check):
        start = time.monotonic()
        print(f"preview: {what} ... ", end="", flush=True)
        try:
            check()
        except Exception as failure:  # every failure counts, whatever its kind
            self.failed += 1
            print(f"FAILED ({time.monotonic() - start:.1f}s)")
            traceback.print_exception(failure, file=sys.stdout)
            return
        self.passed += 1
        print(f"ok ({time.monotonic() - start:.1f}s)")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


class Fxhost:
    """The built fxhost and plugin, and a folder for what they write."""

    def __init__(self, build_dir, folder):
        self.program = os.path.join(build_dir, "fxhost")
        self.plugin = os.path.join(build_dir, PLUGIN_NAME)
        self.folder = folder

    def run(self, *arguments, cwd=None):
        return subprocess.run([self.program, *arguments], cwd=cwd or self.folder, capture_output=True,
                              text=True, check=False)

    def path(self, name):
        return os.path.join(self.folder, name)

    def bytes_of(self, name):
        with open(self.path(name), "rb") as file:
            return file.read()

    def render(self, name, settings, *extra):
        arguments = ["render", self.plugin, "--in", self.path("test_picture.png"), "--out", self.path(name)]
        for setting in settings:
            arguments += ["--set", setting]
        result = self.run(*arguments, *extra)
        expect(result.returncode == 0, result.stderr)
        return self.bytes_of(name)

    def info(self):
        """The parameters `fxhost info` lists: by index, with name, group, kind, range and options."""
        result = self.run("info", self.plugin)
        expect(result.returncode == 0, result.stderr)
        params, group, last = {}, None, None
        for line in result.stdout.splitlines():
            found = INFO_PARAM.match(line)
            if found:
                index, name, kind, _, low, high = found.groups()
                last = params[int(index)] = {"name": name, "group": group, "kind": kind, "options": [],
                                             "range": (float(low), float(high)) if low else None}
            elif line.startswith(" " * 10) and last is not None and last["kind"] == "option":
                last["options"] += [name for _, name in INFO_OPTION.findall(line.strip())]
            elif line and not line.startswith(" "):
                group, last = line, None
        return [params[index] for index in sorted(params)]


class Preview:
    """A running fxhost preview and the address it printed."""

    def __init__(self, fxhost, *arguments, plugin=None, cwd=None):
        self.process = subprocess.Popen([fxhost.program, "preview", plugin or fxhost.plugin, *arguments],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                        cwd=cwd or fxhost.folder)
        self.address = self.process.stdout.readline().strip()
        expect(self.address.startswith("http://127.0.0.1:"), f"fxhost preview printed {self.address!r}")
        parts = urllib.parse.urlsplit(self.address)
        self.port = parts.port
        self.root = parts.path

    def request(self, method, path, headers, body=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
        for name, value in headers.items():
            connection.putheader(name, value)
        if body is not None:
            connection.putheader("Content-Length", str(len(body)))
        connection.endheaders(body.encode() if body is not None else None)
        status = connection.getresponse().status
        connection.close()
        return status

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        return self.process.stderr.read()


def start_browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in CHROMIUM_FLAGS:
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": WINDOW[0], "height": WINDOW[1], "deviceScaleFactor": 1, "mobile": False})
    driver.set_script_timeout(SETTLE_SECONDS)
    return driver


def wait_until(condition, what, seconds=SETTLE_SECONDS):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError(f"waited {seconds}s for {what}")


def settle(driver):
    """Waits until the page shows the frame of its last change."""
    wait_until(lambda: driver.execute_script("return document.body.dataset.settled") == "yes",
               "the frame of the last change")


def control(driver, name):
    """The control a <label> with the parameter's exact name is for."""
    labels = [label for label in driver.find_elements(By.TAG_NAME, "label") if label.get_attribute("title") == name
              or label.text == name]
    expect(len(labels) == 1, f"{len(labels)} labels read {name!r}")
    return driver.find_element(By.ID, labels[0].get_attribute("for"))


def number_field(driver, name):
    return driver.find_element(By.CSS_SELECTOR, f'input[type="number"][data-param="{name}"]')


def type_number(driver, name, value):
    """Types the value over the field's text, as a user does, and leaves the field."""
    field = number_field(driver, name)
    field.click()
    field.send_keys(Keys.CONTROL, "a", Keys.NULL, value, Keys.TAB)
    return field


SHOWN_BYTES = """
const done = arguments[arguments.length - 1];
fetch(document.getElementById(arguments[0]).src).then((r) => r.arrayBuffer()).then((buffer) => {
  const bytes = new Uint8Array(buffer);
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  done(btoa(text));
}).catch((failure) => done("failed: " + failure));
"""

# Pixels of the picture element as drawn, and of a PNG given as base64, each through a canvas.
SAME_PIXELS = """
const done = arguments[arguments.length - 1];
const pixels = (image) => {
  const canvas = document.createElement("canvas");
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  return context.getImageData(0, 0, canvas.width, canvas.height).data;
};
const other = new Image();
const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
other.src = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
other.decode().then(() => {
  const a = pixels(document.getElementById(arguments[0]));
  const b = pixels(other);
  done(a.length === b.length && a.every((value, i) => value === b[i]) ? "same" : `differ (${a.length}, ${b.length})`);
}).catch((failure) => done("failed: " + failure));
"""


def shown_png(driver, element_id):
    answer = driver.execute_async_script(SHOWN_BYTES, element_id)
    expect(not answer.startswith("failed"), answer)
    return base64.b64decode(answer)


def expect_shown(driver, element_id, png, what):
    expect(shown_png(driver, element_id) == png, f"the page's {element_id} bytes differ from {what}")
    verdict = driver.execute_async_script(SAME_PIXELS, element_id, base64.b64encode(png).decode())
    expect(verdict == "same", f"the page's {element_id} pixels differ from {what}: {verdict}")


# Every labelled control of the parameters as the page has it, read in one go.
CONTROLS = """
return [...document.querySelectorAll("fieldset")].map((fieldset) => ({
  group: fieldset.querySelector("legend").textContent,
  controls: [...fieldset.querySelectorAll("label")].map((label) => {
    const element = document.getElementById(label.htmlFor);
    const field = document.querySelector(`input[type="number"][aria-labelledby="${label.id}"]`);
    const row = label.parentElement;
    return {
      name: label.textContent,
      kind: element.tagName.toLowerCase() + ":" + element.type,
      range: element.type === "range" ? [Number(element.min), Number(element.max)] : null,
      fieldRange: field ? [Number(field.min), Number(field.max)] : null,
      options: element.tagName === "SELECT" ? [...element.options].map((option) => option.textContent) : [],
      display: row.querySelector(".display").textContent,
    };
  }),
}));
"""
KINDS = {"option": "select:select-one", "boolean": "input:checkbox", "hue": "input:color"}


def check_controls(driver, params):
    """Every parameter is a control of its kind, labelled with its name, in its group and order."""
    shown = driver.execute_script(CONTROLS)
    groups = list(dict.fromkeys(param["group"] for param in params))
    expect([group["group"] for group in shown] == groups, f"the groups are not {groups}")
    for group in shown:
        listed = [param for param in params
                  if param["group"] == group["group"] and param["kind"] not in ("saturation", "brightness")]
        expect([control["name"] for control in group["controls"]] == [param["name"] for param in listed],
               f"{group['group']}: the controls are not {[param['name'] for param in listed]}")
        for control, param in zip(group["controls"], listed):
            kind = KINDS.get(param["kind"], "input:range")
            expect(control["kind"] == kind, f"{param['name']}: {control['kind']} is not {kind}")
            expect(control["options"] == param["options"], f"{param['name']}: options {control['options']}")
            if kind == "input:range":
                expect(tuple(control["range"]) == param["range"] == tuple(control["fieldRange"]),
                       f"{param['name']}: {control['range']}, {control['fieldRange']} is not {param['range']}")
            expect(control["display"] != "", f"{param['name']}: no display text beside it")
    picture = driver.find_element(By.CSS_SELECTOR, "img#preview")
    expect(picture.accessible_name == "Preview", f"the picture's accessible name is {picture.accessible_name!r}")


def change_blur(driver, fxhost):
    """Blur Type and Blur Area through their menus, Blur Amount typed and then moved by the keyboard."""
    Select(control(driver, "Blur Type")).select_by_visible_text("Lens Bokeh")
    Select(control(driver, "Blur Area")).select_by_visible_text("Everywhere")
    field = type_number(driver, "Blur Amount", "0.45")
    slider = control(driver, "Blur Amount")
    slider.send_keys(Keys.ARROW_RIGHT * 5)
    amount = field.get_attribute("value")
    expect(amount == "0.455", f"Blur Amount reads {amount} after the keys")
    settle(driver)
    settings = ["Blur Type=Lens Bokeh", "Blur Area=Everywhere", f"Blur Amount={amount}"]
    expect_shown(driver, "preview", fxhost.render("blur.png", settings, "--size", SIZE), "fxhost render")
    timing = driver.find_element(By.ID, "timing").text
    expect(re.match(r"Frame drawn in [\d.]+ ms", timing), f"no render time shown: {timing!r}")


def copy_command(driver, fxhost):
    driver.find_element(By.ID, "copy").click()
    command = driver.find_element(By.ID, "command").text
    expect("--set \"Blur Type=Lens Bokeh\"" in command, f"the command lacks the blur: {command}")
    folder = tempfile.mkdtemp(dir=fxhost.folder)
    environment = dict(os.environ, PATH=os.path.dirname(fxhost.program) + os.pathsep + os.environ["PATH"])
    result = subprocess.run(["/bin/sh", "-c", command], cwd=folder, env=environment, capture_output=True,
                            text=True, check=False)
    expect(result.returncode == 0, f"{command}: {result.stderr}")
    with open(os.path.join(folder, "preview.png"), "rb") as file:
        expect_shown(driver, "preview", file.read(), "its copied command's picture")


def save_preset(driver, fxhost, downloads):
    driver.find_element(By.ID, "save").click()
    saved = os.path.join(downloads, "preset.json")
    wait_until(lambda: os.path.exists(saved), "the downloaded preset")
    written = fxhost.run("preset", fxhost.plugin, "--out", fxhost.path("written.json"),
                         "--set", "Blur Type=Lens Bokeh", "--set", "Blur Area=Everywhere",
                         "--set", "Blur Amount=0.455")
    expect(written.returncode == 0, written.stderr)
    with open(saved, "rb") as file:
        expect(file.read() == fxhost.bytes_of("written.json"), "the saved preset differs from fxhost preset's")


def load_presets(driver, fxhost):
    """A preset with a mistake: fxhost's own message. Then a good one: the controls follow it."""
    with open(fxhost.path("bad.json"), "w") as file:
        json.dump({"format": "fxhost preset", "version": 1, "plugin": "OV03",
                   "parameters": {"Blur Type": "Lens Bokey"}}, file)
    said = fxhost.run("render", fxhost.plugin, "--in", "test_picture.png", "--out", "x.png", "--preset", "bad.json")
    expected = said.stderr.strip().removeprefix("fxhost render: ")
    expect(said.returncode != 0 and "Lens Bokey" in expected, said.stderr)
    driver.find_element(By.ID, "load").send_keys(fxhost.path("bad.json"))
    message = driver.find_element(By.CSS_SELECTOR, "[role=alert]")
    wait_until(lambda: message.text != "", "the message")
    expect(message.text == expected, f"the page says {message.text!r}, fxhost says {expected!r}")

    with open(fxhost.path("good.json"), "w") as file:
        json.dump({"format": "fxhost preset", "version": 1, "plugin": "OV03",
                   "parameters": {"Shape": "Circle", "Blur Area": "Outside Crop"}}, file)
    driver.find_element(By.ID, "load").send_keys(fxhost.path("good.json"))
    wait_until(lambda: Select(control(driver, "Shape")).first_selected_option.text == "Circle", "Shape to follow")
    settle(driver)
    expect(message.text == "", f"the message stayed: {message.text!r}")
    expect_shown(driver, "preview", fxhost.render("good.png", [], "--size", SIZE, "--preset",
                                                  fxhost.path("good.json")), "fxhost render of the preset")


def load_preset_by_keyboard(driver, fxhost):
    """Tab to "Load preset", Enter: the file chooser opens; the file chosen there loads."""
    with open(fxhost.path("keyboard.json"), "w") as file:
        json.dump({"format": "fxhost preset", "version": 1, "plugin": "OV03",
                   "parameters": {"Shape": "Heart", "Blur Area": "Inside Crop"}}, file)
    driver.execute_cdp_cmd("Page.setInterceptFileChooserDialog", {"enabled": True})
    driver.execute_script("""
      window.chooserOpened = false;
      document.getElementById("load").addEventListener("click", () => { window.chooserOpened = true; });
      document.activeElement.blur();
      window.scrollTo(0, 0);""")
    for _ in range(TAB_LIMIT):
        if driver.switch_to.active_element.get_attribute("id") == "load-preset":
            break
        ActionChains(driver).send_keys(Keys.TAB).perform()
    expect(driver.switch_to.active_element.get_attribute("id") == "load-preset", "Tab never reached Load preset")
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    wait_until(lambda: driver.execute_script("return window.chooserOpened"), "the file chooser")
    # What the chooser hands the page when a file is picked in it.
    driver.find_element(By.ID, "load").send_keys(fxhost.path("keyboard.json"))
    wait_until(lambda: Select(control(driver, "Shape")).first_selected_option.text == "Heart", "Shape to follow")
    settle(driver)
    expect_shown(driver, "preview", fxhost.render("keyboard.png", [], "--size", SIZE, "--preset",
                                                  fxhost.path("keyboard.json")), "fxhost render of the preset")
    driver.execute_cdp_cmd("Page.setInterceptFileChooserDialog", {"enabled": False})


# Every control a user works, each marked once focus has been on it.
CONTROLS_TO_REACH = """
const all = [...document.querySelectorAll("button, input, select, a[href], textarea")]
    .filter((e) => e.id !== "load" && e.getClientRects().length > 0 && !e.disabled);
return all.filter((e) => e.dataset.reached !== "yes").map((e) =>
    `${e.tagName.toLowerCase()} ${e.id || e.getAttribute("aria-label") || e.textContent}`);
"""


def keyboard_reaches_every_control(driver):
    driver.execute_script("""
      document.addEventListener("focusin", (event) => { event.target.dataset.reached = "yes"; });
      document.activeElement.blur();
      window.scrollTo(0, 0);""")
    everything = len(driver.execute_script(CONTROLS_TO_REACH))
    ActionChains(driver).send_keys(Keys.TAB * (everything + 5)).perform()
    missed = driver.execute_script(CONTROLS_TO_REACH)
    expect(missed == [], f"Tab does not reach {missed}")


def clamped_value_shown(driver):
    """Rotation 999, sent with Enter while the field keeps the focus: it shows what the plugin took."""
    field = number_field(driver, "Rotation")
    field.click()
    field.send_keys(Keys.CONTROL, "a", Keys.NULL, "999", Keys.ENTER)
    settle(driver)
    notes = driver.find_element(By.ID, "notes").text
    expect("'Rotation' 999 is outside its range -180 to 180; the plugin gets 180" in notes, f"notes: {notes!r}")
    wait_until(lambda: field.get_attribute("value") == "180", "the field to show 180")
    driver.find_element(By.CSS_SELECTOR, '[aria-label="Reset Rotation"]').click()
    settle(driver)
    expect(field.get_attribute("value") == "0", f"Rotation reads {field.get_attribute('value')} after its reset")


# The picture's place and size, the controls' top, and whatever reaches past the right edge.
LAYOUT = """
const picture = document.getElementById("preview").getBoundingClientRect();
const controls = document.getElementById("controls").getBoundingClientRect();
const past = [...document.querySelectorAll("body *")]
    .filter((e) => e.getClientRects().length > 0 && e.getBoundingClientRect().right > window.innerWidth + 0.5)
    .map((e) => `${e.tagName.toLowerCase()}#${e.id} ${e.className}`);
const sliders = [...document.querySelectorAll(".control input[type=range]")].map((e) => e.getBoundingClientRect().width);
return {picture: [picture.width, picture.height, picture.bottom], controlsTop: controls.top, past,
        overflow: document.documentElement.scrollWidth - window.innerWidth, narrowest: Math.min(...sliders)};
"""


def layout_at(driver, address, width, height, mobile):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
    driver.get(address)
    settle(driver)
    return driver.execute_script(LAYOUT)


def phone_and_wide_layouts(driver, preview):
    try:
        phone = layout_at(driver, preview.address, *PHONE, True)
        width, height, bottom = phone["picture"]
        expect(width > 300 and height > 150, f"at phone width the picture is {width} x {height}")
        expect(bottom <= phone["controlsTop"], f"the picture ends at {bottom}, below the controls' top")
        expect(phone["overflow"] <= 0 and phone["past"] == [], f"past the right edge: {phone['past']}")
        wide = layout_at(driver, preview.address, *WIDE, False)
        expect(wide["narrowest"] >= WIDE_SLIDER, f"a slider is {wide['narrowest']} px wide at {WIDE[0]} px")
    finally:
        layout_at(driver, preview.address, *WINDOW, False)


def show_input(driver, fxhost):
    box = driver.find_element(By.ID, "compare")
    box.click()
    before = driver.find_element(By.ID, "before")
    wait_until(lambda: before.is_displayed() and driver.execute_script(
        "return document.getElementById('before').complete"), "the input")
    expect(not driver.find_element(By.ID, "preview").is_displayed(), "the frame still shows")
    expect_shown(driver, "before", fxhost.bytes_of("test_picture.png"), "the test picture")
    box.click()


def reset_all(driver):
    driver.find_element(By.ID, "reset-all").click()
    settle(driver)
    expect(Select(control(driver, "Blur Type")).first_selected_option.text == "Gaussian", "Blur Type stayed")


def refuse_foreign_requests(preview):
    own = {"Host": f"127.0.0.1:{preview.port}"}
    body = json.dumps({"set": ["Blur Area=Everywhere"]})
    cases = [
        ("no token", "GET", "/", own, None),
        ("no token, a change", "POST", "/set", dict(own, Origin=f"http://127.0.0.1:{preview.port}"), body),
        ("a foreign Host", "GET", preview.root, {"Host": "attacker.example"}, None),
        ("a foreign Origin", "POST", preview.root + "set", dict(own, Origin="http://attacker.example"), body),
        ("no Origin on a change", "POST", preview.root + "set", own, body),
    ]
    for what, method, path, headers, payload in cases:
        status = preview.request(method, path, headers, payload)
        expect(status == 403, f"{what}: answered {status}")
    expect(preview.request("GET", preview.root, own) == 200, "the page itself is refused")


def play_clip(driver, fxhost):
    """A clip plays at its rate, pauses, and the timeline scrubs to its last frame."""
    made = subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                           "testsrc2=size=160x90:rate=20:duration=3", "-c:v", "ffv1", "-y", fxhost.path("clip.mkv")],
                          capture_output=True, text=True, check=False)
    expect(made.returncode == 0, made.stderr)
    preview = Preview(fxhost, "--in", fxhost.path("clip.mkv"))
    try:
        driver.get(preview.address)
        settle(driver)
        transport = driver.find_element(By.ID, "transport")
        expect(transport.is_displayed(), "no timeline for a clip")
        driver.find_element(By.ID, "play").click()
        time.sleep(1.5)
        driver.find_element(By.ID, "play").click()
        settle(driver)
        clock = driver.find_element(By.ID, "clock").text
        played = int(re.match(r"frame (\d+) of 60", clock).group(1))
        expect(played > 5, f"after 1.5 s of playing: {clock}")
        timeline = control(driver, "Timeline")
        timeline.send_keys(Keys.END)
        settle(driver)
        clock = driver.find_element(By.ID, "clock").text
        expect(clock.startswith("frame 60 of 60, 2.950 s"), f"scrubbed to the end: {clock}")
    finally:
        said = preview.stop()
    expect(said.endswith("fxhost preview: stopped\n"), said)


def part_control(part, name):
    """The control of one plugin's part of the page that a <label> with the parameter's name is for."""
    labels = [label for label in part.find_elements(By.TAG_NAME, "label") if label.get_attribute("title") == name]
    expect(len(labels) == 1, f"{len(labels)} labels read {name!r} in the part")
    return part.find_element(By.ID, labels[0].get_attribute("for"))


def chain_parts(driver, fxhost):
    """A chain of two: a part per plugin under its name, each with every group; Blur Type chosen in
    the second part and a preset loaded beside its name reach the second plugin alone, and the
    picture is what the copied command (with --then) makes."""
    with open(fxhost.path("second.json"), "w") as file:
        json.dump({"format": "fxhost preset", "version": 1, "plugin": "OV03",
                   "parameters": {"Shape": "Heart", "Blur Area": "Outside Crop"}}, file)
    preview = Preview(fxhost, "--size", SIZE, "--set", "Shape=Circle", "--then", fxhost.plugin)
    try:
        driver.get(preview.address)
        settle(driver)
        parts = driver.find_elements(By.CSS_SELECTOR, "#controls section.plugin")
        expect(len(parts) == 2, f"{len(parts)} parts for a chain of two")
        groups = list(dict.fromkeys(param["group"] for param in fxhost.info()))
        for place, part in enumerate(parts):
            heading = part.find_element(By.TAG_NAME, "h2").text
            expect(heading.startswith(f"{place + 1}. "), f"part {place + 1} is headed {heading!r}")
            legends = [legend.text for legend in part.find_elements(By.TAG_NAME, "legend")]
            expect(legends == groups, f"part {place + 1} has the groups {legends}")
        expect(Select(part_control(parts[0], "Shape")).first_selected_option.text == "Circle",
               "the first plugin's --set is not shown in its part")
        first_blur = Select(part_control(parts[0], "Blur Type")).first_selected_option.text
        Select(part_control(parts[1], "Blur Type")).select_by_visible_text("Lens Bokeh")
        driver.execute_cdp_cmd("Page.setInterceptFileChooserDialog", {"enabled": True})
        parts[1].find_element(By.CSS_SELECTOR, "button.load").click()
        driver.find_element(By.ID, "load").send_keys(fxhost.path("second.json"))
        driver.execute_cdp_cmd("Page.setInterceptFileChooserDialog", {"enabled": False})
        wait_until(lambda: Select(part_control(parts[1], "Shape")).first_selected_option.text == "Heart",
                   "the second plugin's Shape to follow its preset")
        settle(driver)
        expect(Select(part_control(parts[0], "Shape")).first_selected_option.text == "Circle",
               "the first plugin's Shape changed with the second's preset")
        expect(Select(part_control(parts[0], "Blur Type")).first_selected_option.text == first_blur,
               "the first plugin's Blur Type changed with the second's")
        command = driver.find_element(By.ID, "command").text
        expect('--then "' in command and command.endswith('--preset "second.json"'),
               f"the command does not give the second plugin its preset: {command}")
        environment = dict(os.environ, PATH=os.path.dirname(fxhost.program) + os.pathsep + os.environ["PATH"])
        result = subprocess.run(["/bin/sh", "-c", command], cwd=fxhost.folder, env=environment,
                                capture_output=True, text=True, check=False)
        expect(result.returncode == 0, f"{command}: {result.stderr}")
        expect_shown(driver, "preview", fxhost.bytes_of("preview.png"), "its copied command's picture")
    finally:
        said = preview.stop()
    expect(said.endswith("fxhost preview: stopped\n"), said)


def screenshot(driver, fxhost, path):
    """The demo's circle, with the plugin named from the build folder's parent as a user names it."""
    parent = os.path.dirname(os.path.dirname(fxhost.plugin))
    preview = Preview(fxhost, "--size", SIZE, plugin=os.path.relpath(fxhost.plugin, parent), cwd=parent)
    try:
        driver.get(preview.address)
        settle(driver)
        for name, value in SCREENSHOT_OPTIONS.items():
            Select(control(driver, name)).select_by_visible_text(value)
        for name, value in SCREENSHOT_SETTINGS.items():
            type_number(driver, name, value)
        settle(driver)
        command = driver.find_element(By.ID, "command").text
        for name, value in {**SCREENSHOT_SETTINGS, **SCREENSHOT_OPTIONS}.items():
            expect(f'--set "{name}={value}"' in command, f"{name}={value} is not in {command}")
        driver.execute_script("document.activeElement.blur(); document.getElementById('controls').scrollTop = 0")
        ActionChains(driver).move_to_element(driver.find_element(By.ID, "title")).perform()
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        expect(driver.save_screenshot(path), "no screenshot")
    finally:
        preview.stop()


def main():
    build_dir, screenshot_path = sys.argv[1], sys.argv[2]
    checks = Checks()
    with tempfile.TemporaryDirectory() as folder:
        fxhost = Fxhost(os.path.abspath(build_dir), folder)
        downloads = os.path.join(folder, "downloads")
        os.makedirs(downloads)
        made = fxhost.run("testpicture", "--out", "test_picture.png", "--size", SIZE)
        if made.returncode != 0:
            print(made.stderr)
            return 1
        preview = Preview(fxhost, "--size", SIZE)
        driver = start_browser(downloads)
        try:
            driver.get(preview.address)
            checks.run("the page opens and shows its first frame", lambda: settle(driver))
            checks.run("controls are the plugin's parameters, as fxhost info lists them",
                       lambda: check_controls(driver, fxhost.info()))
            checks.run("Blur Type, Blur Area, Blur Amount changed: the picture is fxhost render's",
                       lambda: change_blur(driver, fxhost))
            checks.run("Copy command: its line makes the picture shown", lambda: copy_command(driver, fxhost))
            checks.run("Save preset: the file fxhost preset writes", lambda: save_preset(driver, fxhost, downloads))
            checks.run("Before: the input as it is", lambda: show_input(driver, fxhost))
            checks.run("Load preset: fxhost's message for a mistake, the look of a good one",
                       lambda: load_presets(driver, fxhost))
            checks.run("Load preset with the keyboard alone", lambda: load_preset_by_keyboard(driver, fxhost))
            checks.run("Reset all", lambda: reset_all(driver))
            checks.run("Rotation 999 shows what the plugin took", lambda: clamped_value_shown(driver))
            checks.run("Tab reaches every control", lambda: keyboard_reaches_every_control(driver))
            checks.run(f"at {PHONE[0]} px the picture is above the controls, nothing off the edge; at {WIDE[0]} px "
                       f"sliders are {WIDE_SLIDER} px or wider", lambda: phone_and_wide_layouts(driver, preview))
            checks.run("requests without the token, from a foreign Host or Origin are refused",
                       lambda: refuse_foreign_requests(preview))
            checks.run("a clip plays, pauses and scrubs", lambda: play_clip(driver, fxhost))
            checks.run("a chain: a part per plugin; changes and a preset reach the plugin they are made in",
                       lambda: chain_parts(driver, fxhost))
            checks.run(f"screenshot {screenshot_path}", lambda: screenshot(driver, fxhost, screenshot_path))
        finally:
            driver.quit()
            print(preview.stop(), end="")
    print(f"preview: {checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
