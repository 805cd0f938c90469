#pragma once

// The multi-level filter designer over the saved-query designer's ledgers and a ledger USE5 (档案:
// ID_XH 序号, XM 姓名, BZ 备注 memo, YX 有效 flag, ZP 照片 binary), with the global virtual-field
// lists fresh for each test and the saved queries' lookup installed as start-up installs it. The
// designer is shown and worked with the mouse and the keyboard; its context menu is opened with the
// right button over the field tree.

#include "SelectSetupTest.h"

#include "core/CallByName.h"
#include "ledger/SavedQueryLookup.h"
#include "ledger/VMFieldCol.h"
#include "ledger/VMFieldDriveCol_cls.h"
#include "ledger/VMFieldDrive_cls.h"
#include "ledger/VMFieldItem_Cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "query/RemindsLookup.h"
#include "query/windows/Frm_SetSortGroup.h"
#include "records/grid/InputBoxAnswer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

class SortGroupTest : public SelectSetupTest
{
protected:
    void SetUp() override
    {
        SelectSetupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
        m_lookup = SetSavedQueryLookup(RemindsLookup());
        auto staff = std::make_shared<TTable_Cls>();
        staff->TableName_str = "USE5";
        staff->setTableCaption("档案");
        staff->TableType_int = 2;
        staff->TableState_ = 5;
        for (const auto &[name, caption, type] : std::initializer_list<std::tuple<const char *, const char *, int>>{
                 {"ID_XH", "序号", -6}, {"XM", "姓名", -2}, {"BZ", "备注", -3}, {"YX", "有效", -7}, {"ZP", "照片", -4}})
            staff->Fields_().Add(name, caption, qint16(type), 0, type == -6, QString(), false, type != -6, false, false,
                                 QString(), 5, QString(), "USE5");
        ASSERT_TRUE(staff->SaveFieldsToDB());
        reloadCatalogues();
    }

    void TearDown() override
    {
        m_designers.clear();
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
        SetSavedQueryLookup(m_lookup);
        SelectSetupTest::TearDown();
    }

    // A designer made by name as its openers make it, set up through SetStatic by name when asked,
    // and shown (its first showing loads it).
    Frm_SetSortGroup *newSortGroup(const QVariantList &setStatic = {})
    {
        auto *window = qobject_cast<Frm_SetSortGroup *>(WindowRegistry::Create(QStringLiteral("Frm_SetSortGroup")));
        EXPECT_NE(window, nullptr);
        m_designers.emplace_back(window);
        if (!setStatic.isEmpty())
            CallByName(window, "SetStatic", setStatic);
        window->show();
        return window;
    }

    // The designer closed and the lists forgotten, as when the program starts anew.
    void reopen()
    {
        m_designers.clear();
        gVMFieldCol.reset();
        gVMFieldDriveCol.reset();
    }

    // Clicks the data-source tree's node of the key.
    static void chooseSource(Frm_SetSortGroup *w, const QString &key)
    {
        QTreeWidgetItem *node = w->SourceNodes().Find(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        ASSERT_TRUE(clickNode(w->TVDataSSG, node));
    }

    // Clicks the field tree's node of the key.
    static void selectField(Frm_SetSortGroup *w, const QString &key)
    {
        QTreeWidgetItem *node = w->FieldNodes().Find(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        ASSERT_TRUE(clickNode(w->TVVMFields, node));
        EXPECT_EQ(w->TVVMFields->currentItem(), node);
    }

    // The context menu of the field tree, opened with the right button on the current node (on an
    // empty place of the tree when there is none).
    static QMenu *openMenu(Frm_SetSortGroup *w)
    {
        QTreeWidget *tree = w->TVVMFields;
        bool sent = false;
        if (QTreeWidgetItem *current = tree->currentItem())
            sent = clickItem(tree, tree->indexFromItem(current), Qt::RightButton);
        else
            sent = clickAt(tree->viewport(), QPoint(4, tree->viewport()->height() - 4), Qt::RightButton);
        auto *menu = qobject_cast<QMenu *>(w->PopupBar() ? w->PopupBar()->widget() : nullptr);
        EXPECT_TRUE(sent && menu && menu->isVisible()) << "the context menu did not open";
        return menu && menu->isVisible() ? menu : nullptr;
    }

    // The caption of the context menu's command.
    static QString commandCaption(int command)
    {
        switch (command) {
        case Frm_SetSortGroup::CmdAddChild: return QStringLiteral("添加子虚拟字段");
        case Frm_SetSortGroup::CmdAddSibling: return QStringLiteral("添加同级虚拟字段");
        case Frm_SetSortGroup::CmdDelete: return QStringLiteral("删除虚拟字段");
        case Frm_SetSortGroup::CmdRename: return QStringLiteral("修改字段名称");
        default: return QStringLiteral("查看虚拟字段信息");
        }
    }

    // Runs the context menu's command; `before` runs once the menu is open, before the choice (to
    // get ready for the windows the command brings up).
    static void runCommand(Frm_SetSortGroup *w, int command, const std::function<void()> &before = {})
    {
        QMenu *menu = openMenu(w);
        ASSERT_NE(menu, nullptr);
        if (before)
            before();
        ASSERT_TRUE(chooseMenuItem(menu, commandCaption(command)));
    }

    // Answers the shared one-line input box once it is up: types `name` and clicks OK. What the box
    // showed is kept in `shown`.
    static void answerNameBox(const QString &name, InputBoxShown *shown = nullptr)
    {
        QTimer::singleShot(0, [name, shown] {
            auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "the input box did not come up";
                return;
            }
            if (shown)
                *shown = {box->Lab_Exp->text(), box->windowTitle(), box->Txt_Input->text(), true};
            typeInto(box->Txt_Input, name);
            clickWidget(box->OKButton);
        });
    }

    // Runs an adding or renaming command with the name typed into the input box.
    static void withName(Frm_SetSortGroup *w, int command, const QString &name, InputBoxShown *shown = nullptr)
    {
        runCommand(w, command, [&] { answerNameBox(name, shown); });
    }

    // Answers the input boxes that come up one after another with the names in order.
    static void answerNames(const QStringList &names)
    {
        if (names.isEmpty())
            return;
        QTimer::singleShot(0, [names] {
            auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no input box for " << names.first().toStdString();
                return;
            }
            typeInto(box->Txt_Input, names.first());
            answerNames(names.mid(1));
            clickWidget(box->OKButton);
        });
    }

