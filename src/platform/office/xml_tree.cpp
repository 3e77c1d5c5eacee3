/*
 * Reads XML bytes into a tree of nodes, lets callers search, copy and edit it, and writes it back
 * as UTF-8. A document's nodes hang from a nameless top element, so comments and processing
 * instructions beside the root element are kept too. Parents own their children, while children
 * point back through a plain parent pointer that the append, insert and take methods keep right.
 * Parsing is bounded in depth, node count and attributes per element, and walks over whole
 * subtrees use a stack on the heap instead of recursion. A failed parse leaves the document
 * without a top.
 */
#include "platform/office/xml_tree.h"

#include <QXmlStreamReader>

#include <cstring>

namespace office::xml {

// Moves all descendants into one flat list and destroys them from there. Left to the members' own
// destructors, a tree would take nested calls for every level, and a deep one could exhaust the
// program's stack.
Node::~Node()
{
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    } // each node goes here with no children left
}

std::unique_ptr<Node> Node::element(const QString &name)
{
    auto node = std::make_unique<Node>();
    node->kind = Kind::Element;
    node->name = name;
    return node;
}

std::unique_ptr<Node> Node::textNode(const QString &text)
{
    auto node = std::make_unique<Node>();
    node->kind = Kind::Text;
    node->text = text;
    return node;
}

// A missing attribute and an empty one both give an empty text; hasAttribute tells them apart.
QString Node::attribute(const QString &attributeName) const
{
    for (const auto &[key, value] : attributes)
        if (key == attributeName)
            return value;
    return {};
}

bool Node::hasAttribute(const QString &attributeName) const
{
    for (const auto &attribute : attributes)
        if (attribute.first == attributeName)
            return true;
    return false;
}

// An existing attribute keeps its place in the list, so changing a value does not alter the order
// in which attributes are written.
void Node::setAttribute(const QString &attributeName, const QString &value)
{
    for (auto &attribute : attributes)
        if (attribute.first == attributeName) {
            attribute.second = value;
            return;
        }
    attributes.append({attributeName, value});
}

// Compares addresses, not contents, and looks at direct children only.
int Node::indexOf(const Node *node) const
{
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == node)
            return int(i);
    return -1;
}

// The returned pointer stays good when the vector grows later, because growth moves the owning
// pointers and not the nodes themselves.
Node *Node::appendChild(std::unique_ptr<Node> node)
{
    node->parent = this;
    children.push_back(std::move(node));
    return children.back().get();
}

// The index must lie between 0 and the number of children; that number itself appends. Later
// siblings move up by one, so indexes taken earlier no longer fit them.
Node *Node::insertChild(int index, std::unique_ptr<Node> node)
{
    node->parent = this;
    auto it = children.insert(children.begin() + index, std::move(node));
    return it->get();
}

// The index must name an existing child. Ownership passes to the caller, so ignoring the result
// destroys the whole subtree.
std::unique_ptr<Node> Node::takeChild(int index)
{
    std::unique_ptr<Node> node = std::move(children[size_t(index)]);
    children.erase(children.begin() + index);
    node->parent = nullptr;
    return node;
}

// A node that is not a direct child gives nullptr and leaves the tree unchanged.
std::unique_ptr<Node> Node::takeChild(const Node *node)
{
    const int index = indexOf(node);
    return index < 0 ? nullptr : takeChild(index);
}

Node *Node::firstChild(const QString &qualifiedName) const
{
    for (const auto &child : children)
        if (child->is(qualifiedName))
            return child.get();
    return nullptr;
}

// The node itself is not tested, but matches inside other matches are found. The list holds plain
// pointers into the tree, so destroying one match also invalidates the entries for matches beneath
// it.
QList<Node *> Node::descendants(const QString &qualifiedName) const
{
    QList<Node *> out;
    // Depth first in document order, with the pending nodes on a stack of our own.
    std::vector<const Node *> stack;
    // Pushed last to first, because the stack hands back the latest entry: children a, b go on as
    // b, a and are visited as a, b.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const Node *node = stack.back();
        stack.pop_back();
        if (node->is(qualifiedName))
            out.append(const_cast<Node *>(node));
        if (node->isElement())
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
                stack.push_back(it->get());
    }
    return out;
}

