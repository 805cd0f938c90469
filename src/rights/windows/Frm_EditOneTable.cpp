/*
 * Edits the first row of TSysUserInfo in a fixed form whose boxes are built from
 * kCompanyInfoColumns. Both ways of opening, exec and setVisible, check the right and call load,
 * which fills the boxes and remembers their fingerprint; Apply writes the boxes back into the same
 * record set and closes. The fingerprint is compared with the present boxes to tell whether there
 * is unsaved work. InfoRows is kept between load and Apply, because the row that was read is the
 * one that is saved.
 */
#include "rights/windows/Frm_EditOneTable.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/SQLAction_Cls.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/windows/AccountWindows_p.h"
#include "widgets/WindowHelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The columns of TSysUserInfo in the order of the boxes, with their labels.
struct CompanyInfoColumn
{
    const char *column;
    const char *label;
};
// The position in this table is the box index used by FieldText, SetFieldText, load and Apply. A
// new order moves labels, boxes and columns together, but a caller's fixed index would then mean
// another column.
constexpr CompanyInfoColumn kCompanyInfoColumns[] = {
    {"UComply", "公司名称："}, {"uName", "姓名："}, {"UTel", "联系电话："},
    {"UMail", "Email："},      {"UPet", "所属部门:"}, {"UExp", "使用说明:"},
};
// The notes have to stay last: their box is not put into Tet_Field, and with it in the middle the
// later indexes would miss their place in that list.
constexpr int kCompanyInfoNotes = 5;

} // namespace

