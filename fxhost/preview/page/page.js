// fxhost preview's page: the parameters of each plugin of the chain as controls, each change sent
// to fxhost as the text --set takes for that plugin, and the frames fxhost draws shown as they
// come. Changes go one request at a time, in the order they were made; those made while one is on
// its way wait and join, the latest of each winning, so that nothing queues up.
"use strict";

const kWaitAfterFailure = 1000;
const kSliderSteps = 1000;

const page = {
  controls: [],        // one per control, each with update(chain): the drawn values of every plugin
  queue: [],           // changes not sent yet, in order: {path, plugin, sets or body, contentType, start}
  sending: false,
  version: 0,          // of the settings after the last change fxhost took
  waiting: [],         // {version, start}: changes whose frame is not shown yet
  meta: null,          // the shown frame's description
  frameUrl: null,
  inputFrame: -1,      // the input frame the "before" picture shows
  playing: null,       // {startFrame, startTime, lastFrame} while playing
  savedUrl: null,      // the last preset saved, as a blob: URL
  loadPlace: 0,        // the plugin of the chain that "Load preset" loads for
};

// The page's own record of each change's time to its picture, with the time fxhost took to draw
// and to write that frame: what the timing line shows, kept for the benchmark to read.
window.previewLatencies = [];

const byId = (id) => document.getElementById(id);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function showMessage(text) {
  byId("message").textContent = text;
}

function setSettled() {
  const busy = page.sending || page.queue.length > 0;
  const caughtUp = page.meta !== null && page.meta.version >= page.version;
  document.body.dataset.settled = !busy && caughtUp ? "yes" : "no";
}

// ---- Changes ----

async function post(path, body, contentType) {
  const response = await fetch(path, {method: "POST", headers: {"Content-Type": contentType}, body});
  const text = await response.text();
  if (!response.ok) throw new Error(text.trim());
  return JSON.parse(text);
}

async function pump() {
  const change = page.sending ? undefined : page.queue.shift();
  if (change === undefined) return setSettled();
  page.sending = true;
  setSettled();
  const body = change.sets ? JSON.stringify({set: [...change.sets.values()], plugin: change.plugin}) : change.body;
  try {
    const answer = await post(change.path, body, change.contentType || "application/json");
    page.version = Math.max(page.version, answer.version);
    page.waiting.push({version: answer.version, start: change.start});
    showMessage("");
  } catch (failure) {
    showMessage(failure.message);
  }
  page.sending = false;
  pump();
}

function lastWaiting(path, plugin) {
  const last = page.queue[page.queue.length - 1];
  return last !== undefined && last.path === path && last.plugin === plugin ? last : null;
}

// A setting joins the settings for the same plugin waiting last, replacing an earlier one of the
// same control.
function queueSet(plugin, key, text) {
  const last = lastWaiting("set", plugin);
  if (last !== null) {
    last.sets.delete(key);
    last.sets.set(key, text);
  } else {
    page.queue.push({path: "set", plugin, sets: new Map([[key, text]]), start: performance.now()});
  }
  pump();
}

function queueFrame(frame) {
  const last = lastWaiting("time", undefined);
  const body = JSON.stringify({frame});
  if (last !== null) {
    last.body = body;
  } else {
    page.queue.push({path: "time", body, start: performance.now()});
  }
  pump();
}

function queuePost(path, body, contentType) {
  page.queue.push({path, body, contentType, start: performance.now()});
  pump();
}

// ---- Controls ----

let nextId = 0;
function element(tag, properties = {}, children = []) {
  const made = Object.assign(document.createElement(tag), properties);
  for (const child of children) made.append(child);
  return made;
}

function labelFor(target, name) {
  if (!target.id) target.id = `control-${nextId++}`;
  return element("label", {htmlFor: target.id, textContent: name, title: name, id: `${target.id}-label`});
}

function resetButton(plugin, name) {
  const button = element("button", {type: "button", className: "reset", textContent: "Reset"});
  button.setAttribute("aria-label", `Reset ${name}`);
  button.addEventListener("click", () => queuePost("reset", JSON.stringify({name, plugin})));
  return button;
}

function displayOf(plugin, position) {
  return element("span", {className: "display", id: `display-${plugin}-${position}`});
}

// Steps of a power of ten, about a thousandth of the range: 0.001 for 0 to 1, 0.1 for -180 to 180.
function sliderStep(param) {
  const span = param.maximum - param.minimum;
  if (!(span > 0)) return "any";
  return String(10 ** Math.floor(Math.log10(span / kSliderSteps)));
}

// What the user is typing is never overwritten; once it is sent (Enter, or leaving the field) the
// field shows what the plugin took, clamped as the plugin clamped it.
function watchTyping(field) {
  field.addEventListener("input", () => { field.dataset.typing = "yes"; });
  field.addEventListener("change", () => { delete field.dataset.typing; });
}

