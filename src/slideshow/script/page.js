// What a slide does in a browser that runs scripts. The page's state is kept on the html
// element for whoever wants to see it (data-show: "moving", "paused" or "still"; data-clip:
// "playing", "muted", "note" or "missing"; data-wake: whether the screen is held on).
// - Moving on: after data-wait seconds, read as a refresh reads its time; a clip instead at
//   its end. The next picture is decoded before the move, so the next page finds it ready;
//   a next clip's first data is fetched.
// - Back: every slide marks its own history entry as paused at once (history.state is read
//   first), so a slide that is come back to, by Back or from the back-forward cache, stays
//   until the person moves on; a fresh visit has no state and moves on.
// - A person's move (a click, a key, a swipe) is a navigation with their activation, which
//   lets the next clip start with sound where the browser allows it.
// - A clip: sound first; when the browser refuses, muted, with a control that turns sound on.
//   A clip that cannot play (an error, or no picture once its data is known) hides its player
//   and shows the note, which says so or, when the file cannot be read at all, that it was not
//   found; the note moves on after data-wait as a picture does. The person's own pause or play
//   in the player is the show's pause or play.
// - A picture that cannot be shown gives way to a note too (data-picture: "shown", "note" or
//   "missing"), and the show moves on as it would have.
// - The seam: where the style sheet holds the old page on the screen over a move (a view
//   transition), the hold ends as soon as this page's picture is decoded (a clip's page and
//   the closing page at once), or when the person presses a key or a pointer, so that what
//   they do reaches the page; its promises are caught, as a move into a page that does not
//   take part rejects them.
// The build runs this file inside one function of its own (see parts.js), where a return
// ends the script.
// Where the show's list is beside the pages, the player (player.js) takes the moves within
// the show over, and binds each slide it shows as the page's own is bound here (bind()).
/* global seconds, swipeStep, cutShort, keyAction, startPlayer */
var root = document.documentElement;
var body = document.body;
if (!body || !window.addEventListener || !document.querySelector) return;
function noop() {}
function linkTo(rel) {
  var link = document.querySelector("link[rel=" + rel + "]");
  return link ? link.href : null;
}
var first = body.getAttribute("data-first");
var last = body.getAttribute("data-last");
// The slide shown: its pages on and back, its time, and its medium (bind()).
var next = null;
var prev = null;
var wait = null;
var video = null;
var note = null;
var picture = null;
var sound = null;
var failed = false;
var pictureFailed = false;
var ahead = document.querySelector("link[rel=prefetch][as=image]");
var paused = false;
var leaving = false;
// The one-document player, once it runs: its move(address, byPerson) takes the moves it can
// make within the document.
var player = null;
var timer = null;
var lock = null;
var ready = Promise.resolve();
// A view transition's promises reject when it is cut short. The page's are caught (settle()),
// the one into this page before anything else happens to it; Chromium also rejects ones that
// no page can reach, now and then, when a move comes during a transition ("Page already
// revealed"), and those are no fault of the show's to report.
window.addEventListener("unhandledrejection", function (event) {
  if (cutShort(event.reason)) event.preventDefault();
});
if (document.activeViewTransition) settle(document.activeViewTransition);
try {
  paused = !!(history.state && history.state.vistrellePaused);
  history.replaceState({ vistrellePaused: true }, "");
} catch {
  // A page without a history of its own (a sandboxed frame): it moves on and never pauses.
}

function moves() {
  return wait !== null && (!video || failed) || (!!video && !failed);
}
function report() {
  root.setAttribute("data-show", !moves() ? "still" : paused ? "paused" : "moving");
  mark.hidden = !paused || !moves();
  button.textContent = paused ? "Play" : "Pause";
  button.setAttribute("aria-label", paused ? "Play the show" : "Pause the show");
  ui.hidden = !moves();
  holdScreen(moves() && !paused && !leaving);
}
function go(address, byPerson) {
  if (!address || leaving) return;
  if (player && player.move(address, !!byPerson)) return;
  leaving = true;
  clearTimeout(timer);
  holdScreen(false);
  location.href = address;
}
function arm() {
  clearTimeout(timer);
  timer = null;
  if (!paused && !leaving && wait !== null && (!video || failed)) {
    timer = setTimeout(function () {
      ready.then(function () { go(next); });
    }, wait * 1000);
  }
  report();
  if (player) player.armed();
}
function setPaused(on) {
  paused = on;
  if (video && !failed) {
    if (on) video.pause(); else start();
  }
  arm();
}

