// The show script's decisions that need no page: each takes plain values and returns one, so
// that node can test them (tests/script). The build joins this file with the others of this
// folder into the one slideshow.js of a show, inside one function, so nothing here becomes a
// global of the page.
/* exported seconds, swipeStep, cutShort, keyAction */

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
// "controls" (shows the controls and lets the key do its own work) or null (the key is
// left to the browser). `press` holds the event's key and modifiers, `control` the local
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
    default: return null;
  }
}
