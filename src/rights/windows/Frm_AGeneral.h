#pragma once

// The general page of the item properties dialog: kind, creation time, creator, record count and
// name of one function (ledger, saved query, statistic or report).

#include <QList>
#include <QPixmap>
#include <QWidget>

class QGroupBox;
class QLabel;

class Frm_AGeneral : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_AGeneral(QWidget *parent = nullptr);
    ~Frm_AGeneral() override;

    // Keeps the function key (the text after its last ","); touches no control.
    Q_INVOKABLE void DataKeyA(const QString &keyText);
    QString DataKey() const { return m_dataKey; }

    // Fills the page from the function's definition and data. A function missing from its catalogue
    // or list, or a key of no function kind, raises to the caller with the page partly filled.
    void LoadPage();

    // Named controls.
    QGroupBox *FrameTime = nullptr;
    QLabel *LabTime = nullptr;
    QGroupBox *FrameCreator = nullptr;
    QLabel *LabCreatMan = nullptr;
    QGroupBox *FrameCount = nullptr;
    QLabel *LabDataCount = nullptr;
    QGroupBox *FrameType = nullptr;
    QLabel *PicType = nullptr;
    QLabel *LabType = nullptr;
    QGroupBox *FrameName = nullptr;
    QLabel *PicDataName = nullptr;
    QLabel *LabDataName = nullptr;
    // The kind pictures: ledger, saved query, statistic, report.
    QList<QPixmap> Imglist;

private:
    QString m_dataKey;
};
