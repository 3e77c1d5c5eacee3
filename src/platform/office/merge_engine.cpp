#include "platform/office/merge_engine.h"

#include "platform/office/field_format.h"

#include <QHash>
#include <QRegularExpression>

#include <vector>

namespace office::detail {

using xml::Node;

namespace {

const QString wordNamespace = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Nested field values stand in a field code as one private-use character each until the
// code has been split into its arguments, so a value with blanks stays one argument.
constexpr char16_t placeholderBase = 0xE000;

QString localName(const QString &qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}

bool isAttached(const Node *node, const Node *container)
{
    while (node && node != container)
        node = node->parent;
    return node == container;
}

struct OpenField {
    Node *begin = nullptr;
    QList<Node *> runs;      // every run from begin to end, nested fields' runs included
    Node *firstCodeRun = nullptr;
    Node *resultRun = nullptr; // first run of the result that shows something
    QString code;              // with placeholders for nested values
    QStringList nested;        // values of nested merge fields, by placeholder
    bool inResult = false;
};

struct ParagraphState {
    int fields = 0;
    bool blank = true;
};

class Merger {
public:
    Merger(Node *container, const QString &prefix, const MergeContext &context)
        : container_(container), prefix_(prefix), context_(context)
    {
    }

    void run()
    {
        expandSimpleFields();
        splitFieldRuns();
        mergeFields();
        if (context_.suppressBlankLines)
            removeBlankParagraphs();
    }

private:
    QString w(const char *local) const
    {
        const QString name = QString::fromLatin1(local);
        return prefix_.isEmpty() ? name : prefix_ + u':' + name;
    }
    bool isW(const Node *node, const char *local) const { return node && node->is(w(local)); }

    void bury(Node *node)
    {
        if (node && node->parent)
            graveyard_.push_back(node->parent->takeChild(node));
    }

    Node *contentOf(const Node *run) const
    {
        for (const auto &child : run->children)
            if (child->isElement() && !isW(child.get(), "rPr"))
                return child.get();
        return nullptr;
    }

    Node *paragraphOf(Node *node) const
    {
        for (Node *p = node; p && p != container_; p = p->parent)
            if (isW(p, "p"))
                return p;
        return nullptr;
    }

    // Every run that holds a field character or field code next to other content is cut
    // into runs of one content element each, with the run's formatting; a field then begins,
    // separates and ends at whole runs.
    void splitFieldRuns()
    {
        const QList<Node *> runs = container_->descendants(w("r"));
        for (Node *run : runs) {
            int content = 0;
            bool field = false;
            for (const auto &child : run->children) {
                if (!child->isElement() || isW(child.get(), "rPr"))
                    continue;
                ++content;
                field = field || isW(child.get(), "fldChar") || isW(child.get(), "instrText");
            }
            if (content < 2 || !field)
                continue;
            Node *parent = run->parent;
            int at = parent->indexOf(run);
            const Node *properties = run->firstChild(w("rPr"));
            const std::unique_ptr<Node> rPr = properties ? properties->clone() : nullptr;
            while (run->childCount() > 0) {
                std::unique_ptr<Node> child = run->takeChild(0);
                if (!child->isElement() || isW(child.get(), "rPr"))
                    continue;
                auto piece = Node::element(run->name);
                piece->attributes = run->attributes;
                if (rPr)
                    piece->appendChild(rPr->clone());
                piece->appendChild(std::move(child));
                parent->insertChild(at++, std::move(piece));
            }
            bury(run);
        }
    }

