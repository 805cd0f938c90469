#pragma once

// The organisation window being edited: the shared input box answered from a queue (each box that
// comes up takes the next answer, a null text cancels), message boxes answered OK unless a test
// queues otherwise, and short readers of where boxes stand.

#include "OrganiseWindowFixture.h"

#include "controls/QvButton.h"
#include "platform/spread/SheetView.h"
#include "widgets/Frm_INputC.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

class OrganiseEditTest : public OrganiseWindowTest
{
protected:
    void SetUp() override
    {
        OrganiseWindowTest::SetUp();
        inputTimer.setInterval(0);
        QObject::connect(&inputTimer, &QTimer::timeout, [this] { answerInputBox(); });
        inputTimer.start();
    }

    void TearDown() override
    {
        inputTimer.stop();
        EXPECT_TRUE(inputs.isEmpty()) << "input answers left: " << inputs.join("|").toStdString();
        OrganiseWindowTest::TearDown();
    }

    // Each answer is taken by the next input box; a null text presses Cancel.
    void typeNames(const QStringList &answers) { inputs += answers; }
    void answerOk(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    }

    int colOf(const QString &key, int type) { return st.FindColInLevel(key, type); }
    int colOf(const SysButtons::Ptr &node) { return colOf(keyOf(node), node->bVarObject->OrType); }
    SysButtons::Ptr child(const SysButtons::Ptr &parent, int position)
    {
        return parent->SysButtons_().Item(position);
    }
    SysButtons::Ptr company() const { return st.OrRootBut; }

    // Every non-empty tag of the sheet with its cell, to show that a step changed nothing.
    QStringList sheetTags()
    {
        QStringList tags;
        spread::SheetModel &s = window->sheet();
        for (int r = 1; r <= s.maxRows(); ++r)
            for (int c = 1; c <= s.maxCols(); ++c)
                if (!s.tag(c, r).isEmpty())
                    tags << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(s.tag(c, r));
        return tags;
    }

    // Whether the cell's side is drawn in black (a chart line).
    bool lineAt(int col, int row, spread::BorderSide side)
    {
        const spread::CellBorder b = window->sheet().border(col, row, side);
        return b.style != spread::BorderStyle::None && b.color == QColor(Qt::black);
    }

    // The company 华东 with the departments named, stored, and the window opened on it.
    void openWithDepartments(const QStringList &names)
    {
        for (const char *table : {"TSysOrCompanys", "TSysOrDepartMents", "TSysOrComDeps"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        root = makeNode(QStringLiteral("华东"), OrPartVare_Cls::Company);
        root->bVarObject->OrRow = 2;
        int position = 1;
        for (const QString &name : names)
            makeNode(name, OrPartVare_Cls::Department, root, position++);
        ASSERT_TRUE(root->OrSaveToDBAll());
        open();
    }

    // The company typed into an empty chart.
    void addCompanyByMenu(const QString &name = QStringLiteral("华东"))
    {
        typeNames({name});
        chooseOnChart(QStringLiteral("添加公司"));
    }
    // The box of the node clicked, then the item of the chart's menu chosen.
    void chooseForBox(const QString &key, int type, const QString &item)
    {
        chartClick(colOf(key, type), OrganiseState::LevelRow(type));
        chooseOnChart(item);
    }
    void chooseForBox(const SysButtons::Ptr &node, const QString &item)
    {
        chooseForBox(keyOf(node), node->bVarObject->OrType, item);
    }

    QStringList inputs;
    QStringList inputsShown; // "title|prompt" of each box answered

private:
    void answerInputBox()
    {
        auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        inputsShown << box->windowTitle() + "|" + box->Lab_Exp->text();
        if (inputs.isEmpty()) {
            ADD_FAILURE() << "an input box nobody answers: " << box->Lab_Exp->text().toStdString();
            clickWidget(box->CancelButton);
            return;
        }
        const QString text = inputs.takeFirst();
        if (text.isNull()) {
            clickWidget(box->CancelButton);
        } else {
            typeInto(box->Txt_Input, text);
            clickWidget(box->OKButton);
        }
    }

    QTimer inputTimer;
};