namespace {
// Leaves children and parent unset; clone links them as it goes down the tree.
std::unique_ptr<Node> shallowCopy(const Node &node)
{
    auto copy = std::make_unique<Node>();
    copy->kind = node.kind;
    copy->name = node.name;
    copy->attributes = node.attributes;
    copy->text = node.text;
    return copy;
}
} // namespace

std::unique_ptr<Node> Node::clone() const
{
    std::unique_ptr<Node> top = shallowCopy(*this);
    // Each pair is a source node and its copy, which still lacks its children. The order in which
    // pairs are taken does not matter, since all children of one node are appended in a single
    // pass. The copy's top has no parent.
    std::vector<std::pair<const Node *, Node *>> stack{{this, top.get()}};
    while (!stack.empty()) {
        // Taken by value, since a reference into the stack would not outlive the pop.
        const auto [source, target] = stack.back();
        stack.pop_back();
        for (const auto &child : source->children)
            stack.emplace_back(child.get(), target->appendChild(shallowCopy(*child)));
    }
    return top;
}

// Skips comments, processing instructions and texts that stand before the document element.
Node *Document::root() const
{
    if (!top)
        return nullptr;
    for (const auto &child : top->children)
        if (child->isElement())
            return child.get();
    return nullptr;
}

namespace {

// Where an element with more than maxAttributes attributes begins, or -1 when none has that
// many. Counted as the reader reads: an "=" between an element's "<" and its ">" outside the
// quoted values, so that neither a ">" nor an "=" inside a value, a text, a comment, a CDATA
// section or a processing instruction miscounts an element.
qsizetype crowdedElement(const QByteArray &data)
{
    const qsizetype n = data.size();
    const auto startsAt = [&](qsizetype at, const char *text) {
        const auto length = qsizetype(qstrlen(text));
        return at + length <= n && std::memcmp(data.constData() + at, text, size_t(length)) == 0;
    };
    // The position after `end` from `from` on, or the end of the data.
    const auto after = [&](qsizetype from, const char *end) {
        // An unterminated section gives the end of the data, which ends the scan with -1;
        // reporting the malformed input is left to the reader.
        const qsizetype at = data.indexOf(end, from);
        return at < 0 ? n : at + qsizetype(qstrlen(end));
    };
    qsizetype i = 0;
    while (i < n) {
        const qsizetype tag = data.indexOf('<', i);
        if (tag < 0)
            return -1;
        // Tested before the general tag below, because comments and CDATA sections also begin like
        // a declaration and would otherwise be scanned by its rules for quotes and brackets.
        if (startsAt(tag, "<!--")) {
            i = after(tag + 4, "-->");
            continue;
        }
        if (startsAt(tag, "<![CDATA[")) {
            i = after(tag + 9, "]]>");
            continue;
        }
        if (startsAt(tag, "<?")) {
            i = after(tag + 2, "?>");
            continue;
        }
        // An element's tag, or a declaration whose internal subset in brackets may hold
        // ">" of its own: up to its ">" outside quotes and brackets.
        const bool declaration = startsAt(tag, "<!");
        // Raised before it is compared, so an element with exactly maxAttributes passes and the
        // next "=" makes the scan return.
        int equals = 0;
        // Depth of square brackets in a declaration. In a DOCTYPE whose subset declares one
        // entity, the ">" closing the entity is met at depth 1 and passed over; the one after the
        // "]" is met at depth 0 and ends the declaration.
        int brackets = 0;
        char quote = 0;
        qsizetype j = tag + 1;
        for (; j < n; ++j) {
            const char c = data.at(j);
            // Inside a value only the quote that opened it counts, so the apostrophe and the ">"
            // in "it's > b" are plain characters.
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (declaration && c == '[') {
                ++brackets;
            } else if (declaration && c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                break;
            } else if (!declaration && c == '=' && ++equals > maxAttributes) {
                return tag;
            }
        }
        // When no closing ">" was found, j equals n and this ends the outer loop.
        i = j + 1;
    }
    return -1;
}

} // namespace

