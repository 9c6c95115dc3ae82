<script id='loadHighlight' nonce='<!--SCRIPT_NONCE-->'>
// Colours the page's code blocks with highlight.js; a block without a
// language (class "nohighlight") stays as it is. The blocks are coloured a
// slice at a time between frames, so that a long document shows at once and
// the page stays responsive while the rest is coloured.
(function () {
    var darkThemes = ['dusk_theme', 'night_theme', 'black_theme'];
    var style = document.createElement('link');
    style.rel = 'stylesheet';
    style.href = gResourcePath + 'highlight/styles/'
        + (darkThemes.indexOf(gAppTheme) >= 0 ? 'github-dark' : 'github') + '.min.css';
    document.head.appendChild(style);

    var script = document.createElement('script');
    script.src = gResourcePath + 'highlight/highlight.min.js';
    script.async = false;
    script.onload = function () {
        hljs.configure({ ignoreUnescapedHTML: true });
        var highlightElement = hljs.highlightElement;
        var blocks = [];
        var next = 0;
        var scheduled = false;
        function colourSome() {
            scheduled = false;
            var until = performance.now() + 12;
            while (next < blocks.length && performance.now() < until) {
                var block = blocks[next++];
                if (block.isConnected && !block.dataset.highlighted)
                    highlightElement(block);
            }
            if (next < blocks.length) {
                scheduled = true;
                setTimeout(colourSome, 0);
            }
        }
        hljs.highlightAll = function () {
            blocks = Array.prototype.slice.call(document.querySelectorAll('pre code:not(.nohighlight)'));
            next = 0;
            if (!scheduled) {
                scheduled = true;
                setTimeout(colourSome, 0);
            }
        };
        hljs.highlightAll();
    };
    document.head.appendChild(script);
})();
</script>
