// The T-SQL dialect: a window's OVER clause as the server takes it. Its frame (ROWS or RANGE,
// with or without BETWEEN) is read once here, refused where the server refuses it (a frame
// without ORDER BY, RANGE with a number of rows, a frame that ends before it begins, DISTINCT in
// a windowed aggregate) and else kept as one token that no later rewrite takes for an
// expression: its BETWEEN is no comparison and its bounds no operands. The engine's own frames
// default as the server's do (ORDER BY alone: RANGE from the partition's first row to the
// current row and its peers; no ORDER BY: the whole partition).

#include "platform/sql/sqlite/dialect_internal.h"

namespace sql::sqlite::dialect {

namespace {

struct Refusal {
    int native = 0;
    QString message;
};

enum class Bound { UnboundedPreceding, Preceding, CurrentRow, Following, UnboundedFollowing };

struct FrameBound {
    Bound kind = Bound::CurrentRow;
    QString rows; // the number of rows, for Preceding and Following
};

QString boundText(const FrameBound &b)
{
    switch (b.kind) {
    case Bound::UnboundedPreceding:
        return QStringLiteral("UNBOUNDED PRECEDING");
    case Bound::Preceding:
        return b.rows + QStringLiteral(" PRECEDING");
    case Bound::CurrentRow:
        return QStringLiteral("CURRENT ROW");
    case Bound::Following:
        return b.rows + QStringLiteral(" FOLLOWING");
    case Bound::UnboundedFollowing:
        return QStringLiteral("UNBOUNDED FOLLOWING");
    }
    return QString();
}

Refusal nearToken(const Seq &seq, qsizetype at)
{
    const QString near = at < seq.size() ? emitNode(seq.at(at)) : QStringLiteral(")");
    return Refusal{102, QStringLiteral("Incorrect syntax near '%1'.").arg(near)};
}

// A bound at seq[*at]: UNBOUNDED PRECEDING|FOLLOWING, CURRENT ROW, or an unsigned whole number
// of rows PRECEDING|FOLLOWING.
bool readBound(const Seq &seq, qsizetype *at, FrameBound *bound, Refusal *refusal)
{
    const qsizetype i = *at;
    if (i >= seq.size()) {
        *refusal = nearToken(seq, i);
        return false;
    }
    const Node &n = seq.at(i);
    const auto second = [&](const char *a, Bound ka, const char *b, Bound kb) {
        if (i + 1 < seq.size() && is(seq.at(i + 1), a))
            bound->kind = ka;
        else if (b && i + 1 < seq.size() && is(seq.at(i + 1), b))
            bound->kind = kb;
        else {
            *refusal = nearToken(seq, i + 1);
            return false;
        }
        *at = i + 2;
        return true;
    };
    if (is(n, "unbounded"))
        return second("preceding", Bound::UnboundedPreceding, "following", Bound::UnboundedFollowing);
    if (is(n, "current"))
        return second("row", Bound::CurrentRow, nullptr, Bound::CurrentRow);
    const bool digits = n.kind == K::Number && !n.text.isEmpty()
        && std::all_of(n.text.cbegin(), n.text.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
    if (!digits) {
        *refusal = nearToken(seq, i);
        return false;
    }
    bound->rows = n.text;
    return second("preceding", Bound::Preceding, "following", Bound::Following);
}

// The frame from seq[from] (its ROWS or RANGE) to the OVER clause's end: its text for the
// engine, else the server's refusal.
bool readFrame(const Seq &seq, qsizetype from, bool ordered, QString *text, Refusal *refusal)
{
    const bool range = is(seq.at(from), "range");
    qsizetype at = from + 1;
    FrameBound start, end;
    const bool between = at < seq.size() && is(seq.at(at), "between");
    if (between) {
        ++at;
        if (!readBound(seq, &at, &start, refusal))
            return false;
        if (at >= seq.size() || !is(seq.at(at), "and")) {
            *refusal = nearToken(seq, at);
            return false;
        }
        ++at;
        if (!readBound(seq, &at, &end, refusal))
            return false;
    } else {
        // One bound: the frame's start, up to the current row; only a preceding one.
        const qsizetype bound = at;
        if (!readBound(seq, &at, &start, refusal))
            return false;
        if (start.kind == Bound::Following || start.kind == Bound::UnboundedFollowing) {
            *refusal = nearToken(seq, bound + 1);
            return false;
        }
    }
    if (at < seq.size()) {
        *refusal = nearToken(seq, at);
        return false;
    }
    if (!ordered) {
        *refusal = Refusal{10756, QStringLiteral("Window frame with ROWS or RANGE must have an ORDER BY clause.")};
        return false;
    }
    const auto counted = [](const FrameBound &b) { return b.kind == Bound::Preceding || b.kind == Bound::Following; };
    if (range && (counted(start) || (between && counted(end)))) {
        *refusal = Refusal{4194, QStringLiteral("RANGE is only supported with UNBOUNDED and CURRENT ROW window frame "
                                                "delimiters.")};
        return false;
    }
    if (between) {
        // A frame that would end before it begins.
        QString shape;
        const auto side = [](const FrameBound &b) {
            switch (b.kind) {
            case Bound::UnboundedPreceding:
                return QStringLiteral("UNBOUNDED PRECEDING");
            case Bound::UnboundedFollowing:
                return QStringLiteral("UNBOUNDED FOLLOWING");
            case Bound::CurrentRow:
                return QStringLiteral("CURRENT ROW");
            case Bound::Preceding:
                return QStringLiteral("... PRECEDING");
            case Bound::Following:
                return QStringLiteral("... FOLLOWING");
            }
            return QString();
        };
        if (start.kind == Bound::UnboundedFollowing || end.kind == Bound::UnboundedPreceding
            || int(start.kind) > int(end.kind))
            shape = QStringLiteral("BETWEEN %1 AND %2").arg(side(start), side(end));
        if (!shape.isEmpty()) {
            *refusal = Refusal{4193, QStringLiteral("'%1' is not a valid window frame and cannot be used with the OVER "
                                                    "clause.")
                                         .arg(shape)};
            return false;
        }
    }
    *text = (range ? QStringLiteral("RANGE ") : QStringLiteral("ROWS "))
        + (between ? QStringLiteral("BETWEEN %1 AND %2").arg(boundText(start), boundText(end)) : boundText(start));
    return true;
}

// Where the frame of an OVER clause's group begins: its ROWS or RANGE at the group's own level
// followed by a bound or BETWEEN (a column named rows in its ORDER BY is not), else -1.
qsizetype frameStart(const Seq &over)
{
    for (qsizetype i = 0; i + 1 < over.size(); ++i) {
        if (!is(over.at(i), "rows") && !is(over.at(i), "range"))
            continue;
        const Node &next = over.at(i + 1);
        if (is(next, "between") || is(next, "unbounded") || is(next, "current") || next.kind == K::Number)
            return i;
    }
    return -1;
}

bool windows(Seq &seq, Refusal *refusal)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        Node &n = seq[i];
        if (n.kind == K::Group) {
            if (!windows(n.kids, refusal))
                return false;
            continue;
        }
        if (!is(n, "over") || i + 1 >= seq.size() || seq.at(i + 1).kind != K::Group || i < 2)
            continue;
        // An aggregate's DISTINCT has no window.
        const Node &args = seq.at(i - 1);
        if (args.kind == K::Group && !args.kids.isEmpty() && is(args.kids.at(0), "distinct")) {
            *refusal = Refusal{10759, QStringLiteral("Use of DISTINCT is not allowed with the OVER clause.")};
            return false;
        }
        Seq &over = seq[i + 1].kids;
        const qsizetype frame = frameStart(over);
        bool ordered = false;
        for (qsizetype k = 0; k + 1 < frame; ++k)
            if (is(over.at(k), "order") && is(over.at(k + 1), "by"))
                ordered = true;
        if (frame >= 0) {
            QString text;
            if (!readFrame(over, frame, ordered, &text, refusal))
                return false;
            over.remove(frame, over.size() - frame);
            over << Node::raw(text);
        }
        // The call and its window in parentheses: one operand for every later rewrite (an
        // arithmetic operator, a comparison), as a call alone is.
        const Node &function = seq.at(i - 2);
        if (args.kind != K::Group || (function.kind != K::Word && function.kind != K::Name) || (i == 2 && seq.size() == 4))
            continue;
        Node call;
        call.kind = K::Group;
        call.kids = seq.mid(i - 2, 4);
        seq.remove(i - 2, 4);
        seq.insert(i - 2, call);
        i -= 2;
    }
    return true;
}

} // namespace

bool isWindowFrame(const Node &n)
{
    return n.kind == K::Raw && (n.text.startsWith(QStringLiteral("ROWS ")) || n.text.startsWith(QStringLiteral("RANGE ")));
}

bool windowClauses(Seq &seq, Translated *refused)
{
    Refusal refusal;
    if (windows(seq, &refusal))
        return true;
    *refused = errorPiece("42000", refusal.native, refusal.message);
    return false;
}

} // namespace sql::sqlite::dialect
