#pragma once

// "查看Sql代码": the computed columns of one composed data source in a grid, with a text box above
// it in which the parameters or the SQL of one column are changed and saved, one cell at a time.

#include "platform/ado/Recordset.h"

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QvButton;
namespace spread {
class SheetView;
} // namespace spread

class Frm_MSqlLook : public QWidget
{
    Q_OBJECT
public:
    explicit Frm_MSqlLook(QWidget *parent = nullptr);
    ~Frm_MSqlLook() override;

    // Lists the computed columns filed under the key.
    Q_INVOKABLE void SetTable(const QString &pReportKey);

    QString listingSql() const { return m_listSql; }
    bool textChanged() const { return m_changed; }

    QWidget *PicText = nullptr;
    QPlainTextEdit *TxtText = nullptr;
    QvButton *ButEdit = nullptr;
    QvButton *ButSave = nullptr;
    spread::SheetView *fpSpread1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ArrangeControls();
    void cellClicked(int col, int row);
    // Writes the edited cell's row; false (after "保存错误！") when it could not.
    bool save();
    // The statement of one row of the listing; empty (after telling the user) without a listing.
    QString BuildSaveSQL(qint64 number);
    void setBoxText(const QString &text);
    void endEditing();

    ado::RecordsetPtr m_rows;
    QString m_listSql;
    int m_editCol = 0;
    int m_editRow = 0;
    bool m_changed = false;
    bool m_settingText = false;
};
