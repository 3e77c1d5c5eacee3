#include "core/UTILITY.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "platform/gui/presenter.h"
#include "platform/os/desktop.h"
#include "platform/rt/dates.h"
#include "platform/rt/numbers.h"
#include "platform/rt/values.h"
#include "platform/sql/sql.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------
QString LEFTJUSTIFY(const QString &text, int width, const QString &fill)
{
    if (width <= 0)
        return {};
    if (text.size() >= width)
        return text.left(width);
    const QChar f = fill.isEmpty() ? QChar(u' ') : fill.at(0);
    return text + QString(width - text.size(), f);
}

QString RIGHTJUSTIFY(const QString &text, int width, const QString &fill)
{
    if (width <= 0)
        return {};
    if (text.size() >= width)
        return text.left(width);
    const QChar f = fill.isEmpty() ? QChar(u' ') : fill.at(0);
    return QString(width - text.size(), f) + text;
}

double ZAOKRDUALSK(double value)
{
    return rt::round(value, 0);
}

QString OZTTEXT(const QVariant &value)
{
    if (rt::isNil(value))
        return QStringLiteral("NIL");
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QChar:
        return QString(value.toChar());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return QStringLiteral("[N]") + rt::numberToText(value.toDouble());
    case QMetaType::QDate:
        return QStringLiteral("[D]") + rt::dateToText(value.toDate());
    case QMetaType::QDateTime:
        return QStringLiteral("[D]") + rt::dateToText(value.toDateTime().date());
    default:
        return QStringLiteral("[?]");
    }
}

// ---------------------------------------------------------------------------------------
void UKAZBOX(QWidget *owner, const QString &caption, const QString &text, TYPBOXU icon)
{
    gui::MessageBox box;
    box.caption = caption;
    box.text = text;
    box.icon = icon == TYPBOXU::Otazka        ? gui::Icon::Question
               : icon == TYPBOXU::Upozornenie ? gui::Icon::Warning
               : icon == TYPBOXU::Chyba       ? gui::Icon::Error
                                              : gui::Icon::Information;
    box.owner = owner;
    gui::presenter().messageBox(box);
}

bool OTAZKABOX(QWidget *owner, const QString &caption, const QString &text, bool yesDefault)
{
    gui::MessageBox box;
    box.caption = caption;
    box.text = text;
    box.icon = gui::Icon::Question;
    box.buttons = gui::Buttons::YesNo;
    box.defaultButton = yesDefault ? gui::Answer::Yes : gui::Answer::No;
    box.owner = owner;
    return gui::presenter().messageBox(box) == gui::Answer::Yes;
}

int SPUSTDIALOG(QDialog *dialog)
{
    return dialog->exec();
}

void SCHRANKA(const QString &text)
{
    os::setClipboardText(text);
}

void OZT(const QVariant &caption, const QVariant &text)
{
    const QString c = OZTTEXT(caption);
    const QString t = OZTTEXT(text);
    if (JEANO(G_MESSAGE_QUIT_OPTION))
        OTAZKABOX(nullptr, c, t, false);
    else
        UKAZBOX(nullptr, c, t, TYPBOXU::Otazka);
}

void OZT(const QString &caption, const QString &text)
{
    OZT(QVariant(caption), QVariant(text));
}

bool OZNAMOTAZKA(const QString &caption, const QString &text)
{
    return OTAZKABOX(G_SHELL.data(), caption, text, true);
}

void NEDOSTUPNE(const QString &command)
{
    UKAZBOX(G_SHELL.data(), QStringLiteral("Upozornenie"),
            QStringLiteral("Funkcia ") + command + QStringLiteral(" nie je v tejto verzii programu k dispozícii."),
            TYPBOXU::Upozornenie);
}