bool parse(const QByteArray &data, Document *document, QString *error)
{
    // Everything from an earlier parse is cleared first, so a Document can be used again.
    document->top = Node::element(QString());
    document->hasDeclaration = false;
    document->standalone.clear();
    document->dtd.clear();

    // Runs on the raw bytes because the reader gathers all attributes of a tag before it returns
    // the token; the check on attributes.size() further down comes only after that work.
    if (const qsizetype at = crowdedElement(data); at >= 0) {
        if (error)
            *error = QStringLiteral("an element at byte %1 holds more than %2 attributes").arg(at).arg(maxAttributes);
        document->top.reset();
        return false;
    }
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false); // keep prefixes and xmlns attributes as written
    // The open element that receives new nodes. A start tag moves it down to the new child, an end
    // tag back up to the parent.
    Node *current = document->top.get();
    int depth = 0;
    int nodes = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Counts tokens, not finished nodes: pieces of text that are joined into one node below
        // count separately. End tags are not counted.
        if ((token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Characters
             || token == QXmlStreamReader::Comment || token == QXmlStreamReader::ProcessingInstruction)
            && ++nodes > maxNodes) {
            reader.raiseError(QStringLiteral("more than %1 elements and texts").arg(maxNodes));
            break;
        }
        switch (token) {
        case QXmlStreamReader::StartDocument:
            document->hasDeclaration = !reader.documentVersion().isEmpty();
            // The reader reports only whether standalone is "yes"; "no" and no mention at all look
            // the same to it. So the word itself is searched for in the first 200 bytes.
            if (reader.isStandaloneDocument())
                document->standalone = QStringLiteral("yes");
            else if (data.left(200).contains("standalone"))
                document->standalone = QStringLiteral("no");
            break;
        case QXmlStreamReader::DTD:
            document->dtd = reader.text().toString();
            break;
        case QXmlStreamReader::StartElement: {
            if (++depth > maxDepth) {
                // The break leaves only the switch. The raised error makes atEnd() true, which
                // ends the loop, and the error branch after it drops the partial tree.
                reader.raiseError(QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth));
                break;
            }
            auto node = Node::element(reader.qualifiedName().toString());
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.size() > maxAttributes) {
                reader.raiseError(QStringLiteral("an element holds more than %1 attributes").arg(maxAttributes));
                break;
            }
            node->attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute &attribute : attributes)
                node->attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            current = current->appendChild(std::move(node));
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // Cannot climb above the top element, since the reader reports an end tag without a
            // matching start as an error and not as this token.
            current = current->parent;
            break;
        case QXmlStreamReader::Characters: {
            auto node = std::make_unique<Node>();
            // CDATA keeps a kind of its own so that it is written back as CDATA; a text following
            // it starts a new node.
            node->kind = reader.isCDATA() ? Node::Kind::CData : Node::Kind::Text;
            node->text = reader.text().toString();
            // Adjacent text pieces (text around an entity) are kept as one node.
            if (node->kind == Node::Kind::Text && !current->children.empty()
                && current->children.back()->kind == Node::Kind::Text)
                current->children.back()->text += node->text;
            else
                current->appendChild(std::move(node));
            break;
        }
        case QXmlStreamReader::Comment: {
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::Comment;
            node->text = reader.text().toString();
            current->appendChild(std::move(node));
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            auto node = std::make_unique<Node>();
            node->kind = Node::Kind::ProcessingInstruction;
            node->name = reader.processingInstructionTarget().toString();
            node->text = reader.processingInstructionData().toString();
            current->appendChild(std::move(node));
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (error)
            *error = QStringLiteral("%1 (line %2, column %3)")
                         .arg(reader.errorString())
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber());
        document->top.reset();
        return false;
    }
    if (!document->root()) {
        if (error)
            *error = QStringLiteral("no document element");
        document->top.reset();
        return false;
    }
    return true;
}

// Keeps what XML 1.0 allows in a document: control characters other than tab, line feed and
// carriage return are dropped, as are unpaired surrogates and the two noncharacters U+FFFE and
// U+FFFF.
QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A high half is copied only together with the low half after it, and the index then steps
        // past both. Any low half met by the test below is therefore unpaired.
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

