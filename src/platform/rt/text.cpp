/*
 * Small text functions on QString that share no state and return new values. They turn 1-based
 * positions and out-of-range counts into what Qt expects, so callers need not check them first.
 * The yes and no tests at the end build on the trimming and case-insensitive comparison above
 * them.
 */
#include "platform/rt/text.h"

#include <algorithm>

namespace rt {

QString left(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    return text.left(count);
}

QString right(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    return text.right(count);
}

// With "abcde", start 2 becomes index 1, and start -2 becomes 5 - 2 = 3, giving "de". A negative
// start reaching before the text is held at its first character, so -9 with count 2 gives "ab".
QString substr(const QString &text, qsizetype start, qsizetype count)
{
    const qsizetype length = text.size();
    qsizetype index;
    if (start > 0)
        index = start - 1;
    else if (start < 0)
        index = std::max<qsizetype>(0, length + start);
    else
        index = 0;
    if (index >= length || count == 0)
        return {};
    if (count < 0)
        return text.mid(index);
    return text.mid(index, count);
}

QString padRight(const QString &text, qsizetype width, QChar fill)
{
    if (width <= 0)
        return {};
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), fill);
}

// Only the padding goes to the left; a text that is too long still loses its end, not its
// beginning.
QString padLeft(const QString &text, qsizetype width, QChar fill)
{
    if (width <= 0)
        return {};
    if (text.size() >= width)
        return text.left(width);
    return QString(width - text.size(), fill) + text;
}

QString padCenter(const QString &text, qsizetype width, QChar fill)
{
    if (width <= 0)
        return {};
    if (text.size() >= width)
        return text.left(width);
    // An odd blank goes to the right: "abc" in width 6 gets 1 before and 2 after.
    const qsizetype before = (width - text.size()) / 2;
    const qsizetype after = width - text.size() - before;
    return QString(before, fill) + text + QString(after, fill);
}

QString leftTrim(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}

QString rightTrim(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n);
}

QString allTrim(const QString &text)
{
    return leftTrim(rightTrim(text));
}

QString upper(const QString &text)
{
    return text.toUpper();
}

QString lower(const QString &text)
{
    return text.toLower();
}

QString replicate(const QString &text, qsizetype times)
{
    return times > 0 ? text.repeated(times) : QString();
}

QString space(qsizetype count)
{
    return count > 0 ? QString(count, u' ') : QString();
}

qsizetype at(const QString &needle, const QString &haystack)
{
    // Without this, indexOf would find an empty needle at 0 and the result would be 1.
    if (needle.isEmpty())
        return 0;
    // indexOf gives -1 when nothing is found, so adding 1 yields both the 1-based position and the
    // 0 for absent.
    return haystack.indexOf(needle) + 1;
}

bool equalsExact(const QString &left, const QString &right)
{
    return left == right;
}

// The order of the arguments matters: "abc" against "ab" is true, "ab" against "abc" is false.
bool equalsNonExact(const QString &left, const QString &right)
{
    return left.startsWith(right);
}

bool equalsIgnoreCase(const QString &left, const QString &right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

bool beginsWithIgnoreCase(const QString &text, const QString &prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

int compareIgnoreCase(const QString &left, const QString &right)
{
    const int c = left.compare(right, Qt::CaseInsensitive);
    // Qt promises only the sign of the difference; callers get exactly -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Only the beginning counts, so "anonym" is a yes too. A value can be neither yes nor no, so the
// negation of isYes does not stand for isNo.
bool isYes(const QString &value)
{
    return beginsWithIgnoreCase(allTrim(value), QStringLiteral("ano"));
}

bool isNo(const QString &value)
{
    return beginsWithIgnoreCase(allTrim(value), QStringLiteral("nie"));
}

} // namespace rt
