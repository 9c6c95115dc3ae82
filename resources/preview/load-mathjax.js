// Typesets the page's formulas with the app's copy of MathJax. The writer
// puts each formula in a span of class "math" between \( \) or \[ \].
window.MathJax = {
    tex: {
        inlineMath: [['\\(', '\\)']],
        displayMath: [['\\[', '\\]']],
        tags: gShowTags,
        tagSide: gTagsSide,
        // Every TeX package is in the combined file: a formula cannot make
        // the page load a script by naming one.
        require: { defaultAllow: false }
    },
    chtml: {
        scale: gScaleValue,
        fontURL: 'diduduv-font:///mathjax'
    },
    options: {
        enableMenu: false
    },
    startup: {
        // The formulas are the writer's math spans: MathJax looks in those
        // only, not through the whole page's text.
        typeset: false,
        ready: function () {
            MathJax.startup.defaultReady();
            var typeset = MathJax.typeset;
            MathJax.typeset = function (elements) {
                return typeset(elements || Array.prototype.slice.call(document.querySelectorAll('span.math')));
            };
            MathJax.startup.promise.then(function () {
                MathJax.typeset();
            });
        }
    }
};

(function () {
    var script = document.createElement('script');
    script.src = gResourcePath + 'mathjax/tex-chtml-full.js';
    script.async = false;
    document.head.appendChild(script);
})();