function isEditing(input) {
  return input.dataset.typing === "yes";
}

function numberControl(plugin, param, position) {
  const slider = element("input", {type: "range", min: param.minimum, max: param.maximum, step: sliderStep(param)});
  const field = element("input", {type: "number", min: param.minimum, max: param.maximum, step: "any"});
  const label = labelFor(slider, param.name);
  field.setAttribute("aria-labelledby", label.id);
  field.dataset.param = param.name;
  watchTyping(field);
  slider.addEventListener("input", () => {
    field.value = slider.value;
    queueSet(plugin, param.name, `${param.name}=${slider.value}`);
  });
  field.addEventListener("change", () => {
    if (field.value === "") return;
    slider.value = field.value;
    queueSet(plugin, param.name, `${param.name}=${field.value}`);
  });
  const row = element("div", {className: "control"}, [label, slider, field, displayOf(plugin, position), resetButton(plugin, param.name)]);
  return {row, update(value) {
    if (!isEditing(field)) field.value = String(value);
    slider.value = String(value);
  }};
}

function optionControl(plugin, param, position) {
  const select = element("select", {className: "wide"},
      param.options.map((name, index) => element("option", {value: String(index), textContent: name})));
  select.addEventListener("change", () => {
    queueSet(plugin, param.name, `${param.name}=${param.options[Number(select.value)]}`);
  });
  const row = element("div", {className: "control"},
      [labelFor(select, param.name), select, displayOf(plugin, position), resetButton(plugin, param.name)]);
  return {row, update(value) { select.value = String(Math.round(value)); }};
}

function booleanControl(plugin, param, position) {
  const box = element("input", {type: "checkbox"});
  box.addEventListener("change", () => queueSet(plugin, param.name, `${param.name}=${box.checked ? "on" : "off"}`));
  const holder = element("span", {className: "wide"}, [box]);
  const row = element("div", {className: "control"},
      [labelFor(box, param.name), holder, displayOf(plugin, position), resetButton(plugin, param.name)]);
  return {row, update(value) { box.checked = value > 0.5; }};
}

function textControl(plugin, param, position) {
  const field = element("input", {type: "text", className: "wide", value: param.default});
  field.addEventListener("change", () => queueSet(plugin, param.name, `${param.name}=${field.value}`));
  const row = element("div", {className: "control"},
      [labelFor(field, param.name), field, displayOf(plugin, position), resetButton(plugin, param.name)]);
  return {row, update() {}};
}

function hexByte(fraction) {
  return Math.round(Math.min(Math.max(fraction, 0), 1) * 255).toString(16).padStart(2, "0");
}

// Hue, saturation and brightness, each 0 to 1, as "#rrggbb".
function hsvToHex(hue, saturation, value) {
  const sector = (((hue % 1) + 1) % 1) * 6;
  const channel = (offset) => {
    const k = (offset + sector) % 6;
    return value - value * saturation * Math.max(0, Math.min(k, 4 - k, 1));
  };
  return `#${hexByte(channel(5))}${hexByte(channel(3))}${hexByte(channel(1))}`;
}

// A hue, saturation, brightness and alpha group: a colour picker for the first three, the alpha
// as a number of its own.
function colorControl(plugin, params, positions) {
  const [hue, , , alpha] = positions.map((position) => params[position]);
  const picker = element("input", {type: "color"});
  picker.addEventListener("input", () => queueSet(plugin, hue.name, `${hue.name}=${picker.value}`));
  const colorDisplays = element("span", {className: "display"},
      positions.slice(0, 3).map((position) => displayOf(plugin, position)));
  const colorRow = element("div", {className: "control"},
      [labelFor(picker, hue.name), element("span", {className: "color-parts wide"}, [picker]), colorDisplays,
       resetButton(plugin, hue.name)]);
  const alphaControl = numberControl(plugin, alpha, positions[3]);
  const row = element("div", {className: "color"}, [colorRow, alphaControl.row]);
  return {row, update(values) {
    picker.value = hsvToHex(values[0], values[1], values[2]);
    alphaControl.update(values[3]);
  }};
}

function makeControl(plugin, params, control) {
  const position = control.params[0];
  const param = params[position];
  if (control.kind === "color") {
    const made = colorControl(plugin, params, control.params);
    return {row: made.row, update: (chain) => made.update(control.params.map((p) => chain[plugin].values[p]))};
  }
  const maker = {option: optionControl, boolean: booleanControl, text: textControl}[control.kind] || numberControl;
  const made = maker(plugin, param, position);
  return {row: made.row, update: (chain) => made.update(chain[plugin].values[position])};
}