    std::vector<std::unique_ptr<Node>> valueRuns(const QString &value, const Node *formatRun) const
    {
        std::vector<std::unique_ptr<Node>> out;
        if (value.isEmpty())
            return out;
        auto run = Node::element(w("r"));
        if (formatRun)
            if (const Node *rPr = formatRun->firstChild(w("rPr")))
                run->appendChild(rPr->clone());
        QString pending;
        auto flush = [&]() {
            if (pending.isEmpty())
                return;
            Node *t = run->appendChild(Node::element(w("t")));
            t->setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            t->appendChild(Node::textNode(pending));
            pending.clear();
        };
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value.at(i);
            if (c == u'\r' || c == u'\n' || c == u'\v') {
                if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n')
                    ++i;
                flush();
                run->appendChild(Node::element(w("br")));
            } else if (c == u'\f') {
                flush();
                run->appendChild(Node::element(w("br")))->setAttribute(w("type"), QStringLiteral("page"));
            } else if (c == u'\t') {
                flush();
                run->appendChild(Node::element(w("tab")));
            } else {
                pending += c;
            }
        }
        flush();
        out.push_back(std::move(run));
        return out;
    }

    std::unique_ptr<Node> codeRun(const QString &value, const Node *formatRun) const
    {
        auto run = Node::element(w("r"));
        if (formatRun)
            if (const Node *rPr = formatRun->firstChild(w("rPr")))
                run->appendChild(rPr->clone());
        Node *instr = run->appendChild(Node::element(w("instrText")));
        instr->setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        instr->appendChild(Node::textNode(value));
        return run;
    }

    static QString applyCase(const QString &value, const QString &format)
    {
        const QString f = format.toLower();
        if (f == u"upper")
            return value.toUpper();
        if (f == u"lower")
            return value.toLower();
        if (f == u"firstcap") {
            QString out = value;
            for (qsizetype i = 0; i < out.size(); ++i)
                if (out.at(i).isLetter()) {
                    out[i] = out.at(i).toUpper();
                    break;
                }
            return out;
        }
        if (f == u"caps") {
            QString out = value;
            bool start = true;
            for (qsizetype i = 0; i < out.size(); ++i) {
                if (out.at(i).isLetter()) {
                    if (start)
                        out[i] = out.at(i).toUpper();
                    start = false;
                } else {
                    start = out.at(i).isSpace();
                }
            }
            return out;
        }
        return value;
    }

