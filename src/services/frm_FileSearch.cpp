/*
 * Turns one typed text into a SQL condition, runs it against TSysFile and hands the matching files
 * one at a time to the store window. SearchCondition builds the condition, Search runs it and
 * keeps the recordset in m_hits, and ShowNextHit shows the row under the cursor and then moves on.
 * Between calls the cursor therefore stands on the next file to show, and cmd_Next is enabled only
 * while such a row exists.
 */
#include "services/frm_FileSearch.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DataHelpers.h"
#include "db/SQLAction_Cls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/dialect/SqlDialect.h"
#include "services/frm_FileManage.h"
#include "widgets/WindowHelpers.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The three buttons share one row and size; left edges 1350 twips apart with a width of 1200 leave
// gaps of 150.
QvButton *searchButton(QWidget *parent, const char *name, const QString &caption, int leftTwips)
{
    auto *button = new QvButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCaption(caption);
    button->setGeometry(tw(leftTwips), tw(600), tw(1200), tw(375));
    return button;
}

// The day of the typed date as a range, so that rows stamped with their time of day are found too.
QString searchDayCondition(const QDate &day)
{
    // The date literal depends on the engine. An open connection supplies its own dialect; without
    // one, DB_ISType_ decides, and with no gDBBase at all the choice falls to Sqlite.
    const ado::SqlDialect &dialect =
        gDBBase && gDBBase->DB_Connection_ADO
            ? gDBBase->DB_Connection_ADO->dialect()
            : ado::SqlDialect::forEngine(gDBBase && gDBBase->DB_ISType_ != 1 ? ado::EngineKind::Postgres
                                                                             : ado::EngineKind::Sqlite);
    // The upper bound is exclusive: for 5 March the range runs from the start of 5 March up to,
    // but not including, the start of 6 March.
    return QStringLiteral("(添加时间>=") + dialect.dateLiteral(day.startOfDay()) + QStringLiteral(" and 添加时间<")
           + dialect.dateLiteral(day.addDays(1).startOfDay()) + u')';
}

} // namespace

// Without a parent the store window becomes the owner. With another parent the dialog can outlive
// the store, which is why m_store is a QPointer that turns null by itself.
frm_FileSearch::frm_FileSearch(frm_FileManage *store, QWidget *parent)
    : QDialog(parent ? parent : store)
    , lbl_Field1(twipsLabel(this, "lbl_Field_1", QStringLiteral("查找："), QRect(120, 180, 700, 300)))
    , txt_Exp(new QLineEdit(this))
    , cmd_Search(searchButton(this, "cmd_Search", QStringLiteral("查找"), 1200))
    , cmd_Next(searchButton(this, "cmd_Next", QStringLiteral("查找下一个"), 2550))
    , cmd_Exit(searchButton(this, "cmd_Exit", QStringLiteral("退出"), 3900))
    , m_store(store)
{
    setObjectName(QStringLiteral("frm_FileSearch"));
    setWindowTitle(QStringLiteral("查找文件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(5505), tw(1335));
    setBackColor(this, Qt::white);
    lbl_Field1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt_Exp->setObjectName(QStringLiteral("txt_Exp"));
    txt_Exp->setGeometry(tw(900), tw(150), tw(4400), tw(330));
    cmd_Next->setEnabled(false);
    connect(cmd_Search, &QvButton::clicked, this, [this] { Search(); });
    connect(cmd_Next, &QvButton::clicked, this, [this] { ShowNextHit(); });
    connect(cmd_Exit, &QvButton::clicked, this, [this] { close(); });
    centreOnOwner(this);
}

frm_FileSearch::~frm_FileSearch()
{
    // Destructors are implicitly noexcept, so a TrappedError escaping from Close would end the
    // program.
    try {
        if (m_hits && m_hits->State() == ado::adStateOpen)
            m_hits->Close();
    } catch (const TrappedError &) {
        // closing is best effort
    }
}

QString frm_FileSearch::SearchCondition(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    // The text is searched for as the characters it is: its quotes stay inside the literal, and its
    // "%", "_" (and the program's own "*", "?", "#", "[") are no wildcards, on either engine.
    QStringList pieces{PublicFunction_Bas::ContainsCondition(QStringLiteral("文件编号"), text),
                       PublicFunction_Bas::ContainsCondition(QStringLiteral("文件名"), text)};
    QDateTime day;
    // Only a text that parses as a date adds this piece, and any time typed with it is dropped.
    if (vb::parseDate(text, &day))
        pieces << searchDayCondition(day.date());
    // The folder name has to equal the whole text, while number, name and description need only
    // contain it.
    pieces << QStringLiteral("目录序号 in (select 序号 from TSysFileTree where 目录名称=")
                  + PublicFunction_Bas::SqlTextLiteral(text) + u')'
           << PublicFunction_Bas::ContainsCondition(QStringLiteral("文件说明"), text);
    // The result has no outer brackets. Search puts it straight after "where", but a caller adding
    // an "and" must bracket it first, because "and" binds tighter than "or".
    return pieces.join(QStringLiteral(" or "));
}

void frm_FileSearch::Search()
{
    const WaitPointer wait;
    const QString condition = SearchCondition(txt_Exp->text());
    // A blank text leaves the earlier hits and the state of cmd_Next untouched.
    if (condition.isEmpty() || !gSQLAction)
        return;
    ado::RecordsetPtr hits = gSQLAction->SQLBakReSet(
        QStringLiteral("select 文件名, 目录序号 from TSysFile where ") + condition + QStringLiteral(" order by 序号"), true);
    if (!hits) {
        // Reported already; the earlier result stays, but no step is offered from it.
        cmd_Next->setEnabled(false);
        return;
    }
    // An empty result replaces the earlier one too, so old hits can't be stepped through after the
    // message below.
    m_hits = hits;
    if (m_hits->RecordCount() == 0 || m_hits->Eof()) {
        PublicFunction_Bas::ShowMsg(QStringLiteral("没有找到符合条件的文件，请重新设置条件后再查找。"), 64, QString());
        cmd_Next->setEnabled(false);
        return;
    }
    m_hits->MoveFirst();
    ShowNextHit();
}

// With three hits, Search shows the first and leaves the cursor on the second; two clicks on
// cmd_Next show the others, and reaching the end disables the button.
void frm_FileSearch::ShowNextHit()
{
    if (!m_hits || m_hits->State() != ado::adStateOpen || m_hits->Eof()) {
        cmd_Next->setEnabled(false);
        return;
    }
    const QString name = m_hits->Field(QStringLiteral("文件名")).Value().toString();
    const qint32 folder = vb::CLng(m_hits->Field(QStringLiteral("目录序号")).Value());
    // If the store window is gone nothing is shown, yet the cursor still advances.
    if (m_store)
        m_store->LocateFile(name, folder);
    m_hits->MoveNext();
    cmd_Next->setEnabled(!m_hits->Eof());
}