// The pause control and the mark; the control shows while a pointer moves, on a touch, or when
// the keyboard is used, and takes no press while it does not show. The sound control stands
// at the top, clear of the player's own controls.
var style = document.createElement("style");
style.textContent =
  "#ui{position:fixed;left:.5em;bottom:.5em;opacity:0;pointer-events:none}" +
  ".ui #ui,#ui:focus-within{opacity:1;pointer-events:auto}" +
  "#mark{position:fixed;right:.5em;top:.5em}" +
  "#ui button,#mark,#sound,.note{font:inherit;padding:.3em .6em;border-radius:.3em;border:0;" +
  "background:#000c;color:#fff}" +
  "button:focus-visible{outline:3px solid #06c;box-shadow:0 0 0 5px #fff}" +
  ".note{position:absolute;inset:0;margin:auto;height:fit-content;max-width:30em}" +
  ".note a{color:#9cf}" +
  "#sound{position:absolute;left:50%;top:.5em;transform:translateX(-50%)}";
document.head.appendChild(style);
var ui = document.createElement("div");
ui.id = "ui";
var button = document.createElement("button");
button.type = "button";
ui.appendChild(button);
var mark = document.createElement("div");
mark.id = "mark";
mark.setAttribute("role", "status");
mark.textContent = "Paused";
body.appendChild(ui);
body.appendChild(mark);
button.addEventListener("click", function () { setPaused(!paused); });
var uiTimer = null;
function showControls() {
  root.classList.add("ui");
  clearTimeout(uiTimer);
  uiTimer = setTimeout(function () { root.classList.remove("ui"); }, 3000);
}
document.addEventListener("pointermove", showControls);
// A touch where the hidden control stands only shows it: its click reaches nothing under it.
var revealing = false;
document.addEventListener("pointerdown", function (event) {
  revealing = false;
  if (event.pointerType !== "touch") return;
  if (!root.classList.contains("ui") && !ui.hidden) {
    var box = ui.getBoundingClientRect();
    revealing = event.clientX >= box.left && event.clientX <= box.right &&
      event.clientY >= box.top && event.clientY <= box.bottom;
  }
  showControls();
}, true);
window.addEventListener("click", function (event) {
  if (!revealing) return;
  revealing = false;
  event.preventDefault();
  event.stopPropagation();
}, true);

// The screen stays on while the show moves on by itself.
function holdScreen(want) {
  root.setAttribute("data-wake", want ? "on" : "off");
  if (!want) {
    if (lock) lock.release().catch(noop);
    lock = null;
    return;
  }
  if (lock || !navigator.wakeLock || document.visibilityState !== "visible") return;
  navigator.wakeLock.request("screen").then(function (held) {
    if (root.getAttribute("data-wake") === "on" && !lock) lock = held;
    else held.release().catch(noop);
  }, noop);
}
document.addEventListener("visibilitychange", function () {
  lock = null;
  report();
});
window.addEventListener("pageshow", function (event) {
  if (!event.persisted) return;
  leaving = false;
  setPaused(true);
});

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(noop);
  } else if (root.requestFullscreen) {
    root.requestFullscreen().catch(noop);
  }
}
document.addEventListener("keydown", function (event) {
  if (event.defaultPrevented) return;
  var target = event.target;
  var control = target && target.closest ? target.closest("button, video, a") : null;
  var action = keyAction(event, control && control.localName, !!document.fullscreenElement);
  switch (action) {
    case "next": go(next, true); break;
    case "prev": go(prev, true); break;
    case "first": go(first, true); break;
    case "last": go(last, true); break;
    case "pause": setPaused(!paused); break;
    case "pauseOn": setPaused(true); break;
    case "fullscreen": toggleFullscreen(); break;
    case "controls": showControls(); return;
    case "loop": case "shuffle": case "help": case "zoomIn": case "zoomOut":
      // The player's own: a page on its own leaves the key to the browser.
      if (!player || !player.key(action)) return;
      break;
    default: return;
  }
  event.preventDefault();
});
// A press during the hold (see hold()) lands on the page's root, as the page under it is not
// painted yet; its click then targets the root too, so the link is found where it was made.
var pressedInHold = false;
document.addEventListener("click", function (event) {
  var target = event.target;
  if (pressedInHold && (target === root || target === body) && document.elementFromPoint) {
    target = document.elementFromPoint(event.clientX, event.clientY);
  }
  pressedInHold = false;
  var link = target && target.closest ? target.closest("a[href]") : null;
  if (link && link.href === next && event.button === 0 && !event.ctrlKey && !event.shiftKey &&
      !event.metaKey && !event.altKey) {
    event.preventDefault();
    go(next, true);
  }
});
// A sideways swipe is the show's own move, so the browser must not also take it for Back or
// Forward (Chromium's swipe navigation), which would leave the slide the swipe moved to.
root.style.overscrollBehaviorX = "none";
// The page keeps sideways touch moves for itself (so the pointer is not taken away from it
// mid-swipe), and leaves upright ones and pinches to the browser. One finger makes a swipe;
// a second one, or the browser taking the touch over (pointercancel), ends it unmade.
root.style.touchAction = "pan-y pinch-zoom";
var touch = null;
document.addEventListener("pointerdown", function (event) {
  if (event.pointerType !== "touch") return;
  touch = event.isPrimary ? { id: event.pointerId, x: event.clientX, y: event.clientY } : null;
});
document.addEventListener("pointercancel", function (event) {
  if (touch && event.pointerId === touch.id) touch = null;
});
document.addEventListener("pointerup", function (event) {
  if (!touch || event.pointerId !== touch.id) return;
  var step = swipeStep(event.clientX - touch.x, event.clientY - touch.y);
  touch = null;
  if (step && !(player && player.zoomed())) go(step > 0 ? next : prev, true);
});

