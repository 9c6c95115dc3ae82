// Lays the page out for paper. The print formatter runs it just before the
// page is printed, with the width of the paper's text in CSS pixels, upright
// and turned; what it sets, print.css reads in print only, so the page on
// screen stays as it is. It gives the page's runs of upright and turned
// pages, each true where turned, and marks each block of the page with the
// run it is in. Run with a width of 0 it undoes what it did, so that the
// page's blocks are the preview's own again.
//
// Tables: one no wider than the line stays as it is. One wider gets smaller
// type, down to 7 points, where that makes it fit. One that does not fit
// even so goes on pages of the paper turned, in type as large as fits
// there; one too wide even for those is set in groups of its columns, each
// repeating the first column, and is scaled as a whole only where two
// columns alone do not fit. Its cells never break inside a word or a
// figure. A column of running text is at least 8 ems wide, so that it reads
// a few words a line.
//
// Headings: the engine that prints does not keep a heading with the block
// after it, so a heading and a table, code or picture after it are wrapped
// together in a block that does not break.
//
// Disclosures: on paper every part of the document shows, so a closed
// <details> is opened for the printout (and closed again after it).
(function (lineWidth, turnedLineWidth, pageHeight, turnedPageHeight) {
    'use strict';
    var content = document.getElementById('content');
    if (!content)
        return [false];
    var smallestSize = 7 * 96 / 72; // 7 points in CSS pixels
    var shortCell = 11; // ems: a column with a wider cell on one line holds running text
    var mostColumnGroups = 16; // a table's rows are repeated for each group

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

    // Sets a table in the largest type, down to the smallest, in which it
    // fits `lineWidth`, and scales it as a whole where even that does not.
    // Gives whether it fits without scaling, and the width of each column
    // at its narrowest in the smallest type.
    function fitTable(table, holder, lineWidth) {
        table.style.removeProperty('--paper-font-size');
        table.style.removeProperty('--paper-zoom');
        each(table.querySelectorAll('.paper-text'), function (cell) { cell.classList.remove('paper-text'); });
        // The copy's box, which a scale does not change, is measured by the
        // box around it, which holds it as scaled.
        var copy = table.cloneNode(true), around = document.createElement('div');
        copy.classList.remove('paper-grouped', 'paper-group');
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
        var frame = table.parentElement.classList.contains('paper-groups') ? table.parentElement.parentElement
                                                                           : table.parentElement;
        var parent = contentEdges(frame), line = contentEdges(content);
        var available = lineWidth - (parent.left - line.left) - (line.right - parent.right);
        var narrowest = width(), fits = true, columns = [];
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
            fits = narrowest <= available;
            if (!fits) {
                cellsByColumn(copy).forEach(function (entry) {
                    if (entry.span === 1)
                        columns[entry.column] = Math.max(columns[entry.column] || 0,
                                                         entry.cell.getBoundingClientRect().width);
                });
                columns.spare = available - narrowest;
            }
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
        // As tall as it is set on the line.
        holder.style.width = available + 'px';
        var height = around.getBoundingClientRect().height;
        holder.removeChild(around);
        return { fits: fits, columns: columns, height: height };
    }

    // Where a table does not fit the line even in the smallest type: groups
    // of its columns, each fitting beside the first column, which every group
    // repeats, as the Word export parts them. Each group is the column after
    // its last; a single group where the columns are too few to part.
    function columnGroups(columns, spare) {
        var count = columns.length;
        if (count < 3)
            return [count];
        var total = 0;
        columns.forEach(function (width) { total += width || 0; });
        var room = total + spare - (columns[0] || 0);
        function part(cap, byRoom) {
            var ends = [], inGroup = 0, used = 0;
            for (var c = 1; c < count; ++c) {
                var width = columns[c] || 0;
                if (inGroup > 0 && ((byRoom && used + width > room) || inGroup === cap)) {
                    ends.push(c);
                    used = 0;
                    inGroup = 0;
                }
                used += width;
                ++inGroup;
            }
            ends.push(count);
            return ends;
        }
        var ends = part(count, true);
        if (ends.length > mostColumnGroups)
            return part(Math.ceil((count - 1) / mostColumnGroups), false);
        // As many groups, holding as even a share of the columns as they can.
        var even = part(Math.ceil((count - 1) / ends.length), true);
        return even.length === ends.length ? even : ends;
    }

    // A copy of the table of its first column and the columns from `start`
    // to `end`; a cell spanning columns of both keeps the ones in the group.
    function groupTable(table, start, end) {
        var group = table.cloneNode(true);
        group.classList.remove('paper-grouped', 'paper-turned');
        group.classList.add('paper-group');
        group.removeAttribute('id');
        each(group.querySelectorAll('[id]'), function (element) { element.removeAttribute('id'); });
        each(group.rows, function (row) {
            var column = 0;
            Array.prototype.slice.call(row.cells).forEach(function (cell) {
                var span = cell.colSpan || 1, from = column, to = column + span, kept = 0;
                column = to;
                for (var c = from; c < to; ++c)
                    kept += c === 0 || (c >= start && c < end) ? 1 : 0;
                if (kept === 0)
                    row.removeChild(cell);
                else
                    cell.colSpan = kept;
            });
        });
        return group;
    }

    // A table too wide for the line is set on a turned page; too wide even
    // for that, in groups of its columns, each on the turned page.
    // A table longer than its page breaks between rows.
    function layOutTable(table, holder) {
        function markLong(element, height, page) {
            element.classList.toggle('paper-long', height > page);
        }
        var upright = fitTable(table, holder, lineWidth);
        markLong(table, upright.height, pageHeight);
        if (upright.fits || !(turnedLineWidth > lineWidth))
            return;
        var turned = fitTable(table, holder, turnedLineWidth);
        table.classList.add('paper-turned');
        markLong(table, turned.height, turnedPageHeight);
        if (turned.fits)
            return;
        var ends = columnGroups(turned.columns, turned.columns.spare);
        if (ends.length < 2)
            return;
        var groups = document.createElement('div');
        groups.className = 'paper-groups paper-turned';
        table.parentNode.insertBefore(groups, table.nextSibling);
        var start = 1;
        ends.forEach(function (end) {
            var group = groupTable(table, start, end);
            groups.appendChild(group);
            markLong(group, fitTable(group, holder, turnedLineWidth).height, turnedPageHeight);
            start = end;
        });
        table.classList.add('paper-grouped');
    }

    // What a heading keeps with it: a block that does not break, or the
    // column groups of a table, which stand in for it on paper.
    function keepsWithHeading(element) {
        return element && element.matches('table, pre, figure, blockquote, .mermaid, .flow, .flowchart');
    }

    function keepHeadings() {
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
            var block = last + 1;
            if (children[block].classList.contains('paper-grouped') && children[block + 1] &&
                children[block + 1].classList.contains('paper-groups'))
                ++block;
            // A block longer than a page cannot be kept whole with its
            // heading: it breaks where it must, and the heading keeps the
            // room for its first lines below it.
            var tooLong = children[block].matches('.paper-long') || !!children[block].querySelector('.paper-long');
            if (!tooLong && !children[block].matches('table') &&
                children[block].getBoundingClientRect().height > pageHeight) {
                children[block].classList.add('paper-long');
                tooLong = true;
            }
            if (tooLong) {
                i = block;
                continue;
            }
            var keep = document.createElement('div');
            keep.className = 'paper-keep';
            content.insertBefore(keep, children[i]);
            for (var j = i; j <= block; ++j)
                keep.appendChild(children[j]);
            i = block;
        }
    }

    function openDetails() {
        each(content.querySelectorAll('details:not([open])'), function (details) {
            details.classList.add('paper-opened');
            details.open = true;
        });
    }

    // What an earlier layout made goes first: the page may have been printed
    // before.
    function undoLayout() {
        each(content.querySelectorAll('details.paper-opened'), function (details) {
            details.classList.remove('paper-opened');
            details.open = false;
        });
        each(content.querySelectorAll('.paper-groups'), function (groups) { groups.parentNode.removeChild(groups); });
        each(content.querySelectorAll('.paper-keep'), function (keep) {
            while (keep.firstChild)
                keep.parentNode.insertBefore(keep.firstChild, keep);
            keep.parentNode.removeChild(keep);
        });
        each(content.querySelectorAll('.paper-turned, .paper-grouped, .paper-elsewhere, .paper-long'), function (element) {
            element.classList.remove('paper-turned', 'paper-grouped', 'paper-elsewhere', 'paper-long');
        });
        each(content.children, function (child) { child.removeAttribute('data-paper-run'); });
    }

    // The blocks of the page in runs of upright and turned pages: each block
    // is marked with its run, and each run is told by whether it is turned.
    function pageRuns() {
        var runs = [];
        each(content.children, function (child) {
            var turned = child.matches('.paper-turned') || !!child.querySelector('.paper-turned');
            if (runs.length === 0 || runs[runs.length - 1] !== turned)
                runs.push(turned);
            child.setAttribute('data-paper-run', String(runs.length - 1));
        });
        return runs.length > 0 ? runs : [false];
    }

    undoLayout();
    if (!(lineWidth > 0))
        return [false];
    openDetails();
    var holder = document.createElement('div');
    holder.className = 'paper-measure';
    holder.style.cssText = 'position: absolute; left: -200000px; top: 0; width: 0; visibility: hidden;';
    content.appendChild(holder);
    try {
        each(content.querySelectorAll('table'), function (table) {
            if (!holder.contains(table))
                layOutTable(table, holder);
        });
    } finally {
        content.removeChild(holder);
    }
    keepHeadings();
    return pageRuns();
})
