// Moves the page to the place the editor shows. The behaviour arrives as a
// quoted integer: '1' scrolls smoothly, anything else jumps.
function scrollBehaviourFor(behaviour) {
    return String(behaviour) === '1' ? 'smooth' : 'auto';
}

function scrollableHeight() {
    var root = document.scrollingElement || document.documentElement;
    return Math.max(0, root.scrollHeight - window.innerHeight);
}

// p is 0.0 (the top) or 1.0 (the bottom).
function scrollToPercentage(p, behaviour) {
    var ratio = Math.min(1, Math.max(0, Number(p) || 0));
    window.scrollTo({ top: ratio * scrollableHeight(), behavior: scrollBehaviourFor(behaviour) });
    return true;
}

// r is the editor's middle line as a share of its lines: that share of the
// page comes to the middle of the window.
function scrollToRatio(r, behaviour) {
    var ratio = Math.min(1, Math.max(0, Number(r) || 0));
    var root = document.scrollingElement || document.documentElement;
    var top = ratio * root.scrollHeight - window.innerHeight / 2;
    top = Math.min(scrollableHeight(), Math.max(0, top));
    window.scrollTo({ top: top, behavior: scrollBehaviourFor(behaviour) });
    return true;
}

// The page's position, 0 at the top to 1 at the bottom.
function getScrollPercentage() {
    var height = scrollableHeight();
    if (height <= 0)
        return 0;
    return Math.min(1, Math.max(0, window.scrollY / height));
}
