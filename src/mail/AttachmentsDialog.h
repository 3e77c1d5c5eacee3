#pragma once

// The dialog of a mail's attachments: the list to save or open them from.

#include "mail/EmailStore.h"
#include "platform/gui/window.h"

class ATTACHMENTSDIALOG : public gui::DialogWindow
{
    Q_OBJECT
public:
    ATTACHMENTSDIALOG(QWidget *owner, const CEmail &mail);
    void SAVEBUTTON();
    void OPENBUTTON();
    void SELECTALLBUTTON();
    void SELECTDIR();
    void CLOSEBUTTON() { endDialog(0); }
    CEmail mail;
    static const gui::ControlSpec controls[];
};
