#pragma once

#include <QList>
#include <QWidget>

class QLabel;

// The wizard's step bar: one label per step, spread down the control, and a marker beside the
// current step, whose label is also shown on the desktop colour.
class UCont_Setup : public QWidget
{
    Q_OBJECT

public:
    explicit UCont_Setup(QWidget *parent = nullptr);

    // Builds the step labels from pStrExp ("|" between labels; a missing or empty one reads
    // "步骤[n]") when the control has not built them yet, sets SetupCount and lays the labels out
    // with the mark on step 1. True when it built the labels.
    bool SetSetupCount(qint16 pCount, const QString &pStrExp);
    // The current step, from 1. The let stores it and moves the mark there when that step has a
    // label.
    qint16 CurrSetp() const { return m_current; }
    void setCurrSetp(qint16 value);

    qint16 SetupCount = 0; // the number of steps

    QLabel *Img_Curr;
    QList<QLabel *> Lab_Exp; // element 0 exists from the start

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutLabels();
    void drawMark();

    qint16 m_current = 0;
};