    static QString withNested(QString text, const QStringList &nested)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.at(i).unicode();
            if (u >= placeholderBase && u < placeholderBase + nested.size()) {
                const QString value = nested.at(u - placeholderBase);
                text.replace(i, 1, value);
                i += value.size() - 1;
            }
        }
        return text;
    }

    // The value of a merge field, or a null string when the code is no merge field.
    QString mergeValue(const FieldCode &code, const QStringList &nested, bool *isMerge)
    {
        *isMerge = true;
        if (code.type == u"MERGEREC" || code.type == u"MERGESEQ")
            return QString::number(context_.recordNumber);
        if (code.type != u"MERGEFIELD") {
            *isMerge = false;
            return {};
        }
        const QString name = withNested(code.args.value(0), nested).trimmed();
        QString value;
        if (context_.record && context_.record->contains(name)) {
            value = context_.record->value(name);
        } else if (context_.missingFields && !name.isEmpty()) {
            bool known = false;
            for (const QString &missing : std::as_const(*context_.missingFields))
                known = known || missing.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                context_.missingFields->append(name);
        }
        if (!value.trimmed().isEmpty()) {
            if (code.hasSwitch(QStringLiteral("\\#")))
                value = applyNumberPicture(value, withNested(code.switchArgument(QStringLiteral("\\#")), nested));
            if (code.hasSwitch(QStringLiteral("\\@")))
                value = applyDatePicture(value, withNested(code.switchArgument(QStringLiteral("\\@")), nested));
        }
        for (const auto &[key, argument] : code.switches)
            if (key == u"\\*")
                value = applyCase(value, withNested(argument, nested));
        if (!value.trimmed().isEmpty()) {
            if (code.hasSwitch(QStringLiteral("\\b")))
                value = withNested(code.switchArgument(QStringLiteral("\\b")), nested) + value;
            if (code.hasSwitch(QStringLiteral("\\f")))
                value += withNested(code.switchArgument(QStringLiteral("\\f")), nested);
        }
        return value;
    }

    static bool wildcardMatch(const QString &text, const QString &pattern)
    {
        QString regex;
        for (const QChar c : pattern) {
            if (c == u'*')
                regex += QLatin1String(".*");
            else if (c == u'?')
                regex += u'.';
            else
                regex += QRegularExpression::escape(QString(c));
        }
        return QRegularExpression(QRegularExpression::anchoredPattern(regex),
                                  QRegularExpression::DotMatchesEverythingOption)
            .match(text)
            .hasMatch();
    }

    // IF expression1 operator expression2 true-text false-text, as the merge evaluates it.
    static QString evaluateIf(const FieldCode &code, const QStringList &nested)
    {
        QStringList args;
        for (const QString &arg : code.args)
            args.append(withNested(arg, nested));
        static const QStringList operators = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                              QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        if (args.size() >= 2 && operators.contains(args.at(1))) {
            const QString left = args.value(0).trimmed();
            const QString op = args.at(1);
            const QString right = args.value(2).trimmed();
            bool leftNumber = false;
            bool rightNumber = false;
            const double l = QString(left).replace(u',', u'.').toDouble(&leftNumber);
            const double r = QString(right).replace(u',', u'.').toDouble(&rightNumber);
            int cmp = 0;
            if (leftNumber && rightNumber)
                cmp = l < r ? -1 : (l > r ? 1 : 0);
            else
                cmp = QString::compare(left, right, Qt::CaseSensitive);
            bool truth = false;
            if (op == u"=")
                truth = (leftNumber && rightNumber) ? cmp == 0 : wildcardMatch(left, right);
            else if (op == u"<>")
                truth = (leftNumber && rightNumber) ? cmp != 0 : !wildcardMatch(left, right);
            else if (op == u"<")
                truth = cmp < 0;
            else if (op == u">")
                truth = cmp > 0;
            else if (op == u"<=")
                truth = cmp <= 0;
            else
                truth = cmp >= 0;
            return truth ? args.value(3) : args.value(4);
        }
        // IF expression true-text false-text: true when the expression is a non-zero number
        // or, not being a number, not empty.
        bool number = false;
        const double v = args.value(0).trimmed().toDouble(&number);
        const bool truth = number ? v != 0 : !args.value(0).trimmed().isEmpty();
        return truth ? args.value(1) : args.value(2);
    }

    void track(Node *anchor, const QString &value)
    {
        if (Node *p = paragraphOf(anchor)) {
            ParagraphState &state = paragraphs_[p];
            ++state.fields;
            state.blank = state.blank && value.trimmed().isEmpty();
        }
    }

    void finish(OpenField &field, std::vector<OpenField> &stack)
    {
        const FieldCode code = parseFieldCode(field.code);
        bool isMerge = false;
        QString value = mergeValue(code, field.nested, &isMerge);
        if (!isMerge) {
            // An IF fed by merge fields is decided now; other fields stay for the word
            // processor, with the values of their nested merge fields in their code.
            if (code.type != u"IF" || field.nested.isEmpty())
                return;
            value = evaluateIf(code, field.nested);
        }
        const Node *format = field.resultRun ? field.resultRun
                             : field.firstCodeRun ? field.firstCodeRun
                                                  : field.begin;
        Node *parent = field.begin->parent;
        int at = parent->indexOf(field.begin);
        OpenField *outer = stack.empty() ? nullptr : &stack.back();
        if (outer && !outer->inResult) {
            outer->code += QChar(char16_t(placeholderBase + outer->nested.size()));
            outer->nested.append(value);
            if (!outer->firstCodeRun)
                outer->firstCodeRun = field.begin;
            outer->runs.append(parent->insertChild(at, codeRun(value, format)));
        } else {
            track(field.begin, value);
            for (auto &run : valueRuns(value, format)) {
                Node *inserted = parent->insertChild(at++, std::move(run));
                if (outer)
                    outer->runs.append(inserted);
            }
        }
        for (Node *run : std::as_const(field.runs))
            bury(run);
    }

    void mergeFields()
    {
        std::vector<OpenField> stack;
        const QList<Node *> runs = container_->descendants(w("r"));
        for (Node *run : runs) {
            if (!isAttached(run, container_))
                continue;
            for (OpenField &open : stack)
                open.runs.append(run);
            Node *content = contentOf(run);
            if (isW(content, "fldChar")) {
                const QString type = content->attribute(w("fldCharType"));
                if (type == u"begin") {
                    OpenField field;
                    field.begin = run;
                    field.runs.append(run);
                    stack.push_back(std::move(field));
                } else if (type == u"separate") {
                    if (!stack.empty())
                        stack.back().inResult = true;
                } else if (type == u"end" && !stack.empty()) {
                    OpenField field = std::move(stack.back());
                    stack.pop_back();
                    finish(field, stack);
                }
            } else if (isW(content, "instrText")) {
                if (!stack.empty() && !stack.back().inResult) {
                    OpenField &field = stack.back();
                    for (const auto &child : content->children)
                        if (child->kind == Node::Kind::Text || child->kind == Node::Kind::CData)
                            field.code += child->text;
                    if (!field.firstCodeRun)
                        field.firstCodeRun = run;
                }
            } else if (content && !stack.empty() && stack.back().inResult && !stack.back().resultRun) {
                stack.back().resultRun = run;
            }
        }
        // A field left open by a damaged document is not touched.
    }

    // A simple merge field becomes the complex form of the same field (begin, code, separate,
    // its result, end), so one pass merges every field in document order.
    void expandSimpleFields()
    {
        QList<Node *> fields = container_->descendants(w("fldSimple"));
        for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
            Node *field = *it;
            const QString instr = field->attribute(w("instr"));
            const QString type = parseFieldCode(instr).type;
            if (type != u"MERGEFIELD" && type != u"MERGEREC" && type != u"MERGESEQ")
                continue;
            const Node *format = field->firstChild(w("r"));
            auto fieldRun = [&](const char *fldCharType) {
                auto run = Node::element(w("r"));
                if (format)
                    if (const Node *rPr = format->firstChild(w("rPr")))
                        run->appendChild(rPr->clone());
                Node *c = run->appendChild(Node::element(w("fldChar")));
                c->setAttribute(w("fldCharType"), QString::fromLatin1(fldCharType));
                return run;
            };
            Node *parent = field->parent;
            int at = parent->indexOf(field);
            parent->insertChild(at++, fieldRun("begin"));
            parent->insertChild(at++, codeRun(instr, format));
            parent->insertChild(at++, fieldRun("separate"));
            while (field->childCount() > 0)
                parent->insertChild(at++, field->takeChild(0));
            parent->insertChild(at++, fieldRun("end"));
            bury(field);
        }
    }

    bool holdsOnlyBlanks(const Node *node) const
    {
        for (const auto &child : node->children) {
            if (!child->isElement())
                continue;
            const QString local = localName(child->name);
            if (local == u"pPr" || local == u"rPr")
                continue;
            if (local == u"t") {
                for (const auto &text : child->children)
                    if (!text->text.trimmed().isEmpty())
                        return false;
                continue;
            }
            static const QStringList visible = {
                QStringLiteral("drawing"), QStringLiteral("pict"), QStringLiteral("object"),
                QStringLiteral("br"), QStringLiteral("cr"), QStringLiteral("tab"), QStringLiteral("ptab"),
                QStringLiteral("sym"), QStringLiteral("fldChar"), QStringLiteral("fldSimple"),
                QStringLiteral("instrText"), QStringLiteral("footnoteReference"),
                QStringLiteral("endnoteReference"), QStringLiteral("noBreakHyphen"),
                QStringLiteral("softHyphen"), QStringLiteral("oMath"), QStringLiteral("oMathPara"),
                QStringLiteral("AlternateContent")};
            if (visible.contains(local))
                return false;
            if (!holdsOnlyBlanks(child.get()))
                return false;
        }
        return true;
    }

    bool isBlock(const Node *node) const
    {
        return isW(node, "p") || isW(node, "tbl") || isW(node, "sdt") || isW(node, "customXml");
    }

    // A container keeps at least one block, and ends with a paragraph when it did.
    bool removable(const Node *paragraph) const
    {
        const Node *parent = paragraph->parent;
        QList<const Node *> blocks;
        for (const auto &child : parent->children)
            if (isBlock(child.get()))
                blocks.append(child.get());
        if (blocks.size() < 2)
            return false;
        const qsizetype index = blocks.indexOf(paragraph);
        if (index == blocks.size() - 1)
            return isW(blocks.at(index - 1), "p");
        return true;
    }

    void removeBlankParagraphs()
    {
        for (auto it = paragraphs_.cbegin(); it != paragraphs_.cend(); ++it) {
            Node *p = it.key();
            if (!it.value().blank || !isAttached(p, container_))
                continue;
            if (const Node *pPr = p->firstChild(w("pPr")); pPr && pPr->firstChild(w("sectPr")))
                continue;
            if (holdsOnlyBlanks(p) && removable(p))
                bury(p);
        }
    }

    Node *container_;
    QString prefix_;
    const MergeContext &context_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    QHash<Node *, ParagraphState> paragraphs_;
};

} // namespace

