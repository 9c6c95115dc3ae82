// The preview page: template, core style sheet, the app's style sheets and
// the policy under which the page runs.
#include "preview/MarkdownUtilities.h"

#include "platform/BackgroundWork.h"
#include "preview/PreviewSchemeHandler.h"
#include "preview/WholeLetterFaces.h"
#include "settings/FontManager.h"
#include "settings/Preferences.h"
#include "settings/PreviewOptions.h"
#include "settings/ThemeManager.h"

#include <QFile>
#include <QPointer>
#include <QRandomGenerator>

namespace {

// A marker that the template lacks is passed over without an error, and the part meant for it is
// missing from the page.
const char cssPlaceholder[] = "<!--CSS_STYLE_CONTENT-->";
const char titlePlaceholder[] = "<!--TITLE_CONTENT-->";
const char themePlaceholder[] = "<!--STYLE_SELECTOR_CONTENT-->";
// This must stay an array, not a pointer, because fillTemplate takes the marker's length from
// sizeof.
const char bodyPlaceholder[] = "<!--BODY_CONTENT-->";
const char pluginsPlaceholder[] = "<!--MD_PLUGINS-->";
const char policyPlaceholder[] = "<!--CSP_CONTENT-->";

// The order matters: the sheets are joined in it after the core style, so for rules of equal
// weight a later sheet wins.
const char *const styleSheetFiles[] = {"common.css", "colors.css", "print.css"};

// A number with at least one fractional digit: 10 is "10.0".
QString decimal(qreal value)
{
    // The 'g' format drops trailing zeros, so 12.5 stays "12.5" while 10 comes out as "10" and
    // needs the suffix. Very large or small values take the exponent form, as in "1e+20", where a
    // suffix would spoil the number.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Bold text in these families is drawn with the locally installed semi-bold face. Upright and
// oblique have a rule each, both naming the same source.
QString fontFaceRules()
{
    struct Face {
        const char *family;
        const char *source;
        bool oblique;
    };
    const Face faces[] = {
        {"New York", "New York Semibold", false},
        {"New York", "New York Semibold", true},
        {"Avenir Next", "Avenir Next Demi Bold", false},
        {"Avenir Next", "Avenir Next Demi Bold", true},
    };
    QStringList rules;
    for (const Face &face : faces) {
        QString rule =
            QStringLiteral("@font-face {\n    font-family: '%1';\n    src: local('%2');\n    font-weight: bold;\n")
                .arg(QLatin1String(face.family), QLatin1String(face.source));
        // The rule is still open here; the brace is added only after this optional descriptor.
        if (face.oblique)
            rule += QStringLiteral("    font-style: oblique;\n");
        rule += QLatin1Char('}');
        rules.append(rule);
    }
    return rules.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

// An empty result can mean an empty file or a failed read, so only the error tells them apart. A
// caller that passes null gives up that distinction.
QString readResource(const QString &path, std::optional<Error> *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The error names only the part after the last slash: ":/preview/common.css" is reported
        // as "common.css".
        if (error)
            *error = Error::fromSystem(std::make_error_code(std::errc::no_such_file_or_directory),
                                       Error::Access::reading, path.section(QLatin1Char('/'), -1));
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The app's style sheets in order; the first that cannot be read ends the
// list and gives its error.
QString appStyleSheets(std::optional<Error> *error)
{
    QString sheets;
    for (const char *name : styleSheetFiles) {
        // The local error is what ends the loop, so reading also stops at a failure when the
        // caller passed null. The sheets read before it are still returned.
        std::optional<Error> failure;
        const QString text = readResource(QStringLiteral(":/preview/") + QLatin1String(name), &failure);
        if (failure) {
            if (error)
                *error = failure;
            break;
        }
        sheets += text;
    }
    return sheets;
}

using PageFrame = MarkdownUtilities::PageFrame;

// Fills the template. The body goes in last, and only at the template's own
// place, so that no placeholder text inside the document is ever replaced.
QString fillTemplate(const PageFrame &frame, const QString &styleText, const QString &body)
{
    QString page = MarkdownUtilities::pageTemplate();
    page.replace(QLatin1String(policyPlaceholder), frame.policy);
    page.replace(QLatin1String(cssPlaceholder), styleText);
    // Escaping also keeps the later replacements out of the title: a title holding a marker has
    // "&lt;" in place of "<" and no longer matches.
    page.replace(QLatin1String(titlePlaceholder), MarkdownUtilities::escapedHTML(frame.title));
    page.replace(QLatin1String(themePlaceholder), frame.themeClass);
    page.replace(QLatin1String(pluginsPlaceholder), frame.plugins);
    const qsizetype at = page.indexOf(QLatin1String(bodyPlaceholder));
    // The literal's closing NUL is not part of the marker: sizeof gives 20 here, and 19 characters
    // are replaced. Replacing by position also leaves the inserted body unsearched.
    if (at >= 0)
        page.replace(at, qsizetype(sizeof(bodyPlaceholder) - 1), body);
    return page;
}

} // namespace

MarkdownUtilities::PageFrame MarkdownUtilities::previewPageFrame(const ContentParameters &parameters)
{
    return previewPageFrame(parameters, ThemeManager::previewThemeClass());
}

MarkdownUtilities::PageFrame MarkdownUtilities::previewPageFrame(const ContentParameters &parameters,
                                                                 const QString &themeClass)
{
    // The policy and the script elements must carry the same nonce, or the browser refuses to run
    // the inline scripts. It is therefore made once here and kept in the frame for scripts added
    // later.
    const QString nonce = makeScriptNonce();
    return PageFrame{nonce,
                     contentSecurityPolicy(nonce),
                     buildCoreCSS(parameters, false),
                     parameters.title,
                     themeClass,
                     loadScriptsForExport(false, nonce, themeClass)};
}

std::pair<std::optional<Error>, QString> MarkdownUtilities::assemblePage(const PageFrame &frame, const QString &text,
                                                                         const QString &documentPath, bool holdsBytes,
                                                                         BodyBlocks *tracked)
{
    // Without a place to store blocks, the body is converted as one piece and no block script is
    // added.
    if (!tracked)
        return assemblePage(frame, convertMarkdownToBodyHTML(text, documentPath, holdsBytes));
    std::optional<QStringList> blocks;
    const Conversion body = convertMarkdownToBodyBlocks(text, documentPath, &blocks, holdsBytes);
    // When the conversion fails or gives no blocks, the page is built whole and *tracked is left
    // as the caller had it, so the caller should pass it in empty.
    if (body.error || !blocks)
        return assemblePage(frame, body);
    std::optional<Error> error;
    const QString styleText = frame.coreStyle + appStyleSheets(&error);

    // The blocks, parted by comments that name this page (a document cannot
    // write one), and a script that keeps each block's nodes: the first
    // body update then replaces only the blocks that changed.
    const QString id = QString::number(QRandomGenerator::global()->generate64(), 36);
    // The id is a 64-bit number in base 36, at most 13 digits and lower-case letters, so it can
    // stand in a comment and in a quoted script string without escaping.
    const QString separator = QStringLiteral("diduduv-block-") + id;
    PageFrame withBlocks = frame;
    // The script runs as soon as it is parsed, so the template must place the plug-ins after the
    // content element. It copies the live child list first, since removing separators while
    // walking that list would skip nodes. The arg call binds to the raw literal alone: %1 is the
    // separator, %2 the id.
    withBlocks.plugins += QStringLiteral("<script id='bodyBlocks' nonce='") + frame.nonce
        + QStringLiteral(R"('>
(function () {
    var nodes = [[]];
    var content = document.getElementById('content');
    Array.prototype.slice.call(content.childNodes).forEach(function (node) {
        if (node.nodeType === Node.COMMENT_NODE && node.data === '%1') {
            nodes.push([]);
            node.remove();
        } else {
            nodes[nodes.length - 1].push(node);
        }
    });
    window.diduduvBody = { id: '%2', nodes: nodes };
})();
</script>
)")
              .arg(separator, id);
    *tracked = BodyBlocks{id, *blocks};
    // Separators stand only between blocks: A, B and C are joined with two of them. The script
    // starts with one list and opens another at each separator, which gives three lists in block
    // order. No spaces may surround the name inside the comment, because the script compares the
    // comment's whole data.
    const QString joined = QLatin1Char('\n')
        + blocks->join(QStringLiteral("\n<!--") + separator + QStringLiteral("-->\n")) + QLatin1Char('\n');
    // A style sheet error is returned together with the filled page, not in place of it.
    return {error, fillTemplate(withBlocks, styleText, joined)};
}

std::pair<std::optional<Error>, QString> MarkdownUtilities::assemblePage(const PageFrame &frame, const Conversion &body)
{
    // A conversion error takes precedence: the app's sheets are then not read, so their error
    // cannot replace it. The page is still filled, with an empty body if the conversion gave no
    // text.
    std::optional<Error> error = body.error;
    QString styleText = frame.coreStyle;
    if (!error)
        styleText += appStyleSheets(&error);
    return {error, fillTemplate(frame, styleText, body.text.value_or(QString()))};
}

QString MarkdownUtilities::pageTemplate()
{
    // Read at the first call and kept. C++ initialises a local static only once even when threads
    // meet here, which matters because assemblePage also runs in the background.
    static const QString text = readResource(QStringLiteral(":/preview/page-template.html"), nullptr);
    return text;
}

QString MarkdownUtilities::headingAlignment() { return HeadingAlignment::current().cssValue(); }
QString MarkdownUtilities::textAlignment() { return PreviewTextAlignment::current().cssValue(); }

QString MarkdownUtilities::tableCellAlignmentRule()
{
    // Justified body text would otherwise stretch the words in narrow cells. "start" follows each
    // cell's own direction, so right-to-left cells begin at the right.
    return PreviewTextAlignment::current() == PreviewTextAlignment::justify
        ? QStringLiteral("th, td { text-align: start; }")
        : QString();
}

QString MarkdownUtilities::rightToLeftHeadingRule()
{
    const HeadingAlignment alignment = HeadingAlignment::current();
    if (alignment == HeadingAlignment::center)
        return QString();
    // The side is mirrored: left becomes right, and whatever is neither left nor centred becomes
    // left. The attribute selector outweighs the plain heading rule, so the order of the two does
    // not matter.
    return QStringLiteral("h1[dir=\"rtl\"], h2[dir=\"rtl\"], h3[dir=\"rtl\"], h4[dir=\"rtl\"], "
                          "h5[dir=\"rtl\"], h6[dir=\"rtl\"] { text-align: %1; }")
        .arg(alignment == HeadingAlignment::left ? QLatin1String("right") : QLatin1String("left"));
}

QString MarkdownUtilities::buildCoreCSS(const ContentParameters &parameters, bool exporting)
{
    // The families the editor shows for the chosen fonts, then a generic
    // family, drawn with every letter whole.
    const WholeLetterFaces::Page text = WholeLetterFaces::forFont(FontManager::previewShownFont());
    const WholeLetterFaces::Page code = WholeLetterFaces::forFont(FontManager::previewCodeShownFont());
    // The size is rounded to whole pixels, so 12.6 gives "13px". In the font shorthand the size
    // must come before the families.
    QString css = QStringLiteral("body { font: ") + QString::asprintf("%.0fpx", double(FontManager::printFontSize()))
        + QLatin1Char(' ') + text.families + QStringLiteral("; margin: 0; text-align: ") + textAlignment()
        + QStringLiteral("; }\n");
    css += QStringLiteral("h1, h2, h3, h4, h5, h6 { text-align: ") + headingAlignment() + QStringLiteral("; }\n");
    if (const QString headings = rightToLeftHeadingRule(); !headings.isEmpty())
        css += headings + QLatin1Char('\n');
    if (const QString cells = tableCellAlignmentRule(); !cells.isEmpty())
        css += cells + QLatin1Char('\n');
    css += QStringLiteral("pre, code { font-family: ") + code.families + QStringLiteral("; }\n");
    // Only the on-screen page limits the width and pads the content. The top inset counts from 10
    // up: 4 gives "10.0px" and 22.5 gives "22.5px".
    if (!exporting)
        css += QStringLiteral("#content { max-width: ") + QString::number(Preferences::lineWidth())
            + QStringLiteral("ch; padding: ") + decimal(qMax<qreal>(parameters.insets.top, 10))
            + QStringLiteral("px 7ch; }\n");
    css += QLatin1Char('\n') + text.rules;
    // When text and code need the same rules, they are written once.
    if (code.rules != text.rules)
        css += code.rules;
    css += fontFaceRules();
    return css;
}

std::pair<std::optional<Error>, QString> MarkdownUtilities::preparePreviewFromText(const QString &text,
                                                                                   const ContentParameters &parameters)
{
    return assemblePage(previewPageFrame(parameters), text, parameters.documentPath, parameters.holdsBytes);
}

void MarkdownUtilities::asyncPreparePreviewFromText(const QString &text, const ContentParameters &parameters,
                                                    QObject *context, PageCompletion completion)
{
    // The frame is built before the work is handed over, so its settings and theme are those at
    // the time of the call, even if they change during the conversion.
    const PageFrame frame = previewPageFrame(parameters);
    // If the context is destroyed before the result arrives, the guard turns null and the
    // completion is dropped. A null context therefore never gets a result.
    QPointer<QObject> guard(context);
    runInBackground(
        [frame, text, documentPath = parameters.documentPath, holdsBytes = parameters.holdsBytes] {
            return assemblePage(frame, text, documentPath, holdsBytes);
        },
        [guard, completion = std::move(completion)](std::pair<std::optional<Error>, QString> result) {
            if (guard)
                completion(result.first, result.second);
        });
}

QString MarkdownUtilities::makeScriptNonce()
{
    // Four 32-bit words make 128 random bits. Their 16 bytes become 22 characters once the padding
    // is left off, using only letters, digits, "-" and "_", which need no escaping in an attribute
    // or in the policy.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof(words))
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString MarkdownUtilities::contentSecurityPolicy(const QString &nonce)
{
    // A scheme counts as a source in the policy only with its colon. Mind the order of the
    // arguments below: images fill %3 and fonts %4.
    const QString library = QLatin1String(PreviewSchemeHandler::libraryScheme) + QLatin1Char(':');
    const QString fonts = QLatin1String(PreviewSchemeHandler::fontScheme) + QLatin1Char(':');
    const QString images = QLatin1String(PreviewSchemeHandler::imageScheme) + QLatin1Char(':');
    // The document's own scripts, frames, plug-ins, forms and requests are
    // refused; remote images are the only network use it keeps.
    return QStringLiteral("default-src 'none'; script-src 'nonce-%1' %2; style-src 'unsafe-inline' %2; "
                          "img-src %3 http: https: data:; font-src %4 data:; connect-src 'none'; "
                          "media-src 'none'; object-src 'none'; frame-src 'none'; child-src 'none'; "
                          "worker-src 'none'; manifest-src 'none'; base-uri 'none'; form-action 'none'")
        .arg(nonce, library, images, fonts);
}

QString MarkdownUtilities::escapedHTML(const QString &text)
{
    // Qt's escaping leaves apostrophes alone, which would end a single-quoted attribute. They are
    // replaced afterwards, so that the "&" of "&#39;" is not escaped again.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}