// ---------------------------------------------------------------------------------------
INFOZNAM::INFOZNAM(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("INFOZNAM"));
    setWindowTitle(QStringLiteral("Čakaj - pracujem"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    upper_ = new QPlainTextEdit(this);
    upper_->setReadOnly(true);
    lower_ = new QLabel(this);
    lower_->setAlignment(Qt::AlignCenter);
    auto *exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("EXIT"));
    connect(exit, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(upper_);
    layout->addWidget(lower_);
    layout->addWidget(exit, 0, Qt::AlignRight);
    resize(320, 160);
}

INFOZNAM *INFOZNAM::INFO(const QVariant &text1, const QVariant &text2)
{
    const QString t1 = rt::isEmptyValue(text1) ? QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) : OZTTEXT(text1);
    const QString t2 = rt::isEmptyValue(text2) ? rt::dateToText(QDate::currentDate()) : OZTTEXT(text2);
    lower_->setText(t1);
    upper_->setPlainText(t2);
    QPoint origin(200, 200);
    if (parentWidget())
        origin = parentWidget()->mapToGlobal(origin);
    move(origin);
    show();
    raise();
    activateWindow();
    setFocus();
    return this;
}

QString INFOZNAM::upperText() const { return upper_->toPlainText(); }
QString INFOZNAM::lowerText() const { return lower_->text(); }

// ---------------------------------------------------------------------------------------
HODINYOKNO::HODINYOKNO(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("HODINYOKNO"));
    setWindowTitle(QStringLiteral("Čakaj pracujem"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    line1_ = new QLabel(this);
    line2_ = new QLabel(this);
    line1_->setAlignment(Qt::AlignCenter);
    line2_->setAlignment(Qt::AlignCenter);
    layout->addWidget(line1_);
    layout->addWidget(line2_);
    resize(280, 90);
}

HODINYOKNO *HODINYOKNO::INFO(const QVariant &text1, const QVariant &text2)
{
    const QString now = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    line1_->setText(rt::isNil(text1) ? now : OZTTEXT(text1));
    line2_->setText(rt::isNil(text2) ? now : OZTTEXT(text2));
    show();
    raise();
    activateWindow();
    setFocus();
    return this;
}

QString HODINYOKNO::line1() const { return line1_->text(); }
QString HODINYOKNO::line2() const { return line2_->text(); }

// ---------------------------------------------------------------------------------------
HODINYTEST::HODINYTEST(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HODINYTEST"));
    setWindowTitle(QStringLiteral("Čakaj pracujem"));
    auto *layout = new QVBoxLayout(this);
    line1_ = new QLabel(this);
    line2_ = new QLabel(this);
    layout->addWidget(line1_);
    layout->addWidget(line2_);
    resize(300, 90);
}

HODINYTEST *HODINYTEST::INFO(const QVariant &text1, const QVariant &text2)
{
    line1_->setText(OZTTEXT(text1).replace(QStringLiteral("NIL"), QString()));
    line2_->setText(OZTTEXT(text2).replace(QStringLiteral("NIL"), QString()));
    show();
    return this;
}

void HODINYTEST::setFlag(Qt::WindowType flag, bool on)
{
    Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags.setFlag(flag, on);
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        show();
}

void HODINYTEST::ENABLEMAXBOX(bool on) { setFlag(Qt::WindowMaximizeButtonHint, on); }
void HODINYTEST::ENABLEMINBOX(bool on) { setFlag(Qt::WindowMinimizeButtonHint, on); }
void HODINYTEST::ENABLESYSTEMMENU(bool on) { setFlag(Qt::WindowSystemMenuHint, on); }
void HODINYTEST::ENDWINDOW()
{
    close();
    deleteLater();
}
QString HODINYTEST::line1() const { return line1_->text(); }
QString HODINYTEST::line2() const { return line2_->text(); }

// ---------------------------------------------------------------------------------------
INFOPANEL::INFOPANEL(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("INFOPANEL"));
    auto *layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::Monospace);
    text_->setFont(font);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 200));
    text_->setPalette(palette);
    layout->addWidget(text_);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto *write = new QPushButton(QStringLiteral("Zobraz cez write"), this);
    write->setObjectName(QStringLiteral("ZOBRAZCEZWRITE"));
    auto *back = new QPushButton(QStringLiteral("Návrat"), this);
    back->setObjectName(QStringLiteral("NÁVRAT"));
    buttons->addWidget(ok);
    buttons->addWidget(write);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &INFOPANEL::OK);
    connect(back, &QPushButton::clicked, this, &INFOPANEL::NÁVRAT);
    connect(write, &QPushButton::clicked, this, [this] { ZOBRAZCEZWRITE(); });
    resize(640, 420);
}

