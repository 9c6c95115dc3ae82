// Lays the page out for paper. The print formatter runs it just before the
// page is printed, with the width of the paper's text in CSS pixels; what it
// sets, print.css reads in print only, so the page on screen stays as it is.
//
// Tables: one no wider than the line stays as it is. One wider gets smaller
// type, down to 7 points, where that makes it fit, and is scaled as a whole
// where even that does not; its cells never break inside a word or a
// figure. A column of running text is at least 8 ems wide, so that it reads
// a few words a line.
//
// Headings: the engine that prints does not keep a heading with the block
// after it, so a heading and a table, code or picture after it are wrapped
// together in a block that does not break.
(function (lineWidth) {
    'use strict';
    var content = document.getElementById('content');
    if (!content || !(lineWidth > 0))
        return;
    var smallestSize = 7 * 96 / 72; // 7 points in CSS pixels
    var shortCell = 11; // ems: a column with a wider cell on one line holds running text

    function each(list, action) { Array.prototype.forEach.call(list, action); }

    // The left and right edges of an element's content.
    function contentEdges(element) {
        var box = element.getBoundingClientRect(), style = getComputedStyle(element);
        return {
            left: box.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft),
            right: box.right - parseFloat(style.borderRightWidth) - parseFloat(style.paddingRight)
        };
    }

    // The cells of a table's rows, each with the column it starts in.
    function cellsByColumn(table) {
        var cells = [];
        each(table.rows, function (row) {
            var column = 0;
            each(row.cells, function (cell) {
                cells.push({ cell: cell, column: column, span: cell.colSpan || 1 });
                column += cell.colSpan || 1;
            });
        });
        return cells;
    }

    function fitTable(table, holder) {
        table.style.removeProperty('--paper-font-size');
        table.style.removeProperty('--paper-zoom');
        each(table.querySelectorAll('.paper-text'), function (cell) { cell.classList.remove('paper-text'); });
        // The copy's box, which a scale does not change, is measured by the
        // box around it, which holds it as scaled.
        var copy = table.cloneNode(true), around = document.createElement('div');
        around.style.display = 'inline-block';
        around.appendChild(copy);
        holder.appendChild(around);
        function width() { return around.getBoundingClientRect().width; }
        var size = parseFloat(getComputedStyle(copy).fontSize);

        // Each column as wide as its widest cell on one line: the columns of
        // running text are those wider than a short cell.
        holder.style.width = '100000px';
        var widths = [];
        cellsByColumn(copy).forEach(function (entry) {
            if (entry.span === 1)
                widths[entry.column] = Math.max(widths[entry.column] || 0, entry.cell.getBoundingClientRect().width);
        });
        var copies = cellsByColumn(copy), originals = cellsByColumn(table);
        copies.forEach(function (entry, index) {
            if (entry.span === 1 && widths[entry.column] > shortCell * size) {
                entry.cell.classList.add('paper-text');
                originals[index].cell.classList.add('paper-text');
            }
        });

        // The table at its narrowest: no cell narrower than its widest word.
        holder.style.width = '0';
        var parent = contentEdges(table.parentElement), line = contentEdges(content);
        var available = lineWidth - (parent.left - line.left) - (line.right - parent.right);
        var narrowest = width();
        if (narrowest > available) {
            // Paper sets small type a little wider than the screen measures
            // it: a table fitted is fitted to a little less than the line.
            available *= 0.97;
            var fitted = Math.max(smallestSize, size * available / narrowest);
            // Borders keep their width: a step smaller until it fits.
            for (var step = 0; step < 20; ++step) {
                copy.style.fontSize = fitted + 'px';
                narrowest = width();
                if (narrowest <= available || fitted <= smallestSize)
                    break;
                fitted = Math.max(smallestSize, fitted * Math.min(0.99, available / narrowest));
            }
            table.style.setProperty('--paper-font-size', fitted + 'px');
            // Type this small is not drawn quite in proportion: the scaled
            // table is measured as well.
            var zoom = 1;
            for (var round = 0; round < 20 && narrowest > available; ++round) {
                zoom *= Math.min(0.995, available / narrowest);
                copy.style.zoom = String(zoom);
                narrowest = width();
            }
            if (zoom < 1)
                table.style.setProperty('--paper-zoom', String(zoom));
        }
        holder.removeChild(around);
    }

    // What a heading keeps with it: a block that does not break.
    function keepsWithHeading(element) {
        return element && element.matches('table, pre, figure, blockquote, .mermaid, .flow, .flowchart');
    }

    function keepHeadings() {
        each(content.querySelectorAll('.paper-keep'), function (keep) {
            while (keep.firstChild)
                keep.parentNode.insertBefore(keep.firstChild, keep);
            keep.parentNode.removeChild(keep);
        });
        var children = Array.prototype.slice.call(content.children);
        for (var i = 0; i < children.length; ++i) {
            if (!/^H[1-6]$/.test(children[i].tagName))
                continue;
            // A run of headings and the block after them.
            var last = i;
            while (last + 1 < children.length && /^H[1-6]$/.test(children[last + 1].tagName))
                ++last;
            if (!keepsWithHeading(children[last + 1])) {
                i = last;
                continue;
            }
            var keep = document.createElement('div');
            keep.className = 'paper-keep';
            content.insertBefore(keep, children[i]);
            for (var j = i; j <= last + 1; ++j)
                keep.appendChild(children[j]);
            i = last + 1;
        }
    }

    var holder = document.createElement('div');
    holder.className = 'paper-measure';
    holder.style.cssText = 'position: absolute; left: -200000px; top: 0; width: 0; visibility: hidden;';
    content.appendChild(holder);
    try {
        each(content.querySelectorAll('table'), function (table) {
            if (!holder.contains(table))
                fitTable(table, holder);
        });
    } finally {
        content.removeChild(holder);
    }
    keepHeadings();
})
