<script id='loadHighlight' nonce='<!--SCRIPT_NONCE-->'>
// Colours the page's code blocks with highlight.js; a block without a
// language (class "nohighlight") stays as it is.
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
        hljs.highlightAll();
    };
    document.head.appendChild(script);
})();
</script>