// The page's own slide, before the hold below looks at its picture.
bind(document, { next: linkTo("next"), prev: linkTo("prev"),
  wait: seconds(body.getAttribute("data-wait")) });

function settle(shift) {
  [shift.ready, shift.finished, shift.updateCallbackDone].forEach(function (promise) {
    if (promise) promise.catch(noop);
  });
}
function hold(shift) {
  if (!shift || shift.vistrelleHeld) return;
  shift.vistrelleHeld = true;
  settle(shift);
  function cut() {
    document.removeEventListener("pointerdown", press, true);
    document.removeEventListener("keydown", cut, true);
    try {
      shift.skipTransition();
    } catch {
      // Already over: nothing to cut.
    }
  }
  function press() {
    pressedInHold = true;
    cut();
  }
  if (!picture || !picture.decode) return cut();
  document.addEventListener("pointerdown", press, true);
  document.addEventListener("keydown", cut, true);
  picture.decode().then(cut, cut);
}
window.addEventListener("pagereveal", function (event) { hold(event.viewTransition); });
window.addEventListener("pageswap", function (event) {
  if (event.viewTransition) settle(event.viewTransition);
});
hold(document.activeViewTransition);

// A picture that cannot be shown: a note in its place, naming it as text.
function failPicture() {
  if (pictureFailed) return;
  pictureFailed = true;
  look(picture.getAttribute("src"), function (found) {
    var name = picture.getAttribute("alt");
    var onward = document.createElement("a");
    onward.href = picture.parentNode.getAttribute("href");
    onward.textContent = "next slide";
    var shown = document.createElement("p");
    shown.className = "note";
    if (found) {
      var file = document.createElement("a");
      file.href = picture.getAttribute("src");
      file.textContent = name;
      shown.append("This browser cannot show ", file,
        ". Open it in a picture viewer, or go on to the ", onward, ".");
    } else {
      shown.append("The file " + name + " was not found. Go on to the ", onward, ".");
    }
    picture.hidden = true;
    picture.parentNode.after(shown);
    root.setAttribute("data-picture", found ? "note" : "missing");
  });
}
function bindPicture(shown) {
  shown.addEventListener("load", function () {
    if (shown === picture && !pictureFailed) root.setAttribute("data-picture", "shown");
  });
  shown.addEventListener("error", function () {
    if (shown === picture) failPicture();
  });
  if (shown.complete) {
    if (shown.naturalWidth) root.setAttribute("data-picture", "shown");
    else failPicture();
  }
}

if (ahead && window.Image) {
  var image = new Image();
  image.src = ahead.href;
  // A picture that cannot be decoded shows its own failure on its own page.
  if (image.decode) ready = image.decode().catch(noop);
}

// The next clip's first data (data-ahead), once this page has its own: what a player reads
// before it can start, never the whole file.
var clipAhead = body.getAttribute("data-ahead");
var early = null; // held, so that it is not collected while it reads
if (clipAhead) {
  window.addEventListener("load", function () {
    early = document.createElement("video");
    early.muted = true;
    early.preload = "metadata";
    early.src = clipAhead;
  });
}