// "Load preset" for one plugin of a chain: a preset of one plugin sets it, a chain's sets it and
// those after it.
function loadButton(plugin, name) {
  const button = element("button", {type: "button", className: "load", textContent: "Load preset"});
  button.setAttribute("aria-label", `Load a preset for plugin ${plugin + 1}, ${name}`);
  button.addEventListener("click", () => {
    page.loadPlace = plugin;
    byId("load").click();
  });
  return button;
}

// Each plugin of the chain in a part of its own, its groups in it; a plugin alone needs no heading.
function buildControls(chain) {
  const form = byId("controls");
  form.addEventListener("submit", (event) => event.preventDefault());
  chain.forEach((described, plugin) => {
    const part = element("section", {className: "plugin"});
    part.dataset.plugin = String(plugin);
    if (chain.length > 1) {
      const heading = element("h2", {textContent: `${plugin + 1}. ${described.name}`, title: described.id});
      part.append(element("div", {className: "plugin-heading"}, [heading, loadButton(plugin, described.name)]));
    }
    for (const group of described.groups) {
      const fieldset = element("fieldset", {}, [element("legend", {textContent: group.name})]);
      for (const control of group.controls) {
        const made = makeControl(plugin, described.params, control);
        fieldset.append(made.row);
        page.controls.push(made);
      }
      part.append(fieldset);
    }
    form.append(part);
  });
}

// ---- Frames ----

function describeTiming(meta) {
  let text = meta.error ? `No picture: ${meta.error}` :
      `Frame drawn in ${meta.drawMilliseconds.toFixed(1)} ms, PNG written in ${meta.encodeMilliseconds.toFixed(1)} ms`;
  const latest = window.previewLatencies[window.previewLatencies.length - 1];
  if (latest !== undefined) text += `; last change to picture ${latest.milliseconds.toFixed(0)} ms`;
  byId("timing").textContent = text;
}

function noteLatencies(meta, shownAt) {
  const done = page.waiting.filter((mark) => mark.version <= meta.version);
  page.waiting = page.waiting.filter((mark) => mark.version > meta.version);
  if (done.length === 0) return;
  window.previewLatencies.push({
    milliseconds: shownAt - Math.min(...done.map((mark) => mark.start)),
    drawMilliseconds: meta.drawMilliseconds,
    encodeMilliseconds: meta.encodeMilliseconds,
  });
}

function updateControls(meta) {
  meta.chain.forEach((drawn, plugin) => drawn.displays.forEach((text, position) => {
    const display = byId(`display-${plugin}-${position}`);
    if (display) {
      display.textContent = text;
      display.title = text;
    }
  }));
  if (meta.version < page.version || page.sending || page.queue.length > 0) return;
  for (const control of page.controls) control.update(meta.chain);
}

function parseRate(text) {
  const [numerator, denominator = "1"] = text.split("/");
  return Number(numerator) / Number(denominator);
}

function updateTransport(meta) {
  byId("transport").hidden = meta.frames <= 1;
  const timeline = byId("timeline");
  timeline.max = String(meta.frames - 1);
  if (page.playing === null && document.activeElement !== timeline) timeline.value = String(meta.frame);
  byId("clock").textContent = `frame ${meta.frame + 1} of ${meta.frames}, ${meta.time.toFixed(3)} s`;
}

function updateNotes(meta) {
  byId("notes").replaceChildren(...meta.notes.map((note) => element("li", {textContent: note})));
  byId("command").textContent = meta.command;
}

function showBefore() {
  const compare = byId("compare").checked;
  const before = byId("before");
  if (compare && page.meta !== null && page.inputFrame !== page.meta.frame) {
    page.inputFrame = page.meta.frame;
    before.src = `input?frame=${page.meta.frame}`;
  }
  before.hidden = !compare;
  byId("preview").hidden = compare;
}

async function showFrame(meta, png) {
  const preview = byId("preview");
  if (png.length > 0) {
    const url = URL.createObjectURL(new Blob([png], {type: "image/png"}));
    preview.src = url;
    try {
      await preview.decode();
    } catch (failure) {
      showMessage(`the frame could not be shown: ${failure.message}`);
    }
    if (page.frameUrl) URL.revokeObjectURL(page.frameUrl);
    page.frameUrl = url;
  }
  page.meta = meta;
  preview.dataset.version = String(meta.version);
  noteLatencies(meta, performance.now());
  describeTiming(meta);
  updateControls(meta);
  updateTransport(meta);
  updateNotes(meta);
  showBefore();
  setSettled();
}

