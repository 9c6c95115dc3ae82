// Draws the page's Mermaid diagrams (blocks of class "mermaid").
(function () {
    var darkThemes = ['dusk_theme', 'night_theme', 'black_theme'];
    var script = document.createElement('script');
    script.src = gResourcePath + 'mermaid/mermaid.min.js';
    script.async = false;
    script.onload = function () {
        mermaid.initialize({
            startOnLoad: false,
            securityLevel: 'strict',
            theme: darkThemes.indexOf(gAppTheme) >= 0 ? 'dark' : 'default'
        });
        mermaid.init();
    };
    document.head.appendChild(script);
})();