Frm_EditOneTable::Frm_EditOneTable(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_EditOneTable"));
    setWindowTitle(QStringLiteral("信息修改"));
    // CustomizeWindowHint switches off the default title bar hints, so the title and the close
    // button are named again.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(7000), tw(4800));

    Frame1 = new QGroupBox(QStringLiteral("公司信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(120), tw(60), tw(6760), tw(4080));
    int top = tw(360);
    for (int i = 0; i < int(std::size(kCompanyInfoColumns)); ++i) {
        auto *label = new QLabel(QString::fromUtf8(kCompanyInfoColumns[i].label), Frame1);
        label->setObjectName(QStringLiteral("lab_%1").arg(i));
        label->setGeometry(tw(150), top + tw(45), tw(1200), tw(270));
        lab << label;
        QWidget *box = nullptr;
        if (i == kCompanyInfoNotes) {
            TetNotes = new QPlainTextEdit(Frame1);
            box = TetNotes;
        } else {
            auto *line = new QLineEdit(Frame1);
            Tet_Field << line;
            box = line;
        }
        box->setObjectName(QStringLiteral("Tet_Field_%1").arg(i));
        const int height = i == kCompanyInfoNotes ? tw(1500) : tw(315);
        box->setGeometry(tw(1400), top, tw(5200), height);
        // The next box starts below this one's height plus 105 twips: the line boxes lie at 360,
        // 780, 1200, 1620 and 2040, the notes at 2460, ending at 3960 inside the frame's 4080.
        top += height + tw(105);
    }
    QvBut_Appl = new QvButton(this);
    QvBut_Appl->setObjectName(QStringLiteral("QvBut_Appl"));
    QvBut_Appl->setCaption(QStringLiteral("应用"));
    QvBut_Appl->setGeometry(tw(4200), tw(4260), tw(1215), tw(375));
    QvBut_close = new QvButton(this);
    QvBut_close->setObjectName(QStringLiteral("QvBut_close"));
    QvBut_close->setCaption(QStringLiteral("关闭"));
    QvBut_close->setGeometry(tw(5600), tw(4260), tw(1215), tw(375));
    connect(QvBut_Appl, &QvButton::Click, this, &Frm_EditOneTable::Apply);
    // reject ends in done, so this button takes the same path as Escape.
    connect(QvBut_close, &QvButton::Click, this, &QDialog::reject);
}

Frm_EditOneTable::~Frm_EditOneTable() = default;

QString Frm_EditOneTable::FieldText(int index) const
{
    if (index == kCompanyInfoNotes)
        return TetNotes->toPlainText();
    return index >= 0 && index < Tet_Field.size() ? Tet_Field.at(index)->text() : QString();
}

void Frm_EditOneTable::SetFieldText(int index, const QString &text)
{
    if (index == kCompanyInfoNotes)
        TetNotes->setPlainText(text);
    else if (index >= 0 && index < Tet_Field.size())
        Tet_Field.at(index)->setText(text);
}

int Frm_EditOneTable::exec()
{
    if (!RightsGuard::MayOpenCompanyInfo())
        return int(Rejected);
    load();
    // QDialog::exec shows the window through setVisible; the flag keeps that call from checking
    // the right and loading a second time.
    m_openedForExec = true;
    const int answer = QDialog::exec();
    m_openedForExec = false;
    return answer;
}

void Frm_EditOneTable::setVisible(bool visible)
{
    // Showing a form that is already visible must not reload it, or the texts being typed would be
    // lost.
    if (visible && !isVisible() && !m_openedForExec) {
        if (!RightsGuard::MayOpenCompanyInfo())
            return;
        load();
    }
    QDialog::setVisible(visible);
}

void Frm_EditOneTable::load()
{
    // Each opening reads the row again: the first the select returns, or a new one for an empty table.
    centreOnOwner(this);
    InfoRows = gSQLAction ? gSQLAction->SQLOpenReSet(QStringLiteral("Select * from TSysUserInfo "), true) : nullptr;
    for (int i = 0; i < int(std::size(kCompanyInfoColumns)); ++i)
        SetFieldText(i, QString());
    // Taken here for the case without a record set, which returns next: the emptied boxes then
    // count as unchanged.
    m_cleanInputs = InputFingerprint(this);
    if (!InfoRows)
        return;
    try {
        // Both ends at once mean an empty result; the new row becomes the current one, so Apply
        // can set its fields as with an existing row.
        if (InfoRows->Eof() && InfoRows->Bof())
            InfoRows->AddNew();
        for (int i = 0; i < int(std::size(kCompanyInfoColumns)); ++i)
            SetFieldText(i, PublicFunction_Bas::NzValue(
                                InfoRows->Field(QLatin1String(kCompanyInfoColumns[i].column)).Value(), QString())
                                .toString());
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_EditOneTable:Form_Load]"), 1);
    }
    // Taken after the fill, also after a partly failed one, so what load put into the boxes is not
    // mistaken for typing.
    m_cleanInputs = InputFingerprint(this);
}

void Frm_EditOneTable::Apply()
{
    if (!RightsGuard::MayOpenCompanyInfo())
        return;
    bool saved = false;
    // Without a record set or gSQLAction, saved stays false and the message below appears as after
    // a failed write.
    if (InfoRows && gSQLAction) {
        try {
            for (int i = 0; i < int(std::size(kCompanyInfoColumns)); ++i)
                InfoRows->Field(QLatin1String(kCompanyInfoColumns[i].column)).setValue(FieldText(i).trimmed());
            saved = gSQLAction->SaveReset(InfoRows, 4);
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("in [Frm_EditOneTable:QvBut_Appl_Click]"), 1);
        }
    }
    if (!saved) {
        accountwindows::balloon(QStringLiteral("存在错误,保存不成功."));
        // The form stays open with the typed texts, so saving can be tried again.
        return;
    }
    if (gCurrUser)
        gCurrUser->WriteCurrLog(QStringLiteral("修改公司信息。"), 1);
    accept();
}

bool Frm_EditOneTable::hasUnsavedWork()
{
    return isVisible() && InputFingerprint(this) != m_cleanInputs;
}

bool Frm_EditOneTable::saveUnsavedWork()
{
    Apply();
    // Apply returns nothing; that the form has closed is the sign of success.
    return !isVisible();
}

void Frm_EditOneTable::done(int result)
{
    if (UnsavedChanges::mayEndDialog(*this, *this, result))
        QDialog::done(result);
}