QString wordPrefix(const Node *root)
{
    if (!root)
        return QStringLiteral("w");
    for (const auto &[key, value] : root->attributes) {
        if (value != wordNamespace)
            continue;
        if (key == u"xmlns")
            return QString();
        if (key.startsWith(QLatin1String("xmlns:")))
            return key.mid(6);
    }
    return QStringLiteral("w");
}

void mergeFields(Node *container, const QString &prefix, const MergeContext &context)
{
    Merger(container, prefix, context).run();
}

QString FieldCode::switchArgument(const QString &name) const
{
    for (const auto &[key, argument] : switches)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return argument;
    return {};
}

bool FieldCode::hasSwitch(const QString &name) const
{
    for (const auto &entry : switches)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

FieldCode parseFieldCode(const QString &code)
{
    struct Token {
        QString text;
        bool isSwitch = false;
    };
    QList<Token> tokens;
    const qsizetype n = code.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && code.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        const QChar c = code.at(i);
        if (c == u'"' || c == u'\u201C' || c == u'\u201D') {
            // Quoted text; inside it \" is a quote and \\ a backslash.
            QString text;
            ++i;
            while (i < n && code.at(i) != u'"' && code.at(i) != u'\u201C' && code.at(i) != u'\u201D') {
                if (code.at(i) == u'\\' && i + 1 < n && (code.at(i + 1) == u'"' || code.at(i + 1) == u'\\'))
                    ++i;
                text += code.at(i++);
            }
            ++i;
            tokens.append({text, false});
        } else if (c == u'\\' && i + 1 < n) {
            tokens.append({code.mid(i, 2), true});
            i += 2;
        } else {
            const qsizetype start = i;
            while (i < n && !code.at(i).isSpace())
                ++i;
            tokens.append({code.mid(start, i - start), false});
        }
    }

    FieldCode field;
    static const QStringList withArgument = {QStringLiteral("\\*"), QStringLiteral("\\b"), QStringLiteral("\\f"),
                                             QStringLiteral("\\#"), QStringLiteral("\\@")};
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const Token &token = tokens.at(t);
        if (token.isSwitch) {
            const QString name = token.text.toLower();
            QString argument;
            if (withArgument.contains(name) && t + 1 < tokens.size() && !tokens.at(t + 1).isSwitch)
                argument = tokens.at(++t).text;
            field.switches.append({name, argument});
        } else if (field.type.isEmpty()) {
            field.type = token.text.toUpper();
        } else {
            field.args.append(token.text);
        }
    }
    return field;
}

} // namespace office::detail
