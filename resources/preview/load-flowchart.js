// Draws the page's flowcharts (blocks of class "flow" or "flowchart") with
// flowchart.js over Raphael. loadFlowchart() draws the blocks not drawn yet;
// called before the libraries are in, it draws once they are.
(function () {
    var darkThemes = ['dusk_theme', 'night_theme', 'black_theme'];
    var dark = darkThemes.indexOf(gAppTheme) >= 0;
    var ready = false;
    var options = {
        'yes-text': gYesText,
        'no-text': gNoText,
        'line-width': 2,
        'font-size': 14,
        'font-family': 'sans-serif',
        'line-color': dark ? '#d0d0d0' : '#333333',
        'element-color': dark ? '#d0d0d0' : '#333333',
        'font-color': dark ? '#eeeeee' : '#222222',
        'fill': dark ? '#2a2e35' : '#ffffff'
    };

    window.loadFlowchart = function () {
        if (!ready)
            return;
        var blocks = document.querySelectorAll('div.flow, div.flowchart');
        for (var i = 0; i < blocks.length; i++) {
            var block = blocks[i];
            if (block.getAttribute('data-processed'))
                continue;
            block.setAttribute('data-processed', 'true');
            var code = block.textContent;
            block.textContent = '';
            try {
                flowchart.parse(code).drawSVG(block, options);
            } catch (error) {
                block.textContent = code;
                block.classList.add('flow-error');
            }
        }
    };

    function add(path, onload) {
        var script = document.createElement('script');
        script.src = gResourcePath + path;
        script.async = false;
        if (onload)
            script.onload = onload;
        document.head.appendChild(script);
    }
    add('raphael/raphael.min.js');
    add('flowchart/flowchart.js', function () {
        ready = true;
        loadFlowchart();
    });
})();