// Clips.
function setClip(state) {
  if (failed && state !== "note" && state !== "missing") return;
  root.setAttribute("data-clip", state);
}
function fail(missing) {
  if (failed) return;
  failed = true;
  video.pause();
  video.hidden = true;
  if (sound) sound.hidden = true;
  if (missing) {
    var links = note.getElementsByTagName("a");
    var name = links[0].textContent;
    var onward = links[links.length - 1];
    note.textContent = "";
    note.append("The file " + name + " was not found. Go on to the ", onward, ".");
  }
  note.hidden = false;
  setClip(missing ? "missing" : "note");
  arm();
}
// Whether the file at `address` is there at all, for a medium that failed: `then(found)`.
// Served, the server says (a preload would report a missing file's error page as loaded in
// Chromium); opened as files, where a page may not fetch, a preload of a missing file fails.
function look(address, then) {
  if (/^https?:$/.test(location.protocol) && window.fetch) {
    fetch(address, { headers: { Range: "bytes=0-0" }, cache: "no-store" }).then(function (answer) {
      if (answer.body) answer.body.cancel().catch(noop);
      then(answer.ok || answer.status === 416);
    }, function () { then(false); });
    return;
  }
  var link = document.createElement("link");
  link.rel = "preload";
  link.as = "fetch";
  link.href = address;
  link.onload = function () { link.remove(); then(true); };
  link.onerror = function () { link.remove(); then(false); };
  document.head.appendChild(link);
}
function failAfterLooking() {
  if (failed) return;
  look(video.getAttribute("src"), function (found) { fail(!found); });
}
function start() {
  if (failed || paused) return;
  var playing = video.play();
  if (!playing) return;
  playing.then(function () {
    setClip(video.muted ? "muted" : "playing");
  }, function (error) {
    if (error.name !== "NotAllowedError" || video.muted) return;
    video.muted = true;
    offerSound();
    start();
  });
}
function offerSound() {
  if (sound) return;
  sound = document.createElement("button");
  sound.type = "button";
  sound.id = "sound";
  sound.textContent = "Sound is off \u2014 click for sound";
  sound.addEventListener("click", function () {
    video.muted = false;
    sound.hidden = true;
    setClip("playing");
    if (!paused) start();
  });
  video.parentNode.appendChild(sound);
}
function bindClip(clip) {
  var scale = Number(clip.parentNode.getAttribute("data-scale"));
  function sizeClip() {
    if (scale && clip.videoWidth) clip.style.width = clip.videoWidth * scale + "px";
  }
  clip.addEventListener("loadedmetadata", sizeClip);
  // On a busy machine the clip can have read its header before this script runs.
  if (clip.readyState >= 1) sizeClip();
  clip.addEventListener("loadeddata", function () {
    if (clip === video && !clip.videoWidth) fail(false);
  });
  clip.addEventListener("error", function () {
    if (clip === video) failAfterLooking();
  });
  clip.addEventListener("ended", function () {
    if (clip === video) go(next);
  });
  // The player's own pause and play (a click on the clip, its control, a key in it) are the
  // show's; the pause of its end is not, nor the one Chromium gives a clip that fails before
  // it has any data.
  clip.addEventListener("pause", function () {
    if (clip !== video || failed || leaving || paused || clip.ended || clip.error ||
        clip.readyState < 2) return;
    paused = true;
    arm();
  });
  clip.addEventListener("play", function () {
    if (clip !== video || failed || !paused) return;
    paused = false;
    arm();
  });
  if (clip.error) failAfterLooking();
  else start();
}

// Binds the slide in `scope` (the page's own, or one the player shows): `slide` holds the
// addresses of the pages on and back and the slide's time (null for none).
function bind(scope, slide) {
  clearTimeout(timer);
  if (video && !video.paused) video.pause();
  next = slide.next;
  prev = slide.prev;
  wait = slide.wait;
  video = scope.querySelector(".slide > video");
  note = scope.querySelector(".note");
  picture = scope.querySelector(".slide > img");
  sound = null;
  failed = false;
  pictureFailed = false;
  root.removeAttribute("data-clip");
  root.removeAttribute("data-picture");
  if (picture) bindPicture(picture);
  if (video) bindClip(video);
  arm();
}

// The one-document player, where the show's list is beside the pages.
if (body.hasAttribute("data-slide")) {
  player = startPlayer({
    root: root, body: body, first: first, last: last,
    slide: Number(body.getAttribute("data-slide")),
    bind: bind,
    go: function (address) { go(address, true); },
    isPaused: function () { return paused; },
    setPaused: setPaused,
    report: report,
  });
}
