#pragma once

// CONTAINER: a register of objects in registration order; G_MAIL_WINDOWS lists the open
// mail display windows with it, so that closing the mailbox window can end them all.

#include <QList>
#include <QObject>
#include <QPointer>

class CONTAINER
{
public:
    CONTAINER() { CLEAR(); }

    void CLEAR() { elements_.clear(); }
    // Appends the element unless it is registered already.
    QObject *REGISTER(QObject *element)
    {
        if (__FIND(element) == 0)
            elements_.append(element);
        return element;
    }
    QObject *UNREGISTER(QObject *element)
    {
        const int position = __FIND(element);
        if (position > 0)
            elements_.removeAt(position - 1);
        return element;
    }
    // Position from 1, or 0.
    int __FIND(QObject *element) const
    {
        for (int i = 0; i < elements_.size(); ++i) {
            if (elements_.at(i) == element)
                return i + 1;
        }
        return 0;
    }
    // The elements themselves; a window destroyed without unregistering reads as null.
    QList<QPointer<QObject>> &ELEMENTS() { return elements_; }

private:
    QList<QPointer<QObject>> elements_;
};
