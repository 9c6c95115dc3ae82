// The preview's plug-in scripts: the page globals that carry the settings,
// the loader of each plug-in, scroll synchronisation and the image reload;
// and the script of the body update.
#include "preview/MarkdownUtilities.h"

#include "preview/PreviewSchemeHandler.h"
#include "settings/Preferences.h"
#include "settings/ThemeManager.h"

#include <QFile>

namespace {

// A loader file of the app's resources; empty when it cannot be read.
QString loaderText(const char *name)
{
    QFile file(QStringLiteral(":/preview/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString scriptOpening(const char *id, const QString &nonce)
{
    return QStringLiteral("<script id='%1' nonce='%2'>").arg(QLatin1String(id), nonce);
}

// A loader file in its script element, after the page globals it needs;
// empty when the file cannot be read.
QString loaderPart(const char *id, const QString &nonce, const char *file, const QString &globals, bool lineFeedAfter)
{
    const QString loader = loaderText(file);
    if (loader.isEmpty())
        return {};
    return scriptOpening(id, nonce) + QLatin1Char('\n') + globals + loader + QStringLiteral("</script>")
        + (lineFeedAfter ? QStringLiteral("\n") : QString());
}

} // namespace

QString MarkdownUtilities::resourcePath()
{
    return QLatin1String(PreviewSchemeHandler::libraryScheme) + QStringLiteral(":///");
}

QString MarkdownUtilities::escapedForScriptString(const QString &text)
{
    QString result;
    result.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            result += QLatin1String("\\\\");
            break;
        case '\'':
            result += QLatin1String("\\'");
            break;
        case '"':
            result += QLatin1String("\\\"");
            break;
        case '\n':
            result += QLatin1String("\\n");
            break;
        case '\r':
            result += QLatin1String("\\r");
            break;
        // Neither "</script>" nor "<!--" may appear inside a script element.
        case '<':
            result += QLatin1String("\\x3C");
            break;
        case '>':
            result += QLatin1String("\\x3E");
            break;
        case 0x2028:
            result += QLatin1String("\\u2028");
            break;
        case 0x2029:
            result += QLatin1String("\\u2029");
            break;
        default:
            result += c;
            break;
        }
    }
    return result;
}

QString MarkdownUtilities::loadScriptsForExport(bool exporting, const QString &nonce)
{
    return loadScriptsForExport(exporting, nonce, ThemeManager::previewThemeClass());
}

QString MarkdownUtilities::loadScriptsForExport(bool exporting, const QString &nonce, const QString &themeClass)
{
    QString block = scriptOpening("rootVars", nonce) + QLatin1Char('\n');
    block +=
        QStringLiteral("const gResourcePath = '") + escapedForScriptString(resourcePath()) + QStringLiteral("';\n");
    block += QStringLiteral("const gAppTheme = '") + escapedForScriptString(themeClass) + QStringLiteral("';\n");
    block += QStringLiteral("</script>\n");
    const QString parts[] = {
        loadMathJaxScript(nonce),
        loadMermaidScript(nonce),
        loadFlowchartScript(nonce),
        loadHighlightScript(nonce),
        exporting ? QString() : loadScrollSyncScript(nonce),
        exporting ? QString() : reloadExternalImagesScript(nonce),
    };
    for (const QString &part : parts)
        block += part + QLatin1Char('\n');
    return block;
}

QString MarkdownUtilities::loadMathJaxScript(const QString &nonce)
{
    if (!Preferences::mathEnabled())
        return {};
    const QString globals = QString::asprintf("let gScaleValue = %0.1f;\n", double(Preferences::mathScaling()))
        + (Preferences::mathTagsOnLeft() ? QStringLiteral("let gTagsSide = 'left';\n")
                                         : QStringLiteral("let gTagsSide = 'right';\n"))
        + (Preferences::mathAutoNumbering() ? QStringLiteral("let gShowTags = 'all';\n")
                                            : QStringLiteral("let gShowTags = 'none';\n"));
    return loaderPart("loadMathJax", nonce, "load-mathjax.js", globals, false);
}

QString MarkdownUtilities::loadFlowchartScript(const QString &nonce)
{
    if (!Preferences::flowchartEnabled())
        return {};
    // The words are the user's: an apostrophe (French, Italian) or a "<"
    // must not end the string or the script element.
    const QString globals = QStringLiteral("const gYesText = '")
        + escapedForScriptString(Preferences::flowchartYesWord()) + QStringLiteral("';\nconst gNoText = '")
        + escapedForScriptString(Preferences::flowchartNoWord()) + QStringLiteral("';\n");
    return loaderPart("loadFlowchart", nonce, "load-flowchart.js", globals, false);
}

QString MarkdownUtilities::loadMermaidScript(const QString &nonce)
{
    if (!Preferences::mermaidEnabled())
        return {};
    return loaderPart("loadMermaid", nonce, "load-mermaid.js", QString(), true);
}

QString MarkdownUtilities::loadHighlightScript(const QString &nonce)
{
    if (!Preferences::highlightJsEnabled())
        return {};
    // The file is an HTML fragment with its own script elements; they get
    // the page's nonce.
    return loaderText("load-highlight.js").replace(QLatin1String("<!--SCRIPT_NONCE-->"), nonce);
}

QString MarkdownUtilities::loadScrollSyncScript(const QString &nonce)
{
    return loaderPart("ScrollSync-script", nonce, "scroll-sync.js", QString(), true);
}

QString MarkdownUtilities::reloadExternalImagesScript(const QString &nonce)
{
    // An image that did not load from the page's folder is asked for again
    // through the image scheme, which reads it where the app may. Web
    // images, inline data and images already asked for that way are left
    // alone.
    return scriptOpening("reloadImages", nonce)
        + QStringLiteral(R"(
function reloadImages() {
    var images = document.getElementsByTagName('img');
    for (var i = 0; i < images.length; i++) {
        var image = images[i];
        if (image.naturalWidth !== 0 && image.complete)
            continue;
        var source = image.getAttribute('src');
        if (!source || source.indexOf('http') === 0 || source.indexOf('data:') === 0
            || source.indexOf('%1:') === 0)
            continue;
        image.src = '%1:///' + source;
    }
}
window.addEventListener('load', reloadImages);
</script>)")
              .arg(QLatin1String(PreviewSchemeHandler::imageScheme));
}

QString MarkdownUtilities::escapedBodyForScript(const QString &html)
{
    QString escaped = html;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    escaped.remove(QLatin1Char('\r'));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    // Line and paragraph separators end a string in older script engines.
    escaped.replace(QChar(0x2028), QLatin1String("\\u2028"));
    escaped.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return escaped;
}

MarkdownUtilities::BodyPlugins MarkdownUtilities::BodyPlugins::current()
{
    return BodyPlugins{Preferences::mathEnabled(), Preferences::flowchartEnabled(), Preferences::highlightJsEnabled(),
                       Preferences::mermaidEnabled()};
}

namespace {

// Each plug-in renders on its own: one that is still loading, or fails,
// leaves the others their turn. The script's value is the list of failures.
void appendPluginCalls(QString &script, const MarkdownUtilities::BodyPlugins &plugins)
{
    const auto call = [&script](const QString &statement) {
        script += QStringLiteral("try { ") + statement
            + QStringLiteral(" } catch (error) { failures.push(String(error)); }\n");
    };
    call(QStringLiteral("reloadImages();"));
    if (plugins.math)
        call(QStringLiteral("MathJax.texReset(); MathJax.typeset();"));
    if (plugins.flowchart)
        call(QStringLiteral("loadFlowchart();"));
    if (plugins.highlight)
        call(QStringLiteral("hljs.highlightAll();"));
    if (plugins.mermaid)
        call(QStringLiteral("mermaid.init();"));
    script += QStringLiteral("return failures;\n})();");
}

} // namespace

QString MarkdownUtilities::bodyUpdateScript(const QString &html, const BodyPlugins &plugins)
{
    QString script = QStringLiteral("(function () {\nvar failures = [];\n");
    script += QStringLiteral("document.getElementById('content').innerHTML = '") + escapedBodyForScript(html)
        + QStringLiteral("';\n");
    // The blocks of an earlier update are gone.
    script += QStringLiteral("window.diduduvBody = null;\n");
    appendPluginCalls(script, plugins);
    return script;
}

QString MarkdownUtilities::bodyBlocksScript(const QString &shownId, const QString &newId, qsizetype start,
                                            qsizetype removed, const QStringList &inserted, const BodyPlugins &plugins)
{
    QString script = QStringLiteral("(function () {\nvar failures = [];\n");
    script += QStringLiteral("var content = document.getElementById('content');\nvar body = window.diduduvBody;\n");
    if (shownId.isEmpty()) {
        script += QStringLiteral("content.textContent = '';\nbody = window.diduduvBody = { id: '', nodes: [] };\n");
    } else {
        script += QStringLiteral("if (!body || body.id !== '") + shownId + QStringLiteral("') return ['")
            + QLatin1String(staleBodyAnswer) + QStringLiteral("'];\n");
    }
    script += QStringLiteral("var start = ") + QString::number(start) + QStringLiteral(", removed = ")
        + QString::number(shownId.isEmpty() ? 0 : removed) + QStringLiteral(";\nvar blocks = [");
    for (qsizetype index = 0; index < inserted.size(); ++index) {
        if (index > 0)
            script += QLatin1Char(',');
        script += QLatin1Char('\'') + escapedBodyForScript(inserted.at(index)) + QLatin1Char('\'');
    }
    // The blocks after the replaced ones stay: the new ones go before the
    // first of their nodes.
    script += QStringLiteral(R"(];
var before = null;
for (var i = start + removed; i < body.nodes.length && !before; i++)
    if (body.nodes[i].length) before = body.nodes[i][0];
for (var i = start; i < start + removed; i++)
    body.nodes[i].forEach(function (node) { node.remove(); });
var made = [];
var template = document.createElement('template');
for (var i = 0; i < blocks.length; i++) {
    template.innerHTML = blocks[i];
    made.push(Array.prototype.slice.call(template.content.childNodes));
    content.insertBefore(template.content, before);
}
Array.prototype.splice.apply(body.nodes, [start, removed].concat(made));
)");
    script += QStringLiteral("body.id = '") + newId + QStringLiteral("';\n");
    appendPluginCalls(script, plugins);
    return script;
}
