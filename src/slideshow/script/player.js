// The one-document player: where the show's list (slides0.js, slides1.js, ...) lies beside
// the pages, the page that was opened plays the whole show. It shows the other slides inside
// the same document, so that full screen, the sound a person allowed and the pause control
// last the whole show, with the next slide's picture decoded before the move, the fade as a
// cross-fade from the slide before, and the address kept on the current slide (the page's
// own name where the browser lets a page change it, else "#s=" and the slide's number, which
// a reload or a bookmark opens). Without scripts, or while the list is not there, each page
// works alone and the moves are the pages' own. The list's texts are what the pages' own
// attributes hold, and go into the slides only as text and attributes.
/* exported startPlayer */
/* global seconds, pageName, pieceOf, slideFromAddress, slideFromHash, counterText, videoBox,
   zoomStep */

// `page` is what page.js shares (see there); returns { move(address, byPerson) }, which takes
// a move to a slide of the show, or leaves it (false) to the page.
function startPlayer(page) {
  var root = page.root;
  var body = page.body;
  var pieceSize = 1000;
  var pieces = {}; // piece number: its slides, once loaded
  var waiting = {}; // piece number: what waits for it
  var count = null;
  var current = page.slide;
  var running = false;
  var ahead = null; // { slide, main, ready }: the next slide, made before the move
  var swapping = null;
  var guarded = false;
  // Loop at the end (off: the closing page is the end) and shuffle, set while watching; the
  // slides shown in shuffle, for the way back.
  var looping = false;
  var shuffling = false;
  var shown = [];

  function entry(k) {
    var piece = pieces[pieceOf(k, pieceSize)];
    return piece ? piece[k % pieceSize] : null;
  }
  // Loads the piece of slide `k` by a script, which calls vistrelleSlides; `then` once it is
  // there (or has failed).
  function load(k, then) {
    var piece = pieceOf(k, pieceSize);
    if (pieces[piece]) return then();
    if (waiting[piece]) return waiting[piece].push(then);
    waiting[piece] = [then];
    var script = document.createElement("script");
    script.src = "slides" + piece + ".js";
    script.onerror = function () {
      var told = waiting[piece] || [];
      delete waiting[piece];
      script.remove();
      told.forEach(function (f) { f(); });
    };
    document.head.appendChild(script);
  }
  var overviews = {}; // piece number: { perPage, pages } where the show has an overview
  window.vistrelleSlides = function (piece, size, total, slides, perPage, pages) {
    if (size !== pieceSize || !Array.isArray(slides)) return;
    pieces[piece] = slides;
    if (perPage > 0 && Array.isArray(pages)) overviews[piece] = { perPage: perPage, pages: pages };
    // A page left running through a long show holds only the pieces around the slide shown
    // and the one just come, not every piece it has passed; a piece let go of loads again.
    var near = pieceOf(current, pieceSize);
    Object.keys(pieces).forEach(function (key) {
      var other = Number(key);
      if (other !== piece && Math.abs(other - near) > 1) {
        delete pieces[other];
        delete overviews[other];
      }
    });
    count = total;
    var told = waiting[piece] || [];
    delete waiting[piece];
    told.forEach(function (f) { f(); });
  };

  // The address of slide `k`'s page (of the closing page past the last slide), known
  // whether its piece has loaded or not.
  var digits = String(page.first).replace(/^show|\.html$/g, "").length;
  function address(k) {
    return new URL(pageName(k, digits), location.href).href;
  }
  function nextAddress(k) {
    return address(k + 1);
  }
  // The overview page that holds slide `k`'s thumbnail, or null for a show without one.
  function overviewOf(k) {
    var piece = pieceOf(k, pieceSize);
    var known = overviews[piece];
    if (!known) return null;
    var name = known.pages[Math.floor(k / known.perPage) -
      Math.floor(piece * pieceSize / known.perPage)];
    return typeof name === "string" && /^index[0-9]*\.html$/.test(name) ? name : null;
  }

  // The look of the slides (the page's style sheet's parts that differ between slides).
  var style = document.createElement("style");
  style.textContent =
    ".player body{position:relative}" +
    ".player main{position:absolute;inset:0;background:var(--slide-bg)}" +
    ".player .slide>img{width:auto;height:auto}" +
    ".player .fit .slide>img{width:100%;height:100%;object-fit:contain}" +
    "#count{position:fixed;right:.5em;bottom:.5em;padding:.3em .6em;border-radius:.3em;" +
    "background:#000c;color:#fff;opacity:0}" +
    ".ui #count{opacity:1}" +
    "#overview{position:fixed;left:.5em;top:.5em;padding:.3em .6em;border-radius:.3em;" +
    "background:#000c;color:#9cf;opacity:0;pointer-events:none}" +
    ".ui #overview,#overview:focus{opacity:1;pointer-events:auto}" +
    "#progress{position:fixed;left:0;bottom:0;height:3px;width:100%;background:#06c;" +
    "transform-origin:0 0;opacity:0}" +
    ".ui #progress{opacity:1}" +
    "@keyframes progress{from{transform:scaleX(0)}}" +
    ".player .zoom .slide{overflow:auto;display:grid;touch-action:pan-x pan-y pinch-zoom}" +
    ".player .zoom .slide>img{position:static;margin:auto;max-width:none;max-height:none}" +
    "#help{position:fixed;inset:0;margin:auto;width:fit-content;height:fit-content;" +
    "padding:1em 1.5em;border-radius:.3em;background:#000e;color:#fff}" +
    "#help dt{float:left;clear:left;width:7em;font-weight:bold}#help dd{margin-left:7em}";
  var counter = document.createElement("span");
  counter.id = "count";
  var progress = document.createElement("div");
  progress.id = "progress";
  var toOverview = document.createElement("a");
  toOverview.id = "overview";
  toOverview.textContent = "Overview";

  // A slide as its page would show it, made from its entry of the list.
  function make(k) {
    var e = entry(k);
    var main = document.createElement("main");
    var next = nextAddress(k);
    if (e[5] !== null) {
      main.className = "fade";
      main.style.animationDuration = e[5] + "s";
    }
    if (e[2] === 1) {
      var box = document.createElement("div");
      box.className = "slide";
      var size = videoBox(e[9]);
      if (size.scale) box.setAttribute("data-scale", String(size.scale));
      var clip = document.createElement("video");
      clip.src = e[1];
      clip.controls = true;
      clip.playsInline = true;
      clip.preload = "auto";
      if (size.width) {
        clip.style.width = size.width;
        clip.style.height = size.height;
      }
      var note = document.createElement("p");
      note.className = "note";
      note.hidden = true;
      var file = document.createElement("a");
      file.href = e[1];
      file.textContent = e[3];
      var onward = document.createElement("a");
      onward.href = next;
      onward.textContent = "next slide";
      note.append("This browser cannot play ", file, ". Open it in a media player, or go on " +
        "to the ", onward, ".");
      box.append(clip, note);
      main.appendChild(box);
    } else {
      if (e[8]) main.classList.add("fit");
      var link = document.createElement("a");
      link.className = "slide";
      link.href = next;
      link.setAttribute("aria-label", "Next slide");
      var picture = document.createElement("img");
      picture.src = e[1];
      picture.alt = e[3];
      picture.setAttribute("border", e[7]);
      link.appendChild(picture);
      main.appendChild(link);
    }
    if (e[10]) {
      var name = document.createElement("p");
      name.className = "name";
      name.textContent = e[3];
      main.appendChild(name);
    }
    return main;
  }
  // The slide `k`, made and its picture decoded, ahead of the move to it.
  function prepare(k) {
    if (ahead && ahead.slide === k) return ahead;
    var main = make(k);
    var picture = main.querySelector(".slide > img");
    var ready = picture && picture.decode ? picture.decode().catch(function () {}) :
      Promise.resolve();
    return { slide: k, main: main, ready: ready };
  }

  // The colour a bgcolor attribute gives, as the page's body reads it.
  function colour(text) {
    body.setAttribute("bgcolor", text);
    return getComputedStyle(body).backgroundColor;
  }
  function tell(k) {
    var e = entry(k);
    document.title = "Slide " + (k + 1) + " of " + count + " - " + e[3];
    counter.textContent = counterText(k, count);
    var overview = overviewOf(k);
    if (overview) {
      toOverview.href = overview;
      if (!toOverview.parentNode) body.appendChild(toOverview);
    } else {
      toOverview.remove();
    }
    var state = { vistrellePaused: true, vistrelleSlide: k };
    try {
      history.replaceState(state, "", e[0]);
    } catch {
      // Opened as files, Chromium lets a page change only its fragment.
      history.replaceState(state, "", "#s=" + k);
    }
  }
  function restartProgress() {
    progress.style.animation = "none";
    var e = entry(current);
    var wait = e && e[2] === 0 && e[4] !== null ? seconds(e[4]) : null;
    if (wait === null || page.isPaused()) return;
    // Read once, so that the animation starts again from its beginning.
    void progress.offsetWidth;
    progress.style.animation = "progress " + wait + "s linear";
  }

  // The keys, shown by "?".
  var help = null;
  var keys = [
    ["\u2192 \u2190", "next and previous slide (also a swipe, or a click on the picture)"],
    ["Home End", "first slide, the end"], ["Space P", "pause and play"],
    ["F", "full screen"], ["+ -", "zoom in and out (also a double click)"],
    ["L", "loop at the end"], ["S", "shuffle"],
    ["Escape", "pause, leave full screen, close this"], ["?", "these keys"],
  ];
  function toggleHelp() {
    if (help) {
      help.remove();
      help = null;
      return;
    }
    help = document.createElement("dl");
    help.id = "help";
    help.setAttribute("role", "dialog");
    help.setAttribute("aria-label", "Keys");
    keys.forEach(function (pair) {
      var key = document.createElement("dt");
      key.textContent = pair[0];
      var what = document.createElement("dd");
      what.textContent = pair[1];
      help.append(key, what);
    });
    body.appendChild(help);
  }
  document.addEventListener("keydown", function (event) {
    if (help && event.key === "Escape") toggleHelp();
  }, true);
  // Zoom into the picture shown, to its own pixels and beyond: "+" and "-", or a double click
  // (whose first click waits the time of a double click before it moves on). A zoomed picture
  // scrolls inside its slide and pauses the show; a move shows the next one fitted.
  var zoom = null; // the picture's pixels on the screen for each of its own; null fitted
  var clickTimer = null;
  function shownPicture() {
    var mains = document.querySelectorAll("main");
    var main = mains[mains.length - 1];
    var picture = main ? main.querySelector(".slide > img") : null;
    return picture && picture.naturalWidth && !picture.hidden ? picture : null;
  }
  function fitScale(picture) {
    var box = picture.parentNode;
    var scale = Math.min(box.clientWidth / picture.naturalWidth,
      box.clientHeight / picture.naturalHeight);
    return box.parentNode.classList.contains("fit") ? scale : Math.min(scale, 1);
  }
  // `fx` and `fy`: the point of the picture, as parts of its width and height, to centre.
  function setZoom(picture, scale, fx, fy) {
    var box = picture.parentNode;
    zoom = scale;
    root.setAttribute("data-zoom", scale === null ? "fit" : String(scale));
    if (scale === null) {
      box.parentNode.classList.remove("zoom");
      picture.style.width = picture.style.height = "";
      return;
    }
    box.parentNode.classList.add("zoom");
    picture.style.width = picture.naturalWidth * scale + "px";
    picture.style.height = picture.naturalHeight * scale + "px";
    box.scrollLeft = picture.naturalWidth * scale * fx - box.clientWidth / 2;
    box.scrollTop = picture.naturalHeight * scale * fy - box.clientHeight / 2;
    if (!page.isPaused()) page.setPaused(true);
  }
  function zoomBy(step) {
    var picture = shownPicture();
    if (!picture) return;
    var box = picture.parentNode;
    var fx = zoom === null ? 0.5 :
      (box.scrollLeft + box.clientWidth / 2) / (picture.naturalWidth * zoom);
    var fy = zoom === null ? 0.5 :
      (box.scrollTop + box.clientHeight / 2) / (picture.naturalHeight * zoom);
    setZoom(picture, zoomStep(zoom, fitScale(picture), step), fx, fy);
  }
  document.addEventListener("click", function (event) {
    var picture = running ? shownPicture() : null;
    if (!picture || event.target !== picture || event.button !== 0 || event.ctrlKey ||
        event.shiftKey || event.metaKey || event.altKey) return;
    event.preventDefault();
    event.stopPropagation();
    clearTimeout(clickTimer);
    if (event.detail >= 2) {
      var drawn = picture.getBoundingClientRect();
      setZoom(picture, zoom === null ? zoomStep(null, fitScale(picture), 1) : null,
        (event.clientX - drawn.left) / drawn.width, (event.clientY - drawn.top) / drawn.height);
      return;
    }
    // Zoomed, a click is a person looking closer, not moving on.
    if (zoom !== null) return;
    var from = current;
    clickTimer = setTimeout(function () {
      if (current === from) page.go(nextAddress(from));
    }, 300);
  }, true);

  // Where the show goes after slide `k` by itself or by a person's "next": in order, or in
  // shuffle any other slide; past the last slide the closing page, or with loop the first.
  function after(k) {
    if (shuffling && count > 1) {
      var other = Math.floor(Math.random() * (count - 1));
      return other >= k ? other + 1 : other;
    }
    if (k + 1 < count) return k + 1;
    return looping ? 0 : null;
  }

  function show(k, fade) {
    var made = prepare(k);
    ahead = null;
    swapping = made;
    var wait = new Promise(function (resolve) { setTimeout(resolve, 3000); });
    Promise.race([made.ready, wait]).then(function () {
      if (swapping !== made) return;
      swapping = null;
      zoom = null;
      clearTimeout(clickTimer);
      root.removeAttribute("data-zoom");
      // The slide shown last; any still fading out before it goes now.
      var mains = document.querySelectorAll("main");
      var old = mains[mains.length - 1];
      for (var m = 0; m < mains.length - 1; m++) mains[m].remove();
      var e = entry(k);
      old.style.setProperty("--slide-bg", getComputedStyle(body).backgroundColor);
      // A slide still fading in is made whole first: the next one fades in over the picture,
      // never over the background showing through it.
      old.style.animation = "none";
      made.main.style.setProperty("--slide-bg", colour(e[6]));
      if (!fade) made.main.className = made.main.className.replace("fade", "").trim();
      old.after(made.main);
      var done = function () {
        if (old.parentNode) old.remove();
      };
      var fading = fade && getComputedStyle(made.main).animationName !== "none";
      if (fading) {
        made.main.addEventListener("animationend", done, { once: true });
        made.main.addEventListener("animationcancel", done, { once: true });
      } else {
        done();
      }
      if (shown[shown.length - 1] !== k) shown.push(k);
      if (shown.length > 1000) shown.shift();
      current = k;
      tell(k);
      page.bind(made.main, {
        next: nextAddress(k),
        prev: k > 0 ? address(k - 1) : null,
        wait: e[4] === null ? null : seconds(e[4]),
      });
      restartProgress();
      if (k + 1 < count) {
        load(k + 1, function () {
          if (current === k && entry(k + 1)) ahead = prepare(k + 1);
        });
      }
    });
  }

  function guard() {
    if (guarded) return;
    guarded = true;
    try {
      history.pushState({ vistrelleGuard: true }, "");
    } catch {
      guarded = false;
    }
  }
  // Back within the show goes to the slide before, and pauses.
  window.addEventListener("popstate", function (event) {
    if (!running || (event.state && event.state.vistrelleGuard)) return;
    // An address changed by hand to another slide's fragment: that slide.
    var asked = slideFromHash(location.hash);
    if (!event.state && asked !== null && asked < count) {
      load(asked, function () {
        if (entry(asked)) show(asked, false);
      });
      return;
    }
    guarded = false;
    if (current > 0) {
      page.setPaused(true);
      // The slide before may lie in a piece not loaded (the page opened at a piece's first).
      var before = current - 1;
      load(before, function () {
        if (entry(before)) show(before, false);
      });
    }
    guard();
  });

  function begin() {
    if (count === null || !entry(current)) return;
    running = true;
    root.classList.add("player");
    root.setAttribute("data-order", "order");
    document.head.appendChild(style);
    // Beside the controls, not in them: a show that waits for a person has no pause control
    // to show, and still its counter.
    body.append(counter, progress);
    var own = document.querySelector("main");
    if (own) {
      own.style.setProperty("--slide-bg", getComputedStyle(body).backgroundColor);
      if (entry(current)[8]) own.classList.add("fit");
    }
    var asked = slideFromHash(location.hash);
    if (asked !== null && asked !== current && asked < count) {
      load(asked, function () {
        if (entry(asked)) show(asked, false);
      });
    } else {
      tell(current);
      restartProgress();
      if (current + 1 < count) {
        load(current + 1, function () {
          if (entry(current + 1)) ahead = prepare(current + 1);
        });
      }
    }
  }
  load(current, begin);

  return {
    move: function (to, byPerson) {
      if (!running) return false;
      var k = slideFromAddress(to);
      if (k === null) return false;
      // A move on (the timer, the end of a clip, a key, a click or a swipe) goes where loop and
      // shuffle say; a move back in shuffle to the slide shown before.
      if (k === current + 1 && (shuffling || (looping && k >= count))) {
        var then = after(current);
        if (then === null) return false;
        k = then;
      } else if (k === current - 1 && shuffling && shown.length > 1) {
        shown.pop();
        k = shown.pop();
      }
      if (k >= count) return false;
      if (byPerson) guard();
      load(k, function () {
        if (entry(k)) show(k, true);
        else location.href = to;
      });
      return true;
    },
    // The page's timer was set again (a move, a pause, a play): the progress line follows.
    key: function (action) {
      if (!running) return false;
      if (action === "help") toggleHelp();
      if (action === "loop") looping = !looping;
      if (action === "shuffle") shuffling = !shuffling;
      if (action === "zoomIn" || action === "zoomOut") zoomBy(action === "zoomIn" ? 1 : -1);
      root.setAttribute("data-order", (shuffling ? "shuffle" : "order") + (looping ? " loop" : ""));
      return true;
    },
    // Whether the picture is zoomed, when a swipe pans it instead of moving on.
    zoomed: function () {
      return zoom !== null;
    },
    armed: function () {
      if (running) restartProgress();
    },
  };
}
