#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// A small, faithful XML tree for the parts of a .docx: elements keep their qualified names
// and their attributes in order (namespace declarations included), text keeps every blank.
// Written back, a part differs from what was read only where the merge changed it.
namespace office::xml {

struct Node {
    enum class Kind { Element, Text, CData, Comment, ProcessingInstruction };

    Kind kind = Kind::Element;
    QString name; // element: qualified name ("w:p"); processing instruction: its target
    QList<std::pair<QString, QString>> attributes;
    QString text; // text, CDATA, comment or processing-instruction data
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    Node() = default;
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;
    ~Node(); // releases the subtree without recursion, however deep it is

    static std::unique_ptr<Node> element(const QString &name);
    static std::unique_ptr<Node> textNode(const QString &text);

    bool isElement() const { return kind == Kind::Element; }
    bool is(const QString &qualifiedName) const { return kind == Kind::Element && name == qualifiedName; }

    QString attribute(const QString &name) const;
    bool hasAttribute(const QString &name) const;
    void setAttribute(const QString &name, const QString &value);

    int childCount() const { return int(children.size()); }
    Node *child(int index) const { return children[size_t(index)].get(); }
    int indexOf(const Node *node) const; // -1 when not a child
    Node *appendChild(std::unique_ptr<Node> node);
    Node *insertChild(int index, std::unique_ptr<Node> node);
    std::unique_ptr<Node> takeChild(int index);
    std::unique_ptr<Node> takeChild(const Node *node);
    // The first child element of that name, or nullptr.
    Node *firstChild(const QString &qualifiedName) const;
    // Every descendant element of that name, in document order.
    QList<Node *> descendants(const QString &qualifiedName) const;

    std::unique_ptr<Node> clone() const;
};

struct Document {
    bool hasDeclaration = true;
    QString standalone;      // the declaration's standalone value, "" when it had none
    QString dtd;             // a document type declaration as written, rarely present
    std::unique_ptr<Node> top; // a nameless element holding the top-level nodes

    Node *root() const; // the document element, or nullptr
};

// Elements nested deeper than this are refused by parse(): no word processor writes them.
constexpr int maxDepth = 512;

// Nor are more nodes (elements, texts, comments) than this in one part, or more attributes on
// one element than maxAttributes: a document of that size would take the memory, and an
// element's attributes are compared with each other as they are read.
constexpr int maxNodes = 500000;
constexpr int maxAttributes = 10000;

// Parses a part. False with a reason (line and column) in *error when it is not well-formed,
// nested deeper than maxDepth or larger than maxNodes or maxAttributes allow.
bool parse(const QByteArray &data, Document *document, QString *error = nullptr);

// Writes the part as UTF-8, escaping text and attribute values.
QByteArray serialize(const Document &document);

// The text with the characters that XML 1.0 cannot carry removed (control characters other
// than tab, line feed and carriage return; unpaired surrogates).
QString xmlSafe(const QString &text);

} // namespace office::xml
