// The show script's decisions that need no page: each takes plain values and returns one, so
// that node can test them (tests/script). The build joins this file with the others of this
// folder into the one slideshow.js of a show, inside one function, so nothing here becomes a
// global of the page.
/* exported seconds, swipeStep, cutShort, keyAction, pieceOf, slideFromAddress, slideFromHash,
   counterText, videoBox, pageName, zoomStep */

// As a browser reads the time of a refresh: the digits after any white space; null when
// there are none.
function seconds(text) {
  var match = text === null ? null : /^[\t\n\f\r ]*([0-9]+)/.exec(text);
  return match ? Number(match[1]) : null;
}

// Which way a finished touch moved the show: 1 for a swipe to the left (on to the next
// slide), -1 for one to the right, 0 for a tap, a short drag or a mostly upright one.
var swipeMinimum = 50;
function swipeStep(dx, dy) {
  if (Math.abs(dx) < swipeMinimum || Math.abs(dx) <= 2 * Math.abs(dy)) return 0;
  return dx < 0 ? 1 : -1;
}

// Whether an unhandled rejection is a view transition's own, cut short by a move ("Page
// already revealed", "Transition was skipped"): no fault of the show's to report.
function cutShort(reason) {
  return !!reason && /^(AbortError|InvalidStateError)$/.test(reason.name) &&
    /transition/i.test(String(reason.message));
}

// What a key press does: "next", "prev", "first", "last", "pause", "pauseOn", "fullscreen",
// "controls" (shows the controls and lets the key do its own work), the player's "loop",
// "shuffle", "help", "zoomIn" and "zoomOut", or null (the key is left to the browser). `press` holds the event's key and modifiers, `control` the local
// name of the button, player or link that has the focus (null for none) and `fullscreen`
// whether the page is in full screen.
function keyAction(press, control, fullscreen) {
  if (press.altKey || press.ctrlKey || press.metaKey) return null;
  switch (press.key) {
    case "ArrowRight": case "PageDown": return "next";
    case "ArrowLeft": case "PageUp": return "prev";
    case "Home": return "first";
    case "End": return "last";
    case " ": case "Spacebar":
      // A focused button or player takes its own Space; a link does not scroll a page that
      // fits.
      return control && control !== "a" ? null : "pause";
    case "p": case "P": return "pause";
    case "f": case "F": return "fullscreen";
    case "Escape": return fullscreen ? null : "pauseOn";
    case "Tab": return "controls";
    case "l": case "L": return "loop";
    case "s": case "S": return "shuffle";
    case "?": return "help";
    case "+": case "=": return "zoomIn";
    case "-": return "zoomOut";
    default: return null;
  }
}

// The piece of the show's list that holds slide `k` (from 0), in pieces of `size` slides.
function pieceOf(k, size) {
  return Math.floor(k / size);
}

// The slide that a page's address names (its page number), or null for an address that names
// no page of a show.
function slideFromAddress(address) {
  var match = /(?:^|\/)show([0-9]+)\.html(?:[?#].*)?$/.exec(String(address));
  return match ? Number(match[1]) : null;
}

// The slide that an address's fragment names ("#s=12"), or null.
function slideFromHash(hash) {
  var match = /^#s=([0-9]{1,9})$/.exec(hash);
  return match ? Number(match[1]) : null;
}

// "3 / 120" for slide 2 (from 0) of 120.
function counterText(k, count) {
  return k + 1 + " / " + count;
}

// A clip's box for the media size setting, as the pages' style sheet sizes it: a width and
// height (null for the clip's own size), or a scale of the clip's own size.
var videoBoxes = [null, 0.5, 2, "100%", "100%", "25%", "50%", "71%"];
function videoBox(mediaSize) {
  var box = videoBoxes[mediaSize];
  if (typeof box === "number") return { width: null, height: null, scale: box };
  return { width: box || null, height: box || null, scale: null };
}

// The page of slide `k` (from 0), its number padded with zeros to `digits` digits as the run
// names every page of a show (the closing page's number is the count of slides).
function pageName(k, digits) {
  var number = String(k);
  while (number.length < digits) number = "0" + number;
  return "show" + number + ".html";
}

// The next zoom of a picture: `scale` is its pixels on the screen for each of its own (null
// while it is fitted, at `fitScale`), `step` 1 in and -1 out. In goes to its own pixels, then
// doubles up to 8; out halves, and back to fitted once a step would show it no larger than
// fitted. A picture already larger than its own pixels when fitted shows no larger.
var zoomLevels = [1, 2, 4, 8];
function zoomStep(scale, fitScale, step) {
  var now = scale === null ? fitScale : scale;
  var k;
  if (step > 0) {
    for (k = 0; k < zoomLevels.length; k++) if (zoomLevels[k] > now * 1.001) return zoomLevels[k];
    return scale;
  }
  for (k = zoomLevels.length - 1; k >= 0; k--) {
    if (zoomLevels[k] < now / 1.001) return zoomLevels[k] > fitScale * 1.001 ? zoomLevels[k] : null;
  }
  return null;
}