void INFOPANEL::NAPLN(const QString &caption, const QString &text)
{
    setWindowTitle(caption);
    text_->setPlainText(text);
}

QString INFOPANEL::text() const { return text_->toPlainText(); }

// ---------------------------------------------------------------------------------------
namespace {

QPushButton *button(QWidget *parent, const QString &caption, const QString &name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

DIALOG1::DIALOG1(QWidget *owner, const QString &text) : QDialog(owner)
{
    setObjectName(QStringLiteral("DIALOG1"));
    setWindowTitle(text);
    auto *layout = new QVBoxLayout(this);
    edit_ = new QLineEdit(text, this);
    edit_->setObjectName(QStringLiteral("EDIT"));
    layout->addWidget(edit_);
    auto *row = new QHBoxLayout;
    auto *ok = button(this, QStringLiteral("&Ok"), QStringLiteral("OK"));
    auto *back = button(this, QStringLiteral("&Návrat"), QStringLiteral("NÁVRAT"));
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(back);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &DIALOG1::OK);
    connect(back, &QPushButton::clicked, this, &DIALOG1::NÁVRAT);
}

void DIALOG1::OK()
{
    const QString value = edit_->text().trimmed();
    G_DIALOG_RESULT1 = value.isEmpty() ? QStringLiteral("_NAVRAT") : value;
    accept();
}

void DIALOG1::NÁVRAT()
{
    G_DIALOG_RESULT1 = QStringLiteral("_NAVRAT");
    reject();
}

void FDIALOG1(const QString &text)
{
    // Closing the window without a button counts as "Návrat".
    G_DIALOG_RESULT1 = QStringLiteral("_NAVRAT");
    DIALOG1 dialog(G_SHELL.data(), text);
    SPUSTDIALOG(&dialog);
}

DIALOG2::DIALOG2(QWidget *owner, const QString &value1, const QString &value2) : QDialog(owner)
{
    setObjectName(QStringLiteral("DIALOG2"));
    setWindowTitle(QStringLiteral("Zadaj parcelu"));
    auto *layout = new QVBoxLayout(this);
    edit1_ = new QLineEdit(value1, this);
    edit1_->setObjectName(QStringLiteral("EDIT1"));
    edit2_ = new QLineEdit(value2, this);
    edit2_->setObjectName(QStringLiteral("EDIT2"));
    layout->addWidget(edit1_);
    layout->addWidget(edit2_);
    auto *row = new QHBoxLayout;
    auto *back = button(this, QStringLiteral("Návrat"), QStringLiteral("NÁVRAT"));
    auto *ok = button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    row->addWidget(back);
    row->addWidget(ok);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &DIALOG2::OK);
    connect(back, &QPushButton::clicked, this, &DIALOG2::NÁVRAT);
}

void DIALOG2::OK()
{
    G_DIALOG_RESULT1 = edit1_->text().trimmed();
    G_DIALOG_RESULT2 = edit2_->text().trimmed();
    accept();
}

void DIALOG2::NÁVRAT()
{
    G_DIALOG_RESULT1.clear();
    G_DIALOG_RESULT2.clear();
    reject();
}

void FDIALOG2(const QString &value1, const QString &value2)
{
    G_DIALOG_RESULT1.clear();
    G_DIALOG_RESULT2.clear();
    DIALOG2 dialog(G_SHELL.data(), value1, value2);
    SPUSTDIALOG(&dialog);
}

