#pragma once

// The cell-colouring column of the register browse: a column names one of its rules, and
// before a cell of the column is drawn the rule may give that one cell another background
// and text colour. The colours are made once per column; a rule only compares the value.

#include "platform/gui/browse.h"
#include "platform/gui/color.h"

#include <QString>
#include <QVariant>

class COLORCOLUMN
{
public:
    COLORCOLUMN();

    // The publication state: ".T." white on RGB (128, 128, 255); ">" (queued for
    // automatic publication) on red; anything else as the column draws it.
    void VALIDCHKZVEREJNIT(gui::CellLook &look, const QVariant &value) const;
    // The approval-workflow state: from the working year 2019 on, a state beginning "V"
    // on green.
    void VALIDSTAVOBEHU(gui::CellLook &look, const QVariant &value) const;
    // An amount below 10000 in green on white; no column of the register uses it.
    void OVER_P_DAN(gui::CellLook &look, const QVariant &value) const;

    // EnableCellDraw: the rule of that method name as the browse runs it; an empty rule
    // for a name the column has no rule of.
    gui::CellRule pravidlo(const QString &method) const;

    gui::Color publishedBackground;
    gui::Color publishedText;
    gui::Color queuedBackground;
    gui::Color workflowBackground;
    gui::Color smallText;
    gui::Color smallBackground;
};