// One frame at a time: each request waits on fxhost for a frame newer than the last.
async function frameLoop() {
  let serial = 0;
  for (;;) {
    let bytes;
    try {
      const response = await fetch(`frame?after=${serial}`);
      if (response.status === 204) continue;
      if (!response.ok) throw new Error((await response.text()).trim());
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch (failure) {
      showMessage(`fxhost preview does not answer: ${failure.message}`);
      await sleep(kWaitAfterFailure);
      continue;
    }
    const length = new DataView(bytes.buffer, bytes.byteOffset).getUint32(0);
    const meta = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + length)));
    serial = meta.serial;
    await showFrame(meta, bytes.subarray(4 + length));
  }
}

// ---- Timeline ----

function playStep() {
  if (page.playing === null || page.meta === null) return;
  const rate = parseRate(page.meta.rate);
  const frames = page.meta.frames;
  let frame = page.playing.startFrame + Math.floor((performance.now() - page.playing.startTime) * rate / 1000);
  if (frame >= frames) {
    if (!byId("loop").checked) {
      stopPlaying();
      return queueFrame(frames - 1);
    }
    frame %= frames;
  }
  byId("timeline").value = String(frame);
  if (frame !== page.playing.lastFrame) {
    page.playing.lastFrame = frame;
    queueFrame(frame);
  }
  requestAnimationFrame(playStep);
}

function stopPlaying() {
  page.playing = null;
  byId("play").textContent = "Play";
}

function togglePlay() {
  if (page.playing !== null) return stopPlaying();
  const at = Number(byId("timeline").value);
  const start = page.meta !== null && at >= page.meta.frames - 1 ? 0 : at;
  page.playing = {startFrame: start, startTime: performance.now(), lastFrame: -1};
  byId("play").textContent = "Pause";
  requestAnimationFrame(playStep);
}

// ---- Tools ----

async function copyCommand() {
  const command = byId("command").textContent;
  try {
    await navigator.clipboard.writeText(command);
    byId("timing").textContent = "Command copied";
  } catch (failure) {
    const range = document.createRange();
    range.selectNodeContents(byId("command"));
    window.getSelection().removeAllRanges();
    window.getSelection().addRange(range);
    byId("timing").textContent = "Command selected: copy it with Ctrl+C";
  }
}

// The preset of the settings shown, as fxhost preset writes it, downloaded; or why it cannot be.
async function savePreset() {
  try {
    const response = await fetch("preset");
    const text = await response.text();
    if (!response.ok) throw new Error(text.trim());
    if (page.savedUrl) URL.revokeObjectURL(page.savedUrl);
    page.savedUrl = URL.createObjectURL(new Blob([text], {type: "application/json"}));
    const link = element("a", {href: page.savedUrl, download: "preset.json", hidden: true});
    document.body.append(link);
    link.click();
    link.remove();
    showMessage("");
  } catch (failure) {
    showMessage(`the preset was not saved: ${failure.message}`);
  }
}

async function loadPreset(input) {
  const file = input.files[0];
  if (!file) return;
  const place = page.loadPlace;
  page.loadPlace = 0;
  queuePost(`preset?name=${encodeURIComponent(file.name)}&plugin=${place}`, await file.text(), "application/json");
  input.value = "";
}

function wireTools() {
  byId("compare").addEventListener("change", showBefore);
  byId("reset-all").addEventListener("click", () => queuePost("reset", JSON.stringify({all: true})));
  byId("copy").addEventListener("click", copyCommand);
  byId("save").addEventListener("click", savePreset);
  // A button, so that the keyboard reaches it, opens the file input's chooser.
  byId("load-preset").addEventListener("click", () => {
    page.loadPlace = 0;
    byId("load").click();
  });
  byId("load").addEventListener("change", () => loadPreset(byId("load")));
  byId("play").addEventListener("click", togglePlay);
  byId("timeline").addEventListener("input", () => {
    stopPlaying();
    queueFrame(Number(byId("timeline").value));
  });
}

async function main() {
  const response = await fetch("plugin");
  if (!response.ok) return showMessage((await response.text()).trim());
  const described = await response.json();
  const {chain} = described;
  const names = chain.map((plugin) => plugin.name).join(" → ");
  byId("title").textContent = `${names} in fxhost preview`;
  document.title = `${names}: fxhost preview`;
  const counts = chain.map((plugin) => `${plugin.id}, ${plugin.params.length} parameters`).join("; ");
  byId("identity").textContent =
      (chain.length > 1 ? `a chain of ${chain.length}: ` : "") + counts +
      `; frames ${described.output.width} x ${described.output.height}` + (described.input.clip ? ", from a clip" : "");
  const ratio = `${described.output.width} / ${described.output.height}`;
  byId("preview").style.aspectRatio = ratio;
  byId("before").style.aspectRatio = ratio;
  buildControls(chain);
  wireTools();
  frameLoop();
}

main();