DIALOGODDO::DIALOGODDO(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DIALOGODDO"));
    setWindowTitle(QStringLiteral("Zadaj obdobie"));
    auto *layout = new QVBoxLayout(this);
    auto *r1 = new QHBoxLayout;
    r1->addWidget(new QLabel(QStringLiteral("Od dátumu:"), this));
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("ODDATUM"));
    from_->setInputMask(QStringLiteral("99.99.9999"));
    r1->addWidget(from_);
    auto *r2 = new QHBoxLayout;
    r2->addWidget(new QLabel(QStringLiteral("Po dátum:"), this));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("DODATUM"));
    to_->setInputMask(QStringLiteral("99.99.9999"));
    r2->addWidget(to_);
    layout->addLayout(r1);
    layout->addLayout(r2);
    auto *row = new QHBoxLayout;
    auto *ok = button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    auto *back = button(this, QStringLiteral("Návrat"), QStringLiteral("NÁVRAT"));
    row->addWidget(ok);
    row->addWidget(back);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &DIALOGODDO::OK);
    connect(back, &QPushButton::clicked, this, &DIALOGODDO::NÁVRAT);
}

void DIALOGODDO::NAPLNODDO(const QDate &from, const QDate &to)
{
    from_->setText(rt::dateToText(from));
    to_->setText(rt::dateToText(to));
}

void DIALOGODDO::OK()
{
    G_PERIOD_FROM = rt::textToDate(from_->text());
    G_PERIOD_TO = rt::textToDate(to_->text());
    accept();
}

void DIALOGODDO::NÁVRAT()
{
    G_PERIOD_FROM = QDate();
    G_PERIOD_TO = QDate();
    reject();
}

void FDIALOGODDO()
{
    G_PERIOD_FROM = QDate();
    G_PERIOD_TO = QDate();
    DIALOGODDO dialog(G_SHELL.data());
    SPUSTDIALOG(&dialog);
}

// ---------------------------------------------------------------------------------------
QWidget *PRIDAJCOLUMN(QWidget *window, QTreeWidget *list, const QString &name, int width,
                      const QString &caption, bool right)
{
    if (!list)
        return window;
    const int column = list->columnCount();
    list->setColumnCount(column + 1);
    QTreeWidgetItem *header = list->headerItem();
    header->setText(column, caption);
    header->setData(column, Qt::UserRole, name.toUpper());
    if (right)
        header->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    if (width <= 0) {
        list->setColumnHidden(column, true);
    } else {
        const QFontMetrics metrics(list->font());
        list->setColumnWidth(column, width * metrics.averageCharWidth() + 8);
    }
    return window;
}

int STLPECLISTU(QTreeWidget *list, const QString &name)
{
    if (!list)
        return -1;
    const QString wanted = name.toUpper();
    QTreeWidgetItem *header = list->headerItem();
    for (int c = 0; c < list->columnCount(); ++c)
        if (header->data(c, Qt::UserRole).toString() == wanted)
            return c;
    return -1;
}

int MYSEEK(QTreeWidget *list, const QString &key)
{
    if (!list)
        return 1;
    const int column = STLPECLISTU(list, QStringLiteral("TMST"));
    list->setVisible(false);
    const int count = list->topLevelItemCount();
    if (count > 0)
        list->setCurrentItem(list->topLevelItem(0));
    for (int row = 0; row < count && column >= 0; ++row) {
        QTreeWidgetItem *item = list->topLevelItem(row);
        if (item->text(column) == key) {
            list->setCurrentItem(item);
            list->setVisible(true);
            return row + 1;
        }
    }
    list->setVisible(true);
    OZT(key, QStringLiteral("Zadaná hodnota sa nenašla"));
    return 1;
}

// ---------------------------------------------------------------------------------------
QString INFOPANEL::ZOBRAZCEZWRITE()
{
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                             .absoluteFilePath(QStringLiteral("infopanel.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Súbor sa nedá zapísať: ") + path);
        return {};
    }
    file.write(text_->toPlainText().toUtf8());
    file.close();
    os::openDocument(path);
    return path;
}

