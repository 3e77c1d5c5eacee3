#pragma once

// FIKTOKNO: an empty data window on an empty form, the bare construction the document forms
// carry out. Nothing in the system opens it.

#include "platform/gui/window.h"

class FIKTOKNO : public gui::DataWindow
{
    Q_OBJECT
public:
    // owner; the child-window id; a data server to attach (or none); an extra value.
    FIKTOKNO(QWidget *owner, int childId = 0, gui::DataServer *server = nullptr, const QVariant &extra = QVariant());
};
