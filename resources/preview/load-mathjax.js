// Typesets the page's formulas with the app's copy of MathJax. The writer
// puts each formula in a span of class "math" between \( \) or \[ \].
window.MathJax = {
    tex: {
        inlineMath: [['\\(', '\\)']],
        displayMath: [['\\[', '\\]']],
        // With numbering off, the equations a \label names are numbered all
        // the same: a reference to one shows its number.
        tags: gShowTags === 'none' ? 'labelled' : gShowTags,
        tagSide: gTagsSide,
        packages: { '[+]': ['references', 'outside-tables'] },
        // The commands the LaTeX and Word exports build that no package of
        // MathJax defines (in a formula), as what they show.
        macros: {
            bm: ['\\boldsymbol{#1}', 1],
            emph: ['\\textit{#1}', 1]
        },
        // Text-mode commands (\textdegree...) in \text{...}, as in LaTeX.
        textmacros: { packages: { '[+]': ['textcomp', 'text-logos'] } },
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
            defineReferences();
            defineWhatLatexTakes();
            MathJax.startup.defaultReady();
            var typeset = MathJax.typeset;
            MathJax.typeset = function (elements) {
                return elements ? typeset(elements) : typesetPage(typeset);
            };
            MathJax.startup.promise.then(function () {
                MathJax.typeset();
            });
        }
    }
};

// The tagging of the "labelled" setting, and \label, \ref and \eqref as the
// page needs them: a reference never shows MathJax's "???".
function defineReferences() {
    var tex = MathJax._.input.tex;
    var AbstractTags = tex.Tags.AbstractTags;
    var BaseMethods = tex.base.BaseMethods.default;
    var ParseUtil = tex.ParseUtil.default;

    // Numbers only what a \label names: a numbered environment's labelled
    // line, or a display with a label of its own. (MathJax's classes are
    // functions of the older kind, which MathJax calls as such.)
    function LabelledTags() {
        AbstractTags.apply(this, arguments);
    }
    LabelledTags.prototype = Object.create(AbstractTags.prototype);
    LabelledTags.prototype.constructor = LabelledTags;
    LabelledTags.prototype.autoTag = function () {
        if (this.label)
            AbstractTags.prototype.autoTag.call(this);
    };
    LabelledTags.prototype.finalize = function (node, env) {
        if (env.display && !this.currentTag.env && this.currentTag.tag == null && this.label
            && !this.currentTag.noTag && !this.history.some(function (tag) { return tag.taggable; }))
            return this.enTag(node, this.getTag(true));
        return AbstractTags.prototype.finalize.call(this, node, env);
    };

    function message(parser, text) {
        parser.Push(parser.create('node', 'merror', ParseUtil.internalMath(parser, text)));
    }

    var methods = {
        // A formula that refers ahead is typeset again once the page's labels
        // are known; on that pass its own labels number its lines again.
        Label: function (parser, name) {
            if (!parser.tags.refUpdate)
                return BaseMethods.HandleLabel(parser, name);
            var label = parser.GetArgument(name);
            if (label !== '')
                parser.tags.label = label;
        },
        Reference: function (parser, name, eqref) {
            var tags = parser.tags;
            var start = parser.i;
            var label = parser.GetArgument(name);
            var known = tags.allLabels[label] || tags.labels[label];
            // A label of an equation "\nonumber" leaves without a number
            // has an id but no tag.
            var numbered = known && known.id !== '' && known.tag !== '';
            if (numbered || !tags.refUpdate) {
                if (!numbered)
                    tags.redo = true;
                parser.i = start;
                return BaseMethods.HandleRef(parser, name, eqref);
            }
            message(parser, known ? '(' + label + ' has no number)' : '(no formula is labelled ' + label + ')');
        }
    };
    new tex.SymbolMap.CommandMap('references', {
        label: 'Label',
        ref: ['Reference', false],
        eqref: ['Reference', true]
    }, methods);
    tex.Configuration.Configuration.create('references', {
        handler: { macro: ['references'] },
        tags: { labelled: LabelledTags },
        // Before the base and AMS packages, whose commands these replace.
        priority: 1
    });
}

// Commands LaTeX takes where MathJax's own give an error: \hfill and
// \hfil outside an array (they fill nothing, as in a display) and
// \vdotswithin outside an alignment (its dots over the argument's room);
// \TeX and \LaTeX in a text, as in a formula.
function defineWhatLatexTakes() {
    var tex = MathJax._.input.tex;
    var BaseMethods = tex.base.BaseMethods.default;
    var TexParser = tex.TexParser.default;
    var inTable = function (parser) {
        return Array.isArray(parser.stack.Top().table);
    };
    // Inside a table, MathJax's own methods (a false result hands the
    // command on to them).
    new tex.SymbolMap.CommandMap('outside-tables', {
        hfill: 'Fill',
        hfil: 'Fill',
        vdotswithin: 'DotsWithin'
    }, {
        Fill: function (parser) {
            return inTable(parser) ? false : undefined;
        },
        DotsWithin: function (parser, name) {
            if (inTable(parser))
                return false;
            var room = parser.GetArgument(name);
            parser.Push(new TexParser('\\mathrlap{\\vdots}\\hphantom{' + room + '}', parser.stack.env,
                                      parser.configuration).mml());
        }
    });
    tex.Configuration.Configuration.create('outside-tables', {
        handler: { macro: ['outside-tables'] },
        priority: 1
    });
    new tex.SymbolMap.CommandMap('text-logos', {
        TeX: ['Macro', '$\\TeX$'],
        LaTeX: ['Macro', '$\\LaTeX$']
    }, { Macro: BaseMethods.Macro });
    tex.Configuration.Configuration.create('text-logos', {
        handler: { macro: ['text-logos'] },
        priority: 1
    });
}

// Every formula of the page. When numbers or references are in play, a
// formula added or removed changes what the others show: the whole page is
// typeset again from the formulas' sources, in order, so numbers run on and
// every reference finds its label. Otherwise only new formulas are typeset.
var drawnFormulas = 0;
function typesetPage(typeset) {
    var formulas = Array.prototype.slice.call(document.querySelectorAll('span.math'));
    var fresh = 0;
    var referring = gShowTags !== 'none';
    formulas.forEach(function (formula) {
        if (formula.diduduvSource === undefined) {
            formula.diduduvSource = formula.textContent;
            ++fresh;
        }
        referring = referring || /\\(label|ref|eqref)(?![A-Za-z])/.test(formula.diduduvSource);
    });
    if (referring && (fresh > 0 || formulas.length !== drawnFormulas)) {
        formulas.forEach(function (formula) {
            if (formula.querySelector('mjx-container'))
                formula.textContent = formula.diduduvSource;
        });
        MathJax.typesetClear();
        MathJax.texReset();
    }
    drawnFormulas = formulas.length;
    return typeset(formulas);
}

(function () {
    var script = document.createElement('script');
    script.src = gResourcePath + 'mathjax/tex-chtml-full.js';
    script.async = false;
    document.head.appendChild(script);
})();