// ---------------------------------------------------------------------------------------
VYBERHS::VYBERHS(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("VYBERHS"));
    setWindowTitle(QStringLiteral("Výber hospodárskych stredísk"));
    auto *layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ZOZNAMHS"));
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(list_);
    auto *row = new QHBoxLayout;
    auto *ok = button(this, QStringLiteral("OK"), QStringLiteral("BTNOK"));
    auto *cancel = button(this, QStringLiteral("Zruš výber"), QStringLiteral("BTNZRUSVYBER"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &VYBERHS::BTNOK);
    connect(cancel, &QPushButton::clicked, this, &VYBERHS::BTNZRUSVYBER);

    // The centres of the year; a user restricted to centres sees only his own.
    QString statement = QStringLiteral("select hs, nazstr from ") + G_ACCOUNTING_DATABASE
                        + QStringLiteral(".dbo.stred where rok=") + sql::quote(G_YEAR);
    const QString kind = G_RESTRICTION_KIND.trimmed().toUpper();
    if (!G_RESTRICTION_LIST.isEmpty() && kind != QLatin1String("OD") && kind != QLatin1String("PROGRAM"))
        statement += QStringLiteral(" and hs IN (") + G_RESTRICTION_LIST + u')';
    statement += QStringLiteral(" order by hs");
    if (G_READ_CONNECTION) {
        sql::Select select(*G_READ_CONNECTION, statement);
        select.execute();
        if (SHOWSELERROR(select, false, false))
            for (select.first(); !select.eof(); select.next()) {
                auto *item = new QListWidgetItem(select.value(1).toString().trimmed() + u' '
                                                     + select.value(2).toString().trimmed(),
                                                 list_);
                item->setData(Qt::UserRole, select.value(1).toString().trimmed());
            }
    }
}

void VYBERHS::BTNOK()
{
    QStringList codes;
    for (QListWidgetItem *item : list_->selectedItems())
        codes << sql::quote(item->data(Qt::UserRole).toString());
    if (codes.isEmpty()) {
        BTNZRUSVYBER();
        return;
    }
    G_ACTIVE_RESTRICTION = codes.join(u',');
    G_RESTRICTION_WHERE = QStringLiteral(" hs IN (") + G_ACTIVE_RESTRICTION + u')';
    if (G_ACCOUNTING_CONTROL && ROZSIRENIA().AKTUALIZUJPOMROZPOCET)
        ROZSIRENIA().AKTUALIZUJPOMROZPOCET();
    accept();
}

void VYBERHS::BTNZRUSVYBER()
{
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    G_RESTRICTION_WHERE = PODMIENKAOBMEDZENIA(G_RESTRICTION_KIND, G_RESTRICTION_LIST);
    if (G_ACCOUNTING_CONTROL && ROZSIRENIA().AKTUALIZUJPOMROZPOCET)
        ROZSIRENIA().AKTUALIZUJPOMROZPOCET();
    reject();
}

VYBEROBDOBIA::VYBEROBDOBIA(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("VYBEROBDOBIA"));
    setWindowTitle(QStringLiteral("Výber obdobia"));
    auto *layout = new QVBoxLayout(this);
    auto *r = new QHBoxLayout;
    r->addWidget(new QLabel(QStringLiteral("Rok:"), this));
    year_ = new QLineEdit(G_YEAR, this);
    year_->setObjectName(QStringLiteral("ROK"));
    year_->setInputMask(QStringLiteral("9999"));
    r->addWidget(year_);
    layout->addLayout(r);
    auto *ok = button(this, QStringLiteral("OK"), QStringLiteral("BTNOK"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &VYBEROBDOBIA::BTNOK);
}

void VYBEROBDOBIA::BTNOK()
{
    const int year = year_->text().trimmed().toInt();
    if (year < 2009) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Rok nesmie byť menší ako 2009"));
        return;
    }
    G_YEAR = QString::number(year);
    G_TABLE_SUFFIX = G_COST_CENTRE.isEmpty() ? G_YEAR : G_YEAR + u'_' + G_COST_CENTRE;
    if (G_SHELL)
        G_SHELL->ZISTISTLPCEOBJEDNAVOK();
    if (G_ACCOUNTING_CONTROL && ROZSIRENIA().AKTUALIZUJPOMROZPOCET)
        ROZSIRENIA().AKTUALIZUJPOMROZPOCET();
    accept();
}