    // Picks the entry of the text in the box as the user does.
    static void pick(QComboBox *box, const QString &text)
    {
        ASSERT_GE(box->findText(text), 0) << text.toStdString();
        ASSERT_TRUE(chooseComboText(box, text));
    }

    // Types the text into a text box, a line break as the Enter key.
    static void typeLines(QWidget *edit, const QString &text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        ASSERT_TRUE(typeInto(edit, lines.first()));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            ASSERT_TRUE(pressKey(edit, Qt::Key_Return));
            ASSERT_TRUE(typeKeys(edit, lines[i]));
        }
    }

    // Opens the condition builder through the button and answers it with one row, or closes it.
    void answerBuilder(Frm_SetSortGroup *w, QPushButton *button, const QString &field, const QString &op,
                       const QString &value, QStringList *offered = nullptr, QString *shownOld = nullptr)
    {
        QTimer::singleShot(0, [=] {
            Frm_SelWhere *builder = w->WhereBuilder();
            ASSERT_NE(builder, nullptr);
            if (offered) {
                offered->clear();
                for (int i = 0; i < builder->cbo_Field[0]->count(); ++i)
                    *offered << builder->cbo_Field[0]->itemData(i, Qt::UserRole).toString();
            }
            if (shownOld)
                *shownOld = builder->Txt_oldSQL->isHidden() ? QString() : builder->Txt_oldSQL->toPlainText();
            if (field.isEmpty()) {
                clickWidget(builder->QvButClose);
                return;
            }
            fillRow(builder, 0, field, op, value);
            clickWidget(builder->QvButFind);
        });
        ASSERT_TRUE(clickWidget(button));
        EXPECT_EQ(w->WhereBuilder(), nullptr) << "the builder stayed open";
    }

    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const TestMessageHandler::Tip &notice : messages->notices)
            texts << notice.text;
        return texts;
    }

    // Every TSysVMField row, by key, as "column=value" in the table's column order.
    QMap<QString, QStringList> storedFields()
    {
        QMap<QString, QStringList> rows;
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysVMField", ado::adLockReadOnly); !rs->Eof(); rs->MoveNext()) {
            QStringList columns;
            for (const char *column : {"VMF_Name", "VMF_type", "VMF_Key", "VMF_fKey", "VMF_fType", "VMF_Sql",
                                       "VMF_SubSql", "VMF_TopKey", "VMF_TopType", "VMF_Expandone", "VMF_Expandtwo",
                                       "VMF_Expandthree", "VMF_Expandfour"})
                columns << QString(column) + "=" + rs->Field(column).Value().toString();
            rows[rs->Field("VMF_Key").Value().toString()] = columns;
        }
        return rows;
    }

    // A field as stored, in storedFields' form.
    static QStringList storedForm(const QString &name, const QString &key, const QString &fKey, int fType,
                                  const QString &topKey, int topType, const QString &mTable,
                                  const QStringList &texts = {"", "", "", "", ""})
    {
        return {"VMF_Name=" + name,           "VMF_type=1",
                "VMF_Key=" + key,             "VMF_fKey=" + fKey,
                "VMF_fType=" + QString::number(fType), "VMF_Sql=" + texts.value(1),
                "VMF_SubSql=" + texts.value(0), "VMF_TopKey=" + topKey,
                "VMF_TopType=" + QString::number(topType), "VMF_Expandone=" + mTable,
                "VMF_Expandtwo=" + texts.value(2), "VMF_Expandthree=" + texts.value(3),
                "VMF_Expandfour=" + texts.value(4)};
    }

    static QStringList listed(const QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    static QStringList globalKeys()
    {
        QStringList keys;
        if (gVMFieldCol) {
            for (const std::shared_ptr<VMFieldItem_Cls> &item : *gVMFieldCol)
                keys << item->VMFieldKey();
        }
        return keys;
    }

    static QStringList sourceKeys(const std::shared_ptr<VMFieldDrive_cls> &drive)
    {
        QStringList keys;
        for (const std::shared_ptr<VMFieldItem_Cls> &item : *drive->VMDSubFieldCol())
            keys << item->VMFieldKey();
        return keys;
    }

private:
    std::vector<std::unique_ptr<QWidget>> m_designers;
    SavedQueryLookup m_lookup;
};