namespace {

// Text escaped for a document: in an attribute's value the quote, tab and line feed too, so
// that they read back as they were and not as blanks.
void escape(const QString &text, QString *out, bool attribute)
{
    // Forbidden characters are removed before escaping, because XML 1.0 does not allow them even
    // as character references.
    for (const QChar c : xmlSafe(text)) {
        const char *entity = nullptr;
        switch (c.unicode()) {
        case u'&': entity = "&amp;"; break;
        case u'<': entity = "&lt;"; break;
        case u'>': entity = "&gt;"; break;
        // Escaped in texts as well as attributes, since an XML reader turns a bare carriage return
        // into a line feed.
        case u'\r': entity = "&#13;"; break;
        case u'"': entity = attribute ? "&quot;" : nullptr; break;
        case u'\t': entity = attribute ? "&#9;" : nullptr; break;
        case u'\n': entity = attribute ? "&#10;" : nullptr; break;
        default: break;
        }
        if (entity)
            *out += QLatin1String(entity);
        else
            *out += c;
    }
}

void escapeText(const QString &text, QString *out)
{
    escape(text, out, false);
}

void escapeAttribute(const QString &text, QString *out)
{
    escape(text, out, true);
}

// Writes a node that has no children to write after it: everything but an element's start.
void writeLeaf(const Node &node, QString *out)
{
    switch (node.kind) {
    case Node::Kind::Text:
        escapeText(node.text, out);
        return;
    case Node::Kind::CData: {
        QString data = xmlSafe(node.text);
        // The end mark cannot be escaped inside CDATA, so it is split over two sections: the first
        // ends after the two brackets, the second begins with the ">". Their contents joined give
        // the original text.
        data.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        *out += QLatin1String("<![CDATA[") + data + QLatin1String("]]>");
        return;
    }
    // XML forbids two hyphens in a row within a comment, so "a--b" is written as "a- -b".
    case Node::Kind::Comment:
        *out += QLatin1String("<!--") + xmlSafe(node.text).replace(QLatin1String("--"), QLatin1String("- -"))
                + QLatin1String("-->");
        return;
    case Node::Kind::ProcessingInstruction:
        *out += QLatin1String("<?") + node.name;
        if (!node.text.isEmpty())
            *out += u' ' + node.text;
        *out += QLatin1String("?>");
        return;
    case Node::Kind::Element:
        return;
    }
}

// An element without children is closed here at once. The function write makes the same test
// before it keeps an element open, and the two must agree, or an end tag would be missing or
// written twice.
void writeStartTag(const Node &node, QString *out)
{
    *out += u'<' + node.name;
    for (const auto &[key, value] : node.attributes) {
        *out += u' ' + key + QLatin1String("=\"");
        escapeAttribute(value, out);
        *out += u'"';
    }
    *out += node.children.empty() ? QLatin1String("/>") : QLatin1String(">");
}

// Writes the node and its subtree; the open elements are kept on a stack of our own, so a
// deep tree cannot exhaust the program's stack.
void write(const Node &top, QString *out)
{
    struct Open
    {
        const Node *node;
        // Index of the next child to write; once it reaches the number of children, the end tag
        // follows.
        size_t next;
    };
    std::vector<Open> open;
    const auto enter = [&](const Node &node) {
        if (!node.isElement()) {
            writeLeaf(node, out);
            return;
        }
        writeStartTag(node, out);
        if (!node.children.empty())
            open.push_back({&node, 0});
    };
    enter(top);
    while (!open.empty()) {
        Open &current = open.back();
        if (current.next < current.node->children.size()) {
            // The index steps on before enter is called, which may move the entries of the stack.
            // The child is a reference into the tree, so it stays valid.
            const Node &child = *current.node->children[current.next++];
            enter(child); // may grow the stack; `current` is not used after this
            continue;
        }
        *out += QLatin1String("</") + current.node->name + u'>';
        open.pop_back();
    }
}

} // namespace

// The nameless top is never written itself, only its children in order. Without a top the result
// holds at most the declaration and the DTD.
QByteArray serialize(const Document &document)
{
    QString out;
    if (document.hasDeclaration) {
        // Names UTF-8 whatever encoding the document was read from, matching the toUtf8 at the
        // end.
        out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"");
        if (!document.standalone.isEmpty())
            out += QLatin1String(" standalone=\"") + document.standalone + u'"';
        out += QLatin1String("?>\r\n");
    }
    if (!document.dtd.isEmpty())
        out += document.dtd + QLatin1String("\r\n");
    if (document.top)
        for (const auto &child : document.top->children)
            write(*child, &out);
    return out.toUtf8();
}

} // namespace office::xml
